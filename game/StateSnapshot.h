#pragma once

#include <array>
#include <string>
#include <utility>

class UserInterface;
class XProcess;

// The class name of the process, as the code spells it.
std::string ClassNameOf(const XProcess& process);

// The eight UI layers by the names the snapshot and the screens' offers give them, each as it
// stands now (null where it does not exist).
std::array<std::pair<const char*, const UserInterface*>, 8> NamedLayers();

// What the program has open, as text for scripted runs (ORVEX_STATE): what a screenshot shows,
// for runs that draw no pixels. One fact a line, each a word and what follows it:
//   window visible V minimised M fullscreen F active A   (each 0 or 1)
//   process NAME [SCREEN]     the process stack from the top down; a modal screen's file
//   menu SCREEN               the main menu's screen, while there is a menu
//   layer NAME SCREEN         each of the eight layers that exists, with its screen file
//   text NAME[.2|.3] TEXT     a layer's (or the menu's) message texts, those it has
//   bar map TEXT              the HUD's map-piece count as its label holds it, while MainUI has it
//   location PATH             the game level's scene, while there is one
//   minigame PATH             the mini-game's scene, while one is open
//   backdrop NAME             the animation its backdrop plays ("won" tells a won board)
//   held ITEM                 the thing on the pointer, while one is held
//   box CAPTION: TEXT         each message box answered through the seam so far
//   unsound FAULT             each way the state is not sound (see SoundStateFaults)
std::string DescribeOpenState();

// Writes DescribeOpenState() to the file, whole or not at all; logged when it cannot be.
void WriteStateSnapshot(const std::string& path);
