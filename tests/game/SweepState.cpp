#include "tests/game/SweepState.h"

#include "engine/Application.h"
#include "world/Player.h"
#include "world/PlayerFile.h"
#include "world/SaveGame.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

namespace fs = std::filesystem;

// The map table takes the ten pieces the story gathers for it.
constexpr int kPiecesPerMap = 10;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The definitions of "scripts/objects.txt" made of one of the classes.
std::set<std::string> DefinitionsOf(const std::string& objects,
                                    const std::set<std::string>& classes) {
    std::set<std::string> names = classes;
    const std::regex definition(R"(\(\s*([A-Za-z_][A-Za-z0-9_]*)\s+([A-Za-z_][A-Za-z0-9_]*))");
    for (auto match = std::sregex_iterator(objects.begin(), objects.end(), definition);
         match != std::sregex_iterator(); ++match) {
        if (classes.contains((*match)[2].str())) {
            names.insert((*match)[1].str());
        }
    }
    return names;
}

std::string MetaName(const std::string& level, const fs::path& path) {
    static const std::regex name(R"(\(Meta[\s\S]*?\(Name\s+([^\s)]+)\))");
    std::smatch found;
    if (!std::regex_search(level, found, name)) {
        throw std::runtime_error(path.string() + " has no (Meta (Name ...))");
    }
    return found[1].str();
}

// Each mini-game scene a location or a map opens, with the opener's name.
std::vector<std::pair<fs::path, std::string>> MiniGameOpenings(const std::string& dataFolder) {
    std::vector<std::pair<fs::path, std::string>> openings;
    const std::regex opens(R"(\(miniGame[0-9]+Path\s+([^\s)]+)\))");
    for (const auto& entry : fs::directory_iterator(fs::path(dataFolder) / "levels")) {
        if (entry.path().extension() != ".txt") {
            continue;
        }
        const std::string level = ReadText(entry.path());
        for (auto match = std::sregex_iterator(level.begin(), level.end(), opens);
             match != std::sregex_iterator(); ++match) {
            std::string scene = (*match)[1].str();
            std::replace(scene.begin(), scene.end(), '\\', '/');
            openings.emplace_back((fs::path(dataFolder) / scene).lexically_normal(),
                                  MetaName(level, entry.path()));
        }
    }
    return openings;
}

// The mini-game scenes the locations and maps open, each with its opener's name: a game's
// objects set their flags in the scope of the location it runs over.
std::map<fs::path, std::string> MiniGameOpeners(const std::string& dataFolder) {
    std::map<fs::path, std::string> openers;
    for (auto& [scene, opener] : MiniGameOpenings(dataFolder)) {
        openers[scene] = opener;
    }
    return openers;
}

// The flags that tell a map game won: "<opener>:<scene>_completed" for each location or map that
// opens a scene holding a map-table manager.
std::vector<std::string> MapGameWins(const std::string& dataFolder) {
    const std::string objects = ReadText(fs::path(dataFolder) / "scripts/objects.txt");
    const std::set<std::string> managers = DefinitionsOf(objects, {"PuzzleGameMngr"});
    std::vector<std::string> wins;
    for (const auto& [scene, opener] : MiniGameOpenings(dataFolder)) {
        const std::string game = ReadText(scene);
        const bool map = std::any_of(managers.begin(), managers.end(), [&](const auto& m) {
            return game.find("(" + m + " ") != std::string::npos ||
                   game.find("(" + m + ")") != std::string::npos;
        });
        if (map) {
            wins.push_back(opener + ":" + MetaName(game, scene) + "_completed");
        }
    }
    return wins;
}

int Flag(const PlayerState& state, const std::string& key) {
    const auto found = state.flags.find(key);
    return found != state.flags.end() ? found->second : 0;
}

// Taken things of each kind, and the map pieces taken.
std::map<std::string, int> TakenByKind(const PlayerState& state,
                                       const std::vector<DemoThing>& things, int& pieces) {
    std::map<std::string, int> taken;
    pieces = 0;
    for (const DemoThing& thing : things) {
        if (Flag(state, thing.TakenFlag()) != 0) {
            (thing.mapPiece ? pieces : taken[thing.kind]) += 1;
        }
    }
    return taken;
}

void AddSlots(const std::array<InventorySlot, Player::kInventorySlots>& slots,
              std::map<std::string, int>& held) {
    for (const InventorySlot& slot : slots) {
        if (!IsFreeItem(slot.item)) {
            held[std::string(ItemBaseName(slot.item))] += std::max(slot.count, 1);
        }
    }
}

// The item-list quests the levels place, and whether any level starts the next act (its
// teleport events).
void ReadQuests(const std::string& objects,
                const std::vector<fs::path>& levels,
                const std::map<fs::path, std::string>& openers, DemoFacts& facts) {
    const std::set<std::string> collect = DefinitionsOf(objects, {"CollectObjectsQuest"});
    const std::set<std::string> energy = DefinitionsOf(objects, {"GetObjectsQuest"});
    const std::set<std::string> items = DefinitionsOf(objects, {"OraclesQuest"});
    const std::regex quest(R"(\(\s*([A-Za-z_][A-Za-z0-9_]*)\s+\(visName\s+([^\s)]+)\)\s*)"
                           R"(\(Data\s+\(objects\s+([^)]*)\))");
    const std::regex teleport(R"(\bTEL[E2-5]\b)");
    for (const fs::path& path : levels) {
        const std::string level = ReadText(path);
        const auto opener = openers.find(path.lexically_normal());
        const std::string scope = opener != openers.end() ? opener->second : MetaName(level, path);
        facts.nextAct = facts.nextAct || std::regex_search(level, teleport);
        for (auto match = std::sregex_iterator(level.begin(), level.end(), quest);
             match != std::sregex_iterator(); ++match) {
            const std::string definition = (*match)[1].str();
            if (!collect.contains(definition) && !energy.contains(definition) &&
                !items.contains(definition)) {
                continue;
            }
            DemoQuest found{scope, (*match)[2].str(), {}, collect.contains(definition),
                            energy.contains(definition)};
            std::istringstream names((*match)[3].str());
            for (std::string name; names >> name;) {
                found.objects.push_back(name);
            }
            facts.quests.push_back(std::move(found));
        }
    }
}

} // namespace

DemoFacts ReadDemoFacts(const std::string& dataFolder) {
    const std::string objects = ReadText(fs::path(dataFolder) / "scripts/objects.txt");
    // The game's classes of things picked up as hidden things are (the wand, a steam machine's
    // gear and a container that is taken whole are hidden things to the game).
    const std::set<std::string> hidden = DefinitionsOf(
        objects, {"GameHiddenObject", "MagicWand", "SteamMachineWheel", "SmartUI"});
    const std::set<std::string> pieces = DefinitionsOf(objects, {"MapPiece"});
    const std::regex placed(R"(\(\s*([A-Za-z_][A-Za-z0-9_]*)\s+\(visName\s+([^\s)]+)\))");
    DemoFacts facts;
    std::vector<fs::path> levels;
    for (const auto& entry : fs::directory_iterator(fs::path(dataFolder) / "levels")) {
        if (entry.path().extension() == ".txt") {
            levels.push_back(entry.path());
        }
    }
    std::sort(levels.begin(), levels.end());
    const std::map<fs::path, std::string> openers = MiniGameOpeners(dataFolder);
    for (const fs::path& path : levels) {
        const std::string level = ReadText(path);
        const auto opener = openers.find(path.lexically_normal());
        const std::string scope = opener != openers.end() ? opener->second : MetaName(level, path);
        for (auto match = std::sregex_iterator(level.begin(), level.end(), placed);
             match != std::sregex_iterator(); ++match) {
            const std::string definition = (*match)[1].str();
            const std::string name = (*match)[2].str();
            if (hidden.contains(definition) || pieces.contains(definition)) {
                facts.things.push_back(
                    {scope, name, std::string(ItemBaseName(name)), pieces.contains(definition)});
            }
        }
    }
    facts.mapGameWins = MapGameWins(dataFolder);
    ReadQuests(objects, levels, openers, facts);
    return facts;
}

PlayerState ReadPlayerState(const std::string& saveFolder) {
    PlayerState state;
    if (fs::is_directory(saveFolder)) {
        for (const auto& entry : fs::directory_iterator(saveFolder)) {
            if (entry.path().extension() == ".tmp") {
                state.problems.push_back("a temporary is left: " +
                                         entry.path().filename().string());
            }
        }
    }
    const Application kept = App;
    App.saveFolder = saveFolder + "/";
    std::string text;
    if (ReadPlayerFile(PlayerFilePath("0.pla"), text) == FileRead::Read) {
        state.profile = true;
        Player player;
        player.Load(0, false);
        if (player.GetFileCondition() != Player::FileCondition::Whole) {
            state.problems.push_back("the profile 0.pla is not whole");
        }
        for (const auto& [key, value] : player.Flags()) {
            if (value != 0) {
                state.flags[key] = value;
            }
        }
        std::array<InventorySlot, Player::kInventorySlots> bar;
        for (int i = 0; i < Player::kInventorySlots; ++i) {
            bar[static_cast<std::size_t>(i)] = player.GetInventorySlot(i);
        }
        AddSlots(bar, state.held);
        state.pointer = player.GetHeldItem();
        if (!state.pointer.empty()) {
            state.held[std::string(ItemBaseName(state.pointer))] += 1;
        }
        state.mapPieces = player.GetMapPieces();
        state.energy = player.GetEnergy();
        state.act = player.GetActWorld();
    }
    if (ReadPlayerFile(PlayerFilePath("0.sav"), text) == FileRead::Read) {
        std::string failure;
        if (!ParseSaveGame(text, "0.sav", failure)) {
            state.problems.push_back("the save game 0.sav is not whole: " + failure);
        }
    }
    App = kept;
    return state;
}

void NoteGiven(const PlayerState& state, const DemoFacts& facts,
               std::map<std::string, int>& givenAtMost) {
    int pieces = 0;
    const std::map<std::string, int> taken = TakenByKind(state, facts.things, pieces);
    for (const auto& [kind, count] : state.held) {
        const auto found = taken.find(kind);
        const int beyond = count - (found != taken.end() ? found->second : 0);
        givenAtMost[kind] = std::max(givenAtMost[kind], beyond);
    }
}

std::vector<std::string> BrokenInvariants(const PlayerState& state, const DemoFacts& facts,
                                          const std::map<std::string, int>& givenAtMost) {
    std::vector<std::string> broken = state.problems;
    if (!state.profile) {
        return broken;
    }
    int pieces = 0;
    const std::map<std::string, int> taken = TakenByKind(state, facts.things, pieces);
    if (!state.pointer.empty()) {
        const auto& things = facts.things;
        const bool pointerTaken = std::any_of(things.begin(), things.end(), [&](const auto& t) {
            return t.name == state.pointer && Flag(state, t.TakenFlag()) != 0;
        });
        if (!pointerTaken) {
            broken.push_back("doubled: " + state.pointer + " is on the cursor but not taken");
        }
    }
    for (const auto& [kind, count] : state.held) {
        const auto found = taken.find(kind);
        const auto given = givenAtMost.find(kind);
        const int most = (found != taken.end() ? found->second : 0) +
                         (given != givenAtMost.end() ? given->second : 0);
        if (count > most) {
            broken.push_back("doubled: " + std::to_string(count) + " " + kind + " held, " +
                             std::to_string(most) + " taken or given");
        }
    }
    int questEnergy = 0;
    for (const DemoQuest& quest : facts.quests) {
        if (Flag(state, quest.DoneFlag()) == 0) {
            continue;
        }
        questEnergy += quest.givesEnergy ? 1 : 0;
        for (const std::string& object : quest.objects) {
            bool laidOut = false;
            bool anyTaken = false;
            for (const DemoThing& thing : facts.things) {
                if (thing.name == object || thing.kind == object) {
                    laidOut = true;
                    anyTaken = anyTaken || Flag(state, thing.TakenFlag()) != 0;
                }
            }
            const bool stepDone = quest.collect
                                      ? Flag(state, quest.scope + ":" + object + "_killed") != 0
                                      : !laidOut || anyTaken;
            if (!stepDone) {
                broken.push_back("the quest " + quest.DoneFlag() + " is done but " + object +
                                 " is not " + (quest.collect ? "gone" : "taken"));
            }
        }
    }
    if (!facts.nextAct && state.act == 0 && state.energy < questEnergy) {
        broken.push_back("lost: the energy is " + std::to_string(state.energy) + ", " +
                         std::to_string(questEnergy) + " quests that give energy are done");
    }
    int laid = 0;
    for (const std::string& win : facts.mapGameWins) {
        laid += Flag(state, win) != 0 ? kPiecesPerMap : 0;
    }
    const int expected = std::max(pieces - laid, 0);
    if (state.mapPieces != expected) {
        broken.push_back(std::string(state.mapPieces < expected ? "lost" : "doubled") +
                         ": the map-piece count is " + std::to_string(state.mapPieces) + ", " +
                         std::to_string(pieces) + " pieces taken and " + std::to_string(laid) +
                         " laid on the map");
    }
    return broken;
}

EndDifference CompareEnds(const PlayerState& expected, const PlayerState& got) {
    EndDifference difference;
    std::set<std::string> kinds;
    for (const auto& [kind, count] : expected.held) {
        kinds.insert(kind);
    }
    for (const auto& [kind, count] : got.held) {
        kinds.insert(kind);
    }
    for (const std::string& kind : kinds) {
        const int want = expected.held.contains(kind) ? expected.held.at(kind) : 0;
        const int have = got.held.contains(kind) ? got.held.at(kind) : 0;
        if (have != want) {
            (have < want ? difference.lost : difference.doubled)
                .push_back(kind + " " + std::to_string(have) + " of " + std::to_string(want));
        }
    }
    const auto counter = [&](const char* what, int want, int have) {
        if (have != want) {
            (have < want ? difference.lost : difference.doubled)
                .push_back(std::string(what) + " " + std::to_string(have) + " of " +
                           std::to_string(want));
        }
    };
    counter("map pieces", expected.mapPieces, got.mapPieces);
    counter("energy", expected.energy, got.energy);
    std::set<std::string> keys;
    for (const auto& [key, value] : expected.flags) {
        keys.insert(key);
    }
    for (const auto& [key, value] : got.flags) {
        keys.insert(key);
    }
    for (const std::string& key : keys) {
        const int want = Flag(expected, key);
        const int have = Flag(got, key);
        if (want != have) {
            difference.flags.push_back(key + " " + std::to_string(have) + " of " +
                                       std::to_string(want));
        }
    }
    return difference;
}
