/*
 * Tests bzip2_istream against data compressed here with libbzip2's one-shot buffer compressor.
 * Compress wraps that compressor and ReadAll reads a stream to its end. The tests vary the output
 * and input buffer sizes, the memory mode and the block sizes, and interleave several streams.
 * They check the text that comes out, that the stream buffer reports ended(), that the source is
 * left just past the compressed bytes, that four characters can be put back, and how damaged, cut
 * or foreign input stops the stream.
 */
#include "engine/bzip2_stream.h"
#include "tests/support/TestData.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using bzip2_stream::bzip2_istream;

// With blocks of blockSize * 100,000 characters.
std::string Compress(const std::string& data, int blockSize = 9) {
    // Room for the worst case of the input plus 1% plus 600 bytes; for example, 300,000 characters
    // get a 303,600-byte buffer.
    std::string out(data.size() + data.size() / 100 + 600, '\0');
    // Passed in as the buffer's capacity and returned as the bytes actually written, which the
    // resize below keeps.
    auto length = static_cast<unsigned>(out.size());
    const int result =
        BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(data.data()),
                                 static_cast<unsigned>(data.size()), blockSize, 0, 0);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions returning
    // void.
    EXPECT_EQ(result, BZ_OK);
    out.resize(length);
    return out;
}

std::string ReadAll(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lengths handed to bzip2_istream: output for decompressed characters, input for compressed bytes
// read from the source.
struct BufferSizes {
    std::size_t output;
    std::size_t input;
};

// Output buffers from the smallest (one character behind the put-back area) up.
constexpr BufferSizes kBufferSizes[] = {{5, 1}, {7, 3}, {1024, 1024}, {65536, 65536}};

TEST(Bzip2StreamTest, DecompressesWhateverTheBufferSizes) {
    // Covers an empty input, a single character and a large text, each under every buffer pair.
    const std::string inputs[] = {"", "a", Words(300 * 1000, 1)};
    for (const BufferSizes sizes : kBufferSizes) {
        for (const std::string& data : inputs) {
            std::istringstream source(Compress(data));
            // false selects the normal memory mode; the last two arguments set the buffer sizes
            // under test.
            bzip2_istream in(source, 0, false, sizes.output, sizes.input);
            // The message names the failing output/input buffer pair.
            EXPECT_EQ(ReadAll(in), data) << sizes.output << "/" << sizes.input;
            EXPECT_TRUE(in.rdbuf()->ended());
        }
    }
}

TEST(Bzip2StreamTest, SmallMemoryModeDecompressesToo) {
    const std::string data = Words(100 * 1000, 2);
    std::istringstream source(Compress(data));
    // true selects the small memory mode; the text must come out the same.
    bzip2_istream in(source, 0, true);
    EXPECT_EQ(ReadAll(in), data);
}

// The memory a closed stream gave back serves the streams after it: streams of other block sizes
// and memory modes, open side by side, each still decompress their own data whole.
TEST(Bzip2StreamTest, StreamsOpenSideBySideAndOneAfterAnotherEachDecompressTheirOwn) {
    // One stream's settings, its own source and the text read from it so far; the optional lets
    // the decompressor be closed and rebuilt in place.
    struct Stream {
        int blockSize = 9;
        bool small = false;
        std::string data;
        std::istringstream source;
        std::optional<bzip2_istream> in;
        std::string read;

        void Open() {
            // Clears the end-of-file and fail flags left by the previous round's read to the end
            // before the source gets new bytes.
            source.clear();
            source.str(Compress(data, blockSize));
            // emplace destroys any decompressor still held before building the new one.
            in.emplace(source, 0, small);
            read.clear();
        }
        // Up to the count of characters more.
        void Read(std::size_t count) {
            std::string part(count, '\0');
            in->read(part.data(), static_cast<std::streamsize>(count));
            // read stops early at the end of the data, so only the gcount() characters that
            // actually arrived are kept.
            read.append(part, 0, static_cast<std::size_t>(in->gcount()));
        }
    };
    Stream streams[5];
    // Each kind is block size, small memory mode and text length.
    const std::tuple<int, bool, std::size_t> kinds[] = {{9, false, 350 * 1000},
                                                        {1, false, 250 * 1000},
                                                        {2, true, 300 * 1000},
                                                        {9, true, 120 * 1000},
                                                        {3, false, 90 * 1000}};
    for (std::size_t i = 0; i < std::size(streams); ++i) {
        std::size_t size = 0;
        std::tie(streams[i].blockSize, streams[i].small, size) = kinds[i];
        streams[i].data = Words(size, static_cast<uint32_t>(11 + i));
    }
    // Each round opens the streams again (the later rounds on memory the earlier gave back),
    // reads them a piece at a time in turns, and closes every other one midway.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (Stream& stream : streams) {
            stream.Open();
        }
        for (std::size_t turn = 0; turn < 8; ++turn) {
            for (std::size_t i = 0; i < std::size(streams); ++i) {
                // At turn 4, the even-numbered streams in even rounds and the odd-numbered ones in
                // odd rounds restart from the beginning; for example, round 1 reopens streams 1
                // and 3.
                if (turn == 4 && i % 2 == static_cast<std::size_t>(round % 2)) {
                    streams[i].in.reset();
                    streams[i].Open();
                }
                // Pieces of size/7 + 1 let eight turns cover a stream that is never reopened; for
                // example, 90,000 characters come in pieces of 12,858. A reopened stream gets only
                // four turns, so the final read finishes it.
                streams[i].Read(streams[i].data.size() / 7 + 1);
            }
        }
        for (Stream& stream : streams) {
            // Asks for the whole length; read stops at the end, so this just takes what is left.
            stream.Read(stream.data.size());
            // Not printed whole: hundreds of kilobytes.
            EXPECT_TRUE(stream.read == stream.data)
                << stream.blockSize << (stream.small ? " small" : "") << ": " << stream.read.size()
                << " characters of " << stream.data.size() << " read";
            EXPECT_TRUE(stream.in->rdbuf()->ended()) << stream.blockSize;
            stream.in.reset();
        }
    }
}

// Plain text follows the compressed bytes; the decompressor must not consume past its own data,
// whatever its input buffer size.
TEST(Bzip2StreamTest, LeavesTheSourceRightBehindTheCompressedData) {
    const std::string data = Words(50 * 1000, 3);
    for (const BufferSizes sizes : kBufferSizes) {
        std::istringstream source(Compress(data) + "TAIL of the pack");
        bzip2_istream in(source, 0, false, sizes.output, sizes.input);
        ASSERT_EQ(ReadAll(in), data);
        EXPECT_EQ(ReadAll(source), "TAIL of the pack") << sizes.output << "/" << sizes.input;
    }
}

TEST(Bzip2StreamTest, FourCharactersCanBePutBackAcrossRefills) {
    const std::string data = Words(64, 4);
    // One character per refill: every unget reaches into the put-back area.
    for (std::size_t read = 4; read <= 20; ++read) {
        std::istringstream source(Compress(data));
        // Output 5 with input 1 is the smallest pair, so four ungets reach back into characters
        // from earlier refills.
        bzip2_istream in(source, 0, false, 5, 1);
        // At least four characters are read first, so there are always four to put back.
        for (std::size_t i = 0; i < read; ++i) {
            ASSERT_EQ(in.get(), data[i]);
        }
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(in.unget()) << read;
        }
        std::string again(4, '\0');
        in.read(again.data(), 4);
        // For example, after reading 10 characters, characters 6 to 9 come back.
        EXPECT_EQ(again, data.substr(read - 4, 4));
    }
}

TEST(Bzip2StreamTest, DamagedOrCutDataEndsTheStreamButNotWhole) {
    const std::string data = Words(400 * 1000, 5);
    const std::string compressed = Compress(data);
    std::string damaged = compressed;
    // Inverts 16 bytes in the middle of the compressed data.
    for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i) {
        damaged[i] = static_cast<char>(~damaged[i]);
    }
    // The first block's checksum lies behind "BZh9" and the block magic.
    std::string badChecksum = compressed;
    badChecksum[4 + 6] = static_cast<char>(~badChecksum[4 + 6]);
    const struct {
        const char* what;
        std::string bytes;
        // Whether last_result() must be negative once reading stops.
        bool error;
    } cases[] = {
        {"damaged", damaged, true},
        {"bad block checksum", badChecksum, true},
        {"cut short", compressed.substr(0, compressed.size() / 2), false},
        {"not bzip2 at all", "plain text, not compressed", true},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        std::istringstream source(c.bytes);
        bzip2_istream in(source);
        const std::string got = ReadAll(in);
        // No case may yield more characters than the original text.
        EXPECT_LE(got.size(), data.size()) << c.what;
        // None of these inputs reaches a clean end, not even the empty one.
        EXPECT_FALSE(in.rdbuf()->ended()) << c.what;
        // Cut and empty input stop without a negative result; damaged bytes, a bad checksum and
        // text that is not bzip2 leave one.
        EXPECT_EQ(in.rdbuf()->last_result() < 0, c.error) << c.what;
    }
}

} // namespace
