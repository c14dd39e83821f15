/*
 * Runs the steam machine puzzle: the player carries gear items onto numbered slots, and the gears
 * turn as one train from slot 0 up to the first empty slot or the first neighbouring pair that
 * fails to mesh. The manager gathers the slots once, checks that each slot's index equals its
 * position, and puts fixed gears in slot 0 and slot kLastFixed. A slot builds a SteamMachineWheel
 * from the held item's picture and sizes it by the item's name. The manager's Update recomputes
 * reach, tests neighbours with Jammed and Meshes, sets the angles, and wins once every slot holds
 * a gear and the whole train turns.
 */
#include "puzzles/SteamMachine.h"

#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/BitmapFont.h"
#include "media/SpriteRenderSystem.h"
#include "media/StringTable.h"
#include "media/ToolTips.h"
#include "puzzles/Background.h"
#include "puzzles/PuzzleSupport.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kPuzzleCode = FourCC("PUZZ");
// Neighbouring rims may overlap by up to 5 units before the pair counts as jammed.
constexpr float kJamSlack = 5.0f;
// A pair meshes while its centre distance is at most 1.1 times the sum of the radii; two medium
// gears (57.5 each, sum 115) mesh from 110 up to 126.5 and jam below 110.
constexpr float kMeshReach = 1.1f;
// The angle in degrees is speed × elapsed time × 30, so a small gear (speed 2) turns 60 degrees
// per second and a big one (speed 1) turns 30.
constexpr float kDegreesPerSpeed = 30.0f;
constexpr float kToolTipWidth = 300.0f;
constexpr const char* kFixedGearArt = "gfx\\objects\\gear_medium1.ani";

// substr clamps to the text's length, so a text shorter than the prefix just compares unequal.
bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// A gear without a position gives distance 0, which makes any pair whose radii sum to more than 5
// count as jammed.
float Distance(SteamMachineWheel& a, SteamMachineWheel& b) {
    const PositionChunk* pa = PositionOf(a);
    const PositionChunk* pb = PositionOf(b);
    if (pa == nullptr || pb == nullptr) {
        return 0.0f;
    }
    return std::hypot(pa->x - pb->x, pa->y - pb->y);
}

// A new gear of the scene, placed at the slot with its picture playing "full".
SteamMachineWheel* MakeGear(ObjectsManager& scene, Object& slot, const std::string& art,
                            std::unique_ptr<Object>& created) {
    // The new object goes back through created, so the caller owns it until it hands it to
    // AddObject; the returned pointer is only a view of it.
    created = scene.CreateObject(std::string(SteamMachineWheel::kClassName), true);
    auto* gear = dynamic_cast<SteamMachineWheel*>(created.get());
    if (gear == nullptr) {
        // A class registered under this name that is not a SteamMachineWheel is a setup error and
        // aborts with an exception.
        throw Exception("%s", "SteamMachineWheel is not a gear");
    }
    gear->ResolveDependencies();
    gear->code = kPuzzleCode;
    const PositionChunk* at = PositionOf(slot);
    if (PositionChunk* position = PositionOf(*gear); position != nullptr && at != nullptr) {
        position->x = at->x;
        position->y = at->y;
    }
    if (SpriteRenderChunk* sprite = SpriteOf(*gear)) {
        sprite->player.Load(art);
        sprite->player.Play("full", true, false, true, 0.0f);
    }
    return gear;
}

// The text broken into lines at spaces so that no line is wider than the width (a single word
// wider than that stands alone).
std::vector<std::string> WrapText(BitmapFont& font, const std::string& text, float width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    // The loop runs while start <= size, so the last word, after the final space or in a text with
    // no space, is still taken; an empty text yields no lines.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        const TextRectangle rect = font.TextRect(longer, 0.0f, 0.0f, 1.0f);
        // A word opens a new line only when the current line already has text, so an over-wide
        // first word is kept whole on a line of its own.
        if (!line.empty() && rect.right - rect.left > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// The smaller the gear, the faster it turns: speeds 2, 1.5 and 1 for small, medium and big. Any
// other name gives radius 0 and speed 1.
GearKind GearKindOf(std::string_view itemName) {
    if (StartsWith(itemName, "gear_small")) {
        return {40.0f, 2.0f};
    }
    if (StartsWith(itemName, "gear_medium")) {
        return {57.5f, 1.5f};
    }
    if (StartsWith(itemName, "gear_big")) {
        return {80.5f, 1.0f};
    }
    return {0.0f, 1.0f};
}

// ---------------------------------------------------------------------------------------------
// SteamMachineWheel

SteamMachineWheel::SteamMachineWheel(ObjectsManager* owner) : GameHiddenObject(owner) {
    Object::SetCreator(static_cast<OCreator<SteamMachineWheel>*>(this), 0, 0);
}

// Gears made at run time set radius directly instead of through this key.
void SteamMachineWheel::SetProperty(const ParconCursor& cursor) {
    GameHiddenObject::SetProperty(cursor);
    ForEachParconKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key == "radius") {
            radius = values.NextFloat(true, 0.0f);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// SteamMachineSlot

SteamMachineSlot::SteamMachineSlot(ObjectsManager* owner) : GameButtonX(owner) {
    Object::SetCreator(static_cast<OCreator<SteamMachineSlot>*>(this), 0, 0);
}

void SteamMachineSlot::SetProperty(const ParconCursor& cursor) {
    GameButtonX::SetProperty(cursor);
    ForEachParconKey(cursor, [this](const std::string& key, ParconCursor& values) {
        // The index must equal the slot's position among the manager's collected slots;
        // SteamMachineMngr::SetProperty throws otherwise.
        if (key == "index") {
            index = values.NextInt(true, 0);
        }
    });
}

void SteamMachineSlot::OnObjectGoing(Object* going) {
    manager.ObjectGoing(going);
    // Dropping the pointer when the gear goes keeps the slot from touching a destroyed gear and
    // frees the slot for PutGearIn.
    if (going == gear) {
        gear = nullptr;
    }
    GameButtonX::OnObjectGoing(going);
}

void SteamMachineSlot::OnMessage(const void*, uint32_t id, uint32_t param) {
    // Acts only on a left press on this open slot while a modal scene runs, the manager is linked
    // and not finished, and no leave is pending; the fixed-gear slots are closed, so they ignore
    // clicks.
    if (ModalLevel == nullptr || !open || manager.Get() == nullptr || manager.Finished() ||
        MiniGameManager::LeaveRequested() || id != KeyboardSystem::kLeftDown ||
        param != KeyboardSystem::kPressed || !MouseOn(*this)) {
        return;
    }
    const std::string held = HeldItemName();
    if (held.empty()) {
        // With an empty hand, a click takes a placed gear back: the gear is killed and the slot
        // emptied only if its item name could be put back on the cursor.
        if (gear != nullptr && HoldItemBack(gear->visName)) {
            gear->dead = true;
            gear = nullptr;
        }
        return;
    }
    // A slot that already holds a gear ignores a held item, which stays on the cursor.
    if (gear == nullptr) {
        PutGearIn(held);
    }
}

void SteamMachineSlot::PutGearIn(const std::string& item) {
    const std::string art = "gfx/objects/" + item + ".ani";
    // The item name becomes part of a file path, so names with "..", names with a path separator
    // and items with no picture file are refused.
    if (owner == nullptr || item.find("..") != std::string::npos ||
        item.find_first_of("/\\") != std::string::npos || !Files.Exists(art)) {
        DebugLog("%s has no gear picture: it stays on the cursor\n", item.c_str());
        return;
    }
    std::unique_ptr<Object> created;
    SteamMachineWheel* wheel = MakeGear(*owner, *this, art, created);
    const bool big = StartsWith(item, "gear_big");
    const bool medium = StartsWith(item, "gear_medium");
    // The gears of slots 5 and 6 lie over their neighbours.
    const bool over = (index == 5 && big) || (index == 6 && (big || medium));
    // Gears lying over their neighbours draw at 200 and the others at 102, both above the fixed
    // gears at 100.
    if (SpriteRenderChunk* sprite = SpriteOf(*wheel)) {
        sprite->zOrder = over ? 200.0f : 102.0f;
    }
    const GearKind kind = GearKindOf(item);
    wheel->radius = kind.radius;
    wheel->speed = kind.speed;
    wheel->visName = item;
    // From here the scene owns the gear; created is empty after the move.
    owner->AddObject(std::move(created));
    gear = wheel;
    if (NormalLevelSystem* system = GameSystem()) {
        system->DropHeldItem();
    }
    // reach comes from the manager's last Update, before this gear existed, so index == reach
    // means this slot was the first empty one and the new gear extends the turning train.
    auto* machine = static_cast<SteamMachineMngr*>(manager.Get());
    SteamMachineSlot* before =
        index >= 1 ? machine->Slot(static_cast<std::size_t>(index - 1)) : nullptr;
    if (before == nullptr || before->gear == nullptr) {
        return;
    }
    // Only the gear in the slot just below is checked; a jam plays the stuck sound even when this
    // slot lies past reach.
    if (SteamMachineMngr::Jammed(*before->gear, *wheel)) {
        PlayFull("gear_nomoving");
    } else if (SteamMachineMngr::Meshes(*before->gear, *wheel) && index == machine->reach) {
        PlayFull("gear_moving");
    }
}

bool SteamMachineSlot::Update(float) {
    // hovered is set here and cleared at the end of Draw, so the tip shows only in frames where
    // the mouse is on the slot.
    hovered = MouseOn(*this);
    return true;
}

void SteamMachineSlot::Draw() {
    if (hovered && enabled && !toolTip.empty() && TooltipFont != nullptr && !ToolTipSilenced()) {
        // Wrapped as it is shown: a string key is a single word until it is translated.
        const std::vector<std::string> lines =
            WrapText(*TooltipFont, std::string(StringTable::Translate(toolTip)), kToolTipWidth);
        // The block is as wide as its widest wrapped line and as tall as one line height per line.
        float width = 0.0f;
        for (const std::string& line : lines) {
            const TextRectangle rect = TooltipFont->TextRect(line, 0.0f, 0.0f, 1.0f);
            width = std::max(width, rect.right - rect.left);
        }
        const float lineHeight = static_cast<float>(TooltipFont->LineHeight());
        const float height = lineHeight * static_cast<float>(lines.size());
        // The tip stays on the machine's board, where there is one, as others stay on the screen.
        ToolTipArea area = kToolTipScreen;
        if (SceneBackground != nullptr) {
            const PositionChunk* at = PositionOf(*SceneBackground);
            const SpriteRenderChunk* board = SpriteOf(*SceneBackground);
            if (at != nullptr && board != nullptr) {
                const FrameRect frame = board->player.GetFrameRect(board->player.CurrentAnimName());
                // Only the left and right edges follow the board, offset by its position and
                // pulled in by the margin; top and bottom stay those of the screen area.
                area.left = at->x + static_cast<float>(frame.left) + kToolTipMargin;
                area.right = at->x + static_cast<float>(frame.right) - kToolTipMargin;
            }
        }
        const ToolTipBlock wanted{Mouse.x + 20.0f, Mouse.y + 30.0f, width, height, area};
        // lines and lineHeight are captured by value, so the callback does not depend on this
        // frame's locals.
        ToolTips::Add(wanted, [lines, lineHeight](ToolTipPlace place) {
            float y = place.y;
            for (const std::string& line : lines) {
                if (TooltipFont != nullptr) {
                    TooltipFont->DrawText(line, place.x, y, kToolTipDepth, kToolTipColour);
                }
                y += lineHeight;
            }
        });
    }
    hovered = false;
}

// ---------------------------------------------------------------------------------------------
// SteamMachineMngr

SteamMachineMngr::SteamMachineMngr(ObjectsManager* owner) : MiniGameManager(owner, 1.5f) {
    Object::SetCreator(static_cast<OCreator<SteamMachineMngr>*>(this), 0, 0);
}

ManagerLink* SteamMachineMngr::LinkOf(Object& piece) {
    auto* slot = dynamic_cast<SteamMachineSlot*>(&piece);
    return slot != nullptr ? &slot->manager : nullptr;
}

SteamMachineSlot* SteamMachineMngr::Slot(std::size_t position) const {
    // Out-of-range positions give null; the static_cast relies on CollectPieces having gathered
    // only SteamMachineSlot objects.
    return position < pieces.size() ? static_cast<SteamMachineSlot*>(pieces[position]) : nullptr;
}

bool SteamMachineMngr::Jammed(const SteamMachineWheel& a, const SteamMachineWheel& b) {
    const float d = Distance(const_cast<SteamMachineWheel&>(a), const_cast<SteamMachineWheel&>(b));
    // Two small gears (radius sum 80) jam when their centres are less than 75 apart.
    return d - (a.radius + b.radius) < -kJamSlack;
}

bool SteamMachineMngr::Meshes(const SteamMachineWheel& a, const SteamMachineWheel& b) {
    const float d = Distance(const_cast<SteamMachineWheel&>(a), const_cast<SteamMachineWheel&>(b));
    const float r = a.radius + b.radius;
    // A pair can be neither jammed nor meshing: farther than 1.1 times the radius sum, the train
    // stops there without resetting time.
    return !(d > kMeshReach * r) && !(d - r < -kJamSlack);
}

void SteamMachineMngr::SetProperty(const ParconCursor&) {
    // Runs once: later property calls find the slots already gathered and change nothing.
    if (!pieces.empty()) {
        return;
    }
    CollectPieces(SteamMachineSlot::kClassName);
    const std::string scene = ReadingScene(owner);
    if (pieces.size() < kLeastSlots) {
        throw Exception("%s: the steam machine has %zu slots instead of at least %zu",
                        MessagePart(scene).c_str(), pieces.size(), kLeastSlots);
    }
    // Because each index equals its position, Slot(i) is the slot of index i, and Update uses
    // index and position interchangeably.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (Slot(i)->index != static_cast<int32_t>(i)) {
            throw Exception("%s: steam machine slot %zu has the index %d",
                            MessagePart(scene).c_str(), i, Slot(i)->index);
        }
    }
    PlaceFixedGears();
}

void SteamMachineMngr::PlaceFixedGears() {
    // Slot 0 and slot kLastFixed are closed and get a medium gear each; these gears draw beneath
    // placed gears and stay invisible until Update reveals them.
    for (const std::size_t position : {std::size_t{0}, kLastFixed}) {
        SteamMachineSlot* slot = Slot(position);
        slot->open = false;
        std::unique_ptr<Object> created;
        SteamMachineWheel* gear = MakeGear(*owner, *slot, kFixedGearArt, created);
        if (SpriteRenderChunk* sprite = SpriteOf(*gear)) {
            sprite->zOrder = 100.0f;
            sprite->alpha = 0.0f;
        }
        gear->radius = kFixedRadius;
        gear->speed = kFixedSpeed;
        slot->gear = gear;
        owner->AddObject(std::move(created));
    }
}

void SteamMachineMngr::OnMessage(const void*, uint32_t id, uint32_t param) {
    if (finished) {
        return;
    }
    // Escape leaves on any message; a left press leaves only off the backdrop and not below
    // kLeaveBelowY.
    const bool escape = Keyboard.KeyPressed(kEscape);
    bool leave = escape;
    if (!escape && id == FourCC("LMBD") && param == KeyboardSystem::kPressed) {
        const std::optional<bool> onBackground = MouseOnBackground("idle", kBackgroundMargin);
        // Without a backdrop a press never leaves; Escape does.
        leave = onBackground && !*onBackground && !(Mouse.y > kLeaveBelowY);
    }
    if (!leave) {
        return;
    }
    const std::optional<float> alpha = BackgroundAlpha();
    // The machine leaves only once its backdrop is shown; without one, Escape still leaves.
    if (alpha && !(*alpha > kReadyAlpha)) {
        return;
    }
    Leave();
}

bool SteamMachineMngr::Update(float dt) {
    if (ModalLevel == nullptr) {
        return true;
    }
    // The shared time drives every gear's angle, so the turning gears stay in step; a jam resets
    // it to zero, which puts them back to their start angles.
    time += dt;
    if (!finished) {
        // The fixed gears appear once 0.1 seconds have passed and the backdrop has a sprite; the
        // alpha is set again every frame.
        if (time > 0.1f && SceneBackground != nullptr && SpriteOf(*SceneBackground) != nullptr) {
            for (const std::size_t position : {std::size_t{0}, kLastFixed}) {
                SteamMachineSlot* slot = Slot(position);
                SpriteRenderChunk* sprite =
                    slot != nullptr && slot->gear != nullptr ? SpriteOf(*slot->gear) : nullptr;
                if (sprite != nullptr) {
                    sprite->alpha = 1.0f;
                }
            }
        }
        // For example, gears in slots 0 to 3 with slot 4 empty give reach 4; with every slot
        // filled, reach is the slot count.
        reach = static_cast<int32_t>(pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (Slot(i)->gear == nullptr) {
                reach = Slot(i)->index;
                break;
            }
        }
        bool full = true;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            SteamMachineSlot* slot = Slot(i);
            if (slot->gear == nullptr) {
                full = false;
                continue;
            }
            // Gears past the first gap never turn.
            if (slot->index > reach) {
                continue;
            }
            // Each gear is tested against the one below it, walking up from slot 0; the first jam
            // or miss ends the frame, so the gears above keep their old angles and the win test is
            // not reached.
            SteamMachineSlot* before = i > 0 ? Slot(i - 1) : nullptr;
            if (before != nullptr && before->gear != nullptr) {
                if (Jammed(*before->gear, *slot->gear)) {
                    time = 0.0f; // the train stands still
                    return true;
                }
                if (!Meshes(*before->gear, *slot->gear)) {
                    return true;
                }
            }
            if (PositionChunk* position = PositionOf(*slot->gear)) {
                const float turn = std::fmod(slot->gear->speed * time * kDegreesPerSpeed, 360.0f);
                // Odd slots turn the other way, as meshing neighbours do.
                position->rotation = slot->index % 2 != 0 ? -turn : turn;
            }
        }
        // A win needs every slot filled and the loop to finish without a jam or a miss.
        if (!full) {
            return true;
        }
        SetCompletionFlag();
        PlayFull("game_won");
        ModalLevel->won = true;
        finished = true;
    }
    // After the win, Update counts down winDelay, then arms the leave and returns false.
    if (winDelay > 0.0f) {
        winDelay -= dt;
        return true;
    }
    if (NormalLevelSystem* system = MiniGameSystem()) {
        system->leaveArmed = true;
    }
    return false;
}
