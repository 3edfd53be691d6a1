// The size of the next new editor map, and whether the file requesters take editor maps.
#include "World/GameSession.h"

#include "World/EditorMapFile.h"
#include "World/GameHost.h"

namespace {

constexpr int32_t kDefaultSide = 320;
// A side the terrain cannot hold (it has one cell more than the map) falls back to 960 cells,
// as a map from a height picture does.
constexpr int32_t kFallbackSide = 960;
constexpr int32_t kMapFileOption = 335;

int32_t gNewMapWidth = kDefaultSide;
int32_t gNewMapHeight = kDefaultSide;

int32_t HoldSide(int32_t side)
{
    if (side < kMinEditorMapSide)
        return kMinEditorMapSide;
    return side > kMaxEditorMapSide ? kFallbackSide : side;
}

} // namespace

void SetNewEditorMapSize(int32_t width, int32_t height)
{
    gNewMapWidth = HoldSide(width);
    gNewMapHeight = HoldSide(height);
}

void GetNewEditorMapSize(int32_t& width, int32_t& height)
{
    width = gNewMapWidth;
    height = gNewMapHeight;
}

bool UsesMapFiles()
{
    return GetGameHost().IsEditorMode() && GetGameHost().ReadGameOption(kMapFileOption) != 0;
}
