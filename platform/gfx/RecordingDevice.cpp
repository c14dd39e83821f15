#include "platform/gfx/RecordingDevice.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

namespace {

// Declaring Line with the printf format attribute lets the compiler check each format string
// against its arguments.
std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Line(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts any line longer than 255 characters and always terminates the buffer, so the
    // returned string is never unterminated.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// The next scripted result, or success when none is left.
GfxResult NextResult(std::deque<GfxResult>& results) {
    if (results.empty()) {
        return kGfxOk;
    }
    // Scripted results are used in the order they were queued, and each is used only once.
    const GfxResult result = results.front();
    results.pop_front();
    return result;
}

// When both flags are set, Discard is the one named; "0" means neither flag is set.
const char* LockName(uint32_t flags) {
    if ((flags & kLockDiscard) != 0) {
        return "Discard";
    }
    if ((flags & kLockNoOverwrite) != 0) {
        return "NoOverwrite";
    }
    return "0";
}

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::TriangleList:
        return "TriangleList";
    case PrimitiveType::TriangleStrip:
        return "TriangleStrip";
    case PrimitiveType::TriangleFan:
        return "TriangleFan";
    }
    // Reached only for values outside the listed enumerators.
    return "?";
}

// Stores a single level of width x height 32-bit pixels, all zero at first, and updates the
// script's live-texture count when it is created and destroyed. Its id is taken from
// script.nextTextureId.
class RecordingTexture : public GfxTexture {
public:
    RecordingTexture(RecordingScript& script, uint32_t width, uint32_t height, PixelFormat format)
        : script(script), id(script.nextTextureId++), width(width), height(height), format(format),
          pixels(static_cast<std::size_t>(width) * height, 0u) {
        ++script.texturesAlive;
    }
    ~RecordingTexture() override { --script.texturesAlive; }

    uint32_t Width() const override { return width; }
    uint32_t Height() const override { return height; }
    PixelFormat Format() const override { return format; }
    uint32_t LevelCount() const override { return 1; }
    bool Opaque(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) const override {
        // An empty, reversed or out-of-range rectangle counts as not opaque. For example, on a 4x4
        // texture, right 5 is rejected.
        if (left >= right || top >= bottom || right > width || bottom > height) {
            return false;
        }
        // This format stores no alpha, so every texel samples as opaque whatever its top byte
        // holds.
        if (format == PixelFormat::X8R8G8B8) {
            return true;
        }
        // Checks the alpha byte of each texel in the rectangle. For example, a row holding
        // 0xFF112233 and 0x80112233 fails on the second texel.
        for (uint32_t row = top; row < bottom; ++row) {
            const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(row * width);
            if (!std::all_of(from + left, from + right,
                             [](uint32_t pixel) { return pixel >> 24 == 0xFFu; })) {
                return false;
            }
        }
        return true;
    }

    // Lock flags are ignored and the caller gets the live pixel array itself. A second lock before
    // an unlock fails. The pitch is width x 4 bytes, so a width of 64 gives 256.
    GfxResult LockRect(uint32_t level, LockedRect& locked, uint32_t) override {
        if (level != 0 || isLocked) {
            return kGfxInvalidCall;
        }
        isLocked = true;
        locked.bits = pixels.data();
        locked.pitch = static_cast<int32_t>(width * sizeof(uint32_t));
        return kGfxOk;
    }

    GfxResult UnlockRect(uint32_t level) override {
        // Unlocking a texture that is not locked fails. LockRows is not overridden here, so it
        // returns the base class's kGfxInvalidCall.
        if (level != 0 || !isLocked) {
            return kGfxInvalidCall;
        }
        isLocked = false;
        return kGfxOk;
    }

    int Id() const { return id; }

private:
    RecordingScript& script;
    int id;
    uint32_t width;
    uint32_t height;
    PixelFormat format;
    std::vector<uint32_t> pixels;
    bool isLocked = false;
};

// Holds length zeroed bytes. DrawPrimitive reads them through Data() when this buffer is the bound
// stream.
class RecordingVertexBuffer : public GfxVertexBuffer {
public:
    RecordingVertexBuffer(RecordingScript& script, uint32_t length)
        : script(script), bytes(length, 0) {}

    uint32_t Length() const override { return static_cast<uint32_t>(bytes.size()); }

    GfxResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
        // The call is logged before any check, so failed and rejected locks still appear in
        // script.calls.
        script.calls.push_back(Line("Lock %u %u %s", offset, size, LockName(flags)));
        // A size of 0 means everything from offset to the end. For example, offset 16 on a 64-byte
        // buffer gives end 64. The sum is taken in 64 bits so that offset + size cannot wrap.
        const uint64_t end = static_cast<uint64_t>(offset) + (size == 0 ? Length() - offset : size);
        // Scripted failures are used up first, even by locks that would otherwise be valid.
        if (script.failVertexLocks > 0) {
            --script.failVertexLocks;
            return kGfxInvalidCall;
        }
        // Only one lock at a time is allowed, and the range must fit the buffer. The flags only
        // change the logged line.
        if (locked || data == nullptr || offset > Length() || end > Length()) {
            return kGfxInvalidCall;
        }
        locked = true;
        *data = bytes.data() + offset;
        return kGfxOk;
    }

    GfxResult Unlock() override {
        // Logged even when it fails because the buffer was not locked.
        script.calls.emplace_back("Unlock");
        if (!locked) {
            return kGfxInvalidCall;
        }
        locked = false;
        return kGfxOk;
    }

    const uint8_t* Data() const { return bytes.data(); }

private:
    RecordingScript& script;
    std::vector<uint8_t> bytes;
    bool locked = false;
};

class RecordingFont : public GfxFont {
public:
    explicit RecordingFont(RecordingScript& script) : script(script) {}

    int DrawText(const char* text, int length, int x, int y, uint32_t colour) override {
        // A negative length reads up to the terminator. The text is kept both in script.texts and
        // in the call log.
        const std::string drawn =
            length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
        script.texts.push_back(drawn);
        script.calls.push_back(Line("DrawText %d %d %08X %s", x, y, colour, drawn.c_str()));
        // Always reports a height of 12, whatever the font was created with.
        return 12;
    }

private:
    RecordingScript& script;
};

// Keeps render, stage and transform state in maps and logs each setter. It counts itself in
// script.devicesAlive and tracks its bound stream, bound texture id, scissor and hole for the
// draws that follow.
class RecordingDevice : public GraphicsDevice {
public:
    RecordingDevice(RecordingScript& script, const PresentParameters& parameters)
        : script(script), parameters(parameters) {
        ++script.devicesAlive;
    }
    ~RecordingDevice() override {
        // Logging the release lets tests see when, and in what order, the device was destroyed.
        script.calls.emplace_back("ReleaseDevice");
        --script.devicesAlive;
    }

    // Always succeeds. The new back-buffer size is used by later depth notes and fill counts.
    GfxResult Reset(PresentParameters& newParameters) override {
        script.calls.push_back(Line("Reset %ux%u windowed %d", newParameters.backBufferWidth,
                                    newParameters.backBufferHeight, newParameters.windowed));
        parameters = newParameters;
        return kGfxOk;
    }
    GfxResult TestCooperativeLevel() override { return NextResult(script.cooperativeLevelResults); }
    GfxResult GetDeviceCaps(DeviceCaps& caps) override {
        // The largest texture width and height are both the script's maxTextureSide.
        caps = DeviceCaps{script.devCaps, script.maxTextureSide, script.maxTextureSide};
        return kGfxOk;
    }

    GfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, PixelFormat format,
                            std::unique_ptr<GfxTexture>& texture) override {
        // Only non-empty, single-level textures in the two 32-bit formats are accepted, with each
        // side at most maxTextureSide. For example, with a side of 2048, a 4096x16 texture fails.
        if (script.failTextures || width == 0 || height == 0 || width > script.maxTextureSide ||
            height > script.maxTextureSide || levels > 1 ||
            (format != PixelFormat::A8R8G8B8 && format != PixelFormat::X8R8G8B8)) {
            script.calls.push_back(Line("CreateTexture %ux%u failed", width, height));
            return kGfxInvalidCall;
        }
        auto created = std::make_unique<RecordingTexture>(script, width, height, format);
        script.calls.push_back(Line("CreateTexture %ux%u format %u #%d", width, height,
                                    static_cast<uint32_t>(format), created->Id()));
        texture = std::move(created);
        return kGfxOk;
    }

    GfxResult CreateVertexBuffer(uint32_t length, uint32_t format,
                                 std::unique_ptr<GfxVertexBuffer>& buffer) override {
        // Logged before the scripted failure is applied, so failed creations are visible too.
        script.calls.push_back(Line("CreateVertexBuffer %u %X", length, format));
        if (script.failVertexBuffer) {
            return kGfxOutOfVideoMemory;
        }
        buffer = std::make_unique<RecordingVertexBuffer>(script, length);
        return kGfxOk;
    }

    GfxResult CreateFont(int height, int weight, const char* faceName,
                         std::unique_ptr<GfxFont>& font) override {
        script.calls.push_back(Line("CreateFont %s %d %d", faceName, height, weight));
        if (script.failFont) {
            return kGfxInvalidCall;
        }
        font = std::make_unique<RecordingFont>(script);
        return kGfxOk;
    }

    GfxResult SetVertexShader(uint32_t format) override {
        script.calls.push_back(Line("SetVertexShader %X", format));
        return script.failVertexShader ? kGfxInvalidCall : kGfxOk;
    }

    GfxResult SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t stride) override {
        script.calls.push_back(Line("SetStreamSource %u %s %u", stream,
                                    buffer != nullptr ? "buffer" : "none", stride));
        // A scripted failure leaves the previous stream source bound.
        if (script.failStreamSource) {
            return kGfxInvalidCall;
        }
        // Any buffer that is not a RecordingVertexBuffer becomes null here, so draws from it fail.
        source = dynamic_cast<RecordingVertexBuffer*>(buffer);
        return kGfxOk;
    }

    GfxResult SetRenderState(RenderState state, uint32_t value) override {
        script.calls.push_back(Line("SetRenderState %s %u", RenderStateName(state), value));
        // Get uses operator[], so a state that was never set reads as 0.
        renderStates[state] = value;
        return kGfxOk;
    }
    GfxResult GetRenderState(RenderState state, uint32_t& value) override {
        value = renderStates[state];
        return kGfxOk;
    }
    GfxResult SetTextureStageState(uint32_t stage, TextureStageState state,
                                   uint32_t value) override {
        script.calls.push_back(
            Line("SetTextureStageState %u %s %u", stage, TextureStageStateName(state), value));
        stageStates[state] = value;
        return kGfxOk;
    }
    // The stage is ignored: all stages share one map, so a value set on any stage is read back on
    // every stage.
    GfxResult GetTextureStageState(uint32_t, TextureStageState state, uint32_t& value) override {
        value = stageStates[state];
        return kGfxOk;
    }

    GfxResult SetTexture(uint32_t stage, GfxTexture* texture) override {
        // The id is 0 for null or for any texture not made by this file. Only the id is kept, not
        // the pointer.
        bound = RecordedTextureId(texture);
        script.calls.push_back(Line("SetTexture %u #%d", stage, bound));
        return kGfxOk;
    }

    GfxResult SetTransform(TransformType type, const Matrix& matrix) override {
        script.calls.push_back(Line("SetTransform %u", static_cast<uint32_t>(type)));
        transforms[type] = matrix;
        return kGfxOk;
    }
    GfxResult GetTransform(TransformType type, Matrix& matrix) override {
        const auto found = transforms.find(type);
        // A transform that was never set reads as identity.
        matrix = found != transforms.end() ? found->second : MatrixIdentity();
        return kGfxOk;
    }

    GfxResult DrawPrimitive(PrimitiveType type, uint32_t startVertex,
                            uint32_t primitiveCount) override {
        // Logged first, so draws that are rejected below still appear in the call log.
        script.calls.push_back(
            Line("DrawPrimitive %s %u %u", PrimitiveName(type), startVertex, primitiveCount));
        if (source == nullptr) {
            return kGfxInvalidCall;
        }
        // A triangle list uses three vertices per primitive; strips and fans use primitives + 2.
        // For example, a two-triangle strip needs 4 vertices.
        const uint32_t count =
            type == PrimitiveType::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
        // Computed in 64 bits. The vertices must lie wholly inside the bound buffer, or nothing is
        // recorded.
        if ((static_cast<uint64_t>(startVertex) + count) * sizeof(GfxVertex) > source->Length()) {
            return kGfxInvalidCall;
        }
        // The draw keeps its own copy of the vertices, so later writes to the buffer do not change
        // what tests inspect.
        RecordedDraw draw{type, startVertex, primitiveCount, bound, {}};
        draw.vertices.resize(count);
        std::memcpy(draw.vertices.data(), source->Data() + startVertex * sizeof(GfxVertex),
                    count * sizeof(GfxVertex));
        // Unset transforms count as identity. The matrices are multiplied in world, view,
        // projection order to give the one transform passed to depth and fill tracking.
        Matrix transform = MatrixIdentity();
        for (const TransformType each :
             {TransformType::World, TransformType::View, TransformType::Projection}) {
            Matrix matrix;
            GetTransform(each, matrix);
            transform = MatrixMultiply(transform, matrix);
        }
        // Depth is noted only while both the depth test and depth writes are on. Both read 0 until
        // they are set.
        if (renderStates[RenderState::ZEnable] != 0 &&
            renderStates[RenderState::ZWriteEnable] != 0) {
            NoteDepthWrite(draw.vertices.data(), count, transform,
                           static_cast<int>(parameters.backBufferWidth),
                           static_cast<int>(parameters.backBufferHeight));
        }
        // The fill count uses the current scissor and hole. A draw counts as blended when
        // AlphaBlendEnable is nonzero.
        if (CountingFill()) {
            AddFill(type, draw.vertices.data(), count, transform,
                    static_cast<int>(parameters.backBufferWidth),
                    static_cast<int>(parameters.backBufferHeight),
                    renderStates[RenderState::AlphaBlendEnable] != 0, scissor ? &*scissor : nullptr,
                    hole ? &*hole : nullptr);
        }
        script.draws.push_back(std::move(draw));
        return kGfxOk;
    }

    // Only stored, for fill counting. The recorded draws are not cut by the scissor.
    GfxResult SetScissor(const PixelRect* rect) override {
        if (rect == nullptr) {
            script.calls.emplace_back("SetScissor none");
            scissor.reset();
        } else {
            script.calls.push_back(
                Line("SetScissor %d %d %d %d", rect->x, rect->y, rect->width, rect->height));
            scissor = *rect;
        }
        return kGfxOk;
    }
    // Nothing is drawn: the hole's calls say where it was, and the fill it kept is counted at
    // its close as the device would draw it.
    GfxResult OpenHole(const PixelRect& rect) override {
        // Any hole already open is closed first, with its kept fill counted as drawn.
        CloseHole(true);
        script.calls.push_back(
            Line("OpenHole %d %d %d %d", rect.x, rect.y, rect.width, rect.height));
        hole.reset();
        // A rectangle with no width or height opens no hole, but the OpenHole call is still
        // logged.
        if (rect.width > 0 && rect.height > 0) {
            hole = rect;
        }
        return kGfxOk;
    }
    GfxResult CloseHole(bool drawKept) override {
        // With no hole open, nothing is logged and nothing is settled.
        if (!hole) {
            return kGfxOk;
        }
        script.calls.push_back(drawKept ? "CloseHole draw" : "CloseHole drop");
        SettleKeptFill(drawKept);
        hole.reset();
        return kGfxOk;
    }
    GfxResult Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override {
        script.calls.push_back(Line("Clear %u %08X %.1f %u", flags, colour, z, stencil));
        // A depth clear resets depth tracking as cleared to 1.0, the default depth of
        // ForgetDepthWrites; the z argument is not passed on.
        if ((flags & kClearZBuffer) != 0) {
            ForgetDepthWrites(true);
        }
        return kGfxOk;
    }
    GfxResult BeginScene() override {
        script.calls.emplace_back("BeginScene");
        return kGfxOk;
    }
    GfxResult EndScene() override {
        script.calls.emplace_back("EndScene");
        return kGfxOk;
    }
    GfxResult Present() override {
        script.calls.emplace_back("Present");
        // Logged first, then the next scripted present result is returned, or success when none is
        // left.
        return NextResult(script.presentResults);
    }

    GfxResult ReadBackBuffer(const PixelRect& rect, std::vector<uint32_t>& pixels) override {
        // No pixels are kept, so every read returns opaque black of the rectangle's size. For
        // example, 3x2 gives six 0xFF000000 values. Negative sizes give an empty result, and reads
        // are not logged.
        pixels.assign(static_cast<std::size_t>(std::max(rect.width, 0)) *
                          static_cast<std::size_t>(std::max(rect.height, 0)),
                      0xFF000000u);
        return kGfxOk;
    }
    // Logged only; the target texture's pixels are left unchanged.
    GfxResult CopyBackBufferToTexture(const PixelRect&, GfxTexture&, int, int) override {
        script.calls.emplace_back("CopyBackBufferToTexture");
        return kGfxOk;
    }

private:
    RecordingScript& script;
    PresentParameters parameters;
    std::optional<PixelRect> scissor;
    std::optional<PixelRect> hole;
    // Not owned by the device; the caller unbinds the buffer before destroying it.
    RecordingVertexBuffer* source = nullptr;
    // 0 means no recording texture is bound.
    int bound = 0;
    std::map<RenderState, uint32_t> renderStates;
    std::map<TextureStageState, uint32_t> stageStates;
    std::map<TransformType, Matrix> transforms;
};

// Reports caps and the display mode from the script and builds a RecordingDevice for each
// successful CreateDevice call.
class RecordingSystem : public GraphicsSystem {
public:
    explicit RecordingSystem(RecordingScript& script) : script(script) {}

    GfxResult GetDeviceCaps(DeviceCaps& caps) override {
        caps = DeviceCaps{script.devCaps, script.maxTextureSide, script.maxTextureSide};
        // The caps are filled in even when the scripted result is a failure.
        return script.capsResult;
    }
    GfxResult GetAdapterDisplayMode(DisplayMode& mode) override {
        mode = script.displayMode;
        return script.displayModeResult;
    }
    GfxResult CreateDevice(Window*, uint32_t behaviour, PresentParameters& parameters,
                           std::unique_ptr<GraphicsDevice>& device) override {
        // The parameters and behaviour flags are recorded before the result is chosen, so failed
        // attempts are kept as well.
        script.deviceAttempts.push_back(parameters);
        script.deviceBehaviours.push_back(behaviour);
        script.calls.push_back(Line("CreateDevice %ux%u format %u windowed %d",
                                    parameters.backBufferWidth, parameters.backBufferHeight,
                                    static_cast<uint32_t>(parameters.backBufferFormat),
                                    parameters.windowed));
        GfxResult result = kGfxOk;
        if (!script.createDeviceResults.empty()) {
            result = script.createDeviceResults.front();
            script.createDeviceResults.pop_front();
        }
        // A device is made only on success; on failure the device pointer is left untouched.
        if (result == kGfxOk) {
            device = std::make_unique<RecordingDevice>(script, parameters);
        }
        return result;
    }

private:
    RecordingScript& script;
};

} // namespace

std::vector<std::string> RecordingScript::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        // A prefix longer than the call compares unequal, and an empty prefix matches every call.
        if (call.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(call);
        }
    }
    return found;
}

void UseRecordingGraphics(RecordingScript& script) {
    // The script is captured by reference, so it must outlive every CreateGraphicsSystem call and
    // every object made from it.
    SetGraphicsSystemFactory([&script] { return std::make_unique<RecordingSystem>(script); });
}

int RecordedTextureId(const GfxTexture* texture) {
    const auto* recorded = dynamic_cast<const RecordingTexture*>(texture);
    // Returns 0 for null and for textures not made by the recording device.
    return recorded != nullptr ? recorded->Id() : 0;
}

const char* RenderStateName(RenderState state) {
    switch (state) {
    case RenderState::ZEnable:
        return "ZEnable";
    case RenderState::ZWriteEnable:
        return "ZWriteEnable";
    case RenderState::AlphaTestEnable:
        return "AlphaTestEnable";
    case RenderState::SrcBlend:
        return "SrcBlend";
    case RenderState::DestBlend:
        return "DestBlend";
    case RenderState::CullMode:
        return "CullMode";
    case RenderState::ZFunc:
        return "ZFunc";
    case RenderState::AlphaRef:
        return "AlphaRef";
    case RenderState::AlphaFunc:
        return "AlphaFunc";
    case RenderState::AlphaBlendEnable:
        return "AlphaBlendEnable";
    case RenderState::Lighting:
        return "Lighting";
    case RenderState::BlendOp:
        return "BlendOp";
    }
    // Reached only for values outside the listed enumerators.
    return "?";
}

const char* TextureStageStateName(TextureStageState state) {
    switch (state) {
    case TextureStageState::ColorOp:
        return "ColorOp";
    case TextureStageState::AlphaOp:
        return "AlphaOp";
    case TextureStageState::AddressU:
        return "AddressU";
    case TextureStageState::AddressV:
        return "AddressV";
    case TextureStageState::MagFilter:
        return "MagFilter";
    case TextureStageState::MinFilter:
        return "MinFilter";
    case TextureStageState::MipFilter:
        return "MipFilter";
    }
    return "?";
}
