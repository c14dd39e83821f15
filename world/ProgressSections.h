#pragma once

#include "world/Player.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ParconList;

// The sections that a profile and a save game share (the inventories, the permanent tools, the
// flags and the counters), written and read the same way in both.

// The lists that every profile has after its flags, in the order they are written.
constexpr const char* kProfileSections[] = {"inventory",  "inventoryBack", "permanentSlots",
                                            "mapPieces",  "energy",        "actWorld",
                                            "lastLevelId"};

// "(slot i item count)" for every slot, with nothing between them; a free slot's empty item is
// written as nothing and its count as 0, so that it reads back free.
void AppendSlots(std::string& text,
                 const std::array<InventorySlot, Player::kInventorySlots>& slots);
// "(slot i count)" for every tool, with nothing between them.
void AppendPermanentSlots(std::string& text,
                          const std::array<int32_t, Player::kPermanentSlots>& counts);
// "(key value)" and a line break.
void AppendFlag(std::string& text, const std::string& key, int32_t value);

// What a damaged player file cost, in words a player reads: what was wrong with it ("slot 2 of
// the bar is listed twice"), each kind once in the order found, and what of it could not be read
// ("2 acorns in the bar could not be read."), a sentence each.
struct DamageWords {
    std::vector<std::string> wrong;
    std::vector<std::string> lost;
};

// Reads sections of a parsed player file. Each reader takes what it can and notes the first
// thing it could not take: anything the writers above never write (a number that is none, an
// index out of range, a slot listed twice or missing, a slot, flag or counter without its value,
// a flag listed twice), a name that cannot be stored or that would leave its folder, an element
// where none belongs. Beside it, for the player, it notes what was wrong and what was lost.
class SectionReader {
public:
    explicit SectionReader(std::string fileName) : fileName(std::move(fileName)) {}

    // The "slot" lists of an inventory section into the slots they name.
    void ReadSlots(const ParconList& section,
                   std::array<InventorySlot, Player::kInventorySlots>& slots);
    void ReadPermanentSlots(const ParconList& section,
                            std::array<int32_t, Player::kPermanentSlots>& counts);
    // One "(key value)" list into the flags. A key named like one of the profile's own lists is
    // refused: written into a profile it would be read back as that list.
    void ReadFlag(const ParconList& flag, GameStateFlags& flags);
    // The value of a section of one number; nothing (a problem) when it has none.
    std::optional<int32_t> ReadNumber(const ParconList& section);
    // The value of a section of one name; nothing (no problem) when it has none.
    std::optional<std::string> ReadName(const ParconList& section);

    // Notes a problem of the file (the first one is kept) and, unless empty, what it is in the
    // player's words: told first when it leads (a cause of the problems found before it).
    void Problem(const std::string& what, const std::string& playerWords = {}, bool leads = false);
    // Notes a whole part of the file lost to its damage, in the player's words ("your energy").
    void Lost(const std::string& part);
    // Notes that a profile's own list is missing or appears twice (a problem), and what the
    // player lost with it.
    void MissingList(const std::string& section);
    void ListTwice(const std::string& section);
    bool Clean() const { return firstProblem.empty(); }
    // "<file>: <what>" of the first problem.
    const std::string& FirstProblem() const { return firstProblem; }
    // What the player is told of the damage.
    DamageWords Words() const;

private:
    // The list's elements after its name must be values, at most `most` of them; the values.
    std::optional<std::array<std::string_view, 3>> Values(const ParconList& list, std::size_t most);
    // A number; a problem naming what it is (for the log, and in the player's words) when it
    // is none.
    std::optional<int32_t> Number(std::string_view text, const char* what, const char* playerWhat);
    // listed[i]: how often slot i was listed; a problem for any other count than one.
    void CheckEverySlotOnce(const std::vector<int>& listed, const char* what,
                            const std::string& place);
    // A thing of the bar that could not be read: its item (empty when it has no name that can be
    // shown) and its count when that was read.
    void LostThing(std::string_view item, std::optional<int32_t> count);

    std::string fileName;
    std::string firstProblem;
    std::vector<std::string> wrong;
    std::vector<std::string> lostParts;
    // The bar's things lost, by what the player calls them, with their count (-1: unknown).
    std::vector<std::pair<std::string, int32_t>> lostThings;
    int lostMarks = 0;
};

// "1 acorn", "2 acorns", "some acorns" (count -1): the bar's things as the player knows them,
// by the name their tip shows without its article.
std::string CountedThings(std::string_view item, int32_t count);
// "1 map piece", "2 map pieces".
std::string Counted(int64_t count, std::string_view one, std::string_view many);
