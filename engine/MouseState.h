#pragma once

#include "engine/System.h"

#include <cstdint>
#include <deque>
#include <optional>

class Window;

// The mouse as the fixed update steps see it: the cursor in the game's 1024x768 coordinates, fed
// by the window procedure, and the two buttons, taken once per step with edge flags. The main
// loop updates it at the start of each step, before the keyboard.
class MouseState {
public:
    static constexpr float kOutside = -1000.0f; // x and y while the cursor is out of the window

    // What the full-screen clamp needs of the cursor animation: the frame rectangle of its
    // current animation (all 0 when it plays none), and whether that animation is "idle".
    struct CursorFrame {
        FrameRect rect;
        bool idle = false;
    };
    // The layer that owns the cursor animation tells it.
    class CursorFrameSource {
    public:
        virtual CursorFrame CurrentCursorFrame() const = 0;

    protected:
        ~CursorFrameSource() = default;
    };

    // Farther than this from where it went down (in x or in y), a press that may begin a stroke
    // is a stroke: as far as the smallest run that the gesture system takes.
    static constexpr float kStrokeStart = 4.0f;

    // Takes the buttons from their events since the last update: a click shorter than a step
    // reads as pressed in one step and as released in the next, and a second press waiting
    // behind it reads as released and then pressed in the steps after. In the step of a press
    // the game's pointer stands where the button went down, even when the window's pointer has
    // gone on since. While suppressed, both read as up until both have been released.
    void Update();
    // Both buttons up now, released in this step (focus lost, window menu opened).
    void ReleaseButtons();
    // Both buttons read as up until both have been released, so that a click that ended one
    // screen does not reach the next. A press handed on (HandOnPress) still comes again: the
    // screen it goes back to may load its scene anew first.
    void SuppressButtons();
    // A screen that ran inside this step (a nested process, ended now) took the step's press:
    // for the rest of the step both buttons read as up, with no press or release, so that the
    // press that opened or closed that screen reaches nothing beneath it.
    void SpendStep();
    // Starts over for a new game window: no suppression, and a leave is reported.
    void SetWindow(Window* window);
    // Asks to be told once when the cursor leaves the game window.
    void TrackLeave();
    // The window procedure hands on every message that it passes to the system.
    void OnWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam);

    // Told in every step by what draws strokes with the left button (the gesture system while a
    // tool is in use): in the next step a left press waits to be known as a click or a stroke.
    // It goes on as a click when the button comes up before the pointer has gone kStrokeStart
    // from where it went down, at that release; a stroke is no click at all.
    void ExpectStrokes() { strokesExpected = true; }

    // Told in the step in which a screen ends without taking that step's left press, because it
    // was already going (a mini-game fading away, a hint closing): the press goes to the screen
    // beneath instead of being hidden with the buttons. A call that no end of a screen follows
    // lapses at the next update.
    void HandOnPress();
    // The main loop, as a screen has ended: whether it handed its last step's press on.
    bool TakeHandedOnPress();
    // The press handed on comes again as a click, in the second step from now: the screen
    // beneath, which stood still meanwhile, first takes a step to catch up with what the screen
    // above changed. In the click's step the game's pointer stands where the button went down,
    // so that a hand already moving on does not carry the click to a neighbouring thing.
    void RepeatPress();

    // Holds the game's pointer at a point while the window's pointer goes on moving, until
    // LetGoOfPointer puts it back where the window's pointer is.
    void HoldPointer(float atX, float atY);
    void LetGoOfPointer();

    // Installed by the game at start-up; with none, the cursor has no frame. The caller keeps it
    // alive while it is installed.
    static void SetCursorFrameSource(const CursorFrameSource* source);

    float x = 0.0f;
    float y = 0.0f;
    // The buttons as clicks take them (the keyboard system turns these into messages). The left
    // one is the button itself, except for a press that waits to be known as a click and a press
    // handed on (see ExpectStrokes and HandOnPress).
    bool leftHeld = false; // down in this step
    bool rightHeld = false;
    bool leftReleased = false; // went up in this step
    bool rightReleased = false;
    bool leftPressed = false; // went down in this step
    bool rightPressed = false;
    // The left button itself, whatever clicks make of it: what strokes are drawn with.
    bool leftButtonHeld = false;
    bool leftButtonReleased = false;
    bool moved = false;  // the window's last message was a mouse move
    int32_t wheelUp = 0; // 2 after a notch; each update lowers it, so one step sees it
    int32_t wheelDown = 0;
    bool suppress = false;

private:
    enum class HandOn { None, Asked, Waiting, Due };
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };

    // The button as this step reads it, from its presses waiting and its state now; the point
    // where the press this step takes went down, when its message told it.
    static bool StepButton(int key, bool previous, std::deque<Point>& downs,
                           std::optional<Point>& point);

    // Where the cursor may go in full screen: inside the screen by the cursor's frame.
    void ClampToScreen(int& messageX, int& messageY) const;
    // The point a mouse message carries, in the game's coordinates, kept where the cursor may go.
    void PointOfMessage(int64_t lParam, float& pointX, float& pointY) const;
    // The left button as clicks take it, from the button's own flags of this update.
    void TakeLeftClick(bool buttonPressed, bool strokesMayStart);
    // The left button reads as pressed in this step; when it is up by the next, as released
    // then.
    void MakeClick();

    // The buttons as the last update without suppression saw them.
    bool previousLeft = false;
    bool previousRight = false;
    bool strokesExpected = false;
    // A press waiting to be known as a click or a stroke, from where it went down.
    bool pressWaits = false;
    bool pressStroked = false;
    float pressX = 0.0f;
    float pressY = 0.0f;
    // A click made here owes its release, which suppression would not report.
    bool releaseOwed = false;
    HandOn handOn = HandOn::None;
    // Where the left button last went down, as its message tells, and where the press handed
    // on went down.
    float downX = 0.0f;
    float downY = 0.0f;
    float handedOnX = 0.0f;
    float handedOnY = 0.0f;
    // Where each press not yet taken went down, oldest first, as the buttons' messages tell.
    std::deque<Point> leftDowns;
    std::deque<Point> rightDowns;
    // The pointer is held for the step of a press or a handed-on click only.
    bool pointerHeldForClick = false;
    // Where the window's messages put the pointer, and whether x and y are held elsewhere.
    float windowX = 0.0f;
    float windowY = 0.0f;
    bool pointerHeld = false;
};

// The mouse of the game.
extern MouseState Mouse;
