#include "Engine/Scene/SceneSlots.h"

int32_t (*gpfnShowTrackMidpoints)() = nullptr;
void (*gpfnTreeTypeChanged)() = nullptr;
void (*gpfnTerrainCreated)(Ground* terrain) = nullptr;
void (*gpfnTerrainDestroyed)(Ground* terrain) = nullptr;
Ground* (*gpfnEngineTerrain)() = nullptr;
Font* (*gpfnEngineFont)(int32_t slot) = nullptr;
void (*gpfnDisplaySize)(int32_t& width, int32_t& height) = nullptr;
int32_t (*gpfnDisplayStamp)() = nullptr;
int32_t (*gpfnLodInformation)() = nullptr;
int32_t (*gpfnObjectLodOverride)() = nullptr;
int32_t (*gpfnLabelsShown)() = nullptr;
LabelCanvas* (*gpfnLabelCanvas)() = nullptr;
WorldEffect* (*gpfnCreateParticleEffect)(ModelInstance*, int32_t, float, int32_t, int32_t) = nullptr;
