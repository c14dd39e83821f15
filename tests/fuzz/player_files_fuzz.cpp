// Feeds arbitrary bytes to the readers of the profile and the save game, each the way the game
// uses it: read, write what was read, read that, write again. Whatever the first read took, the
// file the game writes from it must read back whole and be written again byte for byte (a free
// slot's two forms aside): a profile or save game the game wrote itself is never damaged. Seeds:
// the player files the whole game's stages keep (tests/game/whole/*/profile/Saved Games/Vostrel
// Games/Orvex/).
#include "engine/Application.h"
#include "engine/FileSystem.h"
#include "world/Player.h"
#include "world/PlayerFile.h"
#include "world/SaveGame.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "player_files_fuzz: %s\n", what);
    std::abort();
}

// A free slot is written with its item as nothing before it is read, and as "0", which it reads
// back as, after: the two are one free slot.
std::string FreeSlotsAlike(std::string text) {
    for (std::size_t at = 0; (at = text.find("  0)", at)) != std::string::npos;) {
        text.replace(at, 4, " 0 0)");
    }
    return text;
}

// The profile: written into a folder of the fuzzer's own, read as profile 0.
void FuzzProfile(const std::string& bytes) {
    std::string error;
    if (!ReplaceFileAtomically(PlayerFilePath("0.pla"), bytes, error)) {
        Fail("the input cannot be written");
    }
    Player first;
    first.Load(0, false);
    Player::TakeKeptAsideNotices();
    if (first.GetFileCondition() == Player::FileCondition::Untouchable || !first.Save()) {
        return; // nothing the game would write
    }
    std::string written;
    ReadPlayerFile(PlayerFilePath("0.pla"), written);
    Player second;
    second.Load(0, false);
    if (second.GetFileCondition() != Player::FileCondition::Whole) {
        Fail("a profile the game wrote reads as damaged");
    }
    if (!second.Save()) {
        Fail("a profile read whole cannot be written");
    }
    std::string again;
    ReadPlayerFile(PlayerFilePath("0.pla"), again);
    if (FreeSlotsAlike(again) != FreeSlotsAlike(written)) {
        Fail("a profile read back is written otherwise");
    }
}

// The save game: its levels are the demo data's.
void FuzzSaveGame(const std::string& bytes) {
    std::string failure;
    const std::optional<SaveGame> first = ParseSaveGame(bytes, "0.sav", failure);
    if (!first) {
        return;
    }
    const std::string written = FormatSaveGame(*first);
    const std::optional<SaveGame> second = ParseSaveGame(written, "0.sav", failure);
    if (!second) {
        Fail("a save game the game wrote is refused");
    }
    if (FormatSaveGame(*second) != written) {
        Fail("a save game read back is written otherwise");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A folder in memory where there is one: every write is synced to the disk.
    const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    const std::filesystem::path folder = base / ("player_files_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    static const std::filesystem::path players = folder;
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(players, error);
    });
    App.saveFolder = folder.string() + "/";
    // The file layer's data folder is named from the current folder, which stays where the
    // fuzzer writes what it finds.
    Files.SetDataFolder(std::filesystem::relative(ORVEX_DEMO_FOLDER "/data").string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FuzzProfile(bytes);
    FuzzSaveGame(bytes);
    return 0;
}
