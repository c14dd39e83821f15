/*
 * Lists, one line per clickable object, what the location, the mini-game, each menu process and
 * each named layer offer the pointer, and DriverReport puts the state snapshot's text before them.
 * AddOffers skips dead objects and any without an enabled collision chunk that has a position. Its
 * rectangle is the chunk's offsets added to that position.
 */
#include "game/ScreenOffers.h"

#include "engine/CollisionsSystem.h"
#include "engine/FourCC.h"
#include "engine/ObjectsManager.h"
#include "engine/PositionSystem.h"
#include "engine/XProcess.h"
#include "game/StateSnapshot.h"
#include "ui/Menu.h"
#include "ui/MenuProc.h"
#include "ui/UIButton.h"
#include "ui/UserInterface.h"
#include "ui/hud/UIInventory.h"
#include "world/BaseGameObject.h"
#include "world/Level.h"

#include <cmath>
#include <utility>

namespace {

// A word of the line: no spaces, never empty.
std::string Word(std::string text) {
    for (char& c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            c = '_';
        }
    }
    // Fields are split on spaces, so "Open door" becomes "Open_door" and an empty text becomes
    // "-", which keeps every line's column count.
    return text.empty() ? std::string("-") : text;
}

// A button's click event, as its four characters; "-" for an object that is no button or posts
// none.
std::string ClickEvent(const Object& object) {
    const auto* button = dynamic_cast<const UIButton*>(&object);
    return button != nullptr && button->clickEvent != 0 ? Word(FourCCText(button->clickEvent))
                                                        : std::string("-");
}

// Whether the object answers a click now, as far as its own state tells.
bool Live(const Object& object) {
    // A slot is live only when enabled and showing its art, so an empty bar slot reports 0. An
    // object of no known kind counts as live.
    if (const auto* slot = dynamic_cast<const UIInventorySlot*>(&object)) {
        return slot->enabled && slot->artShown;
    }
    if (const auto* button = dynamic_cast<const UIButton*>(&object)) {
        return button->enabled;
    }
    if (const auto* thing = dynamic_cast<const BaseGameObject*>(&object)) {
        return thing->enabled;
    }
    return true;
}

void AddOffers(std::string& text, const char* scene, const ObjectsManager* objects) {
    if (objects == nullptr) {
        return;
    }
    for (const auto& owned : objects->Objects()) {
        const Object* object = owned.get();
        if (object == nullptr || object->dead) {
            continue;
        }
        const auto* region =
            dynamic_cast<const CollisionChunk*>(object->GetChunk(FourCC("COLI"), 0));
        if (region == nullptr || region->disabled || region->position == nullptr) {
            continue;
        }
        const float x = region->position->x;
        const float y = region->position->y;
        // Edges are rounded to the nearest whole number: x 100.4 with left -10.6 gives 89.8,
        // written as LEFT 90.
        const auto side = [](float value) { return std::to_string(std::lround(value)); };
        text += std::string("offer ") + scene + " " + Word(object->GetClassName()) + " " +
                Word(object->visName.empty() || object->visName == "unknown" ? object->name
                                                                             : object->visName) +
                " " + side(x + region->left) + " " + side(y + region->top) + " " +
                side(x + region->right) + " " + side(y + region->bottom) +
                (Live(*object) ? " 1 " : " 0 ") + ClickEvent(*object) + "\n";
    }
}

} // namespace

std::string DescribeOffers() {
    std::string text;
    AddOffers(text, "location", GameLevel);
    AddOffers(text, "minigame", ModalLevel);
    // Every menu process on the stack is listed, not only the top one, so a menu under a modal
    // screen still reports its offers.
    for (const XProcess* process : ProcessStack()) {
        if (const auto* menu = dynamic_cast<const MenuProc*>(process)) {
            AddOffers(text, "menu", menu->menu);
        }
    }
    for (const auto& [name, layer] : NamedLayers()) {
        AddOffers(text, name, layer);
    }
    return text;
}

std::string DriverReport() {
    return DescribeOpenState() + DescribeOffers();
}
