// The screens of this part of the game on the assembled demo game folder, drawn on the real
// OpenGL device (headless unless a video driver is chosen): a step and a frame of the credits
// with their fireworks, and of Katya's dialogue over the barrow with the location running
// beneath it; a pass of a long dialogue of Katya's pages, which should cost as much with a
// thousand pages as with ten; and closing such a dialogue, which should cost in step with its
// pages.

#include "bench/BenchWindow.h"
#include "engine/FileSystem.h"
#include "engine/Random.h"
#include "game/ClassList.h"
#include "game/GameProc.h"
#include "game/StartGame.h"
#include "mainloop/MainLoop.h"
#include "media/AnimationCache.h"
#include "media/BitmapFont.h"
#include "media/Renderer.h"
#include "media/SoundManager.h"
#include "media/StringTable.h"
#include "media/TextureManager.h"
#include "platform/audio/AudioLayer.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/os/Window.h"
#include "ui/ModalProcesses.h"
#include "ui/UserInterface.h"
#include "world/Level.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// The demo game folder with what the menu has loaded, the window and the device, made once.
struct Stage {
    Window* window = nullptr;
    RecordingAudio audio;
    std::string failure;

    Stage() {
        if (!fs::is_directory(fs::path(DEMO_GAME_FOLDER) / "data")) {
            failure = "no demo game folder";
            return;
        }
        fs::current_path(DEMO_GAME_FOLDER);
        Files.SetDataFolder("data");
        Files.MountPack("pack.boo");
        RegisterGameClasses();
        failure = OpenBenchWindow(window);
        if (!failure.empty()) {
            return;
        }
        SetAudioLayer(&audio);
        audio.Open();
        Sounds.Init();
        StringTable::Load();
        Sounds.LoadDefinitions("sounds.txt");
        LoadFonts();
        SeedRandom(1);
    }
    // What holds on to the device and the audio layer goes before they do.
    ~Stage() {
        for (FontSlot* font :
             {&MainFont, &MenuFont, &MenuHiFont, &TooltipFont, &CutsceneFont}) {
            font->reset();
        }
        Sounds.FreeSets();
        AnimationCache::Clear();
        TextureManager::PurgeUnused();
        SetAudioLayer(nullptr);
    }
};

Stage& TheStage() {
    static Stage stage;
    return stage;
}

void DrawFrame(XProcess& process) {
    Renderer::Clear();
    Renderer::BeginScene();
    process.PreRender();
    process.Render();
    Renderer::EndScene();
    process.PostRender();
    Renderer::Present();
}

// The credits screen on a layer, run for six seconds so that fireworks are in the air.
class RunningCredits : public XProcess {
public:
    RunningCredits() {
        EnsureLayer(mui).LoadScene("menus/credits.txt", true);
        for (int i = 0; i < 360; ++i) {
            Update(kStepTime);
        }
    }
    ~RunningCredits() override {
        DeleteAllLayers();
        AnimationCache::Clear();
        TextureManager::PurgeUnused();
    }
    void Update(float dt) override {
        mui->Update(dt);
        mui->RemoveDead();
    }
    void PreRender() override { mui->PreRender(); }
    void Render() override { mui->Render(); }
    void PostRender() override { mui->PostRender(); }
};

// Katya's dialogue over the barrow (or another dialogue screen), her page arrived and waiting
// for a click.
class RunningDialogue {
public:
    explicit RunningDialogue(const std::string& screen = "menus/dialogs/barrow_katya.txt") {
        game = GameProc::Create();
        GameLevel->LoadScene("levels/z1-barrow-out.txt", true);
        dialogue = DialogUiProc::Create(screen, "", ModalOptions{});
        dialogue->Begin();
        for (int i = 0; i < 120; ++i) {
            dialogue->Update(kStepTime);
            dialogue->AfterUpdate();
        }
    }
    ~RunningDialogue() {
        dialogue.reset();
        game.reset();
        ObjectsManager::Delete(GameLevel);
        GameLevel = nullptr;
        DeleteAllLayers();
        AnimationCache::Clear();
        TextureManager::PurgeUnused();
    }
    DialogUiProc& Process() { return *dialogue; }
    // Closes the dialogue: its screen and every page on it are let go at once.
    void Close() { dialogue->End(); }

private:
    std::unique_ptr<GameProc> game;
    std::unique_ptr<DialogUiProc> dialogue;
};

void BM_CreditsStep(benchmark::State& state) {
    if (!TheStage().failure.empty()) {
        state.SkipWithError(TheStage().failure.c_str());
        return;
    }
    RunningCredits credits;
    for (auto _ : state) {
        credits.Update(kStepTime);
    }
}
BENCHMARK(BM_CreditsStep)->Unit(benchmark::kMicrosecond);

void BM_CreditsFrameOpenGl(benchmark::State& state) {
    if (!TheStage().failure.empty()) {
        state.SkipWithError(TheStage().failure.c_str());
        return;
    }
    RunningCredits credits;
    for (auto _ : state) {
        DrawFrame(credits);
    }
}
BENCHMARK(BM_CreditsFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DialogueStep(benchmark::State& state) {
    if (!TheStage().failure.empty()) {
        state.SkipWithError(TheStage().failure.c_str());
        return;
    }
    RunningDialogue dialogue;
    if (!DialoguePageShown) {
        state.SkipWithError("the page did not arrive");
        return;
    }
    for (auto _ : state) {
        dialogue.Process().Update(kStepTime);
        dialogue.Process().AfterUpdate();
    }
}
BENCHMARK(BM_DialogueStep)->Unit(benchmark::kMicrosecond);

void BM_DialogueFrameOpenGl(benchmark::State& state) {
    if (!TheStage().failure.empty()) {
        state.SkipWithError(TheStage().failure.c_str());
        return;
    }
    RunningDialogue dialogue;
    for (auto _ : state) {
        DrawFrame(dialogue.Process());
    }
}
BENCHMARK(BM_DialogueFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// A dialogue screen of Katya's pages, each page as her first one at the barrow, two seconds
// after the one before it. The file lies in the game folder, the working folder, for the game
// takes only data names; it goes with the object.
class LongDialogueFile {
public:
    explicit LongDialogueFile(int pages) {
        std::string pattern = "long-dialogue-bench-XXXXXX";
        const int made = ::mkstemp(pattern.data());
        if (made < 0) {
            throw std::runtime_error("cannot create the dialogue file");
        }
        ::close(made);
        name = pattern;
        std::ofstream out(name);
        out << "(Objects\n  (Trigger (Data (time 0) (event DBST)))\n";
        for (int i = 0; i < pages; ++i) {
            const int start = i * 2;
            out << "  (UITutorial (POSI (position 512 675)) (TEXT (text str.katya1))\n"
                << "    (Data (dialogType Katya) (soundFile snd\\voice_katya.wav)"
                << " (showClicktoAdvance 1)\n"
                << "      (fadeInStart " << start << ".3) (fadeInTime 0.5) (fadeOutStart "
                << start + 1 << ".0) (fadeOutTime 0.4)))\n";
        }
        out << "  (UISkipButton (Data (clickEvent SKIP)))\n)\n";
    }
    ~LongDialogueFile() { fs::remove(name); }
    LongDialogueFile(const LongDialogueFile&) = delete;
    LongDialogueFile& operator=(const LongDialogueFile&) = delete;
    const std::string& Name() const { return name; }

private:
    std::string name;
};

// One pass of the game with a long dialogue on top, its first page waiting for a click: the
// step and the frame. Argument: the dialogue's pages.
void BM_LongDialoguePass(benchmark::State& state) {
    if (!TheStage().failure.empty()) {
        state.SkipWithError(TheStage().failure.c_str());
        return;
    }
    const LongDialogueFile file(static_cast<int>(state.range(0)));
    RunningDialogue dialogue(file.Name());
    if (!DialoguePageShown) {
        state.SkipWithError("the page did not arrive");
        return;
    }
    for (auto _ : state) {
        dialogue.Process().Update(kStepTime);
        dialogue.Process().AfterUpdate();
        DrawFrame(dialogue.Process());
    }
    state.counters["pages"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LongDialoguePass)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Closing a long dialogue whose first page waits for a click. Each close needs a dialogue made
// afresh, which is not timed. Argument: the dialogue's pages.
void BM_LongDialogueClose(benchmark::State& state) {
    if (!TheStage().failure.empty()) {
        state.SkipWithError(TheStage().failure.c_str());
        return;
    }
    const LongDialogueFile file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto dialogue = std::make_unique<RunningDialogue>(file.Name());
        if (!DialoguePageShown) {
            state.SkipWithError("the page did not arrive");
            break;
        }
        state.ResumeTiming();
        dialogue->Close();
        state.PauseTiming();
        dialogue.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LongDialogueClose)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(5)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
