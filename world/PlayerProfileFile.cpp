#include "engine/Application.h"
#include "engine/Exception.h"
#include "engine/Log.h"
#include "engine/Parcon.h"
#include "engine/Random.h"
#include "platform/os/NativePath.h"
#include "world/GameSettings.h"
#include "world/Player.h"
#include "world/PlayerFile.h"
#include "world/ProgressSections.h"

#include <algorithm>
#include <exception>
#include <set>
#include <sstream>
#include <utility>

// The profile file "N.pla": six lines (the random id, the name, and the four settings that
// "settings.dat" holds for the game), one list per flag, then the inventories, the tools and the
// counters.
//
// The item on the game level's cursor is written among the flags, in their key order, as
// "(itemspr:<item> 1)", in the same write as the change that put it there, so that a thing picked
// up and marked taken is never on disk as taken without being held. Written as a flag, the file
// keeps the layout every reader of profiles knows.
//
// It is read as carefully: the record is taken out line by line before the lists are parsed, so
// that a damaged one costs its own line and no more, and it puts a thing on the cursor only when
// the profile counts that thing taken and no slot of the bar holds it.

namespace {

constexpr std::string_view kHeldItemKey = "itemspr:";

std::string ProfileFileName(int n) {
    return std::to_string(n) + ".pla";
}

constexpr std::size_t kHeadLines = 6;

std::string_view TrimmedLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// The held-item records cut out of the profile's lists: each runs from its opening bracket to its
// closing one, or to the end of its line when that is missing.
std::vector<std::string> CutHeldRecords(std::string& lists) {
    std::vector<std::string> records;
    for (std::size_t at = lists.find(kHeldItemKey); at != std::string::npos;
         at = lists.find(kHeldItemKey, at)) {
        std::size_t open = at;
        while (open > 0 && (lists[open - 1] == '"' || lists[open - 1] == ' ')) {
            --open;
        }
        if (open == 0 || lists[open - 1] != '(') {
            at += kHeldItemKey.size();
            continue;
        }
        --open;
        const std::size_t lineEnd = std::min(lists.find('\n', at), lists.size());
        const std::size_t close = lists.find(')', at);
        const std::size_t end = close < lineEnd ? close + 1 : lineEnd;
        records.push_back(lists.substr(open, end - open));
        lists.erase(open, end - open);
        at = open;
    }
    return records;
}

// The item a record "(itemspr:<item> 1)" holds; none for any other value, an unsafe name or a
// record cut short.
std::optional<std::string> HeldRecordItem(std::string_view record) {
    if (record.size() < 2 || record.front() != '(' || record.back() != ')') {
        return std::nullopt;
    }
    std::istringstream words{std::string(record.substr(1, record.size() - 2))};
    std::string key;
    std::string value;
    std::string more;
    if (!(words >> key >> value) || (words >> more)) {
        return std::nullopt;
    }
    if (key.size() >= 2 && key.front() == '"' && key.back() == '"') {
        key = key.substr(1, key.size() - 2);
    }
    if (!key.starts_with(kHeldItemKey) || value != "1") {
        return std::nullopt;
    }
    std::string item = key.substr(kHeldItemKey.size());
    if (!IsSafeItemName(item)) {
        return std::nullopt;
    }
    return item;
}

} // namespace

Player::WriteGroup::WriteGroup(Player* held)
    : player(held), exceptionsAtStart(std::uncaught_exceptions()) {
    if (player != nullptr) {
        ++player->writeGroups;
    }
}

Player::WriteGroup::~WriteGroup() {
    if (player == nullptr || --player->writeGroups > 0 || !player->writeWaiting) {
        return;
    }
    player->writeWaiting = false;
    // Left by an exception, the change is only partly made: the file keeps the state before it.
    if (std::uncaught_exceptions() > exceptionsAtStart) {
        return;
    }
    player->Save();
}

bool Player::Save() {
    if (writeGroups > 0) {
        writeWaiting = true;
        return true;
    }
    if (profileNumber < 0 || profileNumber >= kProfiles) {
        DebugLog("A profile without a slot is not saved\n");
        return false;
    }
    if (fileCondition == FileCondition::Untouchable) {
        Warn("Profile %d not saved: its damaged file could not be kept aside\n", profileNumber);
        return false;
    }
    TakeHeldItemFromCursor();
    saving = true;
    const bool written =
        WritePlayerFile(PlayerFilePath(ProfileFileName(profileNumber)), FormatProfile());
    saving = false;
    if (written) {
        fileCondition = FileCondition::Whole;
    }
    return written;
}

std::string Player::FormatProfile() const {
    std::string text;
    text.reserve(512 + flags.size() * 48);
    text += std::to_string(randomId) + "\n";
    text += name + "\n";
    text += GameSettings.fullScreen ? "1\n" : "0\n";
    text += GameSettings.reserved ? "1\n" : "0\n";
    text += FormatFloat(GameSettings.musicVolume) + "\n";
    text += FormatFloat(GameSettings.soundVolume) + "\n";
    const std::string heldKey =
        IsSafeItemName(heldItem) ? std::string(kHeldItemKey) + heldItem : std::string();
    bool heldWritten = heldKey.empty();
    for (const auto& [key, value] : flags) {
        if (key.starts_with(kHeldItemKey)) {
            continue;
        }
        if (!heldWritten && heldKey < key) {
            AppendFlag(text, heldKey, 1);
            heldWritten = true;
        }
        AppendFlag(text, key, value);
    }
    if (!heldWritten) {
        AppendFlag(text, heldKey, 1);
    }
    text += "(inventory\n";
    AppendSlots(text, inventory);
    text += "\n )";
    text += "(inventoryBack\n";
    AppendSlots(text, inventoryBack);
    text += "\n )";
    text += "(permanentSlots\n";
    AppendPermanentSlots(text, permanentSlots);
    text += "\n )";
    text += "(mapPieces\n" + std::to_string(mapPieces) + "\n )";
    text += "(energy\n" + std::to_string(energy) + "\n )";
    text += "(actWorld\n" + std::to_string(actWorld) + "\n )";
    text += "(lastLevelId\n" + PlayerFileToken(lastLevelId) + "\n )";
    return text;
}

std::vector<std::string>& Player::KeptAsideNotices() {
    static std::vector<std::string> notices;
    return notices;
}

std::vector<std::string> Player::TakeKeptAsideNotices() {
    return std::exchange(KeptAsideNotices(), {});
}

bool Player::IsTakenAndUnplaced(const std::string& item) const {
    // Things of one kind stack in one slot under the name of one of them, which may be the
    // cursor's: the cursor holds one more of the kind, which the things of it taken must allow.
    const std::string_view kind = ItemBaseName(item);
    constexpr std::string_view kTaken = "_killed";
    bool counted = false;
    int32_t takenOfKind = 0;
    for (const auto& [key, value] : flags) {
        const std::size_t colon = key.find(':');
        if (value == 0 || colon == std::string::npos || !key.ends_with(kTaken)) {
            continue;
        }
        const std::string_view name = std::string_view(key).substr(
            colon + 1, key.size() - colon - 1 - kTaken.size());
        counted = counted || name == item;
        takenOfKind += ItemBaseName(name) == kind ? 1 : 0;
    }
    int32_t heldOfKind = 0;
    for (const InventorySlot& slot : inventory) {
        if (!IsFreeItem(slot.item) && ItemBaseName(slot.item) == kind) {
            heldOfKind += std::max(slot.count, 1);
        }
    }
    return counted && heldOfKind < takenOfKind;
}

bool Player::IsValidProfileName(std::string_view profileName) {
    return std::none_of(profileName.begin(), profileName.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool Player::Load(int n, bool create) {
    profileNumber = n;
    Reset();
    fileCondition = FileCondition::Missing;
    std::string text;
    switch (ReadPlayerFile(PlayerFilePath(ProfileFileName(n)), text)) {
    case FileRead::Missing:
        if (create) {
            randomId = Random();
        }
        name.clear();
        return false;
    case FileRead::Failed:
        // Something is there that cannot be read, so it cannot be kept aside either.
        fileCondition = FileCondition::Untouchable;
        name.clear();
        return false;
    case FileRead::Read:
        break;
    }
    DamageWords damage;
    if (ParseProfile(text, damage)) {
        fileCondition = FileCondition::Whole;
    } else {
        KeepDamagedFile(text, damage);
    }
    LoadSettings();
    return true;
}

void Player::KeepDamagedFile(std::string_view bytes, const DamageWords& damage) {
    const std::string copyPath = PlayerFilePath(ProfileFileName(profileNumber) + ".damaged");
    std::string kept;
    if (ReadPlayerFile(copyPath, kept) == FileRead::Read && kept == bytes) {
        fileCondition = FileCondition::KeptAside;
        return;
    }
    std::string error;
    if (ReplaceFileAtomically(NativePath(copyPath), bytes, error)) {
        Warn("Profile %d kept as %s\n", profileNumber, copyPath.c_str());
        fileCondition = FileCondition::KeptAside;
        KeptAsideNotices().push_back(DamagedProfileNotice(damage));
    } else {
        Warn("Profile %d cannot be kept aside (%s): it will not be saved over\n", profileNumber,
                 error.c_str());
        fileCondition = FileCondition::Untouchable;
    }
}

std::string Player::DamagedProfileNotice(const DamageWords& damage) const {
    // What was wrong: the first few kinds; the log has the rest.
    constexpr std::size_t kWrongTold = 3;
    std::string wrong;
    for (std::size_t i = 0; i < damage.wrong.size() && i < kWrongTold; ++i) {
        wrong += (i == 0 ? ": " : "; ") + damage.wrong[i];
    }
    if (damage.wrong.size() > kWrongTold) {
        wrong += "; and more";
    }
    std::string text = "The profile \"" + MessagePart(name) + "\" was damaged" + wrong + ".";
    for (const std::string& lost : damage.lost) {
        text += "\n" + lost;
    }
    int things = 0;
    for (const InventorySlot& slot : inventory) {
        things += IsFreeItem(slot.item) ? 0 : std::max(slot.count, 1);
    }
    text += "\nThe rest is kept: " + Counted(static_cast<int64_t>(flags.size()), "mark", "marks") +
            " of progress, " + Counted(things, "thing", "things") + " in the bar, " +
            Counted(mapPieces, "map piece", "map pieces") + " and " +
            Counted(energy, "point", "points") + " of energy.";
    std::string folder = NativePath(App.GetDataDir());
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    text += "\nThe damaged file is kept as " + ProfileFileName(profileNumber) +
            ".damaged in the player folder: " + (folder.empty() ? CurrentFolder() : folder);
    return text;
}

bool Player::ParseProfile(std::string_view text, DamageWords& damage) {
    // Whatever way it returns, the player is told what the reader found.
    struct TellOnReturn {
        SectionReader& reader;
        DamageWords& damage;
        ~TellOnReturn() { damage = reader.Words(); }
    };
    const std::string fileName = ProfileFileName(profileNumber);
    SectionReader reader(fileName);
    const TellOnReturn tell{reader, damage};

    // The head: its lines are taken one by one; the lists start after the sixth.
    std::array<std::string_view, kHeadLines> head;
    std::size_t lines = 0;
    std::size_t listsStart = 0;
    while (lines < kHeadLines) {
        const std::size_t end = text.find('\n', listsStart);
        if (end == std::string_view::npos) {
            break;
        }
        head[lines++] = text.substr(listsStart, end - listsStart);
        listsStart = end + 1;
    }
    if (lines == 0) {
        reader.Problem("it has no lines", "the file is empty");
        reader.Lost("all of your progress");
    } else if (const std::optional<int32_t> id = ParseInt32(TrimmedLine(head[0]))) {
        randomId = *id;
    } else {
        reader.Problem("its first line is not a number", "its first line is not a number");
    }
    if (lines >= 2) {
        std::string_view line = head[1];
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        name = line;
        if (!IsValidProfileName(name)) {
            reader.Problem("its name holds control characters",
                           "its name holds characters that cannot be shown");
            std::erase_if(name,
                          [](char c) { return !IsValidProfileName(std::string_view(&c, 1)); });
        }
    }
    if (lines < kHeadLines) {
        reader.Problem("it is cut short before its lists", "the file ends before its lists");
        if (lines > 0) {
            reader.Lost("all of your progress");
        }
        Warn("Damaged profile %s\n", reader.FirstProblem().c_str());
        return false;
    }

    std::string lists(text.substr(listsStart));
    std::vector<std::string> heldItems;
    for (const std::string& record : CutHeldRecords(lists)) {
        if (const std::optional<std::string> item = HeldRecordItem(record)) {
            heldItems.push_back(*item);
        } else {
            Warn("Profile %s: the held item's record %s is left out\n", fileName.c_str(),
                     MessagePart(record).c_str());
        }
    }
    Parcon parser;
    std::istringstream input{lists};
    parser.ParseStream(fileName, input);
    std::set<std::string> found;
    ParconCursor top = parser.RootCursor();
    while (top.Next()) {
        const std::optional<ParconList> section = top.GetList();
        if (!section) {
            reader.Problem("a word outside the lists", "a word stands outside its lists");
            continue;
        }
        const std::string sectionName = ParconCursor(section, 0).GetListName();
        const bool ownList = std::any_of(std::begin(kProfileSections), std::end(kProfileSections),
                                         [&](const char* own) { return sectionName == own; });
        if (ownList && !found.insert(sectionName).second) {
            reader.ListTwice(sectionName);
        }
        if (sectionName == "inventory") {
            reader.ReadSlots(*section, inventory);
        } else if (sectionName == "inventoryBack") {
            reader.ReadSlots(*section, inventoryBack);
        } else if (sectionName == "permanentSlots") {
            reader.ReadPermanentSlots(*section, permanentSlots);
        } else if (sectionName == "mapPieces") {
            mapPieces = reader.ReadNumber(*section).value_or(0);
        } else if (sectionName == "energy") {
            energy = reader.ReadNumber(*section).value_or(0);
        } else if (sectionName == "actWorld") {
            // More acts than there are energy maxima cannot be played.
            actWorld = std::clamp(reader.ReadNumber(*section).value_or(0), 0, kActs - 1);
        } else if (sectionName == "lastLevelId") {
            if (section->elements.size() < 2) {
                reader.Problem("(lastLevelId) holds no name", "the place you were last is missing");
                reader.Lost("the place you were last");
            }
            lastLevelId = reader.ReadName(*section).value_or("unknown");
        } else {
            reader.ReadFlag(*section, flags);
        }
    }
    // A held item's entry is no flag, wherever it stood.
    for (auto flag = flags.lower_bound(std::string(kHeldItemKey));
         flag != flags.end() && flag->first.starts_with(kHeldItemKey);) {
        flag = flags.erase(flag);
    }
    // Only a thing the profile counts taken and the bar does not hold is on the cursor: any other
    // would be doubled.
    for (const std::string& item : heldItems) {
        if (IsTakenAndUnplaced(item)) {
            heldItem = item;
            break;
        }
        Warn("Profile %s: %s is not held, it is not taken or lies in the bar\n",
                 fileName.c_str(), item.c_str());
    }
    for (const char* required : kProfileSections) {
        if (found.count(required) == 0) {
            reader.MissingList(required);
        }
    }
    if (!EndsWithClosedList(text)) {
        // What is missing after the cut follows from it: the cut is told first.
        reader.Problem("it is cut short", "the file is cut short", true);
        reader.Lost("what came after the cut");
    }
    if (!reader.Clean()) {
        Warn("Damaged profile %s\n", reader.FirstProblem().c_str());
        return false;
    }
    return true;
}
