// Stand-in for the device's texture figures: the renderer's texture chain and its memory queries
// come with the renderer, so no texture is counted and the device reports no texture memory.
#include "Engine/Shell/World.h"

int32_t World::QueryDeviceTextureMemory() const
{
    return 0;
}

void World::GetTextureStatistics(int32_t* sizes, int32_t* secondSizes, int32_t* count) const
{
    if (sizes)
        *sizes = 0;
    if (secondSizes)
        *secondSizes = 0;
    if (count)
        *count = 0;
}
