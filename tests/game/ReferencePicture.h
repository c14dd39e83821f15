#pragma once

#include "tests/game/ProgramRun.h"

#include <gmock/gmock.h>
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

// Whether the pictures a check holds exist in this build's runs. Where they do not (the
// sanitized tree's runs draw none), the test records the check as skipped, naming it: the test
// then reports itself skipped, not passed, unless the rest of it fails.
inline bool PicturesToHold(const std::string& check) {
    if (RunsDrawPixels()) {
        return true;
    }
    [&check] { GTEST_SKIP() << "no pixels drawn: " << check << " not held"; }();
    return false;
}

// What was open when the picture was taken, seen in every build (StateBeside): the location
// (a part of its scene file's name) played with no screen or mini-game over it.
inline void ExpectPlaying(const std::string& picture, const std::string& location) {
    const OpenState state = StateBeside(picture);
    EXPECT_EQ(state.Top(), "GameProc") << picture << "\n" << state.text;
    EXPECT_EQ(state.miniGame, "") << picture << "\n" << state.text;
    EXPECT_THAT(state.location, testing::HasSubstr(location)) << picture << "\n" << state.text;
}

// A mini-game (a part of its scene file's name; empty: any) open over the location, perhaps
// under its tutorial.
inline void ExpectMiniGameOpen(const std::string& picture, const std::string& miniGame = "") {
    const OpenState state = StateBeside(picture);
    EXPECT_TRUE(state.HasProcess("GameModalProc")) << picture << "\n" << state.text;
    EXPECT_NE(state.Top(), "GameProc") << picture << "\n" << state.text;
    EXPECT_NE(state.miniGame, "") << picture << "\n" << state.text;
    EXPECT_THAT(state.miniGame, testing::HasSubstr(miniGame)) << picture << "\n" << state.text;
}

// A mini-game open over the location, as ExpectMiniGameOpen, whose board tells its win: its
// backdrop plays its "won" picture.
inline void ExpectMiniGameShowsItsWin(const std::string& picture, const std::string& miniGame) {
    ExpectMiniGameOpen(picture, miniGame);
    const OpenState state = StateBeside(picture);
    EXPECT_THAT(state.text, testing::HasSubstr("\nbackdrop won\n")) << picture << "\n"
                                                                      << state.text;
}

// A picture the program took against its reference picture in the tests' reference folder, at
// the program runs' one tolerance. A missing reference gets the picture beside the test binary,
// as "new_<reference>", to be looked at and added.
// Nothing is held where the runs draw no pixels (PicturesToHold).
inline void ExpectLooksLikeReference(const std::string& taken, const std::string& reference) {
    if (!PicturesToHold(reference)) {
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
