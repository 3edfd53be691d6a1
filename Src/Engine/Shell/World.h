#pragma once
// The engine main object: main window, display modes, engine settings, scene, terrain of the loaded
// world, the mouse device, key-state table, camera pointer, fonts, sine and cosine tables and the
// frame-time ring. One instance (gptWorld), made by the application; World::Startup creates the
// engine-wide services in a fixed order and World::Shutdown removes them in a fixed order.

#include "Engine/Core/MapUnits.h"
#include "Engine/Shell/EngineSettings.h"

#include <cstdint>

class Font;
class GfxDevice;
class Ground;
class MouseDevice;
class OrbitCamera;
class Renderer;
class Scene;
class Texture;
class DrawQueue;
struct DrawCommand;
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

    // Display modes: the adapter's list (kept modes only), the desktop mode and the choice.
    void EnumerateDisplayModes();
    int32_t GetDisplayModeCount() const { return mDisplayModeCount; }
    // Width, height and bits of a listed mode; false for an index outside the list.
    bool GetDisplayModeSize(int32_t index, int32_t& width, int32_t& height, int32_t& bits) const;
    // Of the current mode; refresh is 0 while the default-refresh option is on. Outputs may be null.
    void GetDisplayMode(int32_t& width, int32_t& height, int32_t* bits = nullptr, int32_t* refresh = nullptr,
                        int32_t* multisample = nullptr) const;
    const DisplayMode* GetDisplayModes() const { return mDisplayModes; }
    int32_t GetDesktopWidth() const { return mDesktopWidth; }
    int32_t GetDesktopHeight() const { return mDesktopHeight; }
    // Windowed sizes too large for the desktop come down to a standard size.
    void SnapResolution(int32_t& width, int32_t& height) const;
    // Index of the chosen mode; the three values are replaced by the mode's.
    int32_t ChooseDisplayMode(int32_t& width, int32_t& height, int32_t& colourBits);

    // The main window and the display made on it: device frame, mouse device, scene.
    void CreateMainWindow(int32_t x, int32_t y, int32_t modeIndex, int32_t fullscreen);
    void OpenDisplay(int32_t fullscreen, int32_t modeIndex);
    // Takes the display down: with `final` the scene too, else only what belongs to the device.
    void CloseDisplay(int32_t final);
    // Closes (keeping the scene) and opens again; mode -1 keeps the current. Writes engine.cfg.
    void ReopenDisplay(int32_t fullscreen, int32_t modeIndex);
    // Re-creates the display when the size, the full-screen state (-1: the current) or the
    // antialiasing wanted changed; with `store` the size goes into the settings. Writes engine.cfg.
    void ChangeDisplayMode(int32_t width, int32_t height, int32_t fullscreen, int32_t store);
    int32_t CanAntialias() const;
    void SetAntialiasing(int32_t on);
    void SetDefaultRefreshFlag(int32_t on);
    // Draws and presents one frame, then empties the 2D lists.
    void PresentFrame();
    // Where the client area lies on the screen: the window's outer corner plus the decoration.
    void GetWindowOffset(int32_t& x, int32_t& y) const;
    // The window was moved so that its client area is at (x, y).
    void OnWindowMoved(int32_t clientX, int32_t clientY);
    void GetWindowPosition(int32_t& x, int32_t& y) const { x = mWindowX; y = mWindowY; }
    void SetWindowPosition(int32_t x, int32_t y) { mWindowX = x; mWindowY = y; }
    int32_t IsWindowShown() const { return mWindowShown; }
    int32_t HasMainWindow() const { return mMainWindow; }
    int32_t IsFullscreen() const { return mFullscreen; }
    void SetFullscreenState(int32_t fullscreen) { mFullscreen = uint8_t(fullscreen ? 1 : 0); }
    int32_t GetDisplayWidth() const;
    int32_t GetDisplayHeight() const;
    int32_t GetCurrentDisplayMode() const { return mCurrentDisplayMode; }
    // Changes with every new display; cameras and the renderer compare it to notice one.
    int32_t GetDisplayStamp() const { return mDisplayStamp; }
    // The antialiasing the current display was made with (set when the frame is made).
    int32_t GetAntialiasingState() const { return mAntialiasingState; }

    // The 2D draw queue (null before start-up). Each Add returns the command, or null when the
    // queue is full and the command was dropped. What the overlay pass reads of the words
    // (Engine/Render/Draw2D.h fills them): a quad's option is its depth and its second option its
    // brightness (1 normal), both as float bits; a free quad's corners are three points and the
    // depth, its further values three brightnesses (float bits); a clip rectangle is x, y,
    // width, height.
    DrawQueue* GetDrawQueue() const { return mDrawQueue; }
    DrawCommand* AddQuad(float x, float y, float width, float height, uint32_t colour, int32_t option,
                         const Texture* texture, float left, float top, float right, float bottom, int32_t option2);
    DrawCommand* AddText(const char* text, float x, float y, float width, float height, uint32_t colour,
                         int32_t option, Font* font, int32_t value);
    DrawCommand* AddFreeQuad(const float corners[7], const int32_t colours[3], const Texture* texture,
                             const float texCoords[6], const int32_t further[3]);
    DrawCommand* PushClipRect(float x, float y, float width, float height);
    DrawCommand* PopClipRect();
    void MarkDrawLayer();
    void ClearDrawLists();
    int32_t GetDrawCommandCount() const;
    // The blend mode given to the commands queued from now on (low four bits): 0 draws them
    // without alpha test and blending; 1, the default, with.
    void SetBlendMode(uint8_t mode) { mBlendMode = mode; }
    void SetGamma(float gamma);
    // Sums over the program's textures: sizes, second size figures and count. Outputs may be null.
    void GetTextureStatistics(int32_t* sizes, int32_t* secondSizes, int32_t* count) const;

    // Screenshots: only in full screen. The front buffer is the last presented frame.
    bool CopyFrontBuffer(uint32_t* destination, int32_t x, int32_t y, int32_t rowStep);
    int32_t TakeScreenshot(int32_t hideInterface);
    int32_t TakeTiledScreenshot();

    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene) { mScene = scene; }
    Renderer* GetRenderer() const { return mRenderer; }
    void SetRenderer(Renderer* renderer) { mRenderer = renderer; }
    Ground* GetGround() const { return mGround; }
    // The World owns the ground from here on and destroys it at shut-down.
    void SetGround(Ground* ground) { mGround = ground; }
    MouseDevice* GetMouseDevice() const { return mMouseDevice; }
    void SetMouseDevice(MouseDevice* device) { mMouseDevice = device; }

    // The current camera (the camera type keeps it).
    OrbitCamera* GetCurrentCamera() const;
    void SetCurrentCamera(OrbitCamera* camera);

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
    // What the device reports as available texture memory now.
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
    // Puts a font in one of the three places that start-up fills from the packs (shut-down
    // releases whatever they hold).
    void SetFont(int32_t slot, Font* font)
    {
        if (slot >= 0 && slot < 3)
            mFonts[slot] = font;
    }

    int32_t particleFrameCounter = 0; // read and advanced by the particle code
    int32_t gameTimeCounter = 0;      // the game clock in half minutes, set with the clock
    int32_t frameRateMonitor = 0;     // 0 off; when on the frame-time average is computed
    int32_t cullingDisplay = 0;       // 0 normal, 1 facing polygons, 2 back-facing polygons
    int32_t cellSize = MapUnits::kCellSize;            // world units
    int32_t groundFilteringOff = 0;   // 0: bilinear filtering of the ground textures
    int32_t drawInterface = 1;        // the interface is drawn
    int32_t showLabels = 1;           // world objects show their labels
    int32_t introCounter = 0;         // above 0 while the intro runs; antialiasing stays off
    int32_t fatalError = 0;           // set by FatalError: controls count as hidden and disabled
    int32_t shadowMapSize = 0;        // 0 off, else the size of the shadow maps (detail channel 10)
    int32_t noShadowTexture = 0;      // no shadow texture and no shadow grid
    int32_t shadowDepth = 0;          // the terrain's depth goes into the shadow texture first
    // Renderer capabilities, filled by the renderer when it sets the device up.
    int32_t hasTextureCompression = 0; // compressed textures in use
    int32_t hasShaders = 0;            // vertex shaders on
    int32_t hideGroundDetail = 0;      // no ground detail layers
    int32_t treesHidden = 0;           // the scene draws no trees (the player's switch)
    int32_t twoLayerTerrain = 1;       // the ground's second layer is drawn (set by the scene's stage check)
    int32_t convertTo16Bit = 1;        // textures go 16-bit without compressed textures (off while the terrain builds its own)
    int32_t ditherTextures = 1;        // the 16-bit conversion of new textures carries the lost bits on
    // Render targets may be made (the terrain's water); cleared when the device refuses one.
    int32_t renderTargetSupport = 1;
    int32_t renderTargetUse = 1;      // the scene draws into render targets
    // The other facts of the device the renderer made (cleared with the device).
    struct DeviceFacts {
        int32_t hardwareTransformAndLight;
        int32_t alphaTestGreaterEqual;
        int32_t dot3;
        int32_t fullscreenGamma;
        int32_t maxTextureWidth, maxTextureHeight;
        int32_t effectiveMaxTextureWidth, effectiveMaxTextureHeight;
        int32_t textureFormat;        // 21, 26 or 25
        int32_t colour16;
        int32_t depth16;
        int32_t multisampling;
        GfxDevice* device;
    } deviceFacts = {};
    int32_t swapEffectChoice = 2;     // the full-screen swap effect: flip

private:
    // Clears every field: no services, no pointers, started flag 0.
    void Reset();
    // The next command of the 2D queue with the current blend mode; null when dropped.
    DrawCommand* QueueCommand(uint8_t kind, const Texture* texture);

    Renderer* mRenderer;
    Scene* mScene;
    uint8_t mOwnsScene;       // the scene was made by OpenDisplay
    Ground* mGround;
    MouseDevice* mMouseDevice;
    uint8_t* mKeyTable;
    DisplayMode* mDisplayModes;
    int32_t mDisplayModeCount;
    int32_t mDesktopWidth;
    int32_t mDesktopHeight;
    int32_t mDesktopBits;
    int32_t mDesktopRefresh;
    uint8_t mDrawScene;
    DrawQueue* mDrawQueue;
    uint8_t mBlendMode;
    uint8_t mMainWindow;      // the main window exists
    uint8_t mWindowShown;
    uint8_t mAntialiasingState;
    int32_t mWindowX;         // outer corner of the window
    int32_t mWindowY;
    int32_t mDisplayOpenCount;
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
