/*
 * Tests that input scripts are parsed into pass-ordered events, that environment variables are
 * read into the shared Seams() state, and that an installed scripted run hands its events, seeds
 * and end to the game one pass at a time. ParseInputScript turns script text into ScriptedEvents,
 * InstallScriptedRun puts them into Seams(), and each PeekMessage call then advances Seams().pass
 * and delivers what falls due at that pass. ReadSeamsFromEnvironment fills the same state from
 * ORVEX_* variables and returns the names of those it could not read. Since Seams() and the
 * message queue are global, the fixture resets both, along with the clock source, around every run
 * test.
 */
#include "platform/os/ScriptedInput.h"

#include "platform/os/Clock.h"
#include "platform/os/Keys.h"
#include "platform/os/Messages.h"
#include "platform/os/Seams.h"
#include "platform/os/Window.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Type = SyntheticEvent::Type;

// "PASS type key x y" for each event.
std::vector<std::string> Describe(const std::vector<ScriptedEvent>& events) {
    // Indexed by the integer value of SyntheticEvent::Type, so these names are right only while
    // the enum's values run from zero in this order.
    static const char* const kTypes[] = {"keydown", "keyup", "down",    "up",    "move",
                                         "wheel",   "focus", "unfocus", "leave", "close"};
    std::vector<std::string> lines;
    for (const ScriptedEvent& scripted : events) {
        std::ostringstream line;
        line << scripted.pass << " " << kTypes[static_cast<int>(scripted.event.type)] << " "
             << scripted.event.key << " " << scripted.event.x << " " << scripted.event.y;
        lines.push_back(line.str());
    }
    return lines;
}

// A failed parse is reported with the parser's error text, and the events are still described, so
// a bad case shows both the reason and what came out.
std::vector<std::string> Parsed(const std::string& script) {
    std::vector<ScriptedEvent> events;
    std::string error;
    EXPECT_TRUE(ParseInputScript(script, events, error)) << error;
    return Describe(events);
}

// Worked example: "2 type Ab 1" presses and releases each character four passes apart and starts
// the next four passes later. "b" and the space give key codes 66 and 32, so the eight events run
// from pass 2 to pass 30. Key events carry 0 for x and y, while a wheel puts its amount in y.
TEST(ScriptedInputTest, EachKindOfLineGivesItsEvents) {
    struct Case {
        std::string script;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"5 move 10 20", {"5 move 0 10 20"}},
        {"5 down 1 2\n6 up 3 4", {"5 down 1 1 2", "6 up 1 3 4"}},
        {"5 rdown 1 2\n6 rup 1 2", {"5 down 2 1 2", "6 up 2 1 2"}},
        // The button stays down long enough for a step to see it.
        {"5 click 10 20", {"5 move 0 10 20", "5 down 1 10 20", "9 up 1 10 20"}},
        {"3 key enter", {"3 keydown 13 0 0", "7 keyup 13 0 0"}},
        {"3 keydown a\n4 keyup 7\n5 keydown f4",
         {"3 keydown 65 0 0", "4 keyup 55 0 0", "5 keydown 115 0 0"}},
        {"2 type Ab 1",
         {"2 keydown 65 0 0", "6 keyup 65 0 0", "10 keydown 66 0 0", "14 keyup 66 0 0",
          "18 keydown 32 0 0", "22 keyup 32 0 0", "26 keydown 49 0 0", "30 keyup 49 0 0"}},
        {"1 wheel -2", {"1 wheel 0 0 -2"}},
        {"4 focus-lost\n5 focus-gained\n6 leave\n7 close",
         {"4 unfocus 0 0 0", "5 focus 0 0 0", "6 leave 0 0 0", "7 close 0 0 0"}},
        // Comments, blank lines, CR LF; events sorted by pass, a pass's events in line order.
        {"# a session\r\n\r\n9 move 1 1\r\n  # indented\n2 move 2 2\n2 move 3 3\n",
         {"2 move 0 2 2", "2 move 0 3 3", "9 move 0 1 1"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // The script itself is streamed as the failure message, so a mismatch names the case that
        // broke.
        EXPECT_EQ(Parsed(c.script), c.events) << c.script;
    }
}

TEST(ScriptedInputTest, ALineItCannotReadIsRefusedWithItsNumber) {
    // Each bad line is refused, including counts just past their range: seed 4294967296 is one
    // more than the largest 32-bit value, which the seed test accepts.
    const char* const scripts[] = {
        "x move 1 2", "0 move 1 2",  "1 move 1",          "1 move 1 2 3", "1 move a b",
        "1 jump",     "1 key",       "1 key f99",         "1 key 256",    "1 type a!b",
        "1 wheel",    "1 close now", "1 move 99999 1",    "-5 move 1 2",  "99999999999999 move 1 2",
        "1 seed",     "1 seed -1",   "1 seed 4294967296", "1 seed 7 8",   "1 seed x",
        "1 game-seed", "1 game-seed 4294967296", "1 game-seed 7 8",
    };
    for (const char* line : scripts) {
        // The vector starts with one element, so the size check below shows that a refused script
        // leaves the caller's vector as it was.
        std::vector<ScriptedEvent> events = {ScriptedEvent{}};
        std::string error;
        const std::string script = std::string("1 move 0 0\n# fine so far\n") + line + "\n";
        EXPECT_FALSE(ParseInputScript(script, events, error)) << line;
        EXPECT_THAT(error, HasSubstr("line 3: ")) << line;
        EXPECT_EQ(events.size(), 1u) << "untouched on failure: " << line;
    }
}

class ScriptedRunTest : public testing::Test {
protected:
    // The run and the queue are global, so each test starts clean and leaves nothing behind,
    // including any stepping clock a run installed.
    void SetUp() override {
        ResetSeams();
        ClearMessages();
    }
    void TearDown() override {
        ResetSeams();
        SetClockSource(nullptr);
        ClearMessages();
    }

    // One look into the queue; the ids of the messages it finds (with keysOnly, only the key
    // messages: the system may still be telling of the window).
    std::vector<uint32_t> Pump(bool keysOnly = false) {
        std::vector<uint32_t> ids;
        // Peeks until the queue reports nothing; with no window and no scripted keys due, a Pump
        // is a single look, which is what lets three Pumps below reach pass 3.
        for (Message message; PeekMessage(message);) {
            if (!keysOnly || message.id == kMessageKeyDown || message.id == kMessageKeyUp) {
                ids.push_back(message.id);
            }
        }
        return ids;
    }

    TempFolder folder;
};

TEST_F(ScriptedRunTest, TheEnvironmentSetsAScriptedRun) {
    folder.Write("session.txt", "2 key escape\n");
    const ScopedEnvironment script("ORVEX_SCRIPT", folder / "session.txt");
    const ScopedEnvironment step("ORVEX_STEP_CLOCK", "1");
    const ScopedEnvironment end("ORVEX_END", "4");
    const ScopedEnvironment seed("ORVEX_SEED", "4242");
    const ScopedEnvironment shots("ORVEX_SCREENSHOT", "3:/tmp/menu.png;90:/tmp/level.png");
    const ScopedEnvironment state("ORVEX_STATE", "7:/tmp/menu.txt");
    const ScopedEnvironment instance("ORVEX_INSTANCE", "orvex-e2e");
    // An empty result means no variable was malformed; the checks below then confirm each one
    // landed in Seams().
    EXPECT_TRUE(ReadSeamsFromEnvironment().empty());

    EXPECT_EQ(Seams().randomSeed, 4242u);
    EXPECT_EQ(Seams().instanceName, "orvex-e2e");
    ASSERT_EQ(Seams().screenshots.size(), 2u);
    EXPECT_EQ(Seams().screenshots[0].pass, 3);
    EXPECT_EQ(Seams().screenshots[0].path, "/tmp/menu.png");
    EXPECT_EQ(Seams().screenshots[1].pass, 90);
    EXPECT_EQ(Seams().screenshots[1].path, "/tmp/level.png");
    ASSERT_EQ(Seams().stateSnapshots.size(), 1u);
    EXPECT_EQ(Seams().stateSnapshots[0].pass, 7);
    EXPECT_EQ(Seams().stateSnapshots[0].path, "/tmp/menu.txt");
    EXPECT_EQ(Seams().endPass, 4);

    // The clock moves exactly one step per pass, and the quit comes at the end pass.
    const uint32_t start = Clock().Milliseconds();
    for (int pass = 1; pass <= 3; ++pass) {
        EXPECT_THAT(Pump(), ::testing::Not(::testing::Contains(kMessageQuit)));
    }
    EXPECT_EQ(Seams().pass, 3);
    // The start is read before pass 1 and three passes follow, so with ORVEX_STEP_CLOCK=1 the
    // clock has moved three steps, about 50 ms; the tolerance of 1 covers a step that is not a
    // whole number of milliseconds.
    EXPECT_NEAR(Clock().Milliseconds() - start, 50, 1);
    // The fourth look is pass 4, the end pass, and the quit is the only message it finds.
    EXPECT_THAT(Pump(), ElementsAre(kMessageQuit));
}

TEST_F(ScriptedRunTest, ScriptedEventsGoToTheLatestWindowAtTheirPass) {
    // The last argument 0 keeps any video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!InitVideo()) {
        GTEST_SKIP() << "no display";
    }
    ASSERT_TRUE(RegisterWindowClass("ScriptedRunTest", DefWindowProc));
    Window* window = CreateWindow("ScriptedRunTest", "ScriptedRunTest", 320, 200, false);
    ASSERT_NE(window, nullptr);
    // Clears the window's own messages so the loop's single peeks meet only the scripted keys.
    Pump(); // what the system says of the new window

    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript("2 keydown a\n4 keyup a\n", events, error));
    InstallScriptedRun(std::move(events), false);
    // One look into the queue is one pass.
    std::vector<std::string> seen;
    // Each iteration makes exactly one PeekMessage call, so the keys must surface at passes 2 and
    // 4 and be addressed to the window just created.
    for (int pass = 1; pass <= 5; ++pass) {
        Message message;
        if (PeekMessage(message) &&
            (message.id == kMessageKeyDown || message.id == kMessageKeyUp)) {
            EXPECT_EQ(message.window, window);
            seen.push_back(std::to_string(pass) +
                           (message.id == kMessageKeyDown ? " down" : " up"));
        }
    }
    EXPECT_THAT(seen, ElementsAre("2 down", "4 up"));

    DestroyWindow(window);
    UnregisterWindowClass("ScriptedRunTest");
}

TEST_F(ScriptedRunTest, SeedsGoToTheGameAtTheirPassAndAreNoEvents) {
    std::vector<ScriptedEvent> events;
    std::string error;
    // The lines are given out of order; the reseed calls below come sorted by pass, and the
    // largest 32-bit seed passes through intact.
    ASSERT_TRUE(ParseInputScript("3 seed 4294967295\n2 seed 17\n", events, error)) << error;
    std::vector<std::string> seeds;
    Seams().reseed = [&](uint32_t seed) {
        seeds.push_back(std::to_string(Seams().pass) + ": " + std::to_string(seed));
    };
    InstallScriptedRun(std::move(events), false);
    for (int pass = 1; pass <= 4; ++pass) {
        // Seeds reach the game only through reseed, so no key message appears on any pass.
        EXPECT_THAT(Pump(true), ::testing::IsEmpty());
    }
    EXPECT_THAT(seeds, ElementsAre("2: 17", "3: 4294967295"));
}

// A game-seed waits for the next mini-game's load, where it restarts the generator once; the one
// given later waits for the load after.
TEST_F(ScriptedRunTest, AGameSeedRestartsTheGeneratorAsTheNextMiniGameLoadsOnly) {
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript("2 game-seed 4294967295\n4 game-seed 9\n", events, error))
        << error;
    std::vector<std::string> seeds;
    Seams().reseed = [&](uint32_t seed) {
        seeds.push_back(std::to_string(Seams().pass) + ": " + std::to_string(seed));
    };
    InstallScriptedRun(std::move(events), false);
    for (int pass = 1; pass <= 3; ++pass) {
        EXPECT_THAT(Pump(true), ::testing::IsEmpty());
    }
    // By pass 3 the first game-seed is due but is held back, so it waits for a load; the second is
    // not yet due.
    EXPECT_THAT(seeds, ::testing::IsEmpty()) << "not before a mini-game loads";
    NoteMiniGameLoading();
    // Only the first of these two loads takes the waiting seed, at pass 3; the second finds none
    // waiting and adds nothing.
    NoteMiniGameLoading();
    // This look is pass 4, where game-seed 9 becomes due and is held for the next load.
    EXPECT_THAT(Pump(true), ::testing::IsEmpty());
    NoteMiniGameLoading();
    EXPECT_THAT(seeds, ElementsAre("3: 4294967295", "4: 9"));
}

TEST_F(ScriptedRunTest, AMalformedVariableIsNamedAndSetsNothing) {
    struct Case {
        const char* variable;
        const char* value;
        const char* named; // the start of the error entry
    };
    // Among the refused values: an end pass of 0, a pair with no path, a trailing separator, a
    // clock step other than 1 and an empty instance name.
    const Case cases[] = {
        {"ORVEX_SEED", "abc", "ORVEX_SEED"},
        {"ORVEX_SEED", "99999999999", "ORVEX_SEED"},
        {"ORVEX_END", "0", "ORVEX_END"},
        {"ORVEX_END", "soon", "ORVEX_END"},
        {"ORVEX_SCREENSHOT", "5", "ORVEX_SCREENSHOT"},
        {"ORVEX_SCREENSHOT", "5:", "ORVEX_SCREENSHOT"},
        {"ORVEX_SCREENSHOT", "x:menu.png", "ORVEX_SCREENSHOT"},
        {"ORVEX_SCREENSHOT", "5:a.png;", "ORVEX_SCREENSHOT"},
        {"ORVEX_STATE", "5", "ORVEX_STATE"},
        {"ORVEX_STATE", "x:state.txt", "ORVEX_STATE"},
        {"ORVEX_STEP_CLOCK", "2", "ORVEX_STEP_CLOCK"},
        {"ORVEX_NO_PIXELS", "yes", "ORVEX_NO_PIXELS"},
        {"ORVEX_PIXELS_ON_READ", "on", "ORVEX_PIXELS_ON_READ"},
        {"ORVEX_INSTANCE", "", "ORVEX_INSTANCE"},
        {"ORVEX_SCRIPT", "/nonexistent/session.txt", "ORVEX_SCRIPT: no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        ResetSeams();
        const ScopedEnvironment variable(c.variable, c.value);
        const std::vector<std::string> malformed = ReadSeamsFromEnvironment();
        // Exactly one entry per bad variable, and none of the checks below may find a seam set as
        // a result.
        ASSERT_EQ(malformed.size(), 1u);
        EXPECT_THAT(malformed[0], ::testing::StartsWith(c.named));
        EXPECT_FALSE(Seams().randomSeed);
        EXPECT_FALSE(Seams().endPass);
        EXPECT_TRUE(Seams().screenshots.empty());
        EXPECT_TRUE(Seams().stateSnapshots.empty());
        EXPECT_FALSE(Seams().eventSource);
        EXPECT_FALSE(Seams().noPixels);
        EXPECT_FALSE(Seams().pixelsOnRead);
    }
    folder.Write("bad.txt", "1 move 1 2\n2 dance\n");
    ResetSeams();
    const ScopedEnvironment script("ORVEX_SCRIPT", folder / "bad.txt");
    // A bad script line is reported with the variable, the script's own line number and the
    // reason.
    EXPECT_THAT(ReadSeamsFromEnvironment(), ElementsAre("ORVEX_SCRIPT: line 2: unknown event"));
    EXPECT_FALSE(Seams().eventSource);
}

TEST_F(ScriptedRunTest, ANormalStartCountsNothing) {
    // With none of the variables set, nothing is reported and no seam is switched on.
    EXPECT_TRUE(ReadSeamsFromEnvironment().empty());
    EXPECT_FALSE(Seams().eventSource);
    EXPECT_FALSE(Seams().randomSeed);
    EXPECT_FALSE(Seams().endAfterFirstFrame);
    EXPECT_FALSE(Seams().noPixels);
}

TEST_F(ScriptedRunTest, TheSwitchesOfPixelsAreAskedForWithOne) {
    const struct {
        const char* variable;
        // A pointer to member lets one loop check every switch against the one that was set.
        bool PlatformSeams::*seam;
    } switches[] = {{"ORVEX_NO_PIXELS", &PlatformSeams::noPixels},
                    {"ORVEX_PIXELS_ON_READ", &PlatformSeams::pixelsOnRead},
                    {"ORVEX_DRAW_AS_ASKED", &PlatformSeams::drawAsAsked}};
    for (const auto& asked : switches) {
        for (const char* value : {"1", "0"}) {
            SCOPED_TRACE(std::string(asked.variable) + "=" + value);
            ResetSeams();
            const ScopedEnvironment variable(asked.variable, value);
            EXPECT_TRUE(ReadSeamsFromEnvironment().empty());
            const bool on = std::string(value) == "1";
            for (const auto& other : switches) {
                // "1" turns on only the switch asked for; "0" is accepted and leaves all three
                // off.
                EXPECT_EQ(Seams().*other.seam, on && other.seam == asked.seam) << other.variable;
            }
        }
    }
}

TEST_F(ScriptedRunTest, TheEndCanBeTheFirstFrame) {
    const ScopedEnvironment end("ORVEX_END", "first-frame");
    EXPECT_TRUE(ReadSeamsFromEnvironment().empty());
    // "first-frame" is a word the variable accepts rather than a pass number, so it sets
    // endAfterFirstFrame and leaves endPass empty.
    EXPECT_TRUE(Seams().endAfterFirstFrame);
    EXPECT_FALSE(Seams().endPass);
}

} // namespace
