#pragma once
// Stand-in: the 3D scene keeps only the values that the scene model, the sound system and the
// day-light table read and write (the frame stamp, the redraw requests and interval, the orbit
// camera's height ceiling, the object under the pointer, the pass nesting that scales the objects'
// level of detail, the active sound emitters and nearby objects with the sound range, the time of
// day, the sun time and the weather intensity), the renderer it owns with the light table kept
// there, and a frame that only clears to the time-of-day fog colour (SceneRenderer.cpp); the
// scene's passes, models and picking come later.

#include "Engine/Core/PtrList.h"
#include "Engine/Render/StageState.h"

#include <cstdint>

class Ground;
class ModelInstance;
class OrbitCamera;
class Renderer;
class Texture;
struct DrawCommand;
struct DrawList;

class Scene {
public:
    static constexpr int32_t kLightSteps = 144;
    // While the device is lost the frame waits on the window this long at a time.
    static constexpr int32_t kLostDeviceWaitMs = 50;

    // Takes the white texture of untextured 2D drawing from the resource cache.
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The renderer the scene owns, made with its device and buffers for the current display.
    void CreateRenderer();
    // Destroys and frees the renderer; its time-of-day table lives on for the next.
    void DestroyRenderer();
    Renderer* GetRenderer() const { return renderer; }
    // Whether a frame can be drawn now: while the device is lost it waits on the window (a quit
    // request ends the wait) and the frame is skipped; a device that can be made again is made
    // again with a new renderer.
    bool PrepareDevice();
    // The 3D frame: the time-of-day light and a target cleared to the fog colour, presented.
    void RenderFrame();
    // The overlay pass (OverlayPass.cpp): draws the World's 2D queue, texture by texture and layer
    // by layer, then the untextured commands. With `present` it is a frame of its own (a frame
    // without the 3D view), begun and presented here; the next such frame starts cleared.
    void RenderOverlay(int32_t present);
    // The 2D states: transforms, no culling, lighting or fog, the material, blending by the
    // settings, the alpha test, depth testing and the coloured vertex stream.
    void Apply2DStates();
    // The stage-state sets of the 2D pass (textured, and untextured over the white texture),
    // captured once per renderer.
    void CreateStageSets();
    // Room for n vertices in the coloured vertex buffer, from the write position on, or from its
    // start (with fresh storage) when they would not fit; FlushVertices draws what was written
    // since (when asked) and closes the buffer.
    void* ReserveVertices(int32_t n);
    void FlushVertices(int32_t draw);

    // Marks the scene changed so that the next frame redraws in full.
    void RequestRedraw() { fullRedraw = 1; }
    // The 3D view is redrawn only every n frames (n at least 1) unless a redraw is asked for.
    void SetRedrawInterval(int32_t frames) { redrawInterval = frames < 1 ? 1 : frames; }
    // Shifts the projection for one tile of a tiled screenshot (0, 0: normal) and redraws in full.
    void SetTileOffset(float x, float y)
    {
        tileOffsetX = x;
        tileOffsetY = y;
        fullRedraw = 1;
    }

    // The sectors of the square of `radius` cells around the cell (column, row) become audible;
    // their emitters play, the others stop. Called once per frame with the view centre.
    void UpdateSoundSectors(int32_t column, int32_t row, int32_t radius, Ground* ground);
    // Starts every listed emitter again (after sound was restarted).
    void RestartEmitters();
    void RemoveEmitter(PtrList::Node* node);

    // The time-of-day light table of the renderer, row 0..143 (clamped): the shader levels
    // (column 0), the fixed-function levels (column 1) and the fog factor of a row. Nothing without
    // a renderer.
    void SetLightTableColour(int32_t row, float ambient, float sun);
    void SetLightTableAmbient(int32_t row, float ambient, float sun);
    void SetLightTableScalar(int32_t row, float fogFactor);
    float GetDayLightValue(int32_t row) const;
    // Applies the time of day and the weather to the renderer's light, fog and default states.
    void UpdateLighting();
    // The light time drives the time of day of the lighting; the sun time places the sun.
    void SetLightTime(int32_t hours, int32_t minutes, int32_t seconds)
    {
        timeOfDay = hours * 3600 + minutes * 60 + seconds;
    }
    void SetSunTime(int32_t hours, int32_t minutes, int32_t seconds)
    {
        sunTime = hours * 3600 + minutes * 60 + seconds;
    }
    // The rain and light of the weather, 0..255.
    void SetWeatherIntensity(int32_t intensity) { weatherIntensity = intensity; }
    int32_t GetWeatherIntensity() const { return weatherIntensity; }
    void GetTimeOfDay(float& hours, float& minutes, float& seconds) const
    {
        hours = float(timeOfDay / 3600);
        minutes = float(timeOfDay / 60 % 60);
        seconds = float(timeOfDay % 60);
    }

    int32_t frameStamp = 0;            // advanced once per frame
    uint8_t fullRedraw = 0;            // force the next frame
    uint8_t refreshRequests[2] = {};   // recompute the view-dependent state next frame (after a load)
    int32_t redrawInterval = 1;
    float heightCeiling = 33700.0f;    // bounds the orbit camera's eye
    ModelInstance* objectUnderPointer = nullptr;
    int32_t nestedPasses = 0;          // above 0 while a nested pass draws
    uint8_t secondaryPass = 0;         // set while the secondary pass draws
    float tileScale = 1.0f;            // 0.3 while a tiled screenshot is taken
    float tileOffsetX = 0.0f;
    float tileOffsetY = 0.0f;
    PtrList activeEmitters;            // sound emitters of the audible square
    PtrList nearbyObjects{1, 100};     // world objects of the audible square
    int32_t soundRange = 32;           // cells: the radius of the audible square
    int32_t timeOfDay = 0;             // seconds of the day that drive the lighting
    int32_t sunTime = 0;               // seconds of the sun's day
    int32_t weatherIntensity = 0;
    Renderer* renderer = nullptr;
    Texture* whiteTexture = nullptr;       // "TextureForTestsWhite", for untextured 2D drawing
    const StageState* stageSet2D = nullptr;         // owned by the renderer
    const StageState* stageSetUntextured = nullptr;
    int32_t colouredWrite = -1;            // the write position in the coloured vertex buffer; -1 empty
    int32_t colouredDrawn = -1;            // drawn up to here

    // ---- The view of a camera as the renderer projects it (off-centre perspective, near plane 8,
    // far plane 65535, over the camera's screen rectangle; 640 x 480 while no display is open), the
    // terrain point under the pointer, and the view values the game camera tunes (SceneView.cpp).
    // The half height of the current camera's view as an angle: how far below the centre of the
    // view a ray through its bottom edge looks.
    float GetProjectionScale() const;
    // The screen position (fractions 0..1) and depth of a world point seen by the World's current
    // camera; 0 when the point is behind the near plane or beyond depth 1, or there is no camera.
    int32_t WorldToScreen(float x, float y, float z, float& screenX, float& screenY, float* depth) const;
    // Where the ray from the camera's eye through a screen point meets the plane y = height; false,
    // with the point untouched, unless the ray goes down by more than 0.05 per unit of length.
    bool PickGroundPlane(const OrbitCamera& camera, float x, float y, float height, float point[3]) const;
    // The terrain point under the pointer in cells and the pick state: 0 nothing, 1 on the map, 2
    // beyond its last cell.
    int32_t GetPickedTile(float& x, float& z) const;
    // The light scale factors of a light channel (0 or 1) for the next lighting update.
    void SetLightScale(int32_t channel, float scale, float second);
    // From the terrain draw distance of the map: max(distance, 60) x 40.48 world units, and how much
    // of that the current view distance leaves (0..1).
    float GetFarDistance(const Ground* map) const;
    float GetFarViewFactor(const Ground* map) const;

    float lightScales[2][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}}; // per channel: scale, second value
    float heightBias = 0.0f;       // added by the terrain pass
    int32_t alphaCutoff = 2;
    float viewDistance = 0.0f;     // world units the current view reaches
    float pickedPoint[3] = {};     // the terrain point under the pointer (world units)
    uint8_t pickState = 0;

private:
    // The 2D commands of one list from an entry up to the next layer break (or the list's end):
    // the entry after the break, or -2 when the list is done.
    int32_t DrawTextureCommands(const Texture* texture, const DrawList& list, int32_t entry, bool layered);
    void BindOverlayTexture(const Texture* texture);
    // Switches to a command's state byte; true when that flushed the batch.
    bool SwitchCommandState(uint8_t state);
    // The vertices of one command into the batch.
    void BuildQuadVertices(const DrawCommand& command);
    void BuildTriangleVertices(const DrawCommand& command);
    // Starts a batch, or closes it and draws it.
    void BeginBatch();
    void EndBatch();

    // The overlay pass's batch: the reserved vertices, how many were written, the state byte
    // bits in force, and each per-texture list's position in the layer being drawn.
    struct OverlayVertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    OverlayVertex* mBatch = nullptr;
    int32_t mBatchCount = 0;
    int32_t mBatchRoom = 0;  // vertices reserved for the batch
    int32_t mBatchNeed = 0;  // the most the rest of the list can take
    uint8_t mBlendOn = 1;
    uint8_t mDepthOn = 1;
    int32_t mListPositions[1024] = {};

    static int32_t Step(int32_t step) { return step < 0 ? 0 : (step >= kLightSteps ? kLightSteps - 1 : step); }
};

// The engine main object's scene: the engine fills the slot while it exists; null while there is
// no scene.
extern Scene* (*gpfnWorldScene)();
inline Scene* GetWorldScene()
{
    return gpfnWorldScene ? gpfnWorldScene() : nullptr;
}
