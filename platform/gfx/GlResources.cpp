/*
 * Creates the OpenGL textures, vertex buffers and debug font the device draws with. A lock gives
 * the caller a CPU block of texels. The block is reused from the context's one spare or newly
 * allocated, and is zeroed or read back when the lock needs the old texels. Unlock uploads the
 * block and hands it back, except without pixels in the context, where the texture keeps it as its
 * only copy. Every pixel write ends in NoteRegionWritten, which marks the texture defined, drops
 * its atlas copies and keeps each row's opaque run for Opaque.
 */
#include "platform/gfx/DebugFontGlyphs.h"
#include "platform/gfx/GlContext.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// Looks a function up by name through SDL and stores it, null when the context does not offer it,
// so callers can test the stored pointer as well as the result.
template <typename Function>
bool Fetch(Function& function, const char* name) {
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}

// Binds stage 0's texture again after a resource borrowed the binding.
void RestoreBinding(const GlContext& context) {
    glBindTexture(GL_TEXTURE_2D,
                  context.boundTexture != nullptr ? context.boundTexture->Name() : 0);
}

} // namespace

bool GlFunctions::Load() {
    Fetch(blitFramebuffer, "glBlitFramebuffer");
    if (SDL_GL_ExtensionSupported("GL_ARB_copy_image") == SDL_TRUE) {
        // Fetched only where the extension is reported; otherwise the pointer is left as it was,
        // and GlTextureAtlas::Create makes no atlas while it is null.
        Fetch(copyImageSubData, "glCopyImageSubData");
    }
    // The three sync functions are kept only together: if the extension is reported but any fails
    // to load, all three are nulled.
    if (SDL_GL_ExtensionSupported("GL_ARB_sync") == SDL_TRUE &&
        !(Fetch(fenceSync, "glFenceSync") && Fetch(clientWaitSync, "glClientWaitSync") &&
          Fetch(deleteSync, "glDeleteSync"))) {
        fenceSync = nullptr;
        clientWaitSync = nullptr;
        deleteSync = nullptr;
    }
    return Fetch(genFramebuffers, "glGenFramebuffers") &&
           Fetch(deleteFramebuffers, "glDeleteFramebuffers") &&
           Fetch(bindFramebuffer, "glBindFramebuffer") &&
           Fetch(framebufferTexture2D, "glFramebufferTexture2D") &&
           Fetch(genRenderbuffers, "glGenRenderbuffers") &&
           Fetch(deleteRenderbuffers, "glDeleteRenderbuffers") &&
           Fetch(bindRenderbuffer, "glBindRenderbuffer") &&
           Fetch(renderbufferStorage, "glRenderbufferStorage") &&
           Fetch(framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           Fetch(checkFramebufferStatus, "glCheckFramebufferStatus") &&
           Fetch(blendEquation, "glBlendEquation");
}

// opaqueRun has one entry per row, the count of opaque texels from that row's left edge, all zero
// to start.
GlTexture::GlTexture(std::shared_ptr<GlContext> context, uint32_t width, uint32_t height,
                     PixelFormat format)
    : context(std::move(context)), width(width), height(height), format(format),
      opaqueRun(height, 0) {
    NoteWritten();
    if (this->context->withoutPixels) {
        return;
    }
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, applied.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, applied.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, applied.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, applied.wrapT);
    // Without an alpha channel the texture samples as opaque whatever its top bytes hold. With
    // one, the unsized format lets the context store the pixels in their own byte order, so an
    // upload is a copy, not a conversion.
    const GLint internal = format == PixelFormat::X8R8G8B8 ? GL_RGB8 : GL_RGBA;
    // Storage only: a texture loaded from a file gets its pixels in one upload at its first
    // unlock, and one that is drawn or read before any write gets zeros then.
    glTexImage2D(GL_TEXTURE_2D, 0, internal, static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // The texture was bound only to create it; stage 0's own binding goes back so the device's
    // record of it stays true.
    RestoreBinding(*this->context);
}

GlTexture::~GlTexture() {
    // A context already gone took its textures with it: nothing is flushed or deleted.
    if (!context->alive) {
        return;
    }
    // Draws still held by the context are sent first, while the texture they may sample still
    // exists.
    context->FlushDraws();
    if (context->boundTexture == this) {
        context->boundTexture = nullptr;
    }
    if (name != 0) {
        glDeleteTextures(1, &name);
    }
}

void GlTexture::EnsureDefined() {
    if (defined || !context->alive) {
        return;
    }
    if (context->withoutPixels) {
        // Without a context's pixels, defining means taking a zeroed block of the texture's own;
        // the empty region then marks it defined with every row's run at zero.
        TakePixels(static_cast<std::size_t>(width) * height, true);
        NoteRegionWritten(0, 0, 0, 0, nullptr);
        return;
    }
    // Zeros go up a strip of rows at a time from one small block: a texture-sized block of zeros
    // made for each texture costs a page fault for every page of it.
    static constexpr std::size_t kBlankTexels = 16384;
    static const std::array<uint32_t, kBlankTexels> blank{};
    // A zero side, or a row wider than the block, cannot be covered by strips of whole rows from
    // it, so a zeroed copy of the whole texture goes up; being full-size, that write does not come
    // back here.
    if (width == 0 || height == 0 || width > kBlankTexels) {
        const std::vector<uint32_t> rows(static_cast<std::size_t>(width) * height, 0u);
        UploadRegion(0, 0, static_cast<int>(width), static_cast<int>(height), rows.data());
        return;
    }
    context->FlushDraws();
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Whole rows per strip: a 256-wide texture takes 64 rows a strip, so a height of 300 goes up
    // at rows 0, 64, 128, 192 and 256, the last strip 44 rows high.
    const auto stripRows = static_cast<uint32_t>(kBlankTexels / width);
    for (uint32_t top = 0; top < height; top += stripRows) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(top), static_cast<GLsizei>(width),
                        static_cast<GLsizei>(std::min(stripRows, height - top)), GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, blank.data());
    }
    RestoreBinding(*context);
    // Zero extent: marks the texture defined and zeroes every row's opaque run, as the blank has
    // no opaque texel.
    NoteRegionWritten(0, 0, 0, 0, nullptr);
}

GfxResult GlTexture::LockRect(uint32_t level, LockedRect& lockedRect, uint32_t flags) {
    if (level != 0 || locked) {
        return kGfxInvalidCall;
    }
    context->FlushDraws();
    locked = true;
    lockFlags = flags;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (context->withoutPixels) {
        // The texture's own pixels, or blank ones that become its own if written.
        if (pixels == nullptr) {
            // A discard lock promises every texel is written, so the block need not be zeroed; any
            // other lock must see blanks.
            TakePixels(count, (flags & kLockDiscard) == 0);
        }
    } else if ((flags & kLockDiscard) != 0) {
        // The caller writes every pixel: touching the memory first would only cost.
        TakePixels(count);
    } else if (!defined || !context->alive) {
        // Nothing written yet, or no context to read from: the caller sees zeros, matching what
        // EnsureDefined would put up.
        TakePixels(count);
        std::fill_n(pixels.get(), count, 0u);
    } else {
        // What was written before is read back from the context, which holds the only copy.
        TakePixels(count);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.get());
        RestoreBinding(*context);
    }
    lockedRect.bits = pixels.get();
    lockedRect.pitch = static_cast<int32_t>(width * sizeof(uint32_t));
    return kGfxOk;
}

GfxResult GlTexture::LockRows(uint32_t firstRow, uint32_t rows, LockedRect& lockedRect) {
    // The rows must lie inside the texture; comparing with height - firstRow keeps the sum from
    // overflowing. The lock always counts as a discard, so the caller writes every row it locks.
    if (locked || rows == 0 || firstRow >= height || rows > height - firstRow) {
        return kGfxInvalidCall;
    }
    context->FlushDraws();
    locked = true;
    lockFlags = kLockDiscard;
    lockedFirstRow = firstRow;
    lockedRows = rows;
    if (context->withoutPixels) {
        // The rows of the texture's own pixels; those never written stay blank.
        if (pixels == nullptr) {
            TakePixels(static_cast<std::size_t>(width) * height, true);
        }
        lockedRect.bits = pixels.get() + static_cast<std::size_t>(firstRow) * width;
        lockedRect.pitch = static_cast<int32_t>(width * sizeof(uint32_t));
        return kGfxOk;
    }
    // Only the locked rows are taken, and the block's start stands for firstRow: rows 10 to 13 of
    // a 64-wide texture take a 256-texel block that UnlockRect uploads at row 10.
    TakePixels(static_cast<std::size_t>(width) * rows);
    lockedRect.bits = pixels.get();
    lockedRect.pitch = static_cast<int32_t>(width * sizeof(uint32_t));
    return kGfxOk;
}

GfxResult GlTexture::UnlockRect(uint32_t level) {
    if (level != 0 || !locked) {
        return kGfxInvalidCall;
    }
    locked = false;
    if (context->withoutPixels) {
        // The block locked is the texture's pixels: nothing to send anywhere.
        const auto rows = static_cast<int>(lockedRows != 0 ? lockedRows : height);
        // A row lock is always a write; a full lock is one unless it was read-only.
        if (lockedRows != 0 || (lockFlags & kLockReadOnly) == 0) {
            NoteRegionWritten(0, static_cast<int>(lockedFirstRow), static_cast<int>(width), rows,
                              pixels.get() + static_cast<std::size_t>(lockedFirstRow) * width);
        } else if (!defined) {
            pixels.reset(); // still blank
        }
        lockedRows = 0;
        lockedFirstRow = 0;
        return kGfxOk;
    }
    if (lockedRows != 0) {
        // The caller writes every row (see LockRows): the ones not written yet need no blank.
        defined = true;
        UploadRegion(0, static_cast<int>(lockedFirstRow), static_cast<int>(width),
                     static_cast<int>(lockedRows), pixels.get());
        lockedRows = 0;
    } else if ((lockFlags & kLockReadOnly) == 0 && context->alive) {
        Upload();
    }
    ReleasePixels();
    return kGfxOk;
}

void GlTexture::TakePixels(std::size_t count, bool zeroed) {
    // The spare is reused only for an unzeroed request holding at least count texels; it is taken
    // whole and the context is left with none.
    if (context->sparePixels != nullptr && context->sparePixelCount >= count && !zeroed) {
        pixels = std::move(context->sparePixels);
        pixelCapacity = std::exchange(context->sparePixelCount, 0);
        return;
    }
    // A count of zero still allocates one texel, so pixels is non-null after a success; a failed
    // allocation throws.
    const std::size_t bytes = std::max<std::size_t>(count, 1) * sizeof(uint32_t);
    pixels.reset(static_cast<uint32_t*>(zeroed ? std::calloc(1, bytes) : std::malloc(bytes)));
    if (pixels == nullptr) {
        throw std::bad_alloc();
    }
    pixelCapacity = count;
}

void GlTexture::ReleasePixels() {
    // The larger block is kept: loads of textures of one size then take the same one.
    if (pixels != nullptr && pixelCapacity > context->sparePixelCount) {
        // With a 4096-texel spare, releasing a 65536-texel block makes it the spare and frees the
        // old one; a 1024-texel block released after is freed.
        context->sparePixels = std::move(pixels);
        context->sparePixelCount = pixelCapacity;
    }
    pixels.reset();
    pixelCapacity = 0;
}

void GlTexture::Upload() {
    UploadRegion(0, 0, static_cast<int>(width), static_cast<int>(height), pixels.get());
}

void GlTexture::UploadRegion(int x, int y, int regionWidth, int regionHeight,
                             const uint32_t* data) {
    if (!context->alive) {
        return;
    }
    // A partial write to a texture never defined first fills it all with zeros, so texels outside
    // the region read as blank rather than uninitialised storage.
    if (!defined && (x != 0 || y != 0 || regionWidth != static_cast<int>(width) ||
                     regionHeight != static_cast<int>(height))) {
        EnsureDefined();
    }
    context->FlushDraws();
    if (context->withoutPixels) {
        if (pixels == nullptr) {
            TakePixels(static_cast<std::size_t>(width) * height);
        }
        // Rows go into the texture's own block: the source pitch is regionWidth, the block's the
        // texture's width.
        for (int row = 0; row < regionHeight; ++row) {
            std::copy_n(data + static_cast<std::size_t>(row) * regionWidth, regionWidth,
                        pixels.get() + static_cast<std::size_t>(y + row) * width + x);
        }
    } else {
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, regionWidth, regionHeight, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, data);
        RestoreBinding(*context);
    }
    NoteRegionWritten(x, y, regionWidth, regionHeight, data);
}

void GlTexture::NoteRegionWritten(int x, int y, int regionWidth, int regionHeight,
                                  const uint32_t* data) {
    if (!defined) {
        // Blank until now: no texel was opaque.
        std::fill(opaqueRun.begin(), opaqueRun.end(), 0u);
    }
    defined = true;
    NoteWritten();
    // Copies of the texture in the atlas now hold old texels, so they are dropped.
    atlasCopies.clear();
    // Only a write that starts within a row's run moves its end.
    for (int row = 0; row < regionHeight; ++row) {
        uint32_t& run = opaqueRun[static_cast<std::size_t>(y + row)];
        // A write starting past the run leaves the texel at the run's end untouched and still not
        // opaque, so the run stays.
        if (static_cast<uint32_t>(x) > run) {
            continue;
        }
        const uint32_t* const from = data + static_cast<std::size_t>(row) * regionWidth;
        const auto prefix = static_cast<uint32_t>(
            std::find_if(from, from + regionWidth,
                         [](uint32_t pixel) { return pixel >> 24 != 0xFFu; }) -
            from);
        const auto end = static_cast<uint32_t>(x) + prefix;
        // A fully opaque write keeps a run already reaching past it; otherwise the run ends at the
        // first non-opaque texel written. With run 10, eight opaque texels at x 4 give 12; the
        // same with a transparent texel at x 6 give 6.
        run = prefix == static_cast<uint32_t>(regionWidth) ? std::max(run, end) : end;
    }
}

bool GlTexture::Opaque(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) const {
    if (left >= right || top >= bottom || right > width || bottom > height) {
        return false;
    }
    if (format == PixelFormat::X8R8G8B8) {
        // Stored without alpha (see the constructor), so every texel samples opaque.
        return true;
    }
    // Runs count from column 0, so a row passes only if its run reaches right; texels left of left
    // must be opaque too, which makes the answer cautious.
    return std::all_of(opaqueRun.begin() + top, opaqueRun.begin() + bottom,
                       [right](uint32_t run) { return run >= right; });
}

void GlTexture::ApplySampler(const GlSampler& sampler) {
    // Unchanged parameters cost no calls. The parameters act on whatever texture is bound, so the
    // caller must have bound this one.
    if (sampler == applied || context->withoutPixels) {
        return;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampler.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampler.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, sampler.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, sampler.wrapT);
    applied = sampler;
}

GlVertexBuffer::GlVertexBuffer(std::shared_ptr<GlContext> context, uint32_t length)
    : context(std::move(context)), length(length), bytes(nullptr, Unmap{std::max(length, 1u)}) {
    void* const memory = ::mmap(nullptr, bytes.get_deleter().length, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        throw std::bad_alloc();
    }
    bytes.reset(static_cast<uint8_t*>(memory));
}

void GlVertexBuffer::Unmap::operator()(uint8_t* memory) const {
    ::munmap(memory, length);
}

GlVertexBuffer::~GlVertexBuffer() {
    if (context->alive && context->streamSource == this) {
        context->streamSource = nullptr;
    }
}

GfxResult GlVertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t) {
    // Size 0 means through the end, and the sum is taken in 64 bits so it cannot wrap: with a
    // length of 100, offset 40 and size 0 locks 60 bytes, while size 70 ends at 110 and is
    // refused. The flags are ignored.
    const uint64_t end = static_cast<uint64_t>(offset) + (size == 0 ? Length() - offset : size);
    if (locked || data == nullptr || offset > Length() || end > Length()) {
        return kGfxInvalidCall;
    }
    // The vertices live in memory and the device copies a quad's when it holds the quad back,
    // so no lock waits for a draw.
    locked = true;
    *data = bytes.get() + offset;
    return kGfxOk;
}

GfxResult GlVertexBuffer::Unlock() {
    if (!locked) {
        return kGfxInvalidCall;
    }
    locked = false;
    return kGfxOk;
}

GlFont::GlFont(std::shared_ptr<GlContext> context) : context(std::move(context)) {
    if (this->context->withoutPixels) {
        return; // its glyphs are only ever drawn
    }
    const DebugFontAtlas atlas = BuildDebugFontAtlas();
    atlasWidth = atlas.width;
    atlasHeight = atlas.height;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width, atlas.height, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, atlas.pixels.data());
    RestoreBinding(*this->context);
}

GlFont::~GlFont() {
    if (context->alive && name != 0) {
        glDeleteTextures(1, &name);
    }
}

int GlFont::DrawText(const char* text, int length, int x, int y, uint32_t colour) {
    context->FlushDraws();
    if (!context->alive || text == nullptr) {
        return 0;
    }
    if (context->withoutPixels) {
        return kDebugFontCellHeight; // the height it would have drawn
    }
    const std::size_t count =
        length < 0 ? std::char_traits<char>::length(text) : static_cast<std::size_t>(length);
    // Drawn in back-buffer pixels over everything, whatever the game's states and transforms;
    // every state touched is put back.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // y runs downward from the back buffer's top, one unit per pixel.
    glOrtho(0.0, context->backBufferWidth, context->backBufferHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    context->gl.blendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // colour is ARGB: 0x80FF0000 draws red at half opacity, modulated by the glyph's alpha.
    glColor4ub(static_cast<GLubyte>(colour >> 16), static_cast<GLubyte>(colour >> 8),
               static_cast<GLubyte>(colour), static_cast<GLubyte>(colour >> 24));
    const float texelU = 1.0f / static_cast<float>(atlasWidth);
    const float texelV = 1.0f / static_cast<float>(atlasHeight);
    glBegin(GL_QUADS);
    int pen = x;
    for (std::size_t i = 0; i < count; ++i) {
        int cellX = 0;
        int cellY = 0;
        // Every byte, a newline included, is drawn as one cell; the pen only moves right, one cell
        // width each.
        DebugFontCell(static_cast<unsigned char>(text[i]), cellX, cellY);
        const float u0 = static_cast<float>(cellX) * texelU;
        const float v0 = static_cast<float>(cellY) * texelV;
        const float u1 = static_cast<float>(cellX + kDebugFontCellWidth) * texelU;
        const float v1 = static_cast<float>(cellY + kDebugFontCellHeight) * texelV;
        const auto left = static_cast<float>(pen);
        const auto top = static_cast<float>(y);
        const float right = left + kDebugFontCellWidth;
        const float bottom = top + kDebugFontCellHeight;
        glTexCoord2f(u0, v0);
        glVertex2f(left, top);
        glTexCoord2f(u1, v0);
        glVertex2f(right, top);
        glTexCoord2f(u1, v1);
        glVertex2f(right, bottom);
        glTexCoord2f(u0, v1);
        glVertex2f(left, bottom);
        pen += kDebugFontCellWidth;
    }
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    return kDebugFontCellHeight;
}
