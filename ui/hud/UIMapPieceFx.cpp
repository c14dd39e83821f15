/*
 * Plays the HUD effects of a map piece. UIFxMapPieceFly moves the piece's art on MainUI toward its
 * target with a particle trail, then posts 'ADDA' to MainUI's message system when it lands.
 * UIAddMapPiece waits out its delay, bursts particles and keeps the map-piece display lit for its
 * glow time. Both run from Update, which returns false once the effect is over, and neither
 * changes the player's counts.
 */
#include "ui/hud/UIMapPieceFx.h"

#include "engine/FourCC.h"
#include "engine/MessageSystem.h"
#include "engine/PositionSystem.h"
#include "media/ParticleEmitter.h"
#include "media/SpriteRenderSystem.h"
#include "ui/UIButton.h"
#include "ui/UserInterface.h"
#include "ui/hud/HudSupport.h"

#include <cmath>

namespace {

// Added to glowTime: with the default 0.8, the display stays lit until 1.3 seconds after the delay
// ran out.
constexpr float kGlowTail = 0.5f;
constexpr float kPieceFlightDepth = 999.0f;

// Null without MainUI or when no object there has the code.
Object* HudObject(uint32_t code) {
    return MainUI != nullptr ? MainUI->FindByCode(code) : nullptr;
}

// The display's look while it glows: the list lit, the progress hidden, the second list shown.
void LightDisplay() {
    if (Object* list = HudObject(FourCC("LSTO"))) {
        if (auto* button = dynamic_cast<UIButton*>(list)) {
            button->pointerOver = true;
        }
        if (SpriteRenderChunk* sprite = Hud::Sprite(*list)) {
            sprite->alpha = 1.0f;
            sprite->player.Play("high", true, false, true, 0.0f);
        }
    }
    if (Object* progress = HudObject(FourCC("PROG"))) {
        if (SpriteRenderChunk* sprite = Hud::Sprite(*progress)) {
            sprite->alpha = 0.0f;
        }
    }
    if (Object* second = HudObject(FourCC("LST2"))) {
        if (SpriteRenderChunk* sprite = Hud::Sprite(*second)) {
            sprite->alpha = 1.0f;
            sprite->visible = true;
            sprite->player.Play("idle", true, false, true, 0.0f);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// UIAddMapPiece

UIAddMapPiece::UIAddMapPiece(ObjectsManager* owner) : UIObject(owner) {
    SetCreator(static_cast<OCreator<UIAddMapPiece>*>(this), 0, 0);
}

void UIAddMapPiece::Start(float wait) {
    delay = wait;
}

bool UIAddMapPiece::Update(float dt) {
    // The frame that brings delay to zero or below only counts down; the glow starts on the next
    // frame.
    if (delay > 0.0f) {
        delay -= dt;
        return true;
    }
    // The burst fires once, on the first frame after the delay.
    if (!glowStarted) {
        glowStarted = true;
        Hud::Burst(kBurstX, kBurstY, Hud::kHighlightParticles, 1.0f);
    }
    clock += dt;
    // Until glowTime + kGlowTail is reached, the display is relit every frame, which overrides any
    // other change to those sprites.
    if (glowTime + kGlowTail <= clock) {
        return false;
    }
    LightDisplay();
    return true;
}

// ---------------------------------------------------------------------------------------------
// UIFxMapPieceFly

UIFxMapPieceFly::UIFxMapPieceFly(ObjectsManager* owner) : UIObject(owner) {
    SetCreator(static_cast<OCreator<UIFxMapPieceFly>*>(this), 0, 0);
}

UIFxMapPieceFly::~UIFxMapPieceFly() = default;

// The link is resolved in MainUI on each call, so art that was removed yields null.
Object* UIFxMapPieceFly::Art() const {
    return art.In(MainUI);
}

void UIFxMapPieceFly::Start(float x0, float y0, float x1, float y1,
                            const std::string& animationFile, const std::string& animationName) {
    clock = 0.0f;
    if (MainUI != nullptr) {
        art = ObjectLink(
            Hud::AddFlyingArt(*MainUI, animationFile, animationName, kPieceFlightDepth, x0, y0));
    }
    x = x0;
    y = y0;
    targetX = x1;
    targetY = y1;
    unused = -1.0f;
    // The trail starts at the same point as the art.
    trail = Hud::LoadEmitter(Hud::kTrailParticles, x0, y0);
}

bool UIFxMapPieceFly::Update(float dt) {
    Object* flying = Art();
    // A flight started without MainUI has no art and ends on its first update.
    if (flying == nullptr || trail == nullptr) {
        return false;
    }
    trail->Update(dt);
    // Time left is taken before the clock advances, so StepToward sees the whole time that
    // remained at the start of this frame.
    const float left = flightTime - clock;
    clock += dt;
    if (clock <= flightTime) {
        x = Hud::StepToward(x, targetX, left, dt);
        y = Hud::StepToward(y, targetY, left, dt);
        if (PositionChunk* position = Hud::Position(*flying)) {
            position->x = x;
            position->y = y;
        }
        if (SpriteRenderChunk* sprite = Hud::Sprite(*flying)) {
            // The scale is the sine of the time left: with flightTime 1 it is about 0.84 at the
            // start, 0.48 halfway and 0 at landing.
            sprite->scale = std::sin(std::fmax(flightTime - clock, 0.0f));
        }
        trail->x = x;
        trail->y = y;
        trail->emitting = true;
        trail->Update(dt);
        return true;
    }
    // On landing the trail stops, the art is marked dead and unlinked, and MainUI is told through
    // its 'MSGS' system; without that system no message is posted.
    trail->emitting = false;
    flying->dead = true;
    art.Reset();
    if (MainUI != nullptr) {
        if (auto* messages = dynamic_cast<MessageSystem*>(MainUI->FindSystem(FourCC("MSGS")))) {
            messages->Post(MainUI, FourCC("ADDA"), 0);
        }
    }
    done = true;
    return false;
}

void UIFxMapPieceFly::TopDraw() {
    if (trail != nullptr) {
        trail->Draw();
    }
}
