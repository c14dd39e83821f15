#pragma once

#include "tests/game/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The program runs' one tolerance for two pictures that should look the same: rasterisers differ
// a little in how they round and blend, never in what they draw.
struct PictureTolerance {
    double meanChannelDifference;
    double shareOfDifferentPixels;
};
inline constexpr PictureTolerance kPictureTolerance{2.0, 0.005};

// Two pictures (or regions) of the same size within the tolerance; `what` names them.
inline void ExpectWithinTolerance(const PictureDifference& difference,
                                  const std::string& what = {}) {
    ASSERT_TRUE(difference.sameSize) << what;
    EXPECT_LT(difference.meanChannelDifference, kPictureTolerance.meanChannelDifference) << what;
    EXPECT_LT(difference.shareOfDifferentPixels, kPictureTolerance.shareOfDifferentPixels)
        << what;
}

// A picture the program took against its reference picture in the tests' reference folder, at
// the program runs' one tolerance. A missing reference gets the picture beside the test binary,
// as "new_<reference>", to be looked at and added.
// Nothing is held where the runs draw no pixels.
inline void ExpectLooksLikeReference(const std::string& taken, const std::string& reference) {
    if (!RunsDrawPixels()) {
        return;
    }
    namespace fs = std::filesystem;
    const std::string path = std::string(ORVEX_TEST_REFERENCES) + "/" + reference;
    if (!fs::exists(path)) {
        // Beside the binary, never in the current folder, which may be the checkout.
        const fs::path beside =
            fs::read_symlink("/proc/self/exe").parent_path() / ("new_" + reference);
        fs::copy_file(taken, beside, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << reference << " has no reference picture yet: see " << beside.string();
        return;
    }
    ExpectWithinTolerance(ComparePictures(ReadPicture(taken), ReadPicture(path)), reference);
}
