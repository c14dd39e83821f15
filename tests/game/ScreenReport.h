#pragma once

// What a driven run of the program tells its driver at each turn (game/ScreenOffers.h): the
// state snapshot's lines and the things the screens offer the pointer; and which of them the
// player can reach: the screen on top.

#include "tests/game/ProgramRun.h"

#include <string>
#include <vector>

// The game's picture, in which every offer lies.
constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 768;

struct Offer {
    std::string scene; // "location", "minigame", "menu" or a layer's name
    std::string kind;  // the object's class
    std::string name;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool live = false;
    std::string event; // a button's click event ("PLAY"), "-" for none

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

// Which kind of screen is on top, as a player meets it.
enum class TopScreen {
    Location, // the location's game process, nothing over it
    MiniGame, // a mini-game's screen
    Screen,   // a screen on a layer: a question, dialogue, tutorial, menu, map game or video
    MainMenu, // the main menu alone
    Other,    // none of those (a process without a screen of its own)
};

struct ScreenReport {
    int pass = 0;
    OpenState state;
    std::vector<Offer> offers;

    TopScreen Top() const;
    // The scene of the screen on top: the layer of a screen, "minigame", "location", "menu"; ""
    // for none.
    std::string TopScene() const;
    // The offers of a scene that can be clicked: live, at least a few pixels wide and high, and
    // on the picture (cut to it).
    std::vector<Offer> Reachable(const std::string& scene) const;
    // The same, live or not: the bar's empty slots, which take the thing held.
    std::vector<Offer> Placed(const std::string& scene) const;
    // What the top is, for messages: the top process and its screen.
    std::string Describe() const;
};

// Reads a turn's report, "turn PASS" and the lines before "end" (which are not in the text).
ScreenReport ParseScreenReport(int pass, const std::string& text);
