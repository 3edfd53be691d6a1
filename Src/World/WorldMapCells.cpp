// The world map's economy zones as world objects stand on them: one zone for each block of 4 × 4
// cells ((size + 2) / 4 a side), row by row.
#include "World/WorldMap.h"

#include "Engine/Core/MapUnits.h"
#include "Engine/Core/Memory.h"
#include "World/EconomyZone.h"

EconomyZone* WorldMap::GetEconomyZone(int32_t zoneX, int32_t zoneY)
{
    if (!mZones || zoneX < 0 || zoneY < 0 || zoneX >= mZonesX || zoneY >= mZonesY)
        return nullptr;
    return &mZones[zoneY * mZonesX + zoneX];
}

void WorldMap::AllocateZones()
{
    FreeZones();
    const int32_t zonesX = mSizeX > 0 ? (mSizeX + 2) / MapUnits::kZoneCells : 0;
    const int32_t zonesY = mSizeY > 0 ? (mSizeY + 2) / MapUnits::kZoneCells : 0;
    if (zonesX <= 0 || zonesY <= 0)
        return;
    mZones = static_cast<EconomyZone*>(AllocateMemory(zonesX * zonesY * int32_t(sizeof(EconomyZone))));
    if (!mZones)
        return;
    mZonesX = zonesX;
    mZonesY = zonesY;
    for (int32_t zy = 0; zy < zonesY; ++zy)
        for (int32_t zx = 0; zx < zonesX; ++zx)
            mZones[zy * zonesX + zx] = {zx, zy};
}

void WorldMap::FreeZones()
{
    FreeAndNull(mZones);
    mZonesX = mZonesY = 0;
}
