#pragma once

#include "tools/demogen/Canvas.h"

#include <string>

// The hermitage's room with its organ, and the skill games played there (the rhythm game, the
// gesture slab, the forge, the telescope's views), with their sounds, under the game-data folder
// out.
void WriteHermitageArt(const std::string& out);

// The hermit's room by night, 1024 x 768, as its location shows it (the closing cut-scene films
// it too).
Canvas PaintHermitRoom();
// The hermit's lantern on its chain, 96 x 128: cold glass, or burning.
Canvas PaintLantern(bool lit);
