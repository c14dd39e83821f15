#include "tools/demogen/StonesArt.h"

#include "tools/demogen/Canvas.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The square each wheel segment's wedge (and its dots) lies in, two pixels wider on every side:
// left, top, width and height in the wheel's 320 x 320 picture. "segment<v>.ani" gives each size,
// and the wheel's middle as its shift.
constexpr int kWedgeBoxes[8][4] = {
    {158, 8, 110, 154},  {158, 52, 154, 110}, {158, 158, 154, 110}, {158, 158, 110, 154},
    {52, 158, 110, 154}, {8, 158, 154, 110},  {8, 52, 154, 110},    {52, 8, 110, 154},
};

// A regular star or polygon around (cx, cy): points alternating between the two radii.
std::vector<float> Star(float cx, float cy, int points, float outer, float inner, float turn) {
    std::vector<float> xy;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = turn + kPi * static_cast<float>(i) / static_cast<float>(points);
        xy.push_back(cx + r * std::sin(a));
        xy.push_back(cy - r * std::cos(a));
    }
    return xy;
}

void Gear(Canvas& c, float cx, float cy, float radius, const Colour& colour) {
    const int teeth = std::max(8, static_cast<int>(radius / 6.0f));
    c.Polygon(Star(cx, cy, teeth, radius, radius * 0.82f, 0.0f), colour);
    c.Ellipse(cx, cy, radius * 0.8f, radius * 0.8f, colour);
    c.Ellipse(cx, cy, radius * 0.55f, radius * 0.55f, Mix(colour, Rgb(0x202020), 0.35f));
    c.Ellipse(cx, cy, radius * 0.18f, radius * 0.18f, Rgb(0x1A1410));
}

void Key(Canvas& c, const Colour& colour) {
    c.Ellipse(20, 22, 14, 14, colour);
    c.Ellipse(20, 22, 6, 6, Rgb(0x101010));
    c.Line(30, 30, 56, 56, 6, colour);
    c.Line(46, 50, 54, 42, 5, colour);
    c.Line(52, 56, 58, 50, 5, colour);
}

// A stone tablet backdrop with a darker border.
Canvas StonesBackdrop(uint32_t stone, uint32_t edge, uint32_t seed) {
    Canvas back(640, 560, Rgb(edge));
    back.Polygon({16, 16, 624, 16, 624, 544, 16, 544}, Rgb(stone));
    back.Glow(320, 280, 300, Rgb(0xFFFFFF, 0.12f));
    back.Grain(0.05f, seed);
    return back;
}

// The boards are painted in the picture's own pixels: a scene position less the backdrop's
// top-left corner (the backdrop is 640 x 560 around (512, 330)).
constexpr float kBoardLeft = 192.0f;
constexpr float kBoardTop = 50.0f;

// The steam machine: an axle for each slot (as "levels/steam_machine.txt" places them), joined
// by a groove in the order the train runs; the two fixed ends sit on brass plates.
Canvas SteamBoard() {
    Canvas back = StonesBackdrop(0x5A4A38, 0x2A2218, 5);
    const float slots[][2] = {
        {283.8f, 311.0f}, {333.5f, 227.1f}, {432.6f, 158.6f}, {568.8f, 136.6f}, {661.3f, 205.0f},
        {723.3f, 328.2f}, {665.7f, 434.1f}, {601.8f, 507.7f}, {486.9f, 504.4f}, {374.7f, 479.2f}};
    const auto x = [](const float* slot) { return slot[0] - kBoardLeft; };
    const auto y = [](const float* slot) { return slot[1] - kBoardTop; };
    for (std::size_t i = 0; i + 1 < std::size(slots); ++i) {
        back.Line(x(slots[i]), y(slots[i]), x(slots[i + 1]), y(slots[i + 1]), 10,
                  Rgb(0x2A2016, 0.6f));
    }
    for (std::size_t i = 0; i < std::size(slots); ++i) {
        const bool fixed = i == 0 || i + 1 == std::size(slots);
        if (fixed) {
            back.Ellipse(x(slots[i]), y(slots[i]), 66, 66, Rgb(0x8A6A32));
            back.Ellipse(x(slots[i]), y(slots[i]), 60, 60, Rgb(0x6A5028));
        }
        back.Ellipse(x(slots[i]), y(slots[i]), 26, 26, Rgb(0x1E1810));
        back.Ellipse(x(slots[i]), y(slots[i]), 22, 22, Rgb(0x3A2E22));
        back.Ellipse(x(slots[i]), y(slots[i]), 9, 9, Rgb(0xB89A5A));
        back.Ellipse(x(slots[i]) - 2, y(slots[i]) - 2, 3, 3, Rgb(0xF0DCA0));
    }
    return back;
}

// The clock door: a door with a dial, a key hole of each key's colour below (where the keys go)
// and a dark socket above each for the circle it lights, as "levels/clock_door.txt" places them.
Canvas ClockBoard(const std::vector<uint32_t>& keyColours) {
    Canvas back = StonesBackdrop(0x4A3E58, 0x221C2A, 7);
    const float doorLeft = 150.0f;
    const float doorRight = 490.0f;
    back.Ellipse(320, 150, 170, 120, Rgb(0x2E2418));
    back.Polygon({doorLeft, 150, doorRight, 150, doorRight, 530, doorLeft, 530}, Rgb(0x2E2418));
    back.Ellipse(320, 150, 160, 110, Rgb(0x6A4A2A));
    back.Polygon({doorLeft + 10, 150, doorRight - 10, 150, doorRight - 10, 530, doorLeft + 10, 530},
                 Rgb(0x6A4A2A));
    for (int plank = 1; plank < 6; ++plank) {
        const float at = doorLeft + 10.0f + 54.0f * static_cast<float>(plank);
        back.Line(at, 60, at, 528, 2, Rgb(0x4A321C));
    }
    back.Line(doorLeft + 10, 420, doorRight - 10, 420, 12, Rgb(0x3A3A42));
    back.Line(doorLeft + 10, 500, doorRight - 10, 500, 12, Rgb(0x3A3A42));
    // The dial between the sockets and the holes.
    back.Ellipse(320, 215, 40, 40, Rgb(0xD8CCA8));
    back.Ellipse(320, 215, 34, 34, Rgb(0xF0E6C8));
    for (int hour = 0; hour < 12; ++hour) {
        const float a = static_cast<float>(hour) * kPi / 6.0f;
        back.Line(320 + 27 * std::sin(a), 215 - 27 * std::cos(a), 320 + 32 * std::sin(a),
                  215 - 32 * std::cos(a), 2, Rgb(0x3A2E22));
    }
    back.Line(320, 215, 320, 190, 3, Rgb(0x2A2018));
    back.Line(320, 215, 337, 222, 3, Rgb(0x2A2018));
    for (std::size_t k = 0; k < keyColours.size(); ++k) {
        const float cx = 400.0f + 112.0f * static_cast<float>(k) - kBoardLeft;
        const Colour colour = Rgb(keyColours[k]);
        // The circle's socket.
        back.Ellipse(cx, 200 - kBoardTop, 26, 26, Mix(colour, Rgb(0x101010), 0.6f));
        back.Ellipse(cx, 200 - kBoardTop, 20, 20, Rgb(0x18141C));
        // The key hole in a plate of its key's colour.
        const float hy = 330.0f - kBoardTop;
        back.Ellipse(cx, hy, 36, 36, Mix(colour, Rgb(0x000000), 0.35f));
        back.Ellipse(cx, hy, 30, 30, colour);
        back.Ellipse(cx, hy - 8, 9, 9, Rgb(0x0C0A08));
        back.Polygon({cx - 5, hy - 6, cx + 5, hy - 6, cx + 8, hy + 16, cx - 8, hy + 16},
                     Rgb(0x0C0A08));
    }
    return back;
}

// The glyph stone: a standing stone with its two groups of places carved as framed panels, each
// place an empty round recess, as "levels/barrow_stones.txt" places them.
Canvas StoneBoard() {
    Canvas back = StonesBackdrop(0x6A6A70, 0x2E2E34, 3);
    back.Polygon({150, 530, 170, 140, 230, 60, 410, 50, 480, 130, 500, 530}, Rgb(0x4A4A50));
    back.Polygon({162, 524, 180, 146, 236, 70, 404, 62, 468, 136, 488, 524}, Rgb(0x7E7C82));
    back.Glow(300, 250, 260, Rgb(0xFFFFFF, 0.08f));
    const struct {
        float x;
        float y;
        std::vector<float> places;
    } groups[] = {{441, 260, {412, 470}}, {583, 380, {554, 612}}};
    for (const auto& group : groups) {
        const float gx = group.x - kBoardLeft;
        const float gy = group.y - kBoardTop;
        back.Polygon({gx - 68, gy - 43, gx + 68, gy - 43, gx + 68, gy + 43, gx - 68, gy + 43},
                     Rgb(0x46444A));
        back.Polygon({gx - 62, gy - 37, gx + 62, gy - 37, gx + 62, gy + 37, gx - 62, gy + 37},
                     Rgb(0x8E8C92));
        for (const float place : group.places) {
            back.Ellipse(place - kBoardLeft, gy, 22, 22, Rgb(0x5A585E));
            back.Ellipse(place - kBoardLeft + 1, gy + 1, 19, 19, Rgb(0x6E6C72));
        }
    }
    // Worn lines between the panels, as on an old carved stone.
    back.Line(260, 290, 330, 260, 3, Rgb(0x5A585E));
    back.Line(230, 120, 330, 100, 3, Rgb(0x5A585E));
    back.Line(200, 440, 300, 470, 3, Rgb(0x5A585E));
    return back;
}

void Glyph(Canvas& c, const std::string& symbol, const Colour& colour) {
    if (symbol == "fire") {
        c.Polygon({24, 4, 40, 30, 34, 44, 14, 44, 8, 30}, colour);
    } else if (symbol == "water") {
        c.Ellipse(24, 30, 14, 14, colour);
        c.Polygon({24, 2, 36, 26, 12, 26}, colour);
    } else {
        c.Polygon({4, 40, 24, 6, 44, 40}, colour);
        c.Line(10, 30, 38, 30, 3, Rgb(0x202020, 0.7f));
    }
}

} // namespace

void WriteBarrowGamesPictures(const std::string& out) {
    // The inner chamber: a dark vault with the wall of places in the middle.
    {
        Canvas room(1024, 768);
        room.VerticalGradient(Rgb(0x1C1A22), Rgb(0x3A3226));
        room.Polygon({0, 620, 1024, 600, 1024, 768, 0, 768}, Rgb(0x2C261C));
        room.Polygon({300, 120, 724, 120, 744, 440, 280, 440}, Rgb(0x5A544A));
        for (int row = 0; row < 6; ++row) {
            const float y = 150.0f + 50.0f * static_cast<float>(row);
            room.Line(290, y, 734, y, 2, Rgb(0x3E3A32));
        }
        room.Glow(512, 280, 420, Rgb(0xFFD9A0, 0.12f));
        room.Grain(0.04f, 71);
        WriteJpeg(out + "/gfx/levels/z1-barrow-in.jpg", room);
    }
    // The wall's places and their frame.
    const struct {
        const char* name;
        uint32_t colour;
        int points;
    } screens[] = {
        {"screen_sun", 0xF2C24E, 12}, {"screen_moon", 0xB8C8E8, 0}, {"screen_star", 0xE8E0A0, 5}};
    for (const auto& screen : screens) {
        const auto paint = [&screen](Canvas& c, float size, const Colour& ground) {
            const float mid = size / 2.0f;
            if (screen.points == 0) {
                c.Ellipse(mid, mid, size * 0.34f, size * 0.34f, Rgb(screen.colour));
                c.Ellipse(mid + size * 0.14f, mid - size * 0.08f, size * 0.3f, size * 0.3f, ground);
            } else {
                c.Polygon(Star(mid, mid, screen.points, size * 0.4f, size * 0.18f, 0.0f),
                          Rgb(screen.colour));
            }
        };
        Canvas place(100, 100, Rgb(0x2A2620));
        paint(place, 100.0f, Rgb(0x2A2620));
        WritePng(out + "/gfx/levels/barrow/" + screen.name + ".png", place);
        Canvas item(64, 64);
        item.Ellipse(32, 32, 30, 30, Rgb(0x5A544A));
        paint(item, 64.0f, Rgb(0x5A544A));
        WriteJpegWithAlpha(out + "/gfx/objects/" + screen.name, item);
    }
    {
        Canvas cut(420, 160);
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 420; ++x) {
                const bool border = x < 12 || x >= 408 || y < 12 || y >= 148;
                cut.At(x, y) = border ? Rgb(0x6E5A3A) : Rgb(0, 0.0f);
            }
        }
        WritePng(out + "/gfx/levels/barrow/frame.png", cut);
        Canvas button(90, 90);
        button.Glow(45, 45, 44, Rgb(0xA0D0FF, 0.8f));
        button.Ellipse(45, 45, 18, 18, Rgb(0xE0F0FF));
        WritePng(out + "/gfx/levels/barrow/game_button.png", button);
        // A door whose game is won: its light gone golden and still, a star cut in it.
        Canvas won(90, 90);
        won.Glow(45, 45, 44, Rgb(0xFFD070, 0.55f));
        won.Ellipse(45, 45, 22, 22, Rgb(0xB08A3A));
        won.Ellipse(45, 45, 18, 18, Rgb(0xF0D080));
        won.Polygon(Star(45, 45, 5, 14, 6, 0.0f), Rgb(0x8A6424));
        WritePng(out + "/gfx/levels/barrow/game_button_won.png", won);
    }
    {
        // The wall once broken, drawn over it about (512, 280): a ragged hole into the dark
        // passage beyond, the places and their frame gone with it, rubble at its foot.
        Canvas broken(480, 340);
        // The wall itself first (as the chamber's picture has it), so that nothing of the
        // places' frame shows beside the hole.
        broken.Polygon({28, 10, 452, 10, 472, 330, 8, 330}, Rgb(0x5A544A));
        for (int row = 0; row < 6; ++row) {
            const float y = 40.0f + 50.0f * static_cast<float>(row);
            broken.Line(18, y, 462, y, 2, Rgb(0x3E3A32));
        }
        broken.Glow(240, 170, 300, Rgb(0xFFD9A0, 0.08f));
        const std::vector<float> hole = {40,  300, 52,  210, 30,  150, 70,  90,  60,  40,
                                         130, 20,  200, 36,  250, 10,  320, 30,  390, 16,
                                         430, 70,  420, 130, 452, 190, 430, 250, 446, 300};
        broken.Polygon(hole, Rgb(0x3A342C));
        std::vector<float> inner;
        for (std::size_t i = 0; i < hole.size(); i += 2) {
            inner.push_back(240.0f + (hole[i] - 240.0f) * 0.9f);
            inner.push_back(std::min(300.0f, 170.0f + (hole[i + 1] - 170.0f) * 0.9f));
        }
        broken.Polygon(inner, Rgb(0x0A0908));
        broken.Glow(240, 200, 150, Rgb(0x6A5A40, 0.35f));
        // The passage's floor running into the dark.
        broken.Polygon({150, 300, 330, 300, 270, 220, 210, 220}, Rgb(0x2A241C));
        Dice dice(73);
        for (int stone = 0; stone < 26; ++stone) {
            const float x = dice.Between(30, 450);
            const float y = dice.Between(290, 326);
            const float w = dice.Between(10, 26);
            broken.Ellipse(x, y, w, w * 0.6f, Mix(Rgb(0x4A453C), Rgb(0x6A6458), dice.Next()));
        }
        for (int crack = 0; crack < 6; ++crack) {
            const float x = dice.Between(60, 420);
            broken.Line(x, dice.Between(20, 60), x + dice.Between(-30, 30), dice.Between(0, 20), 2,
                        Rgb(0x2A261E));
        }
        WritePng(out + "/gfx/levels/barrow/wall_broken.png", broken);
    }
    // Keys and gears to carry.
    const struct {
        const char* name;
        uint32_t colour;
    } keys[] = {{"librarian_key_red", 0xC83C32},
                {"librarian_key_green", 0x3CA850},
                {"librarian_key_blue", 0x3C64C8}};
    for (const auto& key : keys) {
        Canvas item(64, 64);
        Key(item, Rgb(key.colour));
        WriteJpegWithAlpha(out + "/gfx/objects/" + std::string(key.name), item);
    }
    const struct {
        const char* kind;
        float radius;
        uint32_t colour;
    } gears[] = {{"small", 40.0f, 0xB08A4A}, {"medium", 57.5f, 0x9C8C70}, {"big", 80.5f, 0x8A7A5A}};
    for (const auto& gear : gears) {
        Canvas item(64, 64);
        Gear(item, 32, 32, 12.0f + gear.radius / 5.0f, Rgb(gear.colour));
        WriteJpegWithAlpha(out + "/gfx/objects/gear_" + std::string(gear.kind), item);
        const int size = static_cast<int>(gear.radius * 2.0f + 8.0f);
        Canvas full(size, size);
        const float centre = static_cast<float>(size) / 2.0f;
        Gear(full, centre, centre, gear.radius + 3.0f, Rgb(gear.colour));
        WritePng(out + "/gfx/objects/gear_" + std::string(gear.kind) + "_full.png", full);
    }
    // The backdrops of the games.
    WriteJpeg(out + "/gfx/minigames/back_stone.jpg", StoneBoard());
    WriteJpeg(out + "/gfx/minigames/back_steam.jpg", SteamBoard());
    WriteJpeg(out + "/gfx/minigames/back_clock.jpg",
              ClockBoard({keys[0].colour, keys[1].colour, keys[2].colour}));
    WriteJpeg(out + "/gfx/minigames/back_wheel.jpg", StonesBackdrop(0x3A4A5A, 0x1A222A, 11));
    WriteJpeg(out + "/gfx/minigames/back_lock.jpg", StonesBackdrop(0x5A5048, 0x2A2420, 13));
    // Glyphs: carved (plain, lit, dark, light) and the sigils and buttons of the symbol screen.
    for (const std::string symbol : {"fire", "water", "earth"}) {
        const uint32_t colour = symbol == "fire"    ? 0xE06A2A
                                : symbol == "water" ? 0x4A8AE0
                                                    : 0x8AB04A;
        const struct {
            const char* suffix;
            Colour paint;
        } passes[] = {{"", Rgb(colour)},
                      {"_lit", Rgb(0xFFF4C0)},
                      {"_dark", Rgb(0x202020, 0.8f)},
                      {"_light", Rgb(0xFFFFFF, 0.5f)}};
        for (const auto& pass : passes) {
            Canvas glyph(48, 48);
            Glyph(glyph, symbol, pass.paint);
            WritePng(out + "/gfx/minigames/stones/" + symbol + pass.suffix + ".png", glyph);
        }
        Canvas sigil(48, 48);
        sigil.Glow(24, 24, 24, Rgb(colour, 0.6f));
        Glyph(sigil, symbol, Rgb(0xFFFFFF));
        WritePng(out + "/gfx/interface/lightstone/sigil_" + symbol + ".png", sigil);
        for (const bool active : {false, true}) {
            Canvas button(64, 64);
            button.Ellipse(32, 32, 30, 30, active ? Rgb(colour) : Rgb(0x3A3A40));
            Canvas glyph(48, 48);
            Glyph(glyph, symbol, active ? Rgb(0xFFFFFF) : Rgb(colour));
            button.Paste(glyph, 8, 8);
            WritePng(out + "/gfx/interface/lightstone/button_" + symbol +
                         (active ? "_active" : "_idle") + ".png",
                     button);
        }
    }
    // The wheel: eight wedges around the middle of a 320 x 320 picture, segment v in the v-th
    // eighth clockwise from straight up, each with its own number of dots.
    for (int v = 0; v < 8; ++v) {
        Canvas segment(320, 320);
        std::vector<float> wedge = {160, 160};
        for (int k = 0; k <= 8; ++k) {
            const float a = (static_cast<float>(v) + static_cast<float>(k) / 8.0f) * kPi / 4.0f;
            wedge.push_back(160.0f + 150.0f * std::sin(a));
            wedge.push_back(160.0f - 150.0f * std::cos(a));
        }
        segment.Polygon(wedge, Mix(Rgb(0x4A6A9A), Rgb(0xD0A040), static_cast<float>(v) / 7.0f));
        const float mid = (static_cast<float>(v) + 0.5f) * kPi / 4.0f;
        for (int dot = 0; dot <= v; ++dot) {
            const float r = 50.0f + 12.0f * static_cast<float>(dot);
            segment.Ellipse(160.0f + r * std::sin(mid), 160.0f - r * std::cos(mid), 4, 4,
                            Rgb(0x101010));
        }
        // Only the wedge's own square is kept, with a transparent border of two pixels that
        // filtering reads as it turns: the rest of the wheel would be drawn, unseen, by each of
        // the eight. The animation's shift puts the pivot back on the wheel's middle (160, 160).
        const int left = kWedgeBoxes[v][0];
        const int top = kWedgeBoxes[v][1];
        Canvas kept(kWedgeBoxes[v][2], kWedgeBoxes[v][3]);
        for (int row = 0; row < kept.Height(); ++row) {
            for (int column = 0; column < kept.Width(); ++column) {
                kept.At(column, row) = segment.At(left + column, top + row);
            }
        }
        for (int row = 0; row < segment.Height(); ++row) {
            for (int column = 0; column < segment.Width(); ++column) {
                const bool inside = column >= left && column < left + kept.Width() && row >= top &&
                                    row < top + kept.Height();
                if (!inside && segment.At(column, row).a > 0.0f) {
                    throw std::runtime_error("a wheel segment reaches beyond its kept square");
                }
            }
        }
        WritePng(out + "/gfx/minigames/wheel/segment" + std::to_string(v) + ".png", kept);
    }
    // The lock's two handles, upright at rest.
    {
        Canvas first(40, 240);
        first.Polygon({14, 0, 26, 0, 26, 240, 14, 240}, Rgb(0xB0B0B8));
        first.Ellipse(20, 120, 18, 18, Rgb(0x80808A));
        WritePng(out + "/gfx/minigames/lock/handle1.png", first);
        Canvas second(40, 160);
        second.Polygon({12, 0, 28, 0, 28, 160, 12, 160}, Rgb(0xC8A050));
        second.Ellipse(20, 80, 10, 10, Rgb(0x6A5020));
        WritePng(out + "/gfx/minigames/lock/handle2.png", second);
    }
    // The clock door's circles.
    for (const auto& key : keys) {
        std::string colour = key.name;
        colour = colour.substr(colour.rfind('_') + 1);
        Canvas circle(70, 70);
        circle.Glow(35, 35, 35, Rgb(key.colour, 0.9f));
        circle.Ellipse(35, 35, 20, 20, Rgb(key.colour));
        WritePng(out + "/gfx/minigames/clock/circle_" + colour + ".png", circle);
    }
}
