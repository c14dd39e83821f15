/*
 * Answers the world's WorldServices calls by working on the UI layers and the HUD parts inside
 * them. HUD parts are looked up or created by class name through FindHudPart, ForEachHudPart and
 * MakeHudPart. Results and events go to layer globals such as MainUI, DialogueUI, OverlayUI and
 * TutorialUI. The held item's picture lives in HeldItemAnim and HeldItemShown. The class keeps no
 * state of its own, and nearly every call first checks that its layer or part exists, doing
 * nothing or returning false when it does not.
 */
#include "ui/LayerServices.h"

#include "engine/Application.h"
#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/Log.h"
#include "engine/MessageSystem.h"
#include "media/AnimPlayer.h"
#include "ui/GameFlow.h"
#include "ui/HudParts.h"
#include "ui/ModalProcesses.h"
#include "ui/UIButton.h"
#include "ui/UIObject.h"
#include "ui/UserInterface.h"
#include "world/Player.h"

namespace {

// Class names of the HUD parts that the find and make helpers look for on MainUI.
constexpr const char* kInventorySlot = "UIInventorySlot";
constexpr const char* kToolSlots = "UIPermanentSlotMngr";
constexpr const char* kParticleFx = "UIPartFx";
// Seconds a reward spark lasts, passed to ParticleFxPart::Start.
constexpr float kSparkTime = 1.0f;
constexpr const char* kMapPieceFlight = "UIFxMapPieceFly";
// A collected piece lands in the HUD's map-piece display; the display glows once it is there.
constexpr float kMapPieceLandX = 50.0f;
constexpr float kMapPieceLandY = 700.0f;
constexpr float kMapPieceGlowDelay = 1.0f;

} // namespace

void LayerServices::ShowHeldItem(const std::string& animationFile, float fadeInTime, bool sounds) {
    // A missing picture leaves the cursor without one; the item is held all the same.
    try {
        HeldItemAnim.Load(animationFile);
    } catch (const Exception& error) {
        Warn("%s\n", error.Told().c_str());
    }
    // This runs even after a failed load, with whatever HeldItemAnim already holds.
    HeldItemAnim.Play("cursor", true, false, sounds, fadeInTime);
    HeldItemShown = true;
}

// Only the flag is cleared; the loaded animation stays until the next ShowHeldItem loads over it.
void LayerServices::HideHeldItem() {
    HeldItemShown = false;
}

// The callback returns true to keep the walk going, so every slot part is checked. Only the part
// whose index matches is emptied, and a slot with no part changes nothing.
void LayerServices::InventorySlotEmptied(int slot) {
    ForEachHudPart<InventorySlotPart>(kInventorySlot, [slot](InventorySlotPart& part) {
        if (part.SlotIndex() == slot) {
            part.MarkEmpty();
        }
        return true;
    });
}

void LayerServices::RefillInventorySlots() {
    if (CurrentPlayer == nullptr) {
        return;
    }
    int index = 0;
    // The n-th slot part visited gets the player's slot n. Example: with kInventorySlots at 8 and
    // ten parts, parts 0..7 are filled and the walk stops at the ninth, because returning false
    // ends it.
    ForEachHudPart<InventorySlotPart>(kInventorySlot, [&index](InventorySlotPart& part) {
        if (index >= Player::kInventorySlots) {
            return false;
        }
        const InventorySlot record = CurrentPlayer->GetInventorySlot(index);
        part.PutItem(record.item, index, true, false, false);
        ++index;
        return true;
    });
}

void LayerServices::RewardSpark(const std::string& particleFile, float x, float y) {
    ParticleFxPart* spark = nullptr;
    // If MakeHudPart yields no ParticleFxPart, the created object is dropped and no spark shows.
    std::unique_ptr<Object> created = MakeHudPart(kParticleFx, spark);
    if (spark != nullptr) {
        spark->Start(x, y, particleFile, kSparkTime);
        MainUI->AddObject(std::move(created));
    }
}

std::optional<std::string> LayerServices::PermanentToolInUse() const {
    if (const ToolSlotsPart* tools = FindHudPart<ToolSlotsPart>(kToolSlots)) {
        // std::nullopt only when no tool-slot part is on the HUD; otherwise whatever the part
        // reports.
        return tools->HeldTool();
    }
    return std::nullopt;
}

void LayerServices::ResetToolSlots() {
    ForEachHudPart<ToolSlotsPart>(kToolSlots, [](ToolSlotsPart& tools) {
        tools.ResetToolSlots();
        return true;
    });
}

// False only when there is no tool-slot part; whether the tool itself launched is not reported.
bool LayerServices::LaunchTool(int tool) {
    ToolSlotsPart* tools = FindHudPart<ToolSlotsPart>(kToolSlots);
    if (tools == nullptr) {
        return false;
    }
    tools->LaunchTool(tool);
    return true;
}

bool LayerServices::GiveItemToFirstSlot(const std::string& item) {
    // Only the first slot part found is tried. If it is not slot 0, the call returns false without
    // calling PutItem.
    InventorySlotPart* first = FindHudPart<InventorySlotPart>(kInventorySlot);
    return first != nullptr && first->SlotIndex() == 0 &&
           first->PutItem(item, 0, false, true, true);
}

// Two parts are made: the counter, which glows after kMapPieceGlowDelay, and a flight from (x, y)
// to (50, 700). The call returns true once the counter is added, even when no flight part could be
// made.
bool LayerServices::CollectMapPiece(float x, float y) {
    MapPieceCounterPart* counter = nullptr;
    std::unique_ptr<Object> created = MakeHudPart(kMapPieceCounter, counter);
    if (counter == nullptr) {
        return false;
    }
    counter->Start(kMapPieceGlowDelay);
    MainUI->AddObject(std::move(created));
    MapPieceFlightPart* flight = nullptr;
    created = MakeHudPart(kMapPieceFlight, flight);
    if (flight != nullptr) {
        // Dependencies are resolved before Start, so the flight is ready when it is given its path
        // and its "map_piece" picture.
        created->ResolveDependencies();
        flight->Start(x, y, kMapPieceLandX, kMapPieceLandY, "gfx\\interface\\gui_buttons.ani",
                      "map_piece");
        MainUI->AddObject(std::move(created));
    }
    return true;
}

ObjectsManager* LayerServices::HudScene() const {
    // The HUD scene is MainUI itself and is null while MainUI is not made.
    return MainUI;
}

void LayerServices::OpenDialogue(const std::string& file, int flag, const std::string& text) {
    // The flag is the dialogue's drawBeneath: the location stays drawn under the dialogue.
    Flow().Run(DialogUiProc::Create(file, text, {.drawBeneath = flag != 0}), App.maxFps);
}

bool LayerServices::DialogueShown() const {
    return DialogueUI != nullptr;
}

void LayerServices::ClearOverlay() {
    ClearLayer(OverlayUI);
}

void LayerServices::DeleteLevelLayers() {
    ::DeleteLevelLayers();
}

void LayerServices::ClearLayers() {
    // Five layers, in this order; TutorialUI and mui are left as they are.
    for (UserInterface* layer : {MainUI, MapGameUI, DialogueUI, OverlayUI, LevelOverlayUI}) {
        ClearLayer(layer);
    }
}

MessageReceiver* LayerServices::MainUiReceiver() const {
    return MainUI;
}

MessageReceiver* LayerServices::MuiReceiver() const {
    return mui;
}

void LayerServices::BindWidgetToMainUi(Object& widget) {
    MessageReceiver* const receiver = MainUI;
    // Buttons are tested first, then ReceiverBound widgets; any other widget is left unbound. The
    // receiver is null while MainUI is.
    if (auto* button = dynamic_cast<UIButton*>(&widget)) {
        button->receiver = receiver;
    } else if (auto* bound = dynamic_cast<ReceiverBound*>(&widget)) {
        bound->receiver = receiver;
    }
}

void LayerServices::PostToMainUi(uint32_t id) {
    if (MainUI == nullptr) {
        return;
    }
    // The message goes through MainUI's "MSGS" system with param 0; without that system nothing is
    // posted.
    if (auto* messages = dynamic_cast<MessageSystem*>(MainUI->FindSystem(FourCC("MSGS")))) {
        messages->Post(MainUI, id, 0);
    }
}

// The result word goes into the layer's state, and it is dropped when the layer is missing; the
// overlay and dialogue setters below do the same.
void LayerServices::SetTutorialResult(int32_t result) {
    if (TutorialUI != nullptr) {
        TutorialUI->state = result;
    }
}

void LayerServices::SetOverlayResult(int32_t result) {
    if (OverlayUI != nullptr) {
        OverlayUI->state = result;
    }
}

// Without a dialogue layer there is no page to skip.
void LayerServices::SkipDialoguePage() {
    if (DialogueUI != nullptr) {
        DialogueUI->SkipDialoguePage();
    }
}

void LayerServices::SetDialogueResult(int32_t result) {
    if (DialogueUI != nullptr) {
        DialogueUI->state = result;
    }
}
