#pragma once

#include "platform/os/Keys.h"

#include <array>
#include <cstdint>
#include <vector>

// The keyboard as the fixed update steps see it: the state of every virtual key in the current
// step. The main loop updates it at the start of each step, after the mouse.
class Input {
public:
    enum KeyState : uint8_t { kUp = 0, kPressed = 1, kHeld = 2, kReleased = 3 };

    // Takes every key's state from the key events since the last update: a key that went down
    // and up again in between reads as pressed now and as released in the next step; a key that
    // was down when another went down reads as down now even when it is up again by now (the
    // Alt of a quick Alt+Enter is held in the step that sees Enter pressed).
    void Update();
    // The key went down in this step. Always false for the mouse buttons' codes 1 to 4, and for
    // Enter when it is part of Alt+Enter (AltEnterPressed).
    bool KeyPressed(int virtualKey) const;
    // Enter went down in this step with either Alt down (also an Alt let go in this very step):
    // the display switch's chord. The press belongs to the switch alone; a default button or any
    // other reader of Enter must not take it too.
    bool AltEnterPressed() const;
    // The key is down in this step (pressed or held). Always false for the codes 1 to 4.
    bool KeyDown(int virtualKey) const;

    KeyState State(int virtualKey) const;
    // The keys that went down since the last update, in the order they went down: typed text
    // keeps a letter typed twice within one step, and its order.
    const std::vector<TypedKey>& Typed() const { return typed; }
    // Every key up.
    void Reset() {
        states.fill(kUp);
        typed.clear();
    }
    // A screen that ran inside this step (a nested process, ended now) took the step's keys: for
    // the rest of the step none reads as down or typed, so that the key that opened or closed
    // that screen acts nowhere else. The next update reads the keys as if nothing had happened,
    // so a key still held is held, not pressed again.
    void SpendStep() {
        spent = true;
        typed.clear();
    }
    bool StepSpent() const { return spent; }
    // The number of updates so far: tells one step from the next (Reset keeps it).
    uint32_t StepNumber() const { return stepNumber; }

private:
    std::array<KeyState, 256> states{};
    std::vector<TypedKey> typed;
    uint32_t stepNumber = 0;
    bool spent = false;
};

// The keyboard of the game.
extern Input Keyboard;
