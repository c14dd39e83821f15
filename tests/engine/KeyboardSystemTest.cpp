/*
 * Tests for KeyboardSystem: the fixture adds one to the scene, loads Probe objects that carry KEYB
 * sections, and reads the shared Journal to see which messages reach whom and in what order. A
 * step updates Mouse, then Keyboard, then the system, which reads the states those updates leave.
 * Each message goes to the chunk objects in scene order and then to added receivers, for example
 * A, B, S. The input globals are reset when each test starts and ends, so a key held in one test
 * never reaches the next.
 */
#include "engine/KeyboardSystem.h"

#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/MouseState.h"
#include "engine/ObjectsManager.h"
#include "platform/os/Keys.h"
#include "tests/engine/SceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// What a message to a receiver looks like in the journal.
std::string Delivered(const std::string& receiver, uint32_t id, bool pressed) {
    // The param is KeyboardSystem::kPressed only in the step the button or key went down, else 0;
    // a left button still held after its first step reads "A.OnMessage LMBD 0".
    return receiver + ".OnMessage " + FourCCText(id) + " " +
           std::to_string(pressed ? KeyboardSystem::kPressed : 0u);
}

// Takes a four-letter id as text and packs it with FourCC.
std::string Delivered(const std::string& receiver, const char* id, bool pressed) {
    return Delivered(receiver, FourCC(id), pressed);
}

// A scene's own part that takes raw input.
class SceneReceiver : public MessageReceiver {
public:
    // Writes the same form as Delivered, so its lines equal Delivered("S", ...) when param is
    // kPressed or 0.
    void OnMessage(const void*, uint32_t id, uint32_t param) override {
        Journal.push_back("S.OnMessage " + FourCCText(id) + " " + std::to_string(param));
    }
};

class KeyboardSystemTest : public SceneTest {
protected:
    // Only A and B are in the scene; N has no KEYB section and Late is created only by tests. B's
    // section holds StoreList.
    KeyboardSystemTest() {
        ResetInput();
        auto system = std::make_unique<KeyboardSystem>(scene.get());
        keyboard = system.get();
        scene->AddSystem(std::move(system));
        LoadDefinitionsText("(Final (A Probe (KEYB)) (B Probe (KEYB StoreList)) (N Probe)\n"
                            "       (Late Probe (KEYB)))");
        LoadSceneText("(Objects (A) (B))");
        ResetInput(); // the load left the mouse waiting for a release
        a = Find("A");
        b = Find("B");
        // With updates left out of the journal, only OnMessage lines are recorded.
        for (Probe* probe : {a, b}) {
            probe->journalUpdates = false;
        }
        // Drops what the load wrote, so tests see only their own deliveries.
        Journal.clear();
    }
    ~KeyboardSystemTest() override { ResetInput(); }

    // Releases every key, clears Keyboard's per-key states and replaces Mouse with a fresh state.
    static void ResetInput() {
        ReleaseAllKeys();
        Keyboard.Reset();
        Mouse = MouseState();
    }

    // One step of input: mouse, keyboard, then the system.
    void Step() {
        // The system reads this step's Mouse and Keyboard states, so both must be updated before
        // it runs.
        Mouse.Update();
        Keyboard.Update();
        keyboard->Update(1.0f / 60.0f);
    }

    KeyboardSystem* keyboard = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;
};

// The step is built by hand: B went down a step earlier and now reads held, A is pressed this
// step, and the mouse flags are set directly without Mouse.Update. Left is pressed, right is held
// but not pressed, and both are released.
TEST_F(KeyboardSystemTest, ButtonsThenReleasesThenKeysInAscendingOrderToEveryReceiver) {
    SceneReceiver raw;
    keyboard->AddReceiver(&raw);
    SetKeyDown('B', true);
    Keyboard.Update();
    SetKeyDown('A', true);
    Keyboard.Update(); // A pressed in this step, B held
    Mouse.leftHeld = Mouse.leftPressed = true;
    Mouse.rightHeld = true;
    Mouse.leftReleased = Mouse.rightReleased = true;
    keyboard->Update(1.0f / 60.0f);

    Strings expected;
    const auto toAll = [&](uint32_t id, bool pressed) {
        for (const char* receiver : {"A", "B", "S"}) {
            expected.push_back(Delivered(receiver, id, pressed));
        }
    };
    toAll(FourCC("LMBD"), true);
    toAll(FourCC("RMBD"), false);
    toAll(FourCC("LMBU"), false);
    toAll(FourCC("RMBU"), false);
    toAll('A', true); // the key code itself is the id: no translation
    toAll('B', false);
    EXPECT_EQ(Journal, expected);
    EXPECT_EQ(a->lastSender, keyboard);
}

// A button held for three steps sends LMBD pressed once and then unpressed twice; the step that
// sees it up sends LMBU, and the fifth step sends nothing.
TEST_F(KeyboardSystemTest, ClickOfThreeStepsIsPressThenHeldTwiceThenRelease) {
    SetKeyDown(kKeyLeftButton, true);
    Step();
    Step();
    Step();
    SetKeyDown(kKeyLeftButton, false);
    Step();
    Step();
    EXPECT_EQ(Journal, (Strings{Delivered("A", "LMBD", true), Delivered("B", "LMBD", true),
                                Delivered("A", "LMBD", false), Delivered("B", "LMBD", false),
                                Delivered("A", "LMBD", false), Delivered("B", "LMBD", false),
                                Delivered("A", "LMBU", false), Delivered("B", "LMBU", false)}));
}

// Both buttons stay down for two steps and no key is down, so an empty journal shows that
// suppression holds back every button message.
TEST_F(KeyboardSystemTest, SuppressedMouseSendsNoButtonMessages) {
    SetKeyDown(kKeyLeftButton, true);
    SetKeyDown(kKeyRightButton, true);
    Mouse.SuppressButtons();
    Step();
    Step();
    EXPECT_TRUE(Journal.empty());
}

// A chunk added with AddToSystem and no section has takeAll false. Of the left and right buttons
// and Escape, only the left button's press reaches N, and the following step sends N no LMBU.
TEST_F(KeyboardSystemTest, ChunkMadeWithoutASectionTakesOnlyTheLeftButton) {
    Probe* plain = nullptr;
    {
        std::unique_ptr<Object> object = scene->CreateObject("N", false);
        plain = static_cast<Probe*>(object.get());
        auto* chunk = static_cast<KeyboardChunk*>(object->AddToSystem(keyboard, 0));
        EXPECT_FALSE(chunk->takeAll);
        scene->AddObject(std::move(object));
    }
    plain->journalUpdates = false;
    Journal.clear();
    SetKeyDown(kKeyLeftButton, true);
    SetKeyDown(kKeyRightButton, true);
    SetKeyDown(kKeyEscape, true);
    Step();
    SetKeyDown(kKeyLeftButton, false);
    Step();
    Strings plainOnes;
    for (const std::string& entry : Journal) {
        if (entry.starts_with("N.")) {
            plainOnes.push_back(entry);
        }
    }
    EXPECT_EQ(plainOnes, (Strings{Delivered("N", "LMBD", true)}));
    EXPECT_TRUE(b->GetChunk(FourCC("KEYB"), 0) != nullptr);
    EXPECT_TRUE(static_cast<KeyboardChunk*>(b->GetChunk(FourCC("KEYB"), 0))->takeAll)
        << "any section, whatever it holds, takes everything";
    EXPECT_TRUE(b->GetChunk(FourCC("KEYB"), 0)->storeList.empty());
}

// Right goes down before Left, yet the lower code is delivered first: the order follows codes, not
// the time a key went down.
TEST_F(KeyboardSystemTest, TwoKeysHeldAreDeliveredInAscendingCodeOrder) {
    SetKeyDown(kKeyRight, true);
    SetKeyDown(kKeyLeft, true);
    Step();
    EXPECT_EQ(Journal, (Strings{Delivered("A", kKeyLeft, true), Delivered("B", kKeyLeft, true),
                                Delivered("A", kKeyRight, true), Delivered("B", kKeyRight, true)}));
}

// A's first message destroys B, removes and re-adds raw, and adds Late. Within that step only A is
// reached; in the next, A, Late and S each get every message, and Probe::alive counts A and Late.
TEST_F(KeyboardSystemTest, ReceiversChangedDuringAStepLeaveAtOnceAndJoinAtTheNextStep) {
    SceneReceiver raw;
    keyboard->AddReceiver(&raw);
    bool changed = false;
    a->onMessage = [&](Probe&, uint32_t, uint32_t) {
        if (changed) {
            return;
        }
        changed = true;
        scene->DestroyObject(b);
        keyboard->RemoveReceiver(&raw);
        std::unique_ptr<Object> late = scene->CreateObject("Late", false);
        static_cast<Probe*>(late.get())->journalUpdates = false;
        scene->AddObject(std::move(late));
        keyboard->AddReceiver(&raw); // back, as a new receiver
    };
    SetKeyDown(kKeyLeftButton, true);
    SetKeyDown(kKeySpace, true);
    // The system runs inside the scene's update, as in the game.
    Mouse.Update();
    Keyboard.Update();
    scene->Update(1.0f / 60.0f);
    EXPECT_EQ(Journal, (Strings{Delivered("A", "LMBD", true), Delivered("A", kKeySpace, true)}));
    EXPECT_EQ(Probe::alive, 2) << "B is freed once the step is over";

    Journal.clear();
    Mouse.Update();
    Keyboard.Update();
    scene->Update(1.0f / 60.0f);
    EXPECT_EQ(Journal, (Strings{Delivered("A", "LMBD", false), Delivered("Late", "LMBD", false),
                                "S.OnMessage LMBD 0", Delivered("A", kKeySpace, false),
                                Delivered("Late", kKeySpace, false),
                                "S.OnMessage " + FourCCText(kKeySpace) + " 0"}));
}

// A receiver that ran a screen of its own on the step's press (a nested process, which spends
// the step's input as it ends) ends the walk: nobody after it gets the press or the keys of that
// step, whatever now lies under the pointer. The next step is delivered to all, a key still down
// as held.
TEST_F(KeyboardSystemTest, AReceiverThatRanAScreenOnTheStepsInputEndsTheWalk) {
    SceneReceiver raw;
    keyboard->AddReceiver(&raw);
    bool ranScreen = false;
    // Spending both steps on A's first LMBD stands for the nested screen.
    a->onMessage = [&](Probe&, uint32_t id, uint32_t) {
        if (id == FourCC("LMBD") && !ranScreen) {
            ranScreen = true;
            Mouse.SpendStep();
            Keyboard.SpendStep();
        }
    };
    SetKeyDown(kKeyLeftButton, true);
    SetKeyDown(kKeySpace, true);
    Step();
    EXPECT_EQ(Journal, (Strings{Delivered("A", "LMBD", true)}));
    EXPECT_FALSE(Keyboard.KeyDown(kKeySpace)) << "the rest of the step reads every key up";
    EXPECT_TRUE(Keyboard.Typed().empty());

    Journal.clear();
    // Space is still down and so goes out as held to all three; the expected list holds no message
    // for the left button let go in this step.
    SetKeyDown(kKeyLeftButton, false);
    Step();
    EXPECT_EQ(Journal, (Strings{Delivered("A", kKeySpace, false), Delivered("B", kKeySpace, false),
                                "S.OnMessage " + FourCCText(kKeySpace) + " 0"}));
}

TEST_F(KeyboardSystemTest, SceneDeletedDuringDeliveryStopsIt) {
    // A scene of its own, apart from the fixture's, so deleting it leaves the fixture intact.
    auto* own = new ObjectsManager;
    auto system = std::make_unique<KeyboardSystem>(own);
    KeyboardSystem* ownKeyboard = system.get();
    own->AddSystem(std::move(system));
    own->LoadDefinitions("scripts/objects.txt");
    WriteData("levels/own.txt", "(Objects (A) (B))");
    own->LoadScene("levels/own.txt", false);
    ResetInput();
    // The first message to A deletes the whole manager with its system, so the journal holds only
    // A's LMBD.
    static_cast<Probe*>(own->Objects()[0].get())->onMessage = [own](Probe&, uint32_t, uint32_t) {
        ObjectsManager::Delete(own);
    };
    Journal.clear();
    SetKeyDown(kKeyLeftButton, true);
    SetKeyDown(kKeySpace, true);
    Mouse.Update();
    Keyboard.Update();
    ownKeyboard->Update(1.0f / 60.0f);
    EXPECT_EQ(Journal, (Strings{Delivered("A", "LMBD", true)}));
    EXPECT_EQ(Probe::alive, 2) << "only the fixture's scene is left";
}

} // namespace
