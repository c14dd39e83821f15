#include "platform/os/DesktopKeyboard.h"

#include <SDL2/SDL.h>
// Xlib names a type "Window" and macros such as "None": this source alone sees it.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstring>
#include <initializer_list>

bool AltHeldOnTheDesktop() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    char keys[32] = {};
    XQueryKeymap(display, keys);
    bool held = false;
    for (const KeySym alt : {XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R}) {
        const KeyCode code = XKeysymToKeycode(display, alt);
        held = held || (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0);
    }
    XCloseDisplay(display);
    return held;
}
