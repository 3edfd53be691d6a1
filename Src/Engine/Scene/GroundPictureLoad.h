#pragma once
// While it lives, pictures the terrain takes as pixels (the colour map, a height map) load at up to
// `cap` pixels a side and stay 32-bit: the engine's texture size caps are raised and its 16-bit
// conversion and dither are off. Everything is put back at the end of the scope.

#include "Engine/Shell/World.h"

#include <cstdint>

class GroundPictureLoad {
public:
    explicit GroundPictureLoad(int32_t cap)
    {
        if (!gptWorld)
            return;
        World::DeviceFacts& facts = gptWorld->deviceFacts;
        mWidth = facts.maxTextureWidth;
        mHeight = facts.maxTextureHeight;
        mConvert = gptWorld->convertTo16Bit;
        mDither = gptWorld->ditherTextures;
        facts.maxTextureWidth = mWidth > cap ? mWidth : cap;
        facts.maxTextureHeight = mHeight > cap ? mHeight : cap;
        gptWorld->convertTo16Bit = 0;
        gptWorld->ditherTextures = 0;
    }
    ~GroundPictureLoad()
    {
        if (!gptWorld)
            return;
        gptWorld->deviceFacts.maxTextureWidth = mWidth;
        gptWorld->deviceFacts.maxTextureHeight = mHeight;
        gptWorld->convertTo16Bit = mConvert;
        gptWorld->ditherTextures = mDither;
    }
    GroundPictureLoad(const GroundPictureLoad&) = delete;
    GroundPictureLoad& operator=(const GroundPictureLoad&) = delete;

private:
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mConvert = 1;
    int32_t mDither = 1;
};
