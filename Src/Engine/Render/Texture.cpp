// The texture object: its image slots, loading by file kind, pixel access, memory bitmaps and the
// process-wide chain of every texture.
#include "Engine/Render/Texture.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Shell/DrawQueue.h"
#include "Engine/Shell/World.h"
#include "Platform/Gfx/Gfx.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps every constructed texture on one linked chain and holds its images in numbered slots until
// it is destroyed. Loading claims a slot, hands it to the loader for its source kind and clears it
// again on failure; FinishLoad stores decoded pixels, and on a device without texture compression
// has them made 16-bit. Memory bitmaps skip the loaders and receive their pixels through
// SetPixels32. The byte totals are derived from the slots, so code that changes pixels has to
// recount them.
Texture* gFirstTexture = nullptr;
int32_t gLiveTextures = 0;
int32_t gUploadedTextures = 0;

} // namespace

// The uploaded count is kept by the upload and the release (TextureUpload.cpp).
int32_t& UploadedTextureCount()
{
    return gUploadedTextures;
}

// The upload pointer is only cleared, because it refers to a buffer the image already owns and
// does not own one itself. Dimensions, kind and source stay, so the slot can still be described or
// loaded again.
void TextureImage::FreePixels()
{
    FreeAndNull(pixels32);
    FreeAndNull(pixels16);
    FreeAndNull(dxt3);
    upload = nullptr;
    size = 0;
}

Texture::Texture(bool keep32)
{
    // An empty chain means no texture is alive, so both counters start again from zero before this
    // one is counted.
    if (!gFirstTexture) {
        gLiveTextures = 0;
        gUploadedTextures = 0;
    }
    next = gFirstTexture;
    gFirstTexture = this;
    ++gLiveTextures;
    keep32Bit = keep32;
    if (gptWorld) {
        dither = gptWorld->ditherTextures != 0;
        sizeClass = gptWorld->Settings().textureClass;
    }
}

Texture::~Texture()
{
    Destroy();
}

void Texture::Unlink()
{
    // Walking the links rather than the textures lets the head be removed like any other entry.
    // The count drops only when this texture is found, so a repeated call changes nothing.
    for (Texture** link = &gFirstTexture; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            --gLiveTextures;
            break;
        }
    }
    next = nullptr;
}

void Texture::Destroy()
{
    // An explicit Destroy is followed by another from the destructor; the flag makes the second
    // one do nothing.
    if (mDestroyed)
        return;
    mDestroyed = true;
    // Commands of this frame that still name the texture are not drawn.
    if (gptWorld && gptWorld->GetDrawQueue())
        gptWorld->GetDrawQueue()->ForgetTexture(this);
    Unlink();
    // The renderer is taken off this target before the device texture behind it is released.
    if (renderTarget && gptWorld && gptWorld->GetRenderer())
        gptWorld->GetRenderer()->RestoreRenderTarget();
    ReleaseDeviceTexture();
    RemoveAllImages();
}

Texture* Texture::GetFirst()
{
    return gFirstTexture;
}

int32_t Texture::GetLiveCount()
{
    return gLiveTextures;
}

int32_t Texture::GetUploadedCount()
{
    return gUploadedTextures;
}

// Takes the lowest free slot and returns its number, or -1 when all are taken or memory runs out.
// The caller may overwrite the source kind derived here, as LoadImage does for a JPEG.
int32_t Texture::AddImage(int32_t width, int32_t height, int32_t kind)
{
    for (int32_t slot = 0; slot < kMaxImages; ++slot) {
        if (images[slot])
            continue;
        auto* image = static_cast<TextureImage*>(AllocateMemory(int32_t(sizeof(TextureImage))));
        if (!image)
            return -1;
        // Clearing the block leaves the pixel pointers null, which FreePixels relies on if the
        // image is removed before it is loaded.
        std::memset(image, 0, sizeof *image);
        image->width = width;
        image->height = height;
        image->kind = kind;
        image->sourceKind = kind == kImageCompressed ? kSourceDds : kSourceTga;
        images[slot] = image;
        enabled[slot] = true;
        ++imageCount;
        return slot;
    }
    return -1;
}

// The other images keep their slot numbers, so gaps can appear. Loops must therefore run over all
// kMaxImages slots and test each one, not stop at imageCount.
void Texture::RemoveImage(int32_t slot)
{
    if (slot < 0 || slot >= kMaxImages || !images[slot])
        return;
    images[slot]->FreePixels();
    FreeAndNull(images[slot]);
    enabled[slot] = false;
    --imageCount;
}

void Texture::RemoveAllImages()
{
    for (int32_t slot = 0; slot < kMaxImages; ++slot)
        RemoveImage(slot);
}

void Texture::FreeImageData()
{
    for (TextureImage* image : images) {
        if (image)
            image->FreePixels();
    }
    RecountSizes();
}

int32_t Texture::LoadImage(int32_t source, int32_t sourceKind)
{
    displayKey = 0;
    const int32_t slot = AddImage(0, 0, sourceKind == kSourceDds ? kImageCompressed : kImageUncompressed);
    if (slot < 0)
        return kImageUnusable;
    images[slot]->source = source;
    images[slot]->sourceKind = sourceKind;
    const int32_t result = LoadImageData(slot);
    if (result != kImageLoaded) {
        // A failed image gives its slot back, so no empty entry is left behind. The log tells an
        // oversized image from any other failure.
        RemoveImage(slot);
        char message[512];
        FormatText(message, int32_t(sizeof message), result == kImageTooLarge ? GetText(94) : GetText(93), name);
        LogLine(message);
    }
    RecountSizes();
    return result;
}

// Works from the source kind recorded in the slot, so an image whose pixels were freed can be
// loaded again without adding a new one.
int32_t Texture::LoadImageData(int32_t slot)
{
    const TextureImage* image = GetImage(slot);
    if (!image)
        return kImageUnusable;
    switch (image->sourceKind) {
    case kSourceDds:
        return LoadDds(slot);
    case kSourceTga:
        return LoadTga(slot);
    case kSourceJpeg:
        return LoadJpeg(slot);
    default:
        return kImageUnusable;
    }
}

ImageLimits Texture::LoaderLimits() const
{
    // Without a device the limit is the largest texture of the cards the game was made for.
    constexpr int32_t kNoDeviceLimit = 2048;
    const World::DeviceFacts* facts = gptWorld ? &gptWorld->deviceFacts : nullptr;
    ImageLimits limits{kNoDeviceLimit, kNoDeviceLimit};
    if (facts && facts->maxTextureWidth > 0 && facts->maxTextureHeight > 0)
        limits = {facts->maxTextureWidth, facts->maxTextureHeight};
    const bool compressed = gptWorld && gptWorld->hasTextureCompression;
    // Without compression, textures outside the resident class are also held to
    // kUncompressedSideLimit. Taking the minimum means a smaller device limit still wins.
    if (!compressed && detailClass != kDetailClassResident) {
        limits.maxWidth = std::min(limits.maxWidth, kUncompressedSideLimit);
        limits.maxHeight = std::min(limits.maxHeight, kUncompressedSideLimit);
    }
    return limits;
}

// A null return has two meanings, told apart by result: kImageLoaded when usable pixels are
// already there, kImageUnusable when there is no image or no pack system. When an image is
// returned, result still reads kImageUnusable, so the loader must report its own outcome.
TextureImage* Texture::ImageToRead(int32_t slot, int32_t& result)
{
    TextureImage* image = GetImage(slot) ? images[slot] : nullptr;
    result = kImageUnusable;
    if (!image || !gptPackSystem)
        return nullptr;
    if (KeepsLoadedPixels(slot)) {
        result = kImageLoaded;
        return nullptr;
    }
    return image;
}

// More than a query: without compression, an image holding only 32-bit pixels is converted to
// 16-bit here before the answer is true. A compressed image counts as loaded only in the form the
// device can use, DXT3 or 16-bit.
bool Texture::KeepsLoadedPixels(int32_t slot)
{
    TextureImage* image = GetImage(slot) ? images[slot] : nullptr;
    if (!image)
        return false;
    const bool compressed = gptWorld && gptWorld->hasTextureCompression;
    if (image->kind == kImageCompressed)
        return compressed ? image->dxt3 != nullptr : image->pixels16 != nullptr;
    if (!compressed) {
        if (image->pixels16)
            return true;
        if (image->pixels32) {
            Make16Bit(slot);
            return true;
        }
        return false;
    }
    return image->pixels32 != nullptr;
}

void Texture::FinishLoad(int32_t slot, int32_t width, int32_t height, uint32_t* pixels, int32_t bits,
                         int32_t sourceKind)
{
    TextureImage& image = *images[slot];
    // The image takes ownership of the new buffer. Its old ones are freed first, so the caller
    // must not pass a buffer the image already holds.
    image.FreePixels();
    image.width = width;
    image.height = height;
    image.bitsPerPixel = bits;
    image.kind = kImageUncompressed;
    image.sourceKind = sourceKind;
    image.format = kGfxFormatA8R8G8B8;
    image.pixels32 = pixels;
    image.upload = pixels;
    image.size = width * height * 4;
    // One long side is enough: 64 x 8 is marked for discarding, 32 x 32 is not.
    image.discardAfterUpload = width >= 64 || height >= 64;
    if (!(gptWorld && gptWorld->hasTextureCompression))
        Make16Bit(slot);
}

uint32_t* Texture::GetPixels32(int32_t& width, int32_t& height, int32_t slot)
{
    width = height = 0;
    TextureImage* image = slot >= 0 && slot < kMaxImages ? images[slot] : nullptr;
    if (!image || image->kind == kImageCompressed)
        return nullptr;
    width = image->width;
    height = image->height;
    // The expanded copy is stored in the image, which still owns it, so later calls return the
    // same buffer. For example 0xF80A becomes 0xFF8800AA.
    if (!image->pixels32 && image->pixels16 && image->format == kGfxFormatA4R4G4B4) {
        const int32_t count = image->width * image->height;
        image->pixels32 = static_cast<uint32_t*>(AllocateMemory(count * 4));
        if (!image->pixels32)
            return nullptr;
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t p = image->pixels16[i];
            // Each four-bit channel n becomes n x 17.
            image->pixels32[i] = ((p >> 12) & 15u) * 17u << 24 | ((p >> 8) & 15u) * 17u << 16 |
                                 ((p >> 4) & 15u) * 17u << 8 | (p & 15u) * 17u;
        }
    }
    return image->pixels32;
}

// Takes ownership of the buffer for slot 0. Null means the present 32-bit pixels were changed in
// place; passing that same buffer is equally fine, as only a different old one is freed.
int32_t Texture::SetPixels32(uint32_t* pixels)
{
    TextureImage* image = images[0];
    if (!image)
        return 0;
    if (!pixels) {
        pixels = image->pixels32;
        if (!pixels)
            return 0;
    } else if (image->pixels32 != pixels) {
        FreeAndNull(image->pixels32);
    }
    image->pixels32 = pixels;
    image->format = kGfxFormatA8R8G8B8;
    image->kind = kImageUncompressed;
    image->bitsPerPixel = 32;
    image->size = image->width * image->height * 4;
    image->upload = pixels;
    image->discardAfterUpload = false;
    // A memory bitmap keeps its 32-bit pixels, so that its owner can draw into them again.
    const bool keep = keep32Bit;
    keep32Bit = true;
    // The old 16-bit copy no longer matches the new pixels, so it goes before another is made.
    FreeAndNull(image->pixels16);
    Make16Bit(0);
    keep32Bit = keep;
    if (gptWorld && gptWorld->GetRenderer())
        Upload(gptWorld->GetRenderer()->GetDevice(), 1);
    heldBytes = 0;
    uploadedBytes = 0;
    return 1;
}

Texture* Texture::CreateMemoryBitmap(uint32_t* pixels, int32_t width, int32_t height, bool keep32)
{
    // Dividing the limit by 4 keeps the byte count within int32_t: 16384 x 32768 is one pixel too
    // many. The given pixels are released on refusal, so the caller must not free them afterwards.
    if (width <= 0 || height <= 0 || int64_t(width) * height > INT32_MAX / 4) {
        ReleaseMemory(pixels);
        return nullptr;
    }
    Texture* texture = CreateObject<Texture>(keep32);
    if (!texture) {
        ReleaseMemory(pixels);
        return nullptr;
    }
    CopyTextBounded(texture->name, "memory bitmap", kNameCapacity - 1);
    texture->detailClass = kDetailClassResident;
    if (!texture->images[0]) {
        texture->memoryBitmap = true;
        texture->dither = false;
        const int32_t slot = texture->AddImage(width, height, kImageUncompressed);
        if (slot == 0) {
            // Without pixels from the caller the bitmap starts as all zero bytes. If that
            // allocation fails, the texture is still returned, with its size set but no pixels.
            if (!pixels) {
                pixels = static_cast<uint32_t*>(AllocateMemory(width * height * 4));
                if (pixels)
                    std::memset(pixels, 0, size_t(width) * size_t(height) * 4u);
            }
            if (pixels)
                texture->SetPixels32(pixels);
        } else {
            ReleaseMemory(pixels);
        }
    }
    texture->RecountSizes();
    return texture;
}

// Gives 1, not 0, when slot 0 is empty or disabled, unlike GetImageSize, which gives 0 for a
// missing image.
int32_t Texture::GetWidth() const
{
    return imageCount > 0 && images[0] && enabled[0] ? images[0]->width : 1;
}

int32_t Texture::GetHeight() const
{
    return imageCount > 0 && images[0] && enabled[0] ? images[0]->height : 1;
}

void Texture::GetImageSize(int32_t& width, int32_t& height, int32_t slot) const
{
    const TextureImage* image = GetImage(slot);
    width = image ? image->width : 0;
    height = image ? image->height : 0;
}

void Texture::RecountSizes()
{
    heldBytes = 0;
    uploadedBytes = 0;
    for (int32_t slot = 0; slot < kMaxImages; ++slot) {
        const TextureImage* image = images[slot];
        if (!image)
            continue;
        if (image->upload)
            heldBytes += image->size;
        // Compressed images are counted in 4 x 4 blocks of 16 bytes, with partial blocks rounded
        // up: 10 x 6 is 3 x 2 blocks, 96 bytes. A render target is left out here and added once
        // after the loop.
        if (deviceTexture && enabled[slot] && !renderTarget) {
            // What the device holds of the slot: its pixel bytes in the slot's format.
            const int32_t bytes = image->kind == kImageCompressed
                                      ? ((image->width + 3) / 4) * ((image->height + 3) / 4) * 16
                                      : image->width * image->height * (image->bitsPerPixel == 16 ? 2 : 4);
            uploadedBytes += bytes;
        }
    }
    uploadedBytes += RenderTargetBytes();
}

// A 1024 x 512 target takes 1048576 bytes in 16-bit colour and twice that otherwise.
int32_t Texture::RenderTargetBytes() const
{
    const bool colour16 = gptWorld && gptWorld->deviceFacts.colour16;
    return renderTarget && deviceTexture ? targetWidth * targetHeight * (colour16 ? 2 : 4) : 0;
}

// The outputs must not refer to elements of a or b, since x is written before the later lines read
// the inputs. (1,0,0) with (0,1,0) gives (0,0,1).
void CrossProduct(const float a[3], const float b[3], float& x, float& y, float& z)
{
    x = a[1] * b[2] - a[2] * b[1];
    y = a[2] * b[0] - a[0] * b[2];
    z = a[0] * b[1] - a[1] * b[0];
}
