#include "game/RunApplication.h"

#include "engine/Application.h"
#include "engine/ErrorBox.h"
#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "game/ApplicationInit.h"
#include "game/Shutdown.h"
#include "game/StartGame.h"
#include "platform/os/Messages.h"
#include "platform/os/Window.h"
#include "world/PlayerFile.h"

#include <exception>
#include <string>

namespace {

constexpr int kFatalExit = 1;

// Shutdown as far as it goes: a throw from it must not hide the error being reported.
void ShutdownQuietly() {
    try {
        Shutdown();
    } catch (...) {
    }
}

int ReportFatal(std::string text) {
    // Without the pack the first file the game misses is any of its files: the pack is the news,
    // and the box leads with it; the file that happened to be missed first follows.
    if (Files.MissedWithoutPack()) {
        text = "The pack " + MessagePart(Files.PackPath()) +
               " is missing from the game folder: the game's files are not all there.\n" + text;
    }
    ShutdownQuietly();
    if (IsWindow(App.window)) {
        App.window->Hide();
    }
    ShowErrorBox(nullptr, text, "Error", MessageBoxIcon::None);
    if (IsWindow(App.window)) {
        PostMessage(App.window, kMessageClose, 0, 0);
    }
    return kFatalExit;
}

} // namespace

int RunApplication(const std::vector<std::string>& gameFolderPlaces) {
    try {
        if (InitApplication(gameFolderPlaces)) {
            StartGame();
            // Quit or close: the last writes are made; what they could not write goes now.
            TellUnwrittenProgress(ProgressAt::GameEnd);
        }
        Shutdown();
        return 0;
    } catch (const Exception& error) {
        return ReportFatal(error.Told());
    } catch (const ExceptionQuit&) {
        ShutdownQuietly();
        return 0;
    } catch (const std::exception& error) {
        // Not the game's own error type, but just as fatal: shown and handled the same way.
        return ReportFatal(MessagePart(error.what()));
    } catch (...) {
        return ReportFatal("Unknown error");
    }
}
