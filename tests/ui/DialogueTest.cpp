// The dialogue process over a location and its pages: the HUD's fade, the shared page clock,
// skipping, the speakers and the hint; and the tutorial text of the locations.

#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/PositionSystem.h"
#include "mainloop/MainLoop.h"
#include "media/BitmapFont.h"
#include "media/RenderChunk.h"
#include "media/Renderer.h"
#include "media/SoundManager.h"
#include "media/TextRenderSystem.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/os/Seams.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/ui/UiFixture.h"
#include "ui/GameTutorial.h"
#include "ui/InGameFlow.h"
#include "ui/ModalProcesses.h"
#include "ui/UIDecoredLabel.h"
#include "ui/UILabel.h"
#include "world/Level.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Class definitions for these tests, written over scripts/ui_objects.txt in SetUp. UISkipButton's
// collision box spans 0 to 1024 by 0 to 768, the whole screen the renderer opens at, so a click
// anywhere reaches it. UITutorial is a UIDecoredLabel whose text uses the main font that SetUp
// loads.
constexpr const char* kDialogueDefinitions = R"(
(Final
  (UITutorial UIDecoredLabel (POSI) (TEXT (fontName main)))
  (Part UIStatic (POSI) (SPRT))
  (Button UIBitmapButton (POSI) (KEYB) (SPRT) (COLI))
  (UISkipButton (POSI) (KEYB) (COLI (left 0) (right 1024) (top 0) (bottom 768)))
  (GameTutorial (POSI) (KEYB) (TEXT (fontName main)))
)
)";

// A process below the dialogue that counts its steps.
class Beneath : public XProcess {
public:
    // Counts its calls so the first-tutorial test can compare them with the three dialogue steps:
    // 3 when the game below ran each step, 0 when it was held.
    void Update(float) override { ++updates; }
    int updates = 0;
};

class Dialogues : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        WriteData("scripts/ui_objects.txt", kDialogueDefinitions);
        WriteData("gfx/w.png", PngFile(SolidImage(8, 8, 0xFFFFFFFFu)));
        // One single-frame animation of the white 8 by 8 image stands for both the dialogue window
        // and the Katya portrait.
        const char* art = "(fileAnim idle (frame gfx\\w.png 0 0 8 8 0 0))";
        WriteData("gfx/interface/dialog_window/dialog_window.ani", art);
        WriteData("gfx/interface/dialog_window/katya.ani", art);
        WriteData("voice.wav", "voice");
        WriteData("gfx/interface/cutscene_frame.jpg", JpegFile(SolidImage(64, 64, 0xFF808080u)));
        WriteFontPage(folder, "data/gfx/fonts/main", TestFontPage());
        MainFont = std::make_unique<BitmapFont>();
        MainFont->Load("gfx/fonts/main");
        // The page clock and the shown flag are not fixture members and outlive a test, so each
        // test starts them at 0 and false; the tests read them directly to follow the pages.
        DialogueClock = 0.0f;
        DialoguePageShown = false;
    }
    // The layers let go of their textures before the media layer goes.
    void TearDown() override {
        UiTest::TearDown();
        ResetMedia();
    }

    // MainUI with the five parts that fade, and one that does not, all opaque.
    void MakeHud() {
        // The five faded parts come first and compass comes last, so HudAlphas()[0..4] are the
        // faded ones and [5] is the one left alone, in the order the screen lists them.
        WriteScreen("hud", "(Part (visName lightstone)) (Part (visName ls_progress))"
                           "(Part (visName holder)) (Part (visName map_pieces))"
                           "(Part (visName options)) (Part (visName compass))");
        Layer(MainUI, "hud");
    }
    std::vector<float> HudAlphas() const {
        std::vector<float> alphas;
        for (const auto& object : MainUI->Objects()) {
            // Reads each MainUI object's SPRT alpha in layer order; every object on the HUD
            // screens written here has a sprite chunk.
            alphas.push_back(object->RequireChunk<RenderChunk>(FourCC("SPRT")).alpha);
        }
        return alphas;
    }
    // One frame as the main loop runs it: Update with the fixed kStepTime, then AfterUpdate. The
    // tests count all time in these steps.
    static void Step(XProcess& process, int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            process.Update(kStepTime);
            process.AfterUpdate();
        }
    }
    int VoicesPlayed() const {
        const std::vector<std::string> files = PlayedFiles();
        return static_cast<int>(std::count(files.begin(), files.end(), "voice"));
    }
    // Indexes the dialogue's page queue, not its objects. Pages leave the queue when skipped, so
    // at() throws std::out_of_range past the end, and the reference cast throws std::bad_cast for
    // anything that is not a UIDecoredLabel.
    static UIDecoredLabel& Page(int index) {
        return dynamic_cast<UIDecoredLabel&>(
            *DialogueUI->PageQueue().at(static_cast<std::size_t>(index)));
    }
    // The quads the renderer has drawn since it opened.
    static int64_t Drawn() { return Renderer::State().drawn; }
    void OpenRenderer() {
        // Draws go to the recording device, whose script the tests read. The desktop is 1920 by
        // 1080 while the game renders at 1024 by 768.
        UseRecordingGraphics(script);
        Seams().desktop = DesktopMode{1920, 1080, false};
        Renderer::Init(1024, 768, PixelFormat::X8R8G8B8, nullptr, true);
    }

    RecordingScript script;
};

TEST_F(Dialogues, TheHudFadesOnceForASpeakerWithTheWindowArtOnly) {
    // A page that fades in late names its speaker from the first step all the same.
    const char* const late = " (fadeInStart 2) (fadeInTime 0.5)";
    struct Case {
        const char* speaker;
        bool windowArt;
        bool fades;
        const char* timing;
    };
    // With window art, Katya, Oracle and an unknown name fade the HUD, while tutorial and empty
    // never do. Without window art nothing fades, and a late fade-in changes none of this.
    const Case cases[] = {
        {"Katya", true, true, ""},     {"Oracle", true, true, ""},
        {"tutorial", true, false, ""}, {"empty", true, false, ""},
        {"Katya", false, false, ""},   {"nobody", true, true, ""},
        {"empty", true, false, late},  {"tutorial", true, false, late},
        {"Katya", true, true, late},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.speaker) + (c.windowArt ? " with" : " without") + " art" +
                     c.timing);
        MakeHud();
        WriteScreen("talk", std::string("(UITutorial (TEXT (text hello)) (Data (dialogType ") +
                                c.speaker + ")" + c.timing + "))");
        std::unique_ptr<DialogUiProc> process =
            DialogUiProc::Create("menus/talk.txt", "", ModalOptions{});
        // Set after Create and before the first step, so every step sees it.
        DialogueUI->windowArt = c.windowArt;
        Step(*process, 14);
        // A faded part loses 4 of alpha a second. After 14 steps it stands at 1 - 56·kStepTime,
        // still above 0; the check after two more steps expects 0.
        const float expected = c.fades ? 1.0f - 14.0f * 4.0f * kStepTime : 1.0f;
        std::vector<float> alphas = HudAlphas();
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(alphas[i], expected, 1e-4f) << i;
        }
        Step(*process, 2);
        alphas = HudAlphas();
        EXPECT_FLOAT_EQ(alphas[0], c.fades ? 0.0f : 1.0f) << "gone after 15 steps";
        EXPECT_FLOAT_EQ(alphas[5], 1.0f) << "not one of the five";
        EXPECT_EQ(process->hudFaded, c.fades);
        // Once faded, a part that comes back stays for the rest of the dialogue.
        MainUI->Objects()[0]->RequireChunk<RenderChunk>(FourCC("SPRT")).alpha = 1.0f;
        // With part 0 put back to full opacity, five more steps leave it there: once hudFaded is
        // set, the fade is not applied again.
        Step(*process, 5);
        EXPECT_FLOAT_EQ(HudAlphas()[0], 1.0f);
        // Both are cleared for each case so the next case builds its own HUD and dialogue. The
        // process goes first, while its layers still exist.
        process.reset();
        DeleteAllLayers();
    }
}

// The fade-in that brings the HUD back ends at full opacity, not at its last step short of it.
TEST_F(Dialogues, TheHudComesBackWholeAfterADialogue) {
    // One Part and one Button, both with sprites, so the fade-out and the return are checked on
    // both kinds.
    WriteScreen("hud", "(Part (visName holder)) (Button (visName lightstone))");
    Layer(MainUI, "hud");
    WriteScreen("talk", "(UITutorial (TEXT (text hello)) (Data (dialogType Katya)))");
    std::unique_ptr<DialogUiProc> process =
        DialogUiProc::Create("menus/talk.txt", "", ModalOptions{});
    DialogueUI->windowArt = true;
    Step(*process, 16);
    // Sixteen steps take both parts to exactly 0 before the dialogue is destroyed.
    ASSERT_THAT(HudAlphas(), ::testing::Each(0.0f));
    process.reset();

    // After 12 steps each part is partway back, between 0.3 and 1. After 30 more steps the last
    // step must land on 1 exactly.
    RestoreHud();
    for (int step = 0; step < 12; ++step) {
        MainUI->Update(kStepTime);
    }
    std::vector<float> alphas = HudAlphas();
    EXPECT_THAT(alphas, ::testing::Each(::testing::AllOf(::testing::Gt(0.3f), ::testing::Lt(1.0f))))
        << "on the way back";
    for (int step = 0; step < 30; ++step) {
        MainUI->Update(kStepTime);
    }
    EXPECT_THAT(HudAlphas(), ::testing::Each(1.0f));
}

TEST_F(Dialogues, PagesShareTheClockWaitForAClickAndFinishOnce) {
    EnsureLayer(MainUI);
    // One page with a voice and a finish event, a later second page, and a skip button. The test
    // follows the shared clock through the first page's fade-in, its wait for a click, the skip,
    // and the second page's arrival.
    WriteScreen("pages",
                "(UITutorial (TEXT (text one)) (Data (soundFile voice.wav) (finishEvent DONE)"
                "  (fadeInStart 0.5) (fadeInTime 0.5) (fadeOutStart 1.2) (fadeOutTime 0.5)))"
                "(UITutorial (TEXT (text two))"
                "  (Data (fadeInStart 2.0) (fadeInTime 0.5) (fadeOutStart 3.0) (fadeOutTime 0.5)))"
                "(UISkipButton)");
    std::unique_ptr<DialogUiProc> process =
        DialogUiProc::Create("menus/pages.txt", "", ModalOptions{});
    // The load gave each page a step of 0; two pages move the clock twice a step.
    Step(*process, 3);
    // So after 3 steps the clock stands at 6·kStepTime, short of the first page's fade-in at 0.5,
    // which is why no voice has played yet.
    EXPECT_NEAR(DialogueClock, 6.0f * kStepTime, 1e-5f);
    EXPECT_EQ(VoicesPlayed(), 0) << "before its fade-in";
    DialogueUI->SkipDialoguePage();
    EXPECT_EQ(DialogueUI->PageQueue().size(), 2u) << "a page still coming cannot be skipped";

    Step(*process, 40);
    EXPECT_TRUE(DialoguePageShown);
    // The clock holds at the first page's fadeInStart + fadeInTime, 0.5 + 0.5 = 1.0, once its text
    // is fully in.
    EXPECT_FLOAT_EQ(DialogueClock, 1.0f) << "stopped where the page has appeared";
    EXPECT_EQ(VoicesPlayed(), 1);
    EXPECT_FLOAT_EQ(DialogueUI->Objects()[0]->RequireChunk<TextRenderChunk>(FourCC("TEXT")).alpha,
                    1.0f);
    Step(*process, 30);
    EXPECT_FLOAT_EQ(DialogueClock, 1.0f) << "waiting";
    EXPECT_THAT(events, ::testing::Not(::testing::Contains("DONE")));

    // On the click, the shown flag drops, the clock jumps forward to the page's fadeOutStart of
    // 1.2, and the page leaves the queue at once.
    DialogueUI->SkipDialoguePage();
    EXPECT_FALSE(DialoguePageShown);
    EXPECT_FLOAT_EQ(DialogueClock, 1.2f) << "the page's fade-out start";
    EXPECT_EQ(DialogueUI->PageQueue().size(), 1u);
    Step(*process, 60);
    // Over the next 60 steps DONE reaches the events exactly once, and the clock runs on to the
    // second page's 2.0 + 0.5 = 2.5 and holds there.
    EXPECT_EQ(std::count(events.begin(), events.end(), "DONE"), 1) << "to MainUI, once";
    EXPECT_EQ(VoicesPlayed(), 1) << "once a page";
    EXPECT_TRUE(DialoguePageShown) << "the second page waits in turn";
    EXPECT_FLOAT_EQ(DialogueClock, 2.5f);
}

TEST_F(Dialogues, SkippingStopsTheVoiceOfThePageOnScreen) {
    WriteScreen("voice", "(UITutorial (TEXT (text one)) (Data (soundFile voice.wav)"
                         "  (fadeInStart 0.2) (fadeInTime 0.1) (fadeOutStart 2) (fadeOutTime 1)))");
    std::unique_ptr<DialogUiProc> process =
        DialogUiProc::Create("menus/voice.txt", "", ModalOptions{});
    Step(*process, 30);
    ASSERT_TRUE(DialoguePageShown);
    // Taken before the skip, because the skip removes the page from the queue and Page(0) would
    // then be out of range.
    UIDecoredLabel& page = Page(0);
    DialogueUI->SkipDialoguePage();
    EXPECT_TRUE(page.voiceStopped);
    EXPECT_FLOAT_EQ(DialogueClock, 2.0f);
}

TEST_F(Dialogues, APageFromTheStartNeverStopsTheClock) {
    // A page whose fade-in starts at 0 never sets the shown flag, so the clock is never held.
    // Sixty steps of one page carry it to about 1.0, well past the fade-in's end at 0.5, with the
    // text fully in.
    WriteScreen("at_once", "(UITutorial (TEXT (text one))"
                           "  (Data (fadeInStart 0) (fadeInTime 0.5) (fadeOutStart 5)))");
    std::unique_ptr<DialogUiProc> process =
        DialogUiProc::Create("menus/at_once.txt", "", ModalOptions{});
    Step(*process, 60);
    EXPECT_FALSE(DialoguePageShown);
    EXPECT_NEAR(DialogueClock, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(DialogueUI->Objects()[0]->RequireChunk<TextRenderChunk>(FourCC("TEXT")).alpha,
                    1.0f);
}

TEST_F(Dialogues, ZeroLengthFadesAreSteps) {
    // With zero fade times the alpha must be exactly 1 at the fade-in start of 0.1, and exactly 0
    // one step after the skip.
    WriteScreen("steps",
                "(UITutorial (TEXT (text one))"
                "  (Data (fadeInStart 0.1) (fadeInTime 0) (fadeOutStart 0.5) (fadeOutTime 0)))");
    std::unique_ptr<DialogUiProc> process =
        DialogUiProc::Create("menus/steps.txt", "", ModalOptions{});
    const TextRenderChunk& text =
        DialogueUI->Objects()[0]->RequireChunk<TextRenderChunk>(FourCC("TEXT"));
    Step(*process, 10);
    EXPECT_FLOAT_EQ(text.alpha, 1.0f);
    EXPECT_TRUE(DialoguePageShown);
    DialogueUI->SkipDialoguePage();
    Step(*process, 1);
    EXPECT_FLOAT_EQ(text.alpha, 0.0f);
}

TEST_F(Dialogues, SpeakersChooseTheirBoxAndAnUnknownOneDrawsNone) {
    struct Case {
        const char* word;
        const char* stored;
        bool portrait;
        bool drawsBox;
    };
    // word is what the page data says. stored is the dialogType the page keeps, empty for a name
    // it does not know. portrait and drawsBox are what the page should report and draw.
    const Case cases[] = {
        {"Katya", "Katya", true, true},        {"Oakbeard", "Oakbeard", false, true},
        {"tutorial", "tutorial", false, true}, {"empty", "empty", false, false},
        {"Stranger", "", false, false},
    };
    OpenRenderer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        WriteScreen("speaker", std::string("(UITutorial (TEXT (text ABC)) (Data (dialogType ") +
                                   c.word + ")))");
        UserInterface& layer = Layer(DialogueUI, "speaker");
        auto& page = dynamic_cast<UIDecoredLabel&>(*layer.Objects()[0]);
        EXPECT_EQ(page.dialogType, c.stored);
        EXPECT_EQ(page.hasSpeakerPortrait, c.portrait);
        const int64_t before = Drawn();
        page.PostDraw();
        EXPECT_EQ(Drawn() > before, c.drawsBox);
    }
}

// Only the page whose window is open draws: the pages gone and those still to come draw
// nothing, neither box nor hint, so that a long dialogue costs a frame what a short one does.
TEST_F(Dialogues, OnlyThePageOnScreenDrawsItsBox) {
    OpenRenderer();
    // The tooltip font is loaded next to the main one because these pages ask for the
    // click-to-advance hint.
    TooltipFont = std::make_unique<BitmapFont>();
    TooltipFont->Load("gfx/fonts/main");
    for (const std::string speaker : {"Katya", "tutorial"}) {
        SCOPED_TRACE(speaker);
        std::string pages;
        // Page i fades in at 1 + 2i and out at 2 + 2i, so the pages come in at 1, 3 and 5 and go
        // out at 2, 4 and 6.
        for (int i = 0; i < 3; ++i) {
            pages += "(UITutorial (TEXT (text ABC)) (Data (dialogType " + speaker +
                     ") (showClicktoAdvance 1) (fadeInStart " + std::to_string(1 + 2 * i) +
                     ") (fadeInTime 0.5) (fadeOutStart " + std::to_string(2 + 2 * i) +
                     ") (fadeOutTime 0.4)))";
        }
        WriteScreen("long", pages + "(UISkipButton)");
        std::unique_ptr<DialogUiProc> process =
            DialogUiProc::Create("menus/long.txt", "", ModalOptions{});
        // Sixty steps reach the first page, held at 1.5. The skip jumps the clock to 2, and the
        // next 60 steps hold it at the second page's 3 + 0.5.
        Step(*process, 60);
        ASSERT_TRUE(DialoguePageShown);
        DialogueUI->SkipDialoguePage();
        Step(*process, 60);
        ASSERT_TRUE(DialoguePageShown);
        ASSERT_FLOAT_EQ(DialogueClock, 3.5f) << "the second page waits";
        std::vector<bool> drew;
        for (int i = 0; i < 3; ++i) {
            const int64_t quadsBefore = Drawn();
            // Both the renderer's quad count and the recording device's draw list are compared, so
            // a draw by either path counts as drawing.
            const std::size_t drawsBefore = script.draws.size();
            DialogueUI->Objects()[static_cast<std::size_t>(i)]->PostDraw();
            drew.push_back(Drawn() > quadsBefore || script.draws.size() > drawsBefore);
        }
        EXPECT_THAT(drew, ::testing::ElementsAre(false, true, false));
        process.reset();
        DeleteAllLayers();
    }
}

// Pages that arrive at the same moments show one after the other: the pages queued behind the
// one on screen neither show their text, nor draw their box, nor start their voice until it has
// gone, so that many such pages cost what one does.
TEST_F(Dialogues, PagesArrivingTogetherShowOneAtATime) {
    OpenRenderer();
    std::string pages;
    // Three pages with the same timing, all arriving at 0.5 and fully in at 1.0.
    for (int i = 0; i < 3; ++i) {
        pages += "(UITutorial (TEXT (text page" + std::to_string(i) +
                 ")) (Data (dialogType Katya) (soundFile voice.wav) (fadeInStart 0.5)"
                 " (fadeInTime 0.5) (fadeOutStart 1.2) (fadeOutTime 0.5)))";
    }
    WriteScreen("together", pages + "(UISkipButton)");
    std::unique_ptr<DialogUiProc> process =
        DialogUiProc::Create("menus/together.txt", "", ModalOptions{});
    // The skip button, defined without a TEXT chunk, adds no entry, so the vector holds just the
    // three pages in order.
    const auto shown = [] {
        std::vector<bool> texts;
        for (const auto& object : DialogueUI->Objects()) {
            if (const auto* text =
                    dynamic_cast<const TextRenderChunk*>(object->GetChunk(FourCC("TEXT"), 0))) {
                texts.push_back(text->visible && text->alpha > 0.0f);
            }
        }
        return texts;
    };
    const auto drawing = [] {
        std::vector<bool> drew;
        for (std::size_t i = 0; i < 3; ++i) {
            const int64_t before = Drawn();
            DialogueUI->Objects()[i]->PostDraw();
            drew.push_back(Drawn() > before);
        }
        return drew;
    };
    Step(*process, 40);
    ASSERT_TRUE(DialoguePageShown);
    EXPECT_THAT(shown(), ::testing::ElementsAre(true, false, false));
    EXPECT_THAT(drawing(), ::testing::ElementsAre(true, false, false));
    EXPECT_EQ(VoicesPlayed(), 1);

    // The skip moves the clock to 1.2, past the next page's fade-in. One step is then enough for
    // that page to appear and start its voice while the first page still shows.
    DialogueUI->SkipDialoguePage();
    Step(*process, 1);
    ASSERT_TRUE(DialoguePageShown) << "the next page has arrived with the others";
    EXPECT_THAT(shown(), ::testing::ElementsAre(true, true, false)) << "the first one fading out";
    EXPECT_THAT(drawing(), ::testing::ElementsAre(true, true, false));
    EXPECT_EQ(VoicesPlayed(), 2);

    DialogueUI->SkipDialoguePage();
    Step(*process, 1);
    EXPECT_TRUE(shown()[2]);
    EXPECT_EQ(VoicesPlayed(), 3) << "once a page";
}

// A page measures its text once, and again whenever the text changes: a speaker's text stays
// centred whatever it says.
TEST_F(Dialogues, ASpeakersTextStaysCentredWhenItChanges) {
    // One Katya page whose text is swapped before each step; the repeated AB checks that unchanged
    // text keeps the same place.
    WriteScreen("said", "(UITutorial (TEXT (text x)) (Data (dialogType Katya)))");
    std::unique_ptr<DialogUiProc> process =
        DialogUiProc::Create("menus/said.txt", "", ModalOptions{});
    TextRenderChunk& text = DialogueUI->Objects()[0]->RequireChunk<TextRenderChunk>(FourCC("TEXT"));
    ASSERT_NE(text.position, nullptr);
    for (const char* said : {"A", "ABCDEF", "AB", "AB"}) {
        SCOPED_TRACE(said);
        text.text = said;
        Step(*process, 1);
        EXPECT_GT(MeasureText(text).width, 0.0f);
        // Centred on x = 512, so a text 40 wide would start at 492.
        EXPECT_FLOAT_EQ(text.position->x, 512.0f - MeasureText(text).width * 0.5f);
    }
}

TEST_F(Dialogues, TheHintsAlphaIsTheTextsOpacityAsAByte) {
    struct Case {
        float opacity;
        uint32_t alpha;
    };
    // The opacity is clamped to 0..1, scaled to 255 and rounded to nearest: 0.5 gives 127.5, which
    // comes out as 128; -1 gives 0 and 2 gives 255.
    for (const Case c :
         {Case{-1.0f, 0}, Case{0.0f, 0}, Case{0.5f, 128}, Case{1.0f, 255}, Case{2.0f, 255}}) {
        EXPECT_EQ(UIDecoredLabel::HintAlpha(c.opacity), c.alpha) << c.opacity;
    }
}

TEST_F(Dialogues, TheWholeGameRunsBeneathOnlyDuringTheFirstTutorial) {
    struct Case {
        const char* level;
        int dialogKilled;
        int lightstoneKilled;
        int updates;
    };
    // Only the first case lets the game below run: level z1-wood-glyphstone, with dialog1_killed
    // set and lightstoneTutorial_killed clear. Clearing the first flag, setting the second, or
    // moving to another level with the same flags holds it.
    const Case cases[] = {
        {"z1-wood-glyphstone", 1, 0, 3},
        {"z1-wood-glyphstone", 0, 0, 0},
        {"z1-wood-glyphstone", 1, 1, 0},
        {"z1-barrow-out", 1, 0, 0},
    };
    WriteScreen("talk", "(UITutorial (TEXT (text hello)))");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.dialogKilled) +
                     std::to_string(c.lightstoneKilled));
        // A fresh start, profile and level for each case, so no flag from an earlier case
        // survives.
        StartAgain();
        Player& player = MakeProfile(0, "Ann");
        MakeGameLevel().levelId = c.level;
        player.SetFlag("z1-wood-glyphstone", "dialog1_killed", c.dialogKilled);
        player.SetFlag("z1-wood-glyphstone", "lightstoneTutorial_killed", c.lightstoneKilled);
        Beneath beneath;
        std::unique_ptr<DialogUiProc> process =
            DialogUiProc::Create("menus/talk.txt", "", ModalOptions{});
        Step(*process, 3);
        EXPECT_EQ(beneath.updates, c.updates);
        process.reset();
    }
}

TEST_F(Dialogues, ADialogueOpenedOverAnotherEndsTheFirst) {
    WriteScreen("talk", "(UITutorial (TEXT (text hello)))");
    std::unique_ptr<DialogUiProc> first =
        DialogUiProc::Create("menus/talk.txt", "", ModalOptions{});
    std::unique_ptr<DialogUiProc> second =
        DialogUiProc::Create("menus/talk.txt", "", ModalOptions{});
    Step(*second, 1);
    // The second dialogue runs, and the first, stepped after it, reports state 0 and result 0:
    // opening the second has ended it.
    EXPECT_NE(second->state, 0);
    Step(*first, 1);
    EXPECT_EQ(first->state, 0);
    EXPECT_EQ(first->result, 0);
}

// ---------------------------------------------------------------------------------------------
// GameTutorial

class GameTutorials : public Dialogues {
protected:
    // Writes and lays the tip screen again on each call: one GameTutorial at (400, 100) with a
    // voice and the given Data. ATutorialWhoseFlagIsSetDiesAtLoad relies on this to load two in a
    // row.
    GameTutorial& Tutorial(const std::string& data, const std::string& text = "A") {
        WriteScreen("tip", "(GameTutorial (POSI (position 400 100)) (TEXT (text " + text +
                               ")) (Data (soundFile voice.wav) " + data + "))");
        UserInterface& layer = Layer(mui, "tip");
        return dynamic_cast<GameTutorial&>(*layer.Objects()[0]);
    }
    static void Run(GameTutorial& tutorial, float seconds) {
        // Steps for the given time rounded to whole steps, stopping as soon as the tutorial is
        // dead so it is never updated after dying.
        const int steps = static_cast<int>(std::lround(seconds / kStepTime));
        for (int i = 0; i < steps && !tutorial.dead; ++i) {
            tutorial.Update(kStepTime);
        }
    }
    static float Alpha(GameTutorial& tutorial) {
        return tutorial.RequireChunk<TextRenderChunk>(FourCC("TEXT")).alpha;
    }
};

TEST_F(GameTutorials, HoldsWhenFullyInUntilAClickThenFadesOutAndGoes) {
    GameTutorial& tutorial =
        Tutorial("(fadeInStart 0.5) (fadeInTime 1) (fadeOutStart 4) (fadeOutTime 0.5)");
    // The fade-in runs from 0.5 over 1 s, so at 1.0 the tutorial is half in. Two seconds later it
    // holds at 0.5 + 1 = 1.5, fully in, with its voice played once.
    Run(tutorial, 1.0f);
    EXPECT_NEAR(Alpha(tutorial), 0.5f, 0.02f);
    Run(tutorial, 2.0f);
    EXPECT_TRUE(tutorial.holding);
    EXPECT_FLOAT_EQ(tutorial.clock, 1.5f);
    EXPECT_FLOAT_EQ(Alpha(tutorial), 1.0f);
    EXPECT_EQ(VoicesPlayed(), 1);
    // A left-button press ends the hold and jumps the clock to fadeOutStart, 4. Then 0.25 s of the
    // 0.5 s fade-out halves the alpha, and the rest kills the tutorial.
    tutorial.OnMessage(nullptr, FourCC("LMBD"), KeyboardSystem::kPressed);
    EXPECT_FALSE(tutorial.holding);
    EXPECT_FLOAT_EQ(tutorial.clock, 4.0f);
    Run(tutorial, 0.25f);
    EXPECT_NEAR(Alpha(tutorial), 0.5f, 0.05f);
    Run(tutorial, 0.5f);
    EXPECT_TRUE(tutorial.dead);
    EXPECT_EQ(VoicesPlayed(), 1);
}

TEST_F(GameTutorials, WithoutFadesItShowsAtOnceAndNeverHolds) {
    GameTutorial& tutorial = Tutorial("");
    Run(tutorial, 2.0f);
    EXPECT_FLOAT_EQ(Alpha(tutorial), 1.0f);
    EXPECT_FALSE(tutorial.holding);
    EXPECT_FALSE(tutorial.dead);
}

TEST_F(GameTutorials, ZeroLengthFadesAreSteps) {
    GameTutorial& tutorial =
        Tutorial("(fadeInStart 0.5) (fadeInTime 0) (fadeOutStart 1) (fadeOutTime 0)");
    // At 0.6 s it is past the fade-in start of 0.5, fully in at once, and holding. After the
    // click, one step must give a real alpha, not the NaN that 0/0 would give, and 0.1 s more ends
    // it.
    Run(tutorial, 0.6f);
    EXPECT_FLOAT_EQ(Alpha(tutorial), 1.0f);
    EXPECT_TRUE(tutorial.holding);
    tutorial.OnMessage(nullptr, FourCC("LMBD"), KeyboardSystem::kPressed);
    tutorial.Update(kStepTime);
    EXPECT_FALSE(std::isnan(Alpha(tutorial)));
    Run(tutorial, 0.1f);
    EXPECT_TRUE(tutorial.dead);
}

TEST_F(GameTutorials, StaysOnScreenOnceFullyOpen) {
    // 59 'A' (5 each with the spacing) and one 'C' (6) are 300 pixels wide.
    GameTutorial& tutorial = Tutorial("", std::string(59, 'A') + "C");
    PositionChunk& position = tutorial.RequireChunk<PositionChunk>(FourCC("POSI"));
    // With 300 pixels of text, once fully shown it is pulled back from x 1000 to 676, and from x
    // 20 to 100.
    position.x = 1000.0f;
    Run(tutorial, 0.2f);
    EXPECT_FLOAT_EQ(position.x, 676.0f);
    position.x = 20.0f;
    Run(tutorial, kStepTime);
    EXPECT_FLOAT_EQ(position.x, 100.0f);
}

TEST_F(GameTutorials, ATutorialWhoseFlagIsSetDiesAtLoad) {
    // acorn_killed is set for the glyphstone level, and the level is given that name. A tutorial
    // listing it among its disableFlag names is dead as soon as it loads, while one listing only
    // an unset flag lives.
    MakeProfile(0, "Ann").SetFlag("z1-wood-glyphstone", "acorn_killed", 1);
    MakeGameLevel().name = "z1-wood-glyphstone";
    EXPECT_TRUE(Tutorial("(disableFlag feather_killed acorn_killed)").dead);
    EXPECT_FALSE(Tutorial("(disableFlag feather_killed)").dead);
}

} // namespace
