#include "platform/os/Window.h"

#include "platform/os/Messages.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

std::map<std::string, WindowProcedure> windowClasses;
std::vector<std::unique_ptr<Window>> windows;
bool videoStarted = false;

// The offscreen and dummy drivers have no desktop: nothing there minimises a window.
bool DesktopLess() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

} // namespace

bool InitVideo() {
    if (videoStarted) {
        return true;
    }
    // The game handles a close request and focus loss itself: SDL must neither quit on the last
    // window's close nor minimise a full-screen window behind the game's back.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    // The OpenGL library stays loaded for the whole run: the window is destroyed and made again
    // on every switch to and from full screen, and must not reload the driver each time. A run
    // without pixels draws nothing and loads no driver.
    if (!Seams().noPixels) {
        SDL_GL_LoadLibrary(nullptr);
    }
    videoStarted = true;
    return true;
}

bool RegisterWindowClass(const std::string& name, WindowProcedure procedure) {
    if (name.empty() || procedure == nullptr) {
        return false;
    }
    return windowClasses.emplace(name, procedure).second;
}

bool UnregisterWindowClass(const std::string& name) {
    const auto found = windowClasses.find(name);
    if (found == windowClasses.end()) {
        return false;
    }
    const bool inUse = std::any_of(windows.begin(), windows.end(),
                                   [&](const auto& window) { return window->ClassName() == name; });
    if (inUse) {
        return false;
    }
    windowClasses.erase(found);
    return true;
}

Window::Window(SDL_Window* window, std::string className, int clientWidth, int clientHeight)
    : window(window), className(std::move(className)), clientWidth(clientWidth),
      clientHeight(clientHeight) {}

Window::~Window() {
    SDL_DestroyWindow(window);
}

bool Window::IsFullScreen() const {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool Window::SetFullScreen(bool on) {
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        return false;
    }
    if (!on) {
        SDL_SetWindowSize(window, clientWidth, clientHeight);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    NoteWindowState();
    return true;
}

void Window::Show() {
    SDL_ShowWindow(window);
    NoteWindowState();
}

void Window::Hide() {
    SDL_HideWindow(window);
    NoteWindowState();
}

void Window::Minimise() {
    SDL_MinimizeWindow(window);
    minimiseAsked = true;
    NoteWindowState();
}

void Window::Restore() {
    SDL_RestoreWindow(window);
    minimiseAsked = false;
    NoteWindowState();
}

void Window::Focus() {
    SDL_RaiseWindow(window);
    // Raising alone leaves the keyboard where it was on some desktops; a window not yet mapped
    // is left to the desktop.
    if (IsVisible() && !IsMinimised()) {
        SDL_SetWindowInputFocus(window);
    }
}

bool Window::IsVisible() const {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
}

bool Window::IsMinimised() const {
    if (DesktopLess()) {
        return minimiseAsked;
    }
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Window::HasFocus() const {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::DrawableSize(int& width, int& height) const {
    // As OpenGL's drawable has it, and the same for a window made without OpenGL.
    SDL_GetWindowSizeInPixels(window, &width, &height);
}

PixelRect Window::DrawablePicture() const {
    int width = 0;
    int height = 0;
    DrawableSize(width, height);
    return LetterboxRect(width, height, clientWidth, clientHeight);
}

void Window::WindowToPicture(int windowX, int windowY, int& pictureX, int& pictureY) const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const PixelRect picture = LetterboxRect(width, height, clientWidth, clientHeight);
    if (picture.width <= 0 || picture.height <= 0) {
        pictureX = windowX;
        pictureY = windowY;
        return;
    }
    // Floor division keeps points on the bars left of and above the picture negative.
    const auto scaled = [](int offset, int size, int window) {
        const int64_t product = static_cast<int64_t>(offset) * size;
        const int64_t quotient = product / window;
        return static_cast<int>(product % window < 0 ? quotient - 1 : quotient);
    };
    pictureX = scaled(windowX - picture.x, clientWidth, picture.width);
    pictureY = scaled(windowY - picture.y, clientHeight, picture.height);
}

Window* CreateWindow(const std::string& className, const std::string& title, int clientWidth,
                     int clientHeight, bool fullScreen) {
    if (windowClasses.count(className) == 0 || clientWidth <= 0 || clientHeight <= 0 ||
        !InitVideo()) {
        return nullptr;
    }
    // A run without pixels has no OpenGL context to draw with (see GlDevice).
    Uint32 flags = Seams().noPixels ? SDL_WINDOW_HIDDEN : SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* native = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, clientWidth, clientHeight, flags);
    if (native == nullptr) {
        return nullptr;
    }
    SDL_ShowCursor(SDL_DISABLE);
    windows.push_back(
        std::unique_ptr<Window>(new Window(native, className, clientWidth, clientHeight)));
    NoteWindowState();
    return windows.back().get();
}

bool DestroyWindow(Window* window) {
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&](const auto& owned) { return owned.get() == window; });
    if (window == nullptr || found == windows.end()) {
        return false;
    }
    ForgetMessagesOf(window);
    windows.erase(found);
    NoteWindowState();
    return true;
}

bool IsWindow(const Window* window) {
    return window != nullptr && std::any_of(windows.begin(), windows.end(), [&](const auto& owned) {
               return owned.get() == window;
           });
}

Window* FindWindow(uint32_t nativeId) {
    for (const std::unique_ptr<Window>& window : windows) {
        if (SDL_GetWindowID(window->Native()) == nativeId) {
            return window.get();
        }
    }
    return nullptr;
}

Window* LatestWindow() {
    return windows.empty() ? nullptr : windows.back().get();
}

WindowProcedure ProcedureOf(const Window* window) {
    if (!IsWindow(window)) {
        return nullptr;
    }
    const auto found = windowClasses.find(window->ClassName());
    return found == windowClasses.end() ? nullptr : found->second;
}

std::optional<DesktopMode> DesktopDisplayMode() {
    if (Seams().desktop) {
        return Seams().desktop;
    }
    SDL_DisplayMode mode;
    if (!InitVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return std::nullopt;
    }
    return DesktopMode{mode.w, mode.h, false};
}

void NoteWindowState() {
    if (!Seams().windowReport) {
        return;
    }
    std::string state = "none";
    if (const Window* window = LatestWindow()) {
        state = window->IsFullScreen() ? "full-screen " : "window ";
        state += window->IsMinimised() ? "minimised" : window->IsVisible() ? "shown" : "hidden";
    }
    if (state != Seams().windowStateReported) {
        Seams().windowStateReported = state;
        Seams().windowReport(state);
    }
}

void ShowSystemCursor(bool show) {
    if (InitVideo()) {
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
}
