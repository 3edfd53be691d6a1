#pragma once
// Stand-in: the program's picture object keeps only a device texture made for it and the display
// key it was made under; its images, loading from files, upload with mip levels, the chain of all
// textures and the memory budget come with the textures.

#include <cstdint>

class GfxDevice;
class GfxTexture;

class Texture {
public:
    // Makes the device texture again for the current display. The stand-in has no images to make
    // it from: 1 (no enabled image), and the texture stays without a device texture.
    int32_t Upload(GfxDevice* device, int32_t force);
    // The device texture; notes the scene's frame as its last use.
    GfxTexture* GetD3DTexture();

    int32_t displayKey = 0; // the World's display key when the device texture was made; 0: none
    GfxTexture* deviceTexture = nullptr;
    int32_t lastUse = 0;
};
