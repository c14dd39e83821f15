/*
 * Drives an AnimPlayer bound to a small a.ani definition through stepping, binding, drawing and
 * companion sounds, and checks what it reports and records. Each test loads a.ani, starts an
 * animation with Play, then advances it in kStep updates. It then reads the frame, wrapped and
 * finished flags, or the quads captured in script.draws. From the timings, a step is a sixtieth of
 * a second, and an animation that names no fps runs at 30. The sound fixture adds a.snd beside
 * a.ani so Play and SetAnim can start samples that the recording audio keeps. The last test tears
 * the shared cache down in the application's shutdown order.
 */
#include "media/AnimPlayer.h"

#include "media/AnimationCache.h"
#include "tests/media/AnimationFixture.h"
#include "tests/media/MediaTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AnimPlayerTest : public AnimationTest {
protected:
    void SetUp() override {
        // Of the definitions written next, three and first name no fps and show each frame for two
        // steps, other shows one frame a step at 60 fps, picture and offset each hold one frame of
        // pic.png, and empty has no frames at all.
        AnimationTest::SetUp();
        // sheet.png: 4 x 2 cells of 64.
        Write("a.ani", "(framedAnim first sheet.png 64 64 (frames 0 1))\n"
                       "(framedAnim three sheet.png 64 64 (frames 0 1 2))\n"
                       "(framedAnim other sheet.png 64 64 (fps 60) (frames 3 4))\n"
                       "(fileAnim picture (fps 10) (frame pic.png 8 4 16 20 3 5))\n"
                       "(fileAnim offset (frame pic.png 0 0 10 10 2.7 -1.5))\n"
                       "(emptyAnim empty)\n");
    }

    // Steps the player n times; the frame and the wrapped flag after each step.
    static std::vector<std::pair<int, bool>> Steps(AnimPlayer& player, int n) {
        // A pair is recorded after every Update, so a test can see the very step on which the
        // wrapped flag is set and the step after, when it clears again.
        std::vector<std::pair<int, bool>> seen;
        for (int i = 0; i < n; ++i) {
            player.Update(kStep);
            seen.emplace_back(player.CurrentFrame(), player.HasWrapped());
        }
        return seen;
    }

    // The quads the player draws at (100, 50), depth 7, otherwise as given.
    std::vector<RecordedDraw> Drawn(const AnimPlayer& player, float alpha = 1.0f, float fill = 1.0f,
                                    float leftCut = 0.0f, uint32_t tint = 0xFFFFFFFFu) {
        // Cleared first so the result holds only this call's quads; an empty result means the
        // player drew nothing.
        script.draws.clear();
        player.Draw(100.0f, 50.0f, 7.0f, 0.0f, alpha, 1.0f, fill, leftCut, tint);
        return script.draws;
    }
};

// ---------------------------------------------------------------------------------------------
// Timing

TEST_F(AnimPlayerTest, ALoopShowsEachFrameForTwoStepsAndWrapsAtATenthOfASecond) {
    AnimPlayer player;
    player.Load("a.ani");
    // The arguments after the name are, as these tests use them: loop, go back to the first
    // animation when done, play sounds, and the fade-in time in seconds.
    ASSERT_TRUE(player.Play("three", true, false, true, 0.0f));
    // At 30 frames a second, frame 1 starts at step 2 and frame 2 at step 4. Step 6 reaches three
    // thirtieths, so the loop goes back to frame 0 and sets the wrapped flag for that one step
    // only; step 7 clears it again.
    const std::vector<std::pair<int, bool>> seen = Steps(player, 13);
    const std::vector<std::pair<int, bool>> expected = {
        {0, false}, {1, false}, {1, false}, {2, false}, {2, false}, {0, true}, {0, false},
        {1, false}, {1, false}, {2, false}, {2, false}, {0, true},  {0, false}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(player.IsFinished());
}

TEST_F(AnimPlayerTest, AnAnimationPlayedOnceEndsAndIsNoLongerDrawn) {
    AnimPlayer player;
    player.Load("a.ani");
    ASSERT_TRUE(player.Play("three", false, false, true, 0.0f));
    // Five steps stay within the three frames, since only the sixth reaches three thirtieths, so
    // each Update still reports the animation running.
    for (int step = 1; step <= 5; ++step) {
        EXPECT_TRUE(player.Update(kStep)) << step;
    }
    EXPECT_FALSE(Drawn(player).empty());
    EXPECT_FALSE(player.Update(kStep));
    EXPECT_TRUE(player.IsFinished());
    // Once finished, the player draws no quad at all, not even its last frame.
    EXPECT_THAT(Drawn(player), IsEmpty());
    EXPECT_FALSE(player.Update(kStep));

    // Played again, it starts over.
    ASSERT_TRUE(player.Play("three", false, false, true, 0.0f));
    // Play on a finished animation resets it rather than treating it as the running one.
    EXPECT_FALSE(player.IsFinished());
    EXPECT_EQ(player.CurrentFrame(), 0);
    EXPECT_TRUE(player.Update(kStep));
}

TEST_F(AnimPlayerTest, ThenFirstGoesBackToTheFirstAnimationWithoutAName) {
    AnimPlayer player;
    player.Load("a.ani");
    ASSERT_TRUE(player.Play("other", false, true, true, 0.0f)); // 2 frames at 60 fps
    EXPECT_TRUE(player.Update(kStep));
    EXPECT_EQ(player.CurrentAnimName(), "other");
    // The second step at 60 fps passes the end of other's two frames. With the go-back flag the
    // player switches to index 0, whose name reads empty, and IsFinished stays false.
    EXPECT_TRUE(player.Update(kStep));
    EXPECT_EQ(player.CurrentIndex(), 0);
    EXPECT_EQ(player.CurrentAnimName(), "");
    EXPECT_FALSE(player.IsFinished());
}

TEST_F(AnimPlayerTest, AnEmptyAnimationEndsAtItsFirstStepUnlessItLoops) {
    AnimPlayer player;
    player.Load("a.ani");
    ASSERT_TRUE(player.Play("empty", false, false, true, 0.0f));
    // With no frames the end is reached at once, so the first Update already reports false.
    EXPECT_FALSE(player.Update(kStep));
    EXPECT_TRUE(player.IsFinished());
    ASSERT_TRUE(player.Play("empty", true, false, true, 0.0f));
    // Looping, the empty animation wraps on every step and keeps reporting true, yet it still
    // draws nothing.
    EXPECT_TRUE(player.Update(kStep));
    EXPECT_TRUE(player.HasWrapped());
    EXPECT_THAT(Drawn(player), IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Binding and playing

TEST_F(AnimPlayerTest, AnUnboundPlayerDoesNothing) {
    AnimPlayer player;
    // With no file loaded Play finds no animation and returns false, and GetFrameRect gives an
    // all-zero rectangle.
    EXPECT_FALSE(player.Play("three", true, false, true, 0.0f));
    EXPECT_FALSE(player.Update(kStep));
    EXPECT_THAT(Drawn(player), IsEmpty());
    EXPECT_TRUE(player.GetFileName().empty());
    const FrameRect rect = player.GetFrameRect("three");
    EXPECT_EQ(rect.right, 0);
    // An empty name leaves the player unbound instead of binding it to an empty file name.
    player.Load("");
    EXPECT_TRUE(player.GetFileName().empty());
}

TEST_F(AnimPlayerTest, LoadingTheBoundFileAgainDoesNotRestart) {
    AnimPlayer player;
    player.Load("a.ani");
    ASSERT_TRUE(player.Play("three", true, false, true, 0.0f));
    Steps(player, 3);
    // After three steps the running loop sits on frame 1; reloading the file it is already bound
    // to keeps that position.
    player.Load("a.ani");
    EXPECT_EQ(player.CurrentFrame(), 1);
    EXPECT_EQ(player.CurrentIndex(), 1);
    // Another file restarts at its first animation, keeping the name played last.
    Write("b.ani", "(emptyAnim idle)\n(framedAnim walk sheet.png 64 64 (frames 0))\n");
    // A different file puts index and frame back to 0, while CurrentAnimName still reports three
    // although b.ani has no such animation.
    player.Load("b.ani");
    EXPECT_EQ(player.CurrentIndex(), 0);
    EXPECT_EQ(player.CurrentFrame(), 0);
    EXPECT_EQ(player.CurrentAnimName(), "three");
}

TEST_F(AnimPlayerTest, PlayingTheRunningAnimationKeepsItGoing) {
    AnimPlayer player;
    player.Load("a.ani");
    ASSERT_TRUE(player.Play("three", true, false, true, 0.0f));
    Steps(player, 4);
    // Four steps put three on frame 2; playing the same name again must not restart it, while
    // switching to first resets to frame 0.
    ASSERT_TRUE(player.Play("three", true, false, true, 0.0f));
    EXPECT_EQ(player.CurrentFrame(), 2);
    ASSERT_TRUE(player.Play("first", true, false, true, 0.0f));
    EXPECT_EQ(player.CurrentFrame(), 0);
    EXPECT_EQ(player.CurrentAnimName(), "first");
}

TEST_F(AnimPlayerTest, AnUnknownNameChangesNothingButTheLoopFlag) {
    AnimPlayer player;
    player.Load("a.ani");
    ASSERT_TRUE(player.Play("three", true, false, true, 0.0f));
    Steps(player, 2);
    // An unknown name returns false and leaves both the running animation and its frame alone.
    EXPECT_FALSE(player.Play("nope", false, false, true, 0.0f));
    EXPECT_EQ(player.CurrentAnimName(), "three");
    EXPECT_EQ(player.CurrentFrame(), 1);
    EXPECT_FALSE(player.SetAnim("nope"));
    // The loop flag was taken: the animation now ends instead of wrapping.
    Steps(player, 4);
    // Two steps before and four after reach three thirtieths; without the loop flag, three ends
    // there instead of wrapping.
    EXPECT_TRUE(player.IsFinished());
}

TEST_F(AnimPlayerTest, AFadeInRaisesAlphaOverItsTimeWhateverTheCallerPasses) {
    AnimPlayer player;
    player.Load("a.ani");
    // A fade time of two seconds makes the drawn alpha follow the fade progress instead of the
    // alpha argument.
    ASSERT_TRUE(player.Play("picture", true, false, true, 2.0f));
    EXPECT_THAT(Drawn(player, 1.0f), IsEmpty()); // alpha 0 draws nothing
    for (int step = 0; step < 60; ++step) {
        player.Update(kStep);
    }
    // Sixty steps are one second, half the fade, so the colour's alpha byte is about 0x80 though
    // the caller passes 0.1.
    std::vector<RecordedDraw> draws = Drawn(player, 0.1f);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NEAR(static_cast<int>(draws[0].vertices[0].diffuse >> 24), 0x80, 1); // half way
    for (int step = 0; step < 90; ++step) {
        player.Update(kStep);
    }
    EXPECT_GT(player.FadeProgress(), 1.0f); // not clamped; the renderer clamps
    // After 150 steps, or 2.5 seconds, the progress is 1.25 and the drawn alpha is full.
    draws = Drawn(player, 0.1f);
    EXPECT_EQ(draws.at(0).vertices[0].diffuse >> 24, 0xFFu);
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST_F(AnimPlayerTest, FillAndLeftCutShowPartsOfTheFrame) {
    // The frame: pic.png (64 x 32) at (8, 4), 16 x 20, pivot (3, 5).
    struct Case {
        // Fractions of the frame's width: the left cut drops that share from the left, and fill
        // keeps that share of what remains.
        float fill, leftCut;
        float left, width; // on screen, before the renderer's half pixel
        // Texel columns in pic.png, found as the u coordinates times its width of 64.
        float uLeft, uRight;
    };
    // For the last row, the cut drops 0.5 of 16 pixels, so the quad starts at 100 + 8 = 108 and at
    // texel 8 + 8 = 16. Fill 0.5 then keeps half of the remaining 8 pixels, 4 wide, ending at
    // texel 20.
    const Case cases[] = {
        {1.0f, 0.0f, 100.0f, 16.0f, 8.0f, 24.0f},   // whole
        {0.5f, 0.0f, 100.0f, 8.0f, 8.0f, 16.0f},    // left half, half as wide
        {1.0f, 0.25f, 104.0f, 12.0f, 12.0f, 24.0f}, // the right three quarters
        {0.5f, 0.5f, 108.0f, 4.0f, 16.0f, 20.0f},
    };
    AnimPlayer player;
    player.Load("a.ani");
    ASSERT_TRUE(player.Play("picture", true, false, true, 0.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << ", left cut " << c.leftCut);
        const std::vector<RecordedDraw> draws = Drawn(player, 1.0f, c.fill, c.leftCut);
        ASSERT_EQ(draws.size(), 1u);
        const std::vector<GfxVertex>& v = draws[0].vertices;
        // The left edge sits the pivot x of 3 left of the drawing point, then half a pixel more,
        // which the + 0.5 undoes; the top is likewise 50 less the pivot y of 5.
        EXPECT_FLOAT_EQ(v[0].x + 0.5f, c.left - 3.0f);
        EXPECT_FLOAT_EQ(v[1].x - v[0].x, c.width);
        EXPECT_FLOAT_EQ(v[0].y + 0.5f, 50.0f - 5.0f);
        EXPECT_FLOAT_EQ(v[3].y - v[0].y, 20.0f);
        // v[0] and v[1] are the top corners and v[3] a bottom one, so u is read from the first
        // two, and v, 4 to 24 of 32 texels, from the first and fourth.
        EXPECT_FLOAT_EQ(v[0].u * 64.0f, c.uLeft);
        EXPECT_FLOAT_EQ(v[1].u * 64.0f, c.uRight);
        EXPECT_FLOAT_EQ(v[0].v * 32.0f, 4.0f);
        EXPECT_FLOAT_EQ(v[3].v * 32.0f, 24.0f);
        // pic.png was found, so the draw carries a texture.
        EXPECT_NE(draws[0].texture, 0);
    }
}

TEST_F(AnimPlayerTest, TheTintColoursTheFrame) {
    AnimPlayer player;
    player.Load("a.ani");
    ASSERT_TRUE(player.Play("picture", true, false, true, 0.0f));
    // The tint supplies the colour's lower three bytes and the alpha argument the top byte, so a
    // tint with no alpha bits still draws opaque.
    EXPECT_EQ(Drawn(player, 1.0f, 1.0f, 0.0f, 0xFF8000u).at(0).vertices[0].diffuse, 0xFFFF8000u);
    // Alpha 0.5 becomes 0x80 in the top byte over the default white tint.
    EXPECT_EQ(Drawn(player, 0.5f).at(0).vertices[0].diffuse, 0x80FFFFFFu);
}

TEST_F(AnimPlayerTest, TheFrameRectangleIsTheFirstFrameAroundItsPivot) {
    AnimPlayer player;
    player.Load("a.ani");
    struct Case {
        const char* name;
        FrameRect rect;
    };
    // Rectangles run from minus the pivot to the size less the pivot, cut toward zero. The offset
    // frame, pivot (2.7, -1.5) on 10 x 10, gives -2.7, 1.5, 7.3 and 11.5, kept as -2, 1, 7 and 11.
    // No frames or an unknown name give zeros.
    for (const Case& c : {Case{"picture", {-3, -5, 13, 15}}, Case{"three", {-32, -32, 32, 32}},
                          Case{"offset", {-2, 1, 7, 11}}, Case{"empty", {0, 0, 0, 0}},
                          Case{"nope", {0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        const FrameRect rect = player.GetFrameRect(c.name);
        EXPECT_EQ(rect.left, c.rect.left);
        EXPECT_EQ(rect.top, c.rect.top);
        EXPECT_EQ(rect.right, c.rect.right);
        EXPECT_EQ(rect.bottom, c.rect.bottom);
    }
}

// ---------------------------------------------------------------------------------------------
// Sounds

class AnimPlayerSoundTest : public AnimPlayerTest {
protected:
    void SetUp() override {
        AnimPlayerTest::SetUp();
        // A missing sound file makes loading the companion fail, so every file that a.snd names is
        // written first.
        for (const char* file : {"step.wav", "idle.wav", "jump.wav"}) {
            Write(file, file);
        }
        // "first" and "three" share a looping set; "other" has a set that does not loop.
        Write("a.snd", "(sound (anims first three) (files step.wav) (loop 1))\n"
                       "(sound (anims other) (files jump.wav))\n"
                       "(sound (anims picture) (files idle.wav))\n");
        // Loaded only after a.snd exists, so the player takes up the companion sets together with
        // a.ani.
        player.Load("a.ani");
    }

    // Ends every playback, as if each had played out.
    void EndSounds() {
        // Ending the channels is what lets a looping set sound again the next time its animation
        // wraps.
        for (const RecordingAudio::Playback& playback : audio.Playbacks()) {
            audio.EndChannel(playback.channel);
        }
    }

    AnimPlayer player;
};

TEST_F(AnimPlayerSoundTest, ChangingToAnAnimationWithAnotherSetPlaysIt) {
    // Each Play changes to a different set, so each set plays its sample once; picture's set has
    // no loop entry, and so its playback does not loop.
    ASSERT_TRUE(player.Play("three", true, false, true, 0.0f)); // from no set
    ASSERT_TRUE(player.Play("other", true, false, true, 0.0f));
    ASSERT_TRUE(player.Play("picture", true, false, true, 0.0f));
    EXPECT_THAT(PlayedFiles(), ElementsAre("step.wav", "jump.wav", "idle.wav"));
    EXPECT_FALSE(audio.Playbacks().back().loop);
}

TEST_F(AnimPlayerSoundTest, TheRunningAnimationOrOneOfTheSameSetIsSilent) {
    // first shares three's set, so neither replaying three nor changing to first starts another
    // sample.
    ASSERT_TRUE(player.Play("three", true, false, true, 0.0f));
    Steps(player, 2);
    ASSERT_TRUE(player.Play("three", true, false, true, 0.0f));
    ASSERT_TRUE(player.Play("first", true, false, true, 0.0f));
    EXPECT_THAT(PlayedFiles(), ElementsAre("step.wav"));
}

TEST_F(AnimPlayerSoundTest, ALoopingSetSoundsAgainWhenItsAnimationWraps) {
    ASSERT_TRUE(player.Play("three", true, false, true, 0.0f));
    // Five steps stop just short of the wrap at step 6.
    Steps(player, 5);
    EXPECT_FALSE(player.HasWrapped());
    ASSERT_TRUE(player.Play("three", true, false, true, 0.0f));
    EXPECT_THAT(PlayedFiles(), ElementsAre("step.wav"));

    // The wrapping step: skipped while the sound still plays, played once it has ended.
    Steps(player, 1);
    ASSERT_TRUE(player.HasWrapped());
    ASSERT_TRUE(player.SetAnim("three"));
    EXPECT_THAT(PlayedFiles(), ElementsAre("step.wav"));
    EndSounds();
    // With the channels ended, the same SetAnim call now starts a second step.wav.
    ASSERT_TRUE(player.SetAnim("three"));
    EXPECT_THAT(PlayedFiles(), ElementsAre("step.wav", "step.wav"));
    EXPECT_EQ(player.CurrentFrame(), 0); // a wrapped animation is not reset again
}

TEST_F(AnimPlayerSoundTest, ASetThatDoesNotLoopSoundsOnlyOnAChange) {
    ASSERT_TRUE(player.Play("other", true, false, true, 0.0f));
    Steps(player, 2);
    // Two steps at 60 fps wrap other; even with its sample ended, replaying it starts nothing,
    // because its set does not loop.
    ASSERT_TRUE(player.HasWrapped());
    EndSounds();
    ASSERT_TRUE(player.Play("other", true, false, true, 0.0f));
    EXPECT_THAT(PlayedFiles(), ElementsAre("jump.wav"));
}

TEST_F(AnimPlayerSoundTest, AFinishedAnimationOfALoopingSetSoundsWhenPlayedAgain) {
    // Played once, three finishes on its sixth step; replaying it after its sample ended starts
    // the looping set's sample again.
    ASSERT_TRUE(player.Play("three", false, false, true, 0.0f));
    Steps(player, 6);
    ASSERT_TRUE(player.IsFinished());
    EndSounds();
    ASSERT_TRUE(player.Play("three", false, false, true, 0.0f));
    EXPECT_THAT(PlayedFiles(), ElementsAre("step.wav", "step.wav"));
}

TEST_F(AnimPlayerSoundTest, SoundsOffPlaysNothing) {
    // The fourth argument false turns sounds off for that call.
    ASSERT_TRUE(player.Play("three", true, false, false, 0.0f));
    ASSERT_TRUE(player.Play("other", true, false, false, 0.0f));
    EXPECT_THAT(PlayedFiles(), IsEmpty());
}

TEST_F(AnimPlayerSoundTest, AFileWithoutACompanionTakesTheOldSoundsAway) {
    // b.ani has no b.snd beside it, so the sets read from a.snd no longer apply, even to a name
    // they mapped.
    Write("b.ani", "(emptyAnim idle)\n(framedAnim other sheet.png 64 64 (frames 0))\n");
    player.Load("b.ani");
    ASSERT_TRUE(player.Play("other", true, false, true, 0.0f));
    EXPECT_THAT(PlayedFiles(), IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Shutdown

TEST_F(AnimPlayerSoundTest, ClearingTheCacheLetsGoOfTexturesAndSoundsBeforeTheyGo) {
    // CursorAnim is a global player, so it still holds the definition when the cache is cleared
    // below.
    CursorAnim.Load("a.ani");
    ASSERT_TRUE(CursorAnim.Play("three", true, false, true, 0.0f));
    TextureEntry* sheet = nullptr;
    // Finds the entry of sheet.png so that its count can be watched across the clear.
    for (const std::unique_ptr<TextureEntry>& entry : TextureManager::Entries()) {
        if (entry->imageName == "sheet.png") {
            sheet = entry.get();
        }
    }
    ASSERT_NE(sheet, nullptr);
    EXPECT_GT(sheet->referenceCount, 0);

    AnimationCache::Clear(); // the application's shutdown order
    // Clearing drops every reference held by the definition's frames and frees each sample.
    EXPECT_EQ(sheet->referenceCount, 0);
    for (const RecordingAudio::Sample& sample : audio.Samples()) {
        EXPECT_TRUE(sample.freed) << sample.id;
    }
    // The texture entries go only after the cache has let go of them.
    TextureManager::ReleaseAll();

    // The global player still holds its definition: it plays on silently and untextured,
    // touching no entry that is gone.
    const std::size_t played = audio.Playbacks().size();
    // Play still succeeds from the held definition; it starts no sound, and its draw carries
    // texture 0.
    EXPECT_TRUE(CursorAnim.Play("other", true, false, true, 0.0f));
    CursorAnim.Update(kStep);
    const std::vector<RecordedDraw> draws = Drawn(CursorAnim);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, 0);
    EXPECT_EQ(audio.Playbacks().size(), played);
    EXPECT_FALSE(AnimationCache::HasDefinition("a.ani"));
}

} // namespace
