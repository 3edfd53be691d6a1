// The named textures drawn into the game folder, read back as the TGA files they are.
#include "Support/FileBytes.h"
#include "Support/TgaPicture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextureContentTest, TheTestTexturesAreThereAsFirstLevels)
{
    const TgaPicture test = ReadTgaPicture(ReadFileBytes(VELMORA_GAME_DIR "/Data/2D/TextureForTests_A.tga"));
    ASSERT_EQ(test.width, 64);
    ASSERT_EQ(test.height, 64);
    EXPECT_EQ(test.At(0, 0), 0xFFFF0000u) << "red marks the top left";
    EXPECT_EQ(test.At(63, 63), 0xFF00FF00u) << "green the bottom right";
    EXPECT_NE(test.At(8, 0), test.At(16, 0)) << "a checkerboard";

    const TgaPicture white = ReadTgaPicture(ReadFileBytes(VELMORA_GAME_DIR "/Data/2D/TextureForTestsWhite_A.tga"));
    ASSERT_GT(white.width, 0);
    for (uint32_t pixel : white.argb)
        ASSERT_EQ(pixel, 0xFFFFFFFFu);
}

} // namespace

namespace {

// The scene's named textures are there, each with some (nearly) opaque and, where it fades, some clear
// pixels; the lens flare is an atlas of 4 x 2 cells of 32 pixels.
TEST(TextureContentTest, TheScenesNamedTexturesAreThere)
{
    struct Named {
        const char* name;
        bool fades;
    };
    for (const Named n : {Named{"CutEarth", false}, Named{"TrackTexture", false}, Named{"TerritoryMarker", true},
                          Named{"LensFlare", true}, Named{"Lightning", true}, Named{"ParticlesTexture", true},
                          Named{"LightsTexture", true}, Named{"CloudGlow", true}}) {
        const TgaPicture picture =
            ReadTgaPicture(ReadFileBytes(std::string(VELMORA_GAME_DIR "/Data/2D/") + n.name + "_A.tga"));
        ASSERT_GT(picture.width, 0) << n.name;
        bool opaque = false, clear = false;
        for (const uint32_t pixel : picture.argb) {
            opaque = opaque || (pixel >> 24) >= 0xC0;
            clear = clear || (pixel >> 24) == 0;
        }
        EXPECT_TRUE(opaque) << n.name;
        EXPECT_EQ(clear, n.fades) << n.name;
    }
    const TgaPicture flare = ReadTgaPicture(ReadFileBytes(VELMORA_GAME_DIR "/Data/2D/LensFlare_A.tga"));
    EXPECT_EQ(flare.width, 128);
    EXPECT_EQ(flare.height, 64);
}

} // namespace
