/*
 * Tests the answers that the main UI layer gives to four-letter data ids, covering task texts,
 * ways back and forward, mini-game stages, map pieces, settings and the version string. Each case
 * calls `Prepare` to rebuild the world's globals with a fresh profile and the scene `here` loaded
 * in the game level. It then applies an act, flags or objects, and asks through `Ask`, which goes
 * through `EnsureLayer(MainUI).AnswerData`. `TearDown` resets the app and renderer values some
 * cases change, and drops any mini-game, so nothing leaks into later tests.
 */
#include "engine/Application.h"
#include "engine/FourCC.h"
#include "media/Renderer.h"
#include "tests/ui/UiFixture.h"
#include "ui/UserInterface.h"
#include "world/BaseGameObject.h"
#include "world/GameSettings.h"
#include "world/Level.h"
#include "world/Player.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The layers' own answers, asked of MainUI with a profile "ann" current (act 0, no flags) and
// the location "here" in the game level, after each case's preparation.
class DataQueries : public UiTest {
protected:
    void TearDown() override {
        // The mini-game is dropped before the base teardown, and each global a test may change is
        // put back.
        DropMiniGame();
        Renderer::State().smallDesktop = false;
        App.fullScreen = false;
        App.versionInfo[0].clear();
        App.versionInfo[1].clear();
        App.mainNumber.clear();
        UiTest::TearDown();
    }

    void Prepare() {
        // Before the world's globals start again, which forget the mini-game level.
        DropMiniGame();
        StartAgain();
        // Reset here because a case may leave the in-game menu open.
        InGameMenuOpen = false;
        MakeProfile(0, "ann");
        WriteScene("here");
        MakeGameLevel().LoadScene("levels/here.txt", true);
    }

    // Splits each key at its first colon into location and flag, and sets that flag to 1. For
    // example, `z1-quicksand:inv_unlocked` sets `inv_unlocked` for `z1-quicksand`.
    static void SetFlags(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            const std::size_t colon = key.find(':');
            CurrentPlayer->SetFlag(key.substr(0, colon), key.substr(colon + 1), 1);
        }
    }

    // A thing of the location's picture whose click goes forward, enabled by its flags or not.
    static void DrawWayForward(bool open) {
        // An object whose click sends `NEXT`, added to the game level with the given enabled
        // state.
        auto way = std::make_unique<BaseGameObject>(GameLevel);
        way->clickEvent = FourCC("NEXT");
        way->enabled = open;
        GameLevel->AddObject(std::move(way));
    }

    static void ToAct(int act) {
        // Starts from act 0 and advances the profile by one act per call.
        for (int i = 0; i < act; ++i) {
            CurrentPlayer->StartNextAct();
        }
    }

    static void OpenMiniGame(const std::string& type) {
        // The loaded level's ownership is released into the `ModalLevel` global, and
        // `DropMiniGame` is what frees it.
        auto modal = std::make_unique<Level>();
        modal->Load();
        modal->type = type;
        ModalLevel = modal.release();
    }

    static void DropMiniGame() {
        if (ModalLevel != nullptr) {
            // Deleted through `ObjectsManager`, then set to null so a second drop does nothing.
            ObjectsManager::Delete(ModalLevel);
            ModalLevel = nullptr;
        }
    }

    std::string Ask(const std::string& id) { return EnsureLayer(MainUI).AnswerData(FourCC(id)); }
};

TEST_F(DataQueries, TheTaskTextsFollowTheStory) {
    struct Case {
        int act;
        std::vector<std::string> flags;
        bool menuOpen;
        const char* id;
        const char* answer;
    };
    const std::vector<std::string> allAcropolisGames = {
        "z6-acropolis:dialog1_killed",      "z6-acropolis:minigame1_completed",
        "z6-acropolis:minigame2_completed", "z6-acropolis:minigame3_completed",
        "z6-acropolis:minigame4_completed", "z6-acropolis:minigame5_completed",
        "z6-acropolis:minigame6_completed"};
    const std::vector<std::string> allContainers = {
        "z6-acropolis:dialog1_killed",      "z6-acropolis:smartuiAether_killed",
        "z6-acropolis:smartuiFire_killed",  "z6-acropolis:smartuiMetal_killed",
        "z6-acropolis:smartuiWater_killed", "z6-acropolis:smartuiWood_killed"};
    const Case cases[] = {
        {0, {}, false, "TASK", ""},
        {0, {"z1-wood-glyphstone:dialog1_killed"}, false, "TASK", "str.woodtask1"},
        {0,
         {"z1-wood-glyphstone:dialog1_killed", "z1-quicksand:dialog1_killed"},
         false,
         "TASK",
         "str.woodtask2"},
        // A task of another world does not show.
        {1, {"z1-wood-glyphstone:dialog1_killed"}, false, "TASK", ""},
        {4, {"z4-gardens-out:dialog7_killed"}, false, "TASK", ""},
        {4,
         {"z4-gardens-out:dialog7_killed", "z3-tower-in:dialog4_killed"},
         false,
         "TASK",
         "str.aethertask8"},
        // The last act's tasks stay until every one of their steps is done.
        {5, {"z6-acropolis:dialog1_killed"}, false, "TASK", "str.accropolistask2"},
        {5,
         {"z6-acropolis:dialog1_killed", "z6-acropolis:minigame4_completed"},
         false,
         "TASK",
         "str.accropolistask2"},
        {5, allAcropolisGames, false, "TASK", ""},
        // The in-game menu hides the first task only.
        {1, {"z1-barrow-out:dialog3_killed"}, false, "TASK", "str.firetask7a"},
        {1, {"z1-barrow-out:dialog3_killed"}, true, "TASK", ""},
        {1, {"z1-barrow-out:dialog3_killed"}, true, "TAS2", "str.firetask7c"},
        {1, {"z1-barrow-out:dialog3_killed"}, true, "TAS3", "str.firetask7b"},
        {5,
         {"z6-acropolis:dialog1_killed", "z6-acropolis:smartuiWater_killed"},
         false,
         "TAS2",
         "str.accropolistask1"},
        {5, allContainers, false, "TAS2", ""},
        {4, {"z5-wheel-of-time:minigame1_completed"}, false, "TAS3", "str.aethertask3"},
    };
    // Each case starts from a fresh world, so flags and acts from earlier cases never carry over.
    // The menu state is set last, after the flags.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " act " + std::to_string(c.act) + " " + c.answer);
        Prepare();
        ToAct(c.act);
        SetFlags(c.flags);
        InGameMenuOpen = c.menuOpen;
        EXPECT_EQ(Ask(c.id), c.answer);
    }
}

TEST_F(DataQueries, LocationAndProgressIdsAnswerOneOrZero) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* id;
        const char* answer;
    };
    // `NEXT` shows how ways forward are combined. With no `NEXT` object, `exitForward` alone
    // decides. Once objects are drawn, at least one must be enabled, and an enabled object with no
    // `exitForward` still answers `0`. An open mini-game hides both ways.
    const Case cases[] = {
        {"no way back", [] {}, "PREV", "0"},
        {"a way back", [] { GameLevel->exitBack = "back.txt"; }, "PREV", "1"},
        {"a way back under a mini-game",
         [] {
             GameLevel->exitBack = "back.txt";
             OpenMiniGame("normal");
         },
         "PREV", "0"},
        {"no way forward", [] {}, "NEXT", "0"},
        {"a way forward", [] { GameLevel->exitForward = "next.txt"; }, "NEXT", "1"},
        {"a way forward under a mini-game",
         [] {
             GameLevel->exitForward = "next.txt";
             OpenMiniGame("normal");
         },
         "NEXT", "0"},
        {"a way forward drawn shut",
         [] {
             GameLevel->exitForward = "next.txt";
             DrawWayForward(false);
         },
         "NEXT", "0"},
        {"a way forward drawn twice, one open",
         [] {
             GameLevel->exitForward = "next.txt";
             DrawWayForward(false);
             DrawWayForward(true);
         },
         "NEXT", "1"},
        {"a way drawn open but none forward", [] { DrawWayForward(true); }, "NEXT", "0"},
        {"first mini-game open", [] {}, "STG1", "1"},
        {"first mini-game won", [] { SetFlags({"here:minigame1_completed"}); }, "STG1", "0"},
        {"second before the first", [] {}, "STG2", "0"},
        {"second after the first", [] { SetFlags({"here:minigame1_completed"}); }, "STG2", "1"},
        {"second won",
         [] {
             SetFlags({"here:minigame1_completed", "here:minigame2_completed"});
         },
         "STG2", "0"},
        {"first won", [] { SetFlags({"here:minigame1_completed"}); }, "LV2S", "1"},
        {"second won", [] { SetFlags({"here:minigame2_completed"}); }, "LV2C", "1"},
        {"inventory elsewhere", [] {}, "INVE", "1"},
        {"inventory locked", [] { GameLevel->levelId = "z1-quicksand"; }, "INVE", "0"},
        {"inventory unlocked",
         [] {
             GameLevel->levelId = "z1-wood-glyphstone";
             SetFlags({"z1-quicksand:inv_unlocked"});
         },
         "INVE", "1"},
        {"map pieces", [] { CurrentPlayer->AddMapPieces(7, true); }, "MACC", "7 str.of 10"},
        {"map pieces counted on for the fire-lit map",
         [] {
             CurrentPlayer->AddMapPieces(7, true);
             SetFlags({"map_metal:minigame4_completed"});
         },
         "MACC", "7 str.of 10"},
        {"map pieces held for the fire-lit map before its game is won",
         [] {
             CurrentPlayer->AddMapPieces(10, true);
             SetFlags({"map_metal:minigame4_completed"});
         },
         "MACC", "10 str.of 10"},
        // The fire-lit map open lays none of them: they are held, and counted, on.
        {"map pieces all in for the fire-lit map",
         [] {
             CurrentPlayer->AddMapPieces(10, true);
             SetFlags({"map_metal:minigame4_completed", "z1-hermitage-in:minigame1_completed"});
         },
         "MACC", "10 str.of 10"},
        {"map game open", [] {}, "MAPT", "1"},
        {"lightstone before the first dialogue", [] {}, "LVES", "0"},
        {"lightstone after it", [] { SetFlags({"z1-wood-glyphstone:dialog1_killed"}); }, "LVES",
         "1"},
        {"hold", [] {}, "HOLD", "1"},
        {"level name", [] {}, "LVNM", "here"},
        {"unknown", [] {}, "ABCD", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.name);
        Prepare();
        c.prepare();
        EXPECT_EQ(Ask(c.id), c.answer);
    }
}

// Widgets ask every frame: asking must not enter the flags it reads into the profile.
TEST_F(DataQueries, AskingLeavesTheProfileAsItWas) {
    Prepare();
    ToAct(5);
    SetFlags({"z6-acropolis:dialog1_killed"});
    // The flags are copied before asking. The ids include some not asked elsewhere, to show that
    // no id writes the flags it reads.
    const GameStateFlags before = CurrentPlayer->Flags();
    for (const char* id : {"TASK", "TAS2", "TAS3", "STG1", "STG2", "INVE", "MAPT", "LV2S", "LIGT",
                           "LVEP", "LVES", "LV2C", "MACC"}) {
        Ask(id);
    }
    EXPECT_EQ(CurrentPlayer->Flags(), before);
}

TEST_F(DataQueries, SettingsAndVersionAreWrittenOut) {
    Prepare();
    GameSettings.soundVolume = 0.5f;
    GameSettings.musicVolume = 1.0f;
    // Volumes are written without trailing zeros, so 1.0 is `1`.
    EXPECT_EQ(Ask("SVOL"), "0.5");
    EXPECT_EQ(Ask("MVOL"), "1");

    App.fullScreen = false;
    EXPECT_EQ(Ask("FULL"), "str.switchtofullscreen");
    App.fullScreen = true;
    EXPECT_EQ(Ask("FULL"), "str.switchtowindowed");
    // Forced by the display: nothing to switch to, in either mode.
    Renderer::State().smallDesktop = true;
    EXPECT_EQ(Ask("FULL"), "");
    App.fullScreen = false;
    EXPECT_EQ(Ask("FULL"), "");

    // The build string is the first version part, then the main number, then the second part. With
    // no main number set, the answer carries 102, as expected here.
    App.versionInfo[0] = "1.";
    App.versionInfo[1] = "b";
    EXPECT_EQ(Ask("BULD"), "str.version: 1.102b");
    App.mainNumber = "7";
    EXPECT_EQ(Ask("BULD"), "str.version: 1.7b");
}

} // namespace
