/*
 * Holds the eight layer globals and their lifetime, the systems every layer has, the binding
 * table, event and data routing, and the volume settings. EnsureLayer constructs a layer and runs
 * Init, which adds the systems and the page-queue keeper. AddObject checks a widget's chunks,
 * binds it to the layer as receiver, and only then appends it. Widget events come in through
 * OnMessage, data queries through GetData, and volume writes through SetData. Objects that leave
 * the scene are dropped from the page queue by PageQueueKeeper.
 */
#include "ui/UserInterface.h"

#include "engine/Application.h"
#include "engine/ClassFactory.h"
#include "engine/CollisionsSystem.h"
#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MessageSystem.h"
#include "engine/PositionSystem.h"
#include "engine/ProcessResult.h"
#include "mainloop/MainLoop.h"
#include "media/AnimPlayer.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "media/TextRenderSystem.h"
#include "ui/ModalProcesses.h"
#include "ui/UIButton.h"
#include "ui/UIDecoredLabel.h"
#include "ui/UIObject.h"
#include "world/BaseGameObject.h"
#include "world/GameSettings.h"
#include "world/Level.h"

#include <algorithm>
#include <bit>
#include <cmath>

UserInterface* MainUI = nullptr;
UserInterface* mui = nullptr;
UserInterface* OverlayUI = nullptr;
UserInterface* LevelOverlayUI = nullptr;
UserInterface* MapGameUI = nullptr;
UserInterface* DialogueUI = nullptr;
UserInterface* TutorialUI = nullptr;
UserInterface* VideoUI = nullptr;
bool InGameMenuOpen = false;

namespace {

// Pre-incremented, so the first layer gets serial 1 and no layer gets 0.
uint64_t lastSerial = 0;
UserInterface::EventTableStandIn* eventTableStandIn = nullptr;

// Volumes this low are heard as silence, so they are stored as silence.
constexpr float kSilentVolume = 0.08f;

} // namespace

void UserInterface::SetEventTableStandIn(EventTableStandIn* standIn) {
    eventTableStandIn = standIn;
}

// Keeps the page queue free of objects that have left the layer, whatever let them go
// (clearing, reloading, removal of the dead, deletion of the layer).
class PageQueueKeeper : public System {
public:
    explicit PageQueueKeeper(UserInterface* layer) : System(layer, FourCC("PAGQ")), layer(layer) {}
    void ObjectRemoved(Object* object) override {
        std::deque<Object*>& queue = layer->pageQueue;
        // Pages usually leave from the front, which avoids a search.
        if (!queue.empty() && queue.front() == object) {
            queue.pop_front();
        } else {
            std::erase(queue, object);
        }
    }

private:
    UserInterface* layer;
};

UserInterface::UserInterface() : keys(this, this), serial(++lastSerial) {}

UserInterface::~UserInterface() {
    // The objects go while the page queue is still there to forget them.
    Clear();
}

void AddLayerSystems(ObjectsManager& scene, MessageReceiver& receiver) {
    // Definitions are read before the systems are added.
    scene.LoadDefinitions("scripts/ui_objects.txt");
    auto keyboard = std::make_unique<KeyboardSystem>(&scene);
    // The receiver is attached before the keyboard system joins the scene.
    keyboard->AddReceiver(&receiver);
    scene.AddSystem(std::move(keyboard));
    scene.AddSystem(std::make_unique<PositionSystem>(&scene));
    scene.AddSystem(std::make_unique<CollisionsSystem>(&scene));
    scene.AddSystem(std::make_unique<SpriteRenderSystem>(&scene));
    scene.AddSystem(std::make_unique<TextRenderSystem>(&scene));
    scene.AddSystem(std::make_unique<MessageSystem>(&scene));
}

void UserInterface::Init() {
    windowArt = false;
    state = kResultNone;
    AddLayerSystems(*this, *this);
    // Added after the shared systems, because only layers own a page queue.
    AddSystem(std::make_unique<PageQueueKeeper>(this));
}

void UserInterface::AddObject(std::unique_ptr<Object> object) {
    Object* added = object.get();
    if (added == nullptr) {
        return;
    }
    if (auto* widget = dynamic_cast<UIObject*>(added)) {
        // This may throw before Bind, so a widget lacking a chunk is neither bound nor added.
        widget->RequireChunks();
    }
    Bind(*added);
    ObjectsManager::AddObject(std::move(object));
}

void UserInterface::Bind(Object& object) {
    const std::size_t queued = pageQueue.size();
    BindWidget(object, *this, &pageQueue);
    // The queue growing tells that BindWidget took the object as a page. Places keep counting
    // after pops, so a third page queued gets place 3.
    if (pageQueue.size() > queued) {
        if (auto* page = dynamic_cast<UIDecoredLabel*>(&object)) {
            page->queueLayer = this;
            page->queuePlace = ++pagesQueued;
        }
    }
}

void BindWidget(Object& object, MessageReceiver& receiver, std::deque<Object*>* pageQueue) {
    MessageReceiver* self = &receiver;
    const std::string className = object.GetClassName();
    const std::string& definition = object.name;
    auto* button = dynamic_cast<UIButton*>(&object);
    auto* bound = dynamic_cast<ReceiverBound*>(&object);
    // Buttons and ReceiverBound widgets have separate receiver fields, so each branch fills one of
    // them.
    auto bindButton = [&] {
        if (button != nullptr) {
            button->receiver = self;
        }
    };
    auto bindWidget = [&] {
        if (bound != nullptr) {
            bound->receiver = self;
        }
    };
    // The first test that matches decides.
    if (className == "UIBitmapButton" || className == "UITextButton" || className == "UIButton" ||
        className == "UIPermanentSlot") {
        bindButton();
        // The backpack button is hidden on the quicksand location.
        if (button != nullptr && object.code == FourCC("BPAK") && GameLevel != nullptr &&
            GameLevel->levelId == "z1-quicksand") {
            button->HideAndDisable();
        }
    } else if (definition == "UIButton") {
        bindButton();
    } else if (className == "UILabel") {
        bindWidget();
    } else if (className == "UIInventorySlot") {
        bindButton();
    } else if (className == "UISlider" || className == "UITimeTrigger") {
        bindWidget();
    } else if (definition == "GameButtonX" || definition == "GameModalDialog") {
        // Scene objects taken into a layer send their events to it, as a level's send theirs
        // to the HUD.
        if (auto* sceneObject = dynamic_cast<BaseGameObject*>(&object)) {
            sceneObject->eventReceiver = self;
        }
    } else if (definition == "GameTutorial") {
        bindWidget();
    } else if (definition == "UIStoneSymbol" || definition == "UISkipButton") {
        bindButton();
    } else if (definition == "UITutorial") {
        if (auto* text = dynamic_cast<TextRenderChunk*>(object.GetChunk(FourCC("TEXT"), 0))) {
            text->postRender = true;
        }
        // A scene without a page queue, such as the main menu, still gets the post-render flag.
        if (pageQueue != nullptr) {
            pageQueue->push_back(&object);
        }
    } else if (definition == "GameVideoEvent") {
        bindWidget();
    }
}

void UserInterface::OnMessage(const void* sender, uint32_t id, uint32_t param) {
    // When one is set, it takes every event and the layer's own handler is skipped.
    if (eventTableStandIn != nullptr) {
        eventTableStandIn->OnEvent(*this, id);
        return;
    }
    HandleEvent(sender, id, param);
}

std::string UserInterface::GetData(uint32_t id) {
    switch (id) {
    case FourCC("MSGT"):
        return messageText;
    case FourCC("MSG2"):
        return secondText;
    case FourCC("MSG3"):
        return thirdText;
    default:
        break;
    }
    return eventTableStandIn != nullptr ? eventTableStandIn->AnswerData(*this, id) : AnswerData(id);
}

void UserInterface::SetData(uint32_t id, uint32_t valueBits) {
    StoreVolumeSetting(id, valueBits);
}

void StoreVolumeSetting(uint32_t id, uint32_t valueBits) {
    if (id != FourCC("SVOL") && id != FourCC("MVOL")) {
        return;
    }
    // The value arrives as raw float bits. Examples: 0.05 becomes 0, NaN becomes 0, 1.7 is clamped
    // to 1 and gives volume 100.
    float value = std::bit_cast<float>(valueBits);
    if (!std::isfinite(value) || value <= kSilentVolume) {
        value = 0.0f;
    }
    value = std::min(value, 1.0f);
    // Truncated, so 0.555 gives 55.
    const int volume = static_cast<int>(value * 100.0f);
    if (id == FourCC("SVOL")) {
        GameSettings.soundVolume = value;
        Sounds.SetSampleVolume(volume);
    } else {
        GameSettings.musicVolume = value;
        Sounds.SetStreamVolume(volume);
    }
    // Settings are saved on every change.
    SaveSettings();
}

void UserInterface::PopPage() {
    if (!pageQueue.empty()) {
        pageQueue.pop_front();
    }
}

UserInterface& EnsureLayer(UserInterface*& global) {
    if (global == nullptr) {
        // The layer stays owned by the unique pointer until Init returns, so a throwing Init frees
        // it and leaves the global null.
        auto layer = std::make_unique<UserInterface>();
        layer->Init();
        global = layer.release();
    }
    return *global;
}

void DeleteLayer(UserInterface*& global) {
    UserInterface* layer = global;
    // The global is nulled before the deletion, so code that runs during it sees no layer.
    global = nullptr;
    ObjectsManager::Delete(layer);
}

void ClearLayer(UserInterface* layer) {
    if (layer != nullptr) {
        layer->Clear();
    }
}

void DeleteAllLayers() {
    // All eight globals, deleted in this order.
    for (UserInterface** global : {&MainUI, &MapGameUI, &OverlayUI, &LevelOverlayUI, &mui,
                                   &DialogueUI, &TutorialUI, &VideoUI}) {
        DeleteLayer(*global);
    }
}

void DeleteLevelLayers() {
    DeleteLayer(MapGameUI);
    DeleteLayer(TutorialUI);
}
