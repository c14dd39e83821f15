// Spot the difference: carrying a loose object onto the spot it belongs to, where it stays, the
// counter and its text, the win by the spots, leaving above the picture.

#include "puzzles/SpotTheDifference.h"

#include "engine/PositionSystem.h"
#include "media/SpriteRenderSystem.h"
#include "tests/puzzles/CaveFixture.h"
#include "world/FxParticles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The spot's collision box has no bounds of its own; regionFromCenter makes it from the sprite's
// first frame, centred on the spot, as the first test checks. Loose objects get a fixed 60 x 60
// box.
const char* const kGame =
    "(Spot SpotTheDifferenceGameSlot (POSI) (KEYB) (SPRT (file gfx\\spot.ani) (animName idle))"
    " (COLI) (Data (regionFromCenter 1)))\n"
    "(Loose SpotTheDifferenceGameChunk (POSI) (KEYB) (SPRT)"
    " (COLI (left -30) (right 30) (top -30) (bottom 30)))\n"
    "(Pictures SpotTheDifferenceGameMngr (POSI) (KEYB) (SPRT) (Data))\n";
// Two spots (60 x 40 around their centres) and their two loose objects.
const char* const kTwoDifferences = "(Spot (POSI (position 300 300)) (Data (activator cup)))\n"
                                    "(Spot (POSI (position 600 300)) (Data (activator key)))\n"
                                    "(Loose (visName cup) (POSI (position 200 600)))\n"
                                    "(Loose (visName key) (POSI (position 400 600)))\n"
                                    "(Pictures)";

class SpotTheDifferenceTest : public CaveTest {
protected:
    SpotTheDifferenceGameMngr& Manager() { return *All<SpotTheDifferenceGameMngr>().at(0); }
    SpotTheDifferenceGameSlot& Spot(std::size_t i) {
        return *All<SpotTheDifferenceGameSlot>().at(i);
    }
    // Finds the first loose object by visName, or nullptr when none has it; tests use it to show
    // the same object is still there after it is laid.
    SpotTheDifferenceGameChunk* Loose(const std::string& name) {
        for (SpotTheDifferenceGameChunk* chunk : All<SpotTheDifferenceGameChunk>()) {
            if (chunk->visName == name) {
                return chunk;
            }
        }
        return nullptr;
    }
};

TEST_F(SpotTheDifferenceTest, ASpotsClickAreaIsItsPicturesFirstFrameCentredOnIt) {
    // A 60 x 40 frame whatever its pivot.
    for (const char* pivot : {"30 20", "0 0", "50 5"}) {
        SCOPED_TRACE(pivot);
        // The animation file is rewritten before each load, so each pass reads its own pivot.
        WriteData("gfx/spot.ani",
                  std::string("(fileAnim idle (frame spot.png 0 0 60 40 ") + pivot + "))\n");
        LoadMiniGame(kGame, kTwoDifferences);
        const auto& area = Spot(0).RequireChunk<CollisionChunk>(FourCC("COLI"));
        EXPECT_EQ(area.left, -30.0f);
        EXPECT_EQ(area.right, 30.0f);
        EXPECT_EQ(area.top, -20.0f);
        EXPECT_EQ(area.bottom, 20.0f);
    }
}

TEST_F(SpotTheDifferenceTest, AnObjectCarriedToAnotherSpotStaysHeldAndNoSecondIsPickedUp) {
    LoadMiniGame(kGame, kTwoDifferences);
    SpotTheDifferenceGameChunk* cup = Loose("cup");
    // A press on the cup's position picks it up and plays the pickup sound.
    Press(200, 600);
    ASSERT_EQ(Manager().heldObject, cup);
    EXPECT_EQ(PlayedFiles(), std::vector<std::string>{"pickup"});
    // It follows the mouse.
    Mouse.x = 450;
    Mouse.y = 500;
    Step();
    EXPECT_EQ(cup->RequireChunk<PositionChunk>(FourCC("POSI")).x, 450.0f);
    // The key's spot does not take the cup.
    Press(600, 300);
    EXPECT_EQ(Manager().heldObject, cup);
    EXPECT_FALSE(Spot(1).found);
    // The counter starts at nine however many spots the board has.
    EXPECT_EQ(Manager().differencesLeft, 9);
    // Nor is the key picked up while the cup is carried.
    Press(400, 600);
    EXPECT_EQ(Manager().heldObject, cup);
    EXPECT_EQ(PlayedFiles().size(), 1u);
}

TEST_F(SpotTheDifferenceTest, AMatchCountsDownShowsParticlesAtTheSpotAndLaysTheObjectThere) {
    LoadMiniGame(kGame, kTwoDifferences);
    SpotTheDifferenceGameChunk* cup = Loose("cup");
    const float restingDepth = cup->RequireChunk<SpriteRenderChunk>(FourCC("SPRT")).zOrder;
    Press(200, 600);
    // Ten pixels off the spot's centre each way, inside its 60 x 40 area (within 30 in x and 20 in
    // y), yet the cup is laid at the centre, 300 300.
    Press(310, 290);
    EXPECT_TRUE(Spot(0).found);
    EXPECT_EQ(Manager().differencesLeft, 8) << "counted down from nine, whatever the spots";
    EXPECT_EQ(Manager().heldObject, nullptr);
    // The object stays, drawn in the picture it completes: on the spot's middle, at its depth.
    ASSERT_EQ(Loose("cup"), cup);
    EXPECT_TRUE(cup->laid);
    EXPECT_EQ(cup->RequireChunk<PositionChunk>(FourCC("POSI")).x, 300.0f);
    EXPECT_EQ(cup->RequireChunk<PositionChunk>(FourCC("POSI")).y, 300.0f);
    EXPECT_EQ(cup->RequireChunk<SpriteRenderChunk>(FourCC("SPRT")).zOrder, restingDepth);
    Mouse.x = 450;
    Mouse.y = 500;
    Step();
    // The mouse moved and a step ran, but a laid object no longer follows it.
    EXPECT_EQ(cup->RequireChunk<PositionChunk>(FourCC("POSI")).x, 300.0f) << "no longer carried";
    EXPECT_EQ(PlayedFiles(), (std::vector<std::string>{"pickup", "push"}));
    const std::vector<FxParticles*> particles = All<FxParticles>();
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0]->Position().x, 300.0f);
    EXPECT_EQ(particles[0]->Position().y, 300.0f);
    // The text is the string key and the count; no string table is loaded here, so the key shows
    // as it stands.
    EXPECT_EQ(Manager().CounterText(), "str.differencesleft: 8");
    // The laid object is not picked up again, and a found spot takes nothing more.
    Press(300, 300);
    EXPECT_EQ(Manager().heldObject, nullptr);
    // The key is picked up, then spot 0, already found, refuses it, so the count stays at eight.
    Press(400, 600);
    Press(300, 300);
    EXPECT_EQ(Manager().differencesLeft, 8);
}

TEST_F(SpotTheDifferenceTest, EverySpotFoundWinsAndTheSpotsGo) {
    LoadMiniGame(kGame, kTwoDifferences);
    // Each pair is an object's x (at y 600) and its spot's x (at y 300): cup 200 to 300, key 400
    // to 600.
    for (const auto& [object, spot] : {std::pair{200.0f, 300.0f}, std::pair{400.0f, 600.0f}}) {
        Press(object, 600);
        Press(spot, 300);
    }
    // The win is found on the step after the last match, and the spots are removed.
    Step();
    EXPECT_TRUE(Manager().finished);
    EXPECT_TRUE(All<SpotTheDifferenceGameSlot>().empty());
    EXPECT_TRUE(ModalLevel->won);
    EXPECT_EQ(CurrentPlayer->GetFlag("gate:minigame1_completed"), 1);
    // Two matches take nine to seven; the win goes by the found spots, not by the counter reaching
    // zero.
    EXPECT_EQ(Manager().differencesLeft, 7) << "the counter is not the win";
    // The leave request is armed after more than 56 steps and by 66.
    Step(55);
    EXPECT_FALSE(LeaveArmed());
    Step(10);
    EXPECT_TRUE(LeaveArmed());
}

TEST_F(SpotTheDifferenceTest, TheCountersAlphaFollowsTheManagersSprite) {
    const std::vector<std::pair<float, uint32_t>> cases = {
        {1.0f, 255}, {1.5f, 255}, {0.0f, 0}, {-0.5f, 0}, {0.5f, 128}, {0.25f, 64}};
    for (const auto& [alpha, byte] : cases) {
        SCOPED_TRACE(alpha);
        EXPECT_EQ(SpotTheDifferenceGameMngr::CounterAlpha(alpha), byte);
    }
}

TEST_F(SpotTheDifferenceTest, APressAboveY50LeavesOnlyWhileTheSceneTakesInput) {
    struct Case {
        float y;
        bool input;
        bool leaves;
    };
    const std::vector<Case> cases = {
        {49, true, true}, {50, true, false}, {10, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + (c.input ? " with input" : " during the fade"));
        LoadMiniGame(kGame, kTwoDifferences);
        // blendFinished is the flag that lets the scene take input; false stands for the fade
        // still running.
        ModalLevel->blendFinished = c.input;
        Press(500, c.y);
        EXPECT_EQ(ModalLevel->returnFlag, c.leaves);
        EXPECT_EQ(Manager().finished, c.leaves);
        EXPECT_FALSE(LeaveArmed()) << "the leave request waits for the delay";
    }
    // Escape too waits for the input flag.
    LoadMiniGame(kGame, kTwoDifferences);
    ModalLevel->blendFinished = false;
    PressEscape();
    EXPECT_FALSE(ModalLevel->returnFlag);
    ModalLevel->blendFinished = true;
    PressEscape();
    EXPECT_TRUE(ModalLevel->returnFlag);
}

TEST_F(SpotTheDifferenceTest, ACarriedObjectStopsFollowingOnceTheGameIsOver) {
    LoadMiniGame(kGame, kTwoDifferences);
    Press(200, 600);
    // The press at y 10 leaves while the cup is still carried.
    Press(500, 10); // leaves
    ASSERT_TRUE(Manager().finished);
    Mouse.x = 700;
    Mouse.y = 700;
    // After 80 steps the manager is gone.
    Step(80); // the manager goes after its delay
    ASSERT_TRUE(All<SpotTheDifferenceGameMngr>().empty());
    // With the manager gone, the cup no longer follows the mouse to 700.
    EXPECT_NE(Loose("cup")->RequireChunk<PositionChunk>(FourCC("POSI")).x, 700.0f);
}

} // namespace
