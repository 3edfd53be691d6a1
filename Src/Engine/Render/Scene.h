#pragma once
// The root of the 3D view: it owns the renderer and the stage-state sets the passes share, keeps
// the time of day, the sky time and the weather level that drive the light, the camera values of
// the current frame, the terrain's patch list and level-of-detail object, the sound lists, the
// pick state and the frame statistics. The frame (SceneFrame.cpp) draws the sky colour, the terrain
// (SceneTerrain.cpp, SceneTerrainMesh.cpp, PatchLod.cpp), the cut-earth walls, the objects, the
// water, track and border strips, the trees and the 2D overlay; the process-wide distance and
// threshold tables are built by the first scene (SceneTables.cpp).

#include "Engine/Core/MathTypes.h"
#include "Engine/Core/PtrList.h"
#include "Engine/Render/StageState.h"
#include "Engine/Render/SunFlare.h"

#include <cstdint>

class Ground;
class LabelCanvas;
struct LitVertex;
class ModelInstance;
class PatchLod;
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
    // When the engine settings ask for it (new settings): spends the request, measures the fill
    // rate twice and keeps the second figure as the hardware speed score, then lets the
    // application configure the graphics by it. The scene's first renderer runs it.
    void MeasureFillRateOnRequest();
    Renderer* GetRenderer() const { return renderer; }
    // Whether a frame can be drawn now: while the device is lost it waits on the window (a quit
    // request ends the wait) and the frame is skipped; a device that can be made again is made
    // again with a new renderer.
    bool PrepareDevice();
    // One frame of the 3D view seen by the camera over the terrain (either may be null: then only
    // the fog-coloured sky and the overlay are drawn), presented (SceneFrame.cpp). Every frame is
    // a normal frame: no reflection frame is drawn yet.
    void RenderFrame(OrbitCamera* camera, Ground* ground);
    // The overlay pass (OverlayPass.cpp): draws the World's 2D queue, texture by texture and layer
    // by layer, then the untextured commands. With `present` it is a frame of its own (a frame
    // without the 3D view), begun and presented here; the next such frame starts cleared.
    void RenderOverlay(int32_t present);
    // The 2D states: transforms, no culling, lighting or fog, the material, blending by the
    // settings, the alpha test, depth testing and the coloured vertex stream.
    void Apply2DStates();
    // The stage-state sets of the 2D pass (textured, and untextured over the white texture) and
    // of the terrain (its layers, its water), captured once per renderer.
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
    // Shifts the projection for one tile of a tiled screenshot (0, 0: normal); the terrain is
    // built again and everything redrawn.
    void SetScreenshotTile(float x, float y)
    {
        tileOffsetX = x;
        tileOffsetY = y;
        fullRedraw = 1;
        terrainDirty = 1;
        forceShadow = 1;
    }
    // The pointer's position in screen fractions, for the terrain pick and the object pass's
    // picking ray; the game session hands it over every frame.
    void SetMousePosition(float x, float y)
    {
        mouseX = x;
        mouseY = y;
    }
    // The per-frame pick value, set by the game session before it hands over the pointer.
    void ResetFramePick(int32_t value) { framePick = value; }
    int32_t framePick = 0;

    // The per-frame tick list: each listed object's Tick runs once in every normal frame, before
    // the objects are drawn. The node is what RemoveTickObject takes back; an object leaves the
    // list before it is destroyed (it may leave from its own Tick).
    PtrList::Node* AddTickObject(ModelInstance* object);
    void RemoveTickObject(PtrList::Node* node);
    void TickObjects();
    PtrList tickObjects;

    // The sectors of the square of `radius` cells around the cell (column, row) become audible;
    // their emitters play, the others stop. Called once per frame with the view centre.
    void UpdateSoundSectors(int32_t column, int32_t row, int32_t radius, Ground* ground);
    // Starts every listed emitter again (after sound was restarted).
    void RestartEmitters();
    // The particle emitters of a drawn object, filed for the particle pass (SceneParticles.cpp).
    void CollectEmitters(ModelInstance* object);
    void DrawParticles(OrbitCamera* camera);
    PtrList particleEmitters;          // collected by the object pass, emptied by the particle pass
    PtrList additiveEmitters;
    // The light glows of drawn objects that shine now, drawn after the particles (SceneGlows.cpp).
    void CollectLightGlows(ModelInstance* object);
    void DrawLightGlows(OrbitCamera* camera);
    PtrList lightGlows;
    // The camera-facing basis of the particles and glows from this frame's view.
    void UpdateBillboard();
    void RemoveEmitter(PtrList::Node* node);

    // The time-of-day light table of the renderer, row 0..143 (clamped): the shader levels
    // (column 0), the fixed-function levels (column 1) and the fog factor of a row. Nothing without
    // a renderer.
    void SetLightTableColour(int32_t row, float ambient, float sun);
    void SetLightTableAmbient(int32_t row, float ambient, float sun);
    void SetLightTableScalar(int32_t row, float fogFactor);
    float GetLightTableValue(int32_t row) const;
    // Applies the time of day and the weather to the renderer's light, fog and default states.
    void UpdateLighting();
    // The time of day drives the light and the sun, the sky time the drift of the clouds: seconds
    // carry into minutes, minutes into hours, and hours wrap at 24. The time of day is the World's
    // too (it is kept in the engine settings).
    void SetTimeOfDay(int32_t hours, int32_t minutes, int32_t seconds);
    void SetSkyTime(int32_t hours, int32_t minutes, int32_t seconds);
    // The rain and cloud of the weather, held to 0..255; returns the value kept.
    int32_t SetWeatherLevel(int32_t level);
    int32_t GetWeatherLevel() const { return weatherLevel; }
    // The level the frame uses: the requested one while the eye is at most 2,000 units high, less
    // above (never below half of it).
    int32_t GetEffectiveWeatherLevel() const { return effectiveWeather; }
    void UpdateEffectiveWeather(float eyeY);
    void GetTimeOfDay(float& hours, float& minutes, float& seconds) const
    {
        hours = float(timeOfDay / 3600 % 24);
        minutes = float(timeOfDay / 60 % 60);
        seconds = float(timeOfDay % 60);
    }
    // Seconds of the day from hours, minutes and seconds, wrapped into 0..86,399.
    static int32_t WrapTimeOfDay(int32_t hours, int32_t minutes, int32_t seconds);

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
    int32_t skyTime = 0;               // seconds of the sky's day (cloud drift)
    int32_t weatherLevel = 0;          // requested, 0..255
    int32_t effectiveWeather = 0;      // what the frame uses, 0..255
    float sunAngle = 0.0f;             // radians, -pi at midnight
    float sunHeight = -1.0f;           // cos(-sun angle): -1 at midnight, +1 at noon
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    uint8_t terrainDirty = 1;          // forces the next terrain build
    uint8_t firstRendererPending = 1;  // the scene's first renderer still to be made
    uint8_t forceShadow = 1;
    uint8_t reflectionFrame = 0;       // 1 while a reflection frame draws
    int32_t terrainStamp = 0;          // the frame stamp of the last terrain build
    int32_t lastLightTime = -1;        // the time and weather of the last light update
    int32_t lastLightWeather = -1;
    // The camera of this frame: eye (world units), unit view direction (eye minus target), its
    // cell, its height as a whole number and above the ground; the previous frame's camera.
    float eye[3] = {};
    float viewDirection[3] = {0.0f, 1.0f, 0.0f};
    int32_t cameraCellX = 0;
    int32_t cameraCellZ = 0;
    int32_t eyeHeight = 0;
    const OrbitCamera* previousCamera = nullptr;
    float builtEye[3] = {};            // the camera of the last terrain build
    float builtTarget[3] = {};
    float objectFarFactor = 1.0f;
    float terrainFarFactor = 1.0f;
    // The ground points under the four screen corners and how far each corner's ray misses the
    // ground toward the horizon.
    float cornerX[4] = {};
    float cornerZ[4] = {};
    float cornerExcess[4] = {};
    // The visible chunks of the last terrain build, nearest first: column, row, colour-map tile
    // and level-of-detail distance value.
    struct VisiblePatch {
        int32_t column, row, tile, distance;
    };
    static constexpr int32_t kMaxVisiblePatches = 8000;
    VisiblePatch* visiblePatches = nullptr;
    int32_t visiblePatchCount = 0;
    PatchLod* patchLod = nullptr;
    float lodFactor = 1.0f;
    float lodFactor2 = 1.0f;
    float lodHeightLimit = 33700.0f;   // the eye height at which the terrain is coarsest
    float lodNearWeight = 1.0f;        // 1 - h^2 of the camera height fraction h
    int32_t lodOffset = 0;             // (int)(185 h^2)
    int32_t terrainVertexCount = 0;    // of the last build
    int32_t waterCount = 0;            // water triangles of the last build (weighted)
    int32_t preparedSizeX = -1;        // the terrain the patch object was made for
    int32_t preparedSizeY = -1;
    int32_t preparedSerial = -1;
    float reflectionRate = 0.0f;       // decaying counts of reflection and normal frames
    float normalRate = 0.0f;
    int32_t treesDrawn = 0;
    int32_t objectsDrawn = 0;
    int32_t reflectionPolygons = 0;    // of the last reflection frame
    // ---- Statistics (RendererStatistics.cpp)
    // The frame's statistics from a frame time in ms: the frame rate alone with `rateOnly`, else
    // the rates, triangles, reflections, trees, objects, terrain batches and time of day.
    void ComposeStatistics(char* out, int32_t capacity, float frameMs, bool rateOnly) const;
    // The texture memory lines and the texture changes of the frame, each when asked for.
    void ComposeMemoryStatistics(char* out, int32_t capacity, bool videoMemory, bool textureChanges) const;
    // Once per frame with the World's frame time (taken afresh every 150 ms): while the World's
    // frame-rate monitor is on, the statistics text is queued at the top right of the screen.
    void DrawStatistics(float frameMs);
    float statisticsFrameMs = 0.0f;    // the frame time shown
    uint32_t statisticsTick = 0;       // when it was taken
    uint8_t waterFiltering = 1;
    Renderer* renderer = nullptr;
    Texture* whiteTexture = nullptr;       // "TextureForTestsWhite", for untextured 2D drawing
    Texture* cutEarthTexture = nullptr;    // "CutEarth", the walls under the map edges
    Texture* territoryMarkerTexture = nullptr; // "TerritoryMarker", the territory borders
    Texture* trackTexture = nullptr;       // "TrackTexture", the track sections
    Texture* particlesTexture = nullptr;   // "ParticlesTexture", the particle sprites
    Texture* lightsTexture = nullptr;      // "LightsTexture", the light glows
    Texture* lensFlareTexture = nullptr;   // "LensFlare", the sun's flare
    Texture* lightningTexture = nullptr;   // "Lightning", the lightning bolts
    Texture* cloudGlowTexture = nullptr;   // "CloudGlow", the clouds lit by lightning

    // ---- The sky models and the selection marker, and where the sky lies in the renderer's static
    // vertex buffer (SceneSky.cpp). The sky's passes are not drawn yet.
    enum SkyPart : int32_t { kSkyDome, kSkySun, kSkyMoon, kSkyStars, kSkyClouds, kSkyParts };
    static constexpr int32_t kSkyVertexCapacity = 6000;
    ModelInstance* skyModels[kSkyParts] = {};
    ModelInstance* selectionModel = nullptr;
    int32_t skyFirstVertex[kSkyParts] = {};
    int32_t skyVertexCount[kSkyParts] = {}; // 0 for a part that is missing or did not fit
    // The sky's vertices one part after the other, each written only where it fits in what is left;
    // a part that does not fit is left out. Nothing without a renderer or a dome.
    void BuildSkyBuffer();
    // The sky of the frame (SceneSkyPasses.cpp): the dome in the fog colour, by night the stars,
    // the sun (whose screen point and occlusion the lens flare takes) and the moon, all around the
    // eye, then the clouds; without depth, before the terrain. Nothing without a dome or with
    // Draw Sky Geometry off.
    void DrawSky(Ground* ground);
    // One or two cloud layers drifting with the sky time, fading with the eye's height.
    void DrawClouds();
    // The sun's flare: its twelve elements along the line from the sun through the screen centre,
    // queued as 2D quads of "LensFlare", each fainter by the sun's occlusion.
    void DrawLensFlare();
    // How much the terrain hides the way from p toward q, 0..255 (255 behind the ground): p is
    // stepped 46 units at a time, at most 512 steps, and is left at the last point.
    static int32_t MeasureTerrainOcclusion(const Ground* ground, float p[3], const float q[3]);
    // The stage sets of the sky (the dome, the stars, the clouds) and of objects by default.
    void CreateSkyStageSets();
    // The orientation of the stars, the sun and the moon at the sun angle, with the model's place.
    static Matrix SkyOrientation(float x, float y, float z, const ModelInstance* model);
    SunFlare sunFlare;
    float cloudAlpha = 0.0f;          // of the last cloud pass
    int32_t skyPartsDrawn = 0;        // bits (1 << part) of the parts the last sky pass drew
    uint8_t twoStageSky = 0;          // the dome's two-texture set can be drawn
    const StageState* stageSetDome = nullptr;
    const StageState* stageSetStars = nullptr;
    const StageState* stageSetClouds = nullptr;
    const StageState* stageSetObjects = nullptr;
    const StageState* stageSet2D = nullptr;         // owned by the renderer
    const StageState* stageSetUntextured = nullptr;
    const StageState* stageSetTerrain = nullptr;    // the colour-map tile times the light, times the ground layer
    const StageState* stageSetWater = nullptr;      // the texture times the texture factor, its alpha
    int8_t terrainSetValid = -1;                    // the device draws the terrain set (-1 not yet asked)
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
    // The light scale factors of the two sky channels for the next lighting update.
    void SetSkyScales0(float scale, float second) { SetSkyScales(0, scale, second); }
    void SetSkyScales1(float scale, float second) { SetSkyScales(1, scale, second); }
    // From the terrain draw distance of the map: max(distance, 60) x 40.48 world units, the eye
    // height above the ground at which the trees have faded out; and how much of the trees the
    // current eye height leaves (0..1, fading from 0.3 of that height).
    float GetTreeFadeHeight(const Ground* map) const;
    float GetTreeFade(const Ground* map) const;

    // ---- Terrain (SceneTerrain.cpp, SceneTerrainMesh.cpp)
    // Makes the patch object anew for a terrain of another size or another instance.
    void PrepareGround(Ground* ground);
    // The ground points under the four screen corners of the current camera view.
    void UpdateViewCorners();
    // The chunk (level shift s) range covered by the view corners and the camera cell.
    void GetViewCellRange(int32_t& minX, int32_t& minZ, int32_t& maxX, int32_t& maxZ, const Ground* ground,
                          int32_t shift) const;
    void CollectVisiblePatches(Ground* ground, int32_t minX, int32_t minZ, int32_t maxX, int32_t maxZ);
    void RefineTerrainPatch(int32_t level, Ground* ground, int32_t column, int32_t row, int32_t endColumn,
                            int32_t endRow);
    void SortVisiblePatches();
    void BuildTerrainMesh(Ground* ground);
    // The terrain of the frame: the ground layers over every batch, then the water over the
    // water triangles.
    void DrawTerrain(Ground* ground);
    // The level-of-detail weights of the camera height.
    void SetLodWeights(float eyeY);
    // The map overlay the ground shows, laid over the terrain of this build (normal frames).
    void DrawMapOverlay(Ground* ground);
    // The four ground detail layers over the ground near the view (normal frames): each layer's
    // texture faded in by the distance from the camera cell and the layer's detail map, gone
    // 1,920 units or more above the ground. Redrawn for an unchanged camera only where a layer
    // showed before (SceneGroundDetail.cpp).
    void DrawGroundDetail(Ground* ground, const OrbitCamera* camera);
    uint8_t groundDetailShown[4] = {};       // the layer had visible vertices at the last camera
    float groundDetailCamera[6] = {};        // target - eye (x, z), target y, eye x, y, z
    int32_t groundDetailVertices = 0;        // drawn in the last frame
    // The positions (x, y, z) of the terrain vertices of the last build, for the map overlay.
    float* terrainPositions = nullptr;
    static constexpr int32_t kMaxTerrainPositions = 65535;
    // The walls of earth under the map edges within 4 cells of the camera, from the terrain of
    // this build down to -1,024, and their drawing (SceneCutEarth.cpp).
    void BuildCutEarth(Ground* ground);
    void DrawCutEarth();
    struct WallVertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    // Room for the four edges of the largest map, one quad per cell.
    static constexpr int32_t kMaxWallVertices = 4 * 6 * 1024;
    WallVertex* wallVertices = nullptr;
    int32_t wallVertexCount = 0;
    int32_t wallEdgeFirst[4] = {};
    int32_t wallEdgeEnd[4] = {};

    // ---- Objects (SceneObjects.cpp)
    // The world objects of the visible chunks within the object draw distance, nearest chunks
    // first, grouped by texture; the picked object is the nearest one the pointer's ray hits.
    // In the shadow mode (1) only the objects flagged for the secondary pass are drawn, without
    // picking, labels, emitters or glows, into the shadow texture.
    void DrawObjects(OrbitCamera* camera, Ground* ground, int32_t mode = 0);
    // The trees of the visible chunks within the terrain draw distance, faded with the eye's
    // height and toward the far end; near blocks as models, far ones from their coarsest mesh
    // (SceneTrees.cpp). The camera is the frame's own, or the sun's while the shadow texture
    // draws them; the blocks are always faded by their distance from the frame's eye, around
    // which the shadow texture lies.
    void DrawTrees(OrbitCamera* camera, Ground* ground);
    // The coloured strips of the visible chunks (SceneStrips.cpp): sea and lake shores (kind 0)
    // or rivers (kind 1), track sections within the track distance, territory borders.
    void DrawWater(Ground* ground, int32_t kind);
    // Track mode 0 draws the frame's track with the sections' labels; mode 1 the shadow
    // texture's, without alpha test or labels, measured from the given camera's eye.
    void DrawTrack(OrbitCamera* camera, Ground* ground, int32_t mode = 0);
    void DrawTerritoryBorders(Ground* ground);
    int32_t stripVerticesDrawn[3] = {}; // water, track, borders of the last frame
    // ---- Side passes (SceneReflection.cpp)
    // Whether this frame should draw the water's reflection first: the camera moved or turned
    // noticeably, the terrain changed, or the slow time rule asks for it. False without water.
    bool UpdateReflectionTrigger(const OrbitCamera* camera, uint32_t tickMs);
    // How dark the shadows are, 0..79: from the sun's height, less under weather and high up.
    int32_t GetShadowStrength() const;
    // The eye's direction angles from its unit direction (target to eye): pitch and heading,
    // both finite whatever the direction (straight down included).
    static void DirectionAngles(const float direction[3], float& pitch, float& heading);
    // The reflection frame: the sky, the terrain and the objects within 52 cells seen through the
    // water's mirror, drawn into the terrain's first texture (a render target with its own depth);
    // false, with nothing drawn, when that texture is not a render target.
    bool DrawReflectionFrame(OrbitCamera* camera, Ground* ground);
    static constexpr int32_t kReflectionObjectCells = 52;
    uint8_t reflectionDrawn = 0;          // the water texture holds a reflection
    int32_t reflectionTextureChanges = 0;
    uint8_t groundTypeTexturing = 1;
    const OrbitCamera* reflectionCamera = nullptr;
    float reflectionEye[3] = {};
    float reflectionPitch = 0.0f;
    float reflectionHeading = 0.0f;
    float reflectionDistance = 0.0f;
    uint32_t reflectionTick = 0;
    int32_t reflectionTime = 0;
    float eyeTargetDistance = 0.0f;

    // ---- Shadows (SceneShadows.cpp)
    // The sun's view changed, or a redraw or a new shadow texture was asked for.
    bool ShadowNeedsRedraw() const;
    // Whether this normal frame draws the shadow texture: shadow maps on, transform in hardware,
    // not switched off, not the first frame and shadows strong enough (above 7); then every n-th
    // frame of the redraw interval, or at once when ShadowNeedsRedraw. Counts the frame.
    bool ShadowTextureDue(int32_t strength);
    // The objects flagged for the secondary pass (and the terrain's depth with the World's shadow
    // depth byte) seen from the sun, into the terrain's shadow texture; false, with nothing drawn,
    // without one.
    bool DrawShadowTexture(OrbitCamera* camera, Ground* ground);
    // Whether the grid darkens the terrain this frame (the same switches, strength above 7).
    bool ShadowGridAllowed(int32_t strength) const;
    // The 28 x 28 vertex grid around the shadow centre, laid over the terrain and mapped onto the
    // shadow texture, rebuilt when the sun's view changed or a redraw was asked for: over the
    // terrain it darkens by the texture's alpha (fading with the distance from the view), into
    // the texture it writes the terrain's depth only.
    void DrawShadowGrid(Ground* ground, bool intoTexture);
    static constexpr int32_t kShadowGridSide = 28;
    static constexpr int32_t kShadowGridIndices = 27 * 27 * 6;
    WallVertex shadowGrid[kShadowGridSide * kShadowGridSide] = {};
    uint16_t shadowGridIndexList[kShadowGridIndices] = {};
    uint8_t shadowGridIndicesBuilt = 0;
    int32_t shadowFrameCounter = 1;
    int32_t shadowPolygons = 0;          // of the last shadow texture
    int32_t shadowTextureChanges = 0;

    // Adds a pick candidate; a full list keeps the nearer ones.
    void AddPickCandidate(ModelInstance* object, float distance);
    // The nearest candidate (the later one among equal distances), null without any.
    ModelInstance* ChoosePickedObject() const;
    // Drops an object that is being destroyed from the candidates and from under the pointer, so
    // a press after it is gone finds nothing of it.
    void ForgetPickedObject(const ModelInstance* object);
    static constexpr int32_t kMaxPickCandidates = 128;
    struct PickCandidate {
        ModelInstance* object;
        float distance;
    };
    PickCandidate pickCandidates[kMaxPickCandidates] = {};
    int32_t pickCandidateCount = 0;
    // The objects' triangles queued in the object vertex buffer this frame, drawn texture by
    // texture.
    struct ObjectDraw {
        ModelInstance* object;
        Texture* texture;
        int32_t first;
        int32_t count;
    };
    static constexpr int32_t kObjectVertexLimit = 65471;
    static constexpr int32_t kMaxObjectDraws = 8192;
    ObjectDraw* objectDraws = nullptr;
    int32_t objectDrawCount = 0;

    float lightScales[2][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}}; // per channel: scale, second value
    float heightBias = 0.0f;       // added by the terrain pass
    int32_t alphaCutoff = 2;
    float eyeAboveGround = 0.0f;   // the eye's height above the ground in this frame
    float pickedPoint[3] = {};     // the terrain point under the pointer (world units)
    uint8_t pickState = 0;
    int32_t pickSteps = 0;         // steps the last terrain pick marched
    int32_t markerShowCount = 0;   // the brush marker shows while above 0
    float markerScale = 1.0f;      // the marker model's scale
    float markerOffset = 32.0f;    // its height above the terrain
    int32_t markerVerticesDrawn = 0; // of the last frame

    // ---- Rain and lightning (SceneWeather.cpp)
    struct LightningBolt {
        int32_t flash;       // frames left of the sky flash
        uint8_t branchLevel; // branch generations this bolt may still spawn
        uint8_t brightness;
        int32_t thunderSlot; // 1..6, -1 none
        int32_t step;        // 0 free, 65 waiting to start, 63..1 growing
        float direction[3];
        float points[64][3]; // 63 the start in the sky
    };
    static constexpr int32_t kBolts = 16;
    LightningBolt bolts[kBolts] = {};
    uint32_t strikeRequest = 0;  // a forced strike (developer key)
    int32_t rainDropsDrawn = 0;  // of the last frame
    // Whether a strike starts: a 15-bit roll against the ms since the last strike at weather level.
    static bool StrikeStarts(int32_t roll, int32_t sinceLastStrike, int32_t level);
    void DrawWeather(Ground* ground);
    // The storm's lightning: the bolts' simulation (outside reflection frames), then their
    // drawing; the flashes fade with every frame that draws the strokes.
    void DrawLightning(Ground* ground);
    // Starts strikes (asked for, or by chance at the level) and grows the bolts by the time passed.
    void StepLightning(Ground* ground, int32_t now);
    // The first free bolt waits to start, with the next thunder clap and its branch generations.
    void StartStrike(int32_t level);
    // A waiting bolt starts in the sky (in front of the camera when asked for) with its clap.
    void PlaceStrike(Ground* ground, LightningBolt& bolt, bool requested);
    // One more segment of bolt b toward the ground, perhaps branching.
    void GrowBolt(Ground* ground, int32_t b);
    // A branch of bolt b from its point n into the first free bolt.
    void BranchBolt(int32_t b, int32_t n, float h);
    static bool IsBoltShown(const LightningBolt& bolt);
    void FadeBoltFlashes();
    // The clouds' glow and the strokes of every bolt shown; true when the strokes were drawn.
    bool DrawBolts(int32_t now);
    void PutBoltGlow(LitVertex*& v, const LightningBolt& bolt) const;
    void PutBoltStroke(LitVertex*& v, const LitVertex* out, const LightningBolt& bolt) const;
    // A new strike's clap: placed under its start at the eye's height, delayed by its distance,
    // pitched at random and played once.
    void StartThunder(Ground* ground, const LightningBolt& bolt);
    // "CloudGlow" (0) and "Lightning" (1), loaded on first use and released with the scene.
    static Texture* LoadWeatherTexture(int32_t which);
    static void ReleaseWeatherTextures();

    // ---- Picking and the brush marker (ScenePicking.cpp)
    // Where the labels of world objects are projected and drawn: the scene's own canvas unless
    // another is set in its place (null puts the scene's own back).
    LabelCanvas* GetLabelCanvas();
    void SetLabelCanvas(LabelCanvas* canvas) { mLabelCanvas = canvas; }

    // Marches the pointer's ray over the terrain: pickedPoint and pickState.
    void PickTerrain(OrbitCamera* camera, Ground* ground);
    void ShowMarker();
    void HideMarker();   // not below 0
    void SetMarkerSize(float size);
    void DrawBrushMarker(OrbitCamera* camera, Ground* ground);
    // The cell information grid (SceneCellInfo.cpp): every grid point of the ground's overlay grid
    // in the view and within its radius of the camera's eye cell (no limit from 1,000) is
    // projected at its height and, when on screen, handed to the ground's GetOverlayText.
    void DrawCellInfo(Ground* ground);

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
    LabelCanvas* mLabelCanvas = nullptr;
    int32_t mListPositions[1024] = {};

    void SetSkyScales(int32_t channel, float scale, float second);
    // A named texture of the game folder; one the folder does not hold is fatal in the pack system.
    static Texture* LoadNamedTexture(const char* name);
    void LoadSkyModels();
    void ReleaseSkyModels();
    static int32_t Step(int32_t step) { return step < 0 ? 0 : (step >= kLightSteps ? kLightSteps - 1 : step); }
};

// The engine main object's scene; null while there is no engine main object or no scene.
Scene* GetWorldScene();
