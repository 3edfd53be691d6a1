#pragma once
// The program's picture object: up to eight images of one picture (normally its mip levels,
// largest first) held in system memory as 32-bit, 16-bit or DXT3 pixels, and the one device
// texture made from them. Textures come from the resource cache (pictures read from TGA, JPEG and
// DDS files, TextureResource.cpp), from the scene (render targets) and from interface and map
// code (memory bitmaps they draw into). Every texture is linked into one process-wide chain, which
// the device-lost handling, the World's texture statistics and the memory budget walk.
//
// A loaded texture is uploaded on its first bind (Renderer::SetTexture compares the display key),
// may drop its system-memory pixels after the upload, loses its device texture to the budget or a
// new display, and is uploaded again on the next bind, reading its files again where needed.
// Memory bitmaps keep their pixels; render targets are made again empty.
//
// Texture.cpp: the object, its slots and the chain; TextureUpload.cpp: upload, reload and release;
// TextureBudget.cpp: the memory budget; TextureConvert.cpp: 16-bit conversion, downsampling and
// bump maps; TextureRenderTarget.cpp; TgaFile.cpp, JpegFile.cpp, DdsFile.cpp: the image files.

#include "Engine/Render/ImageFiles.h"

#include <cstdint>

class GfxDevice;
struct OsFileReplace;
class GfxSurface;
class GfxTexture;

// Image kinds and source kinds of a slot.
enum : int32_t {
    kImageCompressed = 2,   // DXT3 blocks
    kImageUncompressed = 3, // 32-bit or 16-bit pixels
};
enum : int32_t {
    kSourceDds = 2,
    kSourceTga = 3,
    kSourceJpeg = 4,
};
// Results of Texture::Upload.
enum : int32_t {
    kUploadDone = 0,
    kUploadNoImage = 1,
    kUploadNoDeviceTexture = 2,
};

// Detail classes: loaded pictures, and the class of render targets and memory bitmaps, which no
// size class limits and the budget never drops.
constexpr uint8_t kDetailClassLoaded = 127;
constexpr uint8_t kDetailClassResident = 0;

// One image slot.
struct TextureImage {
    int32_t source;         // pack id of the file the slot loads from; 0 for pictures made in memory
    int32_t size;           // bytes of the current pixel data
    int32_t width, height;
    int32_t bitsPerPixel;   // 32; 24 for a 24-bit TGA (held as 32-bit pixels); 16 after conversion; 0 for DXT3
    int32_t kind;           // kImageCompressed, kImageUncompressed
    int32_t sourceKind;     // kSourceDds, kSourceTga, kSourceJpeg
    int32_t format;         // kGfxFormatA8R8G8B8, kGfxFormatA4R4G4B4, kGfxFormatV8U8 or kGfxFormatDxt3
    bool discardAfterUpload; // the system-memory pixels are freed once uploaded
    bool bumpConverted;
    const void* upload;     // the pixel data the upload copies: one of the three below
    uint32_t* pixels32;     // ARGB, rows from the top
    uint16_t* pixels16;     // A4R4G4B4 (or V8U8 after the bump conversion)
    uint8_t* dxt3;          // 16-byte blocks, rows of blocks from the top

    // Frees the three pixel buffers.
    void FreePixels();
};

class Texture {
public:
    static constexpr int32_t kMaxImages = 8;
    static constexpr int32_t kNameCapacity = 128;
    // Side limit of a texture without compressed textures (detail classes other than 0).
    static constexpr int32_t kUncompressedSideLimit = 256;

    // An empty texture at the head of the chain.
    explicit Texture(bool keep32Bit = false);
    // Destroy, when it was not called yet.
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Unlinks the texture, restores the back buffer when it was the render target, releases the
    // device objects and frees every image.
    void Destroy();

    // ---- Slots
    // The first free slot, enabled, of that size and kind; -1 when all eight are used.
    int32_t AddImage(int32_t width, int32_t height, int32_t kind);
    void RemoveImage(int32_t slot);
    void RemoveAllImages();
    // Frees the pixels of every slot but keeps the slots and their sources, to be loaded again.
    void FreeImageData();
    const TextureImage* GetImage(int32_t slot) const
    {
        return slot >= 0 && slot < kMaxImages ? images[slot] : nullptr;
    }
    int32_t GetImageCount() const { return imageCount; }

    // ---- Loading (by the file's pack id and kind)
    // A new slot loaded from the file: kImageLoaded, else the slot is removed again and the result
    // says why (the refusal is written to the debug log).
    int32_t LoadImage(int32_t source, int32_t sourceKind);
    // Loads the slot from its source by its source kind.
    int32_t LoadImageData(int32_t slot);
    int32_t LoadTga(int32_t slot);
    int32_t LoadJpeg(int32_t slot);
    int32_t LoadDds(int32_t slot);
    // DXT3 blocks of the slot to A4R4G4B4 pixels.
    void ConvertDxt3(int32_t slot);

    // ---- Writing slot 0 (TgaFile.cpp, JpegFile.cpp)
    // Writes slot 0 as a 32-bit TGA, whole or not at all: 1 written, 0 when there is no picture or
    // the file could not be written.
    int32_t WriteTga(const char* name, bool topDown);
    // Writes slot 0 as a JPEG at the end of the file being written, with the alpha trailer when
    // asked. False when there is no picture or the encoder or the write failed.
    bool WriteJpeg(OsFileReplace* file, bool alpha, int32_t quality);
    // Appends slot 0 as a JPEG (with the alpha trailer when asked) to the file, made when missing:
    // the offset at which the picture starts, or -1 when nothing was written (the file stays).
    int64_t AppendJpeg(const char* name, bool alpha, int32_t quality);

    // ---- Device (TextureUpload.cpp)
    // Makes the device texture from the first enabled slot and the halved slots after it.
    int32_t Upload(GfxDevice* device, int32_t force);
    // The device texture; notes the scene's frame as the last use.
    GfxTexture* GetD3DTexture();
    void Unload();
    void ReleaseDeviceTexture();
    // Loads the sources again unless uploaded under the current display; with a budget, slots
    // larger than it are disabled. 0, or 2 when no image is left.
    int32_t Reload(int32_t budget, int32_t upload);
    // The budget of the frame (TextureBudget.cpp): drops textures unused for long, and unloads and
    // reloads textures to fit the free memory. With `query` the budget per texture is returned.
    static int32_t ManageMemory(int32_t forced, int32_t query);

    // ---- Pixels
    // The slot's 32-bit pixels (made from its 16-bit pixels and kept, when that is all it has);
    // null for DXT3 and empty slots.
    uint32_t* GetPixels32(int32_t& width, int32_t& height, int32_t slot);
    // Slot 0 takes the buffer as its 32-bit pixels (null: its current ones) and is uploaded again.
    // 0 when there is nothing to take.
    int32_t SetPixels32(uint32_t* pixels);
    // A memory bitmap of the size over the buffer (allocated when null; the texture owns it).
    static Texture* CreateMemoryBitmap(uint32_t* pixels, int32_t width, int32_t height, bool keep32Bit);

    // ---- Render targets (TextureRenderTarget.cpp)
    bool CreateRenderTarget(int32_t width, int32_t height, GfxDevice* device);
    void BindAsRenderTarget(GfxDevice* device);

    // ---- Sizes and conversions (TextureConvert.cpp)
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    void GetImageSize(int32_t& width, int32_t& height, int32_t slot) const;
    // The longest side a DDS image of this texture may have.
    int32_t GetMaxEdge() const;
    // Keeps every n-th pixel of every m-th row so that the slot becomes about width x height; no
    // enlarging. False when nothing was changed.
    bool DownsampleImage(int32_t slot, int32_t width, int32_t height);
    void MakeBumpMap();
    void Make16Bit(int32_t slot);
    // Held and uploaded bytes from the slots.
    void RecountSizes();

    // ---- Chain
    Texture* GetNext() const { return next; }
    static Texture* GetFirst();
    static int32_t GetLiveCount();
    static int32_t GetUploadedCount();

    // The largest image every loader accepts: the device's largest texture and, without compressed
    // textures, 256 pixels a side for the detail classes other than 0.
    ImageLimits LoaderLimits() const;

    Texture* next = nullptr;
    int32_t imageCount = 0;
    uint8_t detailClass = kDetailClassLoaded;
    bool fullyEnabled = true;
    int32_t displayKey = 0;         // the World's display key of the upload; 0 when not uploaded
    int32_t targetWidth = 0;        // render target size
    int32_t targetHeight = 0;
    char name[kNameCapacity] = {};
    bool renderTarget = false;
    bool memoryBitmap = false;
    bool bumpMap = false;
    bool dither = false;
    bool keep32Bit = false;
    bool enabled[kMaxImages] = {};
    TextureImage* images[kMaxImages] = {};
    GfxTexture* deviceTexture = nullptr;
    GfxSurface* targetSurface = nullptr; // level 0 of a render target, held without a reference
    GfxSurface* targetDepth = nullptr;
    int32_t heldBytes = 0;
    int32_t uploadedBytes = 0;
    int32_t lastUse = 0;                 // the scene's frame of the last bind
    int32_t sizeClass = 0;               // the engine settings' texture class at construction

private:
    void Unlink();
    // Whether the slot still holds pixels the device can take, so that a loader has nothing to
    // read: 16-bit pixels without compressed textures (32-bit ones are converted), 32-bit pixels
    // or DXT3 blocks with them.
    bool KeepsLoadedPixels(int32_t slot);
    // The slot's image when a loader has to read it from the packs; else null, with the loader's
    // result in `result`: kImageLoaded when the slot keeps its pixels, kImageUnusable without image.
    TextureImage* ImageToRead(int32_t slot, int32_t& result);
    int32_t RenderTargetBytes() const;
    // Converts to 16-bit when the device draws without compressed textures; the common end of the
    // loaders for 32-bit pixels.
    void FinishLoad(int32_t slot, int32_t width, int32_t height, uint32_t* pixels, int32_t bits, int32_t sourceKind);

    bool mDestroyed = false;
    bool mCountedAsUploaded = false; // in the chain's count of uploaded textures
};

// Releases the device texture of every uploaded texture (before the renderer goes).
void ReleaseAllDeviceTextures();

// Whether a loose file is an uncompressed true-colour TGA (colour-map type 0, image type 2).
bool IsTrueColourTga(const char* name);

// The cross product a x b.
void CrossProduct(const float a[3], const float b[3], float& x, float& y, float& z);

// The texture kinds of the resource cache (DDS, TGA and JPEG pictures): registered by the engine
// at start-up, removed at shut-down.
void RegisterTextureResources();
void UnregisterTextureResources();
