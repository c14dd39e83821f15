// What makes the game's state sound, held on stacks of the real processes: the location alone or
// under its screens is sound; the states a player met as a half-frozen game are not, each named.

#include "game/SoundState.h"

#include "engine/Exception.h"
#include "engine/Input.h"
#include "engine/MouseState.h"
#include "game/ClassList.h"
#include "game/GameProc.h"
#include "media/Renderer.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/game/ProgramRun.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/world/WorldFixture.h"
#include "ui/LayerServices.h"
#include "ui/ModalProcesses.h"
#include "ui/UserInterface.h"
#include "world/Level.h"
#include "world/WorldServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class SoundState : public WorldTest {
protected:
    void SetUp() override {
        ResetMedia();
        UseRecordingGraphics(script);
        Renderer::Init(1024, 768, PixelFormat::X8R8G8B8, nullptr, true);
        WorldTest::SetUp();
        RegisterGameClasses();
        InstallWorldServices(&layers);
        WriteData("scripts/ui_objects.txt",
                  "(Final (Caption UILabel (POSI) (TEXT (fontName menu))))\n");
        WriteData("menus/game.txt", "(Objects)\n");
        WriteData("menus/question.txt", "(Objects (Caption))\n");
        WriteScene("location");
        WriteScene("mini", "puzzle");
        Mouse = MouseState();
        Keyboard.Reset();
    }

public:
    void Location() {
        stack.push_back(GameProc::Create());
        GameLevel->LoadScene("levels/location.txt", true);
    }
    void MiniGame() { stack.push_back(GameModalProc::Create("levels/mini.txt", {})); }
    // A question on the modal layer, drawn over what it stands on or over its own backdrop.
    void Question(bool drawBeneath) {
        try {
            stack.push_back(
                ModalProc::Create("menus/question.txt", "", {.drawBeneath = drawBeneath}));
        } catch (const Exception& error) {
            ADD_FAILURE() << error.Text();
            throw;
        }
    }

protected:
    void TearDown() override {
        // Each process resumes the one below it as it goes: the top one first.
        while (!stack.empty()) {
            stack.pop_back();
        }
        ObjectsManager::Delete(GameLevel);
        GameLevel = nullptr;
        ObjectsManager::Delete(ModalLevel);
        ModalLevel = nullptr;
        DeleteAllLayers();
        WorldTest::TearDown();
        ResetMedia();
    }

    RecordingScript script;
    LayerServices layers;
    std::vector<std::unique_ptr<XProcess>> stack;
};

struct StackCase {
    const char* name;
    std::function<void(SoundState&)> build;
    Strings faults;
};

class SoundStates : public SoundState, public testing::WithParamInterface<StackCase> {};

TEST_P(SoundStates, AreSoundOrNameWhatIsWrong) {
    GetParam().build(*this);
    EXPECT_EQ(SoundStateFaults(), GetParam().faults);
}

const std::string kMini = "levels/mini.txt";

INSTANTIATE_TEST_SUITE_P(
    Stacks, SoundStates,
    testing::Values(StackCase{"location_alone", [](SoundState& game) { game.Location(); }, {}},
                    StackCase{"mini_game_over_the_location",
                              [](SoundState& game) {
                                  game.Location();
                                  game.MiniGame();
                              },
                              {}},
                    StackCase{"question_over_a_mini_game",
                              [](SoundState& game) {
                                  game.Location();
                                  game.MiniGame();
                                  game.Question(true);
                              },
                              {}},
                    StackCase{"question_with_its_own_backdrop",
                              [](SoundState& game) {
                                  game.Location();
                                  game.Question(false);
                              },
                              {}},
                    // The press that left the organ's game reached the slab, whose game opened, and
                    // the save game's read-back then ran a second location over it.
                    StackCase{"a_location_over_a_mini_game_over_the_location",
                              [](SoundState& game) {
                                  game.Location();
                                  game.MiniGame();
                                  game.Location();
                              },
                              {"screen not drawn: GameModalProc " + kMini + " under GameProc",
                               "game processes: 2", "mini-game not drawn: " + kMini}},
                    StackCase{"a_mini_game_left_open_without_its_screen",
                              [](SoundState& game) {
                                  game.Location();
                                  EnsureLevel(ModalLevel).LoadScene(kMini, true);
                              },
                              {"mini-game without its screen: " + kMini}},
                    StackCase{"a_question_hiding_a_mini_game",
                              [](SoundState& game) {
                                  game.Location();
                                  game.MiniGame();
                                  game.Question(false);
                              },
                              {"screen not drawn: GameModalProc " + kMini +
                                   " under ModalProc menus/question.txt",
                               "mini-game not drawn: " + kMini}},
                    // A second question loaded into the first one's layer: the first shows
                    // nothing of its own and draws what it covered, the location.
                    StackCase{"a_question_over_one_whose_layer_it_took",
                              [](SoundState& game) {
                                  game.Location();
                                  game.Question(false);
                                  game.Question(true);
                              },
                              {}},
                    // The same with nothing beneath the first: the second stands on black.
                    StackCase{
                        "a_question_over_one_whose_layer_it_took_over_nothing",
                        [](SoundState& game) {
                            game.Question(false);
                            game.Question(true);
                        },
                        {"drawn on black: the lowest screen drawn shows nothing: ModalProc"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Every scripted run holds its soundness: a run whose record tells a fault at any frame fails
// whatever its exit status, and one whose states were all sound gives its status. The program
// here stands in for the game and writes the record as the game does.
struct RecordCase {
    const char* name;
    const char* record;
    int status;
};

class ScriptedRunSoundness : public testing::TestWithParam<RecordCase> {};

TEST_P(ScriptedRunSoundness, FailsARunThatWasEverUnsound) {
    const TempFolder folder;
    folder.Write("game", "#!/bin/sh\nprintf '" + std::string(GetParam().record) +
                             "' > \"$ORVEX_SOUNDNESS\"\nexit 0\n");
    std::filesystem::permissions(folder / "game", std::filesystem::perms::owner_all);
    ProgramRun run;
    run.program = folder / "game";
    run.folder = folder.Path();
    run.holdSoundness = true;
    EXPECT_EQ(RunProgram(run), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ScriptedRunSoundness,
    testing::Values(RecordCase{"never_told", "", 0}, RecordCase{"sound_again", "9 sound\\n", 0},
                    RecordCase{"unsound_then_sound",
                               "500 unsound game processes: 2\\n530 sound\\n", kUnsoundRun}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
