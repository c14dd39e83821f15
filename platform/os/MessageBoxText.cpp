#include "platform/os/MessageBoxText.h"

#include <vector>

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The bytes of the text's first `characters` characters (all of it when it has fewer).
std::size_t BytesOfCharacters(std::string_view text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t counted = 0; at < text.size() && counted < characters; ++counted) {
        ++at;
        while (at < text.size() && IsContinuationByte(text[at])) {
            ++at;
        }
    }
    return at;
}

std::string_view WithoutSpacesAround(std::string_view text, bool leading) {
    if (leading) {
        const std::size_t first = text.find_first_not_of(' ');
        return first == std::string_view::npos ? std::string_view() : text.substr(first);
    }
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// One line of the text broken into lines that fit.
void FitParagraph(std::string_view paragraph, std::vector<std::string>& lines) {
    std::string_view rest = paragraph;
    bool first = true;
    while (true) {
        // The paragraph's own indent is kept; the spaces at a break are not.
        if (!first) {
            rest = WithoutSpacesAround(rest, true);
        }
        first = false;
        const std::size_t fits = BytesOfCharacters(rest, kMessageBoxLineCharacters);
        if (fits == rest.size()) {
            lines.emplace_back(WithoutSpacesAround(rest, false));
            return;
        }
        // The last place to break at within the line: before a space, or after a slash.
        std::size_t end = fits;
        std::size_t next = fits;
        if (rest[fits] != ' ') {
            for (std::size_t at = fits; at-- > 1;) {
                if (rest[at] == ' ') {
                    end = at;
                    next = at + 1;
                    break;
                }
                if (rest[at] == '/') {
                    end = at + 1;
                    next = at + 1;
                    break;
                }
            }
        }
        lines.emplace_back(WithoutSpacesAround(rest.substr(0, end), false));
        rest = rest.substr(next);
    }
}

} // namespace

std::string FitMessageBoxText(std::string_view text) {
    std::vector<std::string> lines;
    while (true) {
        const std::size_t lineEnd = text.find('\n');
        std::string_view paragraph = text.substr(0, lineEnd);
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.remove_suffix(1);
        }
        FitParagraph(paragraph, lines);
        if (lineEnd == std::string_view::npos) {
            break;
        }
        text.remove_prefix(lineEnd + 1);
    }
    if (lines.size() > kMessageBoxLines) {
        lines.resize(kMessageBoxLines - 1);
        lines.emplace_back("...");
    }
    std::string fitted;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        fitted += (i > 0 ? "\n" : "") + lines[i];
    }
    return fitted;
}
