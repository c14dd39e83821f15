// Vertex colours on the real OpenGL device: the device draws a texture under white vertices as
// the texture alone, which must give every other quad its own colours still, in a batch of one
// texture, in turn with tinted quads, and in the depth an alpha test leaves.

#include "media/Renderer.h"
#include "media/TextureManager.h"
#include "platform/gfx/ImageCodec.h"
#include "tests/media/MediaTestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kTan = 0xFFC86432u;       // 200, 100, 50
constexpr uint32_t kTanTinted = 0xFF646400u; // under the tint (0.5, 1, 0)
constexpr QuadColour kTint{0.5f, 1.0f, 0.0f};

class RendererGlVertexColourTest : public OpenGlMediaTest {
protected:
    void SetUp() override {
        OpenGlMediaTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        WriteFile("tan.png", PngFile(SolidImage(8, 8, kTan)));
        ASSERT_TRUE(TextureManager::Load(tan, "tan.png"));
    }

    void Draw(float x, float y, const QuadColour* colour, float alpha = 1.0f) {
        DrawQuad(x, y, 0, 8, 8, 0, 0, 1, 1, &tan, 0, alpha, 1, colour, 0, 0);
    }

    TextureHandle tan;
};

// Quads of one texture and one state share a draw, white and tinted vertices together.
TEST_F(RendererGlVertexColourTest, PlainAndTintedQuadsOfOneBatchKeepTheirOwnColours) {
    Draw(0, 0, nullptr);
    Draw(20, 0, &kTint);
    Draw(40, 0, nullptr);
    ExpectPixel(4, 4, kTan);
    ExpectPixel(24, 4, kTanTinted, 2);
    ExpectPixel(44, 4, kTan);
}

// Each quad drawn on its own, by states set apart: the device takes the texture alone for the
// plain ones and goes back to modulating for the others, the faded one's alpha included.
TEST_F(RendererGlVertexColourTest, PlainTintedAndFadedQuadsDrawnInTurnKeepTheirOwnColours) {
    Fill(60, 0, 8, 8, kBlue);
    const struct {
        float x;
        const QuadColour* colour;
        float alpha;
    } quads[] = {{0, nullptr, 1}, {20, &kTint, 1}, {40, nullptr, 1}, {60, nullptr, 0.5f}};
    bool blending = false;
    for (const auto& quad : quads) {
        blending = !blending;
        Renderer::SetAlphaBlendEnable(blending || quad.alpha < 1.0f);
        Draw(quad.x, 0, quad.colour, quad.alpha);
    }
    Renderer::SetAlphaBlendEnable(true);
    ExpectPixel(4, 4, kTan);
    ExpectPixel(24, 4, kTanTinted, 2);
    ExpectPixel(44, 4, kTan);
    ExpectPixel(64, 4, 0xFF643298u, 2); // half tan, half blue
}

// An alpha test of a faded quad meets the faded alpha, also when its depth is written later,
// after a plain quad: a faded quad under the reference writes no depth.
TEST_F(RendererGlVertexColourTest, AFadedQuadUnderTheAlphaReferenceLeavesNoDepth) {
    WriteFile("veil.png", PngFile(SolidImage(8, 8, 0xC8FFFFFFu))); // alpha 200, white
    TextureHandle veil;
    ASSERT_TRUE(TextureManager::Load(veil, "veil.png"));
    Renderer::SetAlphaBlendEnable(false);
    Renderer::SetAlphaTest(true, 150, false);
    DrawQuad(0, 0, 500, 8, 8, 0, 0, 1, 1, &veil, 0, 0.5f, 1, nullptr, 0, 0);  // alpha 100: none
    DrawQuad(20, 0, 500, 8, 8, 0, 0, 1, 1, &veil, 0, 1.0f, 1, nullptr, 0, 0); // alpha 200: all
    Renderer::SetAlphaTest(false, 0, false);
    Renderer::SetAlphaBlendEnable(true);
    Draw(40, 0, nullptr);
    Fill(0, 0, 30, 8, kRed, -500);
    ExpectPixel(4, 4, kRed);
    ExpectPixel(24, 4, 0xFFFFFFFFu);
    ExpectPixel(44, 4, kTan);
}

} // namespace
