#pragma once

// The things the program gives, where a level lays the others out to be picked up: an in-game
// event's (a dialogue's trade or key, the well's water) and a mini-game's reward. No "_killed"
// flag counts them taken.

#include <cstdint>
#include <string_view>

// An item that an in-game event hands out, and the item it takes for it: empty when it takes none.
struct ItemGift {
    const char* taken;
    const char* given;
};
// The gift of the event; null for an event that gives no item.
const ItemGift* ItemGiftOf(uint32_t id);

// What the whack-a-mole forge gives for a win.
constexpr const char* kForgeReward = "multitool_rod";

// Whether the program gives the item (its name or its kind's): an event's gift or the forge's.
bool IsProgramGift(std::string_view item);
