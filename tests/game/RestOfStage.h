#pragma once

// The write sweep's rest of a stage after a kill and Continue: the stage's events from a start
// that Continue's location can go on from, moved to follow Continue's scene load.

#include "tests/game/SweepReplay.h"

#include <string>
#include <vector>

// The tries at the rest of a played-on kill's stage (see RestOfStage): the starts from the last
// writes and save games, then those that go back from the event that made the last write one
// event at a time, each played on from there, then each played alone before the events after
// the last write.
constexpr int kRestTries = 6;
constexpr int kWalkBackTries = 6;
constexpr int kRestOfStageTries = kRestTries + 2 * kWalkBackTries;

// The rest of the stage after a kill and Continue, played on as a player would: from where
// Continue puts them, with what the profile kept (every change is written), going on with the
// stage's events from a start, moved to follow Continue's scene load. Continue comes back to the
// location, never into a game or a menu, so the start is tried in turn until the rest finds its
// way to the stage's end:
//   0. after the last write the kill left (the player goes on from there, the scene shown first),
//      or after the last save game when it is the last write, written as the scene loaded;
//   1. after the last save game the kill left, the location's clicks since its scene load played
//      again;
//   2. at the event that made the last write (with the seeds just before it, by which a game lays
//      itself out): the click that opened the game or the menu, played again in the location;
//   3. and 4. at the event that made the last save game written before the last write, or the
//      one before that: the in-game menu's button, when the last write was the menu's leaving for
//      the main menu or the quit after it;
//   5. when the last write was made while a mini-game was open, at the first event after the game
//      was let go: a game won by that write is not there after Continue, and the clicks the
//      session made in it before it closed would land in the location;
//   6. and on: at the event before the one that made the last write, then the one before that,
//      and so on while they are after the last save game: the click that opened what the write's
//      click was in (a container's ring of hollows, which Continue's location shows closed);
//   12. and on: those events again, each alone, then the events after the last write as try 0
//      plays them: the ring opened again, and the thing the last write put in hand taken to it
//      (the clicks between would put it back in the bar).
// A start at which the session is in another location than Continue's goes back the way the
// session went, from the event by which it last left Continue's location.
// A stage that writes no save game, or a kill that left no profile, is played whole again (try
// 0 only). The script's path (written into the folder), or empty when the try has no start;
// endPass is set to the pass the script ends at.
std::string RestOfStage(const Kill& kill, const std::vector<Write>& writes,
                        const std::string& folder, int attempt, int& endPass);
