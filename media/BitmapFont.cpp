/*
 * Loads bitmap fonts made of page images, each paired with a text file of glyph records, and draws
 * UTF-8 text as textured quads batched into one vertex buffer per font. FontSlot holds either a
 * font or a name to load on first use; get does the load and throws when the first page image or
 * its glyphs are missing. Glyphs are kept in 256-entry blocks indexed by UTF-16 code. Every live
 * font is linked into a global list, so the vertex buffers of all fonts can be dropped and
 * recreated together. For each valid page, drawing calls BeginDraw, then WriteQuad for each glyph
 * on that page, then EndDraw.
 */
#include "media/BitmapFont.h"

#include "engine/Application.h"
#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/profile.h"
#include "media/StringTable.h"
#include "media/Utf8ToWide.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

FontSlot MainFont;
FontSlot MenuFont;
FontSlot MenuHiFont;
FontSlot TooltipFont;
FontSlot CutsceneFont;

// Any current font is dropped now and loading is deferred; get performs the load.
void FontSlot::LoadWhenUsed(std::string name) {
    font.reset();
    pending = std::move(name);
}

// Assigning a built font cancels any pending name, so get will not replace this font.
FontSlot& FontSlot::operator=(std::unique_ptr<BitmapFont> made) {
    font = std::move(made);
    pending.clear();
    return *this;
}

BitmapFont* FontSlot::get() {
    if (!pending.empty()) {
        // pending is moved out and cleared before loading. A throw below therefore leaves the slot
        // with no font and nothing pending, and later calls return null instead of retrying.
        const std::string name = std::move(pending);
        pending.clear();
        font = std::make_unique<BitmapFont>();
        font->Load(name);
        // Only the first page is checked. Later pages that fail still leave the font usable.
        if (font->Pages().empty() || !font->Pages().front().valid) {
            font.reset();
            throw Exception("The font picture %s.png cannot be read", MessagePart(name).c_str());
        }
        if (font->FirstPageGlyphs() == 0) {
            font.reset();
            throw Exception("The font file %s.fnt gives no glyph", MessagePart(name).c_str());
        }
    }
    return font.get();
}

void FontSlot::reset() {
    font.reset();
    pending.clear();
}

namespace {

// Each glyph takes four vertices, so the buffer holds kVertexCount / 4 quads. WriteQuad stops once
// it has written that many.
constexpr uint32_t kMostQuads = BitmapFont::kVertexCount / 4;

// The list of every font; a plain pointer, so no font ever outlives it at exit.
BitmapFont* firstFont = nullptr;

// Whitespace-separated words of a ".fnt" file, one after another.
class Words {
public:
    explicit Words(std::string_view text) : text(text) {}

    std::optional<std::string_view> Next() {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
            ++at;
        }
        if (at == text.size()) {
            return std::nullopt;
        }
        const std::size_t start = at;
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) == 0) {
            ++at;
        }
        return text.substr(start, at - start);
    }

private:
    std::string_view text;
    std::size_t at = 0;
};

// A decimal integer making up the whole word, with an optional sign.
std::optional<int64_t> ParseInteger(std::string_view word) {
    // from_chars rejects a leading '+', so it is stripped first. A lone '+' becomes empty and
    // fails the empty check. A leading '-' is parsed as a sign, and values outside int64 fail.
    if (word.starts_with('+')) {
        word.remove_prefix(1);
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || word.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Each new font is pushed at the head of the list. The destructor unlinks it from any position, so
// fonts can be destroyed in any order.
BitmapFont::BitmapFont() : next(firstFont) {
    if (firstFont != nullptr) {
        firstFont->previous = this;
    }
    firstFont = this;
}

BitmapFont::~BitmapFont() {
    if (previous != nullptr) {
        previous->next = next;
    } else {
        firstFont = next;
    }
    if (next != nullptr) {
        next->previous = previous;
    }
    for (TextureHandle& page : pages) {
        page.Release();
    }
}

// Page 0 is name.png with name.fnt. Further pages name1, name2 and so on are loaded while their
// image exists, so a gap in the numbering ends the scan. The return counts the pages whose image
// loaded; failed pages still stay in pages.
int BitmapFont::Load(const std::string& name) {
    glyphFile = name + ".fnt";
    // glyphFile names the first page's file and is used in the missing-glyph warning.
    LoadPage(name + ".png", name + ".fnt");
    // Glyphs keep their page in 16 bits.
    for (int page = 1; page <= INT16_MAX && Files.Exists(name + std::to_string(page) + ".png");
         ++page) {
        const std::string stem = name + std::to_string(page);
        LoadPage(stem + ".png", stem + ".fnt");
    }
    // This runs after every page is read, so a letter is borrowed only when no page has it.
    BorrowOtherCase();
    int loaded = 0;
    for (const TextureHandle& page : pages) {
        loaded += page.valid ? 1 : 0;
    }
    return loaded;
}

void BitmapFont::LoadPage(const std::string& imageName, const std::string& glyphFile) {
    if (!vertexBuffer) {
        CreateVertexBuffer();
    }
    // Pages keep their index even when an image fails, so that later pages' glyphs still find
    // theirs.
    const int page = static_cast<int>(pages.size());
    TextureHandle& handle = pages.emplace_back();
    // pageWidth and pageHeight are overwritten by each page that loads. WriteQuad uses the last
    // values for every page.
    if (TextureManager::Load(handle, imageName)) {
        pageWidth = handle.entry->width;
        pageHeight = handle.entry->height;
    }
    // When the glyph file cannot be read, this page has no glyphs but keeps its index.
    if (const std::optional<std::vector<uint8_t>> bytes = Files.ReadAll(glyphFile)) {
        ReadGlyphs(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                   glyphFile, page);
    }
}

// Records of code, the glyph's own character (not used), x, y, width and height. A record that
// does not read as numbers is taken as a word followed by the character spacing.
void BitmapFont::ReadGlyphs(std::string_view text, const std::string& fileName, int page) {
    Words words(text);
    while (true) {
        // The record holds code, x, y, width and height. Field 0 goes to record[0], field 1 is
        // skipped, and fields 2 to 5 go to record[1..4]. For example, the words "65 A 10 20 8 12"
        // give code 65, x 10, y 20, width 8 and height 12.
        int64_t record[5] = {};
        std::optional<std::string_view> word = words.Next();
        if (!word) {
            return;
        }
        bool numbers = true;
        for (int field = 0; field < 6 && numbers; ++field) {
            if (field > 0 && !(word = words.Next())) {
                // The file ends inside a record: cut short, and its later glyphs are lost.
                Warn("BitmapFont: %s ends inside a glyph record: it is cut short\n",
                     fileName.c_str());
                return;
            }
            if (field == 1) {
                continue; // the glyph's own character
            }
            const std::optional<int64_t> value = ParseInteger(*word);
            if (value) {
                record[field == 0 ? 0 : field - 1] = *value;
            } else {
                numbers = false;
            }
        }
        if (numbers) {
            AddGlyph(fileName, page, record);
            continue;
        }
        // The word that failed names a setting; the integer after it is the spacing.
        const std::optional<std::string_view> valueWord = words.Next();
        const std::optional<int64_t> value = valueWord ? ParseInteger(*valueWord) : std::nullopt;
        if (!value || *value < std::numeric_limits<int32_t>::min() ||
            *value > std::numeric_limits<int32_t>::max()) {
            return;
        }
        spacing = static_cast<float>(*value);
    }
}

void BitmapFont::AddGlyph(const std::string& fileName, int page, const int64_t (&record)[5]) {
    const auto [code, x, y, width, height] = record;
    const char* refusal = nullptr;
    // These bounds keep every field within its Glyph type: the code in char16_t, x and y in
    // int16_t, and the width in uint8_t.
    if (code < 0 || code > 0xFFFF) {
        refusal = "its code is outside 0..65535";
    } else if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX) {
        refusal = "its cell lies beyond 16-bit coordinates";
    } else if (width < 0 || height < 0) {
        refusal = "its size is negative";
    } else if (width > 255) {
        refusal = "it is wider than 255";
    } else if (height > std::numeric_limits<int32_t>::max()) {
        refusal = "it is too tall";
    }
    if (refusal != nullptr) {
        Warn("BitmapFont: %s: glyph %lld skipped: %s\n", fileName.c_str(),
             static_cast<long long>(code), refusal);
        return;
    }
    if (page == 0) {
        // Only accepted glyphs of page 0 are counted; FontSlot::get requires the count to be
        // non-zero.
        ++firstPageGlyphs;
    }
    // A later record with the same code overwrites this slot.
    Glyph& glyph = Slot(static_cast<char16_t>(code));
    glyph.code = static_cast<int32_t>(code);
    glyph.x = static_cast<int16_t>(x);
    glyph.y = static_cast<int16_t>(y);
    glyph.width = static_cast<uint8_t>(width);
    glyph.page = static_cast<int16_t>(page);
    // lineHeight is the first accepted glyph's height. Every quad and TextRect use it instead of
    // each glyph's own height, which is not stored.
    if (lineHeight == 0) {
        lineHeight = static_cast<int32_t>(height);
    }
}

void BitmapFont::BorrowOtherCase() {
    // Only a slot with no glyph is filled, so letters the font defines itself are kept. Lowercase
    // is filled from uppercase first, then uppercase from lowercase, so a letter present in only
    // one case ends up in both.
    const auto borrow = [this](char16_t to, char16_t from) {
        const Glyph* source = FindGlyph(from);
        if (FindGlyph(to) != nullptr || source == nullptr) {
            return;
        }
        const Glyph copy = *source;
        Glyph& target = Slot(to);
        target.code = to;
        target.x = copy.x;
        target.y = copy.y;
        target.width = copy.width;
        target.page = copy.page;
    };
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        borrow(letter, static_cast<char16_t>(letter - u'a' + u'A'));
    }
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        borrow(letter, static_cast<char16_t>(letter - u'A' + u'a'));
    }
}

Glyph& BitmapFont::Slot(char16_t code) {
    // code >> 8 picks one of 256 blocks and code & 0xFF picks the entry, so U+0141 is block 1,
    // entry 0x41. A block is allocated on its first write.
    std::unique_ptr<GlyphBlock>& block = glyphs[code >> 8];
    if (!block) {
        block = std::make_unique<GlyphBlock>();
    }
    return (*block)[code & 0xFFu];
}

const Glyph* BitmapFont::FindGlyph(char16_t code) const {
    const std::unique_ptr<GlyphBlock>& block = glyphs[code >> 8];
    if (!block) {
        return nullptr;
    }
    const Glyph& glyph = (*block)[code & 0xFFu];
    // A width of 0 marks an empty slot, so a glyph of width 0 from the file is never found.
    return glyph.width != 0 ? &glyph : nullptr;
}

void BitmapFont::CreateVertexBuffer() {
    RenderDevice& state = Renderer::State();
    // Without a device no buffer is made, and BeginDraw then writes nothing.
    if (state.device) {
        state.device->CreateVertexBuffer(kVertexCount * kQuadVertexStride, kQuadVertexFormat,
                                         vertexBuffer);
    }
}

void BitmapFont::DrawText(std::string_view text, float x, float y, float z, uint32_t colour) {
    DrawTextEx(text, x, y, z, colour, colour, 1.0f);
}

void BitmapFont::DrawTextEx(std::string_view text, float x, float y, float z, uint32_t colourTop,
                            uint32_t colourBottom, float scale) {
    if (!App.renderFonts || text.empty()) {
        return;
    }
    const std::string_view translated = StringTable::Translate(text);
    // A text longer than kMostDrawnBytes after translation is not drawn at all; it is not cut
    // short.
    if (translated.size() > kMostDrawnBytes) {
        return;
    }
    // This decodes into the font's own buffer, at most kMostCharacters UTF-16 units; count is how
    // many were written.
    const std::size_t count = Utf8ToWide(translated, decoded, kMostCharacters);
    // There is one pass per valid page. Each pass walks the whole text and advances the pen the
    // same way, but writes quads only for glyphs on that page, so a text that spans pages binds
    // each texture once.
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (!pages[page].valid) {
            continue;
        }
        const ProfileScope profile("BitmapFont::DrawTextEx");
        BeginDraw(static_cast<int>(page));
        float pen = x;
        for (std::size_t i = 0; i < count; ++i) {
            const Glyph* glyph = FindGlyph(decoded[i]);
            if (glyph == nullptr) {
                // A font cut short or damaged loses glyphs: said once for the font.
                if (!missingGlyphTold && decoded[i] > u' ') {
                    missingGlyphTold = true;
                    Warn("%s has no glyph for U+%04X: the font's texts lack it\n",
                         glyphFile.c_str(), static_cast<unsigned>(decoded[i]));
                }
                continue;
            }
            if (static_cast<std::size_t>(glyph->page) == page) {
                WriteQuad(*glyph, pen, y, z, colourTop, colourBottom, scale);
            }
            // Example: a glyph 8 wide with spacing 1 at scale 2 moves the pen 18.
            pen += (static_cast<float>(glyph->width) + spacing) * scale;
        }
        EndDraw();
    }
}

TextRectangle BitmapFont::TextRect(std::string_view text, float x, float y, float scale) const {
    std::array<char16_t, kMostCharacters + 1> units;
    // A local buffer is used here, so measuring leaves the font's drawing buffer untouched.
    const std::size_t count = Utf8ToWide(StringTable::Translate(text), units, kMostCharacters);
    float advance = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        if (const Glyph* glyph = FindGlyph(units[i])) {
            advance += (static_cast<float>(glyph->width) + spacing) * scale;
        }
    }
    // The spacing after the last glyph is taken off the right edge. With no glyphs found, right is
    // x - spacing * scale.
    return TextRectangle{x, x + advance - spacing * scale, y,
                         y + static_cast<float>(lineHeight) * scale};
}

void BitmapFont::BeginDraw(int page) {
    if (pages.empty() || page < 0 || static_cast<std::size_t>(page) >= pages.size()) {
        return;
    }
    const ProfileScope profile("BitmapFont::BeginDraw");
    batchCount = 0;
    drawing = true;
    writePointer = nullptr;
    GraphicsDevice* device = Renderer::State().device.get();
    if (device == nullptr || !vertexBuffer) {
        return;
    }
    device->SetTexture(0, pages[static_cast<std::size_t>(page)].Texture());
    device->SetStreamSource(0, vertexBuffer.get(), kQuadVertexStride);
    device->SetVertexShader(kQuadVertexFormat);
    void* data = nullptr;
    // The whole buffer is locked with discard. If the lock fails, writePointer stays null and
    // WriteQuad writes nothing, but EndDraw still resets the stream and texture.
    if (vertexBuffer->Lock(0, 0, &data, kLockDiscard) == kGfxOk) {
        writePointer = static_cast<QuadVertex*>(data);
    }
}

void BitmapFont::WriteQuad(const Glyph& glyph, float pen, float y, float z, uint32_t colourTop,
                           uint32_t colourBottom, float scale) {
    // Quads past kMostQuads are dropped without a warning.
    if (writePointer == nullptr || batchCount >= kMostQuads || pageWidth <= 0 || pageHeight <= 0) {
        return;
    }
    const float w = static_cast<float>(glyph.width) * scale;
    const float h = static_cast<float>(lineHeight) * scale;
    const auto texelsWide = static_cast<float>(pageWidth);
    const auto texelsHigh = static_cast<float>(pageHeight);
    const float uLeft = static_cast<float>(glyph.x) / texelsWide;
    const float vTop = static_cast<float>(glyph.y) / texelsHigh;
    const float uRight = uLeft + static_cast<float>(glyph.width) / texelsWide;
    const float vBottom = vTop + static_cast<float>(lineHeight) / texelsHigh;
    // Half a pixel back, as every quad of the renderer, so texels land on their pixels.
    const float left = pen - 0.5f;
    const float top = y - 0.5f;
    QuadVertex* quad = writePointer + static_cast<std::size_t>(batchCount) * 4;
    // Vertex order is bottom-left, top-left, bottom-right, top-right, matching a triangle strip.
    // The top vertices take colourTop and the bottom ones colourBottom, which gives a vertical
    // gradient.
    quad[0] = QuadVertex{left, top + h, z, colourBottom, uLeft, vBottom};
    quad[1] = QuadVertex{left, top, z, colourTop, uLeft, vTop};
    quad[2] = QuadVertex{left + w, top + h, z, colourBottom, uRight, vBottom};
    quad[3] = QuadVertex{left + w, top, z, colourTop, uRight, vTop};
    ++batchCount;
}

void BitmapFont::EndDraw() {
    if (pages.empty() || !drawing) {
        return;
    }
    const ProfileScope profile("BitmapFont::EndDraw");
    drawing = false;
    GraphicsDevice* device = Renderer::State().device.get();
    if (device == nullptr || !vertexBuffer) {
        return;
    }
    if (writePointer != nullptr) {
        vertexBuffer->Unlock();
        writePointer = nullptr;
        // Each quad is drawn as its own two-triangle strip starting at vertex glyph * 4.
        for (uint32_t glyph = 0; glyph < batchCount; ++glyph) {
            device->DrawPrimitive(PrimitiveType::TriangleStrip, glyph * 4, 2);
        }
    }
    device->SetStreamSource(0, nullptr, kQuadVertexStride);
    Renderer::RestoreStreamSource();
    Renderer::ResetTexture();
}

void BitmapFont::ReleaseAllVertexBuffers() {
    // Both walks cover every font alive in the global list. While a font's vertexBuffer is empty,
    // BeginDraw skips its device setup and nothing is drawn.
    for (BitmapFont* font = firstFont; font != nullptr; font = font->next) {
        font->vertexBuffer.reset();
    }
}

void BitmapFont::RestoreAllVertexBuffers() {
    for (BitmapFont* font = firstFont; font != nullptr; font = font->next) {
        font->CreateVertexBuffer();
    }
}
