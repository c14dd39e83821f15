/*
 * Sets up a test process inside the demo game folder and offers helpers over its data. SetUp
 * checks the folder, remembers the current folder and switches to it, mounts "data" and
 * "pack.boo", starts the renderer, recording audio, sounds and game classes, then reads the
 * start-up media in the program's order. TearDown frees that state, restores the folder and
 * remounts the same names. DataFiles merges disk and pack names, DataFilesEndingWith filters them,
 * and StepAndDraw runs one frame.
 */
#include "tests/game/DemoDataFixture.h"

#include "engine/FileSystem.h"
#include "game/ClassList.h"
#include "game/StartGame.h"
#include "media/AnimPlayer.h"
#include "media/AnimationCache.h"
#include "media/SoundManager.h"
#include "media/StringTable.h"
#include "platform/audio/AudioLayer.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace fs = std::filesystem;

void DemoDataFixture::SetUp() {
    RecordingMediaTest::SetUp();
    ASSERT_TRUE(fs::is_directory(fs::path(DEMO_GAME_FOLDER) / "data"))
        << "no demo game folder at " << DEMO_GAME_FOLDER;
    // This is recorded only after the folder check passes, so a failed check leaves it empty and
    // TearDown then keeps the current folder.
    previousFolder = fs::current_path();
    // The data and pack names below are relative, so they resolve under the demo folder only after
    // this change.
    fs::current_path(DEMO_GAME_FOLDER);
    Files.SetDataFolder("data");
    Files.MountPack("pack.boo");
    ASSERT_FALSE(Files.PackRoot().empty()) << "the demo's pack.boo is missing or empty";
    InitRenderer();
    SetAudioLayer(&audio);
    audio.Open();
    Sounds.Init();
    RegisterGameClasses();
    // The calls the program makes at start-up to read its media, in its order.
    StringTable::Load();
    Sounds.LoadDefinitions("sounds.txt");
    LoadFonts();
    CursorAnim.Load("gfx/interface/cursor.ani");
}

void DemoDataFixture::TearDown() {
    DeleteAllLayers();
    Sounds.FreeSets();
    AnimationCache::Clear();
    Sounds.Shutdown();
    SetAudioLayer(nullptr);
    StringTable::Clear();
    if (!previousFolder.empty()) {
        fs::current_path(previousFolder);
    }
    // The folder is back by now, so these relative names mount the starting folder's data and pack
    // again.
    Files.SetDataFolder("data");
    Files.MountPack("pack.boo");
    RecordingMediaTest::TearDown();
}

std::vector<std::string> DemoDataFixture::DataFiles() {
    // A set sorts the names and keeps one copy of a name found both on disk and in the pack.
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator("data")) {
        if (entry.is_regular_file()) {
            names.insert(fs::relative(entry.path(), "data").generic_string());
        }
    }
    // It is a std::function so the lambda can call itself, and the prefix grows with each folder
    // level, from "" to "snd/" to "snd/music/".
    std::function<void(const std::map<std::string, PackEntry>&, const std::string&)> walk =
        [&](const std::map<std::string, PackEntry>& folder, const std::string& prefix) {
            for (const auto& [name, entry] : folder) {
                if (entry.folder) {
                    walk(entry.children, prefix + name + "/");
                } else {
                    names.insert(prefix + name);
                }
            }
        };
    walk(Files.PackRoot(), "");
    return {names.begin(), names.end()};
}

std::vector<std::string> DemoDataFixture::DataFilesEndingWith(const std::string& ending,
                                                              const std::string& under) {
    std::vector<std::string> chosen;
    for (const std::string& name : DataFiles()) {
        if (name.ends_with(ending) && name.starts_with(under) && !IsBoardFile(name)) {
            chosen.push_back(name);
        }
    }
    return chosen;
}

void DemoDataFixture::StepAndDraw(ObjectsManager& scene) {
    scene.Update(1.0f / 60.0f);
    // Dead objects are removed after the update and before the render passes.
    scene.RemoveDead();
    scene.PreRender();
    scene.Render();
    scene.PostRender();
}
