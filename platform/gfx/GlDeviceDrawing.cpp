// The drawing half of the OpenGL device: primitives, the quads batched by texture, the atlas,
// the clear, the scene and the present, and reading the back buffer.

#include "platform/gfx/GlDevice.h"
#include "platform/gfx/GlStateValues.h"
#include "platform/os/Seams.h"
#include "platform/os/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Changes of texture in one frame past which the device copies small textures into an atlas;
// below it the atlas's memory is not worth having.
constexpr uint32_t kTextureChangesForAtlas = 48;
// Calls awaiting a read of the frame (see GlDevice::awaitingRead) past which they are drawn anyway,
// for a program that never clears its frame.
constexpr std::size_t kMostAwaitingRead = 4096;

} // namespace

GfxResult GlDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex,
                                  uint32_t primitiveCount) {
    const GlVertexBuffer* source = context->streamSource;
    const uint32_t count = VertexCount(type, primitiveCount);
    if (source == nullptr || source->IsLocked() || vertexFormat != kQuadVertexFormat ||
        stride != sizeof(GfxVertex) || count == 0 ||
        (static_cast<uint64_t>(startVertex) + count) * stride > source->Length()) {
        return kGfxInvalidCall;
    }
    GlTexture* texture = context->boundTexture;
    if (texture != nullptr && texture->IsLocked()) {
        return kGfxInvalidCall;
    }
    const auto* const drawn =
        reinterpret_cast<const GfxVertex*>(source->Data() + std::size_t{startVertex} * stride);
    const int width = context->backBufferWidth;
    const int height = context->backBufferHeight;
    AddFill(type, drawn, count, drawTransform, width, height,
            State(RenderState::AlphaBlendEnable) != 0, scissor ? &*scissor : nullptr,
            hole ? &*hole : nullptr);
    if (DrawsNothing()) {
        // Nothing reaches a pixel, nor the depth buffer: neither the depth a later draw meets
        // nor the batches need following.
        return kGfxOk;
    }
    // Whether its depth test may fail is known from the draws before it, in the order the game
    // made them, whatever order they reach the rasteriser in.
    DepthWrites::Draw depth{ReachOf(drawn, count, drawTransform, width, height), transformMap};
    if (depth.reach && scissor) {
        depth.reach->bounds = Overlap(depth.reach->bounds, *scissor);
    }
    const bool depthTested = State(RenderState::ZEnable) != 0;
    const bool depthMayFail = depthTested && DepthTestMayFail(depth, State(RenderState::ZFunc));
    if (depthTested && State(RenderState::ZWriteEnable) != 0) {
        NoteDepthWrite(depth, width, height);
    }
    if (statesChanged && !StatesAsApplied()) {
        FlushQuads();
    }
    statesChanged = false;
    if (type == PrimitiveType::TriangleFan && primitiveCount == 2 && context->alive) {
        GfxVertex quad[4];
        std::memcpy(quad, source->Data() + static_cast<std::size_t>(startVertex) * stride,
                    sizeof(quad));
        if (!context->bgraColours) {
            for (GfxVertex& vertex : quad) {
                const uint32_t c = vertex.diffuse;
                vertex.diffuse = (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
            }
        }
        if (texture != nullptr && atlas) {
            texture = FromAtlas(*texture, quad);
        }
        quadBatches.Add(texture, quad, quadsMayMove);
        batchDepthMayFail = batchDepthMayFail || depthMayFail;
        return kGfxOk;
    }
    FlushQuads();
    DrawVertices(PrimitiveMode(type), startVertex, count, depthMayFail);
    return kGfxOk;
}

GlTexture* GlDevice::FromAtlas(GlTexture& texture, GfxVertex* quad) {
    const GlSampler sampler = StageSampler();
    GlTextureAtlas::Placed placed = atlas->Place(texture, sampler, quad);
    if (placed == GlTextureAtlas::Placed::Full) {
        // The batched quads, and the calls in the hole and awaiting a read, may sample any copy
        // in it.
        DrawQuadBatches();
        DrawInHole();
        DrawAwaitingRead();
        SettleOwedDepth(nullptr, true);
        atlas->Empty();
        placed = atlas->Place(texture, sampler, quad);
    }
    return placed == GlTextureAtlas::Placed::Yes ? &atlas->Texture() : &texture;
}

bool GlDevice::StatesAsApplied() const {
    return renderStates == appliedRenderStates && stageStates == appliedStageStates;
}

void GlDevice::FlushQuads() {
    if (context->withoutPixels) {
        return; // no quad is batched, and no state has anywhere to go
    }
    DrawQuadBatches();
    ApplyChangedStates();
}

void GlDevice::ApplyChangedStates() {
    for (uint32_t index = 0; index < renderStates.size(); ++index) {
        if (renderStates[index] != appliedRenderStates[index]) {
            appliedRenderStates[index] = renderStates[index];
            ApplyState(static_cast<RenderState>(index));
        }
    }
    const auto operation = [this](TextureStageState state) {
        const auto index = static_cast<uint32_t>(state);
        return stageStates[index] != appliedStageStates[index];
    };
    const bool operationsChanged =
        operation(TextureStageState::ColorOp) || operation(TextureStageState::AlphaOp);
    appliedStageStates = stageStates;
    if (operationsChanged) {
        ApplyTextureOperations();
    }
}

void GlDevice::DrawQuadBatches() {
    if (quadBatches.Empty()) {
        return;
    }
    if (!context->alive) {
        quadBatches.Clear();
        return;
    }
    textureChanges += static_cast<uint32_t>(quadBatches.Groups().size());
    for (const GlQuadGroups::Group& group : quadBatches.Groups()) {
        DrawAroundHole(group.vertices.data(), static_cast<uint32_t>(group.vertices.size()), true,
                       GL_TRIANGLES, group.texture, batchDepthMayFail);
    }
    quadBatches.Clear();
    batchDepthMayFail = false;
    glBindTexture(GL_TEXTURE_2D,
                  context->boundTexture != nullptr ? context->boundTexture->Name() : 0);
}

void GlDevice::SetVertexPointers(const uint8_t* base) {
    const auto step = static_cast<GLsizei>(sizeof(GfxVertex));
    glVertexPointer(3, GL_FLOAT, step, base + offsetof(GfxVertex, x));
    glColorPointer(context->bgraColours ? GL_BGRA : 4, GL_UNSIGNED_BYTE, step,
                   base + offsetof(GfxVertex, diffuse));
    glTexCoordPointer(2, GL_FLOAT, step, base + offsetof(GfxVertex, u));
}

void GlDevice::SubmitVertices(const GfxVertex* vertices, uint32_t count, bool quads, GLenum mode,
                              const GlTexture* texture) {
    // Modulating by white is no change, which the texture alone gives exactly, sooner.
    if (texture != nullptr) {
        const bool alone =
            !drawAsAsked && std::all_of(vertices, vertices + count, [](const GfxVertex& vertex) {
                return vertex.diffuse == 0xFFFFFFFFu;
            });
        if (alone != textureAlone) {
            textureAlone = alone;
            ApplyCombine();
        }
    }
    SetVertexPointers(reinterpret_cast<const uint8_t*>(vertices));
    if (quads) {
        EnsureQuadIndices(count);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count / 4 * 6), GL_UNSIGNED_INT,
                       quadIndices.data());
    } else {
        glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    }
}

bool GlDevice::BlendWritesSource(const GfxVertex* vertices, uint32_t count,
                                 const GlTexture* texture) const {
    const auto applied = [this](RenderState state) {
        return appliedRenderStates[static_cast<uint32_t>(state)];
    };
    if (applied(RenderState::AlphaBlendEnable) == 0 ||
        applied(RenderState::SrcBlend) != kBlendSrcAlpha ||
        applied(RenderState::DestBlend) != kBlendInvSrcAlpha ||
        BlendEquation(applied(RenderState::BlendOp)) != GL_FUNC_ADD) {
        return false;
    }
    if (!std::all_of(vertices, vertices + count,
                     [](const GfxVertex& vertex) { return vertex.diffuse >> 24 == 0xFFu; })) {
        return false;
    }
    if (texture == nullptr) {
        return true; // the vertex colour alone
    }
    // White vertices take the texture alone (see SubmitVertices), whatever the stage asks.
    const bool alone = std::all_of(vertices, vertices + count, [](const GfxVertex& vertex) {
        return vertex.diffuse == 0xFFFFFFFFu;
    });
    const uint32_t alphaOperation = AppliedStage(TextureStageState::AlphaOp);
    if (!alone && alphaOperation != kTextureOpModulate && alphaOperation != kTextureOpSelectArg1) {
        return false;
    }
    const uint32_t width = texture->Width();
    const uint32_t height = texture->Height();
    if (texture->Opaque(0, 0, width, height)) {
        return true;
    }
    // Otherwise the texels the coordinates reach, and with filtering the ring around them that
    // a pixel near an edge mixes in; coordinates that wrap or clamp are not followed.
    float uMin = vertices[0].u;
    float uMax = uMin;
    float vMin = vertices[0].v;
    float vMax = vMin;
    for (uint32_t i = 1; i < count; ++i) {
        uMin = std::min(uMin, vertices[i].u);
        uMax = std::max(uMax, vertices[i].u);
        vMin = std::min(vMin, vertices[i].v);
        vMax = std::max(vMax, vertices[i].v);
    }
    if (!(uMin >= 0.0f) || !(vMin >= 0.0f) || !(uMax <= 1.0f) || !(vMax <= 1.0f)) {
        return false;
    }
    const GlSampler sampler = StageSampler();
    const float ring =
        sampler.magFilter == GL_NEAREST && sampler.minFilter == GL_NEAREST ? 0.0f : 1.0f;
    const float left = std::floor(uMin * static_cast<float>(width)) - ring;
    const float top = std::floor(vMin * static_cast<float>(height)) - ring;
    // A coordinate on a texel's edge may take the texel after it.
    const float right = std::floor(uMax * static_cast<float>(width)) + 1.0f + ring;
    const float bottom = std::floor(vMax * static_cast<float>(height)) + 1.0f + ring;
    if (left < 0.0f || top < 0.0f || right > static_cast<float>(width) ||
        bottom > static_cast<float>(height)) {
        return false;
    }
    return texture->Opaque(static_cast<uint32_t>(left), static_cast<uint32_t>(top),
                           static_cast<uint32_t>(right), static_cast<uint32_t>(bottom));
}

void GlDevice::EnsureQuadIndices(uint32_t vertexCount) {
    // Each quad split as its fan is, so that a group covers exactly the pixels the single quads
    // did.
    for (auto quad = static_cast<uint32_t>(quadIndices.size() / 6); quad < vertexCount / 4;
         ++quad) {
        const GLuint first = quad * 4;
        quadIndices.insert(quadIndices.end(),
                           {first, first + 1, first + 2, first, first + 2, first + 3});
    }
}

void GlDevice::DrawVertices(GLenum mode, uint32_t startVertex, uint32_t count, bool depthMayFail) {
    const GlVertexBuffer* source = context->streamSource;
    const uint8_t* base = source->Data() + static_cast<std::size_t>(startVertex) * stride;
    if (!context->bgraColours) {
        converted.resize(count);
        std::memcpy(converted.data(), base, count * sizeof(GfxVertex));
        for (GfxVertex& vertex : converted) {
            const uint32_t c = vertex.diffuse;
            vertex.diffuse = (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
        }
        base = reinterpret_cast<const uint8_t*>(converted.data());
    }
    DrawAroundHole(reinterpret_cast<const GfxVertex*>(base), count, false, mode,
                   context->boundTexture, depthMayFail);
}

void GlDevice::ScissorTo(const PixelRect& rect) {
    if (context->withoutPixels) {
        return;
    }
    // OpenGL counts rows from the bottom.
    glScissor(rect.x, context->backBufferHeight - rect.y - rect.height, rect.width, rect.height);
    glEnable(GL_SCISSOR_TEST);
}

void GlDevice::RestoreScissor() {
    if (context->withoutPixels) {
        return;
    }
    if (scissor) {
        ScissorTo(*scissor);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GlDevice::DrawAroundHole(const GfxVertex* vertices, uint32_t count, bool quads, GLenum mode,
                              GlTexture* texture, bool depthMayFail) {
    const int width = context->backBufferWidth;
    const int height = context->backBufferHeight;
    const PixelRect reach = scissor ? *scissor : PixelRect{0, 0, width, height};
    if (!hole) {
        Rasterise(vertices, count, quads, mode, texture, reach, depthMayFail);
        return;
    }
    const PixelRect& h = *hole;
    // The same call through each strip around the hole: every pixel drawn is the one the whole
    // call gives.
    const PixelRect strips[4] = {{0, 0, width, h.y},
                                 {0, h.y + h.height, width, height - h.y - h.height},
                                 {0, h.y, h.x, h.height},
                                 {h.x + h.width, h.y, width - h.x - h.width, h.height}};
    for (const PixelRect& strip : strips) {
        const PixelRect cut = Overlap(strip, reach);
        if (cut.width > 0) {
            Rasterise(vertices, count, quads, mode, texture, cut, depthMayFail);
        }
    }
    RestoreScissor();
    const PixelRect inHole = Overlap(h, reach);
    if (inHole.width > 0) {
        drawsInHole.push_back(
            RecordedDraw{std::vector<GfxVertex>(vertices, vertices + count), quads, mode, texture,
                         appliedRenderStates, appliedStageStates, world, view, projection, inHole,
                         std::nullopt, depthMayFail, texture != nullptr ? texture->Content() : 0});
    }
}

void GlDevice::Rasterise(const GfxVertex* vertices, uint32_t count, bool quads, GLenum mode,
                         GlTexture* texture, const PixelRect& reach, bool depthMayFail) {
    // A run without pixels (a seam) rasterises nothing; all else runs as ever.
    if (DrawsNothing()) {
        return;
    }
    if (Recording()) {
        awaitingRead.push_back(
            RecordedDraw{std::vector<GfxVertex>(vertices, vertices + count), quads, mode, texture,
                         appliedRenderStates, appliedStageStates, world, view, projection, reach,
                         std::nullopt, depthMayFail, texture != nullptr ? texture->Content() : 0});
        if (awaitingRead.size() >= kMostAwaitingRead) {
            DrawAwaitingRead();
        }
        return;
    }
    Issue(vertices, count, quads, mode, texture, reach, depthMayFail);
}

void GlDevice::ApplyAllStates() {
    for (const RenderState state :
         {RenderState::ZEnable, RenderState::ZWriteEnable, RenderState::AlphaTestEnable,
          RenderState::SrcBlend, RenderState::CullMode, RenderState::ZFunc, RenderState::AlphaFunc,
          RenderState::AlphaBlendEnable, RenderState::BlendOp}) {
        ApplyState(state);
    }
    ApplyTextureOperations();
    ApplyTransforms();
}

void GlDevice::DrawInHole() {
    SettleKeptFill(true);
    if (drawsInHole.empty()) {
        return;
    }
    std::vector<RecordedDraw> draws = std::move(drawsInHole);
    drawsInHole.clear();
    if (Recording()) {
        // Drawn now, they would be drawn before the calls awaiting a read that came first.
        awaitingRead.insert(awaitingRead.end(), std::make_move_iterator(draws.begin()),
                            std::make_move_iterator(draws.end()));
        return;
    }
    DrawRecorded(draws);
}

void GlDevice::DrawAwaitingRead() {
    if (awaitingRead.empty()) {
        return;
    }
    std::vector<RecordedDraw> draws = std::move(awaitingRead);
    awaitingRead.clear();
    const std::optional<RecordedClear>& clear = draws.front().clear;
    if (reuseFrames && clear &&
        (clear->flags & (kClearTarget | kClearZBuffer)) == (kClearTarget | kClearZBuffer)) {
        DrawFrameReusing(draws);
    } else {
        DrawRecorded(draws);
    }
}

void GlDevice::DrawRecorded(const std::vector<RecordedDraw>& draws, std::size_t first,
                            std::size_t keepBefore) {
    if (!context->alive || DrawsNothing()) {
        return; // a run without pixels (a seam) rasterises nothing
    }
    // Each call as OpenGL had it: the states it was drawn with are put in the arrays the states
    // are applied from, then the arrays and OpenGL are given back what they held.
    const HeldStates held = HoldStates();
    if (keepBefore != SIZE_MAX) {
        keeping = KeepingFrame{&draws, first, first};
    }
    for (std::size_t index = first; index < draws.size(); ++index) {
        keeping.next = index;
        if (index == keepBefore) {
            KeepFrameStart();
        }
        const RecordedDraw& draw = draws[index];
        if (draw.clear) {
            ClearNow(draw.clear->flags, draw.clear->colour, draw.clear->z);
            continue;
        }
        ApplyRecordedStates(draw);
        Issue(draw.vertices.data(), static_cast<uint32_t>(draw.vertices.size()), draw.quads,
              draw.mode, draw.texture, draw.reach, draw.depthMayFail);
    }
    keeping.next = draws.size();
    if (keepBefore == draws.size()) {
        KeepFrameStart();
    }
    keeping.draws = nullptr;
    GiveBackStates(held);
}

GlDevice::HeldStates GlDevice::HoldStates() const {
    return {renderStates, appliedRenderStates, appliedStageStates, world, view, projection};
}

void GlDevice::ApplyRecordedStates(const RecordedDraw& draw) {
    // Only what differs from what OpenGL has: every change makes the rasteriser check its
    // drawing state again at the next draw, and recorded calls mostly share their states.
    const std::array<uint32_t, 256> before = appliedRenderStates;
    renderStates = draw.renderStates;
    appliedRenderStates = draw.renderStates;
    for (uint32_t index = 0; index < before.size(); ++index) {
        if (before[index] != draw.renderStates[index]) {
            ApplyState(static_cast<RenderState>(index));
        }
    }
    const auto operation = [this, &draw](TextureStageState state) {
        const auto index = static_cast<uint32_t>(state);
        return draw.stageStates[index] != appliedStageStates[index];
    };
    const bool operationsChanged =
        operation(TextureStageState::ColorOp) || operation(TextureStageState::AlphaOp);
    appliedStageStates = draw.stageStates;
    if (operationsChanged) {
        ApplyTextureOperations();
    }
    const auto same = [](const Matrix& a, const Matrix& b) {
        return std::memcmp(&a, &b, sizeof(Matrix)) == 0;
    };
    if (!same(world, draw.world) || !same(view, draw.view) || !same(projection, draw.projection)) {
        world = draw.world;
        view = draw.view;
        projection = draw.projection;
        ApplyTransforms();
    }
}

void GlDevice::GiveBackStates(const HeldStates& held) {
    // OpenGL is given the states last applied, then the arrays hold those set since, still owed.
    renderStates = held.applied;
    appliedRenderStates = held.applied;
    appliedStageStates = held.appliedStages;
    world = held.world;
    view = held.view;
    projection = held.projection;
    ApplyAllStates();
    renderStates = held.set;
    RestoreScissor();
    if (!context->withoutPixels) {
        glBindTexture(GL_TEXTURE_2D,
                      context->boundTexture != nullptr ? context->boundTexture->Name() : 0);
    }
}

GfxResult GlDevice::OpenHole(const PixelRect& rect) {
    FlushQuads();
    DrawInHole();
    hole.reset();
    const PixelRect inBuffer =
        Overlap(rect, PixelRect{0, 0, context->backBufferWidth, context->backBufferHeight});
    if (inBuffer.width > 0) {
        hole = inBuffer;
    }
    return kGfxOk;
}

GfxResult GlDevice::CloseHole(bool drawKept) {
    if (!hole) {
        return kGfxOk;
    }
    // The batched quads were drawn with the hole open.
    FlushQuads();
    if (drawKept) {
        DrawInHole();
    } else {
        drawsInHole.clear();
        SettleKeptFill(false);
    }
    hole.reset();
    return kGfxOk;
}

GfxResult GlDevice::SetScissor(const PixelRect* rect) {
    std::optional<PixelRect> wanted;
    if (rect != nullptr) {
        // An empty rectangle, or one outside the buffer, lets nothing through.
        wanted = PixelRect{rect->x, rect->y, std::max(rect->width, 0), std::max(rect->height, 0)};
    }
    if (wanted == scissor) {
        return kGfxOk;
    }
    // The batched quads were drawn with the rectangle before.
    FlushQuads();
    scissor = wanted;
    RestoreScissor();
    return kGfxOk;
}

GfxResult GlDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t) {
    FlushQuads();
    DrawInHole();
    if ((flags & kClearZBuffer) != 0) {
        ForgetDepthWrites(true, std::clamp(z, 0.0f, 1.0f));
    }
    if (DrawsNothing()) {
        return kGfxOk;
    }
    if (Recording()) {
        // A clear of colour and depth leaves nothing of what awaited a read before it.
        if ((flags & (kClearTarget | kClearZBuffer)) == (kClearTarget | kClearZBuffer)) {
            awaitingRead.clear();
        }
        awaitingRead.push_back(RecordedDraw{{},
                                            false,
                                            0,
                                            nullptr,
                                            appliedRenderStates,
                                            appliedStageStates,
                                            world,
                                            view,
                                            projection,
                                            {},
                                            RecordedClear{flags, colour, z}});
        return kGfxOk;
    }
    ClearNow(flags, colour, z);
    RestoreScissor();
    return kGfxOk;
}

void GlDevice::ClearNow(uint32_t flags, uint32_t colour, float z) {
    // A clear reaches the whole buffer, whatever rectangle draws are cut to.
    glDisable(GL_SCISSOR_TEST);
    GLbitfield mask = 0;
    if ((flags & kClearTarget) != 0) {
        glClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(colour & 0xFF) / 255.0f,
                     static_cast<float>(colour >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (mask != 0) {
        glClear(mask);
    }
    if ((flags & kClearZBuffer) != 0) {
        // The depth clear is owed too, and nothing written before it.
        owedDepthClear = std::clamp(z, 0.0f, 1.0f);
        owedDepth.clear();
        owingStopped = false;
    }
}

GfxResult GlDevice::BeginScene() {
    if (inScene) {
        return kGfxInvalidCall;
    }
    inScene = true;
    return kGfxOk;
}

GfxResult GlDevice::EndScene() {
    FlushQuads();
    if (!inScene) {
        return kGfxInvalidCall;
    }
    inScene = false;
    return kGfxOk;
}

GfxResult GlDevice::Present() {
    FlushQuads();
    DrawInHole();
    if (!pixelsOnRead) {
        DrawAwaitingRead(); // the frame's pixels, for the window
    }
    if (atlas) {
        atlas->EndFrame();
    } else if (textureChanges > kTextureChangesForAtlas && !atlasTried) {
        atlasTried = true;
        atlas = GlTextureAtlas::Create(context);
    }
    textureChanges = 0;
    if (context->withoutPixels) {
        return kGfxOk; // nothing to show
    }
    if (onWindow) {
        if (BackBufferCanBeWindow()) {
            SDL_GL_SwapWindow(context->window);
            WaitForFrameBefore();
            return kGfxOk;
        }
        // The picture on the window moves whole, as drawn.
        DrawAwaitingRead();
        if (!MoveOffWindow()) {
            return kGfxNotAvailable;
        }
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    window->DrawableSize(drawableWidth, drawableHeight);
    const PixelRect picture = window->DrawablePicture();
    const GlFunctions& gl = context->gl;
    if (gl.blitFramebuffer != nullptr) {
        PresentByBlit(drawableWidth, drawableHeight, picture);
        return kGfxOk;
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (picture.width > 0 && picture.height > 0) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, colourBuffer);
        const bool scaled = picture.width != context->backBufferWidth ||
                            picture.height != context->backBufferHeight;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, scaled ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, scaled ? GL_LINEAR : GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, drawableWidth, drawableHeight, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        const auto left = static_cast<float>(picture.x);
        const auto top = static_cast<float>(picture.y);
        const auto right = static_cast<float>(picture.x + picture.width);
        const auto bottom = static_cast<float>(picture.y + picture.height);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(left, top);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(right, top);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(right, bottom);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(left, bottom);
        glEnd();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    glPopAttrib();
    SDL_GL_SwapWindow(context->window);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, context->backBufferWidth, context->backBufferHeight);
    return kGfxOk;
}

// The cheapest exact way to the window: one copy of the picture, scaled only when the window's
// picture differs in size, and a clear only for the bars a letterboxed picture leaves.
void GlDevice::PresentByBlit(int drawableWidth, int drawableHeight, const PixelRect& picture) {
    const GlFunctions& gl = context->gl;
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glPushAttrib(GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    const bool covered = picture.x <= 0 && picture.y <= 0 &&
                         picture.x + picture.width >= drawableWidth &&
                         picture.y + picture.height >= drawableHeight;
    if (!covered) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (picture.width > 0 && picture.height > 0) {
        const bool scaled = picture.width != context->backBufferWidth ||
                            picture.height != context->backBufferHeight;
        // The window's rows count from its bottom, as the picture's do.
        const int bottom = drawableHeight - (picture.y + picture.height);
        gl.blitFramebuffer(0, 0, context->backBufferWidth, context->backBufferHeight, picture.x,
                           bottom, picture.x + picture.width, bottom + picture.height,
                           GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    }
    glPopAttrib();
    SDL_GL_SwapWindow(context->window);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, context->backBufferWidth, context->backBufferHeight);
}

GfxResult GlDevice::PrepareRead(const PixelRect& rect) {
    FlushQuads();
    DrawInHole();
    DrawAwaitingRead();
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.width > context->backBufferWidth ||
        rect.y + rect.height > context->backBufferHeight) {
        return kGfxInvalidCall;
    }
    return kGfxOk;
}

void GlDevice::ReadRows(const PixelRect& rect, uint32_t* pixels) {
    const auto width = static_cast<std::size_t>(rect.width);
    if (context->withoutPixels) {
        // Never drawn: as a new back buffer holds, black.
        std::fill_n(pixels, width * static_cast<std::size_t>(rect.height), 0xFF000000u);
        return;
    }
    // Kept from read to read: a frame-sized block freshly mapped on every read (the lens reads
    // every frame) costs more in page faults than the read itself.
    readScratch.resize(width * static_cast<std::size_t>(rect.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(rect.x, context->backBufferHeight - rect.y - rect.height, rect.width, rect.height,
                 GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, readScratch.data());
    // OpenGL gives the bottom row first.
    for (int row = 0; row < rect.height; ++row) {
        const uint32_t* from = readScratch.data() + (rect.height - 1 - row) * width;
        std::transform(from, from + width, pixels + row * width,
                       [](uint32_t pixel) { return pixel | 0xFF000000u; });
    }
}

GfxResult GlDevice::ReadBackBuffer(const PixelRect& rect, std::vector<uint32_t>& pixels) {
    if (const GfxResult result = PrepareRead(rect); result != kGfxOk) {
        return result;
    }
    pixels.resize(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
    ReadRows(rect, pixels.data());
    return kGfxOk;
}

GfxResult GlDevice::CopyBackBufferToTexture(const PixelRect& source, GfxTexture& target, int x,
                                            int y) {
    auto* const texture = dynamic_cast<GlTexture*>(&target);
    if (texture == nullptr || texture->Owner() != context.get() || texture->IsLocked()) {
        return kGfxInvalidCall;
    }
    if (const GfxResult result = PrepareRead(source); result != kGfxOk) {
        return result;
    }
    // Only the part that lands inside the texture is read and written.
    const auto textureWidth = static_cast<int>(texture->Width());
    const auto textureHeight = static_cast<int>(texture->Height());
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + source.width, textureWidth);
    const int bottom = std::min(y + source.height, textureHeight);
    if (left >= right || top >= bottom) {
        return kGfxOk;
    }
    const int regionWidth = right - left;
    const PixelRect region{source.x + (left - x), source.y + (top - y), regionWidth, bottom - top};
    copyScratch.resize(static_cast<std::size_t>(regionWidth) * (bottom - top));
    ReadRows(region, copyScratch.data());
    texture->UploadRegion(left, top, regionWidth, bottom - top, copyScratch.data());
    return kGfxOk;
}
