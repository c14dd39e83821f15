/*
 * Implements a fading picture and a picture that walks a path of points. UIStatic reads its fade
 * keys and needs a sprite chunk. Each update runs StepFades, which advances its own clock and
 * writes the sprite's alpha from the fade timetable. UIAnimObject reads the same fade keys, but
 * its StepFades does nothing. Its Update moves the current point toward the next, then offsets the
 * position chunk by that point and picks the animation by segment.
 */
#include "ui/UIStatic.h"

#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/SpriteRenderSystem.h"

// ---------------------------------------------------------------------------------------------
// UIStatic

UIStatic::UIStatic(ObjectsManager* owner) : UIObject(owner) {
    SetCreator(static_cast<OCreator<UIStatic>*>(this), 0, 0);
}

void UIStatic::SetProperty(const ParconCursor& cursor) {
    UIObject::SetProperty(cursor);
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        return fades.Read(key, values);
    });
}

void UIStatic::RequireChunks() {
    RequireChunk<SpriteRenderChunk>(FourCC("SPRT"));
}

bool UIStatic::Update(float dt) {
    // A dead widget answers false and its fades are not stepped.
    if (dead) {
        return false;
    }
    StepFades(dt);
    return true;
}

void UIStatic::StepFades(float dt) {
    const float before = clock;
    // The clock advances even when there is no sprite to write.
    clock += dt;
    auto* sprite = dynamic_cast<SpriteRenderChunk*>(GetChunk(FourCC("SPRT"), 0));
    if (sprite == nullptr) {
        return;
    }
    if (fades.FadedOut(clock)) {
        sprite->alpha = 0.0f;
        return;
    }
    // Example with baseAlpha 1 and a fade-in from 0 over 2 s: a step that reaches 1.9 writes 0.95.
    // The step to 2.1 gives exactly 1, and FadeInEnded(1.9, 2.1) makes that value written once.
    // With a baseAlpha below 1 the factor is never 1, so it is written every step.
    const float factor = fades.Factor(clock, sprite->baseAlpha);
    // Exactly full leaves the alpha to other effects, except on the step that ends a fade-in.
    if (factor != 1.0f || fades.FadeInEnded(before, clock)) {
        sprite->alpha = factor;
    }
}

// ---------------------------------------------------------------------------------------------
// UIAnimObject

UIAnimObject::UIAnimObject(ObjectsManager* owner) : UIStatic(owner) {
    SetCreator(static_cast<OCreator<UIAnimObject>*>(this), 0, 0);
}

void UIAnimObject::SetProperty(const ParconCursor& cursor) {
    UIStatic::SetProperty(cursor);
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key != "points") {
            return false;
        }
        // Each "points" list replaces any points read before.
        points.clear();
        while (values.Next()) {
            const std::optional<ParconList> list = values.GetList();
            if (!list) {
                continue;
            }
            ParconCursor point(list, 0);
            Point read;
            // The first element is the point's own first value (an unnamed list).
            read.x = point.GetFloat(0.0f);
            read.y = point.NextFloat(true, 0.0f);
            read.time = point.NextFloat(false, 0.0f);
            // The defined position is kept, because Update moves x and y and restores them when
            // the path loops.
            read.readX = read.x;
            read.readY = read.y;
            points.push_back(read);
        }
        // The walk restarts from the first segment.
        index = 0;
        segmentClock = 0.0f;
        return true;
    });
}

bool UIAnimObject::Update(float dt) {
    if (dead) {
        return false;
    }
    if (points.size() < 2) {
        return true;
    }
    segmentClock += dt;
    // The current point itself travels. The next point is untouched, so it still holds the place
    // where the segment ends.
    Point& current = points[index];
    const Point& next = points[index + 1];
    const float duration = current.time > 0.0f ? current.time : 1.0f;
    // The remaining distance over the time that remained before this step, so that the point
    // arrives when the segment clock reaches the duration, never dividing by zero.
    const float remaining = duration - (segmentClock - dt);
    if (remaining <= dt) {
        current.x = next.x;
        current.y = next.y;
    } else {
        current.x += (next.x - current.x) / remaining * dt;
        current.y += (next.y - current.y) / remaining * dt;
    }
    // The new current point starts where the previous one arrived.
    if (segmentClock >= duration) {
        ++index;
        segmentClock = 0.0f;
        // There is no segment from the last point back to the first. For example, with 3 points,
        // index 2 wraps to 0 and every point returns to its defined position.
        if (index >= points.size() - 1) {
            index = 0;
            for (Point& point : points) {
                point.x = point.readX;
                point.y = point.readY;
            }
        }
    }
    if (auto* position = dynamic_cast<PositionChunk*>(GetChunk(FourCC("POSI"), 0))) {
        position->x = position->initialX + points[index].x;
        position->y = position->initialY + points[index].y;
    }
    if (auto* sprite = dynamic_cast<SpriteRenderChunk*>(GetChunk(FourCC("SPRT"), 0))) {
        // Example with 4 points: index 0 plays "main", index 1 plays "left" because 1 + 2 < 4, and
        // index 2 plays "main".
        const bool between = index > 0 && index + 2 < points.size();
        sprite->player.Play(between ? "left" : "main", true, false, true, 0.0f);
    }
    return true;
}
