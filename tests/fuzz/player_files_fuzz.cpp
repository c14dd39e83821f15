// Feeds arbitrary bytes to the readers of the profile and the save game, each the way the game
// uses it: read, write what was read, read that, write again. Whatever the first read took, the
// file the game writes from it must read back whole and be written again byte for byte (a free
// slot's two forms aside): a profile or save game the game wrote itself is never damaged. The
// files are read and written in memory, as the game's readers and writers take and give their
// bytes: the file layer beneath them has tests of its own. Seeds: the player files every stage
// of the whole game keeps (tests/game/whole/*/profile/Saved Games/Vostrel Games/Orvex/).
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "world/Player.h"
#include "world/PlayerFile.h"
#include "world/ProgressSections.h"
#include "world/SaveGame.h"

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

// The profile: its bytes read as Load reads a file's, what was read written as Save writes it,
// and that read and written again, all in memory.
void FuzzProfile(const std::string& bytes) {
    Player first;
    DamageWords damage;
    first.ParseProfile(bytes, damage); // what could be read is taken, as a damaged file's is
    const std::string written = PlayerFileBytes(first.FormatProfile());
    Player second;
    DamageWords secondDamage;
    if (!second.ParseProfile(written, secondDamage)) {
        Fail("a profile the game wrote reads as damaged");
    }
    const std::string again = PlayerFileBytes(second.FormatProfile());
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
    // The file layer's data folder is named from the current folder, which stays where the
    // fuzzer writes what it finds.
    Files.SetDataFolder(std::filesystem::relative(ORVEX_DEMO_FOLDER "/data").string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FuzzProfile(bytes);
    FuzzSaveGame(bytes);
    // Each input's warnings are new: told ones kept would grow without end.
    ForgetWarnings();
    return 0;
}
