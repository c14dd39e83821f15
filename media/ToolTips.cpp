#include "media/ToolTips.h"

#include "engine/MouseState.h"
#include "media/AnimPlayer.h"
#include "media/Renderer.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Between a tip and the held thing or the text it is kept clear of.
constexpr float kHeldThingGap = 4.0f;

// A tip drawn where its owner placed it, or placed at the frame's end.
struct KeptTip {
    std::function<void()> draw;
    std::optional<ToolTipBlock> block;
    std::function<void(ToolTipPlace)> drawAt;
};

std::vector<KeptTip>& Kept() {
    static std::vector<KeptTip> kept;
    return kept;
}

std::vector<ToolTipArea>& Texts() {
    static std::vector<ToolTipArea> texts;
    return texts;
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
    Kept().push_back(KeptTip{std::move(draw), std::nullopt, nullptr});
}

void ToolTips::Add(const ToolTipBlock& block, std::function<void(ToolTipPlace)> draw) {
    Kept().push_back(KeptTip{nullptr, block, std::move(draw)});
}

void ToolTips::KeepClearOf(const ToolTipArea& text) {
    // A frame draws far fewer; where no frame's end comes to forget them (a program that draws
    // texts and no tips), the list stops growing there.
    constexpr std::size_t kMostTexts = 1024;
    if (text.right > text.left && text.bottom > text.top && Texts().size() < kMostTexts) {
        Texts().push_back(text);
    }
}

void ToolTips::DrawAll() {
    // Taken out first: a tip's drawing never adds to the list it is drawn from, and the texts
    // it draws are the next frame's.
    std::vector<KeptTip> drawn;
    drawn.swap(Kept());
    std::vector<ToolTipArea> texts;
    texts.swap(Texts());
    if (drawn.empty()) {
        return;
    }
    Renderer::SetRenderState(RenderState::ZFunc, kCompareAlways);
    Renderer::SetZWriteEnable(false);
    for (const KeptTip& tip : drawn) {
        if (tip.block) {
            tip.drawAt(PlaceClearOf(*tip.block, HeldThingBox(), Mouse.y, texts));
        } else {
            tip.draw();
        }
    }
    Renderer::SetZWriteEnable(true);
    Renderer::SetRenderState(RenderState::ZFunc, kCompareLessEqual);
}

void ToolTips::Clear() {
    Kept().clear();
    Texts().clear();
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

ToolTipPlace ToolTips::PlaceClearOf(const ToolTipBlock& block, const ToolTipArea& held,
                                    float pointerY, const std::vector<ToolTipArea>& texts) {
    const float width = block.width;
    const float height = block.height;
    const bool holding = held.right > held.left && held.bottom > held.top;
    const auto textUnder = [&](const ToolTipPlace& place) -> const ToolTipArea* {
        for (const ToolTipArea& text : texts) {
            if (Overlaps(place, width, height, text)) {
                return &text;
            }
        }
        return nullptr;
    };
    // Up above each text the tip lies over, as far as the area lets it.
    const auto aboveTexts = [&](ToolTipPlace place) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const ToolTipArea* text = textUnder(place);
            if (text == nullptr) {
                break;
            }
            place = KeepInside(place.x, text->top - kHeldThingGap - height, width, height,
                               block.area);
        }
        return place;
    };
    const auto inside = [&](float x, float y) {
        return KeepInside(x, y, width, height, block.area);
    };
    // As PlaceClearOf tries them for the held thing; with nothing held, above the pointer too,
    // for a tip that the bottom edge pushes up onto the bar's texts.
    std::vector<ToolTipPlace> tries{inside(block.x, block.y)};
    if (holding) {
        tries.push_back(inside(block.x, held.bottom + kHeldThingGap));
        tries.push_back(inside(block.x, std::min(pointerY, held.top) - kHeldThingGap - height));
        tries.push_back(inside(held.right + kHeldThingGap, block.y));
        tries.push_back(inside(held.left - kHeldThingGap - width, block.y));
    } else {
        tries.push_back(inside(block.x, pointerY - kHeldThingGap - height));
    }
    for (const ToolTipPlace& wanted : tries) {
        const ToolTipPlace place = aboveTexts(wanted);
        if (textUnder(place) == nullptr && (!holding || !Overlaps(place, width, height, held))) {
            return place;
        }
    }
    return PlaceClearOf(block.x, block.y, width, height, block.area, held, pointerY);
}

ToolTipPlace ToolTips::KeepInside(float x, float y, float width, float height,
                                  const ToolTipArea& area) {
    return {std::max(std::min(x, area.right - width), area.left),
            std::max(std::min(y, area.bottom - height), area.top)};
}
