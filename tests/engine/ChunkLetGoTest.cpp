// Letting objects go takes their chunks out of every system's list before the system looks at it
// again, however many go at once, and leaves the order of the rest alone.

#include "engine/FourCC.h"
#include "engine/ObjectsManager.h"
#include "engine/System.h"
#include "tests/engine/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Keeps a chunk for each object and walks them in list order as the render systems do, reading
// the list again for every chunk so that objects may go during the walk.
class WalkingSystem : public System {
public:
    explicit WalkingSystem(ObjectsManager* owner) : System(owner, FourCC("WALK")) {}

    SystemChunk* CreateChunk(uint32_t) override {
        return KeepChunk(std::make_unique<SystemChunk>());
    }
    void Update(float) override {
        for (std::size_t i = 0; i < Chunks().size(); ++i) {
            Object* object = Chunks()[i]->object;
            walked.push_back(object);
            if (onWalk) {
                onWalk(*object);
            }
        }
    }
    // Reorders the list as a render system sorting by depth does, noting the objects it saw.
    void Reverse() {
        std::vector<SystemChunk*>& list = KeptChunks();
        reordered.clear();
        for (const SystemChunk* chunk : list) {
            reordered.push_back(chunk->object);
        }
        std::reverse(list.begin(), list.end());
    }

    std::vector<Object*> walked;
    std::vector<Object*> reordered;
    std::function<void(Object&)> onWalk;
};

class ChunkLetGo : public SceneTest {
protected:
    ChunkLetGo() {
        auto system = std::make_unique<WalkingSystem>(scene.get());
        walking = system.get();
        scene->AddSystem(std::move(system));
        LoadDefinitionsText("(Final (W Probe (WALK)))");
    }

    // Empties the scene and fills it with `count` fresh objects.
    void Make(int count) {
        scene->Clear();
        made.clear();
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<Object> object = scene->CreateObject("W", false);
            made.push_back(object.get());
            scene->AddObject(std::move(object));
        }
        Journal.clear();
    }
    // The places in `made` of the objects; -1 for one not made by Make.
    std::vector<int> Places(const std::vector<Object*>& objects) const {
        std::vector<int> places;
        for (const Object* object : objects) {
            const auto found = std::find(made.begin(), made.end(), object);
            places.push_back(found != made.end() ? static_cast<int>(found - made.begin()) : -1);
        }
        return places;
    }
    // The objects whose chunks the system keeps, in its order.
    std::vector<int> Kept() const {
        std::vector<Object*> objects;
        for (const SystemChunk* chunk : walking->Chunks()) {
            objects.push_back(chunk->object);
        }
        return Places(objects);
    }
    // The objects the system walks in one update, in order.
    std::vector<int> Walk() {
        walking->walked.clear();
        walking->Update(0.0f);
        return Places(walking->walked);
    }

    WalkingSystem* walking = nullptr;
    std::vector<Object*> made;
};

// Objects let go inside a walk wait there to be freed; their chunks must not be walked, whether
// the list was reordered or not.
TEST_F(ChunkLetGo, ObjectsLetGoInsideAWalkAreNotWalkedAndTheRestKeepTheirOrder) {
    struct Case {
        std::vector<int> letGo;
        bool reversed;
        std::vector<int> left;
    };
    const std::vector<Case> cases = {
        {{0}, false, {1, 2, 3, 4, 5}},   {{5}, false, {0, 1, 2, 3, 4}},
        {{1, 3, 4}, false, {0, 2, 5}},   {{4, 1, 3}, true, {5, 2, 0}},
        {{0, 1, 2, 3, 4, 5}, false, {}}, {{}, true, {5, 4, 3, 2, 1, 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::PrintToString(row.letGo) + (row.reversed ? " reversed" : ""));
        Make(6);
        if (row.reversed) {
            walking->Reverse();
        }
        {
            const ObjectsManager::WalkScope walk(*scene);
            for (const int place : row.letGo) {
                scene->DestroyObject(made[static_cast<std::size_t>(place)]);
            }
            // A reorder after the objects went sees only the others, as does the walk.
            walking->Reverse();
            EXPECT_EQ(Places(walking->reordered), row.left);
            walking->Reverse();
            EXPECT_EQ(Walk(), row.left);
            EXPECT_EQ(Kept(), row.left);
            EXPECT_EQ(Probe::alive, 6) << "freed only when the walk ends";
        }
        EXPECT_EQ(Probe::alive, 6 - static_cast<int>(row.letGo.size()));
        EXPECT_EQ(Walk(), row.left);
    }
}

// The system's own walk lets objects go on both sides of where it stands: none of them is
// walked after it went, and the next walk holds the rest in order. Inside a scene's pass they
// are freed when the pass ends; from a walk outside the scene's passes, at once.
TEST_F(ChunkLetGo, ObjectsLetGoDuringTheSystemsWalkAreNotWalkedAfterwards) {
    for (const bool insidePass : {true, false}) {
        SCOPED_TRACE(insidePass ? "inside a pass" : "outside the passes");
        Make(10);
        const std::set<int> going = {1, 3, 4, 5, 9};
        bool done = false;
        walking->onWalk = [&](Object& object) {
            if (!done && &object == made[2]) {
                done = true;
                for (const int place : going) {
                    scene->DestroyObject(made[static_cast<std::size_t>(place)]);
                }
            }
        };
        walking->walked.clear();
        if (insidePass) {
            scene->Update(0.0f);
        } else {
            walking->Update(0.0f);
        }
        walking->onWalk = nullptr;
        const std::vector<int> walked = Places(walking->walked);
        ASSERT_GE(walked.size(), 3u);
        EXPECT_EQ(std::vector<int>(walked.begin(), walked.begin() + 3),
                  (std::vector<int>{0, 1, 2}));
        for (std::size_t i = 3; i < walked.size(); ++i) {
            EXPECT_EQ(going.count(walked[i]), 0u)
                << "object " << walked[i] << " walked after it went";
        }
        EXPECT_EQ(Probe::alive, 5);
        EXPECT_EQ(Walk(), (std::vector<int>{0, 2, 6, 7, 8}));
    }
}

// Many objects at once: a whole screen cleared inside a walk, an object made after it still
// walked; every other object of many removed as dead, the rest walked in their order.
TEST_F(ChunkLetGo, ManyObjectsLetGoAtOnceLeaveOnlyTheRestInOrder) {
    constexpr int kMany = 5000;
    Make(kMany);
    {
        const ObjectsManager::WalkScope walk(*scene);
        scene->Clear();
        std::unique_ptr<Object> late = scene->CreateObject("W", false);
        Object* lateObject = late.get();
        scene->AddObject(std::move(late));
        walking->walked.clear();
        walking->Update(0.0f);
        EXPECT_EQ(walking->walked, std::vector<Object*>{lateObject});
        EXPECT_EQ(Probe::alive, kMany + 1);
    }
    EXPECT_EQ(Probe::alive, 1);
    ASSERT_EQ(walking->Chunks().size(), 1u);

    Make(kMany);
    walking->Reverse();
    std::vector<int> expected;
    for (int place = kMany - 1; place >= 0; --place) {
        if (place % 2 == 0) {
            expected.push_back(place);
        } else {
            made[static_cast<std::size_t>(place)]->dead = true;
        }
    }
    scene->RemoveDead();
    EXPECT_EQ(Probe::alive, kMany / 2);
    EXPECT_EQ(Kept(), expected);
    EXPECT_EQ(Walk(), expected);
}

} // namespace
