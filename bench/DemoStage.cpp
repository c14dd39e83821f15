/*
 * Sets up and drives the demo game for the benchmarks. In a fresh work folder it builds two
 * layouts: layout 0 is a plain data folder and layout 1 is a rebuilt pack.boo. It then opens an
 * offscreen window, audio and a bench profile, and lists each layout's scenes from their Meta
 * sections. Get builds the one stage on first use, and its constructor ends with a warm-up of the
 * start location. Benchmarks bracket their work with Enter and Leave, and OpenLocation, FirstPass,
 * Pass, MeasuredPass and CountedPass step a process as the main loop would. BenchFlow, installed
 * as the game flow, swallows the processes a step starts and times the arrival that Arm prepares.
 */
#include "bench/DemoStage.h"

#include "bench/BenchWindow.h"
#include "engine/Application.h"
#include "engine/Config.h"
#include "engine/FileSystem.h"
#include "engine/Input.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/XProcess.h"
#include "game/ConnectGameHooks.h"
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
#include "tools/packtool/PackWriter.h"
#include "ui/GameFlow.h"
#include "ui/InGameFlow.h"
#include "ui/UserInterface.h"
#include "world/Level.h"
#include "world/Player.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A file that cannot be opened yields an empty string rather than an error.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The extension test is case-sensitive, so a name ending in ".PNG" would be compressed.
bool Stored(const std::string& name) {
    const std::string extension = fs::path(name).extension().string();
    return extension == ".png" || extension == ".jpg" || extension == ".ogg";
}

// Walks the pack's entry tree depth first, building each file's path from the folder names above
// it. Each file's bytes are read through Files and written at that relative path under target. A
// listed file that cannot be read throws.
void Unpack(const std::map<std::string, PackEntry>& entries, const std::string& prefix,
            const fs::path& target) {
    for (const auto& [name, entry] : entries) {
        if (entry.folder) {
            Unpack(entry.children, prefix + name + "/", target);
            continue;
        }
        const std::optional<std::vector<uint8_t>> bytes = Files.ReadAll(prefix + name);
        if (!bytes) {
            throw std::runtime_error("cannot read " + prefix + name + " from the demo's pack");
        }
        fs::create_directories((target / (prefix + name)).parent_path());
        // A file already copied from data at this path is truncated and rewritten with the bytes
        // read here.
        std::ofstream(target / (prefix + name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()),
                   static_cast<std::streamsize>(bytes->size()));
    }
}

// The drawing of one frame as the main loop does it; the one-pixel read at the end waits for
// the software rasteriser, whose threads would otherwise finish the frame after the clock stops.
void DrawFrame(XProcess& process) {
    Renderer::Clear();
    Renderer::BeginScene();
    process.PreRender();
    process.Render();
    Renderer::EndScene();
    process.PostRender();
    Renderer::Present();
    if (GraphicsDevice* device = Renderer::State().device.get()) {
        std::vector<uint32_t> pixel;
        device->ReadBackBuffer(PixelRect{0, 0, 1, 1}, pixel);
    }
}

// The program's flow with the main loop left out: the game process of an armed arrival makes
// its first pass; any other process (a dialogue or tutorial a step opens) would wait for a
// player, so it is begun, counted and ended at once.
class BenchFlow final : public GameFlow {
public:
    std::unique_ptr<XProcess> CreateGameProcess() override { return GameProc::Create(); }

    // Every process is ended before returning 0. armed is cleared before FirstPass, so a process
    // opened during that first pass is counted as nested instead of being taken for the arrival.
    int32_t Run(std::unique_ptr<XProcess> process, bool) override {
        if (process == nullptr) {
            return 0;
        }
        if (armed) {
            armed = false;
            DemoStage::FirstPass(*process);
            // Measured from Arm, so the figure covers the layer's whole walk to the location as
            // well as this first pass.
            seconds = std::chrono::duration<double>(Clock::now() - armedAt).count();
            arrived = GameLevel != nullptr ? GameLevel->name : std::string();
        } else {
            ++nested;
            process->Begin();
        }
        process->End();
        return 0;
    }

    bool armed = false;
    Clock::time_point armedAt;
    double seconds = 0.0;
    std::string arrived;
    int nested = 0;
};

// Shared by all DemoStage calls. The constructor installs it, the destructor removes it, and Arm,
// Nested and the other accessors read and write its fields.
BenchFlow flow;

// CPU time of the whole process in milliseconds, so the rasteriser's threads count too. For
// example, 2 s plus 500000000 ns gives 2500.0.
double ProcessCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

std::string MetaValue(ParconCursor key) {
    return key.NextString(false, "");
}

} // namespace

// A plain text search of this scene's file, so a mention anywhere counts, even inside a longer
// path such as levels/a.txt.bak.
bool DemoScene::Names(const DemoScene& other) const {
    const std::string file = fs::path(other.path).filename().string();
    for (const std::string& form : {"levels\\" + file, "levels/" + file}) {
        if (text.find(form) != std::string::npos) {
            return true;
        }
    }
    return false;
}

DemoStage& DemoStage::Get() {
    static DemoStage stage;
    return stage;
}

// Each early return leaves the reason in failure and skips the rest of the set-up, the scene lists
// included.
DemoStage::DemoStage() {
    // Kept so the destructor can return to it, since MakeLayouts and Enter change the current
    // folder.
    previous = fs::current_path();
    root = work.Path();
    // Checked first because MakeLayouts copies this folder, and the copy throws when it is
    // missing.
    if (!fs::is_directory(fs::path(DEMO_GAME_FOLDER) / "data")) {
        failure = "no demo game folder";
        return;
    }
    MakeLayouts();
    // The demo's own settings, as the game reads them: its texture filtering above all, which
    // decides how the rasteriser samples every picture.
    PriorityClass priority = PriorityClass::Normal;
    ReadConfigFile(App, "../config.txt", priority);
    ConnectGameHooks();
    // Installed before any location opens, so the processes the game starts reach BenchFlow's Run.
    InstallGameFlow(&flow);
    failure = OpenBenchWindow(window);
    if (!failure.empty()) {
        return;
    }
    SetAudioLayer(&audio);
    audio.Open();
    Sounds.Init();
    fs::create_directories(root / "profile");
    App.saveFolder = (root / "profile").string() + "/";
    if (!Player::CreateProfile(0, "bench")) {
        failure = "no profile";
        return;
    }
    // Each layout is entered while its scenes are listed, because reading goes through the data
    // folder and pack that Enter mounts.
    for (int layout = 0; layout < 2; ++layout) {
        Enter(layout);
        ReadScenes(layout);
        Leave();
    }
    // The software rasteriser compiles its code for each drawing state the first time it is
    // used; a second of the start location does that for the states every scene shares, so that
    // the first benchmark does not pay for the rest.
    Enter(0);
    std::unique_ptr<XProcess> warmUp = OpenLocation(kStartLocation);
    // At most 60 passes; a process whose state falls to 0 has ended, and the warm-up stops early.
    for (int step = 0; step < 60 && warmUp->state != 0; ++step) {
        Pass(*warmUp);
    }
    warmUp.reset();
    Leave();
}

// Undoes the constructor's flow and audio hooks and restores the folder that was current at
// construction.
DemoStage::~DemoStage() {
    InstallGameFlow(nullptr);
    SetAudioLayer(nullptr);
    fs::current_path(previous);
}

// "folder/data" holds every file, the demo's pack unpacked into it; "pack/pack.boo" holds every
// file, pictures and music stored and the rest compressed, as the demo's pack does.
void DemoStage::MakeLayouts() {
    const fs::path folder = root / "folder";
    fs::create_directories(root / "pack" / "data");
    fs::create_directories(folder);
    fs::copy(fs::path(DEMO_GAME_FOLDER) / "data", folder / "data", fs::copy_options::recursive);
    // The demo folder is current here, so the data folder and pack.boo mounted are the demo's own.
    fs::current_path(DEMO_GAME_FOLDER);
    Files.SetDataFolder("data");
    Files.MountPack("pack.boo");
    // The pack's files land on top of the copied data, so folder/data ends up holding the files of
    // both.
    Unpack(Files.PackRoot(), "", folder / "data");
    PackWriter pack;
    // Every file now in folder/data goes into the new pack under its path relative to data, with
    // forward slashes.
    for (const auto& file : fs::recursive_directory_iterator(folder / "data")) {
        if (file.is_regular_file()) {
            const std::string name = fs::relative(file.path(), folder / "data").generic_string();
            pack.AddBytes(name, ReadWhole(file.path()),
                          Stored(name) ? PackWriter::Packing::Stored : PackWriter::Packing::Bzip2);
        }
    }
    pack.Write((root / "pack" / "pack.boo").string());
    for (const char* name : {"version.txt", "config.txt"}) {
        fs::copy_file(fs::path(DEMO_GAME_FOLDER) / name, folder / name);
        fs::copy_file(fs::path(DEMO_GAME_FOLDER) / name, root / "pack" / name);
    }
}

// Every scene file under "levels/" of the layout, its Meta keys read by the game's parser.
void DemoStage::ReadScenes(int layout) {
    std::vector<std::string> names;
    // Layout 0 lists the data/levels folder on disk. Layout 1 lists the mounted pack's levels
    // entry, and lists nothing when the pack has no such entry.
    if (layout == 0) {
        for (const auto& file : fs::directory_iterator(fs::current_path() / "data" / "levels")) {
            if (file.is_regular_file() && file.path().extension() == ".txt") {
                names.push_back(file.path().filename().string());
            }
        }
    } else if (const PackEntry* levels = Files.FindEntry("levels")) {
        for (const auto& [name, entry] : levels->children) {
            if (!entry.folder && fs::path(name).extension() == ".txt") {
                names.push_back(name);
            }
        }
    }
    // Sorted so the scenes, and the benchmark names built from them, come in the same order in
    // both layouts and on every run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        DemoScene scene;
        scene.path = "levels/" + name;
        // The raw text is kept for Names; an unreadable file leaves it empty.
        const std::optional<std::vector<uint8_t>> bytes = Files.ReadAll(scene.path);
        if (bytes) {
            scene.text.assign(bytes->begin(), bytes->end());
        }
        Parcon file;
        file.OpenFile(scene.path, true);
        ForEachParconKey(file.RootCursor(), [&](const std::string& section, ParconCursor meta) {
            if (section != "Meta") {
                return;
            }
            ForEachParconKey(meta, [&](const std::string& key, ParconCursor value) {
                if (key == "Name") {
                    scene.name = MetaValue(value);
                } else if (key == "Type") {
                    scene.type = MetaValue(value);
                } else if (key == "exitForward") {
                    scene.exitForward = MetaValue(value);
                } else if (key == "exitBack") {
                    scene.exitBack = MetaValue(value);
                } else if (key.size() == 13 && key.starts_with("miniGame") &&
                           key.ends_with("Path") && key[8] >= '1' && key[8] <= '6') {
                    // Keys miniGame1Path to miniGame6Path fill slots 0 to 5. For example,
                    // miniGame3Path has '3' at index 8 and fills slot 2.
                    scene.miniGamePaths[static_cast<std::size_t>(key[8] - '1')] = MetaValue(value);
                }
            });
        });
        // A scene without a Meta section is a board or a fragment, not a scene to open.
        if (!scene.type.empty()) {
            scenes[layout].push_back(std::move(scene));
        }
    }
}

// Makes the layout's folder current, remounts its data and pack, then reloads strings, sound
// definitions and fonts from them. Leave frees what this loads.
void DemoStage::Enter(int layout) {
    fs::current_path(root / kLayouts[layout]);
    Files.SetDataFolder("data");
    Files.MountPack("pack.boo");
    StringTable::Load();
    Sounds.LoadDefinitions("sounds.txt");
    LoadFonts();
}

// The scenes go first, then the five fonts, the sound sets and the caches that Enter and the
// scenes filled.
void DemoStage::Leave() {
    ClearScenes();
    for (FontSlot* font : {&MainFont, &MenuFont, &MenuHiFont, &TooltipFont, &CutsceneFont}) {
        font->reset();
    }
    Sounds.FreeSets();
    AnimationCache::Clear();
    TextureManager::PurgeUnused();
}

// Deletes the mini-game level, the game level and every layer. It then drops cached animations and
// unused textures, so the next load reads and decodes them again.
void DemoStage::ClearScenes() {
    DeleteModalLevel();
    if (GameLevel != nullptr) {
        ObjectsManager::Delete(GameLevel);
        // Set to null so that OpenLocation's EnsureLevel and the benchmarks' null checks see the
        // level as gone.
        GameLevel = nullptr;
    }
    DeleteAllLayers();
    AnimationCache::Clear();
    TextureManager::PurgeUnused();
}

const DemoScene* DemoStage::Find(int layout, const std::string& path) const {
    for (const DemoScene& scene : scenes[layout]) {
        if (scene.path == path) {
            return &scene;
        }
    }
    return nullptr;
}

// Returns the first normal scene whose forward or back exit names the location's file. Otherwise
// it returns the start location, or null when the location is the start location itself or the
// layout lacks it.
const DemoScene* DemoStage::OriginOf(int layout, const DemoScene& location) const {
    const std::string file = fs::path(location.path).filename().string();
    for (const DemoScene& scene : scenes[layout]) {
        if (scene.type == "normal" && (scene.exitForward == file || scene.exitBack == file)) {
            return &scene;
        }
    }
    return location.path == kStartLocation ? nullptr : Find(layout, kStartLocation);
}

// Looks first for a location that names the mini-game, then for a location that names another
// scene of the same Type, and last takes the start location. It throws if the layout has no start
// location.
const DemoScene& DemoStage::HostOf(int layout, const DemoScene& miniGame) const {
    for (const DemoScene& scene : scenes[layout]) {
        if (scene.IsLocation() && scene.Names(miniGame)) {
            return scene;
        }
    }
    for (const DemoScene& kin : scenes[layout]) {
        if (&kin != &miniGame && kin.type == miniGame.type) {
            for (const DemoScene& scene : scenes[layout]) {
                if (scene.IsLocation() && scene.Names(kin)) {
                    return scene;
                }
            }
        }
    }
    const DemoScene* start = Find(layout, kStartLocation);
    if (start == nullptr) {
        throw std::runtime_error("the demo has no start location");
    }
    return *start;
}

// Loads the scene into the game level and makes a game process, which FirstPass begins and runs
// once. The level and layers stay until ClearScenes.
std::unique_ptr<XProcess> DemoStage::OpenLocation(const std::string& path) {
    Sounds.StopAll();
    EnsureLayer(MainUI);
    EnsureLayer(MapGameUI);
    EnsureLevel(GameLevel);
    EnsureLayer(OverlayUI);
    GameLevel->LoadScene(path, true);
    std::unique_ptr<XProcess> process = GameProc::Create();
    FirstPass(*process);
    return process;
}

void DemoStage::FirstPass(XProcess& process) {
    TextureManager::PurgeUnused();
    // Begin is called only here, once, before the first step; later passes call Pass alone.
    process.Begin();
    Pass(process);
}

void DemoStage::Pass(XProcess& process) {
    Step(process);
    Draw(process);
}

void DemoStage::Step(XProcess& process) {
    Mouse.Update();
    Keyboard.Update();
    // The process advances by the fixed kStepTime rather than elapsed time, so each step moves the
    // game the same amount whatever the machine's speed.
    process.Update(kStepTime);
    process.AfterUpdate();
}

void DemoStage::Draw(XProcess& process) {
    DrawFrame(process);
}

// Adds this pass's CPU time to the totals, split at the end of Step. For example, readings of
// 100.0, 101.5 and 109.5 add 1.5 to stepMs and 8.0 to drawMs.
void DemoStage::MeasuredPass(XProcess& process, double& stepMs, double& drawMs) {
    const double start = ProcessCpuMs();
    Step(process);
    const double stepped = ProcessCpuMs();
    Draw(process);
    stepMs += stepped - start;
    drawMs += ProcessCpuMs() - stepped;
}

FillCounts DemoStage::CountedPass(XProcess& process) {
    FillCounts counts;
    GraphicsDevice* device = Renderer::State().device.get();
    Step(process);
    if (device != nullptr) {
        // Counting is on only around Draw, so the counts cover one frame's draws and not the step;
        // null switches it off again.
        device->CountFill(&counts);
    }
    Draw(process);
    if (device != nullptr) {
        device->CountFill(nullptr);
    }
    return counts;
}

void DemoStage::ReportFill(const FillCounts& counts, benchmark::State& state) {
    const double screen = static_cast<double>(Renderer::State().width) *
                          static_cast<double>(Renderer::State().height);
    state.counters["draws"] = static_cast<double>(counts.draws);
    state.counters["filled_px"] = std::round(counts.pixels);
    state.counters["blended_px"] = std::round(counts.blendedPixels);
    // Filled pixels over the back buffer's area. At 1024×768, which is 786432 pixels, 1572864
    // filled gives 2.0; a zero-size buffer gives 0.
    state.counters["screens"] = screen > 0.0 ? counts.pixels / screen : 0.0;
}

int DemoStage::Nested() const {
    // Counts the processes BenchFlow began and ended unarmed since the last ResetNested.
    return flow.nested;
}

void DemoStage::ResetNested() {
    flow.nested = 0;
}

// Clears the last arrival, so a walk that never reaches Run reads as no name, and ArmedSeconds
// gives 0 while still armed.
void DemoStage::Arm() {
    flow.armed = true;
    flow.seconds = 0.0;
    flow.arrived.clear();
    flow.armedAt = Clock::now();
}

double DemoStage::ArmedSeconds() const {
    return flow.armed ? 0.0 : flow.seconds;
}

const std::string& DemoStage::ArrivedAt() const {
    return flow.arrived;
}

// For example, levels/z1-barrow-out.txt gives z1-barrow-out.
std::string Stem(const DemoScene& scene) {
    return std::filesystem::path(scene.path).stem().string();
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
