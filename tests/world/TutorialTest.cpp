// The tutorial objects of the levels: the script state written back with the scene, the level
// system's list of them, and the glyph-stone hint.

#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/KeyboardSystem.h"
#include "engine/MouseState.h"
#include "platform/os/Messages.h"
#include "tests/world/WorldFixture.h"
#include "world/GlyphstoneTutorial.h"
#include "world/NormalLevelSystem.h"
#include "world/Tutorial.h"
#include "world/WorldClasses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace {

class Tutorials : public WorldTest {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
        RegisterWorldClasses();
        WorldTest::SetUp();
        Mouse = MouseState();
        WriteData("scripts/objects.txt",
                  "(Final (Tutorial) (Glyph glyphstoneTutorial (POSI) (KEYB)))");
        WriteData("gfx/interface/ui_arrows.ani", "(emptyAnim tutorial)\n");
        WriteData("gfx/puzzles/slyder1_arrows.ani", "(emptyAnim exit_down)\n");
        TestWorld().setOverlayResult = [this](int32_t result) {
            hookCalls.push_back("overlay " + std::to_string(result));
        };
        TestWorld().skipDialoguePage = [this] { hookCalls.push_back("skip"); };
        TestWorld().setDialogueResult = [this](int32_t result) {
            hookCalls.push_back("dialogue " + std::to_string(result));
        };
    }

    void TearDown() override {
        Mouse = MouseState();
        WorldTest::TearDown();
    }

    // The game level with a scene of these object entries.
    Level& Scene(const std::string& objects) {
        WriteData("levels/t.txt", "(Meta (Name t) (levelPath levels\\t.txt))\n(Objects " +
                                      objects + ")\n");
        Level& level = MakeGameLevel();
        level.LoadScene("levels/t.txt", true);
        return level;
    }
    template <typename T>
    static T& First(Level& level) {
        for (const auto& object : level.Objects()) {
            if (auto* found = dynamic_cast<T*>(object.get())) {
                return *found;
            }
        }
        throw Exception("none");
    }
    // Updates the hint for that long, a step at a time, until it ends.
    static void RunFor(glyphstoneTutorial& hint, float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)) && !hint.dead; ++i) {
            if (!hint.Update(kStep)) {
                hint.dead = true;
            }
        }
    }
    // The window's pointer moves there.
    static void Move(int x, int y) {
        Mouse.OnWindowMessage(kMessageMouseMove, 0, PackPoint(x, y));
    }
    static std::string Written(const Object& object) {
        std::ostringstream out;
        object.WriteDefinition(out);
        return out.str();
    }
};

TEST_F(Tutorials, TheScriptStateIsWrittenBackAndReadsBackTheSame) {
    struct Case {
        const char* what;
        const char* data;
        const char* written;
    };
    const Case cases[] = {
        {"every key", "(file t\\a.txt) (number 3) (next 4) (event OPEN) (oevent SHUT) "
                      "(oevent GONE) (stop 1) (arrow 10 20.5) (arrow -3 4) (trueTutorial 0)",
         "(file t\\a.txt)\n(number 3)\n(next 4)\n(event OPEN)\n(oevent SHUT)\n(oevent GONE)\n"
         "(stop 1)\n(arrow 10 20.5)\n(arrow -3 4)\n"},
        {"next 0 and no event", "(file a.txt) (next 0) (event \"\")",
         "(file a.txt)\n(number 0)\n"},
        {"texts a reader would split", "(file \"my tips.txt\") (oevent \"a(b\")",
         "(file \"my tips.txt\")\n(number 0)\n(oevent \"a(b\")\n"},
        {"nothing", "", "(file \"\")\n(number 0)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartAgain();
        Level& level = Scene(std::string("(Tutorial (Data ") + c.data + "))");
        const std::string written = Written(First<Tutorial>(level));
        EXPECT_EQ(written, c.written);
        // Read back from what was written, one list a line, it writes the same again.
        std::string lists = written;
        std::replace(lists.begin(), lists.end(), '\n', ' ');
        Level& again = Scene("(Tutorial (Data " + lists + "))");
        EXPECT_EQ(Written(First<Tutorial>(again)), written);
    }
}

TEST_F(Tutorials, TheLevelSystemHidesItsTutorialsAndForgetsThoseThatGo) {
    Level& level = Scene("(Tutorial (Data (arrow 1 2))) (Tutorial)");
    ASSERT_NE(level.levelSystem, nullptr);
    EXPECT_EQ(level.levelSystem->tutorials.size(), 2u);
    EXPECT_EQ(std::count(hookCalls.begin(), hookCalls.end(), "overlay 1"), 2);
    EXPECT_FALSE(First<Tutorial>(level).shown);

    level.DestroyObject(&First<Tutorial>(level));
    EXPECT_EQ(level.levelSystem->tutorials.size(), 1u);
    hookCalls.clear();
    level.levelSystem->Clear();
    EXPECT_TRUE(level.levelSystem->tutorials.empty());
    EXPECT_EQ(std::count(hookCalls.begin(), hookCalls.end(), "overlay 1"), 1);
}

// The player's first click on the hint closes it, however soon it comes: the press that was held
// as the hint's dialogue opened never reaches it (the mouse hides it until it is let go).
TEST_F(Tutorials, TheGlyphstoneHintGoesWithTheFirstClickAndHandsItOn) {
    MakeProfile(0, "Ann");
    Level& level = Scene("(Glyph (visName hint))");
    glyphstoneTutorial& hint = First<glyphstoneTutorial>(level);
    RunFor(hint, 1.1f);
    EXPECT_FLOAT_EQ(hint.appear, 1.0f);
    Move(300, 200);
    RunFor(hint, kStep);
    hint.OnMessage(nullptr, FourCC("LMBD"), KeyboardSystem::kPressed);
    EXPECT_TRUE(hint.closing) << "a click a second after the hint showed";
    EXPECT_THAT(hookCalls, ::testing::Contains("skip"));
    // The game's pointer is held where the click was while the hint goes.
    Move(900, 450);
    RunFor(hint, kStep);
    EXPECT_FLOAT_EQ(Mouse.x, 300.0f);
    EXPECT_FLOAT_EQ(Mouse.y, 200.0f);
    EXPECT_FALSE(hint.dead);
    RunFor(hint, 0.5f);
    EXPECT_TRUE(hint.dead);
    EXPECT_THAT(hookCalls, ::testing::Contains("dialogue 1"));
    EXPECT_EQ(CurrentPlayer->GetFlag("t:hint_killed"), 1);
    // Gone, it gives the pointer back where the player's is: a click with no move after it
    // is taken there, not where the hint was clicked away.
    EXPECT_FLOAT_EQ(Mouse.x, 900.0f);
    EXPECT_FLOAT_EQ(Mouse.y, 450.0f);
    // The click that closed it is the location's too, handed on as the hint goes: the line
    // showing over the location does not eat the click on what lies beneath it.
    EXPECT_TRUE(Mouse.TakeHandedOnPress());
}

// While the hint goes it takes no click: a press then is the location's. The hint goes in the
// step of the press, and the press is handed on to the location with the pointer where it is.
TEST_F(Tutorials, APressWhileTheGlyphstoneHintClosesEndsItAndIsHandedOn) {
    MakeProfile(0, "Ann");
    Level& level = Scene("(Glyph (visName hint))");
    glyphstoneTutorial& hint = First<glyphstoneTutorial>(level);
    RunFor(hint, 2.1f);
    Move(300, 200);
    hint.OnMessage(nullptr, FourCC("LMBD"), KeyboardSystem::kPressed);
    RunFor(hint, 0.1f);
    ASSERT_FALSE(hint.dead);
    Move(120, 640);
    hint.OnMessage(nullptr, FourCC("LMBD"), KeyboardSystem::kPressed);
    RunFor(hint, kStep);
    EXPECT_TRUE(hint.dead) << "gone in the step of the press";
    EXPECT_THAT(hookCalls, ::testing::Contains("dialogue 1"));
    EXPECT_TRUE(Mouse.TakeHandedOnPress());
    EXPECT_FLOAT_EQ(Mouse.x, 120.0f);
    EXPECT_FLOAT_EQ(Mouse.y, 640.0f);
}

} // namespace
