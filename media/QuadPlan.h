#pragma once

#include "media/Renderer.h"

#include <cstdint>
#include <optional>

// What the renderer works out for a quad before it draws one, or instead of drawing it: where its
// corners land on the screen, its bounds, its vertex colour, and whether its texels fall one to
// one on pixels.
struct QuadPlan {
    float corners[4][2];
    float minX, maxX, minY, maxY;
    uint32_t argb;
    bool oneToOne;
};

// The plan of the quad that DrawImage draws with the texture; none for a quad that covers nothing.
std::optional<QuadPlan> PlanQuad(const ImageDraw& draw, const GfxTexture* texture);

// A vertex colour: the channels, 0..1, rounded to bytes.
uint32_t VertexColour(float alpha, const QuadColour& colour);

// The texels a quad samples are all opaque: those its texture coordinates span, and where it is
// not drawn one to one (turned, scaled, or off whole pixels) the texel beyond each side too, which
// filtering mixes in. Coordinates outside the texture (a repeat) are not looked into.
bool SampledTexelsOpaque(const GfxTexture& texture, const ImageDraw& draw, bool oneToOne);

// Blending at full opacity, as the game blends everything over what is beneath, changes nothing
// where the texels are opaque: whether a quad of this vertex colour blends so under the device's
// states.
bool BlendsAsCopy(GraphicsDevice& device, uint32_t argb);

// A render state as the device holds it.
uint32_t DeviceState(GraphicsDevice& device, RenderState state);
