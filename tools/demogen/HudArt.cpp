/*
 * Builds the interface art under out: a sheet of 64-pixel tool and map cells, the lens's dark
 * frame, three item pictures, the hollows of the wand's chest and the interface sounds.
 * WriteHudArt calls the five writers in turn; they share no state, since each paints fresh
 * canvases or tracks. Ring, ToolFrame and the tool shapes draw onto a canvas passed in, using the
 * coordinates of a 64-pixel cell centred on (32, 32). They are reused by the sheet cells, the item
 * pictures and the hollows.
 */
#include "tools/demogen/HudArt.h"

#include "tests/support/AudioFixtures.h"
#include "tools/demogen/Canvas.h"
#include "tools/demogen/Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kHudCell = 64;
constexpr int kColumns = 8;

// The cells of "gui_buttons.png", row by row; the animation files name them by number.
enum Cell {
    kWandIdle,
    kWandActive,
    kWandCursor,
    kMultitoolIdle,
    kMultitoolActive,
    kMultitoolCursor,
    kLensIdle,
    kLensActive,
    kLensCursor,
    kOrbIdle,
    kOrbActive,
    kOrbCursor,
    kMapPiece,
    kInventorySlot,
    kEmptySlot,
    kMapList,
    kMapListHigh,
    kMapListGlow,
    kMapProgress,
    kCellCount
};

// A ring drawn as a chain of short strokes.
void Ring(Canvas& c, float cx, float cy, float r, float width, const Colour& colour) {
    // 36 strokes of pi/18, ten degrees each, join points on the circle, so the ring is a 36-sided
    // outline.
    for (int step = 0; step < 36; ++step) {
        const float a0 = static_cast<float>(step) * kPi / 18.0f;
        const float a1 = a0 + kPi / 18.0f;
        c.Line(cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1),
               cy + r * std::sin(a1), width, colour);
    }
}

// A tool slot's round frame: dim when idle, lit when the tool is in use.
void ToolFrame(Canvas& c, bool active) {
    if (active) {
        // The active state adds a glow under the disc, and the ring turns from dull to bright
        // gold.
        c.Glow(32, 32, 32, Rgb(0xFFE29A, 0.6f));
    }
    c.Ellipse(32, 32, 27, 27, Rgb(0x161B33, 0.85f), 1.5f);
    Ring(c, 32, 32, 27, 2.5f, Rgb(active ? 0xFFE08A : 0xB8975A));
}

void Wand(Canvas& c) {
    c.Line(14, 52, 46, 18, 5, Rgb(0x5A3B1E));
    c.Line(40, 24, 48, 16, 5, Rgb(0xE8D9A8));
    c.Glow(48, 16, 10, Rgb(0xC9F0FF, 0.8f));
}

void Multitool(Canvas& c) {
    c.Polygon({20, 50, 28, 14, 36, 14, 44, 50}, Rgb(0x8A8FA0));
    c.Ellipse(32, 16, 9, 6, Rgb(0xC9A04A));
    c.Line(26, 34, 38, 34, 3, Rgb(0x4A4F60));
}

void Lens(Canvas& c) {
    c.Line(42, 42, 54, 54, 6, Rgb(0x5A3B1E));
    c.Ellipse(28, 28, 16, 16, Rgb(0x9FE3FF, 0.55f));
    Ring(c, 28, 28, 16, 3.0f, Rgb(0xC9A04A));
    c.Ellipse(23, 23, 4, 3, Rgb(0xFFFFFF, 0.8f));
}

void Orb(Canvas& c) {
    c.Polygon({20, 54, 44, 54, 38, 46, 26, 46}, Rgb(0x6E4A28));
    c.Glow(32, 28, 22, Rgb(0xB58CFF, 0.5f));
    c.Ellipse(32, 28, 15, 15, Rgb(0x7A5CC8, 0.85f));
    c.Ellipse(27, 23, 5, 4, Rgb(0xFFFFFF, 0.7f));
}

void MapPiece(Canvas& c) {
    c.Polygon({10, 14, 30, 8, 54, 16, 50, 40, 56, 52, 24, 56, 12, 44, 16, 30}, Rgb(0xE6D2A0));
    c.Line(18, 24, 44, 30, 2, Rgb(0x8A6A3A));
    c.Line(24, 44, 40, 20, 2, Rgb(0x8A6A3A));
    c.Ellipse(40, 42, 4, 4, Rgb(0xC0392B));
}

// Idle and active cells draw the frame and then the tool; cursor cells draw the tool alone. The
// default case only takes values outside the cells, such as kCellCount, which the sheet loop never
// passes.
void PaintCell(Canvas& c, int cell) {
    switch (cell) {
    case kWandIdle:
    case kWandActive:
        ToolFrame(c, cell == kWandActive);
        Wand(c);
        break;
    case kWandCursor:
        Wand(c);
        break;
    case kMultitoolIdle:
    case kMultitoolActive:
        ToolFrame(c, cell == kMultitoolActive);
        Multitool(c);
        break;
    case kMultitoolCursor:
        Multitool(c);
        break;
    case kLensIdle:
    case kLensActive:
        ToolFrame(c, cell == kLensActive);
        Lens(c);
        break;
    case kLensCursor:
        Lens(c);
        break;
    case kOrbIdle:
    case kOrbActive:
        ToolFrame(c, cell == kOrbActive);
        Orb(c);
        break;
    case kOrbCursor:
        Orb(c);
        break;
    case kMapPiece:
        MapPiece(c);
        break;
    case kInventorySlot:
        c.Ellipse(32, 32, 27, 27, Rgb(0x0D1120, 0.55f), 1.5f);
        Ring(c, 32, 32, 27, 2.0f, Rgb(0xD8B25E, 0.85f));
        break;
    case kEmptySlot:
        c.Ellipse(32, 32, 24, 24, Rgb(0x0D1120, 0.5f), 1.5f);
        Ring(c, 32, 32, 24, 2.0f, Rgb(0x9FE3FF, 0.8f));
        break;
    case kMapList:
    case kMapListHigh:
        if (cell == kMapListHigh) {
            c.Glow(32, 32, 32, Rgb(0xFFE29A, 0.6f));
        }
        c.Polygon({8, 12, 26, 6, 40, 12, 56, 6, 56, 52, 40, 58, 26, 52, 8, 58}, Rgb(0xD9C28E));
        c.Line(26, 6, 26, 52, 2, Rgb(0x8A6A3A));
        c.Line(40, 12, 40, 58, 2, Rgb(0x8A6A3A));
        break;
    case kMapListGlow:
        c.Glow(32, 32, 30, Rgb(0xFFF2C0, 0.9f));
        break;
    case kMapProgress:
        Ring(c, 32, 32, 29, 3.0f, Rgb(0x6FD3A0, 0.9f));
        break;
    default:
        break;
    }
}

void WriteInterface(const std::string& out) {
    // The row count rounds up: (19 + 7) / 8 = 3, so the sheet is 512 x 192. Cell n lands at column
    // n % 8 and row n / 8; for example, kMapProgress (18) sits at (128, 128).
    const int rows = (kCellCount + kColumns - 1) / kColumns;
    Canvas sheet(kHudCell * kColumns, kHudCell * rows);
    for (int cell = 0; cell < kCellCount; ++cell) {
        Canvas painted(kHudCell, kHudCell);
        PaintCell(painted, cell);
        sheet.Paste(painted, (cell % kColumns) * kHudCell, (cell / kColumns) * kHudCell);
    }
    WritePng(out + "/gfx/interface/gui_buttons.png", sheet);
}

void WriteHudItems(const std::string& out) {
    const auto write = [&out](const std::string& item, const std::function<void(Canvas&)>& paint) {
        Canvas canvas(64, 64);
        paint(canvas);
        WriteJpegWithAlpha(out + "/gfx/objects/" + item, canvas);
    };
    write("magic_wand", [](Canvas& c) {
        c.Glow(48, 16, 16, Rgb(0xC9F0FF, 0.7f));
        Wand(c);
    });
    write("moonstone", [](Canvas& c) {
        c.Glow(32, 34, 28, Rgb(0xCFE6FF, 0.6f));
        c.Ellipse(32, 36, 16, 13, Rgb(0xDCE8F5));
        c.Ellipse(27, 31, 5, 4, Rgb(0xFFFFFF, 0.9f));
    });
    write("wand_chest", [](Canvas& c) {
        c.Polygon({6, 26, 58, 26, 56, 58, 8, 58}, Rgb(0x6E4A28));
        c.Polygon({6, 26, 12, 12, 52, 12, 58, 26}, Rgb(0x8A5E34));
        c.Line(6, 26, 58, 26, 3, Rgb(0xC9A04A));
        c.Ellipse(32, 38, 5, 6, Rgb(0xC9A04A));
    });
}

// The hollows of the wand's chest, each cut in the shape of the one thing it takes, so that the
// two tell apart before anything is tried in them: a disc of grey stone in the slot's ring, the
// thing's outline sunk dark into it, lit along its lower edge.
void WriteChestHollows(const std::string& out) {
    // A point of the thing's own picture drawn smaller about the middle, moved by (dx, dy).
    constexpr float kShrink = 0.7f;
    // at shrinks a coordinate by 0.7 about 32 and then shifts it: at(4, 0) = 12.4 and at(60, 0) =
    // 51.6. x and y take the same shift, so a shifted copy moves down and to the right.
    const auto at = [](float v, float shift) { return 32.0f + (v - 32.0f) * kShrink + shift; };
    const auto hollow = [&out](const std::string& item,
                               const std::function<void(Canvas&, float, const Colour&)>& shape) {
        Canvas c(64, 64);
        c.Ellipse(32, 32, 24, 24, Rgb(0x59627A, 0.9f), 1.5f);
        Ring(c, 32, 32, 24, 2.0f, Rgb(0x9FE3FF, 0.8f));
        // The shape is drawn twice: pale and shifted 1.5 down-right, then near-black and unshifted
        // on top. Only a thin pale rim shows along the lower and right edges; swapping the two
        // calls would hide it.
        shape(c, 1.5f, Rgb(0xC9F0FF, 0.8f));
        shape(c, 0.0f, Rgb(0x02040A, 0.95f));
        WritePng(out + "/gfx/objects/" + item + "_hollow.png", c);
    };
    hollow("crystal_shard", [&at](Canvas& c, float shift, const Colour& colour) {
        // These are the same points as the crystal_shard item's outline. Shrunk, they span y 12.4
        // to 51.6, inside the disc of radius 24.
        const float outline[] = {32, 4, 46, 24, 40, 60, 24, 60, 18, 24};
        std::vector<float> points;
        for (std::size_t i = 0; i < std::size(outline); ++i) {
            points.push_back(at(outline[i], shift));
        }
        c.Polygon(points, colour);
    });
    hollow("magic_wand", [&at](Canvas& c, float shift, const Colour& colour) {
        // Uses Wand's own shaft and tip coordinates, both drawn 6 wide, plus a disc at the tip.
        c.Line(at(14, shift), at(52, shift), at(46, shift), at(18, shift), 6.0f, colour);
        c.Line(at(40, shift), at(24, shift), at(48, shift), at(16, shift), 6.0f, colour);
        c.Ellipse(at(48, shift), at(16, shift), 3.0f, 3.0f, colour);
    });
}

void WriteSoundsOfTheHud(const std::string& out) {
    const std::string snd = out + "/snd/";
    {
        Track push(0.12);
        push.Note(0.0, 0.12, Semitone(-5), 0.5, 30, 3);
        push.Noise(0.0, 0.03, 0.2, 0.5, 150, 11);
        WriteWav(snd + "push.wav", push, kSoftPeak);
    }
    {
        Track crystal(0.6);
        crystal.Note(0.0, 0.5, Semitone(19), 0.4, 6, 2);
        crystal.Note(0.06, 0.5, Semitone(24), 0.3, 6, 2);
        WriteWav(snd + "crystal_pick.wav", crystal, kSoftPeak);
    }
    {
        Track lens(0.5);
        lens.Glide(0.0, 0.5, 600, 1500, 0.3);
        WriteWav(snd + "use_lens.wav", lens, kSoftPeak);
    }
    {
        Track special(0.9);
        for (int i = 0; i < 4; ++i) {
            special.Note(i * 0.1, 0.5, Semitone(7 + i * 4), 0.35, 5, 3);
        }
        WriteWav(snd + "special_item_pick.wav", special, kSoftPeak);
    }
    {
        Track backpack(0.4);
        backpack.Noise(0.0, 0.4, 0.6, 0.9, 8, 12);
        WriteWav(snd + "backpack_open.wav", backpack, kSoftPeak);
    }
    {
        Track light(0.8);
        light.Glide(0.0, 0.8, 400, 1200, 0.3);
        light.Note(0.2, 0.6, Semitone(12), 0.2, 4, 2);
        WriteWav(snd + "light.wav", light, kSoftPeak);
    }
    {
        Track orb(1.0);
        orb.Pad(0.0, 1.0, {Semitone(-2), Semitone(2), Semitone(5)}, 0.4);
        WriteWav(snd + "scrying_orb.wav", orb, kSoftPeak);
    }
    {
        Track won(1.0);
        for (const int note : {0, 4, 7, 12}) {
            // Each start is the note's semitone times 0.04, so 0, 4, 7 and 12 start at 0, 0.16,
            // 0.28 and 0.48.
            won.Note(note * 0.04, 0.8, Semitone(note), 0.3, 3, 3);
        }
        WriteWav(snd + "game_won.wav", won, kSoftPeak);
    }
    {
        Track all(1.4);
        for (int i = 0; i < 6; ++i) {
            // Six notes 0.12 apart on Semitone 3, 5, ..., 13; the last one ends at 1.3, within the
            // 1.4 track.
            all.Note(i * 0.12, 0.7, Semitone(i * 2 + 3), 0.3, 4, 3);
        }
        WriteWav(snd + "all_mappieces_collected.wav", all, kSoftPeak);
    }
}

} // namespace

// The dark frame of the lens's round view: drawn centred on the cursor eight times its size, it
// covers the lens's 256-pixel square. Clear in the middle, so what the lens shows is not dimmed,
// it darkens towards the rim and is black beyond it, to the square's corners, as black as the
// darkened scene around it, so that the view is round and no edge of the square shows.
void WriteLensRing(const std::string& out) {
    constexpr int kSide = 32;
    constexpr float kCentre = kSide / 2.0f;
    Canvas ring(kSide, kSide);
    const Colour black = Rgb(0x000000);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // r is the distance from the pixel's centre to the canvas centre (16, 16).
            const float r = std::hypot(static_cast<float>(x) + 0.5f - kCentre,
                                       static_cast<float>(y) + 0.5f - kCentre);
            // rise is 0 up to r 10.5 and 1 from r 14.5, and the smoothstep rise * rise * (3 - 2 *
            // rise) eases the change between them. For example, r 12.5 gives rise 0.5 and alpha
            // 0.5. The corners, at r about 21.2, are fully black. At eight times the size, the
            // clear disc has radius 84 and full black starts at 116.
            const float rise = std::clamp((r - 10.5f) / 4.0f, 0.0f, 1.0f);
            ring.Blend(x, y, black, rise * rise * (3.0f - 2.0f * rise));
        }
    }
    WritePng(out + "/gfx/fx/dark.png", ring);
}

void WriteHudArt(const std::string& out) {
    WriteInterface(out);
    WriteLensRing(out);
    WriteHudItems(out);
    WriteChestHollows(out);
    WriteSoundsOfTheHud(out);
}
