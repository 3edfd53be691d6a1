#pragma once
// Started worlds for the renderer's tests: on the recording device (what reaches the device), and
// on OpenGL with llvmpipe (what the pixels become), with helpers to draw and read back.

#include "Engine/Render/Renderer.h"
#include "Engine/Render/Scene.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/World.h"
#include "Support/RecordingDevice.h"
#include "Support/StartedWorld.h"

#include <memory>
#include <string>
#include <vector>

// Collects the messages of fatal errors while it lives; the program goes on after each.
class FatalErrorRecorder {
public:
    FatalErrorRecorder();
    ~FatalErrorRecorder();
    FatalErrorRecorder(const FatalErrorRecorder&) = delete;
    FatalErrorRecorder& operator=(const FatalErrorRecorder&) = delete;
    static std::vector<std::string>& Messages();
};

// The texts of the device's failures and reports, each its own number, so that a test sees which.
LanguageEntries DeviceTexts();

// A world started in full screen on the recording device.
class RecordedWorld {
public:
    explicit RecordedWorld(const RecordingConfig& config = DefaultConfig(), bool fullscreen = true,
                           int32_t width = 640, int32_t height = 480);
    static RecordingConfig DefaultConfig();
    World& world() { return started->Get(); }
    Renderer& renderer() { return *started->Get().GetRenderer(); }
    Scene& scene() { return *started->Get().GetScene(); }
    RecordingDevice& device() { return *LastRecordingDevice(); }

    ScopedGraphicsSystem system;
    std::unique_ptr<StartedWorld> started;
};

// A device texture wrapped as the renderer's texture, released with it.
class TestTexture {
public:
    TestTexture(GfxDevice* device, int32_t width, int32_t height, const std::vector<uint32_t>& argb,
                int32_t format = kGfxFormatA8R8G8B8);
    ~TestTexture();
    TestTexture(const TestTexture&) = delete;
    TestTexture& operator=(const TestTexture&) = delete;
    Texture* get() { return &texture; }
    Texture texture;
};

// A world started on OpenGL (llvmpipe headless) with helpers that draw through the renderer.
class GlWorld {
public:
    explicit GlWorld(bool fullscreen = true, int32_t width = 320, int32_t height = 240);
    World& world() { return started.Get(); }
    Renderer& renderer() { return *started.Get().GetRenderer(); }
    GfxDevice* device() { return renderer().GetDevice(); }

    // 2D states: no lighting, culling, depth or fog, stage 0 as the renderer's textured default.
    void Begin2D();
    // A quad over the screen fractions (x1, y1)-(x2, y2) in one colour, its texture coordinates
    // 0..1, at depth z.
    void Quad(float x1, float y1, float x2, float y2, uint32_t argb, float z = 0.0f);
    // Presents the frame and reads a pixel back (ARGB), or every pixel.
    uint32_t PresentAndRead(int32_t x, int32_t y);
    std::vector<uint32_t> PresentAndReadAll();

    StartedWorld started;
};

// The pixels of the frame presented last (ARGB, rows from the top).
std::vector<uint32_t> ReadPresentedFrame();

class Ground;
// A terrain of cells x cells: land at height 40 from vertex column `shore` on, a lake at height 0
// left of it.
Ground* MakeLakeTerrain(int32_t cells, int32_t shore);
// The same land and lake given to a terrain made by the caller (of a class of its own).
void ShapeLakeTerrain(Ground& ground, int32_t cells, int32_t shore);

// A model file of one square plate of side s lying flat, its front facing up; its two triangles
// repeated to make `triangles` in all.
std::string PlateModel(float s, int32_t triangles = 2);
// A model file of a tree: an upright plate lifted 60 units over its foot.
std::string TreeModel();

// The red, green and blue bytes of two colours lie within a tolerance of each other.
bool ColourNear(uint32_t a, uint32_t b, int32_t tolerance);
std::string ColourText(uint32_t argb);
