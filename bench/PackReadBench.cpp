/*
 * Times reading the same 20 MB of word text through several paths: a plain ifstream read, the
 * FileSystem layer reading a plain file, a stored pack entry and a bzip2 pack entry, and libbz2
 * decompressing in memory alone. A function-local static fixture builds the text, the file and the
 * pack once and mounts the pack in its own FileSystem, which every benchmark then shares. Each
 * benchmark reports bytes processed as iterations times kEntrySize, so throughput figures compare
 * directly.
 */
#include "bench/BenchFolder.h"
#include "engine/FileSystem.h"
#include "tools/packtool/PackWriter.h"

#include <benchmark/benchmark.h>
#include <bzlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Both the generated text's length and the exact byte count every read must return, or the
// benchmark stops with an error.
constexpr std::size_t kEntrySize = 20 * 1000 * 1000;
// 20,000,000 bytes in 65,536-byte chunks gives 305 full reads and a final short one of 11,520
// bytes.
constexpr std::size_t kChunkSize = 64 * 1024;

// Pseudo-random words: compressible, but not trivially.
std::string MakeWords(std::size_t size) {
    static const char* const words[] = {"lantern", "key",     "map",  "owl",    "chest",  "scroll",
                                        "moss",    "feather", "cog",  "bell",   "candle", "rope",
                                        "mirror",  "raven",   "door", "shadow", "anchor", "quill"};
    // A fixed seed keeps the text, and so the compressed size, the same on every run.
    std::mt19937 random(1104);
    std::string text;
    text.reserve(size + 16);
    while (text.size() < size) {
        // 18 is the number of words in the table above.
        text += words[random() % 18];
        // About one separator in eleven is a newline.
        text += random() % 11 == 0 ? '\n' : ' ';
    }
    // The last word can overshoot the size by up to eight characters, which the reserve of 16
    // covers; this trims the text to exactly size.
    text.resize(size);
    return text;
}

// The same 20 MB as a plain file and as a stored and a compressed pack entry, made once.
struct ReadFixture {
    BenchFolder work{"pack"};
    std::string folder;
    std::string plainPath;
    const std::string storedName = "stored.txt";
    const std::string bzip2Name = "bzip2.txt";
    std::string compressed; // the compressed entry's bytes as they lie in the pack
    FileSystem files;

    ReadFixture() {
        folder = work.Path().string();
        const std::string text = MakeWords(kEntrySize);
        plainPath = folder + "/plain.txt";
        std::ofstream(plainPath, std::ios::binary).write(text.data(), std::streamsize(text.size()));
        PackWriter writer;
        writer.AddBytes(bzip2Name, text, PackWriter::Packing::Bzip2);
        writer.AddBytes(storedName, text, PackWriter::Packing::Stored);
        writer.Write(folder + "/pack.boo");
        files.MountPack(folder + "/pack.boo");
        // The compressed bytes run from their entry's offset up to the stored entry's.
        const uint32_t begin = files.FindEntry(bzip2Name)->offset;
        const uint32_t end = files.FindEntry(storedName)->offset;
        std::ifstream pack(folder + "/pack.boo", std::ios::binary);
        pack.seekg(begin);
        compressed.resize(end - begin);
        pack.read(compressed.data(), std::streamsize(compressed.size()));
    }
};

ReadFixture& Fixture() {
    // Built on the first call, which each benchmark makes before its timed loop, so the setup cost
    // is never measured.
    static ReadFixture fixture;
    return fixture;
}

void SetBytes(benchmark::State& state) {
    // Each iteration reads the whole entry once.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kEntrySize));
}

void BM_PlainFileRead(benchmark::State& state) {
    ReadFixture& fixture = Fixture();
    std::vector<char> bytes(kEntrySize);
    for (auto _ : state) {
        // The file is opened each iteration, so the open is part of the cost.
        std::ifstream file(fixture.plainPath, std::ios::binary);
        file.read(bytes.data(), std::streamsize(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    SetBytes(state);
}

// Which of the fixture's names a benchmark reads through the file layer.
using NameOf = const std::string ReadFixture::*;

void BM_FileSystemReadAll(benchmark::State& state, NameOf name) {
    ReadFixture& fixture = Fixture();
    for (auto _ : state) {
        std::optional<std::vector<uint8_t>> bytes = fixture.files.ReadAll(fixture.*name);
        if (!bytes || bytes->size() != kEntrySize) {
            state.SkipWithError("short read");
            return;
        }
        benchmark::DoNotOptimize(bytes->data());
    }
    SetBytes(state);
}

void BM_FileSystemStream(benchmark::State& state, NameOf name) {
    ReadFixture& fixture = Fixture();
    std::vector<char> chunk(kChunkSize);
    for (auto _ : state) {
        std::istream* stream = fixture.files.Open(fixture.*name);
        std::size_t total = 0;
        // The last read fails because it is short, but its gcount is positive, so those bytes
        // still count; the following read returns nothing and ends the loop.
        while (stream->read(chunk.data(), std::streamsize(chunk.size())) || stream->gcount() > 0) {
            total += std::size_t(stream->gcount());
            benchmark::DoNotOptimize(chunk.data());
        }
        fixture.files.Close(stream);
        if (total != kEntrySize) {
            state.SkipWithError("short read");
            return;
        }
    }
    SetBytes(state);
}

// What libbz2 alone costs: the compressed bytes already in memory, no stream around them.
void BM_Bzip2BareLibrary(benchmark::State& state) {
    ReadFixture& fixture = Fixture();
    std::vector<char> bytes(kEntrySize);
    for (auto _ : state) {
        // Passes the buffer's capacity in and receives the decompressed length back.
        auto length = static_cast<unsigned>(bytes.size());
        const int result =
            BZ2_bzBuffToBuffDecompress(bytes.data(), &length, fixture.compressed.data(),
                                       static_cast<unsigned>(fixture.compressed.size()), 0, 0);
        if (result != BZ_OK || length != kEntrySize) {
            state.SkipWithError("decompression failed");
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    SetBytes(state);
}

} // namespace

// Registration order sets report order: plain reads first, then stored, then bzip2 with the bare
// library as its floor.
BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileSystemReadAll, PlainFile, &ReadFixture::plainPath)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileSystemReadAll, Stored, &ReadFixture::storedName)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileSystemStream, Stored, &ReadFixture::storedName)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bzip2BareLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileSystemReadAll, Bzip2, &ReadFixture::bzip2Name)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileSystemStream, Bzip2, &ReadFixture::bzip2Name)
    ->Unit(benchmark::kMillisecond);
