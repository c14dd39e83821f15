#include "game/SoundState.h"

#include "engine/XProcess.h"
#include "game/GameProc.h"
#include "game/StateSnapshot.h"
#include "ui/ModalProcesses.h"
#include "ui/UserInterface.h"
#include "world/Level.h"

#include <cstddef>

namespace {

// The screen's class and, where it has one, the screen file it shows.
std::string Describe(const XProcess& process) {
    std::string text = ClassNameOf(process);
    if (const auto* game = dynamic_cast<const GameModalProc*>(&process)) {
        if (const Level* level = game->MiniGameLevel(); level != nullptr) {
            text += " " + level->ScenePath();
        }
    } else if (const auto* modal = dynamic_cast<const ModalProcessBase*>(&process)) {
        if (const UserInterface* layer = modal->Layer(); layer != nullptr) {
            text += " " + layer->ScenePath();
        }
    }
    return text;
}

// Whether the screen has what it shows: its layer, or for a mini-game its level. One whose
// layer another screen took, or whose level went, shows nothing until it ends at its next step.
bool ShowsItsScreen(const ModalProcessBase& modal) {
    if (const auto* game = dynamic_cast<const GameModalProc*>(&modal)) {
        return game->MiniGameLevel() != nullptr;
    }
    return modal.Layer() != nullptr;
}

} // namespace

std::vector<std::string> SoundStateFaults() {
    std::vector<std::string> faults;
    const std::vector<const XProcess*> stack = ProcessStack();

    // Which processes reach the screen: the top one, and below it each one that every screen
    // above it draws beneath itself.
    std::size_t drawnCount = 0;
    for (std::size_t i = 0; i < stack.size(); ++i) {
        ++drawnCount;
        const auto* modal = dynamic_cast<const ModalProcessBase*>(stack[i]);
        if (modal == nullptr || !modal->DrawsBeneath() || i + 1 == stack.size() ||
            modal->beneath != stack[i + 1]) {
            break;
        }
    }
    const auto drawn = [drawnCount](std::size_t i) { return i < drawnCount; };

    std::size_t gameProcesses = 0;
    for (std::size_t i = 0; i < stack.size(); ++i) {
        const XProcess& process = *stack[i];
        if (dynamic_cast<const GameProc*>(&process) != nullptr) {
            ++gameProcesses;
        }
        if (dynamic_cast<const ModalProcessBase*>(&process) != nullptr && !drawn(i)) {
            faults.push_back("screen not drawn: " + Describe(process) + " under " +
                             Describe(*stack[i - 1]));
        }
    }
    if (gameProcesses > 1) {
        faults.push_back("game processes: " + std::to_string(gameProcesses));
    }
    // What the picture stands on: the lowest process drawn draws the whole screen, a location,
    // the menu, or a screen with its own backdrop; one that shows nothing leaves the screens
    // above it standing on black.
    if (drawnCount > 0) {
        const auto* lowest = dynamic_cast<const ModalProcessBase*>(stack[drawnCount - 1]);
        if (lowest != nullptr && !ShowsItsScreen(*lowest)) {
            faults.push_back("drawn on black: the lowest screen drawn shows nothing: " +
                             Describe(*lowest));
        }
    }

    if (ModalLevel != nullptr && !ModalLevel->ScenePath().empty()) {
        bool shown = false;
        bool standing = false;
        for (std::size_t i = 0; i < stack.size(); ++i) {
            const auto* game = dynamic_cast<const GameModalProc*>(stack[i]);
            if (game != nullptr && game->MiniGameLevel() == ModalLevel) {
                standing = true;
                shown = shown || drawn(i);
            }
        }
        if (!standing) {
            faults.push_back("mini-game without its screen: " + ModalLevel->ScenePath());
        } else if (!shown) {
            faults.push_back("mini-game not drawn: " + ModalLevel->ScenePath());
        }
    }
    return faults;
}
