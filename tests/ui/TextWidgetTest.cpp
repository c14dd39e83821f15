// The widgets that need a font: text buttons, measured and drawn in the tests' bitmap font,
// frames, drawn around their text on the recording graphics device, and the text input's caret.

#include "engine/CollisionsSystem.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/MouseState.h"
#include "mainloop/MainLoop.h"
#include "media/BitmapFont.h"
#include "media/Renderer.h"
#include "media/TextRenderSystem.h"
#include "media/TextureManager.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/os/Keys.h"
#include "platform/os/Seams.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/ui/UiFixture.h"
#include "ui/UIButton.h"
#include "ui/UIDecoredLabel.h"
#include "ui/UIInput.h"
#include "ui/UILabel.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Fixture for the text widgets. It installs the recording graphics device on `script` and loads
// two fonts from the same test page under different names, so each font has its own texture. It
// also writes a `ui_objects` script that defines `Word` as a text button and gives frames the menu
// font.
class TextWidgets : public UiTest {
protected:
    // Each font's page is written under `data/` before `Load` is given the same path without that
    // prefix, so the page has to exist on disk before the font reads it.
    void SetUp() override {
        UiTest::SetUp();
        ResetMedia();
        UseRecordingGraphics(script);
        Seams().desktop = DesktopMode{1920, 1080, false};
        Renderer::Init(1024, 768, PixelFormat::X8R8G8B8, nullptr, true);
        WriteFontPage(folder, "data/gfx/fonts/menu", TestFontPage());
        MenuFont = std::make_unique<BitmapFont>();
        MenuFont->Load("gfx/fonts/menu");
        // A page of its own, so that its glyphs are told apart by their texture.
        WriteFontPage(folder, "data/gfx/fonts/menu_hi", TestFontPage());
        MenuHiFont = std::make_unique<BitmapFont>();
        MenuHiFont->Load("gfx/fonts/menu_hi");
        WriteData("gfx/interface/cutscene_frame.jpg", JpegFile(SolidImage(64, 64, 0xFF808080u)));
        // Declares `Word` as a `UITextButton` with position, keyboard, text (font `menu`) and
        // collision chunks, and `UIFrame` with position and text. The screens below build their
        // objects from these names.
        WriteData("scripts/ui_objects.txt",
                  "(Final (Word UITextButton (POSI) (KEYB) (TEXT (fontName menu)) (COLI))"
                  "       (UIFrame (POSI) (TEXT (fontName menu))))");
    }
    // Media is reset after the base teardown, so the next test starts with no fonts or textures
    // loaded.
    void TearDown() override {
        UiTest::TearDown();
        ResetMedia();
    }

    // Casts the layer's first object to `T`. A reference `dynamic_cast` throws `std::bad_cast` on
    // a wrong type, so a screen built with the wrong object fails the test. The layer must hold at
    // least one object.
    template <typename T>
    static T& First(UserInterface& layer) {
        return dynamic_cast<T&>(*layer.Objects()[0]);
    }
    // Fetches the object's `TEXT` chunk through `RequireChunk`.
    static TextRenderChunk& Text(Object& object) {
        return object.RequireChunk<TextRenderChunk>(FourCC("TEXT"));
    }
    // Fetches the object's `COLI` chunk, whose bounds are relative to the object's position.
    static CollisionChunk& Region(Object& object) {
        return object.RequireChunk<CollisionChunk>(FourCC("COLI"));
    }
    // The quads drawn by one frame of the layer with this texture.
    std::vector<RecordedDraw> DrawsOf(UserInterface& layer, const GfxTexture* texture) {
        // Cleared first so that only this frame's draws are counted. Both `Render` and
        // `PostRender` are run so that quads drawn in either pass are caught. The recorded quads
        // are then matched against the texture's recorded id.
        script.draws.clear();
        layer.Render();
        layer.PostRender();
        std::vector<RecordedDraw> drawn;
        for (const RecordedDraw& draw : script.draws) {
            if (draw.texture == RecordedTextureId(texture)) {
                drawn.push_back(draw);
            }
        }
        return drawn;
    }

    // The recording device fills this with every draw, once `SetUp` has handed it to
    // `UseRecordingGraphics`.
    RecordingScript script;
};

TEST_F(TextWidgets, TextButtonKeysAreRead) {
    // The first button sets every `Data` key and the second sets none, so the second shows the
    // defaults. The colour 300 20 10 keeps 0x2C, 0x14 and 0x0A (300 is 0x12C) under an alpha of
    // 0xFF.
    WriteScreen("t", "(Word (TEXT (text A)) (Data (textSource NAME) (hilightColor 300 20 10) "
                     "(updateRegion 0) (fadeInStart 1) (fadeInTime 2) (fadeOutStart 5) "
                     "(fadeOutTime 3)))"
                     "(Word (TEXT (text A)))");
    UserInterface& layer = Layer(mui, "t");
    const auto& given = dynamic_cast<UITextButton&>(*layer.Objects()[0]);
    EXPECT_EQ(given.textSource, FourCC("NAME"));
    EXPECT_EQ(given.highlightColour, 0xFF2C140Au); // each value cut to its low 8 bits
    EXPECT_TRUE(given.highlightGiven);
    EXPECT_FALSE(given.updateRegion);
    EXPECT_FLOAT_EQ(given.fades.inStart, 1.0f);
    EXPECT_FLOAT_EQ(given.fades.outTime, 3.0f);
    const auto& plain = dynamic_cast<UITextButton&>(*layer.Objects()[1]);
    // With no keys given, the button has no text source, no highlight and a region that keeps
    // updating, and it falls back to the `ui_hover` and `ui_click` sounds.
    EXPECT_EQ(plain.textSource, 0u);
    EXPECT_FALSE(plain.highlightGiven);
    EXPECT_TRUE(plain.updateRegion);
    EXPECT_EQ(plain.hoverSound, "ui_hover");
    EXPECT_EQ(plain.clickSound, "ui_click");
}

TEST_F(TextWidgets, RegionFromTextFollowsTheAlignmentAndTakesTheClicks) {
    struct Case {
        int align;
        float left;
    };
    // "ABC" in the tests' font is 17 wide and 8 high; centred, its left edge is -floor(8.5).
    const Case cases[] = {{0, 0.0f}, {1, -8.0f}, {2, -17.0f}, {3, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        // `events` collects across the cases, so it is emptied before each screen is built.
        events.clear();
        WriteScreen("t", "(Word (POSI (position 100 100)) (TEXT (text ABC) (align " +
                             std::to_string(c.align) +
                             ")) (Data (clickEvent BGO) (regionFromText)))");
        UserInterface& layer = Layer(mui, "t");
        const CollisionChunk& region = Region(First<UITextButton>(layer));
        EXPECT_FLOAT_EQ(region.left, c.left);
        EXPECT_FLOAT_EQ(region.right, c.left + 17.0f);
        EXPECT_FLOAT_EQ(region.top, 0.0f);
        EXPECT_FLOAT_EQ(region.bottom, 8.0f);
        // The region spans `left` to `left + 17`, so the first click lands 3 past its right edge
        // and misses. For example, with align 1 the region is -8 to 9: the click at x 112 is at
        // offset 12, outside, and the one at 93 is at offset -7, inside. The single `BGO` shows
        // that only the second click was taken. Both clicks use y 104, which falls within rows 0
        // to 8 of the region.
        ClickAt(layer, 100 + c.left + 20, 104); // just right of the text
        ClickAt(layer, 100 + c.left + 1, 104);  // on its first letter
        layer.Update(kStepTime);
        EXPECT_EQ(events, (std::vector<std::string>{"BGO"}));
    }
}

TEST_F(TextWidgets, ATextFromTheLayerReplacesTheTextAndItsRegion) {
    WriteScreen("t", "(Word (POSI (position 100 100)) (TEXT (text A)) "
                     "(Data (textSource NAME) (regionFromText)))"
                     "(Word (POSI (position 100 200)) (TEXT (text A)) "
                     "(Data (textSource NAME) (regionFromText) (updateRegion 0)))");
    UserInterface& layer = Layer(mui, "t");
    // The text is set after the layer is built, so both buttons start with `A` and take `ABC` only
    // through `Update`.
    data[FourCC("NAME")] = "ABC";
    layer.Update(kStepTime);
    auto& updated = dynamic_cast<UITextButton&>(*layer.Objects()[0]);
    auto& fixed = dynamic_cast<UITextButton&>(*layer.Objects()[1]);
    EXPECT_EQ(Text(updated).text, "ABC");
    EXPECT_EQ(Text(fixed).text, "ABC");
    EXPECT_FLOAT_EQ(Region(updated).right, 17.0f);
    // Both buttons take the new text, but only the one whose region updates widens to `ABC`'s 17.
    EXPECT_FLOAT_EQ(Region(fixed).right, 4.0f); // still the width of "A"
}

TEST_F(TextWidgets, HoverChangesColourAndFontAndLeavingChangesThemBack) {
    struct Case {
        const char* what;
        const char* highlight;
        uint32_t hovered;
    };
    const Case cases[] = {
        {"highlight given", "(hilightColor 255 0 0)", 0xFFFF0000u},
        {"no highlight: the colour stays", "", 0xFF0A141Eu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteScreen("t", std::string("(Word (POSI (position 100 100)) (TEXT (text ABC) "
                                     "(color 10 20 30)) (Data (regionFromText) ") +
                             c.highlight + "))");
        UserInterface& layer = Layer(mui, "t");
        TextRenderChunk& text = Text(First<UITextButton>(layer));
        // The mouse is moved away first so that the starting colour is the plain one: 10 20 30
        // gives 0xFF0A141E. The point (105, 104) then lies inside the region 100–117 by 100–108.
        MoveTo(layer, 500, 500);
        EXPECT_EQ(text.colour, 0xFF0A141Eu);
        EXPECT_EQ(text.font, MenuFont.get());
        MoveTo(layer, 105, 104);
        EXPECT_EQ(text.colour, c.hovered);
        EXPECT_EQ(text.font, MenuHiFont.get());
        // The hover font is the one named with `_hi` added, here `menu_hi`.
        EXPECT_EQ(text.fontName, "menu_hi");
        // Drawn in the hover colour by the highlight font.
        const auto drawn = DrawsOf(layer, MenuHiFont->Pages()[0].Texture());
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn[0].vertices[0].diffuse, c.hovered);
        MoveTo(layer, 500, 500);
        EXPECT_EQ(text.colour, 0xFF0A141Eu);
        EXPECT_EQ(text.font, MenuFont.get());
        EXPECT_EQ(text.fontName, "menu");
        // Once the mouse leaves, the quads come from the plain `menu` page again.
        EXPECT_FALSE(DrawsOf(layer, MenuFont->Pages()[0].Texture()).empty());
    }
}

TEST_F(TextWidgets, TextButtonsFadeAndFollowTheirEnabledId) {
    WriteScreen("t", "(Word (TEXT (text A)) (Data (fadeInStart 0.5) (fadeInTime 1) "
                     "(fadeOutStart 2) (fadeOutTime 1)))"
                     "(Word (TEXT (text B)) (Data (enabled ENAB)))");
    UserInterface& layer = Layer(mui, "t");
    TextRenderChunk& faded = Text(*layer.Objects()[0]);
    TextRenderChunk& bound = Text(*layer.Objects()[1]);
    struct Case {
        float until;
        float alpha;
        bool visible;
    };
    // For the faded button, alpha rises from 0 at 0.5 s to 1 at 1.5 s, holds, and falls from 2 s
    // to 0 at 3 s, so 1.0 and 2.5 sit halfway. At 0.25 and 3.5 the alpha is 0 and the button is
    // hidden.
    const Case cases[] = {
        {0.25f, 0.0f, false}, {1.0f, 0.5f, true},  {1.75f, 1.0f, true},
        {2.5f, 0.5f, true},   {3.5f, 0.0f, false},
    };
    float clock = 0.0f;
    // Set before any update, so the button bound to `ENAB` stays shown throughout the fade checks.
    data[FourCC("ENAB")] = "1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.until);
        // Steps until the clock is within half a step of the target, landing on the nearest whole
        // step. The 0.02 tolerance covers what is left over.
        while (clock + kStepTime / 2 < c.until) {
            layer.Update(kStepTime);
            clock += kStepTime;
        }
        EXPECT_NEAR(faded.alpha, c.alpha, 0.02f);
        EXPECT_EQ(faded.visible, c.visible);
        EXPECT_TRUE(bound.visible);
    }
    // Switching the id to `0` and back shows that visibility follows it on every update, in both
    // directions.
    data[FourCC("ENAB")] = "0";
    layer.Update(kStepTime);
    EXPECT_FALSE(bound.visible);
    data[FourCC("ENAB")] = "1";
    layer.Update(kStepTime);
    EXPECT_TRUE(bound.visible);
}

TEST_F(TextWidgets, FramesGrowOutOfTheirCentreByTheirFadeTimes) {
    struct Case {
        const char* fades;
        float factor;
    };
    // The clock stays at zero, so each case's growth factor is fixed. That same factor scales the
    // frame's alpha (f × 255).
    const Case cases[] = {
        {"", 1.0f},                                  // fades off: drawn full
        {"(fadeInStart 0.15) (fadeInTime 1)", 0.5f}, // half grown, for ever
        {"(fadeInStart 0.25) (fadeInTime 1)", 1 / 6.0f},
        {"(fadeInStart 1) (fadeInTime 1)", 1.0f},   // long before the fade-in: full
        {"(fadeOutStart 0) (fadeOutTime 0)", 1.0f}, // at the end of the fade-out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fades);
        WriteScreen("f", std::string("(UIFrame (TEXT (text A)) (Data (position 100 200) "
                                     "(width 500) (height 60) (zOrder 7) (align 2) ") +
                             c.fades + "))");
        UserInterface& layer = Layer(mui, "f");
        auto& frame = First<UIFrame>(layer);
        EXPECT_EQ(frame.align, 2);
        for (int step = 0; step < 10; ++step) {
            layer.Update(kStepTime); // its clock does not run
        }
        const auto drawn = DrawsOf(layer, frame.texture.Texture());
        // Nine quads: four corners, four edges and the stretched centre, which sits fifth (index
        // 4).
        ASSERT_EQ(drawn.size(), 9u);
        const float f = c.factor;
        const GfxVertex& corner = drawn[0].vertices[0];
        // Vertices lie half a pixel up and left, hence the +0.5. The frame's border starts 24 px
        // outside its position. At f = 0.5, the left edge is 76 + 0.5 × 200 = 176.
        EXPECT_NEAR(corner.x + 0.5f, 100 - 24 + (1 - f) * 500 * 0.4f, 1e-3f);
        EXPECT_FLOAT_EQ(corner.y + 0.5f, 200 - 24);
        EXPECT_FLOAT_EQ(corner.z, 7.0f);
        EXPECT_NEAR(static_cast<int>(corner.diffuse >> 24), f * 255, 1.0f);
        // The stretched centre: the grown width; the middle row: the height.
        const std::vector<GfxVertex>& centre = drawn[4].vertices;
        // At f = 0.5, the centre is 200 + 100 + 40 = 340 wide. Only 80% of the width grows; the
        // other 20% and the 40 px are always there.
        EXPECT_NEAR(centre[2].x - centre[0].x, 500 * 0.8f * f + 500 * 0.2f + 40, 1e-3f);
        EXPECT_NEAR(centre[2].y - centre[0].y, 60.0f, 1e-3f);
    }
}

TEST_F(TextWidgets, FramesKeepTheirTextAsDefined) {
    // The frame is given a text source, an enabled id and a fade, yet after 30 steps its text and
    // alpha stay as written in `TEXT`.
    WriteScreen("f", "(UIFrame (TEXT (text Hello) (alpha 0.7)) (Data (textSource NAME) "
                     "(enabled SHOW) (fadeInStart 0) (fadeInTime 1) (width 10) (height 10)))");
    UserInterface& layer = Layer(mui, "f");
    data[FourCC("NAME")] = "Other";
    data[FourCC("SHOW")] = "0";
    for (int step = 0; step < 30; ++step) {
        layer.Update(kStepTime);
    }
    const TextRenderChunk& text = Text(First<UIFrame>(layer));
    EXPECT_EQ(text.text, "Hello");
    EXPECT_FLOAT_EQ(text.alpha, 0.7f);
}

} // namespace

namespace {

// A tutorial page's frame holds its "click to go on" hint however short its text, and the hint
// is drawn inside it, centred on it.
TEST_F(TextWidgets, ATutorialFrameHoldsItsClickToGoOnHint) {
    // The hint is drawn in the `tooltip` font. Giving that font a page of its own lets its quads
    // be told apart from the frame's.
    WriteFontPage(folder, "data/gfx/fonts/tooltip", TestFontPage());
    TooltipFont = std::make_unique<BitmapFont>();
    TooltipFont->Load("gfx/fonts/tooltip");
    // Replaces the fixture's object list with `Page` as a `UIDecoredLabel`.
    WriteData("scripts/ui_objects.txt",
              "(Final (Page UIDecoredLabel (POSI) (TEXT (fontName menu))))");
    WriteScreen("t", "(Page (POSI (position 330 340)) (TEXT (text A)) "
                     "(Data (dialogType tutorial) (showClicktoAdvance 1)))");
    // An 8×8 white image and a one-frame `idle` animation, written where the dialog window's
    // animation is read, so the frame has something to draw.
    WriteData("gfx/w.png", PngFile(SolidImage(8, 8, 0xFFFFFFFFu)));
    WriteData("gfx/interface/dialog_window/dialog_window.ani",
              "(fileAnim idle (frame gfx\\w.png 0 0 8 8 0 0))");
    UserInterface& layer = Layer(mui, "t");
    layer.Update(kStepTime);
    auto& page = dynamic_cast<UIDecoredLabel&>(*layer.Objects()[0]);
    // Takes the smallest and largest x over every vertex. If there are no draws, left stays above
    // right, which the `ASSERT_LT` checks below catch.
    const auto extentX = [](const std::vector<RecordedDraw>& draws) {
        float left = 1e9f;
        float right = -1e9f;
        for (const RecordedDraw& draw : draws) {
            for (const GfxVertex& vertex : draw.vertices) {
                left = std::min(left, vertex.x);
                right = std::max(right, vertex.x);
            }
        }
        return std::pair{left, right};
    };
    const auto [frameLeft, frameRight] = extentX(DrawsOf(layer, page.frameTexture.Texture()));
    const auto [hintLeft, hintRight] = extentX(DrawsOf(layer, TooltipFont->Pages()[0].Texture()));
    ASSERT_LT(frameLeft, frameRight);
    ASSERT_LT(hintLeft, hintRight);
    EXPECT_GT(hintLeft, frameLeft);
    EXPECT_LT(hintRight, frameRight);
    // The hint's midpoint must be within 25 px of the frame's midpoint.
    EXPECT_NEAR((hintLeft + hintRight) / 2.0f, (frameLeft + frameRight) / 2.0f, 25.0f);
}

// The caret blinks after the typed name without moving it, whatever the text's alignment: drawn
// with the caret and without, the name starts at the same pixel.
TEST_F(TextWidgets, TheTextInputsCaretBlinksWithoutMovingTheName) {
    // "A" 4 wide and the caret "-" 6 wide, each followed by a spacing of 1.
    FontPage page = TestFontPage();
    page.records = "65 A 0 0 4 8\n45 - 4 0 6 8\nspacing 1\n";
    // Rewrites the `menu` page that `SetUp` wrote and loads the font again, so the new glyph
    // records apply.
    WriteFontPage(folder, "data/gfx/fonts/menu", page);
    MenuFont = std::make_unique<BitmapFont>();
    MenuFont->Load("gfx/fonts/menu");
    WriteData("scripts/ui_objects.txt", "(Final (Name UIInput (POSI) (TEXT (fontName menu))))");
    for (const int align : {0, 1, 2, 3}) {
        SCOPED_TRACE(align);
        WriteScreen("name", "(Name (POSI (position 500 300)) (TEXT (align " +
                                std::to_string(align) + ")))");
        UserInterface& layer = Layer(mui, "name");
        auto& input = First<UIInput>(layer);
        // The name is set directly, without typing.
        input.entered = "AAA";
        // The name's left edge and the glyphs drawn, with the clock in either half of a second.
        const auto drawn = [&](float clock) {
            input.clock = clock;
            // A step of zero keeps the clock at the value just set.
            layer.Update(0.0f);
            float left = 1e9f;
            std::size_t glyphs = 0;
            for (const RecordedDraw& draw : DrawsOf(layer, MenuFont->Pages()[0].Texture())) {
                // Each glyph is one quad of four vertices. With the caret, `AAA` plus `-` gives 4
                // glyphs; without it, 3.
                glyphs += draw.vertices.size() / 4;
                for (const GfxVertex& vertex : draw.vertices) {
                    left = std::min(left, vertex.x);
                }
            }
            return std::make_pair(left, glyphs);
        };
        const auto [withCaret, shownWithCaret] = drawn(0.25f);
        const auto [without, shownWithout] = drawn(0.75f);
        EXPECT_EQ(shownWithCaret, 4u);
        EXPECT_EQ(shownWithout, 3u);
        EXPECT_EQ(withCaret, without);
    }
}

// Typed text is taken from the keys in the order they went down: letters typed faster than the
// game steps, a letter typed twice among them, are all there in their order; Shift makes a
// capital and keeps a digit out; Backspace takes the letter typed before it.
TEST_F(TextWidgets, TheTextInputTakesTheKeysInTheOrderTyped) {
    WriteData("scripts/ui_objects.txt", "(Final (Name UIInput (POSI) (TEXT (fontName menu))))");
    WriteScreen("name", "(Name (POSI (position 500 300)))");
    struct Case {
        const char* name;
        const char* typed; // '^' before a key: with Shift; '<': Backspace
        const char* entered;
    };
    const Case cases[] = {
        {"letters typed twice in one step", "abcaabbcc", "abcaabbcc"},
        {"capitals and a digit with Shift", "^an^na1^2", "AnNa1"},
        {"Backspace in its place", "ab<c", "ac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Releases any key left down by the previous case.
        ReleaseAllKeys();
        UserInterface& layer = Layer(mui, "name");
        auto& input = First<UIInput>(layer);
        // Every key goes down and up before any `Keyboard.Update`, so the whole string is typed
        // within one step. Shift is pressed before a `^` key and released after it. Letters are
        // sent as their upper-case codes. For example, `^an^na1^2` gives `A`, `n`, `N`, `a`, `1`,
        // and the shifted `2` adds nothing.
        for (const char* at = c.typed; *at != '\0'; ++at) {
            const bool shift = *at == '^';
            if (shift) {
                SetKeyDown(kKeyLeftShift, true);
                ++at;
            }
            const int key =
                *at == '<' ? kKeyBackspace : std::toupper(static_cast<unsigned char>(*at));
            SetKeyDown(key, true);
            SetKeyDown(key, false);
            SetKeyDown(kKeyLeftShift, false);
        }
        Keyboard.Update();
        layer.Update(0.0f);
        EXPECT_EQ(input.entered, c.entered);
        // A second keyboard and layer update with no new keys must leave the text unchanged.
        Keyboard.Update();
        layer.Update(0.0f);
        EXPECT_EQ(input.entered, c.entered) << "each key is taken once";
    }
}

} // namespace
