#include "engine/ErrorBox.h"

#include "engine/Log.h"
#include "platform/os/Seams.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Answered by the seams as in a scripted run, an error box is still told on standard error, and
// in the log while the log is on.
TEST(ErrorBoxTest, CaptionAndTextReachStandardErrorAndTheLogWhileItIsOn) {
    for (const bool logOn : {true, false}) {
        SCOPED_TRACE(logOn ? "log on" : "log off");
        ResetSeams();
        Seams().messageBoxAnswer = MessageBoxAnswer::Ok;
        const TempFolder folder;
        SetLogPath(folder / "log.txt");
        LogEnabled = logOn;

        testing::internal::CaptureStderr();
        ShowErrorBox(nullptr, "Your progress could not be saved.", "Saving failed",
                     MessageBoxIcon::Warning);
        const std::string told = testing::internal::GetCapturedStderr();
        LogEnabled = false;
        SetLogPath("");

        const std::string line = "Saving failed: Your progress could not be saved.";
        EXPECT_EQ(told, line + "\n");
        EXPECT_THAT(Seams().messageBoxesShown, ::testing::ElementsAre(line));
        if (logOn) {
            EXPECT_EQ(ReadFileBytes(folder / "log.txt"), line + "\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists(folder / "log.txt"));
        }
    }
    ResetSeams();
}

} // namespace
