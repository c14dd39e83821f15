// The menu-screen effects and the cut-scene manager, on layers loaded from small screen files.

#include "engine/Exception.h"
#include "engine/FourCC.h"
#include "engine/Input.h"
#include "engine/PositionSystem.h"
#include "engine/Random.h"
#include "mainloop/MainLoop.h"
#include "media/Renderer.h"
#include "media/SoundManager.h"
#include "media/SpriteRenderSystem.h"
#include "media/TextRenderSystem.h"
#include "platform/gfx/GraphicsDevice.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/os/Keys.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/ui/UiFixture.h"
#include "ui/UICutsceneMngr.h"
#include "ui/fx/UIAmbientFX.h"
#include "ui/fx/UIBonusFX.h"
#include "ui/fx/UIFireworksFX.h"
#include "ui/fx/UIFlyInFX.h"
#include "ui/fx/UIMapZoomFX.h"
#include "ui/fx/UIMenuFX.h"
#include "ui/fx/UIShiftBkgFX.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

// The object kinds the screens below may name: an Item carries a position and a text chunk, a Pic
// a position and a sprite chunk, and each effect carries no chunk of its own.
constexpr const char* kEffectDefinitions = R"(
(Final
  (Item UILabel (POSI) (TEXT))
  (Pic UIStatic (POSI) (SPRT))
  (UIMenuFX) (UIShadowsFX) (UITablesFX) (UICardsFX) (UILightsFX) (UIFogFX) (UICloudsFX)
  (UIShiftBkgFX) (UIFlyInFX) (UIBonusFX) (UIFireworksFX) (UIMapZoomFX) (UICutsceneMngr)
)
)";

class ScreenEffects : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Written before any screen loads, so every screen file in these tests can name the kinds
        // above.
        WriteData("scripts/ui_objects.txt", kEffectDefinitions);
        // One line of nine numbers, three points, so that any screen holding a UICutsceneMngr
        // loads; the camera tests overwrite it, and a missing file makes the load throw.
        WriteData("menus/cutscenes/intro_camera_path.txt", "1 2 3 4 5 6 7 8 9\n");
        // Each sample's content is its set's name, which is what SoundsPlayed counts.
        WriteData("fw.wav", "fireworks");
        WriteData("zm.wav", "map_zoom");
        WriteData("sounds.txt", "(set global (fireworks fw.wav) (map_zoom zm.wav))");
        // The definitions must be loaded before an effect plays its set, or the fireworks and zoom
        // sounds would have no file to name.
        Sounds.LoadDefinitions("sounds.txt");
    }
    // The layers let go of their textures before the media layer goes.
    void TearDown() override {
        UiTest::TearDown();
        ResetMedia();
    }

    // How often the set of that name was heard (its one sample holds the name).
    int SoundsPlayed(const std::string& set) const {
        const std::vector<std::string> files = PlayedFiles();
        return static_cast<int>(std::count(files.begin(), files.end(), set));
    }
    // The renderer on a recording device, so that the view transform can be read back.
    void OpenRecordingRenderer() {
        UseRecordingGraphics(script);
        // Only the map-zoom test needs this; without a device CurrentView answers the identity.
        Renderer::Init(1024, 768, PixelFormat::X8R8G8B8, nullptr, true);
    }

    // Every call rewrites the same menus/fx.txt, so a test that loops over cases loads each case's
    // screen from its own text.
    UserInterface& Screen(const std::string& objects) {
        WriteScreen("fx", objects);
        return Layer(mui, "fx");
    }

    // Steps the layer for the seconds, as its process does (the dead go after each step).
    static void Run(UserInterface& layer, float seconds) {
        // Rounded to the nearest whole step, so a time that is a whole number of steps is not cut
        // short by float error: Run(layer, kStepTime) takes exactly one step.
        const int steps = static_cast<int>(std::lround(seconds / kStepTime));
        for (int i = 0; i < steps; ++i) {
            layer.Update(kStepTime);
            // Effects that have ended leave the layer here, which is how the tests tell that one
            // finished: Find then answers nullptr.
            layer.RemoveDead();
        }
    }

    RecordingScript script;

    // Answers nullptr once the object is gone; the tests compare against that.
    static Object* ByCode(UserInterface& layer, const char* code) {
        return layer.FindByCode(FourCC(code));
    }
    static PositionChunk& Position(Object& object) {
        return object.RequireChunk<PositionChunk>(FourCC("POSI"));
    }
    static TextRenderChunk& Text(Object& object) {
        return object.RequireChunk<TextRenderChunk>(FourCC("TEXT"));
    }
    static SpriteRenderChunk& Sprite(Object& object) {
        return object.RequireChunk<SpriteRenderChunk>(FourCC("SPRT"));
    }
    template <typename T>
    static T* Find(UserInterface& layer) {
        // The first object of dynamic type T, or nullptr when the layer holds none.
        for (const auto& object : layer.Objects()) {
            if (auto* found = dynamic_cast<T*>(object.get())) {
                return found;
            }
        }
        return nullptr;
    }
};

// ---------------------------------------------------------------------------------------------
// UIMenuFX

TEST_F(ScreenEffects, MenuEffectBringsItemsInOneAGapApartAndEndsAtFifteenSeconds) {
    // Six animated items 100 pixels apart, the sixth at y 600.
    std::string items;
    for (int i = 1; i <= 6; ++i) {
        items += "(Item (Name IT" + std::to_string(i) + ") (POSI (position 100 " +
                 std::to_string(100 * i) + ")) (TEXT (text x)) (Data (animate 1)))";
    }
    UserInterface& layer = Screen("(UIMenuFX (Data (timeGap 0.2)))" + items);
    Run(layer, kStepTime);
    Object& sixth = *ByCode(layer, "IT6");
    // At its first step every item stands above its place, large and clear.
    EXPECT_FLOAT_EQ(Position(sixth).y, 600.0f - 30.0f);
    EXPECT_FLOAT_EQ(Text(sixth).scale, 5.0f);
    EXPECT_FLOAT_EQ(Text(sixth).alpha, 0.0f);
    EXPECT_GT(Text(*ByCode(layer, "IT1")).alpha, 0.0f);

    // One step plus 0.98 s is still short of five gaps of 0.2 s, so the sixth item has not begun;
    // 0.05 s more takes it past 1.0 s.
    Run(layer, 0.98f);
    EXPECT_FLOAT_EQ(Text(sixth).alpha, 0.0f) << "the sixth item waits for five gaps";
    Run(layer, 0.05f);
    EXPECT_GT(Text(sixth).alpha, 0.0f);
    EXPECT_LT(Position(sixth).y, 600.0f);

    // With kStepTime a sixtieth of a second, the time run so far plus 13.9 s stays under fifteen
    // seconds; the last 0.1 s crosses it.
    Run(layer, 13.9f);
    ASSERT_NE(Find<UIMenuFX>(layer), nullptr) << "still running before fifteen seconds";
    Run(layer, 0.1f);
    EXPECT_EQ(Find<UIMenuFX>(layer), nullptr);
    EXPECT_FLOAT_EQ(Text(sixth).alpha, 1.0f);
    EXPECT_FLOAT_EQ(Text(sixth).scale, 1.0f);
}

TEST_F(ScreenEffects, MenuEffectSlidesTheOldAnimatedItemsAwayAndDropsTheRestAtOnce) {
    WriteScreen("old", "(Item (Name OLDA) (POSI (position 100 300)) (TEXT (text a))"
                       "  (Data (animate 1)))"
                       "(Item (Name OLDP) (POSI (position 100 400)) (TEXT (text p)))");
    UserInterface& layer = Layer(mui, "old");
    WriteScreen("new", "(UIMenuFX) (Item (Name NEWA) (POSI (position 100 300)) (TEXT (text n))"
                       "  (Data (animate 1)))");
    // The old objects stay in the layer through this load, as the lookups below show, so the
    // effect can see and sweep them.
    layer.LoadScene("menus/new.txt", false);
    Run(layer, kStepTime);
    EXPECT_EQ(ByCode(layer, "OLDP"), nullptr) << "not animated: gone at the first sweep";
    Object* old = ByCode(layer, "OLDA");
    ASSERT_NE(old, nullptr);
    // Right at (650 - y) x slideOutSpeed pixels a second.
    EXPECT_NEAR(Position(*old).x, 100.0f + 350.0f * 4.0f * kStepTime, 0.01f);
    // The scale eases from 5 toward 1 at a rate of 4 per second, so after one step it is 5 + (1 -
    // 5) × 4 × kStepTime.
    EXPECT_FLOAT_EQ(Text(*ByCode(layer, "NEWA")).scale, 5.0f + (1.0f - 5.0f) * 4.0f * kStepTime);
    Run(layer, 15.0f);
    EXPECT_EQ(ByCode(layer, "OLDA"), nullptr);
    EXPECT_NE(ByCode(layer, "NEWA"), nullptr);
}

TEST_F(ScreenEffects, MenuEffectForgetsAnOutgoingItemThatLeavesBeforeItEnds) {
    WriteScreen("old", "(Item (Name OLDA) (POSI) (TEXT (text a)) (Data (animate 1)))");
    UserInterface& layer = Layer(mui, "old");
    WriteScreen("new", "(UIMenuFX)");
    layer.LoadScene("menus/new.txt", false);
    // The outgoing item is destroyed while the effect still holds it among the items it slides
    // away.
    layer.DestroyObject(ByCode(layer, "OLDA"));
    Run(layer, 15.5f); // touches no freed item (the sanitizers watch)
    EXPECT_EQ(Find<UIMenuFX>(layer), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The ambient loops and the one-shot entrances

TEST_F(ScreenEffects, ShadowPairsPulseInTurn) {
    UserInterface& layer = Screen("(Pic (Name SHD1)) (Pic (Name SHD2)) (Pic (Name SHD3))"
                                  "(Pic (Name SHD4)) (UIShadowsFX)");
    UIShadowsFX& shadows = *Find<UIShadowsFX>(layer);
    // Set one step short of pi/2, so the single update lands the clock on the sine's peak, where
    // the first pair shows and the second does not.
    shadows.clock = std::numbers::pi_v<float> / 2.0f - kStepTime;
    layer.Update(kStepTime);
    for (const char* code : {"SHD1", "SHD2"}) {
        EXPECT_NEAR(Sprite(*ByCode(layer, code)).alpha, 0.05f, 1e-5f) << code;
    }
    for (const char* code : {"SHD3", "SHD4"}) {
        EXPECT_FLOAT_EQ(Sprite(*ByCode(layer, code)).alpha, 0.0f) << code;
    }
}

TEST_F(ScreenEffects, AmbientLoopsSetTheirObjectsAndPassOverMissingOnes) {
    struct Case {
        const char* effect;
        float clock;
        const char* code;
        float alpha;
    };
    // Each case names one object only, so the effect must also pass over the others it drives that
    // are absent from the screen.
    const Case cases[] = {
        {"UITablesFX", 0.1f, "TAB1", 1.0f}, // sin(0.5) > 0
        {"UITablesFX", 0.4f, "TAB2", 0.0f}, // sin(4) < 0
        {"UICardsFX", 0.5f, "CAR1", 1.0f},  {"UICardsFX", 0.5f, "CAR2", 0.0f},
        {"UICardsFX", 0.5f, "CAR4", 1.0f},  {"UICardsFX", 3.5f, "CAR3", 1.0f},
        {"UICardsFX", 3.5f, "CAR1", 0.0f},  {"UIFogFX", 0.0f, "SMOK", 0.0f},
        {"UIFogFX", 1.5f, "SMOK", 1.0f}, // the middle of the puff
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " " + c.code + " at " + std::to_string(c.clock));
        UserInterface& layer =
            Screen(std::string("(Pic (Name ") + c.code + ")) (" + c.effect + ")");
        auto& effect = *Find<UIAmbientFX>(layer);
        // One step short, as above, so the single update lands the clock exactly on c.clock.
        effect.clock = c.clock - kStepTime;
        layer.Update(kStepTime);
        EXPECT_NEAR(Sprite(*ByCode(layer, c.code)).alpha, c.alpha, 1e-4f);
    }
}

TEST_F(ScreenEffects, LightsBlendBetweenKeyColoursOverAThreeSecondCycle) {
    // Whole seconds are the key colours; the cycle closes on itself.
    EXPECT_EQ(UILightsFX::Tint(0, 0.0f), UILightsFX::Tint(0, 3.0f));
    // The first key colour is (1, 0.5, 0) with 0.5 × 255 = 127.5 truncated to 0x7F; half-way to
    // (1, 1, 0.5) gives 0.75 and 0.25, which truncate to 0xBF and 0x3F.
    EXPECT_EQ(UILightsFX::Tint(0, 0.0f), 0xFFFF7F00u);
    EXPECT_EQ(UILightsFX::Tint(0, 0.5f), 0xFFFFBF3Fu); // half-way to (1, 1, 0.5), truncated
    UserInterface& layer = Screen("(Pic (Name LIG1)) (UILightsFX)");
    layer.Update(kStepTime);
    EXPECT_EQ(static_cast<uint32_t>(Sprite(*ByCode(layer, "LIG1")).tint),
              UILightsFX::Tint(0, kStepTime));
}

TEST_F(ScreenEffects, CloudsComeRoundAtTheOtherEdge) {
    struct Case {
        float speed;
        float x;
        float expected;
    };
    // A sprite without frames is 0 wide.
    for (const Case c : {Case{60.0f, 1023.5f, 0.0f}, Case{-60.0f, -0.5f, 1024.0f},
                         Case{60.0f, 10.0f, 11.0f}, Case{0.0f, 10.0f, 10.0f}}) {
        UserInterface& layer =
            Screen("(Pic (Name CLD1)) (UICloudsFX (Data (object CLD1) (moveSpeed " +
                   std::to_string(c.speed) + ")))");
        Position(*ByCode(layer, "CLD1")).x = c.x;
        layer.Update(kStepTime);
        EXPECT_FLOAT_EQ(Position(*ByCode(layer, "CLD1")).x, c.expected) << c.speed << " " << c.x;
    }
}

TEST_F(ScreenEffects, ShiftedBackgroundSettlesWithinAPixelAfterAboutOnePointFourSeconds) {
    UserInterface& layer = Screen("(Pic (Name BKGD) (POSI (position 0 0)))"
                                  "(Pic (Name PANL) (POSI (position 200 0)))"
                                  "(UIShiftBkgFX (Data (backObj BKGD) (panelObj PANL)))");
    // A zero-length step only places the pieces at their start: the background at 1024, off the
    // right edge, and the panel 500 pixels right of its place.
    layer.Update(0.0f);
    EXPECT_FLOAT_EQ(Position(*ByCode(layer, "BKGD")).x, 1024.0f);
    EXPECT_FLOAT_EQ(Position(*ByCode(layer, "PANL")).x, 700.0f);
    Run(layer, 1.4f);
    EXPECT_LT(std::abs(Position(*ByCode(layer, "BKGD")).x), 1.0f);
    // 1.4 + 3.7 s passes the effect's end, so it has left the layer.
    Run(layer, 3.7f);
    EXPECT_EQ(Find<UIShiftBkgFX>(layer), nullptr);
}

TEST_F(ScreenEffects, BonusPulsePeaksInTheMiddleAndAZeroLengthPulseIsAStep) {
    UserInterface& layer = Screen("(Pic (Name STAR)) (UIBonusFX (Data (object STAR) (time 2)))");
    // Half of its two seconds: the pulse's middle, where it is fully shown and at 1.1 times its
    // size.
    Find<UIBonusFX>(layer)->clock = 1.0f;
    layer.Update(kStepTime);
    EXPECT_FLOAT_EQ(Sprite(*ByCode(layer, "STAR")).alpha, 1.0f);
    EXPECT_FLOAT_EQ(Sprite(*ByCode(layer, "STAR")).scale, 1.1f);
    Run(layer, 1.0f);
    EXPECT_EQ(Find<UIBonusFX>(layer), nullptr);

    // With a time of zero the pulse ends in its first step, hidden, and its scale must not come
    // from a division by that zero.
    UserInterface& instant = Screen("(Pic (Name STAR)) (UIBonusFX (Data (object STAR) (time 0)))");
    Run(instant, kStepTime);
    EXPECT_FLOAT_EQ(Sprite(*ByCode(instant, "STAR")).alpha, 0.0f);
    EXPECT_FALSE(std::isnan(Sprite(*ByCode(instant, "STAR")).scale));
    EXPECT_EQ(Find<UIBonusFX>(instant), nullptr);
}

TEST_F(ScreenEffects, FlyInStartsOnItsTriggerAndPostsItsEventWhenThereToItsLayer) {
    struct Case {
        const char* trigger;
        const char* expected; // the event once the flight is over
        bool firstFlies;
    };
    for (const Case c : {Case{"ZOE1", "ENDW", true}, Case{"ZOF2", "ENDF", false}}) {
        SCOPED_TRACE(c.trigger);
        events.clear();
        UserInterface& layer = Screen("(Pic (Name MK1) (POSI (position 100 100)))"
                                      "(Pic (Name MK2) (POSI (position 300 100)))"
                                      "(UIFlyInFX (Data (object MK1) (object MK2)"
                                      "  (flair MK1) (flair MK2)))");
        Run(layer, 1.0f);
        EXPECT_FLOAT_EQ(Sprite(*ByCode(layer, "MK2")).scale, 1.0f) << "idle until its trigger";
        // ZOE1 sends both markers flying and ZOF2 only the second; each ends with its own event.
        layer.HandleEvent(nullptr, FourCC(c.trigger), 0);
        EXPECT_FLOAT_EQ(Sprite(*ByCode(layer, "MK1")).scale, c.firstFlies ? 4.0f : 1.0f);
        EXPECT_FLOAT_EQ(Sprite(*ByCode(layer, "MK2")).scale, 4.0f);
        Run(layer, 5.1f);
        EXPECT_THAT(events, ::testing::Contains(c.expected));
        // After the flight each marker is back at its place, fully shown.
        EXPECT_FLOAT_EQ(Position(*ByCode(layer, "MK2")).x, 300.0f);
        EXPECT_FLOAT_EQ(Sprite(*ByCode(layer, "MK2")).alpha, 1.0f);
    }
}

TEST_F(ScreenEffects, FireworksLaunchInTurnWithTheirBang) {
    WriteData("gfx/fx/burst.prt", "(max_parts 8) (flow 0 100) (alpha 0 1) (alpha 1 0)");
    // A fixed seed keeps the gaps, and with them the count, the same on every run.
    SeedRandom(1);
    UserInterface& layer = Screen("(UIFireworksFX (Data (particles2 gfx\\fx\\burst.prt)"
                                  "  (timeGap 0.5)))");
    Run(layer, 5.0f);
    const UIFireworksFX& fireworks = *Find<UIFireworksFX>(layer);
    // One at once, then one every 0.375 to 0.625 s.
    EXPECT_GE(fireworks.launches, 9);
    EXPECT_LE(fireworks.launches, 14);
    // Every launch plays its bang once.
    EXPECT_EQ(SoundsPlayed("fireworks"), fireworks.launches);
}

// The menus stand their panel from x 218 to 806 with the title above it: a burst that went up
// over them would hide their words, so every one goes up in the sky either side, on both sides.
TEST_F(ScreenEffects, FireworksBurstBesideTheMenuPanelNeverOverIt) {
    WriteData("gfx/fx/burst.prt", "(max_parts 8) (flow 0 100) (alpha 0 1) (alpha 1 0)");
    SeedRandom(3);
    UserInterface& layer = Screen("(UIFireworksFX (Data (particles1 gfx\\fx\\burst.prt)"
                                  "  (timeGap 0.05)))");
    const UIFireworksFX& fireworks = *Find<UIFireworksFX>(layer);
    int left = 0;
    int right = 0;
    int seen = 0;
    // A gap of 0.05 s gives 200 launches in a few seconds of steps.
    while (fireworks.launches < 200) {
        Run(layer, kStepTime);
        if (fireworks.launches == seen) {
            continue;
        }
        seen = fireworks.launches;
        const ParticleEmitter& burst =
            fireworks.emitters[static_cast<std::size_t>((fireworks.nextEmitter + 11) % 12)];
        SCOPED_TRACE(testing::Message()
                     << "launch " << seen << " at " << burst.x << ", " << burst.y);
        // 30 pixels clear of the panel and of each screen edge, and below the top third of the
        // screen.
        EXPECT_TRUE(burst.x < 218.0f - 30.0f || burst.x > 806.0f + 30.0f);
        EXPECT_GT(burst.x, 30.0f);
        EXPECT_LT(burst.x, 1024.0f - 30.0f);
        EXPECT_GT(burst.y, 30.0f);
        EXPECT_LT(burst.y, 320.0f);
        (burst.x < 512.0f ? left : right) += 1;
    }
    EXPECT_GT(left, 50);
    EXPECT_GT(right, 50);
}

// ---------------------------------------------------------------------------------------------
// UIMapZoomFX

Matrix CurrentView() {
    // The identity when no device is open, so the comparisons also read as unzoomed in tests
    // without the recording renderer.
    Matrix view = MatrixIdentity();
    if (Renderer::State().device != nullptr) {
        Renderer::State().device->GetTransform(TransformType::View, view);
    }
    return view;
}

TEST_F(ScreenEffects, MapZoomScalesAboutItsTargetWhileTheTargetEasesToTheCentre) {
    float at[3];
    // Whole at the start; at full zoom the target lies on (400, 300), scaled about itself.
    TransformPoint(UIMapZoomFX::ViewAt(0.0f, 600.0f, 500.0f), 10.0f, 20.0f, 0.0f, at);
    EXPECT_FLOAT_EQ(at[0], 10.0f);
    EXPECT_FLOAT_EQ(at[1], 20.0f);
    TransformPoint(UIMapZoomFX::ViewAt(1.0f, 600.0f, 500.0f), 600.0f, 500.0f, 0.0f, at);
    EXPECT_FLOAT_EQ(at[0], 400.0f);
    EXPECT_FLOAT_EQ(at[1], 300.0f);
    // A point 10 pixels right of the target ends 10 × kFullScale pixels right of where the target
    // lands.
    TransformPoint(UIMapZoomFX::ViewAt(1.0f, 600.0f, 500.0f), 610.0f, 500.0f, 0.0f, at);
    EXPECT_FLOAT_EQ(at[0], 400.0f + 10.0f * UIMapZoomFX::kFullScale);
}

TEST_F(ScreenEffects, MapZoomPostsItsEventsToItsLayerAndLeavesNoViewBehind) {
    OpenRecordingRenderer();
    UserInterface& layer =
        Screen("(Pic (Name VEIL))"
               "(UIMapZoomFX (Data (trigger ZMIN) (outTrigger ZMOU) (target 600 500)"
               "  (zoom VEIL) (event GOIN) (zoomOutEvent GOUT)))");
    // The trigger plays the zoom sound once.
    layer.HandleEvent(nullptr, FourCC("ZMIN"), 0);
    EXPECT_EQ(SoundsPlayed("map_zoom"), 1);
    Run(layer, 0.5f);
    layer.PreRender();
    EXPECT_NE(CurrentView(), MatrixIdentity()) << "zoomed while its scene draws";
    EXPECT_NEAR(Sprite(*ByCode(layer, "VEIL")).alpha, 1.0f, 1e-6f) << "3.25 x 0.5, held at 1";
    // PostRender puts the view back, so objects of later layers are not drawn zoomed.
    layer.PostRender();
    EXPECT_EQ(CurrentView(), MatrixIdentity()) << "whole for whatever draws next";

    events.clear();
    Run(layer, 0.6f);
    EXPECT_FLOAT_EQ(Sprite(*ByCode(layer, "VEIL")).alpha, 0.0f);
    // At full zoom the event comes each step until the layer acts on it.
    EXPECT_GE(std::count(events.begin(), events.end(), "GOIN"), 5);

    layer.HandleEvent(nullptr, FourCC("ZMOU"), 0);
    events.clear();
    // The zoom out posts GOUT only once.
    Run(layer, 1.1f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "GOUT"), 1);
    layer.PreRender();
    EXPECT_EQ(CurrentView(), MatrixIdentity()) << "idle after the zoom out";

    layer.HandleEvent(nullptr, FourCC("ZMIN"), 0);
    Run(layer, 0.5f);
    layer.PreRender();
    // Clearing the layer while zoomed must still leave the device's view whole.
    ClearLayer(&layer);
    EXPECT_EQ(CurrentView(), MatrixIdentity()) << "the view goes with the effect";
}

// ---------------------------------------------------------------------------------------------
// UICutsceneMngr

TEST_F(ScreenEffects, CameraPathReadsThreePointsALine) {
    struct Case {
        const char* what;
        const char* text;
        std::size_t points;
    };
    // Nine numbers make three points; the first three (1, 2, 3) become x 1, y 3, z -2, and the
    // third point's y is the line's ninth number.
    const Case cases[] = {
        {"one line", "1 2 3 4 5 6 7 8 9\n", 3},
        {"CR LF and blank lines", "\r\n1 2 3 4 5 6 7 8 9\r\n  \r\n9 8 7 6 5 4 3 2 1", 6},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteData("menus/cutscenes/intro_camera_path.txt", c.text);
        UserInterface& layer = Screen("(UICutsceneMngr)");
        const UICutsceneMngr& manager = *Find<UICutsceneMngr>(layer);
        ASSERT_EQ(manager.points.size(), c.points);
        if (c.points > 0) {
            EXPECT_FLOAT_EQ(manager.points[0].x, 1.0f);
            EXPECT_FLOAT_EQ(manager.points[0].y, 3.0f);
            EXPECT_FLOAT_EQ(manager.points[0].z, -2.0f);
            EXPECT_FLOAT_EQ(manager.points[2].y, 9.0f);
        }
    }
}

TEST_F(ScreenEffects, CameraPathRefusesLinesThatAreNotNineNumbersNamingFileAndLine) {
    for (const char* text :
         {"1 2 3 4 5 6 7 8\n", "1 2 3 4 5 6 7 8 9 10\n", "1 2 3 4 x 6 7 8 9\n"}) {
        // The leading blank line makes the bad line the file's second, so the message counts blank
        // lines too.
        WriteData("menus/cutscenes/intro_camera_path.txt", std::string("\n") + text);
        try {
            Screen("(UICutsceneMngr)");
            ADD_FAILURE() << text;
        } catch (const Exception& error) {
            EXPECT_THAT(error.Text(), ::testing::HasSubstr("intro_camera_path.txt, line 2"));
        }
    }
    // With the file gone the load fails with the open error instead.
    std::filesystem::remove("data/menus/cutscenes/intro_camera_path.txt");
    try {
        Screen("(UICutsceneMngr)");
        ADD_FAILURE() << "a missing path";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.Text(),
                     "Can't open file menus/cutscenes/intro_camera_path.txt for reading.");
    }
}

TEST_F(ScreenEffects, CameraRunsTwentyFivePointsASecondAndStopsOnTheLast) {
    std::string path;
    // Ten lines of three points whose x runs 0 to 29, so a point's x is its index.
    for (int line = 0; line < 10; ++line) {
        for (int k = 0; k < 3; ++k) {
            path += std::to_string(line * 3 + k) + " 0 0 ";
        }
        path += "\n";
    }
    WriteData("menus/cutscenes/intro_camera_path.txt", path);
    UserInterface& layer = Screen("(UICutsceneMngr)");
    UICutsceneMngr& manager = *Find<UICutsceneMngr>(layer);
    Run(layer, 1.0f);
    // Twenty-five points a second: after one second the camera stands on point 25.
    EXPECT_EQ(manager.pointIndex, 25);
    manager.Draw();
    EXPECT_FLOAT_EQ(manager.camera.pointX, 25.0f);
    Run(layer, 1.0f);
    manager.Draw();
    // A second more would pass point 50, but the camera holds on the last of the thirty.
    EXPECT_FLOAT_EQ(manager.camera.pointX, 29.0f) << "the last of thirty points";

    // An empty path gives a manager with no points, which must hand the camera none.
    WriteData("menus/cutscenes/intro_camera_path.txt", "");
    UserInterface& empty = Screen("(UICutsceneMngr)");
    Find<UICutsceneMngr>(empty)->Draw();
    EXPECT_EQ(Find<UICutsceneMngr>(empty)->camera.pointsTaken, 0) << "nothing handed on";
}

TEST_F(ScreenEffects, HeldArrowKeysPanTheBackgroundsAHundredPixelsASecond) {
    struct Case {
        int key;
        float dx;
        float dy;
    };
    for (const Case c : {Case{kKeyLeft, 100.0f, 0.0f}, Case{kKeyRight, -100.0f, 0.0f},
                         Case{kKeyUp, 0.0f, 100.0f}, Case{kKeyDown, 0.0f, -100.0f}}) {
        SCOPED_TRACE(c.key);
        // Two pictures share the code BACK; both must move, so the manager moves every object of
        // that code, not only the first found.
        UserInterface& layer = Screen("(Pic (Name BACK) (POSI (position 1024 768)))"
                                      "(Pic (Name BACK) (POSI (position 1124 768)))"
                                      "(UICutsceneMngr (Data))");
        SetKeyDown(c.key, true);
        Keyboard.Update();
        Run(layer, 1.0f);
        // Released before the next case, which would else start with the key still held.
        ReleaseKeys();
        int seen = 0;
        for (const auto& object : layer.Objects()) {
            if (object->code == FourCC("BACK")) {
                const PositionChunk& position = Position(*object);
                // Each picture stands 1024 and 768 back from its start, then moved by the second
                // of held key: left and up move the backgrounds by +100, right and down by -100.
                EXPECT_NEAR(position.x, position.initialX - 1024.0f + c.dx, 1e-3f);
                EXPECT_NEAR(position.y, position.initialY - 768.0f + c.dy, 1e-3f);
                ++seen;
            }
        }
        EXPECT_EQ(seen, 2);
    }
}

} // namespace
