/*
 * Finds the folder the game reads its files from. GameFolderPlaces builds the candidate folders
 * beside the program. EnterGameFolder stays in the current folder when it holds a marker file, or
 * else enters the first candidate that does, and throws otherwise.
 */
#include "game/GameFolder.h"

#include "engine/Exception.h"
#include "platform/os/NativePath.h"

namespace {

// Where the game's files are read from, they are found in one of these.
bool HoldsGame(const std::string& folder) {
    for (const char* name : {"version.txt", "data/version.txt", "pack.boo"}) {
        if (IsRegularFile(folder + "/" + name)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::string> GameFolderPlaces(const std::string& programFolder) {
    if (programFolder.empty()) {
        return {};
    }
    return {NativePath(programFolder + "/../orvex"),
            NativePath(programFolder + "/" + ORVEX_INSTALLED_GAME_FOLDER)};
}

void EnterGameFolder(const std::vector<std::string>& places) {
    if (HoldsGame(".")) {
        return;
    }
    std::string lookedIn = CurrentFolder();
    for (const std::string& place : places) {
        if (HoldsGame(place) && EnterFolder(place)) {
            return;
        }
        // A place that holds the game but cannot be entered is listed too, and the search goes on.
        lookedIn += ", " + place;
    }
    throw Exception("Cannot find the game's version.txt or pack.boo in %s",
                    MessagePart(lookedIn).c_str());
}
