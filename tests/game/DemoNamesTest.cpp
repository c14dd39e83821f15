// Every thing of the demo that can reach the bar or the pointer has the texts its tips ask for:
// the things hidden in the scenes (gears and the wand among them), the things a container's slots
// wait for, the gifts of dialogues, quests and won mini-games (the multitool's parts), and the
// tools lying in the scenes, whose own tip is all they show. The keys are built by the game's own
// routines, so a name the data gives and a key the string table holds never drift apart unseen.
//
// And the bar stacks things by kind (the name up to its first character that is not a letter, a
// space, '_' or '-') in one slot under one name: two things of one kind must be one thing to the
// player, with one picture, the same tips and the same uses, or a stack shows one of them doubled
// and the other gone.

#include "engine/Application.h"
#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/Parcon.h"
#include "game/ClassList.h"
#include "game/StartGame.h"
#include "media/AnimationCache.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "media/StringTable.h"
#include "platform/audio/AudioLayer.h"
#include "platform/audio/RecordingAudio.h"
#include "puzzles/ClockDoor.h"
#include "puzzles/CrystalSlots.h"
#include "puzzles/Library.h"
#include "puzzles/LightPoints.h"
#include "puzzles/Rockband.h"
#include "puzzles/ScreenPuzzle.h"
#include "puzzles/SteamMachine.h"
#include "tests/game/DemoDataFixture.h"
#include "tests/game/DemoStoryModel.h"
#include "tests/media/MediaTestSupport.h"
#include "ui/InGameFlow.h"
#include "ui/UserInterface.h"
#include "ui/hud/HudSupport.h"
#include "world/Furnace.h"
#include "world/GameButtonX.h"
#include "world/GameHiddenObject.h"
#include "world/GamePermanentObject.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"
#include "world/Quests.h"
#include "world/SmartUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A thing that can reach the bar or the pointer, and where the data gives it; one lying in a
// scene also with its tip's key and its picture there.
struct Thing {
    std::string item;
    std::string from;
    std::string sceneTip;     // empty for none, and for a gift
    std::string scenePicture; // the animation file and the animation; empty for a gift
};

// A tip the data names itself (a thing's own tool-tip), and where.
struct NamedTip {
    std::string key;
    std::string from;
};

// A name the data waits for, where, and how the game takes a held thing for it: a word for the
// way it takes the thing, empty when it does not take it.
struct Want {
    std::string where;
    std::function<std::string(const std::string& held)> takes;
};

// What the demo's scenes, dialogues and won games hand out, and what they wait for.
struct Gathered {
    std::vector<Thing> things;
    std::vector<Thing> slotItems; // what a container's slots wait for
    std::vector<NamedTip> ownTips;
    std::vector<Want> wants;
};

// The ways the game takes a held thing for a name it waits for.
Want Exactly(const std::string& where, const std::string& name) {
    return {where, [name](const std::string& held) { return held == name ? "takes" : ""; }};
}

Want ByKind(const std::string& where, const std::string& name) {
    return {where, [name](const std::string& held) {
                return ItemBaseName(held) == ItemBaseName(name) ? "takes" : "";
            }};
}

Want ByStart(const std::string& where, const std::string& name) {
    return {where, [name](const std::string& held) {
                return held.starts_with(name) ? "takes" : "";
            }};
}

// What a scene object waits for, by the rule its class clicks by; a class that compares the
// name its own way and is not known here is held to the strictest rule, the whole name.
void AddWants(const Object& object, const std::string& where, std::vector<Want>& wants) {
    const auto* thing = dynamic_cast<const BaseGameObject*>(&object);
    if (thing == nullptr) {
        return;
    }
    if (const auto* container = dynamic_cast<const SmartUI*>(thing)) {
        for (const std::string& slot : container->slotNames) {
            wants.push_back(Exactly(where + " slot", slot));
        }
    } else if (const auto* library = dynamic_cast<const LibraryObject*>(thing)) {
        for (const std::string& item : library->activators) {
            wants.push_back(Exactly(where + " " + item, item));
        }
        return;
    } else if (const auto* organ = dynamic_cast<const Organ*>(thing)) {
        for (const std::string& item : organ->activators) {
            wants.push_back(Exactly(where + " " + item, item));
        }
        return;
    } else if (dynamic_cast<const GetObjectsQuest*>(thing) != nullptr ||
               dynamic_cast<const OraclesQuest*>(thing) != nullptr) {
        // Counted in the bar by kind, and taken from it so.
        for (const std::string& item : static_cast<const ItemListQuest*>(thing)->objects) {
            wants.push_back(ByKind(where + " " + item, item));
        }
        return;
    } else if (dynamic_cast<const CrystalSlot*>(thing) != nullptr) {
        wants.push_back(ByStart(where, thing->visName));
        return;
    } else if (dynamic_cast<const ScreenPuzzle*>(thing) != nullptr) {
        wants.push_back(Exactly(where, thing->visName));
        return;
    } else if (dynamic_cast<const Furnace*>(thing) != nullptr) {
        wants.push_back({where, [](const std::string& held) {
                             return Furnace::IsCoal(held) ? "takes" : "";
                         }});
        return;
    } else if (dynamic_cast<const SteamMachineSlot*>(thing) != nullptr) {
        // Any thing with a picture, turning as a gear of its size.
        wants.push_back({where, [](const std::string& held) {
                             const GearKind gear = GearKindOf(held);
                             return "a gear of radius " + std::to_string(gear.radius) +
                                    " and speed " + std::to_string(gear.speed);
                         }});
        return;
    } else if (dynamic_cast<const LightPoint*>(thing) != nullptr) {
        if (!thing->GetActivator().empty()) {
            wants.push_back(ByStart(where, thing->GetActivator()));
        }
        return;
    }
    const std::string activator = thing->GetActivator();
    if (activator.empty()) {
        return;
    }
    // A container and a key hole take their activator whole; the other buttons by the click
    // rule, which leaves its last character out.
    const bool clickRule = dynamic_cast<const GameButtonX*>(thing) != nullptr &&
                           dynamic_cast<const SmartUI*>(thing) == nullptr &&
                           dynamic_cast<const ClockGameSlot*>(thing) == nullptr;
    if (clickRule) {
        wants.push_back({where + " activator", [activator](const std::string& held) {
                             return GameButtonX::ActivatorMatches(activator, held) ? "takes" : "";
                         }});
    } else {
        wants.push_back(Exactly(where + " activator", activator));
    }
}

// A definition file as the parser reads it, comments and layout aside.
std::string DefinitionText(const std::string& file) {
    Parcon parser;
    parser.OpenFile(file, true);
    std::string text;
    std::function<void(const ParconList&)> write = [&](const ParconList& list) {
        text += '(';
        for (const ParconNode& node : list.elements) {
            if (node.kind == ParconNode::kValue) {
                text += std::string(list.Text(node)) + ' ';
            } else {
                write(list.List(node));
            }
        }
        text += ')';
    };
    write(*parser.RootCursor().List());
    return text;
}

class DemoNames : public DemoDataFixture {
protected:
    // The definition files of a folder of the game data ("data/" and the pack), but the grid
    // games' board files, which are no definitions.
    static std::vector<std::string> DefinitionFilesUnder(const std::string& under) {
        std::vector<std::string> files;
        for (const std::string& name : DataFiles()) {
            if (name.starts_with(under) && name.ends_with(".txt") && !IsBoardFile(name)) {
                files.push_back(name);
            }
        }
        return files;
    }

    // The click events a definition file names ("clickEvent" lists), anywhere in it.
    static std::vector<std::string> ClickEvents(const std::string& file) {
        Parcon parser;
        parser.OpenFile(file, true);
        std::vector<std::string> events;
        std::function<void(const ParconList&)> walk = [&](const ParconList& list) {
            const bool named = !list.elements.empty() &&
                               list.elements.front().kind == ParconNode::kValue &&
                               list.Text(list.elements.front()) == "clickEvent";
            if (named && list.elements.size() > 1 && list.elements[1].kind == ParconNode::kValue) {
                events.emplace_back(list.Text(list.elements[1]));
            }
            for (const ParconNode& node : list.elements) {
                if (node.kind != ParconNode::kValue) {
                    walk(list.List(node));
                }
            }
        };
        walk(*parser.RootCursor().List());
        return events;
    }

    // A key the table holds with a text to show: a missing or empty one shows as the key itself.
    static bool HasText(const std::string& key) {
        const auto& entries = StringTable::Entries();
        const auto found = entries.find(key);
        return found != entries.end() && !found->second.empty();
    }

    // The things of the demo's scenes, dialogues and won games, the tips the scenes name and what
    // the scenes and dialogues wait for.
    static void Gather(Gathered& found) {
        const std::vector<std::string> levels = DefinitionFilesUnder("levels/");
        const std::vector<std::string> menus = DefinitionFilesUnder("menus/");
        for (const std::string& file : levels) {
            Level level;
            PrepareLevel(level);
            ASSERT_NO_THROW(level.LoadScene(file, true)) << file;
            for (const auto& object : level.Objects()) {
                AddWants(*object, file + " " + object->visName, found.wants);
                if (const auto* container = dynamic_cast<const SmartUI*>(object.get())) {
                    for (const std::string& wanted : container->slotNames) {
                        found.slotItems.push_back({wanted, file + " " + object->visName, "", ""});
                    }
                    continue;
                }
                const auto* hidden = dynamic_cast<const GameHiddenObject*>(object.get());
                const auto* tool = dynamic_cast<const GamePermanentObject*>(object.get());
                // A hidden object without a name (the steam machine's own fixed gears) is no
                // item.
                if ((hidden == nullptr && tool == nullptr) || object->visName.empty()) {
                    continue;
                }
                const BaseGameObject& thing =
                    hidden != nullptr ? static_cast<const BaseGameObject&>(*hidden) : *tool;
                // A tool goes to its slot of the HUD, which shows no tip: only its own tip
                // counts.
                if (hidden != nullptr) {
                    std::string picture;
                    if (const auto* sprite = dynamic_cast<const SpriteRenderChunk*>(
                            object->GetChunk(FourCC("SPRT"), 0))) {
                        picture = sprite->player.GetFileName() + " " +
                                  sprite->player.CurrentAnimName();
                    }
                    found.things.push_back({object->visName, file, thing.toolTip, picture});
                }
                for (const std::string* tip :
                     {&thing.toolTip, &thing.toolTip2, &thing.toolTip3, &thing.toolTip4}) {
                    if (tip->starts_with("str.")) {
                        found.ownTips.push_back({*tip, file + " " + object->visName});
                    }
                }
            }
        }
        // The gifts of the dialogues and the quests' screens (the events their buttons send),
        // and what a trade takes for its gift.
        for (const std::vector<std::string>* files : {&menus, &levels}) {
            for (const std::string& file : *files) {
                for (const std::string& event : ClickEvents(file)) {
                    if (const ItemGift* gift = ItemGiftOf(FourCC(event))) {
                        found.things.push_back({gift->given, file + " " + event, "", ""});
                        if (gift->taken != nullptr) {
                            found.wants.push_back(ByKind(file + " " + event, gift->taken));
                        }
                    }
                }
            }
        }
        // The gifts of won mini-games.
        DemoStory story;
        ASSERT_NO_THROW(story = ReadDemoStory(levels, menus));
        for (const auto& [file, place] : story.places) {
            for (const StoryUse& use : place.uses) {
                for (const std::string& item : use.gives) {
                    found.things.push_back({item, file + " " + use.what, "", ""});
                }
            }
        }
    }
};

TEST_F(DemoNames, EveryThingThatCanReachTheBarOrThePointerHasTheTextsItsTipsAskFor) {
    Gathered found;
    ASSERT_NO_FATAL_FAILURE(Gather(found));
    const std::vector<Thing>& things = found.things;

    // The scenes' things, the containers' slots, a trade and a mini-game's reward at least; the
    // tools' own tips among the scenes' tips.
    EXPECT_GE(things.size(), 40u);
    EXPECT_GE(found.slotItems.size(), 2u);
    EXPECT_TRUE(std::any_of(found.ownTips.begin(), found.ownTips.end(), [](const NamedTip& tip) {
        return tip.from.ends_with(" chromatic_lens");
    })) << "no tool's tip was read";
    std::set<std::string> sources;
    for (const Thing& thing : things) {
        sources.insert(thing.from.substr(0, thing.from.find(' ')));
    }
    EXPECT_TRUE(std::any_of(sources.begin(), sources.end(), [](const std::string& from) {
        return from.starts_with("menus/");
    })) << "no dialogue gives a thing";

    for (const Thing& thing : things) {
        const std::string bar = Hud::ItemToolTip(thing.item);
        EXPECT_TRUE(HasText(bar)) << thing.item << " (" << thing.from << ") in the bar asks for "
                                  << bar;
        const std::string held = NormalLevelSystem::HeldItemToolTipKey(thing.item);
        EXPECT_TRUE(held.empty() || HasText(held))
            << thing.item << " (" << thing.from << ") on the pointer asks for " << held;
    }
    for (const Thing& wanted : found.slotItems) {
        const std::string slot = SmartUISlot::ToolTipKey(wanted.item);
        EXPECT_TRUE(HasText(slot))
            << wanted.item << " (" << wanted.from << ") in its container's slot asks for " << slot;
    }
    for (const NamedTip& tip : found.ownTips) {
        EXPECT_TRUE(HasText(tip.key)) << tip.from << " under the pointer asks for " << tip.key;
    }
}

// Two things of one kind (the bar's stacking rule) stack in one slot under one name, and come
// out of it under that name: they must look alike in the scene, in the bar and on the pointer,
// tell the same tips and be taken alike wherever the data waits for a thing.
TEST_F(DemoNames, EveryTwoThingsOfOneKindShareTheirPictureTipAndUse) {
    Gathered found;
    ASSERT_NO_FATAL_FAILURE(Gather(found));
    // Each thing as the player meets it: what it shows and tells, and how each want takes it.
    struct Look {
        std::set<std::string> scenePictures;
        std::string picture; // in the bar and on the pointer
        std::set<std::string> sceneTips;
        std::string barTip;
        std::string pointerTip;
        std::set<std::string> uses;
    };
    const auto translated = [](const std::string& key) {
        return key.empty() ? std::string() : std::string(StringTable::Translate(key));
    };
    std::map<std::string, std::map<std::string, Look>> kinds;
    for (const Thing& thing : found.things) {
        Look& look = kinds[std::string(ItemBaseName(thing.item))][thing.item];
        if (!thing.scenePicture.empty()) {
            const std::size_t space = thing.scenePicture.rfind(' ');
            look.scenePictures.insert(DefinitionText(thing.scenePicture.substr(0, space)) +
                                      thing.scenePicture.substr(space));
        }
        if (!thing.sceneTip.empty()) {
            look.sceneTips.insert(translated(thing.sceneTip));
        }
        const std::string art = "gfx/objects/" + thing.item + ".ani";
        look.picture = Files.Exists(art) ? DefinitionText(art) : std::string();
        look.barTip = translated(Hud::ItemToolTip(thing.item));
        look.pointerTip = translated(NormalLevelSystem::HeldItemToolTipKey(thing.item));
        look.uses.clear();
        for (const Want& want : found.wants) {
            const std::string way = want.takes(thing.item);
            if (!way.empty()) {
                look.uses.insert(want.where + ": " + way);
            }
        }
    }
    // The demo has kinds of many things (acorns, seeds, gears, coal), each the same thing.
    EXPECT_GE(std::count_if(kinds.begin(), kinds.end(),
                            [](const auto& kind) { return kind.second.size() > 1; }),
              3);
    for (const auto& [kind, items] : kinds) {
        const auto& [first, look] = *items.begin();
        for (const auto& [item, other] : items) {
            SCOPED_TRACE("kind " + kind + ": " + first + " and " + item);
            EXPECT_EQ(other.scenePictures, look.scenePictures) << "their pictures in the scene";
            EXPECT_EQ(other.picture, look.picture) << "their pictures in the bar";
            EXPECT_EQ(other.sceneTips, look.sceneTips) << "their tips in the scene";
            EXPECT_EQ(other.barTip, look.barTip) << "their tips in the bar";
            EXPECT_EQ(other.pointerTip, look.pointerTip) << "their tips on the pointer";
            EXPECT_EQ(other.uses, look.uses) << "what takes them";
        }
    }
}

} // namespace
