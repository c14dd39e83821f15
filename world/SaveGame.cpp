/*
 * Turns a save game into text and back, and applies it to the selected profile and location.
 * Level::SaveGameState gathers the profile's slots, flags and counters, and the game level's held
 * item, into a SaveGame that FormatSaveGame writes. Level::LoadGameState reads the file, and
 * ParseSaveGame turns it into a SaveGame through one SectionReader, which keeps the first problem
 * found. When resuming, ResumeState replaces a save that does not hold the profile's progress
 * (SaveGameHoldsProfile) with one built from the profile. The held item's picture is checked
 * before anything is applied, and the location is loaded last.
 */
#include "world/SaveGame.h"

#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Parcon.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/PlayerFile.h"
#include "world/ProgressSections.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

// The sections that every save game has.
enum Section : unsigned {
    // One bit per section, in the order of kSectionNames, so bit i of ParseSaveGame's found mask
    // stands for kSectionNames[i]; the static_assert there ties the two counts together.
    kLevelPath = 1u << 0,
    kInventory = 1u << 1,
    kInventoryBack = 1u << 2,
    kPermanentSlots = 1u << 3,
    kGameStates = 1u << 4,
    kItemSprite = 1u << 5,
    kMapPieces = 1u << 6,
    kEnergy = 1u << 7,
    kActWorld = 1u << 8,
    kLastLevelId = 1u << 9,
    // The ten low bits set (1023): every section present.
    kAllSections = (1u << 10) - 1,
};

// Walked by ParseSaveGame to report a list that is seen twice or is missing;
// renderBluredBackground is not here, so it may be absent.
constexpr const char* kSectionNames[] = {
    "levelPath", "inventory", "inventoryBack", "permanentSlots", "gamestates",
    "itemspr",   "mapPieces", "energy",        "actWorld",       "lastLevelId"};

// "(name\n<value>\n )" with no line break after it, so the next section follows straight after the
// ")"; for example, energy 3 gives "(energy\n3\n )".
void AppendNumberSection(std::string& text, const char* name, int32_t value) {
    text += '(';
    text += name;
    text += '\n';
    text += std::to_string(value);
    text += "\n )";
}

// How many items of each kind (by base name) the slots and the cursor hold.
std::map<std::string, int64_t, std::less<>>
ItemsByKind(const std::array<InventorySlot, Player::kInventorySlots>& slots,
            const std::string& heldItem) {
    std::map<std::string, int64_t, std::less<>> kinds;
    for (const InventorySlot& slot : slots) {
        if (!IsFreeItem(slot.item)) {
            // Counts are summed under ItemBaseName, so two slots of one kind add up: slots of 2
            // and 3 acorns give acorns 5.
            kinds[std::string(ItemBaseName(slot.item))] += slot.count;
        }
    }
    // The item on the cursor counts as one more of its kind.
    if (!IsFreeItem(heldItem)) {
        kinds[std::string(ItemBaseName(heldItem))] += 1;
    }
    return kinds;
}

// The flags read alike: an absent key counts as 0, as GetFlag reads it.
bool SameFlags(const GameStateFlags& a, const GameStateFlags& b) {
    // covered(from, in) holds when every flag of `from` has the same value in `in`, an absent one
    // read as 0. Checking both ways makes {x:0} alike to {} but not {x:1}.
    const auto covered = [](const GameStateFlags& from, const GameStateFlags& in) {
        return std::all_of(from.begin(), from.end(), [&](const auto& flag) {
            const auto found = in.find(flag.first);
            return (found != in.end() ? found->second : 0) == flag.second;
        });
    };
    return covered(a, b) && covered(b, a);
}

} // namespace

// Whether the save loses nothing the profile has. The counters and permanent counts must be equal
// and the flags alike. For each item kind in the profile's inventory and cursor, the save's back
// inventory and held item must hold at least as many; extra items in the save are allowed. For
// example, a profile with 3 acorns is held by a save with 5, but not by one with 2.
bool SaveGameHoldsProfile(const SaveGame& save, const Player& profile) {
    bool sameCounters = save.mapPieces == profile.GetMapPieces() &&
                        save.energy == profile.GetEnergy() &&
                        std::clamp(save.actWorld, 0, Player::kActs - 1) == profile.GetActWorld() &&
                        save.lastLevelId == profile.GetLastLevelId();
    for (int i = 0; i < Player::kPermanentSlots; ++i) {
        sameCounters = sameCounters && save.permanentSlots[static_cast<std::size_t>(i)] ==
                                           profile.GetPermanentCount(i);
    }
    if (!sameCounters || !SameFlags(save.flags, profile.Flags())) {
        return false;
    }
    // The profile's slots are copied into an array so that ItemsByKind can take them like the
    // save's.
    std::array<InventorySlot, Player::kInventorySlots> inventory;
    for (int i = 0; i < Player::kInventorySlots; ++i) {
        inventory[static_cast<std::size_t>(i)] = profile.GetInventorySlot(i);
    }
    const auto saved = ItemsByKind(save.inventoryBack, save.heldItem);
    for (const auto& [kind, count] : ItemsByKind(inventory, profile.GetHeldItem())) {
        const auto found = saved.find(kind);
        if (found == saved.end() || found->second < count) {
            return false;
        }
    }
    return true;
}

// Returns the save unchanged when it holds the profile. Otherwise only the level and the
// background choice come from the save; everything else comes from the profile. Both the inventory
// and the back inventory become the profile's current inventory.
SaveGame ResumeState(const SaveGame& save, const Player& profile) {
    if (SaveGameHoldsProfile(save, profile)) {
        return save;
    }
    SaveGame resumed;
    resumed.levelPath = save.levelPath;
    resumed.renderBluredBackground = save.renderBluredBackground;
    for (int i = 0; i < Player::kInventorySlots; ++i) {
        resumed.inventory[static_cast<std::size_t>(i)] = profile.GetInventorySlot(i);
    }
    resumed.inventoryBack = resumed.inventory;
    for (int i = 0; i < Player::kPermanentSlots; ++i) {
        resumed.permanentSlots[static_cast<std::size_t>(i)] = profile.GetPermanentCount(i);
    }
    resumed.flags = profile.Flags();
    // std::map::insert skips keys that are already present, so only flags the profile lacks are
    // taken from the save.
    resumed.flags.insert(save.flags.begin(), save.flags.end()); // keeps the profile's values
    resumed.mapPieces = profile.GetMapPieces();
    resumed.energy = profile.GetEnergy();
    resumed.actWorld = profile.GetActWorld();
    resumed.lastLevelId = profile.GetLastLevelId();
    resumed.heldItem = profile.GetHeldItem();
    return resumed;
}

std::string FormatSaveGame(const SaveGame& save) {
    std::string text;
    // 512 bytes for the fixed sections plus about 48 per flag; this is only a capacity hint.
    text.reserve(512 + save.flags.size() * 48);
    text += "(levelPath\n" + PlayerFileToken(save.levelPath) + "\n )\n";
    text += "(inventory\n";
    AppendSlots(text, save.inventory);
    text += "\n ) \n";
    text += "(inventoryBack\n";
    AppendSlots(text, save.inventoryBack);
    text += "\n )\n";
    text += "(permanentSlots\n";
    AppendPermanentSlots(text, save.permanentSlots);
    text += "\n )\n";
    text += "(gamestates\n";
    for (const auto& [key, value] : save.flags) {
        AppendFlag(text, key, value);
    }
    text += "\n )\n";
    text += "(itemspr\n";
    // With no held item the list is written empty; ReadName gives nothing for it, and the parser
    // turns that back into "".
    if (!save.heldItem.empty()) {
        text += PlayerFileToken(save.heldItem);
    }
    text += "\n )\n";
    AppendNumberSection(text, "mapPieces", save.mapPieces);
    AppendNumberSection(text, "energy", save.energy);
    AppendNumberSection(text, "actWorld", save.actWorld);
    // The last list ends without a line break; ParseSaveGame checks that the text ends with a
    // closed list.
    text += "(lastLevelId\n" + PlayerFileToken(save.lastLevelId) + "\n )";
    return text;
}

std::optional<SaveGame> ParseSaveGame(std::string_view text, const std::string& fileName,
                                      std::string& failure) {
    SectionReader reader(fileName);
    Parcon parser;
    std::istringstream input{std::string(text)};
    parser.ParseStream(fileName, input);

    SaveGame save;
    unsigned found = 0;
    // When a section has no number, the field keeps its default and a problem naming the section
    // is noted.
    const auto number = [&](const ParconList& section, int32_t& field, const char* what) {
        if (const std::optional<int32_t> value = reader.ReadNumber(section)) {
            field = *value;
        } else {
            reader.Problem(std::string("(") + what + ") holds no number");
        }
    };
    ParconCursor top = parser.RootCursor();
    while (top.Next()) {
        const std::optional<ParconList> section = top.GetList();
        if (!section) {
            reader.Problem("a word outside the lists");
            continue;
        }
        // A list's name is its first element.
        const std::string name = ParconCursor(section, 0).GetListName();
        for (std::size_t i = 0; i < std::size(kSectionNames); ++i) {
            // This check runs before the list's bit is set, so a first sighting passes and a
            // repeat is reported; the repeat's values are still read over the earlier ones.
            if (name == kSectionNames[i] && (found & (1u << i)) != 0) {
                reader.Problem("the list (" + name + ") appears twice");
            }
        }
        if (name == "levelPath") {
            found |= kLevelPath;
            save.levelPath = reader.ReadName(*section).value_or("");
        } else if (name == "inventory") {
            found |= kInventory;
            reader.ReadSlots(*section, save.inventory);
        } else if (name == "inventoryBack") {
            found |= kInventoryBack;
            reader.ReadSlots(*section, save.inventoryBack);
        } else if (name == "permanentSlots") {
            found |= kPermanentSlots;
            reader.ReadPermanentSlots(*section, save.permanentSlots);
        } else if (name == "gamestates") {
            found |= kGameStates;
            ParconCursor flag(section, 0);
            while (flag.Next()) {
                if (const std::optional<ParconList> list = flag.GetList()) {
                    reader.ReadFlag(*list, save.flags);
                } else {
                    reader.Problem("a word among the flags");
                }
            }
            // An older build copied the profile's held-item record here as a flag; the save
            // game's own list says what the cursor held, and the flag would only make the save
            // differ from every profile.
            std::erase_if(save.flags,
                          [](const auto& entry) { return entry.first.starts_with("itemspr:"); });
        } else if (name == "itemspr") {
            found |= kItemSprite;
            save.heldItem = reader.ReadName(*section).value_or("");
        } else if (name == "mapPieces") {
            found |= kMapPieces;
            number(*section, save.mapPieces, "mapPieces");
        } else if (name == "energy") {
            found |= kEnergy;
            number(*section, save.energy, "energy");
        } else if (name == "actWorld") {
            found |= kActWorld;
            number(*section, save.actWorld, "actWorld");
        } else if (name == "lastLevelId") {
            found |= kLastLevelId;
            // A lastLevelId list without a value reads as "unknown".
            save.lastLevelId = reader.ReadName(*section).value_or("unknown");
        } else if (name == "renderBluredBackground") {
            // True when the list has any element after its name. Without the list the optional
            // stays empty, and the level keeps its own setting when the save is loaded.
            save.renderBluredBackground = section->elements.size() > 1;
        }
    }
    // Each section whose bit was never set is reported as missing.
    for (std::size_t i = 0; i < std::size(kSectionNames); ++i) {
        if ((found & (1u << i)) == 0) {
            reader.Problem(std::string("it has no (") + kSectionNames[i] + ") list");
        }
    }
    // A file cut short inside its last list still parses, so the closing bracket is checked on the
    // raw text.
    if (!EndsWithClosedList(text)) {
        reader.Problem("it is cut short");
    }
    // The level path is checked only when the file is otherwise clean. The reported problem then
    // stays one about the file's shape, and Files is not asked about a name taken from a damaged
    // file.
    if ((found & kLevelPath) != 0 && reader.Clean()) {
        // The file layer would refuse such a name outright; here it only makes the save damaged.
        if (save.levelPath.empty() || !FileSystem::IsDataName(save.levelPath)) {
            reader.Problem("the level \"" + MessagePart(save.levelPath) +
                           "\" is not a file of the game's data");
        } else if (!Files.Exists(save.levelPath)) {
            reader.Problem("the level \"" + MessagePart(save.levelPath) + "\" does not exist");
        }
    }
    static_assert(kAllSections == (1u << std::size(kSectionNames)) - 1);
    if (!reader.Clean()) {
        failure = reader.FirstProblem();
        return std::nullopt;
    }
    return save;
}

// Returns false without writing when this level has no path, no profile is selected, or the path
// cannot be stored. CopyInventoryToBack runs before the back slots are read into the save.
bool Level::SaveGameState(const std::string& path) {
    if (levelPath.empty()) {
        return false;
    }
    if (CurrentPlayer == nullptr) {
        DebugLog("Save game %s not written: no profile is selected\n", path.c_str());
        return false;
    }
    if (!IsStorableName(levelPath)) {
        DebugLog("Save game %s not written: the level path cannot be stored\n", path.c_str());
        return false;
    }
    CurrentPlayer->CopyInventoryToBack();

    SaveGame save;
    save.levelPath = levelPath;
    for (int i = 0; i < Player::kInventorySlots; ++i) {
        save.inventory[static_cast<std::size_t>(i)] = CurrentPlayer->GetInventorySlot(i);
        save.inventoryBack[static_cast<std::size_t>(i)] = CurrentPlayer->GetInventoryBackSlot(i);
    }
    for (int i = 0; i < Player::kPermanentSlots; ++i) {
        save.permanentSlots[static_cast<std::size_t>(i)] = CurrentPlayer->GetPermanentCount(i);
    }
    save.flags = CurrentPlayer->Flags();
    // The cursor belongs to the game level, also when a mini-game level saves.
    if (GameLevel != nullptr && GameLevel->levelSystem != nullptr) {
        save.heldItem = GameLevel->levelSystem->heldItemName;
        // A held item that cannot be stored is dropped with a warning; the rest of the save is
        // still written.
        if (!save.heldItem.empty() && !IsSafeItemName(save.heldItem)) {
            Warn("Save game %s: the held item cannot be stored and is left out\n",
                     path.c_str());
            save.heldItem.clear();
        }
    }
    save.mapPieces = CurrentPlayer->GetMapPieces();
    save.energy = CurrentPlayer->GetEnergy();
    save.actWorld = CurrentPlayer->GetActWorld();
    save.lastLevelId = CurrentPlayer->GetLastLevelId();
    return WritePlayerFile(path, FormatSaveGame(save));
}

// On no profile, a missing or unreadable file, or a failed parse, this warns, sets *failure when
// given, returns false and applies nothing.
bool Level::LoadGameState(const std::string& path, std::string* failure, Restore restore) {
    const auto refuse = [&](const std::string& reason) {
        Warn("Save game not loaded: %s\n", reason.c_str());
        if (failure != nullptr) {
            *failure = reason;
        }
        return false;
    };
    if (CurrentPlayer == nullptr) {
        return refuse("no profile is selected");
    }
    std::string text;
    switch (ReadPlayerFile(path, text)) {
    case FileRead::Missing:
        return refuse("there is no save game " + path);
    case FileRead::Failed:
        return refuse("the save game " + path + " cannot be read");
    case FileRead::Read:
        break;
    }
    std::string problem;
    std::optional<SaveGame> save = ParseSaveGame(text, path, problem);
    if (!save) {
        return refuse(problem);
    }
    // Only Restore::Resume puts the profile ahead of an older save; other modes apply the save as
    // it was read.
    if (restore == Restore::Resume && !SaveGameHoldsProfile(*save, *CurrentPlayer)) {
        DebugLog("Save game %s is older than the profile: the profile's progress stands\n",
                 path.c_str());
        *save = ResumeState(*save, *CurrentPlayer);
    }
    if (!save->heldItem.empty()) {
        // A held item that is unsafe or has no animation file is dropped, and the load goes on
        // without it.
        const std::string art = "gfx/objects/" + save->heldItem + ".ani";
        if (!IsSafeItemName(save->heldItem) || !Files.Exists(art)) {
            Warn("Save game %s: the held item %s has no picture and is dropped\n", path.c_str(),
                     MessagePart(save->heldItem).c_str());
            save->heldItem.clear();
        }
    }

    // Everything is checked: from here on the save game is applied, the item on the game
    // level's cursor with the progress.
    CurrentPlayer->RestoreFrom(*save);
    // Only a save that had the list changes the background setting; the blur's alpha then starts
    // again from 0.
    if (save->renderBluredBackground) {
        renderBluredBackground = *save->renderBluredBackground;
        blurredBackgroundAlpha = 0.0f;
    }
    // The location is loaded only after the profile has been restored from the save.
    LoadLocation(save->levelPath);
    return true;
}
