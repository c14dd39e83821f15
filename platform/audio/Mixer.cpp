/*
 * Mixes sample and stream channels into interleaved 16-bit stereo. Samples keep their frames in
 * memory, keyed by id, and each channel playing a sample points at those frames; a stream channel
 * owns a decoder that is read as it plays. Mix cuts a request into blocks; MixBlock reads each
 * playing channel into the float buffer source, scales it by channel and group volume into
 * accumulator, drops ended channels and saturates the sum into the output. Samples and channels
 * take ids from one counter, so a sample id never names a channel.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Frames are interleaved left and right pairs, so each buffer index is frame * kChannels plus the
// side.
constexpr std::size_t kChannels = 2;

// Clamps before scaling to 0..1: a negative volume gives 0, one above kFullVolume gives 1, and
// half of kFullVolume gives 0.5.
float VolumeFraction(int volume) {
    return static_cast<float>(std::clamp(volume, 0, AudioLayer::kFullVolume)) /
           static_cast<float>(AudioLayer::kFullVolume);
}

} // namespace

// Both scratch buffers hold one block of stereo floats; MixBlock is reached only through Mix,
// which never passes more than kBlockFrames.
Mixer::Mixer() : accumulator(kBlockFrames * kChannels), source(kBlockFrames * kChannels) {}

// 0 is the answer for failure and is never found by FindChannel, so the counter steps over it when
// it wraps.
AudioId Mixer::NextId() {
    ++lastId;
    if (lastId == 0) {
        ++lastId;
    }
    return lastId;
}

// Returns null for id 0, even if a channel held it, and for sample ids, which never name a
// channel.
Mixer::Channel* Mixer::FindChannel(AudioId id) {
    const auto found = std::find_if(channels.begin(), channels.end(),
                                    [id](const Channel& channel) { return channel.id == id; });
    return id != 0 && found != channels.end() ? &*found : nullptr;
}

const Mixer::Channel* Mixer::FindChannel(AudioId id) const {
    const auto found = std::find_if(channels.begin(), channels.end(),
                                    [id](const Channel& channel) { return channel.id == id; });
    return id != 0 && found != channels.end() ? &*found : nullptr;
}

// Drops a trailing odd value so that only whole frames are kept: 5 values keep 4. A sample with no
// whole frame is refused with 0, which also keeps ReadSampleFrames from spinning on an empty
// sample. A maxPlaybacks below 1 becomes 1.
AudioId Mixer::AddSample(std::vector<int16_t> frames, int maxPlaybacks) {
    frames.resize(frames.size() - frames.size() % kChannels);
    if (frames.empty()) {
        return 0;
    }
    const AudioId id = NextId();
    samples[id] = Sample{std::move(frames), std::max(maxPlaybacks, 1)};
    return id;
}

// The sample's channels go first, as each holds a pointer to the sample's frames.
void Mixer::RemoveSample(AudioId sample) {
    StopSample(sample);
    samples.erase(sample);
}

AudioId Mixer::PlaySample(AudioId sample, bool loop) {
    const auto found = samples.find(sample);
    if (sample == 0 || found == samples.end()) {
        return 0;
    }
    // At the limit, the playback that has played longest makes room.
    auto longest = channels.end();
    int playing = 0;
    // Only channels not yet ended count; played, in frames, picks the one to drop.
    for (auto channel = channels.begin(); channel != channels.end(); ++channel) {
        if (channel->sample == sample && !channel->ended) {
            ++playing;
            if (longest == channels.end() || channel->played > longest->played) {
                longest = channel;
            }
        }
    }
    // As the limit is at least 1, reaching it means a channel was found, so longest is set here.
    if (playing >= found->second.maxPlaybacks) {
        channels.erase(longest);
    }
    Channel& channel = channels.emplace_back();
    channel.id = NextId();
    channel.sample = sample;
    channel.pcm = &found->second.frames;
    channel.playing = true;
    channel.loop = loop;
    return channel.id;
}

// Removes every channel of the sample, ended or not; 0 is ignored.
void Mixer::StopSample(AudioId sample) {
    if (sample == 0) {
        return;
    }
    std::erase_if(channels, [sample](const Channel& channel) { return channel.sample == sample; });
}

// The channel starts stopped and plays only from PlayStream on; a null decoder gives 0.
AudioId Mixer::AddStream(std::unique_ptr<StreamDecoder> decoder) {
    if (decoder == nullptr) {
        return 0;
    }
    Channel& channel = channels.emplace_back();
    channel.id = NextId();
    channel.decoder = std::move(decoder);
    return channel.id;
}

// An ended stream cannot be restarted, so a new one must be added. On a stream that is already
// playing, only loop changes.
void Mixer::PlayStream(AudioId stream, bool loop) {
    Channel* const channel = FindChannel(stream);
    if (channel == nullptr || channel->decoder == nullptr || channel->ended) {
        return;
    }
    channel->playing = true;
    channel->loop = loop;
}

bool Mixer::IsActive(AudioId channel) const {
    const Channel* const found = FindChannel(channel);
    return found != nullptr && found->playing && !found->ended;
}

// Setting a volume cancels any slide in progress by emptying its frame count.
void Mixer::SetVolume(AudioId channel, int volume) {
    if (Channel* const found = FindChannel(channel)) {
        found->volume = VolumeFraction(volume);
        found->slideFrames = found->slideDone = 0;
    }
}

// The slide is counted in output frames: at 44100 frames a second, 500 ms gives 22050 frames. The
// product is taken in 64 bits so long slides do not overflow. A slide starts from the current
// volume, even partway through another.
void Mixer::SlideVolume(AudioId channel, int volume, uint32_t milliseconds, SlideEnd end) {
    Channel* const found = FindChannel(channel);
    if (found == nullptr) {
        return;
    }
    found->slideFrom = found->volume;
    found->slideTarget = VolumeFraction(volume);
    found->slideEnd = end;
    found->slideFrames = uint64_t{milliseconds} * AudioLayer::kOutputRate / 1000;
    found->slideDone = 0;
    // A slide of zero length takes effect now; with Stop the channel is removed at once rather
    // than at the next block.
    if (found->slideFrames == 0) {
        found->volume = found->slideTarget;
        if (end == SlideEnd::Stop) {
            std::erase_if(channels, [channel](const Channel& c) { return c.id == channel; });
        }
    }
}

uint64_t Mixer::Position(AudioId channel) const {
    const Channel* const found = FindChannel(channel);
    if (found == nullptr || !found->playing || found->ended) {
        return 0;
    }
    return found->position * AudioLayer::kBytesPerFrame;
}

void Mixer::SetGroupVolume(VolumeGroup group, int volume) {
    groupVolume[GroupIndex(group)] = VolumeFraction(volume);
}

void Mixer::SetPaused(bool pause) {
    paused = pause;
}

void Mixer::StopAll() {
    channels.clear();
}

void Mixer::Clear() {
    channels.clear();
    samples.clear();
}

// If kBlockFrames were 512, a request for 1000 frames would run as 512 then 488, each block
// written at its own offset in output.
void Mixer::Mix(int16_t* output, std::size_t frames) {
    for (std::size_t done = 0; done < frames;) {
        const std::size_t block = std::min(frames - done, kBlockFrames);
        MixBlock(output + done * kChannels, block);
        done += block;
    }
}

void Mixer::MixBlock(int16_t* output, std::size_t frames) {
    // While paused the output is silence and no channel moves on.
    if (paused) {
        std::fill(output, output + frames * kChannels, int16_t{0});
        return;
    }
    std::fill(accumulator.begin(), accumulator.begin() + frames * kChannels, 0.0f);
    for (Channel& channel : channels) {
        if (channel.playing && !channel.ended) {
            const std::size_t count = ReadSource(channel, frames);
            // played grows by the whole block even when the sound ended partway, and PlaySample
            // compares it.
            channel.played += frames;
            AddToMix(channel, count);
        }
    }
    // Ended streams go here, their decoders and files with them.
    std::erase_if(channels, [](const Channel& channel) { return channel.ended; });
    // accumulator is on a scale of -1 to 1: 0.5 becomes 16384, and 1.2 would give 39321.6, which
    // is held at 32767.
    for (std::size_t i = 0; i < frames * kChannels; ++i) {
        // Loud mixes saturate rather than wrap around.
        const float value = std::clamp(accumulator[i] * 32768.0f, -32768.0f, 32767.0f);
        output[i] = static_cast<int16_t>(std::lrint(value));
    }
}

// Fills source from its start with up to frames frames and returns how many; AddToMix adds only
// those, so the rest of the block gets nothing from this channel.
std::size_t Mixer::ReadSource(Channel& channel, std::size_t frames) {
    std::size_t done = 0;
    if (channel.pcm != nullptr) {
        ReadSampleFrames(channel, frames, done);
        return done;
    }
    // justRewound tells an empty stream from one that has just ended, so a looping stream with no
    // frames ends instead of rewinding forever.
    bool justRewound = false;
    while (done < frames) {
        const std::size_t got =
            channel.decoder->Read(source.data() + done * kChannels, frames - done);
        done += got;
        // position counts frames since the last rewind.
        channel.position += got;
        if (done == frames) {
            break;
        }
        // The sound ran out; nothing at all right after a rewind means it holds no frames.
        if (!channel.loop || (got == 0 && justRewound) || !channel.decoder->Rewind()) {
            channel.ended = true;
            break;
        }
        justRewound = true;
        channel.position = 0;
    }
    return done;
}

// Each value is divided by 32768, so -32768 becomes -1.0 and 16384 becomes 0.5.
void Mixer::ReadSampleFrames(Channel& channel, std::size_t frames, std::size_t& done) {
    const std::vector<int16_t>& pcm = *channel.pcm;
    const uint64_t length = pcm.size() / kChannels;
    while (done < frames) {
        // A looping sample wraps to its first frame; length is above 0 because AddSample refuses
        // empty samples, so each pass moves forward.
        if (channel.position >= length) {
            if (!channel.loop) {
                channel.ended = true;
                return;
            }
            channel.position = 0;
        }
        const std::size_t count =
            static_cast<std::size_t>(std::min<uint64_t>(frames - done, length - channel.position));
        const int16_t* from = pcm.data() + channel.position * kChannels;
        float* to = source.data() + done * kChannels;
        for (std::size_t i = 0; i < count * kChannels; ++i) {
            to[i] = static_cast<float>(from[i]) * (1.0f / 32768.0f);
        }
        done += count;
        channel.position += count;
    }
    // A sample that ends exactly at the end of the block is marked here, so MixBlock removes it in
    // this block rather than reading nothing next time.
    if (channel.position >= length && !channel.loop) {
        channel.ended = true;
    }
}

void Mixer::AddToMix(Channel& channel, std::size_t frames) {
    // Streams take the Streams group volume, samples the Samples one.
    const float group = channel.decoder != nullptr ? groupVolume[GroupIndex(VolumeGroup::Streams)]
                                                   : groupVolume[GroupIndex(VolumeGroup::Samples)];
    std::size_t frame = 0;
    // Each frame of a slide gets its own gain: from 1.0 to 0.0 over 4 frames the step is -0.25,
    // giving 0.75, 0.5, 0.25 and 0.0. A slide can span blocks and resumes from slideDone.
    if (channel.slideDone < channel.slideFrames) {
        const std::size_t count = static_cast<std::size_t>(
            std::min<uint64_t>(frames, channel.slideFrames - channel.slideDone));
        // Each frame's volume comes from the slide's start, so no error piles up over a long
        // slide.
        const double step = (double{channel.slideTarget} - channel.slideFrom) /
                            static_cast<double>(channel.slideFrames);
        for (; frame < count; ++frame) {
            channel.volume = static_cast<float>(
                channel.slideFrom + step * static_cast<double>(channel.slideDone + frame + 1));
            const float gain = channel.volume * group;
            accumulator[frame * kChannels] += source[frame * kChannels] * gain;
            accumulator[frame * kChannels + 1] += source[frame * kChannels + 1] * gain;
        }
        channel.slideDone += count;
        if (channel.slideDone == channel.slideFrames) {
            channel.volume = channel.slideTarget;
            // A Stop slide ends the channel and skips the rest of the block, so frames after the
            // slide are silent; MixBlock then removes the channel.
            if (channel.slideEnd == SlideEnd::Stop) {
                channel.ended = true;
                return;
            }
        }
    }
    // Frames past the slide, or all frames when none runs, take one constant gain.
    const float gain = channel.volume * group;
    for (std::size_t i = frame * kChannels; i < frames * kChannels; ++i) {
        accumulator[i] += source[i] * gain;
    }
}
