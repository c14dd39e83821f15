#pragma once

#include "platform/os/Seams.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An input script for scripted runs of the real program: one event a line, placed by the pass of
// the main loop at which it is handed out (one look into the message queue is one pass, counted
// from 1). Blank lines and lines beginning with '#' are skipped. Each line is "PASS WHAT ...":
//   move X Y             the mouse moves to (X, Y) of the game's picture
//   down X Y / up X Y    the left button, at (X, Y)
//   rdown X Y / rup X Y  the right button
//   click X Y            move and left button down, and up again 4 passes later
//   keydown K / keyup K  a key: a decimal virtual-key code, a letter or digit, or one of enter,
//                        escape, space, backspace, alt, shift, control, f4
//   key K                down, and up again 4 passes later
//   type TEXT            letters, digits and spaces (the rest of the line), one key every
//                        8 passes, each held for 4
//   wheel N              N notches, up positive
//   focus-lost / focus-gained / leave / close
//   seed N               the game's random generator seeded with N (0 to 4294967295) at that
//                        pass, so that what the game shuffles after it is the same in every run
//   game-seed N          the generator seeded with N as the next mini-game starts to load (a
//                        state another run recorded there: ORVEX_MINI_GAMES, Seams.h)
// A message takes one pass of the loop, and the game steps only in passes without one, so a
// button or key is held for a few passes: a step must see it down. Lines of one pass are handed
// out in that pass in their order, and the game takes them all before its next step: input
// faster than the steps (two keys typed, or a move and a press, between two steps).
struct ScriptedEvent {
    int pass = 0;
    SyntheticEvent event; // window null: the game's window at the time it is handed out
    // A "seed" line: no event; the seed goes to Seams().reseed, or with atMiniGame ("game-seed")
    // to Seams().miniGameSeed.
    std::optional<uint32_t> seed;
    bool atMiniGame = false;
};

// The script's events, sorted by pass (events of one pass keep their order). False, with the
// line number and the reason in error, for anything it cannot read.
bool ParseInputScript(std::string_view text, std::vector<ScriptedEvent>& events,
                      std::string& error);

class ScriptDriver;

// Makes the seams' event source count the passes (Seams().pass), move the clock one step of
// 1/60 s at every pass when stepClock is set, hand out the events of each pass to the latest
// window (and the seeds to Seams().reseed), and post the quit message at Seams().endPass. With a
// driver (ScriptDriver.h), its turns come at the start of their passes, before the pass's events
// are handed out, and what it answers joins the events.
void InstallScriptedRun(std::vector<ScriptedEvent> events, bool stepClock,
                        std::unique_ptr<ScriptDriver> driver);
void InstallScriptedRun(std::vector<ScriptedEvent> events, bool stepClock);
