#pragma once

// Whether an Alt key is held down now, as the desktop's X server sees the keyboard: while the
// desktop's own box has the keys, none of them reaches the game's window. False where the game
// does not run on X.
bool AltHeldOnTheDesktop();
