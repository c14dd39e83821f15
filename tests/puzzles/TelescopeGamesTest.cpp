// The telescope's games: the colour filter's table, its glasses and its glyph, the search over
// map pieces that leave once picked, the telescope gesture game and its target, and the lens
// gesture element of a location.

#include "puzzles/TelescopeGames.h"

#include "engine/FourCC.h"
#include "media/SpriteRenderSystem.h"
#include "puzzles/GestureGame.h"
#include "tests/puzzles/PuzzleFixture.h"
#include "world/MapPiece.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The view: a backdrop, three glasses at y 600 (cyan 400, yellow 500, magenta 600) with their
// lit glows, the filter, and a glyph of that name at (500, 300).
const char* const kViewDefinitions =
    "(Sky Background (POSI (position 512 330)) (SPRT (file gfx\\sky.ani) (animName idle)) (COLI))\n"
    "(Glass BaseGameObject (POSI) (SPRT) (COLI (left -30) (right 30) (top -30) (bottom 30)))\n"
    "(Filter BaseGameObject (POSI) (SPRT))\n"
    "(Glyph GameAnim (POSI) (SPRT) (Name HIDD)"
    " (COLI (left -40) (right 40) (top -40) (bottom 40)))\n"
    "(View TelescopeViewGameMngr (KEYB ()) (Data))\n";

// Builds the view's scene from the glyph's name: the sky, the three glasses, their lit glows on
// the same places, the filter over the sky's centre, the glyph at (500, 300) and the manager last.
// Only the glasses and the glyph have collision boxes, so a press at a glass's place reaches the
// glass and not its glow.
std::string ViewScene(const std::string& glyph) {
    return "(Sky)\n"
           "(Glass (visName cyjan_button) (POSI (position 400 600)))\n"
           "(Glass (visName yellow_button) (POSI (position 500 600)))\n"
           "(Glass (visName magneta_button) (POSI (position 600 600)))\n"
           "(Filter (visName cyjan_button_active) (POSI (position 400 600)))\n"
           "(Filter (visName yellow_button_active) (POSI (position 500 600)))\n"
           "(Filter (visName magneta_button_active) (POSI (position 600 600)))\n"
           "(Filter (visName filter) (POSI (position 512 330)))\n"
           "(Glyph (visName " +
           glyph +
           ") (POSI (position 500 300)))\n"
           "(View)";
}

// Fixture for the telescope games; each test loads its own scene through LoadMiniGame, on top of
// the sounds and files written in SetUp.
class TelescopeGamesTest : public PuzzleTest {
protected:
    // Writes the files the scenes read before any test loads one: a wave file for each sound, with
    // the sound's name as its content, and a global sound set naming them all.
    void SetUp() override {
        PuzzleTest::SetUp();
        // The loop grows this into "(set global (lens_switching lens_switching.wav) ... (game_won
        // game_won.wav))".
        std::string sets = "(set global";
        for (const char* sound :
             {"lens_switching", "lens_locating", "solve_lens", "lens_gesture", "game_won"}) {
            WriteData(std::string(sound) + ".wav", sound);
            sets += std::string(" (") + sound + " " + sound + ".wav)";
        }
        WriteData("sounds.txt", sets + ")\n");
        Sounds.LoadDefinitions("sounds.txt");
        // The animation file the Sky definition names, with the one "idle" frame it asks for.
        WriteData("gfx/sky.ani", "(fileAnim idle (frame gfx\\sky.png 0 0 400 400 200 200))\n");
        WriteData("gfx/fx/green_glow_ring.prt", "(max_parts 4)\n(flow 0 10)\n");
    }

    // Assumes a view manager is loaded; the first one found is used.
    TelescopeViewGameMngr& View() { return *All<TelescopeViewGameMngr>().at(0); }
    // Linear search of the modal level's objects, skipping null entries; gives the first object
    // with that visName, or nullptr when none has it.
    Object* Named(const std::string& name) {
        for (const auto& object : ModalLevel->Objects()) {
            if (object != nullptr && object->visName == name) {
                return object.get();
            }
        }
        return nullptr;
    }
    // A missing object, or one that is not a BaseGameObject, counts as hidden; otherwise its
    // enabled flag decides.
    bool Shown(const std::string& name) {
        const auto* object = dynamic_cast<const BaseGameObject*>(Named(name));
        return object != nullptr && object->enabled;
    }
    // The filter's first SPRT chunk; this needs the "filter" object, since Named gives nullptr
    // once it is gone.
    const SpriteRenderChunk& FilterSprite() {
        return *static_cast<const SpriteRenderChunk*>(Named("filter")->GetChunk(FourCC("SPRT"), 0));
    }
};

// Seven cases times five glyph names means 35 loads, each judged after a single step.
TEST_F(TelescopeGamesTest, EachCombinationOfGlassesTintsTheFilterAndShowsOnlyItsGlyph) {
    struct Case {
        bool cyan, yellow, magenta;
        uint32_t tint;
        float alpha;
        const char* glyph;
    };
    // A null glyph means the combination shows none of the five glyphs. Only the combination with
    // all three glasses has alpha 0.75; every other one has 0.5.
    const std::vector<Case> cases = {
        {true, true, true, 0xFF611F02, 0.75f, "spike"},
        {true, true, false, 0xFF00FF00, 0.5f, "column"},
        {true, false, true, 0xFF0B00FF, 0.5f, "sort"},
        {true, false, false, 0xFF007FFF, 0.5f, "flash"},
        {false, true, true, 0xFFFF0003, 0.5f, nullptr},
        {false, true, false, 0xFFFFFF00, 0.5f, nullptr},
        {false, false, true, 0xFFFF00B1, 0.5f, "shuffle"},
    };
    // Each combination is tried against every glyph name. A glyph must show under its own
    // combination and stay hidden under the other six. The combination with every glass off is
    // checked after the loop.
    for (const Case& c : cases) {
        for (const char* glyph : {"spike", "column", "sort", "flash", "shuffle"}) {
            SCOPED_TRACE(std::string(glyph) + " under " + std::to_string(c.tint));
            LoadMiniGame(kViewDefinitions, ViewScene(glyph));
            EXPECT_FALSE(Shown(glyph)) << "hidden at the start";
            // The flags are set directly instead of by presses, so this one step alone must retint
            // the filter and reveal the glyph.
            View().cyanOn = c.cyan;
            View().yellowOn = c.yellow;
            View().magentaOn = c.magenta;
            // The count is taken before the step, so the difference holds only this step's plays
            // of the locating sound.
            const std::size_t locatedBefore = Count(PlayedFiles(), "lens_locating");
            Step();
            // Cast so the tint compares with the hex values of the table.
            EXPECT_EQ(static_cast<uint32_t>(FilterSprite().tint), c.tint);
            EXPECT_FLOAT_EQ(FilterSprite().alpha, c.alpha);
            // For example, under cyan and yellow ("column"), the glyph "column" gives true and
            // "spike" gives false.
            const bool its = c.glyph != nullptr && std::string(c.glyph) == glyph;
            EXPECT_EQ(Shown(glyph), its);
            EXPECT_EQ(Count(PlayedFiles(), "lens_locating") - locatedBefore, its ? 1u : 0u);
        }
    }
    // All glasses off: no filter.
    LoadMiniGame(kViewDefinitions, ViewScene("flash"));
    // A fresh load sets no glass, so the filter's alpha stays 0.
    Step();
    EXPECT_FLOAT_EQ(FilterSprite().alpha, 0.0f);
}

// Presses the cyan glass three times, which turns it on, off and on again, then clicks the glyph
// it reveals.
TEST_F(TelescopeGamesTest, TheCyanGlassTwiceRestoresTheViewAndItsGlyphIsLocatedAgain) {
    LoadMiniGame(kViewDefinitions, ViewScene("flash"));
    // (400, 600) is the cyan glass's centre, inside its box of 30 on each side.
    Press(400, 600);
    Step(3);
    EXPECT_TRUE(View().cyanOn);
    EXPECT_TRUE(Shown("cyjan_button_active"));
    EXPECT_TRUE(Shown("flash"));
    // Three steps have passed, yet the locating sound played once, so it sounds when the
    // combination is entered and not on each step.
    EXPECT_EQ(Count(PlayedFiles(), "lens_locating"), 1u) << "once for the combination";
    Press(400, 600);
    Step();
    // The second press turns the glass off, and its glow and the glyph hide with it.
    EXPECT_FALSE(View().cyanOn);
    EXPECT_FALSE(Shown("cyjan_button_active"));
    EXPECT_FALSE(Shown("flash"));
    Press(400, 600);
    Step();
    // One switching sound for each press, and a second locating sound because the combination was
    // entered again.
    EXPECT_EQ(Count(PlayedFiles(), "lens_switching"), 3u);
    EXPECT_EQ(Count(PlayedFiles(), "lens_locating"), 2u);

    // The shown glyph clicked: won, and closed at once.
    Press(500, 300);
    // The solve sound is already the last one played, before any step.
    EXPECT_EQ(PlayedFiles().back(), "solve_lens");
    // Right after the win the manager may already be gone; if not, it must be finished.
    EXPECT_TRUE(All<TelescopeViewGameMngr>().empty() || View().finished);
    Step();
    EXPECT_EQ(CurrentPlayer->GetFlag("gate:minigame1_completed"), 1);
    EXPECT_TRUE(LeaveArmed());
    // Closing removes the glyph from the objects, not just hides it.
    EXPECT_EQ(Named("flash"), nullptr) << "the glyph is gone";
    EXPECT_FALSE(Shown("cyjan_button_active"));
    EXPECT_FALSE(Shown("filter"));
}

// The glyph starts hidden, so a press on its box solves nothing.
TEST_F(TelescopeGamesTest, AHiddenGlyphCannotBeClickedAndEscapeLeavesWithoutTheFlag) {
    LoadMiniGame(kViewDefinitions, ViewScene("flash"));
    Press(500, 300);
    EXPECT_EQ(Count(PlayedFiles(), "solve_lens"), 0u);
    // Escape and a single step are enough to leave, and no completion flag is written.
    PressEscape();
    Step();
    EXPECT_TRUE(ModalLevel->returnFlag);
    EXPECT_TRUE(LeaveArmed()) << "closed at once";
    EXPECT_EQ(CurrentPlayer->GetFlag("gate:minigame1_completed"), 0);
}

// The search is won once no map piece is left, checked on steps.
TEST_F(TelescopeGamesTest, TheSearchIsWonWhenEveryMapPieceHasLeftTheScene) {
    const char* definitions = "(Piece MapPiece (POSI) (SPRT))\n(Search TelescopeGameMngr (Data))\n";
    LoadMiniGame(definitions, "(Search)");
    Step();
    // With no pieces at all, the first step already counts as a win.
    EXPECT_EQ(CurrentPlayer->GetFlag("gate:minigame1_completed"), 1) << "no pieces: won at once";
    EXPECT_TRUE(ModalLevel->won);
    Step(70);
    EXPECT_TRUE(LeaveArmed()) << "a second later";

    // Cleared so the second load must earn the flag again.
    CurrentPlayer->SetFlag("gate", "minigame1_completed", 0);
    LoadMiniGame(definitions, "(Piece) (Piece) (Search)");
    TelescopeGameMngr& search = *All<TelescopeGameMngr>().at(0);
    // Both pieces are counted right after the load, before any step.
    ASSERT_EQ(search.PiecesLeft(), 2u);
    // Destroying one piece outright lowers the count but does not win.
    ModalLevel->DestroyObject(All<MapPiece>().at(0));
    Step(5);
    EXPECT_EQ(search.PiecesLeft(), 1u);
    EXPECT_FALSE(ModalLevel->won);
    // The last piece is now the one at index 0.
    All<MapPiece>().at(0)->dead = true; // picked: it goes with the step's sweep
    // The sweep and the win check both happen within these two steps.
    Step(2);
    EXPECT_TRUE(ModalLevel->won);
    EXPECT_EQ(CurrentPlayer->GetFlag("gate:minigame1_completed"), 1);
}

// The pieces taken before a hard end cut the search short are counted and marked in the profile:
// the search opened again offers only the others, and is won at once when none is left. The
// pieces carry no keys, as the sky's do.
TEST_F(TelescopeGamesTest, TheSearchOffersNoPieceTheProfileRecordsTaken) {
    // The same definitions as the test above, with three named pieces in the scene.
    const char* definitions = "(Piece MapPiece (POSI) (SPRT))\n(Search TelescopeGameMngr (Data))\n";
    const std::string scene = "(Piece (visName sky1)) (Piece (visName sky2)) "
                              "(Piece (visName sky3)) (Search)";
    // sky2 is marked as taken before the load, so the count is already 2 and sky2 is never
    // offered.
    CurrentPlayer->SetFlag("gate", "sky2_killed", 1);
    LoadMiniGame(definitions, scene);
    TelescopeGameMngr& search = *All<TelescopeGameMngr>().at(0);
    EXPECT_EQ(search.PiecesLeft(), 2u);
    Step();
    std::vector<std::string> offered;
    for (MapPiece* piece : All<MapPiece>()) {
        offered.push_back(piece->visName);
    }
    // The remaining pieces keep their scene order.
    EXPECT_EQ(offered, (std::vector<std::string>{"sky1", "sky3"}));
    EXPECT_FALSE(ModalLevel->won);
    // Opening the search enters no flag of a piece not taken.
    EXPECT_FALSE(CurrentPlayer->Flags().contains("gate:sky1_killed"));

    // With the other two marked as taken, the reload offers no piece and is won on its first step.
    for (const char* piece : {"sky1", "sky3"}) {
        CurrentPlayer->SetFlag("gate", std::string(piece) + "_killed", 1);
    }
    LoadMiniGame(definitions, scene);
    Step();
    EXPECT_TRUE(All<MapPiece>().empty());
    EXPECT_TRUE(ModalLevel->won) << "every piece taken: won at once";
    EXPECT_EQ(CurrentPlayer->GetFlag("gate:minigame1_completed"), 1);
}

// Runs the same scene twice, once with a GestureGameElement as the target and once with another
// class. Only the first can win.
TEST_F(TelescopeGamesTest, TheTelescopeGestureGameIsWonOnlyByAGestureElementOfItsName) {
    const char* definitions = "(GestureGameElement (POSI) (SPRT))\n(Other GameAnim (POSI) (SPRT))\n"
                              "(Stars TelescopeGestureGameMngr (Data))\n";
    for (const bool element : {true, false}) {
        SCOPED_TRACE(element ? "a gesture element" : "another class");
        // Both flags are cleared so each pass starts from zero.
        CurrentPlayer->SetFlag("gate", "minigame1_completed", 0);
        CurrentPlayer->SetFlag("gate", "gestures_completed", 0);
        // Energy is read before the load, so the difference covers the load, the gesture and the
        // steps.
        const int32_t energy = CurrentPlayer->GetEnergy();
        LoadMiniGame(definitions, std::string(element ? "(GestureGameElement" : "(Other") +
                                      " (visName star) (Data (gestureName hook)))\n"
                                      "(Stars (Data (objectName star)))");
        // Named as a gesture game's scene must be for the wand's gestures to reach it.
        ModalLevel->name = "gestures";
        // Only the gesture element is sent the gesture; the other class gets none and must not
        // win.
        if (element) {
            All<GestureGameElement>().at(0)->OnGesture("hook");
        }
        Step(3);
        // The literal flag every gesture game sets, and the scene's own that tells this win
        // from another gesture game's of the location.
        EXPECT_EQ(CurrentPlayer->GetFlag("gate:minigame1_completed"), element ? 1 : 0);
        EXPECT_EQ(CurrentPlayer->GetFlag("gate:gestures_completed"), element ? 1 : 0);
        // The game's own point and the win's reward, both written with the win.
        EXPECT_EQ(CurrentPlayer->GetEnergy() - energy, element ? 2 : 0);
        // won, the flags, the energy and the manager's removal all follow the same element switch.
        EXPECT_EQ(ModalLevel->won, element);
        EXPECT_EQ(All<TelescopeGestureGameMngr>().empty(), element) << "it ends once won";
        EXPECT_FALSE(LeaveArmed()) << "the scene's gesture game leads back";
    }
}

// This element lives on the location itself (GameLevel), not in a modal game.
TEST_F(TelescopeGamesTest, ALensElementRecognisedTwiceRewardsOnce) {
    WriteData("scripts/objects.txt", "(Final\n(TelescopeGestureGameElement (POSI) (SPRT)))\n");
    WriteData("levels/gate.txt",
              "(Meta (Name gate) (Type normal))\n(Objects\n"
              "(TelescopeGestureGameElement (visName lens_rune) (POSI (position 100 100))"
              " (Data (gestureName square)))))\n");
    GameLevel->LoadDefinitions("scripts/objects.txt");
    GameLevel->LoadScene("levels/gate.txt", true);
    // The element is the location's only object, so it is taken at index 0.
    auto* element = dynamic_cast<TelescopeGestureGameElement*>(GameLevel->Objects().at(0).get());
    ASSERT_NE(element, nullptr);
    const int32_t energy = CurrentPlayer->GetEnergy();
    // A gesture other than the element's own "square" rewards nothing.
    element->OnGesture("hook");
    GameLevel->Update(kStep);
    EXPECT_FALSE(element->rewarded);
    // The right gesture twice, with an update after each, must reward only once: one energy point,
    // one killed flag and one sound.
    for (int i = 0; i < 2; ++i) {
        element->OnGesture("square");
        GameLevel->Update(kStep);
    }
    EXPECT_EQ(CurrentPlayer->GetEnergy() - energy, 1);
    EXPECT_EQ(CurrentPlayer->GetFlag("gate:lens_rune_killed"), 1);
    EXPECT_EQ(Count(PlayedFiles(), "lens_gesture"), 1u);
}

} // namespace
