/*
 * Checks DepthWrites, which is told of depth clears, depth writes and losses of the buffer, and
 * then answers whether a later draw's depth test might fail. It also checks NeedOfDepth, which
 * turns the test and write switches, the compare function and that answer into a DepthNeed. A draw
 * is described by its reach, meaning its pixel bounds and nearest and farthest depths, plus a map
 * number. An unknown reach, no clear since the start or a loss, or a write into a buffer of
 * another size all leave the depth unknown, and the answer is then "may fail".
 */
#include "platform/gfx/DepthWrites.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kSlack = DepthWrites::kSlack;

DepthWrites::Draw Flat(const PixelRect& bounds, double depth, uint32_t map = 0) {
    // The nearest and farthest depths are equal, so the whole draw lies at one depth.
    return {DrawReach{bounds, depth, depth}, map};
}

// Always uses map 0, so only the depth spread sets these draws apart from the 0.3 write.
DepthWrites::Draw Sloped(const PixelRect& bounds, double nearest, double farthest) {
    return {DrawReach{bounds, nearest, farthest}, 0};
}

struct TestCase {
    const char* what;
    DepthWrites::Draw draw;
    uint32_t compare;
    bool mayFail;
};

// After a clear to the far end, one flat write at depth 0.3 over (100, 100)-(200, 200) through
// map 0, and one at 0.6 over the bottom-right corner through map 1.
TEST(DepthWrites, ADrawsTestMayFailOnlyWhereSomethingAsNearWasWritten) {
    DepthWrites depth;
    depth.Cleared(1.0);
    depth.Note(Flat({100, 100, 100, 100}, 0.3), kWidth, kHeight);
    depth.Note(Flat({1000, 740, 30, 30}, 0.6, 1), kWidth, kHeight);
    const TestCase cases[] = {
        {"nearer than the write", Flat({150, 150, 10, 10}, 0.2), kCompareLessEqual, false},
        {"farther than the write", Flat({150, 150, 10, 10}, 0.5), kCompareLessEqual, true},
        {"as near, less or equal", Flat({150, 150, 10, 10}, 0.3), kCompareLessEqual, false},
        {"as near, less", Flat({150, 150, 10, 10}, 0.3), kCompareLess, true},
        {"as near through another map", Flat({150, 150, 10, 10}, 0.3, 2), kCompareLessEqual, true},
        {"nearer by less than the slack, another map",
         Flat({150, 150, 10, 10}, 0.3 - kSlack / 2, 2), kCompareLessEqual, true},
        {"nearer by more than the slack, another map",
         Flat({150, 150, 10, 10}, 0.3 - 2 * kSlack, 2), kCompareLessEqual, false},
        {"sloped across the write's depth", Sloped({150, 150, 10, 10}, 0.1, 0.3), kCompareLessEqual,
         true},
        {"sloped and all nearer", Sloped({150, 150, 10, 10}, 0.1, 0.2), kCompareLessEqual, false},
        {"far from every write", Flat({500, 300, 50, 50}, 0.9), kCompareLessEqual, false},
        {"a cell away from the write", Flat({232, 100, 20, 20}, 0.9), kCompareLessEqual, false},
        {"in the write's cell, beside it", Flat({200, 100, 20, 20}, 0.9), kCompareLessEqual, false},
        {"a pixel over the write's edge", Flat({199, 100, 20, 20}, 0.9), kCompareLessEqual, true},
        {"over the write and past the buffer's corner", Flat({1020, 760, 40, 40}, 0.7),
         kCompareLessEqual, true},
        {"left of the buffer", Flat({-50, 300, 40, 40}, 0.7), kCompareLessEqual, false},
        {"at the cleared depth", Flat({500, 300, 50, 50}, 1.0), kCompareLessEqual, true},
        {"reaching no pixel", Flat({150, 150, 0, 0}, 0.9), kCompareLessEqual, false},
        {"reach not known", {std::nullopt, 0}, kCompareLessEqual, true},
        {"always", Flat({150, 150, 10, 10}, 0.9), kCompareAlways, false},
        {"never", Flat({500, 300, 50, 50}, 0.2), kCompareNever, true},
        {"greater", Flat({500, 300, 50, 50}, 0.2), kCompareGreater, true},
        {"equal", Flat({500, 300, 50, 50}, 0.2), kCompareEqual, true},
    };
    for (const TestCase& each : cases) {
        EXPECT_EQ(depth.TestMayFail(each.draw, each.compare), each.mayFail) << each.what;
    }
}

TEST(DepthWrites, NothingIsKnownBeforeAClearAfterALossOrAWriteOfUnknownReach) {
    const DepthWrites::Draw draw = Flat({10, 10, 10, 10}, 0.5);
    DepthWrites depth;
    // Before any clear nothing is known, so both queries answer in the cautious direction.
    EXPECT_TRUE(depth.TestMayFail(draw, kCompareLessEqual));
    EXPECT_TRUE(depth.WrittenNearer({10, 10, 10, 10}, 0.5));
    depth.Cleared(1.0);
    EXPECT_FALSE(depth.TestMayFail(draw, kCompareLessEqual));
    EXPECT_FALSE(depth.WrittenNearer({10, 10, 10, 10}, 0.5));
    // A write of unknown reach could have touched any pixel, so the tracker knows nothing until
    // the next clear.
    depth.Note({std::nullopt, 0}, kWidth, kHeight);
    EXPECT_TRUE(depth.TestMayFail(draw, kCompareLessEqual));
    depth.Note(Flat({500, 500, 10, 10}, 0.1), kWidth, kHeight);
    depth.Cleared(1.0);
    EXPECT_FALSE(depth.TestMayFail(draw, kCompareLessEqual));
    depth.Lost();
    EXPECT_TRUE(depth.TestMayFail(draw, kCompareLessEqual));
}

TEST(DepthWrites, AClearForgetsTheWritesAndItsDepthIsWhatTestsMeet) {
    DepthWrites depth;
    depth.Cleared(1.0);
    depth.Note(Flat({0, 0, kWidth, kHeight}, 0.1), kWidth, kHeight);
    EXPECT_TRUE(depth.TestMayFail(Flat({10, 10, 10, 10}, 0.5), kCompareLessEqual));
    // After a clear to 0.4, 0.3 passes and 0.5 may fail against the cleared depth alone, because
    // the clear dropped the earlier full-screen 0.1 write.
    depth.Cleared(0.4);
    EXPECT_FALSE(depth.TestMayFail(Flat({10, 10, 10, 10}, 0.3), kCompareLessEqual));
    EXPECT_TRUE(depth.TestMayFail(Flat({10, 10, 10, 10}, 0.5), kCompareLessEqual));
}

// Writes of different depths, maps or slopes in one cell: only a draw nearer than the nearest by
// the slack is known to pass.
TEST(DepthWrites, MixedWritesInACellAreComparedWithTheSlack) {
    DepthWrites depth;
    depth.Cleared(1.0);
    depth.Note(Flat({100, 100, 4, 4}, 0.5), kWidth, kHeight);
    depth.Note(Sloped({104, 104, 4, 4}, 0.4, 0.45), kWidth, kHeight);
    // The 8 x 8 draw covers both writes, and 0.4 matches the sloped write's nearest depth, so it
    // may fail. Only 0.4 - 2 * kSlack is clear of it.
    EXPECT_TRUE(depth.TestMayFail(Flat({100, 100, 8, 8}, 0.4), kCompareLessEqual));
    EXPECT_FALSE(depth.TestMayFail(Flat({100, 100, 8, 8}, 0.4 - 2 * kSlack), kCompareLessEqual));
}

// A buffer of another size: what was written where is no longer known.
TEST(DepthWrites, WritesIntoABufferOfAnotherSizeLoseTheDepth) {
    DepthWrites depth;
    depth.Cleared(1.0);
    depth.Note(Flat({100, 100, 4, 4}, 0.5), kWidth, kHeight);
    depth.Note(Flat({100, 100, 4, 4}, 0.5), 640, 480);
    // No write covers (600, 400), yet a draw there at 0.1 may fail, because the note into a 640 x
    // 480 buffer wiped what was known.
    EXPECT_TRUE(depth.TestMayFail(Flat({600, 400, 4, 4}, 0.1), kCompareLessEqual));
}

struct NeedCase {
    bool testOn;
    bool writesOn;
    uint32_t compare;
    bool mayFail;
    DepthNeed need;
};

TEST(DepthWrites, ADrawNeedsTheBufferOnlyWhereItsTestMayFailOrItMayRaiseTheDepth) {
    // Each case gives the test switch, the write switch, the compare function and the may-fail
    // answer. With the test off the result is always Off. With writes off and no possible failure
    // it is Off. With writes on and no possible failure under less or less-equal it is
    // OffOwingWrites. Always and greater with writes on give TestAll. The remaining cases that may
    // fail give TestOverlapping.
    const NeedCase cases[] = {
        {false, true, kCompareLessEqual, true, DepthNeed::Off},
        {true, false, kCompareLessEqual, false, DepthNeed::Off},
        {true, true, kCompareLessEqual, false, DepthNeed::OffOwingWrites},
        {true, true, kCompareLess, false, DepthNeed::OffOwingWrites},
        {true, true, kCompareLessEqual, true, DepthNeed::TestOverlapping},
        {true, false, kCompareLessEqual, true, DepthNeed::TestOverlapping},
        {true, false, kCompareAlways, false, DepthNeed::Off},
        {true, true, kCompareAlways, false, DepthNeed::TestAll},
        {true, true, kCompareGreater, true, DepthNeed::TestAll},
        {true, false, kCompareGreater, true, DepthNeed::TestOverlapping},
        {true, true, kCompareEqual, true, DepthNeed::TestOverlapping},
        {true, true, kCompareNever, true, DepthNeed::TestOverlapping},
    };
    for (const NeedCase& each : cases) {
        EXPECT_EQ(NeedOfDepth(each.testOn, each.writesOn, each.compare, each.mayFail), each.need)
            << each.testOn << each.writesOn << " " << each.compare << " " << each.mayFail;
    }
}

} // namespace
