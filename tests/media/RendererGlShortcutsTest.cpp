// The OpenGL device draws most quads without the depth buffer, their depth owed, a texture
// under white vertices as the texture alone, opaque colours blended by their alpha as a copy,
// and a frame that begins as the one before from the pixels that beginning left. Frames made as
// the game makes its own are drawn
// with those shortcuts and with every draw as its states ask (the drawAsAsked seam): each read
// of the frame must be the same, byte for byte.

#include "engine/Application.h"
#include "media/ImageKernels.h"
#include "media/Renderer.h"
#include "media/TextureManager.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/os/Seams.h"
#include "tests/media/MediaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace {

constexpr PixelRect kWholeFrame{0, 0, 1024, 768};
constexpr QuadColour kGreenishTint{0.5f, 1.0f, 0.25f};

class RendererGlShortcutsTest : public OpenGlMediaTest {
protected:
    // Texture filtering on, as the game's option has it by default.
    void SetUp() override {
        OpenGlMediaTest::SetUp();
        App.textureFiltering = true;
    }
    void TearDown() override {
        App.textureFiltering = filteringBefore;
        OpenGlMediaTest::TearDown();
    }

    // Reads of the frames below, each of the whole back buffer.
    std::vector<std::vector<uint32_t>> DrawFrames() {
        WriteFile("shade.png", PngFile(MakeImage(16, 12, [](uint32_t x, uint32_t y) {
                      return 0xFF000000u | (x * 15) << 16 | (y * 20) << 8 | ((x + y) * 7);
                  })));
        // A sprite's picture: opaque in its middle, faded and clear towards its edges.
        WriteFile("sprite.png", PngFile(MakeImage(16, 16, [](uint32_t x, uint32_t y) {
                      const uint32_t edge = std::min(std::min(x, 15 - x), std::min(y, 15 - y));
                      return std::min(255u, edge * 60) << 24 | (x * 16) << 16 | 0x80 << 8 |
                             (y * 16);
                  })));
        // Opaque throughout; and opaque only in the left half of its rows below the fourth.
        WriteFile("tile.png", PngFile(MakeImage(16, 16, [](uint32_t x, uint32_t y) {
                      return 0xFF000000u | (y * 16) << 16 | (x * 16) << 8 | 0x30;
                  })));
        WriteFile("half.png", PngFile(MakeImage(16, 16, [](uint32_t x, uint32_t y) {
                      return (x < 8 && y >= 4 ? 0xFF000000u : 0u) | (x * 16) << 16 |
                             (y * 16) << 8 | 0x40;
                  })));
        TextureHandle shade;
        TextureHandle sprite;
        TextureHandle tile;
        TextureHandle half;
        EXPECT_TRUE(TextureManager::Load(shade, "shade.png"));
        EXPECT_TRUE(TextureManager::Load(sprite, "sprite.png"));
        EXPECT_TRUE(TextureManager::Load(tile, "tile.png"));
        EXPECT_TRUE(TextureManager::Load(half, "half.png"));
        // The renderer was made before the option was set.
        Renderer::SetTextureFilter(true);
        std::vector<std::vector<uint32_t>> reads;
        const auto read = [&reads] {
            reads.emplace_back();
            EXPECT_EQ(Renderer::State().device->ReadBackBuffer(kWholeFrame, reads.back()), kGfxOk);
        };

        // A location: its picture far behind, filtered and scaled to the screen, then its
        // things, far to near and near to far, plain, tinted, faded, turned and glowing.
        DrawQuad(0, 0, -900, 1024, 768, 0, 0, 1, 1, &shade, 0, 1, 1, nullptr, 0, 0);
        for (int i = 0; i < 40; ++i) {
            const auto x = static_cast<float>(i % 10 * 97);
            const auto y = static_cast<float>(i / 10 * 181);
            const auto z = static_cast<float>(i % 7 * 100 - 300);
            DrawQuad(x, y, z, 150, 150, 0, 0, 1, 1, &sprite, static_cast<float>(i % 3) * 0.4f,
                     i % 4 == 0 ? 0.6f : 1.0f, 1, i % 5 == 0 ? &kGreenishTint : nullptr, 75, 75);
        }
        Renderer::SetBlendMode(Renderer::kBlendModeAdd);
        DrawQuad(300, 200, 450, 300, 200, 0, 0, 1, 1, &sprite, 0, 0.7f, 1, nullptr, 0, 0);
        Renderer::SetBlendMode(Renderer::kBlendModeAlpha);
        // Alpha-tested things, as a mask draws, the second partly behind the first.
        Renderer::SetAlphaTest(true, 128, false);
        DrawQuad(600, 400, 200, 200, 200, 0, 0, 1, 1, &sprite, 0, 1, 1, nullptr, 0, 0);
        DrawQuad(650, 450, 100, 200, 200, 0, 0, 1, 1, &sprite, 0, 1, 1, &kGreenishTint, 0, 0);
        Renderer::SetAlphaTest(false, 0, false);
        Renderer::DrawDebugText(20.0f, 700.0f, "shortcuts", 1.0f, 1.0f, 0.5f, 1.0f);
        read();

        // A mini-game over it: the blurred location drawn whatever the depth, its own picture
        // and its pieces, some behind others.
        TextureHandle blurred = Renderer::CaptureBlurredScreen();
        Renderer::SetRenderState(RenderState::ZFunc, kCompareAlways);
        Renderer::SetZWriteEnable(false);
        DrawQuad(0, 0, 120, 1024, 768, 0, 0, 1, 0.75f, &blurred, 0, 0.6f, 1, nullptr, 0, 0);
        Renderer::SetZWriteEnable(true);
        Renderer::SetRenderState(RenderState::ZFunc, kCompareLessEqual);
        DrawQuad(192, 104, 200, 640, 560, 0, 0, 1, 1, &shade, 0, 1, 1, nullptr, 0, 0);
        for (int i = 0; i < 30; ++i) {
            DrawQuad(static_cast<float>(200 + i % 6 * 100), static_cast<float>(120 + i / 6 * 100),
                     static_cast<float>(300 + (i * 37) % 200), 130, 130, 0, 0, 1, 1, &sprite, 0,
                     1, 1, i % 2 == 0 ? nullptr : &kGreenishTint, 0, 0);
        }
        read();

        // The next frame drawn over this one without a clear meets the depth it left; then
        // more small quads than the device owes, and a quad behind them all.
        EXPECT_EQ(Renderer::EndScene(), kGfxOk);
        EXPECT_EQ(Renderer::Present(), kGfxOk);
        EXPECT_EQ(Renderer::BeginScene(), kGfxOk);
        Fill(100, 100, 824, 568, kGreen, 250, 0.8f);
        for (int i = 0; i < 1500; ++i) {
            Fill(static_cast<float>(i % 60 * 17), static_cast<float>(i / 60 * 30), 9, 9,
                 i % 2 == 0 ? kRed : kBlue, 400);
        }
        Fill(0, 0, 1024, 768, kWhite, 350);
        read();

        // A cleared frame whose draws test no depth.
        EXPECT_EQ(Renderer::Clear(), kGfxOk);
        Renderer::SetRenderState(RenderState::ZEnable, 0);
        DrawQuad(0, 0, 500, 1024, 768, 0, 0, 1, 1, &shade, 0, 1, 1, nullptr, 0, 0);
        DrawQuad(100, 100, -500, 400, 400, 0, 0, 1, 1, &sprite, 0.3f, 1, 1, nullptr, 0, 0);
        Renderer::SetRenderState(RenderState::ZEnable, 1);
        read();

        // Blending that leaves the colour drawn as it is: small opaque pictures, plain and
        // tinted, and opaque fills; then the same with some faded, where it does not.
        for (const float faded : {1.0f, 0.6f}) {
            EXPECT_EQ(Renderer::Clear(), kGfxOk);
            DrawQuad(0, 0, -500, 1024, 768, 0, 0, 1, 1, &sprite, 0, 1, 1, nullptr, 0, 0);
            for (int i = 0; i < 24; ++i) {
                const auto x = static_cast<float>(i % 8 * 120 + 10);
                const auto y = static_cast<float>(i / 8 * 110 + 10);
                const QuadColour* tint = i % 3 == 1 ? &kGreenishTint : nullptr;
                const float alpha = i % 4 == 3 ? faded : 1.0f;
                DrawQuad(x, y, 300, 100, 90, 0, 0, 1, 1, &tile, 0, alpha, 1, tint, 0, 0);
                Fill(x + 30, y + 30, 70, 50, i % 2 == 0 ? kRed : kBlue, 400, alpha);
            }
            // Added, not blended: the colour beneath counts whatever the alpha.
            Renderer::SetBlendMode(Renderer::kBlendModeAdd);
            DrawQuad(400, 300, 450, 200, 100, 0, 0, 1, 1, &tile, 0, 1, 1, nullptr, 0, 0);
            Renderer::SetBlendMode(Renderer::kBlendModeAlpha);
            read();
        }
        // The opaque part of a picture one to one (sampled by points), scaled (filtered, which
        // mixes in the clear row above it), a fraction of a pixel across, then down, and the
        // whole picture; each read apart, so that each is drawn on its own.
        DrawQuad(40, 400, 450, 7, 8, 0, 0.25f, 7.0f / 16.0f, 0.75f, &half, 0, 1, 1, nullptr, 0,
                 0);
        read();
        DrawQuad(100, 400, 450, 70, 80, 0, 0.25f, 7.0f / 16.0f, 0.75f, &half, 0, 1, 1, nullptr, 0,
                 0);
        read();
        for (const float fraction : {0.0f, 0.25f}) {
            DrawQuad(fraction > 0 ? 260 : 200.5f, 400 + fraction, 450, 7, 8, 0, 0.25f,
                     7.0f / 16.0f, 0.75f, &half, 0, 1, 1, nullptr, 0, 0);
            read();
        }
        DrawQuad(300, 400, 450, 160, 160, 0, 0, 1, 1, &half, 0, 1, 1, nullptr, 0, 0);
        read();

        // Frames that begin as the one before, as a location goes on under a mini-game: its
        // picture and things far to near, then a quad partly behind them that meets their
        // depth, and a read in the middle of one. The quad behind moves once; then a picture
        // drawn early changes its texels under the same vertices, another picture is drawn in
        // its place, and the frames are as they were.
        for (int frame = 0; frame < 12; ++frame) {
            SCOPED_TRACE(frame);
            EXPECT_EQ(Renderer::EndScene(), kGfxOk);
            EXPECT_EQ(Renderer::Present(), kGfxOk);
            if (frame == 6) {
                GfxTexture* const texels = shade.Texture();
                EXPECT_TRUE(texels != nullptr &&
                            Renderer::State().device->CopyBackBufferToTexture(
                                {500, 300, 16, 12}, *texels, 0, 0) == kGfxOk);
            }
            EXPECT_EQ(Renderer::Clear(), kGfxOk);
            EXPECT_EQ(Renderer::BeginScene(), kGfxOk);
            DrawQuad(0, 0, -900, 1024, 768, 0, 0, 1, 1, frame == 7 ? &tile : &shade, 0, 1, 1,
                     nullptr, 0, 0);
            for (int i = 0; i < 12; ++i) {
                DrawQuad(static_cast<float>(i % 4 * 230), static_cast<float>(i / 4 * 220),
                         static_cast<float>(i * 50 - 300), 200, 200, 0, 0, 1, 1, &sprite, 0,
                         i % 3 == 0 ? 0.7f : 1.0f, 1, i % 2 == 0 ? &kGreenishTint : nullptr, 0,
                         0);
            }
            if (frame == 3) {
                read();
            }
            const float moved = frame == 5 ? 60.0f : 0.0f;
            Renderer::SetRenderState(RenderState::ZFunc, kCompareLess);
            DrawQuad(300 + moved, 150, -200, 400, 400, 0, 0, 1, 1, &tile, 0, 1, 1, nullptr, 0, 0);
            Renderer::SetRenderState(RenderState::ZFunc, kCompareLessEqual);
            Fill(20, 600, 300, 100, kBlue, 500, 0.5f);
            read();
        }
        return reads;
    }

private:
    bool filteringBefore = App.textureFiltering;
};

TEST_F(RendererGlShortcutsTest, FramesDrawnWithTheShortcutsAreThoseDrawnAsAsked) {
    const std::vector<std::vector<uint32_t>> shortcuts = DrawFrames();

    // The same frames on a device made with the seam set.
    ResetMedia();
    Seams().desktop = DesktopMode{1920, 1080, false};
    Seams().drawAsAsked = true;
    App.textureFiltering = true;
    Renderer::Init(1024, 768, PixelFormat::X8R8G8B8, window, true);
    BeginFrame();
    const std::vector<std::vector<uint32_t>> asAsked = DrawFrames();

    ASSERT_EQ(shortcuts.size(), asAsked.size());
    for (std::size_t frame = 0; frame < asAsked.size(); ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(shortcuts[frame].size(), asAsked[frame].size());
        // A frame of many colours, not one that drew nothing.
        EXPECT_GT(std::set<uint32_t>(asAsked[frame].begin(), asAsked[frame].end()).size(), 100u);
        std::size_t apart = 0;
        for (std::size_t i = 0; i < asAsked[frame].size(); ++i) {
            apart += shortcuts[frame][i] != asAsked[frame][i] ? 1 : 0;
        }
        EXPECT_EQ(apart, 0u);
    }
}

} // namespace
