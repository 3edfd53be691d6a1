/*
 * Looks for the picture file in the packs before requesting the texture, so an absent one gives
 * null without a load.
 */
#include "Engine/Render/OptionalTexture.h"

#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Texture.h"

#include <cstdio>

Texture* LoadOptionalTexture(const char* name)
{
    if (!gptPackSystem)
        return nullptr;
    char file[64];
    std::snprintf(file, sizeof file, "%s_A", name);
    for (const char* extension : {".dds", ".jpg", ".tga"})
        if (gptPackSystem->HasFile(file, 0, extension))
            return gptPackSystem->GetTexture(name, 0, 1, kDetailClassLoaded);
    return nullptr;
}

void ReleaseOptionalTexture(Texture*& texture)
{
    if (texture && gptPackSystem)
        gptPackSystem->ReleaseResource(texture);
    // Clearing the caller's pointer makes a second release do nothing.
    texture = nullptr;
}
