#include "tests/game/SweepState.h"

#include "engine/Application.h"
#include "engine/FourCC.h"
#include "puzzles/GestureGame.h"
#include "ui/InGameFlow.h"
#include "world/Furnace.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"
#include "world/PlayerFile.h"
#include "world/Quests.h"
#include "world/SaveGame.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

namespace fs = std::filesystem;

// The map table takes the ten pieces the story gathers for it.
constexpr int kPiecesPerMap = 10;

// The events a screen of the data may post that give energy and nothing else to count it by.
constexpr const char* kEnergyEvents[] = {"RERO", "REFL", "ORCI", "ADDE"};

// A data file's text, its comments ('#' to the end of the line, where a word could start)
// blanked, so that an object a comment names is not read as laid out.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool wordStart = i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1])) ||
                               text[i - 1] == '(' || text[i - 1] == ')';
        if (text[i] == '#' && wordStart) {
            for (; i < text.size() && text[i] != '\n'; ++i) {
                text[i] = ' ';
            }
        }
    }
    return text;
}

// The form that opens at text[open], whole with the forms in it; to the end when it is not
// closed.
std::string FormAt(const std::string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth == 0) {
            return text.substr(open, i - open + 1);
        }
    }
    return text.substr(open);
}

// The forms of a file headed by one of the names: the objects of a level made of those
// definitions, or the definitions themselves in "scripts/objects.txt".
std::vector<std::string> FormsOf(const std::string& text, const std::set<std::string>& names) {
    static const std::regex head(R"(\(\s*([A-Za-z_][A-Za-z0-9_]*)(?=[\s)]))");
    std::vector<std::string> forms;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), head);
         match != std::sregex_iterator(); ++match) {
        if (names.contains((*match)[1].str())) {
            forms.push_back(FormAt(text, static_cast<std::size_t>(match->position(0))));
        }
    }
    return forms;
}

// The values of the first "(key value...)" in a form; none when it has no such key.
std::vector<std::string> KeyValues(const std::string& form, const std::string& key) {
    const std::regex pattern("\\(" + key + R"(\s+([^()]*)\))");
    std::smatch found;
    std::vector<std::string> values;
    if (std::regex_search(form, found, pattern)) {
        std::istringstream words(found[1].str());
        for (std::string word; words >> word;) {
            values.push_back(word);
        }
    }
    return values;
}

std::string KeyValue(const std::string& form, const std::string& key) {
    const std::vector<std::string> values = KeyValues(form, key);
    return values.empty() ? std::string() : values.front();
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

// Each mini-game scene a location or a map opens, with the opener's name: its numbered games,
// and the chains of games its games stones open.
std::vector<std::pair<fs::path, std::string>> MiniGameOpenings(const std::string& dataFolder) {
    const std::set<std::string> stones =
        DefinitionsOf(ReadText(fs::path(dataFolder) / "scripts/objects.txt"), {"TreeGamesManager"});
    std::vector<std::pair<fs::path, std::string>> openings;
    const std::regex opens(R"(\(miniGame[0-9]+Path\s+([^\s)]+)\))");
    for (const auto& entry : fs::directory_iterator(fs::path(dataFolder) / "levels")) {
        if (entry.path().extension() != ".txt") {
            continue;
        }
        const std::string level = ReadText(entry.path());
        std::vector<std::string> scenes;
        for (auto match = std::sregex_iterator(level.begin(), level.end(), opens);
             match != std::sregex_iterator(); ++match) {
            scenes.push_back((*match)[1].str());
        }
        for (const std::string& stone : FormsOf(level, stones)) {
            for (const std::string& scene : KeyValues(stone, "minigame")) {
                scenes.push_back(scene);
            }
        }
        for (std::string scene : scenes) {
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

// The scope of a level's flags: the opener's for a mini-game's scene, its own name otherwise.
std::string ScopeOf(const std::string& level, const fs::path& path,
                    const std::map<fs::path, std::string>& openers) {
    const auto opener = openers.find(path.lexically_normal());
    return opener != openers.end() ? opener->second : MetaName(level, path);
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

// The trades of a kind that the things of it taken and no longer held allow: each takes the
// errand's count of them, all that are held.
int TradesAllowed(const PlayerState& state, const std::map<std::string, int>& taken,
                  const std::string& kind) {
    const auto found = taken.find(kind);
    const auto held = state.held.find(kind);
    const int gone = (found != taken.end() ? found->second : 0) -
                     (held != state.held.end() ? held->second : 0);
    return std::max(gone, 0) / OakbeardQuest::kErrandCount;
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
        const std::string scope = ScopeOf(level, path, openers);
        facts.nextAct = facts.nextAct || std::regex_search(level, teleport);
        for (auto match = std::sregex_iterator(level.begin(), level.end(), quest);
             match != std::sregex_iterator(); ++match) {
            const std::string definition = (*match)[1].str();
            if (!collect.contains(definition) && !energy.contains(definition) &&
                !items.contains(definition)) {
                continue;
            }
            DemoQuest found{scope, (*match)[2].str(), {}, collect.contains(definition)};
            std::istringstream names((*match)[3].str());
            for (std::string name; names >> name;) {
                found.objects.push_back(name);
            }
            // Its energy, given as it is done, in the write of its done flag.
            if (energy.contains(definition)) {
                facts.energy.push_back({found.DoneFlag()});
            }
            facts.quests.push_back(std::move(found));
        }
    }
}

// The name a form starts with: an object's definition, or a definition's own name.
std::string Head(const std::string& form) {
    std::istringstream words(form.substr(1));
    std::string head;
    words >> head;
    return head.substr(0, head.find_first_of("()"));
}

// The gifts of energy of the things the locations lay out, each recorded by its own flag: a
// container filled ("_toTake"), a furnace's last heat meter put out, a wall's screens all filled
// (its "finalFlag"), the lamps lit and a rune's gesture drawn ("_killed"), an organ's games won
// (its count "OrganGame") and a card machine's tunes won (its count "_actCards", each tune's
// reward) with its last card ("_killed", the machine's own energy).
void ReadObjectEnergy(const std::string& objects, const std::vector<fs::path>& levels,
                      const std::map<fs::path, std::string>& openers, DemoFacts& facts) {
    const std::set<std::string> containers = DefinitionsOf(objects, {"SmartUI"});
    const std::set<std::string> killed =
        DefinitionsOf(objects, {"LightPointsMngr", "TelescopeGestureGameElement"});
    const std::set<std::string> furnaces = DefinitionsOf(objects, {"Furnace"});
    const std::set<std::string> walls = DefinitionsOf(objects, {"ScreenPuzzleMngr"});
    const std::set<std::string> organs = DefinitionsOf(objects, {"Organ"});
    const std::set<std::string> machines = DefinitionsOf(objects, {"LibraryMachine"});
    // A wall's flag is its definition's unless the level gives it one.
    std::map<std::string, std::string> wallFlags;
    for (const std::string& definition : FormsOf(objects, walls)) {
        wallFlags[Head(definition)] = KeyValue(definition, "finalFlag");
    }
    const std::string lastMeter = "heat-meter-" + std::to_string(Furnace::kMeters - 1) + "_killed";
    for (const fs::path& path : levels) {
        const std::string level = ReadText(path);
        const std::string scope = ScopeOf(level, path, openers) + ":";
        for (const std::string& form : FormsOf(level, containers)) {
            facts.energy.push_back({scope + KeyValue(form, "visName") + "_toTake"});
        }
        for (const std::string& form : FormsOf(level, killed)) {
            facts.energy.push_back({scope + KeyValue(form, "visName") + "_killed"});
        }
        for (std::size_t i = 0; i < FormsOf(level, furnaces).size(); ++i) {
            facts.energy.push_back({scope + lastMeter});
        }
        for (const std::string& form : FormsOf(level, walls)) {
            std::string flag = KeyValue(form, "finalFlag");
            flag = flag.empty() ? wallFlags[Head(form)] : flag;
            if (flag.empty()) {
                // Without its flag a wall gives its energy again at every visit.
                facts.unrecorded.push_back("a wall of screens without a finalFlag in " +
                                           path.filename().string());
            } else {
                facts.energy.push_back({scope + flag});
            }
        }
        for (std::size_t i = 0; i < FormsOf(level, organs).size(); ++i) {
            facts.energy.push_back({scope + "OrganGame", 1, true});
        }
        for (const std::string& form : FormsOf(level, machines)) {
            facts.energy.push_back({scope + KeyValue(form, "visName") + "_actCards", 1, true});
            facts.energy.push_back({scope + KeyValue(form, "visName") + "_killed"});
        }
    }
}

// The gifts of the mini-games' wins: a scene of a type whose win the game rewards sets
// "<opener>:<scene>_completed" in the write of its reward (as does the scrying orb's win); a
// gesture game sets the one flag that all gesture games of the location share instead, and the
// star sign's manager gives one energy of its own beside the reward (the orb, which the demo
// lays out nowhere, would win it with the reward alone).
void ReadMiniGameEnergy(const std::string& dataFolder, const std::string& objects,
                        DemoFacts& facts) {
    const std::set<std::string> gestures = DefinitionsOf(objects, {"GestureGameMngr"});
    const std::set<std::string> starSigns = DefinitionsOf(objects, {"TelescopeGestureGameMngr"});
    for (const auto& [scene, opener] : MiniGameOpenings(dataFolder)) {
        const std::string game = ReadText(scene);
        const std::vector<std::string> meta = FormsOf(game, {"Meta"});
        const std::string type = meta.empty() ? std::string() : KeyValue(meta.front(), "Type");
        if (!NormalLevelSystem::KnowsMiniGameType(type)) {
            continue;
        }
        const int each = FormsOf(game, starSigns).empty() ? 1 : 2;
        facts.energy.push_back({opener + ":" + MetaName(game, scene) + "_completed", each});
        if (!FormsOf(game, gestures).empty()) {
            facts.energy.push_back({opener + ":" + GestureGameMngr::kWinFlag});
        }
    }
}

// What the screens and objects of the data post: the trades (an event whose item is given for
// another it takes), and the events that give energy with nothing to count it by.
void ReadEventEnergy(const std::string& dataFolder, DemoFacts& facts) {
    const std::regex event(R"(\(\s*[A-Za-z]+\s+([A-Z0-9]{4})\s*\))");
    for (const auto& entry : fs::recursive_directory_iterator(dataFolder)) {
        if (entry.path().extension() != ".txt") {
            continue;
        }
        const std::string text = ReadText(entry.path());
        for (auto match = std::sregex_iterator(text.begin(), text.end(), event);
             match != std::sregex_iterator(); ++match) {
            const std::string id = (*match)[1].str();
            const ItemGift* gift = ItemGiftOf(FourCC(id));
            if (gift != nullptr && *gift->taken != '\0' &&
                std::none_of(facts.trades.begin(), facts.trades.end(),
                             [&](const DemoTrade& t) { return t.taken == gift->taken; })) {
                facts.trades.push_back({gift->taken, std::string(ItemBaseName(gift->given))});
            }
            if (std::find(std::begin(kEnergyEvents), std::end(kEnergyEvents), id) !=
                std::end(kEnergyEvents)) {
                facts.unrecorded.push_back("the event " + id + " in " +
                                           fs::relative(entry.path(), dataFolder).generic_string());
            }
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
        const std::string scope = ScopeOf(level, path, openers);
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
    ReadObjectEnergy(objects, levels, openers, facts);
    ReadMiniGameEnergy(dataFolder, objects, facts);
    ReadEventEnergy(dataFolder, facts);
    // A flag two sources name (the gesture games of a location) records its gifts once.
    std::set<std::string> seen;
    std::erase_if(facts.energy, [&](const EnergyRecord& r) { return !seen.insert(r.flag).second; });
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
        if (const std::optional<SaveGame> save = ParseSaveGame(text, "0.sav", failure)) {
            state.location = save->levelPath;
        } else {
            state.problems.push_back("the save game 0.sav is not whole: " + failure);
        }
    }
    App = kept;
    return state;
}

std::string SaveGameLocation(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string failure;
    const std::optional<SaveGame> save = ParseSaveGame(text.str(), path, failure);
    return save ? save->levelPath : "";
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
    std::map<std::string, int> traded;
    for (const DemoTrade& trade : facts.trades) {
        traded[trade.given] += TradesAllowed(state, taken, trade.taken);
    }
    for (const auto& [kind, count] : state.held) {
        const auto found = taken.find(kind);
        const auto given = givenAtMost.find(kind);
        const auto gift = traded.find(kind);
        const int most = (found != taken.end() ? found->second : 0) +
                         (given != givenAtMost.end() ? given->second : 0) +
                         (gift != traded.end() ? gift->second : 0);
        if (count > most) {
            broken.push_back("doubled: " + std::to_string(count) + " " + kind + " held, " +
                             std::to_string(most) + " taken or given");
        }
    }
    for (const DemoQuest& quest : facts.quests) {
        if (Flag(state, quest.DoneFlag()) == 0) {
            continue;
        }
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
    if (!facts.nextAct && state.act == 0) {
        int recorded = 0;
        for (const EnergyRecord& record : facts.energy) {
            const int value = Flag(state, record.flag);
            recorded += record.counter ? std::max(value, 0) : value != 0 ? record.each : 0;
        }
        int trades = 0;
        for (const DemoTrade& trade : facts.trades) {
            trades += TradesAllowed(state, taken, trade.taken);
        }
        const std::string counted = "the energy is " + std::to_string(state.energy) + ", " +
                                    std::to_string(recorded) + " gifts of energy are recorded";
        if (state.energy < recorded) {
            broken.push_back("lost: " + counted);
        } else if (facts.unrecorded.empty() && state.energy > recorded + trades) {
            broken.push_back("doubled: " + counted +
                             (trades > 0 ? " and " + std::to_string(trades) + " trades allowed"
                                         : std::string()));
        }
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

std::vector<std::string> EnergyRuleMisses(const PlayerState& state, const DemoFacts& facts,
                                          const std::map<std::string, int>& givenAtMost) {
    std::vector<std::string> misses;
    if (!state.profile || facts.nextAct || state.act != 0) {
        return misses;
    }
    const auto finds = [&](const PlayerState& changed, const char* what) {
        const std::vector<std::string> broken = BrokenInvariants(changed, facts, givenAtMost);
        return std::any_of(broken.begin(), broken.end(), [&](const std::string& line) {
            return line.starts_with(std::string(what) + ": the energy");
        });
    };
    const auto withEnergy = [](PlayerState changed, int energy) {
        changed.energy = energy;
        return changed;
    };
    if (!finds(withEnergy(state, state.energy - 1), "lost")) {
        misses.emplace_back("one energy less is not found lost");
    }
    if (facts.unrecorded.empty() && !finds(withEnergy(state, state.energy + 1), "doubled")) {
        misses.emplace_back("one energy more is not found doubled");
    }
    const auto findsHeldDoubled = [&](const PlayerState& changed, const std::string& kind) {
        const std::vector<std::string> broken = BrokenInvariants(changed, facts, givenAtMost);
        return std::any_of(broken.begin(), broken.end(), [&](const std::string& line) {
            return line.starts_with("doubled: ") && line.find(" " + kind + " held,") != line.npos;
        });
    };
    // Each trade made: every thing of its kind taken and none held any longer.
    for (const DemoTrade& trade : facts.trades) {
        const std::string& kind = trade.taken;
        PlayerState traded = state;
        int things = 0;
        for (const DemoThing& thing : facts.things) {
            if (thing.kind == kind) {
                traded.flags[thing.TakenFlag()] = 1;
                ++things;
            }
        }
        traded.held.erase(kind);
        if (ItemBaseName(traded.pointer) == kind) {
            traded.pointer.clear();
        }
        const int made = things / OakbeardQuest::kErrandCount;
        if (made == 0) {
            continue;
        }
        if (finds(withEnergy(traded, state.energy + made), "doubled")) {
            misses.push_back("the energy of " + std::to_string(made) + " trades of " + kind +
                             " is found doubled");
        }
        if (facts.unrecorded.empty() &&
            !finds(withEnergy(traded, state.energy + made + 1), "doubled")) {
            misses.push_back("one energy more than " + std::to_string(made) + " trades of " + kind +
                             " give is not found doubled");
        }
        // And the things they gave, all held.
        traded.held[trade.given] = made;
        if (findsHeldDoubled(traded, trade.given)) {
            misses.push_back("the " + trade.given + " of " + std::to_string(made) + " trades of " +
                             kind + " is found doubled");
        }
        traded.held[trade.given] = made + 1;
        const auto given = givenAtMost.find(trade.given);
        if ((given == givenAtMost.end() || given->second == 0) &&
            !findsHeldDoubled(traded, trade.given)) {
            misses.push_back("one " + trade.given + " more than " + std::to_string(made) +
                             " trades of " + kind + " give is not found doubled");
        }
    }
    return misses;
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
