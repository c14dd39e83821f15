#include "puzzles/BoardFile.h"

#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/Parcon.h"

#include <array>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <istream>
#include <memory>
#include <system_error>

namespace {

// Gives the stream back to the file layer however the reader ends.
struct StreamCloser {
    void operator()(std::istream* stream) const { Files.Close(stream); }
};
using BoardStream = std::unique_ptr<std::istream, StreamCloser>;

// The next line without its line end; empty at the end of the file.
std::string NextLine(std::istream& in, bool& found) {
    std::string line;
    found = static_cast<bool>(std::getline(in, line));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The first word of the line and what follows it, white space before both skipped.
std::string_view FirstWord(std::string_view line, std::string_view& rest) {
    std::size_t at = 0;
    while (at < line.size() && IsSpace(line[at])) {
        ++at;
    }
    std::size_t end = at;
    while (end < line.size() && !IsSpace(line[end])) {
        ++end;
    }
    rest = line.substr(end);
    while (!rest.empty() && IsSpace(rest.front())) {
        rest.remove_prefix(1);
    }
    return line.substr(at, end - at);
}

// Whether the text, which did not fit its field, is wholly written as a number of the field's
// type all the same: then it is one beyond the field's range. A decimal's underflow fits (as 0),
// so a decimal written whole that does not fit overflowed.
bool WrittenAsNumber(std::string_view text, bool whole) {
    // The C library's readers take one plus sign, which from_chars does not.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    const char* const end = text.data() + text.size();
    std::from_chars_result read{};
    if (whole) {
        long long value = 0;
        read = std::from_chars(text.data(), end, value);
    } else {
        double value = 0.0;
        read = std::from_chars(text.data(), end, value);
        // "inf" and "nan" are read whole, but are no numbers of a field.
        if (text.find_first_of("0123456789") == std::string_view::npos) {
            return false;
        }
    }
    return read.ptr == end && read.ec != std::errc::invalid_argument;
}

// The header's number, read as every number of the game's files is: a line without one leaves
// the field as it was; anything else that is not wholly a number of the field's type (a fraction
// for a whole number, "1e39", a word after the number) is no board the game can play, and one
// written whole but beyond what its field holds is said to be too large (or too small).
void ReadNumber(const std::string& path, std::string_view word, std::string_view text,
                std::variant<int32_t*, float*> value) {
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return;
    }
    bool fits = false;
    if (int32_t* const* whole = std::get_if<int32_t*>(&value)) {
        const int32_t read = TextToInt(text, fits);
        if (fits) {
            **whole = read;
        }
    } else {
        const float read = TextToFloat(text, fits);
        if (fits) {
            *std::get<float*>(value) = read;
        }
    }
    if (fits) {
        return;
    }
    const bool whole = std::holds_alternative<int32_t*>(value);
    if (WrittenAsNumber(text, whole)) {
        const bool negative = text.front() == '-';
        // Written in the C locale's way whatever the process's locale, as the number is read.
        std::array<char, 32> limit{};
        char* const last = limit.data() + limit.size() - 1;
        const std::to_chars_result written =
            whole ? std::to_chars(limit.data(), last, negative ? INT32_MIN : INT32_MAX)
                  : std::to_chars(limit.data(), last, negative ? -FLT_MAX : FLT_MAX);
        *written.ptr = '\0';
        throw Exception("%s: \"%s\" %s is too %s: at %s %s", MessagePart(path).c_str(),
                        MessagePart(word).c_str(), MessagePart(text).c_str(),
                        negative ? "small" : "large", negative ? "least" : "most", limit.data());
    }
    throw Exception("%s: \"%s\" %s is not a %s", MessagePart(path).c_str(),
                    MessagePart(word).c_str(), MessagePart(text).c_str(),
                    whole ? "whole number" : "number");
}

void ReadHeader(const std::string& path, std::istream& in, std::string_view word,
                std::variant<int32_t*, float*> value) {
    bool found = false;
    const std::string line = NextLine(in, found);
    std::string_view rest;
    const std::string_view seen = FirstWord(line, rest);
    if (seen != word) {
        throw Exception("%s: Expected: \"%s\". %s found instead.", MessagePart(path).c_str(),
                        MessagePart(word).c_str(), MessagePart(seen).c_str());
    }
    ReadNumber(path, word, rest, value);
}

void CheckSize(const std::string& path, const char* what, int32_t size) {
    if (size < 1 || size > Board::kMaxSize) {
        throw Exception("%s: %s %d outside 1 to %d", MessagePart(path).c_str(), what, size,
                        Board::kMaxSize);
    }
}

} // namespace

void ReadBoardFile(const std::string& path, const BoardLayout& layout, Board& board) {
    const BoardStream in(Files.Open(path));
    if (in == nullptr) {
        throw Exception("Can't find file %s", MessagePart(path).c_str());
    }
    ReadHeader(path, *in, "offsetX:", &board.offsetX);
    ReadHeader(path, *in, "offsetY:", &board.offsetY);
    ReadHeader(path, *in, "Columns:", &board.columns);
    ReadHeader(path, *in, "Rows:", &board.rows);
    for (const BoardHeaderWord& extra : layout.gameWords) {
        ReadHeader(path, *in, extra.word, extra.value);
    }
    board.cells.clear();
    // A broken board is never a playable one: its size is checked before anything is made, also
    // for games that make their cells from the header alone.
    CheckSize(path, "Columns", board.columns);
    CheckSize(path, "Rows", board.rows);
    if (!layout.hasShape) {
        return;
    }
    bool found = false;
    const std::string shape = NextLine(*in, found);
    std::string_view rest;
    const std::string_view seen = FirstWord(shape, rest);
    if (seen != "BOARD_SHAPE:") {
        throw Exception("%s: Expected: \"BOARD_SHAPE:\". %s found instead.",
                        MessagePart(path).c_str(), MessagePart(seen).c_str());
    }
    const auto columns = static_cast<std::size_t>(board.columns);
    for (int32_t row = 0; row < board.rows; ++row) {
        std::string line = NextLine(*in, found);
        if (!found) {
            throw Exception("%s: row %d of %d is missing", MessagePart(path).c_str(), row + 1,
                            board.rows);
        }
        if (line.size() < columns) {
            throw Exception("%s: row %d has %zu of %d letters", MessagePart(path).c_str(), row + 1,
                            line.size(), board.columns);
        }
        line.resize(columns);
        for (char& letter : line) {
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
            if (letter == '\0' || layout.letters.find(letter) == std::string_view::npos) {
                throw Exception("%s: Wrong map tile definition", MessagePart(path).c_str());
            }
        }
        board.cells.push_back(std::move(line));
    }
}
