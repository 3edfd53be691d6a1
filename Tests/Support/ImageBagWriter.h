#pragma once
// Builds image bag files (".imb" text) for tests, seeds and the generated content.

#include <cstdint>
#include <string>
#include <vector>

struct ImageBagText {
    std::string textureName;
    int32_t textureWidth = 64;
    int32_t textureHeight = 64;
    int32_t targetWidth = 1024;
    int32_t targetHeight = 768;
    int32_t scaleable = 0;
    std::vector<std::string> lines; // further lines: frames and other keys, as written

    // Frame lines of the usual forms.
    ImageBagText& Frame(int32_t x, int32_t y, int32_t width, int32_t height);
    ImageBagText& FrameWithReference(int32_t x, int32_t y, int32_t width, int32_t height, int32_t refX, int32_t refY);
    ImageBagText& Line(const std::string& line);
    // The whole file.
    std::string Text() const;
};

// A bag of eight 16 x 16 pieces of the white test texture (128 x 64), as the tests give the
// message dialog's bags ("DefaultDialog.imb", the scroll bars).
std::string DialogPiecesBagText();
