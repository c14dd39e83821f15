// What the random player (random_player) found, each as the session its run was cut down to,
// played as the run played it: from the kept stage's player files, with the run's seed and its
// answer to message boxes. Each row holds what the player met to be gone.

#include "tests/game/ProgramRun.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a session left: the profile as each of its writes left it (ORVEX_WRITTEN), the mini-games
// it opened and let go (ORVEX_MINI_GAMES), and what was open as it ended.
struct FoundRun {
    std::vector<std::string> profiles; // 0.pla after each write, in order
    std::string miniGames;
    OpenState end;
};

struct FoundSession {
    const char* name;
    const char* script;    // in tests/game/sessions
    const char* startedOn; // the kept stage whose player files it starts from
    uint32_t seed;
    const char* messageBox; // every box answered so
    int endPass;
    std::function<void(const FoundRun&)> check;
};

// A failure names the session, not the bytes of its row.
void PrintTo(const FoundSession& session, std::ostream* out) {
    *out << session.name;
}

// The snapshot is taken this many passes before the end: a frame is drawn at most passes.
constexpr int kEndSnapshot = 20;

class RandomFindings : public testing::TestWithParam<FoundSession> {};

TEST_P(RandomFindings, AreGone) {
    const FoundSession& session = GetParam();
    const TempFolder folder;
    fs::copy(fs::path(ORVEX_TEST_WHOLE) / session.startedOn / "profile", folder / "profile",
             fs::copy_options::recursive);
    ProgramRun run = ScriptedSession(DEMO_GAME_FOLDER, folder / "profile", "orvex-found",
                                     std::string(ORVEX_TEST_SESSIONS) + "/" + session.script, "",
                                     session.endPass);
    run.environment["ORVEX_SEED"] = std::to_string(session.seed);
    run.environment["ORVEX_MESSAGE_BOX"] = session.messageBox;
    run.environment["ORVEX_MINI_GAMES"] = folder / "mini_games.txt";
    folder.MakeFolder("written");
    run.environment["ORVEX_WRITTEN"] = folder / "written";
    run.environment["ORVEX_STATE"] =
        std::to_string(session.endPass - kEndSnapshot) + ":" + (folder / "end.txt");
    ASSERT_EQ(RunProgram(run), 0);
    FoundRun found;
    std::map<int, std::string> profiles;
    for (const auto& entry : fs::directory_iterator(folder / "written")) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".0.pla")) {
            profiles[std::stoi(name)] = ReadFileBytes(entry.path().string());
        }
    }
    for (auto& [number, profile] : profiles) {
        found.profiles.push_back(std::move(profile));
    }
    found.miniGames = ReadFileBytes(folder / "mini_games.txt");
    found.end = ReadOpenState(folder / "end.txt");
    ASSERT_TRUE(found.end.read);
    session.check(found);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, RandomFindings,
    testing::Values(
        // The forge left unwon by Escape: it gave the rod all the same, at every leave, into
        // the bar and the profile's write, until the save game read back on the way out took it
        // again (a hard end between kept it).
        FoundSession{"forge_left_unwon", "random_forge_left.txt", "hermitage_out", 2, "yes", 1700,
                     [](const FoundRun& run) {
                         EXPECT_THAT(run.miniGames, testing::HasSubstr(" load "));
                         EXPECT_THAT(run.miniGames, testing::HasSubstr(" end"));
                         EXPECT_EQ(run.end.Top(), "GameProc") << run.end.text;
                         EXPECT_EQ(run.end.held, "");
                         ASSERT_FALSE(run.profiles.empty());
                         for (const std::string& profile : run.profiles) {
                             EXPECT_EQ(profile.find("multitool_rod"), std::string::npos) << profile;
                         }
                     }}),
    [](const testing::TestParamInfo<FoundSession>& session) {
        return std::string(session.param.name);
    });

} // namespace
