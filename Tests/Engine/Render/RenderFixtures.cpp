/*
 * Shared ground for render tests: worlds started on a recording or a real graphics device, a
 * catcher for fatal errors, small models and terrain, and helpers that read the presented frame
 * back and compare colours. Both kinds of world drop the saved light table before the engine
 * starts, so no test inherits the lights of another. For a flat drawing a test calls Begin2D, then
 * Quad, then one of the present-and-read methods, which end the frame before reading.
 */
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Scene/Ground.h"
#include "Platform/Gfx/Gfx.h"
#include "Writers/ModelFileWriter.h"

#include <cstdio>
#include <cstdlib>

namespace {
// A null message is kept as an empty string, so the call still counts.
void Record(const char* message)
{
    FatalErrorRecorder::Messages().push_back(message ? message : "");
}
} // namespace

FatalErrorRecorder::FatalErrorRecorder()
{
    Messages().clear();
    gpfnFatalErrorHook = Record;
}

// Sets the hook to null and not to an earlier value, so recorders must not be nested. The messages
// stay readable until the next recorder clears them.
FatalErrorRecorder::~FatalErrorRecorder()
{
    gpfnFatalErrorHook = nullptr;
}

// The list is static because the hook is a plain function with no recorder object to reach.
std::vector<std::string>& FatalErrorRecorder::Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

LanguageEntries DeviceTexts()
{
    LanguageEntries texts = {{3867, "File error opening '%1'"}, {103, "T103"}, {127, "T127"}, {128, "T128"},
                             {135, "T135"}, {155, "T155"}, {156, "T156"}, {160, "T160"}, {3513, "T3513"},
                             {129, "Device"},
                             {95, "The texture '%1' was not found."}};
    // These texts carry their own number, so a test can tell from the finished message which entry
    // was used and where each argument went.
    for (int32_t n : {130, 131, 132, 133, 139, 140, 141, 142})
        texts.push_back({n, "%1 <" + std::to_string(n) + ">"});
    texts.push_back({143, "%1 <143 %2>"});
    texts.push_back({144, "%1 <144 %2>"});
    texts.push_back({147, "%1 <147 %2.%3>"});
    texts.push_back({148, "%1 <148 %2>"});
    texts.push_back({115, "T115"});
    for (int32_t n = 116; n <= 123; ++n)
        texts.push_back({n, "%1<" + std::to_string(n) + ">"});
    texts.push_back({124, "%1<124 %2 %3>"});
    texts.push_back({125, "%1<125 %2>"});
    texts.push_back({126, "%1<126 %2>"});
    return texts;
}

RecordingConfig RecordedWorld::DefaultConfig()
{
    RecordingConfig config;
    config.caps = CapableCaps();
    return config;
}

// The recording system has to exist before the World starts on it. started is built in the body,
// not in the initialiser list, which leaves room to drop the light table in between.
RecordedWorld::RecordedWorld(const RecordingConfig& config, bool fullscreen, int32_t width, int32_t height)
    : system(config)
{
    // Each test starts from the default light table, not the last test's.
    Renderer::DiscardSavedLightTable();
    started = std::make_unique<StartedWorld>(width, height, fullscreen, DeviceTexts());
}

TestTexture::TestTexture(GfxDevice* device, int32_t width, int32_t height, const std::vector<uint32_t>& argb,
                         int32_t format)
{
    texture.deviceTexture = MakeDeviceTexture(device, width, height, argb, format);
    // Carries the current display's stamp, or 0 when there is no World.
    texture.displayKey = gptWorld ? gptWorld->GetDisplayStamp() : 0;
}

TestTexture::~TestTexture()
{
    // The device texture is the test's: the texture lets go of it before it goes.
    if (texture.deviceTexture)
        texture.deviceTexture->Release();
    // The texture member is destroyed after this body has run, so it must no longer point at the
    // released device texture.
    texture.deviceTexture = nullptr;
    texture.displayKey = 0;
}

namespace {
// Evaluated as an argument of the StartedWorld constructor, which gets the light table dropped
// before the engine starts although started is set up in the initialiser list.
LanguageEntries FreshTableTexts()
{
    Renderer::DiscardSavedLightTable();
    return DeviceTexts();
}
} // namespace

GlWorld::GlWorld(bool fullscreen, int32_t width, int32_t height)
    : started(width, height, fullscreen, FreshTableTexts())
{
}

// Depth, fog, blending and alpha test are off so that a quad's colour reaches the frame unmixed.
// Stage 0 multiplies the texture by the vertex colour and stage 1 is disabled, which ends the
// chain.
void GlWorld::Begin2D()
{
    Renderer& r = renderer();
    r.Apply2DTransforms();
    r.LightingOff();
    r.CullNone();
    r.SetDepthEnable(0);
    r.FogOff();
    r.AlphaBlendOff();
    r.AlphaTestOff();
    r.SetColorStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    r.SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    r.SetColorStage(1, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 1);
    r.SetAlphaStage(1, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 1);
    r.SetFiltering(0, -1);
}

void GlWorld::Quad(float x1, float y1, float x2, float y2, uint32_t argb, float z)
{
    // The layout must match the coloured stream, as the corners are copied straight into its
    // buffer.
    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    Renderer& r = renderer();
    r.BindColouredStream();
    auto* v = static_cast<Vertex*>(r.LockColouredVertices());
    // When the lock fails nothing is drawn, and the test sees the untouched frame.
    if (!v)
        return;
    const Vertex corners[6] = {{x1, y1, z, argb, 0, 0}, {x2, y1, z, argb, 1, 0}, {x1, y2, z, argb, 0, 1},
                               {x2, y1, z, argb, 1, 0}, {x2, y2, z, argb, 1, 1}, {x1, y2, z, argb, 0, 1}};
    for (const Vertex& corner : corners)
        *v++ = corner;
    r.UnlockColouredVertices();
    r.DrawTriangles(0, 6);
}

std::vector<uint32_t> GlWorld::PresentAndReadAll()
{
    renderer().EndFrame(0);
    return ReadPresentedFrame();
}

std::vector<uint32_t> ReadPresentedFrame()
{
    std::vector<uint32_t> pixels(size_t(GfxFrameWidth()) * size_t(GfxFrameHeight()));
    GfxReadPresentedFrame(pixels.data(), 0, 0, GfxFrameWidth());
    return pixels;
}

std::string TreeModel()
{
    FileMesh mesh;
    mesh.points = {{0, 0, 60}, {0, 80, 60}, {80, 0, 60}, {80, 80, 60}};
    // Both triangles wind the same way, so culling treats the two halves of the square alike.
    mesh.triangles = {FileTriangle{{0, 1, 2}}, FileTriangle{{2, 1, 3}}};
    FileGroup group;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

std::string PlateModel(float s, int32_t triangles)
{
    FileMesh mesh;
    mesh.points = {{0, 0, 0}, {0, s, 0}, {s, 0, 0}, {s, s, 0}};
    // Even numbers add one half of the square and odd ones the other, so a count above 2 repeats
    // them without changing the shape: 5 gives three of the first and two of the second.
    for (int32_t i = 0; i < triangles; ++i)
        mesh.triangles.push_back(i % 2 ? FileTriangle{{2, 1, 3}} : FileTriangle{{0, 1, 2}});
    FileGroup group;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

// The caller owns the ground returned.
Ground* MakeLakeTerrain(int32_t cells, int32_t shore)
{
    auto* ground = CreateObject<Ground>();
    ShapeLakeTerrain(*ground, cells, shore);
    return ground;
}

void ShapeLakeTerrain(Ground& ground, int32_t cells, int32_t shore)
{
    ground.Create(cells, cells, "ColorMap");
    // Heights sit on the corners of cells, one more per side than there are cells: 8 cells give
    // rows of 9. Columns below shore become lake at height 0, the rest land at 40; a shore of 0
    // gives no lake.
    const int32_t stride = cells + 1;
    float* heights = ground.GetHeightField()[0];
    uint8_t* types = ground.GetGroundTypeMap();
    for (int32_t j = 0; j <= cells; ++j) {
        for (int32_t i = 0; i <= cells; ++i) {
            const bool lake = i < shore;
            heights[i + j * stride] = lake ? 0.0f : 40.0f;
            types[i + j * stride] = lake ? 0 : 2;
        }
    }
    // Heights and types were written straight into the arrays, so what the ground derives from
    // them has to be recomputed afterwards.
    ground.RecomputeRect(0, 0, cells, cells);
}

// Ends the frame on each call, so a test that needs several pixels of one frame should use
// PresentAndReadAll. The point must lie inside the frame.
uint32_t GlWorld::PresentAndRead(int32_t x, int32_t y)
{
    const std::vector<uint32_t> pixels = PresentAndReadAll();
    return pixels[size_t(y) * size_t(GfxFrameWidth()) + size_t(x)];
}

// Compares the three low bytes one by one and ignores alpha. The tolerance is inclusive: 254
// against 255 passes with 1.
bool ColourNear(uint32_t a, uint32_t b, int32_t tolerance)
{
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

std::string ColourText(uint32_t argb)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", argb);
    return text;
}
