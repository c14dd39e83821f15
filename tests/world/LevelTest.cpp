/*
 * Drives the level code through its mini-game, keyboard, effect and scene paths, with a real game
 * level from SceneObjects and, over it, a mini-game level reached through ModalLevel.
 * StartMiniGame writes a scene of a chosen Type, loads a fresh Level and makes it the modal level
 * before its scene loads. StepBoth then runs one frame the way the processes do: the game level
 * first, the modal level second, and dead objects removed last. Keys, DevMode, ToolCursorShown,
 * ModalLevel and the full-screen key are globals, so SetUp and TearDown reset them to keep one
 * test from leaking into the next.
 */
#include "engine/Application.h"
#include "engine/ClassFactory.h"
#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "media/AnimPlayer.h"
#include "media/ParticleEmitter.h"
#include "media/Renderer.h"
#include "media/SpriteRenderSystem.h"
#include "platform/os/Keys.h"
#include "tests/world/FakeWorld.h"
#include "tests/world/SceneObjectsFixture.h"
#include "world/BaseGameObject.h"
#include "world/FullScreenKey.h"
#include "world/FxBlend.h"
#include "world/FxPath.h"
#include "world/GameAnim.h"
#include "world/GameHiddenObject.h"
#include "world/GameSettings.h"
#include "world/NormalLevelSystem.h"
#include "world/fx/FxPulseAlpha.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Counts its updates; stands in for the animated objects a dialogue leaves running.
class Ticker : public Object, public OCreator<Ticker> {
public:
    static constexpr std::string_view kClassName = "Ticker";
    explicit Ticker(ObjectsManager* owner) : Object(owner) { SetCreator(this, 0, 0); }
    void SetProperty(const ParconCursor&) override {}
    // Returning true keeps the ticker alive. The count lets the dialogue test show that this
    // object is skipped.
    bool Update(float) override {
        ++updates;
        return true;
    }
    int updates = 0;
};
// Registering at static initialisation lets definition strings such as "(Lamp Ticker)" name this
// class.
const Registerer<Ticker> kTicker;

// The mini-game screen's parts, one object of each label, and a part of no label.
constexpr const char* kMiniGameDefinitions =
    "(Part BaseGameObject (POSI) (SPRT)) "
    "(Puzzle Part (Name PUZZ)) (Back Part (Name BACK)) (Finish Part (Name FINN)) "
    "(Stone Part (Name STON)) (Other Part (Name OTHR))";
// BlendOuts reports each object by its visName. No expected blend-out holds "other", so its label
// OTHR is never faded by any type.
constexpr const char* kMiniGameObjects =
    "(Puzzle (visName puzzle)) (Back (visName back)) (Finish (visName finish)) "
    "(Stone (visName stone)) (Other (visName other))";

// The room as the game level and, over it, a mini-game level of a chosen Type.
class Levels : public SceneObjects {
protected:
    // The definitions are loaded with no objects, so that a scene written later by StartMiniGame
    // can create these classes.
    void SetUp() override {
        SceneObjects::SetUp();
        Load(kMiniGameDefinitions, "");
        // Releasing and resetting the keyboard keeps a key left down by an earlier test from
        // counting as held here.
        ReleaseAllKeys();
        Keyboard.Reset();
        ResetFullScreenKey();
    }
    void TearDown() override {
        // The global is cleared before the level it points to is destroyed, so it never dangles.
        ModalLevel = nullptr;
        miniGame.reset();
        ReleaseAllKeys();
        Keyboard.Reset();
        ResetFullScreenKey();
        DevMode = false;
        ToolCursorShown = false;
        SceneObjects::TearDown();
    }

    // The returned reference stays valid until the next call or TearDown. A Type the level refuses
    // makes LoadScene throw, and ModalLevel then still points at the half-loaded level.
    Level& StartMiniGame(const std::string& type) {
        // The previous mini-game is dropped first, so each case starts from a fresh level and a
        // fresh scene file.
        ModalLevel = nullptr;
        miniGame.reset();
        // The file holds a single backslash in levelPath. Type is the only part that changes
        // between calls.
        WriteData("levels/game.txt", "(Meta (Name game) (levelPath levels\\game.txt) (Type " +
                                         type + "))\n(Objects " + kMiniGameObjects + ")\n");
        miniGame = std::make_unique<Level>();
        miniGame->Load();
        // The mini-game process makes the level the mini-game before it loads the scene.
        ModalLevel = miniGame.get();
        miniGame->LoadScene("levels/game.txt", true);
        return *miniGame;
    }

    // One step of both levels, the game level first, as the processes run them.
    void StepBoth() {
        // Dead objects are removed only after both levels have updated. An object killed by either
        // level is therefore still in the list for the rest of that step.
        gameLevel->Update(kStep);
        if (ModalLevel != nullptr) {
            ModalLevel->Update(kStep);
            ModalLevel->RemoveDead();
        }
        gameLevel->RemoveDead();
    }

    // The blend-outs of the mini-game, each as the sorted visNames of its targets.
    std::vector<std::set<std::string>> BlendOuts() const {
        std::vector<std::set<std::string>> blends;
        // Blend-outs are collected in object-list order, and the targets of each one go into a
        // set, so only their grouping is compared. For "stone" three separate blend-outs are
        // expected, in the order back, puzzle, stone.
        for (const auto& object : miniGame->Objects()) {
            if (const auto* blend = dynamic_cast<const FxBlendOut*>(object.get())) {
                std::set<std::string> names;
                for (const Object* target : blend->targets) {
                    names.insert(target->visName);
                }
                blends.push_back(names);
            }
        }
        return blends;
    }

    // One step with the keys down (newly pressed when they were up).
    static void Keys(std::initializer_list<int> keys) {
        // Everything is released and reset first, so each listed key counts as newly pressed
        // rather than held over from the previous call.
        ReleaseAllKeys();
        Keyboard.Reset();
        for (const int key : keys) {
            SetKeyDown(key, true);
        }
        // Update latches the keys set just above, so the next level update sees them as pressed.
        Keyboard.Update();
    }

    // Owns the mini-game level. ModalLevel only points at it.
    std::unique_ptr<Level> miniGame;
};

struct ReturnCase {
    const char* type;
    std::vector<std::set<std::string>> blendOuts;
};

TEST_F(Levels, AFinishedMiniGameFadesItsTypesLabelsOnceAndGrantsOneEnergy) {
    using Names = std::set<std::string>;
    // Only "puzzle" also fades its finish part, and only "stone" fades its three labels as three
    // separate blend-outs. Every other type fades puzzle and back together.
    const ReturnCase cases[] = {
        {"puzzle", {Names{"puzzle", "back", "finish"}}},
        {"normal", {Names{"puzzle", "back"}}},
        {"steam_machine", {Names{"puzzle", "back"}}},
        {"crystals", {Names{"puzzle", "back"}}},
        {"clock_door", {Names{"puzzle", "back"}}},
        {"whackamole", {Names{"puzzle", "back"}}},
        {"rockband", {Names{"puzzle", "back"}}},
        {"map_game", {Names{"puzzle", "back"}}},
        {"telescope", {Names{"puzzle", "back"}}},
        {"map_puzzle", {Names{"puzzle", "back"}}},
        {"stone", {Names{"back"}, Names{"puzzle"}, Names{"stone"}}},
        {"gestures", {Names{"puzzle", "back"}}},
        {"switchpuzzle", {Names{"puzzle", "back"}}},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.type);
        Level& game = StartMiniGame(c.type);
        const int32_t energy = CurrentPlayer->GetEnergy();
        // The first step runs before leaveArmed is set, so no blend-out exists yet.
        StepBoth();
        EXPECT_TRUE(BlendOuts().empty()) << "nothing before the mini-game is over";
        game.levelSystem->leaveArmed = true;
        // Three steps after arming check that the return happens once. A second return would add a
        // second blend-out or a second energy point.
        for (int i = 0; i < 3; ++i) {
            StepBoth();
        }
        EXPECT_EQ(BlendOuts(), c.blendOuts);
        // Exactly one point, even though three steps ran after arming.
        EXPECT_EQ(CurrentPlayer->GetEnergy(), energy + 1);
        EXPECT_FALSE(game.levelSystem->active);
    }
}

TEST_F(Levels, AMiniGameLeftWithoutItsRewardStillFadesOut) {
    CurrentPlayer->AddItemToSlot("librarian_key_red", 0);
    Level& game = StartMiniGame("clock_door");
    // With returnFlag set, the mini-game is left unwon: no energy is given and the red key is not
    // taken, yet the scene still fades.
    game.returnFlag = true;
    game.levelSystem->leaveArmed = true;
    StepBoth();
    EXPECT_EQ(CurrentPlayer->GetEnergy(), 0);
    EXPECT_EQ(BlendOuts().size(), 1u);
    EXPECT_EQ(CurrentPlayer->GetInventorySlot(0).item, "librarian_key_red");
}

TEST_F(Levels, TheReturnsExtrasTakeTheKeysGiveTheRodAndPutTheToolsAway) {
    std::vector<std::string> journal;
    FakeWorld& hooks = TestWorld();
    // Each hook appends to the journal, so the test can check both which extras ran and in what
    // order.
    hooks.resetToolSlots = [&journal] { journal.push_back("reset tool slots"); };
    bool slotTakesIt = true;
    hooks.giveItemToFirstSlot = [&journal, &slotTakesIt](const std::string& item) {
        journal.push_back("give " + item);
        return slotTakesIt;
    };
    for (const char* key : {"librarian_key_blue", "librarian_key_red", "rope"}) {
        // The journal is still empty during this loop, so both librarian keys go to slot 0 and
        // "rope", whose first letter is 'r', goes to slot 1.
        CurrentPlayer->AddItemToSlot(key, static_cast<int>(journal.size()) + (key[0] == 'r'));
    }
    CurrentPlayer->AddItemToSlot("librarian_key_green", 5);

    // The tool is in use and the tool cursor is shown, so the test can see the return put both
    // away.
    gameLevel->levelSystem->toolInUse = true;
    ToolCursorShown = true;
    StartMiniGame("clock_door").levelSystem->leaveArmed = true;
    StepBoth();
    // A won clock_door takes every librarian key wherever it sits, including slot 5, leaves the
    // rope, and gives no item.
    EXPECT_EQ(CurrentPlayer->CountItem("librarian_key_blue"), 0);
    EXPECT_EQ(CurrentPlayer->CountItem("librarian_key_red"), 0);
    EXPECT_EQ(CurrentPlayer->CountItem("librarian_key_green"), 0);
    EXPECT_EQ(CurrentPlayer->CountItem("rope"), 1);
    EXPECT_FALSE(gameLevel->levelSystem->toolInUse);
    EXPECT_FALSE(ToolCursorShown);
    EXPECT_EQ(journal, std::vector<std::string>{"reset tool slots"});

    journal.clear();
    StartMiniGame("whackamole").levelSystem->leaveArmed = true;
    StepBoth();
    // The rod is the win's reward, given first, in the write of the reward's energy.
    EXPECT_EQ(journal, (std::vector<std::string>{"give multitool_rod", "reset tool slots"}));
    // The slot hook accepted the rod, so nothing is left on the cursor.
    EXPECT_EQ(gameLevel->levelSystem->heldItemName, "");

    // Left unwon, the forge forged nothing: no rod, or every leave would hand out another.
    journal.clear();
    Level& left = StartMiniGame("whackamole");
    left.returnFlag = true;
    left.levelSystem->leaveArmed = true;
    StepBoth();
    EXPECT_EQ(journal, std::vector<std::string>{"reset tool slots"});
    EXPECT_EQ(gameLevel->levelSystem->heldItemName, "");

    // A rod that no slot takes goes onto the free cursor instead of being lost.
    slotTakesIt = false;
    StartMiniGame("whackamole").levelSystem->leaveArmed = true;
    StepBoth();
    EXPECT_EQ(gameLevel->levelSystem->heldItemName, "multitool_rod");

    // Given by the win, it is on the cursor in the win's own write, before any way back.
    gameLevel->levelSystem->DropHeldItem();
    CurrentPlayer->Save();
    ASSERT_EQ(PlayerBytes("0.pla").find("multitool_rod"), std::string::npos);
    StartMiniGame("whackamole");
    // GiveMiniGameReward is called directly, without any leave step, to show that the reward's own
    // save already records the rod.
    GiveMiniGameReward();
    EXPECT_NE(PlayerBytes("0.pla").find("multitool_rod"), std::string::npos);
}

TEST_F(Levels, AMiniGameSceneOfATypeWithoutAWayBackIsRefusedNamingTheFile) {
    try {
        // "maze" has no way back for a mini-game, so loading it as the modal level must throw an
        // Exception.
        StartMiniGame("maze");
        ADD_FAILURE() << "loaded";
    } catch (const Exception& error) {
        // The message must name both the scene file and the refused type.
        EXPECT_NE(std::string(error.Text()).find("levels/game.txt"), std::string::npos)
            << error.Text();
        EXPECT_NE(std::string(error.Text()).find("maze"), std::string::npos) << error.Text();
    }
    // The same scene as the game level is a location like any other.
    ModalLevel = nullptr;
    // ModalLevel was cleared just above. The same file, loaded into the game level, must not
    // throw.
    EXPECT_NO_THROW(gameLevel->LoadScene("levels/game.txt", true));
}

TEST_F(Levels, ASceneKeepsNoKeysOfTheSceneBeforeIt) {
    WriteData("levels/first.txt",
              "(Meta (Name first) (levelPath levels\\first.txt) (Type map) (exitForward next.txt)"
              " (exitBack back.txt) (miniGame1Path levels\\game.txt))\n(Objects)\n");
    WriteData("levels/second.txt",
              "(Meta (Name second) (levelPath levels\\second.txt))\n(Objects)\n");
    // The first scene sets type, both exits and a mini-game path. The second sets none of them, so
    // each must fall back to its default rather than keep the first scene's value.
    gameLevel->LoadScene("levels/first.txt", true);
    ASSERT_EQ(gameLevel->exitBack, "back.txt");
    ASSERT_EQ(gameLevel->type, "map");
    gameLevel->LoadScene("levels/second.txt", true);
    EXPECT_EQ(gameLevel->name, "second");
    EXPECT_EQ(gameLevel->type, "normal");
    EXPECT_EQ(gameLevel->exitForward, "");
    EXPECT_EQ(gameLevel->exitBack, "");
    EXPECT_EQ(gameLevel->miniGamePaths[0], "");
}

TEST_F(Levels, AltEnterTogglesOnceInAStepWhereBothLevelSystemsRun) {
    StartMiniGame("puzzle");
    // The test starts windowed, so a single toggle turns full screen on, and a second toggle in
    // the same step would turn it off again.
    Renderer::State().smallDesktop = false;
    GameSettings.fullScreen = false;
    App.fullScreen = false;
    // StepBoth runs both level systems on this same key state, yet the toggle must happen only
    // once.
    Keys({kKeyLeftAlt, kKeyEnter});
    StepBoth();
    EXPECT_TRUE(GameSettings.fullScreen);
    EXPECT_TRUE(App.toggleFullScreen);
    // The setting is saved at once, and the settings file begins with a line holding 1.
    EXPECT_EQ(PlayerBytes("settings.dat").substr(0, 3), "1\r\n");
}

TEST_F(Levels, DeveloperKeysWorkOnlyInDeveloperMode) {
    for (const bool devMode : {false, true}) {
        SCOPED_TRACE(devMode);
        DevMode = devMode;
        const int32_t energy = CurrentPlayer->GetEnergy();
        const int32_t pieces = CurrentPlayer->GetMapPieces();
        // Shift+E adds one energy and Shift+M adds one map piece, but only when DevMode is set.
        Keys({kKeyLeftShift, 'E'});
        gameLevel->Update(kStep);
        Keys({kKeyLeftShift, 'M'});
        gameLevel->Update(kStep);
        EXPECT_EQ(CurrentPlayer->GetEnergy(), energy + (devMode ? 1 : 0));
        EXPECT_EQ(CurrentPlayer->GetMapPieces(), pieces + (devMode ? 1 : 0));
        // E alone changes nothing, even in developer mode.
        Keys({'E'}); // without Shift
        gameLevel->Update(kStep);
        EXPECT_EQ(CurrentPlayer->GetEnergy(), energy + (devMode ? 1 : 0));
    }
}

TEST_F(Levels, ToolKeysNeverLoseATool) {
    // Shift+W, T, C, O launch the tools 0 to 3 on the HUD's tool manager, which counts them; a HUD
    // without one must not swallow the tool.
    DevMode = true;
    const char keys[] = {'W', 'T', 'C', 'O'};
    for (int tool = 0; tool < 4; ++tool) {
        SCOPED_TRACE(tool);
        // With no launchTool hook set, each key adds one to the permanent count at its tool index.
        const int32_t before = CurrentPlayer->GetPermanentCount(tool);
        Keys({kKeyLeftShift, keys[tool]});
        gameLevel->Update(kStep);
        EXPECT_EQ(CurrentPlayer->GetPermanentCount(tool), before + 1);
    }

    std::vector<int> launched;
    FakeWorld& hooks = TestWorld();
    // This hook adds the item itself, as a tool manager would. The single increment expected below
    // shows that the level does not add it again when the hook returns true.
    hooks.launchTool = [&launched](int tool) {
        launched.push_back(tool);
        CurrentPlayer->AddPermanentItem(1, tool);
        return true;
    };
    const int32_t before = CurrentPlayer->GetPermanentCount(1);
    Keys({kKeyLeftShift, 'T'});
    gameLevel->Update(kStep);
    EXPECT_EQ(launched, std::vector<int>{1});
    EXPECT_EQ(CurrentPlayer->GetPermanentCount(1), before + 1); // counted once, by the manager
}

TEST_F(Levels, ShiftQWinsTheMiniGameOrPostsNextButNeverOnTheWorldMap) {
    DevMode = true;
    std::vector<std::string> journal;
    FakeWorld& hooks = TestWorld();
    hooks.postToMainUi = [&journal](uint32_t id) { journal.push_back(FourCCText(id)); };
    hooks.clearLayers = [&journal] { journal.push_back("clear layers"); };

    Level& game = StartMiniGame("puzzle");
    // Inside a mini-game, Shift+Q marks the game and the quicksand inventory as done and arms the
    // leave, but posts nothing to the main UI.
    Keys({kKeyLeftShift, 'Q'});
    gameLevel->Update(kStep);
    EXPECT_EQ(CurrentPlayer->GetFlag("room:game_completed"), 1);
    EXPECT_EQ(CurrentPlayer->GetFlag("z1-quicksand:inv_unlocked"), 1);
    EXPECT_TRUE(game.levelSystem->leaveArmed);
    EXPECT_TRUE(journal.empty());

    // Without a mini-game, Shift+Q clears the layers, posts NEXT and empties the game level.
    ModalLevel = nullptr;
    Keys({kKeyLeftShift, 'Q'});
    gameLevel->Update(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"clear layers", "NEXT"}));
    EXPECT_TRUE(gameLevel->Objects().empty());

    journal.clear();
    // On a level of type "map", Shift+Q does nothing, so only Shift+S's SAVE reaches the journal.
    gameLevel->type = "map";
    Keys({kKeyLeftShift, 'Q'});
    gameLevel->Update(kStep);
    Keys({kKeyLeftShift, 'S'});
    gameLevel->Update(kStep);
    EXPECT_EQ(journal, std::vector<std::string>{"SAVE"});
}

TEST_F(Levels, TheHintPathTracesAFrameOverTheMiniGame) {
    WriteData("gfx/fx/object_hili2.prt", "(alpha 0 1) (size 0 4) (max_parts 10) (flow 0 60)\n");
    // Without a mini-game there is nothing to frame.
    gameLevel->OnMessage(nullptr, FourCC("PUFX"), 0);
    // With no mini-game open, the message creates no path.
    EXPECT_EQ(Count("FxPath"), 0);

    Level& game = StartMiniGame("puzzle");
    // The four legs run round the frame one after another. Each lasts 2 s, so their delays are 0,
    // 2, 4 and 6: each leg starts as the one before it ends.
    game.OnMessage(nullptr, FourCC("PUFX"), 0);
    std::vector<FxPath*> legs;
    for (const auto& object : game.Objects()) {
        if (auto* path = dynamic_cast<FxPath*>(object.get())) {
            legs.push_back(path);
        }
    }
    ASSERT_EQ(legs.size(), 4u);
    const float expected[4][5] = {{253, 121, 775, 119, 0},
                                  {775, 119, 775, 646, 2},
                                  {775, 646, 253, 646, 4},
                                  {253, 646, 253, 121, 6}};
    for (std::size_t i = 0; i < legs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(legs[i]->x, expected[i][0]);
        EXPECT_EQ(legs[i]->y, expected[i][1]);
        EXPECT_EQ(legs[i]->endX, expected[i][2]);
        EXPECT_EQ(legs[i]->endY, expected[i][3]);
        EXPECT_EQ(legs[i]->delay, expected[i][4]);
        EXPECT_EQ(legs[i]->time, 2.0f);
    }
}

TEST_F(Levels, APathReachesItsEndStopsEmittingAndGoesAfterThreeTimesItsTime) {
    WriteData("p.prt", "(alpha 0 1) (size 0 4) (max_parts 10) (flow 0 60)\n");
    FxPath path(gameLevel.get());
    // Start is passed a time of 1.0 and a delay of 0.5. The step counts below follow from 60 steps
    // a second: 30 steps cover the delay and 30 more reach halfway along the 60 by -30 move.
    path.Start("p.prt", 0.0f, 0.0f, 60.0f, -30.0f, 1.0f, 0.5f);
    ASSERT_NE(path.Emitter(), nullptr);
    int steps = 0;
    const auto run = [&](int n) {
        bool alive = true;
        for (int i = 0; i < n && alive; ++i) {
            alive = path.Update(kStep);
            ++steps;
        }
        return alive;
    };
    EXPECT_TRUE(run(30)); // the delay
    EXPECT_EQ(path.x, 0.0f);
    EXPECT_TRUE(run(30)); // halfway
    EXPECT_NEAR(path.x, 30.0f, 1.5f);
    EXPECT_NEAR(path.y, -15.0f, 1.0f);
    // The emitter follows the path's position while the path moves.
    EXPECT_EQ(path.Emitter()->x, path.x);
    EXPECT_TRUE(path.Emitter()->emitting);
    EXPECT_TRUE(run(31)); // the end, and one step past it
    EXPECT_FLOAT_EQ(path.x, 60.0f);
    EXPECT_FLOAT_EQ(path.y, -30.0f);
    // Emitting stops once the end is reached, but the path stays alive for its sparks.
    EXPECT_FALSE(path.Emitter()->emitting);
    EXPECT_TRUE(run(115)); // 3 s of its own time less a few steps
    EXPECT_FALSE(run(10));
    // The path ends about 0.5 + 3 × 1.0 s after Start, within two steps.
    EXPECT_NEAR(steps * kStep, 0.5f + 3.0f, 2 * kStep);
}

TEST_F(Levels, UnderADialogueOnlyTheAnimationsAndPulsesOfTheGameLevelRun) {
    Load("(GameAnim (POSI) (SPRT)) (FxPulseAlpha2) (Lamp Ticker)",
         "(GameAnim (visName anim) (Name WISP)) (FxPulseAlpha2 (Data (name WISP))) "
         "(Lamp (visName lamp))");
    auto& anim = dynamic_cast<GameAnim&>(*Find("anim"));
    auto& pulse = *All<FxPulseAlpha2>().at(0);
    const float elapsed = anim.elapsed;
    const float phase = pulse.phase;
    const int lamp = dynamic_cast<Ticker*>(Find("lamp"))->updates;
    // One update under a dialogue moves the GameAnim's elapsed time and the FxPulseAlpha2's phase
    // on by exactly one step, and leaves the Ticker alone.
    Level::UpdateUnderDialogue(kStep);
    EXPECT_EQ(anim.elapsed, elapsed + kStep);
    EXPECT_EQ(pulse.phase, phase + kStep);
    EXPECT_EQ(dynamic_cast<Ticker*>(Find("lamp"))->updates, lamp);
}

TEST_F(Levels, AnAnimationStartsOnTheFirstObjectOfTheLabelOrName) {
    WriteData("lamp.ani", "(emptyAnim idle)\n(emptyAnim glow)\n");
    Load("(Lamp BaseGameObject (POSI) (SPRT (file lamp.ani)) (Name LAMP))",
         "(Lamp (visName first)) (Lamp (visName second))");
    // This reads the name of the animation currently playing in each object's SPRT chunk.
    const auto animation = [this](const char* visName) {
        return dynamic_cast<SpriteRenderChunk*>(Find(visName)->GetChunk(FourCC("SPRT"), 0))
            ->player.CurrentAnimName();
    };
    // Two objects share the definition, and only the first of them is given the animation.
    Level::PlayAnimByLabel("LAMPS", "glow", 1.0f);
    EXPECT_EQ(animation("first"), "glow");
    EXPECT_NE(animation("second"), "glow");
    Level::PlayObjectAnim("second", "glow", 1.0f);
    EXPECT_EQ(animation("second"), "glow");
    // An unknown label and an unknown visName are both ignored, and the earlier animation keeps
    // playing.
    Level::PlayAnimByLabel("NONE", "idle", 1.0f); // no such label: nothing
    Level::PlayObjectAnim("third", "idle", 1.0f);
    EXPECT_EQ(animation("first"), "glow");
}

TEST_F(Levels, AnAddedObjectDisabledForGoodGoesAndAHiddenObjectsEventsGoToTheHud) {
    MessageReceiver* const hud = gameLevel.get(); // any receiver stands in for the HUD
    FakeWorld& hooks = TestWorld();
    // The hook returns the game level, so the test can compare eventReceiver with it.
    hooks.mainUiReceiver = [hud] { return hud; };
    // The flag is set before loading, so objects whose disableFlag is "gone" are judged as
    // disabled while the scene loads.
    CurrentPlayer->SetFlag("room", "gone", 1);
    Load("(Crate Ticker (Data)) (Plain BaseGameObject) (Gem GameHiddenObject)",
         "(Crate (visName crate) (disableFlag gone)) (Plain (visName plain) (disableFlag gone)) "
         "(Gem (visName gem))");
    // The Ticker-based crate is dead straight after the load, while the plain BaseGameObject with
    // the same flag stays alive.
    EXPECT_TRUE(Find("crate")->dead);
    EXPECT_FALSE(Find("plain")->dead) << "a plain scene object decides by its own state";
    // Only the hidden object gets the HUD as its event receiver.
    EXPECT_EQ(dynamic_cast<BaseGameObject*>(Find("gem"))->eventReceiver, hud);
    EXPECT_EQ(dynamic_cast<BaseGameObject*>(Find("plain"))->eventReceiver, nullptr);
}

} // namespace
