// The screens of this part of the game on the assembled demo game folder, drawn on the real
// OpenGL device (headless unless a video driver is chosen): a step and a frame of the credits
// with their fireworks, and of Katya's dialogue over the barrow with the location running
// beneath it; a long dialogue of Katya's pages as the barrow's dialogue writes them, over and
// over, at 1,000, 5,000 and 20,000 pages: opening it to its first frame with the memory that
// adds against the file's size, and a pass with it on top, which should cost what its page on
// screen costs, not what its pages do; and closing such a dialogue, which should cost in step
// with its pages. The dialogue files lie in a folder of the program's own under the temporary
// folder.

#include "bench/BenchFolder.h"
#include "bench/BenchWindow.h"
#include "bench/HeapCounter.h"
#include "bench/ListEntries.h"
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

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The demo game folder with what the menu has loaded, the window and the device, made once.
struct Stage {
    BenchFolder work{"dialogue"};
    fs::path folder = work.Path();
    fs::path previous = fs::current_path();
    Window* window = nullptr;
    RecordingAudio audio;
    std::string failure;

    Stage() {
        if (!fs::is_directory(fs::path(DEMO_GAME_FOLDER) / "data")) {
            failure = "no demo game folder";
            return;
        }
        // The data by the game folder's absolute paths; the working folder is the benchmark's
        // own, where its dialogue files lie.
        fs::current_path(DEMO_GAME_FOLDER);
        Files.SetDataFolder("data");
        Files.MountPack((fs::current_path() / "pack.boo").string());
        fs::current_path(folder);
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
        fs::current_path(previous);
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

// Lets the barrow and every layer go, with what the caches held of them.
void ReleaseBarrow() {
    ObjectsManager::Delete(GameLevel);
    GameLevel = nullptr;
    DeleteAllLayers();
    AnimationCache::Clear();
    TextureManager::PurgeUnused();
}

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
        ReleaseBarrow();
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

// Katya's dialogue at the barrow with its pages over and over, each as written: every round of
// them arrives at the same moments, so that all of them would show at once. The file lies in the
// benchmark's own folder, the working folder (the game's data is found through the game
// folder's absolute paths), for the game opens only data names. It goes with the object.
class LongDialogueFile {
public:
    explicit LongDialogueFile(int pages) : name("long-dialogue-" + std::to_string(pages) + ".txt") {
        const std::vector<std::string> round = RealPages();
        std::ofstream out(TheStage().folder / name, std::ios::binary);
        out << "(Objects\n  (Trigger (Data (time 0) (event DBST)))\n";
        for (int i = 0; i < pages; ++i) {
            out << "  " << round[static_cast<std::size_t>(i) % round.size()] << "\n";
        }
        out << "  (UISkipButton (Data (clickEvent SKIP)))\n)\n";
        out.close();
        bytes = fs::file_size(TheStage().folder / name);
    }
    ~LongDialogueFile() { fs::remove(TheStage().folder / name); }
    LongDialogueFile(const LongDialogueFile&) = delete;
    LongDialogueFile& operator=(const LongDialogueFile&) = delete;
    const std::string& Name() const { return name; }
    std::uintmax_t Bytes() const { return bytes; }

private:
    // The page entries ("UITutorial" lists) of the demo's dialogue, as written.
    static std::vector<std::string> RealPages() {
        const std::optional<std::vector<uint8_t>> file = Files.ReadAll(kRealDialogue);
        if (!file) {
            throw std::runtime_error(std::string("cannot read ") + kRealDialogue);
        }
        const std::string text(file->begin(), file->end());
        const std::vector<std::string> pages = ListEntries(text, "UITutorial");
        if (pages.empty()) {
            throw std::runtime_error(std::string("no pages in ") + kRealDialogue);
        }
        return pages;
    }

    static constexpr const char* kRealDialogue = "menus/dialogs/barrow_katya.txt";
    std::string name;
    std::uintmax_t bytes = 0;
};

// The resident memory of the process, in bytes: what the drawing device holds counts as well.
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0.0;
    double resident = 0.0;
    statm >> pages >> resident;
    return resident * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// Opening a long dialogue over the barrow: its screen read, its pages made and its first frame
// drawn; and the memory that this adds, against the file's size. Each open needs the location
// made afresh, which is not timed. Argument: the dialogue's pages.
void BM_LongDialogueOpen(benchmark::State& state) {
    if (!TheStage().failure.empty()) {
        state.SkipWithError(TheStage().failure.c_str());
        return;
    }
    const LongDialogueFile file(static_cast<int>(state.range(0)));
    double heapAdded = 0.0;
    double residentAdded = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = GameProc::Create();
        GameLevel->LoadScene("levels/z1-barrow-out.txt", true);
        DrawFrame(*game);
        const auto heapBefore = static_cast<double>(HeapInUse());
        const double residentBefore = ResidentBytes();
        state.ResumeTiming();
        auto dialogue = DialogUiProc::Create(file.Name(), "", ModalOptions{});
        dialogue->Begin();
        dialogue->Update(kStepTime);
        dialogue->AfterUpdate();
        DrawFrame(*dialogue);
        state.PauseTiming();
        heapAdded = std::max(heapAdded, static_cast<double>(HeapInUse()) - heapBefore);
        residentAdded = std::max(residentAdded, ResidentBytes() - residentBefore);
        dialogue.reset();
        game.reset();
        ReleaseBarrow();
        state.ResumeTiming();
    }
    const auto bytes = static_cast<double>(file.Bytes());
    state.counters["pages"] = static_cast<double>(state.range(0));
    state.counters["file_kb"] = bytes / 1024.0;
    state.counters["heap_added_kb"] = heapAdded / 1024.0;
    state.counters["rss_added_kb"] = residentAdded / 1024.0;
    state.counters["rss_per_file_byte"] = residentAdded / bytes;
}
BENCHMARK(BM_LongDialogueOpen)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
BENCHMARK(BM_LongDialoguePass)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond)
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
