/*
 * Opens a real windowed OpenGL device and checks that OpenGL's texture-environment combine for
 * colour and alpha matches what the device reports for stage 0's ColorOp and AlphaOp. The test
 * skips itself when no window or context can be had.
 */
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlDevice.h"
#include "platform/os/Messages.h"
#include "platform/os/Seams.h"
#include "platform/os/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// A device just made has told OpenGL the texture operations it says it has: a draw before the
// game sets any of them combines as the device's own states say.

namespace {

// Hands every message to default window handling, since the test needs a window but no replies.
int64_t LeaveMessagesToTheWindow(Window* window, uint32_t id, uint64_t wParam, int64_t lParam) {
    return DefWindowProc(window, id, wParam, lParam);
}

// The test maps kTextureOpSelectArg1 to GL_REPLACE and every other operation to GL_MODULATE.
GLint CombineOf(uint32_t operation) {
    return operation == kTextureOpSelectArg1 ? GL_REPLACE : GL_MODULATE;
}

TEST(GlDeviceStartTest, OpenGlCombinesAsTheNewDevicesTextureOperationsSay) {
    // The last argument 0 keeps any video driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ResetSeams();
    Seams().desktop = DesktopMode{1920, 1080, false};
    RegisterWindowClass("DeviceStart", LeaveMessagesToTheWindow);
    Window* const window = CreateWindow("DeviceStart", "DeviceStart", 320, 240, false);
    if (window == nullptr) {
        GTEST_SKIP() << "no display for a window: the OpenGL tests did not run";
    }
    PresentParameters parameters;
    parameters.windowed = true;
    std::unique_ptr<GraphicsDevice> device;
    if (GlDevice::Create(window, parameters, device) != kGfxOk) {
        // The window is destroyed here because the skip leaves the test before the cleanup at its
        // end.
        DestroyWindow(window);
        GTEST_SKIP() << "no OpenGL context: the OpenGL tests did not run";
    }
    uint32_t colour = 0;
    uint32_t alpha = 0;
    ASSERT_EQ(device->GetTextureStageState(0, TextureStageState::ColorOp, colour), kGfxOk);
    ASSERT_EQ(device->GetTextureStageState(0, TextureStageState::AlphaOp, alpha), kGfxOk);
    GLint openGlColour = 0;
    GLint openGlAlpha = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &openGlColour);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, &openGlAlpha);
    EXPECT_EQ(openGlColour, CombineOf(colour));
    EXPECT_EQ(openGlAlpha, CombineOf(alpha));
    // The device goes before the window it draws into. The seams and messages are reset so later
    // tests start clean.
    device.reset();
    DestroyWindow(window);
    UnregisterWindowClass("DeviceStart");
    ClearMessages();
    ResetSeams();
}

} // namespace
