#pragma once

#include <string>
#include <vector>

// The program: start-up, the game, shutdown. Returns the exit status: 0 after a normal end,
// a quit and when another copy already runs; 1 after a fatal error, which is shown in a box
// titled "Error" once everything has been shut down. When the current folder holds no game, the
// game folder is looked for in the places, in order (see GameFolder.h).
int RunApplication(const std::vector<std::string>& gameFolderPlaces = {});
