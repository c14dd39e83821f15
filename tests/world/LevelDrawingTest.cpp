/*
 * Tests how NormalLevelSystem draws a level. Covered are the blurred background a mini-game
 * captures and draws behind itself, the lens view's own capture, the developer text and how
 * LensCopyAround cuts the lens square to the screen. The fixture sets up a data folder with empty
 * object and gesture scripts, starts the recording renderer and loads a game level, with a
 * mini-game level made modal over it. TearDown clears both globals before clearing the levels.
 */
#include "engine/Application.h"
#include "engine/FileSystem.h"
#include "media/Renderer.h"
#include "tests/media/MediaTestSupport.h"
#include "world/Level.h"
#include "world/NormalLevelSystem.h"
#include "world/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

// A game level and a mini-game level over it, on the recording renderer.
class LevelDrawing : public RecordingMediaTest {
protected:
    void SetUp() override {
        RecordingMediaTest::SetUp();
        folder.MakeFolder("data");
        folder.Write("data/scripts/objects.txt", "");
        folder.Write("data/gestures.txt", "");
        Files.SetDataFolder("data");
        InitRenderer();
        game.Load();
        miniGame.Load();
        GameLevel = &game;
        ModalLevel = &miniGame;
    }
    void TearDown() override {
        GameLevel = nullptr;
        ModalLevel = nullptr;
        game.Clear();
        miniGame.Clear();
        RecordingMediaTest::TearDown();
    }

    // Every back-buffer copy the renderer records counts as one capture.
    int Copies() const {
        return static_cast<int>(std::count(script.calls.begin(), script.calls.end(),
                                           std::string("CopyBackBufferToTexture")));
    }
    // The quads drawn with the capture's texture coordinates (the lower quarter left out).
    std::vector<RecordedDraw> CaptureQuads() const {
        std::vector<RecordedDraw> quads;
        for (const RecordedDraw& draw : script.draws) {
            // The capture quad is recognised by a texture v of 0.75, the edge of the captured
            // area, which leaves out the lowest quarter of the texture.
            if (draw.vertices.size() == 4 &&
                std::any_of(draw.vertices.begin(), draw.vertices.end(),
                            [](const GfxVertex& v) { return v.v == 0.75f; })) {
                quads.push_back(draw);
            }
        }
        return quads;
    }

    Level game;
    Level miniGame;
};

TEST_F(LevelDrawing, TheMiniGameCapturesTheBlurredScreenOnceAndDrawsItAtItsAlpha) {
    miniGame.renderBluredBackground = true;
    game.levelSystem->PostRender();
    EXPECT_EQ(Copies(), 0) << "the game level never captures";
    // Only the level that wants a blurred background copies the screen, and it does so on its
    // first PostRender only, while its capture texture is still invalid.
    miniGame.levelSystem->PostRender();
    EXPECT_EQ(Copies(), 1);
    ASSERT_TRUE(miniGame.levelSystem->captureTexture.valid);
    miniGame.levelSystem->PostRender();
    EXPECT_EQ(Copies(), 1) << "captured once";

    miniGame.blurredBackgroundAlpha = 0.5f;
    miniGame.levelSystem->Render();
    const std::vector<RecordedDraw> quads = CaptureQuads();
    ASSERT_EQ(quads.size(), 1u);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const GfxVertex& v : quads[0].vertices) {
        // An alpha of 0.5 becomes 127 in the vertex colour's top byte, because 0.5 × 255 = 127.5
        // is cut down to 127.
        EXPECT_EQ(v.diffuse >> 24, 127u);
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::min(top, v.y);
        bottom = std::max(bottom, v.y);
    }
    EXPECT_EQ(right - left, 1024.0f) << "the whole screen";
    EXPECT_EQ(bottom - top, 768.0f);
    // Drawn over whatever depth is there, without writing depth, and both set back after.
    const auto at = [this](const char* call) {
        return std::find(script.calls.begin(), script.calls.end(), std::string(call)) -
               script.calls.begin();
    };
    // The depth function set to 8 for the quad comes before the switch back to 4.
    EXPECT_LT(at("SetRenderState ZFunc 8"), at("SetRenderState ZFunc 4"));

    // Without a mini-game the capture is not drawn.
    ModalLevel = nullptr;
    script.draws.clear();
    miniGame.levelSystem->Render();
    EXPECT_TRUE(CaptureQuads().empty());
}

TEST_F(LevelDrawing, WithoutTheBlurredBackgroundFlagNothingIsCaptured) {
    miniGame.levelSystem->PostRender();
    EXPECT_EQ(Copies(), 0);
    EXPECT_FALSE(miniGame.levelSystem->captureTexture.valid);
}

TEST_F(LevelDrawing, ClearingTheLevelLetsTheCaptureGo) {
    miniGame.renderBluredBackground = true;
    miniGame.levelSystem->lensOff = false;
    miniGame.levelSystem->PostRender();
    EXPECT_EQ(Copies(), 1) << "only the capture: the lens view is drawn apart, before the HUD";
    // The lens view makes its own copy, separate from the capture, so the copy count reaches 2.
    miniGame.levelSystem->DrawLensView();
    ASSERT_TRUE(miniGame.levelSystem->captureTexture.valid);
    ASSERT_TRUE(miniGame.levelSystem->lensTexture.valid);
    EXPECT_EQ(Copies(), 2) << "the capture and the lens";
    // Clearing the level releases both textures and switches the lens off.
    miniGame.Clear();
    EXPECT_FALSE(miniGame.levelSystem->captureTexture.valid);
    EXPECT_FALSE(miniGame.levelSystem->lensTexture.valid);
    EXPECT_TRUE(miniGame.levelSystem->lensOff);
}

TEST_F(LevelDrawing, DeveloperModeShowsThePlayersEnergyAndLastLevel) {
    Player player;
    player.AddEnergy(3, false);
    CurrentPlayer = &player;
    // With developer mode off the PostRender draws no text; with it on, exactly two lines are
    // drawn.
    for (const bool devMode : {false, true}) {
        DevMode = devMode;
        script.texts.clear();
        game.levelSystem->PostRender();
        std::vector<std::string> expected;
        if (devMode) {
            expected = {"player energy: 3/" + std::to_string(player.GetEnergyMax()),
                        "last visited: " + player.GetLastLevelId()};
        }
        EXPECT_EQ(script.texts, expected);
    }
    DevMode = false;
    CurrentPlayer = nullptr;
}

struct LensCase {
    float mouseX;
    float mouseY;
    PixelRect source;
    int targetX;
    int targetY;
};

TEST(LensCopy, TakesThePixelsAroundTheMouseCutToTheScreen) {
    // The lens is a 256-pixel square centred on the mouse and cut to the 1024 × 768 screen. For
    // example, at (100, 50) the square starts at (-28, -78); it is cut to a 228 × 178 source at
    // (0, 0) and drawn 28 and 78 pixels into the lens. At (-200, 300) the cut width is 0.
    const LensCase cases[] = {
        {512.0f, 384.0f, {384, 256, 256, 256}, 0, 0},
        {100.0f, 50.0f, {0, 0, 228, 178}, 28, 78},
        {1000.0f, 700.0f, {872, 572, 152, 196}, 0, 0},
        {-200.0f, 300.0f, {0, 172, 0, 256}, 256, 0},
        {5000.0f, 1e30f, {1024, 768, 0, 0}, 0, 0},
        {std::numeric_limits<float>::quiet_NaN(), 384.0f, {0, 256, 0, 256}, 512, 0},
    };
    for (const LensCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mouseX) + ", " + std::to_string(c.mouseY));
        const NormalLevelSystem::LensCopy copy =
            NormalLevelSystem::LensCopyAround(c.mouseX, c.mouseY);
        EXPECT_EQ(copy.source, c.source);
        // An empty source is never drawn, so only non-empty cuts must also fit inside the lens.
        if (copy.source.width > 0 && copy.source.height > 0) {
            EXPECT_EQ(copy.targetX, c.targetX);
            EXPECT_EQ(copy.targetY, c.targetY);
            EXPECT_LE(copy.targetX + copy.source.width, NormalLevelSystem::kLensSize);
            EXPECT_LE(copy.targetY + copy.source.height, NormalLevelSystem::kLensSize);
        }
    }
}

} // namespace
