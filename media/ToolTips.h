#pragma once

#include <functional>
#include <vector>

// The part of the screen a tool-tip is kept inside, and the top-left corner it is drawn at.
struct ToolTipArea {
    float left;
    float right;
    float top;
    float bottom;
};
struct ToolTipPlace {
    float x;
    float y;
};
// A tip's block as its owner wants it: its top-left corner at (x, y), that wide and that high
// (every line of it), kept inside the area.
struct ToolTipBlock {
    float x;
    float y;
    float width;
    float height;
    ToolTipArea area;
};

// A picked-up thing hangs this far below and right of the pointer's tip: drawn on the tip it
// would cover the very spot it was picked from, and the pick would look like a click that did
// nothing.
constexpr float kHeldItemOffset = 28.0f;

// The tool-tips of the frame being drawn. A tip is handed in while its scene draws and drawn
// with the others once everything else of the frame is down, the held thing too, just before
// the pointer: drawn where its scene is, a tip would lie under whatever a later layer draws
// there (the bar's slots, the HUD's buttons, the held thing).
class ToolTips {
public:
    // Keeps one tip's drawing for the end of the frame.
    static void Add(std::function<void()> draw);
    // Keeps one tip for the end of the frame and places it only then, by PlaceClearOf: by then
    // every text of the frame is known, the HUD's drawn after the scene's tips were handed in.
    static void Add(const ToolTipBlock& block, std::function<void(ToolTipPlace)> draw);
    // A text the frame has drawn (a label, a count on the bar), which tips placed at the frame's
    // end leave readable.
    static void KeepClearOf(const ToolTipArea& text);
    // Draws the kept tips, in the order they came, over everything drawn so far and leaving the
    // depth buffer as it was, so that the pointer drawn after them still shows over them; then
    // forgets them and the frame's texts.
    static void DrawAll();
    // Forgets the kept tips undrawn, and the frame's texts.
    static void Clear();
    static bool Empty();

    // Where a tip's block, that wide and that high, wanted with its top-left corner at (x, y), is
    // drawn: kept inside the area as KeepInside does and, while the pointer holds a thing, clear
    // of the thing's picture: below it, or above the pointer when it does not fit below.
    static ToolTipPlace Place(float x, float y, float width, float height, const ToolTipArea& area);
    // The same, for a held thing's picture at the given box (empty: no held thing) and the
    // pointer at pointerY.
    static ToolTipPlace PlaceClearOf(float x, float y, float width, float height,
                                     const ToolTipArea& area, const ToolTipArea& held,
                                     float pointerY);
    // The same, and clear of the texts as well: a tip over a text goes up above it, or above
    // the pointer; where no place is clear of everything, clear of the held thing alone.
    static ToolTipPlace PlaceClearOf(const ToolTipBlock& block, const ToolTipArea& held,
                                     float pointerY, const std::vector<ToolTipArea>& texts);
    // Pulled left and up so that the block ends inside the area, and never starting left of or
    // above it.
    static ToolTipPlace KeepInside(float x, float y, float width, float height,
                                   const ToolTipArea& area);
};
