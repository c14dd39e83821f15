/*
 * Runs the HUD inventory bar. Each UIInventorySlot shows one of the current player's inventory
 * records and handles clicks: a click puts the cursor's held item into the record, or takes one
 * item from the record back onto the cursor. UIInventoryMngr numbers the slots of its screen in
 * list order and refreshes them through PutItem with refreshOnly set. PutItem also handles grants
 * (silentAdd): GrantRecord picks a record, and the slot showing that record is redrawn. Records
 * and the held item are read from the Player and the level system on each use rather than kept in
 * the slot.
 */
#include "ui/hud/UIInventory.h"

#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/PositionSystem.h"
#include "media/BitmapFont.h"
#include "media/SoundManager.h"
#include "media/ToolTips.h"
#include "ui/UserInterface.h"
#include "ui/hud/HudSupport.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"
#include "world/PlayerFile.h"

#include <memory>
#include <optional>

namespace {

constexpr const char* kStackHint = "menus\\tutorials\\stack.txt";
constexpr const char* kStackHintFlag = "stackDialogShown";

// Null when no game level is loaded; PickUp then logs and stops, and PutItem drops nothing from
// the cursor.
NormalLevelSystem* Holder() {
    return GameLevel != nullptr ? GameLevel->levelSystem : nullptr;
}

// An empty result means nothing is on the cursor, which OnMessage reads as a pick-up click.
std::string HeldItem() {
    NormalLevelSystem* holder = Holder();
    return holder != nullptr ? holder->heldItemName : std::string();
}

// Without a player this gives a default record, so callers can read .item and .count without a
// null check.
InventorySlot Record(int index) {
    return CurrentPlayer != nullptr ? CurrentPlayer->GetInventorySlot(index) : InventorySlot{};
}

// The current item is another kind than the new one: it differs within the new item's base
// name and is not the same name.
bool OtherKind(const std::string& current, const std::string& item) {
    // Only the first base characters are compared. If ItemBaseName gives a 4-character base,
    // current and item are one kind when their first 4 characters match, whatever follows.
    const std::size_t base = ItemBaseName(item).size();
    return current.compare(0, base, item, 0, base) != 0 && current != item;
}

// The record a grant goes to: the slot's own when free or of the item's kind, else the first
// free one, else the first of the item's kind; none when the bar is full of other things.
std::optional<int> GrantRecord(int own, const std::string& item) {
    // freeOnly limits a match to an empty record; otherwise a record of the same kind also takes
    // the item.
    const auto takes = [&item](int i, bool freeOnly) {
        const std::string current = Record(i).item;
        return IsFreeItem(current) || (!freeOnly && !OtherKind(current, item));
    };
    // An own index outside 0..kInventorySlots-1, such as -1, goes straight to the search.
    if (own >= 0 && own < Player::kInventorySlots && takes(own, false)) {
        return own;
    }
    // The search runs in two passes: any free record first, then any record of the item's kind. If
    // own slot 3 holds another kind, slot 1 is free and slot 5 holds the kind, the result is 1,
    // not 5.
    for (const bool freeOnly : {true, false}) {
        for (int i = 0; i < Player::kInventorySlots; ++i) {
            if (takes(i, freeOnly)) {
                return i;
            }
        }
    }
    return std::nullopt;
}

// Every slot of the scene's inventory bar, in list order.
template <typename F>
void ForEachSlot(ObjectsManager* scene, F f) {
    if (scene == nullptr) {
        return;
    }
    // The walk scope is held across every call of f, and the list size is read anew on each pass
    // rather than cached.
    const ObjectsManager::WalkScope walk(*scene);
    for (std::size_t i = 0; i < scene->Objects().size(); ++i) {
        if (auto* slot = dynamic_cast<UIInventorySlot*>(scene->Objects()[i].get())) {
            f(*slot);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// UIInventorySlot

UIInventorySlot::UIInventorySlot(ObjectsManager* owner) : UIButton(owner) {
    SetCreator(static_cast<OCreator<UIInventorySlot>*>(this), 0, 0);
    // The sound name played by pick-ups and puts.
    clickSound = "push";
}

bool UIInventorySlot::OutOfRange() const {
    return slotIndex < 0 || slotIndex >= Player::kInventorySlots;
}

void UIInventorySlot::SetSlotIndex(int index) {
    slotIndex = index;
    // Only an out-of-range index disables the slot; a later in-range index does not enable it
    // again.
    if (OutOfRange()) {
        enabled = false;
        artShown = false;
    }
}

void UIInventorySlot::ShowItem(const std::string& item) {
    const std::string file = Hud::ItemArtFile(item);
    // An item with no art file hides the art instead of leaving the previous picture showing.
    if (file.empty()) {
        artShown = false;
        return;
    }
    Hud::BindArt(itemArt, file, "cursor");
    artShown = true;
}

void UIInventorySlot::OnMessage(const void*, uint32_t id, uint32_t param) {
    // Clicks are ignored while a dialogue is open, while the game level is busy or blending out,
    // on the map board, without a receiver, when disabled or when out of range.
    if (DialogueUI != nullptr || (GameLevel != nullptr && (GameLevel->busy ||
                                                            GameLevel->blendOutPending))) {
        return;
    }
    if ((ModalLevel != nullptr && ModalLevel->name == "map_game") || receiver == nullptr ||
        !enabled || OutOfRange()) {
        return;
    }
    // Only a left-button press inside the slot acts; releases and other messages fall through.
    if (id != FourCC("LMBD") || param != KeyboardSystem::kPressed || !MouseInside()) {
        return;
    }
    const std::string held = HeldItem();
    // With an item on the cursor, the click puts it here, either stacking it or trading with a
    // single item of another kind. With the cursor empty, the click takes one item from this slot.
    if (!held.empty()) {
        PutItem(held, slotIndex, false, false, false);
    } else {
        PickUp();
    }
}

void UIInventorySlot::PickUp() {
    // An empty record returns here, so an empty slot never puts anything on the cursor.
    if (CurrentPlayer == nullptr || OutOfRange() || IsFreeItem(Record(slotIndex).item)) {
        return;
    }
    NormalLevelSystem* holder = Holder();
    if (holder == nullptr) {
        DebugLog("Slot %d not emptied: no game level holds the item\n", slotIndex);
        return;
    }
    // On the cursor before the slot gives it up, so that the profile's write of the slot also
    // records it as held: at no moment is it on disk in neither place.
    holder->HoldItem(Record(slotIndex).item);
    CurrentPlayer->TakeOneFromSlot(slotIndex);
    // A stack of 3 leaves 2 and keeps its art; taking the last one leaves count 0 and hides the
    // art.
    if (Record(slotIndex).count < 1) {
        artShown = false;
    }
    Sounds.PlayByName(clickSound, false, Hud::kFullVolume, 0);
}

bool UIInventorySlot::PutItem(const std::string& item, int index, bool refreshOnly,
                              bool highlight, bool silentAdd) {
    if (CurrentPlayer == nullptr || OutOfRange()) {
        return false;
    }
    // Counted before any change, so the stack hint below reacts to an item the player already had.
    const int32_t sameKindBefore = CurrentPlayer->CountItem(item);
    const bool anItem = !IsFreeItem(item);
    bool placed = false;
    int shownIndex = slotIndex;
    // A grant goes to the record GrantRecord picks, which may differ from this slot. The slot
    // showing that record is redrawn, and shownIndex follows it for the highlight.
    if (anItem && silentAdd) {
        // A name that IsSafeItemName rejects gets no record and is only logged.
        const std::optional<int> record = IsSafeItemName(item) ? GrantRecord(index, item)
                                                               : std::nullopt;
        if (record) {
            CurrentPlayer->AddItemToSlot(item, *record);
            shownIndex = *record;
            ForEachSlot(owner, [&](UIInventorySlot& slot) {
                if (slot.slotIndex == *record) {
                    slot.ShowItem(Record(*record).item);
                }
            });
            placed = true;
        } else {
            DebugLog("Item %s not granted: no inventory slot takes it\n", item.c_str());
        }
    } else if (anItem) {
        const InventorySlot current = Record(slotIndex);
        // The item stacks only onto an empty record or one of the same kind; anything else goes to
        // the trade branch.
        if (IsFreeItem(current.item) || !OtherKind(current.item, item)) {
            // refreshOnly reports success without touching the player; the art is shown at the end
            // of the method.
            if (refreshOnly) {
                placed = true;
            } else if (IsSafeItemName(item)) {
                ShowItem(item);
                Sounds.PlayByName(clickSound, false, Hud::kFullVolume, 0);
                // Off the cursor before the slot takes it, so that the profile's write records
                // it once.
                if (NormalLevelSystem* holder = Holder()) {
                    holder->DropHeldItem();
                }
                CurrentPlayer->AddItemToSlot(item, index);
                placed = true;
            } else {
                DebugLog("Item %s not put down: it is no inventory item\n", item.c_str());
            }
        } else if (current.count == 1 && !refreshOnly && Holder() != nullptr &&
                   IsSafeItemName(item)) {
            // The slot and the cursor trade their items in one write of the profile, so that
            // neither is ever on disk in no place. The click sounds as the take, the put and the
            // new hold that a trade is.
            Holder()->HoldItem(current.item);
            CurrentPlayer->TradeSlot(item, slotIndex);
            ShowItem(item);
            for (int sound = 0; sound < 3; ++sound) {
                Sounds.PlayByName(clickSound, false, Hud::kFullVolume, 0);
            }
            placed = true;
        }
    }
    // The burst marks the MainUI slot whose index is shownIndex: this slot, or for a grant the
    // slot of the chosen record.
    if (highlight && MainUI != nullptr && GameLevel != nullptr) {
        ForEachSlot(MainUI, [&](UIInventorySlot& slot) {
            PositionChunk* position = Hud::Position(slot);
            if (slot.slotIndex == shownIndex && position != nullptr) {
                Hud::Burst(position->x, position->y, Hud::kHighlightParticles, 1.0f);
            }
        });
        // The pick sound is not restarted while it is already playing, so several highlights in a
        // row sound once.
        if (!Sounds.IsPlaying("crystal_pick")) {
            Sounds.PlayByName("crystal_pick", false, Hud::kFullVolume, 0);
        }
    }
    // The hint opens only when the player already had this item. The global flag is set before the
    // dialog opens, so later calls fail the flag check.
    if (anItem && sameKindBefore > 0 && owner != nullptr &&
        CurrentPlayer->GetFlag(std::string("global:") + kStackHintFlag) == 0) {
        CurrentPlayer->SetFlag("global", kStackHintFlag, 1);
        Hud::OpenHint(*owner, kStackHint, "GameModalDialog", 1.0f);
    }
    // A refresh shows the record's item when it has one, else the item passed in; a grant has
    // already redrawn its own slot.
    if (refreshOnly && anItem && !silentAdd) {
        ShowItem(Record(slotIndex).item.empty() ? item : Record(slotIndex).item);
    }
    // Returns false when nothing was placed: no player, out of range, a free item, a rejected
    // name, a full bar on a grant, or a cursor item of another kind over a larger stack.
    return placed;
}

bool UIInventorySlot::Update(float dt) {
    UIButton::Update(dt);
    // Out-of-range slots are forced disabled every frame, whatever else enabled them.
    if (OutOfRange()) {
        enabled = false;
    }
    if (enabled) {
        // hovered is set here and cleared at the end of TopDraw, so it holds only for frames where
        // the mouse was inside during Update.
        hovered = MouseInside();
    }
    // The art keeps animating even while hidden.
    itemArt.Update(dt);
    return true;
}

void UIInventorySlot::PostDraw() {
    UIButton::PostDraw();
    PositionChunk* position = Hud::Position(*this);
    // A disabled slot draws neither art nor count.
    if (!enabled || position == nullptr) {
        return;
    }
    if (artShown) {
        itemArt.Draw(position->x, position->y, kDepth, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu);
    }
    const InventorySlot record = Record(slotIndex);
    // Counts of 0 and 1 show no number.
    if (record.count > 1 && MainFont != nullptr) {
        const std::string count = std::to_string(record.count);
        const TextRectangle rect = MainFont->TextRect(count, 0.0f, 0.0f, 1.0f);
        // The number is right-aligned to 28 units right of the slot position: one 14 wide starts
        // at x + 14 and ends at x + 28. It sits 40 units above the position.
        const float x = position->x + 28.0f - (rect.right - rect.left);
        const float y = position->y - 40.0f;
        MainFont->DrawText(count, x, y, kDepth, 0xFFFFFFFFu);
        // Reserves the number's rectangle so that tool-tips are placed clear of it.
        ToolTips::KeepClearOf({x, x + rect.right - rect.left, y, y + rect.bottom - rect.top});
    }
}

void UIInventorySlot::TopDraw() {
    UIButton::TopDraw();
    const InventorySlot record = Record(slotIndex);
    // Only an occupied slot that was under the mouse this frame gets a tool-tip.
    if (hovered && !IsFreeItem(record.item) && TooltipFont != nullptr) {
        const std::string text = Hud::ItemToolTip(record.item);
        const TextRectangle rect = TooltipFont->TextRect(text, 0.0f, 0.0f, 1.0f);
        const ToolTipBlock wanted =
            WantedToolTip(Mouse.x, Mouse.y, rect.right - rect.left, rect.bottom - rect.top);
        // Drawing is deferred to ToolTips with the text copied into the callback; the font is
        // checked again when the callback runs.
        ToolTips::Add(wanted, [text](ToolTipPlace place) {
            if (TooltipFont != nullptr) {
                TooltipFont->DrawText(text, place.x, place.y, kToolTipDepth, 0xFFFFFFFFu);
            }
        });
    }
    hovered = false;
}

// ---------------------------------------------------------------------------------------------
// UIInventoryMngr

UIInventoryMngr::UIInventoryMngr(ObjectsManager* owner) : Object(owner) {
    SetCreator(static_cast<OCreator<UIInventoryMngr>*>(this), 0, 0);
}

// The cursor's keys are not read. Every slot in the owner's list is numbered and filled here.
void UIInventoryMngr::SetProperty(const ParconCursor&) {
    if (owner == nullptr) {
        return;
    }
    int next = 0;
    // By class name: what the event table and the world look up under that name.
    ForEachSlot(owner, [&next](UIInventorySlot& slot) {
        if (slot.GetClassName() != UIInventorySlot::kClassName) {
            return;
        }
        // Slots are numbered 0, 1, 2 and so on in list order; an index at or past kInventorySlots
        // disables its slot.
        slot.SetSlotIndex(next++);
        const std::string item = Record(slot.slotIndex).item;
        if (!IsFreeItem(item)) {
            // Refresh mode moves no item and only binds the art of what the record holds.
            slot.PutItem(item, slot.slotIndex, true, false, false);
        }
    });
}
