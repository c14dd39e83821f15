#pragma once

#include <string>
#include <vector>

// The application's start-up (Application::Init), up to the window, the device, the sound and
// the pause picture: false only when another copy of the game runs, or another game holds the
// player folder (the player is told which); every other failure throws Exception. It lives with
// the program, since start-up wires every layer of the game together.
// It works in the current folder, or in the first of the places that holds the game when the
// current folder does not.
bool InitApplication(const std::vector<std::string>& gameFolderPlaces = {});

// The longest folder path that start-up creates; a longer one is refused.
constexpr std::size_t kMaxDirectoryPath = 260;

// Creates every missing level of a folder path ('\' or '/' between levels; a separator right
// after ':' is no level of its own). True when the whole folder exists afterwards; false for an
// empty path, a path longer than kMaxDirectoryPath (nothing is created then) or a level that
// cannot be made.
bool CreateDirectoryPath(const std::string& path);

// The save folder: "Saved Games/Vostrel Games/Orvex/" under the user's profile folder, or the
// current folder's "store/" when there is no profile folder.
std::string ChooseSaveFolder();

// Lets go of the single-instance name and the player folder's lock that start-up claimed (tests,
// which start the game more than once in one process).
void ReleaseSingleInstance();

// A second game refused this one's player folder shows its box over the desktop, and its box
// takes the focus: in full screen the game takes that for the player leaving and minimises. It
// comes back on the screen once that game has ended, so that the player who answered the box
// finds the game there. Told as the game minimises for a lost focus (it notes the refused games
// seen so far), and at each pass while it is in the background (it comes back once a game
// refused since, or running as it minimised, has ended).
void NoteLeftForTheDesktop();
void ComeBackWhenARefusedGameHasEnded();
