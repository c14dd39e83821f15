// The barrow before it with thousands more of its own objects, as a location grown by its data
// would be: its hidden items and its scene buttons over and over, each a new thing of its own
// (its own name) at its own place on the screen. Loading it to its first frame, and one frame of
// it once it runs, with the cost per added object, which should stay flat as the count grows;
// what the frame's draws covered tells where the software rasteriser's fill is the limit.

#include "bench/DemoStage.h"
#include "bench/ListEntries.h"
#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/XProcess.h"
#include "world/Level.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLocation = "levels/z1-barrow-out.txt";
constexpr int kCrowdedSettleSteps = 5;

// The entries of the location's Objects list that are the given kinds, as written.
std::vector<std::string> EntriesOfKinds(const std::string& text,
                                        const std::vector<std::string>& kinds) {
    std::vector<std::string> entries;
    for (const std::string& kind : kinds) {
        const std::vector<std::string> ofKind = ListEntries(text, kind);
        entries.insert(entries.end(), ofKind.begin(), ofKind.end());
    }
    return entries;
}

// Replaces the value of the first "(key ...)" of the entry.
void SetValue(std::string& entry, const std::string& key, const std::string& value) {
    const std::size_t at = entry.find("(" + key + " ");
    if (at != std::string::npos) {
        entry.replace(at, entry.find(')', at) - at, "(" + key + " " + value);
    }
}

// The location's file with `added` more objects before its end, written beside it under the
// current layout's data; its name.
std::string WriteCrowdedLocation(int added) {
    const std::optional<std::vector<uint8_t>> file = Files.ReadAll(kLocation);
    if (!file) {
        throw std::runtime_error(std::string("cannot read ") + kLocation);
    }
    std::string text(file->begin(), file->end());
    const std::vector<std::string> models = EntriesOfKinds(text, {"HiddenItem", "SceneButton"});
    if (models.empty()) {
        throw std::runtime_error(std::string("no objects to copy in ") + kLocation);
    }
    std::string more;
    for (int i = 0; i < added; ++i) {
        std::string entry = models[static_cast<std::size_t>(i) % models.size()];
        const std::size_t nameAt = entry.find("(visName ");
        const std::size_t nameEnd = entry.find(')', nameAt);
        if (nameAt != std::string::npos) {
            entry.insert(nameEnd, "_" + std::to_string(i));
        }
        SetValue(entry, "position",
                 std::to_string(32 + (i * 37) % 960) + " " + std::to_string(32 + (i * 53) % 700));
        // A condition of the model would hide the copy until the story reaches it.
        SetValue(entry, "enableFlag", "none");
        more += "  " + entry + "\n";
    }
    // The Objects list is the file's last list: the copies go before its closing parenthesis.
    text.insert(text.rfind(')'), more);
    const std::string name = "levels/crowded-" + std::to_string(added) + ".txt";
    std::ofstream(std::filesystem::path("data") / name, std::ios::binary) << text;
    return name;
}

// The crowded location's file while a run uses it, removed also when the run fails or is
// stopped by an exception.
class CrowdedLocation {
public:
    explicit CrowdedLocation(int added) : name(WriteCrowdedLocation(added)) {}
    ~CrowdedLocation() {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path("data") / name, ignored);
    }
    CrowdedLocation(const CrowdedLocation&) = delete;
    CrowdedLocation& operator=(const CrowdedLocation&) = delete;

    const std::string name;
};

// Runs the body on the stage with the location crowded by the benchmark's count; a failure is
// the benchmark's error.
template <typename Body>
void WithCrowdedLocation(benchmark::State& state, DemoStage& stage, const Body& body) {
    const int added = static_cast<int>(state.range(0));
    stage.Enter(0);
    try {
        const CrowdedLocation location(added);
        body(location.name, added);
    } catch (const Exception& error) {
        state.SkipWithError(error.Text());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
    DemoStage::ClearScenes();
    stage.Leave();
    state.counters["added"] = static_cast<double>(added);
}

void LoadCrowded(benchmark::State& state, DemoStage& stage) {
    WithCrowdedLocation(state, stage, [&](const std::string& path, int added) {
        double totalSeconds = 0.0;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            std::unique_ptr<XProcess> process = DemoStage::OpenLocation(path);
            const double seconds = Since(start);
            state.SetIterationTime(seconds);
            totalSeconds += seconds;
            process.reset();
            DemoStage::ClearScenes();
        }
        state.counters["us_per_added"] =
            totalSeconds * 1e6 / static_cast<double>(std::max<int64_t>(state.iterations(), 1)) /
            added;
    });
}

void FrameCrowded(benchmark::State& state, DemoStage& stage) {
    WithCrowdedLocation(state, stage, [&](const std::string& path, int added) {
        stage.ResetNested();
        std::unique_ptr<XProcess> process = DemoStage::OpenLocation(path);
        for (int step = 0; step < kCrowdedSettleSteps && process->state != 0; ++step) {
            DemoStage::Pass(*process);
        }
        double stepMs = 0.0;
        double drawMs = 0.0;
        for (auto _ : state) {
            DemoStage::MeasuredPass(*process, stepMs, drawMs);
        }
        DemoStage::ReportFill(DemoStage::CountedPass(*process), state);
        const auto iterations = static_cast<double>(state.iterations());
        state.counters["step_ms"] = stepMs / iterations;
        state.counters["draw_ms"] = drawMs / iterations;
        state.counters["step_us_per_added"] = stepMs * 1000.0 / iterations / added;
        state.counters["draw_us_per_added"] = drawMs * 1000.0 / iterations / added;
        if (GameLevel != nullptr) {
            state.counters["objects"] = static_cast<double>(GameLevel->Objects().size());
        }
    });
}

} // namespace

void RegisterCrowdedLocationBenchmarks(DemoStage& stage) {
    benchmark::RegisterBenchmark("CrowdedLocationLoad",
                                 [&stage](benchmark::State& state) { LoadCrowded(state, stage); })
        ->Arg(3200)
        ->Arg(12800)
        ->Arg(51200)
        ->Iterations(2)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CrowdedLocationFrame",
                                 [&stage](benchmark::State& state) { FrameCrowded(state, stage); })
        ->Arg(3200)
        ->Arg(12800)
        ->Arg(51200)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}
