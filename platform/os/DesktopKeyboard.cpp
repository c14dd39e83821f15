#include "platform/os/DesktopKeyboard.h"

#include <SDL2/SDL.h>
// Xlib names a type "Window" and macros such as "None": this source alone sees it.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <array>
#include <cstring>
#include <initializer_list>

namespace {

Display* Connection(void* display) {
    return static_cast<Display*>(display);
}

bool IsAnyOf(Display* display, int keycode, std::initializer_list<KeySym> symbols) {
    for (const KeySym symbol : symbols) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        if (code != 0 && code == keycode) {
            return true;
        }
    }
    return false;
}

constexpr std::initializer_list<KeySym> kAltKeys = {XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R};
constexpr std::initializer_list<KeySym> kEnterKeys = {XK_Return, XK_KP_Enter};

} // namespace

DesktopKeyWatch::DesktopKeyWatch() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return;
    }
    Display* const opened = XOpenDisplay(nullptr);
    if (opened == nullptr) {
        return;
    }
    // Raw key events: every press and release on the server, whichever window has the keys.
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(opened, "XInputExtension", &inputExtension, &event, &error) ||
        XIQueryVersion(opened, &major, &minor) != Success) {
        XCloseDisplay(opened);
        return;
    }
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    XISetMask(bits.data(), XI_RawKeyPress);
    XISetMask(bits.data(), XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    XISelectEvents(opened, DefaultRootWindow(opened), &mask, 1);
    XSync(opened, False);
    // An Alt already held (from the player's Alt+F4, say) is in the keymap, not in the events.
    std::array<char, 32> keys{};
    XQueryKeymap(opened, keys.data());
    for (const KeySym alt : kAltKeys) {
        const KeyCode code = XKeysymToKeycode(opened, alt);
        altsHeldAtStart += code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0 ? 1 : 0;
    }
    display = opened;
}

DesktopKeyWatch::~DesktopKeyWatch() {
    if (display != nullptr) {
        XCloseDisplay(Connection(display));
    }
}

bool DesktopKeyWatch::LastEnterCameWithAlt() {
    if (display == nullptr) {
        return false;
    }
    Display* const server = Connection(display);
    // Every key event before this request has come once its answer has.
    XSync(server, False);
    int altsDown = altsHeldAtStart;
    bool enterWithAlt = false;
    while (XPending(server) > 0) {
        XEvent event;
        XNextEvent(server, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != inputExtension ||
            !XGetEventData(server, cookie)) {
            continue;
        }
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        const bool press = cookie->evtype == XI_RawKeyPress;
        if (IsAnyOf(server, raw->detail, kAltKeys)) {
            altsDown = press ? altsDown + 1 : (altsDown > 0 ? altsDown - 1 : 0);
        } else if (press && IsAnyOf(server, raw->detail, kEnterKeys)) {
            enterWithAlt = altsDown > 0;
        }
        XFreeEventData(server, cookie);
    }
    return enterWithAlt;
}
