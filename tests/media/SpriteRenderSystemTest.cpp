/*
 * Checks the sprite render system through the scene fixture. Each test builds objects from text
 * descriptions with a POSI and an SPRT chunk and binds them to the two animations of s.ani. It
 * then reads back what the renderer recorded in script. Draws are compared by the x of their first
 * vertex, so a pass's output reduces to a list of sprite positions in drawing order. The tests
 * cover which pass draws which sprite, depth sorting, pixel snapping, rotation, alpha and show
 * delay, key parsing, random file choice, collision regions, and the render states set around one
 * draw and put back after it.
 */
#include "media/SpriteRenderSystem.h"

#include "engine/FourCC.h"
#include "engine/Random.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/media/RenderSceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class SpriteRenderSystemTest : public RenderSceneTest {
protected:
    void SetUp() override {
        RenderSceneTest::SetUp();
        // pic.png is 64 x 32; every frame is 16 x 8 with its pivot at its top-left corner.
        Write("s.ani", "(fileAnim idle (frame pic.png 0 0 16 8 0 0))\n"
                       "(fileAnim walk (fps 60) (frame pic.png 16 0 16 8 0 0)"
                       " (frame pic.png 32 0 16 8 0 0))\n");
        // The system is looked up once by its four-character code, and every pass and Update call
        // in the tests goes through this pointer.
        system = scene->FindSystem(FourCC("SPRT"));
    }

    // A sprite of s.ani at (x, 100) with more keys.
    Object* Sprite(float x, const std::string& keys = "") {
        // The position goes through std::to_string, so 10 is written as 10.000000. The extra keys
        // land inside the SPRT list and are read as sprite keys.
        return Add("(thing (POSI (position " + std::to_string(x) + " 100)) (SPRT (file s.ani) " +
                   keys + "))");
    }

    static SpriteRenderChunk& SpriteOf(Object* object) {
        return ChunkOf<SpriteRenderChunk>(object, "SPRT");
    }

    // The x of every quad drawn by the pass, in drawing order.
    std::vector<int> DrawnBy(const std::function<void()>& pass) {
        script.draws.clear();
        pass();
        std::vector<int> xs;
        for (const RecordedDraw& draw : script.draws) {
            // Recorded vertices sit half a pixel up and left of where the sprite lands, so adding
            // 0.5 recovers the spot: a first vertex at 9.5 reports 10.
            xs.push_back(static_cast<int>(std::lround(draw.vertices[0].x + 0.5f)));
        }
        return xs;
    }

    System* system = nullptr;
};

// An unmarked sprite draws only in Render, preRender moves it to PreRender and postRender moves it
// to PostRender. afterAllRender adds AfterRender and keeps Render unless preRender or postRender
// took it away: 40 is in both, 50 and 80 are not. Alpha 0 and visible false keep 60 and 70 out of
// every pass.
TEST_F(SpriteRenderSystemTest, EachPassDrawsTheSpritesMarkedForIt) {
    Sprite(10);
    Sprite(20, "(preRender 1)");
    Sprite(30, "(postRender 1)");
    Sprite(40, "(afterAllRender 1)");
    Sprite(50, "(preRender 1) (afterAllRender 1)");
    Sprite(60, "(alpha 0)");
    SpriteOf(Sprite(70)).visible = false;
    Sprite(80, "(postRender 1) (afterAllRender 1)");

    EXPECT_THAT(DrawnBy([&] { system->PreRender(); }), ElementsAre(20, 50));
    EXPECT_THAT(DrawnBy([&] { system->Render(); }), ElementsAre(10, 40));
    EXPECT_THAT(DrawnBy([&] { system->PostRender(); }), ElementsAre(30, 80));
    EXPECT_THAT(DrawnBy([&] { system->AfterRender(); }), ElementsAre(40, 50, 80));
}

// Depths draw in rising order with nan before every number: -1 comes before 5, and the two sprites
// at 5 keep the order they were added in.
TEST_F(SpriteRenderSystemTest, DepthOrdersTheSpritesAndEqualDepthsKeepTheirOrder) {
    Object* first = Sprite(10, "(zOrder 5)");
    Sprite(20, "(zOrder 5)");
    Sprite(30, "(zOrder -1)");
    Sprite(40, "(zOrder nan)");
    const auto frame = [&] {
        system->PreRender();
        system->Render();
    };
    EXPECT_THAT(DrawnBy(frame), ElementsAre(40, 30, 10, 20));
    // Lifting the first sprite just above 5 is enough to move it behind its twin.
    SpriteOf(first).zOrder = 5.001f;
    EXPECT_THAT(DrawnBy(frame), ElementsAre(40, 30, 20, 10));
    // The depth is the renderer's depth too.
    EXPECT_FLOAT_EQ(script.draws.back().vertices[0].z, 5.001f);
}

// At scale 1 the position 10.7, 100.2 drops to 10, 100 rather than rounding to 11. A shift of 3.5,
// 4 still lands on the whole pixels 14, 104, while at scale 2 the fractions stay.
TEST_F(SpriteRenderSystemTest, AtScaleOneSpritesSnapToWholePixels) {
    struct Case {
        const char* keys;
        float x, y;
    };
    for (const Case& c : {Case{"", 10.0f, 100.0f}, Case{"(shift 3.5 4)", 14.0f, 104.0f},
                          Case{"(scale 2)", 10.7f, 100.2f}}) {
        SCOPED_TRACE(c.keys);
        Object* sprite = Add("(thing (POSI (position 10.7 100.2)) (SPRT (file s.ani) " +
                             std::string(c.keys) + "))");
        script.draws.clear();
        SpriteOf(sprite).Draw();
        ASSERT_EQ(script.draws.size(), 1u);
        EXPECT_FLOAT_EQ(script.draws[0].vertices[0].x + 0.5f, c.x);
        EXPECT_FLOAT_EQ(script.draws[0].vertices[0].y + 0.5f, c.y);
        // Removes each case's sprite so the next case starts with a fresh object.
        scene->DestroyObject(sprite);
    }
}

TEST_F(SpriteRenderSystemTest, TheSpriteTurnsWithItsPosition) {
    Object* sprite = Add("(thing (POSI (position 200 100) (rotation 90)) (SPRT (file s.ani)))");
    script.draws.clear();
    SpriteOf(sprite).Draw();
    ASSERT_EQ(script.draws.size(), 1u);
    // A quarter turn about the top-left corner: the top-right corner goes down.
    EXPECT_NEAR(script.draws[0].vertices[1].x + 0.5f, 200.0f, 1e-3);
    // Unturned, this corner would be at 216, 100; the 16-pixel top edge now runs straight down
    // from 200, 100.
    EXPECT_NEAR(script.draws[0].vertices[1].y + 0.5f, 116.0f, 1e-3);
}

// While alpha is 0, one Update leaves walk on frame 0 and Render skips the sprite. Once alpha is
// 1, the same step moves it to frame 1 and it is drawn.
TEST_F(SpriteRenderSystemTest, ATransparentSpriteIsNeitherDrawnNorAnimated) {
    Object* sprite = Sprite(10, "(animName walk) (alpha 0)");
    SpriteRenderChunk& chunk = SpriteOf(sprite);
    system->Update(kStep);
    EXPECT_EQ(chunk.player.CurrentFrame(), 0);
    EXPECT_THAT(DrawnBy([&] { system->Render(); }), IsEmpty());
    chunk.alpha = 1.0f;
    system->Update(kStep);
    EXPECT_EQ(chunk.player.CurrentFrame(), 1);
    EXPECT_THAT(DrawnBy([&] { system->Render(); }), ElementsAre(10));
}

// The delay keeps visible false for the first two steps and sets it true on the third, where it
// stays.
TEST_F(SpriteRenderSystemTest, AShowDelayHidesTheSpriteUntilItRunsOut) {
    SpriteRenderChunk& chunk = SpriteOf(Sprite(10));
    chunk.showDelay = 0.05f;
    std::vector<bool> visible;
    for (int step = 0; step < 4; ++step) {
        system->Update(kStep);
        visible.push_back(chunk.visible);
    }
    EXPECT_THAT(visible, ElementsAre(false, false, true, true));
}

// blending 3 is read as the alpha-test mode and alphaBlend 0 turns blending off. The unknown key
// is passed over without disturbing the keys around it.
TEST_F(SpriteRenderSystemTest, KeysBindAndPlayTheAnimation) {
    Object* sprite = Sprite(10, "(animName walk) (visualName wand) (alphaTestingValue 90)"
                                "(blending 3) (alphaBlend 0) (unknown 5)");
    const SpriteRenderChunk& chunk = SpriteOf(sprite);
    EXPECT_EQ(chunk.player.GetFileName(), "s.ani");
    EXPECT_EQ(chunk.player.CurrentAnimName(), "walk");
    EXPECT_EQ(chunk.visualCode, FourCC("wand"));
    EXPECT_EQ(chunk.alphaTestingValue, 90);
    EXPECT_EQ(chunk.blending, SpriteRenderChunk::kBlendAlphaTest);
    EXPECT_FALSE(chunk.alphaBlend);
    // A visual name shorter than four characters still yields a code.
    EXPECT_EQ(SpriteOf(Sprite(20, "(visualName abc)")).visualCode, 0x61626300u);

    // "file" restarts at the first animation even for the file already bound.
    Object* again = Sprite(30, "(animName walk) (file s.ani)");
    EXPECT_EQ(SpriteOf(again).player.CurrentIndex(), 0);
}

// Seeding twice makes the Add draw the same first number as expected. The chosen file is therefore
// Random() % 3 over the rfile entries in key order. The file key between them loses because the
// choice is made after all keys are read.
TEST_F(SpriteRenderSystemTest, OneOfTheRandomFilesIsChosenAfterAllKeys) {
    Write("r0.ani", "(emptyAnim zero)\n");
    Write("r1.ani", "(emptyAnim one)\n");
    Write("r2.ani", "(emptyAnim two)\n");
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SeedRandom(seed);
        const int32_t expected = Random() % 3;
        SeedRandom(seed);
        Object* sprite = Add("(thing (POSI) (SPRT (rfile r0.ani) (file s.ani) (rfile r1.ani)"
                             "(rfile r2.ani)))");
        EXPECT_EQ(SpriteOf(sprite).player.GetFileName(), "r" + std::to_string(expected) + ".ani");
    }
}

// The region is the first frame of walk measured from its pivot, 16 by 8 from 0, 0. Neither the
// frame's place in pic.png (x 16) nor the object's position 5, 5 shows in it.
TEST_F(SpriteRenderSystemTest, RegionFromSpriteTakesTheFirstFrame) {
    Object* object = Add("(thing (POSI (position 5 5)) (SPRT (file s.ani)) (COLI)"
                         " (regionFromSprite walk))");
    const CollisionChunk& collision = ChunkOf<CollisionChunk>(object, "COLI");
    EXPECT_EQ(collision.left, 0.0f);
    EXPECT_EQ(collision.top, 0.0f);
    EXPECT_EQ(collision.right, 16.0f);
    EXPECT_EQ(collision.bottom, 8.0f);
}

// With no file key there is no animation to draw, so neither pass records a quad.
TEST_F(SpriteRenderSystemTest, AnUnboundSpriteDrawsNothing) {
    Add("(thing (POSI (position 10 10)) (SPRT (alpha 1)))");
    EXPECT_THAT(DrawnBy([&] {
                    system->PreRender();
                    system->Render();
                }),
                IsEmpty());
}

// One render-state case: the sprite keys, the texture addressing forced onto the chunk, and the
// state calls expected before and after the draw, in order.
struct StateCase {
    const char* name;
    std::string keys;
    int32_t addressing;
    std::vector<std::string> before;
    std::vector<std::string> after;
};

// Lets googletest print a case by its name instead of its raw bytes.
void PrintTo(const StateCase& c, std::ostream* out) {
    *out << c.name;
}

class SpriteStates : public SpriteRenderSystemTest,
                     public testing::WithParamInterface<StateCase> {};

TEST_P(SpriteStates, AreSetBeforeTheDrawAndRestoredAfterIt) {
    const StateCase& c = GetParam();
    SpriteRenderChunk& chunk = SpriteOf(Sprite(10, c.keys));
    chunk.textureAddressing = c.addressing;
    script.calls.clear();
    chunk.Draw();
    std::vector<std::string> before;
    std::vector<std::string> after;
    bool drawn = false;
    // Splits the recorded calls at the first DrawPrimitive. Calls of any other kind are ignored,
    // so only render and texture-stage states are compared.
    for (const std::string& call : script.calls) {
        if (call.starts_with("DrawPrimitive")) {
            drawn = true;
        } else if (call.starts_with("SetRenderState") || call.starts_with("SetTextureStage")) {
            (drawn ? after : before).push_back(call);
        }
    }
    ASSERT_TRUE(drawn);
    EXPECT_THAT(before, ElementsAreArray(c.before));
    EXPECT_THAT(after, ElementsAreArray(c.after));
}

// These are the calls addressing 2 makes before a draw in every case that uses it; nothing puts
// them back afterwards.
const std::vector<std::string> kMirror = {"SetTextureStageState 0 AddressU 2",
                                          "SetTextureStageState 0 AddressV 2"};

// The addressing calls go first, so a blend mode's states follow them before the draw.
std::vector<std::string> Mirrored(std::vector<std::string> calls) {
    calls.insert(calls.begin(), kMirror.begin(), kMirror.end());
    return calls;
}

// Each after list puts back what its case changed. Alpha test sets AlphaFunc before AlphaRef but
// restores AlphaRef first, and clamped addressing 1 is set and restored on both axes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteStates,
    testing::Values(
        StateCase{"plain", "", 2, kMirror, {}},
        StateCase{"additive",
                  "(blending 1)",
                  2,
                  Mirrored({"SetRenderState SrcBlend 5", "SetRenderState DestBlend 2"}),
                  {"SetRenderState SrcBlend 5", "SetRenderState DestBlend 6"}},
        StateCase{"subtract",
                  "(blending 2)",
                  2,
                  Mirrored({"SetRenderState BlendOp 3"}),
                  {"SetRenderState BlendOp 1"}},
        StateCase{"alpha test",
                  "(blending 3) (alphaTestingValue 100)",
                  2,
                  Mirrored({"SetRenderState AlphaBlendEnable 0", "SetRenderState AlphaTestEnable 1",
                            "SetRenderState AlphaFunc 5", "SetRenderState AlphaRef 100"}),
                  {"SetRenderState AlphaBlendEnable 1", "SetRenderState AlphaTestEnable 0",
                   "SetRenderState AlphaRef 8", "SetRenderState AlphaFunc 7"}},
        StateCase{"no alpha blending",
                  "(alphaBlend 0)",
                  2,
                  Mirrored({"SetRenderState AlphaBlendEnable 0"}),
                  {"SetRenderState AlphaBlendEnable 1"}},
        StateCase{"clamped",
                  "",
                  1,
                  {"SetTextureStageState 0 AddressU 3", "SetTextureStageState 0 AddressV 3"},
                  {"SetTextureStageState 0 AddressU 1", "SetTextureStageState 0 AddressV 1"}},
        StateCase{"an unknown mode is plain", "(blending 7)", 2, kMirror, {}}));

} // namespace
