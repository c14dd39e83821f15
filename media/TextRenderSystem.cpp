/*
 * Reads a text object's settings and draws it at its linked position, offset by its shift and
 * alignment, in its font, colour and alpha. A chunk with a positive wrap width is split by Layout
 * into lines of the translated text, and Draw aligns each line on its own. Before each of its
 * three passes the system sorts its chunks by zOrder, then draws the visible ones that the pass's
 * postRender/afterAllRender test selects. Each text drawn with a nonzero alpha gives its box to
 * ToolTips, so that tips placed at the frame's end stay off it.
 */
#include "media/TextRenderSystem.h"

#include "engine/FourCC.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "engine/profile.h"
#include "media/BitmapFont.h"
#include "media/RenderChunk.h"
#include "media/StringTable.h"
#include "media/ToolTips.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Marks that the current line has no recorded break point yet.
constexpr std::size_t kNoBreak = static_cast<std::size_t>(-1);

// 0..1 to 0..255, rounded; at least 1 is 255, at most 0 (or not a number) is 0.
uint32_t AlphaByte(float alpha) {
    if (alpha >= 1.0f) {
        return 255;
    }
    if (!(alpha > 0.0f)) {
        return 0;
    }
    // For example, 0.5 gives floor(127.5 + 0.5) = 128.
    return static_cast<uint32_t>(std::floor(alpha * 255.0f + 0.5f));
}

// An unknown name keeps the font passed in, which is MainFont unless an earlier "fontName" chose
// another.
BitmapFont* FontNamed(const std::string& name, BitmapFont* current) {
    if (name == "main") {
        return MainFont.get();
    }
    if (name == "menu") {
        return MenuFont.get();
    }
    if (name == "menu_hi") {
        return MenuHiFont.get();
    }
    if (name == "tooltip") {
        return TooltipFont.get();
    }
    if (name == "cutscene") {
        return CutsceneFont.get();
    }
    return current;
}

// The sort key SortByDepth uses in every pass.
float TextDepth(const TextRenderChunk& chunk) {
    return chunk.zOrder;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Chunk

TextRenderChunk::TextRenderChunk() : font(MainFont.get()) {}

// Only a 'POSI' dependency is kept. If that chunk is not a PositionChunk the cast gives null, and
// Draw then draws nothing.
void TextRenderChunk::Link(SystemChunk* dependency) {
    if (dependency->system != nullptr && dependency->system->id == FourCC("POSI")) {
        position = dynamic_cast<PositionChunk*>(dependency);
    }
}

// Non-list elements and unknown names are skipped. A key given twice keeps its last value.
void TextRenderChunk::Init(const ParconCursor& cursor) {
    ParconCursor element = cursor;
    while (element.Next()) {
        const std::optional<ParconList> list = element.GetList();
        if (!list) {
            continue;
        }
        ParconCursor key(list, 0);
        const std::string name = key.GetListName();
        if (name == "alpha") {
            alpha = key.NextFloat(true, 0.0f);
        } else if (name == "zOrder") {
            zOrder = key.NextFloat(true, 0.0f);
        } else if (name == "scale") {
            // The read value becomes both the current scale and the base scale.
            scale = baseScale = key.NextFloat(true, 0.0f);
        } else if (name == "postRender") {
            postRender = key.NextInt(true, 0) != 0;
        } else if (name == "afterAllRender") {
            afterAllRender = key.NextInt(true, 0) != 0;
        } else if (name == "text") {
            text = key.NextString(true, "");
        } else if (name == "fontName") {
            fontName = key.NextString(true, "");
            font = FontNamed(fontName, font);
        } else if (name == "color") {
            const auto red = static_cast<uint32_t>(key.NextInt(true, 0));
            const auto green = static_cast<uint32_t>(key.NextInt(true, 0));
            const auto blue = static_cast<uint32_t>(key.NextInt(true, 0));
            // Each component is cut to 8 bits (300 becomes 44). The alpha byte stored here is
            // replaced at draw time by AlphaByte(alpha).
            colour = 0xFF000000u | (red & 0xFFu) << 16 | (green & 0xFFu) << 8 | (blue & 0xFFu);
        } else if (name == "shift") {
            shiftX = key.NextFloat(true, 0.0f);
            shiftY = key.NextFloat(true, 0.0f);
        } else if (name == "align") {
            align = key.NextInt(true, 0);
        } else if (name == "width") {
            wrapWidth = key.NextFloat(true, 0.0f);
        }
    }
}

// Worked case: wrap 50, "aa bb cc" with each word 20 wide. The spaces record breaks at 1 and 4. At
// the end "aa bb cc" measures 70, so line [0,5) is taken and scanning restarts at 6. Then "cc"
// fits and becomes the last line [6,8).
void TextRenderChunk::Layout() {
    lines.clear();
    laidOutWidth = 0.0f;
    laidOutHeight = 0.0f;
    laidOut.assign(StringTable::Translate(text));
    // Without a font, the lines stay empty and both sizes stay zero.
    if (font == nullptr) {
        return;
    }
    const std::string_view all = laidOut;
    float pieceWidth = 0.0f;
    float pieceHeight = 0.0f;
    const auto measure = [&](std::size_t first, std::size_t end) {
        const TextRectangle rect = font->TextRect(all.substr(first, end - first), 0, 0, scale);
        pieceWidth = rect.right - rect.left;
        pieceHeight = rect.bottom - rect.top;
    };
    std::size_t start = 0;
    std::size_t lastBreak = kNoBreak; // the last byte before a space at which the line fits
    // A bar and the end of the text end a piece as a space does, so that every piece is
    // measured before it is taken as a line.
    for (std::size_t i = 0;;) {
        const bool atEnd = i >= all.size();
        const char c = atEnd ? '\0' : all[i];
        if (atEnd || c == ' ' || c == '|') {
            measure(start, std::min(i, all.size()));
            // The line keeps everything up to the last fitting break. The next line starts after
            // the single space there, and scanning resumes from that point so the rest is measured
            // afresh.
            if (pieceWidth > wrapWidth && lastBreak != kNoBreak) {
                lines.push_back(Line{start, lastBreak + 1});
                start = lastBreak + 2;
                lastBreak = kNoBreak;
                i = start;
                continue;
            }
            if (atEnd) {
                break;
            }
            if (c == '|' || pieceWidth > wrapWidth) {
                // A bar ends its line; so does a word wider than the whole line, alone on it.
                lines.push_back(Line{start, i});
                // The bar or space itself belongs to neither line.
                start = i + 1;
                lastBreak = kNoBreak;
                i = start;
                continue;
            }
            // A space at a line's start records no break, which would otherwise give an empty
            // line.
            if (i > start) {
                lastBreak = i - 1;
            }
        }
        ++i;
    }
    // The last line, measured last.
    lines.push_back(Line{start, all.size()});
    // The height is the line count times the height of the last piece measured.
    laidOutHeight = static_cast<float>(lines.size()) * pieceHeight;
    laidOutWidth = lines.size() > 1 ? wrapWidth : pieceWidth;
}

// Align 1 centres on the position plus centringWidth: width 41 with centringWidth 0 gives -20.5,
// floored to -21 when unscaled. Align 3 centres only in the main pass and right-aligns in the late
// ones.
float TextRenderChunk::LeftOffset(float width, TextPass pass) const {
    float xo = 0.0f;
    if (align == 1 || (align == 3 && pass == TextPass::Main)) {
        xo = -(centringWidth + width) / 2.0f;
    } else if (align == 2 || align == 3) {
        xo = -width;
    }
    return scale == 1.0f ? std::floor(xo) : xo;
}

void TextRenderChunk::Draw(TextPass pass) {
    // Nothing is drawn until the object is visible, has a font and has been linked to a position.
    if (!visible || font == nullptr || position == nullptr) {
        return;
    }
    const TextRectangle whole = font->TextRect(text, 0, 0, scale);
    const float w = whole.right - whole.left;
    const float h = whole.bottom - whole.top;
    const float xo = LeftOffset(w, pass);
    float yo = 0.0f;
    if (align == 3) {
        // In the main pass the text is centred vertically about half the shift. In the late passes
        // it sits wholly above the position.
        yo = pass == TextPass::Main ? (shiftY - h) / 2.0f : -h;
    }
    // The stored RGB is kept and its alpha byte comes from alpha.
    const uint32_t argb = AlphaByte(alpha) << 24 | (colour & 0x00FFFFFFu);
    const float x = position->x + xo + shiftX;
    const float y = position->y + yo + shiftY;
    // A wrap width of zero, below zero or not a number draws one line.
    if (!(wrapWidth > 0.0f)) {
        font->DrawTextEx(text, x, y + extraYOffset, zOrder, argb, argb, scale);
        // A fully transparent text does not push tips away.
        if (AlphaByte(alpha) != 0) {
            ToolTips::KeepClearOf({x, x + w, y + extraYOffset, y + extraYOffset + h});
        }
        return;
    }
    // The text is laid out again on every draw, so changes to the text or the scale show at once.
    Layout();
    if (AlphaByte(alpha) != 0) {
        // Every line lies within the one-line width of the whole text.
        ToolTips::KeepClearOf({x, x + w, y, y + static_cast<float>(lines.size()) * h});
    }
    const std::string_view all = laidOut;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        const std::string_view piece = all.substr(line.first, line.end - line.first);
        // Each line is aligned on its own: placed by the whole text's one-line width, a wrapped
        // line would start that far left of its box.
        float lineX = x;
        if (align != 0) {
            const TextRectangle rect = font->TextRect(piece, 0, 0, scale);
            const bool right = align == 2 || (align == 3 && pass != TextPass::Main);
            // Right alignment moves by the whole difference, centring by half. With w = 100 and a
            // 60-wide centred line, x already lies 50 left of the position and lineX is 20 further
            // right, so the line is centred too.
            lineX += (w - (rect.right - rect.left)) * (right ? 1.0f : 0.5f);
            if (scale == 1.0f) {
                lineX = std::floor(lineX);
            }
        }
        // Line k is drawn k one-line heights of the whole text below the first.
        font->DrawTextEx(piece, lineX, y + static_cast<float>(k) * h, zOrder, argb, argb, scale);
    }
}

// ---------------------------------------------------------------------------------------------
// System

TextRenderSystem::TextRenderSystem(ObjectsManager* owner) : System(owner, FourCC("TEXT")) {
    // This dependency is what gives Link the position chunk.
    dependencies.push_back(FourCC("POSI"));
}

// The chunks are re-sorted every pass, so zOrder changes between passes take effect.
template <typename Selected>
void TextRenderSystem::SortAndDraw(TextPass pass, Selected selected) {
    SortByDepth<TextRenderChunk>(KeptChunks(), TextDepth);
    for (std::size_t i = 0; i < Chunks().size(); ++i) {
        auto* chunk = static_cast<TextRenderChunk*>(Chunks()[i]);
        if (chunk->visible && selected(*chunk)) {
            chunk->Draw(pass);
        }
    }
}

void TextRenderSystem::Render() {
    const ProfileScope profile("TextRenderSystem::Render");
    // A chunk with both late flags is drawn in both late passes and never in the main one.
    SortAndDraw(TextPass::Main, [](const TextRenderChunk& chunk) {
        return !chunk.postRender && !chunk.afterAllRender;
    });
}

void TextRenderSystem::PostRender() {
    SortAndDraw(TextPass::Post, [](const TextRenderChunk& chunk) { return chunk.postRender; });
}

void TextRenderSystem::AfterRender() {
    SortAndDraw(TextPass::AfterAll,
                [](const TextRenderChunk& chunk) { return chunk.afterAllRender; });
}

SystemChunk* TextRenderSystem::CreateChunk(uint32_t index) {
    // KeepChunk takes ownership; the returned pointer stays with the system.
    SystemChunk* chunk = KeepChunk(std::make_unique<TextRenderChunk>());
    chunk->index = index;
    return chunk;
}
