// The depth buffer on the real OpenGL device, drawn headless and checked by the pixels read back
// from the frame: what nearer quads hide, the depth owed by quads drawn without the buffer, and
// the depth a frame leaves for the next and for a window that stops showing it one to one.

#include "media/Renderer.h"
#include "media/TextureManager.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/os/Window.h"
#include "tests/media/MediaTestSupport.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

class RendererGlDepthTest : public OpenGlMediaTest {
protected:
    // An opaque quad drawn apart from the quads before it: the device batches quads of the same
    // states into one draw, and blending on or off gives an opaque quad the same pixels.
    void FillApart(float x, float y, float width, float height, uint32_t argb, float z) {
        blendingApart = !blendingApart;
        Renderer::SetAlphaBlendEnable(blendingApart);
        Fill(x, y, width, height, argb, z);
    }

    static void Present() {
        ASSERT_EQ(Renderer::EndScene(), kGfxOk);
        ASSERT_EQ(Renderer::Present(), kGfxOk);
    }

private:
    bool blendingApart = true;
};

TEST_F(RendererGlDepthTest, NearerQuadsHideFartherOnes) {
    Fill(0, 0, 40, 40, kBlue, 500);   // near, drawn first
    Fill(20, 20, 40, 40, kRed, -500); // far, drawn over it
    Fill(60, 0, 40, 40, kRed, -500);  // far first
    Fill(80, 20, 40, 40, kBlue, 500); // near over it
    ExpectPixel(30, 30, kBlue);
    ExpectPixel(50, 50, kRed);
    ExpectPixel(90, 30, kBlue);
}

TEST_F(RendererGlDepthTest, DepthBeyondTheRangeIsClipped) {
    Fill(0, 0, 10, 10, kRed, 1001);
    Fill(20, 0, 10, 10, kRed, -1001);
    Fill(40, 0, 10, 10, kRed, 1000);
    ExpectPixel(5, 5, kBlack);
    ExpectPixel(25, 5, kBlack);
    ExpectPixel(45, 5, kRed);
}

// Quads whose depth test cannot fail are drawn without the depth buffer, their depth owed until
// a later quad may meet it. What they wrote still hides what comes farther: after a read of the
// frame, after a present without a clear, and where several owed writes meet.
TEST_F(RendererGlDepthTest, DepthWrittenBeforeAReadOrAPresentStillHidesFartherQuads) {
    FillApart(0, 0, 40, 40, kBlue, 500);
    ExpectPixel(20, 20, kBlue);
    FillApart(20, 20, 40, 40, kRed, -500);
    ExpectPixel(30, 30, kBlue);
    ExpectPixel(50, 50, kRed);

    FillApart(100, 0, 40, 40, kBlue, 500);
    ASSERT_EQ(Renderer::EndScene(), kGfxOk);
    ASSERT_EQ(Renderer::Present(), kGfxOk);
    ASSERT_EQ(Renderer::BeginScene(), kGfxOk);
    FillApart(120, 20, 40, 40, kRed, -500);
    ExpectPixel(130, 30, kBlue);
    ExpectPixel(150, 50, kRed);
}

// Of the owed writes only those a quad may meet go into the buffer before it; the others wait
// for the quads that meet them, in whatever order.
TEST_F(RendererGlDepthTest, EachQuadMeetsTheDepthOfEveryOwedWriteBeneathIt) {
    FillApart(0, 0, 100, 100, kBlue, -500);
    FillApart(0, 0, 20, 20, kRed, 500);
    FillApart(50, 50, 20, 20, kGreen, 400);
    FillApart(45, 45, 30, 30, 0xFFFFFFFFu, 0);    // behind the green, over the blue
    FillApart(0, 0, 30, 30, 0xFFFFFF00u, 0);      // behind the red, over the blue
    FillApart(0, 0, 100, 100, 0xFFFF00FFu, -600); // behind everything
    ExpectPixel(10, 10, kRed);
    ExpectPixel(25, 25, 0xFFFFFF00u);
    ExpectPixel(60, 60, kGreen);
    ExpectPixel(47, 47, 0xFFFFFFFFu);
    ExpectPixel(90, 90, kBlue);
}

// Depths that an "always" test writes may lie farther than those owed beneath: those go into
// the buffer first, and then what the "always" quad wrote holds, even where a quad that meets
// only part of it comes before one that meets the rest.
TEST_F(RendererGlDepthTest, AQuadWrittenWhateverTheDepthReplacesTheOwedDepthBeneath) {
    FillApart(0, 0, 40, 40, kBlue, 500);
    Renderer::SetRenderState(RenderState::ZFunc, kCompareAlways);
    FillApart(0, 0, 20, 60, kRed, -500);
    Renderer::SetRenderState(RenderState::ZFunc, kCompareLessEqual);
    FillApart(0, 45, 20, 15, 0xFFFFFFFFu, 0);
    FillApart(0, 0, 40, 40, kGreen, 0);
    ExpectPixel(10, 20, kGreen);
    ExpectPixel(30, 20, kBlue);
    ExpectPixel(10, 50, 0xFFFFFFFFu);
}

// A "less" test keeps a quad from the pixels of one drawn as near before it.
TEST_F(RendererGlDepthTest, ALessTestHidesAQuadAsNearAsTheOneBefore) {
    Renderer::SetRenderState(RenderState::ZFunc, kCompareLess);
    FillApart(0, 0, 40, 40, kBlue, 100);
    FillApart(20, 0, 40, 40, kRed, 100);
    Renderer::SetRenderState(RenderState::ZFunc, kCompareLessEqual);
    ExpectPixel(30, 20, kBlue);
    ExpectPixel(50, 20, kRed);
}

// An alpha test decides which pixels a quad writes, by its texture as it was: the texture
// rewritten after the quad leaves the depth it wrote as it was.
TEST_F(RendererGlDepthTest, DepthOwedByAnAlphaTestedQuadIsItsTexturesAsItWasDrawn) {
    TextureHandle handle;
    ASSERT_NO_FATAL_FAILURE(DrawHalfPassingAlphaTest(handle, 500));
    LockedRect locked;
    ASSERT_EQ(handle.Texture()->LockRect(0, locked, 0), kGfxOk);
    std::fill_n(static_cast<uint32_t*>(locked.bits), 64, 0xFFFF0000u);
    ASSERT_EQ(handle.Texture()->UnlockRect(0), kGfxOk);
    FillApart(0, 0, 8, 8, kGreen, -500);
    ExpectPixel(1, 4, kGreen);
    ExpectPixel(6, 4, 0xFFFFFFFFu);
}

// A frame that owes more writes than the device keeps draws the rest with the buffer: the
// depth is the same.
TEST_F(RendererGlDepthTest, ManyOwedWritesStillHideFartherQuads) {
    for (int i = 0; i < 1500; ++i) {
        FillApart(static_cast<float>(i % 50 * 4), static_cast<float>(i / 50 * 4), 2, 2, kBlue, 500);
    }
    FillApart(0, 0, 200, 120, kRed, -500);
    for (const int i : {0, 777, 1499}) {
        ExpectPixel(i % 50 * 4, i / 50 * 4, kBlue);
        ExpectPixel(i % 50 * 4 + 2, i / 50 * 4 + 2, kRed);
    }
}

// What the game drew with depth writes on tells whether a quad drawn next at z is kept from any
// pixel of a rectangle by the depth test; a clear forgets it.
TEST_F(RendererGlDepthTest, DepthGivenToARectangleFollowsTheDepthWritten) {
    ASSERT_EQ(Renderer::Clear(), kGfxOk);
    Fill(0, 0, 40, 40, kRed, 100);
    Fill(100, 0, 40, 40, kRed, 300);
    const struct {
        PixelRect rect;
        float z;
        bool given;
    } cases[] = {
        {{0, 0, 40, 40}, 100.0f, true},    // as near: less-or-equal passes
        {{0, 0, 40, 40}, 50.0f, false},    // farther
        {{45, 0, 50, 40}, 50.0f, true},    // between the two
        {{90, 30, 20, 20}, 200.0f, false}, // reaches the nearer one
        {{0, 50, 200, 50}, -900.0f, true}, // below both
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.rect.x * 1000 + static_cast<int>(each.z));
        EXPECT_EQ(Renderer::DepthGivenTo(each.rect, each.z), each.given);
    }
    Renderer::SetZWriteEnable(false);
    EXPECT_FALSE(Renderer::DepthGivenTo({0, 50, 10, 10}, 0.0f));
    Renderer::SetZWriteEnable(true);
    ASSERT_EQ(Renderer::Clear(), kGfxOk);
    EXPECT_TRUE(Renderer::DepthGivenTo({90, 30, 20, 20}, 0.0f));
}

// A frame whose quad meets the depth of one before it shows whole after its present, and stays
// for a read; the depth it drew, still owed in part, is cleared before the next frame meets it.
TEST_F(RendererGlDepthTest, AFrameWhoseQuadsMeetShowsWholeAndTheNextStartsClear) {
    FillApart(200, 0, 40, 40, kGreen, 0);    // before any quad needs the depth buffer
    FillApart(0, 0, 40, 40, kBlue, 500);     // near
    FillApart(20, 20, 40, 40, kRed, -500);   // meets it: drawn with the depth buffer
    FillApart(250, 0, 40, 40, kGreen, -500); // after
    Present();
    ExpectPixel(210, 10, kGreen);
    ExpectPixel(30, 30, kBlue);
    ExpectPixel(50, 50, kRed);
    ExpectPixel(260, 10, kGreen);

    BeginFrame();
    ExpectPixel(30, 30, kBlack);
    FillApart(100, 0, 40, 40, kBlue, -500);
    FillApart(0, 0, 140, 40, 0xFFFFFFFFu, -550); // behind it, where the first frame's lay nearer
    ExpectPixel(10, 10, 0xFFFFFFFFu);
    ExpectPixel(110, 10, kBlue);
    FillApart(0, 0, 140, 40, kRed, -600); // behind both
    Present();
    ExpectPixel(10, 10, 0xFFFFFFFFu);
    ExpectPixel(110, 10, kBlue);
}

// The depth a frame drew on the window goes with the picture into the device's own back buffer
// when the window no longer shows it one to one.
TEST_F(RendererGlDepthTest, DepthDrawnOnTheWindowStaysWhenTheWindowStopsShowingOneToOne) {
    FillApart(0, 0, 40, 40, kRed, 500);
    FillApart(20, 0, 40, 40, kBlue, -500); // meets the red: drawn with the depth buffer
    Present();
    SDL_SetWindowSize(window->Native(), 1280, 960);
    ASSERT_EQ(Renderer::Present(), kGfxOk);
    ASSERT_EQ(Renderer::BeginScene(), kGfxOk);
    FillApart(0, 0, 80, 40, kGreen, -600); // behind both
    ExpectPixel(10, 10, kRed);
    ExpectPixel(50, 10, kBlue);
    ExpectPixel(70, 10, kGreen);
}

} // namespace
