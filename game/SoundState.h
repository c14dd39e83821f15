#pragma once

#include <string>
#include <vector>

// What the player must never meet: a game that looks playable while it is not. The state is
// sound when
//   - at most one location's game process runs;
//   - a mini-game is open only while its own screen stands in the process stack and is drawn;
//   - every screen of the stack that shows over another (a question, dialogue, tutorial, map
//     game, video or mini-game) is drawn, which it is while every screen above it draws what it
//     stands over;
//   - the screens drawn stand on a whole picture: the lowest of them is a location, the menu or
//     a screen that shows its own (a question with its backdrop), not one that shows nothing.
// Each fault is one line of text naming what is wrong; none when the state is sound.
std::vector<std::string> SoundStateFaults();
