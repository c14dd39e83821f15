/*
 * Offers the OpenGL graphics system: fixed capabilities, the desktop's display mode, and device
 * creation handed to GlDevice::Create.
 */
#include "platform/gfx/GlSystem.h"

#include "platform/gfx/GlDevice.h"
#include "platform/os/Window.h"

#include <optional>

namespace {

class GlSystem : public GraphicsSystem {
public:
    GfxResult GetDeviceCaps(DeviceCaps& caps) override {
        // Both texture sides report the device's one maximum.
        caps = DeviceCaps{kDevCapsHardwareTransformAndLight, GlDevice::kMaxTextureSide,
                          GlDevice::kMaxTextureSide};
        return kGfxOk;
    }

    GfxResult GetAdapterDisplayMode(DisplayMode& mode) override {
        const std::optional<DesktopMode> desktop = DesktopDisplayMode();
        if (!desktop) {
            return kGfxNotAvailable;
        }
        // The desktop mode is reported as 32-bit without alpha.
        mode = DisplayMode{static_cast<uint32_t>(desktop->width),
                           static_cast<uint32_t>(desktop->height), PixelFormat::X8R8G8B8};
        return kGfxOk;
    }

    GfxResult CreateDevice(Window* window, uint32_t, PresentParameters& parameters,
                           std::unique_ptr<GraphicsDevice>& device) override {
        // The adapter number is ignored.
        return GlDevice::Create(window, parameters, device);
    }
};

} // namespace

std::unique_ptr<GraphicsSystem> CreateGlSystem() {
    // Video must start before the system exists; otherwise the caller gets null.
    if (!InitVideo()) {
        return nullptr;
    }
    return std::make_unique<GlSystem>();
}
