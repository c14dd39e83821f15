/*
 * Animates a tool's picture flying to its HUD slot. Start creates the flying art in the owner
 * layer and loads a trail emitter at the start point. Each Update steps the position toward the
 * target with StepToward, optionally rotating it about the target, and drags the trail along with
 * it. At the end of flightTime the art snaps to the target and a highlight burst fires once. When
 * the trail has died out, the art is marked dead and the tool's first-time hint may open. The hint
 * table and its flags are shared with callers through the static FirstHintDue and OpenFirstHint.
 */
#include "ui/hud/UIFxFlyTo.h"

#include "engine/PositionSystem.h"
#include "media/Math2D.h"
#include "media/ParticleEmitter.h"
#include "media/SpriteRenderSystem.h"
#include "ui/UserInterface.h"
#include "ui/hud/HudSupport.h"
#include "world/Level.h"
#include "world/Player.h"

namespace {

// The depth given to the flying art, drawn after the scene.
constexpr float kFlightDepth = 700.0f;

// A tool's first-time hint: its flag, the dialogue and the dialogue's type name.
struct FirstHint {
    const char* animation;
    const char* flag;
    const char* file;
    const char* name;
    // When set, the hint is not due while ModalLevel is non-null.
    bool outsideMiniGameOnly;
};

constexpr FirstHint kFirstHints[] = {
    {"chromatic_lens_cursor", "clens_tutorial_shown", "menus\\tutorials\\ChamberDoor\\msg6.txt",
     "dialog9999", true},
    {"scrying_orb_cursor", "orb_tutorial_shown", "menus\\tutorials\\z1-wood-glyphstone\\msg6.txt",
     "dialog1000", false},
};

// Linear search by exact animation name; null when the tool has no hint.
const FirstHint* FirstHintOf(std::string_view animation) {
    for (const FirstHint& hint : kFirstHints) {
        if (animation == hint.animation) {
            return &hint;
        }
    }
    return nullptr;
}

} // namespace

UIFxFlyTo::UIFxFlyTo(ObjectsManager* owner) : UIObject(owner) {
    SetCreator(static_cast<OCreator<UIFxFlyTo>*>(this), 0, 0);
}

UIFxFlyTo::~UIFxFlyTo() = default;

void UIFxFlyTo::Start(float x0, float y0, float x1, float y1, const std::string& animationFile,
                      const std::string& name) {
    clock = 0.0f;
    animationName = name;
    if (owner != nullptr) {
        // Without an owner no art is made, and Update ends the effect at its first call.
        art = ObjectLink(Hud::AddFlyingArt(*owner, animationFile, name, kFlightDepth, x0, y0));
    }
    x = x0;
    y = y0;
    targetX = x1;
    targetY = y1;
    // Starts left of x 700 get a turn of -1 per unit of clock, giving an arc; others get 0, so
    // RotatePoint leaves them on a straight line.
    turning = x0 < 700.0f ? -1.0f : 0.0f;
    // LoadEmitter lets a bad trail file's error escape Start.
    trail = Hud::LoadEmitter(Hud::kTrailParticles, x0, y0);
}

bool UIFxFlyTo::Update(float dt) {
    Object* flying = art.In(owner);
    // When the art leaves the layer or no trail exists, the effect ends at once.
    if (flying == nullptr || trail == nullptr) {
        return false;
    }
    trail->Update(dt);
    // The time left is taken before the clock advances, so the first step uses the whole flight:
    // 1.6 s with dt 0.1 covers 1/16 of the distance.
    const float left = flightTime - clock;
    clock += dt;
    PositionChunk* position = Hud::Position(*flying);
    if (clock <= flightTime) {
        x = Hud::StepToward(x, targetX, left, dt);
        y = Hud::StepToward(y, targetY, left, dt);
        // Turned about the target, so at the target itself the art is exactly there.
        const bool there = x == targetX && y == targetY;
        const Vector2 placed =
            there ? Vector2{x, y}
                  : Math2D::RotatePoint({x, y}, {targetX, targetY}, turning * clock);
        if (position != nullptr) {
            position->x = placed.x;
            position->y = placed.y;
        }
        trail->x = placed.x + 32.0f;
        trail->y = placed.y + 32.0f;
    } else {
        trail->emitting = false;
        // arrived keeps the snap and burst to the first frame after the flight.
        if (!arrived) {
            arrived = true;
            if (position != nullptr) {
                position->x = targetX;
                position->y = targetY;
            }
            Hud::Burst(targetX + 16.0f, targetY + 16.0f, Hud::kHighlightParticles, 1.0f);
        }
    }
    trail->Update(dt);
    // The object stays alive after arrival until the trail's particles are gone.
    if (clock <= flightTime || trail->IsAlive()) {
        return true;
    }
    // Resetting the link makes Art() return null from here on.
    flying->dead = true;
    art.Reset();
    if (owner != nullptr) {
        OpenFirstHint(*owner, animationName);
    }
    return false;
}

bool UIFxFlyTo::FirstHintDue(std::string_view animation) {
    const FirstHint* hint = FirstHintOf(animation);
    // The mini-game is asked before the flag: asking for a flag enters it into the profile.
    return hint != nullptr && CurrentPlayer != nullptr &&
           !(hint->outsideMiniGameOnly && ModalLevel != nullptr) &&
           CurrentPlayer->GetFlag(std::string("global:") + hint->flag) == 0;
}

bool UIFxFlyTo::OpenFirstHint(ObjectsManager& scene, std::string_view animation) {
    if (!FirstHintDue(animation)) {
        return false;
    }
    const FirstHint& hint = *FirstHintOf(animation);
    // The flag is set before the dialogue opens, so a second call finds the hint no longer due.
    CurrentPlayer->SetFlag("global", hint.flag, 1);
    Hud::OpenHint(scene, hint.file, hint.name, 1.0f);
    return true;
}

void UIFxFlyTo::TopDraw() {
    if (trail != nullptr) {
        trail->Draw();
    }
}
