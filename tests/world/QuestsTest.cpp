/*
 * Tests the quest objects a scene loads: the item-list quests (collect, get, oracles), Oakbeard's
 * errand dialogues and the guardian. The Quests fixture resets the world and installs a dialogue
 * hook that records each dialogue opened and can report one as shown. It also defines the game_won
 * sound, makes a fresh profile 0 and routes the HUD's receiver to an EventLog. Each test sets
 * flags or items on the current profile, loads one quest entry after the quest class definitions,
 * and runs some frames. It then checks whether the quest left the scene, which flags and sounds
 * resulted, which events reached the receiver and what stayed in the inventory. Table-driven tests
 * call Reset for each case, so no case sees another's state.
 */
#include "world/Quests.h"

#include "engine/FourCC.h"
#include "engine/MessageReceiver.h"
#include "tests/world/SceneObjectsFixture.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Journals the events that reach the HUD's receiver.
// The room with one quest entry, the HUD's receiver journalling, "game_won" on the recording
// audio layer.
class Quests : public SceneObjects {
protected:
    // Reset runs here and again for every table case, so each case starts from a fresh world and
    // profile.
    void SetUp() override {
        SceneObjects::SetUp();
        Reset();
    }

    void Reset() {
        StartAgain();
        // The hook appends the dialogues it opens to dialogues and reads dialogueShown; both are
        // cleared so that no earlier case leaves a dialogue open.
        InstallDialogueHook();
        dialogues.clear();
        dialogueShown = false;
        WriteData("game_won.wav", "game_won");
        // Binds the sound name game_won to the wav file, so a quest's win sound plays and Played
        // can count it.
        WriteData("sounds.txt", "(set global (game_won game_won.wav))");
        Sounds.LoadDefinitions("sounds.txt");
        WriteData("gfx/fx/hiddenObject_hili.prt", "(max_parts 4)\n(flow 0 10)\n");
        // A new profile in slot 0 becomes the current one, with empty flags and inventory, for the
        // quests to read.
        MakeProfile(0, "Ann");
        receiver.events.clear();
        // Events sent to the main UI now land in the fixture's EventLog and are read back as
        // receiver.events.
        TestWorld().mainUiReceiver = [this] { return &receiver; };
    }

    // Each quest class is its own definition, as in the game's definitions.
    void LoadQuest(const std::string& entry) {
        Load("(CollectObjectsQuest) (GetObjectsQuest) (OraclesQuest) (OakbeardQuest) "
             "(GuardianQuest)",
             entry);
    }

    void Give(const std::string& item, int count) {
        // Each copy is placed in the first slot that is empty or already holds the same base item,
        // so repeated copies of one item go to the same slot.
        for (int i = 0; i < count; ++i) {
            int slot = 0;
            while (slot < Player::kInventorySlots && !CurrentPlayer->IsInventorySlotEmpty(slot) &&
                   ItemBaseName(CurrentPlayer->GetInventorySlot(slot).item) != ItemBaseName(item)) {
                ++slot;
            }
            CurrentPlayer->AddItemToSlot(item, slot);
        }
    }

    // Counts how often a file appears among the played files; callers subtract a count taken
    // earlier, so earlier plays do not count.
    int Played(const std::string& file) const {
        int count = 0;
        for (const std::string& played : PlayedFiles()) {
            count += played == file ? 1 : 0;
        }
        return count;
    }

    EventLog receiver;
};

struct ItemQuestCase {
    const char* name;
    std::string entry;
    std::function<void()> before;
    bool done;  // the quest has left the scene
    // True only when this visit set the flag, not when a before step had already set it.
    bool acted; // its flag was set by this visit
    // Number of game_won plays the visit should add.
    int wonSounds;
    // Events expected at the HUD receiver, in order.
    std::vector<std::string> events;
    // Expected change in the player's energy over the visit.
    int32_t energy;
    // Which of seed and rope the player should still carry afterwards.
    std::vector<std::string> itemsLeft;
};

TEST_F(Quests, TheItemListFamilyWaitsThenRewardsOrLeavesSilently) {
    // Marks names as killed in the room. A quest sets the same flag for its own visName when it
    // finishes, so killing "finds" or "herbs" stands for a finish in an earlier visit.
    const auto killed = [](std::vector<std::string> names) {
        return [names] {
            for (const std::string& name : names) {
                CurrentPlayer->SetFlag("room", name + "_killed", 1);
            }
        };
    };
    // Gives one copy of each item through Give.
    const auto carry = [this](std::vector<std::string> items) {
        return [this, items] {
            for (const std::string& item : items) {
                Give(item, 1);
            }
        };
    };
    // Runs two preparation steps in order, so that one case can combine them.
    const auto both = [](std::function<void()> a, std::function<void()> b) {
        return [a, b] {
            a();
            b();
        };
    };
    // Makes the dialogue hook report an open dialogue, which should hold every quest back.
    const std::function<void()> talking = [this] { dialogueShown = true; };
    const std::string collect =
        "(CollectObjectsQuest (visName finds) (Data (objects acorn feather) (completeEvent MSG1)))";
    const std::string get = "(GetObjectsQuest (visName herbs) (Data (objects seed rope) "
                            "(completeEvent MSG2) (killObjects 1)))";
    const std::string keep = "(GetObjectsQuest (visName herbs) (Data (objects seed rope) "
                             "(completeEvent MSG2) (killObjects 0)))";
    const std::string oracles =
        "(OraclesQuest (visName oracles) (Data (objects seed rope) (completeEvent ORAC)))";
    // Collect waits on its objects' killed flags, not on the inventory. Get takes the items unless
    // killObjects is 0, plays game_won and adds 1 energy. Oracles takes the items and sends its
    // event with no sound and no energy.
    const ItemQuestCase cases[] = {
        {"collect: all gone",
         collect,
         killed({"acorn", "feather"}),
         true,
         true,
         1,
         {"MSG1"},
         0,
         {}},
        {"collect: one still there", collect, killed({"acorn"}), false, false, 0, {}, 0, {}},
        {"collect: an empty list passes at once",
         "(CollectObjectsQuest (visName finds) (Data (completeEvent MSG1)))",
         nullptr,
         true,
         true,
         1,
         {"MSG1"},
         0,
         {}},
        {"collect: finished in an earlier visit",
         collect,
         both(killed({"acorn", "feather"}), killed({"finds"})),
         true,
         false,
         0,
         {},
         0,
         {}},
        {"collect: nothing while a dialogue is open",
         collect,
         both(killed({"acorn", "feather"}), talking),
         false,
         false,
         0,
         {},
         0,
         {}},
        {"get: items taken away", get, carry({"seed", "rope"}), true, true, 1, {"MSG2"}, 1, {}},
        {"get: killObjects 0 keeps them",
         keep,
         carry({"seed", "rope"}),
         true,
         true,
         1,
         {"MSG2"},
         1,
         {"seed", "rope"}},
        {"get: one missing", get, carry({"seed"}), false, false, 0, {}, 0, {"seed"}},
        {"get: finished in an earlier visit",
         get,
         both(carry({"seed", "rope"}), killed({"herbs"})),
         true,
         false,
         0,
         {},
         0,
         {"seed", "rope"}},
        {"get: nothing while a dialogue is open",
         get,
         both(carry({"seed", "rope"}), talking),
         false,
         false,
         0,
         {},
         0,
         {"seed", "rope"}},
        {"oracles: taken in silence",
         oracles,
         carry({"seed", "rope"}),
         true,
         true,
         0,
         {"ORAC"},
         0,
         {}},
        {"oracles: one missing", oracles, carry({"rope"}), false, false, 0, {}, 0, {"rope"}},
    };
    for (const ItemQuestCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.before) {
            c.before();
        }
        const int32_t energy = CurrentPlayer->GetEnergy();
        // Cuts out the visName: 9 is the length of "(visName ", and the first ')' in each entry
        // closes it; for the collect entry this gives "finds".
        const std::string name = c.entry.substr(c.entry.find("(visName ") + 9,
                                                c.entry.find(')') - c.entry.find("(visName ") - 9);
        // Read before the load, so acted can tell a finish in this visit from one seeded by
        // before.
        const bool flagBefore = CurrentPlayer->GetFlag("room:" + name + "_killed") != 0;
        const int wonBefore = Played("game_won");
        LoadQuest(c.entry);
        // The expectations below hold after three frames.
        Run(3);

        EXPECT_EQ(Find(name) == nullptr, c.done);
        EXPECT_EQ(!flagBefore && Flag(name + "_killed") != 0, c.acted);
        EXPECT_EQ(Played("game_won") - wonBefore, c.wonSounds);
        EXPECT_EQ(receiver.events, c.events);
        EXPECT_EQ(CurrentPlayer->GetEnergy() - energy, c.energy);
        // Only seed and rope are checked; the collect cases carry neither, so their itemsLeft is
        // empty.
        for (const char* item : {"seed", "rope"}) {
            const bool expected =
                std::find(c.itemsLeft.begin(), c.itemsLeft.end(), item) != c.itemsLeft.end();
            EXPECT_EQ(CurrentPlayer->CountItem(item) > 0, expected) << item;
        }
    }
}

TEST_F(Quests, AQuestWaitsForTheDialogueToCloseThenActs) {
    CurrentPlayer->SetFlag("room", "acorn_killed", 1);
    dialogueShown = true;
    LoadQuest("(CollectObjectsQuest (visName finds) (Data (objects acorn) (completeEvent MSG1)))");
    // Thirty frames with a dialogue open produce nothing, because the quest only waits; after it
    // closes, the event goes out within two frames and the quest leaves.
    Run(30);
    EXPECT_TRUE(receiver.events.empty());
    dialogueShown = false;
    Run(2);
    EXPECT_EQ(receiver.events, std::vector<std::string>{"MSG1"});
    EXPECT_EQ(Find("finds"), nullptr);
}

// The barrow's errands, one quest entry, its first second of delay run out.
struct ErrandCase {
    const char* name;
    // How many seeds, Orvexian crystals and fire blooms Give puts in the inventory before the
    // quest loads.
    int seeds;
    int crystals;
    int blooms;
    std::vector<std::string> shown; // the dialogue files opened, in order
};

TEST_F(Quests, OakbeardOpensAnErrandAtExactlyTenAndOneErrandAStep) {
    // Backslash path as the quest names it; each expected entry is the file followed by " 1 []",
    // as the dialogue hook records it.
    const std::string folder = "menus\\tutorials\\AncientBarrowExterior\\";
    const std::string intro = folder + "msg8.txt 1 []";
    const std::string seeds = folder + "msg4.txt 1 []";
    const std::string crystals = folder + "msg5.txt 1 []";
    const std::string blooms = folder + "msg6.txt 1 []";
    // An errand opens only at exactly ten of its item, so nine or eleven seeds fall back to the
    // introduction. When several errands apply, one dialogue opens per step, in the order seeds,
    // crystals, blooms, all within 70 frames.
    const ErrandCase cases[] = {
        {"nothing carried: the introduction", 0, 0, 0, {intro}},
        {"nine seeds", 9, 0, 0, {intro}},
        {"ten seeds", 10, 0, 0, {seeds}},
        {"eleven seeds", 11, 0, 0, {intro}},
        {"ten crystals", 0, 10, 0, {crystals}},
        {"ten fire blooms", 0, 0, 10, {blooms}},
        {"seeds and crystals together, seeds first", 10, 10, 0, {seeds, crystals}},
        {"all three, in order", 10, 10, 10, {seeds, crystals, blooms}},
    };
    for (const ErrandCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Give("seed", c.seeds);
        Give("orvexian_crystal", c.crystals);
        Give("fire_bloom", c.blooms);
        LoadQuest("(OakbeardQuest (visName oakbeard))");
        Run(70);
        EXPECT_EQ(dialogues, c.shown);
    }
}

TEST_F(Quests, OakbeardOpensNothingWhileADialogueIsOpen) {
    Give("seed", 10);
    dialogueShown = true;
    LoadQuest("(OakbeardQuest (visName oakbeard))");
    // Ninety frames with a dialogue open show nothing; the seeds errand opens within two frames
    // once the dialogue closes.
    Run(90);
    EXPECT_TRUE(dialogues.empty());
    dialogueShown = false;
    Run(2);
    EXPECT_EQ(dialogues,
              std::vector<std::string>{"menus\\tutorials\\AncientBarrowExterior\\msg4.txt 1 []"});
}

TEST_F(Quests, OakbeardEndsOnceTheThreeErrandDialoguesWereSeen) {
    for (const char* dialog : {"dialog4", "dialog5", "dialog6"}) {
        // The errand dialogues' flags are kept under the barrow's room name z1-barrow-out, not the
        // current room.
        CurrentPlayer->SetFlag("z1-barrow-out", std::string(dialog) + "_killed", 1);
    }
    LoadQuest("(OakbeardQuest (visName oakbeard))");
    Run(70);
    EXPECT_EQ(Find("oakbeard"), nullptr);
    EXPECT_EQ(Flag("oakbeard_killed"), 1);
}

TEST_F(Quests, OakbeardDisabledAfterTheBarrowsThirdDialogueGoesAtOnce) {
    CurrentPlayer->SetFlag("z1-barrow-out", "dialog3_killed", 1);
    CurrentPlayer->SetFlag("room", "helped_killed", 1);
    // With the barrow's third dialogue seen and the room's disable flag set, the quest leaves
    // within one frame and opens nothing.
    LoadQuest("(OakbeardQuest (visName oakbeard) (disableFlag helped_killed))");
    Run(1);
    EXPECT_EQ(Find("oakbeard"), nullptr);
    EXPECT_TRUE(dialogues.empty());
}

struct GuardianCase {
    const char* name;
    bool taskDone;
    bool saidBefore; // his words recorded said in an earlier visit
    bool talking;
    bool done;
    bool speaks;
};

TEST_F(Quests, TheGuardianSpeaksOnceItsTaskIsDone) {
    // Speaking opens kDialogue, plays game_won and sets dialog4_killed. The quest ends after
    // speaking, or at once without speaking if dialog4 was already said; an open dialogue or an
    // open task keeps it waiting.
    const GuardianCase cases[] = {
        {"task done", true, false, false, true, true},
        {"task open", false, false, false, false, false},
        {"task done, a dialogue open", true, false, true, false, false},
        // A hard end between the words' close and the quest's end.
        {"task done, words said before", true, true, false, true, false},
    };
    for (const GuardianCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.taskDone) {
            CurrentPlayer->SetFlag("room", "guardian_task_killed", 1);
        }
        if (c.saidBefore) {
            CurrentPlayer->SetFlag("room", "dialog4_killed", 1);
        }
        dialogueShown = c.talking;
        LoadQuest("(GuardianQuest (visName guardian))");
        // Counted after the load, so only sounds from this visit are compared.
        const int wonBefore = Played("game_won");
        // Its second of delay, then the dialogue's second.
        Run(130);
        EXPECT_EQ(Find("guardian") == nullptr, c.done);
        EXPECT_EQ(Flag("guardian_killed"), c.done ? 1 : 0);
        EXPECT_EQ(Played("game_won") - wonBefore, c.speaks ? 1 : 0);
        EXPECT_EQ(dialogues.size(), c.speaks ? 1u : 0u);
        if (c.speaks) {
            // The recorded entry is kDialogue with the hook's " 1 []" suffix.
            EXPECT_EQ(dialogues[0], std::string(GuardianQuest::kDialogue) + " 1 []");
            EXPECT_EQ(Flag("dialog4_killed"), 1);
        }
    }
}

} // namespace
