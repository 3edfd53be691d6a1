// Stand-in: the terrain's block of a saved game holds only its head (tag 11001, version 3002 and
// the grid size), and reading it makes a flat terrain of that size. The heights, the per-vertex
// layers, the trees and the colour-map image beside the save come with the terrain save block.
#include "Engine/Scene/Ground.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"

#include <initializer_list>

namespace {

constexpr int32_t kTagTerrain = 11001;
constexpr int32_t kTerrainBlockVersion = 3002;

} // namespace

int32_t Ground::SaveBlock(int32_t slot, const char*, int32_t)
{
    int32_t written = WriteStreamTag(slot, kTagTerrain);
    for (int32_t value : {kTerrainBlockVersion, mSizeX, mSizeY})
        written += WriteStream(slot, &value, 4);
    return written;
}

int32_t Ground::LoadBlock(int32_t slot, const char* colorMapName)
{
    int32_t read = SkipStreamTag(slot, 1);
    RunLoadingPump();
    Clear();
    RunLoadingPump();
    int32_t head[3] = {};
    read += ReadStream(slot, head, int32_t(sizeof head));
    RunLoadingPump();
    // A size the grid cannot hold is a damaged block.
    if (read != 16 || head[1] < 1 || head[2] < 1 || head[1] > kMaxCells || head[2] > kMaxCells)
        return -1;
    Create(head[1], head[2], colorMapName);
    return read;
}
