#include "tests/game/DemoStoryModel.h"

#include "engine/CollisionsSystem.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "media/ParticleRenderSystem.h"
#include "media/TextRenderSystem.h"
#include "puzzles/ClockDoor.h"
#include "puzzles/CrystalSlots.h"
#include "puzzles/GestureGame.h"
#include "puzzles/Library.h"
#include "puzzles/Rockband.h"
#include "puzzles/ScreenPuzzle.h"
#include "puzzles/SteamMachine.h"
#include "puzzles/TreeGames.h"
#include "puzzles/WhackAMole.h"
#include "ui/InGameFlow.h"
#include "world/Furnace.h"
#include "world/GameButtonX.h"
#include "world/GameHiddenObject.h"
#include "world/GamePermanentObject.h"
#include "world/Level.h"
#include "world/Player.h"
#include "world/Quests.h"
#include "world/SmartUI.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// Where a new game begins.
constexpr const char* kNewGameLocation = "levels/z1-wood-glyphstone.txt";

std::string Kind(const std::string& item) {
    return std::string(ItemBaseName(item));
}

std::string LocationFileOf(const std::string& name) {
    return "levels/" + name + ".txt";
}

// The levels the reading sets as the game's while it reads, put back when it is done.
class LevelsInUse {
public:
    explicit LevelsInUse(Level& host) : game(GameLevel), modal(ModalLevel) { GameLevel = &host; }
    ~LevelsInUse() {
        GameLevel = game;
        ModalLevel = modal;
    }
    LevelsInUse(const LevelsInUse&) = delete;
    LevelsInUse& operator=(const LevelsInUse&) = delete;

private:
    Level* game;
    Level* modal;
};

// The flags that turn a thing of the scene on (the global list alone decides when there is one).
std::vector<std::string> EnableNeeds(const BaseGameObject& thing, const std::string& scope) {
    std::vector<std::string> needs = thing.GetEnableGlobalFlags();
    if (needs.empty()) {
        for (const std::string& flag : thing.GetEnableFlags()) {
            needs.push_back(scope + ":" + flag);
        }
    }
    return needs;
}

// The flags a thing of the scene needs to be clicked: those that turn it on and those its click
// wants.
std::vector<std::string> ClickNeeds(const BaseGameObject& thing, const std::string& scope) {
    std::vector<std::string> needs = EnableNeeds(thing, scope);
    for (const std::string& flag : thing.GetEnableClickFlags()) {
        needs.push_back(scope + ":" + flag);
    }
    return needs;
}

// A thing that is off and has no flags to turn it on is never clicked.
bool EverEnabled(const BaseGameObject& thing) {
    return thing.enabled || !thing.GetEnableFlags().empty() ||
           !thing.GetEnableGlobalFlags().empty();
}

// Every word of a definition file, lists within lists.
void ForEachWord(const ParconList& list, const std::function<void(std::string_view)>& see) {
    for (const ParconNode& node : list.elements) {
        if (node.kind == ParconNode::kValue) {
            see(list.Text(node));
        } else {
            ForEachWord(list.List(node), see);
        }
    }
}

// The flags with all they imply.
std::set<std::string> Closed(std::set<std::string> flags, const DemoStory& story) {
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [flag, implied] : story.implies) {
            if (!flags.contains(flag)) {
                continue;
            }
            for (const std::string& more : implied) {
                grew = flags.insert(more).second || grew;
            }
        }
    }
    return flags;
}

// What a mini-game scene's win sets: its completion flag in the location's scope, but the slab's
// gesture game, which tells its win by the location's gesture flag.
std::string WinFlag(const Level& miniGame, const std::string& scope) {
    for (const auto& object : miniGame.Objects()) {
        if (dynamic_cast<const GestureGameMngr*>(object.get()) != nullptr) {
            return scope + ":" + GestureGameMngr::kWinFlag;
        }
    }
    return scope + ":" + miniGame.GetName() + "_completed";
}

// The place's mini-games: what their slots and key holes take, what a won game gives, and the
// flag each one's win sets.
void ReadMiniGames(const Level& level, StoryPlace& place,
                   const std::vector<std::string>& gearKinds) {
    for (const std::string& path : level.miniGamePaths) {
        if (path.empty()) {
            continue;
        }
        Level miniGame;
        PrepareLevel(miniGame);
        ModalLevel = &miniGame;
        miniGame.LoadScene(path, true);
        StoryUse use{path, {}, {}, {}, false, false};
        for (const auto& object : miniGame.Objects()) {
            const auto* button = dynamic_cast<const BaseGameObject*>(object.get());
            if (dynamic_cast<const ClockGameSlot*>(object.get()) != nullptr) {
                use.takes.push_back(Kind(button->GetActivator()));
            } else if (dynamic_cast<const CrystalSlot*>(object.get()) != nullptr) {
                use.takes.push_back(Kind(object->visName));
            } else if (dynamic_cast<const SteamMachineSlot*>(object.get()) != nullptr &&
                       use.takes.empty()) {
                use.takes = gearKinds;
            } else if (dynamic_cast<const WhackAMoleMngr*>(object.get()) != nullptr) {
                use.gives.push_back("multitool_rod");
            }
        }
        ModalLevel = nullptr;
        if (!use.takes.empty() || !use.gives.empty()) {
            place.uses.push_back(use);
        }
        place.games.push_back({path, WinFlag(miniGame, place.name)});
    }
}

// The games a chain stone plays one after another, each booked by its scene's completion flag.
void ReadChainGames(const TreeGamesManager& chain, StoryPlace& place) {
    for (const std::string& path : chain.miniGames) {
        Level miniGame;
        PrepareLevel(miniGame);
        miniGame.LoadScene(path, true);
        place.games.push_back({path, place.name + ":" + miniGame.GetName() + "_completed"});
    }
}

// One location or map: its things, its uses, its games, its ways out and its end.
void ReadPlace(const std::string& file, const Level& level, DemoStory& story) {
    StoryPlace place{level.GetName(), level.type, {}, {}, {}};
    const std::string& name = place.name;
    const auto scoped = [&](const std::vector<std::string>& flags) {
        std::vector<std::string> keys;
        for (const std::string& flag : flags) {
            keys.push_back(name + ":" + flag);
        }
        return keys;
    };
    if (level.type == "normal") {
        if (!level.exitBack.empty()) {
            story.ways.push_back({file, LocationFile(level.exitBack), {}, "back"});
        }
        // Forward: where the picture holds the way, the arrow opens with it, and the thing is a
        // way of its own; elsewhere the arrow goes at any time.
        if (!level.exitForward.empty()) {
            const std::string to = LocationFile(level.exitForward);
            const std::vector<const BaseGameObject*> drawn = level.WaysForward();
            if (drawn.empty()) {
                story.ways.push_back({file, to, {}, "forward"});
            }
            for (const BaseGameObject* way : drawn) {
                if (EverEnabled(*way)) {
                    story.ways.push_back(
                        {file, to, EnableNeeds(*way, name), "forward with " + way->visName});
                    story.ways.push_back({file, to, ClickNeeds(*way, name), way->visName});
                }
            }
        }
    }
    std::vector<std::string> gearKinds;
    StoryUse wall{"the wall", {}, {}, {}, false, false};
    std::string wallFlag;
    bool furnace = false;
    for (const auto& object : level.Objects()) {
        const auto* thing = dynamic_cast<const BaseGameObject*>(object.get());
        if (thing == nullptr) {
            continue;
        }
        const std::string& visName = object->visName;
        // The ways, the end and what a thing's enabled flag tells.
        if (!visName.empty() &&
            (!thing->GetEnableFlags().empty() || !thing->GetEnableGlobalFlags().empty())) {
            story.implies[name + ":" + visName + "_enabled"] = EnableNeeds(*thing, name);
        }
        if (const char* travel = LocationOfChoice(thing->clickEvent);
            travel != nullptr && EverEnabled(*thing)) {
            story.ways.push_back({file, travel, ClickNeeds(*thing, name), visName});
        }
        if (thing->clickEvent == FourCC("AVI2") && EverEnabled(*thing)) {
            story.ends.push_back({file, ClickNeeds(*thing, name), visName});
        }
        // What it gives, takes and plays.
        if (const auto* container = dynamic_cast<const SmartUI*>(thing)) {
            StoryUse use{visName, {}, {}, {}, false, false};
            for (const std::string& slot : container->slotNames) {
                use.takes.push_back(Kind(slot));
                for (const auto& other : level.Objects()) {
                    use.handsWand =
                        use.handsWand || (other->visName == slot &&
                                          dynamic_cast<const MagicWand*>(other.get()) != nullptr);
                }
            }
            place.uses.push_back(use);
        } else if (dynamic_cast<const GameHiddenObject*>(thing) != nullptr) {
            std::vector<std::string> flags = scoped(object->GetEnableFlags());
            for (const std::string& global : thing->GetEnableGlobalFlags()) {
                flags.push_back(global);
            }
            place.given.push_back({visName, flags, thing->GetMagicActivator() == "wand"});
            if (dynamic_cast<const SteamMachineWheel*>(thing) != nullptr) {
                gearKinds.push_back(Kind(visName));
            }
        } else if (const auto* quest = dynamic_cast<const GetObjectsQuest*>(thing)) {
            if (quest->killObjects) {
                std::vector<std::string> kinds;
                for (const std::string& item : quest->objects) {
                    kinds.push_back(Kind(item));
                }
                place.uses.push_back({visName, kinds, {}, {}, false, true});
            }
        } else if (const auto* offering = dynamic_cast<const OraclesQuest*>(thing)) {
            std::vector<std::string> kinds;
            for (const std::string& item : offering->objects) {
                kinds.push_back(Kind(item));
            }
            place.uses.push_back({visName, kinds, {}, {}, false, true});
        } else if (dynamic_cast<const Organ*>(thing) != nullptr ||
                   dynamic_cast<const LibraryObject*>(thing) != nullptr) {
            // Each of its items is used on it in a click of its own.
            const auto* organ = dynamic_cast<const Organ*>(thing);
            const auto* library = dynamic_cast<const LibraryObject*>(thing);
            std::set<std::string> kinds;
            for (const std::string& item :
                 organ != nullptr ? organ->activators : library->activators) {
                kinds.insert(Kind(item));
            }
            for (const std::string& k : kinds) {
                place.uses.push_back({visName + " " + k, {k}, {}, {}, false, false});
            }
            // The organ counts its rhythm games won, the card machine its tunes.
            if (organ != nullptr) {
                place.games.push_back({Organ::kGameScene, name + ":OrganGame"});
            } else if (dynamic_cast<const LibraryMachine*>(thing) != nullptr) {
                place.games.push_back(
                    {LibraryMachine::kTuneGame, name + ":" + visName + "_actCards"});
            }
        } else if (dynamic_cast<const Furnace*>(thing) != nullptr) {
            furnace = true;
        } else if (dynamic_cast<const ScreenPuzzle*>(thing) != nullptr) {
            wall.takes.push_back(Kind(visName));
        } else if (const auto* wallDone = dynamic_cast<const ScreenPuzzleMngr*>(thing)) {
            wallFlag = wallDone->finalFlag;
        } else if (const auto* chain = dynamic_cast<const TreeGamesManager*>(thing)) {
            ReadChainGames(*chain, place);
        } else if (!thing->GetActivator().empty()) {
            place.uses.push_back({visName,
                                  {Kind(thing->GetActivator())},
                                  scoped({visName + "_killed"}),
                                  {},
                                  false,
                                  false});
        }
    }
    if (furnace) {
        StoryUse feeding{"the furnace", {}, {}, {}, false, false};
        for (const StoryGiven& given : place.given) {
            if (Furnace::IsCoal(given.item) && std::find(feeding.takes.begin(), feeding.takes.end(),
                                                         Kind(given.item)) == feeding.takes.end()) {
                feeding.takes.push_back(Kind(given.item));
            }
        }
        place.uses.push_back(feeding);
    }
    if (!wall.takes.empty()) {
        // The wall's places are filled one by one; broken, it sets its flag.
        wall.sets = scoped({wallFlag});
        place.uses.push_back(wall);
    }
    ReadMiniGames(level, place, gearKinds);
    story.places.emplace(file, std::move(place));
}

} // namespace

void PrepareLevel(Level& level) {
    level.Load();
    if (level.FindSystem(FourCC("KEYB")) == nullptr) {
        level.AddSystem(std::make_unique<KeyboardSystem>(&level));
    }
    if (level.FindSystem(FourCC("PART")) == nullptr) {
        level.AddSystem(std::make_unique<ParticleRenderSystem>(&level));
    }
    if (level.FindSystem(FourCC("TEXT")) == nullptr) {
        level.AddSystem(std::make_unique<TextRenderSystem>(&level));
    }
}

const std::vector<std::string> kWalkthroughOrder = {
    "z1-wood-glyphstone", "z1-barrow-out",   "z1-barrow-in",     "z1-puzzlegate",
    "z2-workshop",        "z2-crystal-cave", "z1-hermitage-out", "z1-hermitage-in"};

DemoStory ReadDemoStory(const std::vector<std::string>& levelFiles,
                        const std::vector<std::string>& menuFiles) {
    DemoStory story;
    Level host;
    PrepareLevel(host);
    const LevelsInUse inUse(host);
    std::vector<std::string> locations;
    std::vector<std::string> maps;
    for (const std::string& file : levelFiles) {
        Level level;
        PrepareLevel(level);
        level.LoadScene(file, true);
        if (level.type == "normal") {
            locations.push_back(file);
        } else if (level.type == "map") {
            maps.push_back(file);
        } else {
            continue; // a mini-game's scene: read with the place that opens it
        }
        ReadPlace(file, level, story);
    }
    // The HUD's map button opens a world map over any location.
    for (const std::string& location : locations) {
        for (const std::string& map : maps) {
            story.ways.push_back({location, map, {}, "the map button"});
        }
    }
    story.starts.insert(kNewGameLocation);
    for (const std::string& file : menuFiles) {
        Parcon parser;
        parser.OpenFile(file, true);
        ForEachWord(*parser.RootCursor().List(), [&](std::string_view word) {
            if (word.size() == 4 && word.starts_with("SLV")) {
                if (const char* location = LocationOfChoice(FourCC(std::string(word)))) {
                    story.starts.insert(location);
                }
            }
        });
    }
    return story;
}

std::map<std::string, std::optional<std::set<std::string>>>
FlagsHeldOnArrival(const DemoStory& story) {
    // A place no way reached yet stands for every flag; each way met lowers it to what that way
    // holds too, until no way lowers any place further.
    std::map<std::string, std::optional<std::set<std::string>>> held;
    for (const auto& [file, place] : story.places) {
        held[file] = std::nullopt;
    }
    for (const std::string& start : story.starts) {
        held[start] = std::set<std::string>();
    }
    for (bool lowered = true; lowered;) {
        lowered = false;
        for (const StoryWay& way : story.ways) {
            const std::optional<std::set<std::string>> from = held[way.from];
            if (!from) {
                continue;
            }
            std::set<std::string> through = *from;
            through.insert(way.needs.begin(), way.needs.end());
            through = Closed(std::move(through), story);
            std::optional<std::set<std::string>>& to = held[way.to];
            if (to) {
                std::set<std::string> both;
                std::set_intersection(to->begin(), to->end(), through.begin(), through.end(),
                                      std::inserter(both, both.begin()));
                through = std::move(both);
            }
            if (!to || *to != through) {
                to = std::move(through);
                lowered = true;
            }
        }
    }
    return held;
}

std::optional<std::set<std::string>> FlagsHeldAtTheCredits(const DemoStory& story) {
    const auto arrival = FlagsHeldOnArrival(story);
    std::optional<std::set<std::string>> held;
    for (const StoryEnd& end : story.ends) {
        const auto at = arrival.find(end.place);
        if (at == arrival.end() || !at->second) {
            continue;
        }
        std::set<std::string> flags = *at->second;
        flags.insert(end.needs.begin(), end.needs.end());
        flags = Closed(std::move(flags), story);
        if (held) {
            std::set<std::string> both;
            std::set_intersection(held->begin(), held->end(), flags.begin(), flags.end(),
                                  std::inserter(both, both.begin()));
            flags = std::move(both);
        }
        held = std::move(flags);
    }
    return held;
}

GreedyBar PlayTakingEverythingFirst(const DemoStory& story) {
    // A state is what is held, taken, done and set; from one location's start, the state after
    // a set of its uses is the same whatever their order, so each set is tried once.
    struct State {
        std::map<std::string, std::string> held; // kind: the use it waits for, for the message
        std::set<std::string> taken;
        std::set<std::string> flags;
        bool wand = false;
    };
    constexpr std::size_t kMostUses = 20; // each set of them is tried
    GreedyBar bar;
    State state;
    for (const std::string& name : kWalkthroughOrder) {
        const StoryPlace& location = story.places.at(LocationFileOf(name));
        const std::size_t uses = location.uses.size();
        if (uses >= kMostUses) {
            throw std::runtime_error(name + " has too many uses to try every set of them");
        }
        std::map<uint32_t, State> reached;
        // Takes everything in reach and lets the quests act, until nothing changes.
        const auto settle = [&](State& now, uint32_t& done, const std::string& where) {
            for (bool changed = true; changed;) {
                changed = false;
                for (const StoryGiven& given : location.given) {
                    const bool open = !now.taken.contains(given.item) &&
                                      (!given.wantsWand || now.wand) &&
                                      std::all_of(given.flags.begin(), given.flags.end(),
                                                  [&](const std::string& flag) {
                                                      return now.flags.contains(flag);
                                                  });
                    if (open) {
                        now.taken.insert(given.item);
                        now.held.emplace(Kind(given.item), where);
                        bar.kindsGiven.insert(Kind(given.item));
                        changed = true;
                    }
                }
                if (now.held.size() > bar.mostHeld) {
                    bar.mostHeld = now.held.size();
                    bar.fullest = name + " " + where;
                }
                for (std::size_t i = 0; i < uses; ++i) {
                    const StoryUse& use = location.uses[i];
                    const bool ready =
                        (done & (1u << i)) == 0 && use.automatic &&
                        std::all_of(use.takes.begin(), use.takes.end(),
                                    [&](const std::string& k) { return now.held.contains(k); });
                    if (ready) {
                        done |= 1u << i;
                        for (const std::string& k : use.takes) {
                            now.held.erase(k);
                        }
                        changed = true;
                    }
                }
            }
        };
        std::function<void(State, uint32_t, const std::string&)> play =
            [&](State now, uint32_t done, const std::string& where) {
                settle(now, done, where);
                if (reached.contains(done)) {
                    return;
                }
                reached.emplace(done, now);
                for (std::size_t i = 0; i < uses; ++i) {
                    const StoryUse& use = location.uses[i];
                    const bool ready =
                        (done & (1u << i)) == 0 && !use.automatic &&
                        std::all_of(use.takes.begin(), use.takes.end(),
                                    [&](const std::string& k) { return now.held.contains(k); });
                    if (!ready) {
                        continue;
                    }
                    State next = now;
                    for (const std::string& k : use.takes) {
                        next.held.erase(k);
                    }
                    next.flags.insert(use.sets.begin(), use.sets.end());
                    for (const std::string& item : use.gives) {
                        next.held.emplace(Kind(item), use.what);
                        bar.kindsGiven.insert(Kind(item));
                    }
                    next.wand = next.wand || use.handsWand;
                    play(next, done | (1u << i), "after " + use.what);
                }
            };
        play(state, 0, "on arrival");
        // The walkthrough leaves a location with all its uses done that could be.
        uint32_t all = 0;
        for (const auto& [done, after] : reached) {
            if (std::popcount(done) > std::popcount(all)) {
                all = done;
            }
        }
        state = reached.at(all);
        for (std::size_t i = 0; i < uses; ++i) {
            if ((all & (1u << i)) == 0) {
                bar.neverUsed.push_back(name + ": " + location.uses[i].what);
            }
        }
        // Every item of the location is reached, but the seeds, which lie about the barrow only
        // once the hermitage's pillars stand (a visit the walkthrough does not make).
        for (const StoryGiven& given : location.given) {
            if (!state.taken.contains(given.item) && Kind(given.item) != "seed") {
                bar.neverReached.push_back(name + ": " + given.item);
            }
        }
    }
    bar.leftHeld = state.held;
    return bar;
}
