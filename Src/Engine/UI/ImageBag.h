#pragma once
// An image bag: one interface texture with a list of frames (rectangles on it), described by a
// small text file (".imb"). The bag chooses how large a level of its texture to load from the
// display's size, the interface's share of the texture memory and the texture detail setting, so
// that one interface serves every display from 640 x 480 to 1600 x 1200. Bags are resources of the
// pack system's cache (PackSystem::GetImageBag), shared by use count, and stay in the window
// manager's registry while they live, so that a change of display loads every bag anew.
//
// The file, one key and its values a line (keys compared without regard to case):
//   TGAName name; TGAWidth n; TGAHeight n; TGATargetScreenWidth n; TGATargetScreenHeight n;
//   HorizontalScaleModifier f; VerticalScaleModifier f; MaxPercentOfInterfaceVRAM(ToUse) f;
//   Scaleable n; and the frames: Image x1 y1 x2 y2 (inclusive pixel corners; mirrored when the
//   second corner lies before the first), ImageWH x y w h, ImageWHForceScale x y w h sx sy,
//   ImageWHWithRef x y w h rx ry, ImageScaled x1 y1 x2 y2, ImageWHScaled x y w h.
// Frames are numbered from 0 in the order of their lines; other keys are logged and skipped.

#include "Engine/Render/ImageFrame.h"

#include <cstdint>

class Texture;

class ImageBag {
public:
    static constexpr int32_t kMaxFrames = 1000;
    static constexpr int32_t kMaxLevel = 7; // level letters A..H

    // Reads the bag file of the pack id (a missing file ends the program), enters the registry
    // and loads the texture.
    ImageBag(int32_t entry, const char* fileName);
    // A bag of no file and no texture, for a description read with ReadText.
    ImageBag() = default;
    // Frees the frames, releases the texture, leaves the registry.
    ~ImageBag();
    ImageBag(const ImageBag&) = delete;
    ImageBag& operator=(const ImageBag&) = delete;

    // Reads the bag's description from its text; the frames replace any before. `fileName` names
    // the file in the log lines of unknown keys.
    void ReadText(const char* text, int32_t length, const char* fileName);

    // Frame n; frame 0 for a number out of range; null for a bag without frames.
    const ImageFrame* GetFrame(int32_t n) const;
    int32_t GetFrameCount() const { return mFrameCount; }
    // Texture distances to screen fractions.
    float ScaleWidth(float u) const { return u * mRatioX; }
    float ScaleHeight(float v) const { return v * mRatioY; }
    float GetRatioX() const { return mRatioX; }
    float GetRatioY() const { return mRatioY; }
    int32_t GetTextureWidth() const { return mTextureWidth; }
    int32_t GetTextureHeight() const { return mTextureHeight; }
    float GetScaleX() const { return mHorizontalScale; }
    float GetScaleY() const { return mVerticalScale; }
    Texture* GetTexture() const { return mTexture; }
    const char* GetTextureName() const { return mTextureName; }

    // The size level to load (0 the full texture, each level halving it), from the display, the
    // budget and the settings; then the nearest level whose file exists.
    int32_t ChooseLevel() const;
    void LoadTexture();
    // Releases the texture and loads it again (after a change of display).
    void Reload();

private:
    void AddFrame(float left, float top, float right, float bottom, float refX, float refY, float scaleX, float scaleY);
    void FreeFrames();

    int32_t mTargetWidth = 1;
    int32_t mTargetHeight = 1;
    int32_t mTextureWidth = 0;
    int32_t mTextureHeight = 0;
    float mHorizontalScale = 1.0f;
    float mVerticalScale = 1.0f;
    int32_t mScaleable = 0;
    float mMemoryFraction = 0.2f;
    char* mTextureName = nullptr;
    int32_t mFrameCount = 0;
    ImageFrame* mFrames = nullptr;
    Texture* mTexture = nullptr;
    float mRatioX = 0.0f;
    float mRatioY = 0.0f;
};

// The image bag kind of the resource cache: registered by the engine at start-up.
void RegisterImageBagResource();
void UnregisterImageBagResource();
