// The device's texture memory as the World reports it, and the texture statistics over the chain
// of every texture.
#include "Engine/Shell/World.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Render/Texture.h"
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
    // Each texture brings its figures up to date first: the bytes it holds in memory, and the
    // bytes its device texture holds.
    int64_t held = 0, uploaded = 0;
    int32_t textures = 0;
    for (Texture* texture = Texture::GetFirst(); texture; texture = texture->GetNext()) {
        texture->RecountSizes();
        held += texture->heldBytes;
        uploaded += texture->uploadedBytes;
        ++textures;
    }
    if (sizes)
        *sizes = int32_t(std::min<int64_t>(held, INT32_MAX));
    if (secondSizes)
        *secondSizes = int32_t(std::min<int64_t>(uploaded, INT32_MAX));
    if (count)
        *count = textures;
}
