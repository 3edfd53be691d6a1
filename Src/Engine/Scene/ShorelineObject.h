#pragma once
// Stand-in: the shoreline object of one terrain chunk knows its chunk only; the shore and river
// strips it builds, joins, welds and emits come with the shoreline code.

#include <cstdint>

class Ground;

class ShorelineObject {
public:
    ShorelineObject(Ground* ground, int32_t firstCellX, int32_t firstCellY)
        : mGround(ground), mFirstCellX(firstCellX), mFirstCellY(firstCellY)
    {
    }

    // Remakes the chunk's strips from the terrain's flow and vertex records.
    void Rebuild() {}

    int32_t GetFirstCellX() const { return mFirstCellX; }
    int32_t GetFirstCellY() const { return mFirstCellY; }

private:
    Ground* mGround;
    int32_t mFirstCellX;
    int32_t mFirstCellY;
};
