// Draws the textures the renderer looks up by name into the sample game folder, written with the
// program's own TGA writer: "Data\2D\TextureForTests_A.tga", the picture the device's stage
// validation and the fill-rate test bind, and "Data\2D\TextureForTestsWhite_A.tga", plain opaque
// white, which untextured 2D drawing binds where a stage must sample a texture.
//
//     make_textures <game folder>

#include "Engine/Render/ImageFileWriter.h"
#include "Platform/Os/Os.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kTestSize = 64;
constexpr int32_t kWhiteSize = 16;

// A checkerboard of eight-pixel squares in two greys, with a red and a green quarter marking the
// orientation (red at the top left, green at the bottom right).
std::vector<uint32_t> TestPicture()
{
    std::vector<uint32_t> pixels(size_t(kTestSize * kTestSize));
    for (int32_t y = 0; y < kTestSize; ++y) {
        for (int32_t x = 0; x < kTestSize; ++x) {
            uint32_t colour = ((x / 8 + y / 8) & 1) ? 0xFFC0C0C0u : 0xFF404040u;
            if (x < 8 && y < 8)
                colour = 0xFFFF0000u;
            else if (x >= kTestSize - 8 && y >= kTestSize - 8)
                colour = 0xFF00FF00u;
            pixels[size_t(y * kTestSize + x)] = colour;
        }
    }
    return pixels;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_textures <game folder>\n");
        return 2;
    }
    // The writer takes the program's own names, relative to the game folder; the folder is written
    // in the case of the other content ("data"), which the pack system's ".\Data\2D\" finds.
    std::error_code error;
    std::filesystem::create_directories(argv[1], error); // a fresh build makes the game folder here first
    if (chdir(argv[1]) != 0 || !OsCreateFolders("data\\2D")) {
        std::fprintf(stderr, "make_textures: cannot enter %s\n", argv[1]);
        return 1;
    }
    const std::vector<uint32_t> test = TestPicture();
    const std::vector<uint32_t> white(size_t(kWhiteSize * kWhiteSize), 0xFFFFFFFFu);
    if (!WriteTgaImage("data\\2D\\TextureForTests_A.tga", test.data(), kTestSize, kTestSize) ||
        !WriteTgaImage("data\\2D\\TextureForTestsWhite_A.tga", white.data(), kWhiteSize, kWhiteSize)) {
        std::fprintf(stderr, "make_textures: cannot write the textures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
