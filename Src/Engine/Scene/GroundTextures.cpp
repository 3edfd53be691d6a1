// Stand-in: the terrain's textures and weather sounds. Slots are taken in the order the real
// groups take them (water in slot 0, the 16 colour-map tiles, then the ground textures), so the
// group indexes have their usual values, but every slot holds no texture; the colour map (and so
// its lock, which gives no pixels), the ground, ocean, shoreline, river and raindrop textures, the
// water render target and the weather sounds come with the terrain textures.
#include "Engine/Scene/Ground.h"

int32_t Ground::LoadTextureSlot(const char*)
{
    if (mTextureSlotCount >= kTextureSlots)
        return -1;
    mTextures[mTextureSlotCount] = nullptr;
    return mTextureSlotCount++;
}

void Ground::CreateWaterTexture()
{
    for (Texture*& slot : mTextures)
        slot = nullptr;
    mTextureSlotCount = 0;
    LoadTextureSlot("Water");
}

void Ground::LoadColorMap(const char*, int32_t)
{
    mFirstColorMapSlot = LoadTextureSlot("memory bitmap");
    for (int32_t tile = 1; tile < 16; ++tile)
        LoadTextureSlot("memory bitmap");
}

void Ground::LoadWaterTextures() {}

void Ground::CreateWaterTarget(int32_t) {}

int32_t Ground::LoadRaindrops()
{
    return mFirstRaindropSlot;
}

void Ground::SetWaterTargetSize(int32_t pixels)
{
    mWaterTargetSize = pixels;
    CreateWaterTarget(pixels);
}

void Ground::CreateWeatherSounds() {}

void Ground::ReleaseWeatherSounds() {}

void Ground::ReleaseTextures()
{
    for (Texture*& slot : mTextures)
        slot = nullptr;
    mTextureSlotCount = 0;
}

void Ground::FreeOverlayTexture() {}

uint32_t* Ground::LockColorMap(float, float, float, float, int32_t& width, int32_t& height)
{
    width = height = 0;
    return nullptr;
}

void Ground::UnlockColorMap(int32_t) {}
