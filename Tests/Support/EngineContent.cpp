#include "Support/EngineContent.h"

#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFiles.h"
#include "Support/ImageBagWriter.h"
#include "Support/TempFolder.h"
#include "Support/WindowLayoutWriter.h"
#include "Writers/SampleModels.h"
#include "Writers/SampleTrees.h"

namespace {

constexpr int32_t kFontTexture = 256;
constexpr int32_t kCell = 16;

std::string TgaBytes(const std::vector<uint32_t>& argb, int32_t width, int32_t height)
{
    std::vector<uint8_t> bytes;
    EncodeTga(argb.data(), width, height, true, bytes);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::vector<uint32_t> TestFontPicture()
{
    std::vector<uint32_t> pixels(size_t(kFontTexture) * kFontTexture, 0x00FFFFFFu);
    for (int32_t c = 33; c < 256; ++c) {
        const int32_t cellX = (c % 16) * kCell, cellY = (c / 16) * kCell;
        for (int32_t y = 0; y < kTestGlyphHeight; ++y) {
            for (int32_t x = 1; x < kTestGlyphWidth; ++x) {
                // The full stop is a small square at the bottom, so that an ellipsis shows.
                const bool inside = c != '.' || (x >= 2 && x < 6 && y >= 11 && y < 15);
                if (inside)
                    pixels[size_t(cellY + y) * kFontTexture + size_t(cellX + x)] = 0xFFFFFFFFu;
            }
        }
    }
    return pixels;
}

std::string TestFontBagText()
{
    ImageBagText bag;
    bag.textureName = "TestFont";
    bag.textureWidth = bag.textureHeight = kFontTexture;
    for (int32_t c = 0; c < 256; ++c)
        bag.Frame((c % 16) * kCell, (c / 16) * kCell, c < 32 ? 0 : kTestGlyphWidth, kTestGlyphHeight);
    return bag.Text();
}

void WriteTestFontBags(const TempFolder& folder, const std::string& bitmapFontName)
{
    if (!folder.Exists("data/2D/TestFont_A.tga"))
        folder.Write("data/2D/TestFont_A.tga", TgaBytes(TestFontPicture(), kFontTexture, kFontTexture));
    const std::string text = TestFontBagText();
    for (const int32_t width : kFontWidthClasses)
        folder.Write("data/2D/" + bitmapFontName + "_" + std::to_string(width) + ".imb", text);
}

void WritePlainTexture(const TempFolder& folder, const std::string& name, uint32_t argb, const std::string& directory)
{
    folder.Write(directory + "/" + name + "_A.tga", TgaBytes(std::vector<uint32_t>(16 * 16, argb), 16, 16));
}

void WriteSkyModels(const TempFolder& folder, const std::string& directory)
{
    for (const SampleModelFile& model : SkyModelFiles())
        folder.Write(directory + "/" + model.name, model.bytes);
}

void WriteEngineContent(const TempFolder& folder)
{
    // The tree types every new map reads, with their models.
    for (const auto& [path, bytes] : SampleTreeFiles())
        folder.Write(path, bytes);
    // The airplane types a game session reads.
    folder.Write("data/Other/AirplaneTypes.txt", SampleAirplaneTypesText());
    // The scene's named textures, all plain white, so that each pass draws its geometry's colour.
    for (const char* name : kSceneTextureNames)
        WritePlainTexture(folder, name, 0xFFFFFFFFu);
    // The texture the renderer binds while it tries a stage set out.
    WritePlainTexture(folder, "TextureForTests", 0xFFFFFFFFu);
    WriteSkyModels(folder);
    // The World's three fonts (4, 1, 2), those a game session takes (3, 2, 1, 17) and the window
    // manager's status font (7).
    for (const int32_t font : {4, 1, 2, 3, 17, 7})
        WriteTestFontBags(folder, GetFontRow(font).bitmapName);
    // The cursor: 32 frames of 16 x 16 pixels, each a white square with its hot spot at the top left.
    constexpr int32_t kCursorWidth = 128, kCursorHeight = 64;
    std::vector<uint32_t> cursor(size_t(kCursorWidth) * kCursorHeight, 0xFFFFFFFFu);
    folder.Write("data/2D/TestCursor_A.tga", TgaBytes(cursor, kCursorWidth, kCursorHeight));
    ImageBagText bag;
    bag.textureName = "TestCursor";
    bag.textureWidth = kCursorWidth;
    bag.textureHeight = kCursorHeight;
    for (int32_t frame = 0; frame < 32; ++frame)
        bag.Frame((frame % 8) * 16, (frame / 8) * 16, 16, 16);
    folder.Write("data/2D/MouseCursor.imb", bag.Text());
    // The bags a game session takes when it is made, each one frame of the white texture.
    for (const char* name : {"CargoCarOverlay", "CityStars", "TrainIcons", "CompanyLogo", "SolidColors"}) {
        ImageBagText white;
        white.textureName = "TextureForTestsWhite";
        white.textureWidth = white.textureHeight = 16;
        white.Frame(0, 0, 16, 16);
        folder.Write(std::string("data/2D/") + name + ".imb", white.Text());
    }
    // The setup screen's layout, which the program cannot run without: a full-screen window.
    WindowLayoutFile setup;
    setup.header.width = setup.header.height = 1.0f;
    const std::vector<uint8_t> layout = setup.Bytes();
    folder.Write("data/2D/Setup.win", std::string(layout.begin(), layout.end()));
}

void WriteLayoutFile(const TempFolder& folder, const char* name, const WindowLayoutFile& layout)
{
    const std::vector<uint8_t> bytes = layout.Bytes();
    folder.Write(std::string("data/2D/") + name, std::string(bytes.begin(), bytes.end()));
}
