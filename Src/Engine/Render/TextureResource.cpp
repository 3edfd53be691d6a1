// Textures as resources of the cache: a texture of the image files the cache found, level by
// level, made when the first user asks and destroyed when the last one lets go.
#include "Engine/Render/Texture.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/ResourceCache.h"
#include "Engine/Core/TextHelpers.h"

namespace {

int32_t SourceKindOf(uint8_t type)
{
    switch (type) {
    case kResourceTextureDds:
        return kSourceDds;
    case kResourceTextureTga:
        return kSourceTga;
    default:
        return kSourceJpeg;
    }
}

void* CreateTextureResource(const ResourceRequest& request)
{
    Texture* texture = CreateObject<Texture>(false);
    if (!texture)
        return nullptr;
    texture->detailClass = request.textureByte;
    CopyTextBounded(texture->name, request.name ? request.name : "", Texture::kNameCapacity - 1);
    const int32_t count = request.imageCount < kMaxTextureLevels ? request.imageCount : kMaxTextureLevels;
    for (int32_t level = 0; level < count; ++level)
        texture->LoadImage(request.imageIds[level], SourceKindOf(request.type));
    return texture;
}

void DestroyTextureResource(void* object)
{
    static_cast<Texture*>(object)->~Texture();
}

} // namespace

void RegisterTextureResources()
{
    ResourceKind kind;
    kind.create = CreateTextureResource;
    kind.destroy = DestroyTextureResource;
    for (uint8_t type : {kResourceTextureDds, kResourceTextureTga, kResourceTextureJpeg})
        RegisterResourceKind(type, kind);
}

void UnregisterTextureResources()
{
    for (uint8_t type : {kResourceTextureDds, kResourceTextureTga, kResourceTextureJpeg})
        RegisterResourceKind(type, ResourceKind{});
}
