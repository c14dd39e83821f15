/*
 * Tests Renderer against a recording graphics device: the RecordingMediaTest fixture's `script`
 * both scripts the device's answers (creation results, caps, forced failures, lock failures) and
 * records what Renderer sent, as call strings in `calls`, vertex records in `draws` and
 * presentation parameters in `deviceAttempts`. Most tests set the script's fields first, then call
 * InitRenderer or Renderer::Init, clear `calls` so init's own calls drop out, act, and read the
 * script or Renderer::State(). Fields that decide device creation only take effect when set before
 * init, so tests that init more than once reset the media or install a fresh script between
 * rounds. The later tests turn from recorded calls to the device's fill counters (CountFill), the
 * opaque-copy path, OpaqueCover and the hole calls.
 */
#include "media/Renderer.h"

#include "engine/Application.h"
#include "engine/Exception.h"
#include "media/TextureManager.h"
#include "platform/os/Seams.h"
#include "tests/media/MediaTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Runs the action and returns the text of any Exception it throws, or a marker string when it
// returns normally, so one string comparison covers both outcomes; throws of other types are not
// caught here and fail the test.
std::string ThrownText(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& exception) {
        return exception.Text();
    }
    return "(nothing thrown)";
}

// A plain quad: 20 x 10 at (x, y), no turn, full alpha, scale 1, pivot at the corner.
void DrawPlain(float x, float y, GfxTexture* texture = nullptr) {
    // Arguments in DrawImage order, as the vertex tests below bear out: x, y, z, width, height, u
    // and v of the top-left, u and v of the bottom-right, texture, angle, alpha, scale, colour,
    // then the pivot's x and y; (x, y) is where the pivot lands on screen.
    Renderer::DrawImage(x, y, 0.0f, 20.0f, 10.0f, 0.0f, 0.0f, 1.0f, 1.0f, texture, 0.0f, 1.0f, 1.0f,
                        nullptr, 0.0f, 0.0f);
}

// Adds nothing to RecordingMediaTest; every test reaches the recording device through the
// inherited `script`.
class RendererTest : public RecordingMediaTest {};

TEST_F(RendererTest, InitCreatesTheDeviceWithTheGameStates) {
    LogCapture log;
    InitRenderer();

    // A first creation that succeeds leaves exactly one recorded attempt, so no fallback was
    // tried.
    ASSERT_EQ(script.deviceAttempts.size(), 1u);
    const PresentParameters& parameters = script.deviceAttempts[0];
    EXPECT_TRUE(parameters.windowed);
    EXPECT_EQ(parameters.backBufferFormat, PixelFormat::X8R8G8B8); // the desktop's
    EXPECT_EQ(parameters.backBufferCount, 1u);
    EXPECT_TRUE(parameters.enableAutoDepthStencil);
    EXPECT_EQ(parameters.autoDepthStencilFormat, PixelFormat::D16);
    EXPECT_EQ(parameters.presentationInterval, PresentInterval::Default);
    EXPECT_EQ(script.deviceBehaviours[0], kCreateHardwareVertexProcessing);
    // Contains checks only that each call was sent at some point, not their order or what else was
    // sent; the exact order is checked by the wrapper tests below.
    for (const char* call :
         {"SetVertexShader 142", "CreateVertexBuffer 12288 142", "SetStreamSource 0 buffer 24",
          "SetRenderState Lighting 0", "SetRenderState AlphaBlendEnable 1",
          "SetRenderState SrcBlend 5", "SetRenderState DestBlend 6",
          "SetTextureStageState 0 AlphaOp 4", "SetTextureStageState 0 MagFilter 0",
          "SetTextureStageState 0 MinFilter 0", "SetTextureStageState 0 MipFilter 0",
          "CreateFont MS Sans Serif 12 700"}) {
        EXPECT_THAT(script.calls, Contains(call));
    }
    EXPECT_EQ(log.Text(), "Initializing D3D... done.\n");
    // State's size is the game screen InitRenderer asks for, which the culling, hole and fill
    // tests below take as 1024 x 768.
    EXPECT_EQ(Renderer::State().width, 1024);
    EXPECT_EQ(Renderer::State().height, 768);
}

TEST_F(RendererTest, ProjectionMapsPixelsAndDepthsToTheDeviceRange) {
    InitRenderer();
    Matrix projection;
    Renderer::State().device->GetTransform(TransformType::Projection, projection);
    float nearTopLeft[3];
    float farBottomRight[3];
    // The top-left pixel at depth 1000 must land at clip (-1, 1, 0) and the bottom-right at depth
    // -1000 at (1, -1, 1): x grows to the right, y grows downward on screen, and a larger z is
    // nearer, at depth 0.
    TransformPoint(projection, 0.0f, 0.0f, 1000.0f, nearTopLeft);
    TransformPoint(projection, 1024.0f, 768.0f, -1000.0f, farBottomRight);
    EXPECT_FLOAT_EQ(nearTopLeft[0], -1.0f);
    EXPECT_FLOAT_EQ(nearTopLeft[1], 1.0f);
    EXPECT_FLOAT_EQ(nearTopLeft[2], 0.0f);
    EXPECT_FLOAT_EQ(farBottomRight[0], 1.0f);
    EXPECT_FLOAT_EQ(farBottomRight[1], -1.0f);
    EXPECT_FLOAT_EQ(farBottomRight[2], 1.0f);
}

TEST_F(RendererTest, TextureFilteringOptionSelectsLinearFilters) {
    // The option is read at init, so it is set before InitRenderer; filter 2 here against the 0 of
    // the default test.
    App.textureFiltering = true;
    InitRenderer();
    EXPECT_THAT(script.calls, Contains("SetTextureStageState 0 MagFilter 2"));
    script.calls.clear();
    // Turning filtering off sends the three filters in this order, magnification, minification,
    // then mip.
    Renderer::SetTextureFilter(false);
    EXPECT_THAT(script.calls, ElementsAre("SetTextureStageState 0 MagFilter 0",
                                          "SetTextureStageState 0 MinFilter 0",
                                          "SetTextureStageState 0 MipFilter 0"));
}

// Point sampling gives a filtered quad's pixels only where every pixel centre falls on a texel
// centre; anywhere else it would show blocks where filtering smooths.
TEST_F(RendererTest, OnlyAQuadDrawnOneToOneIsPointSampledAndTheFiltersComeBackAfterIt) {
    struct Case {
        const char* name;
        float x;
        float y;
        float scale;
        float angle;
        float uRight; // of the 32-texel-wide texture's 20 texels
        bool zoomed;  // a view transform as the zoom effects set
        bool filtering;
        bool pointSampled;
    };
    const Case cases[] = {
        {"one to one", 40.0f, 12.0f, 1.0f, 0.0f, 20.0f / 32.0f, false, true, true},
        {"off whole pixels", 40.5f, 12.0f, 1.0f, 0.0f, 20.0f / 32.0f, false, true, false},
        {"scaled", 40.0f, 12.0f, 2.0f, 0.0f, 20.0f / 32.0f, false, true, false},
        {"turned", 40.0f, 12.0f, 1.0f, 90.0f, 20.0f / 32.0f, false, true, false},
        {"texels stretched", 40.0f, 12.0f, 1.0f, 0.0f, 10.0f / 32.0f, false, true, false},
        {"zoomed", 40.0f, 12.0f, 1.0f, 0.0f, 20.0f / 32.0f, true, true, false},
        {"filtering off", 40.0f, 12.0f, 1.0f, 0.0f, 20.0f / 32.0f, false, false, false},
    };
    // App is shared by every test, so the option is saved here and put back after the loop.
    const bool filteringBefore = App.textureFiltering;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh script for each case, so neither the calls nor the device and texture counts of
        // an earlier case's init and shutdown carry over.
        RecordingScript fresh;
        script = fresh;
        App.textureFiltering = c.filtering;
        InitRenderer();
        // 32 x 16 texels, drawn 20 x 10 with u up to 20/32 and v up to 10/16, puts one texel on
        // each pixel; the stretched case halves u to 10/32, giving 10 texels over 20 pixels.
        std::unique_ptr<GfxTexture> texture = Renderer::CreateBlankTexture(32, 16, true);
        // The view transform is set on the device after init, so a quad otherwise one to one
        // appears 1.5 times larger and must keep the linear filters.
        if (c.zoomed) {
            Renderer::State().device->SetTransform(TransformType::View,
                                                    MatrixScaling(1.5f, 1.5f, 1.0f));
        }
        // Drops the filter states that init itself sent, so only the draw's own switches remain.
        script.calls.clear();
        Renderer::DrawImage(c.x, c.y, 0.0f, 20.0f, 10.0f, 0.0f, 0.0f, c.uRight, 10.0f / 16.0f,
                            texture.get(), c.angle, 0.5f, c.scale, nullptr, 0.0f, 0.0f);
        std::vector<std::string> filtersAndDraw;
        for (const std::string& call : script.calls) {
            // The "M" prefix keeps MagFilter, MinFilter and MipFilter states; keeping the draws
            // with them shows whether each switch came before or after the draw.
            if (call.starts_with("SetTextureStageState 0 M") || call.starts_with("DrawPrimitive")) {
                filtersAndDraw.push_back(call);
            }
        }
        // A point-sampled quad switches magnification and minification to 1 just before its draw
        // and back to 2 just after; the mip filter is left alone.
        if (c.pointSampled) {
            EXPECT_THAT(filtersAndDraw,
                        ElementsAre("SetTextureStageState 0 MagFilter 1",
                                    "SetTextureStageState 0 MinFilter 1",
                                    "DrawPrimitive TriangleFan 0 2",
                                    "SetTextureStageState 0 MagFilter 2",
                                    "SetTextureStageState 0 MinFilter 2"));
        } else {
            EXPECT_THAT(filtersAndDraw, ElementsAre("DrawPrimitive TriangleFan 0 2"));
        }
        // The texture is released before Shutdown so the next case starts from a device with
        // nothing alive.
        texture.reset();
        Renderer::Shutdown();
    }
    App.textureFiltering = filteringBefore;
}

TEST_F(RendererTest, FullScreenTakesTheArgumentsAndTheOptions) {
    // maxFps asks for the Immediate interval and tripleBuffering for two back buffers, both
    // checked below.
    App.maxFps = true;
    App.tripleBuffering = true;
    // The last argument false asks for full screen, so the given size and 16-bit format go
    // straight into the first attempt.
    Renderer::Init(1024, 768, PixelFormat::R5G6B5, nullptr, false);
    const PresentParameters& parameters = script.deviceAttempts.at(0);
    EXPECT_FALSE(parameters.windowed);
    EXPECT_EQ(parameters.backBufferWidth, 1024u);
    EXPECT_EQ(parameters.backBufferHeight, 768u);
    EXPECT_EQ(parameters.backBufferFormat, PixelFormat::R5G6B5);
    EXPECT_EQ(parameters.backBufferCount, 2u);
    EXPECT_EQ(parameters.presentationInterval, PresentInterval::Immediate);
}

TEST_F(RendererTest, DesktopDecidesBetweenWindowAndFullScreen) {
    struct Case {
        DesktopMode desktop;
        bool windowed;
        bool smallDesktop;
    };
    // A desktop no wider than 1024 (1024 x 768 and 800 x 600 here) forces full screen although a
    // window is asked for, and marks smallDesktop and App.fullScreen; 1025 wide is enough for a
    // window.
    for (const Case& c :
         {Case{{1024, 768, false}, false, true}, Case{{800, 600, false}, false, true},
          Case{{1025, 768, false}, true, false}, Case{{1920, 1080, false}, true, false}}) {
        // Each case starts with no device and a recording device of its own, since the previous
        // case's init left one behind.
        ResetMedia();
        UseRecordingGraphics(script);
        script.deviceAttempts.clear();
        // The desktop mode is read during init, so it is set before InitRenderer.
        Seams().desktop = c.desktop;
        InitRenderer(true);
        SCOPED_TRACE(c.desktop.width);
        EXPECT_EQ(script.deviceAttempts.at(0).windowed, c.windowed);
        EXPECT_EQ(Renderer::State().smallDesktop, c.smallDesktop);
        EXPECT_EQ(App.fullScreen, c.smallDesktop);
    }
}

TEST_F(RendererTest, PortraitOrRotatedDesktopIsRefused) {
    // A portrait desktop, and a 1920 x 1080 desktop with its third field set, are both refused
    // with the same text.
    for (const DesktopMode desktop :
         {DesktopMode{768, 1024, false}, DesktopMode{1920, 1080, true}}) {
        Seams().desktop = desktop;
        EXPECT_EQ(ThrownText([&] { InitRenderer(); }), "Video mode not supported.");
    }
}

TEST_F(RendererTest, DeviceFallsBackToFullScreenThenSixteenBits) {
    LogCapture log;
    // The results are used one per creation attempt, in order; the third succeeds, so three
    // attempts are recorded.
    script.createDeviceResults = {kGfxInvalidCall, kGfxNotAvailable, kGfxOk};
    InitRenderer(true);
    ASSERT_EQ(script.deviceAttempts.size(), 3u);
    // The chain seen here: the asked-for window first, then full screen at the game's 1024 width
    // with the desktop's format and the default interval, then the same in 16 bits.
    EXPECT_TRUE(script.deviceAttempts[0].windowed);
    EXPECT_FALSE(script.deviceAttempts[1].windowed);
    EXPECT_EQ(script.deviceAttempts[1].backBufferWidth, 1024u);
    EXPECT_EQ(script.deviceAttempts[1].backBufferFormat, PixelFormat::X8R8G8B8);
    EXPECT_EQ(script.deviceAttempts[1].presentationInterval, PresentInterval::Default);
    EXPECT_EQ(script.deviceAttempts[2].backBufferFormat, PixelFormat::R5G6B5);
    // Each failed attempt logs one line with its error name, in the order tried.
    EXPECT_THAT(log.Text(), HasSubstr("CreateDevice failed:D3DERR_INVALIDCALL\nCreateDevice "
                                      "failed:D3DERR_NOTAVAILABLE\n"));
}

TEST_F(RendererTest, DeviceThatCannotBeCreatedThrowsAfterTheLastAttempt) {
    // All three attempts fail, and the exception names the last one's result, not the first.
    script.createDeviceResults = {kGfxNotAvailable, kGfxNotAvailable, kGfxOutOfVideoMemory};
    EXPECT_EQ(ThrownText([&] { InitRenderer(true); }),
              "Direct3D: Can't create D3D device (D3DERR_OUTOFVIDEOMEMORY)");
    EXPECT_EQ(script.deviceAttempts.size(), 3u);

    // Starting in full screen there is no windowed attempt to fall back from.
    script.deviceAttempts.clear();
    script.createDeviceResults = {kGfxNotAvailable, kGfxNotAvailable};
    EXPECT_THROW(InitRenderer(false), Exception);
    // From full screen the chain is one attempt shorter than from a window.
    EXPECT_EQ(script.deviceAttempts.size(), 2u);
}

TEST_F(RendererTest, SoftwareVertexProcessingWithoutHardwareTransform) {
    // Clearing the caps takes away hardware transform, so the device is created with software
    // vertex processing.
    script.devCaps = 0;
    InitRenderer();
    EXPECT_EQ(script.deviceBehaviours.at(0), kCreateSoftwareVertexProcessing);
}

TEST_F(RendererTest, EveryInitFailureThrowsItsText) {
    struct Case {
        std::function<void(RecordingScript&)> arrange;
        const char* text;
    };
    // Each case breaks one step of init; the thrown text names the failing call and the scripted
    // error, except the font, which has its own text.
    const Case cases[] = {
        {[](RecordingScript& s) { s.capsResult = kGfxInvalidDevice; },
         "Direct3D: GetDeviceCaps execution failed (D3DERR_INVALIDDEVICE)"},
        {[](RecordingScript& s) { s.displayModeResult = kGfxNotAvailable; },
         "Direct3D: GetAdapterDisplayMode execution failed (D3DERR_NOTAVAILABLE)"},
        {[](RecordingScript& s) { s.failVertexShader = true; },
         "Direct3D: SetVertexShader execution failed (D3DERR_INVALIDCALL)"},
        {[](RecordingScript& s) { s.failVertexBuffer = true; },
         "Direct3D: CreateVertexBuffer execution failed (D3DERR_OUTOFVIDEOMEMORY)"},
        {[](RecordingScript& s) { s.failStreamSource = true; },
         "Direct3D: SetStreamSource execution failed (D3DERR_INVALIDCALL)"},
        {[](RecordingScript& s) { s.failFont = true; }, "Can't load basic font!"},
    };
    for (const Case& c : cases) {
        // Reset before the case so the fresh script is the only device, and after it so the failed
        // init leaves nothing for the next case.
        ResetMedia();
        RecordingScript fresh;
        // The failure is arranged on the fresh script before it is installed as the graphics
        // system.
        c.arrange(fresh);
        UseRecordingGraphics(fresh);
        // A wide landscape desktop, so init is never refused for the video mode and reaches the
        // step each case breaks.
        Seams().desktop = DesktopMode{1920, 1080, false};
        EXPECT_EQ(ThrownText([&] { InitRenderer(); }), c.text);
        ResetMedia();
    }
}

TEST_F(RendererTest, NoGraphicsSystemIsFatal) {
    // A factory returning an empty pointer stands for a missing graphics system; init must throw
    // rather than go on without one.
    SetGraphicsSystemFactory([] { return std::unique_ptr<GraphicsSystem>(); });
    EXPECT_EQ(ThrownText([&] { InitRenderer(); }),
              "Direct3D: Can't create Direct3D object!\nPlease make sure you have DirectX 8.1 (or "
              "higher) installed.");
}

TEST_F(RendererTest, ShutdownReleasesEverythingAndReportsTheCounters) {
    InitRenderer(false);
    // Three quads on screen and one at x -100, whose 20-pixel width ends far left of the screen,
    // so it is counted as skipped.
    DrawPlain(0, 0);
    DrawPlain(10, 10);
    DrawPlain(20, 20);
    DrawPlain(-100, 0);
    LogCapture log;
    // Clearing first leaves only Shutdown's calls: unbind the stream source, reset the device,
    // release it.
    script.calls.clear();
    Renderer::Shutdown();
    EXPECT_THAT(script.calls, ElementsAre("SetStreamSource 0 none 24", "Reset 1024x768 windowed 0",
                                          "ReleaseDevice"));
    EXPECT_EQ(script.devicesAlive, 0);
    // One skipped of four quads gives the 25.0%.
    EXPECT_EQ(log.Text(), "Closing D3D...  done.\nDrawImage - drawn: 3, skipped: 1 (25.0%)\n");

    // The counters go on across a re-created device.
    InitRenderer();
    DrawPlain(0, 0);
    EXPECT_EQ(Renderer::State().drawn, 4);
}

TEST_F(RendererTest, ShutdownWithoutDeviceOnlyLogs) {
    LogCapture log;
    Renderer::Shutdown();
    // With nothing counted the share prints as 0.0 in a padded field rather than dividing zero by
    // zero.
    EXPECT_EQ(log.Text(), "Closing D3D...  done.\nDrawImage - drawn: 0, skipped: 0 ( 0.0%)\n");
}

TEST_F(RendererTest, CountersGoOnPastThirtyTwoBits) {
    InitRenderer();
    // drawn starts at 2^32 - 1 and skipped at 2^31 - 1, so one more of each crosses 32-bit and
    // signed 32-bit limits.
    Renderer::State().drawn = 0xFFFFFFFFll;
    Renderer::State().skipped = 0x7FFFFFFFll;
    DrawPlain(0, 0);
    DrawPlain(-100, 0);
    EXPECT_EQ(Renderer::State().drawn, 0x100000000ll);
    EXPECT_EQ(Renderer::State().skipped, 0x80000000ll);
    LogCapture log;
    Renderer::Shutdown();
    // 2147483648 skipped of 6442450944 quads in all is one third, 33.3%.
    EXPECT_THAT(log.Text(), HasSubstr("drawn: 4294967296, skipped: 2147483648 (33.3%)"));
}

TEST_F(RendererTest, QuadVerticesSitHalfAPixelBackWithTheirColour) {
    InitRenderer();
    // u runs 0.25 to 0.75 and v 0.5 to 1, so each corner's texture coordinates can be told apart
    // below.
    Renderer::DrawImage(100, 50, 7, 20, 10, 0.25f, 0.5f, 0.75f, 1.0f, nullptr, 0, 0.5f, 1, nullptr,
                        0, 0);
    const QuadColour tint{1.0f, 0.5f, 0.0f};
    // The same quad with a tint, to compare how the two colour paths turn alpha 0.5 into a byte.
    Renderer::DrawImage(100, 50, 7, 20, 10, 0, 0, 1, 1, nullptr, 0, 0.5f, 1, &tint, 0, 0);
    ASSERT_EQ(script.draws.size(), 2u);
    const RecordedDraw& draw = script.draws[0];
    EXPECT_EQ(draw.type, PrimitiveType::TriangleFan);
    EXPECT_EQ(draw.primitiveCount, 2u);
    // Corners go top-left, top-right, bottom-right, bottom-left for the triangle fan, each 0.5
    // less than its pixel edge: x 100 becomes 99.5 and 100 + 20 becomes 119.5.
    const float expected[4][4] = {{99.5f, 49.5f, 0.25f, 0.5f},
                                  {119.5f, 49.5f, 0.75f, 0.5f},
                                  {119.5f, 59.5f, 0.75f, 1.0f},
                                  {99.5f, 59.5f, 0.25f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(draw.vertices[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(draw.vertices[i].y, expected[i][1]);
        EXPECT_FLOAT_EQ(draw.vertices[i].z, 7.0f);
        EXPECT_FLOAT_EQ(draw.vertices[i].u, expected[i][2]);
        EXPECT_FLOAT_EQ(draw.vertices[i].v, expected[i][3]);
        // Without a tint alpha is truncated; with one every channel is rounded.
        EXPECT_EQ(draw.vertices[i].diffuse, 0x7FFFFFFFu);
        EXPECT_EQ(script.draws[1].vertices[i].diffuse, 0x80FF8000u);
    }
}

TEST_F(RendererTest, ColourChannelsClampAtTheEnds) {
    InitRenderer();
    const QuadColour beyond{2.0f, -1.0f, 1.0f};
    // Tint (2, -1, 1) with alpha 3 clamps to A FF, R FF, G 00, B FF; the untinted quads clamp
    // alpha 3 to FF and alpha -0.5 to 00.
    Renderer::DrawImage(0, 0, 0, 10, 10, 0, 0, 1, 1, nullptr, 0, 3.0f, 1, &beyond, 0, 0);
    Renderer::DrawImage(0, 0, 0, 10, 10, 0, 0, 1, 1, nullptr, 0, 3.0f, 1, nullptr, 0, 0);
    Renderer::DrawImage(0, 0, 0, 10, 10, 0, 0, 1, 1, nullptr, 0, -0.5f, 1, nullptr, 0, 0);
    ASSERT_EQ(script.draws.size(), 3u);
    EXPECT_EQ(script.draws[0].vertices[0].diffuse, 0xFFFF00FFu);
    EXPECT_EQ(script.draws[1].vertices[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(script.draws[2].vertices[0].diffuse, 0x00FFFFFFu);
}

TEST_F(RendererTest, RotationTurnsClockwiseAboutThePivot) {
    InitRenderer();
    // 40 x 20 turned a quarter about its centre stays centred on (300, 200), now 20 wide.
    Renderer::DrawImage(300, 200, 0, 40, 20, 0, 0, 1, 1, nullptr, 90, 1, 1, nullptr, 20, 10);
    ASSERT_EQ(script.draws.size(), 1u);
    const std::vector<GfxVertex>& v = script.draws[0].vertices;
    // The top-left corner goes to the top right on screen.
    EXPECT_NEAR(v[0].x + 0.5f, 310.0f, 1e-3);
    EXPECT_NEAR(v[0].y + 0.5f, 180.0f, 1e-3);
    EXPECT_NEAR(v[2].x + 0.5f, 290.0f, 1e-3);
    EXPECT_NEAR(v[2].y + 0.5f, 220.0f, 1e-3);
    // The average of the four corners is the pivot, so the turn keeps the quad centred on (300,
    // 200).
    float centreX = 0;
    float centreY = 0;
    for (const GfxVertex& vertex : v) {
        centreX += (vertex.x + 0.5f) / 4;
        centreY += (vertex.y + 0.5f) / 4;
    }
    EXPECT_NEAR(centreX, 300.0f, 1e-3);
    EXPECT_NEAR(centreY, 200.0f, 1e-3);
}

TEST_F(RendererTest, ScaleGrowsAboutThePivot) {
    InitRenderer();
    // Pivot (5, 5) at (100, 100) with scale 2: the left edge is 100 - 5 x 2 = 90, the bottom 100 +
    // (10 - 5) x 2 = 110, each less the half pixel.
    Renderer::DrawImage(100, 100, 0, 10, 10, 0, 0, 1, 1, nullptr, 0, 1, 2, nullptr, 5, 5);
    const std::vector<GfxVertex>& v = script.draws.at(0).vertices;
    EXPECT_FLOAT_EQ(v[0].x, 89.5f);
    EXPECT_FLOAT_EQ(v[2].y, 109.5f);
}

TEST_F(RendererTest, OffScreenQuadsAreSkippedWithoutDeviceCalls) {
    struct Case {
        float x, y;
        bool drawn;
    };
    // A 20 x 10 quad with its top-left corner at (x, y).
    const Case cases[] = {{-21.5f, 100, false}, {-20.5f, 100, true}, {-21.0f, 100, true},
                          {100, -11.5f, false}, {100, -10.5f, true}, {1025, 100, false},
                          {1024.5f, 100, true}, {100, 769, false},   {100, 768.5f, true}};
    InitRenderer();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // Counters are read before each draw so each case checks only its own change.
        const int64_t drawn = Renderer::State().drawn;
        const int64_t skipped = Renderer::State().skipped;
        script.calls.clear();
        DrawPlain(c.x, c.y);
        EXPECT_EQ(Renderer::State().drawn - drawn, c.drawn ? 1 : 0);
        EXPECT_EQ(Renderer::State().skipped - skipped, c.drawn ? 0 : 1);
        // A skipped quad makes no device call at all, not even a lock or texture bind.
        EXPECT_EQ(script.calls.empty(), !c.drawn);
    }
}

TEST_F(RendererTest, NothingDrawnOrCountedForZeroSizeScaleOrAlpha) {
    InitRenderer();
    script.calls.clear();
    // Zero width, zero height, zero alpha and zero scale each draw nothing and, unlike an
    // off-screen quad, are not counted as skipped either.
    Renderer::DrawImage(0, 0, 0, 0, 10, 0, 0, 1, 1, nullptr, 0, 1, 1, nullptr, 0, 0);
    Renderer::DrawImage(0, 0, 0, 10, 0, 0, 0, 1, 1, nullptr, 0, 1, 1, nullptr, 0, 0);
    Renderer::DrawImage(0, 0, 0, 10, 10, 0, 0, 1, 1, nullptr, 0, 0, 1, nullptr, 0, 0);
    Renderer::DrawImage(0, 0, 0, 10, 10, 0, 0, 1, 1, nullptr, 0, 1, 0, nullptr, 0, 0);
    EXPECT_TRUE(script.calls.empty());
    EXPECT_EQ(Renderer::State().drawn, 0);
    EXPECT_EQ(Renderer::State().skipped, 0);
}

TEST_F(RendererTest, RingRewindsWithADiscardLockAfter128Quads) {
    InitRenderer();
    for (int i = 0; i < 128; ++i) {
        DrawPlain(0, 0);
    }
    // 128 quads of 4 vertices fill the 512-vertex ring, 12288 bytes at the 24-byte stride set at
    // init; the last quad starts at vertex 508.
    EXPECT_EQ(Renderer::State().ringPosition, 512u);
    EXPECT_EQ(script.draws.back().startVertex, 508u);
    script.calls.clear();
    DrawPlain(0, 0);
    // The 129th quad does not fit, so the ring rewinds to byte 0 with a discarding lock of 96
    // bytes, 4 vertices x 24.
    EXPECT_EQ(script.calls.front(), "Lock 0 96 Discard");
    EXPECT_EQ(script.draws.back().startVertex, 0u);
    EXPECT_EQ(Renderer::State().ringPosition, 4u);
    script.calls.clear();
    DrawPlain(0, 0);
    // After a rewind, later quads append at the next 96-byte slot with no-overwrite locks.
    EXPECT_EQ(script.calls.front(), "Lock 96 96 NoOverwrite");
}

TEST_F(RendererTest, FailedLockDropsTheQuadAndRestartsTheRing) {
    InitRenderer();
    DrawPlain(0, 0);
    DrawPlain(0, 0);
    // After two quads the ring is at vertex 8, byte 192; the scripted failure hits the third
    // quad's lock.
    script.failVertexLocks = 1;
    script.calls.clear();
    DrawPlain(0, 0);
    // The failed lock is the only call: nothing is drawn for that quad, and the ring goes back to
    // 0, where the next quad starts.
    EXPECT_THAT(script.calls, ElementsAre("Lock 192 96 NoOverwrite"));
    EXPECT_EQ(Renderer::State().ringPosition, 0u);
    DrawPlain(0, 0);
    EXPECT_EQ(script.draws.back().startVertex, 0u);
}

TEST_F(RendererTest, TextureIsBoundOnlyWhenItChanges) {
    InitRenderer();
    std::unique_ptr<GfxTexture> first = Renderer::CreateBlankTexture(8, 8, true);
    std::unique_ptr<GfxTexture> second = Renderer::CreateBlankTexture(8, 8, true);
    script.calls.clear();
    DrawPlain(0, 0, first.get());
    DrawPlain(0, 0, first.get());
    DrawPlain(0, 0, second.get());
    DrawPlain(0, 0, nullptr);
    DrawPlain(0, 0, nullptr);
    DrawPlain(0, 0, second.get());
    const std::string one = "SetTexture 0 #" + std::to_string(RecordedTextureId(first.get()));
    const std::string two = "SetTexture 0 #" + std::to_string(RecordedTextureId(second.get()));
    // Repeating the first texture binds it once, but the two untextured draws in a row each bind
    // #0; switching back to the second texture after them binds it again.
    EXPECT_THAT(script.CallsStartingWith("SetTexture"),
                ElementsAre(one, two, "SetTexture 0 #0", "SetTexture 0 #0", two));
    // ResetTexture forgets the bound texture, so the next textured draw binds again.
    Renderer::ResetTexture();
    EXPECT_EQ(Renderer::State().currentTexture, nullptr);
}

TEST_F(RendererTest, DrawQuadSkipsNullHandlesAndDrawsEmptyOnesUntextured) {
    InitRenderer();
    // A null handle pointer draws nothing.
    DrawQuad(0, 0, 0, 10, 10, 0, 0, 1, 1, nullptr, 0, 1, 1, nullptr, 0, 0);
    EXPECT_TRUE(script.draws.empty());
    TextureHandle empty;
    // A default handle with no texture in it still draws, recorded with texture id 0, that is
    // untextured.
    DrawQuadForwarder(0, 0, 0, 10, 10, 0, 0, 1, 1, &empty, 0, 1, 1, nullptr, 0, 0);
    ASSERT_EQ(script.draws.size(), 1u);
    EXPECT_EQ(script.draws[0].texture, 0);
}

TEST_F(RendererTest, NineSliceDrawsNineCellsAroundAStretchedCentre) {
    InitRenderer();
    TextureHandle handle;
    ASSERT_TRUE(TextureManager::CreateTexture(handle, 32, 16, true));
    // Borders: top 2, right 3, bottom 4, left 5; the centre is 50 x 20.
    Renderer::DrawNineSlice(100, 200, 5, 50, 20, &handle, 32, 16, 2, 3, 4, 5, 1);
    ASSERT_EQ(script.draws.size(), 9u);
    const float xs[3][2] = {{100, 105}, {105, 155}, {155, 158}};
    const float ys[3][2] = {{200, 202}, {202, 222}, {222, 226}};
    const float us[3][2] = {{0, 5 / 32.0f}, {5 / 32.0f, 9 / 32.0f}, {9 / 32.0f, 12 / 32.0f}};
    const float vs[3][2] = {{0, 2 / 16.0f}, {2 / 16.0f, 6 / 16.0f}, {6 / 16.0f, 10 / 16.0f}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            SCOPED_TRACE(testing::Message() << row << "," << column);
            // Cells are drawn row by row, left to right, so cell (row, column) is draw row x 3 +
            // column.
            const std::vector<GfxVertex>& v = script.draws[row * 3 + column].vertices;
            EXPECT_FLOAT_EQ(v[0].x + 0.5f, xs[column][0]);
            EXPECT_FLOAT_EQ(v[2].x + 0.5f, xs[column][1]);
            EXPECT_FLOAT_EQ(v[0].y + 0.5f, ys[row][0]);
            EXPECT_FLOAT_EQ(v[2].y + 0.5f, ys[row][1]);
            EXPECT_FLOAT_EQ(v[0].u, us[column][0]);
            EXPECT_FLOAT_EQ(v[2].u, us[column][1]);
            EXPECT_FLOAT_EQ(v[0].v, vs[row][0]);
            EXPECT_FLOAT_EQ(v[2].v, vs[row][1]);
        }
    }
    script.draws.clear();
    // A centre of zero width draws none of the nine cells, not even the borders.
    Renderer::DrawNineSlice(100, 200, 5, 0, 20, &handle, 32, 16, 2, 3, 4, 5, 1);
    EXPECT_TRUE(script.draws.empty());
}

TEST_F(RendererTest, DebugTextColourIsRoundedAndPositionTruncated) {
    InitRenderer();
    // Position 2.9, 3.2 truncates to 2, 3; the colour, with alpha first, rounds green 0.5 to 0x80.
    Renderer::DrawDebugText(2.9f, 3.2f, "60", 1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_THAT(script.CallsStartingWith("DrawText"), ElementsAre("DrawText 2 3 FFFF8000 60"));
}

TEST_F(RendererTest, RenderStateWrappers) {
    InitRenderer();
    script.calls.clear();
    Renderer::SetBlendMode(4);
    Renderer::SetBlendMode(1);
    Renderer::SetAlphaTest(true, 100, true);
    Renderer::SetAlphaTest(true, 50, false);
    Renderer::SetAlphaTest(false, 0, false);
    Renderer::SetAlphaBlendEnable(false);
    Renderer::SetZWriteEnable(false);
    // Each blend mode sends both factors; enabling the alpha test sends enable, function and
    // reference, the third argument choosing between two functions, while disabling sends enable,
    // then reference and function in reverse order.
    EXPECT_THAT(script.calls,
                ElementsAre("SetRenderState SrcBlend 5", "SetRenderState DestBlend 6",
                            "SetRenderState SrcBlend 5", "SetRenderState DestBlend 2",
                            "SetRenderState AlphaTestEnable 1", "SetRenderState AlphaFunc 3",
                            "SetRenderState AlphaRef 100", "SetRenderState AlphaTestEnable 1",
                            "SetRenderState AlphaFunc 5", "SetRenderState AlphaRef 50",
                            "SetRenderState AlphaTestEnable 0", "SetRenderState AlphaRef 8",
                            "SetRenderState AlphaFunc 7", "SetRenderState AlphaBlendEnable 0",
                            "SetRenderState ZWriteEnable 0"));
}

TEST_F(RendererTest, FrameCallsReachTheDevice) {
    InitRenderer();
    script.calls.clear();
    // Each frame call passes the device's result back unchanged and adds exactly one device call.
    EXPECT_EQ(Renderer::Clear(), kGfxOk);
    EXPECT_EQ(Renderer::BeginScene(), kGfxOk);
    EXPECT_EQ(Renderer::EndScene(), kGfxOk);
    EXPECT_EQ(Renderer::Present(), kGfxOk);
    EXPECT_THAT(script.calls,
                ElementsAre("Clear 3 00000000 1.0 0", "BeginScene", "EndScene", "Present"));
}

TEST_F(RendererTest, ErrorNames) {
    EXPECT_STREQ(Renderer::ErrorName(0x8007000E), "E_OUTOFMEMORY");
    EXPECT_STREQ(Renderer::ErrorName(0x8876017C), "D3DERR_OUTOFVIDEOMEMORY");
    EXPECT_STREQ(Renderer::ErrorName(0x8876086A), "D3DERR_NOTAVAILABLE");
    EXPECT_STREQ(Renderer::ErrorName(0x8876086B), "D3DERR_INVALIDDEVICE");
    EXPECT_STREQ(Renderer::ErrorName(0x8876086C), "D3DERR_INVALIDCALL");
    // Codes without a name, including 0, share one text instead of failing.
    EXPECT_STREQ(Renderer::ErrorName(0x88760868), "Unknown error");
    EXPECT_STREQ(Renderer::ErrorName(0), "Unknown error");
}

TEST_F(RendererTest, LoadTexturePadsToPowersOfTwoWithTransparentBlack) {
    InitRenderer();
    // A 3 x 5 half-transparent image, so padding is to be told apart from the picture by alpha as
    // well as colour.
    folder.Write("pic.png", PngFile(SolidImage(3, 5, 0x80102030u)));
    const std::unique_ptr<GfxTexture> texture = Renderer::LoadTexture("pic.png", true);
    ASSERT_TRUE(texture);
    // Each side rounds up to the next power of two: 3 to 4 and 5 to 8.
    EXPECT_EQ(texture->Width(), 4u);
    EXPECT_EQ(texture->Height(), 8u);
    EXPECT_EQ(texture->Format(), PixelFormat::A8R8G8B8);
    const std::vector<uint32_t> pixels = TexturePixels(*texture);
    EXPECT_EQ(pixels[0], 0x80102030u);
    // Index row x 4 + column: row 4 column 2 is still inside the 3 x 5 image, row 0 column 3 is
    // padding to the right, row 5 column 0 padding below.
    EXPECT_EQ(pixels[4 * 4 + 2], 0x80102030u);
    EXPECT_EQ(pixels[3], 0u);         // right of the image
    EXPECT_EQ(pixels[5 * 4 + 0], 0u); // below it
}

TEST_F(RendererTest, UnloadableImagesGiveNoTextureAndTheLogLine) {
    InitRenderer();
    const std::string jpeg = JpegFile(SolidImage(64, 64, 0xFF336699u));
    const std::string png = PngFile(SolidImage(16, 16, 0xFF336699u));
    std::string badPng = png;
    badPng[20] = static_cast<char>(badPng[20] ^ 0x55); // inside the header chunk: its CRC fails
    folder.Write("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    folder.Write("bad.png", badPng);
    folder.Write("cut.png", png.substr(0, png.size() - 20));
    folder.Write("empty.png", "");
    folder.Write("text.png", "not an image at all");
    // A 32-texel limit makes the 33-wide image too large for the device.
    script.maxTextureSide = 32;
    folder.Write("large.png", PngFile(SolidImage(33, 8, 0xFF000000u)));
    for (const char* name :
         {"cut.jpg", "bad.png", "cut.png", "empty.png", "text.png", "large.png", "missing.png"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        // Every kind of failure, and a missing file, gives no texture and exactly one log line
        // naming the file.
        EXPECT_FALSE(Renderer::LoadTexture(name, true));
        EXPECT_EQ(log.Text(), std::string("Could not load texture: ") + name + "\n");
    }
    LogCapture quiet;
    // With the second argument false a missing file fails without logging.
    EXPECT_FALSE(Renderer::LoadTexture("missing.png", false));
    EXPECT_EQ(quiet.Text(), "");
    // No texture is left alive by any of the failed loads.
    EXPECT_EQ(script.texturesAlive, 0);
}

TEST_F(RendererTest, MergeAlphaTakesTheRedChannelAndClampsASmallerAlphaImage) {
    InitRenderer();
    std::unique_ptr<GfxTexture> colour = Renderer::CreateBlankTexture(8, 4, true);
    std::unique_ptr<GfxTexture> alpha = Renderer::CreateBlankTexture(2, 2, true);
    LockedRect locked;
    ASSERT_EQ(colour->LockRect(0, locked, 0), kGfxOk);
    std::fill_n(static_cast<uint32_t*>(locked.bits), 32, 0x11223344u);
    colour->UnlockRect(0);
    ASSERT_EQ(alpha->LockRect(0, locked, 0), kGfxOk);
    auto* a = static_cast<uint32_t*>(locked.bits);
    a[0] = 0x00100000u; // red 0x10
    a[1] = 0x00200000u;
    a[2] = 0x00300000u;
    a[3] = 0xFF40FFFFu; // only red counts
    alpha->UnlockRect(0);

    // Alpha comes from the red byte of the alpha image; the colour bytes 223344 are kept.
    EXPECT_TRUE(Renderer::MergeAlphaImage(colour.get(), alpha.get()));
    const std::vector<uint32_t> pixels = TexturePixels(*colour);
    EXPECT_EQ(pixels[0], 0x10223344u);
    EXPECT_EQ(pixels[1], 0x20223344u);
    // Column 7 clamps to the alpha image's last column, 1, so takes a[1]; row 3 clamps to row 1,
    // so column 0 takes a[2] and column 7 takes a[3].
    EXPECT_EQ(pixels[7], 0x20223344u);         // past the alpha image's right edge
    EXPECT_EQ(pixels[3 * 8 + 0], 0x30223344u); // below its bottom edge
    EXPECT_EQ(pixels[3 * 8 + 7], 0x40223344u);
    // Without an alpha image the merge fails.
    EXPECT_FALSE(Renderer::MergeAlphaImage(colour.get(), nullptr));
}

} // namespace

namespace {

// A texture of no device, for placing in storage of the test's choosing.
class StorageTexture : public GfxTexture {
public:
    // A 1 x 1 texture with no device behind it; locking fails, which these tests never need.
    uint32_t Width() const override { return 1; }
    uint32_t Height() const override { return 1; }
    PixelFormat Format() const override { return PixelFormat::A8R8G8B8; }
    uint32_t LevelCount() const override { return 1; }
    GfxResult LockRect(uint32_t, LockedRect&, uint32_t) override { return kGfxInvalidCall; }
    GfxResult UnlockRect(uint32_t) override { return kGfxInvalidCall; }
};

TEST_F(RendererTest, TextureMadeWhereTheCurrentOneLayIsBoundAnew) {
    InitRenderer();
    // Raw storage aligned for StorageTexture, so both textures built in it by placement new have
    // the same address.
    alignas(StorageTexture) unsigned char storage[sizeof(StorageTexture)];
    auto* first = new (storage) StorageTexture;
    script.calls.clear();
    DrawPlain(0, 0, first);
    // The first texture is destroyed before the second is built in its place, as a freed and
    // reallocated texture would be.
    first->~StorageTexture();
    auto* second = new (storage) StorageTexture;
    DrawPlain(0, 0, second);
    // Two binds show the renderer does not treat a texture at the bound texture's old address as
    // already bound.
    EXPECT_EQ(script.CallsStartingWith("SetTexture 0 #").size(), 2u);
    second->~StorageTexture();
}

} // namespace

// A 512 x 512 texture whose top-left 400 x 300 texels are opaque, the rest transparent, as a
// padded picture's; one texel of the picture translucent when asked.
std::unique_ptr<GfxTexture> PaddedPicture(bool translucentTexel) {
    // 512 x 512 with alpha, large enough that a 400 x 300 picture drawn from it counts as large
    // for the copy path.
    std::unique_ptr<GfxTexture> texture = Renderer::CreateTexture(512, 512, PixelFormat::A8R8G8B8);
    LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, locked, 0), kGfxOk);
    for (uint32_t y = 0; y < 512; ++y) {
        // Rows are reached through the lock's pitch, which may be wider than 512 x 4 bytes.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) +
                                                static_cast<std::size_t>(y) * locked.pitch);
        for (uint32_t x = 0; x < 512; ++x) {
            row[x] = x < 400 && y < 300 ? 0xFF336699u : 0u;
        }
    }
    if (translucentTexel) {
        // Texel (10, 10), inside the picture, gets alpha 0x80, so one translucent texel is enough
        // to rule out a copy.
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + 10 * locked.pitch)[10] =
            0x80336699u;
    }
    texture->UnlockRect(0);
    return texture;
}

// One copy-path case: quad position and size, texture corner (uRight, vBottom), alpha, scale, the
// translucent texel, the blend mode, and whether a copy, drawing no blended pixels, is expected.
struct CopyCase {
    const char* what;
    float x, y, width, height, uRight, vBottom, alpha, scale;
    bool translucentTexel;
    int blendMode;
    bool copy;
};

TEST_F(RendererTest, ALargeQuadOfOpaqueTexelsAtFullOpacityIsDrawnAsACopyAndCounted) {
    InitRenderer(false);
    // The blend operation is set to add before any case, as SetOpenGlStartStates does below.
    Renderer::SetRenderState(RenderState::BlendOp, kBlendOpAdd);
    constexpr float kU = 400.0f / 512.0f;
    constexpr float kV = 300.0f / 512.0f;
    const CopyCase cases[] = {
        {"the picture one to one", 0.0f, 0.0f, 400.0f, 300.0f, kU, kV, 1.0f, 1.0f, false,
         Renderer::kBlendModeAlpha, true},
        {"scaled up from the texture's edge, past which filtering may wrap", 0.0f, 0.0f, 200.0f,
         100.0f, 200.0f / 512.0f, 100.0f / 512.0f, 1.0f, 2.0f, false, Renderer::kBlendModeAlpha,
         false},
        {"at less than full opacity", 0.0f, 0.0f, 400.0f, 300.0f, kU, kV, 0.5f, 1.0f, false,
         Renderer::kBlendModeAlpha, false},
        {"with a translucent texel", 0.0f, 0.0f, 400.0f, 300.0f, kU, kV, 1.0f, 1.0f, true,
         Renderer::kBlendModeAlpha, false},
        {"with the padding", 0.0f, 0.0f, 512.0f, 512.0f, 1.0f, 1.0f, 1.0f, 1.0f, false,
         Renderer::kBlendModeAlpha, false},
        {"scaled, filtering the padding in", 0.0f, 0.0f, 400.0f, 300.0f, kU, kV, 1.0f, 1.5f, false,
         Renderer::kBlendModeAlpha, false},
        {"off whole pixels", 0.5f, 0.0f, 400.0f, 300.0f, kU, kV, 1.0f, 1.0f, false,
         Renderer::kBlendModeAlpha, false},
        {"small", 0.0f, 0.0f, 100.0f, 100.0f, 100.0f / 512.0f, 100.0f / 512.0f, 1.0f, 1.0f, false,
         Renderer::kBlendModeAlpha, false},
        {"added", 0.0f, 0.0f, 400.0f, 300.0f, kU, kV, 1.0f, 1.0f, false, Renderer::kBlendModeAdd,
         false},
    };
    GraphicsDevice& device = *Renderer::State().device;
    for (const CopyCase& each : cases) {
        SCOPED_TRACE(each.what);
        const std::unique_ptr<GfxTexture> texture = PaddedPicture(each.translucentTexel);
        Renderer::SetBlendMode(each.blendMode);
        FillCounts counts;
        // The device counts draws and filled pixels into `counts` until counting is turned off
        // with nullptr.
        device.CountFill(&counts);
        Renderer::DrawImage(each.x, each.y, 0.0f, each.width, each.height, 0.0f, 0.0f, each.uRight,
                            each.vBottom, texture.get(), 0.0f, each.alpha, each.scale, nullptr,
                            0.0f, 0.0f);
        device.CountFill(nullptr);
        // Expected pixels are the scaled area: 400 x 300 = 120000 one to one, 200 x 2 by 100 x 2 =
        // 80000 for the scaled-up case.
        const double pixels =
            static_cast<double>(each.width * each.scale) * each.height * each.scale;
        EXPECT_EQ(counts.draws, 1u);
        EXPECT_NEAR(counts.pixels, pixels, 1.0);
        // A copy fills its pixels without blending; every other case blends them all.
        EXPECT_NEAR(counts.blendedPixels, each.copy ? 0.0 : pixels, 1.0);
        uint32_t blending = 0;
        // Blending must be on again after every case, so a copy switches it off only around its
        // own draw.
        device.GetRenderState(RenderState::AlphaBlendEnable, blending);
        EXPECT_EQ(blending, 1u) << "blending is on again after";
        // The blend mode goes back to alpha so the added case does not leak into the next one.
        Renderer::SetBlendMode(Renderer::kBlendModeAlpha);
    }
}

// On a back buffer smaller than the game's, a large picture beyond its right and bottom edges is
// still drawn (the skip test is the game's screen), but covers none of it: no copy to make.
TEST_F(RendererTest, AQuadBeyondTwoEdgesOfTheScreenIsNoLargeQuadToCopy) {
    // Init with a 256 x 256 back buffer.
    Renderer::Init(256, 256, PixelFormat::X8R8G8B8, nullptr, false);
    Renderer::SetRenderState(RenderState::BlendOp, kBlendOpAdd);
    const std::unique_ptr<GfxTexture> texture = PaddedPicture(false);
    struct Case {
        float x, y;
        bool copy;
    };
    // At (700, 600) the 400 x 300 picture is still drawn but covers none of the 256 x 256 back
    // buffer, so the copy, seen as blending switched off, is not made.
    for (const Case c : {Case{0.0f, 0.0f, true}, Case{700.0f, 600.0f, false}}) {
        SCOPED_TRACE(c.x);
        script.calls.clear();
        Renderer::DrawImage(c.x, c.y, 0.0f, 400.0f, 300.0f, 0.0f, 0.0f, 400.0f / 512.0f,
                            300.0f / 512.0f, texture.get(), 0.0f, 1.0f, 1.0f, nullptr, 0.0f, 0.0f);
        // Switching blending off is what the copy does around its draw, so counting these calls
        // tells whether it was taken.
        EXPECT_EQ(script.CallsStartingWith("SetRenderState AlphaBlendEnable 0").size(),
                  c.copy ? 1u : 0u);
    }
}

namespace {

// The blend operation and the depth states the OpenGL device starts with.
void SetOpenGlStartStates() {
    Renderer::SetRenderState(RenderState::BlendOp, kBlendOpAdd);
    // The depth test on with a less-or-equal compare and depth writes on, as the cover cases'
    // depth checks need.
    Renderer::SetRenderState(RenderState::ZEnable, 1);
    Renderer::SetRenderState(RenderState::ZFunc, kCompareLessEqual);
    Renderer::SetZWriteEnable(true);
}

} // namespace

// The pixels an opaque picture gives its own colours: the quad's less a pixel on every side, cut
// to the screen; none where anything beneath could show through or the depth test could stop it.
TEST_F(RendererTest, AnOpaqueCoverIsWhereNothingBeneathCanShowThrough) {
    InitRenderer(false);
    SetOpenGlStartStates();
    constexpr float kU = 400.0f / 512.0f;
    constexpr float kV = 300.0f / 512.0f;
    struct Case {
        const char* what;
        float x, y, alpha, angle;
        bool translucentTexel;
        int blendMode;
        bool alphaTest;
        float nearerZ; // a quad written at this depth before, over the picture; 0: none
        bool nearerWritesDepth;
        // {x, y, width, height}: 400 x 300 at (100, 50) less a pixel each side is {101, 51, 398,
        // 298}; at (-50, -20) the quad spans 0 to 350 and 0 to 280 on screen, so the cover is {0,
        // 0, 349, 279}.
        PixelRect cover;
    };
    const Case cases[] = {
        {"opaque",
         100,
         50,
         1,
         0,
         false,
         Renderer::kBlendModeAlpha,
         false,
         0,
         true,
         {101, 51, 398, 298}},
        {"past the screen's corner",
         -50,
         -20,
         1,
         0,
         false,
         Renderer::kBlendModeAlpha,
         false,
         0,
         true,
         {0, 0, 349, 279}},
        {"half transparent",
         100,
         50,
         0.5f,
         0,
         false,
         Renderer::kBlendModeAlpha,
         false,
         0,
         true,
         {}},
        {"with a translucent texel",
         100,
         50,
         1,
         0,
         true,
         Renderer::kBlendModeAlpha,
         false,
         0,
         true,
         {}},
        {"added", 100, 50, 1, 0, false, Renderer::kBlendModeAdd, false, 0, true, {}},
        {"alpha tested", 100, 50, 1, 0, false, Renderer::kBlendModeAlpha, true, 0, true, {}},
        {"turned", 100, 50, 1, 10, false, Renderer::kBlendModeAlpha, false, 0, true, {}},
        {"behind a nearer quad's depth",
         100,
         50,
         1,
         0,
         false,
         Renderer::kBlendModeAlpha,
         false,
         20,
         true,
         {}},
        {"before a farther quad's depth",
         100,
         50,
         1,
         0,
         false,
         Renderer::kBlendModeAlpha,
         false,
         -20,
         true,
         {101, 51, 398, 298}},
        {"under a nearer quad that wrote no depth",
         100,
         50,
         1,
         0,
         false,
         Renderer::kBlendModeAlpha,
         false,
         20,
         false,
         {101, 51, 398, 298}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A clear between cases empties the depth buffer and what is known of depth writes, so one
        // case's quad cannot affect the next.
        ASSERT_EQ(Renderer::Clear(), kGfxOk);
        // A 10 x 10 quad at (450, 300), inside the picture's area, at depth 20 (nearer than the
        // picture's 0) or -20 (farther), written to depth only when the case says so.
        if (c.nearerZ != 0.0f) {
            Renderer::SetZWriteEnable(c.nearerWritesDepth);
            Renderer::DrawImage(450, 300, c.nearerZ, 10, 10, 0, 0, 1, 1, nullptr, 0, 1, 1, nullptr,
                                0, 0);
            Renderer::SetZWriteEnable(true);
        }
        const std::unique_ptr<GfxTexture> texture = PaddedPicture(c.translucentTexel);
        Renderer::SetBlendMode(c.blendMode);
        // Reference 1, so any alpha test at all removes the cover.
        Renderer::SetAlphaTest(c.alphaTest, 1, false);
        const ImageDraw draw{.x = c.x,
                             .y = c.y,
                             .width = 400,
                             .height = 300,
                             .uRight = kU,
                             .vBottom = kV,
                             .angle = c.angle,
                             .alpha = c.alpha};
        // OpaqueCover only computes the rectangle; the picture itself is never drawn here.
        EXPECT_EQ(Renderer::OpaqueCover(draw, texture.get()), c.cover);
        Renderer::SetAlphaTest(false, 0, false);
        Renderer::SetBlendMode(Renderer::kBlendModeAlpha);
    }
}

// Past more quads than a frame draws, where they wrote depth is no longer followed: no cover is
// known then, until the depth buffer is cleared again.
TEST_F(RendererTest, NoOpaqueCoverIsKnownPastTheDepthWritesFollowedUntilTheNextClear) {
    InitRenderer(false);
    SetOpenGlStartStates();
    const std::unique_ptr<GfxTexture> texture = PaddedPicture(false);
    const ImageDraw picture{.x = 100,
                            .y = 50,
                            .width = 400,
                            .height = 300,
                            .uRight = 400.0f / 512.0f,
                            .vBottom = 300.0f / 512.0f};
    const PixelRect whole{101, 51, 398, 298};
    // Farther quads beside the picture: none of them keeps it from a pixel.
    const auto drawFarther = [] {
        Renderer::DrawImage(900, 700, -20, 10, 10, 0, 0, 1, 1, nullptr, 0, 1, 1, nullptr, 0, 0);
    };
    ASSERT_EQ(Renderer::Clear(), kGfxOk);
    // 4096 farther quads are still followed: the picture keeps its whole cover.
    for (int quad = 0; quad < 4096; ++quad) {
        drawFarther();
    }
    EXPECT_EQ(Renderer::OpaqueCover(picture, texture.get()), whole);
    // The 4097th depth write is past what is followed, so no cover is known.
    drawFarther();
    EXPECT_EQ(Renderer::OpaqueCover(picture, texture.get()), PixelRect{});
    // A clear starts following again, and the whole cover returns.
    ASSERT_EQ(Renderer::Clear(), kGfxOk);
    EXPECT_EQ(Renderer::OpaqueCover(picture, texture.get()), whole);
}

// The device's hole: the fill of the draws made while it is open counts outside it at once, and
// inside it, cut to any scissor rectangle, only once the hole's draws are drawn, never if they are
// dropped.
TEST_F(RendererTest, AHolesFillCountsWhenItsDrawsAreDrawnAndNotWhenDropped) {
    InitRenderer(false);
    GraphicsDevice& device = *Renderer::State().device;
    const PixelRect hole{100, 50, 400, 300};
    const PixelRect scissor{0, 0, 200, 100};
    struct Case {
        bool drawKept;
        const PixelRect* scissor;
        double whileOpen;
        double closed;
    };
    // 1024 x 768 = 786432 pixels less the 400 x 300 hole gives 666432 filled at once.
    const double outside = 1024.0 * 768.0 - 400.0 * 300.0;
    // The scissor lets 200 x 100 through; the hole's part inside it is x 100 to 200, y 50 to 100,
    // 100 x 50, leaving 15000 filled at once.
    const double besideWithin = 200.0 * 100.0 - 100.0 * 50.0;
    const Case cases[] = {
        {true, nullptr, outside, 1024.0 * 768.0},
        {false, nullptr, outside, outside},
        {true, &scissor, besideWithin, 200.0 * 100.0},
        {false, &scissor, besideWithin, besideWithin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.drawKept) + (c.scissor != nullptr ? " cut" : ""));
        script.calls.clear();
        FillCounts counts;
        device.CountFill(&counts);
        // Opening sets Hole() to the rectangle until CloseHole clears it.
        Renderer::OpenHole(hole);
        EXPECT_EQ(Renderer::Hole(), hole);
        device.SetScissor(c.scissor);
        // A full-screen half-transparent quad at depth 120 drawn while the hole is open.
        Renderer::DrawImage(0, 0, 120, 1024, 768, 0, 0, 1, 1, nullptr, 0, 0.5f, 1, nullptr, 0, 0);
        device.SetScissor(nullptr);
        EXPECT_NEAR(counts.pixels, c.whileOpen, 1.0);
        // Keeping the hole's draws adds the hole's pixels, within any scissor, to the count;
        // dropping them adds nothing.
        Renderer::CloseHole(c.drawKept);
        EXPECT_EQ(Renderer::Hole(), PixelRect{});
        EXPECT_NEAR(counts.pixels, c.closed, 1.0);
        device.CountFill(nullptr);
        // The device gets exactly one close, named by whether the draws are kept.
        EXPECT_EQ(script.CallsStartingWith("CloseHole"),
                  std::vector<std::string>{c.drawKept ? "CloseHole draw" : "CloseHole drop"});
    }
}

// Around a hole the quad is drawn whole, once through each scissor rectangle beside the hole
// (none for a side the hole reaches), and the fill counts only what the rectangles let through.
TEST_F(RendererTest, AQuadAroundAHoleIsDrawnThroughTheRectanglesBesideIt) {
    InitRenderer(false);
    struct Case {
        PixelRect hole;
        std::vector<std::string> scissors;
    };
    // Scissors are {x, y, width, height} around the hole: above, below, left, right, then none;
    // the second hole reaches the left, right and bottom edges, so only the strip above remains; a
    // hole of zero width sets no scissor at all.
    const Case cases[] = {
        {{100, 50, 400, 300},
         {"SetScissor 0 0 1024 50", "SetScissor 0 350 1024 418", "SetScissor 0 50 100 300",
          "SetScissor 500 50 524 300", "SetScissor none"}},
        {{-10, 600, 2000, 500}, {"SetScissor 0 0 1024 600", "SetScissor none"}},
        {{100, 50, 0, 300}, {}},
    };
    GraphicsDevice& device = *Renderer::State().device;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hole.y);
        script.calls.clear();
        script.draws.clear();
        FillCounts counts;
        device.CountFill(&counts);
        // Fields not named keep their defaults: position (0, 0), texture corner (0, 0) to (1, 1),
        // no turn.
        Renderer::DrawImageAround(c.hole, {.z = 120, .width = 1024, .height = 768, .alpha = 0.5f},
                                  nullptr);
        device.CountFill(nullptr);
        EXPECT_EQ(script.CallsStartingWith("SetScissor"), c.scissors);
        // One draw per scissor rectangle, the closing "none" excluded; with no rectangles the quad
        // is drawn once, whole.
        ASSERT_EQ(script.draws.size(), std::max<std::size_t>(c.scissors.size(), 2) - 1);
        for (const RecordedDraw& draw : script.draws) {
            // Every draw has the same full-screen vertices, so only the scissor cuts the quad.
            EXPECT_FLOAT_EQ(draw.vertices[0].x, -0.5f);
            EXPECT_FLOAT_EQ(draw.vertices[2].y, 767.5f);
        }
        // The hole is cut to the screen first: for {-10, 600, 2000, 500} that is x 0 to 1024 and y
        // 600 to 768, so 1024 x 600 pixels are filled.
        const int left = std::clamp(c.hole.x, 0, 1024);
        const int right = std::clamp(c.hole.x + c.hole.width, left, 1024);
        const int top = std::clamp(c.hole.y, 0, 768);
        const int bottom = std::clamp(c.hole.y + c.hole.height, top, 768);
        EXPECT_NEAR(counts.pixels, 1024.0 * 768.0 - (right - left) * (bottom - top), 1.0);
    }
}
