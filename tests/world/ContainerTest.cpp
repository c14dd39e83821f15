/*
 * Tests containers (SmartUI) and their slots: opening and closing, filling slots from the held
 * item, rewards, refusals, drawing, and the FxContainerOpenClose, FxSlotOpenClose and FxBackpack
 * effects. The Containers fixture writes a particle file for each effect name and empty animations
 * for each item name. It records tool launches, and it loads rooms with two definitions, "Box" and
 * "SmartUI", that differ only in name, so tests can compare behaviour tied to the "SmartUI"
 * definition name. Clicks go straight to one object's OnMessage with the mouse set, and Run
 * advances whole steps. DrawnContainers adds a recording graphics device so a test can count the
 * quads drawn at a slot.
 */
#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/MouseState.h"
#include "engine/PositionSystem.h"
#include "media/ParticleEmitter.h"
#include "media/Renderer.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/os/Seams.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TestData.h"
#include "tests/world/SceneObjectsFixture.h"
#include "world/NormalLevelSystem.h"
#include "world/SmartUI.h"
#include "world/fx/FxBackpack.h"
#include "world/fx/FxContainerOpenClose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A container "box" at (300, 300), 100 x 100, whose ring's centre is (350, 350); the slots and
// the effects' particle files and sounds the container plays.
class Containers : public SceneObjects {
protected:
    void SetUp() override {
        SceneObjects::SetUp();
        // Every effect file gets the same small particle definition, since only the effect's
        // presence matters here.
        for (const char* file :
             {"collectible2", "collectible3", "object_hili2", "wand_fx", "hiddenObject_hili"}) {
            WriteData(std::string("gfx/fx/") + file + ".prt",
                      "(alpha 0 1) (size 0 4) (max_parts 10) (flow 0 60)\n");
        }
        // Each item name used as a slot or final object gets idle, cursor and empty animations,
        // all empty.
        for (const char* item : {"gem", "cup", "ring", "box", "wand", "prize"}) {
            WriteData(std::string("gfx/objects/") + item + ".ani",
                      "(emptyAnim idle) (emptyAnim cursor) (emptyAnim empty)\n");
        }
        // Each launched tool is recorded, and the answer is hudHasTools, so a test can choose a
        // HUD with or without tool slots.
        TestWorld().launchTool = [this](int tool) {
            launched.push_back(tool);
            return hudHasTools;
        };
    }

    // The room with these entries of the containers "Box" (a definition of its own) and
    // "SmartUI" (the class's own name), 100 x 100 from (300, 300) unless placed elsewhere.
    void LoadContainers(const std::string& entries) {
        // The shared tail ends the Data chunk and the definition itself. Both container
        // definitions therefore carry identical chunks, including showHighlightEffect 1.
        const std::string container = " (POSI (position 300 300)) (KEYB) (SPRT)"
                                      " (COLI (left 0) (right 100) (top 0) (bottom 100))"
                                      " (Data (showHighlightEffect 1))) ";
        // The first argument holds the definitions and entries holds the placements. The slot's
        // collision box runs from -20 to 20, centred on its position.
        Load("(Box SmartUI" + container + "(SmartUI" + container +
                 "(SmartUISlot (POSI) (KEYB) (SPRT)"
                 " (COLI (left -20) (right 20) (top -20) (bottom 20)))",
             entries);
        Run(1);
    }
    // The room with a container of that name, slots and further Data keys.
    SmartUI& LoadBox(const std::string& name, const std::string& slotNames,
                     const std::string& data = "") {
        LoadContainers("(Box (visName " + name + ") (Data (slots " + slotNames + ") " + data +
                       "))");
        // Returns the first container in the level; LoadBox places exactly one.
        return *All<SmartUI>().at(0);
    }

    void ClickAt(Object& object, float x, float y) {
        Mouse.x = x;
        Mouse.y = y;
        object.OnMessage(nullptr, FourCC("LMBD"), KeyboardSystem::kPressed);
    }
    // (350, 350) is the centre of the 300 to 400 box.
    void ClickBox(SmartUI& box) { ClickAt(box, 350.0f, 350.0f); }
    void ClickSlot(SmartUISlot& slot) {
        // The click is made at the slot's own position, which its -20 to 20 box surrounds.
        const auto* position = dynamic_cast<PositionChunk*>(slot.GetChunk(FourCC("POSI"), 0));
        ClickAt(slot, position->x, position->y);
    }
    void Hold(const std::string& item) { gameLevel->levelSystem->HoldItem(item); }
    std::string Held() const { return gameLevel->levelSystem->heldItemName; }
    // Opened, and run until every slot has arrived.
    void OpenFully(SmartUI& box) {
        ClickBox(box);
        // 150 steps cover every slot's launch and flight.
        Run(150);
        ASSERT_FALSE(box.opening);
    }

    std::vector<int> launched;
    bool hudHasTools = true;
};

TEST_F(Containers, SlotsLeaveFromTheLastEveryPointFifteenAndArriveAtTheirRingPlaces) {
    SmartUI& box = LoadBox("box", "gem cup ring");
    ClickBox(box);
    EXPECT_TRUE(box.opening);
    EXPECT_TRUE(box.open);
    // The slots exist once the click has opened the box, before any step has run.
    const std::vector<SmartUISlot*> slots = box.Slots();
    ASSERT_EQ(slots.size(), 3u);
    std::vector<int> launchSteps(3, -1);
    // For each slot, the step in which its sprite first becomes visible is taken as its launch
    // step.
    for (int step = 1; step <= 30; ++step) {
        Run(1);
        for (int i = 0; i < 3; ++i) {
            const auto* sprite = dynamic_cast<RenderChunk*>(slots[i]->GetChunk(FourCC("SPRT"), 0));
            if (launchSteps[i] < 0 && sprite->alpha > 0.0f) {
                launchSteps[i] = step;
            }
        }
    }
    // Launched at the first step, then 0.15 s (nine steps) apart, last slot first; each shows
    // in the step it leaves.
    EXPECT_EQ(launchSteps, (std::vector<int>{19, 10, 1}));
    // After 30 steps no opening effect remains.
    EXPECT_EQ(Count("FxContainerOpenClose"), 0) << "over after the last launch";
    Run(120);
    EXPECT_FALSE(box.opening);
    // Each place is about 90 to 91 pixels from the centre (350, 350), at a different angle around
    // the ring.
    const float places[3][2] = {{350, 441}, {413, 415}, {440, 350}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(slots[i]->ready);
        const auto* position = dynamic_cast<PositionChunk*>(slots[i]->GetChunk(FourCC("POSI"), 0));
        EXPECT_EQ(position->x, places[i][0]);
        EXPECT_EQ(position->y, places[i][1]);
    }
}

TEST_F(Containers, FillingEverySlotGivesOneEnergyOnceAndTheFinalObject) {
    SmartUI& box = LoadBox("box", "gem cup", "(finalObject prize)");
    OpenFully(box);
    std::vector<SmartUISlot*> slots = box.Slots();
    Hold("cup");
    // Holding cup, a click on the gem slot leaves that slot empty. The cup slot then takes the
    // cup, empties the hand and sets cup_filled.
    ClickSlot(*slots[0]);
    EXPECT_FALSE(slots[0]->filled) << "not its item";
    ClickSlot(*slots[1]);
    EXPECT_TRUE(slots[1]->filled);
    EXPECT_EQ(Held(), "");
    EXPECT_EQ(Flag("cup_filled"), 1);
    Hold("gem");
    // Holding gem, clicking the box itself leaves the box open.
    ClickBox(box);
    EXPECT_TRUE(box.open) << "an open container closes only with an empty hand";
    // Filling the last slot completes the container in one step. It closes, gives one energy, sets
    // box_toTake and puts prize in the hand, shown fading in over 1.0 s without sound.
    ClickSlot(*slots[0]);
    Run(1);
    EXPECT_TRUE(box.toTake);
    EXPECT_FALSE(box.open);
    EXPECT_EQ(CurrentPlayer->GetEnergy(), 1);
    EXPECT_EQ(Flag("box_toTake"), 1);
    EXPECT_EQ(Held(), "prize");
    EXPECT_EQ(hookCalls.back(), "show gfx/objects/prize.ani fading in 1.0 s silent");

    // Loaded again with its flags: completed, and the energy is not given twice.
    SmartUI& again = LoadBox("box", "gem cup", "(finalObject prize)");
    EXPECT_TRUE(again.toTake);
    gameLevel->levelSystem->DropHeldItem();
    // Only the toTake flag is cleared; the slots' filled flags remain. Reopening therefore
    // completes the box again and gives a second energy.
    CurrentPlayer->SetFlag("room", "box_toTake", 0);
    SmartUI& refilled = LoadBox("box", "gem cup");
    OpenFully(refilled);
    Run(1);
    EXPECT_TRUE(refilled.toTake) << "its slots were filled from the profile";
    EXPECT_EQ(CurrentPlayer->GetEnergy(), 2) << "its flag was cleared by hand";
    // With toTake set again, a fourth load gives no further energy, even after 5 steps.
    SmartUI& third = LoadBox("box", "gem cup");
    EXPECT_TRUE(third.toTake);
    Run(5);
    EXPECT_EQ(CurrentPlayer->GetEnergy(), 2);
}

// A thing of another name is not taken: the slot says "cannot", and opens the container's
// "wrongItemMessage" when it has one; an empty hand says nothing.
TEST_F(Containers, AnotherThingInASlotIsRefusedAloudAndInTheContainersWords) {
    // cannot is defined in the global sound set, so a refusal can play it.
    WriteData("cannot.wav", "cannot");
    WriteData("sounds.txt", "(set global (cannot cannot.wav))");
    Sounds.LoadDefinitions("sounds.txt");
    struct Case {
        const char* data;
        std::vector<std::string> dialogues;
    };
    // Without wrongItemMessage a refusal opens no dialogue. With it, one dialogue opens with that
    // file.
    const Case cases[] = {
        {"", {}},
        {"(wrongItemMessage menus\\tutorials\\wrong.txt)", {"menus\\tutorials\\wrong.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        SmartUI& box = LoadBox("box", "gem cup", c.data);
        OpenFully(box);
        SmartUISlot& gemSlot = *box.Slots().at(0);
        const auto dialogueFiles = [this] {
            std::vector<std::string> files;
            for (const GameModalDialog* dialog : All<GameModalDialog>()) {
                files.push_back(dialog->fileName);
            }
            return files;
        };

        // With an empty hand, the click plays nothing and opens nothing.
        gameLevel->levelSystem->DropHeldItem();
        const std::size_t played = PlayedFiles().size();
        ClickSlot(gemSlot);
        EXPECT_EQ(PlayedFiles().size(), played) << "nothing in hand";
        EXPECT_TRUE(dialogueFiles().empty());

        Hold("cup");
        ClickSlot(gemSlot);
        EXPECT_FALSE(gemSlot.filled);
        EXPECT_EQ(Flag("cup_filled"), 0);
        EXPECT_EQ(Held(), "cup") << "the refused thing stays in hand";
        ASSERT_EQ(PlayedFiles().size(), played + 1);
        EXPECT_EQ(PlayedFiles().back(), "cannot");
        EXPECT_EQ(dialogueFiles(), c.dialogues);
    }

    // Once filled, a hollow refuses nothing more: another thing stays in hand without a word.
    SmartUI& box =
        LoadBox("filled_box", "ring bowl", "(wrongItemMessage menus\\tutorials\\wrong.txt)");
    OpenFully(box);
    SmartUISlot& ringSlot = *box.Slots().at(0);
    Hold("ring");
    ClickSlot(ringSlot);
    ASSERT_TRUE(ringSlot.filled);
    const std::size_t played = PlayedFiles().size();
    const std::size_t dialogues = All<GameModalDialog>().size();
    Hold("bowl");
    ClickSlot(ringSlot);
    EXPECT_EQ(Held(), "bowl");
    EXPECT_EQ(PlayedFiles().size(), played);
    EXPECT_EQ(All<GameModalDialog>().size(), dialogues);
}

// On the recording graphics device: the slot's picture, drawn once a frame where the slot
// stands.
class DrawnContainers : public Containers {
protected:
    void SetUp() override {
        // The media globals first: their reset starts the application record afresh, which the
        // world's fixture then fills.
        ResetMedia();
        // Every draw call is recorded into script so DrawnAtSlot can inspect the vertices.
        UseRecordingGraphics(script);
        Seams().desktop = DesktopMode{1920, 1080, false};
        Containers::SetUp();
        // The renderer is created after the world fixture, on the recording device set up above.
        Renderer::Init(1024, 768, PixelFormat::X8R8G8B8, nullptr, true);
        // An 8 x 8 grey image serves as the gem slot's empty animation, so a drawn slot yields one
        // quad.
        WriteData("gfx/objects/gem_hollow.png", PngFile(SolidImage(8, 8, 0xFF808080u)));
        WriteData("gfx/objects/gem.ani",
                  "(framedAnim empty gfx\\objects\\gem_hollow.png 8 8 (fps 1) (frames 0))\n");
    }
    void TearDown() override {
        Containers::TearDown();
        ResetMedia();
    }

    // How many quads one frame of the level draws centred on the slot.
    int DrawnAtSlot(SmartUISlot& slot) {
        const auto* position = dynamic_cast<PositionChunk*>(slot.GetChunk(FourCC("POSI"), 0));
        script.draws.clear();
        gameLevel->Render();
        return static_cast<int>(std::count_if(
            script.draws.begin(), script.draws.end(), [position](const RecordedDraw& draw) {
                // Only four-vertex draws count. A draw matches when the centre of its bounding box
                // lies within 1 pixel of the slot's position on both axes.
                if (draw.vertices.size() != 4) {
                    return false;
                }
                // The bounds start past any real coordinate, so the first vertex sets all four.
                float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
                for (const GfxVertex& v : draw.vertices) {
                    left = std::min(left, v.x);
                    right = std::max(right, v.x);
                    top = std::min(top, v.y);
                    bottom = std::max(bottom, v.y);
                }
                return std::fabs((left + right) / 2.0f - position->x) < 1.0f &&
                       std::fabs((top + bottom) / 2.0f - position->y) < 1.0f;
            }));
    }

    RecordingScript script;
};

// A slot shows where it can take its item: not while the opening carries it out, nor while the
// closing takes it back in.
TEST_F(DrawnContainers, ASlotIsDrawnOnlyWhileItStandsAtItsPlace) {
    SmartUI& box = LoadBox("box", "gem");
    ClickBox(box);
    SmartUISlot& slot = *box.Slots().at(0);
    int movingSteps = 0;
    // Each step, exactly one quad must be drawn at the slot while it is ready, and none while it
    // moves.
    for (int step = 0; step < 150; ++step) {
        Run(1);
        movingSteps += slot.ready ? 0 : 1;
        ASSERT_EQ(DrawnAtSlot(slot), slot.ready ? 1 : 0) << "step " << step;
    }
    EXPECT_GT(movingSteps, 60) << "carried out for more than a second";
    ASSERT_TRUE(slot.ready);

    // The second click on the box closes it, and after 2 steps the slot is no longer ready or
    // drawn.
    ClickBox(box);
    Run(2);
    EXPECT_FALSE(slot.ready);
    EXPECT_EQ(DrawnAtSlot(slot), 0) << "taken back in";
}

TEST_F(Containers, EachOpeningsSlotsLeaveTheSceneWhenTheCloseHasTakenThemBack) {
    SmartUI& box = LoadBox("box", "gem cup ring");
    // Three rounds check that each opening adds exactly three slots and each closing removes them,
    // so none accumulate.
    for (int round = 0; round < 3; ++round) {
        OpenFully(box);
        EXPECT_EQ(Count("SmartUISlot"), 3);
        ClickBox(box);
        EXPECT_FALSE(box.open);
        Run(150);
        EXPECT_EQ(Count("SmartUISlot"), 0) << "round " << round;
    }
}

TEST_F(Containers, ACompletedContainerIsTakenOntoTheCursorOnlyWithItsActivator) {
    // box_toTake is set before loading, so the box loads already completed.
    CurrentPlayer->SetFlag("room", "box_toTake", 1);
    SmartUI& box = LoadBox("box", "gem");
    Hold("gem");
    ClickBox(box);
    EXPECT_FALSE(box.dead) << "no activator: nothing may be held";
    gameLevel->levelSystem->DropHeldItem();
    // With an empty hand, the click takes the box: it dies, box goes to the hand, and box_pickedUp
    // is set.
    ClickBox(box);
    EXPECT_TRUE(box.dead);
    EXPECT_EQ(Held(), "box");
    EXPECT_EQ(Flag("box_pickedUp"), 1);
    EXPECT_EQ(hookCalls.back(), "show gfx/objects/box.ani fading in 1.0 s silent");

    StartAgain();
    MakeProfile(0, "Ann");
    InstallDialogueHook();
    CurrentPlayer->SetFlag("room", "box_toTake", 1);
    // With KillOnEnd the completed box still dies on a click, but nothing is held.
    SmartUI& killed = LoadBox("box", "gem", "(KillOnEnd 1)");
    ClickBox(killed);
    EXPECT_TRUE(killed.dead);
    EXPECT_EQ(Held(), "") << "KillOnEnd: nothing onto the cursor";
}

TEST_F(Containers, OpeningOneClosesTheOthersDefinedAsSmartUIOnly) {
    // a and b use the "SmartUI" definition; c uses "Box".
    LoadContainers("(SmartUI (visName a) (Data (slots gem)))"
                   "(SmartUI (visName b) (POSI (position 600 300)) (Data (slots cup)))"
                   "(Box (visName c) (POSI (position 300 600)) (Data (slots ring)))");
    const std::vector<SmartUI*> boxes = All<SmartUI>();
    const auto openAt = [this](SmartUI& box, float x, float y) {
        ClickAt(box, x, y);
        Run(150);
        ASSERT_FALSE(box.opening);
    };
    // c is opened first; opening a then leaves c open, and opening b closes a.
    openAt(*boxes[2], 350.0f, 650.0f);
    openAt(*boxes[0], 350.0f, 350.0f);
    EXPECT_TRUE(boxes[2]->open) << "of a definition of its own";
    openAt(*boxes[1], 650.0f, 350.0f);
    EXPECT_FALSE(boxes[0]->open);
    EXPECT_TRUE(boxes[1]->open);
    EXPECT_TRUE(boxes[2]->open);
}

// The hover sparkle of a container defined as "SmartUI" waits while it is open, dialogue or not;
// any other waits for the dialogue.
TEST_F(Containers, TheHoverSparkleOfAContainerDefinedAsSmartUIFollowsItsOpenState) {
    struct Case {
        const char* definition;
        bool open;
        bool dialogue;
        bool emitting;
    };
    // Each case gives the definition, the open and dialogue states, and whether the hover emitter
    // should be emitting.
    const Case cases[] = {
        {"SmartUI", false, false, true}, {"SmartUI", true, false, false},
        {"SmartUI", false, true, true},  {"Box", false, false, true},
        {"Box", true, false, true},      {"Box", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.definition) + (c.open ? " open" : "") +
                     (c.dialogue ? " under a dialogue" : ""));
        // The dialogue state is reset before each load and again after the loop.
        dialogueShown = false;
        LoadContainers(std::string("(") + c.definition + " (visName box) (Data (slots gem)))");
        SmartUI& box = *All<SmartUI>().at(0);
        if (c.open) {
            OpenFully(box);
        }
        dialogueShown = c.dialogue;
        // The mouse rests on the box's centre for one step so the hover sparkle is updated.
        Mouse.x = 350.0f;
        Mouse.y = 350.0f;
        Run(1);
        ASSERT_NE(box.highlightEmitter, nullptr);
        EXPECT_EQ(box.highlightEmitter->emitting, c.emitting);
    }
    dialogueShown = false;
}

// The wand container hands the wand to the HUD; without the HUD's tool slots the wand is still
// counted.
TEST_F(Containers, TheWandContainerLaunchesTheWandOrCountsItWithoutTheToolSlots) {
    for (const bool tools : {true, false}) {
        SCOPED_TRACE(tools);
        StartAgain();
        MakeProfile(0, "Ann");
        InstallDialogueHook();
        // The hook is set again after StartAgain so this pass's launches are recorded.
        TestWorld().launchTool = [this](int tool) {
            launched.push_back(tool);
            return hudHasTools;
        };
        hudHasTools = tools;
        launched.clear();
        // Filling the wand container's only slot launches tool 0. Without tool slots it also
        // counts one permanent 0 on the player.
        SmartUI& wand = LoadBox("wand", "gem");
        OpenFully(wand);
        Hold("gem");
        ClickSlot(*wand.Slots().at(0));
        Run(1);
        EXPECT_EQ(launched, std::vector<int>{0});
        EXPECT_EQ(CurrentPlayer->GetPermanentCount(0), tools ? 0 : 1);
        EXPECT_EQ(Held(), "");
    }
}

TEST_F(Containers, MoreThanEightSlotsIsADefinitionErrorNamingTheContainerAndFile) {
    // Nine slots, a to i; the error text must name the container's visName and the scene file.
    WriteData("scripts/objects.txt", "(Final (Box SmartUI (POSI) (COLI)))\n");
    WriteData("levels/room.txt", "(Meta (Name room))\n(Objects (Box (visName big) "
                                 "(Data (slots a b c d e f g h i))))\n");
    Level& level = MakeGameLevel();
    try {
        level.LoadScene("levels/room.txt", true);
        ADD_FAILURE() << "loaded";
    } catch (const Exception& error) {
        const std::string text = error.Text();
        EXPECT_NE(text.find("big"), std::string::npos) << text;
        EXPECT_NE(text.find("levels/room.txt"), std::string::npos) << text;
    }
}

// A slot's picture is loaded only when the container opens, but a name that leads outside the
// data is refused at once, with the file that holds it: the scene's own list or the definitions.
TEST_F(Containers, ASlotNamedOutsideTheDataIsRefusedWithTheFileThatHoldsIt) {
    // The first case puts a backslash climb in the scene's own entry. The second puts a slash
    // climb in the definitions. Each error names the file that held the slot and the path it built
    // under gfx/objects/.
    const struct {
        const char* definition;
        const char* entry;
        const char* error;
    } cases[] = {
        {"(Box SmartUI (POSI) (COLI))", "(Box (Data (slots gem ..\\..\\..\\secret)))",
         "levels/room.txt names a file outside the game's data: "
         "gfx/objects/..\\..\\..\\secret.ani"},
        {"(Box SmartUI (POSI) (COLI) (Data (slots ../../../secret)))", "(Box)",
         "scripts/objects.txt names a file outside the game's data: "
         "gfx/objects/../../../secret.ani"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        WriteData("scripts/objects.txt", std::string("(Final ") + c.definition + ")\n");
        WriteData("levels/room.txt",
                  std::string("(Meta (Name room))\n(Objects ") + c.entry + ")\n");
        Level& level = MakeGameLevel();
        EXPECT_EQ(ErrorOf([&] { level.LoadScene("levels/room.txt", true); }), c.error);
    }
    // Climbing inside the data is no refusal: the slot waits for its item.
    WriteData("scripts/objects.txt", "(Final (Box SmartUI (POSI) (COLI)))\n");
    // ..\gem climbs only out of gfx/objects, still inside the data, so loading succeeds.
    WriteData("levels/room.txt", "(Meta (Name room))\n(Objects (Box (Data (slots ..\\gem))))\n");
    EXPECT_NO_THROW(MakeGameLevel().LoadScene("levels/room.txt", true));
}

TEST_F(Containers, AnEffectWithNoItemsEndsAtItsFirstStepAndOneWhoseItemWentSkipsIt) {
    Load("", "");
    auto created = gameLevel->CreateObject("FxContainerOpenClose", true);
    auto& empty = dynamic_cast<FxContainerOpenClose&>(*created);
    // With zero items, the opening effect's first Update returns false, ending it.
    empty.Setup(0.0f, 0.0f, false, 0);
    EXPECT_FALSE(empty.Update(kStep));

    auto slotFx = gameLevel->CreateObject("FxSlotOpenClose", true);
    auto& carry = dynamic_cast<FxSlotOpenClose&>(*slotFx);
    // A slot effect with a null target ends at its first Update.
    carry.SetTarget(nullptr, false);
    EXPECT_FALSE(carry.Update(kStep)) << "no target";
}

// The backpack rises 128 pixels into the HUD as it fades in; its HUD going ends the effect.
TEST_F(Containers, TheBackpackRisesIntoTheHudAndUnlocksTheInventoryOnce) {
    // The pack rests at (512, 704).
    Load("(Pack BaseGameObject (POSI (position 512 704)) (SPRT))", "(Pack (visName pack))");
    Object& pack = *Find("pack");
    // The level itself serves as the HUD scene, so the effect finds the pack's HUD.
    TestWorld().hudScene = [this] { return static_cast<ObjectsManager*>(gameLevel.get()); };
    auto created = gameLevel->CreateObject("FxBackpack", true);
    auto& backpack = dynamic_cast<FxBackpack&>(*created);
    backpack.SetItem(&pack);
    gameLevel->AddObject(std::move(created));
    const auto* position = dynamic_cast<PositionChunk*>(pack.GetChunk(FourCC("POSI"), 0));
    // On being added, the effect moves the pack 128 pixels down to 832 and sets inv_unlocked.
    EXPECT_EQ(position->y, 832.0f);
    EXPECT_EQ(Flag("inv_unlocked"), 1);
    // After 30 steps the pack is about halfway up, at 768, and half faded in. By 70 steps it is
    // back at 704 and the effect has left.
    Run(30);
    EXPECT_NEAR(position->y, 768.0f, 3.0f);
    EXPECT_NEAR(Alpha("pack"), 0.5f, 0.05f);
    Run(40);
    EXPECT_EQ(position->x, 512.0f);
    EXPECT_EQ(position->y, 704.0f);
    EXPECT_EQ(Count("FxBackpack"), 0);

    created = gameLevel->CreateObject("FxBackpack", true);
    auto& orphan = dynamic_cast<FxBackpack&>(*created);
    orphan.SetItem(&pack);
    // Removing the HUD scene makes the second effect's first Update return false.
    TestWorld().hudScene = nullptr;
    EXPECT_FALSE(orphan.Update(kStep)) << "its HUD went";
}

} // namespace
