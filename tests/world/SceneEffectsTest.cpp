/*
 * Tests the scene effects that act on placed objects: a water shimmer, a falling water sheet,
 * alpha pulses, animation effects, and a pillar and a book that rise into place. The Water fixture
 * loads objects from the kWater definitions and reaches their sprite chunks by visName. The Rising
 * fixture also writes three sound files, a sound set, a dust particle file and an empty msg5.txt
 * before each test. Each test loads or adds objects, advances the level in steps with Run or
 * RunOut, and then checks alpha, position, played sounds, profile flags and the journalled
 * dialogues.
 */
#include "engine/Random.h"
#include "media/SpriteRenderSystem.h"
#include "tests/world/EffectsFixture.h"
#include "world/FxParticles.h"
#include "world/GameModalDialog.h"
#include "world/fx/FxAnim.h"
#include "world/fx/FxPillar.h"
#include "world/fx/FxPulseAlpha.h"
#include "world/fx/WaterBlend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pools and sheets of water as placed objects, labelled by "Name".
constexpr const char* kWater = "(Water BaseGameObject (POSI) (SPRT)) (Shimmer WaterBlend) "
                               "(Fall WaterfallBlend) (Glow FxPulseAlpha2)";

class Water : public Effects {
protected:
    // Returns a mutable reference, so a test can also set the alpha before running, as the pulse
    // test does.
    RenderChunk& SpriteOf(const std::string& visName) const {
        return Find(visName)->RequireChunk<RenderChunk>(FourCC("SPRT"));
    }
};

TEST_F(Water, AShimmerTakesTheLastObjectOfItsLabelAndSwingsFromPointFourBetweenZeroAndPointEight) {
    // The shimmer's data name is POOLZ, yet the test expects it to reach the objects labelled
    // POOL. Only the one listed last should change.
    Load(kWater, "(Water (visName first) (Name POOL)) (Water (visName last) (Name POOL)) "
                 "(Shimmer (Data (name POOLZ) (alphaOffset 0.5)))");
    Run(1);
    // One step in, the swing sits at its middle, 0.4, which is halfway through its 0 to 0.8 range.
    // The object listed first keeps full alpha.
    EXPECT_NEAR(SpriteOf("last").alpha, 0.4f, 0.02f);
    EXPECT_EQ(SpriteOf("first").alpha, 1.0f);
    float low = 1.0f;
    float high = 0.0f;
    // 400 steps are enough for at least one whole swing, so low and high reach both ends of the
    // range.
    for (int i = 0; i < 400; ++i) {
        Run(1);
        low = std::min(low, SpriteOf("last").alpha);
        high = std::max(high, SpriteOf("last").alpha);
    }
    EXPECT_NEAR(low, 0.0f, 0.001f);
    EXPECT_NEAR(high, 0.8f, 0.001f);
}

TEST_F(Water, AFallingSheetSlidesTwentyASecondJumpsBackEveryOneAndAHalfAndFlickers) {
    // A fixed seed makes the flicker repeat the same way on every run, so the alpha bounds and
    // counts below are stable.
    SeedRandom(11);
    Load(kWater, "(Water (visName sheet) (Name FALL) (POSI (position 0 100))) "
                 "(Fall (Data (name FALL)))");
    // This reference is read live after each step rather than copied.
    const PositionChunk& position = Find("sheet")->RequireChunk<PositionChunk>(FourCC("POSI"));
    std::vector<int> jumps;
    std::vector<float> alphas;
    float last = position.y;
    for (int step = 1; step <= 400; ++step) {
        Run(1);
        // The sheet slides toward larger y, so any drop in y marks a jump back, and each jump must
        // land exactly on the start at 100.
        if (position.y < last) {
            jumps.push_back(step);
            EXPECT_EQ(position.y, 100.0f);
        }
        last = position.y;
        alphas.push_back(SpriteOf("sheet").alpha);
    }
    ASSERT_GE(jumps.size(), 4u);
    for (std::size_t i = 1; i < jumps.size(); ++i) {
        // About 90 steps lie between jumps, the one and a half seconds of the test name. A step of
        // slack allows for rounding.
        EXPECT_NEAR(jumps[i] - jumps[i - 1], 90, 1);
    }
    EXPECT_NEAR(jumps[0], 90, 1);
    EXPECT_GE(*std::min_element(alphas.begin(), alphas.end()), 0.2f);
    EXPECT_LE(*std::max_element(alphas.begin(), alphas.end()), 0.7f);
    // More than 300 of the 400 frames differ from the first, so the flicker changes alpha on most
    // steps and is not an occasional jitter.
    EXPECT_GT(std::count_if(alphas.begin(), alphas.end(),
                            [&alphas](float alpha) { return alpha != alphas[0]; }),
              300);
}

TEST_F(Water, APulseRestsWhileAMiniGameBlendsInOrIsLeftThenResumesFromPhaseZero) {
    Load(kWater, "(Water (visName stone) (Name GLOW)) (Glow (Data (name GLOW)))");
    auto& stone = dynamic_cast<BaseGameObject&>(*Find("stone"));
    Level miniGame;
    // The global points at a stack Level, so it is cleared before the test returns, ahead of
    // miniGame's destruction.
    ModalLevel = &miniGame;
    struct Phase {
        const char* name;
        bool blendFinished;
        bool returnFlag;
        bool paused;
    };
    // The pulse pauses while the mini-game is still blending in or has its return flag set. It
    // runs only once the blend is finished and no return is asked for.
    for (const Phase& p :
         {Phase{"blending in", false, false, true}, Phase{"being left", true, true, true},
          Phase{"running", true, false, false}}) {
        SCOPED_TRACE(p.name);
        miniGame.blendFinished = p.blendFinished;
        miniGame.returnFlag = p.returnFlag;
        // Resetting alpha for each phase shows that a paused pulse leaves it untouched.
        SpriteOf("stone").alpha = 0.25f;
        Run(30);
        EXPECT_EQ(stone.enabled, !p.paused);
        // Both paused phases keep the phase at zero, so the running phase starts from zero and
        // reaches 30 steps' worth.
        EXPECT_NEAR(All<FxPulseAlpha2>()[0]->phase, p.paused ? 0.0f : 30.0f * kStep, 1e-5f);
        EXPECT_NEAR(SpriteOf("stone").alpha,
                    p.paused ? 0.25f : (std::sin(60.0f * kStep) + 1.0f) * 0.5f, 1e-4f);
    }
    ModalLevel = nullptr;
}

TEST_F(Water, APulseOnAnObjectWithoutAnEnabledStateWritesTheAlphaAloneAndEndsWithIt) {
    TestPiece& piece = AddPiece();
    auto& pulse = Add<FxPulseAlpha>();
    pulse.target = &piece;
    Run(30);
    // Without an enabled state the pulse writes 0.25·sin(2·phase), with no offset added.
    EXPECT_NEAR(piece.Sprite().alpha, 0.25f * std::sin(60.0f * kStep), 1e-4f);
    gameLevel->DestroyObject(&piece);
    // One step is needed for the pulse to notice its target has gone and remove itself.
    Run(1);
    EXPECT_EQ(Count("FxPulseAlpha"), 0);
}

TEST_F(Water, AnAnimationEffectGoesWhenItsAnimationHasEnded) {
    // Three frames at 60 fps. The step bounds below allow for when playback starts and ends
    // relative to the steps.
    WriteData("gfx/puff.ani", "(framedAnim puff sheet.png 64 64 (fps 60) (frames 0 1 2))\n");
    auto& puff = Add<FxAnim>();
    puff.Sprite().player.Load("gfx/puff.ani");
    ASSERT_TRUE(puff.Sprite().player.Play("puff", false, false, false, 0.0f));
    const int steps = RunOut("FxAnim");
    EXPECT_GE(steps, 3);
    EXPECT_LE(steps, 5);

    // An FxAnim whose player has nothing playing ends on its first step.
    Add<FxAnim>(); // nothing plays
    Run(1);
    EXPECT_EQ(Count("FxAnim"), 0);
}

// A pillar and a book that rise into place, with their sounds and the dust.
class Rising : public Effects {
protected:
    void SetUp() override {
        Effects::SetUp();
        // Each sound file is written with its own name as its contents.
        for (const char* sound : {"column_move", "explosionlarge", "paper_place"}) {
            WriteData(std::string(sound) + ".wav", sound);
        }
        WriteData("sounds.txt",
                  "(set global (column_move column_move.wav) "
                  "(explosionlarge explosionlarge.wav) (paper_place paper_place.wav))");
        Sounds.LoadDefinitions("sounds.txt");
        WriteData("gfx/fx/tomb_dust.prt", "(alpha 0 1) (size 0 4) (max_parts 50) (flow 0 60) "
                                          "(vel 0 0 0) (gravity 0)\n");
        WriteData("msg5.txt", "");
    }
};

TEST_F(Rising, APillarWithDelayOneStaysHiddenASecondRisesASecondThenDustsAndBooms) {
    // The pillar's place is (200, 300). Start puts it 128 lower, at 428, before any step runs.
    TestPiece& pillar = AddPiece(200.0f, 300.0f);
    Add<FxPillar>().Start(&pillar, 1.0f);
    // The move sound plays at Start, before the first step.
    EXPECT_EQ(PlayedFiles(), std::vector<std::string>{"column_move"});
    EXPECT_EQ(pillar.Position().y, 428.0f);
    Run(59);
    EXPECT_EQ(pillar.Sprite().alpha, 0.0f);
    EXPECT_EQ(pillar.Position().y, 428.0f);
    // After 90 steps, one second of delay plus half of the one-second rise, alpha is about 0.5 and
    // y is near the midpoint 428 − 64 = 364.
    Run(31);
    EXPECT_NEAR(pillar.Sprite().alpha, 0.5f, 0.03f);
    EXPECT_NEAR(pillar.Position().y, 364.0f, 4.0f);
    EXPECT_LE(RunOut("FxPillar"), 32);
    EXPECT_EQ(pillar.Position().y, 300.0f);
    EXPECT_EQ(pillar.Position().x, 200.0f);
    // The landing adds the explosion sound and exactly one dust emitter at the pillar's x, with a
    // life of 3.
    EXPECT_EQ(PlayedFiles(), (std::vector<std::string>{"column_move", "explosionlarge"}));
    const std::vector<FxParticles*> dust = All<FxParticles>();
    ASSERT_EQ(dust.size(), 1u);
    EXPECT_EQ(dust[0]->Position().x, 200.0f);
    EXPECT_EQ(dust[0]->life, 3.0f);
}

TEST_F(Rising, ABookFliesFromTheMachineToItsPlaceAndTheFirstBringsTheLibrariansDialogue) {
    struct Case {
        const char* name;
        std::function<void()> before;
        bool dialogue;
    };
    // Only the first book brings the dialogue. Any one of these flags, set beforehand, holds it
    // back.
    const Case cases[] = {
        {"the first book", [] {}, true},
        {"the book's own flag set", [] { CurrentPlayer->SetFlag("room", "book", 1); }, false},
        {"dialog3 shown", [] { CurrentPlayer->SetFlag("z5-library-in", "dialog3_killed", 1); },
         false},
        {"four cards", [] { CurrentPlayer->SetFlag("z5-library-in", "machine_actCards", 4); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh start, profile, hook and level for each case keep flags from one case out of the
        // next.
        StartAgain();
        MakeProfile(0, "Ann");
        InstallDialogueHook();
        Load("", "");
        c.before();
        TestPiece& book = AddPiece(100.0f, 50.0f);
        book.visName = "book";
        std::vector<std::string> shown; // the dialogue object's name, killOnDisable and flags
        // Runs while the dialogue opens, so it records which dialog objects exist at that moment,
        // together with their kill setting and disable flags.
        duringDialogue = [this, &shown] {
            for (const GameModalDialog* dialog : All<GameModalDialog>()) {
                shown.push_back(dialog->visName + (dialog->killOnDisable ? " killOnDisable" : ""));
                for (const std::string& flag : dialog->GetDisableFlags()) {
                    shown.push_back(flag);
                }
            }
        };
        // Start puts the book at the machine slot at once and sets its enabled flag. It then flies
        // back to its own place at (100, 50).
        Add<FxBook>().Start(&book, 0.0f);
        EXPECT_EQ(Flag("book_enabled"), 1);
        EXPECT_EQ(book.Position().x, FxBook::kSlotX);
        EXPECT_EQ(book.Position().y, FxBook::kSlotY);
        EXPECT_LE(RunOut("FxBook"), 32);
        EXPECT_EQ(book.Position().x, 100.0f);
        EXPECT_EQ(book.Position().y, 50.0f);
        EXPECT_EQ(PlayedFiles().back(), "paper_place");
        EXPECT_EQ(All<FxParticles>().size(), 1u);
        // The dialogue opens one step after the book has landed.
        Run(1);
        if (c.dialogue) {
            EXPECT_EQ(dialogues,
                      std::vector<std::string>{std::string(FxBook::kDialogue) + " 1 []"});
            EXPECT_EQ(shown, (std::vector<std::string>{"dialog5 killOnDisable", "dialog5_killed",
                                                       "dialog3_killed"}));
            EXPECT_EQ(Flag("dialog5_killed"), 1);
        } else {
            EXPECT_TRUE(dialogues.empty());
        }
        dialogues.clear();
        duringDialogue = nullptr;
    }
}

// A hard end between the card machine's win and the close of the librarian's words leaves the book
// standing on the shelf with the words owed: a load of the level says them, once.
TEST_F(Rising, ALoadOfTheLevelSaysTheLibrariansWordsOwedForABookStandingOnTheShelf) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> flags; // (scope, flag) set to 1
        bool dialogue;
    };
    const Case cases[] = {
        {"the first book standing", {{"room", "book1_enabled"}}, true},
        {"the second book standing", {{"room", "book2_enabled"}}, true},
        {"no book standing", {}, false},
        {"the words closed", {{"room", "book1_enabled"}, {"room", "dialog5_killed"}}, false},
        {"the book's own flag set", {{"room", "book1_enabled"}, {"room", "book1"}}, false},
        {"dialog3 shown", {{"room", "book1_enabled"}, {"z5-library-in", "dialog3_killed"}}, false},
    };
    const std::string shelf = "(ShelfBook BaseGameObject (POSI))";
    // Each shelf book is enabled by its own flag, so a flag left standing says which book is on
    // the shelf.
    const std::string books = "(ShelfBook (visName book1) (Data (enableFlag book1_enabled))) "
                              "(ShelfBook (visName book2) (Data (enableFlag book2_enabled)))";
    const std::vector<std::string> said{std::string(FxBook::kDialogue) + " 1 []"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAgain();
        MakeProfile(0, "Ann");
        InstallDialogueHook();
        for (const auto& [scope, flag] : c.flags) {
            CurrentPlayer->SetFlag(scope, flag, 1);
        }
        Load(shelf, books);
        // The location shows first, its things already taken let go, then the words open.
        Run(1);
        EXPECT_TRUE(dialogues.empty());
        // One step more than the load delay, measured in steps, makes sure the delay has passed.
        Run(static_cast<int>(FxBook::kLoadDelay / kStep) + 1);
        EXPECT_EQ(dialogues, c.dialogue ? said : std::vector<std::string>{});
        if (c.dialogue) {
            EXPECT_EQ(Flag("dialog5_killed"), 1);
        }
        // Said, they are owed no more at the next load.
        Load(shelf, books);
        // Two steps over the delay here, since this load gets no separate first step.
        Run(static_cast<int>(FxBook::kLoadDelay / kStep) + 2);
        EXPECT_EQ(dialogues, c.dialogue ? said : std::vector<std::string>{});
        dialogues.clear();
    }
}

TEST_F(Rising, ATargetThatGoesBeforeTheLandingEndsTheRiseWithoutDust) {
    TestPiece& pillar = AddPiece(200.0f, 300.0f);
    Add<FxPillar>().Start(&pillar, 0.0f);
    Run(10);
    // The pillar is destroyed ten steps into its rise, long before it would land, so the effect
    // must end without dust.
    gameLevel->DestroyObject(&pillar);
    Run(1);
    EXPECT_EQ(Count("FxPillar"), 0);
    EXPECT_TRUE(All<FxParticles>().empty());
}

} // namespace
