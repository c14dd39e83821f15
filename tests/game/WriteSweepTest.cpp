// The write sweep's part that the suite runs (write_sweep --ci), one test per stage, so that the
// stages spread over the suite's processors and a failure names its stage. Each runs the sweep's
// program on its stage with two jobs of its own, its report kept in a temporary file and shown
// when the stage fails.

#include "tests/game/WholeStages.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

// Two runs at a time: the longest stage's part then ends with the suite's other long tests.
constexpr int kJobs = 2;

class WriteSweepPart : public testing::TestWithParam<Stage> {};

TEST_P(WriteSweepPart, Stage) {
    const TempFolder folder;
    const std::string report = folder / "report.txt";
    const std::string command = std::string("'") + WRITE_SWEEP + "' --ci --jobs " +
                                std::to_string(kJobs) + " --stage " + GetParam().name + " >'" +
                                report + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "write_sweep --ci --stage " << GetParam().name << " failed:\n"
        << ReadFileBytes(report);
}

INSTANTIATE_TEST_SUITE_P(WriteSweep, WriteSweepPart, testing::ValuesIn(Stages()),
                         [](const testing::TestParamInfo<Stage>& stage) {
                             return std::string(stage.param.name);
                         });

} // namespace
