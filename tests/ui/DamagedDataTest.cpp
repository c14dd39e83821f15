// Damaged data is told, never shown as a silent wrong place: a damaged file the game cannot go
// on without is refused with an error naming it (and a name the data gives, with the file that
// gives it); one it can go on without is left out or played as far as it goes, and the log
// names it once.

#include "engine/Exception.h"
#include "media/Renderer.h"
#include "media/SoundManager.h"
#include "media/SoundSet.h"
#include "media/TextureManager.h"
#include "media/VideoStream.h"
#include "platform/audio/SdlAudio.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/os/Seams.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestData.h"
#include "tests/support/VideoFixtures.h"
#include "tests/ui/UiFixture.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the UI fixture with recording graphics, a set desktop and a 1024 by 768 renderer. Media is
// reset before and after, so cached textures and sounds do not carry from one test to another.
class DamagedDataTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ResetMedia();
        UseRecordingGraphics(script);
        Seams().desktop = DesktopMode{1920, 1080, false};
        Renderer::Init(1024, 768, PixelFormat::X8R8G8B8, nullptr, true);
    }
    void TearDown() override {
        UiTest::TearDown();
        ResetMedia();
    }

    RecordingScript script;
};

// How often the text holds the part.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    // The count is of matches that do not overlap, since each search resumes past the last match:
    // "aa" occurs twice in "aaaa".
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

TEST_F(DamagedDataTest, IsRefusedOrLoggedWithTheNameOfItsFile) {
    // The dummy driver lets an output open without sound hardware; where even that fails, the test
    // is skipped.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio real;
    if (!real.Open()) {
        GTEST_SKIP() << "no audio output can be opened";
    }
    // Whole files are built once in memory, and each case writes a cut copy of one of them.
    const std::string jpeg = JpegFile(SolidImage(64, 64, 0xFF336699u));
    const std::vector<float> sine = SineWave(441.0, 0.5, 22050, 1, 22050);
    const std::string wav = WavFile(sine, 1, 22050, 16);
    const std::string ogg = VorbisFile(sine, 1, 22050);
    TheoraClip clip;
    clip.frames = 8;
    const TheoraFileBytes video = TheoraFile(clip);

    // Each helper returns a callable, so the table holds work that runs later, inside each case's
    // log capture.
    const auto loadLocation = [this](const char* file) {
        return [this, file] { MakeGameLevel().LoadLocation(file); };
    };
    // A location whose dialogue opens later, once its delay has run.
    const auto loadTalk = [this](const char* file) {
        return [this, file] {
            // Defining Talk as a GameModalDialog gives the location's object a dialogue whose file
            // is checked only when the dialogue opens.
            WriteData("scripts/objects.txt",
                      "(Final (Piece BaseGameObject (POSI)) (Talk GameModalDialog))\n");
            MakeGameLevel().LoadLocation(file);
        };
    };
    // Loading the game screen is what reaches the music object and its file.
    const auto showHud = [this] { Layer(MainUI, "game"); };
    const auto playSound = [](const char* file) {
        return [file] {
            SoundSet set;
            set.AddSound(file, 1, false);
            set.Play(false);
        };
    };
    // The recording layer takes any sound: a WAV is decoded, and refused, by the real one.
    const auto playSoundAloud = [this, &real, playSound](const char* file) {
        // The real layer is set only for this one call, then the fixture's audio comes back for
        // the cases after it.
        return [this, &real, play = playSound(file)] {
            SetAudioLayer(&real);
            play();
            SetAudioLayer(&audio);
        };
    };
    const auto playVideo = [](const char* file) {
        return [file] {
            VideoStream stream(file);
            // The loop stops at most 100 steps in, or earlier once Step returns false, so a video
            // that never ends cannot hang the test.
            for (int step = 0; step < 100 && stream.Step(); ++step) {
            }
        };
    };
    enum class Told { Refused, Logged };
    // Each case gives a file, the bytes to write there, the load to run, and whether the damage
    // must throw or only be logged. The video cut keeps the headers plus half of the frame bytes:
    // with 3000 header bytes in 7000, that is 3000 + 2000 = 5000.
    const struct {
        const char* what;
        const char* file;
        std::string bytes;
        std::function<void()> load;
        Told told;
        std::string text; // the error, or the log line's text
    } cases[] = {
        {"an emptied location", "levels/empty.txt", "", loadLocation("levels/empty.txt"),
         Told::Refused, "No Objects list in levels/empty.txt"},
        {"a location cut in its Meta", "levels/cut.txt", "(Meta (Name cut) (levelPath levels\\cu",
         loadLocation("levels/cut.txt"), Told::Refused,
         "levels/cut.txt is cut short: its end leaves 2 lists open"},
        {"a location cut before its first object", "levels/cut.txt",
         "(Meta (Name cut))\n(Objects\n", loadLocation("levels/cut.txt"), Told::Refused,
         "levels/cut.txt is cut short: its end leaves 1 list open"},
        {"a position past the floats", "levels/far.txt",
         "(Objects (Piece (POSI (position 1e999 nan))))", loadLocation("levels/far.txt"),
         Told::Refused, "A position that is not a finite number in levels/far.txt"},
        {"a position that is no number", "levels/far.txt",
         "(Objects (Piece (POSI (position 10 -inf))))", loadLocation("levels/far.txt"),
         Told::Refused, "A position that is not a finite number in levels/far.txt"},
        {"an exit outside the data", "levels/exit.txt",
         "(Meta (exitForward ..\\..\\secret.txt)) (Objects (Piece))",
         loadLocation("levels/exit.txt"), Told::Refused,
         "levels/exit.txt names a file outside the game's data: levels/..\\..\\secret.txt"},
        {"a mini-game outside the data", "levels/game.txt",
         "(Meta (miniGame2Path ../secret.txt)) (Objects (Piece))", loadLocation("levels/game.txt"),
         Told::Refused, "levels/game.txt names a file outside the game's data: ../secret.txt"},
        {"a dialogue outside the data, opened later", "levels/talk.txt",
         "(Objects (Talk (Data (fileName ..\\..\\secret.txt))))", loadTalk("levels/talk.txt"),
         Told::Refused, "levels/talk.txt names a file outside the game's data: ..\\..\\secret.txt"},
        {"music outside the data, played later", "menus/game.txt",
         "(Objects (UIMusic (Data (file ../../secret.txt))))", showHud, Told::Refused,
         "menus/game.txt names a file outside the game's data: ../../secret.txt"},
        {"a JPEG cut short", "gfx/back.jpg", jpeg.substr(0, jpeg.size() / 2),
         [] {
             TextureHandle handle;
             EXPECT_FALSE(TextureManager::Load(handle, "gfx/back.jpg"));
         },
         Told::Logged, "Could not load texture: gfx/back.jpg"},
        {"a WAV cut short", "snd/cut.wav", wav.substr(0, wav.size() - 1000),
         playSoundAloud("snd/cut.wav"), Told::Logged, "Can't decode the sound file snd/cut.wav"},
        {"an Ogg sound cut short", "snd/cut.ogg", ogg.substr(0, ogg.size() * 2 / 3),
         playSound("snd/cut.ogg"), Told::Logged, "The sound file snd/cut.ogg is cut short"},
        {"Ogg music cut short", "snd/music.ogg", ogg.substr(0, ogg.size() * 2 / 3),
         [] { Sounds.PlayMusic("snd/music.ogg", false); }, Told::Logged,
         "the music file snd/music.ogg is cut short"},
        {"a video cut short", "video/cut.ogv",
         video.bytes.substr(0, video.headerBytes + (video.bytes.size() - video.headerBytes) / 2),
         playVideo("video/cut.ogv"), Told::Logged, "The video video/cut.ogv is cut short"},
        {"a video cut after its headers", "video/cut.ogv", video.bytes.substr(0, video.headerBytes),
         playVideo("video/cut.ogv"), Told::Logged, "The video video/cut.ogv is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteData(c.file, c.bytes);
        // The capture starts after the file is written and forgets earlier warnings, so a message
        // that an earlier case already logged is logged again and can be counted here.
        const LogCapture log;
        if (c.told == Told::Refused) {
            // The error text must match exactly; ErrorOf fails the case when nothing is thrown.
            EXPECT_EQ(ErrorOf(c.load), c.text);
        } else {
            EXPECT_NO_THROW(c.load());
            // Exactly one occurrence is required, so a message logged twice for a single load also
            // fails.
            EXPECT_EQ(Occurrences(log.Text(), c.text), 1u) << log.Text();
            EXPECT_EQ(Occurrences(log.Text(), c.file), 1u) << log.Text();
        }
        // Layers and game state are cleared so that the next case's load starts from nothing.
        DeleteAllLayers();
        StartAgain();
    }
    // The whole files are told nothing of.
    const LogCapture log;
    // The uncut files run under one capture; an empty log shows that the messages above come only
    // from the damage.
    WriteData("snd/whole.ogg", ogg);
    WriteData("video/whole.ogv", video.bytes);
    playSound("snd/whole.ogg")();
    Sounds.PlayMusic("snd/whole.ogg", false);
    playVideo("video/whole.ogv")();
    EXPECT_EQ(log.Text(), "");
    // The real output opened at the start is closed, since this test opened it itself.
    real.Close();
}

} // namespace
