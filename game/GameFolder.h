#pragma once

#include <string>
#include <vector>

// The game reads its files ("version.txt", "data/", "pack.boo", "help/") from its game folder,
// the current one. Started from elsewhere (a desktop's menu, a file manager, a terminal), it
// looks for the game folder beside the program.

// The places of the game folder for a program in the folder: the one that the build assembles
// ("../orvex" beside the build's "game/"), then the installed one (the data folder relative to
// the program's, "../share/orvex" in a prefix). None without a program folder.
std::vector<std::string> GameFolderPlaces(const std::string& programFolder);

// Stays in the current folder when it holds the game ("version.txt", in it or under "data/", or
// "pack.boo"); else enters the first of the places that does. Throws Exception naming every
// folder it looked in when none does.
void EnterGameFolder(const std::vector<std::string>& places);
