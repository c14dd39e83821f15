#include "media/ToolTips.h"

#include "media/Renderer.h"
#include "tests/media/MediaTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

constexpr ToolTipArea kScreen{8.0f, 1016.0f, 0.0f, 768.0f};
constexpr ToolTipArea kNothingHeld{0.0f, 0.0f, 0.0f, 0.0f};

bool Overlap(const ToolTipPlace& place, float width, float height, const ToolTipArea& box) {
    return place.x < box.right && place.x + width > box.left && place.y < box.bottom &&
           place.y + height > box.top;
}

TEST(ToolTipsPlace, ATipKeepsInsideItsAreaAndClearOfTheHeldThing) {
    struct Case {
        const char* name;
        float x, y;       // where the tip is wanted
        ToolTipArea held; // the held thing's picture
        float pointerY;
        ToolTipPlace expected;
    };
    // A tip of 100 x 20; the held thing a 64-pixel square whose top-left lies 28 below and right
    // of a pointer at (400, 300) unless told otherwise.
    const Case cases[] = {
        {"nothing held: where wanted", 420, 340, kNothingHeld, 300, {420, 340}},
        {"nothing held: pulled in from the right and the bottom",
         1000,
         760,
         kNothingHeld,
         740,
         {916, 748}},
        {"nothing held: never left of or above the area", -30, -5, kNothingHeld, 0, {8, 0}},
        {"held thing elsewhere: where wanted", 420, 340, {600, 664, 100, 164}, 300, {420, 340}},
        {"over the held thing: moved below it", 420, 340, {428, 492, 328, 392}, 300, {420, 396}},
        {"over the held thing at the bottom edge: above the pointer",
         420,
         730,
         {428, 492, 718, 782},
         690,
         {420, 666}},
        {"at the bottom-right corner: above the pointer, pulled in",
         1010,
         760,
         {998, 1062, 748, 812},
         720,
         {916, 696}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolTipPlace place =
            ToolTips::PlaceClearOf(c.x, c.y, 100.0f, 20.0f, kScreen, c.held, c.pointerY);
        EXPECT_FLOAT_EQ(place.x, c.expected.x);
        EXPECT_FLOAT_EQ(place.y, c.expected.y);
        EXPECT_FALSE(Overlap(place, 100.0f, 20.0f, c.held));
    }
}

TEST(ToolTipsPlace, ATipLeavesTheFramesTextsReadable) {
    struct Case {
        const char* name;
        float x, y;                     // where the tip is wanted
        ToolTipArea held;               // the held thing's picture
        float pointerY;
        std::vector<ToolTipArea> texts; // drawn in the frame
        ToolTipPlace expected;
    };
    // A tip of 100 x 20; a count of 20 x 20 at (160, 688); the bar's count at the bottom edge.
    const ToolTipArea count{160, 180, 688, 708};
    const ToolTipArea barCount{14, 74, 748, 768};
    const Case cases[] = {
        {"no text in the way: where wanted", 420, 340, kNothingHeld, 300, {count}, {420, 340}},
        {"over a text: moved up above it", 150, 700, kNothingHeld, 670, {count}, {150, 664}},
        {"at the bottom edge over the bar's count: above it",
         64,
         752,
         kNothingHeld,
         722,
         {barCount},
         {64, 724}},
        {"held thing and a count above the pointer: above the count",
         160,
         735,
         {168, 232, 733, 797},
         705,
         {count},
         {160, 664}},
        {"a text above the text: above both",
         150,
         700,
         kNothingHeld,
         670,
         {count, {150, 250, 660, 686}},
         {150, 636}},
        {"no place clear of the texts: clear of the held thing alone",
         420,
         10,
         {428, 492, 0, 8},
         0,
         {{0, 1024, 0, 768}},
         {420, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolTipPlace place = ToolTips::PlaceClearOf({c.x, c.y, 100.0f, 20.0f, kScreen},
                                                          c.held, c.pointerY, c.texts);
        EXPECT_FLOAT_EQ(place.x, c.expected.x);
        EXPECT_FLOAT_EQ(place.y, c.expected.y);
        EXPECT_FALSE(Overlap(place, 100.0f, 20.0f, c.held));
    }
}

class ToolTipsDrawing : public RecordingMediaTest {
protected:
    void TearDown() override {
        ToolTips::Clear();
        RecordingMediaTest::TearDown();
    }
};

// Tips handed in while a frame draws are drawn together when asked, in the order they came,
// with the depth test off and the depth buffer left alone, so that nothing drawn before covers
// them and the pointer drawn after them still shows over them; then they are gone.
TEST_F(ToolTipsDrawing, KeptTipsAreDrawnOnceInOrderOverEverythingDrawnBefore) {
    InitRenderer();
    std::vector<std::string> drawn;
    ToolTips::Add([&] {
        drawn.push_back("first");
        Renderer::SetRenderState(RenderState::Lighting, 0);
    });
    ToolTips::Add([&] { drawn.push_back("second"); });
    EXPECT_FALSE(ToolTips::Empty());
    script.calls.clear();

    ToolTips::DrawAll();

    EXPECT_THAT(drawn, ElementsAre("first", "second"));
    EXPECT_THAT(script.calls,
                ElementsAre("SetRenderState ZFunc 8", "SetRenderState ZWriteEnable 0",
                            "SetRenderState Lighting 0", "SetRenderState ZWriteEnable 1",
                            "SetRenderState ZFunc 4"));
    EXPECT_TRUE(ToolTips::Empty());

    script.calls.clear();
    ToolTips::DrawAll();
    EXPECT_THAT(drawn, ElementsAre("first", "second"));
    EXPECT_TRUE(script.calls.empty()); // nothing kept: the depth states are not touched
}

// A tip placed at the frame's end is placed clear of the texts the whole frame drew, those
// drawn after it was handed in too; the frame's texts go with its tips.
TEST_F(ToolTipsDrawing, ATipPlacedAtTheFramesEndKnowsTheTextsDrawnAfterIt) {
    InitRenderer();
    std::vector<ToolTipPlace> places;
    ToolTips::Add({150, 700, 100, 20, kScreen},
                  [&](ToolTipPlace place) { places.push_back(place); });
    ToolTips::KeepClearOf({160, 180, 688, 708}); // a count drawn after the tip was handed in
    ToolTips::DrawAll();
    ASSERT_EQ(places.size(), 1u);
    EXPECT_FLOAT_EQ(places[0].x, 150);
    EXPECT_FLOAT_EQ(places[0].y, 664);

    ToolTips::Add({150, 700, 100, 20, kScreen},
                  [&](ToolTipPlace place) { places.push_back(place); });
    ToolTips::DrawAll();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_FLOAT_EQ(places[1].y, 700) << "the last frame's count is gone";
}

} // namespace
