#pragma once
// A game camera to drive: a started headless World (640 x 480 in a window, its scene, key table and
// input queue), a running session on the 33 x 33 map with a test terrain, the camera's key actions
// bound to their default keys, and the camera placed on the terrain as the world map places it.
// Input arrives as the window procedure's events: keys, pointer moves, buttons and the wheel.

#include "Support/CameraKeyBindings.h"
#include "Support/SessionFixture.h"
#include "Support/StartedWorld.h"

#include <cstdint>
#include <functional>

class GameCamera;
class GameSession;
class Scene;
class WorldMap;

class GameCameraFixture {
public:
    // Virtual keys.
    static constexpr int32_t kUp = 0x26, kDown = 0x28, kLeft = 0x25, kRight = 0x27, kShift = 0x10;
    // Where the world map puts the camera on a 33 x 33 map: cell 26 on both axes.
    static constexpr float kStartX = 26.0f * 92.0f, kStartZ = 26.0f * 92.0f;

    // `texts` make the session's language file.
    explicit GameCameraFixture(const LanguageEntries& texts = {});
    ~GameCameraFixture();
    GameCameraFixture(const GameCameraFixture&) = delete;
    GameCameraFixture& operator=(const GameCameraFixture&) = delete;

    GameCamera& Camera() const;
    GameSession& Session() const { return session.Session(); }
    RecordingGameHost& Host() { return session.Host(); }
    // The game folder (the working directory) the session runs in.
    TempFolder& Folder() { return session.Folder(); }
    WorldMap& Map() const;
    Scene& GetScene() const;

    // The terrain's vertex heights from a function of the vertex (column, row); then the camera is
    // placed again (Reset and Init at the start point, distance 768).
    void SetHeights(const std::function<float(int32_t, int32_t)>& height);
    void PlaceCamera();
    // An int32 option of the game settings.
    void SetOption(int32_t offset, int32_t value) { session.SetOption(offset, value); }
    void SetCameraMode(int32_t mode);

    // Input through the window procedure.
    void Key(int32_t virtualKey, bool down);
    // The pointer at a fraction of the screen, with the buttons held.
    void PointerTo(float x, float y);
    void Button(int32_t platformButton, bool down);
    void Wheel(int32_t notches);

    // What the scene's terrain pick finds: the ground (at `height`) under a screen point, or
    // nothing when that misses.
    void PickGround(float x, float y, float height);
    void PickNothing();

    // One camera update after `ms` milliseconds; n such frames.
    void Frame(uint32_t ms = 20, int32_t forced = 0);
    void Frames(int32_t count, uint32_t ms = 20);
    void AdvanceMs(uint32_t ms) { session.AdvanceMs(ms); }
    uint32_t Now() const { return session.Now(); }

private:
    uint32_t mHeld = 0; // the platform's held flags of the pointer
    float mPointerX = 0.5f, mPointerY = 0.35f;

    StartedWorld world{640, 480, false};
    SessionFixture session;
    CameraKeyBindings bindings;
};

// Distances within float rounding of world units.
constexpr float kUnits = 0.01f;
