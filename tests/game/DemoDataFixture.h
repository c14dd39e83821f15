#pragma once

// The demo game folder as the data tests read it: the current folder, its "data/" folder and
// pack, the renderer and a recording audio device, the game's classes and the media the program
// reads at start-up. Each test leaves the folder and the media as it found them.

#include "engine/ObjectsManager.h"
#include "platform/audio/RecordingAudio.h"
#include "tests/media/MediaTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

class DemoDataFixture : public RecordingMediaTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every file of the game data, as the game names it: the plain files under "data/" and the
    // pack's entries, sorted, each once.
    static std::vector<std::string> DataFiles();
    // The grid games' board files: plain lines, not bracketed, read by the games alone.
    static bool IsBoardFile(const std::string& name) { return name.starts_with("levels/boards/"); }
    // The data files, board files aside, whose names end so, under the folder if one is given.
    static std::vector<std::string> DataFilesEndingWith(const std::string& ending,
                                                        const std::string& under = "");
    // One frame of a scene on the recording device.
    static void StepAndDraw(ObjectsManager& scene);

    RecordingAudio audio;
    std::filesystem::path previousFolder;
};
