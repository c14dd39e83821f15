#pragma once

// The random player's hand: what it does next, drawn from a seeded generator and from what the
// screen on top offers. It plays as a player does more often than not: in a location it takes
// things, picks them from the bar and uses them on what lies about, opens the mini-games and
// plays their pieces, and now and then leaves them, opens the map or the in-game menu, presses
// keys (Escape, Enter, Space, letters, Alt+Enter, Alt+F4) or asks the window to close; on a
// screen it mostly presses its buttons; in the main menu it mostly plays on (Play, Continue).

#include "tests/game/ScreenReport.h"

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

// One thing the player does: input-script events placed from its first pass on.
struct Action {
    std::string what; // for the record: "click location GameHiddenObject acorn"
    // Each event's pass after the action's first, and the event ("click 10 20").
    std::vector<std::pair<int, std::string>> events;

    // The passes from its first until every event of it has been handed out, a button or key
    // let go (as "click" and "key" let go four passes after).
    int Length() const;
};

class RandomInput {
public:
    explicit RandomInput(uint64_t seed);

    // The next thing to do on the screen shown.
    Action Choose(const ScreenReport& report);
    // An attempt to leave the screen on top for the location: Escape, or a press on its way out
    // (a thing held put back into the bar; a mini-game's way out, beside its board; a screen's
    // buttons in turn).
    Action WayOut(const ScreenReport& report, int attempt);
    // The passes the player lets go by after an action before the next turn.
    int Pause();
    // A number from 0 to below the bound.
    int Below(int bound);

private:
    Action InLocation(const ScreenReport& report);
    Action InMiniGame(const ScreenReport& report);
    Action OnScreen(const ScreenReport& report, const std::string& scene);
    Action InMainMenu(const ScreenReport& report);
    // Keys, the window's close request, a random press, a wait: what any screen can be given.
    Action Anything();
    // Presses in quick succession, a pass or a few apart, on what the screen on top and the HUD
    // offer and at random places, with now and then Escape among them: a player who clicks on
    // while a screen opens or closes.
    Action Burst(const ScreenReport& report);

    Action Click(const Offer& offer, const char* why);
    Action ClickAt(int x, int y, const std::string& what);
    Action RightClick(int x, int y, const std::string& what);
    Action Drag(int fromX, int fromY, int toX, int toY, const std::string& what);
    Action HoldAndRelease(int x, int y, const std::string& what);
    Action Key(const std::string& key);
    Action WithAlt(const std::string& key);
    // A press beside every offer of the scene (a mini-game's way out).
    Action Beside(const ScreenReport& report, const std::string& scene);
    Action RandomClick();
    const Offer& Pick(const std::vector<Offer>& offers);
    std::pair<int, int> PointIn(const Offer& offer);

    std::mt19937_64 random;
};
