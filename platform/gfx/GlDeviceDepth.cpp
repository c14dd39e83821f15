// The depth half of the OpenGL device. A software rasteriser reads and writes the depth buffer at
// every pixel of every draw that uses it, a third of its work in the game's frames, whose draws
// mostly come from far to near and pass their tests everywhere. So a draw whose test cannot fail
// is drawn without the buffer, and its writes are owed: drawn into the buffer alone (no colour)
// only when a later draw's test may meet them, and then only those it may meet; the clear of the
// buffer waits with them. The pixels are the same as drawing every write at once gives.

#include "platform/gfx/GlDevice.h"

#include <algorithm>
#include <iterator>

namespace {

// Owed writes past which the draws until the next clear use the buffer as they ask: a frame that
// writes this much is not the frame the saving is for, and the owed copies cost memory.
constexpr std::size_t kMostOwed = 1024;

} // namespace

void GlDevice::Issue(const GfxVertex* vertices, uint32_t count, bool quads, GLenum mode,
                     GlTexture* texture, const PixelRect& reach, bool depthMayFail) {
    const auto applied = [this](RenderState state) {
        return appliedRenderStates[static_cast<uint32_t>(state)];
    };
    const bool writes = applied(RenderState::ZWriteEnable) != 0;
    DepthNeed need = NeedOfDepth(applied(RenderState::ZEnable) != 0, writes,
                                 applied(RenderState::ZFunc), depthMayFail);
    if (drawAsAsked) {
        need = applied(RenderState::ZEnable) != 0 ? DepthNeed::TestAll : DepthNeed::Off;
    }
    if (need == DepthNeed::OffOwingWrites && (owingStopped || owedDepth.size() >= kMostOwed)) {
        if (!owingStopped) {
            SettleOwedDepth(nullptr);
            owingStopped = true;
        }
        need = DepthNeed::TestAll;
    }
    const int width = context->backBufferWidth;
    const int height = context->backBufferHeight;
    PixelRect bounds = reach;
    if (const std::optional<DrawReach> drawReach =
            ReachOf(vertices, count, drawTransform, width, height)) {
        bounds = Overlap(drawReach->bounds, reach);
    }
    const bool tested = need == DepthNeed::TestOverlapping || need == DepthNeed::TestAll;
    if (tested) {
        PayOwedDepthClear();
        SettleOwedDepth(need == DepthNeed::TestOverlapping ? &bounds : nullptr);
    }

    if (texture != nullptr) {
        glBindTexture(GL_TEXTURE_2D, texture->Name());
        glEnable(GL_TEXTURE_2D);
        texture->ApplySampler(StageSampler());
    } else {
        // No texture: the vertex colour alone.
        glDisable(GL_TEXTURE_2D);
    }
    if (!scissor && reach == PixelRect{0, 0, width, height}) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        ScissorTo(reach);
    }
    SetGlDepth(tested, tested ? writes : glDepthWrite);
    const bool copies = !drawAsAsked && BlendWritesSource(vertices, count, texture);
    if (copies) {
        glDisable(GL_BLEND);
    }
    SubmitVertices(vertices, count, quads, mode, texture);
    if (copies) {
        glEnable(GL_BLEND);
    }
    if (need == DepthNeed::OffOwingWrites && bounds.width > 0) {
        // Without an alpha test every pixel covered is written, whatever the texture holds.
        GlTexture* const sampled = applied(RenderState::AlphaTestEnable) != 0 ? texture : nullptr;
        owedDepth.push_back(
            OwedDepth{RecordedDraw{std::vector<GfxVertex>(vertices, vertices + count), quads, mode,
                                   sampled, appliedRenderStates, appliedStageStates, world, view,
                                   projection, reach, std::nullopt, false},
                      bounds});
    }
}

void GlDevice::SettleOwedDepth(const PixelRect* within, bool sampledOnly) {
    const auto settles = [within, sampledOnly](const OwedDepth& owed) {
        if (sampledOnly) {
            return owed.draw.texture != nullptr;
        }
        return within == nullptr || Overlap(owed.bounds, *within).width > 0;
    };
    // The owed writes that stay keep their order; those drawn now may go in any (see DepthNeed).
    const auto settling =
        std::stable_partition(owedDepth.begin(), owedDepth.end(),
                              [&settles](const OwedDepth& owed) { return !settles(owed); });
    if (settling == owedDepth.end()) {
        return;
    }
    std::vector<OwedDepth> draws(std::make_move_iterator(settling),
                                 std::make_move_iterator(owedDepth.end()));
    owedDepth.erase(settling, owedDepth.end());
    if (!context->alive || context->withoutPixels) {
        return;
    }
    PayOwedDepthClear();
    const HeldStates held = HoldStates();
    const bool depthTest = glDepthTest;
    const bool depthWrite = glDepthWrite;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    SetGlDepth(true, true);
    for (const OwedDepth& owed : draws) {
        const RecordedDraw& draw = owed.draw;
        ApplyRecordedStates(draw);
        ScissorTo(draw.reach);
        if (draw.texture != nullptr) {
            glBindTexture(GL_TEXTURE_2D, draw.texture->Name());
            glEnable(GL_TEXTURE_2D);
            draw.texture->ApplySampler(StageSampler());
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        SubmitVertices(draw.vertices.data(), static_cast<uint32_t>(draw.vertices.size()),
                       draw.quads, draw.mode, draw.texture);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    SetGlDepth(depthTest, depthWrite);
    GiveBackStates(held);
}

void GlDevice::PayOwedDepthClear() {
    if (!owedDepthClear || !context->alive || context->withoutPixels) {
        return;
    }
    // The frame so far is kept before its depth stops waiting for the clear.
    KeepFrameStart();
    // A clear reaches the whole buffer, whatever rectangle draws are cut to or the depth-write
    // state says.
    glDisable(GL_SCISSOR_TEST);
    glClearDepth(*owedDepthClear);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(glDepthWrite ? GL_TRUE : GL_FALSE);
    RestoreScissor();
    owedDepthClear.reset();
}

void GlDevice::SetGlDepth(bool test, bool write) {
    if (test != glDepthTest) {
        test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        glDepthTest = test;
    }
    if (write != glDepthWrite) {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        glDepthWrite = write;
    }
}
