// A texture's device side: the upload of its slots as the levels of one device texture, the
// reload of its files before an upload, and the release of the device texture.
#include "Engine/Render/Texture.h"

#include "Engine/Core/Misc.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/World.h"
#include "Platform/Gfx/Gfx.h"

#include <algorithm>
#include <cstring>

// Returned by reference so that Upload and ReleaseDeviceTexture can change the one shared count.
int32_t& UploadedTextureCount();

namespace {

// Reload leaves slots of up to this many bytes enabled, whatever the budget.
constexpr int32_t kBudgetFloorBytes = 34000;

int32_t CurrentDisplayKey()
{
    return gptWorld ? gptWorld->GetDisplayStamp() : 0;
}

void RefreshTextureMemory()
{
    if (gptWorld)
        gptWorld->UpdateTextureMemory();
}

// The bytes a device level of the format and size holds.
int32_t LevelBytes(const TextureImage& image)
{
    // DXT3 stores 4 x 4 pixels in 16 bytes and partial blocks count in full: 10 x 6 pixels take 3
    // * 2 blocks, 96 bytes.
    if (image.kind == kImageCompressed)
        return ((image.width + 3) / 4) * ((image.height + 3) / 4) * 16;
    return image.width * image.height * GfxFormatBytes(image.format);
}

} // namespace

// Reads the sources if needed, finds the run of slots that form a mip chain, makes or reuses a
// device texture of that shape and copies the levels in. `force` repeats the copy although a
// device texture exists; the files are not read again while the display key is current.
int32_t Texture::Upload(GfxDevice* device, int32_t force)
{
    if (!device)
        return kUploadNoDeviceTexture;
    if (renderTarget) {
        if (!deviceTexture)
            CreateRenderTarget(targetWidth, targetHeight, device);
        if (targetSurface && targetDepth)
            displayKey = CurrentDisplayKey();
        return kUploadDone;
    }
    if (deviceTexture && !force)
        return kUploadDone;
    // A budget of 0 leaves the enabled flags as the last budget pass set them, so slots dropped
    // for memory stay out of this upload.
    if (Reload(0, 0) != 0)
        return kUploadNoImage;

    // The first enabled slot becomes level 0: with a 1024-pixel slot 0 disabled, the device
    // texture starts at the 512-pixel slot.
    int32_t first = -1;
    for (int32_t slot = 0; slot < kMaxImages; ++slot) {
        if (images[slot] && enabled[slot]) {
            first = slot;
            break;
        }
    }
    if (first < 0 || !images[first]->upload || images[first]->width <= 0 || images[first]->height <= 0)
        return kUploadNoImage;
    if (const Scene* scene = GetWorldScene())
        lastUse = scene->frameStamp;

    // The levels: the first slot and each following one that is exactly half the one before, so
    // that every level of the device texture is filled.
    int32_t levels = 1;
    // The chain stops at the first slot that does not fit: 256, 128, 64 and a disabled 32 give
    // three levels. It also ends once a side is 1, since half of that is 0: 8 x 2, then 4 x 1, and
    // no third level.
    for (int32_t slot = first + 1; slot < kMaxImages; ++slot) {
        const TextureImage* previous = images[slot - 1];
        const TextureImage* image = images[slot];
        if (!image || !enabled[slot] || !image->upload || image->format != images[first]->format ||
            image->width != previous->width / 2 || image->height != previous->height / 2 || image->width < 1 ||
            image->height < 1)
            break;
        ++levels;
    }

    const TextureImage& top = *images[first];
    if (deviceTexture) {
        int32_t w = 0, h = 0;
        if (deviceTexture->GetFormat() != top.format || deviceTexture->GetLevelCount() != levels ||
            !deviceTexture->GetLevelSize(0, w, h) || w != top.width || h != top.height) {
            // What the slots hold now no longer fits the texture made before: made anew.
            ReleaseDeviceTexture();
        }
    }
    if (!deviceTexture) {
        if (device->CreateTexture(top.width, top.height, levels, 0, top.format, kGfxPoolManaged, &deviceTexture) !=
                kGfxOk ||
            !deviceTexture) {
            deviceTexture = nullptr;
            return kUploadNoDeviceTexture;
        }
    }
    for (int32_t level = 0; level < levels; ++level) {
        const TextureImage& image = *images[first + level];
        // Only shows that the level exists; the pixels go in through the texture's own lock, and
        // the reference is given back after the copy.
        GfxSurface* surface = nullptr;
        if (deviceTexture->GetSurfaceLevel(level, &surface) != kGfxOk || !surface) {
            FatalError("Unable to get surface from texture.");
            return kUploadNoDeviceTexture;
        }
        GfxLockedRect locked{};
        if (deviceTexture->LockRect(level, locked, 0) == kGfxOk && locked.bits) {
            int32_t w = 0, h = 0;
            deviceTexture->GetLevelSize(level, w, h);
            // The pitch of a DXT3 level spans a row of blocks, so its rows are counted in fours.
            const int32_t capacity = locked.pitch * (image.kind == kImageCompressed ? (h + 3) / 4 : h);
            // The level is copied in one piece, which relies on the pitch being equal to the bytes
            // of one row. The smallest of the three sizes bounds the copy.
            std::memcpy(locked.bits, image.upload, size_t(std::min(std::min(image.size, LevelBytes(image)), capacity)));
            deviceTexture->UnlockRect(level);
        }
        surface->Release();
    }
    // Covers slots outside the mip chain too. The slots and their sources remain, so Reload can
    // bring the pixels back.
    for (TextureImage* image : images) {
        if (image && image->discardAfterUpload)
            image->FreePixels();
    }
    // Set only after the copy loop, so an upload that returned early is not marked as current.
    displayKey = CurrentDisplayKey();
    // A forced upload of a texture already counted must not count it twice.
    if (!mCountedAsUploaded) {
        mCountedAsUploaded = true;
        ++UploadedTextureCount();
    }
    RefreshTextureMemory();
    RecountSizes();
    return kUploadDone;
}

GfxTexture* Texture::GetD3DTexture()
{
    if (const Scene* scene = GetWorldScene())
        lastUse = scene->frameStamp;
    return deviceTexture;
}

void Texture::Unload()
{
    if (displayKey != 0 || deviceTexture)
        ReleaseDeviceTexture();
}

void Texture::ReleaseDeviceTexture()
{
    // Noted before the pointers are cleared, so the memory figure is refreshed only when something
    // was really released.
    const bool hadDeviceObjects = deviceTexture || targetDepth;
    if (deviceTexture) {
        deviceTexture->Release();
        deviceTexture = nullptr;
    }
    // Only cleared, not released: CreateRenderTarget already gave this reference back.
    targetSurface = nullptr;
    if (targetDepth) {
        targetDepth->Release();
        targetDepth = nullptr;
    }
    if (hadDeviceObjects)
        RefreshTextureMemory();
    heldBytes = 0;
    uploadedBytes = 0;
    // Harmless to the budget's age test, which looks only at textures with a device texture;
    // Upload stamps the frame again.
    lastUse = 0;
    if (mCountedAsUploaded) {
        mCountedAsUploaded = false;
        --UploadedTextureCount();
    }
    // Without a key, the next Reload no longer takes the slots for current.
    displayKey = 0;
}

void ReleaseAllDeviceTextures()
{
    for (Texture* texture = Texture::GetFirst(); texture; texture = texture->GetNext()) {
        if (texture->deviceTexture || texture->targetDepth || texture->displayKey)
            texture->ReleaseDeviceTexture();
    }
    RefreshTextureMemory();
}

// Loads every slot that has a pack source, then sets which slots the budget allows. Render targets
// and memory bitmaps have no files to read and return 0 at once, as does a texture uploaded under
// the current display.
int32_t Texture::Reload(int32_t budget, int32_t upload)
{
    if (renderTarget || memoryBitmap || (displayKey != 0 && displayKey == CurrentDisplayKey()))
        return 0;
    bool fromDds = false;
    for (int32_t slot = 0; slot < kMaxImages; ++slot) {
        TextureImage* image = images[slot];
        if (!image || image->source == 0)
            continue;
        if (LoadImageData(slot) != kImageLoaded) {
            // A file that no longer loads costs the texture this slot; when no slot is left the
            // result is 2.
            RemoveImage(slot);
            continue;
        }
        fromDds = fromDds || image->sourceKind == kSourceDds;
        // With a budget of 100,000, a slot of 262,144 bytes is disabled and one of 65,536 stays.
        // With a budget of 20,000, a slot of 30,000 still stays because of the floor.
        if (budget > 0)
            enabled[slot] = !(image->size > budget && image->size > kBudgetFloorBytes);
    }
    // False as soon as one slot with an image is disabled; ManageMemory uses it to find textures
    // that can win slots back.
    fullyEnabled = !(images[0] && !enabled[0]);
    for (int32_t slot = 1; slot < kMaxImages; ++slot) {
        if (images[slot] && !enabled[slot])
            fullyEnabled = false;
    }
    RecountSizes();
    if (imageCount == 0)
        return 2;
    if (bumpMap && !fromDds) {
        // A bump map is made again from the pictures just read.
        bumpMap = false;
        // The flag is cleared first because MakeBumpMap returns at once while it is set.
        MakeBumpMap();
    }
    // Upload calls Reload in turn, but with `upload` 0, so the two do not go round again.
    if (upload && gptWorld && gptWorld->GetRenderer())
        Upload(gptWorld->GetRenderer()->GetDevice(), 0);
    return 0;
}
