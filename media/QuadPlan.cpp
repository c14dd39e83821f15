/*
 * PlanQuad turns an ImageDraw into turned corners, bounds, an ARGB vertex colour and a one-to-one
 * flag. SampledTexelsOpaque checks the texels a quad can sample through its texture's Opaque.
 * BlendsAsCopy checks the vertex alpha and the device's blend states, which it reads through
 * DeviceState.
 */
#include "media/QuadPlan.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// 0..1 to 0..255, rounded; at least 1 is 255, at most 0 (or not a number) is 0.
uint32_t RoundedChannel(float value) {
    // Example: 0.5 gives floor(128.0) = 128, and NaN fails the > 0 test and gives 0.
    if (value >= 1.0f) {
        return 255;
    }
    if (!(value > 0.0f)) {
        return 0;
    }
    return static_cast<uint32_t>(std::floor(value * 255.0f + 0.5f));
}

// 0..1 to 0..255, truncated toward zero and clamped.
uint32_t TruncatedChannel(float value) {
    // Example: 0.5 scales to 127.5 and gives 127, one below RoundedChannel's 128.
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) {
        return 0;
    }
    return scaled >= 255.0f ? 255 : static_cast<uint32_t>(scaled);
}

} // namespace

uint32_t VertexColour(float alpha, const QuadColour& colour) {
    // Bytes are packed as alpha, red, green, blue, from the top byte down.
    return RoundedChannel(alpha) << 24 | RoundedChannel(colour.red) << 16 |
           RoundedChannel(colour.green) << 8 | RoundedChannel(colour.blue);
}

std::optional<QuadPlan> PlanQuad(const ImageDraw& draw, const GfxTexture* texture) {
    // A zero size, scale or alpha covers nothing, so no plan is made.
    if (draw.width == 0.0f || draw.height == 0.0f || draw.scale == 0.0f || draw.alpha == 0.0f) {
        return std::nullopt;
    }
    QuadPlan plan{};
    const float radians = draw.angle * kDegreesToRadians;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Edges are measured from the pivot and scaled, then each corner is turned about the pivot,
    // which lands on (draw.x, draw.y). Example: angle 0, pivot (5, 5), width and height 10 and
    // scale 2 put the corners at x-10..x+10 and y-10..y+10.
    const float left = -draw.pivotX * draw.scale;
    const float top = -draw.pivotY * draw.scale;
    const float right = (draw.width - draw.pivotX) * draw.scale;
    const float bottom = (draw.height - draw.pivotY) * draw.scale;
    // Corners run top-left, top-right, bottom-right, bottom-left of the unturned quad.
    const float offsets[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i) {
        const float dx = offsets[i][0];
        const float dy = offsets[i][1];
        plan.corners[i][0] = draw.x + dx * c - dy * s;
        plan.corners[i][1] = draw.y + dx * s + dy * c;
    }
    plan.minX = plan.corners[0][0];
    plan.maxX = plan.corners[0][0];
    plan.minY = plan.corners[0][1];
    plan.maxY = plan.corners[0][1];
    for (int i = 1; i < 4; ++i) {
        plan.minX = std::min(plan.minX, plan.corners[i][0]);
        plan.maxX = std::max(plan.maxX, plan.corners[i][0]);
        plan.minY = std::min(plan.minY, plan.corners[i][1]);
        plan.maxY = std::max(plan.maxY, plan.corners[i][1]);
    }
    // Without a colour the quad is white, and its alpha is truncated rather than rounded.
    plan.argb = draw.colour != nullptr ? VertexColour(draw.alpha, *draw.colour)
                                       : TruncatedChannel(draw.alpha) << 24 | 0x00FFFFFFu;
    // Texel centres fall on pixel centres: no texel beyond the quad's is mixed in.
    plan.oneToOne = texture != nullptr && draw.angle == 0.0f &&
                    draw.width * draw.scale ==
                        (draw.uRight - draw.uLeft) * static_cast<float>(texture->Width()) &&
                    draw.height * draw.scale ==
                        (draw.vBottom - draw.vTop) * static_cast<float>(texture->Height()) &&
                    plan.corners[0][0] == std::floor(plan.corners[0][0]) &&
                    plan.corners[0][1] == std::floor(plan.corners[0][1]);
    return plan;
}

bool SampledTexelsOpaque(const GfxTexture& texture, const ImageDraw& draw, bool oneToOne) {
    const auto width = static_cast<float>(texture.Width());
    const auto height = static_cast<float>(texture.Height());
    const float uMin = std::min(draw.uLeft, draw.uRight);
    const float uMax = std::max(draw.uLeft, draw.uRight);
    const float vMin = std::min(draw.vTop, draw.vBottom);
    const float vMax = std::max(draw.vTop, draw.vBottom);
    // Negative, NaN or beyond-1 coordinates return false, so a repeat is not looked into.
    if (!(uMin >= 0.0f) || !(vMin >= 0.0f) || !(uMax <= 1.0f) || !(vMax <= 1.0f)) {
        return false;
    }
    // Example: u 0.25..0.5 on a 64-texel width spans texels 16..32; when not one to one it grows
    // to 15..33, and a span that then passes an edge returns false.
    float left = std::floor(uMin * width);
    float top = std::floor(vMin * height);
    float right = std::ceil(uMax * width);
    float bottom = std::ceil(vMax * height);
    if (!oneToOne) {
        left -= 1.0f;
        top -= 1.0f;
        right += 1.0f;
        bottom += 1.0f;
        if (left < 0.0f || top < 0.0f || right > width || bottom > height) {
            return false;
        }
    }
    return texture.Opaque(static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                          static_cast<uint32_t>(right), static_cast<uint32_t>(bottom));
}

bool BlendsAsCopy(GraphicsDevice& device, uint32_t argb) {
    // Any vertex alpha below 255 makes the blend mix with what is beneath.
    if (argb >> 24 != 0xFFu) {
        return false;
    }
    uint32_t alphaOperation = 0;
    device.GetTextureStageState(0, TextureStageState::AlphaOp, alphaOperation);
    // With source alpha over inverse source alpha, added, a resulting alpha of 1 leaves the source
    // colour alone; the full vertex alpha and one of the two accepted alpha operations are
    // required as well.
    return (alphaOperation == kTextureOpModulate || alphaOperation == kTextureOpSelectArg1) &&
           DeviceState(device, RenderState::AlphaBlendEnable) != 0 &&
           DeviceState(device, RenderState::SrcBlend) == kBlendSrcAlpha &&
           DeviceState(device, RenderState::DestBlend) == kBlendInvSrcAlpha &&
           DeviceState(device, RenderState::BlendOp) == kBlendOpAdd;
}

uint32_t DeviceState(GraphicsDevice& device, RenderState state) {
    uint32_t value = 0;
    device.GetRenderState(state, value);
    return value;
}
