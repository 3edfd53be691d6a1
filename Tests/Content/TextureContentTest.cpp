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
