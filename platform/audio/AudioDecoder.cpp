/*
 * Decodes PCM WAV and Ogg Vorbis into the output's 44100 Hz stereo, either whole into 16-bit
 * memory (DecodeSample) or as a source the mixer pulls from (OpenStreamDecoder), choosing the
 * format from the first bytes. WAV bytes are first checked by RiffChunksFit, loaded by SDL, turned
 * into floats by ValueAt, resampled and stored as 16-bit values; a WAV stream is decoded this way
 * once and then played from memory by PcmDecoder. Ogg goes through vorbisfile, whose read, seek
 * and tell callbacks run over a StreamFile through VorbisSource, which tracks the position. Each
 * chunk of 1024 or fewer frames is fed to a Resampler. OwnedFile closes a stream's file on every
 * early return unless Release has handed it on. OggCutShort walks page headers alone to tell
 * whether an Ogg file stops early.
 */
#include "platform/audio/AudioDecoder.h"

#include "platform/audio/MemoryStreamFile.h"
#include "platform/audio/Resampler.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Sources with more channels than this are refused, never mixed down.
constexpr int kOutputChannels = 2;
// Source rates outside this range are refused: a tiny rate would blow a few bytes up into
// gigabytes of output.
constexpr long kMinSourceRate = 8000;
constexpr long kMaxSourceRate = 192000;
// Frames asked of the Vorbis decoder at a time.
constexpr int kVorbisChunkFrames = 1024;
// A WAV stream is read whole into memory; this is as much as it may hold.
constexpr uint64_t kMaxWavStreamBytes = uint64_t{512} << 20;

bool SourceRateFits(long rate) {
    return rate >= kMinSourceRate && rate <= kMaxSourceRate;
}

// NaN and infinities become silence; 1.0 scales to 32768 and is clamped to 32767, while -1.0 gives
// -32768 exactly.
int16_t ToPcm16(float value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int16_t>(std::lrint(std::clamp(value * 32768.0f, -32768.0f, 32767.0f)));
}

// One value of SDL's sample formats (any size up to 32 bits, either byte order) as a float.
float ValueAt(const uint8_t* bytes, SDL_AudioFormat format) {
    // Example: 16-bit little-endian bytes 0x00 0x80 give raw 0x8000, sign-extended to -32768 and
    // divided by 32768 to -1.0; an unsigned 8-bit 0x80 gives (128 - 128) / 128 = 0.
    const int size = SDL_AUDIO_BITSIZE(format) / 8;
    uint32_t raw = 0;
    for (int i = 0; i < size; ++i) {
        const int shift = SDL_AUDIO_ISBIGENDIAN(format) ? 8 * (size - 1 - i) : 8 * i;
        raw |= uint32_t{bytes[i]} << shift;
    }
    if (SDL_AUDIO_ISFLOAT(format)) {
        float value = 0.0f;
        std::memcpy(&value, &raw, sizeof(value));
        return std::isfinite(value) ? value : 0.0f;
    }
    const int bits = 8 * size;
    // Half the integer range, 2^(bits-1): 128 for 8-bit values, 32768 for 16-bit.
    const double full = static_cast<double>(uint64_t{1} << (bits - 1));
    if (!SDL_AUDIO_ISSIGNED(format)) {
        return static_cast<float>((static_cast<double>(raw) - full) / full);
    }
    // Sign-extend from the value's own width.
    const auto value = static_cast<int64_t>(uint64_t{raw} << (64 - bits)) >> (64 - bits);
    return static_cast<float>(static_cast<double>(value) / full);
}

uint32_t ReadLe32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

bool LooksLikeWav(std::span<const uint8_t> bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

bool LooksLikeOgg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

// Every chunk of the RIFF file lies inside the bytes. Checked before SDL sees the file, so that
// a chunk size that lies can never make it allocate more than the file holds.
bool RiffChunksFit(std::span<const uint8_t> bytes) {
    // Starts past the 12-byte RIFF header; each chunk has an 8-byte header of id and little-endian
    // size, and fewer than 8 trailing bytes are accepted.
    std::size_t at = 12;
    while (bytes.size() - at >= 8) {
        const uint32_t size = ReadLe32(bytes.data() + at + 4);
        if (size > bytes.size() - at - 8) {
            return false;
        }
        // Odd sizes carry one pad byte: a chunk of size 5 at 12 moves the next header to 12 + 8 +
        // 5 + 1 = 26.
        at += 8 + std::size_t{size} + (size & 1);
        if (at >= bytes.size()) {
            break;
        }
    }
    return true;
}

// Owns a stream's file and closes it exactly once, when it goes.
class OwnedFile {
public:
    explicit OwnedFile(std::unique_ptr<StreamFile> file) : file(std::move(file)) {}
    ~OwnedFile() {
        if (file != nullptr) {
            file->Close();
        }
    }
    OwnedFile(const OwnedFile&) = delete;
    OwnedFile& operator=(const OwnedFile&) = delete;

    StreamFile& operator*() const { return *file; }
    StreamFile* operator->() const { return file.get(); }
    // Hands the file on, still open.
    std::unique_ptr<StreamFile> Release() { return std::move(file); }

private:
    std::unique_ptr<StreamFile> file;
};

// Reads as many bytes as the file gives, up to size.
std::size_t ReadFully(StreamFile& file, uint8_t* buffer, std::size_t size) {
    // Read may give fewer bytes than asked, so it is called until it gives 0; the min keeps done
    // within size even if Read reports more than asked.
    std::size_t done = 0;
    while (done < size) {
        const std::size_t got = file.Read(buffer + done, size - done);
        if (got == 0) {
            break;
        }
        done += std::min(got, size - done);
    }
    return done;
}

std::optional<std::vector<int16_t>> DecodeWav(std::span<const uint8_t> bytes) {
    if (!RiffChunksFit(bytes)) {
        return std::nullopt;
    }
    // Both callers keep the size within int: DecodeSample checks it and OpenStreamDecoder caps WAV
    // streams at 512 MiB.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) {
        return std::nullopt;
    }
    SDL_AudioSpec spec{};
    Uint8* pcm = nullptr;
    Uint32 size = 0;
    // The 1 hands the RWops to SDL to close itself.
    if (SDL_LoadWAV_RW(source, 1, &spec, &pcm, &size) == nullptr) {
        return std::nullopt;
    }
    // From here on, every return frees SDL's buffer with SDL_FreeWAV.
    const std::unique_ptr<Uint8, void (*)(Uint8*)> owned(pcm, SDL_FreeWAV);

    const std::size_t valueBytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
    const std::size_t frameBytes = valueBytes * spec.channels;
    // More than 4 bytes a value would not fit ValueAt's 32-bit raw value, and a zero size would
    // make frameBytes zero below.
    if (valueBytes == 0 || valueBytes > 4 || spec.channels < 1 || spec.channels > kOutputChannels ||
        !SourceRateFits(spec.freq)) {
        return std::nullopt;
    }
    // A trailing partial frame is dropped. The limit estimates the output before any work: 10 s at
    // 8000 Hz is 80000 frames, giving 441000 output frames.
    const uint64_t sourceFrames = size / frameBytes;
    if (sourceFrames == 0 ||
        sourceFrames * AudioLayer::kOutputRate / static_cast<uint64_t>(spec.freq) >
            kMaxSampleFrames) {
        return std::nullopt;
    }
    Resampler resampler(spec.channels, spec.freq);
    std::vector<int16_t> frames;
    std::vector<float> values;
    // Drains whatever the resampler holds, always two values a frame whatever the source's channel
    // count.
    const auto take = [&resampler, &frames, &values] {
        values.resize(resampler.Available() * kOutputChannels);
        resampler.Get(values.data(), resampler.Available());
        for (const float value : values) {
            frames.push_back(ToPcm16(value));
        }
    };
    constexpr std::size_t kPiece = 4096;
    // Pieces of 4096 frames keep the float buffer small; the last piece is shorter.
    for (uint64_t done = 0; done < sourceFrames; done += kPiece) {
        const auto count =
            static_cast<std::size_t>(std::min<uint64_t>(kPiece, sourceFrames - done));
        values.resize(count * spec.channels);
        const uint8_t* from = pcm + done * frameBytes;
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = ValueAt(from + i * valueBytes, spec.format);
        }
        resampler.Put(values.data(), count);
        take();
    }
    // After the last piece, Flush and one more take collect what the resampler has not yet given.
    resampler.Flush();
    take();
    return frames;
}

// The read position that vorbisfile keeps asking about, beside the file it reads.
struct VorbisSource {
    // StreamFile has no tell, so the position is kept here and updated by every read and seek.
    StreamFile* file = nullptr;
    uint64_t position = 0;
};

std::size_t VorbisRead(void* buffer, std::size_t size, std::size_t count, void* data) {
    auto* const source = static_cast<VorbisSource*>(data);
    // Refuses a size × count that would overflow; the result counts whole elements only.
    if (size == 0 || count > std::numeric_limits<std::size_t>::max() / size) {
        return 0;
    }
    const std::size_t got = source->file->Read(buffer, size * count);
    source->position += got;
    return got / size;
}

// Makes the offset absolute: at position 100, SEEK_CUR with -30 seeks to 70, while -101 would fall
// before 0 and is refused, as is an overflowing sum.
int VorbisSeek(void* data, ogg_int64_t offset, int whence) {
    auto* const source = static_cast<VorbisSource*>(data);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(source->position);
    } else if (whence == SEEK_END) {
        base = static_cast<ogg_int64_t>(source->file->Length());
    } else if (whence != SEEK_SET) {
        return -1;
    }
    if (offset < -base || offset > std::numeric_limits<ogg_int64_t>::max() - base) {
        return -1;
    }
    const auto target = static_cast<uint64_t>(base + offset);
    if (!source->file->Seek(target)) {
        return -1;
    }
    source->position = target;
    return 0;
}

long VorbisTell(void* data) {
    const auto position = static_cast<VorbisSource*>(data)->position;
    // Clamped so a long narrower than 64 bits never wraps.
    return static_cast<long>(std::min<uint64_t>(position, std::numeric_limits<long>::max()));
}

// Decodes Ogg Vorbis as it is read, mono or stereo.
class VorbisDecoder final : public StreamDecoder {
public:
    // Null when the file holds no Vorbis sound it can play.
    static std::unique_ptr<VorbisDecoder> Open(std::unique_ptr<StreamFile> file) {
        // Start is separate because a constructor cannot report failure; a refused decoder is
        // destroyed here, clearing vorbisfile if it opened and closing the file.
        std::unique_ptr<VorbisDecoder> decoder(new VorbisDecoder(std::move(file)));
        return decoder->Start() ? std::move(decoder) : nullptr;
    }

    ~VorbisDecoder() override {
        // opened is set as soon as ov_open_callbacks succeeds, so a file refused for its channels
        // or rate is still cleared.
        if (opened) {
            ov_clear(&vorbis);
        }
    }

    // The resampler is drained before more is decoded; at the end it is flushed once and drained
    // is set, so the flushed remainder is still returned before the loop breaks with fewer frames.
    std::size_t Read(float* frames, std::size_t count) override {
        std::size_t done = 0;
        while (done < count) {
            if (resampler->Available() > 0) {
                done += resampler->Get(frames + done * kOutputChannels, count - done);
            } else if (drained) {
                break;
            } else if (!DecodeMore()) {
                resampler->Flush();
                drained = true;
            }
        }
        return done;
    }

    // Buffered output from before the seek is discarded so playback restarts cleanly at frame 0.
    bool Rewind() override {
        if (ov_pcm_seek(&vorbis, 0) != 0) {
            return false;
        }
        resampler->Clear();
        drained = false;
        return true;
    }

private:
    // source.file points at the object OwnedFile holds, which lives as long as the decoder.
    explicit VorbisDecoder(std::unique_ptr<StreamFile> streamFile) : file(std::move(streamFile)) {
        source.file = &*file;
    }

    bool Start() {
        // No close callback: vorbisfile never closes the file; OwnedFile does.
        const ov_callbacks callbacks = {VorbisRead, VorbisSeek, nullptr, VorbisTell};
        if (ov_open_callbacks(&source, &vorbis, nullptr, 0, callbacks) != 0) {
            return false;
        }
        opened = true;
        const vorbis_info* const info = ov_info(&vorbis, -1);
        if (info == nullptr || info->channels < 1 || info->channels > kOutputChannels ||
            !SourceRateFits(info->rate)) {
            return false;
        }
        channels = info->channels;
        rate = info->rate;
        resampler.emplace(channels, rate);
        return true;
    }

    // Hands the next piece of sound to the resampler; false at the end of the sound. A chained
    // file whose later part changes format ends there.
    bool DecodeMore() {
        // A damaged stretch reports a hole; a few in a row are skipped, more end the sound.
        for (int holes = 0; holes < 64; ++holes) {
            float** pcm = nullptr;
            int link = 0;
            // Gives one array per channel of at most 1024 frames; link names the chained part they
            // came from.
            const long count = ov_read_float(&vorbis, &pcm, kVorbisChunkFrames, &link);
            if (count == OV_HOLE) {
                continue;
            }
            if (count <= 0) {
                return false;
            }
            const vorbis_info* const info = ov_info(&vorbis, link);
            // A chained part with other channels or another rate would need another resampler, so
            // the sound ends there.
            if (info == nullptr || info->channels != channels || info->rate != rate) {
                return false;
            }
            // Interleaves channel planes: in stereo, frame 3 of channel 1 goes to index 7.
            interleaved.resize(static_cast<std::size_t>(count) * channels);
            for (long frame = 0; frame < count; ++frame) {
                for (int channel = 0; channel < channels; ++channel) {
                    interleaved[frame * channels + channel] = pcm[channel][frame];
                }
            }
            resampler->Put(interleaved.data(), static_cast<std::size_t>(count));
            return true;
        }
        return false;
    }

    // Declared first so it is destroyed last, after the destructor's ov_clear has finished with
    // the file.
    OwnedFile file;
    VorbisSource source;
    OggVorbis_File vorbis{};
    bool opened = false;
    int channels = 0;
    long rate = 0;
    std::optional<Resampler> resampler;
    bool drained = false;
    std::vector<float> interleaved;
};

// Sound already decoded whole, played from memory.
class PcmDecoder final : public StreamDecoder {
public:
    // The sound is already in memory, yet the file stays open and owned until the decoder goes.
    PcmDecoder(std::vector<int16_t> pcm, std::unique_ptr<StreamFile> streamFile)
        : file(std::move(streamFile)), pcm(std::move(pcm)) {}

    std::size_t Read(float* frames, std::size_t count) override {
        // Example: asking 1024 frames with 1000 values left copies 1000 values and returns 500
        // frames.
        const std::size_t values = std::min(count * kOutputChannels, pcm.size() - position);
        for (std::size_t i = 0; i < values; ++i) {
            frames[i] = static_cast<float>(pcm[position + i]) * (1.0f / 32768.0f);
        }
        position += values;
        return values / kOutputChannels;
    }

    bool Rewind() override {
        position = 0;
        return true;
    }

private:
    OwnedFile file;
    std::vector<int16_t> pcm;
    std::size_t position = 0;
};

// The same decoder as streams, over the bytes in memory, read to its end in 4096-frame pieces.
std::optional<std::vector<int16_t>> DecodeVorbisSample(std::span<const uint8_t> bytes) {
    std::unique_ptr<VorbisDecoder> decoder =
        VorbisDecoder::Open(std::make_unique<MemoryStreamFile>(bytes));
    if (decoder == nullptr) {
        return std::nullopt;
    }
    std::vector<int16_t> frames;
    std::vector<float> piece(4096 * kOutputChannels);
    for (;;) {
        const std::size_t got = decoder->Read(piece.data(), piece.size() / kOutputChannels);
        if (got == 0) {
            break;
        }
        // Checked before appending, so the result never exceeds kMaxSampleFrames frames.
        if (frames.size() / kOutputChannels + got > kMaxSampleFrames) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < got * kOutputChannels; ++i) {
            frames.push_back(ToPcm16(piece[i]));
        }
    }
    if (frames.empty()) {
        return std::nullopt;
    }
    return frames;
}

} // namespace

std::optional<std::vector<int16_t>> DecodeSample(std::span<const uint8_t> bytes) {
    // SDL_RWFromConstMem takes the size as an int.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    // The format is chosen by the magic bytes alone; anything else is refused.
    if (LooksLikeWav(bytes)) {
        return DecodeWav(bytes);
    }
    if (LooksLikeOgg(bytes)) {
        return DecodeVorbisSample(bytes);
    }
    return std::nullopt;
}

// Page lengths come from the headers alone; checksums are not checked. Example: 2 segments of 255
// and 10 bytes give a page of 27 + 2 + 265 = 294 bytes.
bool OggCutShort(std::span<const uint8_t> bytes) {
    if (!LooksLikeOgg(bytes)) {
        return false;
    }
    // A page: "OggS", version, flags, granule, serial, sequence, checksum, the segment count,
    // the segment sizes, then the segments.
    constexpr std::size_t kPageHeader = 27;
    constexpr uint8_t kEndOfStream = 0x04;
    std::size_t at = 0;
    uint8_t lastFlags = 0;
    while (at < bytes.size()) {
        const std::span<const uint8_t> rest = bytes.subspan(at);
        // Bytes that are not a whole page header, including garbage after a page, count as cut
        // short.
        if (rest.size() < kPageHeader || std::memcmp(rest.data(), "OggS", 4) != 0) {
            return true;
        }
        const std::size_t segments = rest[26];
        if (rest.size() < kPageHeader + segments) {
            return true;
        }
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) {
            body += rest[kPageHeader + i];
        }
        const std::size_t page = kPageHeader + segments + body;
        if (rest.size() < page) {
            return true;
        }
        // Byte 5 holds the page's header flags; only the last page's flags decide.
        lastFlags = rest[5];
        at += page;
    }
    return (lastFlags & kEndOfStream) == 0;
}

std::unique_ptr<StreamDecoder> OpenStreamDecoder(std::unique_ptr<StreamFile> streamFile) {
    if (streamFile == nullptr) {
        return nullptr;
    }
    // From here, every early return closes the file.
    OwnedFile file(std::move(streamFile));
    uint8_t head[12];
    const std::size_t headSize = ReadFully(*file, head, sizeof(head));
    // Both decoders read from the start, so the sniffed head is given back by seeking to 0.
    if (!file->Seek(0)) {
        return nullptr;
    }
    const std::span<const uint8_t> start(head, headSize);
    // Ogg is streamed; the decoder takes the file still open.
    if (LooksLikeOgg(start)) {
        return VorbisDecoder::Open(file.Release());
    }
    if (!LooksLikeWav(start)) {
        return nullptr;
    }
    // A WAV stream is loaded whole and capped at 512 MiB.
    const uint64_t length = file->Length();
    if (length > kMaxWavStreamBytes) {
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(length));
    // If the file gives fewer bytes than Length said, only what came is decoded.
    bytes.resize(ReadFully(*file, bytes.data(), bytes.size()));
    std::optional<std::vector<int16_t>> pcm = DecodeWav(bytes);
    if (!pcm) {
        return nullptr;
    }
    // The PCM decoder takes the file still open and closes it when it goes.
    return std::make_unique<PcmDecoder>(std::move(*pcm), file.Release());
}
