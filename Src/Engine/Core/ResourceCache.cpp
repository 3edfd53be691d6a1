// The resource cache of the pack system: a growing array of use-counted records. Lookups match
// both the id and the type, so a model and a texture whose names hash alike never meet.
#include "Engine/Core/ResourceCache.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/PackFolder.h"
#include "Engine/Core/PackSystem.h"
#include "Platform/Os/Os.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace {

// Indexed directly by the type byte, so all 256 values have a slot. A slot that was not registered
// holds null hooks, and AcquireResource then returns null for that type.
ResourceKind gKinds[256];

const char* PlainNumber(char* buffer, int32_t capacity, double value)
{
    return FormatNumber(buffer, capacity, 8, value, 10, 0, 0);
}

} // namespace

void RegisterResourceKind(uint8_t type, const ResourceKind& kind)
{
    gKinds[type] = kind;
}

const ResourceKind& GetResourceKind(uint8_t type)
{
    return gKinds[type];
}

// Moves the records to an array that is kResourceGrowth longer. Indexes stay valid, but pointers
// and references into the old array do not, so code that can cause growth must keep an index. When
// the allocation fails, the old array and capacity stay as they were.
void PackSystem::GrowResources()
{
    const int32_t capacity = mResourceCapacity + kResourceGrowth;
    auto* records = static_cast<ResourceRecord*>(AllocateMemory(int32_t(sizeof(ResourceRecord)) * capacity));
    if (!records)
        return;
    // Zeroed records are what TakeFreeResource looks for: a use count of 0 and a null object.
    // Without this the new part would hold random counts and pointers.
    std::memset(records, 0, sizeof(ResourceRecord) * size_t(capacity));
    if (mResources)
        std::memcpy(records, mResources, sizeof(ResourceRecord) * size_t(mResourceCapacity));
    FreeAndNull(mResources);
    mResources = records;
    mResourceCapacity = capacity;
}

const ResourceRecord* PackSystem::GetResourceRecord(int32_t index) const
{
    return index >= 0 && index < mResourceCapacity ? &mResources[index] : nullptr;
}

// A linear scan that skips records with no users, so an id left in a free record cannot match. The
// index found may belong to a record whose object is still being made.
int32_t PackSystem::FindResource(uint8_t type, int32_t id) const
{
    for (int32_t i = 0; i < mResourceCapacity; ++i) {
        const ResourceRecord& record = mResources[i];
        if (record.useCount > 0 && record.id == id && record.type == type)
            return i;
    }
    return -1;
}

// Searches from the end of the array. If nothing is free it grows the array once and searches
// again: with 100 records in use, the second pass returns index 199. The result is -1 when growing
// failed. The record is not marked here, so the caller must fill it in before anything else asks
// for a free one.
int32_t PackSystem::TakeFreeResource()
{
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t i = mResourceCapacity - 1; i >= 0; --i) {
            if (mResources[i].useCount == 0 && !mResources[i].object)
                return i;
        }
        GrowResources();
    }
    return -1;
}

void* PackSystem::AcquireResource(const ResourceRequest& request)
{
    const int32_t found = FindResource(request.type, request.id);
    if (found >= 0) {
        // On a hit only the type and id have counted. The image list, texture byte and name of the
        // request are ignored, and the caller shares the object as it was first made.
        ++mResources[found].useCount;
        return mResources[found].object;
    }
    const int32_t index = TakeFreeResource();
    if (index < 0)
        return nullptr;
    // Taken before the object is made: making it may ask the cache for more (a model its
    // textures), which may grow the array, so the record is found again by its index afterwards.
    mResources[index] = {1, request.id, request.type, nullptr};
    // This reference stays good while the object is made, because the hook table is a fixed array
    // and does not move when the records grow.
    const ResourceKind& kind = gKinds[request.type];
    void* object = kind.create ? kind.create(request) : nullptr;
    if (!object) {
        // Nothing was made: the record is free again and a later request tries anew.
        mResources[index] = {};
        return nullptr;
    }
    mResources[index].object = object;
    return object;
}

void* PackSystem::GetResource(uint8_t type, int32_t id)
{
    return GetNamedResource(type, id, nullptr);
}

// Fills a request without image files, for kinds that are found by id or name alone. The name
// pointer is passed on as it is and must stay valid during the call.
void* PackSystem::GetNamedResource(uint8_t type, int32_t id, const char* name)
{
    ResourceRequest request = {};
    request.type = type;
    request.id = id;
    request.textureByte = 127;
    request.name = name;
    return AcquireResource(request);
}

Model* PackSystem::GetModel(const char* name)
{
    return static_cast<Model*>(GetNamedResource(kResourceModel, HashName(name), name));
}

ImageBag* PackSystem::GetImageBag(const char* name)
{
    return static_cast<ImageBag*>(GetNamedResource(kResourceImageBag, HashName(name), name));
}

Font* PackSystem::GetFont(int32_t number)
{
    // Font 3 has the id 123000003. The base is added here, so callers pass the plain font number.
    return static_cast<Font*>(GetResource(kResourceFont, kFontResourceBase + number));
}

// Builds a request from a name in one of two forms, a file name with an extension or a base name
// for a series of levels, and then goes through the shared cache. A null name, an unknown
// extension or a missing first level gives null.
Texture* PackSystem::GetTexture(const char* name, int32_t firstLevel, int32_t levelCount, uint8_t textureByte)
{
    if (!name)
        return nullptr;
    ResourceRequest request = {};
    request.textureByte = textureByte;
    request.name = name;

    if (const char* dot = std::strchr(name, '.')) {
        // One image, the named file; its kind comes from the name from the first dot on.
        if (strcasecmp(dot, ".tga") == 0)
            request.type = kResourceTextureTga;
        else if (strcasecmp(dot, ".dds") == 0)
            request.type = kResourceTextureDds;
        else if (strcasecmp(dot, ".jpg") == 0)
            request.type = kResourceTextureJpeg;
        else {
            PackFatal(92, name);
            return nullptr;
        }
        request.id = HashName(name);
        request.imageIds[0] = request.id;
        request.imageCount = Contains(request.id, 0) ? 1 : 0;
    } else {
        // Levels "name_A", "name_B" ...: the first level's file decides the kind, then the
        // following levels of that kind are taken as long as they exist.
        if (levelCount < 1 || levelCount > kMaxTextureLevels)
            levelCount = kMaxTextureLevels;
        // Levels run from 0 to 7, for the letters A to H, and the range is cut to fit the eight
        // slots of imageIds. A first level of 6 with a count of 8 becomes levels 6 and 7.
        firstLevel = firstLevel < 0 ? 0 : firstLevel > kMaxTextureLevels - 1 ? kMaxTextureLevels - 1 : firstLevel;
        if (firstLevel + levelCount > kMaxTextureLevels)
            levelCount = kMaxTextureLevels - firstLevel;
        auto levelName = [&](int32_t level, const char* extension) {
            return std::string(name) + "_" + char('A' + level) + extension;
        };
        const char* extension = nullptr;
        // The order decides which kind wins when the first level exists in several: .dds, then
        // .jpg, then .tga.
        if (HasFile(levelName(firstLevel, ".dds").c_str(), 0, nullptr)) {
            request.type = kResourceTextureDds;
            extension = ".dds";
        } else if (HasFile(levelName(firstLevel, ".jpg").c_str(), 0, nullptr)) {
            request.type = kResourceTextureJpeg;
            extension = ".jpg";
        } else if (HasFile(levelName(firstLevel, ".tga").c_str(), 0, nullptr)) {
            request.type = kResourceTextureTga;
            extension = ".tga";
        } else {
            PackFatal(95, name);
            return nullptr;
        }
        // Stops at the first gap. For "wall" from level 1 with B, C and E present as .dds, only
        // "wall_B.dds" and "wall_C.dds" are taken, and they fill imageIds from slot 0.
        for (int32_t level = firstLevel; level < firstLevel + levelCount; ++level) {
            const int32_t id = HashName(levelName(level, extension).c_str());
            if (!Contains(id, 0))
                break;
            request.imageIds[request.imageCount++] = id;
        }
        // The first image stands for the whole texture. While it is in use, a request with the
        // same first level but another level count or texture byte gets the object already made.
        request.id = request.imageIds[0];
    }

    return static_cast<Texture*>(AcquireResource(request));
}

// Finds the record by the object's address, so callers need not remember type or id. Each
// successful acquire needs one release; the last one destroys the object. Null and addresses the
// cache does not hold are ignored.
void PackSystem::ReleaseResource(const void* object)
{
    if (!object)
        return;
    for (int32_t i = 0; i < mResourceCapacity; ++i) {
        ResourceRecord& record = mResources[i];
        if (record.object != object || record.useCount <= 0)
            continue;
        if (--record.useCount == 0)
            DestroyResource(i);
        return;
    }
}

void PackSystem::DestroyResource(int32_t index)
{
    if (index < 0 || index >= mResourceCapacity)
        return;
    // The record is copied and cleared before the hook runs. A hook that calls back into the cache
    // then cannot find the dying object, and the copy stays valid even if the array moves.
    const ResourceRecord record = mResources[index];
    mResources[index] = {};
    if (!record.object)
        return;
    if (const ResourceKind& kind = gKinds[record.type]; kind.destroy)
        kind.destroy(record.object);
    // The hook ends the object's life but must leave its memory alone, since it is freed here,
    // also for a kind without a destroy hook.
    ReleaseMemory(record.object);
}

void PackSystem::ForEachFont(void (*hook)(void* object))
{
    // The null test on the hook sits in the loop condition, so an unregistered hook makes the
    // whole walk do nothing. Fonts still being made have a null object and are skipped.
    for (int32_t i = 0; hook && i < mResourceCapacity; ++i) {
        if (mResources[i].useCount > 0 && mResources[i].type == kResourceFont && mResources[i].object)
            hook(mResources[i].object);
    }
}

void PackSystem::CreateFontResources()
{
    ForEachFont(gKinds[kResourceFont].createDeviceObjects);
}

void PackSystem::ReleaseFontResources()
{
    ForEachFont(gKinds[kResourceFont].releaseDeviceObjects);
}

// Logs the records that still have users and returns how many there are. It counts records, not
// uses: an object held three times is one leak. Nothing is released.
int32_t PackSystem::ReportResourceLeaks()
{
    int32_t leaks = 0;
    char line[512];
    for (int32_t i = 0; i < mResourceCapacity; ++i) {
        const ResourceRecord record = mResources[i];
        if (record.useCount == 0)
            continue;
        int32_t source = 0;
        int32_t bucket = 0;
        int32_t entry = 0;
        // An id that does not lead to a pack entry, such as a font's, is reported with entry 0.
        if (Lookup(record.id, 0, &source, &bucket, &entry) != kLookupPackEntry)
            entry = 0;
        // Each number has its own buffer because all the texts must exist together when FormatText
        // reads them.
        char entryText[32], idText[32], typeText[32], countText[32], pointerText[32];
        FormatText(line, int32_t(sizeof line),
                   "Pack Item leaked  #:%1 %2  id:%3   type:%4  usedCount:%5  ptr:%6   size:", "",
                   PlainNumber(entryText, 32, entry), PlainNumber(idText, 32, record.id),
                   PlainNumber(typeText, 32, record.type), PlainNumber(countText, 32, record.useCount),
                   PlainNumber(pointerText, 32, double(reinterpret_cast<uintptr_t>(record.object))));
        LogLine(line);
        OsDebugOutput(line);
        OsDebugOutput("\n");
        ++leaks;
    }
    char countText[32];
    FormatText(line, int32_t(sizeof line), "Pack System Leak Count : %1\n", PlainNumber(countText, 32, leaks));
    LogLine(line);
    OsDebugOutput(line);
    return leaks;
}
