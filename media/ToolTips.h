#pragma once

#include <functional>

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
    // Draws the kept tips, in the order they came, over everything drawn so far and leaving the
    // depth buffer as it was, so that the pointer drawn after them still shows over them; then
    // forgets them.
    static void DrawAll();
    // Forgets the kept tips undrawn.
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
    // Pulled left and up so that the block ends inside the area, and never starting left of or
    // above it.
    static ToolTipPlace KeepInside(float x, float y, float width, float height,
                                   const ToolTipArea& area);
};
