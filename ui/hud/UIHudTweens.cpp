/*
 * Implements the scripted HUD tweens. UIHudTween reads the shared keys and resolves each "object"
 * code to a link in the owner layer. LiveTargets then drops links whose objects have gone. Each
 * subclass reads its destination in a second pass over the same cursor. Its Update waits out
 * delay, steps its targets with StepToward or direct assignment, and returns false to end.
 * UIFxShiftObject also hides the HUD's map buttons on MainUI while moving, and fades them back in
 * when goBack is set.
 */
#include "ui/hud/UIHudTweens.h"

#include "engine/FourCC.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/SpriteRenderSystem.h"
#include "ui/InGameFlow.h"
#include "ui/UIButton.h"
#include "ui/UserInterface.h"
#include "ui/hud/HudSupport.h"

namespace {

// The object code of a text: its first four characters, the first in the top byte.
uint32_t ObjectCode(const std::string& text) {
    return FourCC(std::string_view(text).substr(0, 4));
}

// The HUD's map buttons, which a moving object passes over.
constexpr uint32_t kMapButtons[] = {FourCC("LST1"), FourCC("LST2"), FourCC("MAPC")};

// Buttons that are missing, or are not bitmap buttons, are skipped.
void SetMapButtonsAlpha(float alpha) {
    if (MainUI == nullptr) {
        return;
    }
    for (const uint32_t code : kMapButtons) {
        if (auto* button = dynamic_cast<UIBitmapButton*>(MainUI->FindByCode(code))) {
            if (SpriteRenderChunk* sprite = Hud::Sprite(*button)) {
                sprite->alpha = alpha;
            }
        }
    }
}

void FadeMapButtonsIn() {
    if (MainUI == nullptr) {
        return;
    }
    for (const uint32_t code : kMapButtons) {
        if (auto* button = dynamic_cast<UIBitmapButton*>(MainUI->FindByCode(code))) {
            RestartFadeIn(*button, 1.0f, 0.5f);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// UIHudTween

UIHudTween::UIHudTween(ObjectsManager* owner) : UIObject(owner) {}

void UIHudTween::SetProperty(const ParconCursor& cursor) {
    UIObject::SetProperty(cursor);
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        // The code is looked up while the properties are read, so the target must already be in
        // the layer; a code with no match is dropped without notice.
        if (key == "object") {
            Object* target =
                owner != nullptr ? owner->FindByCode(ObjectCode(values.NextString(true, "")))
                                 : nullptr;
            if (target != nullptr) {
                targets.emplace_back(target);
            }
        } else if (key == "time") {
            time = values.NextFloat(true, 0.0f);
        } else if (key == "delay") {
            delay = values.NextFloat(true, 0.0f);
        } else {
            return false;
        }
        return true;
    });
}

std::vector<Object*> UIHudTween::LiveTargets() const {
    std::vector<Object*> live;
    // Links whose objects have left the layer are skipped, so every returned pointer is live for
    // this frame.
    for (const ObjectLink& link : targets) {
        if (Object* target = link.In(owner)) {
            live.push_back(target);
        }
    }
    return live;
}

// ---------------------------------------------------------------------------------------------
// UIFxShift

UIFxShift::UIFxShift(ObjectsManager* owner) : UIHudTween(owner) {
    SetCreator(static_cast<OCreator<UIFxShift>*>(this), 0, 0);
}

void UIFxShift::SetProperty(const ParconCursor& cursor) {
    UIHudTween::SetProperty(cursor);
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key != "destPos") {
            return false;
        }
        destX = values.NextFloat(true, 0.0f);
        destY = values.NextFloat(true, 0.0f);
        return true;
    });
}

bool UIFxShift::Step(float dt) {
    // The time left is taken before the clock moves. With time 1 and dt 0.25, steps run at 1, 0.75
    // and 0.5, and at 0.25 StepToward gives the destination. The call after that sees 0 and
    // reports landing.
    const float left = time - clock;
    const bool landed = left <= 0.0f;
    for (Object* target : LiveTargets()) {
        if (PositionChunk* position = Hud::Position(*target)) {
            position->x = landed ? destX : Hud::StepToward(position->x, destX, left, dt);
            position->y = landed ? destY : Hud::StepToward(position->y, destY, left, dt);
        }
    }
    // The clock stops once landed, so later calls keep snapping and report landed.
    if (!landed) {
        clock += dt;
    }
    return landed;
}

bool UIFxShift::Update(float dt) {
    if (delay > 0.0f) {
        delay -= dt;
        return true;
    }
    return !Step(dt);
}

// ---------------------------------------------------------------------------------------------
// UIFxShiftObject

UIFxShiftObject::UIFxShiftObject(ObjectsManager* owner) : UIFxShift(owner) {
    SetCreator(static_cast<OCreator<UIFxShiftObject>*>(this), 0, 0);
}

void UIFxShiftObject::SetProperty(const ParconCursor& cursor) {
    UIFxShift::SetProperty(cursor);
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key != "goBack") {
            return false;
        }
        goBack = values.NextInt(true, 0) != 0;
        return true;
    });
}

bool UIFxShiftObject::Update(float dt) {
    if (delay > 0.0f) {
        delay -= dt;
        return true;
    }
    // While moving, the targets draw after the scene and the map buttons stay at alpha 0; both are
    // reapplied every frame.
    if (!Step(dt)) {
        for (Object* target : LiveTargets()) {
            if (SpriteRenderChunk* sprite = Hud::Sprite(*target)) {
                sprite->postRender = true;
            }
        }
        SetMapButtonsAlpha(0.0f);
        return true;
    }
    for (Object* target : LiveTargets()) {
        SpriteRenderChunk* sprite = Hud::Sprite(*target);
        if (sprite == nullptr) {
            continue;
        }
        // With goBack, alpha returns to 1 and postRender is left as it is; without it, the targets
        // drop back into normal drawing.
        if (goBack) {
            sprite->alpha = 1.0f;
        } else {
            sprite->postRender = false;
        }
    }
    if (goBack) {
        FadeMapButtonsIn();
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// UIFxScale, UIFxScaleObject

namespace {

// One scaling step of every live target; true when they have landed.
bool ScaleStep(const std::vector<Object*>& live, float destScale, float left, float dt) {
    // Landing triggers when the left time fits in one step, one frame sooner than a shift. With
    // time 1 and dt 0.25, steps run at 1, 0.75 and 0.5, then at 0.25 the scale snaps and the tween
    // ends.
    const bool landed = left <= dt || left <= 0.0f;
    for (Object* target : live) {
        if (SpriteRenderChunk* sprite = Hud::Sprite(*target)) {
            sprite->scale =
                landed ? destScale : Hud::StepToward(sprite->scale, destScale, left, dt);
        }
    }
    return landed;
}

// A second pass over the cursor; without "destScale" the current value stays, and the key with no
// value gives 0.
float ReadDestScale(const ParconCursor& cursor, float current) {
    float scale = current;
    UIObject::ForEachKey(cursor, [&scale](const std::string& key, ParconCursor& values) {
        if (key != "destScale") {
            return false;
        }
        scale = values.NextFloat(true, 0.0f);
        return true;
    });
    return scale;
}

} // namespace

UIFxScale::UIFxScale(ObjectsManager* owner) : UIHudTween(owner) {
    SetCreator(static_cast<OCreator<UIFxScale>*>(this), 0, 0);
}

void UIFxScale::SetProperty(const ParconCursor& cursor) {
    UIHudTween::SetProperty(cursor);
    destScale = ReadDestScale(cursor, destScale);
}

bool UIFxScale::Update(float dt) {
    const std::vector<Object*> live = LiveTargets();
    // No live target ends the tween at once, even while a delay remains.
    if (live.empty()) {
        return false;
    }
    if (delay > 0.0f) {
        delay -= dt;
        return true;
    }
    const float left = time - clock;
    clock += dt;
    return !ScaleStep(live, destScale, left, dt);
}

UIFxScaleObject::UIFxScaleObject(ObjectsManager* owner) : UIHudTween(owner) {
    SetCreator(static_cast<OCreator<UIFxScaleObject>*>(this), 0, 0);
}

void UIFxScaleObject::SetProperty(const ParconCursor& cursor) {
    UIHudTween::SetProperty(cursor);
    destScale = ReadDestScale(cursor, destScale);
}

bool UIFxScaleObject::Update(float dt) {
    if (delay > 0.0f) {
        delay -= dt;
        return true;
    }
    const float left = time - clock;
    // An empty target list still runs the clock, so the tween lasts its time.
    const bool landed = ScaleStep(LiveTargets(), destScale, left, dt);
    clock += dt;
    return !landed;
}

// ---------------------------------------------------------------------------------------------
// UIFxRotate

UIFxRotate::UIFxRotate(ObjectsManager* owner) : UIHudTween(owner) {
    SetCreator(static_cast<OCreator<UIFxRotate>*>(this), 0, 0);
}

void UIFxRotate::SetProperty(const ParconCursor& cursor) {
    UIHudTween::SetProperty(cursor);
    // Any "delay" the base class read is cleared here.
    delay = 0.0f; // a turn starts with its scene
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key == "angle") {
            angle = values.NextFloat(true, 0.0f);
        } else if (key == "continueRotate") {
            continueRotate = values.NextInt(true, 0) != 0;
        } else {
            return false;
        }
        return true;
    });
}

bool UIFxRotate::Update(float dt) {
    if (targets.empty()) {
        return false;
    }
    // Start angles are taken at the first Update and stay index-aligned with targets; a missing
    // target or position records 0.
    if (!started) {
        started = true;
        for (const ObjectLink& link : targets) {
            Object* target = link.In(owner);
            PositionChunk* position = target != nullptr ? Hud::Position(*target) : nullptr;
            startAngles.push_back(position != nullptr ? position->rotation : 0.0f);
        }
    }
    // The endless turn begins only on the frame after the turn ends, so the ending frame sets the
    // exact final angle first.
    const bool wasOver = clock >= time;
    clock += dt;
    // A time of zero or less counts as over at once, so the division below never sees it.
    const bool over = clock >= time || time <= 0.0f;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Object* target = targets[i].In(owner);
        PositionChunk* position = target != nullptr ? Hud::Position(*target) : nullptr;
        if (position == nullptr) {
            continue;
        }
        if (!over) {
            // The turn grows in step with the clock: angle 90, time 2 and clock 0.5 give the start
            // angle plus 22.5.
            position->rotation = startAngles[i] + angle * clock / time;
        } else if (continueRotate && wasOver) {
            // kEndlessTurn is about 573 degrees a second taken off each frame.
            position->rotation -= kEndlessTurn * dt;
        } else {
            position->rotation = startAngles[i] + angle;
        }
    }
    // With continueRotate the tween never ends by itself.
    return !over || continueRotate;
}
