/*
 * Creates an OpenGL device through SDL and keeps the game's render states, stage states and
 * transforms, applying them to fixed-function OpenGL. Create checks the parameters and makes the
 * context and back buffer, then fills the start states, applies them and copies them as applied;
 * CreateWithoutPixels takes the same path with no context and no OpenGL calls. The back buffer is
 * either the window itself or a framebuffer built from a colour texture and a 16-bit depth
 * renderbuffer; Reset rebuilds it and MoveOffWindow leaves the window for it. The device shares a
 * GlContext with its textures, buffers and fonts, and installs the flushDraws hook through which
 * they get held-back draws done before changing.
 */
#include "platform/gfx/GlDevice.h"

#include "platform/gfx/GlStateValues.h"
#include "platform/os/Seams.h"
#include "platform/os/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The back-buffer formats that Create and Reset accept.
bool SupportedBackBuffer(PixelFormat format) {
    return format == PixelFormat::X8R8G8B8 || format == PixelFormat::A8R8G8B8 ||
           format == PixelFormat::R5G6B5;
}

} // namespace

// pixelsOnRead and drawAsAsked are read from the seams once, when the device is made. The
// flushDraws lambda captures this, which is why the destructor clears it.
GlDevice::GlDevice(Window* window, std::shared_ptr<GlContext> context)
    : window(window), context(std::move(context)), pixelsOnRead(Seams().pixelsOnRead),
      drawAsAsked(Seams().drawAsAsked) {
    // A texture changes or text is drawn: the calls in the hole and those awaiting a read are
    // drawn first, as they saw them, and so are the owed depth writes that an alpha test of a
    // texture decides.
    this->context->flushDraws = [this] {
        FlushQuads();
        DrawInHole();
        DrawAwaitingRead();
        SettleOwedDepth(nullptr, true);
    };
}

// parameters is in and out: a windowed request with zero width gets the client area's size, and
// one with an unknown format gets X8R8G8B8, and the caller sees both.
GfxResult GlDevice::Create(Window* window, PresentParameters& parameters,
                           std::unique_ptr<GraphicsDevice>& device) {
    if (window == nullptr) {
        return kGfxInvalidCall;
    }
    if (parameters.windowed && parameters.backBufferWidth == 0) {
        parameters.backBufferWidth = static_cast<uint32_t>(window->ClientWidth());
        parameters.backBufferHeight = static_cast<uint32_t>(window->ClientHeight());
    }
    if (parameters.windowed && parameters.backBufferFormat == PixelFormat::Unknown) {
        parameters.backBufferFormat = PixelFormat::X8R8G8B8;
    }
    // Only D16 depth is accepted, the format held by the framebuffer's GL_DEPTH_COMPONENT16
    // renderbuffer.
    if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0 ||
        parameters.backBufferWidth > kMaxTextureSide ||
        parameters.backBufferHeight > kMaxTextureSide ||
        !SupportedBackBuffer(parameters.backBufferFormat) ||
        (parameters.enableAutoDepthStencil &&
         parameters.autoDepthStencilFormat != PixelFormat::D16)) {
        return kGfxInvalidCall;
    }
    // The window is switched only when its mode differs from the one asked: IsFullScreen equal to
    // windowed means a windowed request on a full-screen window, or the reverse.
    if (window->IsFullScreen() == parameters.windowed &&
        !window->SetFullScreen(!parameters.windowed)) {
        return kGfxNotAvailable;
    }

    auto context = std::make_shared<GlContext>();
    context->window = window->Native();
    context->withoutPixels = Seams().noPixels;
    if (context->withoutPixels) {
        return CreateWithoutPixels(window, parameters, std::move(context), device);
    }
    // A 2.1 compatibility context, since the device uses fixed-function calls such as
    // glMatrixMode, glTexEnvi, glAlphaFunc and client-side arrays.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    context->context = SDL_GL_CreateContext(context->window);
    if (context->context == nullptr) {
        return kGfxNotAvailable;
    }
    if (SDL_GL_MakeCurrent(context->window, context->context) != 0 || !context->gl.Load()) {
        SDL_GL_DeleteContext(context->context);
        return kGfxNotAvailable;
    }
    context->bgraColours = SDL_GL_ExtensionSupported("GL_ARB_vertex_array_bgra") == SDL_TRUE ||
                           SDL_GL_ExtensionSupported("GL_EXT_vertex_array_bgra") == SDL_TRUE;
    // Immediate turns vertical sync off; every other interval waits for one refresh.
    SDL_GL_SetSwapInterval(parameters.presentationInterval == PresentInterval::Immediate ? 0 : 1);

    std::unique_ptr<GlDevice> created(new GlDevice(window, context));
    created->parameters = parameters;
    // A new context's viewport is its surface's size. The offscreen driver's surface is a pixel
    // buffer, whose swap leaves every pixel where it is; a window's may lose them, and the game
    // reads the picture back after presenting it.
    GLint viewport[4] = {0, 0, 0, 0};
    // Read before BuildBackBuffer sets a viewport of its own, while it still gives the surface's
    // size.
    glGetIntegerv(GL_VIEWPORT, viewport);
    created->windowSurfaceWidth = viewport[2];
    created->windowSurfaceHeight = viewport[3];
    const char* const driver = SDL_GetCurrentVideoDriver();
    GLint red = 0;
    GLint green = 0;
    GLint blue = 0;
    GLint depth = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    // Drawing straight onto the window is allowed only where its pixels survive a swap and its
    // buffers match the back buffer's 8-bit RGB colour and 16-bit depth. That match lets
    // MoveOffWindow later copy both into a framebuffer, a copy that also needs blitFramebuffer.
    created->windowKeepsPixels = driver != nullptr && std::strcmp(driver, "offscreen") == 0 &&
                                 red == 8 && green == 8 && blue == 8 && depth == 16 &&
                                 context->gl.blitFramebuffer != nullptr;
    // On failure `created` goes out of scope, and its destructor deletes the context.
    if (!created->BuildBackBuffer()) {
        return kGfxNotAvailable;
    }
    // A kept frame is given back by a copy between framebuffers.
    created->reuseFrames = !created->drawAsAsked && context->gl.blitFramebuffer != nullptr;
    created->SetStartStates();
    glFrontFace(GL_CCW);
    glDepthRange(0.0, 1.0);
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // DestBlend and AlphaRef need no pass of their own, as the SrcBlend and AlphaFunc cases set
    // both halves of glBlendFunc and glAlphaFunc; Lighting does nothing.
    for (const RenderState state :
         {RenderState::ZEnable, RenderState::ZWriteEnable, RenderState::AlphaTestEnable,
          RenderState::SrcBlend, RenderState::CullMode, RenderState::ZFunc, RenderState::AlphaFunc,
          RenderState::AlphaBlendEnable, RenderState::BlendOp}) {
        created->ApplyState(state);
    }
    // The operations are given from the stage states as applied: those the device starts with.
    created->appliedStageStates = created->stageStates;
    created->ApplyTextureOperations();
    created->StartStatesApplied();
    device = std::move(created);
    return kGfxOk;
}

// Create has already checked the parameters and set the window mode. Here BuildBackBuffer only
// records the size and returns true, and ApplyState and the texture operations would return at
// once, so they are not called.
GfxResult GlDevice::CreateWithoutPixels(Window* window, const PresentParameters& parameters,
                                        std::shared_ptr<GlContext> context,
                                        std::unique_ptr<GraphicsDevice>& device) {
    // No context: what would be drawn goes nowhere, so the colours are never converted either.
    context->bgraColours = true;
    std::unique_ptr<GlDevice> created(new GlDevice(window, std::move(context)));
    created->parameters = parameters;
    created->BuildBackBuffer();
    created->SetStartStates();
    created->StartStatesApplied();
    device = std::move(created);
    return kGfxOk;
}

// Makes the applied copies equal to the requested states, so SetRenderState and
// SetTextureStageState measure later changes against these values.
void GlDevice::StartStatesApplied() {
    ApplyTransforms();
    appliedRenderStates = renderStates;
    appliedStageStates = stageStates;
}

void GlDevice::SetStartStates() {
    // The states every new device starts with.
    auto& states = renderStates;
    // ZEnable follows enableAutoDepthStencil, as 1 or 0.
    states[static_cast<uint32_t>(RenderState::ZEnable)] = parameters.enableAutoDepthStencil;
    states[static_cast<uint32_t>(RenderState::ZWriteEnable)] = 1;
    states[static_cast<uint32_t>(RenderState::AlphaTestEnable)] = 0;
    states[static_cast<uint32_t>(RenderState::SrcBlend)] = kBlendOne;
    states[static_cast<uint32_t>(RenderState::DestBlend)] = kBlendZero;
    states[static_cast<uint32_t>(RenderState::CullMode)] = kCullCounterClockwise;
    states[static_cast<uint32_t>(RenderState::ZFunc)] = kCompareLessEqual;
    states[static_cast<uint32_t>(RenderState::AlphaRef)] = 0;
    states[static_cast<uint32_t>(RenderState::AlphaFunc)] = kCompareAlways;
    states[static_cast<uint32_t>(RenderState::AlphaBlendEnable)] = 0;
    states[static_cast<uint32_t>(RenderState::Lighting)] = 1;
    states[static_cast<uint32_t>(RenderState::BlendOp)] = kBlendOpAdd;
    auto& stage = stageStates;
    stage[static_cast<uint32_t>(TextureStageState::ColorOp)] = kTextureOpModulate;
    stage[static_cast<uint32_t>(TextureStageState::AlphaOp)] = kTextureOpSelectArg1;
    stage[static_cast<uint32_t>(TextureStageState::AddressU)] = kAddressWrap;
    stage[static_cast<uint32_t>(TextureStageState::AddressV)] = kAddressWrap;
    stage[static_cast<uint32_t>(TextureStageState::MagFilter)] = kFilterPoint;
    stage[static_cast<uint32_t>(TextureStageState::MinFilter)] = kFilterPoint;
    stage[static_cast<uint32_t>(TextureStageState::MipFilter)] = kFilterNone;
}

// Held-back quads are drawn while the context still exists, while the reads and owed depth writes
// still waiting are dropped undrawn. flushDraws is cleared because its lambda captures this, and
// alive is set false, so textures and buffers that outlive the device stop calling into it.
GlDevice::~GlDevice() {
    FlushQuads();
    awaitingRead.clear();
    owedDepth.clear();
    ForgetKeptFrame();
    ForgetFrameInFlight();
    atlas.reset();
    context->flushDraws = nullptr;
    FreeBackBuffer();
    context->boundTexture = nullptr;
    context->streamSource = nullptr;
    context->alive = false;
    if (context->context != nullptr) {
        SDL_GL_MakeCurrent(context->window, nullptr);
        SDL_GL_DeleteContext(context->context);
    }
}

// True when the device was made without pixels, or when the seam has been turned on since.
bool GlDevice::DrawsNothing() const {
    return context->withoutPixels || Seams().noPixels;
}

// The window can serve as the back buffer only when it keeps its pixels and its surface, its
// drawable and the picture shown all match the back buffer one to one. For example, a 1280x720
// drawable whose picture is {160, 0, 960, 720} shows the picture in part of it, so a framebuffer
// is used instead.
bool GlDevice::BackBufferCanBeWindow() const {
    if (!windowKeepsPixels || context->backBufferWidth != windowSurfaceWidth ||
        context->backBufferHeight != windowSurfaceHeight) {
        return false;
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    window->DrawableSize(drawableWidth, drawableHeight);
    const PixelRect picture = window->DrawablePicture();
    return drawableWidth == windowSurfaceWidth && drawableHeight == windowSurfaceHeight &&
           picture.x == 0 && picture.y == 0 && picture.width == drawableWidth &&
           picture.height == drawableHeight;
}

// The old buffer and any kept frame are dropped first, as both belong to the previous size. The
// context's sizes are set even without pixels, where nothing else is built.
bool GlDevice::BuildBackBuffer() {
    FreeBackBuffer();
    ForgetKeptFrame();
    const auto width = static_cast<GLsizei>(parameters.backBufferWidth);
    const auto height = static_cast<GLsizei>(parameters.backBufferHeight);
    context->backBufferWidth = width;
    context->backBufferHeight = height;
    if (context->withoutPixels) {
        return true; // a size alone, as nothing is drawn
    }
    const GlFunctions& gl = context->gl;
    // On the window the default framebuffer is the target, and no texture, renderbuffer or
    // framebuffer is made.
    onWindow = BackBufferCanBeWindow();
    if (onWindow) {
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        return true;
    }
    glGenTextures(1, &colourBuffer);
    glBindTexture(GL_TEXTURE_2D, colourBuffer);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // No alpha channel: the back buffer's pixels read as opaque.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // Creating the colour texture changed the binding; this puts back the texture the context
    // records in boundTexture.
    glBindTexture(GL_TEXTURE_2D,
                  context->boundTexture != nullptr ? context->boundTexture->Name() : 0);
    gl.genRenderbuffers(1, &depthBuffer);
    gl.bindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    gl.genFramebuffers(1, &framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourBuffer, 0);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    // An incomplete framebuffer frees everything made so far, leaving all three names at 0.
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        FreeBackBuffer();
        return false;
    }
    glViewport(0, 0, width, height);
    return true;
}

// A fence goes in after this frame's commands, and the CPU then waits on the previous frame's
// fence, so the GPU runs at most one frame behind. Without fences, glFinish waits for this frame
// as well.
void GlDevice::WaitForFrameBefore() {
    const GlFunctions& gl = context->gl;
    if (gl.fenceSync == nullptr) {
        glFinish();
        return;
    }
    GLsync drawn = gl.fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (frameInFlight != nullptr) {
        gl.clientWaitSync(frameInFlight, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        gl.deleteSync(frameInFlight);
    }
    frameInFlight = drawn;
}

void GlDevice::ForgetFrameInFlight() {
    if (frameInFlight != nullptr) {
        context->gl.deleteSync(frameInFlight);
        frameInFlight = nullptr;
    }
}

// Leaves the window for a framebuffer without losing the picture: the window's colour and depth
// are copied into the newly built buffer. The pending fence is deleted rather than waited for.
bool GlDevice::MoveOffWindow() {
    onWindow = false;
    ForgetFrameInFlight();
    if (!BuildBackBuffer()) {
        return false;
    }
    // Both hold the back buffer's size and formats: a copy of every pixel, depth included.
    const GlFunctions& gl = context->gl;
    const int width = context->backBufferWidth;
    const int height = context->backBufferHeight;
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // The blit obeys the scissor test, so scissoring is turned off for it and its previous setting
    // restored afterwards.
    glPushAttrib(GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    gl.blitFramebuffer(0, 0, width, height, 0, 0, width, height,
                       GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glPopAttrib();
    // Binding GL_FRAMEBUFFER points both the read and the draw target back at the new framebuffer.
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
}

// Each name is deleted only when nonzero and then reset to 0, so a second call does nothing. The
// default framebuffer is bound first so that the deleted one is not left bound.
void GlDevice::FreeBackBuffer() {
    const GlFunctions& gl = context->gl;
    if (framebuffer != 0) {
        gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.deleteFramebuffers(1, &framebuffer);
        framebuffer = 0;
    }
    if (depthBuffer != 0) {
        gl.deleteRenderbuffers(1, &depthBuffer);
        depthBuffer = 0;
    }
    if (colourBuffer != 0) {
        glDeleteTextures(1, &colourBuffer);
        colourBuffer = 0;
    }
}

// Everything held back is drawn or dropped before the buffer can change, even when the new
// parameters are then refused.
GfxResult GlDevice::Reset(PresentParameters& newParameters) {
    FlushQuads();
    // The rectangles were in the old buffer's rows.
    SetScissor(nullptr);
    CloseHole(true);
    DrawAwaitingRead();
    ForgetDepthWrites(false);
    owedDepth.clear();
    owedDepthClear.reset();
    // As in Create, a windowed request with width 0 takes the client area's size, and
    // newParameters is filled in for the caller.
    if (newParameters.windowed && newParameters.backBufferWidth == 0) {
        newParameters.backBufferWidth = static_cast<uint32_t>(window->ClientWidth());
        newParameters.backBufferHeight = static_cast<uint32_t>(window->ClientHeight());
    }
    if (newParameters.backBufferWidth == 0 || newParameters.backBufferHeight == 0 ||
        newParameters.backBufferWidth > kMaxTextureSide ||
        newParameters.backBufferHeight > kMaxTextureSide ||
        !SupportedBackBuffer(newParameters.backBufferFormat)) {
        return kGfxInvalidCall;
    }
    if (window->IsFullScreen() == newParameters.windowed &&
        !window->SetFullScreen(!newParameters.windowed)) {
        return kGfxNotAvailable;
    }
    // The back buffer is rebuilt only when its size changes or the window starts or stops being
    // usable as it. parameters is stored first because BuildBackBuffer reads the new size from it.
    const bool resized = newParameters.backBufferWidth != parameters.backBufferWidth ||
                         newParameters.backBufferHeight != parameters.backBufferHeight;
    parameters = newParameters;
    // A window now shown scaled, or one to one again, takes the other kind of back buffer.
    if ((resized || onWindow != BackBufferCanBeWindow()) && !BuildBackBuffer()) {
        return kGfxNotAvailable;
    }
    // The half-pixel shift in the projection depends on the buffer's size, so it is recomputed on
    // every Reset that succeeds.
    ApplyTransforms();
    return kGfxOk;
}

// Without pixels the limit is kMaxTextureSide; otherwise it is the smaller of that and the
// driver's GL_MAX_TEXTURE_SIZE.
GfxResult GlDevice::GetDeviceCaps(DeviceCaps& caps) {
    // Every context the game meets takes at least the largest it allows.
    GLint largest = kMaxTextureSide;
    if (!context->withoutPixels) {
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    }
    const uint32_t side = std::min<uint32_t>(kMaxTextureSide, static_cast<uint32_t>(largest));
    caps = DeviceCaps{kDevCapsHardwareTransformAndLight, side, side};
    return kGfxOk;
}

GfxResult GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                  PixelFormat format, std::unique_ptr<GfxTexture>& texture) {
    DeviceCaps caps;
    GetDeviceCaps(caps);
    if (width == 0 || height == 0 || width > caps.maxTextureWidth ||
        height > caps.maxTextureHeight || levels > 1 ||
        (format != PixelFormat::A8R8G8B8 && format != PixelFormat::X8R8G8B8)) {
        return kGfxInvalidCall;
    }
    if (context->withoutPixels) {
        texture = std::make_unique<GlTexture>(context, width, height, format);
        return kGfxOk;
    }
    // Errors left over from earlier calls are drained, so a GL_OUT_OF_MEMORY read after
    // constructing the texture comes from this texture. In that case the new texture is destroyed
    // and `texture` is left unchanged.
    while (glGetError() != GL_NO_ERROR) {
    }
    auto created = std::make_unique<GlTexture>(context, width, height, format);
    if (glGetError() == GL_OUT_OF_MEMORY) {
        return kGfxOutOfVideoMemory;
    }
    texture = std::move(created);
    return kGfxOk;
}

GfxResult GlDevice::CreateVertexBuffer(uint32_t length, uint32_t format,
                                       std::unique_ptr<GfxVertexBuffer>& buffer) {
    if (length == 0 || format != kQuadVertexFormat) {
        return kGfxInvalidCall;
    }
    buffer = std::make_unique<GlVertexBuffer>(context, length);
    return kGfxOk;
}

GfxResult GlDevice::CreateFont(int, int, const char*, std::unique_ptr<GfxFont>& font) {
    font = std::make_unique<GlFont>(context);
    return kGfxOk;
}

GfxResult GlDevice::SetVertexShader(uint32_t format) {
    // Held-back quads are drawn before the format is checked, even when the call then fails.
    FlushQuads();
    if (format != kQuadVertexFormat) {
        return kGfxInvalidCall;
    }
    vertexFormat = format;
    return kGfxOk;
}

GfxResult GlDevice::SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t newStride) {
    FlushQuads();
    if (stream != 0) {
        return kGfxInvalidCall;
    }
    // A null buffer unbinds the stream but still records the stride.
    if (buffer == nullptr) {
        context->streamSource = nullptr;
        stride = newStride;
        return kGfxOk;
    }
    // Only buffers of this device's own context are accepted.
    auto* const ours = dynamic_cast<GlVertexBuffer*>(buffer);
    if (ours == nullptr || ours->Owner() != context.get()) {
        return kGfxInvalidCall;
    }
    context->streamSource = ours;
    stride = newStride;
    return kGfxOk;
}

GfxResult GlDevice::SetRenderState(RenderState state, uint32_t value) {
    const auto index = static_cast<uint32_t>(state);
    if (index >= renderStates.size()) {
        return kGfxInvalidCall;
    }
    renderStates[index] = value;
    // Only records the value; OpenGL changes when the states are applied. statesChanged turns true
    // once any value differs from its applied copy, and is not cleared here, even when a value is
    // set back.
    statesChanged = statesChanged || value != appliedRenderStates[index];
    return kGfxOk;
}

GfxResult GlDevice::GetRenderState(RenderState state, uint32_t& value) {
    const auto index = static_cast<uint32_t>(state);
    if (index >= renderStates.size()) {
        return kGfxInvalidCall;
    }
    value = renderStates[index];
    return kGfxOk;
}

void GlDevice::ApplyState(RenderState state) {
    if (context->withoutPixels) {
        return;
    }
    const auto enable = [](GLenum capability, bool on) {
        on ? glEnable(capability) : glDisable(capability);
    };
    switch (state) {
    case RenderState::ZEnable:
    case RenderState::ZWriteEnable:
        // Each draw is given the depth test and writes it needs (see Issue).
        break;
    case RenderState::AlphaTestEnable:
        enable(GL_ALPHA_TEST, State(state) != 0);
        break;
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
        glBlendFunc(BlendFactor(State(RenderState::SrcBlend)),
                    BlendFactor(State(RenderState::DestBlend)));
        break;
    case RenderState::CullMode:
        // Culling is by the winding seen on screen, which this back buffer keeps.
        enable(GL_CULL_FACE, State(state) != kCullNone);
        glCullFace(State(state) == kCullClockwise ? GL_BACK : GL_FRONT);
        break;
    case RenderState::ZFunc:
        glDepthFunc(CompareFunction(State(state)));
        break;
    case RenderState::AlphaRef:
    case RenderState::AlphaFunc:
        // Only the low byte of AlphaRef is used, scaled to 0..1: 128 gives 128/255, about 0.502.
        glAlphaFunc(CompareFunction(State(RenderState::AlphaFunc)),
                    static_cast<GLclampf>(State(RenderState::AlphaRef) & 0xFF) / 255.0f);
        break;
    case RenderState::AlphaBlendEnable:
        enable(GL_BLEND, State(state) != 0);
        break;
    case RenderState::BlendOp:
        context->gl.blendEquation(BlendEquation(State(state)));
        break;
    case RenderState::Lighting:
        // The one vertex layout carries no normals: lit or not, vertices keep their colour.
        break;
    }
}

GfxResult GlDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
    const auto index = static_cast<uint32_t>(state);
    // Only stage 0 exists here.
    if (stage != 0 || index >= stageStates.size()) {
        return kGfxInvalidCall;
    }
    stageStates[index] = value;
    statesChanged = statesChanged || value != appliedStageStates[index];
    return kGfxOk;
}

GfxResult GlDevice::GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t& value) {
    const auto index = static_cast<uint32_t>(state);
    if (stage != 0 || index >= stageStates.size()) {
        return kGfxInvalidCall;
    }
    value = stageStates[index];
    return kGfxOk;
}

void GlDevice::ApplyTextureOperations() {
    if (context->withoutPixels) {
        return;
    }
    // Colour and alpha each either take the texture alone or the texture times the vertex.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    ApplyCombine();
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
}

void GlDevice::ApplyCombine() {
    if (context->withoutPixels) {
        return;
    }
    // textureAlone makes both colour and alpha the plain texture. Otherwise the applied ColorOp
    // and AlphaOp choose the operation, so the applied stage states must be current.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB,
              textureAlone ? GL_REPLACE
                           : CombineOperation(AppliedStage(TextureStageState::ColorOp)));
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA,
              textureAlone ? GL_REPLACE
                           : CombineOperation(AppliedStage(TextureStageState::AlphaOp)));
}

// Built from the applied stage states, not from those merely set.
GlSampler GlDevice::StageSampler() const {
    return GlSampler{Filter(AppliedStage(TextureStageState::MagFilter)),
                     Filter(AppliedStage(TextureStageState::MinFilter)),
                     Wrap(AppliedStage(TextureStageState::AddressU)),
                     Wrap(AppliedStage(TextureStageState::AddressV))};
}

GfxResult GlDevice::SetTexture(uint32_t stage, GfxTexture* texture) {
    // Batched quads keep their own textures: binding another parts no group.
    if (stage != 0) {
        return texture == nullptr ? kGfxOk : kGfxInvalidCall;
    }
    if (texture == nullptr) {
        context->boundTexture = nullptr;
        if (!context->withoutPixels) {
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        return kGfxOk;
    }
    auto* const ours = dynamic_cast<GlTexture*>(texture);
    if (ours == nullptr || ours->Owner() != context.get()) {
        return kGfxInvalidCall;
    }
    // A texture never written is given blank pixels before it can be sampled.
    ours->EnsureDefined();
    context->boundTexture = ours;
    if (!context->withoutPixels) {
        glBindTexture(GL_TEXTURE_2D, ours->Name());
    }
    return kGfxOk;
}

GfxResult GlDevice::SetTransform(TransformType type, const Matrix& matrix) {
    FlushQuads();
    Matrix* target = nullptr;
    switch (type) {
    case TransformType::World:
        target = &world;
        break;
    case TransformType::View:
        target = &view;
        break;
    case TransformType::Projection:
        target = &projection;
        break;
    default:
        return kGfxInvalidCall;
    }
    // transformMap counts actual changes: setting the same matrix again leaves it unchanged,
    // though the transforms are still applied.
    if (!(*target == matrix)) {
        *target = matrix;
        ++transformMap;
    }
    ApplyTransforms();
    return kGfxOk;
}

GfxResult GlDevice::GetTransform(TransformType type, Matrix& matrix) {
    switch (type) {
    case TransformType::World:
        matrix = world;
        return kGfxOk;
    case TransformType::View:
        matrix = view;
        return kGfxOk;
    case TransformType::Projection:
        matrix = projection;
        return kGfxOk;
    }
    return kGfxInvalidCall;
}

void GlDevice::ApplyTransforms() {
    // The game's depth runs 0 (near) to 1 (far) after projection, and it places pixel centres
    // on whole coordinates. This last step gives OpenGL the depth range it clips to, and moves
    // everything half a pixel right and down so that each pixel is covered exactly as meant.
    Matrix adjust = MatrixIdentity();
    // With row vectors the new depth is 2z - w, so after the divide 0..1 becomes -1..1; for
    // example, z/w = 0.5 gives 0.
    adjust.m[2][2] = 2.0f;
    adjust.m[3][2] = -1.0f;
    // The -1..1 range spans width pixels, so one over the width is half a pixel: on a 640-wide
    // buffer, 1/640 moves x half a pixel right. The negative y term moves half a pixel down, since
    // y points up there.
    adjust.m[3][0] = 1.0f / static_cast<float>(parameters.backBufferWidth);
    adjust.m[3][1] = -1.0f / static_cast<float>(parameters.backBufferHeight);
    // Row-vector matrices stored row by row are what OpenGL reads column by column.
    const Matrix glProjection = MatrixMultiply(projection, adjust);
    const Matrix glModelView = MatrixMultiply(world, view);
    // drawTransform is world, view and projection without the adjustment.
    drawTransform = MatrixMultiply(glModelView, projection);
    // Quads may be drawn out of order only where the screen's x and y follow from the vertices'
    // x and y alone, one to one: no depth in them, no perspective, no flattening.
    const Matrix all = MatrixMultiply(glModelView, glProjection);
    const float determinant = all.m[0][0] * all.m[1][1] - all.m[0][1] * all.m[1][0];
    // With row vectors, m[2][0] and m[2][1] being zero means z never reaches screen x or y. A w
    // column of 0, 0, 0 and nonzero keeps w constant, so there is no perspective, and a nonzero,
    // finite 2x2 determinant keeps x and y one to one.
    quadsMayMove = all.m[2][0] == 0.0f && all.m[2][1] == 0.0f && all.m[0][3] == 0.0f &&
                   all.m[1][3] == 0.0f && all.m[2][3] == 0.0f && all.m[3][3] != 0.0f &&
                   determinant != 0.0f && std::isfinite(determinant);
    // quadsMayMove and drawTransform are set even without pixels; only the OpenGL matrices are
    // skipped.
    if (context->withoutPixels) {
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&glProjection.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&glModelView.m[0][0]);
}
