/*
 * Drives all game sound through the global manager. Init checks and opens the audio layer and sets
 * up, which every later call except IsMusicPlaying checks first, so a manager that never came up
 * stays silent. LoadDefinitions fills the name-to-set map, and PlayByName, IsPlaying and
 * GetPlayPosition look sets up there. Music is one stream handle plus its file name: PlayMusic
 * reads the whole file into memory, starts the stream at volume 0 and slides it up, and StopMusic
 * slides it down to a stop while clearing the name at once.
 */
#include "media/SoundManager.h"

#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Parcon.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/MemoryStreamFile.h"
#include "platform/os/Seams.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

SoundManager Sounds;

namespace {

// The audio layer version the game is written for.
constexpr int kRequiredAudioVersion = 2;

} // namespace

void SoundManager::Init() {
    AudioLayer& audio = Audio();
    // A version mismatch throws before anything is opened, so it is fatal, while a failed Open
    // below only leaves the manager down.
    if (audio.Version() != kRequiredAudioVersion) {
        throw Exception("BASS version 2.0 was not loaded - incorrect BASS.DLL!");
    }
    // Failing to open output is not an error: up stays false and every later call does nothing.
    if (!audio.Open()) {
        up = false;
        return;
    }
    up = true;
    // 0 stands for no music stream throughout the manager.
    music = 0;
    // The volumes are set only after up is true, because both setters ignore calls while the
    // manager is down.
    SetSampleVolume(AudioLayer::kFullVolume);
    SetStreamVolume(AudioLayer::kFullVolume);
}

void SoundManager::LoadDefinitions(const std::string& fileName) {
    if (!up) {
        return;
    }
    // The old sets are freed first, so a second call replaces every set, and a file that then
    // throws leaves none.
    FreeSets();
    Parcon parser;
    parser.OpenFile(fileName, true);
    const DataNamesFrom names(fileName);
    ParconCursor root = parser.RootCursor();
    while (root.Next()) {
        const std::optional<ParconList> list = root.GetList();
        if (!list) {
            continue;
        }
        ParconCursor cursor(list, 0);
        // Only top-level lists named "set" whose first string is "global" are read; each inner
        // list of such a list is one set definition, and other entries are skipped.
        if (cursor.GetListName() != "set" || cursor.NextString(false, "") != "global") {
            continue;
        }
        while (cursor.Next()) {
            if (const std::optional<ParconList> definition = cursor.GetList()) {
                LoadSet(*definition);
            }
        }
    }
    // Without a single set the game would go on without a sound: a damaged file, said.
    if (sets.empty()) {
        // The sets that were there before are already freed by the time this throws.
        throw Exception("%s defines no sound set", MessagePart(fileName).c_str());
    }
}

void SoundManager::LoadSet(const ParconList& definition) {
    // Position 0 of the definition holds its list name, which becomes the set's name.
    ParconCursor entry(&definition, 0);
    const std::string name = entry.GetListName();
    auto set = std::make_unique<SoundSet>();
    while (entry.Next()) {
        const std::optional<ParconList> fields = entry.GetList();
        if (!fields) {
            // A bare string is a file with weight 1 that is not exclusive; the SoundSample
            // constructor throws if the file does not exist.
            set->AddSound(entry.GetString(""), 1, false);
            continue;
        }
        // The first word of an entry list says nothing.
        ParconCursor field(fields, 0);
        // For a list whose name is followed by a file, 3 and 1, the sample gets weight 3 and is
        // exclusive; if the last number is left out, it is not exclusive.
        const std::string file = field.NextString(true, "");
        const int weight = field.NextInt(true, 0);
        const bool exclusive = field.NextInt(false, 0) != 0;
        set->AddSound(file, weight, exclusive);
    }
    // A name defined again replaces the earlier set, which goes with all its samples.
    sets[name] = std::move(set);
}

const SoundSet* SoundManager::FindSet(const std::string& name) const {
    const auto found = sets.find(name);
    return found != sets.end() ? found->second.get() : nullptr;
}

void SoundManager::PlayByName(const std::string& name, bool loop, [[maybe_unused]] int volume,
                              [[maybe_unused]] int pan) {
    if (!up) {
        return;
    }
    const auto found = sets.find(name);
    if (found == sets.end()) {
        // No name is no sound; a name that finds no set is a damaged or missing definition.
        if (!name.empty()) {
            Warn("There is no sound set %s: nothing plays\n", MessagePart(name).c_str());
        }
        return;
    }
    // The set picks one of its samples at random by weight.
    found->second->Play(loop);
    NoteSoundStarted("sound", name);
}

bool SoundManager::IsPlaying(const std::string& name) const {
    if (!up) {
        return false;
    }
    const SoundSet* const set = FindSet(name);
    return set != nullptr && set->IsPlaying();
}

float SoundManager::GetPlayPosition(const std::string& name) const {
    if (!up) {
        return 0.0f;
    }
    const SoundSet* const set = FindSet(name);
    return set != nullptr ? set->FirstSamplePosition() : 0.0f;
}

void SoundManager::PlayMusic(const std::string& fileName, bool loop) {
    // Asking again for the file that is current leaves it playing without a restart. StopMusic
    // clears musicName, so a stopped file starts over.
    if (!up || fileName == musicName) {
        return;
    }
    // The old music starts fading before the new file is read, so after a failed read or decode no
    // music is current.
    StopMusic();
    std::optional<std::vector<uint8_t>> bytes = Files.ReadAll(fileName);
    if (!bytes) {
        Warn("SoundManager::PlayMusic: cannot read the music file %s\n", fileName.c_str());
        return;
    }
    // The cut-short check runs before the bytes are moved into the stream.
    const bool cutShort = OggCutShort(*bytes);
    AudioLayer& audio = Audio();
    music = audio.CreateStream(std::make_unique<MemoryStreamFile>(std::move(*bytes)));
    if (music == 0) {
        Warn("SoundManager::PlayMusic: cannot decode the music file %s\n", fileName.c_str());
        return;
    }
    if (cutShort) {
        Warn("SoundManager::PlayMusic: the music file %s is cut short: only its beginning "
             "plays\n",
             fileName.c_str());
    }
    // The stream starts silent, then slides to full volume over the fade time; Keep leaves it
    // playing once the slide ends.
    audio.SetVolume(music, 0);
    audio.PlayStream(music, loop);
    audio.SlideVolume(music, AudioLayer::kFullVolume, kMusicFadeMilliseconds, SlideEnd::Keep);
    // The name is recorded only once the stream is playing, so a failure leaves musicName empty.
    musicName = fileName;
    NoteSoundStarted("music", fileName);
}

void SoundManager::StopMusic() {
    if (!up) {
        return;
    }
    // The name is cleared at once, even though the old stream goes on fading for
    // kMusicFadeMilliseconds.
    musicName.clear();
    if (music != 0) {
        // The stream frees itself once faded out.
        Audio().SlideVolume(music, 0, kMusicFadeMilliseconds, SlideEnd::Stop);
        // Forgetting the handle makes IsMusicPlaying false during the fade-out.
        music = 0;
    }
}

bool SoundManager::IsMusicPlaying() const {
    // There is no check of up here; the layer is asked about the current handle, which is 0 when
    // there is no music.
    return Audio().IsActive(music);
}

void SoundManager::StopAll() {
    if (!up) {
        return;
    }
    for (const auto& [name, set] : sets) {
        // Only samples that were started looping are stopped.
        set->StopLooping();
    }
}

void SoundManager::Pause() {
    if (up) {
        Audio().Pause();
    }
}

void SoundManager::Resume() {
    if (up) {
        Audio().Start();
    }
}

void SoundManager::Restart() {
    if (up) {
        // Stop followed by Start ends everything that is playing and leaves the output running.
        Audio().Stop();
        Audio().Start();
    }
}

void SoundManager::SetSampleVolume(int volume) {
    if (up) {
        // While the manager is down the value is not stored, and the getter reports 0.
        sampleVolume = volume;
        Audio().SetGroupVolume(VolumeGroup::Samples, volume);
    }
}

void SoundManager::SetStreamVolume(int volume) {
    if (up) {
        streamVolume = volume;
        Audio().SetGroupVolume(VolumeGroup::Streams, volume);
    }
}

int SoundManager::GetSampleVolume() const {
    return up ? sampleVolume : 0;
}

int SoundManager::GetStreamVolume() const {
    return up ? streamVolume : 0;
}

void SoundManager::FreeSets() {
    sets.clear();
}

void SoundManager::Shutdown() {
    if (!up) {
        return;
    }
    // The sets, and so their samples, are freed and the music is stopped while up is still true
    // and before the layer closes.
    FreeSets();
    StopMusic();
    Audio().Close();
    up = false;
}
