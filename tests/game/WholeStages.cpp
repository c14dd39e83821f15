#include "tests/game/WholeStages.h"

#include <string_view>

// A failure names the stage, not the bytes of its row.
void PrintTo(const Stage& stage, std::ostream* out) {
    *out << stage.name;
}

// The walkthrough's order. Each script's comment says what it plays and what its pictures show.
const std::vector<Stage>& Stages() {
    static const std::vector<Stage> stages = {
        {"new_profile",
         "",
         3000,
         {{500, "clearing"}, {560, "bar"}, {1210, "lens"}, {1380, "quest"}}},
        {"barrow_out",
         "new_profile",
         4000,
         {{520, "map"}, {1650, "cutscene"}, {2220, "wrong_hollow"}, {2660, "wand"}}},
        {"barrow_in",
         "barrow_out",
         4000,
         {{980, "wall"}, {1300, "stones"}, {2180, "lock"}, {2600, "chamber"}}},
        {"barrow_machines",
         "barrow_in",
         5000,
         {{1702, "steam"}, {2480, "clock"}, {3305, "wheel"}, {3580, "chamber"}}},
        {"puzzle_gate", "barrow_machines", 3000, {{988, "pipes"}, {1920, "gate"}}},
        {"workshop", "puzzle_gate", 5000, {{540, "workshop"}, {1250, "chest"}, {3430, "picture"}}},
        {"workshop_map", "workshop", 4000, {{1810, "map_game"}, {2280, "barrow"}}},
        {"crystal_cave",
         "workshop_map",
         5000,
         {{990, "cave"}, {1620, "lamps"}, {3540, "mirrors"}, {3870, "cave_won"}}},
        {"hermitage_out",
         "crystal_cave",
         4300,
         {{500, "map"}, {680, "arrival"}, {1950, "pillars"}, {3260, "furnace"}}},
        {"hermitage_in",
         "hermitage_out",
         8980,
         {{390, "room"},
          {1400, "library"},
          {2300, "organ"},
          {3250, "sky"},
          {3460, "sky_fading"},
          {3770, "glyph"},
          {4130, "forge"},
          {5080, "slab"},
          {6980, "sign"},
          {7780, "lantern"},
          {7980, "outro"},
          {8280, "credits"}}},
        {"continued",
         "hermitage_in",
         1700,
         {{390, "room"}, {560, "fire_map"}, {1100, "room_again"}}},
        // The second order: everything in reach taken before anything is used, played where it
        // differs from the walkthrough's order and started from that order's player files where
        // the two agree.
        {"greedy_barrow",
         "new_profile",
         5600,
         {{1120, "barrow"}, {3570, "bar"}, {5050, "chamber"}}},
        {"greedy_cave", "workshop_map", 2900, {{1200, "bar"}, {2350, "cave"}}},
        {"greedy_hermitage", "hermitage_out", 8980, {{780, "bar"}, {7780, "lantern"}}},
    };
    return stages;
}

std::pair<int, int> GivingGamePasses(const Stage& stage) {
    if (std::string_view(stage.name) == "hermitage_in") {
        return {3200, 3360};
    }
    return {0, -1};
}
