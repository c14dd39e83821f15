// The real orvexgame, one run a row: a screen is opened in a demo location and closed by a press
// or a key while the pointer lies over a thing of the location (a thing to find, a mini-game's
// object, a way, the bar, the HUD's map or menu button), or a mini-game is left by a press beside
// its board over such a thing. The press or key does that alone: once the screen has gone the
// location stands alone, with nothing the press reached beneath, and the next click on the thing
// acts on it once.

#include "engine/Application.h"
#include "tests/game/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tests/world/WorldFixture.h"
#include "world/Player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {
// The table's own names, apart from those of the sources built with it in one batch.
namespace closing {

namespace fs = std::filesystem;

using Flags = std::vector<std::pair<std::string, std::string>>;
using Stack = std::vector<std::string>;

// What a snapshot of the run shows.
struct Shows {
    Stack processes;      // the process stack from the top
    std::string miniGame; // the mini-game's scene, while one is open
    std::string held;     // the thing on the pointer
    std::string location; // a part of the location's scene file; empty: the row's own
    int mapPieces = -1;   // the player's map pieces at the run's end; -1: not looked at
};

// A stack of screens and what they show.
Shows Showing(Stack processes, const char* miniGame = "") {
    Shows shows;
    shows.processes = std::move(processes);
    shows.miniGame = miniGame;
    return shows;
}

// The location alone, played on.
Shows Alone(const char* held = "") {
    Shows shows = Showing({"GameProc", "MenuProc"});
    shows.held = held;
    return shows;
}

Shows Holds(const char* thing) {
    return Alone(thing);
}

// A screen over the location: "NAME SCREEN" as the snapshot names the process.
Shows Over(const char* screen) {
    return Showing({screen, "GameProc", "MenuProc"});
}

Shows Playing(const char* scene) {
    return Showing({"GameModalProc", "GameProc", "MenuProc"}, scene);
}

Shows In(const char* location) {
    Shows shows = Alone();
    shows.location = location;
    return shows;
}

Shows Pieces(int count) {
    Shows shows = Alone();
    shows.mapPieces = count;
    return shows;
}

constexpr const char* kOptions = "ModalProc menus/ingame_options_menu.txt";
constexpr const char* kSlabsGame = "levels\\hermitage_gestures.txt";

// The slab's game with one of its tutorial pages over it.
Shows PageOverTheSlab(const char* page) {
    return Showing(
        {std::string("TutorialModalProc menus\\tutorials\\mini-games-tutorials\\") + page,
         "GameModalProc", "GameProc", "MenuProc"},
        kSlabsGame);
}

// Passes after the closing press: the snapshot of what it left, once a mini-game left has
// faded away; the click on the thing beneath; the snapshot of what that click did. A row's own
// steps between the two (a thing the screen gave back put into the bar) come after the first.
constexpr int kLeftAfter = 240;
constexpr int kClickAfter = 300;
constexpr int kActedAfter = 420;

// Where a run starts: the location, and the kept stage whose player files it starts from or, for
// "", a made profile with those flags.
struct Start {
    const char* level;
    const char* stage;
    Flags flags;
};

const Start kHermitageRoom = {"z1-hermitage-in", "hermitage_out", {}};
const Start kHermitageRoomStarChart = {
    "z1-hermitage-in", "", {{"z1-hermitage-in", "minigame1_completed"}}};
const Start kBarrowChamber = {"z1-barrow-in", "barrow_out", {}};
const Start kGate = {"z1-puzzlegate", "barrow_machines", {}};
const Start kWorkshop = {"z2-workshop", "puzzle_gate", {}};
// With ten map pieces, and the world map's table to be put together.
const Start kWorkshopMapTable = {"z2-workshop", "workshop", {}};
const Start kCave = {"z2-crystal-cave", "workshop_map", {}};
const Start kHermitageFront = {"z1-hermitage-out", "crystal_cave", {}};
// Before the barrow: Katya still to speak; her words said; or the barrow's door open too.
const Start kBarrowKatya = {"z1-barrow-out", "", {{"z1-barrow-out", "glyphstone_hint_killed"}}};
const Start kBarrowVisited = {
    "z1-barrow-out",
    "",
    {{"z1-barrow-out", "dialog1_killed"}, {"z1-barrow-out", "glyphstone_hint_killed"}}};
const Start kBarrowOpen = {"z1-barrow-out",
                           "",
                           {{"z1-barrow-out", "dialog1_killed"},
                            {"z1-barrow-out", "glyphstone_hint_killed"},
                            {"z1-barrow-out", "barrow_offering_killed"}}};

struct ClosingPress {
    const char* name;
    const Start* start;
    const char* opening; // the session's lines that open the screen
    int pressPass;
    const char* press;   // the event that closes it: "click X Y" or "key KEY"
    Shows left;          // what stands once the screen has gone
    const char* between; // lines after the snapshot of what the press left
    const char* thing;   // "X Y": the thing beneath, clicked next
    Shows acted;         // what that click did, once
};

void PrintTo(const ClosingPress& row, std::ostream* out) {
    *out << row.name;
}

const ClosingPress kRows[] = {
    // Mini-games left by a press beside the board. The organ's and the card machine's games run
    // inside the room's walk over its things, which went on with the press that opened them.
    // The sheet stays in hand and is put into the bar before the slab is clicked.
    {"OrgansRhythmGameOverTheSlab", &kHermitageRoom, "60 click 520 640\n120 click 820 330\n", 200,
     "click 100 300", Holds("music_sheet"), "460 click 150 728\n", "120 330", Playing(kSlabsGame)},
    // The tune broke off: the machine says so and gives the card back as its notice's OK closes.
    {"CardMachinesTuneOverTheHermitsLetter", &kHermitageRoom,
     "60 click 880 640\n120 click 150 510\n", 200, "click 40 645",
     Over("DialogUiProc menus\\tutorials\\library_machine_lost.txt"),
     "460 click 512 440\n480 click 150 728\n", "40 645", Holds("hermit_letter")},
    {"SlabsGesturesOverTheHermitsLetter", &kHermitageRoom, "60 click 120 330\n", 200,
     "click 40 645", Alone(), "", "40 645", Holds("hermit_letter")},
    {"ForgeOverABook", &kHermitageRoom, "60 click 330 565\n", 200, "click 225 655", Alone(), "",
     "225 655", Holds("library_book_red")},
    {"TelescopesSearchOverTheSlab", &kHermitageRoom, "60 click 600 330\n", 200, "click 120 330",
     Alone(), "", "120 330", Playing(kSlabsGame)},
    {"LensStandsViewOverTheCardMachine", &kHermitageRoom, "60 click 440 420\n", 200,
     "click 150 510", Alone(), "", "150 510",
     Over("DialogUiProc menus\\tutorials\\library_machine.txt")},
    {"StarChartsSignOverTheMenuButton", &kHermitageRoomStarChart, "60 click 290 170\n", 200,
     "click 990 34", Alone(), "", "990 34", Over(kOptions)},
    {"BarrowStonesOverAGear", &kBarrowChamber, "60 click 160 500\n", 160, "click 120 200", Alone(),
     "", "120 200", Holds("gear_big1")},
    {"SteamMachineOverTheStonesDoor", &kBarrowChamber, "60 click 330 500\n", 160, "click 160 500",
     Alone(), "", "160 500", Playing("levels\\barrow_stones.txt")},
    {"ClockDoorOverAGear", &kBarrowChamber, "60 click 512 500\n", 160, "click 900 200", Alone(), "",
     "900 200", Holds("gear_big2")},
    {"WheelOfTimeOverTheLockDoor", &kBarrowChamber, "60 click 694 500\n", 160, "click 870 500",
     Alone(), "", "870 500", Playing("levels\\lock_door.txt")},
    {"LockDoorOverTheStar", &kBarrowChamber, "60 click 864 500\n", 160, "click 940 630", Alone(),
     "", "940 630", Holds("screen_star")},
    {"GatesPipesOverTheMapButton", &kGate, "60 click 403 500\n", 160, "click 930 34", Alone(), "",
     "930 34", In("wood_map")},
    {"GatesTilesOverTheMenuButton", &kGate, "60 click 621 500\n", 160, "click 990 34", Alone(), "",
     "990 34", Over(kOptions)},
    // The picture lies whole for five seconds before it takes a leave.
    {"WorkshopPictureOverAMapPiece", &kWorkshop, "60 click 512 250\n", 500, "click 960 420",
     Alone(), "", "960 420", Pieces(2)},
    {"MazeBoxOverAMapPiece", &kWorkshop, "60 click 780 560\n", 160, "click 60 420", Alone(), "",
     "60 420", Pieces(2)},
    // The block chest is left by Escape alone, here with the pointer on a map piece.
    {"BlockChestByEscapeOverAMapPiece", &kWorkshop, "60 click 250 560\n150 move 960 420\n", 160,
     "key escape", Alone(), "", "960 420", Pieces(2)},
    {"MapTableOverTheMapsWayBack", &kWorkshopMapTable, "60 click 930 34\n200 click 884 604\n", 400,
     "click 960 700", In("wood_map"), "", "960 700", In("z2-workshop")},
    {"CrystalAltarOverACrystal", &kCave, "60 click 512 400\n", 160, "click 720 168", Alone(), "",
     "720 168", Holds("crystal_red1")},
    {"TwoPicturesOverTheMapButton", &kCave, "60 click 230 250\n", 160, "click 930 34", Alone(), "",
     "930 34", In("wood_map")},
    // No press in reach of the pointer leaves the mirror hall in full screen: Escape does.
    {"MirrorHallByEscapeOverACrystal", &kCave, "60 click 800 330\n150 move 260 640\n", 160,
     "key escape", Alone(), "", "260 640", Holds("crystal_blue1")},
    {"OldStonesPipesOverACoal", &kHermitageFront, "60 click 190 460\n", 260, "click 960 540",
     Alone(), "", "960 540", Holds("hearth-of-power-in-coal7")},

    // Screens closed by a press or a key. Katya's first page is clicked on, her last closed.
    {"KatyasLastPageOverTheOldKey", &kBarrowKatya, "150 click 300 200\n", 250, "click 180 640",
     Alone(), "", "180 640", Holds("old_key")},
    {"KatyasLastPageOverTheWayBack", &kBarrowKatya, "150 click 300 200\n", 250, "click 620 728",
     Alone(), "", "620 728", In("z1-wood-glyphstone")},
    {"CutSceneSkippedOverTheBarrowsDoorway", &kBarrowOpen, "60 click 660 572\n", 160,
     "click 512 495", Alone(), "", "512 495", In("z1-barrow-in")},
    // The old key put into the bar's first slot before the carved stone is clicked.
    {"CutSceneSkippedByEscapeOverTheBar", &kBarrowVisited,
     "40 click 180 640\n80 click 150 728\n120 click 660 572\n150 move 150 728\n", 160, "key escape",
     Alone(), "", "150 728", Holds("old_key")},
    {"ChestsWordClosedByEnterOverTheCarvedStone", &kBarrowVisited,
     "60 click 200 440\n150 move 660 572\n", 160, "key enter", Alone(), "", "660 572",
     Over("VideoModalProc menus/intro.txt")},
    {"OptionsResumedOverTheCrystalAltar", &kCave, "60 click 990 34\n", 160, "click 512 380",
     Alone(), "", "512 380", Playing("levels\\crystals.txt")},
    {"QuitQuestionAnsweredNoOverTheCrystalAltar", &kCave,
     "60 keydown alt\n61 key f4\n62 keyup alt\n", 160, "click 604 440", Alone(), "", "604 440",
     Playing("levels\\crystals.txt")},
    {"MapLeftByEscapeOverAGear", &kBarrowChamber, "60 click 930 34\n150 move 780 130\n", 160,
     "key escape", Alone(), "", "780 130", Holds("gear_medium4")},
    // The slab's first tutorial page closed by its default button with the pointer on the wand's
    // tool slot: the page asking for the wand follows, and only the next click picks the wand,
    // whereupon the tutorial moves on to its next page.
    {"SlabsTutorialPageClosedByEnterOverTheWandsSlot", &kHermitageRoom,
     "60 click 120 330\n280 move 742 697\n", 300, "key enter", PageOverTheSlab("wand.txt"), "",
     "742 697", PageOverTheSlab("excellent_wand.txt")},
};

class ClosingPressSession : public testing::TestWithParam<ClosingPress> {
protected:
    void TearDown() override {
        ResetWorldGlobals();
        App = Application();
    }

    // The game folder started in the row's location, with the row's player files.
    void Prepare(const ClosingPress& row) {
        fs::copy(DEMO_GAME_FOLDER, game, fs::copy_options::recursive);
        {
            std::ofstream config(game + "/config.txt", std::ios::app);
            config << "(start_from_level \"levels\\" << row.start->level << ".txt\")\n";
        }
        if (*row.start->stage != '\0') {
            fs::copy(fs::path(ORVEX_TEST_WHOLE) / row.start->stage / "profile", folder / "profile",
                     fs::copy_options::recursive);
        } else {
            ASSERT_TRUE(MakeSessionProfile(saves, row.start->flags));
        }
    }

    // The row's session: the screen opened and closed, the row's steps, the click on the thing.
    std::string Script(const ClosingPress& row) const {
        const std::string script = folder / "session.txt";
        std::ofstream out(script);
        out << row.opening << row.pressPass << " " << row.press << "\n"
            << row.between << row.pressPass + kClickAfter << " click " << row.thing << "\n";
        return script;
    }

    void Expect(const ClosingPress& row, const char* snapshot, const Shows& shows) {
        const OpenState state = ReadOpenState(folder / snapshot);
        ASSERT_TRUE(state.read) << snapshot;
        SCOPED_TRACE(std::string(snapshot) + "\n" + state.text);
        EXPECT_EQ(state.processes, shows.processes);
        EXPECT_EQ(state.miniGame, shows.miniGame);
        EXPECT_EQ(state.held, shows.held);
        EXPECT_THAT(state.location, ::testing::HasSubstr(shows.location.empty() ? row.start->level
                                                                                : shows.location));
        if (shows.mapPieces >= 0) {
            EXPECT_EQ(ReadSessionProfile(saves).GetMapPieces(), shows.mapPieces);
        }
    }

    TempFolder folder;
    const std::string game = folder / "game";
    const std::string saves = folder / "profile/Saved Games/Vostrel Games/Orvex/";
};

TEST_P(ClosingPressSession, ThePressClosesItsScreenAloneAndTheNextClickActsOnce) {
    const ClosingPress& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(Prepare(row));
    ProgramRun run = ScriptedSession(game, folder / "profile", "orvex-closing-press", Script(row),
                                     "", row.pressPass + kActedAfter + 10);
    run.environment["ORVEX_STATE"] =
        PassFiles(folder.Path(), {{row.pressPass - 5, "open.txt"},
                                  {row.pressPass + kLeftAfter, "left.txt"},
                                  {row.pressPass + kActedAfter, "acted.txt"}});
    ASSERT_EQ(RunProgram(run), 0);
    // The screen stood before the press (the world map is a location of its own).
    const OpenState open = ReadOpenState(folder / "open.txt");
    EXPECT_TRUE(open.processes != Alone().processes ||
                open.location.find("_map") != std::string::npos)
        << open.text;
    Expect(row, "left.txt", row.left);
    Expect(row, "acted.txt", row.acted);
}

INSTANTIATE_TEST_SUITE_P(Screens, ClosingPressSession, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<ClosingPress>& row) {
                             return std::string(row.param.name);
                         });

} // namespace closing
} // namespace
