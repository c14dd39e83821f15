/*
 * Builds a text of what the program has open, one fact a line, and writes it to a file whole or
 * not at all. DescribeOpenState reads, in a fixed order, the window flags, each process of the
 * stack, the menu reached through a MenuProc on that stack, the eight named layers and their
 * texts, the HUD's map count, the level and mini-game scenes, the held item, the boxes shown
 * through the seam and the faults of SoundStateFaults. WriteStateSnapshot writes that text beside
 * the target and moves it into place only when the stream reports no failure.
 */
#include "game/StateSnapshot.h"

#include "engine/Application.h"
#include "engine/FourCC.h"
#include "engine/Log.h"
#include "engine/XProcess.h"
#include "game/GameProc.h"
#include "game/SoundState.h"
#include "media/SpriteRenderSystem.h"
#include "media/TextRenderSystem.h"
#include "platform/os/NativePath.h"
#include "platform/os/Seams.h"
#include "platform/os/Window.h"
#include "puzzles/Background.h"
#include "puzzles/PuzzleSupport.h"
#include "ui/Menu.h"
#include "ui/MenuProc.h"
#include "ui/ModalProcesses.h"
#include "ui/UserInterface.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <typeinfo>
#include <utility>

// typeid on a reference to a polymorphic class gives the dynamic type, so a derived process is
// named by its own class. The demangler's buffer is released with std::free through the
// unique_ptr; when demangling fails (status not 0 or a null result), the raw name is returned
// instead.
std::string ClassNameOf(const XProcess& process) {
    const char* mangled = typeid(process).name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

namespace {

void AddLine(std::string& text, const std::string& line) {
    text += line;
    text += '\n';
}

} // namespace

// The order here is the order of the "layer" and "text" lines. Each pointer is read at the time of
// the call, so a layer made or dropped later shows in the next snapshot.
std::array<std::pair<const char*, const UserInterface*>, 8> NamedLayers() {
    return {{
        {"MainUI", MainUI},
        {"mui", mui},
        {"OverlayUI", OverlayUI},
        {"LevelOverlayUI", LevelOverlayUI},
        {"MapGameUI", MapGameUI},
        {"DialogueUI", DialogueUI},
        {"TutorialUI", TutorialUI},
        {"VideoUI", VideoUI},
    }};
}

std::string DescribeOpenState() {
    std::string text;
    if (App.window != nullptr) {
        const Window& window = *App.window;
        AddLine(text, "window visible " + std::to_string(int(window.IsVisible())) +
                          " minimised " + std::to_string(int(window.IsMinimised())) +
                          " fullscreen " + std::to_string(int(window.IsFullScreen())) +
                          " active " + std::to_string(int(App.active)));
    }
    // Set by every MenuProc met in the loop, so with several on the stack only the last one
    // visited gives the single "menu" line.
    const Menu* menu = nullptr;
    for (const XProcess* process : ProcessStack()) {
        std::string line = "process " + ClassNameOf(*process);
        // Only a modal process with a layer adds its screen file; any other process is named by
        // its class alone.
        if (const auto* modal = dynamic_cast<const ModalProcessBase*>(process)) {
            if (const UserInterface* layer = modal->Layer(); layer != nullptr) {
                line += " " + layer->ScenePath();
            }
        }
        if (const auto* menuProcess = dynamic_cast<const MenuProc*>(process)) {
            menu = menuProcess->menu;
        }
        AddLine(text, line);
    }
    if (menu != nullptr) {
        AddLine(text, "menu " + menu->ScenePath());
        // The menu's message is written only when a MenuProc was found, even if the text is set.
        if (!MenuMessageText.empty()) {
            AddLine(text, "text menu " + MenuMessageText);
        }
    }
    for (const auto& [name, layer] : NamedLayers()) {
        if (layer == nullptr) {
            continue;
        }
        AddLine(text, std::string("layer ") + name + " " + layer->ScenePath());
        // The first text takes no suffix and the others take ".2" and ".3", giving lines such as
        // "text DialogueUI.2 …"; empty texts write nothing.
        const std::pair<const char*, const std::string*> texts[] = {
            {"", &layer->messageText}, {".2", &layer->secondText}, {".3", &layer->thirdText}};
        for (const auto& [suffix, shown] : texts) {
            if (!shown->empty()) {
                AddLine(text, std::string("text ") + name + suffix + " " + *shown);
            }
        }
    }
    // The HUD's map-piece count as its label holds it, while the HUD has one.
    if (const Object* count = MainUI != nullptr ? MainUI->FindByCode(FourCC("MACC")) : nullptr) {
        // A line is written only when the first TEXT chunk is a TextRenderChunk; any other chunk,
        // or none, writes no "bar map" line.
        if (const auto* label =
                dynamic_cast<const TextRenderChunk*>(count->GetChunk(FourCC("TEXT"), 0))) {
            AddLine(text, "bar map " + label->text);
        }
    }
    // A level with an empty scene path writes no "location" line, as though there were no level.
    if (GameLevel != nullptr && !GameLevel->ScenePath().empty()) {
        AddLine(text, "location " + GameLevel->ScenePath());
    }
    if (ModalLevel != nullptr && !ModalLevel->ScenePath().empty()) {
        AddLine(text, "minigame " + ModalLevel->ScenePath());
        // The animation its backdrop plays: "won" while a won board tells its win.
        if (SceneBackground != nullptr) {
            if (const SpriteRenderChunk* sprite = SpriteOf(*SceneBackground)) {
                AddLine(text, "backdrop " + sprite->player.CurrentAnimName());
            }
        }
    }
    if (const NormalLevelSystem* system = GameLevelSystem();
        system != nullptr && !system->heldItemName.empty()) {
        AddLine(text, "held " + system->heldItemName);
    }
    // Every box shown so far is listed, not only the last one.
    for (const std::string& box : Seams().messageBoxesShown) {
        AddLine(text, "box " + box);
    }
    for (const std::string& fault : SoundStateFaults()) {
        AddLine(text, "unsound " + fault);
    }
    return text;
}

void WriteStateSnapshot(const std::string& path) {
    // Not through the player files' writer: a snapshot is no write of the game's, and would move
    // the numbers by which ORVEX_WRITES and ORVEX_KILL_AT_WRITE count the writes.
    const std::string native = NativePath(path);
    // Writing to a ".part" sibling and renaming it means a reader never sees half a snapshot; an
    // existing file at the target is replaced by the rename.
    const std::string temporary = native + ".part";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << DescribeOpenState();
    // Testing the stream after close also catches a failed final flush, not only a failed open or
    // write.
    out.close();
    std::error_code error;
    if (out) {
        std::filesystem::rename(temporary, native, error);
    }
    // The error_code overloads do not throw; removing the partial file reuses the same code and
    // ignores its own failure.
    if (!out || error) {
        DebugLog("State snapshot %s cannot be written\n", path.c_str());
        std::filesystem::remove(temporary, error);
    }
}
