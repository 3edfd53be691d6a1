// The terrain's texture slots and the groups in them: the water texture or render target in slot
// 0, the 16 colour-map tiles, the five ground textures, 32 ocean frames (bump maps), the shoreline
// and river textures, the water render target and 32 raindrop frames; the animation frame choice
// of the ocean and the rain; and the map overlay the world map paints.
//
// Loaded textures come from the resource cache by name. A game folder without one of them leaves
// its slot empty (the renderer draws an empty stage as white) and says so in the debug log; the
// slot still counts, so the groups keep their places.
#include "Engine/Scene/Ground.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/World.h"
#include "Platform/Os/Os.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int32_t kOceanFrames = 32;
constexpr int32_t kRaindropFrames = 32;
constexpr int32_t kWaterTextureSide = 256;

// Whether the pack system has the levels of a texture of that name.
bool HasTextureFile(const char* name)
{
    const std::string base = std::string(name) + "_A";
    for (const char* extension : {".dds", ".jpg", ".tga"})
        if (gptPackSystem->HasFile(base.c_str(), 0, extension))
            return true;
    return false;
}

GfxDevice* RenderTargetDevice()
{
    if (!gptWorld || !gptWorld->renderTargetSupport)
        return nullptr;
    return gptWorld->deviceFacts.device;
}

// A render target of that size, or null (the engine's render-target flags are then cleared).
Texture* MakeRenderTarget(int32_t side, GfxDevice* device, bool clearBoth)
{
    Texture* target = CreateObject<Texture>(false);
    if (target && target->CreateRenderTarget(side, side, device))
        return target;
    DestroyObject(target);
    gptWorld->renderTargetSupport = 0;
    if (clearBoth)
        gptWorld->renderTargetUse = 0;
    return nullptr;
}

} // namespace

int32_t Ground::LoadTextureSlot(const char* name)
{
    if (mTextureSlotCount >= kTextureSlots)
        return -1;
    Texture* texture = nullptr;
    if (gptPackSystem && name) {
        if (HasTextureFile(name)) {
            texture = gptPackSystem->GetTexture(name, 0, 0, kDetailClassLoaded);
        } else {
            LogLine("Terrain texture missing:");
            LogLine(name);
        }
    }
    mTextures[mTextureSlotCount] = texture;
    return mTextureSlotCount++;
}

void Ground::CreateWaterTexture()
{
    for (Texture*& slot : mTextures)
        slot = nullptr;
    mTextureSlotCount = 0;
    if (GfxDevice* device = RenderTargetDevice()) {
        if (Texture* target = MakeRenderTarget(kWaterTextureSide, device, false)) {
            mTextures[0] = target;
            mTextureSlotCount = 1;
            return;
        }
    }
    LoadTextureSlot("Water");
}

void Ground::LoadWaterTextures()
{
    if (mFirstOceanSlot != 0)
        return;
    char name[16];
    mFirstOceanSlot = LoadTextureSlot("Ocean101");
    RunLoadingPump();
    for (int32_t frame = 102; frame < 101 + kOceanFrames; ++frame) {
        std::snprintf(name, sizeof name, "Ocean%03d", frame);
        LoadTextureSlot(name);
        RunLoadingPump();
    }
    mOceanFrameCount = mFirstOceanSlot >= 0 ? kOceanFrames : 0;
    for (int32_t n = 0; n < mOceanFrameCount; ++n) {
        const int32_t slot = mFirstOceanSlot + n;
        if (Texture* frame = GetTextureSlot(slot)) {
            // Kept resident at full size: the budget neither shrinks nor evicts the frames.
            frame->detailClass = kDetailClassResident;
            frame->MakeBumpMap();
        }
        if (slot % 3 == 0)
            ++giLoadProgressCounter;
    }
    mShorelineTextureSlot = LoadTextureSlot("Shoreline");
    mRiverTextureSlot = LoadTextureSlot("RiverFlow");
}

void Ground::CreateWaterTarget(int32_t size)
{
    GfxDevice* device = RenderTargetDevice();
    if (!device)
        return;
    if (mWaterTargetSlot > 0 && mWaterTargetSlot < kTextureSlots) {
        DestroyObject(mTextures[mWaterTargetSlot]);
    } else {
        if (mTextureSlotCount >= kTextureSlots)
            return;
        mWaterTargetSlot = mTextureSlotCount++;
    }
    mTextures[mWaterTargetSlot] = MakeRenderTarget(size, device, true);
}

void Ground::DestroyWaterTarget()
{
    if (mWaterTargetSlot > 0 && mWaterTargetSlot < kTextureSlots)
        DestroyObject(mTextures[mWaterTargetSlot]);
}

void Ground::SetWaterTargetSize(int32_t pixels)
{
    mWaterTargetSize = pixels;
    CreateWaterTarget(pixels);
}

int32_t Ground::LoadRaindrops()
{
    char name[20];
    mFirstRaindropSlot = LoadTextureSlot("raindropLOOP01");
    for (int32_t frame = 2; frame <= kRaindropFrames; ++frame) {
        std::snprintf(name, sizeof name, "raindropLOOP%02d", frame);
        LoadTextureSlot(name);
    }
    mRaindropCount = kRaindropFrames;
    return mFirstRaindropSlot;
}

Texture* Ground::GetOceanFrame()
{
    if (mOceanFrameCount <= 0 || mFirstOceanSlot < 0)
        return nullptr;
    // One frame per 55 ms.
    mOceanFrameIndex = int32_t(std::fmod(double(OsTickCount()) * 0.018181818, double(mOceanFrameCount)));
    return GetTextureSlot(mFirstOceanSlot + mOceanFrameIndex);
}

Texture* Ground::GetRaindropFrame() const
{
    if (mRaindropCount <= 0 || mFirstRaindropSlot < 0)
        return nullptr;
    // One frame per 12 ms.
    return GetTextureSlot(mFirstRaindropSlot + int32_t((OsTickCount() / 12u) % uint32_t(mRaindropCount)));
}

Texture* Ground::GetShadowTexture()
{
    if (!mShadowTexture) {
        if (GfxDevice* device = RenderTargetDevice())
            mShadowTexture = MakeRenderTarget(mShadowTextureSize, device, false);
    }
    return mShadowTexture;
}

void Ground::ReleaseTextures()
{
    DestroyObject(mShadowTexture);
    for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
        Texture*& texture = mTextures[slot];
        if (!texture)
            continue;
        // Render targets and memory bitmaps (the colour-map tiles) are the terrain's own; the
        // loaded textures go back to the cache.
        if (texture->renderTarget || texture->memoryBitmap || !gptPackSystem)
            DestroyObject(texture);
        else
            gptPackSystem->ReleaseResource(texture);
        texture = nullptr;
    }
    mTextureSlotCount = 0;
    mFirstGroundTextureSlot = 0;
    mFirstOceanSlot = 0;
    mOceanFrameCount = 0;
    mOceanFrameIndex = 0;
    mFirstColorMapSlot = -1;
    mFirstRaindropSlot = 0;
    mRaindropCount = 0;
    mWaterTargetSlot = 0;
    mShorelineTextureSlot = mRiverTextureSlot = 0;
}

uint32_t* Ground::GetOverlayPixels(int32_t width, int32_t height)
{
    if (!mOverlayTexture) {
        mOverlayTexture = Texture::CreateMemoryBitmap(nullptr, width, height, true);
        if (!mOverlayTexture)
            return nullptr;
        mOverlayWidth = width;
        mOverlayHeight = height;
    }
    int32_t w = 0, h = 0;
    return mOverlayTexture->GetPixels32(w, h, 0);
}

void Ground::UploadOverlay()
{
    if (mOverlayTexture)
        mOverlayTexture->SetPixels32(nullptr);
}

void Ground::GetOverlay(uint32_t** pixels, int32_t& width, int32_t& height)
{
    width = mOverlayWidth;
    height = mOverlayHeight;
    if (pixels) {
        int32_t w = 0, h = 0;
        *pixels = mOverlayTexture ? mOverlayTexture->GetPixels32(w, h, 0) : nullptr;
    }
}

void Ground::ShowOverlay()
{
    mOverlayShown = mOverlayTexture ? 1 : 0;
}

void Ground::SetOverlayRect(int32_t x0, int32_t z0, int32_t x1, int32_t z1)
{
    mOverlayRect[0] = x0;
    mOverlayRect[1] = z0;
    mOverlayRect[2] = x1;
    mOverlayRect[3] = z1;
}

void Ground::GetOverlayRect(int32_t& x0, int32_t& z0, int32_t& x1, int32_t& z1) const
{
    x0 = mOverlayRect[0];
    z0 = mOverlayRect[1];
    x1 = mOverlayRect[2];
    z1 = mOverlayRect[3];
}

void Ground::FreeOverlayTexture()
{
    DestroyObject(mOverlayTexture);
    mOverlayWidth = mOverlayHeight = 0;
    mOverlayShown = 0;
}
