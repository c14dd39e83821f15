/*
 * Runs the HUD's permanent-tool bar. Each UIPermanentSlot shows one tool, named by its slotName,
 * and passes clicks to UIPermanentSlotMngr, which holds the chosen tool, the tool cursor and the
 * lens glow. The manager links the slots in list order in SetProperty, where list position becomes
 * the tool number used for charges and Tools::kTools. A click goes through SelectTool, which
 * toggles the choice, then on to LensUse, OrbUse or a hint, depending on the tool and the level.
 * LaunchTool counts a new charge and flies its art to the slot; Update counts down the lens glow
 * and tells the game level whether the lens view is off.
 */
#include "ui/hud/UIPermanentSlots.h"

#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/AnimPlayer.h"
#include "media/BitmapFont.h"
#include "media/ParticleEmitter.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "media/ToolTips.h"
#include "ui/InGameFlow.h"
#include "ui/UserInterface.h"
#include "ui/hud/HudSupport.h"
#include "ui/hud/UIFxFlyTo.h"
#include "ui/hud/UIMapPieceFx.h"
#include "world/BaseGameObject.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"

#include <cmath>

namespace {

constexpr const char* kLensParticles = "gfx/fx/chromatic_lens.prt";
constexpr const char* kLens = "chromatic_lens";
constexpr const char* kOrb = "scrying_orb";

void Play(const char* sound) {
    Sounds.PlayByName(sound, false, Hud::kFullVolume, 0);
}

// Zero without a player, which leaves every slot inactive and every count undrawn.
int32_t Charges(int tool) {
    return CurrentPlayer != nullptr ? CurrentPlayer->GetPermanentCount(tool) : 0;
}

// The flag is filed under the game level's name, not the board's, even while a board is open.
void SetGameLevelFlag(const std::string& name) {
    if (CurrentPlayer != nullptr && GameLevel != nullptr) {
        CurrentPlayer->SetFlag(GameLevel->name, name, 1);
    }
}

// The tool's art as it flies to its slot, which also names its first-time hint.
std::string FlightAnimation(int tool) {
    // Expects tool in 0..Tools::kCount-1; a tool named wand flies as wand_cursor.
    return std::string(Tools::kTools[static_cast<std::size_t>(tool)].name) + "_cursor";
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The first live, enabled object of the scene of those classes whose name is set and is not the
// lens's own.
Object* FirstLensCandidate(const ObjectsManager& scene,
                           std::initializer_list<std::string_view> classes) {
    // The scan runs in list order, so the earliest matching object wins.
    for (const std::unique_ptr<Object>& slot : scene.Objects()) {
        auto* object = dynamic_cast<BaseGameObject*>(slot.get());
        // Skips dead, disabled and unnamed objects and anything whose visName begins with
        // chromatic_lens, so the lens never finds its own effect.
        if (object == nullptr || object->dead || !object->enabled || object->visName.empty() ||
            StartsWith(object->visName, kLens)) {
            continue;
        }
        const std::string className = object->GetClassName();
        for (const std::string_view candidate : classes) {
            if (className == candidate) {
                return object;
            }
        }
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// UIPermanentSlot

UIPermanentSlot::UIPermanentSlot(ObjectsManager* owner) : UIBitmapButton(owner) {
    SetCreator(static_cast<OCreator<UIPermanentSlot>*>(this), 0, 0);
    clickSound = "push";
    spriteSwitching = false;
}

void UIPermanentSlot::SetProperty(const ParconCursor& cursor) {
    // Base keys are read first; this override takes only slotName, from which every animation name
    // is built, such as slotName + _idle.
    UIBitmapButton::SetProperty(cursor);
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key != "slotName") {
            return false;
        }
        toolName = values.NextString(true, "");
        return true;
    });
}

UIPermanentSlotMngr* UIPermanentSlot::Manager() const {
    // Null when the manager was never set or is no longer in the owner's list.
    return dynamic_cast<UIPermanentSlotMngr*>(manager.In(owner));
}

void UIPermanentSlot::SetManager(UIPermanentSlotMngr* slots) {
    manager = ObjectLink(slots);
}

void UIPermanentSlot::PlayToolAnim(const char* ending) {
    if (SpriteRenderChunk* sprite = Hud::Sprite(*this)) {
        sprite->player.Play(toolName + ending, true, false, true, 0.0f);
    }
}

void UIPermanentSlot::SetActive(bool on) {
    // The sprite shows exactly while the slot is active; Update hides it again each frame while
    // inactive.
    active = on;
    if (SpriteRenderChunk* sprite = Hud::Sprite(*this)) {
        sprite->visible = on;
    }
}

void UIPermanentSlot::Reveal(float delay) {
    // The slot becomes active only once Update has counted the delay down.
    revealPending = true;
    revealDelay = delay;
}

void UIPermanentSlot::OnMessage(const void*, uint32_t id, uint32_t param) {
    // Clicks are ignored on the map board, on an inactive slot and while an item is on the cursor.
    if ((ModalLevel != nullptr && ModalLevel->name == "map_game") || !active || ItemHeld()) {
        return;
    }
    if (id != FourCC("LMBD") || param != KeyboardSystem::kPressed || !MouseInside()) {
        return;
    }
    // Selection comes first and toggles: a lens clicked a second time is deselected, so the check
    // below sees no lens and that click spends nothing.
    UIPermanentSlotMngr* slots = Manager();
    if (slots != nullptr) {
        slots->SelectTool(this);
    }
    // In the location the lens searches at once. The orb has no use here: it only opens its hint
    // and puts the tools back.
    if (ModalLevel == nullptr) {
        if (slots != nullptr && slots->selectedTool == kLens) {
            slots->LensUse();
        } else if (toolName == kOrb) {
            if (owner != nullptr) {
                Hud::OpenHint(*owner, "menus\\tutorials\\sorb.txt", "dialog1999", 0.0f);
            }
            if (slots != nullptr) {
                slots->ResetToolSlots();
            }
        }
        return;
    }
    const NormalLevelSystem* miniGame = ModalLevel->levelSystem;
    // On a board, the orb is spent only while no tutorial is open and the game is neither
    // returning, won nor armed to leave. OrbUse arms leaving, so a second click does nothing.
    if (toolName == kOrb && TutorialUI == nullptr && !ModalLevel->returnFlag && !ModalLevel->won &&
        (miniGame == nullptr || !miniGame->leaveArmed)) {
        if (slots != nullptr) {
            slots->OrbUse();
        }
    } else if (ModalLevel->name == "telescope" && slots != nullptr &&
               slots->selectedTool == kLens) {
        slots->LensUse();
    }
}

bool UIPermanentSlot::Update(float dt) {
    // An inactive slot's button state is not updated.
    if (active) {
        UIBitmapButton::Update(dt);
    }
    if (revealPending) {
        // While the reveal waits, the method returns early and skips the hiding below.
        if (revealDelay > 0.0f) {
            revealDelay -= dt;
            return true;
        }
        // When the wait ends, the slot appears with its idle animation.
        revealPending = false;
        SetActive(true);
        PlayToolAnim("_idle");
    }
    if (!active) {
        if (SpriteRenderChunk* sprite = Hud::Sprite(*this)) {
            sprite->visible = false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// UIPermanentSlotMngr

UIPermanentSlotMngr::UIPermanentSlotMngr(ObjectsManager* owner) : Object(owner) {
    SetCreator(static_cast<OCreator<UIPermanentSlotMngr>*>(this), 0, 0);
}

UIPermanentSlotMngr::~UIPermanentSlotMngr() {
    // Clears toolInUse, the tool cursor and the choice, so no tool stays chosen once the manager
    // is gone.
    if (NormalLevelSystem* system = GameLevelSystem()) {
        system->toolInUse = false;
    }
    ToolCursorShown = false;
    selectedTool.clear();
}

void UIPermanentSlotMngr::SetProperty(const ParconCursor&) {
    slots.clear(); // a definition and its screen entry may both hold a "Data" list
    if (owner != nullptr) {
        for (const std::unique_ptr<Object>& object : owner->Objects()) {
            auto* slot = dynamic_cast<UIPermanentSlot*>(object.get());
            // Only slots of exactly this class are linked. The third one found is tool 2 and is
            // active when the player holds charges of tool 2.
            if (slot == nullptr || slot->GetClassName() != UIPermanentSlot::kClassName) {
                continue;
            }
            slot->SetManager(this);
            slots.emplace_back(slot);
            slot->PlayToolAnim("_idle");
            slot->SetActive(Charges(static_cast<int>(slots.size()) - 1) != 0);
        }
    }
    // The lens emitter exists from here on but emits only while a glow is shown.
    lensParticles = Hud::LoadEmitter(kLensParticles, Mouse.x, Mouse.y);
    lensParticles->emitting = false;
    lensShown = false;
    // Asks Update to open the first-time hints on its first pass in the location.
    firstHintsPending = true;
}

UIPermanentSlot* UIPermanentSlotMngr::Slot(int tool) const {
    // Null for a tool number past the linked slots, or when the slot has left the list.
    if (tool < 0 || tool >= SlotCount()) {
        return nullptr;
    }
    return dynamic_cast<UIPermanentSlot*>(slots[static_cast<std::size_t>(tool)].In(owner));
}

Object* UIPermanentSlotMngr::LensTarget() const {
    // The target may be in the location or on a board; the location is tried first.
    if (Object* target = lensTarget.In(GameLevel)) {
        return target;
    }
    return lensTarget.In(ModalLevel);
}

void UIPermanentSlotMngr::ResetToolSlots() {
    for (int tool = 0; tool < SlotCount(); ++tool) {
        UIPermanentSlot* slot = Slot(tool);
        if (slot != nullptr && slot->toolName != kLens) {
            slot->PlayToolAnim("_idle");
        }
    }
    // A tool put back in its slot is no longer chosen: otherwise the next click on that slot
    // would only let go of it, and the lens element would refuse clicks for a tool not in hand.
    // The lens keeps its choice as it keeps its glow.
    if (selectedTool != kLens) {
        selectedTool.clear();
    }
}

void UIPermanentSlotMngr::SelectTool(UIPermanentSlot* slot) {
    // Every click first clears the wand's in-use state and returns the plain cursor to idle, even
    // for a null slot.
    NormalLevelSystem* system = GameLevelSystem();
    if (system != nullptr) {
        system->toolInUse = false;
    }
    CursorAnim.Play("idle", true, false, true, 0.0f);
    if (slot == nullptr) {
        return;
    }
    // The choice is saved before ResetToolSlots, which clears every choice but the lens.
    const std::string chosen = selectedTool;
    ResetToolSlots();
    const std::string& tool = slot->toolName;
    // A new tool: choosing wand while multitool was chosen idles the multitool, binds wand_cursor
    // as the tool cursor, plays wand_active, sets toolInUse and plays pickup.
    if (tool != chosen) {
        ToolCursorShown = false;
        selectedTool = tool;
        // The lens and the orb get no tool cursor and no active animation.
        if (tool != kLens && tool != kOrb) {
            Hud::BindArt(ToolCursorAnim, Tools::kCursorFile, tool + "_cursor");
            ToolCursorShown = true;
            slot->PlayToolAnim("_active");
        }
        if (tool == "wand" && system != nullptr) {
            system->toolInUse = true;
        }
        if (tool == kLens) {
            Play("use_lens");
        } else if (tool == "wand" || tool == "multitool") {
            Play("pickup");
        }
        return;
    }
    // Clicking the same tool again lets go of it; the orb never had a cursor to hide.
    selectedTool.clear();
    if (tool != kOrb) {
        slot->PlayToolAnim("_idle");
        ToolCursorShown = false;
    }
}

bool UIPermanentSlotMngr::UseLens() {
    Object* target = nullptr;
    // On the telescope board only map pieces are looked for, and a miss returns without touching
    // the lens state.
    if (ModalLevel != nullptr && ModalLevel->name == "telescope") {
        target = FirstLensCandidate(*ModalLevel, {"MapPiece"});
        if (target == nullptr) {
            return false;
        }
    } else if (GameLevel != nullptr && ModalLevel == nullptr) {
        target =
            FirstLensCandidate(*GameLevel, {"GameHiddenObject", "MapPiece", "GamePermanentObject"});
    }
    if (target == nullptr) {
        lensTime = 0.0f;
        lensTarget.Reset();
        return false;
    }
    float x = 0.0f;
    float y = 0.0f;
    if (PositionChunk* position = Hud::Position(*target)) {
        x = position->x;
        y = position->y;
    }
    if (SpriteRenderChunk* sprite = Hud::Sprite(*target)) {
        const std::string playing = sprite->player.CurrentAnimName();
        // With no animation playing, the idle frame is measured.
        const FrameRect frame = sprite->player.GetFrameRect(playing.empty() ? "idle" : playing);
        // The frame's middle: half its size from its corner, wherever the picture is anchored.
        x += static_cast<float>((frame.left + frame.right) / 2);
        // A frame from 0 to 64 adds 32 to x; one from -20 to 20 adds 0 to y.
        y += static_cast<float>((frame.top + frame.bottom) / 2);
    }
    if (lensParticles != nullptr) {
        lensParticles->x = x;
        lensParticles->y = y;
        lensParticles->emitting = true;
    }
    lensShown = true;
    lensTarget = ObjectLink(target);
    // The glow lasts kLensTime seconds, counted down in Update.
    lensTime = kLensTime;
    return true;
}

void UIPermanentSlotMngr::LensUse() {
    // While a glow still has a live target, further uses are ignored and spend nothing.
    if (LensTarget() != nullptr) {
        return;
    }
    // A search that finds nothing spends no charge: it opens the not-found hint and puts the tools
    // back.
    if (!UseLens()) {
        if (owner != nullptr) {
            Hud::OpenHint(*owner, "menus\\tutorials\\itemsNotFound.txt", "dialog999", 0.0f);
        }
        ResetToolSlots();
        return;
    }
    UIPermanentSlot* slot = Slot(Tools::kLens);
    // Without a lens slot the glow runs but no charge is spent.
    if (slot == nullptr) {
        return;
    }
    if (CurrentPlayer != nullptr) {
        CurrentPlayer->RemovePermanentItem(1, Tools::kLens);
    }
    slot->PlayToolAnim("_active");
    // Spending the last charge hides the slot.
    if (Charges(Tools::kLens) <= 0) {
        slot->SetActive(false);
    }
    if (PositionChunk* position = Hud::Position(*slot)) {
        // The burst shows 48 units right of and below the slot's position.
        Hud::Burst(position->x + 48.0f, position->y + 48.0f, Hud::kHighlightParticles, 1.0f);
    }
}

void UIPermanentSlotMngr::OrbUse() {
    if (ModalLevel == nullptr) {
        return;
    }
    Level& miniGame = *ModalLevel;
    const std::string name = miniGame.name;
    // With no charge left, or on the crystals board, the orb is refused with a sound before
    // anything is written.
    if (Charges(Tools::kOrb) <= 0 || name == "crystals") {
        Play("cannot");
        return;
    }
    // The charge spent, the game won with what it gives, in one write of the profile.
    Player::WriteGroup write(CurrentPlayer);
    // The telescope's prize is a map piece: it is counted here, its flag is set in the location,
    // and a UIAddMapPiece shows it with no delay.
    if (name == "telescope") {
        if (CurrentPlayer != nullptr) {
            CurrentPlayer->AddMapPieces(1, false);
        }
        SetGameLevelFlag("hermitage_mappiece1_killed");
        std::unique_ptr<Object> created =
            MainUI != nullptr ? MainUI->CreateObject(std::string(UIAddMapPiece::kClassName), true)
                              : nullptr;
        // The object is added to MainUI only when it is a UIAddMapPiece; otherwise the created
        // object is dropped.
        if (auto* counter = dynamic_cast<UIAddMapPiece*>(created.get())) {
            counter->Start(0.0f);
            MainUI->AddObject(std::move(created));
        }
    }
    // The gestures board takes the orb only after its tutorial; a refusal spends nothing.
    if (name == "gestures" && (CurrentPlayer == nullptr ||
                               CurrentPlayer->GetFlag("global:tutorial_gesture_completed") == 0)) {
        Play("cannot");
        return;
    }
    // The steam machine's gears leave the inventory, and each gear in the location gets its
    // _killed flag.
    if (name == "steam_machine") {
        if (CurrentPlayer != nullptr) {
            for (const char* gear : {"gear_small", "gear_medium", "gear_big"}) {
                CurrentPlayer->RemoveInventoryItem(gear);
            }
        }
        for (const char* flag : {"gear_small1_killed", "gear_small2_killed", "gear_medium1_killed",
                                 "gear_medium2_killed", "gear_medium3_killed",
                                 "gear_medium4_killed", "gear_big1_killed", "gear_big2_killed"}) {
            SetGameLevelFlag(flag);
        }
    }
    Play("scrying_orb");
    if (CurrentPlayer != nullptr) {
        CurrentPlayer->RemovePermanentItem(1, Tools::kOrb);
    }
    Play("game_won");
    // Winning flags the game as name + _completed in the location, such as telescope_completed,
    // and gives its reward.
    miniGame.won = true;
    SetGameLevelFlag(name + "_completed");
    GiveMiniGameReward();
    if (name == "telescope") {
        // After the telescope the tools go back to idle; the lens keeps its choice.
        ResetToolSlots();
    }
    if (NormalLevelSystem* system = miniGame.levelSystem) {
        // The board's system is made active and armed to leave, which also makes OnMessage refuse
        // a second orb.
        system->active = true;
        system->leaveArmed = true;
    }
    // Using the last orb hides its slot.
    if (Charges(Tools::kOrb) <= 0) {
        if (UIPermanentSlot* slot = Slot(Tools::kOrb)) {
            slot->SetActive(false);
        }
    }
}

void UIPermanentSlotMngr::LaunchTool(int tool) {
    // Tool numbers outside 0..Tools::kCount-1 are logged and ignored.
    if (tool < 0 || tool >= Tools::kCount) {
        DebugLog("Tool %d not launched: there is no such tool\n", tool);
        return;
    }
    if (CurrentPlayer != nullptr) {
        // The charge is counted before any display, so it stands even without a slot or MainUI.
        CurrentPlayer->AddPermanentItem(1, tool);
    }
    UIPermanentSlot* slot = Slot(tool);
    if (slot == nullptr) {
        return; // counted; no slot to fly to
    }
    // The slot appears only after kRevealDelay, and PostDraw holds its count back until then.
    slot->Reveal(UIPermanentSlot::kRevealDelay);
    if (MainUI == nullptr) {
        return;
    }
    std::unique_ptr<Object> created =
        MainUI->CreateObject(std::string(UIFxFlyTo::kClassName), true);
    auto* fly = dynamic_cast<UIFxFlyTo*>(created.get());
    if (fly == nullptr) {
        return;
    }
    created->ResolveDependencies();
    const Tools::Tool& entry = Tools::kTools[static_cast<std::size_t>(tool)];
    // The art flies from the mouse to the tool's flyToX, flyToY with the tool's cursor animation.
    fly->Start(Mouse.x, Mouse.y, entry.flyToX, entry.flyToY, Tools::kCursorFile,
               FlightAnimation(tool));
    MainUI->AddObject(std::move(created));
}

void UIPermanentSlotMngr::EndLens() {
    lensTime = 0.0f;
    lensShown = false;
    if (lensParticles != nullptr) {
        lensParticles->emitting = false;
    }
    lensTarget.Reset();
    // An emptied lens slot is inactive and keeps its last animation; only an active one goes back
    // to idle.
    UIPermanentSlot* slot = Slot(Tools::kLens);
    if (slot != nullptr && slot->active) {
        slot->PlayToolAnim("_idle");
    }
}

void UIPermanentSlotMngr::OpenDueFirstHints() {
    if (owner == nullptr || CurrentPlayer == nullptr) {
        return;
    }
    for (int tool = 0; tool < Tools::kCount; ++tool) {
        // Only a tool held is asked about: asking for its flag enters the flag into the profile.
        if (Charges(tool) > 0) {
            // The hint is named after the flight animation, such as wand_cursor.
            UIFxFlyTo::OpenFirstHint(*owner, FlightAnimation(tool));
        }
    }
}

bool UIPermanentSlotMngr::Update(float dt) {
    // The HUD is set up anew at every load; the first pass of it in the location opens the hint
    // that a tool's flight owed when the game ended before it landed.
    if (firstHintsPending && GameLevel != nullptr && ModalLevel == nullptr) {
        firstHintsPending = false;
        OpenDueFirstHints();
    }
    // The glow ends when its time runs out or its target has left both levels; EndLens runs only
    // if something remains to clear.
    if (lensTime <= 0.0f || LensTarget() == nullptr) {
        if (lensShown || !lensTarget.Empty()) {
            EndLens();
        }
        lensTime = 0.0f;
    }
    if (lensParticles != nullptr) {
        lensParticles->Update(dt);
    }
    if (lensTime > 0.0f) {
        lensTime -= dt;
        // The glow blinks: the sine falls below -0.5 only for lensTime between about 3.67 and 5.76
        // (mod 2π), and the particles stop during that span.
        lensShown = std::sin(lensTime) >= -0.5f;
        if (lensParticles != nullptr) {
            lensParticles->emitting = lensShown;
        }
    }
    // The lens is in use while a use that found a target glows in the location: the location
    // shows the lens view then, and not after. The location's own view lies under any board.
    if (NormalLevelSystem* system = GameLevelSystem()) {
        system->lensOff = lensTime <= 0.0f || LensTarget() == nullptr || ModalLevel != nullptr;
    }
    return true;
}

void UIPermanentSlotMngr::PostDraw() {
    if (MainFont != nullptr) {
        for (int tool = 0; tool < Tools::kCount; ++tool) {
            const Tools::Tool& entry = Tools::kTools[static_cast<std::size_t>(tool)];
            UIPermanentSlot* slot = Slot(tool);
            // A count shows only for tools marked countDrawn whose slot has finished its reveal
            // and that hold at least one charge.
            if (!entry.countDrawn || slot == nullptr || slot->revealPending || Charges(tool) <= 0) {
                continue;
            }
            const std::string count = std::to_string(Charges(tool));
            // Counts are drawn at fixed positions from Tools::kTools, not relative to the slot,
            // and their rectangle is reserved clear of tool-tips.
            MainFont->DrawText(count, entry.countX, entry.countY, kCountDepth, 0xFFFFFFFFu);
            const TextRectangle rect = MainFont->TextRect(count, 0.0f, 0.0f, 1.0f);
            ToolTips::KeepClearOf({entry.countX, entry.countX + rect.right - rect.left,
                                   entry.countY, entry.countY + rect.bottom - rect.top});
        }
    }
    // The particles draw only while lensShown, so they vanish during the blink's hidden span.
    if (lensParticles != nullptr && lensShown) {
        lensParticles->Draw();
    }
}
