/*
 * Shared fixtures and helpers for the media tests. ResetMedia returns the media layer's globals to
 * a start state, and both fixtures call it in SetUp and TearDown, so each test begins and ends
 * with no font, animation, string or texture left over. RecordingMediaTest puts the renderer on a
 * recording device fed by its script, while OpenGlMediaTest opens a window, initialises the
 * renderer on it and begins a frame, skipping the test when no window or context can be had. The
 * image helpers build ARGB images pixel by pixel and turn them into PNG or JPEG byte strings that
 * tests write into their temporary folder.
 */
#include "tests/media/MediaTestSupport.h"

#include "engine/Application.h"
#include "engine/Exception.h"
#include "engine/profile.h"
#include "media/AnimPlayer.h"
#include "media/AnimationCache.h"
#include "media/BitmapFont.h"
#include "media/Renderer.h"
#include "media/StringTable.h"
#include "media/TextureManager.h"
#include "platform/os/Messages.h"
#include "platform/os/Seams.h"
#include "platform/os/Window.h"

#include <cstdlib>

void ResetMedia() {
    // In the order of the application's shutdown: nothing holds a texture once they go.
    for (FontSlot* font : {&MainFont, &MenuFont, &TooltipFont, &CutsceneFont, &MenuHiFont}) {
        font->reset();
    }
    AnimationCache::Clear();
    CursorAnim = AnimPlayer();
    HeldItemAnim = AnimPlayer();
    ToolCursorAnim = AnimPlayer();
    HeldItemShown = false;
    ToolCursorShown = false;
    StringTable::Clear();
    TextureManager::ReleaseAll();
    Renderer::Shutdown();
    // Assigning a default-constructed state after Shutdown means the next Init starts from default
    // fields, whatever Shutdown kept.
    Renderer::State() = RenderDevice();
    // An empty factory is set so that a device factory installed by an earlier test does not stay
    // in place.
    SetGraphicsSystemFactory({});
    App = Application();
    ResetSeams();
    ProfileReset();
}

// Pixels are stored row by row at index y * width + x: in a 32-wide image, (3, 2) lands at 67. The
// size_t casts keep width * height from being worked out in 32 bits.
Image MakeImage(uint32_t width, uint32_t height,
                const std::function<uint32_t(uint32_t, uint32_t)>& pixel) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            image.pixels[static_cast<std::size_t>(y) * width + x] = pixel(x, y);
        }
    }
    return image;
}

Image SolidImage(uint32_t width, uint32_t height, uint32_t argb) {
    return MakeImage(width, height, [argb](uint32_t, uint32_t) { return argb; });
}

// The range constructor copies every byte, zeros included, so the string carries the encoded file
// unchanged into folder.Write.
std::string PngFile(const Image& image) {
    const std::vector<uint8_t> bytes = EncodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

std::string JpegFile(const Image& image) {
    const std::vector<uint8_t> bytes = EncodeJpeg(image, 95);
    return std::string(bytes.begin(), bytes.end());
}

FontPage TestFontPage() {
    // Clear texels keep white RGB and differ from kWhite only in alpha, so a glyph's clear part
    // shows up only through blending or the alpha channel.
    constexpr uint32_t kClear = 0x00FFFFFFu;
    FontPage page;
    page.image = MakeImage(32, 8, [](uint32_t x, uint32_t y) {
        // The branches follow the glyph rectangles left to right: columns 0 to 3, 4 to 9, 10 to
        // 14, and everything from 15 on, which is the space glyph and the unused rest of the page
        // up to column 31.
        if (x < 4) {
            return kWhite;
        }
        if (x < 10) {
            return x < 7 ? kWhite : kClear;
        }
        if (x < 15) {
            return y < 4 ? kWhite : kClear;
        }
        return kClear;
    });
    // The records' position and size columns match the rectangles painted above: 'B' at x 4 and 6
    // wide covers columns 4 to 9.
    page.records = "65 A 0 0 4 8\n"
                   "66 B 4 0 6 8\n"
                   "67 C 10 0 5 8\n"
                   "32 _ 15 0 3 8\n"
                   "spacing 1\n";
    return page;
}

void WriteFontPage(const TempFolder& folder, const std::string& stem, const FontPage& page) {
    folder.Write(stem + ".png", PngFile(page.image));
    folder.Write(stem + ".fnt", page.records);
}

void RecordingMediaTest::SetUp() {
    // Resetting first as well as in TearDown clears whatever a test that stopped part way may have
    // left.
    ResetMedia();
    UseRecordingGraphics(script);
    Seams().desktop = DesktopMode{1920, 1080, false};
}

void RecordingMediaTest::TearDown() {
    ResetMedia();
}

void RecordingMediaTest::InitRenderer(bool windowed) {
    Renderer::Init(1024, 768, PixelFormat::X8R8G8B8, nullptr, windowed);
}

// Rows are copied one at a time because the lock's pitch can be wider than Width() * 4 bytes; the
// read-only lock leaves the texture's contents as they were.
std::vector<uint32_t> RecordingMediaTest::TexturePixels(GfxTexture& texture) {
    LockedRect locked;
    EXPECT_EQ(texture.LockRect(0, locked, kLockReadOnly), kGfxOk);
    std::vector<uint32_t> pixels(static_cast<std::size_t>(texture.Width()) * texture.Height());
    for (uint32_t y = 0; y < texture.Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(locked.bits) + static_cast<std::size_t>(y) * locked.pitch);
        std::copy(row, row + texture.Width(),
                  pixels.begin() + static_cast<std::ptrdiff_t>(y * texture.Width()));
    }
    texture.UnlockRect(0);
    return pixels;
}

namespace {

int64_t IgnoreMessages(Window* window, uint32_t id, uint64_t wParam, int64_t lParam) {
    return DefWindowProc(window, id, wParam, lParam);
}

} // namespace

void OpenGlMediaTest::SetUp() {
    // Headless unless the caller chose a video driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ResetMedia();
    // The headless display is small; the game would be forced into full screen on it.
    Seams().desktop = DesktopMode{1920, 1080, false};
    RegisterWindowClass("Orvex", IgnoreMessages);
    OpenWindow(false);
    // GTEST_SKIP ends SetUp here, so the renderer is never initialised without a window.
    if (window == nullptr) {
        GTEST_SKIP() << "no display for a window: the OpenGL tests did not run";
    }
    try {
        Renderer::Init(1024, 768, PixelFormat::X8R8G8B8, window, true);
    } catch (const Exception& exception) {
        GTEST_SKIP() << "no OpenGL context (" << exception.Text()
                     << "): the OpenGL tests did not run";
    }
    BeginFrame();
}

void OpenGlMediaTest::TearDown() {
    // The media layer, renderer included, is reset before its window is destroyed.
    ResetMedia();
    DestroyWindow(window);
    UnregisterWindowClass("Orvex");
    ClearMessages();
}

void OpenGlMediaTest::OpenWindow(bool fullScreen) {
    window = CreateWindow("Orvex", "Orvex", 1024, 768, fullScreen);
    if (window != nullptr) {
        window->Show();
    }
}

void OpenGlMediaTest::BeginFrame() {
    ASSERT_EQ(Renderer::Clear(), kGfxOk);
    ASSERT_EQ(Renderer::BeginScene(), kGfxOk);
}

uint32_t OpenGlMediaTest::Pixel(int x, int y) {
    std::vector<uint32_t> pixels;
    // A 1 x 1 rectangle reads one back-buffer pixel; on a failed read the empty vector gives 0
    // instead of an index past its end.
    EXPECT_EQ(Renderer::State().device->ReadBackBuffer({x, y, 1, 1}, pixels), kGfxOk);
    return pixels.empty() ? 0 : pixels[0];
}

// Only red, green and blue are compared; alpha is never checked.
void OpenGlMediaTest::ExpectPixel(int x, int y, uint32_t expected, int tolerance) {
    const uint32_t actual = Pixel(x, y);
    SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ") is " << std::hex << actual
                                    << ", expected " << expected);
    EXPECT_NEAR(Red(actual), Red(expected), tolerance);
    EXPECT_NEAR(Green(actual), Green(expected), tolerance);
    EXPECT_NEAR(Blue(actual), Blue(expected), tolerance);
}

void OpenGlMediaTest::DrawHalfPassingAlphaTest(TextureHandle& handle, float z) {
    // Each texel is the alpha shifted to the top byte over white: x = 5 gives 200 << 24 |
    // 0xFFFFFF, which is 0xC8FFFFFF.
    WriteFile("half.png", PngFile(MakeImage(8, 8, [](uint32_t x, uint32_t) {
                  return (x < 4 ? 100u : 200u) << 24 | 0xFFFFFFu;
              })));
    ASSERT_TRUE(TextureManager::Load(handle, "half.png"));
    Renderer::SetAlphaBlendEnable(false);
    Renderer::SetAlphaTest(true, 150, false);
    DrawQuad(0, 0, z, 8, 8, 0, 0, 1, 1, &handle, 0, 1, 1, nullptr, 0, 0);
    Renderer::SetAlphaTest(false, 0, false);
    Renderer::SetAlphaBlendEnable(true);
}

// The colour's own alpha byte is dropped; the quad's opacity comes only from the alpha argument.
// Each channel is scaled to 0 to 1: 0x80 becomes 128 / 255, about 0.502.
void OpenGlMediaTest::Fill(float x, float y, float width, float height, uint32_t argb, float z,
                           float alpha) {
    const QuadColour colour{static_cast<float>(Red(argb)) / 255.0f,
                            static_cast<float>(Green(argb)) / 255.0f,
                            static_cast<float>(Blue(argb)) / 255.0f};
    Renderer::DrawImage(x, y, z, width, height, 0, 0, 1, 1, nullptr, 0, alpha, 1, &colour, 0, 0);
}
