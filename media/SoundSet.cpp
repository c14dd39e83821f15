/*
 * Weighted sets of sound samples. Each sample keeps its file name only until its first play, then
 * loads through the audio layer. Every set links itself into a file-wide doubly linked list when
 * it is constructed and unlinks itself when destroyed, so the static AnyExclusivePlaying and Count
 * can walk every live set. An exclusive sample is skipped while an exclusive sample of any set is
 * playing.
 */
#include "media/SoundSet.h"

#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "platform/audio/AudioDecoder.h"

#include <optional>
#include <vector>

namespace {

// The list of every set; a plain pointer, so no set ever outlives it at exit.
SoundSet* firstSet = nullptr;

} // namespace

SoundSample::SoundSample(const std::string& fileName, int weight, bool exclusive)
    : fileName(fileName), weight(weight), exclusive(exclusive) {
    // Only the file's existence is checked here; loading waits for the first Play.
    if (!Files.Exists(fileName)) {
        throw Exception("Can't load a sound file: %s!", fileName.c_str());
    }
}

// A non-empty fileName marks a sample not yet loaded. It is cleared before the read, so a failed
// read or decode is tried once and later plays do nothing.
void SoundSample::LoadOnce() {
    if (fileName.empty()) {
        return;
    }
    const std::string name = std::move(fileName);
    fileName.clear();
    const std::optional<std::vector<uint8_t>> bytes = Files.ReadAll(name);
    if (!bytes) {
        Warn("Can't read the sound file %s: it plays nothing\n", name.c_str());
        return;
    }
    // The layer keeps its own copy of the sound.
    sample = Audio().LoadSample(*bytes, kMaxPlaybacks);
    // A damaged sound is no reason to stop the game, wherever it lies: it plays nothing, and the
    // log names it.
    if (sample == 0 && Audio().IsOpen()) {
        // The warning is given only while the layer is open; with no output open a zero sample is
        // expected.
        Warn("Can't decode the sound file %s: it plays nothing\n", name.c_str());
    } else if (sample != 0 && OggCutShort(*bytes)) {
        Warn("The sound file %s is cut short: only its beginning plays\n", name.c_str());
    }
}

SoundSample::~SoundSample() {
    Free();
}

void SoundSample::Play(bool loop) {
    LoadOnce();
    if (sample == 0) {
        return;
    }
    // Only the latest playback's channel is kept. Once the sample has been played looping it
    // counts as looping from then on.
    channel = Audio().PlaySample(sample, loop);
    if (loop) {
        looping = true;
    }
}

void SoundSample::Stop() {
    // Clearing the channel makes IsPlaying false at once; StopSample acts on the sample as a
    // whole.
    channel = 0;
    if (sample != 0) {
        Audio().StopSample(sample);
    }
}

bool SoundSample::IsPlaying() const {
    return channel != 0 && Audio().IsActive(channel);
}

float SoundSample::Position() const {
    // This reads the latest channel; before any play it asks the layer about channel 0.
    return static_cast<float>(AudioLayer::BytesToSeconds(Audio().Position(channel)));
}

void SoundSample::Free() {
    // Clearing the name keeps LoadOnce from loading the sample again after it is freed.
    fileName.clear();
    if (sample != 0) {
        Audio().FreeSample(sample);
    }
    sample = 0;
}

// The new set is pushed at the head of the list.
SoundSet::SoundSet() : next(firstSet) {
    if (firstSet != nullptr) {
        firstSet->previous = this;
    }
    firstSet = this;
}

SoundSet::~SoundSet() {
    StopAll();
    for (std::unique_ptr<SoundSample>& sample : samples) {
        sample->Free();
    }
    samples.clear();
    // A set with no previous is the head, so firstSet moves on to next.
    if (previous != nullptr) {
        previous->next = next;
    } else {
        firstSet = next;
    }
    if (next != nullptr) {
        next->previous = previous;
    }
}

void SoundSet::AddSound(const std::string& fileName, int weight, bool exclusive) {
    // A sample with weight 0 never raises the running sum, so it is never picked.
    if (weight < 0) {
        Warn("SoundSet::AddSound: %s has the negative weight %d, counted as 0\n", fileName.c_str(),
             weight);
        weight = 0;
    }
    samples.push_back(std::make_unique<SoundSample>(fileName, weight, exclusive));
    totalWeight += weight;
}

void SoundSet::Play(bool loop) {
    PlayRandom(loop, true);
}

void SoundSet::PlayRandom(bool loop, bool checkExclusive) {
    // With a total weight of 0 no pick can land on any sample.
    if (samples.empty() || totalWeight <= 0) {
        return;
    }
    // Up to kMaxDraws tries; if every draw lands on a blocked exclusive sample, nothing plays.
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        // With weights 2 and 3 the total is 5: picks 0 and 1 choose the first sample (sum 2 >
        // pick), and picks 2 to 4 choose the second (sum 5).
        const int64_t pick = Random() % totalWeight;
        SoundSample* candidate = nullptr;
        int64_t sum = 0;
        for (const std::unique_ptr<SoundSample>& sample : samples) {
            sum += sample->Weight();
            if (sum > pick) {
                candidate = sample.get();
                break;
            }
        }
        if (candidate == nullptr ||
            (candidate->Exclusive() && (!checkExclusive || AnyExclusivePlaying()))) {
            continue;
        }
        candidate->Play(loop);
        return;
    }
}

void SoundSet::StopAll() {
    for (const std::unique_ptr<SoundSample>& sample : samples) {
        sample->Stop();
    }
}

void SoundSet::StopLooping() {
    for (const std::unique_ptr<SoundSample>& sample : samples) {
        if (sample->Looping()) {
            sample->Stop();
        }
    }
}

bool SoundSet::IsPlaying() const {
    for (const std::unique_ptr<SoundSample>& sample : samples) {
        if (sample->IsPlaying()) {
            return true;
        }
    }
    return false;
}

bool SoundSet::IsExclusivePlaying() const {
    for (const std::unique_ptr<SoundSample>& sample : samples) {
        if (sample->Exclusive() && sample->IsPlaying()) {
            return true;
        }
    }
    return false;
}

float SoundSet::FirstSamplePosition() const {
    // This is the first sample listed, not necessarily the one that played last.
    return samples.empty() ? 0.0f : samples.front()->Position();
}

bool SoundSet::AnyExclusivePlaying() {
    for (const SoundSet* set = firstSet; set != nullptr; set = set->next) {
        if (set->IsExclusivePlaying()) {
            return true;
        }
    }
    return false;
}

std::size_t SoundSet::Count() {
    std::size_t count = 0;
    for (const SoundSet* set = firstSet; set != nullptr; set = set->next) {
        ++count;
    }
    return count;
}
