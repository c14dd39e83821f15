/*
 * Draws the game's 2D scene through one global graphics device. Init creates the device with its
 * fall-backs, the shared vertex ring buffer and the default blending and filtering states, and
 * Shutdown releases them in dependency order and logs the draw counts. Textured quads go through
 * DrawImage, which plans the corners with PlanQuad, rejects quads lying wholly off screen, notes
 * depth coverage and hands four vertices to DrawFan. DrawStroke builds its quads itself and goes
 * straight to DrawFan; DrawNineSlice goes through DrawQuad to DrawImage. DrawFan writes each quad
 * into the next four slots of the ring and skips texture binds that are already current. The state
 * setters do nothing without a device, and Clear, BeginScene, EndScene and Present report an
 * invalid call instead, so Init must come before any drawing.
 */
#include "media/Renderer.h"

#include "engine/Application.h"
#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Timer.h"
#include "engine/profile.h"
#include "media/Math2D.h"
#include "media/QuadPlan.h"
#include "media/TextureManager.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/TextureLoader.h"
#include "platform/os/Seams.h"
#include "platform/os/Window.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <vector>

namespace {

// Bytes of one quad's four vertices: 4 × 24 = 96, the span each DrawFan lock covers.
constexpr uint32_t kQuadBytes = 4 * kQuadVertexStride;
// A stroke's sides stand a right angle off its path.
constexpr float kQuarterTurn = 1.57079632679489662f;
// The untinted colour of stroke vertices, so only the alpha varies along a stroke.
constexpr QuadColour kWhite{1.0f, 1.0f, 1.0f};

// The single state that every function here reads and writes; Renderer::State hands it out by
// reference.
RenderDevice renderDevice;

// The slow-call timers of the drawing path, kept so that timing a call takes no allocation.
CallTimer lockTimer;
CallTimer textureTimer;
CallTimer drawTimer;
CallTimer loadTimer;

// Converts to int for the debug font, clamping where a plain cast would be undefined. NaN fails
// both comparisons and gives 0, 3e9 gives INT_MAX, -3e9 gives INT_MIN, and 12.7 and -12.7 truncate
// to 12 and -12.
int TruncatedCoordinate(float value) {
    if (!(value > static_cast<float>(INT_MIN)) || !(value < static_cast<float>(INT_MAX))) {
        return value > 0.0f ? INT_MAX : (value < 0.0f ? INT_MIN : 0);
    }
    return static_cast<int>(value);
}

// Profiler tag for the whole of DrawImage, stopped on every way out.
struct DrawImageTag {
    DrawImageTag() { ProfileStart("DrawImage"); }
    ~DrawImageTag() { ProfileStop("DrawImage"); }
    DrawImageTag(const DrawImageTag&) = delete;
    DrawImageTag& operator=(const DrawImageTag&) = delete;
};

// Forwards to the device only when one exists, so state calls made before Init or after Shutdown
// are ignored instead of dereferencing null.
void SetState(RenderState state, uint32_t value) {
    if (renderDevice.device) {
        renderDevice.device->SetRenderState(state, value);
    }
}

// Works as SetState does, for texture stage 0, the stage that every texture call here uses.
void SetStage(TextureStageState state, uint32_t value) {
    if (renderDevice.device) {
        renderDevice.device->SetTextureStageState(0, state, value);
    }
}

// Blending reads every pixel beneath, for nothing where a quad at full opacity blends opaque
// texels (BlendsAsCopy): drawn as a plain copy, a large one gives the same pixels for less of the
// rasteriser's work. Quads at least this large on screen are worth the change of blending state.
constexpr float kCopyArea = 256.0f * 256.0f;

// Filtering reads four texels for each pixel and mixes them by where the pixel centre falls. A
// quad drawn one to one, through no transform but the projection, puts every pixel centre on a
// texel centre, where the mix takes only that texel: point sampling gives the same pixels for a
// quarter of the reads. While it lives, the device samples by points; then its filters are back.
class PointSampling {
public:
    // Switches to point sampling only when all of these hold: there is a device, the quad maps one
    // to one, the drawAsAsked seam is off, the world and view transforms are identity, and at
    // least one of the two filters is linear or above. Otherwise nothing is recorded, and the
    // destructor restores nothing.
    PointSampling(GraphicsDevice* device, bool oneToOne) {
        // Drawing as asked (a seam) samples as the stage asks: the pixels this must give.
        if (device == nullptr || !oneToOne || Seams().drawAsAsked || !Untransformed(*device)) {
            return;
        }
        // The current filters are read first, so the destructor puts back exactly these, whatever
        // SetTextureFilter last chose.
        device->GetTextureStageState(0, TextureStageState::MagFilter, magnify);
        device->GetTextureStageState(0, TextureStageState::MinFilter, minify);
        if (magnify < kFilterLinear && minify < kFilterLinear) {
            return;
        }
        // Setting device only here records that the filters were changed; the destructor's restore
        // depends on it.
        this->device = device;
        device->SetTextureStageState(0, TextureStageState::MagFilter, kFilterPoint);
        device->SetTextureStageState(0, TextureStageState::MinFilter, kFilterPoint);
    }
    PointSampling(const PointSampling&) = delete;
    PointSampling& operator=(const PointSampling&) = delete;
    ~PointSampling() {
        if (device != nullptr) {
            device->SetTextureStageState(0, TextureStageState::MagFilter, magnify);
            device->SetTextureStageState(0, TextureStageState::MinFilter, minify);
        }
    }

private:
    // A zoom moves the picture by a view transform: then pixels and texels no longer line up.
    static bool Untransformed(GraphicsDevice& device) {
        // A failing GetTransform counts as transformed, which leaves the filters as they are.
        Matrix world;
        Matrix view;
        return device.GetTransform(TransformType::World, world) == kGfxOk &&
               device.GetTransform(TransformType::View, view) == kGfxOk &&
               world == MatrixIdentity() && view == MatrixIdentity();
    }

    // Stays null unless the constructor changed the filters.
    GraphicsDevice* device = nullptr;
    // The filter values found before the change, restored on destruction.
    uint32_t magnify = 0;
    uint32_t minify = 0;
};

// A quad's four vertices into the shared ring buffer and drawn as a fan of two triangles.
void DrawFan(RenderDevice& state, const std::array<QuadVertex, 4>& vertices, GfxTexture* texture) {
    // Each quad takes the next four vertices of the ring. While slots remain (ringPosition below
    // 512), the lock uses no-overwrite, so vertices of earlier quads the device may still read
    // stay untouched. At the end of the ring it restarts at 0 with a discard lock. With 512
    // vertices, 128 quads fit, and the 129th finds ringPosition at 512 and starts over at 0.
    lockTimer.Start("Vertex buffer lock/unlock");
    void* data = nullptr;
    if (state.ringPosition < Renderer::kRingVertices) {
        if (state.quadBuffer->Lock(state.ringPosition * kQuadVertexStride, kQuadBytes, &data,
                                   kLockNoOverwrite) != kGfxOk) {
            // A failed lock drops this quad and sets the ring back to 0. The timer is stopped on
            // every early return, so the next Start is paired with a Stop.
            state.ringPosition = 0;
            lockTimer.Stop();
            return;
        }
    } else {
        state.ringPosition = 0;
        if (state.quadBuffer->Lock(0, kQuadBytes, &data, kLockDiscard) != kGfxOk) {
            lockTimer.Stop();
            return;
        }
    }
    // QuadVertex has the device's 24-byte vertex layout (asserted in the header), so the four
    // vertices copy straight into the locked span.
    std::copy(vertices.begin(), vertices.end(), static_cast<QuadVertex*>(data));
    state.quadBuffer->Unlock();
    // Each call is timed from the end of the one before: a clock read less per call, for every
    // quad of a frame.
    textureTimer.Start("SetTexture", lockTimer.Stop());
    // A null texture always unbinds. Otherwise the bind is skipped only when both the address and
    // the serial are already current; the serial tells apart a new texture allocated at the
    // address of a freed one, which a pointer comparison alone would take as already bound.
    if (texture == nullptr) {
        state.device->SetTexture(0, nullptr);
        state.currentTexture = nullptr;
    } else if (texture != state.currentTexture || texture->Serial() != state.currentTextureSerial) {
        state.device->SetTexture(0, texture);
        state.currentTexture = texture;
        state.currentTextureSerial = texture->Serial();
    }
    drawTimer.Start("DrawPrimitive", textureTimer.Stop());
    // The fan starts at this quad's first ring slot, and vertices 0-1-2 and 0-2-3 make its two
    // triangles, so the corners must run in order around the quad.
    state.device->DrawPrimitive(PrimitiveType::TriangleFan, state.ringPosition, 2);
    // Advanced only after a successful lock, which keeps ringPosition a multiple of 4.
    state.ringPosition += 4;
    drawTimer.Stop();
}

} // namespace

namespace Renderer {

RenderDevice& State() {
    return renderDevice;
}

// Maps result codes to the graphics API's names for exception messages; any other code gets a
// generic text.
const char* ErrorName(GfxResult result) {
    switch (result) {
    case kGfxOutOfMemory:
        return "E_OUTOFMEMORY";
    case kGfxOutOfVideoMemory:
        return "D3DERR_OUTOFVIDEOMEMORY";
    case kGfxNotAvailable:
        return "D3DERR_NOTAVAILABLE";
    case kGfxInvalidDevice:
        return "D3DERR_INVALIDDEVICE";
    case kGfxInvalidCall:
        return "D3DERR_INVALIDCALL";
    default:
        return "Unknown error";
    }
}

bool Init(int width, int height, PixelFormat format, Window* window, bool windowed) {
    // Fills the global state step by step. A throw part way through leaves the parts already
    // created held in that state.
    RenderDevice& state = renderDevice;
    DebugLog("Initializing D3D...");
    state.system = CreateGraphicsSystem();
    if (!state.system) {
        throw Exception("Direct3D: Can't create Direct3D object!\nPlease make sure you have "
                        "DirectX 8.1 (or higher) installed.");
    }

    // A desktop that cannot hold the game's window leaves full screen as the only choice.
    if (const std::optional<DesktopMode> desktop = DesktopDisplayMode()) {
        // Rotated or portrait desktops are refused outright, before the size is looked at.
        if (desktop->rotated || desktop->width < desktop->height) {
            throw Exception("Video mode not supported.");
        }
        // For example, a desktop 1024 wide counts as small (1024 <= 1024), forces full screen and
        // records it in App.fullScreen, while one 1280 wide leaves the caller's choice. Without a
        // desktop mode, none of this applies.
        state.smallDesktop = desktop->width <= kSmallDesktopWidth;
        if (state.smallDesktop) {
            windowed = false;
            App.fullScreen = true;
        }
    }

    // The caps are needed below to choose between hardware and software vertex processing.
    if (const GfxResult result = state.system->GetDeviceCaps(state.caps); result != kGfxOk) {
        throw Exception("Direct3D: GetDeviceCaps execution failed (%s)", ErrorName(result));
    }

    PresentParameters parameters;
    parameters.swapEffect = SwapEffect::Discard;
    parameters.deviceWindow = window;
    // Two back buffers are used only with triple buffering in full screen; windowed mode always
    // uses one.
    parameters.backBufferCount = App.tripleBuffering && !windowed ? 2 : 1;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = PixelFormat::D16;
    if (!windowed) {
        parameters.backBufferWidth = static_cast<uint32_t>(width);
        parameters.backBufferHeight = static_cast<uint32_t>(height);
        parameters.backBufferFormat = format;
        parameters.windowed = false;
        // With maxFps set, frames are presented without waiting for the vertical retrace;
        // otherwise the default interval applies.
        parameters.presentationInterval =
            App.maxFps ? PresentInterval::Immediate : PresentInterval::Default;
    } else {
        // A windowed back buffer takes the desktop's current format and the window's client size,
        // or sizes of 0 without a window.
        DisplayMode mode;
        if (const GfxResult result = state.system->GetAdapterDisplayMode(mode); result != kGfxOk) {
            throw Exception("Direct3D: GetAdapterDisplayMode execution failed (%s)",
                            ErrorName(result));
        }
        parameters.backBufferWidth =
            window != nullptr ? static_cast<uint32_t>(window->ClientWidth()) : 0;
        parameters.backBufferHeight =
            window != nullptr ? static_cast<uint32_t>(window->ClientHeight()) : 0;
        parameters.backBufferFormat = mode.format;
        parameters.windowed = true;
        parameters.presentationInterval = PresentInterval::Default;
    }

    // Hardware vertex processing is chosen when the caps report hardware transform and lighting;
    // otherwise software.
    const uint32_t behaviour = (state.caps.devCaps & kDevCapsHardwareTransformAndLight) != 0
                                   ? kCreateHardwareVertexProcessing
                                   : kCreateSoftwareVertexProcessing;
    // Each attempt reads the current parameters, so the fall-backs below change them in place and
    // retry.
    const auto attempt = [&] {
        const GfxResult result =
            state.system->CreateDevice(window, behaviour, parameters, state.device);
        if (result != kGfxOk) {
            DebugLog("CreateDevice failed:%s\n", GfxResultString(result));
        }
        return result;
    };
    GfxResult result = attempt();
    // The fall-back order: a failed windowed device is retried in full screen at the requested
    // size and format, and any failure after that is retried with an R5G6B5 back buffer. For
    // example, windowed fails, full screen at the requested format fails, and R5G6B5 full screen
    // succeeds.
    if (result != kGfxOk && parameters.windowed) {
        parameters.backBufferWidth = static_cast<uint32_t>(width);
        parameters.backBufferHeight = static_cast<uint32_t>(height);
        parameters.backBufferFormat = format;
        parameters.windowed = false;
        result = attempt();
    }
    if (result != kGfxOk) {
        parameters.backBufferFormat = PixelFormat::R5G6B5;
        result = attempt();
    }
    if (result != kGfxOk) {
        throw Exception("Direct3D: Can't create D3D device (%s)", ErrorName(result));
    }
    // The parameters that succeeded are kept; Shutdown resets the device with them.
    state.presentParameters = parameters;
    GraphicsDevice& device = *state.device;

    // The vertex format of QuadVertex, on which every quad drawn here depends.
    if (const GfxResult shader = device.SetVertexShader(kQuadVertexFormat); shader != kGfxOk) {
        throw Exception("Direct3D: SetVertexShader execution failed (%s)", ErrorName(shader));
    }
    // A single buffer of kQuadBufferBytes (512 × 24 = 12288 bytes) holds the whole ring.
    if (const GfxResult buffer =
            device.CreateVertexBuffer(kQuadBufferBytes, kQuadVertexFormat, state.quadBuffer);
        buffer != kGfxOk) {
        throw Exception("Direct3D: CreateVertexBuffer execution failed (%s)", ErrorName(buffer));
    }
    // The ring and the texture cache start empty, so the first DrawFan locks at slot 0 and binds
    // its texture.
    state.ringPosition = 0;
    state.currentTexture = nullptr;
    // Binds the buffer just created as stream 0, which is why it must follow CreateVertexBuffer.
    RestoreStreamSource();

    // The defaults: lighting off, since the vertices carry their own colour; ordinary source-alpha
    // blending; and texture alpha modulated.
    device.SetRenderState(RenderState::Lighting, 0);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
    device.SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
    device.SetTextureStageState(0, TextureStageState::AlphaOp, kTextureOpModulate);
    SetTextureFilter(true);
    // A top of 0 and a bottom of height make one unit one back-buffer pixel, with y growing
    // downwards.
    device.SetTransform(TransformType::Projection,
                        MatrixOrthoOffCenterLH(0.0f, static_cast<float>(width),
                                               static_cast<float>(height), 0.0f, 1000.0f,
                                               -1000.0f));

    if (device.CreateFont(12, 700, "MS Sans Serif", state.debugFont) != kGfxOk) {
        throw Exception("Can't load basic font!");
    }
    // The sizes are stored last, so they are set only by a completed Init; DrawImage clips its
    // visible area against them.
    state.width = width;
    state.height = height;
    DebugLog(" done.\n");
    return true;
}

void Shutdown() {
    RenderDevice& state = renderDevice;
    DebugLog("Closing D3D... ");
    // Released in dependency order: the font, then the stream binding before the buffer it points
    // at, then the device reset with its saved parameters, then the device and the system.
    state.debugFont.reset();
    if (state.device) {
        state.device->SetStreamSource(0, nullptr, kQuadVertexStride);
    }
    state.quadBuffer.reset();
    if (state.device) {
        state.device->Reset(state.presentParameters);
    }
    state.currentTexture = nullptr;
    state.device.reset();
    state.system.reset();
    DebugLog(" done.\n");
    // For example, 900 drawn and 100 skipped give 100 × 100 / 1000 = 10.0 %.
    const double total = static_cast<double>(state.drawn) + static_cast<double>(state.skipped);
    // Nothing drawn at all reads as 0 % skipped, not as a division by zero.
    const double skippedShare =
        total > 0.0 ? static_cast<double>(state.skipped) * 100.0 / total : 0.0;
    DebugLog("DrawImage - drawn: %lld, skipped: %lld (%4.1f%%)\n",
             static_cast<long long>(state.drawn), static_cast<long long>(state.skipped),
             skippedShare);
}

GfxResult Clear() {
    if (!renderDevice.device) {
        return kGfxInvalidCall;
    }
    // Forgetting the depth record matches the clear below: once cleared, no quad has written
    // depth.
    renderDevice.depthWrites.Forget();
    // Colour is cleared to 0 and depth to 1.0, both in one call.
    return renderDevice.device->Clear(kClearTarget | kClearZBuffer, 0, 1.0f, 0);
}

GfxResult BeginScene() {
    return renderDevice.device ? renderDevice.device->BeginScene() : kGfxInvalidCall;
}

GfxResult EndScene() {
    return renderDevice.device ? renderDevice.device->EndScene() : kGfxInvalidCall;
}

GfxResult Present() {
    return renderDevice.device ? renderDevice.device->Present() : kGfxInvalidCall;
}

void SetTextureFilter(bool on) {
    // Filtering is linear only when it is asked for and App.textureFiltering is on; otherwise
    // none, for magnification, minification and mipmaps alike.
    const uint32_t filter = on && App.textureFiltering ? kFilterLinear : kFilterNone;
    SetStage(TextureStageState::MagFilter, filter);
    SetStage(TextureStageState::MinFilter, filter);
    SetStage(TextureStageState::MipFilter, filter);
}

void SetAlphaBlendEnable(bool on) {
    SetState(RenderState::AlphaBlendEnable, on ? 1 : 0);
}

void SetBlendMode(int mode) {
    // The source factor is always the source alpha, so the additive mode adds colour weighted by
    // alpha.
    SetState(RenderState::SrcBlend, kBlendSrcAlpha);
    SetState(RenderState::DestBlend, mode == kBlendModeAlpha ? kBlendInvSrcAlpha : kBlendOne);
}

void SetAlphaTest(bool on, uint32_t reference, bool equal) {
    // With equal set, only pixels whose alpha equals reference pass; without it, those above
    // reference. When the test is off, AlphaRef and AlphaFunc are still reset to fixed values.
    SetState(RenderState::AlphaTestEnable, on ? 1 : 0);
    if (on) {
        SetState(RenderState::AlphaFunc, equal ? kCompareEqual : kCompareGreater);
        SetState(RenderState::AlphaRef, reference);
    } else {
        SetState(RenderState::AlphaRef, 8);
        SetState(RenderState::AlphaFunc, kCompareGreaterEqual);
    }
}

void SetZWriteEnable(bool on) {
    SetState(RenderState::ZWriteEnable, on ? 1 : 0);
}

void SetRenderState(RenderState state, uint32_t value) {
    SetState(state, value);
}

void SetTextureStageState(TextureStageState state, uint32_t value) {
    SetStage(state, value);
}

void ResetTexture() {
    if (renderDevice.device) {
        renderDevice.device->SetTexture(0, nullptr);
    }
    // currentTexture is cleared even without a device, so DrawFan's cache cannot skip the next
    // bind.
    renderDevice.currentTexture = nullptr;
}

// Rebinds the ring buffer as stream 0; unlike the state setters, a failure here throws.
void RestoreStreamSource() {
    if (!renderDevice.device) {
        return;
    }
    const GfxResult result =
        renderDevice.device->SetStreamSource(0, renderDevice.quadBuffer.get(), kQuadVertexStride);
    if (result != kGfxOk) {
        throw Exception("Direct3D: SetStreamSource execution failed (%s)", ErrorName(result));
    }
}

void DrawImage(float x, float y, float z, float width, float height, float uLeft, float vTop,
               float uRight, float vBottom, GfxTexture* texture, float angle, float alpha,
               float scale, const QuadColour* colour, float pivotX, float pivotY) {
    // Packs the arguments into an ImageDraw in field order; the texture stays a separate argument.
    DrawImage(ImageDraw{x, y, z, width, height, uLeft, vTop, uRight, vBottom, angle, alpha, scale,
                        colour, pivotX, pivotY},
              texture);
}

void DrawImage(const ImageDraw& draw, GfxTexture* texture) {
    // Constructed first, so the profiler tag covers every return below.
    const DrawImageTag tag;
    RenderDevice& state = renderDevice;
    // Without a ring buffer nothing is drawn, and the call counts as neither drawn nor skipped.
    if (!state.quadBuffer) {
        return;
    }
    // PlanQuad gives the corners, the bounds, the colour and whether the quad maps one to one. An
    // empty plan returns here without being counted.
    const std::optional<QuadPlan> plan = PlanQuad(draw, texture);
    if (!plan) {
        return;
    }
    // For example, maxX = -2 is skipped and counted, maxX = -0.5 goes on to be drawn, and minX =
    // 1025 is skipped.
    if (plan->maxX < -1.0f || plan->maxY < -1.0f || plan->minX >= 1025.0f || plan->minY >= 769.0f) {
        ++state.skipped;
        return;
    }

    ++state.drawn;
    // Depth coverage is noted with the quad's bounds and z before anything is drawn.
    state.depthWrites.Note(state.device.get(), plan->minX, plan->minY, plan->maxX, plan->maxY,
                           draw.z);
    // Texture corners go clockwise from top-left, and each is paired with PlanQuad's corners[i] by
    // its index.
    const float cornerU[4] = {draw.uLeft, draw.uRight, draw.uRight, draw.uLeft};
    const float cornerV[4] = {draw.vTop, draw.vTop, draw.vBottom, draw.vBottom};
    std::array<QuadVertex, 4> vertices;
    for (int i = 0; i < 4; ++i) {
        // The device centres pixels on whole coordinates; half a pixel back lines texels up
        // with pixels.
        vertices[static_cast<std::size_t>(i)] = QuadVertex{plan->corners[i][0] - 0.5f,
                                                           plan->corners[i][1] - 0.5f,
                                                           draw.z,
                                                           plan->argb,
                                                           cornerU[i],
                                                           cornerV[i]};
    }
    // Each extent is held at zero: beyond two edges, two negative extents would make a large area.
    const float visibleArea =
        std::max(std::min(plan->maxX, static_cast<float>(state.width)) - std::max(plan->minX, 0.0f),
                 0.0f) *
        std::max(std::min(plan->maxY, static_cast<float>(state.height)) -
                     std::max(plan->minY, 0.0f),
                 0.0f);
    // It lives to the end of the function, so both draws below sample by points when that applies,
    // and the filters come back on every exit.
    const PointSampling sampling(state.device.get(), plan->oneToOne);
    // Drawing as a copy needs all of these: a texture, a device, the drawAsAsked seam off, at
    // least 256 × 256 = 65536 visible pixels, blending that a copy would match at this colour, and
    // opaque sampled texels. For example, a quad of 300 × 200 visible pixels gives 60000 and stays
    // blended.
    if (texture != nullptr && state.device && !Seams().drawAsAsked && visibleArea >= kCopyArea &&
        BlendsAsCopy(*state.device, plan->argb) &&
        SampledTexelsOpaque(*texture, draw, plan->oneToOne)) {
        // Blending is off for this one quad only and is set back on before returning.
        state.device->SetRenderState(RenderState::AlphaBlendEnable, 0);
        DrawFan(state, vertices, texture);
        state.device->SetRenderState(RenderState::AlphaBlendEnable, 1);
        return;
    }
    DrawFan(state, vertices, texture);
}

void DrawStroke(const std::vector<GestureTrailPoint>& points, TextureHandle* handle) {
    if (points.size() < 2 || handle == nullptr) {
        return;
    }
    RenderDevice& state = renderDevice;
    if (!state.quadBuffer) {
        return;
    }
    // The band's two edge points at one kept point, with that point's colour.
    struct Side {
        Vector2 left;
        Vector2 right;
        uint32_t argb;
    };
    std::vector<Side> sides;
    sides.reserve(points.size());
    const std::size_t last = points.size() - 1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const GestureTrailPoint& point = points[i];
        // Written as a negated test, so a NaN alpha is skipped as well.
        if (!(point.alpha > 0.0f)) {
            continue;
        }
        const Vector2 here{point.x, point.y};
        // The way along the path: towards the next point, from the previous one, or their mean
        // where both exist.
        const Vector2 forward =
            i < last ? Math2D::Normalize({points[i + 1].x - here.x, points[i + 1].y - here.y})
                     : Vector2{};
        const Vector2 backward =
            i > 0 ? Math2D::Normalize({here.x - points[i - 1].x, here.y - points[i - 1].y})
                  : Vector2{};
        // A zero vector counts as no direction that way. With neither direction, direction stays
        // zero and both sides collapse onto the point.
        const bool hasForward = forward.x != 0.0f || forward.y != 0.0f;
        const bool hasBackward = backward.x != 0.0f || backward.y != 0.0f;
        Vector2 direction = hasForward ? forward : backward;
        if (hasForward && hasBackward) {
            // For example, forward (1, 0) and backward (0, 1) average to (0.5, 0.5). The mean is
            // not normalized again, so at a corner like this the band's half-width is about 0.71 ×
            // point.width.
            direction = {(forward.x + backward.x) * 0.5f, (forward.y + backward.y) * 0.5f};
        }
        // The point point.width along the path, turned a quarter turn each way about the point,
        // gives the two sides, so the band is 2 × width wide.
        const Vector2 reach{here.x + direction.x * point.width, here.y + direction.y * point.width};
        sides.push_back({Math2D::RotatePoint(reach, here, kQuarterTurn),
                         Math2D::RotatePoint(reach, here, -kQuarterTurn),
                         VertexColour(point.alpha, kWhite)});
    }
    // Fewer than two kept points leave no segment to draw.
    if (sides.size() < 2) {
        return;
    }
    // The bounds over every side point, for one depth note covering the whole stroke at depth 0.
    float minX = sides[0].left.x;
    float minY = sides[0].left.y;
    float maxX = minX;
    float maxY = minY;
    for (const Side& side : sides) {
        for (const Vector2& point : {side.left, side.right}) {
            minX = std::min(minX, point.x);
            minY = std::min(minY, point.y);
            maxX = std::max(maxX, point.x);
            maxY = std::max(maxY, point.y);
        }
    }
    state.depthWrites.Note(state.device.get(), minX, minY, maxX, maxY, 0.0f);
    // The texture is fetched once. Each segment runs u from 0 to 1 along and v from 0 to 1 across,
    // so the whole texture stretches over every segment.
    GfxTexture* texture = handle->Texture();
    for (std::size_t i = 1; i < sides.size(); ++i) {
        const Side& a = sides[i - 1];
        const Side& b = sides[i];
        // The order a.left, b.left, b.right, a.right walks the quad's edge, so the fan's two
        // triangles cover it.
        const std::array<QuadVertex, 4> vertices = {
            QuadVertex{a.left.x, a.left.y, 0.0f, a.argb, 0.0f, 0.0f},
            QuadVertex{b.left.x, b.left.y, 0.0f, b.argb, 1.0f, 0.0f},
            QuadVertex{b.right.x, b.right.y, 0.0f, b.argb, 1.0f, 1.0f},
            QuadVertex{a.right.x, a.right.y, 0.0f, a.argb, 0.0f, 1.0f},
        };
        // Each segment counts as one drawn quad; strokes never add to skipped.
        ++state.drawn;
        DrawFan(state, vertices, texture);
    }
}

void DrawNineSlice(float x, float y, float z, float width, float height, TextureHandle* handle,
                   float textureWidth, float textureHeight, float top, float right, float bottom,
                   float left, float alpha) {
    if (!(width > 0.0f) || !(height > 0.0f)) {
        return;
    }
    constexpr float kStrip = 4.0f; // texels of the stretched middle strip
    // width and height are the centre's size, not the frame's: the columns start at x, x + left
    // and x + left + width, so the whole frame spans left + width + right.
    const float columnX[3] = {x, x + left, x + left + width};
    const float columnWidth[3] = {left, width, right};
    // The texture columns are the left border, a 4-texel middle strip and the right border, from u
    // = 0. For example, left 8, right 8 and textureWidth 20 give u 0, 0.4, 0.6 and 1.0.
    const float columnU[4] = {0.0f, left / textureWidth, (left + kStrip) / textureWidth,
                              (left + kStrip + right) / textureWidth};
    const float rowY[3] = {y, y + top, y + top + height};
    const float rowHeight[3] = {top, height, bottom};
    const float rowV[4] = {0.0f, top / textureHeight, (top + kStrip) / textureHeight,
                           (top + kStrip + bottom) / textureHeight};
    // Nine DrawQuad calls, row by row. A border size of 0 still gives a zero-size quad that is
    // handed to DrawQuad.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            DrawQuad(columnX[column], rowY[row], z, columnWidth[column], rowHeight[row],
                     columnU[column], rowV[row], columnU[column + 1], rowV[row + 1], handle, 0.0f,
                     alpha, 1.0f, nullptr, 0.0f, 0.0f);
        }
    }
}

void DrawDebugText(float x, float y, const char* text, float red, float green, float blue,
                   float alpha) {
    if (!renderDevice.debugFont || text == nullptr) {
        return;
    }
    // A length of -1 gives the text as null-terminated; the coordinates are clamped to int first.
    renderDevice.debugFont->DrawText(text, -1, TruncatedCoordinate(x), TruncatedCoordinate(y),
                                     VertexColour(alpha, QuadColour{red, green, blue}));
}

std::unique_ptr<GfxTexture> LoadTexture(const std::string& name, bool logFailure) {
    // A missing device, a missing file and a failed decode all give null, with the warning only
    // when logFailure is set.
    loadTimer.Start("LoadTexture");
    std::unique_ptr<GfxTexture> texture;
    if (renderDevice.device) {
        if (const std::optional<std::vector<uint8_t>> bytes = Files.ReadAll(name)) {
            std::string error;
            // The decoder's error text is unused; success is judged by whether texture was filled.
            CreateTextureFromFileInMemory(*renderDevice.device, bytes->data(), bytes->size(),
                                          PixelFormat::A8R8G8B8, texture, error);
        }
    }
    loadTimer.Stop();
    if (!texture) {
        if (logFailure) {
            Warn("Could not load texture: %s\n", name.c_str());
        }
        return nullptr;
    }
    // Unlike a failed load, a texture in any other format throws.
    if (texture->Format() != PixelFormat::A8R8G8B8) {
        throw Exception("Video Card does not support required texture format (D3DFMT_A8R8G8B8)");
    }
    return texture;
}

std::unique_ptr<GfxTexture> LoadTextureWithAlpha(const std::string& name,
                                                 const std::vector<std::string>& alphaNames,
                                                 std::string& alphaName) {
    // alphaName is set only when an alpha candidate decodes.
    alphaName.clear();
    loadTimer.Start("LoadTexture");
    std::unique_ptr<GfxTexture> texture;
    std::string error;
    const std::optional<std::vector<uint8_t>> bytes =
        renderDevice.device ? Files.ReadAll(name) : std::nullopt;
    if (bytes) {
        // The alpha image merges into the decoded pixels, so the texture is written once and
        // never read back; it is looked for only once the picture itself decoded.
        Image alpha;
        // Passed to the decoder. Candidates are tried in list order, and the first that both reads
        // and decodes is taken: with names a and b, where a is missing and b decodes, alphaName
        // becomes b.
        const auto findAlpha = [&]() -> const Image* {
            std::string alphaError;
            for (const std::string& candidate : alphaNames) {
                const std::optional<std::vector<uint8_t>> alphaBytes = Files.ReadAll(candidate);
                if (alphaBytes &&
                    DecodeTextureImage(*renderDevice.device, alphaBytes->data(), alphaBytes->size(),
                                       alpha, alphaError) == kGfxOk) {
                    alphaName = candidate;
                    // The pointer refers to alpha, declared outside the lambda, so it stays valid
                    // after the lambda returns.
                    return &alpha;
                }
            }
            return nullptr;
        };
        CreateTextureFromFileInMemory(*renderDevice.device, bytes->data(), bytes->size(),
                                      PixelFormat::A8R8G8B8, texture, error, findAlpha);
    }
    loadTimer.Stop();
    if (!texture) {
        // Cleared again, because an alpha image may have been found before the texture itself
        // failed.
        alphaName.clear();
        Warn("Could not load texture: %s\n", name.c_str());
        return nullptr;
    }
    if (texture->Format() != PixelFormat::A8R8G8B8) {
        throw Exception("Video Card does not support required texture format (D3DFMT_A8R8G8B8)");
    }
    return texture;
}

bool MergeAlphaImage(GfxTexture* colourTexture, GfxTexture* alphaTexture) {
    if (alphaTexture == nullptr || colourTexture == nullptr) {
        return false;
    }
    LockedRect colour;
    LockedRect alpha;
    // Level 0 of each texture is locked: the colour texture for writing, the alpha texture
    // read-only. If the second lock fails, the first is undone.
    if (colourTexture->LockRect(0, colour, 0) != kGfxOk) {
        return false;
    }
    if (alphaTexture->LockRect(0, alpha, kLockReadOnly) != kGfxOk) {
        colourTexture->UnlockRect(0);
        return false;
    }
    // The loops run over the colour texture's size; the alpha image's last row and column bound
    // its reads.
    const uint32_t width = colourTexture->Width();
    const uint32_t height = colourTexture->Height();
    const uint32_t lastAlphaX = alphaTexture->Width() - 1;
    const uint32_t lastAlphaY = alphaTexture->Height() - 1;
    for (uint32_t row = 0; row < height; ++row) {
        // Rows are stepped by the locked pitch, not by width × 4, since a locked row may be
        // padded.
        auto* const target = reinterpret_cast<uint32_t*>(
            static_cast<uint8_t*>(colour.bits) + static_cast<std::size_t>(row) * colour.pitch);
        // A smaller alpha image is read at its nearest edge pixel, never outside it.
        const auto* const source = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(alpha.bits) +
            static_cast<std::size_t>(std::min(row, lastAlphaY)) * alpha.pitch);
        for (uint32_t column = 0; column < width; ++column) {
            // Bits 16 to 23 of a 32-bit ARGB pixel hold red, which moves into bits 24 to 31 while
            // the colour texel keeps its own RGB. For example, an alpha texel of 0x00800000 gives
            // red 0x80, and a target of 0xFF112233 becomes 0x80112233.
            const uint32_t red = (source[std::min(column, lastAlphaX)] >> 16) & 0xFFu;
            target[column] = (target[column] & 0x00FFFFFFu) | (red << 24);
        }
    }
    // Unlocked in the reverse order of locking.
    alphaTexture->UnlockRect(0);
    colourTexture->UnlockRect(0);
    return true;
}

std::unique_ptr<GfxTexture> CreateTexture(uint32_t width, uint32_t height, PixelFormat format) {
    std::unique_ptr<GfxTexture> texture;
    if (renderDevice.device) {
        // One mip level. The texture is empty without a device, and otherwise holds whatever the
        // device filled in.
        renderDevice.device->CreateTexture(width, height, 1, format, texture);
    }
    return texture;
}

std::unique_ptr<GfxTexture> CreateBlankTexture(uint32_t width, uint32_t height, bool hasAlpha) {
    // X8R8G8B8 keeps 32-bit pixels, but its top byte is unused.
    return CreateTexture(width, height, hasAlpha ? PixelFormat::A8R8G8B8 : PixelFormat::X8R8G8B8);
}

} // namespace Renderer

void DrawQuad(float x, float y, float z, float width, float height, float uLeft, float vTop,
              float uRight, float vBottom, TextureHandle* handle, float angle, float alpha,
              float scale, const QuadColour* colour, float pivotX, float pivotY) {
    if (handle == nullptr) {
        return;
    }
    // Takes the same DrawImage path as direct calls, so the counts, depth notes and copy choice
    // apply alike.
    Renderer::DrawImage(x, y, z, width, height, uLeft, vTop, uRight, vBottom, handle->Texture(),
                        angle, alpha, scale, colour, pivotX, pivotY);
}

void DrawQuadForwarder(float x, float y, float z, float width, float height, float uLeft,
                       float vTop, float uRight, float vBottom, TextureHandle* handle, float angle,
                       float alpha, float scale, const QuadColour* colour, float pivotX,
                       float pivotY) {
    // Passes every argument unchanged to DrawQuad.
    DrawQuad(x, y, z, width, height, uLeft, vTop, uRight, vBottom, handle, angle, alpha, scale,
             colour, pivotX, pivotY);
}
