#pragma once

#include <string>
#include <string_view>

// The desktop's box is as wide as the text's longest line and as tall as its lines, with no
// wrapping of its own: a long path, or a paragraph on one line, pushes it past the screen's edge
// and its button off the screen. So every text goes to the box in lines the box can hold on the
// game's smallest screen (1,024 x 768), whatever the paths in it.

// At most this many characters a line: 56 glyphs of the widest the box's 12-point face has at
// 100 dpi (17 pixels) and the box's margins stay within 1,024 pixels.
constexpr std::size_t kMessageBoxLineCharacters = 56;
// At most this many lines: with the box's line height (20 pixels at that size), its margins,
// its buttons and the desktop's title bar, within 768 pixels.
constexpr std::size_t kMessageBoxLines = 24;

// The text in lines of at most kMessageBoxLineCharacters characters (UTF-8 sequences count as
// one), each line of the text broken after a space or a slash where it must be, or within a word
// that alone is longer than a line; a line's spaces at a break are left out. Past
// kMessageBoxLines lines the rest is left out, the last line kept saying so ("..."): every box's
// text also goes whole to standard error.
std::string FitMessageBoxText(std::string_view text);
