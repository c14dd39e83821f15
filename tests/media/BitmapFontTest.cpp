/*
 * Exercises BitmapFont against the recording renderer of RecordingMediaTest. Each test first
 * writes a page image and a ".fnt" text file into `folder`, then calls Load, then checks the
 * glyphs found, the measured rectangles, or the device calls and vertices recorded in `script` by
 * drawing. Page files are named by a base name, then the base name plus 1, 2 and so on. A ".fnt"
 * record reads as code, character, x, y, width and height. Loading page images and vertex buffers
 * needs a renderer, so InitRenderer runs in SetUp after the base fixture's own SetUp.
 */
#include "media/BitmapFont.h"

#include "engine/Application.h"
#include "media/StringTable.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class BitmapFontTest : public RecordingMediaTest {
protected:
    void SetUp() override {
        RecordingMediaTest::SetUp();
        InitRenderer();
    }

    // A font of one 64 x 16 page with these ".fnt" records.
    std::unique_ptr<BitmapFont> FontWith(const std::string& records) {
        // Load's result is not checked here, so cases that skip every glyph still return a font
        // whose log and line height can be inspected.
        folder.Write("f.png", PngFile(SolidImage(64, 16, 0xFFFFFFFFu)));
        folder.Write("f.fnt", records);
        auto font = std::make_unique<BitmapFont>();
        font->Load("f");
        return font;
    }

    std::unique_ptr<BitmapFont> TestFont() {
        WriteFontPage(folder, "gfx/fonts/test", TestFontPage());
        auto font = std::make_unique<BitmapFont>();
        // Load returns the number of pages whose image loaded: a font whose first image is missing
        // still has two pages but returns 1.
        EXPECT_EQ(font->Load("gfx/fonts/test"), 1);
        return font;
    }
};

// A font named to be loaded when used reads its files at its first use, once.
TEST_F(BitmapFontTest, AFontLoadedWhenUsedIsReadAtItsFirstUse) {
    FontSlot slot;
    // Only the name is kept here: the files are written after this call, so a load at this point
    // would find nothing.
    slot.LoadWhenUsed("gfx/fonts/late");
    EXPECT_FALSE(slot == nullptr);
    WriteFontPage(folder, "gfx/fonts/late", TestFontPage());
    // The first get() reads the files; the second get() below must hand back the same pointer
    // rather than load again.
    BitmapFont* const font = slot.get();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Pages().size(), 1u);
    EXPECT_NE(font->FindGlyph(u'A'), nullptr);
    EXPECT_EQ(slot.get(), font);
    slot.reset();
    EXPECT_TRUE(slot == nullptr);
}

// ---------------------------------------------------------------------------------------------
// Font files

struct GlyphExpectation {
    char16_t code;
    std::optional<Glyph> glyph; // none: the font has no glyph for the code
};

struct FontFileCase {
    const char* name;
    std::string records;
    std::vector<GlyphExpectation> glyphs;
    int32_t lineHeight;
    float spacing;
    const char* logged; // a part of the log, or "" for no log at all
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const FontFileCase& c, std::ostream* out) {
    *out << c.name;
}

class FontFiles : public BitmapFontTest, public testing::WithParamInterface<FontFileCase> {};

TEST_P(FontFiles, ReadAsTheRecordsSay) {
    const FontFileCase& c = GetParam();
    const LogCapture log;
    const std::unique_ptr<BitmapFont> font = FontWith(c.records);
    for (const GlyphExpectation& expected : c.glyphs) {
        // The code is traced as a number so a failure names the glyph even when the character is
        // not printable.
        SCOPED_TRACE(static_cast<int>(expected.code));
        const Glyph* glyph = font->FindGlyph(expected.code);
        // ASSERT stops this case before a missing glyph is dereferenced.
        ASSERT_EQ(glyph != nullptr, expected.glyph.has_value());
        if (glyph != nullptr) {
            EXPECT_EQ(glyph->x, expected.glyph->x);
            EXPECT_EQ(glyph->y, expected.glyph->y);
            EXPECT_EQ(glyph->width, expected.glyph->width);
            EXPECT_EQ(glyph->page, expected.glyph->page);
        }
    }
    EXPECT_EQ(font->LineHeight(), c.lineHeight);
    EXPECT_EQ(font->Spacing(), c.spacing);
    const std::string text = log.Text();
    // With no expected message, only lines mentioning "glyph" fail the case, so unrelated log
    // output does not.
    if (std::string(c.logged).empty()) {
        EXPECT_EQ(text.find("glyph"), std::string::npos) << text;
    } else {
        EXPECT_THAT(text, HasSubstr(c.logged));
    }
}

// Record "65 A 1 2 7 12" becomes glyph 65 at x 1, y 2, width 7 on page 0, with height 12 setting
// the line height. In the line-height case the heights are 0, 14 and 20, so the result is 14.
// Widths stop at 255, and x and y must fit -32768..32767. A code of 70000 is skipped rather than
// wrapped to 70000 & 0xFFFF, and -1 is skipped too. The overlong number is followed by 3, which
// becomes the spacing while B is still read. After "spacing wide" nothing more is read, so B is
// absent. A zero-width record adds no glyph but its height still sets the line height of 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontFiles,
    testing::Values(
        FontFileCase{"plain records",
                     "65 A 1 2 7 12\n66 B 9 2 8 12\n",
                     {{u'A', Glyph{65, 1, 2, 7, 0}}, {u'B', Glyph{66, 9, 2, 8, 0}}, {u'Z', {}}},
                     12,
                     0.0f,
                     ""},
        FontFileCase{"spacing word between records",
                     "65 A 0 0 5 10 spacing 2 66 B 5 0 6 11",
                     {{u'A', Glyph{65, 0, 0, 5, 0}}, {u'B', Glyph{66, 5, 0, 6, 0}}},
                     10,
                     2.0f,
                     ""},
        FontFileCase{"the first nonzero height decides the line height",
                     "65 A 0 0 5 0\n66 B 5 0 6 14\n67 C 11 0 6 20\n",
                     {{u'C', Glyph{67, 11, 0, 6, 0}}},
                     14,
                     0.0f,
                     ""},
        FontFileCase{"the glyph's own character may take several bytes",
                     "233 \xC3\xA9 3 4 6 9\n",
                     {{u'\u00E9', Glyph{233, 3, 4, 6, 0}}},
                     9,
                     0.0f,
                     ""},
        FontFileCase{"a width over 255 is skipped",
                     "65 A 0 0 256 10\n66 B 0 0 255 10\n",
                     {{u'A', {}}, {u'B', Glyph{66, 0, 0, 255, 0}}},
                     10,
                     0.0f,
                     "f.fnt: glyph 65 skipped: it is wider than 255"},
        FontFileCase{"a negative width is skipped",
                     "65 A 0 0 -4 10\n",
                     {{u'A', {}}},
                     0,
                     0.0f,
                     "glyph 65 skipped: its size is negative"},
        FontFileCase{"a negative height is skipped and sets no line height",
                     "65 A 0 0 4 -10\n66 B 0 0 4 8\n",
                     {{u'A', {}}, {u'B', Glyph{66, 0, 0, 4, 0}}},
                     8,
                     0.0f,
                     "glyph 65 skipped: its size is negative"},
        FontFileCase{"coordinates beyond 16 bits are skipped",
                     "65 A 40000 0 4 8\n66 B 0 -32769 4 8\n67 C -32768 32767 4 8\n",
                     {{u'A', {}}, {u'B', {}}, {u'C', Glyph{67, -32768, 32767, 4, 0}}},
                     8,
                     0.0f,
                     "glyph 66 skipped: its cell lies beyond 16-bit coordinates"},
        FontFileCase{
            "codes outside 16 bits are skipped",
            "70000 x 0 0 4 8\n-1 y 0 0 4 8\n65535 z 1 1 4 8\n",
            {{u'\xFFFF', Glyph{65535, 1, 1, 4, 0}}, {static_cast<char16_t>(70000 & 0xFFFF), {}}},
            8,
            0.0f,
            "glyph 70000 skipped: its code is outside 0..65535"},
        FontFileCase{"a number too large for any field ends in the spacing rule",
                     "65 A 0 0 4 8 99999999999999999999 3 66 B 4 0 4 8\n",
                     {{u'A', Glyph{65, 0, 0, 4, 0}}, {u'B', Glyph{66, 4, 0, 4, 0}}},
                     8,
                     3.0f,
                     ""},
        FontFileCase{"a setting without an integer ends the reading",
                     "65 A 0 0 4 8\nspacing wide\n66 B 4 0 4 8\n",
                     {{u'A', Glyph{65, 0, 0, 4, 0}}, {u'B', {}}},
                     8,
                     0.0f,
                     ""},
        FontFileCase{"a record cut short by the end is dropped, and told",
                     "65 A 0 0 4 8\n66 B 4 0",
                     {{u'A', Glyph{65, 0, 0, 4, 0}}, {u'B', {}}},
                     8,
                     0.0f,
                     "f.fnt ends inside a glyph record: it is cut short"},
        FontFileCase{"a width of zero is no glyph", "65 A 0 0 0 8\n", {{u'A', {}}}, 8, 0.0f, ""}));

// A letter missing in one case falls back to the other: 'a' gets A's cell and 'B' gets b's. When
// both C and c exist, each keeps its own cell. Neither d nor D exists, so both stay absent.
TEST_F(BitmapFontTest, LettersBorrowTheGlyphOfTheOtherCase) {
    const std::unique_ptr<BitmapFont> font =
        FontWith("65 A 1 0 5 8\n98 b 7 0 6 8\n67 C 20 0 3 8\n99 c 30 0 4 8\n");
    struct Case {
        char16_t letter;
        int16_t x;
        uint8_t width;
    };
    for (const Case c :
         {Case{u'a', 1, 5}, Case{u'B', 7, 6}, Case{u'C', 20, 3}, Case{u'c', 30, 4}}) {
        SCOPED_TRACE(static_cast<char>(c.letter));
        const Glyph* glyph = font->FindGlyph(c.letter);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->x, c.x);
        EXPECT_EQ(glyph->width, c.width);
    }
    EXPECT_EQ(font->FindGlyph(u'd'), nullptr);
    EXPECT_EQ(font->FindGlyph(u'D'), nullptr);
}

// m and m1 both have images, so they become pages 0 and 1. m2 has no image, so loading stops there
// and m3 is never reached. 'a' borrows A from page 0 even though page 1 defines 'b'.
TEST_F(BitmapFontTest, PagesFollowOneAnotherWhileTheirImagesExist) {
    folder.Write("m.png", PngFile(SolidImage(64, 32, 0xFFFFFFFFu)));
    folder.Write("m.fnt", "65 A 0 0 4 8\n");
    folder.Write("m1.png", PngFile(SolidImage(128, 64, 0xFFFFFFFFu)));
    folder.Write("m1.fnt", "66 B 0 0 5 8\n98 b 8 0 5 8\n");
    folder.Write("m2.fnt", "67 C 0 0 6 8\n"); // no image: not a page
    folder.Write("m3.png", PngFile(SolidImage(8, 8, 0xFFFFFFFFu)));
    BitmapFont font;
    EXPECT_EQ(font.Load("m"), 2);
    ASSERT_EQ(font.Pages().size(), 2u);
    EXPECT_EQ(font.FindGlyph(u'A')->page, 0);
    EXPECT_EQ(font.FindGlyph(u'B')->page, 1);
    EXPECT_EQ(font.FindGlyph(u'a')->page, 0);
    EXPECT_EQ(font.FindGlyph(u'C'), nullptr);
}

// n.png is missing and n1.fnt does not exist. Page 0 still reads its glyphs but is marked invalid,
// so A is found. Page 1 loads its image but has no records, so B is absent.
TEST_F(BitmapFontTest, AMissingPageImageOrGlyphFileLeavesTheRestUsable) {
    const LogCapture log;
    folder.Write("n.fnt", "65 A 0 0 4 8\n");
    folder.Write("n1.png", PngFile(SolidImage(16, 16, 0xFFFFFFFFu)));
    BitmapFont font;
    EXPECT_EQ(font.Load("n"), 1);
    EXPECT_THAT(log.Text(), HasSubstr("Could not load texture: n.png"));
    // Page 0 keeps its place, so page 1 stays page 1; its glyphs are simply missing.
    ASSERT_EQ(font.Pages().size(), 2u);
    EXPECT_FALSE(font.Pages()[0].valid);
    EXPECT_TRUE(font.Pages()[1].valid);
    EXPECT_NE(font.FindGlyph(u'A'), nullptr);
    EXPECT_EQ(font.FindGlyph(u'B'), nullptr);
}

// The font holds one reference on each page's texture entry and releases it when destroyed.
TEST_F(BitmapFontTest, DestroyingTheFontGivesItsPagesBack) {
    auto font = TestFont();
    TextureEntry* page = font->Pages()[0].entry;
    EXPECT_EQ(page->referenceCount, 1);
    font.reset();
    EXPECT_EQ(page->referenceCount, 0);
}

// ---------------------------------------------------------------------------------------------
// Measuring

TEST_F(BitmapFontTest, TextRectAddsAdvancesLessOneSpacing) {
    // The table maps the key "str.ab" to "AB", so TextRect measures the looked-up text, 11, not
    // the key.
    StringTable::Clear();
    folder.Write("strings-utf8.txt", "(str.ab \"AB\")\n");
    StringTable::Load();
    const std::unique_ptr<BitmapFont> font = TestFont(); // A 4, B 6, C 5, space 3, spacing 1
    struct Case {
        const char* text;
        float scale;
        float width;
    };
    // Each glyph adds width + 1, and one spacing is taken off the end. "AB" = 5 + 7 - 1 = 11. "A
    // B" = 5 + 4 + 7 - 1 = 15. An empty text gives 0 - 1 = -1. Unknown 'x' and 'é' add nothing.
    // "ABC" at 0.5 gives (5 + 7 + 6 - 1) x 0.5 = 8.5. The height is 8 times the scale.
    const Case cases[] = {
        {"", 1.0f, -1.0f},    {"A", 1.0f, 4.0f},    {"AB", 1.0f, 11.0f},
        {"A B", 1.0f, 15.0f}, {"AxB", 1.0f, 11.0f}, {"A\xC3\xA9", 1.0f, 4.0f},
        {"AB", 2.0f, 22.0f},  {"a", 1.0f, 4.0f},    {"str.ab", 1.0f, 11.0f},
        {"ABC", 0.5f, 8.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextRectangle rect = font->TextRect(c.text, 100.0f, 50.0f, c.scale);
        EXPECT_FLOAT_EQ(rect.left, 100.0f);
        EXPECT_FLOAT_EQ(rect.right - rect.left, c.width);
        EXPECT_FLOAT_EQ(rect.top, 50.0f);
        EXPECT_FLOAT_EQ(rect.bottom, 50.0f + 8.0f * c.scale);
    }
}

TEST_F(BitmapFontTest, OnlyTheFirstCharactersOfALongTextCount) {
    const std::unique_ptr<BitmapFont> font = TestFont();
    // Each 'A' advances 5, so only kMostCharacters of them count, less one spacing; the extra 100
    // are ignored.
    const std::string text(BitmapFont::kMostCharacters + 100, 'A');
    const TextRectangle rect = font->TextRect(text, 0, 0, 1.0f);
    EXPECT_FLOAT_EQ(rect.right, 5.0f * BitmapFont::kMostCharacters - 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST_F(BitmapFontTest, DrawWritesOneStripPerGlyphIntoItsOwnBuffer) {
    const std::unique_ptr<BitmapFont> font = TestFont();
    script.calls.clear();
    script.draws.clear();
    // The arguments are text, x 10, y 20, z 5, top colour kRed, bottom colour kBlue and scale 2.
    font->DrawTextEx("AxB", 10.0f, 20.0f, 5.0f, kRed, kBlue, 2.0f);

    // One lock fills the buffer for the whole text. Each glyph is then a strip of 4 vertices, so
    // B's strip starts at vertex 4. The stream source and texture are put back afterwards.
    EXPECT_THAT(script.calls,
                ElementsAre(testing::StartsWith("SetTexture 0 #"), "SetStreamSource 0 buffer 24",
                            "SetVertexShader 142", "Lock 0 0 Discard", "Unlock",
                            "DrawPrimitive TriangleStrip 0 2", "DrawPrimitive TriangleStrip 4 2",
                            "SetStreamSource 0 none 24", "SetStreamSource 0 buffer 24",
                            "SetTexture 0 #0"));
    ASSERT_EQ(script.draws.size(), 2u);
    // 'A' at the pen, then 'B' after A's advance (4 + 1) x 2; the unknown 'x' adds nothing.
    struct Corner {
        float x, y, u, v;
        uint32_t colour;
    };
    // The test page is 32 pixels wide, so A's right edge at texel 4 samples at u = 4/32.
    const float a = 4.0f / 32.0f;
    // Corners run bottom-left, top-left, bottom-right, top-right. Each x and y is shifted by -0.5:
    // left 10 - 0.5, right 9.5 + 4 x 2, top 20 - 0.5, bottom 19.5 + 8 x 2. Bottom corners take
    // kBlue and top corners take kRed.
    const Corner expectedA[4] = {{9.5f, 35.5f, 0.0f, 1.0f, kBlue},
                                 {9.5f, 19.5f, 0.0f, 0.0f, kRed},
                                 {17.5f, 35.5f, a, 1.0f, kBlue},
                                 {17.5f, 19.5f, a, 0.0f, kRed}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const GfxVertex& vertex = script.draws[0].vertices[i];
        EXPECT_FLOAT_EQ(vertex.x, expectedA[i].x);
        EXPECT_FLOAT_EQ(vertex.y, expectedA[i].y);
        EXPECT_FLOAT_EQ(vertex.z, 5.0f);
        EXPECT_FLOAT_EQ(vertex.u, expectedA[i].u);
        EXPECT_FLOAT_EQ(vertex.v, expectedA[i].v);
        EXPECT_EQ(vertex.diffuse, expectedA[i].colour);
    }
    const GfxVertex& bTopRight = script.draws[1].vertices[3];
    // The pen is at 10, plus A's advance (4 + 1) x 2, plus B's width 6 x 2, less 0.5. B's right
    // texel is 10, giving u 10/32.
    EXPECT_FLOAT_EQ(bTopRight.x, 10.0f + 10.0f + 12.0f - 0.5f);
    EXPECT_FLOAT_EQ(bTopRight.u, 10.0f / 32.0f);
    EXPECT_NE(script.draws[0].texture, 0);
}

TEST_F(BitmapFontTest, EachPageDrawsItsOwnGlyphsWithTheWholeTextsAdvances) {
    folder.Write("p.png", PngFile(SolidImage(32, 8, 0xFFFFFFFFu)));
    folder.Write("p.fnt", "65 A 0 0 4 8\n");
    folder.Write("p1.png", PngFile(SolidImage(32, 8, 0xFFFFFFFFu)));
    folder.Write("p1.fnt", "66 B 8 0 6 8\n");
    BitmapFont font;
    ASSERT_EQ(font.Load("p"), 2);
    script.draws.clear();
    // These files have no spacing word, so the spacing is 0. B takes the pen at 0 and A follows at
    // 6, yet page 0's draw with A comes first.
    font.DrawText("BA", 0.0f, 0.0f, 0.0f, kRed);
    ASSERT_EQ(script.draws.size(), 2u);
    // Page 0 first: its 'A' comes after the 'B' of page 1.
    EXPECT_FLOAT_EQ(script.draws[0].vertices[0].x, 6.0f - 0.5f);
    EXPECT_FLOAT_EQ(script.draws[1].vertices[0].x, -0.5f);
    EXPECT_NE(script.draws[0].texture, script.draws[1].texture);
}

TEST_F(BitmapFontTest, NothingIsDrawnForEmptyOverlongOrSwitchedOffText) {
    const std::unique_ptr<BitmapFont> font = TestFont();
    script.draws.clear();
    font->DrawText("", 0, 0, 0, kRed);
    // A text one byte over kMostDrawnBytes draws nothing at all rather than being cut.
    font->DrawText(std::string(BitmapFont::kMostDrawnBytes + 1, 'A'), 0, 0, 0, kRed);
    App.renderFonts = false;
    font->DrawText("AB", 0, 0, 0, kRed);
    EXPECT_THAT(script.draws, IsEmpty());
    // Measuring goes on with the fonts switched off.
    EXPECT_FLOAT_EQ(font->TextRect("AB", 0, 0, 1.0f).right, 11.0f);

    App.renderFonts = true;
    // At exactly kMostDrawnBytes the text is drawn, one draw per glyph, capped at kMostCharacters.
    font->DrawText(std::string(BitmapFont::kMostDrawnBytes, 'A'), 0, 0, 0, kRed);
    EXPECT_EQ(script.draws.size(), static_cast<std::size_t>(BitmapFont::kMostCharacters));
}

TEST_F(BitmapFontTest, ALostDeviceTakesTheBuffersAwayAndGivesThemBackEmpty) {
    const std::unique_ptr<BitmapFont> first = TestFont();
    BitmapFont second;
    EXPECT_TRUE(first->HasVertexBuffer());
    // The release reaches every live font, and the restore does too. With `first` and `second`
    // alive, two buffers are created.
    BitmapFont::ReleaseAllVertexBuffers();
    EXPECT_FALSE(first->HasVertexBuffer());
    script.draws.clear();
    first->DrawText("AB", 0, 0, 0, kRed); // harmless without a buffer
    EXPECT_THAT(script.draws, IsEmpty());

    script.calls.clear();
    BitmapFont::RestoreAllVertexBuffers();
    EXPECT_EQ(script.CallsStartingWith("CreateVertexBuffer 1572864 142").size(), 2u);
    EXPECT_TRUE(first->HasVertexBuffer());
    first->DrawText("AB", 0, 0, 0, kRed);
    EXPECT_EQ(script.draws.size(), 2u);
}

TEST_F(BitmapFontTest, AFailedBufferLockDrawsNothingAndRestoresTheRenderer) {
    const std::unique_ptr<BitmapFont> font = TestFont();
    // Only the next vertex lock fails, so later tests draw normally.
    script.failVertexLocks = 1;
    script.calls.clear();
    script.draws.clear();
    font->DrawText("AB", 0, 0, 0, kRed);
    EXPECT_THAT(script.draws, IsEmpty());
    // Even after the failed lock, the texture and stream source are unset as in a normal draw.
    EXPECT_EQ(script.calls.back(), "SetTexture 0 #0");
    EXPECT_THAT(script.calls, testing::Contains("SetStreamSource 0 none 24"));
}

} // namespace
