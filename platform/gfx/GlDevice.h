#pragma once

#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlQuadGroups.h"
#include "platform/gfx/GlTextureAtlas.h"
#include "platform/gfx/GraphicsDevice.h"
#include "platform/gfx/Matrix.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Window;

// The graphics device on OpenGL 2.1 (compatibility profile, through SDL): the game's device
// calls on one context, drawing into a back buffer of its own or straight into the window's. In
// a run without pixels it has no context and calls no OpenGL, and keeps all else as it is.
// GlDevice.cpp makes it and keeps its states; GlDeviceDrawing.cpp draws and presents;
// GlDeviceDepth.cpp gives each draw the depth buffer only where its test may fail;
// GlDeviceReuse.cpp gives a frame that begins as the one before the pixels of that beginning.
class GlDevice : public GraphicsDevice {
public:
    // Textures no larger than this on any device, as the game's era of cards allowed.
    static constexpr uint32_t kMaxTextureSide = 4096;

    static GfxResult Create(Window* window, PresentParameters& parameters,
                            std::unique_ptr<GraphicsDevice>& device);
    ~GlDevice() override;

    GfxResult Reset(PresentParameters& parameters) override;
    GfxResult TestCooperativeLevel() override { return kGfxOk; }
    GfxResult GetDeviceCaps(DeviceCaps& caps) override;

    GfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, PixelFormat format,
                            std::unique_ptr<GfxTexture>& texture) override;
    GfxResult CreateVertexBuffer(uint32_t length, uint32_t vertexFormat,
                                 std::unique_ptr<GfxVertexBuffer>& buffer) override;
    GfxResult CreateFont(int height, int weight, const char* faceName,
                         std::unique_ptr<GfxFont>& font) override;

    GfxResult SetVertexShader(uint32_t format) override;
    GfxResult SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t stride) override;
    GfxResult SetRenderState(RenderState state, uint32_t value) override;
    GfxResult GetRenderState(RenderState state, uint32_t& value) override;
    GfxResult SetTextureStageState(uint32_t stage, TextureStageState state,
                                   uint32_t value) override;
    GfxResult GetTextureStageState(uint32_t stage, TextureStageState state,
                                   uint32_t& value) override;
    GfxResult SetTexture(uint32_t stage, GfxTexture* texture) override;
    GfxResult SetTransform(TransformType type, const Matrix& matrix) override;
    GfxResult GetTransform(TransformType type, Matrix& matrix) override;

    GfxResult DrawPrimitive(PrimitiveType type, uint32_t startVertex,
                            uint32_t primitiveCount) override;
    GfxResult SetScissor(const PixelRect* rect) override;
    GfxResult OpenHole(const PixelRect& rect) override;
    GfxResult CloseHole(bool drawKept) override;
    GfxResult Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
    GfxResult BeginScene() override;
    GfxResult EndScene() override;
    GfxResult Present() override;

    GfxResult ReadBackBuffer(const PixelRect& rect, std::vector<uint32_t>& pixels) override;
    GfxResult CopyBackBufferToTexture(const PixelRect& source, GfxTexture& target, int x,
                                      int y) override;

private:
    // A call recorded to be drawn later (for the hole, or until the frame is read): a draw with
    // all it had, or a clear.
    struct RecordedClear {
        uint32_t flags;
        uint32_t colour;
        float z;
    };
    struct RecordedDraw {
        std::vector<GfxVertex> vertices;
        bool quads;
        GLenum mode;
        GlTexture* texture;
        std::array<uint32_t, 256> renderStates;
        std::array<uint32_t, 32> stageStates;
        Matrix world;
        Matrix view;
        Matrix projection;
        PixelRect reach; // the pixels it may reach (the scissor then)
        std::optional<RecordedClear> clear;
        bool depthMayFail = true;    // its depth test, as the draws before it left the depth
        uint64_t textureContent = 0; // what the texture held (GlTexture::Content); none, 0
    };
    // A draw drawn without the depth buffer whose depth writes are still to be drawn into it,
    // and the pixels they may reach. Its texture is kept only for an alpha test, which decides
    // the pixels written.
    struct OwedDepth {
        RecordedDraw draw;
        PixelRect bounds;
    };

    GlDevice(Window* window, std::shared_ptr<GlContext> context);
    // A device of a run without pixels (see GlContext::withoutPixels): no OpenGL context, no
    // driver loaded, and everything else as on a device that draws.
    static GfxResult CreateWithoutPixels(Window* window, const PresentParameters& parameters,
                                         std::shared_ptr<GlContext> context,
                                         std::unique_ptr<GraphicsDevice>& device);
    // The states every new device starts with, in the arrays; OpenGL is not told.
    void SetStartStates();
    // Applies the transforms and takes the states as OpenGL now has them.
    void StartStatesApplied();

    bool BuildBackBuffer();
    // Whether the window's own framebuffer can be the back buffer: it keeps its pixels through a
    // swap, holds them as the device's own would and shows them one to one.
    bool BackBufferCanBeWindow() const;
    // Moves the picture drawn on the window to a back buffer of the device's own, for a window
    // that no longer shows it one to one.
    bool MoveOffWindow();
    // A frame drawn on the window is swapped without being read, so nothing waits for the
    // rasteriser: each present waits for the frame before it to be drawn, one frame in flight, so
    // that queued frames and their memory do not pile up behind a program that draws faster.
    void WaitForFrameBefore();
    void ForgetFrameInFlight();
    // Draws the quad batches (see DrawPrimitive), then gives OpenGL the states set since:
    // afterwards it draws as the states now say.
    void FlushQuads();
    void DrawQuadBatches();
    // The texture a batched quad is drawn with: the atlas, its coordinates moved to a copy of
    // the texture's texels there, or the texture itself.
    GlTexture* FromAtlas(GlTexture& texture, GfxVertex* quad);
    void ApplyChangedStates();
    // Whether the states set since the batched quads were drawn are the ones they were drawn
    // with after all (a state set and put back between two quads).
    bool StatesAsApplied() const;
    // Points the vertex arrays at vertices laid out as the stream's are.
    void SetVertexPointers(const uint8_t* base);
    // Draws the vertices (colours in OpenGL's byte order) as quads through quadIndices or in the
    // mode, as OpenGL's states and transforms now stand, with the texture bound, or none.
    void SubmitVertices(const GfxVertex* vertices, uint32_t count, bool quads, GLenum mode,
                        const GlTexture* texture);
    // Whether blending the vertices (colours in OpenGL's byte order) as OpenGL's states now
    // stand writes exactly the colour drawn: the source's weight is its alpha, the
    // destination's one minus it, and every alpha drawn is 255 (the vertices', and the texels'
    // the texture may sample). OpenGL then draws as well without reading the destination.
    bool BlendWritesSource(const GfxVertex* vertices, uint32_t count,
                           const GlTexture* texture) const;
    // Quad indices for quads of `vertexCount` vertices.
    void EnsureQuadIndices(uint32_t vertexCount);
    void DrawVertices(GLenum mode, uint32_t startVertex, uint32_t count, bool depthMayFail);
    // Rasterises the vertices (colours in OpenGL's byte order), as quads through quadIndices or
    // in the mode, for the pixels outside the hole (all of them without one) within the
    // scissor, and keeps the call for the hole's pixels.
    void DrawAroundHole(const GfxVertex* vertices, uint32_t count, bool quads, GLenum mode,
                        GlTexture* texture, bool depthMayFail);
    // One draw call as OpenGL's states and transforms now stand, within the reach; with pixels
    // on read (see awaitingRead), the call is recorded instead.
    void Rasterise(const GfxVertex* vertices, uint32_t count, bool quads, GLenum mode,
                   GlTexture* texture, const PixelRect& reach, bool depthMayFail);
    // Draws one call with its texture as OpenGL's states and transforms now stand, within the
    // reach, using the depth buffer only as NeedOfDepth says: the owed writes it may meet are
    // drawn into the buffer first, and its own writes owed when it is drawn without.
    void Issue(const GfxVertex* vertices, uint32_t count, bool quads, GLenum mode,
               GlTexture* texture, const PixelRect& reach, bool depthMayFail);
    // Draws into the depth buffer the owed writes that may reach the rectangle (all of them
    // without one), or only those whose alpha test samples a texture, before it changes.
    void SettleOwedDepth(const PixelRect* within, bool sampledOnly = false);
    // Clears the depth buffer as the last clear asked, if that is still owed.
    void PayOwedDepthClear();
    void SetGlDepth(bool test, bool write);
    // Draws what a read of the frame must see; kGfxInvalidCall when the rectangle does not lie
    // inside the back buffer.
    GfxResult PrepareRead(const PixelRect& rect);
    // Reads the rectangle of the back buffer into pixels, top row first, opaque.
    void ReadRows(const PixelRect& rect, uint32_t* pixels);
    // Draws the calls the hole kept back (drawsInHole), each call with the states, transforms and
    // scissor it had.
    void DrawInHole();
    // Draws the calls awaiting a read of the frame, in their order.
    void DrawAwaitingRead();
    // Draws the calls (a clear among them) from the first one on, each with what it had;
    // OpenGL, the states and the transforms then hold again what they held before. Before the
    // call `keepBefore` (or after the last, at their count), or before an earlier one that
    // needs the depth buffer, the frame is kept (KeepFrameStart).
    void DrawRecorded(const std::vector<RecordedDraw>& draws, std::size_t first = 0,
                      std::size_t keepBefore = SIZE_MAX);
    // The calls are recorded to be drawn later: until a read of the frame (pixelsOnRead), or
    // until the frame is read or presented (reuseFrames).
    bool Recording() const { return pixelsOnRead || reuseFrames; }
    // A run without pixels: made so (see GlContext::withoutPixels), or the seam set since.
    bool DrawsNothing() const;
    // Draws the calls awaiting a read that begin with a clear of the whole frame: the calls as
    // the frame kept before reproduces are taken from it, the rest drawn (see reuseFrames).
    void DrawFrameReusing(std::vector<RecordedDraw>& draws);
    // Keeps the frame as the calls drawn so far (see keeping) left it: its pixels and the depth
    // it owes, once a frame, while the depth buffer still waits for the frame's clear.
    void KeepFrameStart();
    void ForgetKeptFrame();
    // Whether drawing the two calls gives the same pixels over the same frame.
    static bool SameCall(const RecordedDraw& a, const RecordedDraw& b);
    // The states and transforms as set and as applied, held while recorded draws are drawn with
    // their own (ApplyRecordedStates) and given back after (GiveBackStates).
    struct HeldStates {
        std::array<uint32_t, 256> set;
        std::array<uint32_t, 256> applied;
        std::array<uint32_t, 32> appliedStages;
        Matrix world;
        Matrix view;
        Matrix projection;
    };
    HeldStates HoldStates() const;
    void ApplyRecordedStates(const RecordedDraw& draw);
    // OpenGL, the arrays, the transforms, the scissor and the bound texture hold again what they
    // held.
    void GiveBackStates(const HeldStates& held);
    void ClearNow(uint32_t flags, uint32_t colour, float z);
    // Gives OpenGL every state, the texture operations and the transforms as the arrays and
    // matrices hold them.
    void ApplyAllStates();
    // Cuts drawing to the rectangle, or to the scissor (none) as set.
    void ScissorTo(const PixelRect& rect);
    void RestoreScissor();
    void PresentByBlit(int drawableWidth, int drawableHeight, const PixelRect& picture);
    void FreeBackBuffer();
    void ApplyState(RenderState state);
    void ApplyTextureOperations();
    // The colour and alpha operations as the stage has them, or the texture alone (see
    // textureAlone).
    void ApplyCombine();
    void ApplyTransforms();
    GlSampler StageSampler() const;
    uint32_t State(RenderState state) const { return renderStates[static_cast<uint32_t>(state)]; }
    uint32_t AppliedStage(TextureStageState state) const {
        return appliedStageStates[static_cast<uint32_t>(state)];
    }
    uint32_t Stage(TextureStageState state) const {
        return stageStates[static_cast<uint32_t>(state)];
    }

    Window* window;
    std::shared_ptr<GlContext> context;
    PresentParameters parameters;
    GLuint framebuffer = 0;
    GLuint colourBuffer = 0;
    GLuint depthBuffer = 0;
    // The window's framebuffer: its size, and whether it keeps its pixels in the back buffer's
    // formats (see BackBufferCanBeWindow).
    int windowSurfaceWidth = 0;
    int windowSurfaceHeight = 0;
    bool windowKeepsPixels = false;
    // Drawing goes straight to the window's framebuffer: a present is the swap alone.
    bool onWindow = false;
    GLsync frameInFlight = nullptr; // the fence after the last frame presented on the window
    // The states as set, and as OpenGL has them: a change reaches OpenGL only when a draw needs
    // it, so that a state set and put back between two quads does not part them.
    std::array<uint32_t, 256> renderStates{};
    std::array<uint32_t, 32> stageStates{};
    std::array<uint32_t, 256> appliedRenderStates{};
    std::array<uint32_t, 32> appliedStageStates{};
    bool statesChanged = false;
    // OpenGL takes the texture alone where the stage modulates it: the vertices drawn are all
    // white, which leave the texture as it is. The rasteriser then shades fewer steps a pixel.
    bool textureAlone = false;
    // The rectangle draws are cut to (back-buffer pixels, rows from the top); none when
    // scissoring is off.
    std::optional<PixelRect> scissor;
    // The hole (see OpenHole), in the buffer, and the calls that drew into it, in their order.
    std::optional<PixelRect> hole;
    std::vector<RecordedDraw> drawsInHole;
    // A run that reads few of its frames (the pixelsOnRead seam, fixed when the device is made)
    // rasterises nothing until something needs the pixels: a read or copy of the frame, a
    // change of a texture that a call draws with, text drawn on the frame, a new back buffer.
    // Until then the calls since the last clear of the whole frame wait here, in their order,
    // and a read sees exactly the pixels that drawing at once gives. A device that reuses frames
    // (reuseFrames) holds them here too, and draws them when the frame is presented as well.
    bool pixelsOnRead = false;
    std::vector<RecordedDraw> awaitingRead;
    // Every draw goes to OpenGL as its states ask, without the shortcuts of the depth buffer,
    // the texture alone, blending as a copy and frames begun from a kept one (the drawAsAsked
    // seam, fixed when the device is made): the pixels the shortcuts must give.
    bool drawAsAsked = false;
    // A frame whose calls begin as those of the frame before draws that beginning once and
    // keeps the pixels it left: a later frame that begins with the same calls (same vertices,
    // states, transforms and texels) starts from a copy of them. Frames under a mini-game mostly
    // repeat the location beneath. The last frame's calls from its clear to its first read or
    // present, and the beginning kept: its calls, its pixels, the depth it owed.
    bool reuseFrames = false;
    std::vector<RecordedDraw> lastFrame;
    std::vector<RecordedDraw> keptCalls;
    GLuint keptFramebuffer = 0;
    GLuint keptColour = 0;
    std::vector<OwedDepth> keptOwedDepth;
    std::optional<float> keptDepthClear;
    bool keptOwingStopped = false;
    // While a frame is drawn to be kept: its calls and the next to draw; kept before the call
    // `after`, it would hold nothing that is not kept already.
    struct KeepingFrame {
        const std::vector<RecordedDraw>* draws = nullptr;
        std::size_t next = 0;
        std::size_t after = 0;
    };
    KeepingFrame keeping;
    Matrix world = MatrixIdentity();
    Matrix view = MatrixIdentity();
    Matrix projection = MatrixIdentity();
    Matrix drawTransform = MatrixIdentity(); // world, view and projection, for the fill count
    // Changes with every new transform: the depths of draws with the same value come from one
    // mapping (see DepthWrites::Draw).
    uint32_t transformMap = 0;
    uint32_t vertexFormat = 0;
    uint32_t stride = 0;
    bool inScene = false;
    // Quads drawn with the same states, batched in groups of one texture until a state
    // changes or the frame needs its pixels.
    GlQuadGroups quadBatches;
    bool batchDepthMayFail = false; // of any batched quad
    // The transforms keep quads apart on the screen that are apart in vertex coordinates.
    bool quadsMayMove = true;
    std::vector<GLuint> quadIndices;   // fan order, (0 1 2) (0 2 3), for every quad of a group
    std::vector<GfxVertex> converted;  // vertices with their colours in OpenGL's byte order
    std::vector<uint32_t> readScratch; // rows as OpenGL reads them, bottom first
    std::vector<uint32_t> copyScratch; // rows copied from the back buffer to a texture
    // Copies of small textures that batched quads sample instead, made once a frame changes
    // texture often; null before that or without the means to copy.
    std::unique_ptr<GlTextureAtlas> atlas;
    bool atlasTried = false;
    uint32_t textureChanges = 0; // in this frame, by batched quads
    // The depth writes drawn without the depth buffer since it was cleared, in their order (see
    // Issue); past kMostOwed of them, the draws until the next clear use the buffer as they ask.
    std::vector<OwedDepth> owedDepth;
    bool owingStopped = false;
    // The depth the last clear gave the buffer, while no draw has needed it.
    std::optional<float> owedDepthClear;
    // What OpenGL has: the depth test on, and depth writes on while it is.
    bool glDepthTest = false;
    bool glDepthWrite = true;
};
