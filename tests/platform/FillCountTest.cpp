#include "platform/gfx/FillCount.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The game's projection: pixels of a 1024 x 768 back buffer, y downwards.
Matrix Screen() {
    return MatrixOrthoOffCenterLH(0.0f, 1024.0f, 768.0f, 0.0f, 1000.0f, -1000.0f);
}

// A quad over the pixels from (left, top) to (right, bottom), its corners half a pixel back as
// the game places them.
std::vector<GfxVertex> Quad(float left, float top, float right, float bottom) {
    left -= 0.5f;
    top -= 0.5f;
    right -= 0.5f;
    bottom -= 0.5f;
    return {{left, top, 0.0f, 0u, 0.0f, 0.0f},
            {right, top, 0.0f, 0u, 1.0f, 0.0f},
            {right, bottom, 0.0f, 0u, 1.0f, 1.0f},
            {left, bottom, 0.0f, 0u, 0.0f, 1.0f}};
}

struct CoverCase {
    const char* what;
    std::vector<GfxVertex> fan;
    double pixels;
};

TEST(FillCount, AQuadCoversItsAreaCutToTheBackBuffer) {
    const CoverCase cases[] = {
        {"the whole screen", Quad(0.0f, 0.0f, 1024.0f, 768.0f), 1024.0 * 768.0},
        {"a quad inside", Quad(10.0f, 20.0f, 110.0f, 70.0f), 5000.0},
        {"larger than the screen", Quad(-500.0f, -500.0f, 2000.0f, 2000.0f), 1024.0 * 768.0},
        {"half off the left", Quad(-50.0f, 0.0f, 50.0f, 10.0f), 500.0},
        {"off the bottom right corner", Quad(1000.0f, 758.0f, 1100.0f, 800.0f), 24.0 * 10.0},
        {"wholly off screen", Quad(2000.0f, 0.0f, 2100.0f, 100.0f), 0.0},
        {"flat", Quad(10.0f, 10.0f, 10.0f, 100.0f), 0.0},
    };
    for (const CoverCase& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_NEAR(
            CoveredPixels(PrimitiveType::TriangleFan, each.fan.data(), 4, Screen(), 1024, 768),
            each.pixels, 1e-2);
    }
}

// A scissor rectangle lets only its pixels count, itself cut to the back buffer.
TEST(FillCount, AScissorRectangleCutsWhatCounts) {
    const std::vector<GfxVertex> quad = Quad(0.0f, 0.0f, 1024.0f, 768.0f);
    struct Case {
        const char* what;
        PixelRect scissor;
        double pixels;
    };
    const Case cases[] = {
        {"inside", {100, 50, 30, 20}, 600.0},
        {"past the bottom right", {1000, 700, 100, 100}, 24.0 * 68.0},
        {"past the top left", {-10, -20, 30, 40}, 20.0 * 20.0},
        {"empty", {100, 50, 0, 20}, 0.0},
        {"off the buffer", {2000, 0, 10, 10}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(CoveredPixels(PrimitiveType::TriangleFan, quad.data(), 4, Screen(), 1024, 768,
                                  &c.scissor),
                    c.pixels, 1.0);
    }
    const std::vector<GfxVertex> small = Quad(110.0f, 55.0f, 120.0f, 60.0f);
    const PixelRect around{100, 50, 30, 20};
    EXPECT_NEAR(
        CoveredPixels(PrimitiveType::TriangleFan, small.data(), 4, Screen(), 1024, 768, &around),
        50.0, 1.0)
        << "a quad inside the rectangle counts whole";
}

// Where a draw's vertices land, a pixel wider on every side, and its nearest and farthest depths;
// nothing for a vertex behind the eye.
TEST(FillCount, AReachHoldsTheVerticesPixelsAndDepths) {
    std::vector<GfxVertex> quad = Quad(100.0f, 50.0f, 130.0f, 70.0f);
    quad[0].z = 250.0f;
    quad[2].z = -250.0f;
    const std::optional<DrawReach> reach = ReachOf(quad.data(), 4, Screen(), 1024, 768);
    ASSERT_TRUE(reach.has_value());
    EXPECT_EQ(reach->bounds, (PixelRect{99, 49, 33, 23}));
    // z 1000 is nearest (0) and z -1000 farthest (1).
    EXPECT_NEAR(reach->nearestDepth, 0.375, 1e-6);
    EXPECT_NEAR(reach->farthestDepth, 0.625, 1e-6);
    Matrix behind = Screen();
    behind.m[3][3] = -1.0f;
    EXPECT_FALSE(ReachOf(quad.data(), 4, behind, 1024, 768).has_value());
}

TEST(FillCount, EachTriangleOfAListOrStripCountsAndOverlapsCountTwice) {
    const std::vector<GfxVertex> quad = Quad(0.0f, 0.0f, 100.0f, 100.0f);
    // The quad as a list of its two triangles, then one of them again.
    const std::vector<GfxVertex> list = {quad[0], quad[1], quad[2], quad[0], quad[2],
                                         quad[3], quad[0], quad[1], quad[2]};
    EXPECT_NEAR(CoveredPixels(PrimitiveType::TriangleList, list.data(), 6, Screen(), 1024, 768),
                10000.0, 1e-2);
    EXPECT_NEAR(CoveredPixels(PrimitiveType::TriangleList, list.data(), 9, Screen(), 1024, 768),
                15000.0, 1e-2);
    const std::vector<GfxVertex> strip = {quad[0], quad[1], quad[3], quad[2]};
    EXPECT_NEAR(CoveredPixels(PrimitiveType::TriangleStrip, strip.data(), 4, Screen(), 1024, 768),
                10000.0, 1e-2);
    EXPECT_EQ(CoveredPixels(PrimitiveType::TriangleFan, quad.data(), 2, Screen(), 1024, 768), 0.0)
        << "fewer than three vertices";
}

TEST(FillCount, TheTransformPlacesTheVertices) {
    const std::vector<GfxVertex> quad = Quad(0.0f, 0.0f, 100.0f, 100.0f);
    // Twice as large (its corners a pixel back now) and moved half off the right edge.
    const Matrix moved = MatrixMultiply(
        MatrixMultiply(MatrixScaling(2.0f, 2.0f, 1.0f), MatrixTranslation(924.0f, 0.0f, 0.0f)),
        Screen());
    EXPECT_NEAR(CoveredPixels(PrimitiveType::TriangleFan, quad.data(), 4, moved, 1024, 768),
                100.5 * 199.5, 1e-2);
    // Half a turn about the origin leaves only its corner pixel on the screen.
    const Matrix turned = MatrixMultiply(MatrixRotationZ(3.14159265f), Screen());
    EXPECT_NEAR(CoveredPixels(PrimitiveType::TriangleFan, quad.data(), 4, turned, 1024, 768), 1.0,
                1e-2);
}

} // namespace
