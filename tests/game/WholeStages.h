#pragma once

// The stages in which the whole demo game is played by the real program: each starts from the
// player files the stage before it left, plays "sessions/whole_<name>.txt" from the main menu and
// quits there.

#include <ostream>
#include <utility>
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

// The first and last pass of the stage's game that gives things one by one while it is played
// (the telescope's search, a write for each map piece taken): the sweep's suite part kills each
// of their writes, played on, and not only the first of each kind. The first after the last for
// a stage without one.
std::pair<int, int> GivingGamePasses(const Stage& stage);
