/*
 * Implements the fade timetable, reading of "Data" keys, event posting and data queries shared by
 * every widget. A widget calls ForEachKey once per class level; each callback answers only the
 * keys it knows, so every level reads its own keys from the whole section. FadeTimes is filled
 * through Read from such a callback, and derived widgets call Factor, FadedOut and FadeInEnded
 * each step to set their alpha.
 */
#include "ui/UIObject.h"

#include "engine/MessageReceiver.h"
#include "engine/MessageSystem.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"

#include <algorithm>

bool FadeTimes::FadedOut(float clock) const {
    // Strictly past the end: at exactly outStart + outTime this is still false, though Factor
    // already answers 0 there.
    return FadeOutOn() && clock > outStart + outTime;
}

bool FadeTimes::FadeInEnded(float before, float now) const {
    if (!FadeInOn()) {
        return false;
    }
    // A zero or negative duration puts the end at inStart. For example, inStart 1 and inTime 2
    // give end 3, so clocks 2.9 then 3.1 answer true.
    const float end = inStart + std::max(inTime, 0.0f);
    return before < end && end <= now;
}

float FadeTimes::Factor(float clock, float full) const {
    float factor = full;
    // Example with full 0.8, inStart 1 and inTime 2: clock 0.5 gives 0 and clock 2 gives (2 - 1) /
    // 2 * 0.8 = 0.4.
    if (FadeInOn()) {
        if (clock < inStart) {
            factor = 0.0f;
        } else if (inTime > 0.0f && clock < inStart + inTime) {
            factor = (clock - inStart) / inTime * full;
        }
    }
    // Tested after the fade-in, so the fade-out replaces the fade-in value. With outStart 3 and
    // outTime 1, clock 3.5 gives (1 - 0.5) * 0.8 = 0.4.
    if (FadeOutOn() && clock >= outStart) {
        if (outTime > 0.0f && clock < outStart + outTime) {
            factor = (1.0f - (clock - outStart) / outTime) * full;
        } else {
            factor = 0.0f;
        }
    }
    return factor;
}

bool FadeTimes::Read(const std::string& key, ParconCursor& values) {
    float* target = nullptr;
    if (key == "fadeInStart") {
        target = &inStart;
    } else if (key == "fadeInTime") {
        target = &inTime;
    } else if (key == "fadeOutStart") {
        target = &outStart;
    } else if (key == "fadeOutTime") {
        target = &outTime;
    } else {
        return false;
    }
    *target = values.NextFloat(true, 0.0f);
    return true;
}

UIObject::UIObject(ObjectsManager* owner) : Object(owner) {}

void UIObject::SetProperty(const ParconCursor& cursor) {
    // Reset first, so that a definition without the key turns animation off.
    animate = false;
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key == "animate") {
            animate = values.NextInt(true, 0) != 0;
            return true;
        }
        return false;
    });
}

void UIObject::RequireChunks() {}

void UIObject::StepFades(float) {}

void UIObject::ForEachKey(const ParconCursor& cursor,
                          const std::function<bool(const std::string&, ParconCursor&)>& read) {
    // A copy, because the given cursor is const and has to be advanced.
    ParconCursor element = cursor;
    while (element.Next()) {
        const std::optional<ParconList> list = element.GetList();
        if (!list) {
            continue;
        }
        ParconCursor values(list, 0);
        // An empty list has no name to use as its key.
        if (list->elements.empty()) {
            continue;
        }
        const std::string key = values.GetListName();
        // The answer is not used here; unknown keys are simply passed over.
        read(key, values);
    }
}

void UIObject::PostEvent(MessageReceiver* receiver, uint32_t id) const {
    if (receiver == nullptr || id == 0 || owner == nullptr) {
        return;
    }
    // Nothing is posted when the scene has no system under that code or it is not a MessageSystem.
    if (auto* messages = dynamic_cast<MessageSystem*>(owner->FindSystem(FourCC("MSGS")))) {
        messages->Post(receiver, id, 0);
    }
}

std::string AskData(MessageReceiver* receiver, uint32_t id) {
    if (receiver == nullptr || id == 0) {
        return {};
    }
    return receiver->GetData(id);
}
