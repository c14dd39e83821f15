#include "tools/demogen/VideoArt.h"

#include "tests/support/AudioFixtures.h"
#include "tests/support/VideoFixtures.h"
#include "tools/demogen/Canvas.h"
#include "tools/demogen/HermitageArt.h"
#include "tools/demogen/Pictures.h"
#include "tools/demogen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr int kFrames = 60;
constexpr int kFramesPerSecond = 15;
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Studio-range Y'CbCr of an RGB colour (each 0..1).
YCbCr ToYCbCr(const Colour& c) {
    const auto byte = [](double value) {
        return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    };
    return {byte(16.0 + 65.481 * c.r + 128.553 * c.g + 24.966 * c.b),
            byte(128.0 - 37.797 * c.r - 74.203 * c.g + 112.0 * c.b),
            byte(128.0 + 112.0 * c.r - 93.786 * c.g - 18.214 * c.b)};
}

// A colour of the canvas between its pixels, the edges held.
Colour Sample(const Canvas& canvas, float x, float y) {
    const float fx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(canvas.Width() - 1));
    const float fy = std::clamp(y - 0.5f, 0.0f, static_cast<float>(canvas.Height() - 1));
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, canvas.Width() - 1);
    const int y1 = std::min(y0 + 1, canvas.Height() - 1);
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    return Mix(Mix(canvas.At(x0, y0), canvas.At(x1, y0), tx),
               Mix(canvas.At(x0, y1), canvas.At(x1, y1), tx), ty);
}

float Ease(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// A camera over a painted scene of 1024 x 768: the point it looks at and the width of scene it
// takes in (the picture's aspect kept), eased from one shot to the next.
struct Shot {
    float x;
    float y;
    float width;
};

struct Camera {
    Shot now;
    float scale; // scene pixels per picture pixel

    Camera(const Shot& from, const Shot& to, float t) {
        const float e = Ease(t);
        now = {from.x + (to.x - from.x) * e, from.y + (to.y - from.y) * e,
               from.width + (to.width - from.width) * e};
        scale = now.width / static_cast<float>(kWidth);
    }
    // The scene point under picture pixel (x, y).
    float SceneX(int x) const {
        return now.x + (static_cast<float>(x) + 0.5f - kWidth / 2.0f) * scale;
    }
    float SceneY(int y) const {
        return now.y + (static_cast<float>(y) + 0.5f - kHeight / 2.0f) * scale;
    }
};

// The opening cut-scene, four seconds: a golden light crosses the evening sky over the barrow
// while the camera sinks down to its door, dusk falls and the door's blue light wakes.
YCbCr PixelOf(int frame, int x, int y) {
    static const Canvas barrow = PaintBarrowOutside();
    const float t = static_cast<float>(frame) / (kFrames - 1);
    const Camera camera({512, 330, 1000}, {512, 500, 520}, t);
    const float sceneX = camera.SceneX(x);
    const float sceneY = camera.SceneY(y);
    Colour colour = Sample(barrow, sceneX, sceneY);
    // Dusk: the picture darkens and cools as the camera comes down.
    const float dusk = Ease(t);
    colour = Mix(colour, Rgb(0x101830), 0.5f * dusk);
    // The door's light, where the painted door stands.
    const float distance = std::hypot(sceneX - 512.0f, sceneY - 540.0f);
    const float glow = std::clamp(1.0f - distance / 90.0f, 0.0f, 1.0f) * dusk;
    colour = Mix(colour, Rgb(0x9FD0FF), glow * glow * 0.8f);
    // The golden light the story tells of, crossing the sky in the first half and sinking
    // towards the barrow, its trail fading behind it.
    for (int trail = 0; trail < 8; ++trail) {
        const float u = t / 0.6f - 0.025f * static_cast<float>(trail);
        if (u < 0.0f || u > 1.0f) {
            continue;
        }
        const float lightX = 120.0f + 700.0f * u;
        const float lightY =
            260.0f - 170.0f * std::sin(u * std::numbers::pi_v<float>) + 120.0f * u * u;
        const float away = std::hypot(sceneX - lightX, sceneY - lightY);
        const float size = trail == 0 ? 16.0f : 10.0f - static_cast<float>(trail);
        const float strength = std::clamp(1.0f - away / (size * 2.5f), 0.0f, 1.0f) *
                               (1.0f - static_cast<float>(trail) / 8.0f);
        colour = Mix(colour, Rgb(0xFFD870), strength);
    }
    return ToYCbCr(colour);
}

// The closing cut-scene, three seconds: the hermit's room with its lantern burning; the camera
// draws near the lantern while its light grows until it fills the picture with gold.
constexpr int kOutroFrames = 45;
constexpr float kLanternX = 650.0f; // as the room's scene places it
constexpr float kLanternY = 100.0f;

YCbCr OutroPixelOf(int frame, int x, int y) {
    static const Canvas room = [] {
        Canvas scene = PaintHermitRoom();
        const Canvas lantern = PaintLantern(true);
        scene.Paste(lantern, static_cast<int>(kLanternX) - lantern.Width() / 2,
                    static_cast<int>(kLanternY) - lantern.Height() / 2);
        return scene;
    }();
    const float t = static_cast<float>(frame) / (kOutroFrames - 1);
    const Camera camera({600, 250, 900}, {kLanternX, kLanternY + 30.0f, 360}, t);
    const float sceneX = camera.SceneX(x);
    const float sceneY = camera.SceneY(y);
    Colour colour = Sample(room, sceneX, sceneY);
    // The light from the lantern's flame, measured in the picture so that it fills it at last.
    const float distance = std::hypot(sceneX - kLanternX, sceneY - (kLanternY + 20.0f)) /
                           camera.scale;
    const float radius = 40.0f + t * t * t * 900.0f;
    if (distance < radius) {
        const float glow = std::clamp((radius - distance) / 60.0f, 0.0f, 1.0f);
        colour = Mix(colour, Mix(Rgb(0xFFB040), Rgb(0xFFF0C0), t), glow * (0.25f + 0.75f * t * t));
    }
    return ToYCbCr(colour);
}

void WriteClip(const std::string& path, int frames, YCbCr (*pixelOf)(int, int, int)) {
    TheoraClip clip;
    clip.frameWidth = kWidth;
    clip.frameHeight = 368; // whole blocks of 16; the picture is the top 360 rows
    clip.pictureWidth = kWidth;
    clip.pictureHeight = kHeight;
    clip.framesPerSecond = kFramesPerSecond;
    clip.frames = frames;
    clip.quality = 40;
    clip.pixel = [pixelOf](int frame, int x, int y) {
        return pixelOf(frame, std::min(x, kWidth - 1), std::min(y, kHeight - 1));
    };
    WriteText(path, TheoraFile(clip).bytes);
}

void WriteVideos(const std::string& out) {
    WriteClip(out + "/video/intro.ogv", kFrames, PixelOf);
    WriteClip(out + "/video/outro.ogv", kOutroFrames, OutroPixelOf);
}

// A slow swell under the video: a pad that opens up, and a bell as the door's light wakes.
void WriteVideoSound(const std::string& out) {
    const double seconds = static_cast<double>(kFrames) / kFramesPerSecond;
    Track track(seconds);
    track.Pad(0.0, seconds, {Semitone(-21), Semitone(-14), Semitone(-9)}, 0.3);
    track.Note(1.9, 2.0, Semitone(3), 0.25, 2.5, 4, 0.35);
    track.Normalise(0.6);
    track.FadeEnds(0.1);
    WriteText(out + "/snd/video/intro_video.ogg", VorbisFile(track.Samples(), 1, Track::kRate));

    // Under the closing one: a warm chord that rises, and two bells.
    const double outroSeconds = static_cast<double>(kOutroFrames) / kFramesPerSecond;
    Track outro(outroSeconds);
    outro.Pad(0.0, outroSeconds, {Semitone(-12), Semitone(-8), Semitone(-5)}, 0.3);
    outro.Note(0.8, 1.5, Semitone(7), 0.25, 2.0, 4, 0.35);
    outro.Note(2.0, 1.0, Semitone(12), 0.25, 2.0, 4, 0.35);
    outro.Normalise(0.6);
    outro.FadeEnds(0.1);
    WriteText(out + "/snd/video/outro_video.ogg", VorbisFile(outro.Samples(), 1, Track::kRate));
}

// A band across the texture: bright gold along its middle, black (adding nothing) at its edges.
void WriteTrailTexture(const std::string& out) {
    Canvas band(64, 64, Rgb(0x000000));
    for (int y = 0; y < band.Height(); ++y) {
        const float across = (static_cast<float>(y) + 0.5f) / band.Height() * 2.0f - 1.0f;
        const float strength = std::exp(-across * across * 6.0f);
        for (int x = 0; x < band.Width(); ++x) {
            band.At(x, y) = Mix(Rgb(0x000000), Rgb(0xFFD27A), strength);
        }
    }
    WriteJpeg(out + "/gfx/fx/gold_trail.jpg", band);
}

// The black curtain that the cut-scene's sprite fades in and out, scaled up across the screen.
void WriteCurtain(const std::string& out) {
    WriteJpeg(out + "/gfx/video/curtain.jpg", Canvas(64, 64, Rgb(0x000000)));
}

// The carved standing stone before the barrow, whose click starts the cut-scene: grey, lit from
// the left, with a glowing spiral cut into it.
void WriteCarvedStone(const std::string& out) {
    Canvas stone(80, 120);
    stone.Polygon({14, 118, 8, 40, 22, 8, 52, 2, 70, 30, 74, 118}, Rgb(0x6E6A78));
    stone.Polygon({44, 118, 52, 2, 70, 30, 74, 118}, Rgb(0x55525E));
    float x = 40.0f;
    float y = 62.0f;
    for (int i = 1; i <= 40; ++i) {
        const float angle = static_cast<float>(i) * 0.42f;
        const float radius = static_cast<float>(i) * 0.55f;
        const float nextX = 40.0f + radius * std::cos(angle);
        const float nextY = 62.0f + radius * std::sin(angle);
        stone.Line(x, y, nextX, nextY, 2.5f, Rgb(0xFFD27A, 0.9f));
        x = nextX;
        y = nextY;
    }
    stone.Glow(40.0f, 62.0f, 30.0f, Rgb(0xFFD27A, 0.25f));
    WritePng(out + "/gfx/levels/carved_stone.png", stone);
}

} // namespace

void WriteVideoArt(const std::string& out) {
    WriteVideos(out);
    WriteVideoSound(out);
    WriteCurtain(out);
    WriteTrailTexture(out);
    WriteCarvedStone(out);
}
