/*
 * Checks that VideoStream decodes Theora clips read through the file layer, from a loose file or a
 * mounted pack, and copies each decoded picture into a 32-bit target. The helpers build clips with
 * known colours, sizes and offsets, and Expected gives the colour the copy should produce. SetUp
 * and TearDown mount a pack that does not exist, so each test starts with only the data folder.
 * Files that are not Theora, are cut short or have oversized frames must leave the stream at its
 * end from the constructor on. A file that cannot be found at all must raise a fatal error.
 */
#include "media/VideoStream.h"

#include "engine/FileSystem.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "tests/support/VideoFixtures.h"
#include "tools/packtool/PackWriter.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = VideoStream::kPictureWidth;
constexpr int kHeight = VideoStream::kPictureHeight;
// Fills the target before each copy, so a pixel still holding it shows the copy never wrote there.
constexpr uint32_t kUntouched = 0x12345678;

// The conversion as the player's pictures are defined: integers, arithmetic shifts.
uint32_t Expected(YCbCr colour) {
    // Worked example with kFlat[3] = {235, 128, 128}: c = 219 and d = e = 0, so t = 298 * 219 +
    // 128 = 65390, and 65390 >> 8 = 255 for each channel, which gives 0xFFFFFFFF.
    const int c = colour[0] - 16;
    const int d = colour[1] - 128;
    const int e = colour[2] - 128;
    const int t = 298 * c + 128;
    const auto channel = [](int value) { return static_cast<uint32_t>(std::clamp(value, 0, 255)); };
    // Alpha 0xFF goes in the top byte, the e channel in bits 16-23, the mixed channel in bits 8-15
    // and the d channel in the low byte; each is clamped to 0-255 after the shift.
    return 0xFF000000u | channel((t + 409 * e) >> 8) << 16 |
           channel((t - 100 * d - 208 * e) >> 8) << 8 | channel((t + 516 * d) >> 8);
}

// Compares all four bytes, alpha included, and allows each to differ by up to 2 to absorb rounding
// in the encode and decode.
bool Near(uint32_t actual, uint32_t expected) {
    for (const int shift : {0, 8, 16, 24}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > 2) {
            return false;
        }
    }
    return true;
}

constexpr YCbCr kFlat[] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}};

TheoraClip FlatClip() {
    TheoraClip clip;
    clip.quality = 63;
    // The picture is one colour per frame and cycles through kFlat, so frame n should show kFlat[n
    // % 4].
    clip.pixel = [](int frame, int, int) { return kFlat[frame % 4]; };
    return clip;
}

// A picture of 640 x 360 inside a larger frame: the picture in one colour, the margin in another.
TheoraClip OffsetClip() {
    TheoraClip clip = FlatClip();
    clip.frameWidth = 688;
    clip.frameHeight = 400;
    clip.pictureX = 24;
    clip.pictureY = 18;
    clip.pixel = [](int, int x, int y) {
        // The margin's colour differs from the picture's, so a copy taken from the frame's corner
        // instead of the picture offset would fail the colour check.
        const bool inside = x >= 24 && x < 24 + kWidth && y >= 18 && y < 18 + kHeight;
        return inside ? kFlat[0] : kFlat[1];
    };
    return clip;
}

TheoraClip SmallClip() {
    TheoraClip clip = FlatClip();
    clip.frameWidth = 320;
    clip.frameHeight = 240;
    clip.pictureWidth = 320;
    clip.pictureHeight = 240;
    return clip;
}

// The clip with the first header's frame size in macro-blocks (the two 16-bit counts after the
// version) set to width x height, and its page's checksum made right again.
std::string WithBlockCounts(std::string bytes, int width, int height) {
    // The four bytes hold width then height, each big-endian, which is why the high byte is
    // written first.
    constexpr std::size_t kCounts = 38; // page header 27, one lacing byte, 0x80 "theora", version
    bytes[kCounts] = static_cast<char>(width >> 8);
    bytes[kCounts + 1] = static_cast<char>(width & 0xFF);
    bytes[kCounts + 2] = static_cast<char>(height >> 8);
    bytes[kCounts + 3] = static_cast<char>(height & 0xFF);
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    ogg_page page{};
    page.header = data;
    // Byte 26 of an Ogg page header is its segment count, and that many lacing bytes follow the 27
    // fixed bytes. The body length is the sum of those lacing bytes.
    page.header_len = 27 + data[26];
    page.body = data + page.header_len;
    page.body_len = 0;
    for (int i = 0; i < data[26]; ++i) {
        page.body_len += data[27 + i];
    }
    // Without a new checksum the edited page would no longer match its CRC, and the reader would
    // reject it for that reason instead of for the frame size.
    ogg_page_checksum_set(&page);
    return bytes;
}

class VideoStreamTest : public testing::Test {
protected:
    void SetUp() override {
        folder.MakeFolder("data");
        Files.SetDataFolder("data");
        // No pack of this name exists in the new folder, so mounting it drops any pack an earlier
        // test left mounted.
        Files.MountPack("pack.boo"); // none: forgets an earlier test's pack
    }
    void TearDown() override { Files.MountPack("pack.boo"); }

    // The shown part of the stream's last frame, in a target that starts as kUntouched.
    static std::vector<uint32_t> Picture(const VideoStream& stream, bool* copied = nullptr) {
        std::vector<uint32_t> pixels(static_cast<std::size_t>(kWidth * kHeight), kUntouched);
        // The row pitch is the width times 4 bytes, one uint32_t per pixel, so the target is
        // exactly kWidth x kHeight with no padding.
        const bool done = stream.CopyPicture(reinterpret_cast<uint8_t*>(pixels.data()), kWidth * 4,
                                             kWidth, kHeight);
        if (copied != nullptr) {
            *copied = done;
        }
        return pixels;
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y * kWidth + x)];
    }

    TempFolder folder{TempFolder::Enter::Yes};
};

TEST_F(VideoStreamTest, EveryKindOfFilePlaysToItsEndOrEndsAtOnce) {
    const TheoraFileBytes flat = TheoraFile(FlatClip());
    const std::string vorbis = VorbisFile(SineWave(440.0, 0.5, 4410, 1, 22050), 1, 22050);
    struct Case {
        const char* name;
        std::string bytes;
        bool packed;
        // A stream that did not end at once already holds its first frame, so the count starts at
        // 1 and each successful Step adds one.
        int frames; // decoded in all, the first by the constructor
        bool notTheora;
    };
    const Case cases[] = {
        {"flat colours", flat.bytes, false, 4, false},
        {"320 x 240", TheoraFile(SmallClip()).bytes, false, 4, false},
        {"picture offset", TheoraFile(OffsetClip()).bytes, false, 4, false},
        {"cut after the headers", flat.bytes.substr(0, flat.headerBytes), false, 0, false},
        {"Vorbis first", vorbis + flat.bytes, false, 4, false},
        {"Vorbis alone", vorbis, false, 0, true},
        {"garbage", RandomBytes(20000, 7), false, 0, true},
        {"empty", "", false, 0, true},
        {"in a pack", flat.bytes, true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.packed) {
            PackWriter pack;
            pack.AddBytes("video/clip.ogv", c.bytes, PackWriter::Packing::Bzip2);
            pack.Write(folder / "pack.boo");
            Files.MountPack("pack.boo");
        } else {
            folder.Write("data/video/clip.ogv", c.bytes);
        }
        const LogCapture log;
        VideoStream stream("video\\clip.ogv");
        // An empty, foreign or header-only file leaves the stream at its end straight away, so it
        // counts 0 frames.
        int frames = stream.AtEnd() ? 0 : 1;
        double lastTime = stream.GranuleTime();
        // The cap of 100 steps keeps a stream that never reports its end from hanging the test.
        // Each frame's granule time must rise above the one before.
        for (int step = 0; step < 100 && stream.Step(); ++step) {
            EXPECT_GT(stream.GranuleTime(), lastTime);
            lastTime = stream.GranuleTime();
            ++frames;
        }
        EXPECT_TRUE(stream.AtEnd());
        EXPECT_FALSE(stream.Step());
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(log.Text().find("not a Theora video: video\\clip.ogv") != std::string::npos,
                  c.notTheora)
            << log.Text();
        if (c.frames > 0) {
            // Frames run at 15 per second, so the fourth frame ends at 4 / 15 seconds.
            EXPECT_NEAR(lastTime, c.frames / 15.0, 1e-9) << "frames end at their granule time";
        }
        // Both the loose file and the pack are removed and the missing pack remounted, so the next
        // case sees only its own file. Removing a file that is not there just fails quietly.
        std::remove((folder / "data/video/clip.ogv").c_str());
        std::remove((folder / "pack.boo").c_str());
        Files.MountPack("pack.boo");
    }
}

TEST_F(VideoStreamTest, AFrameLargerThanTheTextureEndsTheVideoAtOnce) {
    const std::string flat = TheoraFile(FlatClip()).bytes;
    const auto sized = [](int width, int height) {
        TheoraClip clip = FlatClip();
        clip.frameWidth = width;
        clip.frameHeight = height;
        clip.pictureWidth = width;
        clip.pictureHeight = height;
        clip.frames = 2;
        return TheoraFile(clip).bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool refused;
    };
    // 1024 pixels on a side is accepted and 1040 refused. The block-count cases change only the
    // header, so the size check must rely on that header.
    const Case cases[] = {
        {"4096 x 4096 blocks", WithBlockCounts(flat, 4096, 4096), true},
        {"65535 x 23 blocks", WithBlockCounts(flat, 65535, 23), true},
        {"1040 wide", sized(1040, 368), true},
        {"1040 high", sized(640, 1040), true},
        {"1024 x 1024", sized(1024, 1024), false},
        {"the clip's own counts rewritten", WithBlockCounts(flat, 40, 23), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("data/video/clip.ogv", c.bytes);
        const LogCapture log;
        VideoStream stream("video\\clip.ogv");
        EXPECT_EQ(stream.AtEnd(), c.refused);
        EXPECT_EQ(log.Text().find("Theora frame too large: video\\clip.ogv") != std::string::npos,
                  c.refused)
            << log.Text();
        bool copied = false;
        // A refused stream holds no frame, so the copy must report that it copied nothing.
        Picture(stream, &copied);
        EXPECT_EQ(copied, !c.refused);
        if (c.refused) {
            EXPECT_FALSE(stream.Step());
        }
    }
}

TEST_F(VideoStreamTest, FramesConvertByTheIntegerFormula) {
    folder.Write("data/clip.ogv", TheoraFile(FlatClip()).bytes);
    VideoStream stream("clip.ogv");
    // The picture is read before each Step, so pass n checks frame n against kFlat[n].
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        bool copied = false;
        const std::vector<uint32_t> pixels = Picture(stream, &copied);
        ASSERT_TRUE(copied);
        const uint32_t expected = Expected(kFlat[frame]);
        for (const auto& [x, y] : {std::pair{0, 0},
                                   {kWidth - 1, 0},
                                   {317, 181},
                                   {0, kHeight - 1},
                                   {kWidth - 1, kHeight - 1}}) {
            EXPECT_PRED2(Near, At(pixels, x, y), expected) << x << "," << y;
        }
        // The result is ignored; the clip has exactly four frames, so the last Step just ends the
        // stream.
        stream.Step();
    }
}

TEST_F(VideoStreamTest, ThePictureIsTakenFromItsOffsetInsideTheFrame) {
    folder.Write("data/clip.ogv", TheoraFile(OffsetClip()).bytes);
    const VideoStream stream("clip.ogv");
    const std::vector<uint32_t> pixels = Picture(stream);
    const uint32_t expected = Expected(kFlat[0]);
    for (const auto& [x, y] :
         {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}}) {
        EXPECT_PRED2(Near, At(pixels, x, y), expected) << x << "," << y;
    }
}

TEST_F(VideoStreamTest, ASmallPictureFillsItsCornerAndLeavesTheRestBlack) {
    folder.Write("data/clip.ogv", TheoraFile(SmallClip()).bytes);
    const VideoStream stream("clip.ogv");
    const std::vector<uint32_t> pixels = Picture(stream);
    const uint32_t expected = Expected(kFlat[0]);
    // The picture's last pixel still carries the colour, while anything beyond 320 x 240 on either
    // axis must be black, not left at kUntouched.
    EXPECT_PRED2(Near, At(pixels, 319, 239), expected);
    EXPECT_EQ(At(pixels, 320, 0), kBlack);
    EXPECT_EQ(At(pixels, 0, 240), kBlack);
    EXPECT_EQ(At(pixels, kWidth - 1, kHeight - 1), kBlack);
}

TEST_F(VideoStreamTest, NothingIsCopiedBeforeAFrameCameOut) {
    const TheoraFileBytes file = TheoraFile(FlatClip());
    folder.Write("data/cut.ogv", file.bytes.substr(0, file.headerBytes));
    folder.Write("data/junk.ogv", RandomBytes(3000, 3));
    for (const char* name : {"cut.ogv", "junk.ogv"}) {
        const VideoStream stream(name);
        // Starts as true so the test sees the copy actively clear it.
        bool copied = true;
        const std::vector<uint32_t> pixels = Picture(stream, &copied);
        EXPECT_FALSE(copied) << name;
        EXPECT_EQ(At(pixels, 0, 0), kUntouched) << name;
    }
}

TEST_F(VideoStreamTest, ANameTheFileLayerKnowsButCannotOpenEndsAtOnce) {
    // A folder of the pack is known by its name, and is no file to read.
    PackWriter pack;
    // An entry under "video/clip.ogv/" makes that name a folder inside the pack. Exists then
    // reports it, but it cannot be opened as a file.
    pack.AddBytes("video/clip.ogv/inner.bin", "x", PackWriter::Packing::Stored);
    pack.Write(folder / "pack.boo");
    Files.MountPack("pack.boo");
    ASSERT_TRUE(Files.Exists("video/clip.ogv"));
    const LogCapture log;
    const VideoStream stream("video/clip.ogv");
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_NE(log.Text().find("Can't open video: video/clip.ogv"), std::string::npos) << log.Text();
}

TEST_F(VideoStreamTest, AFileFoundNowhereIsFatal) {
    // A missing file is not a quiet end like the other failures; ErrorOf captures the fatal
    // error's message.
    EXPECT_EQ(ErrorOf([] { VideoStream stream("video/none.ogv"); }),
              "Can't find file video/none.ogv");
}

TEST_F(VideoStreamTest, ThePagesOfAMuxedSoundStreamArePassedOver) {
    // A sound stream's pages and the video's, page by page, the sound's beginning first.
    const std::string video = TheoraFile(FlatClip()).bytes;
    const std::string sound = VorbisFile(SineWave(440.0, 0.5, 22050, 1, 22050), 1, 22050);
    const auto pages = [](const std::string& bytes) {
        std::vector<std::string> split;
        std::size_t at = 0;
        while (at < bytes.size()) {
            // Each page's length is its 27 fixed header bytes plus one lacing byte per segment
            // plus the lacing values summed. The slices follow one another until the bytes run
            // out.
            const auto segments = static_cast<unsigned char>(bytes[at + 26]);
            std::size_t length = 27 + segments;
            for (std::size_t i = 0; i < segments; ++i) {
                length += static_cast<unsigned char>(bytes[at + 27 + i]);
            }
            split.push_back(bytes.substr(at, length));
            at += length;
        }
        return split;
    };
    const std::vector<std::string> videoPages = pages(video);
    const std::vector<std::string> soundPages = pages(sound);
    ASSERT_GT(soundPages.size(), 2u);
    std::string muxed;
    // Pages alternate, sound page i before video page i, and whichever stream has pages left fills
    // the tail. The video must still yield its four frames with the sound's pages skipped.
    for (std::size_t i = 0; i < std::max(videoPages.size(), soundPages.size()); ++i) {
        if (i < soundPages.size()) {
            muxed += soundPages[i];
        }
        if (i < videoPages.size()) {
            muxed += videoPages[i];
        }
    }
    folder.Write("data/muxed.ogv", muxed);
    VideoStream stream("muxed.ogv");
    int frames = stream.AtEnd() ? 0 : 1;
    while (frames < 100 && stream.Step()) {
        ++frames;
    }
    EXPECT_EQ(frames, 4);
}

} // namespace
