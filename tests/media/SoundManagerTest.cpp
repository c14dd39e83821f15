/*
 * Tests SoundManager against the recording audio layer of the RecordedSound base fixture. Each
 * test writes data files or a pack, drives the manager through Init, definition loading, playback
 * by set name, volumes and music calls, then checks what the layer recorded: its call log, its
 * samples and streams, and each stream's volume slides. The music tests pin down one fade pattern.
 * A new stream starts at volume 0 and slides to 100 over 3000 ms, keeping the stream at the end. A
 * stream it replaces slides to 0 and stops. Only the last test runs real output instead of the
 * recording layer.
 */
#include "media/SoundManager.h"

#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "tests/media/RecordedSound.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestData.h"
#include "tools/packtool/PackWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Change = RecordingAudio::VolumeChange;

// Fixture holding one SoundManager per test. gtest builds a fresh fixture for every test, so no
// sets, music or volumes carry over between tests.
class SoundManagerTest : public RecordedSound {
protected:
    // The manager is shut down before the base teardown, so its last calls, such as freeing sets
    // and fading music, happen while the base's state still exists.
    void TearDown() override {
        manager.Shutdown();
        RecordedSound::TearDown();
    }

    // Brings the manager up on the recording layer.
    void Init() {
        manager.Init();
        // An ASSERT inside a helper returns only from the helper, so a test that calls Init keeps
        // running even when the manager is down.
        ASSERT_TRUE(manager.IsUp());
    }

    // The text of the stream's file.
    static std::string Text(const RecordingAudio::Stream& stream) {
        // Turns the stream's recorded bytes into a string so the tests can compare them with the
        // text or data written to the file.
        return std::string(stream.bytes.begin(), stream.bytes.end());
    }

    // Each test builds the manager here and ends it in TearDown; a test that calls Shutdown itself
    // leaves TearDown a second Shutdown, which must do no harm.
    SoundManager manager;
};

TEST_F(SoundManagerTest, InitOpensTheLayerAtFullVolumes) {
    // The layer is closed and both groups are set to 7, so the checks below show that Init reopens
    // the layer and overwrites earlier group volumes with 100.
    audio.Close();
    audio.SetGroupVolume(VolumeGroup::Samples, 7);
    audio.SetGroupVolume(VolumeGroup::Streams, 7);
    Init();
    EXPECT_TRUE(audio.IsOpen());
    EXPECT_EQ(manager.GetSampleVolume(), 100);
    EXPECT_EQ(manager.GetStreamVolume(), 100);
    EXPECT_EQ(audio.GroupVolume(VolumeGroup::Samples), 100);
    EXPECT_EQ(audio.GroupVolume(VolumeGroup::Streams), 100);
}

TEST_F(SoundManagerTest, ALayerOfAnotherVersionIsFatal) {
    audio.Close();
    // A layer reporting version 3 makes Init throw, and afterwards neither the layer is open nor
    // the manager up.
    audio.version = 3;
    EXPECT_EQ(ErrorOf([&] { manager.Init(); }),
              "BASS version 2.0 was not loaded - incorrect BASS.DLL!");
    EXPECT_FALSE(audio.IsOpen());
    EXPECT_FALSE(manager.IsUp());
}

TEST_F(SoundManagerTest, WithoutOutputEveryOperationIsHarmless) {
    audio.Close();
    // Opening fails without throwing, so the manager stays down, and every call below must return
    // empty answers and never reach the layer.
    audio.openSucceeds = false;
    manager.Init();
    ASSERT_FALSE(manager.IsUp());
    WriteData("music.ogg", "music");
    WriteData("a.wav", "a");
    WriteData("sounds.txt", "(set global (door a.wav))");

    manager.LoadDefinitions("sounds.txt");
    manager.LoadDefinitions("missing.txt");
    EXPECT_EQ(manager.FindSet("door"), nullptr);
    manager.PlayByName("door", false, 100, 0);
    EXPECT_FALSE(manager.IsPlaying("door"));
    EXPECT_EQ(manager.GetPlayPosition("door"), 0.0f);
    manager.PlayMusic("music.ogg", true);
    EXPECT_FALSE(manager.IsMusicPlaying());
    EXPECT_EQ(manager.MusicName(), "");
    manager.SetSampleVolume(50);
    manager.SetStreamVolume(60);
    // With the manager down, the setters store nothing and the getters read 0.
    EXPECT_EQ(manager.GetSampleVolume(), 0);
    EXPECT_EQ(manager.GetStreamVolume(), 0);
    manager.StopAll();
    manager.StopMusic();
    manager.Pause();
    manager.Resume();
    manager.Restart();
    manager.FreeSets();
    manager.Shutdown();
    EXPECT_TRUE(audio.Streams().empty());
    EXPECT_TRUE(audio.Samples().empty());
    // The log shows the fixture's own Open, the Close above, and the failed Open from Init;
    // Shutdown of a manager that never came up adds no Close.
    EXPECT_EQ(audio.Calls(), (std::vector<std::string>{"Open", "Close", "Open"}));
}

TEST_F(SoundManagerTest, ReadsTheGlobalSetsOfTheDefinitionFile) {
    Init();
    for (const char* file : {"door1.wav", "door2.wav", "hello.ogg", "bye.ogg"}) {
        WriteData(std::string("snd/") + file, file);
    }
    // Only blocks headed by the bare word set followed by the bare word global are read. The
    // local, list-headed and sets blocks name a missing file yet raise no error, so they are
    // skipped before any file check. A bare atom such as stray_value is skipped as well. Paths may
    // be quoted, unquoted or use backslashes. A (v file weight flag) entry sets the weight, and a
    // flag of 1 marks it exclusive; a plain file gets weight 1.
    WriteData("sounds.txt", R"(# sound sets
(set global
    (door "snd/door1.wav" snd\door2.wav)
    (voice (v "snd/hello.ogg" 3 1) (v snd/bye.ogg 2) (v snd/bye.ogg 5 0))
    stray_value
)
(set local (skipped "snd/missing.wav"))
(set (global) (skipped_too "snd/missing.wav"))
(sets global (other "snd/missing.wav"))
)");
    manager.LoadDefinitions("sounds.txt");

    const SoundSet* const door = manager.FindSet("door");
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(door->Samples().size(), 2u);
    EXPECT_EQ(door->Samples()[0]->Weight(), 1);
    EXPECT_FALSE(door->Samples()[0]->Exclusive());
    // door holds two plain files of weight 1 each, so its total is 1 + 1 = 2.
    EXPECT_EQ(door->TotalWeight(), 2);

    const SoundSet* const voice = manager.FindSet("voice");
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->Samples().size(), 3u);
    EXPECT_EQ(voice->Samples()[0]->Weight(), 3);
    EXPECT_TRUE(voice->Samples()[0]->Exclusive());
    EXPECT_EQ(voice->Samples()[1]->Weight(), 2);
    EXPECT_FALSE(voice->Samples()[1]->Exclusive());
    // The third entry gives 0 explicitly and so is not exclusive, just like the second, which
    // gives no flag.
    EXPECT_FALSE(voice->Samples()[2]->Exclusive());
    EXPECT_FALSE(voice->Loop());

    for (const char* name : {"skipped", "skipped_too", "other", "stray_value", "set"}) {
        EXPECT_EQ(manager.FindSet(name), nullptr) << name;
    }
    // The files go to the audio layer as their samples are first played.
    EXPECT_TRUE(audio.Samples().empty());
    for (const SoundSet* set : {door, voice}) {
        for (const std::unique_ptr<SoundSample>& sample : set->Samples()) {
            // Playing each sample once makes it load its file into the layer.
            sample->Play(false);
        }
    }
    std::vector<std::string> loaded;
    for (const RecordingAudio::Sample& sample : audio.Samples()) {
        loaded.push_back(SampleFile(sample.id));
    }
    // bye.ogg appears twice because each entry loads its own sample, even when two entries name
    // the same file.
    EXPECT_EQ(loaded, (std::vector<std::string>{"door1.wav", "door2.wav", "hello.ogg", "bye.ogg",
                                                "bye.ogg"}));
}

TEST_F(SoundManagerTest, ASetDefinedAgainReplacesTheEarlierOneWhichGoes) {
    Init();
    WriteData("first.wav", "first");
    WriteData("second.wav", "second");
    WriteData("sounds.txt", "(set global (door first.wav) (door second.wav))");
    // SoundSet::Count counts live sets; growing by only one after two door definitions shows the
    // first set was destroyed when the second replaced it.
    const std::size_t setsBefore = SoundSet::Count();
    manager.LoadDefinitions("sounds.txt");

    EXPECT_EQ(SoundSet::Count(), setsBefore + 1);
    manager.PlayByName("door", false, 100, 0);
    // Only the second definition's file plays.
    EXPECT_EQ(PlayedFiles(), std::vector<std::string>{"second"});
    // The replaced set's sample never reached the audio layer.
    ASSERT_EQ(audio.Samples().size(), 1u);
    EXPECT_FALSE(audio.Samples()[0].freed);
}

// A second load drops every set of the first. Samples already loaded into the layer by playing are
// freed, not left behind.
TEST_F(SoundManagerTest, LoadingAgainReplacesEverySet) {
    Init();
    WriteData("a.wav", "a");
    WriteData("one.txt", "(set global (door a.wav) (bell a.wav))");
    WriteData("two.txt", "(set global (gong a.wav))");
    manager.LoadDefinitions("one.txt");
    manager.PlayByName("door", false, 100, 0);
    manager.PlayByName("bell", false, 100, 0);
    manager.LoadDefinitions("two.txt");
    EXPECT_EQ(manager.FindSet("door"), nullptr);
    EXPECT_EQ(manager.FindSet("bell"), nullptr);
    EXPECT_NE(manager.FindSet("gong"), nullptr);
    EXPECT_TRUE(audio.Samples()[0].freed);
    EXPECT_TRUE(audio.Samples()[1].freed);
}

TEST_F(SoundManagerTest, BadDefinitionsAreFatal) {
    Init();
    WriteData("no_sample.txt", "(set global (door snd/none.wav))");
    WriteData("no_weight.txt", "(set global (door (x a.wav)))");
    WriteData("a.wav", "a");
    // A missing definition file, a sample file that doesn't exist at load time, and a nested entry
    // without its weight each throw. The missing sample is caught at load, even though samples
    // reach the layer only when first played.
    EXPECT_EQ(ErrorOf([&] { manager.LoadDefinitions("sounds.txt"); }),
              "Parcon Error: Cannot find file sounds.txt!");
    EXPECT_EQ(ErrorOf([&] { manager.LoadDefinitions("no_sample.txt"); }),
              "Can't load a sound file: snd/none.wav!");
    // rfind with position 0 matches only at the start, so this checks that the message begins with
    // the text.
    EXPECT_EQ(ErrorOf([&] {
                  manager.LoadDefinitions("no_weight.txt");
              }).rfind("Parcon Error: More data expected!", 0),
              0u);
}

TEST_F(SoundManagerTest, PlaysAndAsksSetsByName) {
    Init();
    WriteData("a.wav", "a");
    // (empty) defines a set with no samples, which plays nothing and reports neither playing nor a
    // position.
    WriteData("sounds.txt", "(set global (door a.wav) (empty))");
    manager.LoadDefinitions("sounds.txt");

    manager.PlayByName("nothing", false, 100, 0);
    manager.PlayByName("empty", false, 100, 0);
    EXPECT_TRUE(audio.Playbacks().empty());
    EXPECT_FALSE(manager.IsPlaying("nothing"));
    EXPECT_FALSE(manager.IsPlaying("empty"));
    EXPECT_EQ(manager.GetPlayPosition("nothing"), 0.0f);
    EXPECT_EQ(manager.GetPlayPosition("empty"), 0.0f);

    manager.PlayByName("door", true, 40, -100);
    ASSERT_EQ(audio.Playbacks().size(), 1u);
    // The loop flag passed to PlayByName reaches the layer's playback.
    EXPECT_TRUE(audio.Playbacks()[0].loop);
    EXPECT_TRUE(manager.IsPlaying("door"));
    audio.SetPosition(audio.Playbacks()[0].channel, 44100 * 4);
    // The manager turns the channel's raw position into a float: 44100 * 4 = 176400 reads back as
    // 1.0.
    EXPECT_FLOAT_EQ(manager.GetPlayPosition("door"), 1.0f);
}

TEST_F(SoundManagerTest, StopAllStopsOnlyTheLoopingSamplesOfNamedSets) {
    Init();
    WriteData("hum.wav", "hum");
    WriteData("ding.wav", "ding");
    WriteData("sounds.txt", "(set global (hum hum.wav) (ding ding.wav))");
    manager.LoadDefinitions("sounds.txt");
    // A set built outside the manager is not among its named sets, so StopAll doesn't touch it
    // even while it loops.
    SoundSet widgetSet;
    widgetSet.AddSound("hum.wav", 1, false);

    manager.PlayByName("hum", true, 100, 0);
    manager.PlayByName("ding", false, 100, 0);
    widgetSet.Play(true);
    manager.StopAll();

    EXPECT_FALSE(manager.IsPlaying("hum"));
    // ding was played without looping, so StopAll leaves it playing.
    EXPECT_TRUE(manager.IsPlaying("ding"));
    EXPECT_TRUE(widgetSet.IsPlaying());
}

TEST_F(SoundManagerTest, PauseResumeAndRestartDriveTheOutput) {
    Init();
    // Counting from the current log size leaves out the calls Init made.
    const std::size_t before = audio.Calls().size();
    manager.Pause();
    manager.Resume();
    manager.Restart();
    EXPECT_EQ(std::vector<std::string>(audio.Calls().begin() + before, audio.Calls().end()),
              (std::vector<std::string>{"Pause", "Start", "Stop", "Start"}));
}

TEST_F(SoundManagerTest, VolumesAreStoredAndApplied) {
    Init();
    manager.SetSampleVolume(40);
    manager.SetStreamVolume(70);
    EXPECT_EQ(manager.GetSampleVolume(), 40);
    EXPECT_EQ(manager.GetStreamVolume(), 70);
    // Each setter also pushes its value to the matching group of the layer.
    EXPECT_EQ(audio.GroupVolume(VolumeGroup::Samples), 40);
    EXPECT_EQ(audio.GroupVolume(VolumeGroup::Streams), 70);
}

TEST_F(SoundManagerTest, MusicStartsSilentAndFadesIn) {
    Init();
    WriteData("snd/music/menu.ogg", "menu music");
    manager.PlayMusic("snd/music/menu.ogg", true);

    ASSERT_EQ(audio.Streams().size(), 1u);
    const RecordingAudio::Stream& stream = audio.Streams()[0];
    EXPECT_EQ(Text(stream), "menu music");
    EXPECT_TRUE(stream.playing);
    EXPECT_TRUE(stream.loop);
    // Two changes: an instant jump to 0, then a 3000 ms slide to 100 that keeps the stream when it
    // ends.
    ASSERT_EQ(stream.volumeChanges.size(), 2u);
    EXPECT_EQ(stream.volumeChanges[0].volume, 0);
    EXPECT_EQ(stream.volumeChanges[0].milliseconds, 0u);
    EXPECT_EQ(stream.volumeChanges[1].volume, 100);
    EXPECT_EQ(stream.volumeChanges[1].milliseconds, 3000u);
    EXPECT_EQ(stream.volumeChanges[1].end, SlideEnd::Keep);
    EXPECT_EQ(manager.MusicName(), "snd/music/menu.ogg");
    EXPECT_TRUE(manager.IsMusicPlaying());
}

TEST_F(SoundManagerTest, TheCurrentMusicAskedAgainGoesOnUntouched) {
    Init();
    WriteData("a.ogg", "a");
    manager.PlayMusic("a.ogg", true);
    // Asking for the current track again adds no stream and no volume change, and the earlier loop
    // flag stays.
    manager.PlayMusic("a.ogg", false);
    ASSERT_EQ(audio.Streams().size(), 1u);
    EXPECT_EQ(audio.Streams()[0].volumeChanges.size(), 2u);
    EXPECT_TRUE(audio.Streams()[0].loop);
}

TEST_F(SoundManagerTest, OtherMusicCrossFadesWithTheOld) {
    Init();
    WriteData("a.ogg", "a");
    WriteData("b.ogg", "b");
    manager.PlayMusic("a.ogg", true);
    manager.PlayMusic("b.ogg", false);

    ASSERT_EQ(audio.Streams().size(), 2u);
    const RecordingAudio::Stream& old = audio.Streams()[0];
    // The old stream gains a third change, a 3000 ms slide to 0 that stops it at the end, while
    // the new one fades in.
    ASSERT_EQ(old.volumeChanges.size(), 3u);
    EXPECT_EQ(old.volumeChanges[2].volume, 0);
    EXPECT_EQ(old.volumeChanges[2].milliseconds, 3000u);
    EXPECT_EQ(old.volumeChanges[2].end, SlideEnd::Stop);
    const RecordingAudio::Stream& next = audio.Streams()[1];
    EXPECT_EQ(Text(next), "b");
    EXPECT_FALSE(next.loop);
    EXPECT_EQ(next.volumeChanges.back().volume, 100);
    EXPECT_EQ(manager.MusicName(), "b.ogg");
    EXPECT_EQ(audio.ActiveCount(), 2u) << "both sound while they cross";

    // The old stream lives until its fade has ended, then frees itself and its file.
    audio.FinishSlides();
    // Finishing the slides ends only the faded-out stream; the new one keeps playing.
    EXPECT_TRUE(audio.Streams()[0].ended);
    EXPECT_FALSE(audio.Streams()[1].ended);
    EXPECT_TRUE(manager.IsMusicPlaying());
}

TEST_F(SoundManagerTest, StoppedMusicAskedAgainStartsAnewWhileTheOldFadesOut) {
    Init();
    WriteData("a.ogg", "a");
    WriteData("b.ogg", "b");
    manager.PlayMusic("a.ogg", true);
    // StopMusic clears the current name and fades the stream out with a stop at its end.
    manager.StopMusic();
    EXPECT_EQ(manager.MusicName(), "");
    EXPECT_FALSE(manager.IsMusicPlaying()) << "no music is current";
    EXPECT_EQ(audio.Streams()[0].volumeChanges.back().end, SlideEnd::Stop);
    EXPECT_FALSE(audio.Streams()[0].ended) << "it is still fading out";

    // Asked again while the old stream fades, the same file starts from its beginning in a
    // stream of its own, faded in from silence; the old one goes on fading out to its end.
    manager.PlayMusic("a.ogg", false);
    ASSERT_EQ(audio.Streams().size(), 2u);
    const RecordingAudio::Stream& again = audio.Streams()[1];
    EXPECT_EQ(Text(again), "a");
    EXPECT_FALSE(again.loop) << "played as this call asks";
    ASSERT_EQ(again.volumeChanges.size(), 2u);
    EXPECT_EQ(again.volumeChanges[0].volume, 0);
    EXPECT_EQ(again.volumeChanges[1].volume, 100);
    EXPECT_EQ(again.volumeChanges[1].end, SlideEnd::Keep);
    EXPECT_EQ(audio.Streams()[0].volumeChanges.back().end, SlideEnd::Stop);
    EXPECT_EQ(manager.MusicName(), "a.ogg");
    audio.FinishSlides();
    EXPECT_TRUE(audio.Streams()[0].ended);
    EXPECT_TRUE(manager.IsMusicPlaying());

    // Music stopped and followed by other music is no different.
    manager.StopMusic();
    manager.PlayMusic("b.ogg", true);
    manager.PlayMusic("a.ogg", true);
    // Streams are a, a again, b and a; stream 1 was faded out by StopMusic and stream 2 by the
    // switch back to a, so only stream 3 stays current.
    ASSERT_EQ(audio.Streams().size(), 4u);
    EXPECT_EQ(Text(audio.Streams()[3]), "a");
    EXPECT_EQ(audio.Streams()[1].volumeChanges.back().end, SlideEnd::Stop);
    EXPECT_EQ(audio.Streams()[2].volumeChanges.back().end, SlideEnd::Stop);
    EXPECT_EQ(manager.MusicName(), "a.ogg");
}

TEST_F(SoundManagerTest, MusicComesFromThePackReadWholeAndClosedWithItsStream) {
    Init();
    const std::string music(200000, 'm');
    PackWriter pack;
    // A 200000-byte Bzip2 entry checks that the whole file is unpacked before the stream gets it.
    pack.AddBytes("snd/music/theme.ogg", music, PackWriter::Packing::Bzip2);
    pack.Write(folder / "pack.boo");
    Files.MountPack("pack.boo");

    // The backslash path finds the entry stored with slashes, while MusicName keeps the text
    // exactly as given.
    manager.PlayMusic("snd\\music\\theme.ogg", false);
    ASSERT_EQ(audio.Streams().size(), 1u);
    EXPECT_EQ(Text(audio.Streams()[0]), music);
    // Ending the channel stands for the track playing out: nothing is playing, but the name
    // remains.
    audio.EndChannel(audio.Streams()[0].id);
    EXPECT_FALSE(manager.IsMusicPlaying());
    EXPECT_EQ(manager.MusicName(), "snd\\music\\theme.ogg")
        << "a track that played out is still the current music";
}

TEST_F(SoundManagerTest, MusicThatCannotBePlayedIsLoggedAndCanBeTriedAgain) {
    Init();
    // The capture collects the log output written while it lives.
    const LogCapture log;
    WriteData("a.ogg", "a");
    manager.PlayMusic("a.ogg", true);

    // A file that can't be read is logged, clears the current name, and still fades out the old
    // stream.
    manager.PlayMusic("later.ogg", true);
    EXPECT_NE(log.Text().find("cannot read the music file later.ogg"), std::string::npos)
        << log.Text();
    EXPECT_EQ(manager.MusicName(), "");
    EXPECT_FALSE(manager.IsMusicPlaying());
    EXPECT_EQ(audio.Streams()[0].volumeChanges.back().end, SlideEnd::Stop) << "the old fades";

    WriteData("broken.ogg", "undecodable music");
    manager.PlayMusic("broken.ogg", true);
    EXPECT_NE(log.Text().find("cannot decode the music file broken.ogg"), std::string::npos)
        << log.Text();
    EXPECT_EQ(manager.MusicName(), "");
    // An undecodable file is logged and adds no stream.
    EXPECT_EQ(audio.Streams().size(), 1u);

    WriteData("later.ogg", "later");
    // Once the file exists, the same name plays; an earlier failure is not remembered.
    manager.PlayMusic("later.ogg", true);
    EXPECT_EQ(manager.MusicName(), "later.ogg");
    EXPECT_TRUE(manager.IsMusicPlaying());
}

TEST_F(SoundManagerTest, ShutdownFreesTheSetsFadesTheMusicAndClosesTheLayer) {
    Init();
    WriteData("a.wav", "a");
    WriteData("a.ogg", "a");
    WriteData("sounds.txt", "(set global (door a.wav))");
    manager.LoadDefinitions("sounds.txt");
    manager.PlayByName("door", false, 100, 0);
    manager.PlayMusic("a.ogg", true);
    // Shutdown frees the loaded samples, fades the music with a stop, and closes the layer.
    manager.Shutdown();

    EXPECT_EQ(manager.FindSet("door"), nullptr);
    EXPECT_TRUE(audio.Samples()[0].freed);
    EXPECT_EQ(audio.Streams()[0].volumeChanges.back().end, SlideEnd::Stop);
    EXPECT_TRUE(audio.Streams()[0].ended);
    EXPECT_FALSE(audio.IsOpen());
    EXPECT_FALSE(manager.IsUp());
    // After Shutdown, playing by name and a second Shutdown must do nothing.
    manager.PlayByName("door", false, 100, 0);
    manager.Shutdown();
}

// The real output on SDL's dummy driver: music read whole from a compressed pack entry, decoded
// and played to its end by the audio thread.
TEST_F(SoundManagerTest, PlaysMusicFromThePackOnTheDevice) {
    // The driver choice and the switch away from the recording layer both happen before Init,
    // which is when output opens.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SetAudioLayer(nullptr);
    // 6615 frames at 22050 Hz make 0.3 s of stereo sine, short enough to play out quickly.
    const std::vector<float> sine = SineWave(441.0, 0.4, 6615, 2, 22050);
    PackWriter pack;
    pack.AddBytes("snd/music/short.ogg", VorbisFile(sine, 2, 22050), PackWriter::Packing::Bzip2);
    pack.Write(folder / "pack.boo");
    Files.MountPack("pack.boo");

    Init();
    manager.PlayMusic("snd/music/short.ogg", false);
    EXPECT_TRUE(manager.IsMusicPlaying());
    // Polling every 5 ms up to a 60 s deadline keeps the test from hanging if playback never ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (manager.IsMusicPlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(manager.IsMusicPlaying()) << "the 0.3 s track played out";
    // As with the recorded layer, a track that played out to its end stays the current music.
    EXPECT_EQ(manager.MusicName(), "snd/music/short.ogg");
}

} // namespace
