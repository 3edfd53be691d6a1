// Textures that the scene draws into: one level in the device's default pool with a depth surface
// of their own, made again empty after every new display.
#include "Engine/Render/Texture.h"

#include "Engine/Shell/World.h"
#include "Platform/Gfx/Gfx.h"

// Size and kind are noted before anything can fail, so Upload or BindAsRenderTarget can try again
// later from the stored values. On failure the objects made so far are released in this call.
bool Texture::CreateRenderTarget(int32_t width, int32_t height, GfxDevice* device)
{
    targetWidth = width;
    targetHeight = height;
    renderTarget = true;
    if (!device || width <= 0 || height <= 0)
        return false;
    const World::DeviceFacts* facts = gptWorld ? &gptWorld->deviceFacts : nullptr;
    // A 16-bit display colour wins, then the texture format the World reports, then 32-bit ARGB.
    const int32_t format = facts && facts->colour16 ? kGfxFormatR5G6B5
                           : facts && facts->textureFormat ? facts->textureFormat
                                                           : kGfxFormatA8R8G8B8;
    GfxTexture* texture = nullptr;
    if (device->CreateTexture(width, height, 1, kGfxUsageRenderTarget, format, kGfxPoolDefault, &texture) != kGfxOk ||
        !texture)
        return false;
    GfxSurface* depth = nullptr;
    const int32_t depthFormat = facts && facts->depth16 ? kGfxFormatD16 : kGfxFormatD24X8;
    if (device->CreateDepthStencilSurface(width, height, depthFormat, kGfxMultisampleNone, &depth) != kGfxOk ||
        !depth) {
        texture->Release();
        return false;
    }
    GfxSurface* surface = nullptr;
    if (texture->GetSurfaceLevel(0, &surface) != kGfxOk || !surface) {
        depth->Release();
        texture->Release();
        return false;
    }
    // Held without a reference: the texture keeps its level alive.
    surface->Release();
    // The members are set only once texture, depth and surface all exist, so a failed call leaves
    // no half-made target behind.
    deviceTexture = texture;
    targetSurface = surface;
    targetDepth = depth;
    displayKey = gptWorld ? gptWorld->GetDisplayStamp() : 0;
    detailClass = kDetailClassResident;
    if (gptWorld)
        gptWorld->UpdateTextureMemory();
    RecountSizes();
    return true;
}

// Makes the target on demand, for instance after ReleaseDeviceTexture dropped it. If that fails,
// the device keeps the target it has.
void Texture::BindAsRenderTarget(GfxDevice* device)
{
    if (!device)
        return;
    if (!deviceTexture)
        CreateRenderTarget(targetWidth, targetHeight, device);
    if (targetSurface && targetDepth)
        device->SetRenderTarget(targetSurface, targetDepth);
}
