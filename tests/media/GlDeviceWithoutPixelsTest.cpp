#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlDevice.h"
#include "platform/os/Messages.h"
#include "platform/os/Seams.h"
#include "platform/os/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

// The OpenGL device in a run that draws no pixels keeps what the game can see of it as a device
// that draws: textures hold what was written, a lock reads it back, and the device stays
// healthy. Each test runs on a device that draws and on one made without pixels.

namespace {

int64_t IgnoreMessages(Window* window, uint32_t id, uint64_t wParam, int64_t lParam) {
    return DefWindowProc(window, id, wParam, lParam);
}

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

class GlDeviceWithoutPixelsTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ResetSeams();
        Seams().desktop = DesktopMode{1920, 1080, false};
        Seams().noPixels = GetParam();
        RegisterWindowClass("NoPixels", IgnoreMessages);
        window = CreateWindow("NoPixels", "NoPixels", 320, 240, false);
        if (window == nullptr) {
            GTEST_SKIP() << "no display for a window: the OpenGL tests did not run";
        }
        parameters.windowed = true;
        parameters.enableAutoDepthStencil = true;
        parameters.autoDepthStencilFormat = PixelFormat::D16;
        if (GlDevice::Create(window, parameters, device) != kGfxOk) {
            GTEST_SKIP() << "no OpenGL context: the OpenGL tests did not run";
        }
    }

    void TearDown() override {
        device.reset();
        DestroyWindow(window);
        UnregisterWindowClass("NoPixels");
        ClearMessages();
        ResetSeams();
    }

    std::unique_ptr<GfxTexture> MakeTexture(uint32_t width, uint32_t height,
                                            PixelFormat format = PixelFormat::A8R8G8B8) {
        std::unique_ptr<GfxTexture> texture;
        EXPECT_EQ(device->CreateTexture(width, height, 1, format, texture), kGfxOk);
        return texture;
    }

    // Every pixel of the texture, rows top to bottom, through a lock that only reads.
    static std::vector<uint32_t> Read(GfxTexture& texture) {
        LockedRect locked;
        EXPECT_EQ(texture.LockRect(0, locked, kLockReadOnly), kGfxOk);
        std::vector<uint32_t> pixels;
        for (uint32_t y = 0; y < texture.Height(); ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) +
                                                  static_cast<std::size_t>(y) * locked.pitch);
            pixels.insert(pixels.end(), row, row + texture.Width());
        }
        EXPECT_EQ(texture.UnlockRect(0), kGfxOk);
        return pixels;
    }

    // Writes pixel(x, y) to every pixel of rows [first, first + rows), through a lock of those
    // rows or of the whole level.
    template <typename Pixel>
    static void Write(GfxTexture& texture, uint32_t first, uint32_t rows, bool byRows,
                      Pixel pixel) {
        LockedRect locked;
        if (byRows) {
            ASSERT_EQ(texture.LockRows(first, rows, locked), kGfxOk);
        } else {
            ASSERT_EQ(texture.LockRect(0, locked, 0), kGfxOk);
        }
        for (uint32_t y = first; y < first + rows; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(
                static_cast<uint8_t*>(locked.bits) +
                static_cast<std::size_t>(y - (byRows ? first : 0)) * locked.pitch);
            for (uint32_t x = 0; x < texture.Width(); ++x) {
                row[x] = pixel(x, y);
            }
        }
        ASSERT_EQ(texture.UnlockRect(0), kGfxOk);
    }

    static uint64_t ContentOf(const GfxTexture& texture) {
        return dynamic_cast<const GlTexture&>(texture).Content();
    }

    Window* window = nullptr;
    PresentParameters parameters;
    std::unique_ptr<GraphicsDevice> device;
};

uint32_t Pattern(uint32_t x, uint32_t y) {
    return 0xFF000000u | (y << 8) | x;
}

} // namespace

TEST_P(GlDeviceWithoutPixelsTest, ATextureReadsBackWhatWasWrittenAndZerosElsewhere) {
    const std::unique_ptr<GfxTexture> texture = MakeTexture(8, 6);
    EXPECT_EQ(Read(*texture), std::vector<uint32_t>(48, 0u)) << "never written";

    // Rows 1 and 2 written through a lock of rows, the others not: those read as blank.
    Write(*texture, 1, 2, true, Pattern);
    std::vector<uint32_t> expected(48, 0u);
    for (uint32_t y = 1; y < 3; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            expected[y * 8 + x] = Pattern(x, y);
        }
    }
    EXPECT_EQ(Read(*texture), expected);

    // A lock of the whole level starts from what the texture holds; rows it leaves keep theirs.
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, 0), kGfxOk);
    auto* const pixels = static_cast<uint32_t*>(locked.bits);
    EXPECT_EQ(pixels[1 * 8 + 3], Pattern(3, 1));
    pixels[5 * 8 + 7] = 0x12345678u;
    ASSERT_EQ(texture->UnlockRect(0), kGfxOk);
    expected[5 * 8 + 7] = 0x12345678u;
    EXPECT_EQ(Read(*texture), expected);
}

TEST_P(GlDeviceWithoutPixelsTest, WritesNameNewContentAndReadsDoNot) {
    const std::unique_ptr<GfxTexture> texture = MakeTexture(4, 4);
    const uint64_t made = ContentOf(*texture);
    Read(*texture);
    EXPECT_EQ(ContentOf(*texture), made) << "a lock that reads";
    Write(*texture, 0, 4, false, Pattern);
    const uint64_t written = ContentOf(*texture);
    EXPECT_NE(written, made);
    Write(*texture, 2, 1, true, Pattern);
    EXPECT_NE(ContentOf(*texture), written);
}

TEST_P(GlDeviceWithoutPixelsTest, OpaqueFollowsTheAlphaWritten) {
    const std::unique_ptr<GfxTexture> texture = MakeTexture(4, 4);
    EXPECT_FALSE(texture->Opaque(0, 0, 4, 4)) << "blank";
    Write(*texture, 0, 4, false, [](uint32_t x, uint32_t) { return x < 3 ? 0xFF00FF00u : 0u; });
    EXPECT_TRUE(texture->Opaque(0, 0, 3, 4));
    EXPECT_FALSE(texture->Opaque(0, 0, 4, 4));
    // A texture without alpha samples as opaque whatever its top bytes hold.
    const std::unique_ptr<GfxTexture> solid = MakeTexture(4, 4, PixelFormat::X8R8G8B8);
    Write(*solid, 0, 4, false, [](uint32_t, uint32_t) { return 0u; });
    EXPECT_TRUE(solid->Opaque(0, 0, 4, 4));
}

// Nothing drawn ever reaches the frame without pixels: it reads, and copies, as opaque black.
// With pixels the frame is cleared first, so the two devices read alike.
TEST_P(GlDeviceWithoutPixelsTest, TheFrameReadsAndCopiesAsOpaqueBlack) {
    ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, 0, 1.0f, 0), kGfxOk);
    std::vector<uint32_t> frame;
    ASSERT_EQ(device->ReadBackBuffer({10, 20, 4, 3}, frame), kGfxOk);
    EXPECT_EQ(frame, std::vector<uint32_t>(12, kOpaqueBlack));

    const std::unique_ptr<GfxTexture> texture = MakeTexture(4, 4);
    Write(*texture, 0, 4, false, [](uint32_t, uint32_t) { return 0x80FFFFFFu; });
    ASSERT_EQ(device->CopyBackBufferToTexture({0, 0, 2, 2}, *texture, 1, 1), kGfxOk);
    std::vector<uint32_t> expected(16, 0x80FFFFFFu);
    for (const uint32_t index : {5u, 6u, 9u, 10u}) {
        expected[index] = kOpaqueBlack;
    }
    EXPECT_EQ(Read(*texture), expected);
}

// The device a run without pixels sees is a healthy one: it presents, and it is reset to
// another size.
TEST_P(GlDeviceWithoutPixelsTest, TheDevicePresentsAndResets) {
    EXPECT_EQ(device->TestCooperativeLevel(), kGfxOk);
    ASSERT_EQ(device->BeginScene(), kGfxOk);
    ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, 0, 1.0f, 0), kGfxOk);
    ASSERT_EQ(device->EndScene(), kGfxOk);
    EXPECT_EQ(device->Present(), kGfxOk);
    PresentParameters larger = parameters;
    larger.backBufferWidth = 640;
    larger.backBufferHeight = 480;
    ASSERT_EQ(device->Reset(larger), kGfxOk);
    EXPECT_EQ(device->TestCooperativeLevel(), kGfxOk);
    ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, 0, 1.0f, 0), kGfxOk);
    std::vector<uint32_t> corner;
    ASSERT_EQ(device->ReadBackBuffer({636, 476, 4, 4}, corner), kGfxOk);
    EXPECT_EQ(corner, std::vector<uint32_t>(16, kOpaqueBlack));
    EXPECT_EQ(device->ReadBackBuffer({638, 478, 4, 4}, corner), kGfxInvalidCall);
    EXPECT_EQ(device->Present(), kGfxOk);
}

INSTANTIATE_TEST_SUITE_P(Pixels, GlDeviceWithoutPixelsTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "WithoutPixels" : "WithPixels";
                         });
