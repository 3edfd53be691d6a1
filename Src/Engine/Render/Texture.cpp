// Stand-in of the textures: see Texture.h.
#include "Engine/Render/Texture.h"

#include "Engine/Render/Scene.h"
#include "Engine/Shell/World.h"

int32_t Texture::Upload(GfxDevice*, int32_t)
{
    return 1;
}

GfxTexture* Texture::GetD3DTexture()
{
    if (const Scene* scene = GetWorldScene())
        lastUse = scene->frameStamp;
    return deviceTexture;
}
