/*
 * Reads .ani definitions and their .snd companions, and checks what AnimationDefinition,
 * AnimationSoundDefinition and AnimationCache make of them. That covers animation records and
 * their frames, texture references, name lookups and sound sets. Frame coordinates are checked as
 * fractions of the image, against sheet.png of 256 x 128 and pic.png of 64 x 32. The error tests
 * load through an AnimPlayer to see that a failed read caches nothing, gives back the textures it
 * took and leaves the player's binding as it was. The cache tests rely on a definition being kept
 * under the exact name it was loaded with.
 */
#include "media/AnimationDefinition.h"

#include "media/AnimPlayer.h"
#include "media/AnimationCache.h"
#include "tests/media/AnimationFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using ::testing::HasSubstr;

// A frame as the tests state it: the texture's rectangle, pivot and size.
struct Frame {
    // Texture coordinates as fractions of the image's width and height.
    float uLeft, vTop, uRight, vBottom;
    // The pivot in pixels, measured from the frame's top left corner.
    float pivotX, pivotY;
    float width, height;
};

// Float comparisons, so that fractions such as 8/64 match what the reader computes.
void ExpectFrame(const AnimationFrame& actual, const Frame& expected) {
    EXPECT_FLOAT_EQ(actual.uLeft, expected.uLeft);
    EXPECT_FLOAT_EQ(actual.vTop, expected.vTop);
    EXPECT_FLOAT_EQ(actual.uRight, expected.uRight);
    EXPECT_FLOAT_EQ(actual.vBottom, expected.vBottom);
    EXPECT_FLOAT_EQ(actual.pivotX, expected.pivotX);
    EXPECT_FLOAT_EQ(actual.pivotY, expected.pivotY);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

using AnimationDefinitionTest = AnimationTest;

// sheet.png is 256 x 128, pic.png 64 x 32.
constexpr const char* kDefinition = R"(
(defaultFile sheet.png 64 64)
(fileAnim walk (fps 12) (frame pic.png 8 4 16 20 3 5) (frame pic.png 0 0 64 32 0 0) (other 1))
(framedAnim cells sheet.png 64 64 (frames 0 5 3))
(framedAnim defaulted (frames 1))
(defaultFile pic.png 32 16)
(framedAnim later (frames 3))
(framedAnim shifted (fps 5) (frames 0 (10 20 30 40 1 2) [10 20 30 40 1 2]) (shift 7 9))
(emptyAnim nothing)
(fileAnim walk)
stray
(unknown 1 2)
)";

TEST_F(AnimationDefinitionTest, ListsBecomeAnimationsInFileOrder) {
    Write("a.ani", kDefinition);
    const std::unique_ptr<AnimationDefinition> definition = AnimationDefinition::Read("a.ani");
    const std::vector<AnimationRecord>& records = definition->records;
    // Eleven lines give seven animations. The defaultFile lists, the bare word stray and the
    // unknown list add none, while the second walk is a record of its own.
    ASSERT_EQ(records.size(), 7u);
    // A name given twice maps to the later animation; both stay.
    EXPECT_EQ(definition->nameIndex.at("walk"), 6);
    EXPECT_EQ(definition->nameIndex.at("cells"), 1);
    EXPECT_EQ(definition->nameIndex.at("nothing"), 5);
    // Six names for seven records, since walk is counted once.
    EXPECT_EQ(definition->nameIndex.size(), 6u);

    SCOPED_TRACE("walk");
    EXPECT_FLOAT_EQ(records[0].fps, 12.0f);
    ASSERT_EQ(records[0].frames.size(), 2u);
    // pic.png's rectangle at (8, 4), 16 x 20, gives u 8/64 to 24/64 and v 4/32 to 24/32; the pivot
    // and the size stay in pixels.
    ExpectFrame(records[0].frames[0], {8 / 64.f, 4 / 32.f, 24 / 64.f, 24 / 32.f, 3, 5, 16, 20});
    // A rectangle over the whole image spans 0 to 1 both ways, and the trailing (other 1) adds no
    // frame.
    ExpectFrame(records[0].frames[1], {0, 0, 1, 1, 0, 0, 64, 32});
    EXPECT_TRUE(records[0].frames[0].texture.valid);
    EXPECT_TRUE(records[6].frames.empty());

    SCOPED_TRACE("cells: 4 columns of 64 in 256, cell 5 is column 1 of row 1");
    // cells names no fps, so it gets 30.
    EXPECT_FLOAT_EQ(records[1].fps, 30.0f);
    ASSERT_EQ(records[1].frames.size(), 3u);
    // Each cell of a framed animation is pivoted on its centre, here 32, 32.
    ExpectFrame(records[1].frames[0], {0, 0, 0.25f, 0.5f, 32, 32, 64, 64});
    ExpectFrame(records[1].frames[1], {0.25f, 0.5f, 0.5f, 1.0f, 32, 32, 64, 64});
    // Cell 3 is column 3 of row 0, so u runs from 0.75 to 1.
    ExpectFrame(records[1].frames[2], {0.75f, 0, 1.0f, 0.5f, 32, 32, 64, 64});

    SCOPED_TRACE("the default file before it, not the one after");
    // defaulted takes sheet.png in 64 x 64 cells from the first defaultFile, so cell 1 runs from u
    // 0.25 to 0.5.
    ExpectFrame(records[2].frames.at(0), {0.25f, 0, 0.5f, 0.5f, 32, 32, 64, 64});
    // later takes pic.png in 32 x 16 cells, two columns by two rows, so cell 3 is the bottom right
    // quarter, pivoted at 16, 8.
    ExpectFrame(records[3].frames.at(0), {0.5f, 0.5f, 1.0f, 1.0f, 16, 8, 32, 16});

    SCOPED_TRACE("rectangles of six numbers, the shift moves every pivot");
    EXPECT_FLOAT_EQ(records[4].fps, 5.0f);
    ASSERT_EQ(records[4].frames.size(), 3u);
    // After the shift every pivot is (7, 9), whether it began as a cell centre (16, 8) or as a
    // rectangle's own (1, 2).
    ExpectFrame(records[4].frames[0], {0, 0, 0.5f, 0.5f, 7, 9, 32, 16});
    // Six numbers give left, top, width, height and pivot, and v passes 1 when the rectangle
    // reaches below the image, here 60/32. The bracketed form gives the same frame as the
    // parenthesised one.
    ExpectFrame(records[4].frames[1], {10 / 64.f, 20 / 32.f, 40 / 64.f, 60 / 32.f, 7, 9, 30, 40});
    ExpectFrame(records[4].frames[2], {10 / 64.f, 20 / 32.f, 40 / 64.f, 60 / 32.f, 7, 9, 30, 40});

    EXPECT_TRUE(records[5].frames.empty());
}

TEST_F(AnimationDefinitionTest, EveryFrameHoldsItsOwnTextureReference) {
    Write("a.ani", "(framedAnim cells sheet.png 64 64 (frames 0 1 2))\n"
                   "(fileAnim one (frame sheet.png 0 0 8 8 0 0))\n");
    std::unique_ptr<AnimationDefinition> definition = AnimationDefinition::Read("a.ani");
    TextureEntry* sheet = definition->records[0].frames[0].texture.entry;
    // The three cell frames and the one fileAnim frame each hold a reference on sheet.png, making
    // 4.
    EXPECT_EQ(sheet->referenceCount, 4);
    // ReleaseTextures gives back every reference and marks each frame's texture invalid.
    definition->ReleaseTextures();
    EXPECT_EQ(sheet->referenceCount, 0);
    EXPECT_FALSE(definition->records[1].frames[0].texture.valid);
}

struct SheetCase {
    const char* name;
    const char* definition;
    int frames;
};

// Names each case in the output by its name field.
void PrintTo(const SheetCase& c, std::ostream* out) {
    *out << c.name;
}

class SheetsThatCannotBeCut : public AnimationTest,
                              public testing::WithParamInterface<SheetCase> {};

TEST_P(SheetsThatCannotBeCut, LogOnceAndDrawUntextured) {
    const SheetCase& c = GetParam();
    Write("bad.ani", c.definition);
    // The log is captured from here on, so the load below is its only source of lines.
    const LogCapture log;
    AnimPlayer player;
    player.Load("bad.ani");
    const std::shared_ptr<AnimationDefinition> definition = AnimationCache::Definition("bad.ani");
    const std::vector<AnimationFrame>& frames = definition->records.at(0).frames;
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.frames));
    for (const AnimationFrame& frame : frames) {
        EXPECT_FALSE(frame.texture.valid);
    }
    const std::string text = log.Text();
    const std::string line = "bad.ani: animation a: ";
    ASSERT_NE(text.find(line), std::string::npos) << text;
    // The first and last positions of the line match only if it was logged once, however many
    // frames were bad.
    EXPECT_EQ(text.find(line), text.rfind(line)) << "logged more than once:\n" << text;
    // Nothing is registered for a sheet that gave nothing.
    for (const std::unique_ptr<TextureEntry>& entry : TextureManager::Entries()) {
        // Only the two images the cases name are checked; a sheet that could not be cut must leave
        // their counts at 0.
        if (entry->imageName != "sheet.png" && entry->imageName != "pic.png") {
            continue;
        }
        EXPECT_EQ(entry->referenceCount, 0) << entry->imageName;
    }

    // Drawn untextured, with every coordinate a number, also with a left cut.
    ASSERT_TRUE(player.Play("a", true, false, true, 0.0f));
    script.draws.clear();
    // A bad size such as 0 or nan must not produce an infinite or nan coordinate once fill and
    // left cut are applied.
    player.Draw(100, 100, 0, 0, 1, 1, 0.5f, 0.25f, 0xFFFFFFFFu);
    for (const RecordedDraw& draw : script.draws) {
        EXPECT_EQ(draw.texture, 0);
        for (const GfxVertex& vertex : draw.vertices) {
            EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.u) &&
                        std::isfinite(vertex.v));
        }
    }
}

// Each case leaves every listed frame untextured but still present: a zero, oversized, nan or tiny
// cell, a missing image, no image at all, or out-of-range cells. sheet.png holds 4 x 2 cells of
// 64, so 8, -1 and 9 all fall outside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetsThatCannotBeCut,
    testing::Values(
        SheetCase{"zero frame width", "(framedAnim a sheet.png 0 64 (frames 0 1))", 2},
        SheetCase{"frame wider than the image", "(framedAnim a pic.png 65 16 (frames 0 1))", 2},
        SheetCase{"frame taller than the image", "(framedAnim a pic.png 16 33 (frames 0))", 1},
        SheetCase{"frame width not a number", "(framedAnim a sheet.png nan 64 (frames 0))", 1},
        SheetCase{"frame narrower than a pixel", "(framedAnim a sheet.png 1e-30 64 (frames 0))", 1},
        SheetCase{"missing image", "(framedAnim a missing.png 16 16 (frames 0 1 2))", 3},
        SheetCase{"no image before any default file", "(framedAnim a (frames 0 1))", 2},
        SheetCase{"cells beyond the sheet", "(framedAnim a sheet.png 64 64 (frames 8 -1 9))", 3}));

TEST_F(AnimationDefinitionTest, AFileAnimFrameWithoutItsImageDrawsUntextured) {
    // Without its image the frame keeps its 8 x 8 size, while its coordinates become 0 to 1.
    Write("a.ani", "(fileAnim a (frame missing.png 4 4 8 8 0 0))\n");
    const std::unique_ptr<AnimationDefinition> definition = AnimationDefinition::Read("a.ani");
    const AnimationFrame& frame = definition->records.at(0).frames.at(0);
    EXPECT_FALSE(frame.texture.valid);
    ExpectFrame(frame, {0, 0, 1, 1, 0, 0, 8, 8});
}

TEST_F(AnimationDefinitionTest, AFailedParseCachesNothingAndGivesItsTexturesBack) {
    // Animation b's second frame stops after two numbers, failing the parse after a and b's first
    // frame have already taken references on both images.
    Write("broken.ani", "(fileAnim a (frame pic.png 0 0 8 8 0 0))\n"
                        "(fileAnim b (frame sheet.png 0 0 8 8 0 0) (frame pic.png 1 2))\n");
    AnimPlayer player;
    EXPECT_THAT(ErrorOf([&] { player.Load("broken.ani"); }), HasSubstr("More data expected"));
    EXPECT_FALSE(AnimationCache::HasDefinition("broken.ani"));
    EXPECT_TRUE(player.GetFileName().empty());
    // Every reference that the partial read took has been given back.
    for (const std::unique_ptr<TextureEntry>& entry : TextureManager::Entries()) {
        EXPECT_EQ(entry->referenceCount, 0) << entry->imageName;
    }
    // The file mended, the next load parses it afresh.
    Write("broken.ani", "(fileAnim a (frame pic.png 0 0 8 8 0 0))\n");
    // Nothing was cached under the failed name, so this load reads the mended file.
    player.Load("broken.ani");
    EXPECT_EQ(player.GetFileName(), "broken.ani");
}

TEST_F(AnimationDefinitionTest, AMissingFileIsFatalAndLeavesThePlayerAsItWas) {
    Write("a.ani", "(emptyAnim idle)\n");
    AnimPlayer player;
    player.Load("a.ani");
    // The binding to a.ani survives a load that throws.
    EXPECT_EQ(ErrorOf([&] { player.Load("none.ani"); }),
              "Parcon Error: Cannot find file none.ani!");
    EXPECT_FALSE(AnimationCache::HasDefinition("none.ani"));
    EXPECT_EQ(player.GetFileName(), "a.ani");
}

TEST_F(AnimationDefinitionTest, AFileIsReadOnceAndSharedByEveryPlayer) {
    Write("a.ani", "(framedAnim run sheet.png 64 64 (frames 0 1 2))\n");
    AnimPlayer first;
    first.Load("a.ani");
    // The file is removed after the first load, so the second player can only get it from the
    // cache.
    std::filesystem::remove(folder / "a.ani");
    AnimPlayer second;
    second.Load("a.ani"); // from the cache: the file is gone
    EXPECT_TRUE(second.Play("run", true, false, true, 0.0f));
    // Both lookups return the same definition object.
    EXPECT_EQ(AnimationCache::Definition("a.ani").get(), AnimationCache::Definition("a.ani").get());
    // The name is the key exactly as given.
    EXPECT_THROW(second.Load("./a.ani"), Exception);
}

TEST_F(AnimationDefinitionTest, CompanionNamesNeedRoomForAnExtension) {
    struct Case {
        const char* ani;
        const char* companion;
    };
    // In the cases shown, a name longer than three characters keeps all but its last three and
    // gains snd, while three or fewer characters give an empty name.
    for (const Case& c :
         {Case{"gfx/objects/key.ani", "gfx/objects/key.snd"}, Case{"a.ani", "a.snd"},
          Case{".ani", ".snd"}, Case{"ani", ""}, Case{"ab", ""}, Case{"", ""}}) {
        EXPECT_EQ(SoundCompanionName(c.ani), c.companion) << c.ani;
    }
    // A player bound to so short a name looks for no companion at all.
    Write("ani", "(emptyAnim idle)\n");
    Write("snd", "(sound (anims idle) (files snd))\n");
    AnimPlayer player;
    player.Load("ani");
    // With no companion name, no sound set is cached, even though a file called snd exists.
    EXPECT_EQ(AnimationCache::Sounds("ani"), nullptr);
    EXPECT_TRUE(player.Play("idle", true, false, true, 0.0f));
    // So Play loads no sample.
    EXPECT_TRUE(audio.Samples().empty());
}

TEST_F(AnimationDefinitionTest, CompanionSetsMapAnimationNames) {
    Write("step.wav", "step.wav");
    Write("idle.wav", "idle.wav");
    Write("jump.wav", "jump.wav");
    Write("a.snd", "(sound (anims walk run) (files step.wav) (loop 1))\n"
                   "(other (anims ignored))\n"
                   "(sound (anims idle walk) (files [idle.wav 3 1] (unused jump.wav 2)))\n"
                   "(sound (files jump.wav) (loop 0))\n");
    const std::unique_ptr<AnimationSoundDefinition> sounds =
        AnimationSoundDefinition::Read("a.snd");
    // The list headed other is skipped, while the set naming no anims still counts, making three.
    ASSERT_EQ(sounds->sets.size(), 3u);
    EXPECT_TRUE(sounds->sets[0]->Loop());
    EXPECT_FALSE(sounds->sets[1]->Loop());
    ASSERT_EQ(sounds->sets[1]->Samples().size(), 2u);
    // [idle.wav 3 1] reads as weight 3 and exclusive, while (unused jump.wav 2) is not exclusive.
    EXPECT_EQ(sounds->sets[1]->Samples()[0]->Weight(), 3);
    EXPECT_TRUE(sounds->sets[1]->Samples()[0]->Exclusive());
    EXPECT_FALSE(sounds->sets[1]->Samples()[1]->Exclusive());
    EXPECT_EQ(sounds->SetFor("run"), sounds->sets[0].get());
    EXPECT_EQ(sounds->SetFor("walk"), sounds->sets[1].get()); // the later mapping wins
    EXPECT_EQ(sounds->SetFor("ignored"), nullptr);
    // The only set holding jump.wav maps no animation names, so SetFor finds nothing for jump.
    EXPECT_EQ(sounds->SetFor("jump"), nullptr);
}

// An image or a sound outside the game's data is refused with the file that names it, and the
// player is not bound to the animation.
TEST_F(AnimationDefinitionTest, ANameOutsideTheDataIsRefusedWithTheFileThatNamesIt) {
    const struct {
        const char* ani;
        const char* text;
        const char* error;
    } cases[] = {
        {"a.ani", "(fileAnim a (frame ../pic.png 0 0 8 8 0 0))",
         "a.ani names a file outside the game's data: ../pic.png"},
        {"b.ani", "(framedAnim b /../sheet.png 64 64 (frames 0))",
         "b.ani names a file outside the game's data: /../sheet.png"},
        {"c.ani", "(emptyAnim idle)", "c.snd names a file outside the game's data: C:\\x.wav"},
    };
    // Only c.ani has a companion; its drive-letter sound path is refused with c.snd named in the
    // message, though c.ani itself is fine.
    Write("c.snd", "(sound (anims idle) (files C:\\x.wav))\n");
    for (const auto& c : cases) {
        Write(c.ani, c.text);
        AnimPlayer player;
        EXPECT_EQ(ErrorOf([&] { player.Load(c.ani); }), c.error);
        // A refused name leaves the new player unbound.
        EXPECT_TRUE(player.GetFileName().empty()) << c.ani;
    }
}

TEST_F(AnimationDefinitionTest, ACompanionWhoseSoundIsMissingIsFatalAndNotCached) {
    Write("a.ani", "(emptyAnim idle)\n");
    Write("a.snd", "(sound (anims idle) (files gone.wav))\n");
    AnimPlayer player;
    // A companion sample that cannot be loaded fails the whole Load.
    EXPECT_EQ(ErrorOf([&] { player.Load("a.ani"); }), "Can't load a sound file: gone.wav!");
    EXPECT_TRUE(player.GetFileName().empty());
    Write("gone.wav", "gone.wav");
    player.Load("a.ani");
    // With gone.wav written, the same load succeeds and caches the companion sets, so the failed
    // load had cached nothing.
    EXPECT_NE(AnimationCache::Sounds("a.ani"), nullptr);
}

} // namespace
