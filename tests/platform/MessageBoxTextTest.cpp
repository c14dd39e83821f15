/*
 * Tests for FitMessageBoxText, which wraps a message into lines no wider than
 * kMessageBoxLineCharacters and at most kMessageBoxLines long. It breaks before a space or after a
 * slash, cuts words longer than a line, keeps multi-byte UTF-8 characters whole, and ends overlong
 * text with "...". The helpers split the result on '\n', count characters rather than bytes, and
 * strip spaces and breaks so content can be compared.
 */
#include "platform/os/MessageBoxText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Empty pieces are kept, so "a\n" gives {"a", ""} and "" gives {""}. On the last piece end is
// npos, and substr clamps the wrapped length to the rest of the text.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "\xC3\xA9" counts as one
// character.
std::size_t Characters(const std::string& line) {
    std::size_t count = 0;
    for (const char c : line) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// Only spaces and '\n' are dropped, so a lost or reordered letter still shows in the comparison.
std::string WithoutSpacesAndBreaks(const std::string& text) {
    std::string kept;
    for (const char c : text) {
        if (c != ' ' && c != '\n') {
            kept += c;
        }
    }
    return kept;
}

TEST(MessageBoxText, LinesBreakBeforeASpaceOrAfterASlashWithinTheLimit) {
    const std::string words(40, 'w');
    const std::string path = "/home/" + std::string(30, 'p') + "/Saved Games/Vostrel Games/Orvex";
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // The 130-character word splits into 56 + 56 + 18, which is where the 56-character limit in
    // these cases comes from.
    const Case cases[] = {
        {"Short enough.\nTwo lines.", {"Short enough.", "Two lines."}},
        {"", {""}},
        {"First\n\nafter an empty line", {"First", "", "after an empty line"}},
        {"Line ends\r\nas written on disk", {"Line ends", "as written on disk"}},
        // The space at the break goes; the paragraph's own indent stays.
        {words + " " + words, {words, words}},
        {"  " + words + "   " + words, {"  " + words, words}},
        // A path breaks after a slash, the slash kept on the line.
        {path, {"/home/" + std::string(30, 'p') + "/Saved Games/Vostrel", "Games/Orvex"}},
        {"In " + path,
         {"In /home/" + std::string(30, 'p') + "/Saved Games/", "Vostrel Games/Orvex"}},
        // A word longer than a line is cut at the limit.
        {std::string(130, 'x'), {std::string(56, 'x'), std::string(56, 'x'), std::string(18, 'x')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Lines(FitMessageBoxText(c.text)), c.lines);
    }
}

// Whatever the text, no line passes the limit, a character of several bytes is never cut, and
// only spaces at breaks are lost.
TEST(MessageBoxText, NoLinePassesTheLimitAndNothingButSpacesIsLost) {
    const std::string texts[] = {
        std::string(500, 'a'),
        "Ärger über Öl: " + std::string(100, 'e') + "\xC3\xA9" + std::string(100, 'e'),
        std::string(70, '/'),
        "a/" + std::string(200, 'b') + " c / d /// " + std::string(57, 'e'),
        std::string(57, 'w') + " " + std::string(55, 'w') + "  x",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string fitted = FitMessageBoxText(text);
        for (const std::string& line : Lines(fitted)) {
            EXPECT_LE(Characters(line), kMessageBoxLineCharacters) << line;
            // A line that starts with a continuation byte means a multi-byte character was split
            // across the break.
            EXPECT_FALSE(!line.empty() && (static_cast<unsigned char>(line[0]) & 0xC0) == 0x80)
                << line;
        }
        EXPECT_EQ(WithoutSpacesAndBreaks(fitted), WithoutSpacesAndBreaks(text));
    }
}

TEST(MessageBoxText, PastTheLastLineTheRestIsLeftOutAndSaidSo) {
    std::string text;
    // Forty lines, each ending in '\n', is more than the box holds. Only kMessageBoxLines - 1 text
    // lines are kept before the "..." line.
    for (int i = 0; i < 40; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    const std::vector<std::string> lines = Lines(FitMessageBoxText(text));
    ASSERT_EQ(lines.size(), kMessageBoxLines);
    EXPECT_EQ(lines[kMessageBoxLines - 2], "line " + std::to_string(kMessageBoxLines - 2));
    EXPECT_EQ(lines.back(), "...");
    // A text of exactly as many lines is left whole.
    std::string full;
    // No trailing newline here, so Lines yields exactly kMessageBoxLines pieces and nothing is
    // cut.
    for (std::size_t i = 0; i < kMessageBoxLines; ++i) {
        full += (i > 0 ? "\n" : "") + std::to_string(i);
    }
    EXPECT_EQ(FitMessageBoxText(full), full);
}

} // namespace
