#pragma once
// Textures a pass can go without: loaded from the packs when one of their picture files is there.

class Texture;

// The named texture ("<name>_A" as DDS, JPEG or TGA), or null when the game folder has none.
Texture* LoadOptionalTexture(const char* name);
// Gives a texture of LoadOptionalTexture back to the resource cache and clears the pointer.
void ReleaseOptionalTexture(Texture*& texture);
