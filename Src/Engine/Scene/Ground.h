#pragma once
// The terrain of the loaded world, registered with the World, which destroys it at shut-down.

#include <cstdint>

class Ground {
public:
    virtual ~Ground();

    int32_t GetSizeX() const { return mSizeX; }
    int32_t GetSizeY() const { return mSizeY; }
    // Draw distances in cells, set by the detail settings.
    void SetObjectDrawDistance(int32_t cells) { mObjectDrawDistance = cells; }
    int32_t GetObjectDrawDistance() const { return mObjectDrawDistance; }
    void SetTerrainDrawDistance(int32_t cells) { mTerrainDrawDistance = cells; }
    int32_t GetTerrainDrawDistance() const { return mTerrainDrawDistance; }
    // Requantises every tree of the chunks that overlap the cell rectangle.
    void RefreshTreeHeights(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

protected:
    int32_t mSizeX = 0;
    int32_t mSizeY = 0;
    int32_t mObjectDrawDistance = 0;
    int32_t mTerrainDrawDistance = 0;
};
