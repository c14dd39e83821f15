/*
 * Checks the shared seeded generator. Reseeding with the same seed repeats a sequence, and a state
 * read with RandomState resumes the sequence from that point. Seed 1 gives a fixed first five
 * values, and a long draw reaches both ends of the range evenly.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Takes count values in order from the one shared generator, so each call moves on from wherever
// the last SeedRandom and the earlier draws left it.
std::vector<int32_t> Draw(int count) {
    std::vector<int32_t> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(Random());
    }
    return values;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    SeedRandom(20240611);
    const std::vector<int32_t> first = Draw(100);
    SeedRandom(20240611);
    EXPECT_EQ(Draw(100), first);
    SeedRandom(20240612);
    EXPECT_NE(Draw(100), first);
}

// Another run that seeds with the state taken mid-sequence draws what would have come next.
TEST(Random, SeedingWithTheStateGoesOnWithTheSameSequence) {
    SeedRandom(20240611);
    Draw(37);
    const uint32_t state = RandomState();
    const std::vector<int32_t> next = Draw(50);
    SeedRandom(99);
    Draw(3);
    SeedRandom(state);
    EXPECT_EQ(Draw(50), next);
}

TEST(Random, RunsAsTheClassicFifteenBitGeneratorSeededWithOne) {
    SeedRandom(1);
    EXPECT_EQ(Draw(5), (std::vector<int32_t>{16838, 5758, 10113, 17515, 31051}));
}

TEST(Random, CoversTheWholeFifteenBitRange) {
    SeedRandom(7);
    const std::vector<int32_t> values = Draw(200000);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    EXPECT_EQ(*low, 0);
    EXPECT_EQ(*high, kRandomMax);
    // Each eighth of the range gets its share.
    int counts[8] = {};
    for (const int32_t value : values) {
        // Each bucket is 4096 values wide, so 200000 draws over eight buckets expect 25000 each.
        // The 750 allowed either way is 3 percent of that.
        ++counts[value / 4096];
    }
    for (const int count : counts) {
        EXPECT_NEAR(count, 25000, 750);
    }
}

} // namespace
