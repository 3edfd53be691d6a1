/*
 * Checks how a terrain is made from a height picture: the grid size chosen for it, the sampled
 * heights, the marked areas that become water, the matching colour map, and the reshaping by curve
 * and smoothing. The import tests write pictures to a temporary game folder and call Import, which
 * sets up the packs, makes a small terrain and has it replaced from the picture. Picture rows run
 * from the top and map rows from the bottom, so expected rows are mirrored. The reshape tests need
 * no packs and write heights straight into the grid.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/ImageFiles.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 64 × 4 + 1 is a side that HeightMapSize returns unchanged, so a picture of this size gives one
// pixel to one vertex.
constexpr int32_t kSide = 257;

std::string Tga(const std::vector<uint32_t>& argb, int32_t width, int32_t height)
{
    std::vector<uint8_t> bytes;
    EncodeTga(argb.data(), width, height, true, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// The level must be 0 to 255, or it runs into the next channel. Equal channels are read as a grey
// level, and 255 is the white that marks water.
uint32_t Grey(uint32_t level)
{
    return 0xFF000000u | level << 16 | level << 8 | level;
}

struct SizeCase {
    int32_t width, height;
    int32_t columns, rows;
};

// A side is first raised to the next 64k + 1: 65 stays, 66 becomes 129. A grid that is too large
// then loses 64 at a time, as in 1,025 − 4 × 64 = 769. 769 × 769 = 591,361 vertices fit the
// budget, 833 × 833 = 693,889 do not.
TEST(GroundHeightMapSizeTest, SidesAre64kPlus1WithinTheVertexBudgetAndTheGrid)
{
    const SizeCase cases[] = {
        {1025, 1025, 769, 769}, // four reductions of 64
        {256, 256, 257, 257},
        {257, 257, 257, 257},
        {1000, 600, 961, 577},  // 1,025 x 641, then one reduction
        {2048, 1024, 769, 769},
        {4096, 300, 961, 321},  // 1,025 would pass the grid's 1,024 cells
        {300, 5000, 321, 961},
        {1, 1, 65, 65},
        {65, 66, 65, 129},
    };
    for (const SizeCase& c : cases) {
        int32_t columns = 0, rows = 0;
        Ground::HeightMapSize(c.width, c.height, columns, rows);
        EXPECT_EQ(columns, c.columns) << c.width << " x " << c.height;
        EXPECT_EQ(rows, c.rows) << c.width << " x " << c.height;
    }
}

// Height-map pictures in "Data\GrayscaleMaps\" of a temporary game folder, read through its packs.
class GroundHeightMapTest : public ::testing::Test {
protected:
    void Picture(const std::string& name, const std::vector<uint32_t>& argb, int32_t width, int32_t height)
    {
        folder.Write("Data/GrayscaleMaps/" + name + ".tga", Tga(argb, width, height));
    }

    // Each call makes a new pack system, so a test that imports twice must clear the terrain and
    // destroy the first one itself. The result is 1 when a colour picture was found; it is 0 both
    // for heights without one and for a missing height picture, so the size or the heights have to
    // tell these apart.
    int32_t Import(const char* name, float scale, float exponent = 1.0f, int32_t radius = 0)
    {
        packs = CreateObject<PackSystem>();
        gptPackSystem = packs;
        RegisterTextureResources();
        ground.Create(33, 33, nullptr);
        return ground.ImportHeightMap(name, scale, exponent, radius);
    }

    // The terrain is a member and outlives this call, so Clear has to return its textures before
    // the leaks are counted. The pack pointer is null until Import has run.
    void TearDown() override
    {
        ground.Clear();
        if (packs) {
            EXPECT_EQ(packs->ReportResourceLeaks(), 0);
            UnregisterTextureResources();
            gptPackSystem = nullptr;
            DestroyObject(packs);
        }
    }

    float Height(int32_t i, int32_t j) { return ground.GetHeightField()[0][i + j * ground.GetRowStride()]; }

    TempFolder folder;
    World world;
    Ground ground;
    PackSystem* packs = nullptr;
};

// Level 128 × 32 = 4096. The grid has 258 vertices a side for 257 cells, and index 257, beyond the
// picture, keeps height 0.
TEST_F(GroundHeightMapTest, AGreyPictureGivesLevelTimes32AndTheLastRowAndColumnStayFlat)
{
    Picture("Grey", std::vector<uint32_t>(kSide * kSide, Grey(128)), kSide, kSide);
    EXPECT_EQ(Import("Grey", 1.0f), 0) << "no colour picture";
    EXPECT_EQ(ground.GetSizeX(), 257);
    EXPECT_EQ(ground.GetSizeY(), 257);
    for (int32_t j : {0, 100, 256})
        for (int32_t i : {0, 17, 256})
            EXPECT_EQ(Height(i, j), 4096.0f) << i << "," << j;
    EXPECT_EQ(Height(257, 10), 0.0f);
    EXPECT_EQ(Height(10, 257), 0.0f);
    EXPECT_EQ(ground.GetVertexFlagMap()[5], 0);
    EXPECT_EQ(ground.GetGroundTypeMap()[5], 2);
    // Without "C_Grey" the colour map takes the full permitted size (256 without texture memory).
    int32_t width = 0, height = 0;
    ground.GetColorMapSize(width, height);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 256);
    // The derived data is made for the new size.
    EXPECT_EQ(ground.GetChunkColumns(), 16);
    EXPECT_NE(ground.GetChunkShore(15, 15), nullptr);
}

TEST_F(GroundHeightMapTest, WhitePixelsAreWaterOnlyWhereTheGroundIsLow)
{
    // A white square at the picture's top left: map rows 247 .. 256, columns 0 .. 9.
    std::vector<uint32_t> pixels(kSide * kSide, Grey(128));
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            pixels[size_t(y) * kSide + x] = Grey(255);
    Picture("Lake", pixels, kSide, kSide);
    // Scale 0 puts the ground at height 0, low enough for the white pixels to stay water.
    ASSERT_EQ(Import("Lake", 0.0f), 0);
    EXPECT_TRUE(ground.IsWaterVertex(0, 250));
    EXPECT_TRUE(ground.IsWaterVertex(9, 247));
    EXPECT_EQ(ground.GetGroundTypeMap()[0 + 250 * 258], 0);
    EXPECT_FALSE(ground.IsWaterVertex(10, 250));
    EXPECT_FALSE(ground.IsWaterVertex(0, 246));
    EXPECT_FALSE(ground.IsWaterVertex(0, 256)) << "the last row of cells is never water";
    EXPECT_NE(ground.GetChunkFlags()[Ground::ChunkFlagIndex(0, 250)] & 0x80, 0);

    // With a scale the white area stands high and turns back to land.
    ground.Clear();
    // The first pack system is taken down by hand, since Import overwrites the pointer and
    // TearDown would then destroy the second one only.
    gptPackSystem = nullptr;
    UnregisterTextureResources();
    DestroyObject(packs);
    ASSERT_EQ(Import("Lake", 1.0f), 0);
    EXPECT_FALSE(ground.IsWaterVertex(0, 250));
    EXPECT_EQ(ground.GetGroundTypeMap()[0 + 250 * 258], 2);
    EXPECT_EQ(Height(0, 250), 255.0f * 32.0f);
}

TEST_F(GroundHeightMapTest, SixteenBitHeightsComeFromGreenAndBlueAndRedMarksWater)
{
    // Red differs from green: green is the high byte, blue the low one; red 255 marks water.
    std::vector<uint32_t> pixels(kSide * kSide, 0xFF101234u);
    pixels[size_t(kSide - 1) * kSide + 4] = 0xFFFF0000u; // bottom row: map row 0, height 0
    Picture("Deep", pixels, kSide, kSide);
    ASSERT_EQ(Import("Deep", 2.0f), 0);
    // 0x1234 is 4660, and twice that, 9320, stays under the limit of 10,000.
    EXPECT_EQ(Height(0, 0), float(0x1234 * 2));
    EXPECT_EQ(Height(5, 5), float(0x1234 * 2));
    // Its corners (5, 0) and (4, 1) stand high: land again.
    EXPECT_FALSE(ground.IsWaterVertex(4, 0));
    EXPECT_EQ(Height(4, 0), 0.0f);

    ground.Clear();
    gptPackSystem = nullptr;
    UnregisterTextureResources();
    DestroyObject(packs);
    // Red 1 differs from green 255, so the pixel is read as 16 bits, 0xFFFF = 65,535, and does not
    // mark water.
    std::vector<uint32_t> high(kSide * kSide, 0xFF01FFFFu);
    Picture("High", high, kSide, kSide);
    ASSERT_EQ(Import("High", 1.0f), 0);
    EXPECT_EQ(Height(3, 3), 10000.0f) << "held to 10,000";
}

// The colour picture is found by the prefix C_ before the height picture's name. The name may
// carry its folder, as here, or stand alone, as in the other tests.
TEST_F(GroundHeightMapTest, TheColourPictureGivesTheColourMap)
{
    Picture("Grey", std::vector<uint32_t>(kSide * kSide, Grey(10)), kSide, kSide);
    folder.Write("Data/GrayscaleMaps/C_Grey.tga", Tga(std::vector<uint32_t>(64 * 32, 0xFF00FF00u), 64, 32));
    EXPECT_EQ(Import("Data\\GrayscaleMaps\\Grey", 1.0f), 1);
    int32_t width = 0, height = 0;
    ground.GetColorMapSize(width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(Height(1, 1), 320.0f);
}

TEST_F(GroundHeightMapTest, WithoutTheHeightPictureTheTerrainStays)
{
    EXPECT_EQ(Import("Nowhere", 1.0f), 0);
    EXPECT_EQ(ground.GetSizeX(), 33);
}

TEST_F(GroundHeightMapTest, AnExponentOfOneAndNoRadiusKeepTheSampledHeights)
{
    std::vector<uint32_t> pixels(kSide * kSide);
    // Levels stop at 199, so no pixel is white and none marks water.
    for (int32_t i = 0; i < kSide * kSide; ++i)
        pixels[size_t(i)] = Grey(uint32_t(i % 200));
    Picture("Ramp", pixels, kSide, kSide);
    ASSERT_EQ(Import("Ramp", 0.5f, 1.0f, 0), 0);
    // Map row 0 is the picture's bottom row, 256.
    EXPECT_EQ(Height(7, 0), float(((256 * kSide + 7) % 200) * 32) * 0.5f);
    EXPECT_EQ(Height(3, 100), float(((156 * kSide + 3) % 200) * 32) * 0.5f);
}

// The fraction of the picture row is cut: map row 1 takes 255 × 256 / 257 = 254.007, so 254, and
// row 128 takes 127.5, so 127. Map rows 255 and 256 both take picture row 0, as 257 vertices share
// 256 rows.
TEST_F(GroundHeightMapTest, A256PictureIsSampledInStepsOf256Over257)
{
    // Grey level = picture row % 200: map row i takes the picture row (int)((256 − i) × 256 / 257).
    std::vector<uint32_t> pixels(256 * 256);
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x)
            pixels[size_t(y) * 256 + x] = Grey(uint32_t(y % 200));
    Picture("Small", pixels, 256, 256);
    ASSERT_EQ(Import("Small", 1.0f), 0);
    EXPECT_EQ(ground.GetSizeX(), 257);
    EXPECT_EQ(ground.GetSizeY(), 257);
    const struct {
        int32_t row;
        int32_t pictureRow;
    } rows[] = {{0, 255}, {1, 254}, {2, 253}, {128, 127}, {255, 0}, {256, 0}};
    for (const auto& r : rows)
        EXPECT_EQ(Height(40, r.row), float((r.pictureRow % 200) * 32)) << r.row;
}

// A height is multiplied by a factor that depends on its share of the highest, in percent. Share
// 100 takes the exponent itself, 1000 × 2 = 2000; share 50 takes 1.471, which gives 735.5. For
// exponent 0.5 the factors are the reciprocals, so share 50 takes 0.6798 and gives 339.9.
TEST(GroundReshapeTest, TheCurveScalesByTheHeightsShareOfTheHighest)
{
    World world;
    Ground ground;
    ground.Create(17, 17, nullptr);
    float* h = ground.GetHeightField()[0];
    const int32_t stride = ground.GetRowStride();
    // Puts the heights back before each curve, which works in place. If the 5,000 in the last
    // column counted as the highest, 1,000 would have share 20 and miss the full exponent.
    auto set = [&] {
        h[1 + stride] = 1000.0f; // the highest: its share 100 takes the exponent
        h[2 + stride] = 500.0f;  // share 50
        h[3 + stride] = -20.0f;  // below zero: share 0 keeps it
        h[17 + stride] = 5000.0f; // the last column is not looked at
    };
    set();
    ground.ApplyHeightCurve(2.0f);
    EXPECT_FLOAT_EQ(h[1 + stride], 2000.0f);
    EXPECT_NEAR(h[2 + stride], 500.0f * 1.4710006f, 0.01f);
    EXPECT_EQ(h[3 + stride], -20.0f);
    EXPECT_EQ(h[17 + stride], 5000.0f);
    set();
    ground.ApplyHeightCurve(0.5f);
    EXPECT_FLOAT_EQ(h[1 + stride], 500.0f);
    EXPECT_NEAR(h[2 + stride], 500.0f * 0.67980936f, 0.01f);
    set();
    ground.ApplyHeightCurve(100.0f); // held to 10
    EXPECT_FLOAT_EQ(h[1 + stride], 10000.0f);
}

// Vertices are overwritten at once, so a window mixes smoothed and original heights and the order
// of the vertices matters. Samples are cut to whole numbers as they are added, but the average is
// not: 7.5 is stored at (1, 0) and counts as 7 at (1, 1), which becomes 32 / 4 = 8.
TEST(GroundReshapeTest, SmoothingTakesTheLowSidedWindowInPlace)
{
    World world;
    Ground ground;
    ground.Create(17, 17, nullptr);
    float* h = ground.GetHeightField()[0];
    const int32_t stride = ground.GetRowStride();
    h[0] = 5.5f;
    h[1] = 10.0f;
    h[stride] = 0.5f;     // at or below 1.0: stays, but counts in its neighbours' windows
    h[1 + stride] = 20.0f;
    ground.SmoothHeights(1);
    // Radius 1: the window of (x, y) is columns x − 1 .. x, rows y − 1 .. y.
    EXPECT_EQ(h[0], 5.0f) << "(0, 0): only itself, truncated";
    EXPECT_EQ(h[1], 7.5f) << "(1, 0): 5 (already smoothed) and 10";
    EXPECT_EQ(h[stride], 0.5f);
    EXPECT_EQ(h[1 + stride], (5.0f + 7.0f + 0.0f + 20.0f) / 4.0f) << "(1, 1): the smoothed row above";
}

} // namespace
