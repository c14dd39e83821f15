#pragma once

// While the desktop's own box is up it has the keys, and none of them reaches the game's window;
// the box itself takes Enter as its default button whatever else is held. This watch follows the
// keyboard as the desktop's X server sees it, every press and release in their order, from its
// start until it is asked: so the game can tell the Enter of Alt+Enter, its own full-screen key,
// from an Enter of the player's answer, however fast the keys are let go after. Where the game
// does not run on X it sees nothing.
class DesktopKeyWatch {
public:
    DesktopKeyWatch();
    ~DesktopKeyWatch();
    DesktopKeyWatch(const DesktopKeyWatch&) = delete;
    DesktopKeyWatch& operator=(const DesktopKeyWatch&) = delete;

    // Whether the last Enter pressed since the watch began went down while an Alt key was held;
    // false when none was pressed.
    bool LastEnterCameWithAlt();

private:
    void* display = nullptr; // the X server's connection, while watching
    int inputExtension = 0;  // the X input extension's major opcode
    int altsHeldAtStart = 0;
};
