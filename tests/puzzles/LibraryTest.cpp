// The library's shelf and card machine. The shelf's books are placed by clicks on the location;
// the machine's tune game is run nested through the real game process (a one-tile board stands
// in for the tune), won or left.

#include "puzzles/Library.h"

#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Random.h"
#include "puzzles/RotatingTiles.h"
#include "tests/puzzles/MiniGameHarness.h"
#include "tests/puzzles/PuzzleFixture.h"
#include "ui/UserInterface.h"
#include "world/GameModalDialog.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// kLibrary names both the level file "levels/library.txt" and the prefix of every flag these tests
// read ("library:<name>"), so SetFlag(kLibrary, ...) and Flag(...) meet on the same keys.
constexpr const char* kLibrary = "library";

// The shelf and the machine at (100, 100) and (300, 100), 100 x 100 each, in a location of their
// own.
class LibraryObjects : public PuzzleTest {
protected:
    // Registers the paper_place sound, so each book the shelf takes shows up as one more entry in
    // PlayedFiles. Writes a particle file at the shelf's sparks path and item art for the three
    // listed books and for "atlas", which is on no list.
    void SetUp() override {
        PuzzleTest::SetUp();
        WriteData("paper_place.wav", "paper_place");
        WriteData("sounds.txt", "(set global (paper_place paper_place.wav))");
        Sounds.LoadDefinitions("sounds.txt");
        WriteData(LibraryShelf::kSparks, "(max_parts 4)\n(flow 0 10)\n");
        for (const char* book : {"library_book1", "library_book2", "library_book3", "atlas"}) {
            WriteItemArt(book);
        }
    }

    // Writes object definitions and a level in which the shelf and the machine carry the given
    // Data text, then loads it. Both have a 100 x 100 box from their position, so the shelf spans
    // x 100 to 200 and the machine 300 to 400. An empty machineData leaves the machine's Data
    // empty.
    void LoadLibrary(const std::string& shelfData, const std::string& machineData = "") {
        WriteData("scripts/objects.txt",
                  "(Final\n"
                  " (Shelf LibraryShelf (POSI) (KEYB) (COLI (left 0) (right 100) (top 0) "
                  "(bottom 100)))\n"
                  " (Machine LibraryMachine (POSI) (KEYB) (COLI (left 0) (right 100) (top 0) "
                  "(bottom 100)))\n"
                  " (GameModalDialog)\n)\n");
        // The Data texts are spliced in raw, so each must be a balanced list text or empty.
        WriteData(std::string("levels/") + kLibrary + ".txt",
                  std::string("(Meta (Name ") + kLibrary + "))\n(Objects\n" +
                      " (Shelf (visName shelf) (POSI (position 100 100)) (Data " + shelfData +
                      "))\n (Machine (visName machine) (POSI (position 300 100)) (Data " +
                      machineData + "))\n)\n");
        MakeGameLevel().LoadScene(std::string("levels/") + kLibrary + ".txt", true);
    }

    // Returns the first object of type T in scene order that is not marked dead, or nullptr when
    // there is none.
    template <typename T>
    T* Find() const {
        for (const auto& object : GameLevel->Objects()) {
            if (auto* found = dynamic_cast<T*>(object.get()); found != nullptr && !found->dead) {
                return found;
            }
        }
        return nullptr;
    }

    // The message goes straight to the target, so no other object sees this press. y = 150 lies
    // inside both boxes (100 to 200), and an empty held name means a click with nothing in hand.
    void ClickWith(Object& target, const std::string& held, float x) {
        GameLevel->levelSystem->heldItemName = held;
        Mouse.x = x;
        Mouse.y = 150.0f;
        target.OnMessage(nullptr, FourCC("LMBD"), KeyboardSystem::kPressed);
    }

    // Reads "library:<name>", the key that SetFlag(kLibrary, name, ...) writes.
    int32_t Flag(const std::string& name) {
        return CurrentPlayer->GetFlag(std::string(kLibrary) + ":" + name);
    }

    // Collects the file name of every GameModalDialog in the level, in scene order; an opened
    // dialogue is seen here as one more such object.
    std::vector<std::string> Dialogues() const {
        std::vector<std::string> files;
        for (const auto& object : GameLevel->Objects()) {
            if (const auto* dialog = dynamic_cast<const GameModalDialog*>(object.get())) {
                files.push_back(dialog->fileName);
            }
        }
        return files;
    }
};

// The shelf's three accepted books; its list has three entries, so a count of 3 means full.
const std::string kThreeBooks = "(activators library_book1 library_book2 library_book3)";

struct ShelfCase {
    const char* name;
    // The count is read back when the location loads: 9 reads as 3 and -4 as 0, per the cases
    // below.
    int32_t placedBefore;           // the flag "shelf_actBooks" as the location loads
    std::vector<std::string> books; // placed one after the other
    // The expected value of shelf->placed after the clicks, which "shelf_actBooks" then also
    // holds.
    int32_t placedAfter;
    // Whether the shelf is dead and its "shelf_killed" flag is set.
    bool killed;
    // The item left in hand; empty when the last clicked book was taken.
    std::string heldAfter;
};

TEST_F(LibraryObjects, TheShelfTakesItsListedBooksAndGoesWhenFull) {
    // Worked case: a count of 2 is read back, library_book3 makes 3, which equals the list's size,
    // so the shelf fills and goes. With -4, the count reads as 0 and one book makes it 1.
    const ShelfCase cases[] = {
        {"three books fill it",
         0,
         {"library_book1", "library_book2", "library_book3"},
         3,
         true,
         ""},
        {"in any order", 0, {"library_book3", "library_book1"}, 2, false, ""},
        {"a book not on its list stays held", 0, {"atlas"}, 0, false, "atlas"},
        {"the count read back: the third book fills it", 2, {"library_book3"}, 3, true, ""},
        {"a count beyond the list reads as full", 9, {"library_book1"}, 3, true, ""},
        {"a negative count reads as none", -4, {"library_book1"}, 1, false, ""},
    };
    for (const ShelfCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A zero count is not written, so those cases start with the flag unset.
        if (c.placedBefore != 0) {
            CurrentPlayer->SetFlag(kLibrary, "shelf_actBooks", c.placedBefore);
        }
        LoadLibrary(kThreeBooks);
        LibraryShelf* shelf = Find<LibraryShelf>();
        ASSERT_NE(shelf, nullptr);
        // Only sounds played after this point are compared, leaving out any played during loading.
        const std::size_t played = PlayedFiles().size();
        for (const std::string& book : c.books) {
            ClickWith(*shelf, book, 150.0f);
        }
        EXPECT_EQ(shelf->placed, c.placedAfter);
        EXPECT_EQ(shelf->dead, c.killed);
        EXPECT_EQ(Flag("shelf_killed") != 0, c.killed);
        EXPECT_EQ(GameLevel->levelSystem->heldItemName, c.heldAfter);
        // In every case either each clicked book is taken or the single atlas stays held, so the
        // taken count is all clicked books or none.
        const std::size_t taken = c.heldAfter.empty() ? c.books.size() : 0;
        EXPECT_EQ(PlayedFiles().size() - played, taken);
        if (taken > 0) {
            // When a book is taken, the stored count follows placed, including the read-back cases
            // (9 becomes 3, -4 becomes 1 after one book).
            EXPECT_EQ(Flag("shelf_actBooks"), c.placedAfter);
        }
        // Each book put is marked by its name, so that the location can show just that one.
        for (const std::string& book : c.books) {
            EXPECT_EQ(Flag("shelf_" + book), taken > 0 ? 1 : 0) << book;
        }
        for (const char* book : {"library_book1", "library_book2", "library_book3"}) {
            if (std::find(c.books.begin(), c.books.end(), book) == c.books.end()) {
                // A book not clicked keeps its flag at 0 even when the count read back was 2,
                // because the count alone marks no particular book.
                EXPECT_EQ(Flag(std::string("shelf_") + book), 0) << book;
            }
        }
        // The next case starts from a fresh profile.
        StartAgain();
        // Classes and the profile are made again, as for a new test, before the next case loads.
        RegisterWorldClasses();
        RegisterPuzzleClasses();
        MakeProfile(0, "Ann");
    }
}

// x is the mouse position for both clicks; dialogues lists the expected file names in scene order.
struct EmptyClickCase {
    const char* name;
    std::string shelfData;
    std::string machineData;
    float x;
    std::vector<std::string> dialogues;
};

// Worked case: x = 250 lies between the shelf (100 to 200) and the machine (300 to 400), so
// neither opens its dialogue. The machine's noActivatorDialog opens on a click with no card held.
TEST_F(LibraryObjects, AClickWithNothingHeldOpensTheirDialogue) {
    const EmptyClickCase cases[] = {
        {"the shelf's description",
         kThreeBooks + " (descriptionDialog shelf.txt)",
         "",
         150.0f,
         {"shelf.txt"}},
        {"the machine's hint",
         "",
         "(activators card1) (noActivatorDialog machine.txt)",
         350.0f,
         {"machine.txt"}},
        {"the shelf without one", kThreeBooks, "", 150.0f, {}},
        {"outside both", kThreeBooks + " (descriptionDialog shelf.txt)", "", 250.0f, {}},
    };
    for (const EmptyClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLibrary(c.shelfData, c.machineData);
        // Both objects get the same click; only the one whose box holds x reacts.
        ClickWith(*Find<LibraryShelf>(), "", c.x);
        ClickWith(*Find<LibraryMachine>(), "", c.x);
        EXPECT_EQ(Dialogues(), c.dialogues);
    }
}

// The machine on a location run by the game process, its tune a one-tile board.
const std::vector<std::string> kLibrarySounds = {"game_won", "pick1", "game_appear", "paper_place",
                                                 "metal_scrape"};

// Runs the location through the game process with a machine whose activators are given and a book
// object at (500, 300). The tune game is a board with one rotating tile. Click, Wait and Then only
// plan actions; they run inside RunLocation.
class LibraryMachineRun : public MiniGameHarness {
protected:
    // Used both when the location opens and again right before the card click, so the tile's start
    // does not depend on the random draws made while the location runs.
    static constexpr uint32_t kSeed = 12;
    // Passes given to RunLocation beyond the planned ones.
    static constexpr int kSettle = 60;

    // Writes the tune board and the sound list, then the location with the machine and the book.
    // It also writes the card's art, the dust particles, the lost-tune tutorial and the dialogue
    // window animation.
    void Prepare(const std::string& activators) {
        const std::string objects = "(Machine (visName machine) (POSI (position 300 100)) (Data "
                                    "(activators " +
                                    activators +
                                    ")))\n(Book (visName book1) (POSI (position 500 300)))\n";
        WriteMiniGame(LibraryMachine::kTuneGame,
                      "(Meta (Name rockband2) (Type puzzle))\n(Objects\n(Tile (POSI (position "
                      "500 400)))\n(Tiles))\n",
                      "(Tile PuzzleChunk (POSI) (KEYB ()) (SPRT) (Name PUZZ)"
                      " (COLI (left -50) (right 50) (top -50) (bottom 50)) (Data (clickEvent "
                      "PROT)))\n(Tiles PuzzleMngr (KEYB) (Data))\n"
                      "(Machine LibraryMachine (POSI) (KEYB) (COLI (left 0) (right 100) (top 0) "
                      "(bottom 100)))\n(Book BaseGameObject (POSI))\n",
                      kLibrarySounds);
        WriteLocation(objects);
        WriteItemArt("card1");
        WriteData("gfx/fx/tomb_dust.prt", "(max_parts 4)\n(flow 0 10)\n");
        WriteData("menus/tutorials/library_machine_lost.txt", kScreenStandIn);
        WriteData("gfx/interface/dialog_window/dialog_window.ani", "(emptyAnim idle)\n");
        // Opening makes the profile, so the flag below must be set after it to land on the player
        // the run uses.
        OpenLocation(kSeed);
        // The librarian has spoken: the book lands without her dialogue.
        CurrentPlayer->SetFlag("z5-library-in", "dialog3_killed", 1);
    }

    // Holds the card, clicks the machine; the tune opens (the seed makes its start not won).
    void InsertCard() {
        HoldItem("card1");
        // Seeding at the pass before the click fixes the tile's starting angle, which the check
        // below depends on.
        Then([] { SeedRandom(kSeed); });
        Click(350, 150);
        // Gives the tune game 30 passes to open before its name is read.
        Wait(30);
        Then([this] {
            // The name is compared later with "rockband2", the name in the tune scene's Meta.
            opened = ModalLevel != nullptr ? ModalLevel->name : "none";
            ASSERT_TRUE(ModalLevel == nullptr || !ModalLevel->won) << "choose another seed";
        });
    }
    // Sets every tile on the board to the angle at one pass. The cases use 0 to win and 90 to
    // leave the board unsolved.
    void TurnTile(float degrees) {
        Then([this, degrees] {
            for (PuzzleChunk* tile : Pieces<PuzzleChunk>()) {
                tile->SetRotation(degrees);
            }
        });
    }
    // Machine flags live under kLocation, the location the machine stands on.
    int32_t Flag(const std::string& name) {
        return CurrentPlayer->GetFlag(std::string(kLocation) + ":" + name);
    }
    // Counts how often one sound was played during the run.
    static int Count(const MiniGameResult& result, const std::string& sound) {
        return static_cast<int>(std::count(result.sounds.begin(), result.sounds.end(), sound));
    }

    // Filled during the run by InsertCard's last step.
    std::string opened;
};

struct TuneCase {
    const char* name;
    std::string activators;
    bool win;
    // For example, 1 of "card1 card2" after the first win.
    int32_t cards; // "machine_actCards" afterwards
    bool machineKilled;
    int bookLandings; // FxBook lands with "paper_place"
    int wonSounds;    // the board's own win sound and the machine's for the last card
    int32_t energy;   // the board's reward and the machine's for the last card
};

// Test names show the case's name, not its bytes.
void PrintTo(const TuneCase& tune, std::ostream* out) {
    *out << tune.name;
}

class LibraryMachineTunes : public LibraryMachineRun,
                            public testing::WithParamInterface<TuneCase> {};

TEST_P(LibraryMachineTunes, AWonTuneCountsItsCardAndRaisesItsBookALostOneIsTold) {
    const TuneCase& c = GetParam();
    Prepare(c.activators);
    InsertCard();
    // Written after the save game of the tune's opening: reading that back forgets it.
    Wait(10);
    // Set 10 passes after the tune opened. A lost tune reads the save back and forgets this flag,
    // so saveReadBack is true exactly when the tune was lost.
    Then([] { CurrentPlayer->SetFlag(kLocation, "during_tune", 1); });
    if (c.win) {
        TurnTile(0.0f);
    } else {
        // The tile is left at 90 degrees for 60 passes, then Escape leaves the tune unsolved.
        TurnTile(90.0f);
        Wait(60);
        Escape();
    }
    // Leaves time for the book to land or the lost dialogue to appear before the checks below run.
    Wait(300);
    // The dialogues shown are noted and answered.
    std::vector<std::string> told;
    const UserInterface* closing = nullptr;
    // Runs every pass. closing keeps the layer seen on the previous pass, so each dialogue is
    // noted once; state 1 answers it.
    Watch([&told, &closing] {
        if (DialogueUI != nullptr && DialogueUI != closing) {
            told.push_back(DialogueUI->ScenePath());
            DialogueUI->state = 1;
        }
        closing = DialogueUI;
    });
    bool saveReadBack = false;
    // Planned after all the waits, so it reads the flag after the tune has ended.
    Then([&saveReadBack, this] { saveReadBack = Flag("during_tune") == 0; });
    // The stop falls kSettle passes after the last planned action, so every action runs first.
    const MiniGameResult result = RunLocation(PlannedPasses() + kSettle);

    EXPECT_EQ(opened, "rockband2");
    EXPECT_EQ(Flag("machine_actCards"), c.cards);
    EXPECT_EQ(Flag("machine_killed") != 0, c.machineKilled);
    EXPECT_EQ(Count(result, "paper_place"), c.bookLandings);
    EXPECT_EQ(Count(result, "game_won"), c.wonSounds);
    EXPECT_EQ(result.energyGained, c.energy);
    EXPECT_EQ(saveReadBack, !c.win);
    EXPECT_EQ(told, c.win ? std::vector<std::string>{}
                          : std::vector<std::string>{LibraryMachine::kTuneLost})
        << "the card back in hand is explained";
}

// Worked cases: one card won makes 1 of 1, so the machine goes and both the board and the machine
// play game_won, for 2 energy. The first of two cards makes 1 of 2, so only the board's win sound
// and energy count. A lost tune changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Tunes, LibraryMachineTunes,
    testing::Values(TuneCase{"TheOnlyCardWon", "card1", true, 1, true, 1, 2, 2},
                    TuneCase{"TheFirstOfTwoCardsWon", "card1 card2", true, 1, false, 1, 1, 1},
                    TuneCase{"ATuneLostCountsNothingAndReadsTheSaveBack", "card1", false, 0, false,
                             0, 0, 0}),
    [](const testing::TestParamInfo<TuneCase>& tune) { return std::string(tune.param.name); });

} // namespace
