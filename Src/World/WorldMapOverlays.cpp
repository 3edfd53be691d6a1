// Stand-in: the world map's overlays, its ground texture and the terrain rebuild. The map keeps
// the camera-far flag and the values the detail settings give it, but draws no overlay and no
// grid information, tints no ground texture and makes no terrain anew.
#include "World/WorldMap.h"

#include "World/GameCamera.h"

void WorldMap::DrawOverlay() {}

void WorldMap::ClearOverlay()
{
    mMapOverlayMode = 0;
    mGridShown = 0;
    for (int32_t& edge : mMapOverlayRect)
        edge = -1;
}

void WorldMap::GetOverlayText(int32_t, int32_t, int32_t, int32_t, int32_t) {}

void WorldMap::UpdateCameraFarFlag()
{
    // The overlays' far-grid counters follow the flag when the overlays exist.
    if (!gptGameCamera)
        return;
    float x, y, z;
    gptGameCamera->GetEye(x, y, z);
    mCameraFar = y > 12000.0f ? 1 : 0;
}

void WorldMap::SetDistanceValue(int32_t index, float value)
{
    mDistanceValues[index == 0 ? 0 : 1] = value;
}

float WorldMap::GetDistanceValue(int32_t index) const
{
    return mDistanceValues[index == 0 ? 0 : 1];
}

void WorldMap::SetTerrainValue(int32_t channel, int32_t value)
{
    mTerrainValues[channel == 6 ? 0 : 1] = value;
}

int32_t WorldMap::GetTerrainValue(int32_t channel) const
{
    return mTerrainValues[channel == 6 ? 0 : 1];
}

void WorldMap::RebuildTerrain() {}

void WorldMap::RefreshEditedGroundTextures() {}
