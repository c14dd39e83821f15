#include "platform/os/MessageBox.h"

#include "platform/os/DesktopKeyboard.h"
#include "platform/os/MessageBoxText.h"
#include "platform/os/Messages.h"
#include "platform/os/Window.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace {

// The game's window under a box, as the box found it.
struct UnderTheBox {
    Window* window = nullptr;
    bool minimised = false;
    bool focused = false;
};

// Boxes open now: a box over a box takes nothing more from the window.
int boxesOpen = 0;

// A box takes the focus from the window under it, and the window is told so as a desktop tells
// it, naming the box as what took it: the game's own box is not the player leaving. Told here,
// while the box opens, because on the desktops the window's own events wait until it is closed.
UnderTheBox OpenOver(Window* window) {
    UnderTheBox under;
    if (boxesOpen++ > 0) {
        return under;
    }
    // A hidden window (the game shutting down shows its error alone) has no focus to give.
    if (window == nullptr || !window->IsVisible()) {
        return under;
    }
    under.window = window;
    under.minimised = under.window->IsMinimised();
    under.focused = under.window->HasFocus();
    DispatchMessage({under.window, kMessageActivate, kActivateInactive, kActivateOwnBox});
    return under;
}

// The box is gone: the window is as it was before, shown and not minimised (whatever a desktop
// did with it while the box was up), with the focus back, and is told so.
void CloseOver(const UnderTheBox& under) {
    --boxesOpen;
    if (!IsWindow(under.window)) {
        return;
    }
    Window& window = *under.window;
    if (!under.minimised) {
        if (window.IsMinimised()) {
            window.Restore();
        }
        if (!window.IsVisible()) {
            window.Show(); // a desktop that took it off the screen for the box
        }
        if (under.focused) {
            window.Focus();
        }
    }
    // No desktop gives the focus to a window it keeps minimised.
    if (!window.IsMinimised()) {
        DispatchMessage({&window, kMessageActivate, kActivateActive, kActivateOwnBox});
    }
}

// The desktop's box, over the parent when there is one.
std::optional<MessageBoxAnswer> ShowSystemBox(Window* parent, const std::string& text,
                                              const std::string& caption, MessageBoxButtons buttons,
                                              MessageBoxIcon icon) {
    const bool question = buttons == MessageBoxButtons::YesNo;

    Uint32 flags = 0;
    if (icon == MessageBoxIcon::Error) {
        flags = SDL_MESSAGEBOX_ERROR;
    } else if (icon == MessageBoxIcon::Warning) {
        flags = SDL_MESSAGEBOX_WARNING;
    } else if (icon == MessageBoxIcon::Information) {
        flags = SDL_MESSAGEBOX_INFORMATION;
    }
    const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         static_cast<int>(MessageBoxAnswer::Ok), "OK"}};
    const SDL_MessageBoxButtonData questionButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(MessageBoxAnswer::Yes), "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(MessageBoxAnswer::No), "No"}};
    // In lines that the box can hold on the screen: it wraps nothing itself.
    const std::string lines = FitMessageBoxText(text);
    SDL_MessageBoxData box{};
    box.flags = flags;
    box.window = parent != nullptr ? parent->Native() : nullptr;
    box.title = caption.c_str();
    box.message = lines.c_str();
    box.numbuttons = question ? 2 : 1;
    box.buttons = question ? questionButtons : okButtons;
    int chosen = -1;
    // The box takes Enter as its default whatever else is held: which Enter it was is told by
    // the keys as the X server saw them.
    DesktopKeyWatch keys;
    const int failed = SDL_ShowMessageBox(&box, &chosen);
    TakeEventsAfterOwnBox();
    if (failed != 0) {
        return std::nullopt;
    }
    if (chosen < 0) {
        // A box closed without a button counts as its escape button.
        return question ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
    }
    return AnswerTaken(static_cast<MessageBoxAnswer>(chosen), buttons, keys.LastEnterCameWithAlt());
}

} // namespace

std::optional<MessageBoxAnswer> TryShowMessageBox(Window* owner, const std::string& text,
                                                  const std::string& caption,
                                                  MessageBoxButtons buttons, MessageBoxIcon icon) {
    PlatformSeams& seams = Seams();
    if (seams.windowReport) {
        seams.windowReport("box " + caption);
    }
    // A box with no owner still goes over the game's window, where the player looks.
    Window* const over = IsWindow(owner) ? owner : LatestWindow();
    const UnderTheBox under = OpenOver(over);
    std::optional<MessageBoxAnswer> answer;
    if (seams.messageBoxAnswer) {
        seams.messageBoxesShown.push_back(caption + ": " + text);
        answer = MessageBoxAnswer::Ok;
        if (buttons == MessageBoxButtons::YesNo) {
            answer = *seams.messageBoxAnswer == MessageBoxAnswer::Yes ? MessageBoxAnswer::Yes
                                                                      : MessageBoxAnswer::No;
        }
        answer = AnswerTaken(*answer, buttons, seams.messageBoxAltEnter);
    } else {
        answer = ShowSystemBox(over, text, caption, buttons, icon);
    }
    CloseOver(under);
    return answer;
}

MessageBoxAnswer ShowMessageBox(Window* owner, const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon) {
    if (const std::optional<MessageBoxAnswer> answer =
            TryShowMessageBox(owner, text, caption, buttons, icon)) {
        return *answer;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
}

MessageBoxAnswer AnswerTaken(MessageBoxAnswer chosen, MessageBoxButtons buttons, bool altHeld) {
    if (buttons == MessageBoxButtons::YesNo && chosen == MessageBoxAnswer::Yes && altHeld) {
        return MessageBoxAnswer::No;
    }
    return chosen;
}
