#pragma once
// Pictures for the texture tests: ARGB pictures of known content, their files as the program's
// writers make them, and a started World on the recording device whose game folder takes them.

#include "RenderFixtures.h"

#include "Engine/Core/PackSystem.h"
#include "Engine/Render/ImageFiles.h"

#include <cstdint>
#include <string>
#include <vector>

// A picture whose every pixel differs: red counts x, green counts y, blue the two mixed, alpha
// falls from the top left.
std::vector<uint32_t> Gradient(int32_t width, int32_t height);
// One colour.
std::vector<uint32_t> Plain(int32_t width, int32_t height, uint32_t argb);

std::string TgaFile(const std::vector<uint32_t>& argb, int32_t width, int32_t height, bool topDown = true);
std::string JpegFile(const std::vector<uint32_t>& argb, int32_t width, int32_t height, bool alpha,
                     int32_t quality = 95);

// A World started full screen at 640 x 480 on the recording device, whose pictures are written
// into "data\2D\" and made known to the packs.
class TextureWorld {
public:
    explicit TextureWorld(const RecordingConfig& config = RecordedWorld::DefaultConfig());
    // Writes the file and registers it; returns its pack id.
    int32_t Put(const std::string& name, const std::string& bytes);
    // Compressed textures on or off, as the device set-up would have left them.
    void SetCompressed(bool on);
    RecordedWorld recorded;
};

// The device texture's level as ARGB words (A8R8G8B8 and A4R4G4B4 levels of the recording device).
std::vector<uint32_t> LevelPixels(GfxTexture* texture, int32_t level);
