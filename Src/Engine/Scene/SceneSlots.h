#pragma once
// Slots through which the scene model reaches what the layers above it own (the engine's settings
// and the 3D scene) without depending on them. The higher layer fills them; an empty slot is not
// called and reads as off.

#include <cstdint>

class Font;
class Ground;
class LabelCanvas;
class ModelInstance;
class WorldEffect;

// The engine main object keeps the terrain of the loaded world: a terrain reports itself when it is
// created and when it goes.
extern void (*gpfnTerrainCreated)(Ground* terrain);
extern void (*gpfnTerrainDestroyed)(Ground* terrain);
// The engine main object's terrain, or null.
extern Ground* (*gpfnEngineTerrain)();
// One of the engine's three fonts (0 large, 1 small, 2 the cursor's), or null.
extern Font* (*gpfnEngineFont)(int32_t slot);
// The size of the display in pixels, and its stamp, which changes with every new display.
extern void (*gpfnDisplaySize)(int32_t& width, int32_t& height);
extern int32_t (*gpfnDisplayStamp)();
// The engine option "Show midpoint info": track sections give their centre as a label.
extern int32_t (*gpfnShowTrackMidpoints)();
// The 3D scene notes that a tree type changed, so that its tree pass picks the new models.
extern void (*gpfnTreeTypeChanged)();

// The engine settings the world objects read: the level-of-detail information shown as their debug
// labels (0 none, 1 the level, 2 level, triangles and size), the object level of detail forced on
// every object (-1 none), and whether the World shows labels at all.
extern int32_t (*gpfnLodInformation)();
extern int32_t (*gpfnObjectLodOverride)();
extern int32_t (*gpfnLabelsShown)();
// Where the labels of world objects are projected and drawn (the renderer's 2D pass), or null.
extern LabelCanvas* (*gpfnLabelCanvas)();
// A new particle effect of a kind (1..14) on a world object, made by the game's particle system,
// or null (no such kind, or no particle system).
extern WorldEffect* (*gpfnCreateParticleEffect)(ModelInstance* owner, int32_t kind, float scale, int32_t flags,
                                                int32_t listed);
