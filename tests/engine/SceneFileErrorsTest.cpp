// Broken definition and scene files: each gives its error, and whatever was built of the
// broken object is gone.

#include "engine/ObjectsManager.h"
#include "tests/engine/SceneFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Builds the parser's message for a required value that is missing: the file, the last value read
// and the name of the list it was in. For example, "(POSI (position 1))" has no y after the 1, so
// value is "1" and the list name is "position".
std::string MoreData(const std::string& file, const std::string& value,
                     const std::string& listName) {
    return "Parcon Error: More data expected! Last read:\n\nFile: " + file + "\nValue: " + value +
           "\nList name: " + listName;
}

// One broken case. The definitions text goes inside the Final list after Good, so NotFinal's
// ")(Base (Broken Probe)" closes Final and puts Broken in a Base list, which gives the "Incomplete
// object" error when it is created.
struct BrokenCase {
    const char* name;
    std::string definitions; // added to a definition of Good, a final Probe
    std::string scene;       // written as levels/test.txt
    std::string error;
    Strings objectsAfter; // what the scene holds after the failed load
};

// Lets gtest print a failing parameter by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const BrokenCase& broken) {
    return out << broken.name;
}

class BrokenFiles : public SceneTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFiles, GiveTheirErrorAndLeaveNoHalfBuiltObject) {
    // Adds a SPRT system so the (SPRT) sections in the region cases name a known system and reach
    // the chunk checks those cases test.
    scene->AddSystem(std::make_unique<SpriteStandInSystem>(scene.get()));
    LoadDefinitionsText("(Final (Good Probe (POSI))\n" + GetParam().definitions + ")\n");
    WriteData("levels/test.txt", GetParam().scene);
    // The failed load must raise exactly the case's message; the false second argument is the same
    // for every case here.
    EXPECT_EQ(ErrorOf([&] { scene->LoadScene("levels/test.txt", false); }), GetParam().error);
    // Objects made before the broken entry stay, and loading stops there. With kObjects that
    // leaves the first Good, and the second Good is never made. In PositionWithoutY the only
    // object is itself the broken one, so nothing is left.
    EXPECT_EQ(Names(), GetParam().objectsAfter);
    // Every Probe adds itself to alive and takes itself off when destroyed. If alive exceeds the
    // scene's count, a half-built object was left alive outside the scene.
    EXPECT_EQ(static_cast<std::size_t>(Probe::alive), scene->Objects().size())
        << "an object outside the scene is still alive";
    // The path is only recorded for a load that finished, so a failed load leaves it empty.
    EXPECT_EQ(scene->ScenePath(), "") << "a failed load is not a loaded scene";
}

// Long enough that the expected error is cut to its first 255 characters. For LongName that is the
// 7 characters of "Object " plus 248 L's, and for LongSystemName it is the 16 of "Unknown system:
// " plus 239.
const std::string kLong(1000, 'L');
// Puts the broken entry between two good ones, so each case shows both that the earlier object
// survives and that the later one is not reached.
const std::string kObjects = "(Objects (Good) (Broken) (Good))";

// In WordLoop the chain runs Broken, Other, Third, Other, and the error names Other, the first
// definition met twice, not Broken. A square-bracket section has no name, so UnnamedSection
// reports an empty system name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFiles,
    testing::Values(
        BrokenCase{"NoDefinition", "", kObjects, "Object Broken not found!", {"Good"}},
        BrokenCase{
            "BaseLeadsNowhere", "(Broken Nowhere)", kObjects, "Object Broken not found!", {"Good"}},
        BrokenCase{"NotFinal",
                   ")(Base (Broken Probe)",
                   kObjects,
                   "Incomplete object created (Broken)!",
                   {"Good"}},
        BrokenCase{"OwnBase",
                   "(Broken Broken)",
                   kObjects,
                   "Definition Broken refers back to itself!",
                   {"Good"}},
        BrokenCase{"BaseChainLoop",
                   "(Broken Other) (Other Broken)",
                   kObjects,
                   "Definition Broken refers back to itself!",
                   {"Good"}},
        BrokenCase{"WordLoop",
                   "(Broken Probe Other) (Other Probe Third) (Third Probe Other)",
                   kObjects,
                   "Definition Other refers back to itself!",
                   {"Good"}},
        BrokenCase{"WordNamesItself",
                   "(Broken Probe (Data (a 1)) Broken)",
                   kObjects,
                   "Definition Broken refers back to itself!",
                   {"Good"}},
        BrokenCase{"UnknownSystem",
                   "(Broken Probe (POSI) (ZZZZZ 1))",
                   kObjects,
                   "Unknown system: ZZZZZ",
                   {"Good"}},
        BrokenCase{
            "UnnamedSection", "(Broken Probe [1 2])", kObjects, "Unknown system: ", {"Good"}},
        BrokenCase{"SystemWithoutChunks",
                   "(Broken Probe (MSGS))",
                   kObjects,
                   "System MSGS makes no chunks (object Broken)",
                   {"Good"}},
        BrokenCase{"CollisionWithoutPosition",
                   "(Broken Probe (COLI))",
                   kObjects,
                   "Unresolved dependencies in systems",
                   {"Good"}},
        BrokenCase{"RegionWithoutSprite",
                   "(Broken Probe (POSI) (COLI) (regionFromSprite idle))",
                   kObjects,
                   "Broken has no SPRT chunk",
                   {"Good"}},
        BrokenCase{"RegionWithoutCollision",
                   "(Broken Probe (SPRT) (regionFromSprite idle))",
                   kObjects,
                   "Broken has no COLI chunk",
                   {"Good"}},
        BrokenCase{"RegionWithoutAnimation",
                   "(Broken Probe (SPRT) (POSI) (COLI) (regionFromSprite))",
                   kObjects,
                   MoreData("scripts/objects.txt", "regionFromSprite", "regionFromSprite"),
                   {"Good"}},
        BrokenCase{"NameWithoutText",
                   "(Broken Probe (Name))",
                   kObjects,
                   MoreData("scripts/objects.txt", "Name", "Name"),
                   {"Good"}},
        BrokenCase{"VisNameWithoutText",
                   "",
                   "(Objects (Good) (Good (visName)))",
                   MoreData("levels/test.txt", "visName", "visName"),
                   {"Good"}},
        BrokenCase{"PositionWithoutY",
                   "",
                   "(Objects (Good (POSI (position 1))))",
                   MoreData("levels/test.txt", "1", "position"),
                   {}},
        BrokenCase{"DefinitionReaderThrows",
                   "(Broken FailingProbe (Data (a 1)))",
                   kObjects,
                   "FailingProbe refuses its data",
                   {"Good"}},
        BrokenCase{"MetaWord",
                   "",
                   "(Meta (Name x) loose) (Objects (Good))",
                   "A Meta entry that is not a list in levels/test.txt",
                   {}},
        BrokenCase{"MetaUnnamedList",
                   "",
                   "(Meta [Name x])",
                   "A Meta entry without a key in levels/test.txt",
                   {}},
        BrokenCase{
            "MetaEmptyList", "", "(Meta ())", "A Meta entry without a key in levels/test.txt", {}},
        BrokenCase{"MetaWithoutValue",
                   "",
                   "(Meta (Name))",
                   MoreData("levels/test.txt", "Name", "Name"),
                   {}},
        BrokenCase{"ObjectsUnnamedList",
                   "",
                   "(Objects (Good) [Good])",
                   "An Objects entry without a definition name in levels/test.txt",
                   {"Good"}},
        BrokenCase{"ObjectsEmptyList",
                   "",
                   "(Objects () (Good))",
                   "An Objects entry without a definition name in levels/test.txt",
                   {}},
        BrokenCase{"LongName",
                   "",
                   "(Objects (Good) (" + kLong + "))",
                   ("Object " + kLong).substr(0, 255),
                   {"Good"}},
        BrokenCase{"LongSystemName",
                   "",
                   "(Objects (Good (" + kLong + ")))",
                   ("Unknown system: " + kLong).substr(0, 255),
                   {}}),
    [](const testing::TestParamInfo<BrokenCase>& param) { return std::string(param.param.name); });

// A bare word among the Objects is not an error. Both Goods are still made, the path is still
// recorded, and the word and file appear in one log line.
TEST_F(SceneTest, AStrayWordInTheObjectsIsSkippedWithALogLineNamingItAndTheFile) {
    LoadDefinitionsText("(Final (Good Probe (POSI)))\n");
    WriteData("levels/test.txt", "(Objects (Good) loose (Good))");
    // The capture is created before the load so that it holds the load's log line.
    const LogCapture log;
    scene->LoadScene("levels/test.txt", false);
    EXPECT_EQ(Names(), (Strings{"Good", "Good"}));
    EXPECT_EQ(scene->ScenePath(), "levels/test.txt");
    EXPECT_EQ(log.Text(), "A stray word \"loose\" in the Objects of levels/test.txt is skipped\n");
}

// A missing scene file is reported with the parser's own message, unchanged.
TEST_F(SceneTest, MissingSceneFileIsTheParsersError) {
    EXPECT_EQ(ErrorOf([&] { scene->LoadScene("levels/none.txt", true); }),
              "Parcon Error: Cannot find file levels/none.txt!");
}

// A case for LoadDefinitions alone: text is the whole definitions file, and the error is raised
// while it is read, before any object is created.
struct BrokenDefinitions {
    const char* name;
    std::string text;
    std::string error;
};

std::ostream& operator<<(std::ostream& out, const BrokenDefinitions& broken) {
    return out << broken.name;
}

class BrokenDefinitionFiles : public SceneTest,
                              public testing::WithParamInterface<BrokenDefinitions> {};

// Only the definitions are loaded, with no scene and no object created.
TEST_P(BrokenDefinitionFiles, GiveTheirError) {
    WriteData("scripts/objects.txt", GetParam().text);
    EXPECT_EQ(ErrorOf([&] { scene->LoadDefinitions("scripts/objects.txt"); }), GetParam().error);
}

// An unnamed or empty definition entry, and a Label with no text after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDefinitionFiles,
    testing::Values(BrokenDefinitions{"UnnamedDefinition", "(Final [Lamp Probe])",
                                      "A definition without a name in scripts/objects.txt"},
                    BrokenDefinitions{"EmptyDefinition", "(Base ())",
                                      "A definition without a name in scripts/objects.txt"},
                    BrokenDefinitions{"LabelWithoutText", "(Final (Lamp Probe (Label)))",
                                      MoreData("scripts/objects.txt", "Label", "Label")}),
    [](const testing::TestParamInfo<BrokenDefinitions>& param) {
        // Names each instance after its case, so a failure shows which broken file it was.
        return std::string(param.param.name);
    });

// A missing definitions file gives the parser's message as it stands.
TEST_F(SceneTest, MissingDefinitionsFileIsTheParsersError) {
    EXPECT_EQ(ErrorOf([&] { scene->LoadDefinitions("scripts/none.txt"); }),
              "Parcon Error: Cannot find file scripts/none.txt!");
}

// Each of the 5000 definitions names the next, and D4999 names D5000, which is not defined. The
// chain is finite but far longer than the nesting limit.
TEST_F(SceneTest, DeepButFiniteDefinitionChainsAreRefusedBeforeTheStackRunsOut) {
    std::string text = "(Base\n";
    for (int i = 0; i < 5000; ++i) {
        text += "(D" + std::to_string(i) + " Probe D" + std::to_string(i + 1) + ")\n";
    }
    text += ")(Final (Top Probe D0))";
    LoadDefinitionsText(text);
    // Loading the file succeeds; the chain is followed only when Top is created. The error names
    // D99, so the chain is refused at about a hundred deep, long before its broken end.
    EXPECT_EQ(ErrorOf([&] { scene->CreateObject("Top", false); }),
              "Definitions nested too deeply at D99!");
    // The probe begun for Top is destroyed with the refusal.
    EXPECT_EQ(Probe::alive, 0);
}

// Here Top, D0 through D89 (which only name the next) and D90 make a chain 92 definitions deep.
// This is within the limit, so the data at its far end reaches the created object.
TEST_F(SceneTest, ChainsWithinTheLimitAreRead) {
    std::string text = "(Base\n";
    for (int i = 0; i < 90; ++i) {
        text += "(D" + std::to_string(i) + " D" + std::to_string(i + 1) + ")\n";
    }
    text += "(D90 Probe (Data (depth 90))))(Final (Top D0))";
    LoadDefinitionsText(text);
    // D90's "(Data (depth 90))" reaches Probe::SetProperty, which records it as "depth=90".
    const std::unique_ptr<Object> top = scene->CreateObject("Top", false);
    EXPECT_EQ(dynamic_cast<Probe&>(*top).properties, (Strings{"depth=90"}));
}

} // namespace
