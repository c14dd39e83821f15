// The random player (random_player) in the suite: its part of each kept stage (--ci), in both
// trees, one test a stage so that the stages spread over the suite's processors and a finding
// names its stage; and, in the plain tree, its own tests: faults planted in a stand-in for the
// game and in the player files a stage starts from are found, played again and cut down to the
// actions that show them.

#include "tests/game/WholeStages.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string report;
};

// Runs the tool with the arguments (and the variables before them), its report kept.
ToolRun RunTool(const TempFolder& folder, const std::string& arguments,
                const std::string& variables = "") {
    const std::string report = folder / "report.txt";
    const std::string command = variables + " '" + std::string(RANDOM_PLAYER) + "' " + arguments +
                                " >'" + report + "' 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(report)};
}

class RandomPlayerPart : public testing::TestWithParam<Stage> {};

// A few seeds of the stage played at random, every turn held to the checks: a finding fails.
TEST_P(RandomPlayerPart, Stage) {
    const TempFolder folder;
    const ToolRun run =
        RunTool(folder, "--ci --jobs 1 --out '" + folder.Path() + "' --stage " + GetParam().name);
    EXPECT_EQ(run.status, 0) << "random_player --ci --stage " << GetParam().name << ":\n"
                             << run.report;
}

INSTANTIATE_TEST_SUITE_P(RandomPlayer, RandomPlayerPart, testing::ValuesIn(Stages()),
                         [](const testing::TestParamInfo<Stage>& stage) {
                             return std::string(stage.param.name);
                         });

// The tool's own tests hold its logic, which is the same in every tree: they run in the plain
// tree only, where its runs and cuts cost a fraction of the sanitized tree's.
#if !ORVEX_SANITIZED

// The events of a session script: its lines that are not comments.
std::vector<std::string> Events(const std::string& script) {
    std::vector<std::string> events;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line[0] != '#') {
            events.push_back(line);
        }
    }
    return events;
}

// The cut-down script the report names.
std::string CutScript(const std::string& report) {
    const std::smatch found = [&report] {
        std::smatch match;
        std::regex_search(report, match,
                          std::regex(R"(cut down to \d+ of \d+ actions \(\d+ runs\): (\S+))"));
        return match;
    }();
    return found.empty() ? std::string() : ReadFileBytes(found[1].str());
}

// A fault planted in the stand-in shows only once its lever was taken and then its thing is
// clicked: the player finds it, plays it again from the run's start, and cuts the run's input
// down to those two clicks.
struct PlantedFault {
    const char* fault;
    const char* kind;  // as the report names it
    const char* thing; // what must be clicked after the lever
};

class RandomPlayerFinds : public testing::TestWithParam<PlantedFault> {};

TEST_P(RandomPlayerFinds, APlantedFaultAndCutsItDown) {
    const TempFolder folder;
    folder.MakeFolder("game");
    const ToolRun run =
        RunTool(folder,
                "--program '" + std::string(RANDOM_PLAYER_STAND_IN) + "' --game-folder '" +
                    (folder / "game") + "' --seed 1 --passes 4000 --jobs 2 --cut --out '" +
                    folder.Path() + "'",
                std::string("ORVEX_STAND_IN_FAULT=") + GetParam().fault);
    EXPECT_EQ(run.status, 1) << run.report;
    EXPECT_THAT(run.report, testing::HasSubstr(std::string("FOUND ") + GetParam().kind +
                                               " in stand-in seed 1 sitting 1 pass "));
    EXPECT_THAT(run.report, testing::HasSubstr("shows it again"));
    const std::vector<std::string> events = Events(CutScript(run.report));
    ASSERT_FALSE(events.empty()) << run.report;
    // The lever's click and then the thing's (the stand-in lays them out 80 pixels square).
    const std::map<std::string, std::pair<int, int>> places = {
        {"lever", {100, 100}}, {"bomb", {300, 100}}, {"split", {500, 100}}, {"trap", {700, 100}},
        {"door", {700, 300}}};
    // Each left press, as a click or a button going down.
    std::vector<std::string> clicked;
    for (const std::string& event : events) {
        int pass = 0;
        int x = 0;
        int y = 0;
        char what[16] = {};
        const bool press = std::sscanf(event.c_str(), "%d %15s %d %d", &pass, what, &x, &y) == 4 &&
                           (std::string(what) == "click" || std::string(what) == "down");
        for (const auto& [name, place] : places) {
            if (press && x >= place.first && x <= place.first + 80 && y >= place.second &&
                y <= place.second + 80) {
                clicked.push_back(name);
            }
        }
    }
    EXPECT_EQ(clicked, (std::vector<std::string>{"lever", GetParam().thing}))
        << CutScript(run.report);
}

INSTANTIATE_TEST_SUITE_P(StandIn, RandomPlayerFinds,
                         testing::Values(PlantedFault{"crash", "crash", "bomb"},
                                         PlantedFault{"unsound", "unsound", "split"},
                                         PlantedFault{"trap", "way out", "trap"},
                                         PlantedFault{"snare", "way out", "door"}),
                         [](const testing::TestParamInfo<PlantedFault>& fault) {
                             return std::string(fault.param.fault);
                         });

// A game that keeps the player while a thing is held (the stand-in's "clasp", as the switch
// puzzle does) is no trap: the way out puts the thing back into the bar, and then leaves.
TEST(RandomPlayer, LeavesAGameThatKeepsThePlayerWhileAThingIsHeld) {
    const TempFolder folder;
    folder.MakeFolder("game");
    const ToolRun run = RunTool(folder,
                                "--program '" + std::string(RANDOM_PLAYER_STAND_IN) +
                                    "' --game-folder '" + (folder / "game") +
                                    "' --seed 1 --passes 4000 --jobs 1 --trace --out '" +
                                    folder.Path() + "'",
                                "ORVEX_STAND_IN_FAULT=clasp");
    EXPECT_EQ(run.status, 0) << run.report;
    // The way out was tried with the thing held.
    EXPECT_THAT(run.report,
                testing::HasSubstr("GameModalProc puzzles/clasp.txt held gem: way out: "));
}

// A map piece more than were taken, planted in the player files a stage starts from: the real
// game's first write of the profile shows it doubled, and the input is cut down to nothing of
// the player's own (the start, Play and Continue, stays).
TEST(RandomPlayer, FindsADoubledCountPlantedInThePlayerFilesAndCutsItDown) {
    const TempFolder folder;
    fs::copy(fs::path(ORVEX_TEST_WHOLE) / "barrow_out" / "profile", folder / "profile",
             fs::copy_options::recursive);
    const std::string profile = folder / "profile/Saved Games/Vostrel Games/Orvex/0.pla";
    std::string bytes = ReadFileBytes(profile);
    const std::string kept = "(mapPieces\r\n1\r\n";
    ASSERT_NE(bytes.find(kept), std::string::npos) << "the stage's profile holds one piece";
    bytes.replace(bytes.find(kept), kept.size(), "(mapPieces\r\n2\r\n");
    std::ofstream(profile, std::ios::binary | std::ios::trunc) << bytes;
    const ToolRun run = RunTool(folder, "--stage barrow_in --profile '" + (folder / "profile") +
                                            "' --seed 1 --passes 1500 --jobs 2 --cut --out '" +
                                            folder.Path() + "'");
    EXPECT_EQ(run.status, 1) << run.report;
    EXPECT_THAT(run.report, testing::HasSubstr("FOUND count in barrow_in seed 1 sitting 1 pass "));
    EXPECT_THAT(run.report,
                testing::HasSubstr("doubled: the map-piece count is 2, 1 pieces taken"));
    EXPECT_THAT(run.report, testing::HasSubstr("shows it again"));
    EXPECT_THAT(run.report, testing::ContainsRegex("cut down to 0 of [0-9]+ actions"));
    // The start alone: past the splash, Play and Continue.
    EXPECT_EQ(Events(CutScript(run.report)),
              (std::vector<std::string>{"30 click 512 384", "100 click 512 384",
                                        "200 click 120 310", "260 click 512 400"}));
}

#endif

} // namespace
