/*
 * Keeps the game's view of the mouse. The window procedure feeds cursor points, press points,
 * wheel notches, leaves and activation into the fields. Once per step, Update takes the buttons
 * from the key presses waiting and sets edge flags from them. TakeLeftClick then reshapes the left
 * button's flags for presses that wait to be told apart from strokes and for presses handed on to
 * a screen beneath. The game's pointer follows the window's pointer unless it is held at a press
 * point.
 */
#include "engine/MouseState.h"

#include "engine/Application.h"
#include "platform/os/Keys.h"
#include "platform/os/Messages.h"

#include <algorithm>
#include <cmath>
#include <utility>

MouseState Mouse;

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

const MouseState::CursorFrameSource* cursorFrameSource = nullptr;

// Reads the low 16 bits as a signed number, so a point left of or above the window comes out
// negative: 0xFFFF gives -1.
int SignedHalf(uint64_t bits) {
    return static_cast<int16_t>(static_cast<uint16_t>(bits & 0xFFFF));
}

} // namespace

void MouseState::SetCursorFrameSource(const CursorFrameSource* source) {
    cursorFrameSource = source;
}

void MouseState::Update() {
    // The pointer held for last step's press is let go first, so the hold lasts one step.
    if (pointerHeldForClick) {
        pointerHeldForClick = false;
        LetGoOfPointer();
    }
    leftPressed = false;
    rightPressed = false;
    // Strokes are expected only when ExpectStrokes was called during the previous step; each
    // update clears the request.
    const bool strokesMayStart = strokesExpected;
    strokesExpected = false;
    const bool leftNow = KeyIsDown(kKeyLeftButton);
    const bool rightNow = KeyIsDown(kKeyRightButton);
    bool buttonPressed = false;
    if (suppress) {
        // Presses are taken in every step, so that none made while suppressed counts later.
        TakeKeyPress(kKeyLeftButton);
        TakeKeyPress(kKeyRightButton);
        leftDowns.clear();
        rightDowns.clear();
        leftHeld = false;
        rightHeld = false;
        leftButtonHeld = false;
    } else {
        std::optional<Point> leftPoint;
        std::optional<Point> rightPoint;
        const bool left = StepButton(kKeyLeftButton, previousLeft, leftDowns, leftPoint);
        const bool right = StepButton(kKeyRightButton, previousRight, rightDowns, rightPoint);
        // Edges are taken against the previous step's reading: a button down in both steps is
        // held, not pressed.
        buttonPressed = left && !previousLeft;
        leftPressed = buttonPressed;
        rightPressed = right && !previousRight;
        previousLeft = left;
        previousRight = right;
        // leftReleased compares against leftHeld as clicks left it, so a click made last step
        // reads as released here when the button is up.
        leftReleased = leftHeld && !left;
        rightReleased = rightHeld && !right;
        leftButtonReleased = leftButtonHeld && !left;
        leftHeld = left;
        rightHeld = right;
        leftButtonHeld = left;
        // The press acts where it went down: a hand already moving on does not carry it away.
        const std::optional<Point> point = leftPressed    ? leftPoint
                                           : rightPressed ? rightPoint
                                                          : std::nullopt;
        // A pointer already held elsewhere stays where it is, and the next update does not let it
        // go.
        if (point && !pointerHeld) {
            HoldPointer(point->x, point->y);
            pointerHeldForClick = true;
        }
    }
    if (!leftNow && !rightNow && suppress) {
        suppress = false;
        // Both are up now: the next press is a press, even in the very next step.
        previousLeft = false;
        previousRight = false;
    }
    // Runs while suppressed too, so a handed-on press and an owed release still come through.
    TakeLeftClick(buttonPressed, strokesMayStart);
    // A notch sets 2. This update makes it 1 for the step that follows, and the next update makes
    // it 0.
    if (wheelUp != 0) {
        --wheelUp;
    }
    if (wheelDown != 0) {
        --wheelDown;
    }
}

bool MouseState::StepButton(int key, bool previous, std::deque<Point>& downs,
                            std::optional<Point>& point) {
    // A point beyond the presses waiting belongs to a press already taken before its message
    // came.
    const std::size_t waiting = static_cast<std::size_t>(KeyPressesWaiting(key));
    while (downs.size() > waiting) {
        downs.pop_front();
    }
    // Example: two clicks inside one step read as pressed, released, pressed and released over
    // four steps.
    if (previous && waiting != 0) {
        return false; // the release between the press taken last step and the next one
    }
    if (!TakeOneKeyPress(key)) {
        return KeyIsDown(key);
    }
    // After trimming there are at most as many points as presses. When there are fewer, the press
    // taken gets no point.
    if (downs.size() == waiting) {
        point = downs.front();
        downs.pop_front();
    }
    return true;
}

void MouseState::TakeLeftClick(bool buttonPressed, bool strokesMayStart) {
    // Nothing for clicks in this step; a click made here before ends.
    const auto quiet = [this] {
        leftHeld = false;
        leftPressed = false;
        leftReleased = releaseOwed;
        releaseOwed = false;
    };
    switch (handOn) {
    case HandOn::Asked: // no screen ended on it
        handOn = HandOn::None;
        break;
    case HandOn::Waiting:
        handOn = HandOn::Due;
        pressWaits = false;
        quiet();
        return;
    case HandOn::Due:
        handOn = HandOn::None;
        pressWaits = false;
        // The handed-on click acts at the point HandOnPress recorded and holds the pointer there
        // for this step.
        HoldPointer(handedOnX, handedOnY);
        pointerHeldForClick = true;
        MakeClick();
        return;
    case HandOn::None:
        break;
    }
    if (pressWaits) {
        // Example: a press at (100,100) becomes a stroke once the pointer reaches (104,101) or
        // (96,100). The mark stays until the next waiting press begins.
        if (std::fabs(x - pressX) >= kStrokeStart || std::fabs(y - pressY) >= kStrokeStart) {
            pressStroked = true;
        }
        // While the button itself is down, clicks see nothing of it.
        if (leftButtonHeld) {
            quiet();
            return;
        }
        pressWaits = false;
        // A press that never moved far becomes a click in the step of its release; the click's
        // release follows in the next step.
        if (!pressStroked && leftButtonReleased) {
            MakeClick();
        } else {
            quiet();
        }
        return;
    }
    // A press made while strokes are expected waits, and clicks see nothing in its step.
    if (buttonPressed && strokesMayStart) {
        pressWaits = true;
        pressStroked = false;
        pressX = x;
        pressY = y;
        quiet();
        return;
    }
    // Suppression does not report a release; a click made here still owes its own.
    if (releaseOwed && !leftHeld) {
        leftReleased = true;
        releaseOwed = false;
    }
}

void MouseState::MakeClick() {
    leftHeld = true;
    leftPressed = true;
    leftReleased = false;
    releaseOwed = true;
}

void MouseState::ReleaseButtons() {
    leftHeld = false;
    rightHeld = false;
    leftPressed = false;
    rightPressed = false;
    leftReleased = true;
    rightReleased = true;
    leftButtonHeld = false;
    leftButtonReleased = true;
    // The button went up unseen: a waiting press is no click, and nothing is handed on.
    pressWaits = false;
    releaseOwed = false;
    handOn = HandOn::None;
}

// Leaves the previous states, waiting presses and recorded points alone, so the next update reads
// the buttons as before.
void MouseState::SpendStep() {
    leftHeld = false;
    rightHeld = false;
    leftPressed = false;
    rightPressed = false;
    leftReleased = false;
    rightReleased = false;
    leftButtonHeld = false;
    leftButtonReleased = false;
    wheelUp = 0;
    wheelDown = 0;
}

void MouseState::SuppressButtons() {
    suppress = true;
    pressWaits = false;
}

void MouseState::HandOnPress() {
    handOn = HandOn::Asked;
    // Uses the point of the last left-button-down message, not the current cursor.
    handedOnX = downX;
    handedOnY = downY;
}

bool MouseState::TakeHandedOnPress() {
    if (handOn != HandOn::Asked) {
        return false;
    }
    handOn = HandOn::None;
    return true;
}

void MouseState::RepeatPress() {
    handOn = HandOn::Waiting;
}

void MouseState::HoldPointer(float atX, float atY) {
    pointerHeld = true;
    x = atX;
    y = atY;
}

void MouseState::LetGoOfPointer() {
    if (pointerHeld) {
        pointerHeld = false;
        x = windowX;
        y = windowY;
    }
}

void MouseState::SetWindow(Window* window) {
    suppress = false;
    TrackMouseLeave(window);
}

void MouseState::TrackLeave() {
    TrackMouseLeave(App.window);
}

void MouseState::ClampToScreen(int& messageX, int& messageY) const {
    const CursorFrame frame =
        cursorFrameSource != nullptr ? cursorFrameSource->CurrentCursorFrame() : CursorFrame{};
    const int lowestX = frame.idle ? frame.rect.right : 0;
    const int lowestY = frame.idle ? frame.rect.bottom : 0;
    // Example: a 32 by 32 frame limits x to 0 through 1008 and y to 0 through 752. An idle
    // animation raises both lower bounds to 32. With no source, the bounds are the whole screen.
    messageX = std::max(std::min(messageX, kScreenWidth - frame.rect.right / 2), lowestX);
    messageY = std::max(std::min(messageY, kScreenHeight - frame.rect.bottom / 2), lowestY);
}

void MouseState::PointOfMessage(int64_t lParam, float& pointX, float& pointY) const {
    const uint64_t point = static_cast<uint64_t>(lParam);
    int messageX = SignedHalf(point);
    int messageY = SignedHalf(point >> 16);
    if (App.fullScreen) {
        ClampToScreen(messageX, messageY);
    }
    pointX = static_cast<float>(messageX);
    pointY = static_cast<float>(messageY);
}

void MouseState::OnWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
    case kMessageMouseMove: {
        // A leave is reported once, so the first move after a leave asks for the report again.
        if (windowX == kOutside) {
            TrackLeave();
        }
        PointOfMessage(lParam, windowX, windowY);
        if (!pointerHeld) {
            x = windowX;
            y = windowY;
        }
        break;
    }
    case kMessageLeftButtonDown:
        // The step that takes the press may see the pointer already gone on from there.
        PointOfMessage(lParam, downX, downY);
        leftDowns.push_back({downX, downY});
        break;
    case kMessageRightButtonDown: {
        Point point;
        PointOfMessage(lParam, point.x, point.y);
        rightDowns.push_back(point);
        break;
    }
    case kMessageMouseWheel:
        if (SignedHalf(wParam >> 16) > 0) {
            wheelUp = 2;
        } else {
            wheelDown = 2;
        }
        break;
    case kMessageMouseLeave:
        windowX = kOutside;
        windowY = kOutside;
        if (!pointerHeld) {
            x = kOutside;
            y = kOutside;
        }
        break;
    case kMessageActivateApp:
        // A nonzero wParam suppresses the buttons until both are up and asks for the leave report
        // again.
        if (wParam != 0) {
            SuppressButtons();
            TrackLeave();
        }
        break;
    default:
        break;
    }
}
