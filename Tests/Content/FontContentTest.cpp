// The generated bitmap fonts, the engine-drawn cursor's bag and the interface pictures of the
// game folder, read with the program's own bag, DDS, TGA and JPEG readers.
#include "Engine/Core/Memory.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFiles.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/ImageBag.h"
#include "Support/FileBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Reads the generated picture bags and their texture files from this folder and checks that they
// agree with the tables the program uses. ReadBag parses a bag's text, and the bag then names its
// texture, whose file is decoded and compared with the size the bag states. Fonts and the cursor
// go through ExpectFirstLevel and its DDS files, while the interface bags use TGA files.
const std::string kPictures = VELMORA_GAME_DIR "/Data/2D/";

// The caller owns the bag. What the reader returns is not checked here, so the tests judge a bag
// by its frame count.
std::unique_ptr<ImageBag> ReadBag(const std::string& name)
{
    const std::string text = ReadFileBytes(kPictures + name);
    auto bag = std::make_unique<ImageBag>();
    bag->ReadText(text.data(), int32_t(text.size()), name.c_str());
    return bag;
}

// The first level of a bag's texture: its DDS file holds a picture of the bag's texture size.
void ExpectFirstLevel(const ImageBag& bag, const std::string& what)
{
    const std::string file = ReadFileBytes(kPictures + bag.GetTextureName() + "_A.dds");
    uint8_t* blocks = nullptr;
    int32_t width = 0, height = 0;
    // A failed assertion leaves only this helper, not the test that called it, so a font loop goes
    // on to its next file.
    ASSERT_EQ(DecodeDds(reinterpret_cast<const uint8_t*>(file.data()), file.size(), {4096, 4096}, blocks, width, height),
              kImageLoaded)
        << what;
    EXPECT_EQ(width, bag.GetTextureWidth()) << what;
    EXPECT_EQ(height, bag.GetTextureHeight()) << what;
    // The decoder hands over the pixel memory, and it goes back through the engine's own release
    // function.
    ReleaseMemory(blocks);
}

TEST(FontContentTest, EveryBitmapFontHasABagOfEveryCharacterAtEveryWidthClass)
{
    for (int32_t n = 0; n < kBitmapFontNameCount; ++n) {
        const std::string name = GetBitmapFontName(n);
        const size_t underscore = name.rfind('_');
        // The digits after the last underscore are the nominal height, so a name ending in "_24"
        // gives 24. A name without a number there makes stoi throw.
        const int32_t nominal = std::stoi(name.substr(underscore + 1));
        for (int32_t c = 0; c < kFontWidthClassCount; ++c) {
            const std::string file = name + "_" + std::to_string(kFontWidthClasses[c]) + ".imb";
            const std::unique_ptr<ImageBag> bag = ReadBag(file);
            // Must hold before the frames are fetched, since the lines below dereference them
            // unchecked.
            ASSERT_EQ(bag->GetFrameCount(), 256) << file;
            const ImageFrame* capital = bag->GetFrame(FontFrameOf('A'));
            const ImageFrame* space = bag->GetFrame(FontFrameOf(' '));
            EXPECT_GT(capital->GetWidth(), space->GetWidth() * 0.5f) << file;
            EXPECT_GT(space->GetWidth(), 0.0f) << file;
            EXPECT_EQ(bag->GetFrame(FontFrameOf('\n'))->GetWidth(), 0.0f) << "control characters take no room: " << file;
            // The line: the nominal height on a 1200-line display, scaled to the class's display.
            EXPECT_NEAR(capital->GetHeight(), float(nominal) / 1200.0f, 1.0f / float(kFontClassHeights[c])) << file;
            ExpectFirstLevel(*bag, file);
        }
    }
}

TEST(FontContentTest, TheCursorsBagHoldsEveryFrameOfTheCursorTable)
{
    const std::unique_ptr<ImageBag> bag = ReadBag("MouseCursor.imb");
    int32_t needed = 0;
    // A kind needs frames up to its first plus its count: first 8 with 4 frames needs a bag of 12.
    // The largest such sum decides. Kind 0 is left out.
    for (int32_t kind = 1; kind < MouseCursor::kKindCount; ++kind)
        needed = std::max(needed, MouseCursor::Kind(kind).firstFrame + MouseCursor::Kind(kind).frameCount);
    EXPECT_GE(bag->GetFrameCount(), needed);
    EXPECT_GT(bag->GetFrame(0)->GetWidth(), 0.0f);
    ExpectFirstLevel(*bag, "MouseCursor.imb");
    // The arrow's hot spot is its tip, near the frame's corner.
    const ImageFrame* arrow = bag->GetFrame(0);
    EXPECT_GT(arrow->originX, arrow->uA);
    // Both values are fractions of the texture width, so the limit is four texels: 4/256 for a
    // texture 256 wide.
    EXPECT_LT(arrow->originX - arrow->uA, 4.0f / float(bag->GetTextureWidth()));
}

TEST(FontContentTest, TheInterfacePicturesAreATgaAndAJpegWithItsAlphaPlane)
{
    const std::string tga = ReadFileBytes(kPictures + "InterfacePanel_A.tga");
    DecodedImage panel;
    ASSERT_EQ(DecodeTga(reinterpret_cast<const uint8_t*>(tga.data()), tga.size(), {4096, 4096}, panel), kImageLoaded);
    EXPECT_EQ(panel.width, 128);
    EXPECT_EQ(panel.pixels[0] >> 24, 0xFFu) << "an opaque border";
    // Row 32, column 64 in rows of 128 pixels. The alpha is the top byte of each pixel.
    EXPECT_LT(panel.pixels[32 * 128 + 64] >> 24, 0xFFu) << "a translucent field";
    FreeDecodedImage(panel);

    const std::string jpeg = ReadFileBytes(kPictures + "InterfaceEmblem_A.jpg");
    size_t jpegLength = 0, alphaOffset = 0;
    SAlphaTrailer trailer{};
    // Looks for the alpha trailer on its own first, so a file without one is told apart from a
    // picture that fails to decode.
    EXPECT_TRUE(FindAlphaTrailer(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), jpegLength, alphaOffset,
                                 trailer));
    DecodedImage emblem;
    ASSERT_EQ(DecodeJpegWithAlpha(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), {4096, 4096}, emblem),
              kImageLoaded);
    EXPECT_EQ(emblem.pixels[0] >> 24, 0u) << "transparent around the disc";
    // The index takes rows of 64 pixels and reads row 32, column 32, which must be opaque, unlike
    // the corner.
    EXPECT_EQ(emblem.pixels[32 * 64 + 32] >> 24, 0xFFu);
    FreeDecodedImage(emblem);
    for (const char* bag : {"InterfacePanel.imb", "InterfaceEmblem.imb"})
        EXPECT_GT(ReadBag(bag)->GetFrameCount(), 0) << bag;
}

TEST(FontContentTest, TheCompanyLogoBagHoldsALogoForEveryCompany)
{
    // Logos 0..35, the numbers a company may take.
    EXPECT_EQ(ReadBag("CompanyLogo.imb")->GetFrameCount(), 36);
}

TEST(FontContentTest, TheBagsTheGameNamesHaveTheirFirstLevels)
{
    // These names are fixed here, not taken from a table, so a further bag must be added by hand
    // to be checked.
    for (const char* name : {"CargoCarOverlay", "CityStars", "TrainIcons", "CompanyLogo", "SolidColors",
                             "2DDefaultBuilding", "2DRailVehicles", "InterfacePanel"}) {
        const std::unique_ptr<ImageBag> bag = ReadBag(std::string(name) + ".imb");
        EXPECT_GT(bag->GetFrameCount(), 0) << name;
        const std::string file = ReadFileBytes(kPictures + bag->GetTextureName() + "_A.tga");
        DecodedImage picture;
        EXPECT_EQ(DecodeTga(reinterpret_cast<const uint8_t*>(file.data()), file.size(), {4096, 4096}, picture),
                  kImageLoaded)
            << name;
        EXPECT_EQ(picture.width, bag->GetTextureWidth()) << name;
        EXPECT_EQ(picture.height, bag->GetTextureHeight()) << name;
        // Frees each picture before the next bag is read, since the decoded pixels are not
        // released by the loop itself.
        FreeDecodedImage(picture);
    }
}

} // namespace
