/*
 * Writes the profile's slot and flag lists as text, and reads them back through SectionReader,
 * which turns each fault into two kinds of report. The first fault gives one technical line for
 * the log. Every fault gives player words, each phrase kept once, and what the player loses with
 * it. ReadSlots, ReadPermanentSlots, ReadFlag, ReadNumber and ReadName each take one parsed list,
 * check its shape through Values and its numbers through Number, and on failure call Problem with
 * Lost or LostThing. Words then turns the lost things, marks and parts into sentences. A table and
 * simple plural rules give list and item names in English.
 */
#include "world/ProgressSections.h"

#include "engine/Exception.h"
#include "engine/Parcon.h"
#include "media/StringTable.h"
#include "world/PlayerFile.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// A value node without text counts as no value, so a list headed by one has no name.
bool IsValue(const ParconNode* node) {
    return node->kind == ParconNode::kValue && node->hasText;
}

// The name (element 0) of a list, when it is a value.
std::optional<std::string_view> ListName(const ParconList& list) {
    // An empty list, or one whose first element is itself a list, has no name. Callers then
    // compare against nullopt or use an empty name.
    if (list.elements.empty() || !IsValue(&list.elements.front())) {
        return std::nullopt;
    }
    return list.Text(list.elements.front());
}

} // namespace

void AppendSlots(std::string& text,
                 const std::array<InventorySlot, Player::kInventorySlots>& slots) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        text += "(slot ";
        text += std::to_string(i);
        text += ' ';
        // An empty slot is written as "(slot 3  0)", whose zero count reads back as the item.
        if (!slots[i].item.empty()) {
            text += PlayerFileToken(slots[i].item);
        }
        text += ' ';
        // A free slot holds nothing: with no item written, a count would read back as the item.
        text += std::to_string(IsFreeItem(slots[i].item) ? 0 : slots[i].count);
        text += ')';
    }
}

void AppendPermanentSlots(std::string& text,
                          const std::array<int32_t, Player::kPermanentSlots>& counts) {
    // Tools are written as "(slot i count)" in index order, with no item name.
    for (std::size_t i = 0; i < counts.size(); ++i) {
        text += "(slot ";
        text += std::to_string(i);
        text += ' ';
        text += std::to_string(counts[i]);
        text += ')';
    }
}

void AppendFlag(std::string& text, const std::string& key, int32_t value) {
    text += '(';
    text += PlayerFileToken(key);
    text += ' ';
    text += std::to_string(value);
    // Each flag ends its own line, so a broken flag stays within that line of the file.
    text += ")\n";
}

namespace {

// What the player calls each of the profile's own lists, and what is lost with it (empty: nothing
// the player sees).
struct ProfileListWords {
    std::string_view section;
    const char* words;
    const char* lost;
};
// An empty lost phrase means Lost adds nothing, because Lost ignores empty parts. Losing the bar's
// save-game copy is therefore reported only as a problem.
constexpr ProfileListWords kProfileListWords[] = {
    {"inventory", "the bar", "the things in the bar"},
    {"inventoryBack", "the bar's copy for the save game", ""},
    {"permanentSlots", "the list of tools", "your tools"},
    {"mapPieces", "the map-piece count", "your map pieces"},
    {"energy", "the energy count", "your energy"},
    {"actWorld", "the act count", "the act you reached"},
    {"lastLevelId", "the place you were last", "the place you were last"},
};

std::string SectionWords(std::string_view section) {
    for (const ProfileListWords& names : kProfileListWords) {
        if (names.section == section) {
            return names.words;
        }
    }
    // A name not in the table is shown as itself in brackets, for example "the list (foo)".
    return "the list (" + std::string(section) + ")";
}

std::string LostWithSection(std::string_view section) {
    for (const ProfileListWords& names : kProfileListWords) {
        if (names.section == section) {
            return names.lost;
        }
    }
    return {};
}

// Indexed by tool slot; ReadPermanentSlots reads it only after checking the slot number is in
// range.
constexpr const char* kToolWords[Player::kPermanentSlots] = {
    "the wand", "the multitool", "the chromatic lens", "the scrying orb"};

// Only lowercase vowels count, and 'y' is not one: "day" becomes "days", "berry" becomes
// "berries".
bool IsVowel(char c) {
    return std::string_view("aeiou").find(c) != std::string_view::npos;
}

// The plural of one English word.
std::string PluralWord(std::string word) {
    if (word.empty()) {
        return word;
    }
    // "box" gives "boxes" and "brush" gives "brushes". A word ending in "s" also gains "es", so
    // "glass" gives "glasses".
    if (word.ends_with("s") || word.ends_with("x") || word.ends_with("z") || word.ends_with("ch") ||
        word.ends_with("sh")) {
        return word + "es";
    }
    if (word.size() >= 2 && word.back() == 'y' && !IsVowel(word[word.size() - 2])) {
        word.pop_back();
        return word + "ies";
    }
    return word + "s";
}

// The plural of a name: its head word ("shards of crystal", "grey feathers").
std::string PluralName(const std::string& name) {
    // Only the word before " of " is made plural: "shard of crystal" has end 5 and no space before
    // it, so head is 0 and the result is "shards of crystal".
    std::size_t end = name.find(" of ");
    if (end == std::string::npos) {
        end = name.size();
    }
    // The search for a space starts just before end: "grey feather" has end 12 and a space at 4,
    // so head is 5 and the result is "grey feathers".
    const std::size_t start = name.find_last_of(' ', end == 0 ? 0 : end - 1);
    // start can reach end only when end is 0, as for a name beginning " of "; the whole word is
    // then empty and stays as it is.
    const std::size_t head = start == std::string::npos || start >= end ? 0 : start + 1;
    return name.substr(0, head) + PluralWord(name.substr(head, end - head)) + name.substr(end);
}

// What the player calls one thing of the item: the bar's tip for its kind without the article
// ("An acorn": "acorn"), else its kind's name in words.
std::string ThingName(std::string_view item) {
    const std::string kind(ItemBaseName(item));
    const auto& entries = StringTable::Entries();
    // The tip text for a kind is looked up under "str." followed by the kind; an empty tip counts
    // as none.
    const auto entry = entries.find("str." + kind);
    std::string name;
    if (entry != entries.end() && !entry->second.empty()) {
        name = entry->second;
        for (const std::string_view article : {"A ", "An ", "The "}) {
            // Only the first matching article is removed, and a tip that is nothing but the
            // article is kept whole.
            if (name.starts_with(article) && name.size() > article.size()) {
                name.erase(0, article.size());
                break;
            }
        }
        // A capital that only began the sentence.
        if (name.size() >= 2 && std::isupper(static_cast<unsigned char>(name[0])) != 0 &&
            std::islower(static_cast<unsigned char>(name[1])) != 0) {
            name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        }
        return name;
    }
    // Fallback from the kind itself: "grey_feather" becomes "grey feather", trailing spaces are
    // cut, and a kind made only of separators gives "thing".
    name = kind;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '_' || c == '-'; }, ' ');
    const std::size_t last = name.find_last_not_of(' ');
    name.erase(last == std::string::npos ? 0 : last + 1);
    return name.empty() ? std::string("thing") : name;
}

} // namespace

std::string Counted(int64_t count, std::string_view one, std::string_view many) {
    // Only exactly one takes the singular: 0 gives "0 marks", and so does a negative count.
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string CountedThings(std::string_view item, int32_t count) {
    const std::string name = item.empty() ? std::string("thing") : ThingName(item);
    // A negative count stands for an unknown amount, worded without a number: "some acorns".
    if (count < 0) {
        return "some " + PluralName(name);
    }
    return Counted(count, name, PluralName(name));
}

void SectionReader::Problem(const std::string& what, const std::string& playerWords, bool leads) {
    // Only the first problem's technical text is kept, for the single "Damaged profile" log line;
    // later problems reach the player only through their words.
    if (firstProblem.empty()) {
        firstProblem = fileName + ": " + what;
    }
    if (!playerWords.empty() && std::find(wrong.begin(), wrong.end(), playerWords) == wrong.end()) {
        // A leading problem is put first, so that the cause is named before what follows from it;
        // a phrase already present is never moved.
        wrong.insert(leads ? wrong.begin() : wrong.end(), playerWords);
    }
}

void SectionReader::Lost(const std::string& part) {
    // Each part is kept once, in the order first lost, and empty parts are ignored.
    if (!part.empty() && std::find(lostParts.begin(), lostParts.end(), part) == lostParts.end()) {
        lostParts.push_back(part);
    }
}

void SectionReader::MissingList(const std::string& section) {
    Problem("it has no (" + section + ") list", SectionWords(section) + " is missing");
    if (const std::string lost = LostWithSection(section); !lost.empty()) {
        Lost(lost);
    }
}

void SectionReader::ListTwice(const std::string& section) {
    Problem("the list (" + section + ") appears twice",
            SectionWords(section) + " is written twice");
}

void SectionReader::LostThing(std::string_view item, std::optional<int32_t> count) {
    // A free slot held nothing to lose.
    if (IsFreeItem(item) && !item.empty()) {
        return;
    }
    const std::string name = item.empty() ? std::string() : ThingName(item);
    for (auto& [known, counted] : lostThings) {
        if (known == name) {
            // Listings of the same name add up, each counting at least 1: 2 acorns, then 3, give
            // 5. Once any listing has an unknown count, the total stays -1 and reads "some
            // acorns".
            counted = counted < 0 || !count ? -1 : counted + std::max(*count, 1);
            return;
        }
    }
    lostThings.emplace_back(name, count ? std::max(*count, 1) : -1);
}

DamageWords SectionReader::Words() const {
    DamageWords words;
    words.wrong = wrong;
    for (const auto& [name, count] : lostThings) {
        std::string thing;
        if (count < 0) {
            thing = "some " + PluralName(name.empty() ? "thing" : name);
        } else {
            const std::string one = name.empty() ? "thing" : name;
            thing = Counted(count, one, PluralName(one));
        }
        // For example "5 acorns in the bar could not be read."; an unreadable name gives "1 thing
        // in the bar could not be read."
        words.lost.push_back(thing + " in the bar could not be read.");
    }
    if (lostMarks > 0) {
        words.lost.push_back(Counted(lostMarks, "mark", "marks") +
                             " of progress could not be read.");
    }
    for (const std::string& part : lostParts) {
        std::string sentence = part + " could not be read.";
        sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
        words.lost.push_back(sentence);
    }
    // Each sentence ends in fixed text, so none is empty and its first character can be
    // capitalised.
    for (std::string& lost : words.lost) {
        lost[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(lost[0])));
    }
    return words;
}

std::optional<std::array<std::string_view, 3>> SectionReader::Values(const ParconList& list,
                                                                     std::size_t most) {
    const std::string name(ListName(list).value_or(""));
    // Element 0 is the list's name, so only the values after it are counted; callers ask for at
    // most 3, which the returned array holds.
    if (list.elements.size() - 1 > most) {
        Problem("too many elements in (" + name + ")", "an entry holds more than it should");
        return std::nullopt;
    }
    // Positions past the values read stay empty views; callers check the element count before
    // reading them.
    std::array<std::string_view, 3> values{};
    for (std::size_t i = 1; i < list.elements.size(); ++i) {
        if (!IsValue(&list.elements[i])) {
            Problem("a list inside (" + name + ")", "an entry holds a list inside it");
            return std::nullopt;
        }
        values[i - 1] = list.Text(list.elements[i]);
    }
    return values;
}

std::optional<int32_t> SectionReader::Number(std::string_view text, const char* what,
                                             const char* playerWhat) {
    const std::optional<int32_t> value = ParseInt32(text);
    if (!value) {
        // MessagePart is applied to the text before it goes into the log line; the player's words
        // name only what should have been a number.
        Problem(std::string(what) + " \"" + MessagePart(text) + "\" is not a number",
                std::string(playerWhat) + " is not a number");
    }
    return value;
}

// Each slot's list once: a slot listed twice or not at all is no file the game wrote.
void SectionReader::CheckEverySlotOnce(const std::vector<int>& listed, const char* what,
                                       const std::string& place) {
    // listed holds how often each slot index appeared. The log counts slots from 0 and the
    // player's words from 1: index 0 reads "slot 1 of the bar".
    for (std::size_t index = 0; index < listed.size(); ++index) {
        const std::string slot = "slot " + std::to_string(index + 1) + " of " + place;
        if (listed[index] > 1) {
            Problem(std::string(what) + " slot " + std::to_string(index) + " is listed twice",
                    slot + " is listed twice");
        } else if (listed[index] == 0) {
            Problem(std::string(what) + " slot " + std::to_string(index) + " is missing",
                    slot + " is missing");
        }
    }
}

void SectionReader::ReadSlots(const ParconList& section,
                              std::array<InventorySlot, Player::kInventorySlots>& slots) {
    // Only the bar's own things are the player's to miss; its copy for the save game is not seen.
    const bool bar = ListName(section) == "inventory";
    // The list's own name chooses the wording, so faults in either copy say which one is meant.
    const std::string place = SectionWords(bar ? "inventory" : "inventoryBack");
    const auto lost = [&](std::string_view item, std::optional<int32_t> count) {
        if (bar) {
            LostThing(item, count);
        }
    };
    std::vector<int> listed(slots.size(), 0);
    for (std::size_t e = 1; e < section.elements.size(); ++e) {
        const ParconNode* node = &section.elements[e];
        if (node->kind != ParconNode::kList || ListName(section.List(*node)) != "slot") {
            Problem("an inventory entry that is not a slot",
                    "an entry of " + place + " is not a slot");
            continue;
        }
        const ParconList slot = section.List(*node);
        const std::optional<std::array<std::string_view, 3>> values = Values(slot, 3);
        if (!values) {
            continue;
        }
        // Values after "slot": 1 is the index alone, 2 is index and item (an empty slot as
        // written), and 3 is index, item and count.
        const std::size_t count = slot.elements.size() - 1;
        if (count == 0) {
            Problem("an inventory slot without its number",
                    "a slot of " + place + " has no number");
            continue;
        }
        // What the entry holds, as far as it can be read, for the player to be told of.
        const std::string_view entryItem = count >= 2 ? (*values)[1] : std::string_view("0");
        // A name that is neither usable nor free is reported as an empty item, which LostThing
        // words as "thing".
        const std::string_view shownItem =
            IsSafeItemName(entryItem) || IsFreeItem(entryItem) ? entryItem : std::string_view();
        const std::optional<int32_t> entryCount =
            count == 3 ? ParseInt32((*values)[2]) : std::nullopt;
        const std::optional<int32_t> index =
            Number((*values)[0], "the inventory slot number", "a slot number of the bar");
        if (!index) {
            lost(shownItem, entryCount);
            continue;
        }
        if (*index < 0 || *index >= Player::kInventorySlots) {
            Problem("inventory slot " + std::to_string(*index) + " does not exist",
                    "a slot of " + place + " does not exist");
            lost(shownItem, entryCount);
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(*index);
        // Listed again: what it held as listed before is taken over by this listing.
        if (++listed[at] > 1 && !IsFreeItem(slots[at].item)) {
            lost(slots[at].item, slots[at].count);
            slots[at] = {};
        }
        const std::string item(entryItem);
        if (!IsFreeItem(item) && !IsSafeItemName(item)) {
            Problem("the item \"" + MessagePart(item) + "\" cannot be held",
                    "a thing of " + place + " has a name the game cannot use");
            // The unusable name itself is never shown to the player, so the loss is reported as a
            // nameless thing.
            lost({}, entryCount);
            continue;
        }
        // "(slot i item count)"; a free slot's empty item is written as nothing, so that its
        // count reads as the item "0". Any shorter list was not written so.
        if (count == 1 || (count == 2 && !IsFreeItem(item))) {
            Problem("inventory slot " + std::to_string(*index) + " has no count",
                    "slot " + std::to_string(*index + 1) + " of " + place + " has no count");
            lost(item, std::nullopt);
            continue;
        }
        int32_t itemCount = 0;
        if (count == 3) {
            const std::optional<int32_t> parsed =
                Number((*values)[2], "the item count", "a count in the bar");
            if (!parsed) {
                lost(item, std::nullopt);
                continue;
            }
            // A free slot holds nothing; a count there would be added to the next item it takes.
            itemCount = IsFreeItem(item) ? 0 : *parsed;
        }
        slots[at] = {item, itemCount};
    }
    CheckEverySlotOnce(listed, "inventory", place);
}

void SectionReader::ReadPermanentSlots(const ParconList& section,
                                       std::array<int32_t, Player::kPermanentSlots>& counts) {
    std::vector<int> listed(counts.size(), 0);
    for (std::size_t e = 1; e < section.elements.size(); ++e) {
        const ParconNode* node = &section.elements[e];
        if (node->kind != ParconNode::kList || ListName(section.List(*node)) != "slot") {
            Problem("a tool entry that is not a slot", "an entry of the tools is not a slot");
            continue;
        }
        const ParconList slot = section.List(*node);
        const std::optional<std::array<std::string_view, 3>> values = Values(slot, 2);
        if (!values) {
            continue;
        }
        // Values allows up to two values; fewer than 2 elements means the list holds only "slot".
        if (slot.elements.size() < 2) {
            Problem("a tool slot without its number", "a tool's slot has no number");
            continue;
        }
        // An entry of no tool's slot loses nothing of its own: the slot it should have named
        // is missing.
        const std::optional<int32_t> index =
            Number((*values)[0], "the tool slot number", "a tool's slot number");
        if (!index) {
            continue;
        }
        if (*index < 0 || *index >= Player::kPermanentSlots) {
            Problem("tool slot " + std::to_string(*index) + " does not exist",
                    "a tool's slot does not exist");
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(*index);
        const std::string tool = kToolWords[at];
        // A second listing of a tool with a nonzero count loses that earlier count, which this
        // listing replaces.
        if (++listed[at] > 1 && counts[at] != 0) {
            Lost(tool);
        }
        // "(slot i count)"
        if (slot.elements.size() < 3) {
            Problem("tool slot " + std::to_string(*index) + " has no count",
                    tool + " has no count");
            Lost(tool);
            continue;
        }
        const std::optional<int32_t> toolCount =
            Number((*values)[1], "the tool count", "a tool's count");
        if (!toolCount) {
            Lost(tool);
            continue;
        }
        counts[at] = *toolCount;
    }
    // The same check as CheckEverySlotOnce, but worded by tool, and a missing tool is also counted
    // as lost.
    for (std::size_t index = 0; index < listed.size(); ++index) {
        if (listed[index] > 1) {
            Problem("tool slot " + std::to_string(index) + " is listed twice",
                    std::string(kToolWords[index]) + " is listed twice");
        } else if (listed[index] == 0) {
            Problem("tool slot " + std::to_string(index) + " is missing",
                    std::string(kToolWords[index]) + " is missing");
            Lost(kToolWords[index]);
        }
    }
}

void SectionReader::ReadFlag(const ParconList& flag, GameStateFlags& flags) {
    const std::optional<std::string_view> key = ListName(flag);
    if (!key) {
        Problem("a flag without a name", "a mark of progress has no name");
        // Each unreadable flag adds one to lostMarks, which Words reports as "N marks of progress
        // could not be read."
        ++lostMarks;
        return;
    }
    if (!IsStorableName(*key)) {
        Problem("the flag name \"" + MessagePart(*key) + "\" cannot be stored",
                "a mark of progress has a name the game cannot use");
        ++lostMarks;
        return;
    }
    // A key equal to one of the profile's own list names is refused and counted as a lost mark.
    for (const char* section : kProfileSections) {
        if (*key == section) {
            Problem("a flag is named like the list (" + std::string(section) + ")",
                    "a mark of progress is named like " + SectionWords(section));
            ++lostMarks;
            return;
        }
    }
    const std::optional<std::array<std::string_view, 3>> values = Values(flag, 1);
    if (!values) {
        ++lostMarks;
        return;
    }
    // "(key value)": the flags are written from a map, each once and with its value.
    if (flag.elements.size() < 2) {
        Problem("the flag \"" + MessagePart(*key) + "\" has no value",
                "a mark of progress has no value");
        ++lostMarks;
        return;
    }
    const std::optional<int32_t> value =
        Number((*values)[0], "the flag value", "a mark of progress");
    if (!value) {
        ++lostMarks;
        return;
    }
    // With a key already present, the first value stays and the later listing is counted as lost.
    if (!flags.emplace(std::string(*key), *value).second) {
        Problem("the flag \"" + MessagePart(*key) + "\" is listed twice",
                "a mark of progress is listed twice");
        ++lostMarks;
    }
}

std::optional<int32_t> SectionReader::ReadNumber(const ParconList& section) {
    const std::string name(ListName(section).value_or(""));
    // Lists outside the table give an empty lost phrase, which Lost ignores.
    const std::string lost = LostWithSection(name);
    const std::optional<std::array<std::string_view, 3>> values = Values(section, 1);
    if (!values) {
        Lost(lost);
        return std::nullopt;
    }
    if (section.elements.size() < 2) {
        Problem("(" + name + ") holds no number", SectionWords(name) + " is empty");
        Lost(lost);
        return std::nullopt;
    }
    // Unlike Number, this names the fault by list, so the player reads, for example, "the energy
    // count is not a number".
    const std::optional<int32_t> value = ParseInt32((*values)[0]);
    if (!value) {
        Problem(name + " \"" + MessagePart((*values)[0]) + "\" is not a number",
                SectionWords(name) + " is not a number");
        Lost(lost);
    }
    // On any failure this is nullopt, and ParseProfile then uses 0.
    return value;
}

std::optional<std::string> SectionReader::ReadName(const ParconList& section) {
    const std::optional<std::array<std::string_view, 3>> values = Values(section, 1);
    // A missing name records no problem here; ParseProfile reports it for lastLevelId before
    // calling, and a shape fault was already reported by Values.
    if (!values || section.elements.size() < 2) {
        return std::nullopt;
    }
    const std::string name((*values)[0]);
    if (!IsStorableName(name)) {
        Problem("the name \"" + MessagePart(name) + "\" cannot be stored",
                SectionWords(ListName(section).value_or("")) + " has a name the game cannot use");
        return std::nullopt;
    }
    return name;
}
