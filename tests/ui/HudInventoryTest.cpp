/*
 * Tests how the HUD's inventory slots show, take, stack, swap and give back items, and how each
 * change reaches both the live player record and the saved profile. Every test starts from the
 * HudTest fixture: it fills `CurrentPlayer`'s slots, builds the HUD with `LoadHud`, runs one step,
 * then puts an item on the cursor with `Hold` and clicks with `ClickSlot`. Three helpers read the
 * results: the live records, the records reloaded from disk, and the hint dialogues open on
 * `MainUI`. A case table resets with `Fresh()` at the top of each row, so no state carries from
 * one row to the next.
 */
#include "engine/FourCC.h"
#include "media/AnimPlayer.h"
#include "platform/os/DiskFiles.h"
#include "tests/ui/HudFixture.h"
#include "ui/UserInterface.h"
#include "ui/hud/UIInventory.h"
#include "ui/hud/UIPartFx.h"
#include "media/ParticleEmitter.h"
#include "world/GameModalDialog.h"
#include "world/NormalLevelSystem.h"
#include "world/Level.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Records = std::vector<InventorySlot>;

// Reads the live records of slots 0 to n-1 in slot order, so a case table's expected `Records`
// compare element by element through `InventorySlot`'s equality; n of 0 gives an empty list.
Records FirstRecords(int n) {
    Records records;
    for (int i = 0; i < n; ++i) {
        records.push_back(CurrentPlayer->GetInventorySlot(i));
    }
    return records;
}

// What the profile on disk holds for the first slots, read back into a fresh record (which, as
// every profile load does, empties the cursor).
Records SavedRecords(int n) {
    // The load uses EXPECT rather than ASSERT, so a failed read still returns whatever the fresh
    // record holds and the caller's comparison then fails with the slot contents shown.
    Player reread;
    EXPECT_TRUE(reread.Load(0, false));
    Records records;
    for (int i = 0; i < n; ++i) {
        records.push_back(reread.GetInventorySlot(i));
    }
    return records;
}

// Lists the file name of each `GameModalDialog` among `MainUI`'s objects, in object order, so a
// test can check both which hints opened and how many.
std::vector<std::string> Hints() {
    std::vector<std::string> files;
    for (const auto& object : MainUI->Objects()) {
        if (auto* dialog = dynamic_cast<GameModalDialog*>(object.get())) {
            files.push_back(dialog->fileName);
        }
    }
    return files;
}

using HudInventory = HudTest;

TEST_F(HudInventory, TheManagerNumbersTheSlotsInScreenOrderAndShowsTheRecords) {
    CurrentPlayer->AddItemToSlot("acorn", 2);
    CurrentPlayer->AddItemToSlot("acorn", 2);
    // Asks for nine slots; the loop below checks that each gets index 0 to 8 in screen order.
    LoadHud(9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(Slot(i).SlotIndex(), i);
    }
    EXPECT_TRUE(Slot(2).artShown);
    EXPECT_EQ(Slot(2).itemArt.CurrentAnimName(), "cursor");
    EXPECT_FALSE(Slot(1).artShown);
    // A ninth slot has no record: it stays empty and takes nothing.
    Run(kStepTime);
    EXPECT_FALSE(Slot(8).enabled);
    // The refused put must leave the profile untouched: the count stays at the two acorns added
    // above.
    EXPECT_FALSE(Slot(8).PutItem("acorn", 8, false, false, false));
    EXPECT_EQ(CurrentPlayer->CountItem("acorn"), 2);
}

// Putting the held item down on a slot, by what the slot holds.
TEST_F(HudInventory, PuttingDownStacksFillsSwapsOrRefusesByWhatTheSlotHolds) {
    // `before` and `after` hold slot 0's record only; an empty `heldAfter` means the cursor ends
    // empty.
    struct Case {
        const char* name;
        Records before; // slot 0
        const char* held;
        Records after;
        const char* heldAfter;
    };
    const Case cases[] = {
        {"an empty slot takes it", {{"", 0}}, "acorn", {{"acorn", 1}}, ""},
        {"the same kind stacks", {{"key1", 1}}, "key2", {{"key2", 2}}, ""},
        {"one of another kind swaps", {{"feather", 1}}, "acorn", {{"acorn", 1}}, "feather"},
        {"a stack of another kind refuses", {{"feather", 2}}, "acorn", {{"feather", 2}}, "acorn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // One add per unit of count, so `{"feather", 2}` takes two calls and `{"", 0}` adds
        // nothing.
        for (int n = 0; n < c.before[0].count; ++n) {
            CurrentPlayer->AddItemToSlot(c.before[0].item, 0);
        }
        LoadHud();
        Run(kStepTime);
        Hold(c.held);
        ClickSlot(0);
        EXPECT_EQ(Held(), c.heldAfter);
        EXPECT_EQ(HeldItemShown, !std::string(c.heldAfter).empty());
        // The live record and the reread profile must both match, which shows the click was
        // written to disk and not only kept in memory.
        EXPECT_EQ(FirstRecords(1), c.after);
        EXPECT_EQ(SavedRecords(1), c.after) << "saved";
    }
}

// Slot 1 starts with three acorns; one click takes one onto the cursor and leaves 2 in the saved
// profile, with the art still shown.
TEST_F(HudInventory, PickingUpTakesOneAndHidesTheArtWithTheLast) {
    for (int n = 0; n < 3; ++n) {
        CurrentPlayer->AddItemToSlot("acorn", 1);
    }
    LoadHud();
    Run(kStepTime);
    ClickSlot(1);
    EXPECT_EQ(Held(), "acorn");
    EXPECT_EQ(SavedRecords(2)[1], (InventorySlot{"acorn", 2}));
    EXPECT_TRUE(Slot(1).artShown);

    // The cursor is emptied and slot 1 brought down to its last acorn, so the next click takes
    // that last one and the slot's art must hide.
    GameLevel->levelSystem->DropHeldItem();
    CurrentPlayer->TakeOneFromSlot(1);
    ClickSlot(1);
    EXPECT_EQ(Held(), "acorn");
    EXPECT_TRUE(CurrentPlayer->IsInventorySlotEmpty(1));
    EXPECT_FALSE(Slot(1).artShown);

    // Nothing held on an empty slot: nothing happens, not even a sound.
    GameLevel->levelSystem->DropHeldItem();
    // The count of sounds played so far, so the click on the empty slot can be shown to add none.
    const std::size_t sounds = Played().size();
    ClickSlot(1);
    EXPECT_EQ(Held(), "");
    EXPECT_EQ(Played().size(), sounds);
}

// A grant lands in the slot asked for when it can, else where it fits, and never over another
// item; with no room it is refused for its caller to keep.
TEST_F(HudInventory, GrantsGoToAFreeOrSameKindSlotAndAreRefusedOnAFullBar) {
    // `taken` is what `GiveItemToFirstSlot` must return; `after` is compared over as many slots as
    // it lists.
    struct Case {
        const char* name;
        Records before;
        Records after;
        bool taken;
    };
    // Eight slots of one feather each: a bar with no free slot and no rod. `rodLast` is the same
    // bar with a rod in the last slot, which the grant must stack onto, making 2.
    const Records otherFull(8, {"feather", 1});
    Records rodLast = otherFull;
    rodLast[7] = {"multitool_rod", 1};
    Records rodLastAfter = rodLast;
    rodLastAfter[7] = {"multitool_rod", 2};
    const Case cases[] = {
        {"into the free slot", {{"", 0}, {"", 0}}, {{"multitool_rod", 1}, {"", 0}}, true},
        {"onto the same kind", {{"multitool_rod", 1}}, {{"multitool_rod", 2}}, true},
        {"past another item to the first free",
         {{"feather", 1}, {"", 0}},
         {{"feather", 1}, {"multitool_rod", 1}},
         true},
        {"onto the same kind further on", rodLast, rodLastAfter, true},
        {"refused on a bar full of other things", otherFull, otherFull, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Fills each slot i with `count` units of its item.
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            for (int n = 0; n < c.before[i].count; ++n) {
                CurrentPlayer->AddItemToSlot(c.before[i].item, static_cast<int>(i));
            }
        }
        LoadHud();
        Run(kStepTime);
        // An acorn is put on the cursor first, so each row can check that a grant never touches
        // what is held.
        Hold("acorn");
        EXPECT_EQ(layers.GiveItemToFirstSlot("multitool_rod"), c.taken);
        EXPECT_EQ(FirstRecords(static_cast<int>(c.after.size())), c.after);
        EXPECT_EQ(Held(), "acorn") << "a grant leaves the cursor alone";
    }
}

// Slot 0 already holds a feather, so the acorn goes to slot 1. The single `UIPartFx` burst must
// sit at `kSlotX + 80`, which this test takes as slot 1's x, and exactly one sound is played.
TEST_F(HudInventory, AHighlightedGrantBurstsOverTheSlotThatShowsIt) {
    CurrentPlayer->AddItemToSlot("feather", 0);
    LoadHud();
    ASSERT_TRUE(Slot(0).PutItem("acorn", 0, false, true, true));
    const std::vector<Object*> bursts = OfClass("UIPartFx");
    ASSERT_EQ(bursts.size(), 1u);
    const auto* burst = dynamic_cast<UIPartFx*>(bursts[0]);
    EXPECT_FLOAT_EQ(burst->Emitter()->x, kSlotX + 80.0f);
    EXPECT_TRUE(Slot(1).artShown);
    EXPECT_EQ(Played(), std::vector<std::string>{"crystal_pick"});
}

// The first key arrives with nothing of its kind in the bar, so no hint opens. The second arrives
// while the first is held and opens the stacking hint, setting `global:stackDialogShown`. The
// third opens nothing more, because the flag is set.
TEST_F(HudInventory, TheStackingHintOpensOnceWhenAnItemOfAKindAlreadyHeldArrives) {
    LoadHud();
    Run(kStepTime);
    Hold("key1");
    ClickSlot(0);
    EXPECT_TRUE(Hints().empty()) << "the first of its kind";
    Hold("key2");
    ClickSlot(1);
    EXPECT_EQ(Hints(), std::vector<std::string>{"menus\\tutorials\\stack.txt"});
    EXPECT_EQ(CurrentPlayer->GetFlag("global:stackDialogShown"), 1);
    Hold("key1");
    ClickSlot(2);
    EXPECT_EQ(Hints().size(), 1u) << "once per profile";
}

// Each blocker is set up alone and then removed: a dialogue layer, a busy level, and a modal level
// named `map_game`. Only the final click, with all three gone, picks up the acorn.
TEST_F(HudInventory, ClicksAreRefusedDuringADialogueATeleportOrTheMapGame) {
    CurrentPlayer->AddItemToSlot("acorn", 0);
    LoadHud();
    Run(kStepTime);
    UserInterface* dialogue = &EnsureLayer(DialogueUI);
    ClickSlot(0);
    EXPECT_EQ(Held(), "");
    DeleteLayer(DialogueUI);
    // Keeps the unused pointer from drawing a compiler warning.
    static_cast<void>(dialogue);

    GameLevel->busy = true;
    ClickSlot(0);
    EXPECT_EQ(Held(), "");
    GameLevel->busy = false;

    Level mapGame;
    mapGame.name = "map_game";
    // `ModalLevel` is pointed at a level on this function's stack.
    ModalLevel = &mapGame;
    ClickSlot(0);
    EXPECT_EQ(Held(), "");
    // It is cleared here, before `mapGame` goes out of scope, so the global never points at a
    // destroyed level.
    ModalLevel = nullptr;

    ClickSlot(0);
    EXPECT_EQ(Held(), "acorn");
}

// A name that would reach outside the pictures' folder gets no picture, but the item is not
// lost: the profile takes ".." (and the slot shows nothing), the cursor keeps what it refuses.
TEST_F(HudInventory, AnItemNameLeavingThePictureFolderShowsNoPictureAndIsKept) {
    // `stored` tells whether the slot keeps the name, in which case the cursor ends empty, or
    // refuses it, in which case the cursor keeps it.
    struct Case {
        const char* name;
        bool stored;
    };
    for (const Case c : {Case{"..", true}, Case{"a/b", false}, Case{"a\\b", false}}) {
        SCOPED_TRACE(c.name);
        Fresh();
        LoadHud();
        Run(kStepTime);
        Hold(c.name);
        ClickSlot(0);
        EXPECT_FALSE(Slot(0).artShown);
        EXPECT_EQ(Held(), c.stored ? "" : c.name);
        EXPECT_EQ(CurrentPlayer->GetInventorySlot(0).item, c.stored ? c.name : "");
    }
}

TEST_F(HudInventory, TheWorldsRefreshAndEmptyingReachTheSlots) {
    CurrentPlayer->AddItemToSlot("acorn", 3);
    LoadHud();
    // Removing the item through the player alone must hide slot 3's art; no HUD call is made in
    // between.
    CurrentPlayer->RemoveInventoryItem("acorn");
    EXPECT_FALSE(Slot(3).artShown);

    CurrentPlayer->SetInventoryBackSlot("feather", 2, 5);
    Hold("key1");
    // The refresh empties the cursor, shows the record set on slot 5, and leaves slot 3 hidden.
    RefreshInventorySlots();
    EXPECT_EQ(Held(), "");
    EXPECT_TRUE(Slot(5).artShown);
    EXPECT_FALSE(Slot(3).artShown);
    EXPECT_EQ(CurrentPlayer->GetInventorySlot(5), (InventorySlot{"feather", 2}));
}

// The events of a dialogue that change several things of the profile at once: each is one write
// of the profile, which holds every part of it, so that a hard end leaves all or none.
TEST_F(HudInventory, ADialoguesTradeOrGiftIsOneWriteOfTheProfileHoldingAllItsParts) {
    // `event` is the four-letter message id. `carried` items go into slots 0, 1, 2 and so on, one
    // unit each. `expect` checks the profile as reread from disk.
    struct Case {
        const char* event;
        std::vector<const char*> carried;
        std::function<void(const Player&)> expect;
    };
    const Case cases[] = {
        {"RESE", {"seed"},
         [](const Player& p) {
             EXPECT_EQ(p.CountItem("seed"), 0);
             EXPECT_EQ(p.CountItem("multitool_gear"), 1);
             EXPECT_EQ(p.GetEnergy(), 1);
         }},
        {"RECR", {"orvexian_crystal"},
         [](const Player& p) {
             EXPECT_EQ(p.CountItem("orvexian_crystal"), 0);
             EXPECT_EQ(p.CountItem("multitool_crystal"), 1);
             EXPECT_EQ(p.GetEnergy(), 1);
         }},
        {"REMO", {"multitool_horns", "multitool_gear", "multitool_crystal"},
         [](const Player& p) {
             for (const char* part : {"multitool_horns", "multitool_gear", "multitool_crystal"}) {
                 EXPECT_EQ(p.CountItem(part), 0) << part;
             }
         }},
        {"ORCI", {},
         [](const Player& p) {
             EXPECT_EQ(p.GetPermanentCount(1), 1);
             EXPECT_EQ(p.GetEnergy(), 1);
         }},
        {"ADDX", {}, [](const Player& p) { EXPECT_EQ(p.GetMapPieces(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Fresh();
        for (std::size_t i = 0; i < c.carried.size(); ++i) {
            CurrentPlayer->AddItemToSlot(c.carried[i], static_cast<int>(i));
        }
        LoadHud();
        UserInterface::SetEventTableStandIn(nullptr); // the game's own event table
        int writes = 0;
        // Counts only finished writes to a path ending in `/0.pla`, profile 0's file; each event
        // must make exactly one.
        SetFileWriteObserver([&writes](const std::string& path, FileWriteStep step) {
            if (step == FileWriteStep::After && path.ends_with("/0.pla")) {
                ++writes;
            }
        });
        MainUI->OnMessage(nullptr, FourCC(c.event), 0);
        // The observer is removed before the loop iteration ends, because its lambda holds a
        // reference to `writes`, a local of that iteration.
        SetFileWriteObserver(nullptr);
        EXPECT_EQ(writes, 1);
        Player reread;
        // Reading the profile back from disk shows that the single write held every part of the
        // trade or gift.
        ASSERT_TRUE(reread.Load(0, false));
        c.expect(reread);
    }
}

} // namespace
