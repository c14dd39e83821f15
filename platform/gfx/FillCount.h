#pragma once

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Matrix.h"
#include "platform/os/Letterbox.h"

#include <cstdint>
#include <optional>

// What a device's draws covered of the back buffer while it was counting: the pixels each draw
// call's triangles cover, cut to the back buffer, summed over the calls, so that a pixel drawn
// twice counts twice (whether or not the depth test then kept it).
struct FillCounts {
    uint64_t draws = 0;
    double pixels = 0.0;
    // Of those, the pixels drawn with blending on: each reads the pixel beneath as well.
    double blendedPixels = 0.0;
};

// The back-buffer pixels the triangles of one draw cover, each triangle cut to the width x height
// buffer: the vertices go through the transform (world, view and projection) to -1..1 and onto
// the buffer, whose pixel centres lie on whole coordinates. Vertices behind the eye (w <= 0) give
// nothing; the game draws none. With a scissor rectangle (back-buffer pixels, rows from the top),
// only what lies inside it counts.
double CoveredPixels(PrimitiveType type, const GfxVertex* vertices, uint32_t count,
                     const Matrix& transform, int width, int height,
                     const PixelRect* scissor = nullptr);

// The pixels two rectangles share; empty (zero width and height) when they share none.
PixelRect Overlap(const PixelRect& a, const PixelRect& b);

// Where a draw's vertices land: the pixels their bounds may touch (a pixel more on every side, for
// the rasteriser's rounding) and the nearest and farthest depths among them (0 near, 1 far); none
// when a vertex is behind the eye or lands nowhere finite.
struct DrawReach {
    PixelRect bounds;
    double nearestDepth = 0.0;
    double farthestDepth = 0.0;
};
std::optional<DrawReach> ReachOf(const GfxVertex* vertices, uint32_t count, const Matrix& transform,
                                 int width, int height);
