// A kill of the real program (headless, on the demo data) at each step of the profile's write
// around a pick-up, then Continue: the thing picked up is never lost. Either the profile does not
// count it taken yet and it still lies where it was found, or Continue brings it back on the
// cursor. A change of several parts is written whole in one write: a kill leaves all or none. A
// game that gives its things one by one, played again after Continue, gives each thing once.
// Words a character owed when the game was killed are said after Continue, and only once, as is
// a tool's first-time hint owed when the game was killed during the tool's flight to its slot.

#include "tests/game/ProgramRun.h"
#include "tests/game/ReferencePicture.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The folder under XDG_DATA_HOME that holds the player files.
constexpr const char* kSaveFolder = "/Saved Games/Vostrel Games/Orvex/";

// A case of a table is named by its row's name, spaces made underscores.
template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& row) {
    std::string name = row.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// One thing to pick up: where the play starts, the script that picks it up at the pass, and the
// profile's flag that counts it taken. The continued location is pictured as "<picture>_held.png"
// with the thing on the cursor, as "<picture>_on_the_ground.png" with it where it was found.
struct Find {
    const char* name;
    const char* picture;
    const char* startProfile; // a stage's player files, or "" for a first start
    const char* script;
    int pickUpPass;
    const char* item;
    const char* takenFlag;
};

// A failure names the find, not the bytes of its row.
void PrintTo(const Find& find, std::ostream* out) {
    *out << find.name;
}

// The acorn of the clearing, which stacks, picked up by a new profile; the old key of the barrow,
// the only one, without which the chest and the rest of the story stay shut.
const Find kFinds[] = {
    {"acorn", "kill_acorn", "", "kill_in_location.txt", 520, "acorn",
     "(z1-wood-glyphstone:acorn_killed 1)"},
    {"old key", "kill_old_key", "new_profile", "whole_barrow_out.txt", 1120, "old_key",
     "(z1-barrow-out:old_key_killed 1)"},
};

// Where the kill falls in the pick-up's write of "0.pla", and whether the profile then counts
// the thing taken.
struct Kill {
    const char* step;
    bool taken;
};

const Kill kKills[] = {
    {"before", false},    // nothing of the pick-up written
    {"temporary", false}, // the new profile written beside the old one, not yet in its place
    {"after", true},      // the new profile in place
};

// The pointer's region of the continued picture, where the thing held hangs below and right of
// the pointer's last click (512, 400 in "second_start.txt"). The thing is small beside the
// whole picture, so only this region tells the thing held from the thing on the ground.
Picture PointerRegion(const Picture& picture) {
    return CropPicture(picture, 500, 390, 80, 80);
}

Picture ReferencePicture(const std::string& name) {
    return ReadPicture(std::string(ORVEX_TEST_REFERENCES) + "/" + name);
}

void ExpectPointerLooksLikeReference(const std::string& taken, const std::string& reference) {
    if (!PicturesToHold("the pointer's region of " + reference)) {
        return;
    }
    ExpectWithinTolerance(ComparePictures(PointerRegion(ReadPicture(taken)),
                                          PointerRegion(ReferencePicture(reference))),
                          reference);
}

// The two references of a find lie far apart around the pointer, so that matching one of them
// there proves where the thing is.
TEST(KillSessionReferences, TellTheThingHeldFromTheThingOnTheGroundAroundThePointer) {
    for (const Find& find : kFinds) {
        SCOPED_TRACE(find.name);
        const PictureDifference apart = ComparePictures(
            PointerRegion(ReferencePicture(std::string(find.picture) + "_held.png")),
            PointerRegion(ReferencePicture(std::string(find.picture) + "_on_the_ground.png")));
        ASSERT_TRUE(apart.sameSize);
        EXPECT_GT(apart.shareOfDifferentPixels, 10 * kPictureTolerance.shareOfDifferentPixels);
    }
}

class KillSession : public testing::Test {
protected:
    ProgramRun Run(const std::string& script, int endPass) const {
        ProgramRun run =
            ScriptedSession(DEMO_GAME_FOLDER, profile, "orvex-kill-session",
                            std::string(ORVEX_TEST_SESSIONS) + "/" + script, "", endPass);
        run.environment["ORVEX_DESKTOP"] = "1280x1024";
        return run;
    }

    std::string PlayerFile(const std::string& name) const {
        return ReadFileBytes(profile + kSaveFolder + name);
    }

    // The second start: Play and Continue (pictured at pass 400 unless the case reads only
    // files), then the window closed and the question answered Yes, which writes the save game
    // of what Continue brought back.
    void Continue() const {
        ProgramRun run = Run("second_start.txt", 2000);
        run.environment["ORVEX_MESSAGE_BOX"] = "yes";
        if (filesOnly) {
            run.environment["ORVEX_NO_PIXELS"] = "1";
        } else {
            run.environment["ORVEX_SCREENSHOT"] = "400:" + folder / "continued.png";
            fs::remove(folder / "continued.png");
        }
        EXPECT_EQ(RunProgram(run), 0);
    }

    // After a kill, a start that Continues and clicks OK where a dialogue owed would stand (the
    // script): what was open as Continue brought the player back (pass 400) and after the OK
    // (pass 550), in the snapshots of those names.
    std::pair<OpenState, OpenState> ContinueAndClose(const std::string& script,
                                                     const std::string& continued,
                                                     const std::string& closed) const {
        ProgramRun run = Run(script, 600);
        run.environment["ORVEX_NO_PIXELS"] = "1";
        run.environment["ORVEX_STATE"] =
            PassFiles(folder.Path(), {{400, continued}, {550, closed}});
        EXPECT_EQ(RunProgram(run), 0);
        return {ReadOpenState(folder / continued), ReadOpenState(folder / closed)};
    }

    // Whether the dialogue layer shows the screen.
    static bool DialogueShows(const OpenState& state, const std::string& screen) {
        const auto dialogue = state.layers.find("DialogueUI");
        return dialogue != state.layers.end() && dialogue->second == screen;
    }

    // A run of the script from the kept stage's player files ("" for a first start), in a
    // profile folder of the kill's step, killed at that step of the named write ("PASS:NAME" or
    // "#N"): -1 when it was killed.
    int RunKilledAt(const char* startProfile, const std::string& script, const std::string& write,
                    const Kill& kill) {
        profile = folder / kill.step;
        fs::create_directories(profile);
        if (*startProfile != '\0') {
            fs::copy(fs::path(ORVEX_TEST_WHOLE) / startProfile / "profile", profile,
                     fs::copy_options::recursive);
        }
        ProgramRun run = Run(script, 5000); // the end pass only when no kill comes
        run.environment["ORVEX_NO_PIXELS"] = "1";
        run.environment["ORVEX_KILL_AT_WRITE"] = write + ":" + kill.step;
        return RunProgram(run);
    }

    // The run of the find's script, killed at the step of the pick-up's write of "0.pla".
    int RunKilledAtPickUp(const Find& find, const Kill& kill) {
        profile = folder / (std::string(find.name) + " " + kill.step);
        fs::create_directories(profile);
        if (*find.startProfile != '\0') {
            fs::copy(fs::path(ORVEX_TEST_WHOLE) / find.startProfile / "profile", profile,
                     fs::copy_options::recursive);
        }
        ProgramRun run = Run(find.script, 5000); // the end pass only when no kill comes
        run.environment["ORVEX_KILL_AT_WRITE"] =
            std::to_string(find.pickUpPass) + ":0.pla:" + kill.step;
        return RunProgram(run);
    }

    TempFolder folder;
    std::string profile;
    // The case looks at the player files only: its runs draw without pixels, which is cheaper.
    bool filesOnly = false;
};

// Each find is a test of its own, so that a parallel run plays the two tables side by side.
class KillAtPickUp : public KillSession, public testing::WithParamInterface<Find> {};

TEST_P(KillAtPickUp, AThingPickedUpIsHeldAfterAKillAtAnyStepOfItsWriteOrStillOnTheGround) {
    const Find& find = GetParam();
    for (const Kill& kill : kKills) {
        SCOPED_TRACE(std::string(find.name) + ", killed " + kill.step);
        ASSERT_EQ(RunKilledAtPickUp(find, kill), -1) << "the run was not killed";
        EXPECT_EQ(TemporaryCopies(profile + kSaveFolder + "0.pla").size(),
                  std::string(kill.step) == "temporary" ? 1u : 0u);
        if (kill.taken) {
            ASSERT_THAT(PlayerFile("0.pla"), HasSubstr(find.takenFlag));
        } else {
            ASSERT_THAT(PlayerFile("0.pla"), Not(HasSubstr(find.takenFlag)));
        }

        Continue();
        EXPECT_TRUE(TemporaryCopies(profile + kSaveFolder + "0.pla").empty());
        const std::string save = PlayerFile("0.sav");
        const std::string held = std::string("(itemspr\r\n") + find.item + "\r\n )";
        if (kill.taken) {
            EXPECT_THAT(save, HasSubstr(find.takenFlag));
            EXPECT_THAT(save, HasSubstr(held)) << "not on the cursor";
        } else {
            EXPECT_THAT(save, Not(HasSubstr(find.takenFlag)));
            EXPECT_THAT(save, HasSubstr("(itemspr\r\n\r\n )"));
            EXPECT_THAT(save, Not(HasSubstr(std::string(" ") + find.item + " ")))
                << "in the bar, though not counted taken";
        }
        const OpenState continued = StateBeside(folder / "continued.png");
        EXPECT_TRUE(continued.HasProcess("GameProc")) << continued.text;
        EXPECT_EQ(continued.held, kill.taken ? find.item : "") << continued.text;
        const std::string reference =
            std::string(find.picture) + (kill.taken ? "_held.png" : "_on_the_ground.png");
        ExpectLooksLikeReference(folder / "continued.png", reference);
        ExpectPointerLooksLikeReference(folder / "continued.png", reference);
    }
}

INSTANTIATE_TEST_SUITE_P(Finds, KillAtPickUp, testing::ValuesIn(kFinds),
                         [](const testing::TestParamInfo<Find>& find) {
                             return std::string(find.param.picture);
                         });

// With no save game to continue (lost, damaged) the game goes on at the start of the last
// location with what the profile holds: the acorn that it recorded held is held again.
TEST_F(KillSession, WithoutASaveGameTheThingRecordedHeldIsHeldAgain) {
    const Find& acorn = kFinds[0];
    ASSERT_EQ(RunKilledAtPickUp(acorn, kKills[2]), -1) << "the run was not killed";
    fs::remove(profile + kSaveFolder + "0.sav");
    Continue();
    EXPECT_THAT(PlayerFile("0.sav"), HasSubstr(acorn.takenFlag));
    EXPECT_THAT(PlayerFile("0.sav"), HasSubstr("(itemspr\r\nacorn\r\n )"));
}

// One change a player makes that has several parts, which the profile must hold all or none of:
// its write (the first pass at or after the given one that writes the profile, and which of that
// pass's writes of the profile it is, counted from 1), a flag the change sets and a part counted
// with it, as the profile's text has it before and after the change. The write is keyed to its
// pass, not to its number in the run, so that a write added earlier in the play leaves the case on
// its change.
struct Change {
    const char* name;
    const char* startProfile;
    const char* script;
    int pass;
    int ofPass;
    const char* flag;
    const char* partBefore;
    const char* partAfter;
};

const Change kChanges[] = {
    // The piece marked taken from the wall and counted on the HUD.
    {"map piece", "puzzle_gate", "whole_workshop.txt", 550, 1, "(z2-workshop:map_piece2_killed 1)",
     "(mapPieces\r\n1\r\n )", "(mapPieces\r\n2\r\n )"},
    // The block chest won and its point of energy.
    {"block chest", "puzzle_gate", "whole_workshop.txt", 1255, 1,
     "(z2-workshop:minigame1_completed 1)", "(energy\r\n11\r\n )", "(energy\r\n12\r\n )"},
    // The clock door won, its point of energy and the librarian's keys taken back.
    {"clock door", "barrow_in", "whole_barrow_machines.txt", 2486, 1,
     "(z1-barrow-in:clock_door_completed 1)", "(energy\r\n7\r\n )", "(energy\r\n8\r\n )"},
    // The organ's game won, its flags and its point of energy, given before the way back.
    {"organ", "hermitage_out", "whole_hermitage_in.txt", 2600, 1, "(z1-hermitage-in:OrganGame 1)",
     "(energy\r\n25\r\n )", "(energy\r\n26\r\n )"},
    // The barrow's wall of screens filled, its point of energy with the flag that records it:
    // the last screen's filling is the first write of its pass, this the second.
    {"wall of screens", "barrow_out", "whole_barrow_in.txt", 802, 2,
     "(z1-barrow-in:barrow_wall_done 1)", "(energy\r\n3\r\n )", "(energy\r\n4\r\n )"},
    // The cave's lamps all lit, their point of energy with their flag: the last of the four
    // writes of the pass of the last lamp's click.
    {"light points", "workshop_map", "whole_crystal_cave.txt", 1425, 4,
     "(z2-crystal-cave:cave_lamps_killed 1)", "(energy\r\n15\r\n )", "(energy\r\n16\r\n )"},
    // The library shelf's second book put: the book off the cursor, the count, the book's flag and
    // the shelf done.
    {"library shelf", "hermitage_out", "whole_hermitage_in.txt", 652, 1,
     "(z1-hermitage-in:library_shelf_killed 1)", "(z1-hermitage-in:library_shelf_actBooks 1)",
     "(z1-hermitage-in:library_shelf_actBooks 2)"},
    // The humming stone taken by the oracle: off the bar, and the oracle's offering done; the
    // second write of the pass, after the stone's own into the bar. The empty slot is written
    // differently in the profile and the save game: the stone's pick-up stands for after.
    {"oracle offering", "hermitage_out", "whole_hermitage_in.txt", 1742, 2,
     "(z1-hermitage-in:oracle_offering_killed 1)", "(slot 7 oracle_stone 1)",
     "(z1-hermitage-in:oracle_stone_killed 1)"},
    // The card machine's only tune won: the card counted, the machine's point of energy and the
    // game's, given as the tune ends and not on the way back.
    {"card machine", "hermitage_out", "whole_hermitage_in.txt", 1108, 1,
     "(z1-hermitage-in:library_machine_actCards 1)", "(energy\r\n22\r\n )", "(energy\r\n24\r\n )"},
};

// A case is named by its change.
void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

// Each change a case of its own, so that the long runs of the table go side by side.
class KillChange : public KillSession, public testing::WithParamInterface<Change> {
protected:
    // The kill seam's name of the change's write: "PASS:0.pla" for the first write of its pass,
    // or "#N" for a later one, found in the listing of the writes (its lines "N PASS NAME") of a
    // run of the script that ends just after the pass. Empty when the run has no such write.
    std::string WriteOfChange(const Change& change) {
        if (change.ofPass == 1) {
            return std::to_string(change.pass) + ":0.pla";
        }
        profile = folder / "listed";
        fs::create_directories(profile);
        fs::copy(fs::path(ORVEX_TEST_WHOLE) / change.startProfile / "profile", profile,
                 fs::copy_options::recursive);
        const std::string listing = folder / "writes.txt";
        ProgramRun run = Run(change.script, change.pass + 1);
        run.environment["ORVEX_NO_PIXELS"] = "1";
        run.environment["ORVEX_WRITES"] = listing;
        if (RunProgram(run) != 0) {
            return {};
        }
        std::istringstream lines(ReadFileBytes(listing));
        int number = 0;
        int pass = 0;
        std::string name;
        int passOfWrite = -1;
        int ofPass = 0;
        while (lines >> number >> pass >> name) {
            if (name != "0.pla" || pass < change.pass) {
                continue;
            }
            if (passOfWrite < 0) {
                passOfWrite = pass;
            }
            if (pass != passOfWrite) {
                break;
            }
            if (++ofPass == change.ofPass) {
                return "#" + std::to_string(number);
            }
        }
        return {};
    }
};

TEST_P(KillChange, IsWholeOrNotMadeAfterAKillAtAnyStepOfItsWrite) {
    const Change& change = GetParam();
    filesOnly = true;
    const std::string write = WriteOfChange(change);
    ASSERT_FALSE(write.empty()) << "the run has no such write";
    for (const Kill& kill : kKills) {
        SCOPED_TRACE(std::string("killed ") + kill.step);
        ASSERT_EQ(RunKilledAt(change.startProfile, change.script, write, kill), -1)
            << "the run was not killed";
        const char* part = kill.taken ? change.partAfter : change.partBefore;
        const std::string killed = PlayerFile("0.pla");
        EXPECT_EQ(killed.find(change.flag) != std::string::npos, kill.taken);
        EXPECT_THAT(killed, HasSubstr(part));

        // Continue may make a change that its parts laid before the kill finish (the last lamp
        // lit, the wall filled), whole again.
        Continue();
        const std::string save = PlayerFile("0.sav");
        const bool made = save.find(change.flag) != std::string::npos;
        EXPECT_TRUE(made || !kill.taken);
        EXPECT_THAT(save, HasSubstr(made ? change.partAfter : change.partBefore));
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, KillChange, testing::ValuesIn(kChanges), RowName<Change>);

// Words a character owes once something is done, which the quest that says them records said
// only at their close: a stage that plays it (from the kept stage's player files), the flag
// that records it done, the flag that records the words said, the location and the dialogue
// that says them, and the script that Continues and clicks their OK (see ContinueAndClose).
struct Speaker {
    const char* startProfile;
    const char* script;
    const char* doneFlag;
    const char* saidFlag;
    const char* location;
    const char* dialogue;
    const char* closeScript;
};

// The librarian's words ("dialog5") that the card machine's book brings as it lands on the
// shelf: the tune's win records the book standing there.
const Speaker kLibrarian = {"hermitage_out",
                            "whole_hermitage_in.txt",
                            "(z1-hermitage-in:book1_enabled 1)",
                            "(z1-hermitage-in:dialog5_killed 1)",
                            "levels\\z1-hermitage-in.txt",
                            "menus\\tutorials\\z5-library-in\\msg5.txt",
                            "librarian_words.txt"};

// The guardian's thanks ("dialog4") for his amulet: its click records it his again.
const Speaker kGuardian = {"crystal_cave",
                           "whole_hermitage_out.txt",
                           "(z1-hermitage-out:guardian_task_killed 1)",
                           "(z1-hermitage-out:dialog4_killed 1)",
                           "levels\\z1-hermitage-out.txt",
                           "menus\\tutorials\\z4-gardens-out\\msg4.txt",
                           "guardian_words.txt"};

// A kill between the write that records the thing done and the words' close: the write killed
// (its pass, the next write of "0.pla" from it) and its step, and whether the words are still
// owed then. Owed, they show when Continue loads the location, and their close is recorded;
// said, they never show again.
struct Words {
    const char* name;
    const Speaker* speaker;
    const char* write;
    const char* step;
    bool owed;
};

const Words kLibrarianWords[] = {
    // the book standing, its rise never shown
    {"tune won", &kLibrarian, "1108:0.pla", "after", true},
    // the words open, their close not recorded
    {"words shown", &kLibrarian, "1343:0.pla", "before", true},
    {"words closed", &kLibrarian, "1343:0.pla", "after", false},
};

const Words kGuardianWords[] = {
    // the amulet his again, the words not yet open
    {"amulet given", &kGuardian, "3282:0.pla", "after", true},
    // the words open, their close not recorded: a quest that ended as it opened them, and
    // recorded its end, would never say them again
    {"words shown", &kGuardian, "3483:0.pla", "before", true},
    // their close recorded and the quest's own end, the next write, not yet: a quest that
    // opened them again on the next load would say them twice
    {"words closed", &kGuardian, "3483:0.pla", "after", false},
};

void PrintTo(const Words& words, std::ostream* out) {
    *out << words.name;
}

class KillOwedWords : public KillSession, public testing::WithParamInterface<Words> {};

TEST_P(KillOwedWords, AreShownOnceAfterAKillBeforeTheirCloseIsRecorded) {
    const Words& words = GetParam();
    const Speaker& speaker = *words.speaker;
    ASSERT_EQ(RunKilledAt(speaker.startProfile, speaker.script, words.write, {words.step, false}),
              -1)
        << "the run was not killed";
    const std::string killed = PlayerFile("0.pla");
    ASSERT_THAT(killed, HasSubstr(speaker.doneFlag));
    ASSERT_EQ(killed.find(speaker.saidFlag) == std::string::npos, words.owed);

    const auto [continued, closed] =
        ContinueAndClose(speaker.closeScript, "continued.txt", "closed.txt");
    const auto shown = [&speaker](const OpenState& state) {
        return DialogueShows(state, speaker.dialogue);
    };
    ASSERT_TRUE(continued.read);
    EXPECT_EQ(continued.location, speaker.location) << continued.text;
    EXPECT_EQ(shown(continued), words.owed) << continued.text;
    ASSERT_TRUE(closed.read);
    EXPECT_FALSE(shown(closed)) << "shown again: " << closed.text;
    EXPECT_THAT(PlayerFile("0.pla"), HasSubstr(speaker.saidFlag)) << "their close not recorded";
}

INSTANTIATE_TEST_SUITE_P(Librarian, KillOwedWords, testing::ValuesIn(kLibrarianWords),
                         RowName<Words>);
INSTANTIATE_TEST_SUITE_P(Guardian, KillOwedWords, testing::ValuesIn(kGuardianWords),
                         RowName<Words>);

// The chromatic lens's first-time hint, which opens as the lens's art lands in its slot after
// the pick-up, against a kill between the pick-up's write, which counts the lens held, and the
// hint's, which records it shown: the write killed and its step, and whether the hint is still
// owed then. Owed, it shows when Continue brings the player back to the clearing, its close
// leaves it recorded, and a later Continue shows it no more; recorded, it never shows again.
struct HintKill {
    const char* name;
    const char* write;
    const char* step;
    bool owed;
};

const HintKill kLensHints[] = {
    {"lens counted", "892:0.pla", "after", true},            // the lens in flight to its slot
    {"hint not recorded", "1005:0.pla", "before", true},     // the flight over, nothing written
    {"hint written aside", "1005:0.pla", "temporary", true}, // not yet in the profile's place
    {"hint recorded", "1005:0.pla", "after", false},         // the hint open, its flag in place
};

void PrintTo(const HintKill& hint, std::ostream* out) {
    *out << hint.name;
}

class KillLensHint : public KillSession, public testing::WithParamInterface<HintKill> {
protected:
    static bool HintShown(const OpenState& state) {
        return DialogueShows(state, "menus\\tutorials\\ChamberDoor\\msg6.txt");
    }
};

TEST_P(KillLensHint, IsShownOnceAfterAKillBeforeItIsRecordedShown) {
    const HintKill& hint = GetParam();
    const std::string shown = "(global:clens_tutorial_shown 1)";
    ASSERT_EQ(RunKilledAt("", "whole_new_profile.txt", hint.write, {hint.step, false}), -1)
        << "the run was not killed";
    const std::string killed = PlayerFile("0.pla");
    ASSERT_THAT(killed, HasSubstr("(slot 2 1)")) << "the lens not counted held";
    ASSERT_EQ(killed.find(shown) == std::string::npos, hint.owed);

    // The hint's OK is clicked where the first stage clicks it.
    const auto [continued, closed] =
        ContinueAndClose("lens_hint.txt", "continued.txt", "closed.txt");
    ASSERT_TRUE(continued.read);
    EXPECT_EQ(continued.location, "levels\\z1-wood-glyphstone.txt") << continued.text;
    EXPECT_EQ(HintShown(continued), hint.owed) << continued.text;
    ASSERT_TRUE(closed.read);
    EXPECT_FALSE(HintShown(closed)) << "shown again: " << closed.text;
    EXPECT_THAT(PlayerFile("0.pla"), HasSubstr(shown)) << "its close not recorded";

    const OpenState again =
        ContinueAndClose("lens_hint.txt", "again.txt", "again_closed.txt").first;
    ASSERT_TRUE(again.read);
    EXPECT_TRUE(again.HasProcess("GameProc")) << again.text;
    EXPECT_FALSE(HintShown(again)) << "shown at a later load: " << again.text;
}

INSTANTIATE_TEST_SUITE_P(Kills, KillLensHint, testing::ValuesIn(kLensHints), RowName<HintKill>);

// A game that gives its things one by one, each counted and marked taken (or booked) in one write
// of the profile: where the play starts, the script and the write killed (of a gift), the script
// that Continues and plays the game again, the profile's counter of the gifts and the prefix of
// the flags that mark them, and how many gifts the play and the replay give in all, after which
// the uninterrupted run counts the given number.
struct Handout {
    const char* name;
    const char* startProfile;
    const char* script;
    const char* write;
    const char* playAgain;
    const char* counter;
    const char* takenFlagPrefix;
    int things;
    int uninterruptedCount;
};

const Handout kHandouts[] = {
    // The telescope's search in the hermitage, killed at its sixth map piece's write; the
    // uninterrupted run ends the search with 10 map pieces (the stage's kept player files).
    {"telescope search", "hermitage_out", "whole_hermitage_in.txt", "3300:0.pla",
     "telescope_search_again.txt", "mapPieces", "(z1-hermitage-in:sky_piece", 9, 10},
    // The old stone's chain before the hermitage, killed at the write on the way back from its
    // first game, the pipes: their point of energy is the one the uninterrupted run has after
    // them. The replay plays the pipes again, when the chain offers them.
    {"chain of games", "crystal_cave", "whole_hermitage_out.txt", "1289:0.pla",
     "pillars_games_again.txt", "energy", "(z1-hermitage-out:PillarsGamesManager_", 1, 20},
};

void PrintTo(const Handout& handout, std::ostream* out) {
    *out << handout.name;
}

// The number of the profile's counter ("(NAME\r\nN\r\n )"), or -1 when it has none.
int Counter(const std::string& profile, const std::string& name) {
    const std::string head = "(" + name + "\r\n";
    const std::size_t at = profile.find(head);
    return at == std::string::npos ? -1 : std::atoi(profile.c_str() + at + head.size());
}

// How many of the game's things the profile marks taken: its flags of the prefix set to 1.
int TakenFlags(const std::string& profile, const std::string& prefix) {
    int taken = 0;
    for (std::size_t at = profile.find(prefix); at != std::string::npos;
         at = profile.find(prefix, at + 1)) {
        const std::size_t end = profile.find(')', at);
        taken += end != std::string::npos && profile.compare(end - 2, 2, " 1") == 0 ? 1 : 0;
    }
    return taken;
}

class KillHandout : public KillSession, public testing::WithParamInterface<Handout> {};

// Each gift counted at the kill is marked with it; after Continue the game offers only the gifts
// not taken, so that played again it counts each once, as the uninterrupted run does.
TEST_P(KillHandout, CountsEachThingOnceAfterAKillAtAnyStepOfAGiftsWrite) {
    const Handout& handout = GetParam();
    filesOnly = true;
    const int before =
        Counter(ReadFileBytes(std::string(ORVEX_TEST_WHOLE) + "/" + handout.startProfile +
                              "/profile" + kSaveFolder + "0.pla"),
                handout.counter);
    ASSERT_EQ(before + handout.things, handout.uninterruptedCount);
    for (const Kill& kill : kKills) {
        SCOPED_TRACE(std::string("killed ") + kill.step);
        ASSERT_EQ(RunKilledAt(handout.startProfile, handout.script, handout.write, kill), -1)
            << "the run was not killed";
        const std::string killed = PlayerFile("0.pla");
        const int taken = TakenFlags(killed, handout.takenFlagPrefix);
        EXPECT_EQ(Counter(killed, handout.counter), before + taken) << "counted and marked as one";

        ProgramRun again = Run(handout.playAgain, 1500);
        again.environment["ORVEX_NO_PIXELS"] = "1";
        EXPECT_EQ(RunProgram(again), 0);
        const std::string played = PlayerFile("0.pla");
        EXPECT_EQ(Counter(played, handout.counter), handout.uninterruptedCount);
        EXPECT_EQ(TakenFlags(played, handout.takenFlagPrefix), handout.things);
    }
}

INSTANTIATE_TEST_SUITE_P(Handouts, KillHandout, testing::ValuesIn(kHandouts), RowName<Handout>);

} // namespace
