// Frames that begin as the frame before did. Under a mini-game the location, its things and the
// panel beneath are drawn again every frame as they were, most of a frame's pixels, while only
// the game above them moves. The device keeps the pixels such a beginning leaves, and a frame
// whose calls begin with the same calls starts from a copy of them: the same pixels, since the
// rasteriser gives the same pixels for the same calls over the same frame.

#include "platform/gfx/GlDevice.h"
#include "platform/os/Seams.h"

#include <algorithm>
#include <cstring>

namespace {

bool SameMatrix(const Matrix& a, const Matrix& b) {
    return std::memcmp(&a, &b, sizeof(Matrix)) == 0;
}

} // namespace

bool GlDevice::SameCall(const RecordedDraw& a, const RecordedDraw& b) {
    if (a.clear.has_value() != b.clear.has_value()) {
        return false;
    }
    if (a.clear) {
        // Bit for bit: a clear's depth is compared as stored.
        return a.clear->flags == b.clear->flags && a.clear->colour == b.clear->colour &&
               std::memcmp(&a.clear->z, &b.clear->z, sizeof(float)) == 0;
    }
    // The texture by what it held, which names the texture too: its pointer may be that of a
    // texture made since at the same address.
    return a.textureContent == b.textureContent && a.quads == b.quads && a.mode == b.mode &&
           a.reach == b.reach && a.depthMayFail == b.depthMayFail &&
           a.vertices.size() == b.vertices.size() &&
           std::memcmp(a.vertices.data(), b.vertices.data(),
                       a.vertices.size() * sizeof(GfxVertex)) == 0 &&
           a.renderStates == b.renderStates && a.stageStates == b.stageStates &&
           SameMatrix(a.world, b.world) && SameMatrix(a.view, b.view) &&
           SameMatrix(a.projection, b.projection);
}

void GlDevice::DrawFrameReusing(std::vector<RecordedDraw>& draws) {
    const auto samePrefix = [&draws](const std::vector<RecordedDraw>& other) {
        const std::size_t most = std::min(draws.size(), other.size());
        std::size_t count = 0;
        while (count < most && SameCall(draws[count], other[count])) {
            ++count;
        }
        return count;
    };
    std::size_t first = 0;
    if (!keptCalls.empty() && context->alive && !DrawsNothing() &&
        samePrefix(keptCalls) == keptCalls.size()) {
        const GlFunctions& gl = context->gl;
        const int width = context->backBufferWidth;
        const int height = context->backBufferHeight;
        const GLuint target = onWindow ? 0 : framebuffer;
        gl.bindFramebuffer(GL_READ_FRAMEBUFFER, keptFramebuffer);
        gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glDisable(GL_SCISSOR_TEST);
        gl.blitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
        gl.bindFramebuffer(GL_FRAMEBUFFER, target);
        RestoreScissor();
        // The depth buffer waits for its clear (see KeepFrameStart): what the calls owe is all
        // of it.
        owedDepth = keptOwedDepth;
        owedDepthClear = keptDepthClear;
        owingStopped = keptOwingStopped;
        first = keptCalls.size();
    }
    // The calls this frame shares with the last, once more than the kept ones, are kept anew:
    // the next frame may share them too.
    const std::size_t shared = samePrefix(lastFrame);
    const std::size_t keepBefore = shared > std::max<std::size_t>(first, 1) ? shared : SIZE_MAX;
    DrawRecorded(draws, first, keepBefore);
    lastFrame = std::move(draws);
}

void GlDevice::KeepFrameStart() {
    const std::vector<RecordedDraw>* const draws = keeping.draws;
    keeping.draws = nullptr;
    // Only while the depth buffer still waits for the frame's clear: the depth a later call
    // meets is then the clear's and the writes owed, which are kept with the pixels.
    const std::size_t count = keeping.next;
    if (draws == nullptr || count <= keeping.after || count < 2 || !owedDepthClear ||
        !context->alive || context->withoutPixels) {
        return;
    }
    const GlFunctions& gl = context->gl;
    const int width = context->backBufferWidth;
    const int height = context->backBufferHeight;
    if (keptFramebuffer == 0) {
        glGenTextures(1, &keptColour);
        glBindTexture(GL_TEXTURE_2D, keptColour);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Alpha too, for a window that keeps it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        gl.genFramebuffers(1, &keptFramebuffer);
        gl.bindFramebuffer(GL_FRAMEBUFFER, keptFramebuffer);
        gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, keptColour, 0);
        const bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.bindFramebuffer(GL_FRAMEBUFFER, onWindow ? 0 : framebuffer);
        // The texture bound before is bound again whatever the calls drawn so far bound: the
        // next call binds its own.
        glBindTexture(GL_TEXTURE_2D,
                      context->boundTexture != nullptr ? context->boundTexture->Name() : 0);
        if (!complete) {
            ForgetKeptFrame();
            reuseFrames = false;
            return;
        }
    }
    const GLuint source = onWindow ? 0 : framebuffer;
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, source);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, keptFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    gl.blitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.bindFramebuffer(GL_FRAMEBUFFER, source);
    RestoreScissor();
    keptCalls.assign(draws->begin(), draws->begin() + static_cast<std::ptrdiff_t>(count));
    keptOwedDepth = owedDepth;
    keptDepthClear = owedDepthClear;
    keptOwingStopped = owingStopped;
}

void GlDevice::ForgetKeptFrame() {
    keptCalls.clear();
    keptOwedDepth.clear();
    lastFrame.clear();
    if (!context->alive) {
        keptFramebuffer = 0;
        keptColour = 0;
        return;
    }
    if (keptFramebuffer != 0) {
        context->gl.deleteFramebuffers(1, &keptFramebuffer);
        keptFramebuffer = 0;
    }
    if (keptColour != 0) {
        glDeleteTextures(1, &keptColour);
        keptColour = 0;
    }
}
