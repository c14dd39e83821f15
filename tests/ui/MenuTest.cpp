/*
 * Drives a Menu through Init, UpdateStep, OnMessage, StartLevel, GetData and SetData, with the
 * fixture standing in for the game flow. MenuTest derives from GameFlow and installs itself, so
 * each process the menu runs is only recorded, as "game <scene>" or "modal <screen>", and answered
 * from queued results. Click lays a one-button screen that sends a chosen id over the menu,
 * presses the mouse on it for one step, then removes it and notes which screen is left. Tests set
 * up profiles, save files and data files in the fixture's folder, then check screens, runs, player
 * files, settings and message boxes. Globals such as GameLevel, ModalLevel, mui and CurrentPlayer
 * are shared with the menu, so NextCase and TearDown clear them between rows and tests.
 */
#include "ui/Menu.h"

#include "engine/Application.h"
#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/MouseState.h"
#include "engine/XProcess.h"
#include "mainloop/MainLoop.h"
#include "media/SoundManager.h"
#include "platform/os/Keys.h"
#include "platform/os/Messages.h"
#include "platform/os/NativePath.h"
#include "platform/os/Seams.h"
#include "tests/support/LogCapture.h"
#include "tests/ui/UiFixture.h"
#include "ui/GameFlow.h"
#include "ui/MenuProc.h"
#include "ui/ModalProcesses.h"
#include "ui/UIInput.h"
#include "world/GameSettings.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"
#include "world/PlayerFile.h"

#include <gmock/gmock.h>

#include <bit>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The screens the menu commands load; each shows one caption.
constexpr const char* kMenuScreens[] = {
    "main_menu_anim", "main_menu",   "profiles",    "text_input",   "text_input2",
    "player_exists",  "options",     "highscores",  "ask_quit",     "ask_quit_full",
    "credits",        "play_menu",   "ask_play",    "message4",     "saving",
    "keys",           "keys_multi1", "keys_multi2", "credits_fade",
};

// Fixture that is both the UI test base and the game flow the menu calls, so each test can script
// what a game or a modal question returns and then read back what was run.
class MenuTest : public UiTest, public GameFlow {
protected:
    // Each command screen gets a one-caption file, and each level name gets a scene, so every load
    // the menu makes finds a file. The text-input, message and pending-slot globals are cleared
    // because an earlier test may have left them set.
    void SetUp() override {
        UiTest::SetUp();
        for (const char* screen : kMenuScreens) {
            WriteScreen(screen, "(Caption)");
        }
        // The cutscene screen sits in a subfolder that kMenuScreens does not cover, so it is
        // written here on its own.
        WriteData("menus/cutscenes/cutscene_start.txt", "(Objects (Caption))");
        // Every level a command or an exit names, including the "next" and "back" scenes that the
        // exit table reaches.
        for (const char* level : {"z1-wood-glyphstone", "z2-brotherhood", "z6-acropolis",
                                  "z1-barrow-out", "z3-tower", "next", "back"}) {
            WriteScene(level);
        }
        // From here on, each process the menu runs goes to this fixture's Run and is not really
        // played.
        InstallGameFlow(this);
        EnteredText.clear();
        ActiveTextInput = nullptr;
        MenuMessageText.clear();
        PendingProfileSlot = 0;
    }

    // The menu goes first, then the level it made and any mini-game level, and only then are the
    // game flow, seams and queued messages reset. The next test therefore inherits none of them.
    void TearDown() override {
        menu.reset();
        DeleteMenusGameLevel();
        if (ModalLevel != nullptr) {
            ObjectsManager::Delete(ModalLevel);
            ModalLevel = nullptr;
        }
        InstallGameFlow(nullptr);
        ResetSeams();
        ClearMessages();
        UiTest::TearDown();
    }

    // The game level that the menu made when it started a location.
    void DeleteMenusGameLevel() {
        // The fixture's own gameLevel is left to its owner. The global is cleared before Delete so
        // it never points at a deleted level.
        if (GameLevel != nullptr && GameLevel != gameLevel.get()) {
            Level* level = GameLevel;
            GameLevel = nullptr;
            ObjectsManager::Delete(level);
        }
    }

    // The next case of a table: the menu, its layers and its game level gone, the world fresh.
    void NextCase() {
        // Each table row starts with no menu, no layers and no level left by the row before it.
        menu.reset();
        DeleteAllLayers();
        DeleteMenusGameLevel();
        StartAgain();
    }

    // What the runs were: "game <scene loaded into the game level>" or "modal <screen on mui>";
    // the game's result and the modal answer come from the queues (0 when empty).
    std::unique_ptr<XProcess> CreateGameProcess() override { return std::make_unique<XProcess>(); }

    // Runs nothing. A ModalProc is named by the scene on mui and any other process by GameLevel's
    // scene, with "?" when that layer or level is missing. The result is popped from the matching
    // queue, and the owned process is destroyed on return.
    int32_t Run(std::unique_ptr<XProcess> owned, bool) override {
        XProcess* const process = owned.get();
        int32_t result = 0;
        if (dynamic_cast<ModalProc*>(process) != nullptr) {
            runs.push_back("modal " + (mui != nullptr ? mui->ScenePath() : std::string("?")));
            if (!answers.empty()) {
                result = answers.front();
                answers.pop_front();
            }
        } else if (process != nullptr) {
            runs.push_back("game " +
                           (GameLevel != nullptr ? GameLevel->ScenePath() : std::string("?")));
            if (!gameResults.empty()) {
                result = gameResults.front();
                gameResults.pop_front();
            }
            // Runs after the result is taken, so a test can act from inside a game, for example by
            // sending SAVQ or creating a ModalLevel.
            if (onGame) {
                onGame();
            }
        }
        return result;
    }

    // runs is cleared after Init, so splash or start-level runs that Init made never appear in a
    // test's later checks.
    Menu& StartMenu() {
        menu = std::make_unique<Menu>();
        menu->Init();
        runs.clear();
        return *menu;
    }

    // A button that sends the id, put over the screen on show and clicked in one step of the
    // menu; it goes again when the command left it there.
    void Click(uint32_t id) {
        // The button sits at 0,0, and the mouse put at 10,10 lands on it. FourCCText spells the id
        // back into the screen text.
        WriteScreen("command", "(Question (Name CMD) (POSI (position 0 0)) (Data (clickEvent " +
                                   FourCCText(id) + ")))");
        // Kept so that, when the command loads no screen, Screen() reports the screen under the
        // button and not the command screen.
        const std::string before = menu->ScenePath();
        menu->LoadScene("menus/command.txt", false);
        Mouse.x = 10;
        Mouse.y = 10;
        // Both held and pressed are set, so a single UpdateStep sees a full click.
        Mouse.leftHeld = Mouse.leftPressed = true;
        menu->UpdateStep(kStepTime);
        // Reset so the press does not carry into the next step or the next Click.
        Mouse = MouseState();
        // Example: INOK with nothing pending leaves command.txt loaded, so shown becomes
        // main_menu_anim.txt. MAIN with a profile loads main_menu.txt, so shown is cleared and
        // Screen() reads ScenePath.
        if (menu->ScenePath() == "menus/command.txt") {
            shown = before;
        } else {
            shown.clear();
        }
        // The button is removed if it is still there, so object counts and later clicks never see
        // a leftover CMD.
        if (Object* button = menu->FindByCode(FourCC("CMD"))) {
            menu->DestroyObject(button);
        }
    }

    // The screen on show: the last one loaded.
    std::string Screen() const { return shown.empty() ? menu->ScenePath() : shown; }

    // Empty whenever the menu's own ScenePath is the screen on show.
    std::string shown;
    std::unique_ptr<Menu> menu;
    std::vector<std::string> runs;
    // Popped one per game run; an empty queue makes the game return 0.
    std::deque<int32_t> gameResults;
    // Popped one per modal run. The tests use 2 for a yes and 3 for a no.
    std::deque<int32_t> answers;
    // Called inside each game run; null means the game does nothing.
    std::function<void()> onGame;
};

// Splash files are numbered from 1. A gap stops the sequence, and a missing 1 shows none. The anim
// menu follows in every case.
TEST_F(MenuTest, SplashScreensRunInOrderUntilTheFirstMissingNumber) {
    struct Case {
        std::vector<int> present;
        std::vector<std::string> runs;
    };
    // The {1, 2, 4} row shows that 4 is never reached because 3 is missing.
    const Case cases[] = {
        {{1, 2}, {"modal menus/splash/splash1.txt", "modal menus/splash/splash2.txt"}},
        {{1, 2, 4}, {"modal menus/splash/splash1.txt", "modal menus/splash/splash2.txt"}},
        {{2, 3}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.present));
        // The splash folder is removed on each row, so files from the previous row cannot leak in.
        std::filesystem::remove_all(folder / "data/menus/splash");
        for (const int n : c.present) {
            WriteData("menus/splash/splash" + std::to_string(n) + ".txt", "(Objects (Caption))");
        }
        runs.clear();
        // StartMenu is not used because it would clear the splash runs Init made.
        menu = std::make_unique<Menu>();
        menu->Init();
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(Screen(), "menus/main_menu_anim.txt");
        menu.reset();
        // Layers are dropped so the next row's Init starts from none.
        DeleteAllLayers();
    }
}

// A start level given to the app is played directly from Init. A game result of 1 then brings the
// main menu.
TEST_F(MenuTest, StartFromLevelSkipsTheSplashAndPlaysAtOnceWithANamedProfile) {
    WriteData("menus/splash/splash1.txt", "(Objects (Caption))");
    App.startFromLevel = "levels/z3-tower.txt";
    MakeProfile(0, "Ann");
    gameResults = {1};
    menu = std::make_unique<Menu>();
    menu->Init();
    EXPECT_THAT(runs, ElementsAre("game levels/z3-tower.txt"));
    EXPECT_EQ(Screen(), "menus/main_menu.txt");

    // Without a profile there is nobody to play: the name comes first.
    NextCase();
    runs.clear();
    menu = std::make_unique<Menu>();
    menu->Init();
    EXPECT_THAT(runs, IsEmpty());
    EXPECT_EQ(Screen(), "menus/text_input2.txt");
}

// last.pla holds the slot number as text. "2" names an empty slot and falls back to the first
// profile that loads (slot 1, Ann), as does no file at all.
TEST_F(MenuTest, TheLastPlayerIsSelectedAtStartElseTheFirstThatLoads) {
    MakeProfile(1, "Ann");
    MakeProfile(3, "Bob");
    struct Case {
        const char* last; // "last.pla", or null for none
        const char* current;
    };
    const Case cases[] = {{"3", "Bob"}, {"1", "Ann"}, {"2", "Ann"}, {nullptr, "Ann"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last != nullptr ? c.last : "none");
        // Cleared so a player left from the previous row cannot satisfy the check.
        CurrentPlayer = nullptr;
        if (c.last != nullptr) {
            WritePlayerBytes("last.pla", c.last);
        } else {
            std::filesystem::remove(Players("last.pla"));
        }
        StartMenu();
        ASSERT_NE(CurrentPlayer, nullptr);
        EXPECT_EQ(CurrentPlayer->GetName(), c.current);
    }
}

TEST_F(MenuTest, CommandsShowTheirScreensOrStartTheirLocations) {
    enum class Profile { None, Fresh, Played };
    struct Case {
        const char* id;
        Profile profile;
        const char* screen; // after the command; null when a game decides it
        std::vector<std::string> runs;
    };
    // A Played profile has a last level, so CONT and PLAY ask first on ask_play.txt. With a Fresh
    // profile, CONT plays the first location.
    const Case cases[] = {
        {"SLV3", Profile::Fresh, "menus/main_menu.txt", {"game levels/z1-wood-glyphstone.txt"}},
        {"SLVF", Profile::Fresh, "menus/main_menu.txt", {"game levels/z6-acropolis.txt"}},
        {"SLV0", Profile::Fresh, "menus/main_menu.txt", {"game levels/z1-barrow-out.txt"}},
        {"STV5", Profile::Fresh, "menus/main_menu.txt", {"game levels/z2-brotherhood.txt"}},
        {"CONT", Profile::Fresh, "menus/main_menu.txt", {"game levels/z1-wood-glyphstone.txt"}},
        {"CUSC", Profile::Fresh, "menus/main_menu.txt", {"game levels/z1-wood-glyphstone.txt"}},
        {"CONT", Profile::Played, "menus/ask_play.txt", {}},
        {"PLAY", Profile::Played, "menus/ask_play.txt", {}},
        {"CONE", Profile::Played, "menus/main_menu.txt", {"game levels/z1-wood-glyphstone.txt"}},
        {"MAIN", Profile::Fresh, "menus/main_menu.txt", {}},
        {"BACK", Profile::Fresh, "menus/main_menu.txt", {}},
        {"PROF", Profile::Fresh, "menus/profiles.txt", {}},
        {"QUIT", Profile::Fresh, "menus/ask_quit.txt", {}},
        {"CRED", Profile::Fresh, "menus/credits.txt", {}},
        {"ASKP", Profile::Fresh, "menus/play_menu.txt", {}},
        {"STCO", Profile::Fresh, "menus/cutscenes/cutscene_start.txt", {}},
        {"OPTS", Profile::Fresh, "menus/options.txt", {}},
        {"HIGH", Profile::Fresh, "menus/highscores.txt", {}},
        {"KEYS", Profile::Fresh, "menus/keys.txt", {}},
        {"KEM1", Profile::Fresh, "menus/keys_multi1.txt", {}},
        {"KEM2", Profile::Fresh, "menus/keys_multi2.txt", {}},
        {"MAII", Profile::Fresh, "menus/main_menu.txt", {}},
        {"NOPE", Profile::Fresh, "menus/main_menu_anim.txt", {}},
        {"PLA1", Profile::Fresh, "menus/main_menu.txt", {}},
        {"PLA3", Profile::Fresh, "menus/main_menu_anim.txt", {}}, // an empty slot
        {"INOK", Profile::Fresh, "menus/main_menu_anim.txt", {}}, // nothing pending
        {"INCA", Profile::Fresh, "menus/main_menu_anim.txt", {}},
        // A location needs a named profile: without one, the name comes first.
        {"SLV3", Profile::None, "menus/text_input2.txt", {}},
        {"CONT", Profile::None, "menus/text_input2.txt", {}},
        {"CONE", Profile::None, "menus/text_input2.txt", {}},
        {"PLAY", Profile::None, "menus/text_input2.txt", {}},
        {"MAIN", Profile::None, "menus/text_input2.txt", {}},
        {"LOAD", Profile::None, "menus/text_input2.txt", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " profile " + std::to_string(static_cast<int>(c.profile)));
        NextCase();
        if (c.profile != Profile::None) {
            Player& player = MakeProfile(0, "Ann");
            if (c.profile == Profile::Played) {
                player.SetLastLevelId("z3-tower");
            }
        }
        // Every game in this table returns 1, which brings the main menu back.
        gameResults = {1};
        StartMenu();
        Click(FourCC(c.id));
        EXPECT_EQ(Screen(), c.screen);
        EXPECT_EQ(runs, c.runs);
        menu.reset();
        DeleteAllLayers();
    }
}

// Overlay commands add their one caption to what is shown, while QUIT and CRED replace everything.
// Example: starting at n objects, OPTS gives n+1, HIGH n+2, KEYS n+3, KEM1 n+4, then QUIT 1 and
// CRED 1. The count depends on Click removing its own button.
TEST_F(MenuTest, OverlayScreensAddToTheScreenAndTheOthersReplaceIt) {
    MakeProfile(0, "Ann");
    StartMenu();
    std::size_t objects = menu->Objects().size();
    for (const char* id : {"OPTS", "HIGH", "KEYS", "KEM1", "QUIT", "CRED"}) {
        SCOPED_TRACE(id);
        Click(FourCC(id));
        const bool over = std::string(id) != "QUIT" && std::string(id) != "CRED";
        // Each screen here is one caption.
        EXPECT_EQ(menu->Objects().size(), over ? objects + 1 : 1u);
        objects = menu->Objects().size();
    }
}

// CONE on slot 2 must clear that slot's quick save and progress. It must also keep the name and
// leave another slot's 1.sav untouched.
TEST_F(MenuTest, ANewGameDeletesTheProfilesFilesAndStartsAfresh) {
    Player& player = MakeProfile(2, "Ann");
    player.SetFlag("z1-wood-glyphstone", "dialog1", 5);
    player.SetLastLevelId("z3-tower");
    WritePlayerBytes("2.sav", "old");
    WritePlayerBytes("2_quick.sav", "old");
    WritePlayerBytes("1.sav", "someone else's");
    StartMenu();
    Click(FourCC("CONE"));
    EXPECT_THAT(runs, ElementsAre("game levels/z1-wood-glyphstone.txt"));
    EXPECT_FALSE(PlayerFileExists("2_quick.sav"));
    EXPECT_TRUE(PlayerFileExists("1.sav"));
    EXPECT_EQ(CurrentPlayer->GetName(), "Ann");
    EXPECT_TRUE(CurrentPlayer->Flags().empty() ||
                CurrentPlayer->Flags().count("z1-wood-glyphstone:dialog1") == 0);
}

// Continue never leaves the player at a question that does nothing: without a save game that
// loads, a box says so and the game goes on at the start of the last location, or of the first
// one when the profile has none (or one whose file is gone). The profile's progress stays.
TEST_F(MenuTest, ContinueWithoutASaveGameThatLoadsTellsThePlayerAndStartsALocation) {
    struct Case {
        const char* name;
        const char* save; // null: none
        const char* lastLevel;
        const char* told;
        const char* started;
    };
    // The "cut short" save names z3-tower but breaks off inside the inventory, so it counts as
    // damaged, and the profile's last level z3-tower is started. "../z3-tower" is not taken as a
    // location, so the first one is used.
    const Case cases[] = {
        {"missing", nullptr, "z1-barrow-out", "no saved game", "levels/z1-barrow-out.txt"},
        {"damaged", "not a save game", "z1-barrow-out", "damaged", "levels/z1-barrow-out.txt"},
        {"cut short", "(levelPath\nlevels\\z3-tower.txt\n )\n(inventory\n", "z3-tower", "damaged",
         "levels/z3-tower.txt"},
        {"no last location", nullptr, "unknown", "from the beginning",
         "levels/z1-wood-glyphstone.txt"},
        {"last location gone", "not a save game", "z9-gone", "from the beginning",
         "levels/z1-wood-glyphstone.txt"},
        {"not a file name", nullptr, "../z3-tower", "from the beginning",
         "levels/z1-wood-glyphstone.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NextCase();
        // Every box is answered OK, so the flow goes on to start the location.
        Seams().messageBoxAnswer = MessageBoxAnswer::Ok;
        Seams().messageBoxesShown.clear();
        Player& player = MakeProfile(0, "Ann");
        player.SetLastLevelId(c.lastLevel);
        // Set before Continue and read after it, to show that the profile's progress survives.
        player.SetFlag("z1-barrow-out", "chest_killed", 1);
        if (c.save != nullptr) {
            WritePlayerBytes("0.sav", c.save);
        }
        // Capture begins before the menu starts, so the log line naming 0.sav is caught.
        const LogCapture log;
        StartMenu();
        Click(FourCC("LOAD"));
        EXPECT_THAT(runs, ElementsAre(std::string("game ") + c.started));
        ASSERT_EQ(Seams().messageBoxesShown.size(), 1u);
        EXPECT_THAT(Seams().messageBoxesShown[0], HasSubstr(c.told));
        EXPECT_THAT(log.Text(), HasSubstr("0.sav"));
        EXPECT_EQ(CurrentPlayer->GetFlag("z1-barrow-out:chest_killed"), 1);
    }
}

// Without a save game the profile's held thing is put on the cursor when it has its picture;
// one without is dropped with a log line, as the save game's path drops it.
TEST_F(MenuTest, ContinueWithoutASaveGameHoldsTheProfilesHeldThingOrLogsItsLoss) {
    struct Case {
        const char* item;
        bool pictured;
    };
    for (const Case& c : {Case{"lamp", true}, Case{"vase", false}}) {
        SCOPED_TRACE(c.item);
        NextCase();
        Seams().messageBoxAnswer = MessageBoxAnswer::Ok;
        if (c.pictured) {
            // The .ani file with a cursor animation is what gives the item its picture. The "vase"
            // row has none.
            WriteData(std::string("gfx/objects/") + c.item + ".ani",
                      "(emptyAnim idle)\n(emptyAnim cursor)\n");
        }
        MakeProfile(0, "Ann").SetLastLevelId("z1-barrow-out");
        std::string profile = PlayerBytes("0.pla");
        // Held only as a thing the profile counts taken.
        profile.insert(profile.find("(inventory"), std::string("(z1-barrow-out:") + c.item +
                                                       "_killed 1)(itemspr:" + c.item + " 1)");
        WritePlayerBytes("0.pla", profile);
        // Reloading slot 0 must report the item as held; otherwise the rest of the row tests
        // nothing.
        ASSERT_EQ(MakeProfile(0, "Ann").GetHeldItem(), c.item);
        const LogCapture log;
        StartMenu();
        Click(FourCC("LOAD"));
        ASSERT_THAT(runs, ElementsAre("game levels/z1-barrow-out.txt"));
        // An item without a picture leaves the level holding nothing.
        EXPECT_EQ(GameLevel->levelSystem->heldItemName, c.pictured ? c.item : "");
        EXPECT_EQ(log.Text().find(std::string("0.pla: the held item ") + c.item +
                                  " has no picture and is dropped") != std::string::npos,
                  !c.pictured)
            << log.Text();
    }
}

TEST_F(MenuTest, LoaqInTheMenuWithoutASaveGameStaysInTheMenu) {
    MakeProfile(0, "Ann");
    // The empty string writes no save at all; the second row writes one that does not load.
    for (const char* save : {"", "not a save game"}) {
        SCOPED_TRACE(save);
        if (*save != '\0') {
            WritePlayerBytes("0.sav", save);
        }
        StartMenu();
        // Gives the menu a game level, so LOAQ is not refused merely for lacking one.
        EnsureLevel(GameLevel);
        Click(FourCC("LOAQ"));
        EXPECT_THAT(runs, IsEmpty());
        EXPECT_THAT(Seams().messageBoxesShown, IsEmpty());
    }
}

TEST_F(MenuTest, ASaveWrittenInTheGameIsLoadedAndPlayed) {
    MakeProfile(0, "Ann");
    StartMenu();
    // The game writes the regular save game of the location it plays.
    onGame = [this] { menu->OnMessage(nullptr, FourCC("SAVQ"), 0); };
    Click(FourCC("SLV3"));
    ASSERT_TRUE(PlayerFileExists("0.sav"));
    onGame = nullptr;
    runs.clear();
    // Emptied, so the next load must fill the level from the save file.
    GameLevel->Clear();
    Click(FourCC("LOAD"));
    // The save game names the scene file as the level gives it.
    EXPECT_THAT(runs, ElementsAre("game levels\\z1-wood-glyphstone.txt"));

    // The quick save game goes beside it after the saving notice.
    Click(FourCC("SAVE"));
    // runs is not cleared after LOAD, so the first entry is that load's game, and SAVE adds only
    // the modal saving notice.
    EXPECT_TRUE(PlayerFileExists("0_quick.sav"));
    EXPECT_THAT(runs, ElementsAre("game levels\\z1-wood-glyphstone.txt", "modal menus/saving.txt"));
}

TEST_F(MenuTest, LoadWithAStartLevelConfiguredPlaysThatLevelAndNotTheSave) {
    MakeProfile(0, "Ann");
    StartMenu();
    // Set after StartMenu, so Init did not already play it.
    App.startFromLevel = "levels/z3-tower.txt";
    Click(FourCC("LOAD"));
    EXPECT_THAT(runs, ElementsAre("game levels/z3-tower.txt"));
}

// With no profile and no level, none of these commands writes a .sav file or runs anything.
// GameLevel stays null, so none of them made a level.
TEST_F(MenuTest, SaveCommandsWithoutAGameOrAPlayerDoNothing) {
    StartMenu();
    for (const char* id : {"SAVE", "SAVQ", "LOAQ", "MAII"}) {
        SCOPED_TRACE(id);
        Click(FourCC(id));
        EXPECT_THAT(runs, IsEmpty());
        EXPECT_THAT(PlayerFolder(), ::testing::Not(::testing::Contains(HasSubstr(".sav"))));
    }
    EXPECT_EQ(GameLevel, nullptr);
}

// A save the player asks for in the menu that cannot be written is told then, though the run told
// its first failure before: the player believes the game or the new name saved. Each row's file
// has a folder standing in its place.
TEST_F(MenuTest, ASaveAskedForThatCannotBeWrittenIsToldThenEveryTime) {
    struct Case {
        const char* what;
        const char* file;
        // SLV3 plays once so a game level exists. NDP3 opens the name prompt for slot 2 with "Cid"
        // typed.
        std::function<void()> before; // up to the press that asks for the save
        uint32_t asked;
    };
    const Case cases[] = {
        {"the quick save", "0_quick.sav", [this] { Click(FourCC("SLV3")); }, FourCC("SAVE")},
        // The new profile is the one the game starts with next time.
        {"a new profile's name", "last.pla",
         [this] {
             Click(FourCC("NDP3"));
             EnteredText = "Cid";
         },
         FourCC("INOK")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        Seams().messageBoxAnswer = MessageBoxAnswer::Ok;
        MakeProfile(0, "Ann");
        StartMenu();
        c.before();
        // The file is removed first because create_directory does not replace an existing file.
        // The directory then makes the write fail.
        std::filesystem::remove(Players(c.file));
        std::filesystem::create_directory(Players(c.file));
        // The run's first failure, told at once.
        std::filesystem::create_directory(Players("first.pla"));
        // first.pla is also a directory, so this write fails too and counts as the run's earlier
        // failure.
        EXPECT_FALSE(WritePlayerFile(PlayerFilePath("first.pla"), "x"));
        Seams().messageBoxesShown.clear();

        Click(c.asked);
        // One box, of this save alone.
        EXPECT_THAT(
            Seams().messageBoxesShown,
            ElementsAre(::testing::AllOf(HasSubstr(std::string(c.file) + " was not written"),
                                         ::testing::Not(HasSubstr("first.pla")))));
    }
}

TEST_F(MenuTest, TypedNamesAreTrimmedCheckedAndCreated) {
    struct Case {
        const char* typed;
        const char* screen;
        const char* created; // in slot 0, or null
    };
    // Traced: "  _Bob@ " loses its outer spaces, underscore and @ to become Bob. "Bo b" keeps its
    // inner space. "___" and "" trim to nothing, so the prompt stays. " Ann_" trims to Ann, which
    // slot 1 already holds.
    const Case cases[] = {
        {"  _Bob@ ", "menus/main_menu.txt", "Bob"},  {"Bo b", "menus/main_menu.txt", "Bo b"},
        {"___", "menus/text_input2.txt", nullptr},   {"", "menus/text_input2.txt", nullptr},
        {"Ann", "menus/player_exists.txt", nullptr}, {" Ann_", "menus/player_exists.txt", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        NextCase();
        EnteredText.clear();
        StartMenu();
        Click(FourCC("MAIN")); // nobody to play: the name prompt
        ASSERT_EQ(Screen(), "menus/text_input2.txt");
        EXPECT_EQ(MenuMessageText, "str.enteryourname");
        // A name in another slot, taken meanwhile.
        MakeProfile(1, "Ann");
        CurrentPlayer = nullptr;

        EnteredText = c.typed;
        Click(FourCC("INOK"));
        EXPECT_EQ(Screen(), c.screen);
        EXPECT_EQ(Player::GetProfileName(0), c.created != nullptr ? c.created : "");
        if (c.created != nullptr) {
            EXPECT_EQ(CurrentPlayer->GetName(), c.created);
        }
        if (std::string(c.screen) == "menus/text_input2.txt") {
            // Still waiting for a name: OK asks again, cancel goes to the profiles.
            EXPECT_EQ(menu->pendingOk, FourCC("CCPM"));
            Click(FourCC("INCA"));
            EXPECT_EQ(Screen(), "menus/profiles.txt");
        }
        if (std::string(c.screen) == "menus/player_exists.txt") {
            Click(FourCC("INOK"));
            EXPECT_EQ(Screen(), "menus/profiles.txt");
        }
    }
}

// NDP<n> acts on slot n-1: NDP3 is slot 2 and NDP5 is slot 4. The width limit is set to 999
// beforehand, to show that the command itself sets 220.
TEST_F(MenuTest, NewProfileOnAnEmptySlotAsksForItsName) {
    MakeProfile(0, "Ann");
    StartMenu();
    TextInputWidthLimit = 999;
    Click(FourCC("NDP3"));
    EXPECT_EQ(Screen(), "menus/text_input.txt");
    EXPECT_EQ(TextInputWidthLimit, 220u);
    EXPECT_EQ(PendingProfileSlot, 2);
    EnteredText = "Cid";
    Click(FourCC("INOK"));
    EXPECT_EQ(Player::GetProfileName(2), "Cid");
    EXPECT_EQ(CurrentPlayer->GetName(), "Cid");
    EXPECT_EQ(Screen(), "menus/profiles.txt");

    // Cancel goes back to the list too.
    Click(FourCC("NDP5"));
    Click(FourCC("INCA"));
    EXPECT_EQ(Screen(), "menus/profiles.txt");
    EXPECT_EQ(Player::GetProfileName(4), "");
}

// NDP1 on a filled slot 0 asks through message4. Answer 3 keeps the profile and answer 2 deletes
// it, after which the current player moves to Bob in slot 3.
TEST_F(MenuTest, DeletingAProfileAsksFirstAndDeletesOnlyOnYes) {
    MakeProfile(0, "Ann");
    MakeProfile(3, "Bob");
    StartMenu();
    answers = {3};
    Click(FourCC("NDP1"));
    EXPECT_THAT(runs, ElementsAre("modal menus/message4.txt"));
    EXPECT_EQ(mui->messageText, "str.doyouwantto");
    EXPECT_EQ(mui->secondText, "str.deletethisprofile");
    EXPECT_EQ(Player::GetProfileName(0), "Ann");

    answers = {2};
    Click(FourCC("NDP1"));
    EXPECT_EQ(Player::GetProfileName(0), "");
    EXPECT_FALSE(PlayerFileExists("0.pla"));
    ASSERT_NE(CurrentPlayer, nullptr);
    EXPECT_EQ(CurrentPlayer->GetName(), "Bob");

    // The last profile gone: the name prompt.
    answers = {2};
    // NDP4 is slot 3, Bob's, and with it gone no profile is left.
    Click(FourCC("NDP4"));
    EXPECT_EQ(CurrentPlayer, nullptr);
    EXPECT_EQ(Screen(), "menus/text_input2.txt");
}

// Result 1 returns to the menu, 2 follows exitForward, 3 follows exitBack, 8 shows credits_fade
// and 4 ends on ask_play. The game after an exit returns the queued 1.
TEST_F(MenuTest, TheGamesResultDecidesWhatComesNext) {
    WriteData("levels/fwd.txt",
              "(Meta (Name fwd) (exitForward \"/next.txt\") (exitBack \"back.txt\"))"
              "(Objects (Piece))");
    // An exit without a leading separator still names a file in "levels/".
    WriteData("levels/plain.txt",
              "(Meta (Name plain) (exitForward \"next.txt\"))(Objects (Piece))");
    MakeProfile(0, "Ann");
    struct Case {
        const char* start;
        int32_t result;
        std::vector<std::string> runs;
        const char* screen;
    };
    // "/next.txt" and "next.txt" both resolve to levels/next.txt, and "back.txt" to
    // levels/back.txt.
    const Case cases[] = {
        {"levels/fwd.txt", 1, {"game levels/fwd.txt"}, "menus/main_menu.txt"},
        {"levels/fwd.txt",
         2,
         {"game levels/fwd.txt", "game levels/next.txt"},
         "menus/main_menu.txt"},
        {"levels/plain.txt",
         2,
         {"game levels/plain.txt", "game levels/next.txt"},
         "menus/main_menu.txt"},
        {"levels/fwd.txt",
         3,
         {"game levels/fwd.txt", "game levels/back.txt"},
         "menus/main_menu.txt"},
        {"levels/fwd.txt", 8, {"game levels/fwd.txt"}, "menus/credits_fade.txt"},
        {"levels/fwd.txt", 4, {"game levels/fwd.txt"}, "menus/ask_play.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.result);
        StartMenu();
        gameResults = {c.result, 1};
        // ask_play is on show before the level starts, so a result that loads no screen leaves it
        // there.
        menu->LoadScene("menus/ask_play.txt", true);
        // An Exception from StartLevel is reported with its text, and the other rows still run.
        try {
            menu->StartLevel(c.start);
        } catch (const Exception& error) {
            ADD_FAILURE() << error.Text();
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(Screen(), c.screen);
    }
}

TEST_F(MenuTest, AnEndedMiniGameLevelIsDeleted) {
    MakeProfile(0, "Ann");
    // Both results delete the mini-game level. Only 5 makes the HUD send LOAQ on its next update.
    for (const int32_t result : {5, 6}) {
        StartMenu();
        // The game creates a ModalLevel while it runs, as a mini-game would.
        onGame = [] {
            ModalLevel = new Level();
            ModalLevel->Load();
        };
        gameResults = {result};
        menu->StartLevel("levels/z3-tower.txt");
        EXPECT_EQ(ModalLevel, nullptr) << result;
        // A mini-game left back reads the save game again when the HUD next runs.
        events.clear();
        MainUI->Update(kStepTime);
        EXPECT_EQ(events,
                  result == 5 ? std::vector<std::string>{"LOAQ"} : std::vector<std::string>{})
            << result;
    }
}

TEST_F(MenuTest, DataIdsAnswerAndAreEmptyWithoutAPlayer) {
    App.versionInfo[0] = "1";
    App.mainNumber = "7";
    GameSettings.soundVolume = 0.5f;
    GameSettings.musicVolume = 0.25f;
    StartMenu();
    MenuMessageText = "first";
    MenuMessageText2 = "second";
    // Both are zero-based: page 1 of last page 3 reads "Page 2/4".
    menu->currentPage = 1;
    menu->lastPage = 3;
    struct Case {
        const char* id;
        const char* withoutPlayer;
        const char* withPlayer;
    };
    // BULD joins versionInfo[0] "1" and mainNumber "7" into 17. PLA<n> and NDP<n> read slot n-1,
    // so PLA2 and NDP2 see Ann in slot 1. LOAD reads "1" once the profile has a last level. An
    // unknown id gives "".
    const Case cases[] = {
        {"CPLA", "", "Ann"},
        {"PLER", "", "str.welcome Ann"},
        {"LOAD", "0", "1"},
        {"MACC", "", "4 str.of 10"},
        {"PLA2", "str.emptyslot", "Ann"},
        {"PLA1", "str.emptyslot", "str.emptyslot"},
        {"NDP2", "str.newplayer", "str.deleteplayer"},
        {"NDP1", "str.newplayer", "str.newplayer"},
        {"MSGT", "first", "first"},
        {"MSG2", "second", "second"},
        {"SVOL", "0.5", "0.5"},
        {"MVOL", "0.25", "0.25"},
        {"FULL", "str.switchtofullscreen", "str.switchtofullscreen"},
        {"PAGE", "Page 2/4", "Page 2/4"},
        {"BULD", "str.version: 17", "str.version: 17"},
        {"STRE", "stretchon", "stretchon"},
        {"WHAT", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(menu->GetData(FourCC(c.id)), c.withoutPlayer) << c.id;
    }
    Player& player = MakeProfile(1, "Ann");
    player.SetLastLevelId("z3-tower");
    player.AddMapPieces(4, true);
    for (const Case& c : cases) {
        EXPECT_EQ(menu->GetData(FourCC(c.id)), c.withPlayer) << c.id;
    }
    // The wood's map put together, the pieces count on for the fire-lit map, and on once it
    // opens, as they are held still.
    player.SetFlag("map_metal", "minigame4_completed", 1);
    // The first flag alone leaves the count at the 4 pieces added earlier.
    EXPECT_EQ(menu->GetData(FourCC("MACC")), "4 str.of 10");
    player.SetFlag("z1-hermitage-in", "minigame1_completed", 1);
    player.AddMapPieces(6, true);
    // With the second flag, 4 + 6 pieces give 10 of 10.
    EXPECT_EQ(menu->GetData(FourCC("MACC")), "10 str.of 10");
}

TEST_F(MenuTest, VolumesSetThroughTheMenuAreStoredAndSaved) {
    StartMenu();
    // SetData takes a uint32_t, so the float goes in as its bit pattern.
    menu->SetData(FourCC("SVOL"), std::bit_cast<uint32_t>(0.5f));
    menu->SetData(FourCC("MVOL"), std::bit_cast<uint32_t>(0.05f));
    EXPECT_EQ(GameSettings.soundVolume, 0.5f);
    // A music volume of 0.05 is stored as 0.
    EXPECT_EQ(GameSettings.musicVolume, 0.0f);
    // The sound volume of 0.5 reaches the sound manager as 50.
    EXPECT_EQ(Sounds.GetSampleVolume(), 50);
    EXPECT_TRUE(PlayerFileExists("settings.dat"));
}

TEST_F(MenuTest, QuitSavesTheSettingsAndEndsTheMenu) {
    StartMenu();
    Click(FourCC("QUIC"));
    // State 1 is the menu's ended state. The settings file is written on the way out.
    EXPECT_EQ(menu->state, 1);
    EXPECT_TRUE(PlayerFileExists("settings.dat"));
}

TEST_F(MenuTest, FullTogglesTheSettingAndAsksForTheSwitch) {
    StartMenu();
    Click(FourCC("FULL"));
    EXPECT_TRUE(GameSettings.fullScreen);
    EXPECT_TRUE(App.toggleFullScreen);
    // The first byte of the settings file holds the full-screen setting as "1".
    EXPECT_EQ(PlayerBytes("settings.dat").substr(0, 1), "1");
    App.toggleFullScreen = false;
    // The app now reports full screen and the request flag is cleared, so the second FULL must
    // turn the setting off and ask again.
    App.fullScreen = true;
    Click(FourCC("FULL"));
    EXPECT_FALSE(GameSettings.fullScreen);
    EXPECT_TRUE(App.toggleFullScreen);
}

TEST_F(MenuTest, HelpOpensTheCurrentFoldersHelpPage) {
    std::vector<std::string> opened;
    // The seam records the path instead of opening anything.
    Seams().openDocument = [&](const std::string& path) {
        opened.push_back(path);
        return true;
    };
    StartMenu();
    Click(FourCC("HELP"));
    EXPECT_THAT(opened, ElementsAre(CurrentFolder() + "/help/help.htm"));
}

// Alt+F4 and Alt+Enter are looked at once a step: a step that brings many messages (a held
// button and several keys) asks or switches once.
TEST_F(MenuTest, AltKeysActOnceAStep) {
    StartMenu();
    EnsureLayer(mui);
    App.fullScreen = true;
    // Answer 3 declines the quit question, so the menu stays in state 0.
    answers = {3};
    SetKeyDown(kKeyAlt, true);
    SetKeyDown(kKeyF4, true);
    SetKeyDown('A', true);
    SetKeyDown('B', true);
    // Applies the key presses, so this step's UpdateStep sees them.
    Keyboard.Update();
    Mouse.leftHeld = true;
    menu->UpdateStep(kStepTime);
    EXPECT_THAT(runs, ElementsAre("modal menus/ask_quit_full.txt"));
    // The question flag is down again once the modal returns.
    EXPECT_FALSE(mui->quitQuestion);
    EXPECT_EQ(menu->state, 0);

    // Yes: the settings are saved and the game ends.
    runs.clear();
    // Answer 2 accepts: the settings are saved, the state becomes 1 and a quit message is queued.
    answers = {2};
    ReleaseKeys();
    SetKeyDown(kKeyAlt, true);
    SetKeyDown(kKeyF4, true);
    Keyboard.Update();
    menu->UpdateStep(kStepTime);
    EXPECT_THAT(runs, ElementsAre("modal menus/ask_quit_full.txt"));
    EXPECT_EQ(menu->state, 1);
    EXPECT_TRUE(PlayerFileExists("settings.dat"));
    Message message;
    ASSERT_TRUE(PeekMessage(message));
    EXPECT_EQ(message.id, kMessageQuit);

    // In a window Alt+F4 asks nothing; Alt+Enter switches once.
    runs.clear();
    App.fullScreen = false;
    ReleaseKeys();
    SetKeyDown(kKeyAlt, true);
    SetKeyDown(kKeyF4, true);
    // Alt, F4, Enter and A together in one step, with the button held, must lead to a single
    // switch.
    SetKeyDown(kKeyEnter, true);
    SetKeyDown('A', true);
    Keyboard.Update();
    Mouse.leftHeld = true;
    menu->UpdateStep(kStepTime);
    EXPECT_THAT(runs, IsEmpty());
    EXPECT_TRUE(GameSettings.fullScreen);
    EXPECT_TRUE(App.toggleFullScreen);
}

TEST_F(MenuTest, TheQuestionIsNotAskedTwiceAtOnce) {
    StartMenu();
    // The layer already reports a quit question open, so Alt+F4 must not open another.
    EnsureLayer(mui).quitQuestion = true;
    App.fullScreen = true;
    SetKeyDown(kKeyAlt, true);
    SetKeyDown(kKeyF4, true);
    Keyboard.Update();
    menu->UpdateStep(kStepTime);
    EXPECT_THAT(runs, IsEmpty());
}

TEST_F(MenuTest, TheBlinkFlagIsOnInTheFirstHalfOfEachSecond) {
    StartMenu();
    struct Case {
        float advance;
        bool blink;
    };
    // The clock accumulates: 0 and 0.25 and 0.4999 are in the first half. 0.5001 and 0.9001 are
    // not. 1.1001 is in the first half of the next second again.
    const Case cases[] = {{0.0f, true},     {0.25f, true}, {0.2499f, true},
                          {0.0002f, false}, {0.4f, false}, {0.2f, true}};
    for (const Case& c : cases) {
        menu->UpdateStep(c.advance);
        EXPECT_EQ(menu->blink, c.blink) << menu->clock;
    }
}

TEST_F(MenuTest, TheMenuProcessOwnsTheMenuAndEndsOnItsResult) {
    MakeProfile(0, "Ann");
    // An empty music file for the main menu, so the process finds one to start.
    WriteData("snd/music/main_menu.ogg", "");
    std::unique_ptr<MenuProc> process = MenuProc::Create();
    process->Begin();
    ASSERT_NE(process->menu, nullptr);
    ASSERT_NE(mui, nullptr);
    EXPECT_EQ(process->menu->ScenePath(), "menus/main_menu_anim.txt");
    // Made beforehand, so End must delete this layer too.
    EnsureLayer(MapGameUI);
    process->Update(kStepTime);
    // State 1 means the process is running with its menu.
    EXPECT_EQ(process->state, 1);
    // Ending the menu makes the process end on its next update with result 1.
    process->menu->state = 1;
    process->Update(kStepTime);
    EXPECT_EQ(process->state, 0);
    EXPECT_EQ(process->result, 1);
    process->End();
    EXPECT_EQ(process->menu, nullptr);
    EXPECT_EQ(mui, nullptr);
    EXPECT_EQ(MapGameUI, nullptr);
}

} // namespace
