#pragma once
// The use-counted resource cache of the pack system: one record per shared object (model, texture,
// image bag, font), handed out to every caller that asks for the same id and destroyed when its
// last user releases it.
//
// The cache does not know how an object of a kind is made. The subsystem that owns a kind
// registers its hooks with RegisterResourceKind; a kind without hooks makes nothing.

#include <cstdint>

// Kinds of cached objects, by the record's type byte. Type 5 is not used.
constexpr uint8_t kResourceModel = 1;       // a loaded ".3dv" file; id: name hash of the file name
constexpr uint8_t kResourceTextureDds = 2;  // id: name hash of the texture's first image file
constexpr uint8_t kResourceTextureTga = 3;
constexpr uint8_t kResourceTextureJpeg = 4;
constexpr uint8_t kResourceImageBag = 6;    // id: name hash of the ".imb" file name
constexpr uint8_t kResourceFont = 7;        // id: kFontResourceBase + font number

constexpr int32_t kFontResourceBase = 123000000;
constexpr int32_t kResourceGrowth = 100;
constexpr int32_t kMaxTextureLevels = 8;

struct ResourceRecord {
    int32_t useCount; // 0: free
    int32_t id;
    uint8_t type;
    void* object;
};

// What a new object is made from. Textures also get the pack ids of their image files, level by
// level, and the texture byte (127 for cached textures, 0 to keep one resident at full size).
struct ResourceRequest {
    uint8_t type;
    int32_t id;
    int32_t imageIds[kMaxTextureLevels];
    int32_t imageCount;
    uint8_t textureByte;
    const char* name; // the name asked for, while the object is made (null: none)
};

struct ResourceKind {
    // Makes the object with AllocateMemory (CreateObject); null when it cannot be made.
    void* (*create)(const ResourceRequest& request) = nullptr;
    // Ends the object's life by its kind (destructor, Texture::Destroy, ImageBag::Release,
    // Font::Release); the cache then frees its memory with ReleaseMemory.
    void (*destroy)(void* object) = nullptr;
    // Fonts: make and release the display's objects around a change of display mode.
    void (*createDeviceObjects)(void* object) = nullptr;
    void (*releaseDeviceObjects)(void* object) = nullptr;
};

// Registers (or, with empty hooks, removes) the hooks of a kind. Process-wide; main thread only.
void RegisterResourceKind(uint8_t type, const ResourceKind& kind);
const ResourceKind& GetResourceKind(uint8_t type);
