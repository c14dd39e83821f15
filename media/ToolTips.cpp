#include "media/ToolTips.h"

#include "engine/MouseState.h"
#include "media/AnimPlayer.h"
#include "media/Renderer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Between a tip and the held thing it is kept clear of.
constexpr float kHeldThingGap = 4.0f;

std::vector<std::function<void()>>& Kept() {
    static std::vector<std::function<void()>> kept;
    return kept;
}

bool Overlaps(const ToolTipPlace& place, float width, float height, const ToolTipArea& box) {
    return place.x < box.right && place.x + width > box.left && place.y < box.bottom &&
           place.y + height > box.top;
}

// The held thing's picture on the screen; an empty box while the pointer holds nothing.
ToolTipArea HeldThingBox() {
    if (!HeldItemShown) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const FrameRect frame = HeldItemAnim.GetFrameRect(HeldItemAnim.CurrentAnimName());
    const float x = Mouse.x + kHeldItemOffset;
    const float y = Mouse.y + kHeldItemOffset;
    return {x + static_cast<float>(frame.left), x + static_cast<float>(frame.right),
            y + static_cast<float>(frame.top), y + static_cast<float>(frame.bottom)};
}

} // namespace

void ToolTips::Add(std::function<void()> draw) {
    Kept().push_back(std::move(draw));
}

void ToolTips::DrawAll() {
    // Taken out first: a tip's drawing never adds to the list it is drawn from.
    std::vector<std::function<void()>> drawn;
    drawn.swap(Kept());
    if (drawn.empty()) {
        return;
    }
    Renderer::SetRenderState(RenderState::ZFunc, kCompareAlways);
    Renderer::SetZWriteEnable(false);
    for (const std::function<void()>& draw : drawn) {
        draw();
    }
    Renderer::SetZWriteEnable(true);
    Renderer::SetRenderState(RenderState::ZFunc, kCompareLessEqual);
}

void ToolTips::Clear() {
    Kept().clear();
}

bool ToolTips::Empty() {
    return Kept().empty();
}

ToolTipPlace ToolTips::Place(float x, float y, float width, float height, const ToolTipArea& area) {
    return PlaceClearOf(x, y, width, height, area, HeldThingBox(), Mouse.y);
}

ToolTipPlace ToolTips::PlaceClearOf(float x, float y, float width, float height,
                                    const ToolTipArea& area, const ToolTipArea& held,
                                    float pointerY) {
    const ToolTipPlace wanted = KeepInside(x, y, width, height, area);
    if (held.right <= held.left || held.bottom <= held.top ||
        !Overlaps(wanted, width, height, held)) {
        return wanted;
    }
    // Below the thing reads as the usual place moved down; above the pointer where the bottom
    // of the screen leaves no room; beside it as a last resort.
    const ToolTipPlace tries[] = {
        KeepInside(x, held.bottom + kHeldThingGap, width, height, area),
        KeepInside(x, std::min(pointerY, held.top) - kHeldThingGap - height, width, height, area),
        KeepInside(held.right + kHeldThingGap, y, width, height, area),
        KeepInside(held.left - kHeldThingGap - width, y, width, height, area),
    };
    for (const ToolTipPlace& place : tries) {
        if (!Overlaps(place, width, height, held)) {
            return place;
        }
    }
    return tries[0];
}

ToolTipPlace ToolTips::KeepInside(float x, float y, float width, float height,
                                  const ToolTipArea& area) {
    return {std::max(std::min(x, area.right - width), area.left),
            std::max(std::min(y, area.bottom - height), area.top)};
}
