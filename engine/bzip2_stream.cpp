#include "engine/bzip2_stream.h"

#include <bzlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace bzip2_stream {

namespace {

// The game reads its compressed entries one after another, and each stream asks libbz2 for the
// same few large blocks (its state, and a block's table of up to 3.6 MB): the blocks a stream
// gives back are kept for the next one instead of being mapped afresh and faulted in page by
// page at every entry read. Kept per thread, so that streams on different threads never share.
class BlockShelf {
public:
    BlockShelf() = default;
    BlockShelf(const BlockShelf&) = delete;
    BlockShelf& operator=(const BlockShelf&) = delete;
    ~BlockShelf() {
        for (std::byte* block : kept) {
            std::free(block);
        }
    }

    void* Take(std::size_t size) {
        for (std::byte*& block : kept) {
            if (block != nullptr && SizeOf(block) == size) {
                return std::exchange(block, nullptr) + kHeader;
            }
        }
        auto* const block = static_cast<std::byte*>(std::malloc(kHeader + size));
        if (block == nullptr) {
            return nullptr;
        }
        std::memcpy(block, &size, sizeof size);
        return block + kHeader;
    }

    void Give(void* memory) {
        if (memory == nullptr) {
            return;
        }
        std::byte* const block = static_cast<std::byte*>(memory) - kHeader;
        for (std::byte*& place : kept) {
            if (place == nullptr) {
                place = block;
                return;
            }
        }
        // The block kept longest makes room.
        std::free(kept[0]);
        std::move(std::begin(kept) + 1, std::end(kept), std::begin(kept));
        kept[kPlaces - 1] = block;
    }

private:
    // Each block starts with its size, the alignment malloc gives kept for what follows.
    static constexpr std::size_t kHeader = alignof(std::max_align_t);
    // A stream holds at most three blocks at once (its state and, in the small mode, two tables).
    static constexpr std::size_t kPlaces = 3;

    static std::size_t SizeOf(const std::byte* block) {
        std::size_t size = 0;
        std::memcpy(&size, block, sizeof size);
        return size;
    }

    std::byte* kept[kPlaces] = {};
};

thread_local BlockShelf shelf;

void* TakeBlock(void*, int count, int size) {
    if (count < 0 || size < 0) {
        return nullptr;
    }
    return shelf.Take(static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
}

void GiveBlock(void*, void* memory) {
    shelf.Give(memory);
}

} // namespace

template <class CharT, class Traits>
struct basic_unbzip2_streambuf<CharT, Traits>::State {
    bz_stream stream{};
    bool started = false;
};

template <class CharT, class Traits>
basic_unbzip2_streambuf<CharT, Traits>::basic_unbzip2_streambuf(std::istream& source, int verbosity,
                                                                bool small,
                                                                std::size_t outputBufferSize,
                                                                std::size_t inputBufferSize)
    : source(source), state(std::make_unique<State>()),
      outputBuffer(std::max(outputBufferSize, kPutBackSize + 1)),
      inputBuffer(std::max<std::size_t>(inputBufferSize, 1)) {
    state->stream.bzalloc = TakeBlock;
    state->stream.bzfree = GiveBlock;
    lastResult = BZ2_bzDecompressInit(&state->stream, std::clamp(verbosity, 0, 4), small ? 1 : 0);
    state->started = lastResult == BZ_OK;
    CharT* const start = outputBuffer.data() + kPutBackSize;
    this->setg(start, start, start);
}

template <class CharT, class Traits>
basic_unbzip2_streambuf<CharT, Traits>::~basic_unbzip2_streambuf() {
    if (state->started) {
        BZ2_bzDecompressEnd(&state->stream);
    }
}

template <class CharT, class Traits>
bool basic_unbzip2_streambuf<CharT, Traits>::ended() const {
    return lastResult == BZ_STREAM_END;
}

template <class CharT, class Traits>
typename basic_unbzip2_streambuf<CharT, Traits>::int_type
basic_unbzip2_streambuf<CharT, Traits>::underflow() {
    if (this->gptr() < this->egptr()) {
        return Traits::to_int_type(*this->gptr());
    }
    // Keep the last few characters in front so that they can still be put back.
    const std::size_t putBack = std::min<std::size_t>(this->gptr() - this->eback(), kPutBackSize);
    CharT* const start = outputBuffer.data() + kPutBackSize;
    std::memmove(start - putBack, this->gptr() - putBack, putBack * sizeof(CharT));
    const std::size_t produced = Fill(start, outputBuffer.size() - kPutBackSize);
    this->setg(start - putBack, start, start + produced);
    return produced > 0 ? Traits::to_int_type(*start) : Traits::eof();
}

template <class CharT, class Traits>
std::size_t basic_unbzip2_streambuf<CharT, Traits>::Fill(CharT* start, std::size_t room) {
    bz_stream& stream = state->stream;
    stream.next_out = reinterpret_cast<char*>(start);
    stream.avail_out = static_cast<unsigned>(room);
    while (lastResult == BZ_OK && stream.avail_out == room) {
        if (stream.avail_in == 0) {
            source.read(inputBuffer.data(), static_cast<std::streamsize>(inputBuffer.size()));
            stream.next_in = inputBuffer.data();
            stream.avail_in = static_cast<unsigned>(source.gcount());
            if (stream.avail_in == 0) {
                break; // the compressed data is cut short: end here
            }
        }
        lastResult = BZ2_bzDecompress(&stream);
    }
    if (lastResult == BZ_STREAM_END && stream.avail_in > 0) {
        // Give back what was read past the compressed data.
        source.clear();
        source.seekg(-static_cast<std::streamoff>(stream.avail_in), std::ios::cur);
        stream.avail_in = 0;
    }
    return room - stream.avail_out;
}

template class basic_unbzip2_streambuf<char>;

} // namespace bzip2_stream
