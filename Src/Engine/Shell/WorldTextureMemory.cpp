// The device's texture memory as the World reports it, and the texture statistics. The textures'
// chain comes with the textures, so the statistics count none yet.
#include "Engine/Shell/World.h"

#include "Engine/Core/DebugLog.h"
#include "Platform/Gfx/Gfx.h"

#include <algorithm>

namespace {

// The figure when the driver does not tell: a graphics card of the size the game was made for.
constexpr int32_t kDefaultTextureMemory = 64 * 1048576;
// The figures are 32-bit: a larger card counts as this much.
constexpr int64_t kMostTextureMemory = 2047 * int64_t(1048576);

// The device whose missing figure was logged last: once per device.
const GfxDevice* gLoggedDevice = nullptr;

} // namespace

int32_t World::QueryDeviceTextureMemory() const
{
    const uint32_t bytes = deviceFacts.device ? deviceFacts.device->GetAvailableTextureMem() : 0;
    if (bytes == 0) {
        if (deviceFacts.device && deviceFacts.device != gLoggedDevice) {
            gLoggedDevice = deviceFacts.device;
            LogLine("Texture memory unknown to the driver; taken as this many bytes:", kDefaultTextureMemory);
        }
        return kDefaultTextureMemory;
    }
    return int32_t(std::min<int64_t>(bytes, kMostTextureMemory));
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
