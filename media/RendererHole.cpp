// The renderer's part in the device's hole: which pixels a quad about to be drawn gives its own
// colours whatever lies beneath, drawing a quad around a hole, and the depth the frame left there.

#include "media/QuadPlan.h"
#include "media/Renderer.h"
#include "media/TextureManager.h"
#include "platform/gfx/Matrix.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Renderer {

PixelRect OpaqueCover(const ImageDraw& draw, const GfxTexture* texture) {
    RenderDevice& state = State();
    const std::optional<QuadPlan> plan = PlanQuad(draw, texture);
    if (!plan || texture == nullptr || !state.device || draw.angle != 0.0f ||
        DeviceState(*state.device, RenderState::AlphaTestEnable) != 0 ||
        !BlendsAsCopy(*state.device, plan->argb) ||
        !SampledTexelsOpaque(*texture, draw, plan->oneToOne)) {
        return {};
    }
    // The pixels whose centres lie inside the quad (its corners go half a pixel back as drawn),
    // less one on every side, so that no edge pixel the rasteriser leaves half drawn is counted.
    const auto first = [](float edge, int extent) {
        return static_cast<int>(std::ceil(std::clamp(edge, -2.0f, extent + 2.0f) - 0.5f)) + 1;
    };
    const auto end = [](float edge, int extent) {
        return static_cast<int>(std::ceil(std::clamp(edge, -2.0f, extent + 2.0f) - 0.5f)) - 1;
    };
    const int left = std::max(first(plan->minX, state.width), 0);
    const int top = std::max(first(plan->minY, state.height), 0);
    const int right = std::min(end(plan->maxX, state.width), state.width);
    const int bottom = std::min(end(plan->maxY, state.height), state.height);
    if (right <= left || bottom <= top) {
        return {};
    }
    if (DeviceState(*state.device, RenderState::ZEnable) != 0) {
        // Depth nearer than the quad's, written where it lands, keeps it from those pixels.
        const uint32_t test = DeviceState(*state.device, RenderState::ZFunc);
        if ((test != kCompareLessEqual && test != kCompareAlways) || !state.depthWrites.Known()) {
            return {};
        }
        if (test != kCompareAlways &&
            state.depthWrites.NearerWritten(draw.z, left, top, right, bottom)) {
            return {};
        }
    }
    return PixelRect{left, top, right - left, bottom - top};
}

void DrawImageAround(const PixelRect& hole, const ImageDraw& draw, GfxTexture* texture) {
    RenderDevice& state = State();
    const int left = std::clamp(hole.x, 0, state.width);
    const int top = std::clamp(hole.y, 0, state.height);
    const int right = std::clamp(hole.x + std::max(hole.width, 0), left, state.width);
    const int bottom = std::clamp(hole.y + std::max(hole.height, 0), top, state.height);
    if (!state.device || right == left || bottom == top) {
        DrawImage(draw, texture);
        return;
    }
    // The same quad each time, so each pixel drawn is the one the whole quad would give.
    const PixelRect strips[4] = {{0, 0, state.width, top},
                                 {0, bottom, state.width, state.height - bottom},
                                 {0, top, left, bottom - top},
                                 {right, top, state.width - right, bottom - top}};
    for (const PixelRect& strip : strips) {
        if (strip.width > 0 && strip.height > 0) {
            state.device->SetScissor(&strip);
            DrawImage(draw, texture);
        }
    }
    state.device->SetScissor(nullptr);
}

void OpenHole(const PixelRect& rect) {
    RenderDevice& state = State();
    state.hole = {};
    if (state.device) {
        state.device->OpenHole(rect);
        if (rect.width > 0 && rect.height > 0) {
            state.hole = rect;
        }
    }
}

void CloseHole(bool drawKept) {
    RenderDevice& state = State();
    if (state.device) {
        state.device->CloseHole(drawKept);
    }
    state.hole = {};
}

PixelRect Hole() {
    return State().hole;
}

bool DepthGivenTo(const PixelRect& rect, float z) {
    RenderDevice& state = State();
    if (!state.device || DeviceState(*state.device, RenderState::ZEnable) == 0 ||
        DeviceState(*state.device, RenderState::ZWriteEnable) == 0) {
        return false;
    }
    const uint32_t test = DeviceState(*state.device, RenderState::ZFunc);
    if (test == kCompareAlways) {
        return true;
    }
    if (test != kCompareLessEqual) {
        return false;
    }
    // The quad's depth: its z through the transforms, which move no depth by x or y.
    Matrix transform = MatrixIdentity();
    for (const TransformType each :
         {TransformType::World, TransformType::View, TransformType::Projection}) {
        Matrix matrix;
        state.device->GetTransform(each, matrix);
        transform = MatrixMultiply(transform, matrix);
    }
    const Matrix& m = transform;
    if (m.m[0][2] != 0.0f || m.m[1][2] != 0.0f || m.m[0][3] != 0.0f || m.m[1][3] != 0.0f) {
        return false;
    }
    const double w = static_cast<double>(z) * m.m[2][3] + m.m[3][3];
    if (!(w > 0.0)) {
        return false;
    }
    const double depth = (static_cast<double>(z) * m.m[2][2] + m.m[3][2]) / w;
    return !state.device->DepthWrittenNearer(rect, depth);
}

} // namespace Renderer

PixelRect QuadOpaqueCover(const ImageDraw& draw, TextureHandle* handle) {
    return handle != nullptr ? Renderer::OpaqueCover(draw, handle->Texture()) : PixelRect{};
}

void DrawQuadAround(const PixelRect& hole, const ImageDraw& draw, TextureHandle* handle) {
    if (handle != nullptr) {
        Renderer::DrawImageAround(hole, draw, handle->Texture());
    }
}
