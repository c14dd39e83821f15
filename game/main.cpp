#include "game/GameFolder.h"
#include "game/RunApplication.h"
#include "platform/os/NativePath.h"
#include "platform/os/Seams.h"

#include <cstdio>
#include <string>
#include <vector>

int main() {
    // A normal start sets none of these; a malformed one is a mistake in a scripted run.
    const std::vector<std::string> malformed = ReadSeamsFromEnvironment();
    for (const std::string& name : malformed) {
        std::fprintf(stderr, "orvexgame: ignoring malformed %s\n", name.c_str());
    }
    // Started from elsewhere (a desktop's menu, a file manager), the game finds its folder beside
    // the program.
    return RunApplication(GameFolderPlaces(ProgramFolder()));
}
