#pragma once
// The engine main object: main window, display modes, engine settings, scene, terrain of the loaded
// world, input, key-state table, camera pointer and the 2D draw queue.

#include <cstdint>

class Font;
class Ground;
class OrbitCamera;
class Scene;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Starts the engine; width and height -1 take the engine settings' display size.
    int32_t Startup(int32_t width, int32_t height);
    void Shutdown();

    void PresentFrame();
    void RequestSceneDraw() { mSceneDrawRequested = 1; }
    int32_t IsFullscreen() const { return mFullscreen; }

    OrbitCamera* GetCurrentCamera() const { return mCurrentCamera; }
    void SetCurrentCamera(OrbitCamera* camera) { mCurrentCamera = camera; }

    Scene* GetScene() const { return mScene; }
    void SetScene(Scene* scene) { mScene = scene; }
    // The terrain of the loaded world; it registers itself when it is created.
    Ground* GetGround() const { return mGround; }
    void SetGround(Ground* ground) { mGround = ground; }
    // The engine's three fonts (pack fonts 4, 1 and 2); none while the stand-in has no fonts.
    Font* GetFont(int32_t slot) const { return slot >= 0 && slot < 3 ? mFonts[slot] : nullptr; }
    // Changes with every new display; cameras and the renderer compare it to notice one.
    int32_t GetDisplayStamp() const { return mDisplayStamp; }

    int32_t GetDisplayWidth() const { return mWidth; }
    int32_t GetDisplayHeight() const { return mHeight; }

    int32_t introCounter = 0;   // raised while the intro video is shown
    int32_t drawInterface = 1;  // the interface is drawn
    int32_t fatalError = 0;     // set by FatalError: controls count as hidden and disabled

private:
    OrbitCamera* mCurrentCamera = nullptr;
    Scene* mScene = nullptr;
    Ground* mGround = nullptr;
    int32_t mDisplayStamp = 0;
    Font* mFonts[3] = {};
    int32_t mSceneDrawRequested = 0;
    int32_t mFullscreen = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mStarted = 0;
};

extern World* gptWorld;

// The window title buffer of the engine and its icon resource number, set by the program entry.
extern char gszWindowTitle[256];
extern int32_t giWindowIcon;
