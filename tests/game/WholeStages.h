#pragma once

// The stages in which the whole demo game is played by the real program: each starts from the
// player files the stage before it left, plays "sessions/whole_<name>.txt" from the main menu and
// quits there.

#include <ostream>
#include <vector>

struct Shot {
    int pass;
    const char* name; // the reference is "whole_<stage>_<name>.png"
};

struct Stage {
    const char* name;  // its script is "sessions/whole_<name>.txt", its files "whole/<name>/"
    const char* after; // the stage whose player files it starts from; "" for no profile
    int endPass;       // only reached when the script goes wrong: the script quits the game
    std::vector<Shot> pictures;
};

// A failure names the stage, not the bytes of its row.
void PrintTo(const Stage& stage, std::ostream* out);

// The walkthrough's order, then the second order's stages.
const std::vector<Stage>& Stages();
