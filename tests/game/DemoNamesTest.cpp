// Every thing of the demo that can reach the bar or the pointer has the texts its tips ask for:
// the things hidden in the scenes (gears and the wand among them), the things a container's slots
// wait for, the gifts of dialogues, quests and won mini-games (the multitool's parts), and the
// tools lying in the scenes, whose own tip is all they show. The keys are built by the game's own
// routines, so a name the data gives and a key the string table holds never drift apart unseen.

#include "engine/Application.h"
#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/Parcon.h"
#include "game/ClassList.h"
#include "game/StartGame.h"
#include "media/AnimationCache.h"
#include "media/SoundManager.h"
#include "media/StringTable.h"
#include "platform/audio/AudioLayer.h"
#include "platform/audio/RecordingAudio.h"
#include "tests/game/DemoDataFixture.h"
#include "tests/game/DemoStoryModel.h"
#include "tests/media/MediaTestSupport.h"
#include "ui/InGameFlow.h"
#include "ui/UserInterface.h"
#include "ui/hud/HudSupport.h"
#include "world/GameHiddenObject.h"
#include "world/GamePermanentObject.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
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

// A thing that can reach the bar or the pointer, and where the data gives it.
struct Thing {
    std::string item;
    std::string from;
};

// A tip the data names itself (a thing's own tool-tip), and where.
struct NamedTip {
    std::string key;
    std::string from;
};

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

};

TEST_F(DemoNames, EveryThingThatCanReachTheBarOrThePointerHasTheTextsItsTipsAskFor) {
    const std::vector<std::string> levels = DefinitionFilesUnder("levels/");
    const std::vector<std::string> menus = DefinitionFilesUnder("menus/");
    std::vector<Thing> things;
    std::vector<Thing> slotItems; // what a container's slots wait for
    std::vector<NamedTip> ownTips;
    for (const std::string& file : levels) {
        Level level;
        PrepareLevel(level);
        ASSERT_NO_THROW(level.LoadScene(file, true)) << file;
        for (const auto& object : level.Objects()) {
            if (const auto* container = dynamic_cast<const SmartUI*>(object.get())) {
                for (const std::string& wanted : container->slotNames) {
                    slotItems.push_back({wanted, file + " " + object->visName});
                }
                continue;
            }
            const auto* hidden = dynamic_cast<const GameHiddenObject*>(object.get());
            const auto* tool = dynamic_cast<const GamePermanentObject*>(object.get());
            // A hidden object without a name (the steam machine's own fixed gears) is no item.
            if ((hidden == nullptr && tool == nullptr) || object->visName.empty()) {
                continue;
            }
            // A tool goes to its slot of the HUD, which shows no tip: only its own tip counts.
            if (hidden != nullptr) {
                things.push_back({object->visName, file});
            }
            const BaseGameObject& thing =
                hidden != nullptr ? static_cast<const BaseGameObject&>(*hidden) : *tool;
            for (const std::string* tip :
                 {&thing.toolTip, &thing.toolTip2, &thing.toolTip3, &thing.toolTip4}) {
                if (tip->starts_with("str.")) {
                    ownTips.push_back({*tip, file + " " + object->visName});
                }
            }
        }
    }
    // The gifts of the dialogues and the quests' screens: the events their buttons send.
    for (const std::vector<std::string>* files : {&menus, &levels}) {
        for (const std::string& file : *files) {
            for (const std::string& event : ClickEvents(file)) {
                if (const ItemGift* gift = ItemGiftOf(FourCC(event))) {
                    things.push_back({gift->given, file + " " + event});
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
                things.push_back({item, file + " " + use.what});
            }
        }
    }

    // The scenes' things, the containers' slots, a trade and a mini-game's reward at least; the
    // tools' own tips among the scenes' tips.
    EXPECT_GE(things.size(), 40u);
    EXPECT_GE(slotItems.size(), 2u);
    EXPECT_TRUE(std::any_of(ownTips.begin(), ownTips.end(), [](const NamedTip& tip) {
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
    for (const Thing& wanted : slotItems) {
        const std::string slot = SmartUISlot::ToolTipKey(wanted.item);
        EXPECT_TRUE(HasText(slot))
            << wanted.item << " (" << wanted.from << ") in its container's slot asks for " << slot;
    }
    for (const NamedTip& tip : ownTips) {
        EXPECT_TRUE(HasText(tip.key)) << tip.from << " under the pointer asks for " << tip.key;
    }
}

} // namespace
