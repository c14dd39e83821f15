/*
 * Implements symbol buttons that pick one symbol name into the game level's system, and a manager
 * that gathers them. A left-button press inside a symbol stores its name, has the manager set
 * every symbol back to idle, then shows this one as active and marks it selected. While selected,
 * PostDraw draws the sigil animation under the mouse. The manager collects the symbols present at
 * its first SetProperty and registers removal listeners, so that manager and symbols drop their
 * pointers to each other as objects leave.
 */
#include "ui/UIStoneSymbol.h"

#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/Log.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"

#include <algorithm>

namespace {

constexpr uint32_t kNoTint = 0xFFFFFFFF;

NormalLevelSystem* SelectionHolder() {
    // Null when no game level is loaded; a press then picks nothing.
    return GameLevel != nullptr ? GameLevel->levelSystem : nullptr;
}

} // namespace

UIStoneSymbol::UIStoneSymbol(ObjectsManager* owner) : UIBitmapButton(owner) {
    SetCreator(static_cast<OCreator<UIStoneSymbol>*>(this), 0, 0);
    clickSound = "push";
    spriteSwitching = false;
    // A screen without the sigil art still picks symbols; only the cursor sigil is missing.
    if (Files.Exists(kSigilFile)) {
        sigil.Load(kSigilFile);
    } else {
        Warn("%s is missing: no sigil under the cursor\n", kSigilFile);
    }
}

void UIStoneSymbol::SetProperty(const ParconCursor& cursor) {
    UIBitmapButton::SetProperty(cursor);
    ForEachKey(cursor, [this](const std::string& key, ParconCursor& values) {
        if (key != "symbolName") {
            return false;
        }
        symbolName = values.NextString(true, "");
        return true;
    });
}

void UIStoneSymbol::ShowIdle() {
    if (auto* sprite = dynamic_cast<SpriteRenderChunk*>(GetChunk(FourCC("SPRT"), 0))) {
        // Animation names are built from the symbol name; for example, "fire" plays "fire_idle".
        sprite->player.Play(symbolName + "_idle", true, false, true, 0.0f);
    }
}

void UIStoneSymbol::ShowActive() {
    if (auto* sprite = dynamic_cast<SpriteRenderChunk*>(GetChunk(FourCC("SPRT"), 0))) {
        sprite->player.Play(symbolName + "_active", true, false, true, 0.0f);
    }
}

void UIStoneSymbol::OnMessage(const void*, uint32_t id, uint32_t param) {
    // Only the pressed state of the left button, with the mouse over the symbol, picks.
    if (id != FourCC("LMBD") || param != KeyboardSystem::kPressed || !MouseInside()) {
        return;
    }
    NormalLevelSystem* holder = SelectionHolder();
    if (holder == nullptr) {
        DebugLog("%s", "No game level: the symbol is not picked\n");
        return;
    }
    // Picking the symbol already chosen does nothing, so the select sound does not play again.
    if (holder->selectedSymbol == symbolName) {
        return;
    }
    holder->selectedSymbol = symbolName;
    // Order matters: DeselectAll resets this symbol too, so ShowActive and selected must come
    // after it.
    if (manager != nullptr) {
        manager->DeselectAll();
    }
    ShowActive();
    selected = true;
    Sounds.PlayByName("lightstone_select", false, 100, 0);
}

void UIStoneSymbol::OnObjectGoing(Object* going) {
    // The manager pointer is cleared before the base class handles the departure, so no later
    // press reaches a deleted manager.
    if (going == manager) {
        manager = nullptr;
    }
    UIBitmapButton::OnObjectGoing(going);
}

void UIStoneSymbol::PostDraw() {
    if (!selected) {
        return;
    }
    // The sigil's animation is set on every draw while the symbol is selected.
    sigil.Play(symbolName + "_active", true, false, true, 0.0f);
    sigil.Draw(Mouse.x, Mouse.y + kSigilDrop, kSigilDepth, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, kNoTint);
}

// ---------------------------------------------------------------------------------------------

UIStoneSymbolMngr::UIStoneSymbolMngr(ObjectsManager* owner) : Object(owner) {
    SetCreator(static_cast<OCreator<UIStoneSymbolMngr>*>(this), 0, 0);
}

UIStoneSymbolMngr::~UIStoneSymbolMngr() = default;

void UIStoneSymbolMngr::SetProperty(const ParconCursor&) {
    // Collection runs once. Symbols added to the scene later are not gathered.
    if (collected || owner == nullptr) {
        return;
    }
    collected = true;
    owner->AddRemovalListener(this);
    for (const auto& object : owner->Objects()) {
        auto* symbol = dynamic_cast<UIStoneSymbol*>(object.get());
        // An exact class name is required, so objects of classes derived from UIStoneSymbol are
        // left out.
        if (symbol == nullptr || object->GetClassName() != UIStoneSymbol::kClassName) {
            continue;
        }
        symbol->manager = this;
        // The symbol is registered so that it hears of its manager leaving.
        owner->AddRemovalListener(symbol);
        symbols.push_back(symbol);
        symbol->ShowIdle();
    }
}

void UIStoneSymbolMngr::OnObjectGoing(Object* going) {
    // Any departing object is compared by pointer, so only a gathered symbol is removed.
    std::erase(symbols, going);
}

void UIStoneSymbolMngr::DeselectAll() {
    for (UIStoneSymbol* symbol : symbols) {
        symbol->ShowIdle();
        symbol->selected = false;
    }
}
