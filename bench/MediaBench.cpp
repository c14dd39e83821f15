// Quads through DrawQuad and texture loads, on the real OpenGL device (headless unless a video
// driver is chosen), against decoding the same files alone.

#include "bench/BenchFolder.h"
#include "bench/BenchWindow.h"
#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/FourCC.h"
#include "engine/Object.h"
#include "engine/ObjectsManager.h"
#include "engine/Parcon.h"
#include "engine/PositionSystem.h"
#include "engine/Random.h"
#include "media/AnimationCache.h"
#include "media/BitmapFont.h"
#include "media/ParticleRenderSystem.h"
#include "media/Renderer.h"
#include "media/SpriteRenderSystem.h"
#include "media/TextRenderSystem.h"
#include "media/TextureManager.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/os/Window.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A picture with some detail, so the codecs have work like a real one.
Image Picture(uint32_t width, uint32_t height, bool withAlpha) {
    Image image;
    image.width = width;
    image.height = height;
    // The size is computed in std::size_t because width times height in uint32_t could wrap before
    // the resize.
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    // A fixed seed, so every call with the same arguments gives the same pixels and the encoded
    // files are the same on each run.
    uint32_t noise = 12345;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // A linear congruential step; the unsigned arithmetic wraps modulo 2^32.
            noise = noise * 1103515245u + 12345u;
            // Bits 16 to 20 of the state give a grain of 0 to 31 that is added to each channel.
            const uint32_t grain = (noise >> 16) & 0x1F;
            // Each channel is a ramp plus the grain, masked to 8 bits, so it wraps near the far
            // edge. For example, x = 1023 and width 1024 give 254, and a grain of 31 makes that
            // 285, which masks to 29.
            const uint32_t red = (x * 255 / width + grain) & 0xFF;
            const uint32_t green = (y * 255 / height + grain) & 0xFF;
            const uint32_t blue = ((x + y) / 4 + grain) & 0xFF;
            // Alpha rises in steps of 9 for each 8-pixel block along x and along y, so the
            // top-left 8 x 8 block is 0. Without alpha every pixel is 0xFF.
            const uint32_t alpha = withAlpha ? ((x / 8 + y / 8) * 9) & 0xFF : 0xFF;
            // Packed as alpha, red, green, blue from the high byte to the low byte.
            image.pixels[static_cast<std::size_t>(y) * width + x] =
                alpha << 24 | red << 16 | green << 8 | blue;
        }
    }
    return image;
}

// A fresh folder that the process works in while it lives.
struct WorkFolder {
    BenchFolder work{"media"};
    std::filesystem::path path;
    // Members are initialised in declaration order, all before the constructor body, so this
    // records the directory before the body changes it.
    std::filesystem::path previous = std::filesystem::current_path();

    WorkFolder() {
        path = work.Path();
        std::filesystem::current_path(path);
    }
    ~WorkFolder() { std::filesystem::current_path(previous); }
    // A copy would restore the directory a second time when it is destroyed.
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        // Binary mode writes the bytes unchanged. The name is taken inside the folder, whatever
        // the current directory is.
        std::ofstream file(path / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void Write(const std::string& name, const std::string& text) const {
        Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
};

// The window, the device and the files, made once for all benchmarks.
struct Stage {
    WorkFolder folder;
    Window* window = nullptr;
    std::string failure;
    std::vector<uint8_t> jpeg;
    std::vector<uint8_t> png;
    std::vector<uint8_t> alphaPng;

    Stage() {
        // The pictures are encoded and written before the window is opened, so the decode
        // benchmarks have their bytes even when the window fails.
        jpeg = EncodeJpeg(Picture(1024, 768, false), 90);
        png = EncodePng(Picture(1024, 1024, true));
        alphaPng = EncodePng(Picture(1024, 1024, false));
        folder.Write("photo.jpg", jpeg);
        folder.Write("sprite.png", png);
        folder.Write("sprite_alpha.png", alphaPng);
        // 64 small textures, each under its own name, so DrawQuads has separate textures to switch
        // between.
        for (int i = 0; i < 64; ++i) {
            folder.Write("quad" + std::to_string(i) + ".png", EncodePng(Picture(32, 32, true)));
        }
        // An empty failure means the window and device are up; every drawing benchmark checks it
        // before it runs.
        failure = OpenBenchWindow(window);
    }
};

Stage& TheStage() {
    // Made on first use by whichever benchmark runs first, and shared by all of them until the
    // program exits.
    static Stage stage;
    return stage;
}

// Frames of 1000 quads of 32 x 32; the texture changes every `run` quads.
void DrawQuads(benchmark::State& state, int run) {
    Stage& stage = TheStage();
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    std::vector<TextureHandle> handles(64);
    for (int i = 0; i < 64; ++i) {
        // The 64 textures are loaded before timing, so the loop measures only drawing and texture
        // switches.
        TextureManager::Load(handles[i], "quad" + std::to_string(i) + ".png");
    }
    constexpr int kQuadsPerFrame = 1000;
    for (auto _ : state) {
        Renderer::Clear();
        Renderer::BeginScene();
        for (int i = 0; i < kQuadsPerFrame; ++i) {
            // `run` sets how long one texture stays bound. With run = 1 each quad takes the next
            // texture. With run = 64, quad 130 uses texture 2, and a frame of 1000 quads uses only
            // textures 0 to 15.
            TextureHandle& handle = handles[(i / run) % 64];
            // The multipliers scatter the quads. The modulo keeps x at most 991 and y at most 735,
            // so a 32-pixel quad stays within 1024 x 768.
            DrawQuad(static_cast<float>((i * 37) % 992), static_cast<float>((i * 53) % 736), 0, 32,
                     32, 0, 0, 1, 1, &handle, 0, 1, 1, nullptr, 0, 0);
        }
        Renderer::EndScene();
        Renderer::Present();
    }
    // Items are quads, so the rate reads as quads per second.
    state.SetItemsProcessed(state.iterations() * kQuadsPerFrame);
    for (TextureHandle& handle : handles) {
        // Releasing every handle and purging afterwards frees the textures, so later benchmarks
        // don't start with them loaded.
        handle.Release();
    }
    TextureManager::PurgeUnused();
}

void BM_DrawQuadTextureEveryQuad(benchmark::State& state) {
    DrawQuads(state, 1);
}
BENCHMARK(BM_DrawQuadTextureEveryQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawQuadTextureEvery64Quads(benchmark::State& state) {
    DrawQuads(state, 64);
}
BENCHMARK(BM_DrawQuadTextureEvery64Quads)->Unit(benchmark::kMillisecond)->UseRealTime();

// A load that really reads and converts: the entry is purged after each one.
void LoadTexture(benchmark::State& state, const char* name) {
    Stage& stage = TheStage();
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    for (auto _ : state) {
        // A new handle each time. The purge after the release removes the entry, so the next Load
        // reads and converts the file again instead of finding it cached.
        TextureHandle handle;
        if (!TextureManager::Load(handle, name)) {
            // The loop is left right after the skip, which is the only place the framework allows
            // it.
            state.SkipWithError("load failed");
            return;
        }
        handle.Release();
        TextureManager::PurgeUnused();
    }
}

void BM_LoadJpeg1024x768(benchmark::State& state) {
    LoadTexture(state, "photo.jpg");
}
BENCHMARK(BM_LoadJpeg1024x768)->Unit(benchmark::kMillisecond);

void BM_LoadPng1024x1024WithAlphaImage(benchmark::State& state) {
    LoadTexture(state, "sprite.png");
}
BENCHMARK(BM_LoadPng1024x1024WithAlphaImage)->Unit(benchmark::kMillisecond);

// Decodes bytes already in memory, with no file read and no device. The stage's failure is not
// checked, because only the encoded bytes are needed.
void Decode(benchmark::State& state, const std::vector<std::vector<uint8_t>*>& files) {
    for (auto _ : state) {
        for (const std::vector<uint8_t>* file : files) {
            Image image;
            std::string error;
            if (!DecodeImage(file->data(), file->size(), 4096, image, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            // Keeps the decoded pixels from being optimised away.
            benchmark::DoNotOptimize(image.pixels.data());
        }
    }
}

void BM_DecodeOnlyJpeg1024x768(benchmark::State& state) {
    Decode(state, {&TheStage().jpeg});
}
BENCHMARK(BM_DecodeOnlyJpeg1024x768)->Unit(benchmark::kMillisecond);

void BM_DecodeOnlyPng1024x1024AndAlphaPng(benchmark::State& state) {
    // Both files are decoded in each iteration, so the time is for the pair.
    Decode(state, {&TheStage().png, &TheStage().alphaPng});
}
BENCHMARK(BM_DecodeOnlyPng1024x1024AndAlphaPng)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Render systems: a scene of sprites, particles and a wrapped text, a frame at a time.

// A scene object whose looks are all in its chunks.
class Thing : public Object {
public:
    explicit Thing(ObjectsManager* owner) : Object(owner) {}
    // Every property is ignored; all that is drawn comes from the object's chunks.
    void SetProperty(const ParconCursor&) override {}
};

// A scene with the render systems, filled by definition texts.
struct RenderScene {
    std::unique_ptr<ObjectsManager> scene = std::make_unique<ObjectsManager>();
    // Each definition's parser is kept for the life of the scene, not only for the duration of
    // Add.
    std::vector<std::unique_ptr<Parcon>> parsers;

    RenderScene() {
        scene->AddSystem(std::make_unique<PositionSystem>(scene.get()));
        scene->AddSystem(std::make_unique<SpriteRenderSystem>(scene.get()));
        scene->AddSystem(std::make_unique<ParticleRenderSystem>(scene.get()));
        scene->AddSystem(std::make_unique<TextRenderSystem>(scene.get()));
    }
    ~RenderScene() {
        // The scene goes first, before the parsers and the cache purge, so its objects give up
        // their animations and textures before the cache is cleared and unused textures are
        // purged.
        scene.reset();
        AnimationCache::Clear();
        TextureManager::PurgeUnused();
    }
    RenderScene(const RenderScene&) = delete;
    RenderScene& operator=(const RenderScene&) = delete;

    Object* Add(const std::string& definition) {
        std::istringstream input(definition);
        Parcon& parser = *parsers.emplace_back(std::make_unique<Parcon>());
        parser.ParseStream("bench.txt", input);
        ParconCursor root = parser.RootCursor();
        // Moves the cursor from the root onto the first entry of the definition.
        root.Next();
        auto object = std::make_unique<Thing>(scene.get());
        // The object is loaded from the entry's list and its dependencies are resolved before the
        // scene takes it over.
        object->LoadFromNode(ParconCursor(root.GetList(), 0), false);
        object->ResolveDependencies();
        Object* added = object.get();
        scene->AddObject(std::move(object));
        // The scene owns the object; the pointer stays valid until the scene is destroyed.
        return added;
    }

    // One step and one frame, as the main loop runs them.
    void Frame() {
        // A fixed step of one sixtieth of a second. The passes then run inside BeginScene and
        // EndScene before Present.
        scene->Update(1.0f / 60.0f);
        Renderer::Clear();
        Renderer::BeginScene();
        scene->PreRender();
        scene->Render();
        scene->PostRender();
        Renderer::EndScene();
        Renderer::Present();
    }
};

// Sheets of 8 x 4 cells of 32 pixels, an animation file of eight walking animations on each, a
// particle definition and a font of the 95 printable ASCII characters.
void WriteRenderFiles(const WorkFolder& folder) {
    // The files are written once per process; later calls, from any benchmark, find them already
    // in the folder.
    static bool written = false;
    if (written) {
        return;
    }
    written = true;
    for (int sheet = 0; sheet < 8; ++sheet) {
        const std::string name = "sheet" + std::to_string(sheet);
        // 256 x 128 pixels give 8 x 4 cells of 32 pixels. Animation a uses frames 4a to 4a + 3 at
        // 10 + a frames per second; for example, walk3 plays frames 12 to 15 at 13 fps.
        folder.Write(name + ".png", EncodePng(Picture(256, 128, true)));
        std::string animations;
        for (int animation = 0; animation < 8; ++animation) {
            animations += "(framedAnim walk" + std::to_string(animation) + " " + name +
                          ".png 32 32 (fps " + std::to_string(10 + animation) + ") (frames " +
                          std::to_string(animation * 4) + " " + std::to_string(animation * 4 + 1) +
                          " " + std::to_string(animation * 4 + 2) + " " +
                          std::to_string(animation * 4 + 3) + "))\n";
        }
        folder.Write(name + ".ani", animations);
    }
    folder.Write("spark.png", EncodePng(Picture(16, 16, true)));
    folder.Write("spark.prt", std::string("(alpha 0 1) (alpha 2 0) (size 0 6) (size 2 14)"
                                          "(color 0 1 0.8 0.3) (color 2 1 0.2 0)"
                                          "(flow 0 1000) (angle 0 0 360) (vel 0 20 120)"
                                          "(texture spark.png) (blending add) (max_parts 2000)"
                                          "(gravity 40)\n"));
    folder.Write("font.png", EncodePng(Picture(256, 128, true)));
    std::string glyphs;
    // Codes 33 to 126 each get a cell of 16 x 20 pixels in 16 columns. For example, 'A' (65) is
    // cell 33, at x 16, y 40, with width 6 + 65 % 7 = 8. The last cell, 94, ends at y 120, within
    // the 128-pixel sheet.
    for (int code = 33; code < 127; ++code) {
        const int cell = code - 32;
        glyphs += std::to_string(code) + " " + static_cast<char>(code) + " " +
                  std::to_string(cell % 16 * 16) + " " + std::to_string(cell / 16 * 20) + " " +
                  std::to_string(6 + code % 7) + " 20\n";
    }
    // The space, code 32, is added here with width 5, which makes 95 characters in all.
    glyphs += "32 _ 0 0 5 20\nspacing 1\n";
    folder.Write("font.fnt", glyphs);
}

// 500 sprites of 64 animations on 8 sheets, each at its own depth, updated and drawn each frame.
void BM_SpriteScene500(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    WriteRenderFiles(stage.folder);
    // A fixed seed, so the depths, and with them the drawing order, are the same on each run.
    SeedRandom(5);
    RenderScene scene;
    constexpr int kSprites = 500;
    for (int i = 0; i < kSprites; ++i) {
        // Sprite i uses sheet i % 8 and animation i / 8 % 8; for example, sprite 77 takes sheet5
        // and walk1. Positions fall between 16 and 1007 across and between 16 and 751 down.
        scene.Add("(thing (POSI (position " + std::to_string(16 + (i * 37) % 992) + " " +
                  std::to_string(16 + (i * 53) % 736) + ")) (SPRT (file sheet" +
                  std::to_string(i % 8) + ".ani) (animName walk" + std::to_string(i / 8 % 8) +
                  ") (zOrder " + std::to_string(Random() % 200) + ")))");
    }
    for (auto _ : state) {
        scene.Frame();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpriteScene500)->Unit(benchmark::kMillisecond)->UseRealTime();

// One effect kept at 2,000 living particles, updated and drawn each frame.
void BM_Particles2000(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    WriteRenderFiles(stage.folder);
    SeedRandom(5);
    RenderScene scene;
    Object* effect =
        scene.Add("(thing (POSI (position 512 384)) (PART (file spark.prt) (static 1)))");
    const ParticleEmitter& emitter = effect->RequireChunk<ParticleChunk>(FourCC("PART")).emitter;
    // 240 steps of one sixtieth of a second, four seconds in all, run before timing so the effect
    // is already full.
    for (int step = 0; step < 240; ++step) {
        scene.scene->UpdateParticles(1.0f / 60.0f);
    }
    int64_t drawn = 0;
    for (auto _ : state) {
        scene.Frame();
        // Counting the living particles is left out of the timed part.
        state.PauseTiming();
        for (const Particle& particle : emitter.Particles()) {
            drawn += particle.alive ? 1 : 0;
        }
        state.ResumeTiming();
    }
    // The average number of living particles per frame.
    state.counters["live"] =
        benchmark::Counter(static_cast<double>(drawn) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(drawn);
}
BENCHMARK(BM_Particles2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// About 2,000 characters of words of 2 to 10 letters.
std::string WordsText() {
    std::string text;
    uint32_t noise = 7;
    // The text ends at exactly 2,000 characters: a word is cut short and no space is added once
    // the length is reached.
    while (text.size() < 2000) {
        noise = noise * 1103515245u + 12345u;
        // 2 plus a remainder of 0 to 8, so words have 2 to 10 letters.
        const std::size_t length = 2 + (noise >> 16) % 9;
        for (std::size_t i = 0; i < length && text.size() < 2000; ++i) {
            // Each letter shifts the same state by a different amount, so one step of the
            // generator gives the whole word.
            text += static_cast<char>('a' + (noise >> (i % 12)) % 26);
        }
        if (text.size() < 2000) {
            text += ' ';
        }
    }
    return text;
}

// A 2,000-character text wrapped at 600 pixels: laid out and drawn each frame.
void BM_WrappedText2000(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    WriteRenderFiles(stage.folder);
    // The text chunk measures with the global MainFont, so the generated font is loaded into it
    // here and reset at the end for later benchmarks.
    MainFont = std::make_unique<BitmapFont>();
    MainFont->Load("font");
    const std::string text = WordsText();
    RenderScene scene;
    Object* object = scene.Add("(thing (POSI (position 200 20)) (TEXT (width 600)))");
    TextRenderChunk& chunk = object->RequireChunk<TextRenderChunk>(FourCC("TEXT"));
    // The text is set after the object is loaded, not inside the definition.
    chunk.text = text;
    for (auto _ : state) {
        scene.Frame();
    }
    // Read once after the loop; the text and width don't change, so every frame gives the same
    // number of lines.
    state.counters["lines"] = static_cast<double>(chunk.Lines().size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    MainFont.reset();
}
BENCHMARK(BM_WrappedText2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The layout alone of the same text: the measuring that every draw of a wrapped text repeats.
void BM_WrappedText2000LayoutOnly(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    WriteRenderFiles(stage.folder);
    MainFont = std::make_unique<BitmapFont>();
    MainFont->Load("font");
    RenderScene scene;
    Object* object = scene.Add("(thing (POSI (position 200 20)) (TEXT (width 600)))");
    TextRenderChunk& chunk = object->RequireChunk<TextRenderChunk>(FourCC("TEXT"));
    chunk.text = WordsText();
    for (auto _ : state) {
        // Only the layout is timed, with no frame or device work, so microseconds are the unit.
        chunk.Layout();
        benchmark::DoNotOptimize(chunk.Lines().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(chunk.text.size()));
    MainFont.reset();
}
BENCHMARK(BM_WrappedText2000LayoutOnly)->Unit(benchmark::kMicrosecond);

// The frame around the scenes above: clear, an empty scene's passes and present.
void BM_EmptyFrame(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    RenderScene scene;
    for (auto _ : state) {
        scene.Frame();
        // Each frame and its floor wait for the rasteriser: a swap of the headless window
        // returns before the work is done, and the floor's clear would otherwise never be drawn.
        glFinish();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the frame above, in the same window and context: the window's own framebuffer
// cleared and swapped, nothing else.
void BM_BareClearAndSwapFloor(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.failure.empty()) {
        state.SkipWithError(stage.failure.c_str());
        return;
    }
    const auto bindFramebuffer =
        reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    if (bindFramebuffer == nullptr) {
        state.SkipWithError("no glBindFramebuffer");
        return;
    }
    GLint deviceFramebuffer = 0;
    // The device draws into a framebuffer of its own; that binding is saved here so it can be
    // restored after the loop.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &deviceFramebuffer);
    // Binding 0 targets the window's own framebuffer, the one the swap shows.
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(stage.window->Native());
        glFinish();
    }
    // Restoring the device's framebuffer lets the benchmarks that run later draw where the device
    // expects.
    bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(deviceFramebuffer));
}
BENCHMARK(BM_BareClearAndSwapFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
