// Models as resources of the cache: read from their pack entry (or loose file) when the first
// object asks for them, destroyed when the last one lets go.
#include "Engine/Scene/Model.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/ResourceCache.h"

Model::Model(int32_t entry)
{
    Read(entry);
}

bool Model::Read(int32_t entry)
{
    Release();
    packEntry = entry;
    if (!gptPackSystem)
        return false;
    // The whole file is read at once, so every count in it is checked against its real size.
    const int32_t size = gptPackSystem->GetEntrySize(entry);
    gptPackSystem->OpenEntry(entry, 0);
    uint8_t* bytes = size > 0 ? static_cast<uint8_t*>(AllocateMemory(size)) : nullptr;
    bool read = false;
    if (bytes) {
        gptPackSystem->Read(bytes, size);
        read = ReadFromBytes(bytes, size);
        ReleaseMemory(bytes);
    }
    if (!read)
        FatalError(GetText(70));
    return read;
}

namespace {

void* CreateModelResource(const ResourceRequest& request)
{
    return CreateObject<Model>(request.id);
}

void DestroyModelResource(void* object)
{
    static_cast<Model*>(object)->~Model();
}

} // namespace

void RegisterModelResource()
{
    ResourceKind kind;
    kind.create = CreateModelResource;
    kind.destroy = DestroyModelResource;
    RegisterResourceKind(kResourceModel, kind);
}
