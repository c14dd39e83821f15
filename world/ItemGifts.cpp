/*
 * Maps in-game event ids to the item each event takes and the item it gives, by a linear search of
 * a fixed table. IsProgramGift checks an item's base name against every given item and the forge
 * reward.
 */
#include "world/ItemGifts.h"

#include "engine/FourCC.h"
#include "world/Player.h"

namespace {

struct EventGift {
    uint32_t id;
    ItemGift gift;
};

// An empty taken name marks an event that gives without taking anything.
const EventGift kEventGifts[] = {
    {FourCC("RECR"), {"orvexian_crystal", "multitool_crystal"}},
    {FourCC("REBL"), {"fire_bloom", "multitool_horns"}},
    {FourCC("RESE"), {"seed", "multitool_gear"}},
    {FourCC("ADK2"), {"", "librarian_key_red"}},
    {FourCC("ADK3"), {"", "librarian_key_green"}},
    {FourCC("FOWA"), {"", "fobucket_water"}},
};

} // namespace

const ItemGift* ItemGiftOf(uint32_t id) {
    for (const EventGift& entry : kEventGifts) {
        if (entry.id == id) {
            return &entry.gift;
        }
    }
    return nullptr;
}

bool IsProgramGift(std::string_view item) {
    const std::string_view kind = ItemBaseName(item);
    if (kind == ItemBaseName(kForgeReward)) {
        return true;
    }
    for (const EventGift& entry : kEventGifts) {
        // Only given items count; an item an event takes is not a program gift unless something
        // else gives it.
        if (kind == ItemBaseName(entry.gift.given)) {
            return true;
        }
    }
    return false;
}
