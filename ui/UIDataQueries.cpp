// The data ids that the layers' widgets ask every frame: the location, the player's progress, the
// settings and the current task texts.

#include "engine/Application.h"
#include "engine/FourCC.h"
#include "media/RenderChunk.h"
#include "media/Renderer.h"
#include "media/StringTable.h"
#include "ui/InGameFlow.h"
#include "ui/UIButton.h"
#include "ui/UserInterface.h"
#include "world/GameSettings.h"
#include "world/Level.h"
#include "world/Player.h"

#include <locale>
#include <sstream>
#include <vector>

namespace {

// One step of a world's story: shown from the moment every flag of "done" is set until every
// flag of "until" is (the last act's tasks list several steps, all of which must be done).
struct TaskRule {
    // A rule is considered only while this equals the player's GetActWorld(); rules of other
    // worlds are skipped before any flag is read.
    int actWorld;
    // Every flag here must be set for the rule to start; an empty list counts as started.
    std::vector<const char*> done;
    // The rule stays shown until every flag here is set; an empty list counts as already finished,
    // so such a rule would never show.
    std::vector<const char*> until;
    const char* text;
};

// Built once on the first call and returned by reference. Order matters: TaskText returns the
// first rule that matches, so when two rules of one world are open at once the earlier one wins.
const std::vector<TaskRule>& MainTasks() {
    static const std::vector<TaskRule> rules = {
        {0,
         {"z1-wood-glyphstone:dialog1_killed"},
         {"z1-quicksand:dialog1_killed"},
         "str.woodtask1"},
        {0, {"z1-quicksand:dialog1_killed"}, {"z1-quicksand:backpack_killed"}, "str.woodtask2"},
        {0,
         {"z1-puzzlegate:dialog1_killed"},
         {"z1-puzzlegate:minigame1_completed"},
         "str.woodtask2a"},
        {0,
         {"z1-puzzlegate:minigame1_completed"},
         {"z1-puzzlegate:minigame2_completed"},
         "str.woodtask2b"},
        {0,
         {"z1-puzzlegate:minigame2_completed"},
         {"z1-puzzlegate:puzzlegate_mappiece1_killed"},
         "str.woodtask2c"},
        {0, {"z1-barrow-out:dialog1_killed"}, {"z1-barrow-in:dialog1_killed"}, "str.woodtask3"},
        {0, {"z1-barrow-in:dialog1_killed"}, {"z1-barrow-in:dialog2_killed"}, "str.woodtask4"},
        {0, {"z1-barrow-in:dialog2_killed"}, {"z1-barrow-out:dialog2_killed"}, "str.woodtask5"},
        {0, {"z1-barrow-out:dialog2_killed"}, {"z1-hermitage-out:dialog1_killed"}, "str.woodtask6"},
        {0,
         {"z1-hermitage-out:dialog1_killed"},
         {"z1-hermitage-in:dialog1_killed"},
         "str.woodtask7"},
        {0,
         {"z1-hermitage-in:dialog1_killed"},
         {"z1-hermitage-in:dialog2_killed"},
         "str.woodtask8"},
        {0,
         {"z1-hermitage-in:dialog2_killed"},
         {"z1-hermitage-in:dialog5_killed"},
         "str.woodtask9"},
        {0,
         {"z1-hermitage-in:dialog5_killed"},
         {"z1-wood-glyphstone:dialog2_killed"},
         "str.woodtask10"},
        {0,
         {"z1-wood-glyphstone:dialog2_killed"},
         {"z1-wood-glyphstone:dialog3_killed"},
         "str.woodtask11"},
        {1,
         {"z2-fire-glyphstone:dialog1_killed"},
         {"z2-brotherhood:dialog1_killed"},
         "str.firetask1"},
        {1,
         {"z2-brotherhood:dialog1_killed"},
         {"z2-hearth-of-power-out:dialog1_killed"},
         "str.firetask2"},
        {1,
         {"z2-hearth-of-power-out:dialog1_killed"},
         {"z2-hearth-of-power-in:dialog1_killed"},
         "str.firetask3"},
        {1,
         {"z2-hearth-of-power-in:dialog1_killed"},
         {"z2-hearth-of-power-in:dialog4_killed"},
         "str.firetask4"},
        {1,
         {"z2-hearth-of-power-in:dialog4_killed"},
         {"z2-brotherhood:dialog2_killed"},
         "str.firetask5"},
        {1, {"z2-brotherhood:dialog2_killed"}, {"z1-barrow-out:dialog3_killed"}, "str.firetask6"},
        {1, {"z1-barrow-out:dialog3_killed"}, {"z1-barrow-out:dialog4_killed"}, "str.firetask7a"},
        {1, {"z1-barrow-out:dialog7_killed"}, {"z2-brotherhood:dialog3_killed"}, "str.firetask8"},
        {1,
         {"z2-brotherhood:dialog3_killed"},
         {"z2-fire-glyphstone:dialog3_killed"},
         "str.firetask9"},
        {2,
         {"z3-water-glyphstone:dialog1_killed"},
         {"z3-obelisk:dialog2_killed"},
         "str.watertask1"},
        {2, {"z3-obelisk:dialog2_killed"}, {"z3-tower:dialog1_killed"}, "str.watertask2"},
        {2, {"z3-tower:dialog1_killed"}, {"z3-tower-in:dialog1_killed"}, "str.watertask3"},
        {2, {"z3-tower-in:dialog1_killed"}, {"z3-tower-in:dialog3_killed"}, "str.watertask4"},
        {2,
         {"z3-tower-in:dialog3_killed"},
         {"z3-water-glyphstone:dialog3_killed"},
         "str.watertask5"},
        {3,
         {"z4-metal-glyphstone:dialog1_killed"},
         {"z4-gardens-out:dialog1_killed"},
         "str.metaltask1"},
        {3, {"z4-gardens-out:dialog1_killed"}, {"z4-hold:dialog3_killed"}, "str.metaltask3"},
        {3,
         {"z4-gardens-out:dialog6_killed"},
         {"z4-metal-glyphstone:dialog2_killed"},
         "str.metaltask4"},
        {4,
         {"z5-aether-glyphstone:dialog1_killed"},
         {"z5-wheel-of-time:dialog1_killed"},
         "str.aethertask1"},
        {4,
         {"z5-library-out:dialog1_killed"},
         {"z5-library-out:dialog2_killed"},
         "str.aethertask4"},
        {4,
         {"z5-library-out:dialog2_killed"},
         {"z5-library-out:dialog3_killed"},
         "str.aethertask5"},
        {4,
         {"z5-library-out:dialog3_killed"},
         {"z4-gardens-out:dialog7_killed"},
         "str.aethertask6"},
        {4,
         {"z4-gardens-out:dialog7_killed", "z3-tower-in:dialog4_killed"},
         {"z5-library-out:dialog4_killed"},
         "str.aethertask8"},
        {4,
         {"z5-library-out:dialog4_killed"},
         {"z5-library-out:minigame1_completed"},
         "str.aethertask9"},
        {4, {"z5-library-in:dialog1_killed"}, {"z5-library-in:dialog3_killed"}, "str.aethertask10"},
        {4,
         {"z5-library-in:dialog3_killed"},
         {"z5-aether-glyphstone:dialog2_killed"},
         "str.aethertask11"},
        {5,
         {"z6-acropolis:dialog1_killed"},
         {"z6-acropolis:minigame1_completed", "z6-acropolis:minigame2_completed",
          "z6-acropolis:minigame3_completed", "z6-acropolis:minigame4_completed",
          "z6-acropolis:minigame5_completed", "z6-acropolis:minigame6_completed"},
         "str.accropolistask2"},
    };
    return rules;
}

// A second, parallel task line for the same worlds, read through "TAS2"; its rules overlap the
// main list's in time rather than following them.
const std::vector<TaskRule>& SecondTasks() {
    static const std::vector<TaskRule> rules = {
        {1, {"z1-barrow-out:dialog3_killed"}, {"z1-barrow-out:dialog5_killed"}, "str.firetask7c"},
        {2,
         {"z3-obelisk:fo_mappiece_killed"},
         {"z3-obelisk:minigame1_completed"},
         "str.watertask2a"},
        {3, {"z4-gardens-out:dialog1_killed"}, {"z4-gardens-out:dialog3_killed"}, "str.metaltask2"},
        {3,
         {"z4-gardens-out:dialog3_killed"},
         {"z4-gardens-out:dialog4_killed"},
         "str.metaltask2a"},
        {4, {"z5-library-out:dialog3_killed"}, {"z3-tower-in:dialog4_killed"}, "str.aethertask7"},
        {5,
         {"z6-acropolis:dialog1_killed"},
         {"z6-acropolis:smartuiAether_killed", "z6-acropolis:smartuiFire_killed",
          "z6-acropolis:smartuiMetal_killed", "z6-acropolis:smartuiWater_killed",
          "z6-acropolis:smartuiWood_killed"},
         "str.accropolistask1"},
    };
    return rules;
}

// The third task line, read through "TAS3".
const std::vector<TaskRule>& ThirdTasks() {
    static const std::vector<TaskRule> rules = {
        {1, {"z1-barrow-out:dialog3_killed"}, {"z1-barrow-out:dialog6_killed"}, "str.firetask7b"},
        {4,
         {"z5-wheel-of-time:dialog1_killed"},
         {"z5-wheel-of-time:minigame1_completed"},
         "str.aethertask2"},
        {4,
         {"z5-wheel-of-time:minigame1_completed"},
         {"z5-wheel-of-time:minigame2_completed"},
         "str.aethertask3"},
    };
    return rules;
}

// Asked every frame: reads only, so that showing a screen never adds flags to the profile.
bool Flag(const std::string& key) {
    // With no player every flag reads as unset. Any non-zero value counts as set.
    return CurrentPlayer != nullptr && CurrentPlayer->ReadFlag(key) != 0;
}

// The translated text of the first rule of the player's world that matches; empty when none.
std::string TaskText(const std::vector<TaskRule>& rules) {
    if (CurrentPlayer == nullptr) {
        return {};
    }
    // Read once, so every rule in this call is matched against the same world.
    const int actWorld = CurrentPlayer->GetActWorld();
    for (const TaskRule& rule : rules) {
        if (rule.actWorld != actWorld) {
            continue;
        }
        // && short-circuits, so once one flag is missing the remaining flags of the list are not
        // read.
        bool started = true;
        for (const char* flag : rule.done) {
            started = started && Flag(flag);
        }
        bool finished = true;
        for (const char* flag : rule.until) {
            finished = finished && Flag(flag);
        }
        // With world 0, z1-wood-glyphstone:dialog1_killed and z1-quicksand:dialog1_killed set but
        // z1-quicksand:backpack_killed unset, the first rule is finished and is skipped. The
        // second rule is started but not finished, so "str.woodtask2" is returned.
        if (started && !finished) {
            return std::string(StringTable::Translate(rule.text));
        }
    }
    return {};
}

bool LocationFlag(const char* name) {
    // The key is the level's name, a colon and the flag. For a level named "z1-puzzlegate",
    // "minigame1_completed" reads "z1-puzzlegate:minigame1_completed". With no level the answer is
    // false.
    return GameLevel != nullptr && Flag(GameLevel->name + ":" + name);
}

// Boolean data ids answer the strings "1" and "0".
const char* Truth(bool value) {
    return value ? "1" : "0";
}

// The classic locale keeps '.' as the decimal point whatever the global locale is. Default stream
// formatting gives up to six significant digits, so 0.5f becomes "0.5" and 1.0f becomes "1".
std::string ClassicDecimal(float value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

// Looked up by its "LSTO" code on every call. The dynamic_cast yields null when the object found
// is not a UIButton, and the answer is also null when there is no MainUI.
UIButton* LightstoneButton() {
    return MainUI != nullptr ? dynamic_cast<UIButton*>(MainUI->FindByCode(FourCC("LSTO")))
                             : nullptr;
}

bool LightstoneHovered() {
    const UIButton* lightstone = LightstoneButton();
    return lightstone != nullptr && lightstone->pointerOver;
}

// The lightstone is hidden until its first dialogue flag is set. It is shown when no button exists
// to check. It is hidden while the pointer is over the button or while its "SPRT" sprite is below
// full alpha. It is also hidden while a modal level of type "stone" is open.
bool LightstoneShown() {
    if (!Flag("z1-wood-glyphstone:dialog1_killed")) {
        return false;
    }
    UIButton* lightstone = LightstoneButton();
    if (lightstone == nullptr) {
        return true;
    }
    const auto* sprite = dynamic_cast<RenderChunk*>(lightstone->GetChunk(FourCC("SPRT"), 0));
    if (lightstone->pointerOver || (sprite != nullptr && sprite->alpha < 1.0f)) {
        return false;
    }
    return ModalLevel == nullptr || ModalLevel->type != "stone";
}

// The inventory is enabled everywhere except the three listed level ids, where it waits for
// z1-quicksand:inv_unlocked. With no level loaded it is enabled.
bool InventoryEnabled() {
    if (GameLevel == nullptr) {
        return true;
    }
    const std::string& id = GameLevel->levelId;
    if (id == "z1-quicksand" || id == "z0-chamber" || id == "z1-wood-glyphstone") {
        return Flag("z1-quicksand:inv_unlocked");
    }
    return true;
}

} // namespace

// Maps each FourCC data id to the string its widget shows. Ids not listed here answer an empty
// string. Flag-like ids answer "1" or "0" through Truth.
std::string UserInterface::AnswerData(uint32_t id) const {
    switch (id) {
    case FourCC("LVNM"):
        return GameLevel != nullptr ? GameLevel->name : std::string();
    case FourCC("MSGT"):
        return messageText;
    case FourCC("MSG2"):
        return secondText;
    case FourCC("MSG3"):
        return thirdText;
    case FourCC("SVOL"):
        return ClassicDecimal(GameSettings.soundVolume);
    case FourCC("MVOL"):
        return ClassicDecimal(GameSettings.musicVolume);
    case FourCC("FULL"):
        // On a small desktop the toggle's text is empty.
        if (Renderer::State().smallDesktop) {
            return {};
        }
        // The label names the mode it switches to: "str.switchtowindowed" while full screen,
        // otherwise "str.switchtofullscreen".
        return std::string(StringTable::Translate(App.fullScreen ? "str.switchtowindowed"
                                                                 : "str.switchtofullscreen"));
    case FourCC("TASK"):
        // The main task line is blanked while the in-game menu is open. The second and third lines
        // are not.
        return InGameMenuOpen ? std::string() : TaskText(MainTasks());
    case FourCC("TAS2"):
        return TaskText(SecondTasks());
    case FourCC("TAS3"):
        return TaskText(ThirdTasks());
    case FourCC("PREV"):
        // The back arrow needs a level with a back exit and no modal level over it.
        return Truth(GameLevel != nullptr && !GameLevel->exitBack.empty() && ModalLevel == nullptr);
    case FourCC("NEXT"):
        return Truth(GameLevel != nullptr && GameLevel->ForwardWayOpen() && ModalLevel == nullptr);
    case FourCC("STG1"):
        // STG1 and STG2 select a location's stage. Before minigame 1 is done, STG1 is "1" and STG2
        // is "0". After minigame 1 only, STG1 is "0" and STG2 is "1". After both, both are "0".
        return Truth(!LocationFlag("minigame1_completed"));
    case FourCC("STG2"):
        return Truth(LocationFlag("minigame1_completed") && !LocationFlag("minigame2_completed"));
    case FourCC("INVE"):
        return Truth(InventoryEnabled());
    case FourCC("MAPT"):
        // This reads one fixed key, not one built from the current location.
        return Truth(!Flag("map_metal:minigame4_completed"));
    case FourCC("LV2S"):
        return Truth(LocationFlag("minigame1_completed"));
    case FourCC("LIGT"):
        return Truth(Flag("z1-wood-glyphstone:dialog1_killed"));
    case FourCC("LVER"):
        return Truth(LightstoneHovered());
    case FourCC("LVEP"):
        // Needs the pointer over the lightstone, the inventory unlocked and the fixed map flag
        // still unset.
        return Truth(LightstoneHovered() && Flag("z1-quicksand:inv_unlocked") &&
                     !Flag("map_metal:minigame4_completed"));
    case FourCC("HOLD"):
        // Always "1", whatever the state.
        return "1";
    case FourCC("LVES"):
        return Truth(LightstoneShown());
    case FourCC("LV2C"):
        return Truth(LocationFlag("minigame2_completed"));
    case FourCC("BULD"):
        return VersionLine();
    case FourCC("MACC"):
        return MapPieceCount();
    default:
        return {};
    }
}

// The line is the translated "str.version" label, ": ", versionInfo[0], the main number (or "102"
// when it is empty) and versionInfo[1], joined with no further separators.
std::string VersionLine() {
    return std::string(StringTable::Translate("str.version")) + ": " + App.versionInfo[0] +
           (App.mainNumber.empty() ? std::string("102") : App.mainNumber) + App.versionInfo[1];
}
