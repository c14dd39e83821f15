// Typing in the real program, headless, on the demo data: the name prompt of a first start takes
// the keys as they were typed, however fast.

#include "tests/game/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A name typed faster than the game steps, a letter typed twice among it, is the profile's name
// whole and in order.
TEST(TypingSession, ANameTypedFasterThanTheStepsKeepsEveryLetterInOrder) {
    TempFolder folder;
    const ProgramRun run =
        ScriptedSession(DEMO_GAME_FOLDER, folder / "profile", "orvex-typing",
                        std::string(ORVEX_TEST_SESSIONS) + "/typed_fast.txt", "", 300);
    ASSERT_EQ(RunProgram(run), 0);
    const std::string profile =
        ReadFileBytes(folder / "profile/Saved Games/Vostrel Games/Orvex/0.pla");
    // The second line, before its line end.
    const std::size_t nameStart = profile.find('\n') + 1;
    ASSERT_NE(nameStart, 0u) << profile;
    const std::string name =
        profile.substr(nameStart, profile.find_first_of("\r\n", nameStart) - nameStart);
    EXPECT_EQ(name, "abcaabbcc");
}

} // namespace
