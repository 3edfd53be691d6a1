// The terrain's content in the assembled game folder: every texture of the terrain's groups is
// found, and the sample height map makes a terrain with its lake and its colour picture.
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// The game folder as the working directory, with its packs, while the fixture lives; nothing is
// written there.
class GroundContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(VELMORA_GAME_DIR);
        packs = CreateObject<PackSystem>();
        gptPackSystem = packs;
        RegisterTextureResources();
    }
    void TearDown() override
    {
        ground.Clear();
        EXPECT_EQ(packs->ReportResourceLeaks(), 0);
        UnregisterTextureResources();
        gptPackSystem = nullptr;
        DestroyObject(packs);
        std::filesystem::current_path(previous);
    }

    std::filesystem::path previous;
    World world;
    PackSystem* packs = nullptr;
    Ground ground;
};

TEST_F(GroundContentTest, EveryTextureOfTheTerrainsGroupsIsThere)
{
    ground.Create(33, 33, nullptr);
    ASSERT_EQ(ground.GetTextureSlotCount(), 88);
    for (int32_t slot = 0; slot < 88; ++slot) {
        Texture* texture = ground.GetTextureSlot(slot);
        ASSERT_NE(texture, nullptr) << slot;
        int32_t width = 0, height = 0;
        texture->GetImageSize(width, height, 0);
        EXPECT_GT(width, 0) << slot << " " << texture->name;
    }
}

TEST_F(GroundContentTest, TheSampleHeightMapMakesATerrainWithItsLakeAndColours)
{
    ground.Create(33, 33, nullptr);
    EXPECT_EQ(ground.ImportHeightMap("SampleHills", 1.0f, 1.0f, 0), 1);
    EXPECT_EQ(ground.GetSizeX(), 257);
    EXPECT_EQ(ground.GetSizeY(), 257);
    // The lake's middle, picture (90, 170), is map column 90, row 256 − 170.
    EXPECT_TRUE(ground.IsWaterVertex(90, 86));
    EXPECT_FALSE(ground.IsWaterVertex(200, 200));
    EXPECT_GT(ground.GetHeightField()[0][200 + 200 * ground.GetRowStride()], 0.0f);
    int32_t width = 0, height = 0;
    ground.GetColorMapSize(width, height);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 256);
}

} // namespace

namespace {

// The terrain painter's palette: 512 x 256 pixels in 32 tiles of 64 x 64, each of its own colour,
// the last a plain one; the image bag of its buttons cuts the same tiles.
TEST_F(GroundContentTest, TheTerrainPaintersPaletteHoldsThirtyTwoTiles)
{
    Texture* palette = packs->GetTexture("GroundTerrain.tga", 0, 1, 0);
    ASSERT_NE(palette, nullptr);
    int32_t width = 0, height = 0;
    const uint32_t* pixels = palette->GetPixels32(width, height, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 256);
    std::set<uint32_t> centres;
    for (int32_t t = 0; t < 32 && width == 512 && height == 256; ++t)
        centres.insert(pixels[size_t((t / 8) * 64 + 32) * 512 + size_t((t % 8) * 64 + 32)]);
    EXPECT_GE(centres.size(), 28u) << "the tiles differ";
    packs->ReleaseResource(palette);
    EXPECT_TRUE(packs->HasFile("GroundTerrainTiles.imb", 0, nullptr));
}

} // namespace
