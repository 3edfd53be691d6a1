#pragma once
// The engine main object: main window, display modes, engine settings, scene, terrain of the loaded
// world, the mouse device, key-state table, camera pointer, fonts, sine and cosine tables and the
// frame-time ring. One instance (gptWorld), made by the application; World::Startup creates the
// engine-wide services in a fixed order and World::Shutdown removes them in a fixed order.

#include "Engine/Shell/EngineSettings.h"

#include <cstdint>

class Font;
class Ground;
class MouseDevice;
class OrbitCamera;
class PtrList;
class Renderer;
class Scene;
struct DisplayMode;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Starts the engine; width and height -1 take the engine settings' display size.
    int32_t Startup(int32_t width, int32_t height);
    void Shutdown();
    int32_t IsStarted() const { return mStarted; }

    // "data\configuration\engine.cfg": read, or defaults written.
    void LoadSettings();
    // Writes "engine.cfg"; false when it could not be written.
    bool SaveSettings();
    // The defaults of the command line's engine preset (which then is cleared) and the kind.
    void ResetSettings(int32_t kind);
    EngineSettings& Settings() { return mSettings; }
    const EngineSettings& Settings() const { return mSettings; }

    // Display modes, the main window and the frame (the display layer).
    void EnumerateDisplayModes();
    int32_t ChooseDisplayMode(int32_t width, int32_t height, int32_t colourBits);
    void OpenDisplay(int32_t fullscreen, int32_t modeIndex);
    void CloseDisplay(int32_t final);
    void PresentFrame();
    int32_t IsFullscreen() const { return mFullscreen; }
    int32_t GetDisplayWidth() const { return mDisplayWidth; }
    int32_t GetDisplayHeight() const { return mDisplayHeight; }
    int32_t GetCurrentDisplayMode() const { return mCurrentDisplayMode; }
    // Changes with every new display; cameras and the renderer compare it to notice one.
    int32_t GetDisplayStamp() const { return mDisplayStamp; }

    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene) { mScene = scene; }
    Renderer* GetRenderer() const { return mRenderer; }
    void SetRenderer(Renderer* renderer) { mRenderer = renderer; }
    Ground* GetGround() const { return mGround; }
    // The World owns the ground from here on and destroys it at shut-down.
    void SetGround(Ground* ground) { mGround = ground; }
    MouseDevice* GetMouseDevice() const { return mMouseDevice; }
    void SetMouseDevice(MouseDevice* device) { mMouseDevice = device; }

    OrbitCamera* GetCurrentCamera() const { return mCurrentCamera; }
    void SetCurrentCamera(OrbitCamera* camera) { mCurrentCamera = camera; }

    // The key-state table: one byte per virtual key (only the low 8 bits of the key count).
    void PressKey(int32_t key);
    void ReleaseKey(int32_t key);
    int32_t IsKeyDown(int32_t key) const;

    int32_t GetTimeOfDay() const { return mSettings.timeOfDay; }
    void SetTimeOfDay(int32_t seconds) { mSettings.timeOfDay = seconds; }

    // Draw the 3D scene this frame: only when a ground exists.
    void RequestSceneDraw();
    void SkipSceneThisFrame() { mDrawScene = 0; }
    int32_t IsSceneDrawRequested() const { return mDrawScene; }
    // Called once per turn by modal loops and window drawing; nothing to do.
    void Idle() {}

    // Texture memory: the device's figure at start and now, and the three overrides of the
    // developer menu (indices into the memory table).
    void RememberTextureMemory();
    int32_t UpdateTextureMemory();
    void SetForcedTotalMemory(int32_t index);
    void SetForcedInterfaceMemory(int32_t index);
    void SetForcedFreeMemory(int32_t index);
    int32_t GetTotalTextureMemory() const;
    int32_t GetFreeTextureMemory() const;
    int32_t GetInterfaceTextureMemory() const;
    // What the device reports as available texture memory now (the display layer asks it).
    int32_t QueryDeviceTextureMemory() const;

    void BuildSinCosTables();
    // Whole-degree lookups, 0..359.
    float Sin(int32_t degrees) const { return mSine[degrees]; }
    float Cos(int32_t degrees) const { return mCosine[degrees]; }

    // Once per 3D frame: records the frame's milliseconds and, with the monitor on, the average.
    void MeasureFrameTime();
    float GetAverageFrameTime() const { return mAverageFrameTime; }

    int32_t IsAntialiasingOn() const { return mSettings.antialiasing && introCounter == 0; }
    int32_t GetDefaultRefreshFlag() const { return mSettings.defaultRefresh; }
    Font* GetFont(int32_t slot) const { return slot >= 0 && slot < 3 ? mFonts[slot] : nullptr; }

    int32_t particleFrameCounter = 0; // read and advanced by the particle code
    int32_t frameRateMonitor = 0;     // 0 off; when on the frame-time average is computed
    int32_t cullingDisplay = 0;       // 0 normal, 1 facing polygons, 2 back-facing polygons
    int32_t cellSize = 92;            // world units
    int32_t groundFilteringOff = 0;   // 0: bilinear filtering of the ground textures
    int32_t drawInterface = 1;        // the interface is drawn
    int32_t introCounter = 0;         // above 0 while the intro runs; antialiasing stays off
    int32_t fatalError = 0;           // set by FatalError: controls count as hidden and disabled
    int32_t shadowMapSize = 0;        // 0 off, else the size of the shadow maps (detail channel 10)
    // Renderer capabilities, filled by the renderer when it sets the device up.
    int32_t hasTextureCompression = 0;
    int32_t hasShaders = 0;

private:
    // Clears every field: no services, no pointers, started flag 0.
    void Reset();

    Renderer* mRenderer;
    Scene* mScene;
    Ground* mGround;
    MouseDevice* mMouseDevice;
    uint8_t* mKeyTable;
    OrbitCamera* mCurrentCamera;
    DisplayMode* mDisplayModes;
    int32_t mDisplayModeCount;
    int32_t mDesktopWidth;
    int32_t mDesktopHeight;
    int32_t mDisplayWidth;
    int32_t mDisplayHeight;
    uint8_t mDrawScene;
    PtrList* mDrawLists[2];
    int32_t mTextureMemoryAtStart;
    int32_t mTextureMemoryNow;
    float mSine[360];
    float mCosine[360];
    Font* mFonts[3];
    int32_t mStarted;
    int32_t mCurrentDisplayMode;
    int32_t mDisplayStamp;
    uint8_t mFullscreen;
    float mAverageFrameTime;
    uint32_t mFrameTimeLastTick;
    uint32_t mFrameCounter;
    int32_t mFrameTimes[256];
    EngineSettings mSettings;
};

extern World* gptWorld;

// The window title buffer of the engine and its icon resource number, set by the program entry.
extern char gszWindowTitle[256];
extern int32_t giWindowIcon;
