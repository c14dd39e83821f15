/*
 * Tests the scene manager. It reads definition files into base and final object definitions, and
 * creates objects by following base names down to a registered class. It loads scene files entry
 * by entry and runs the update and render passes over its systems and objects. It also removes
 * objects, telling removal listeners before systems. The SceneFixture helpers supply the scene,
 * the Probe and ProbeHolder classes, RecordingSystem and the global Journal. Most checks compare
 * the exact order of Journal entries, so the order in which systems are added and objects are
 * loaded decides the expected lists.
 */
#include "engine/ObjectsManager.h"

#include "engine/ClassFactory.h"
#include "engine/CollisionsSystem.h"
#include "engine/FourCC.h"
#include "engine/MessageSystem.h"
#include "engine/MouseState.h"
#include "engine/PositionSystem.h"
#include "engine/profile.h"
#include "tests/engine/SceneFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The journal entries that begin with one of the prefixes, in order.
Strings JournalOf(std::initializer_list<std::string> prefixes) {
    // The break takes each entry at most once, even when several prefixes match it.
    Strings picked;
    for (const std::string& entry : Journal) {
        for (const std::string& prefix : prefixes) {
            if (entry.starts_with(prefix)) {
                picked.push_back(entry);
                break;
            }
        }
    }
    return picked;
}

// ---------------------------------------------------------------------------------------------
// Definitions

class Definitions : public SceneTest {};

TEST_F(Definitions, GroupsGiveBaseAndFinalDefinitions) {
    // Only the exact group names Base and Final count, so "final" makes Lower non-final. Words
    // outside parentheses are skipped. A list right after a name, like Door's (POSI), is no base
    // name. Of Lamp's two Label entries, the last one gives the label.
    LoadDefinitionsText("(Base (Common (Data (a 1))) (Shape Common))\n"
                        "(Final (Lamp Probe Common (Label \"first\") (Label LAMP))\n"
                        "       (Door (POSI))\n"
                        "       (Chest Probe))\n"
                        "(final (Lower Probe))\n"
                        "loose words are skipped\n");
    // A definition's cursor starts at index 0 of a list named after the definition itself.
    const ObjectDefinition* lamp = scene->GetObjectDef("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->final);
    EXPECT_EQ(lamp->baseName, "Probe");
    EXPECT_EQ(lamp->cursor.GetListName(), "Lamp");
    EXPECT_EQ(lamp->cursor.Index(), 0);
    EXPECT_EQ(scene->GetObjectDef("Door")->baseName, "") << "a list is not a base name";
    EXPECT_EQ(scene->GetObjectDef("Shape")->baseName, "Common");
    EXPECT_FALSE(scene->GetObjectDef("Shape")->final);
    EXPECT_FALSE(scene->GetObjectDef("Lower")->final) << "group names are exact";
    EXPECT_EQ(scene->GetObjectDef("Chest")->cursor.GetListName(), "Chest");
    // Final names come in file order and only from Final groups; an entry with no Label gets an
    // empty label.
    EXPECT_EQ(scene->FinalNames(), (Strings{"Lamp", "Door", "Chest"}));
    EXPECT_EQ(scene->FinalLabels(), (Strings{"LAMP", "", ""}));
}

TEST_F(Definitions, LaterDefinitionOfANameReplacesTheEarlierOne) {
    LoadDefinitionsText("(Final (Lamp Probe (Data (from first))))");
    // Reading a second file with Lamp under Base replaces the whole earlier definition, so Lamp
    // loses final and its first Data.
    WriteData("scripts/more.txt", "(Base (Lamp Probe (Data (from second))))");
    scene->LoadDefinitions("scripts/more.txt");
    EXPECT_FALSE(scene->GetObjectDef("Lamp")->final);
    // Creating a non-final definition needs the incomplete flag; without it, the call fails with
    // this text.
    EXPECT_EQ(ErrorOf([&] { scene->CreateObject("Lamp", false); }),
              "Incomplete object created (Lamp)!");
    const std::unique_ptr<Object> lamp = scene->CreateObject("Lamp", true);
    EXPECT_EQ(dynamic_cast<Probe&>(*lamp).properties, (Strings{"from=second"}));
}

// ---------------------------------------------------------------------------------------------
// Creating objects

class Creating : public SceneTest {};

TEST_F(Creating, BaseChainLeadsToTheRegisteredClass) {
    // Leaf leads through Top and Middle to ProbeHolder, so the object's class is ProbeHolder while
    // its name stays Leaf.
    LoadDefinitionsText("(Base (Middle ProbeHolder) (Top Middle))\n"
                        "(Final (Leaf Top))\n");
    const std::unique_ptr<Object> leaf = scene->CreateObject("Leaf", false);
    EXPECT_EQ(leaf->GetClassName(), "ProbeHolder");
    EXPECT_EQ(leaf->name, "Leaf");
    EXPECT_EQ(leaf->owner, scene.get());
    // CreateObject only builds and owns nothing; the caller holds the object and it is not in the
    // scene's list.
    EXPECT_TRUE(scene->Objects().empty()) << "created, not added";
}

TEST_F(Creating, ClassNameWithoutDefinitionNeedsIncompleteObjectsAllowed) {
    // With no definition, the class name alone builds the object, but only when incomplete objects
    // are allowed.
    const std::unique_ptr<Object> probe = scene->CreateObject("Probe", true);
    EXPECT_EQ(probe->GetClassName(), "Probe");
    EXPECT_EQ(probe->name, "Probe");
    EXPECT_EQ(ErrorOf([&] { scene->CreateObject("Probe", false); }),
              "Incomplete object created (Probe)!");
}

TEST_F(Creating, NonFinalDefinitionIsFineAsABaseOnly) {
    LoadDefinitionsText("(Base (Half Probe (Data (from half))))\n"
                        "(Final (Whole Half))\n");
    EXPECT_EQ(ErrorOf([&] { scene->CreateObject("Half", false); }),
              "Incomplete object created (Half)!");
    const std::unique_ptr<Object> whole = scene->CreateObject("Whole", false);
    EXPECT_EQ(dynamic_cast<Probe&>(*whole).properties, (Strings{"from=half"}));
}

TEST_F(Creating, ClassNamesAreCaseSensitive) {
    // Lookup is exact, so lowercase "probe" finds neither a definition nor a class.
    EXPECT_EQ(ErrorOf([&] { scene->CreateObject("probe", true); }), "Object probe not found!");
}

TEST_F(Creating, ErrorTextsStayBoundedForLongNames) {
    const std::string longName(1000, 'x');
    const std::string error = ErrorOf([&] { scene->CreateObject(longName, true); });
    // The 1000-character name makes an error cut to 255 characters that still begins with its
    // prefix.
    EXPECT_EQ(error.size(), 255u);
    EXPECT_TRUE(error.starts_with("Object xxxx"));
}

TEST_F(Creating, ProfilesCreationAndDefinitionReading) {
    // Resetting first clears counts left by earlier tests, and resetting after printing keeps
    // later tests clean.
    ProfileReset();
    LogCapture log; // the profiler keeps what it can show: with the log on
    LoadDefinitionsText("(Final (Lamp Probe (POSI)))");
    LoadSceneText("(Objects (Lamp (POSI)))");
    ProfilePrint();
    ProfileReset();
    for (const char* tag :
         {"CreateObject", "omanager->GetObjectDef", "AddToSystem", "chunk->Init"}) {
        // Each tag must appear quoted in the printed profile, showing that loading definitions and
        // scene entries went through those measured sections.
        EXPECT_NE(log.Text().find("\"" + std::string(tag) + "\""), std::string::npos) << tag;
    }
}

// ---------------------------------------------------------------------------------------------
// Scene files

// A scene that journals its own virtual operations.
class JournalScene : public ObjectsManager {
public:
    void SetProperty(const std::string& key, const std::string& value) override {
        Journal.push_back("scene.SetProperty " + key + "=" + value);
    }
    void OnSceneLoaded() override { Journal.push_back("scene.OnSceneLoaded " + ScenePath()); }
    // Journals, then calls the base so the objects really go.
    void Clear() override {
        Journal.push_back("scene.Clear");
        ObjectsManager::Clear();
    }
};

class SceneFiles : public SceneTest {
protected:
    // The load listener is a static shared by every scene, so it is cleared after each test.
    void TearDown() override { ObjectsManager::SetLoadListener(nullptr); }
};

struct JournalLoadListener final : SceneLoadListener {
    // Records whether the mouse was already suppressed when the listener was told; the expected
    // "listener" shows it was told first.
    void BeforeSceneLoad() override {
        Journal.push_back(Mouse.suppress ? "listener (mouse suppressed)" : "listener");
    }
};

TEST_F(SceneFiles, MetaEntriesAndObjectsAreReadInFileOrder) {
    JournalScene journalScene;
    journalScene.AddSystem(std::make_unique<RecordingSystem>(&journalScene, "RECS"));
    WriteData("scripts/objects.txt", "(Final (Lamp Probe (Data (k v))) (Door Probe))");
    journalScene.LoadDefinitions("scripts/objects.txt");
    // Meta entries set properties, keeping only the first value, so Music becomes "a b" and
    // "ignored" is dropped. The Other group is skipped. Each Objects entry reads its own chunks,
    // is announced to systems and is updated once before the next entry is read. Door has no Data,
    // so no Door.Data appears.
    WriteData("levels/room.txt", "(Meta (Name room) (Music \"a b\" ignored))\n"
                                 "(Other (Lamp))\n"
                                 "(Objects (Lamp) (Door) (Lamp))\n"
                                 "(Meta (Type gestures))\n");
    journalScene.LoadScene("levels/room.txt", false);
    EXPECT_EQ(Journal,
              (Strings{"scene.SetProperty Name=room", "scene.SetProperty Music=a b", "Lamp.Data",
                       "RECS.ObjectAdded Lamp", "Lamp.Update", "RECS.ObjectAdded Door",
                       "Door.Update", "Lamp.Data", "RECS.ObjectAdded Lamp", "Lamp.Update",
                       "scene.SetProperty Type=gestures", "scene.OnSceneLoaded levels/room.txt"}));
    ASSERT_EQ(journalScene.Objects().size(), 3u);
    // Two entries of one definition make two distinct objects.
    EXPECT_NE(journalScene.Objects()[0], journalScene.Objects()[2]);
    EXPECT_EQ(journalScene.ScenePath(), "levels/room.txt");
}

TEST_F(SceneFiles, LoadingTellsTheListenerThenReleasesTheMouseBeforeClearing) {
    JournalScene journalScene;
    JournalLoadListener listener;
    ObjectsManager::SetLoadListener(&listener);
    WriteData("levels/empty.txt", "");
    // With clearing asked for, the listener comes first, then Clear, and the scene-loaded call
    // comes last with the path.
    journalScene.LoadScene("levels/empty.txt", true);
    EXPECT_EQ(Journal,
              (Strings{"listener", "scene.Clear", "scene.OnSceneLoaded levels/empty.txt"}));
    EXPECT_TRUE(Mouse.suppress);
}

TEST_F(SceneFiles, WithoutAListenerTheMouseIsStillReleased) {
    // Loading suppresses the mouse buttons even when no listener is set.
    LoadSceneText("");
    EXPECT_TRUE(Journal.empty());
    EXPECT_TRUE(Mouse.suppress);
}

TEST_F(SceneFiles, ClearingFirstRemovesObjectsAndKeepsSystems) {
    LoadDefinitionsText("(Final (Lamp Probe (Name LAMP)) (Door Probe))");
    LoadSceneText("(Objects (Lamp) (Lamp))");
    WriteData("levels/next.txt", "(Objects (Door))");
    // Clearing removes the Lamps and their LAMP code, yet the three systems stay. Loading the same
    // file without clearing appends a second Door.
    scene->LoadScene("levels/next.txt", true);
    EXPECT_EQ(Names(), (Strings{"Door"}));
    EXPECT_EQ(scene->FindByCode(FourCC("LAMP")), nullptr);
    EXPECT_EQ(scene->Systems().size(), 3u);
    scene->LoadScene("levels/next.txt", false);
    EXPECT_EQ(Names(), (Strings{"Door", "Door"}));
}

TEST_F(SceneFiles, EntryIsReadAfterItsDefinitionAndLinkedBeforeItIsAdded) {
    LoadDefinitionsText(
        "(Final (Button Probe (POSI (position 10 10)) (COLI (right 5) (bottom 5))))");
    // The entry's position 20,20 replaces the definition's 10,10. With right and bottom 5, the box
    // covers 20 to 25, so 22,22 lies inside. Linked from 10,10 it would cover only 10 to 15.
    LoadSceneText("(Objects (Button (POSI (position 20 20))))");
    Probe* button = Find("Button");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->RequireChunk<CollisionChunk>(FourCC("COLI")).Contains(22.0f, 22.0f));
}

// ---------------------------------------------------------------------------------------------
// Passes

class Passes : public SceneTest {
protected:
    // Objects First (drawn first), Plain, and the specially drawn names, with systems AAAA,
    // PART and TEXT after the fixture's.
    void Build() {
        // Systems run in the order they were added, and TEXT is added first here, yet the render
        // passes still put it last.
        scene->AddSystem(std::make_unique<RecordingSystem>(scene.get(), "TEXT"));
        scene->AddSystem(std::make_unique<RecordingSystem>(scene.get(), "AAAA"));
        scene->AddSystem(std::make_unique<RecordingSystem>(scene.get(), "PART"));
        LoadDefinitionsText("(Final (Plain Probe) (First Probe) (UIDecoredLabel Probe)\n"
                            "       (UIFxFlyTo Probe) (UIFxMapPieceFly Probe) (UIPartFx Probe))");
        LoadSceneText("(Objects (Plain) (First) (UIDecoredLabel) (UIFxFlyTo))");
        // drawFirst is set after loading, and the journal is then cleared so that each test sees
        // only the pass it runs.
        Find("First")->drawFirst = true;
        Journal.clear();
    }
};

TEST_F(Passes, UpdateRunsSystemsThenObjectsAndMarksFinishedObjectsDead) {
    Build();
    // An update callback that returns false ends the object. The single object that finishes here
    // is why Update is expected to return 1.
    Find("Plain")->onUpdate = [](Probe&, float) { return false; };
    EXPECT_EQ(scene->Update(0.5f), 1);
    EXPECT_EQ(
        JournalOf({"TEXT", "AAAA", "PART", "Plain", "First"}),
        (Strings{"TEXT.Update", "AAAA.Update", "PART.Update", "Plain.Update", "First.Update"}));
    EXPECT_TRUE(Find("Plain")->dead);
    EXPECT_FALSE(Find("First")->dead);
    // Marking dead keeps the object in the list, so all four names remain.
    EXPECT_EQ(Names().size(), 4u) << "dead objects stay until RemoveDead";
}

// Whoever updates a scene and sweeps it later (the game beneath a dialogue) must not run an
// ending twice: an object marked dead waits for the sweep without another update.
TEST_F(Passes, AnObjectMarkedDeadIsNotUpdatedAgainBeforeTheSweep) {
    Build();
    int updates = 0;
    // The second Update must skip Plain, which is already dead, so an ending can run only once
    // before RemoveDead sweeps it.
    Find("Plain")->onUpdate = [&updates](Probe&, float) {
        ++updates;
        return false;
    };
    scene->Update(0.5f);
    scene->Update(0.5f);
    EXPECT_EQ(updates, 1);
    scene->RemoveDead();
    EXPECT_EQ(Find("Plain"), nullptr);
}

TEST_F(Passes, UpdateParticlesRunsOnlyParticleSystems) {
    Build();
    // Only the system coded PART is updated; no object and no other system is touched.
    scene->UpdateParticles(0.1f);
    EXPECT_EQ(Journal, (Strings{"PART.Update"}));
}

TEST_F(Passes, RenderDrawsFirstObjectsThenSystemsThenTheRestThenTexts) {
    Build();
    scene->Render();
    // drawFirst objects come first, then the systems except TEXT, then the rest of the objects in
    // list order. The specially named ones are among them and come after PART's PostRender, with
    // TEXT last.
    EXPECT_EQ(Journal,
              (Strings{"First.Draw", "AAAA.Render", "PART.Render", "Plain.Draw",
                       "UIDecoredLabel.Draw", "UIFxFlyTo.Draw", "PART.PostRender", "TEXT.Render"}));
}

TEST_F(Passes, PreRenderRunsSystemsThenObjects) {
    Build();
    scene->PreRender();
    EXPECT_EQ(JournalOf({"TEXT", "AAAA", "PART", "Plain", "First"}),
              (Strings{"TEXT.PreRender", "AAAA.PreRender", "PART.PreRender", "Plain.PreDraw",
                       "First.PreDraw"}));
}

TEST_F(Passes, PostRenderPutsLabelsAndFlyingEffectsAboveTheTexts) {
    Build();
    scene->PostRender();
    // Ordinary objects get PostDraw and TopDraw early, UIDecoredLabel its TopDraw there but its
    // PostDraw after AfterRender. UIFxFlyTo's TopDraw comes after every TEXT call, which puts it
    // above the texts.
    EXPECT_EQ(Journal, (Strings{"AAAA.PostRender", "PART.PostRender", "Plain.PostDraw",
                                "First.PostDraw", "UIFxFlyTo.PostDraw", "Plain.TopDraw",
                                "First.TopDraw", "UIDecoredLabel.TopDraw", "AAAA.AfterRender",
                                "PART.AfterRender", "UIDecoredLabel.PostDraw", "TEXT.PostRender",
                                "TEXT.AfterRender", "UIFxFlyTo.TopDraw"}));
}

TEST_F(Passes, PauseResumeAndPostDrawAllReachEveryObject) {
    Build();
    scene->Pause();
    scene->Resume();
    scene->PostDrawAll();
    // These passes go to every object, the specially drawn ones included.
    EXPECT_EQ(JournalOf({"Plain"}), (Strings{"Plain.Pause", "Plain.Resume", "Plain.PostDraw"}));
    EXPECT_EQ(
        JournalOf({"UIDecoredLabel"}),
        (Strings{"UIDecoredLabel.Pause", "UIDecoredLabel.Resume", "UIDecoredLabel.PostDraw"}));
}

// ---------------------------------------------------------------------------------------------
// Removing objects

class Removing : public SceneTest {
protected:
    void SetUp() override {
        scene->AddSystem(std::make_unique<RecordingSystem>(scene.get(), "RECS"));
        // A and C share the code CODE, which lets the code map be tested with a clash.
        LoadDefinitionsText("(Final (A Probe (Name CODE)) (B Probe) (C Probe (Name CODE))\n"
                            "       (Holder ProbeHolder))");
    }
};

TEST_F(Removing, DeadObjectsGoRightAfterTheStepAndAreNeverDrawnAgain) {
    // B finishes in the update and RemoveDead frees it, leaving two live Probes and no B.Draw in
    // the next Render.
    LoadSceneText("(Objects (A) (B) (C))");
    Find("B")->onUpdate = [](Probe&, float) { return false; };
    scene->Update(0.1f);
    scene->RemoveDead();
    EXPECT_EQ(Names(), (Strings{"A", "C"}));
    EXPECT_EQ(Probe::alive, 2);
    Journal.clear();
    scene->Render();
    EXPECT_EQ(JournalOf({"A.", "B.", "C."}), (Strings{"A.Draw", "C.Draw"}));
}

TEST_F(Removing, CodeMapKeepsTheLaterObjectAndForgetsADestroyedOne) {
    LoadSceneText("(Objects (A) (C))");
    Probe* c = Find("C");
    // A then C both claim CODE, and the map holds the later one, C.
    EXPECT_EQ(scene->FindByCode(FourCC("CODE")), c);
    c->dead = true;
    scene->RemoveDead();
    // Once C is gone, its code finds nothing, not even A, which still carries that code.
    EXPECT_EQ(scene->FindByCode(FourCC("CODE")), nullptr);
    EXPECT_EQ(scene->FindByCode(0), nullptr);
}

TEST_F(Removing, ClearEmptiesObjectsCodesAndPath) {
    LoadSceneText("(Objects (A) (B))");
    Journal.clear();
    // Clear tells systems of each object in list order, frees them all and forgets codes and the
    // scene path.
    scene->Clear();
    EXPECT_TRUE(scene->Objects().empty());
    EXPECT_EQ(scene->FindByCode(FourCC("CODE")), nullptr);
    EXPECT_EQ(scene->ScenePath(), "");
    EXPECT_EQ(Journal, (Strings{"RECS.ObjectRemoved A", "RECS.ObjectRemoved B"}));
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(Removing, DestroyObjectTellsSystemsThenFreesAndIgnoresStrangers) {
    LoadSceneText("(Objects (A) (B))");
    Journal.clear();
    // Systems hear of the object before it is freed, which brings the live count to 1.
    scene->DestroyObject(Find("A"));
    EXPECT_EQ(Journal, (Strings{"RECS.ObjectRemoved A"}));
    EXPECT_EQ(Names(), (Strings{"B"}));
    EXPECT_EQ(Probe::alive, 1);
    Probe stranger(scene.get());
    // An object the scene does not hold and a null pointer are both ignored.
    scene->DestroyObject(&stranger);
    scene->DestroyObject(nullptr);
    EXPECT_EQ(Names(), (Strings{"B"}));
}

TEST_F(Removing, ListenersDropPointersBeforeSystemsSeeTheObjectGo) {
    LoadSceneText("(Objects (A) (B) (C) (Holder))");
    auto& holder = *Find("Holder");
    holder.held = {Find("A"), Find("B"), Find("C")};
    scene->AddRemovalListener(&holder);
    // Adding the same listener twice still brings one call for each going object.
    scene->AddRemovalListener(&holder);
    Find("A")->dead = true;
    Find("C")->dead = true;
    Journal.clear();
    scene->RemoveDead();
    // For each dead object in list order, the listener hears first and then the systems, so the
    // holder can drop A and C while they still exist.
    EXPECT_EQ(Journal, (Strings{"Holder.OnObjectGoing A", "RECS.ObjectRemoved A",
                                "Holder.OnObjectGoing C", "RECS.ObjectRemoved C"}));
    EXPECT_EQ(holder.held, (std::vector<Object*>{Find("B")}));
}

TEST_F(Removing, ListenersHearOfEveryWayOut) {
    LoadSceneText("(Objects (Holder) (A) (B))");
    auto& holder = *Find("Holder");
    scene->AddRemovalListener(&holder);
    // Destroying one object directly also reaches listeners.
    scene->DestroyObject(Find("A"));
    EXPECT_EQ(JournalOf({"Holder.OnObjectGoing"}), (Strings{"Holder.OnObjectGoing A"}));
    Journal.clear();
    scene->Clear(); // the listener goes first and stops listening
    EXPECT_EQ(JournalOf({"Holder.OnObjectGoing"}), Strings{});
}

TEST_F(Removing, ListenerThatStopsListeningHearsNothing) {
    LoadSceneText("(Objects (Holder) (A))");
    auto& holder = *Find("Holder");
    scene->AddRemovalListener(&holder);
    scene->RemoveRemovalListener(&holder);
    scene->DestroyObject(Find("A"));
    EXPECT_EQ(JournalOf({"Holder.OnObjectGoing"}), Strings{});
}

TEST_F(Removing, ListenerFreedOutsideTheSceneStopsListening) {
    LoadSceneText("(Objects (A))");
    {
        // The Probe leaves scope while still registered, and the later destroy must not call it.
        Probe outsider(scene.get());
        scene->AddRemovalListener(&outsider);
    }
    scene->DestroyObject(Find("A")); // must not reach the freed listener
    EXPECT_EQ(Probe::alive, 0);
}

// ---------------------------------------------------------------------------------------------
// Class factory

TEST(ClassFactory, EverySceneSeesTheSameMapAndNothingIsFiledTwice) {
    // Registration is repeated here, and the two scenes must find the same single map entry for
    // Probe.
    RegisterTestClasses();
    const ObjectsManager first;
    const auto registered = ClassFactoryMap.find("Probe");
    ASSERT_NE(registered, ClassFactoryMap.end());
    const std::size_t size = ClassFactoryMap.size();
    const ObjectsManager second;
    EXPECT_EQ(ClassFactoryMap.size(), size);
    EXPECT_EQ(ClassFactoryMap.find("Probe")->second, registered->second);
    // After scenes are made, no registrar waits in ClassRegistry.
    EXPECT_EQ(ClassRegistry, nullptr);
}

// A class registered after scenes exist reaches the map with the next scene.
class LateClass : public Probe, public OCreator<LateClass> {
public:
    // The factory files the class under this name.
    static constexpr std::string_view kClassName = "LateClass";
    explicit LateClass(ObjectsManager* owner) : Probe(owner) {
        SetCreator(static_cast<OCreator<LateClass>*>(this), 0, 0);
    }
};

TEST(ClassFactory, RegistrarsMadeLaterJoinWithTheNextScene) {
    // A static registrar made after earlier scenes waits in ClassRegistry until the next
    // ObjectsManager moves it into the map.
    static const Registerer<LateClass> late;
    ASSERT_NE(ClassRegistry, nullptr);
    ObjectsManager scene;
    ASSERT_TRUE(ClassFactoryMap.contains("LateClass"));
    EXPECT_EQ(scene.CreateObject("LateClass", true)->GetClassName(), "LateClass");
}

} // namespace
