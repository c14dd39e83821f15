/*
 * Supplies the shared test doubles and the scene fixture. Probe journals each engine call it
 * receives into the global Journal, counts its live instances in alive, and runs optional hooks
 * that tests set. RecordingSystem journals system calls under its id, and SpriteStandInSystem
 * hands out chunks with a fixed frame rectangle. Each SceneTest registers the test classes, builds
 * a fresh ObjectsManager with position, collision and message systems, and writes files under the
 * data folder. On teardown it checks that every probe was freed.
 */
#include "tests/engine/SceneFixture.h"

#include "engine/CollisionsSystem.h"
#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/MessageSystem.h"
#include "engine/MouseState.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"

// Call log shared by probes and systems, in the order the calls happen. It is cleared when each
// test starts and again when it ends.
std::vector<std::string> Journal;

// ---------------------------------------------------------------------------------------------
// Probe

int Probe::alive = 0;
// Static hook run at the end of every Probe constructor. The fixture's destructor resets it so
// that it cannot reach into the next test.
std::function<void(Probe&)> Probe::onConstruct;

Probe::Probe(ObjectsManager* owner) : Object(owner) {
    SetCreator(static_cast<OCreator<Probe>*>(this), 0, 0);
    // Paired with the decrement in the destructor, so alive counts the probes that exist at any
    // moment.
    ++alive;
    if (onConstruct) {
        onConstruct(*this);
    }
}

Probe::~Probe() {
    --alive;
}

// Records the call, then turns each list among the elements into "key=value" from the list's name
// and first string. For example, "(Data (a 1))" gives "a=1", and a list with no value gives "a="
// through the optional read's empty default. Elements that are not lists are skipped.
void Probe::SetProperty(const ParconCursor& cursor) {
    Journal.push_back(name + ".Data");
    ParconCursor element = cursor;
    while (element.Next()) {
        if (const std::optional<ParconList> list = element.GetList()) {
            ParconCursor key(list, 0);
            const std::string keyName = key.GetListName();
            properties.push_back(keyName + "=" + key.NextString(false, ""));
        }
    }
}

// An onUpdate hook replaces the base Update entirely and its result is returned. Updates are
// journaled only when journalUpdates is set.
bool Probe::Update(float dt) {
    if (journalUpdates) {
        Journal.push_back(name + ".Update");
    }
    if (onUpdate) {
        return onUpdate(*this, dt);
    }
    return Object::Update(dt);
}

void Probe::OnMessage(const void* sender, uint32_t id, uint32_t param) {
    // The id is written as its FourCC text, giving lines such as "name.OnMessage ABCD 3".
    Journal.push_back(name + ".OnMessage " + FourCCText(id) + " " + std::to_string(param));
    lastSender = sender;
    if (onMessage) {
        onMessage(*this, id, param);
    }
}

void Probe::PreDraw() {
    Journal.push_back(name + ".PreDraw");
}

void Probe::Draw() {
    Journal.push_back(name + ".Draw");
    if (onDraw) {
        onDraw(*this);
    }
}

void Probe::PostDraw() {
    Journal.push_back(name + ".PostDraw");
}

void Probe::TopDraw() {
    Journal.push_back(name + ".TopDraw");
}

void Probe::Pause() {
    Journal.push_back(name + ".Pause");
}

void Probe::Resume() {
    Journal.push_back(name + ".Resume");
}

// std::erase takes every copy of the departing pointer out of held before the hook runs, so held
// keeps no pointer to the departing object.
void Probe::OnObjectGoing(Object* going) {
    Journal.push_back(name + ".OnObjectGoing " + going->name);
    std::erase(held, going);
    if (onGoing) {
        onGoing(*this, going);
    }
}

// Throws on any data, for the DefinitionReaderThrows case, which checks that the half-built object
// is destroyed.
void FailingProbe::SetProperty(const ParconCursor&) {
    throw Exception("FailingProbe refuses its data");
}

// ---------------------------------------------------------------------------------------------
// Systems

RecordingSystem::RecordingSystem(ObjectsManager* owner, std::string_view id, bool makesChunks)
    : System(owner, FourCC(id)), text(id), makesChunks(makesChunks) {}

// Prefixes the call with the system's id text, as in "MSGS.Update".
void RecordingSystem::Note(const std::string& call) {
    Journal.push_back(text + "." + call);
}

void RecordingSystem::Update(float) {
    Note("Update");
    if (onUpdate) {
        onUpdate();
    }
}

void RecordingSystem::PreRender() {
    Note("PreRender");
}

void RecordingSystem::PostRender() {
    Note("PostRender");
}

void RecordingSystem::Render() {
    Note("Render");
}

void RecordingSystem::AfterRender() {
    Note("AfterRender");
}

// With makesChunks off it returns null, meaning no chunk. Otherwise the system keeps the chunk
// through KeepChunk and returns a pointer to it.
SystemChunk* RecordingSystem::CreateChunk(uint32_t) {
    if (!makesChunks) {
        return nullptr;
    }
    return KeepChunk(std::make_unique<SystemChunk>());
}

void RecordingSystem::ObjectAdded(Object* object) {
    Note("ObjectAdded " + object->name);
}

void RecordingSystem::ObjectRemoved(Object* object) {
    Note("ObjectRemoved " + object->name);
}

namespace {

// The animation "missing" gets a default-constructed FrameRect; every other name gets the same
// rectangle, -10, -20, 30, 40.
class SpriteStandInChunk : public SystemChunk {
public:
    std::optional<FrameRect> FirstFrameRect(const std::string& animation) const override {
        if (animation == "missing") {
            return FrameRect{};
        }
        return FrameRect{-10, -20, 30, 40};
    }
};

} // namespace

SpriteStandInSystem::SpriteStandInSystem(ObjectsManager* owner) : System(owner, FourCC("SPRT")) {}

SystemChunk* SpriteStandInSystem::CreateChunk(uint32_t) {
    return KeepChunk(std::make_unique<SpriteStandInChunk>());
}

// ---------------------------------------------------------------------------------------------
// Fixture

void RegisterTestClasses() {
    // Function-local statics register each class once per process, however many tests build a
    // fixture.
    static const Registerer<Probe> probe;
    static const Registerer<ProbeHolder> holder;
    static const Registerer<FailingProbe> failing;
    MoveClassRegistry();
}

// Loading a scene holds the mouse back (MouseState::suppress): each test starts and leaves it as
// the program starts.
SceneTest::SceneTest() {
    RegisterTestClasses();
    // Relative data paths such as "levels/test.txt" resolve under "data", where WriteData puts the
    // files.
    Files.SetDataFolder("data");
    Journal.clear();
    Mouse = MouseState();
    Probe::alive = 0;
    scene = std::make_unique<ObjectsManager>();
    scene->AddSystem(std::make_unique<PositionSystem>(scene.get()));
    scene->AddSystem(std::make_unique<CollisionsSystem>(scene.get()));
    scene->AddSystem(std::make_unique<MessageSystem>(scene.get()));
}

SceneTest::~SceneTest() {
    // The scene is destroyed first so that all of its objects are freed before alive is checked.
    scene.reset();
    Probe::onConstruct = nullptr;
    EXPECT_EQ(Probe::alive, 0) << "a probe was not freed";
    Journal.clear();
    Mouse = MouseState();
}

void SceneTest::WriteData(std::string_view name, std::string_view text) const {
    // Prefixes "data/" to match the folder set in the constructor, so a test names files as the
    // engine reads them.
    folder.Write("data/" + std::string(name), text);
}

void SceneTest::LoadDefinitionsText(std::string_view text) {
    WriteData("scripts/objects.txt", text);
    scene->LoadDefinitions("scripts/objects.txt");
}

void SceneTest::LoadSceneText(std::string_view text) {
    WriteData("levels/test.txt", text);
    scene->LoadScene("levels/test.txt", true);
}

// Returns the first object with that name, or null when none has it or it is not a Probe.
Probe* SceneTest::Find(std::string_view name) const {
    for (const std::unique_ptr<Object>& object : scene->Objects()) {
        if (object != nullptr && object->name == name) {
            return dynamic_cast<Probe*>(object.get());
        }
    }
    return nullptr;
}

std::vector<std::string> SceneTest::Names() const {
    std::vector<std::string> names;
    for (const std::unique_ptr<Object>& object : scene->Objects()) {
        // Null entries appear as "<null>", so a gap left in the object list shows up in a
        // comparison of names.
        names.push_back(object != nullptr ? object->name : "<null>");
    }
    return names;
}
