/*
 * Rebuilds the ground texture of small maps and checks the colour map pixel by pixel: alpha from
 * the distance between water and land, an optional water tint, and the darkening applied on a new
 * map. Each test shapes the water cells first, sets the terrain detail switch, rebuilds, and only
 * then takes a copy of the colour map, because the copy does not follow later changes. The last
 * test goes the longer way, from a grey picture through the game setup and dialogs to a finished
 * map with heights and its own colours.
 */
#include "Engine/Core/ColorRamps.h"
#include "Engine/Render/ImageFiles.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/GroundVertexInfo.h"
#include "Engine/Shell/World.h"
#include "Support/SessionFixture.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Packed as alpha, red, green, blue: alpha 0x96 is 150, and the colour is 0x58, 0x61, 0x31.
constexpr uint32_t kDefaultColor = 0x96586131;

// The colour map of the session's map, read back whole.
struct ColorMapView {
    // Copies the pixels while the map is locked, so they can be read after the unlock. If the lock
    // yields no pixels the copy stays empty, and AtCell, which has no bounds check, must not be
    // called; hence the width assertions in the tests.
    explicit ColorMapView(WorldMap& map) : map(map)
    {
        map.GetColorMapSize(width, height);
        int32_t w = 0, h = 0;
        const uint32_t* pixels = map.LockColorMap(0.0f, 0.0f, 1.0f, 1.0f, w, h);
        if (pixels)
            copy.assign(pixels, pixels + size_t(w) * size_t(h));
        map.UnlockColorMap(1);
    }
    // The pixel in the middle of a cell.
    uint32_t AtCell(float x, float y) const
    {
        // Scales cells to pixels: with two pixels to a cell, 12.5 would give pixel 25.
        const int32_t px = int32_t(x * float(width) / float(map.GetCellsX()));
        const int32_t py = int32_t(y * float(height) / float(map.GetCellsY()));
        return copy[size_t(py) * size_t(width) + size_t(px)];
    }
    WorldMap& map;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> copy;
};

// Applies one of the map's cell setters to a rectangle; both corners are included.
void Block(WorldMap& map, void (WorldMap::*make)(int32_t, int32_t), int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            (map.*make)(x, y);
}

// Samples cell (12, 12), the centre of the water block, eight cells from its edge; the river case
// fills row 12 alone, so land lies right beside it. Each case gets a fresh session, so no earlier
// tint carries over.
TEST(GroundTextureTest, WaterGetsItsAlphaByTheDistanceToTheShoreAndTheTintOnce)
{
    struct Case {
        void (WorldMap::*make)(int32_t, int32_t);
        int32_t y0, y1;  // the rows of the water, over columns 4..20
        uint32_t alpha;
        float t;         // the share of the tint
        uint32_t r, g, b; // the tint
    };
    // Deep inside plain or level water g = 1; a river one cell wide lies half a cell from the
    // land beside it: g = 0.5 / 2, alpha 0.25 × 90 + 0.75 × 134.
    const Case cases[] = {{&WorldMap::SetCellWater, 4, 20, 62, 0.86f, 41, 64, 96},
                          {&WorldMap::SetCellLevelWater, 4, 20, 92, 0.86f, 31, 59, 86},
                          {&WorldMap::AddRiverCell, 12, 12, 123, 0.25f * 0.86f, 41, 64, 96}};
    for (const Case& c : cases) {
        SessionFixture session;
        WorldMap& map = *gptGameMap;
        gptWorld->Settings().terrainDetailSwitch = 0; // the water tint is on
        Block(map, c.make, 4, c.y0, 20, c.y1);
        ASSERT_EQ(map.RebuildGroundTexture(0, 0, 9999, 9999, nullptr), 1);
        const ColorMapView first(map);
        ASSERT_GT(first.width, 0);
        const uint32_t pixel = first.AtCell(12.5f, 12.5f);
        EXPECT_EQ(pixel >> 24, c.alpha);
        // Blends tint and own colour and truncates. Red in plain water: 0.86 × 41 + 0.14 × 88 =
        // 47.58, so 47.
        const auto tinted = [&](uint32_t tint, uint32_t own) {
            return uint32_t(c.t * float(tint) + (1.0f - c.t) * float(own));
        };
        EXPECT_EQ((pixel >> 16) & 0xFF, tinted(c.r, 0x58));
        EXPECT_EQ((pixel >> 8) & 0xFF, tinted(c.g, 0x61));
        EXPECT_EQ(pixel & 0xFF, tinted(c.b, 0x31));
        EXPECT_EQ(first.AtCell(28.5f, 28.5f), kDefaultColor) << "land far from water is left alone";

        // A second rebuild must start from an already tinted map and still give identical pixels.
        map.RebuildGroundTexture(0, 0, 9999, 9999, nullptr);
        const ColorMapView second(map);
        EXPECT_EQ(second.copy, first.copy) << "the same alpha again, and no second tint";
    }
    // With the water detail of the terrain on, no tint at all.
    SessionFixture session;
    Block(*gptGameMap, &WorldMap::SetCellWater, 4, 4, 20, 20);
    gptWorld->Settings().terrainDetailSwitch = 1;
    gptGameMap->RebuildGroundTexture(0, 0, 9999, 9999, nullptr);
    // Alpha 0x3E is the 62 of deep plain water; the colour is the untouched default.
    EXPECT_EQ(ColorMapView(*gptGameMap).AtCell(12.5f, 12.5f), 0x3E586131u);
}

// Water fills columns 0 to 10, so the shore runs along x = 11. The samples in row 14 step away
// from it: 11.05 is just on land, 14.5 is 3.5 cells inland and 5.5 is deep in the water.
TEST(GroundTextureTest, LandBesideWaterShowsSomeAndBorderCellsGetShoreCodes)
{
    SessionFixture session;
    WorldMap& map = *gptGameMap;
    gptWorld->Settings().terrainDetailSwitch = 1; // no tint
    Block(map, &WorldMap::SetCellWater, 0, 8, 10, 20);
    map.RebuildGroundTexture(0, 0, 9999, 9999, nullptr);
    const ColorMapView view(map);
    EXPECT_EQ(view.AtCell(11.05f, 14.5f) >> 24, 128u) << "within a cell of the water";
    EXPECT_EQ(view.AtCell(11.05f, 14.5f) & 0xFFFFFF, kDefaultColor & 0xFFFFFF);
    EXPECT_EQ(view.AtCell(14.5f, 14.5f) >> 24, kDefaultColor >> 24) << "beyond two cells";
    EXPECT_EQ(view.AtCell(5.5f, 14.5f) >> 24, 62u);
    EXPECT_EQ(map.GetCellAuxCode(0, 14), 15) << "a border cell deep in the water";
    EXPECT_EQ(map.GetCellAuxCode(3, 14), 0) << "only border cells get shore codes";
    // Ground types change between the water's edge cells: their LOD bias is raised.
    const uint8_t* bias = map.GetLodBiasMap();
    // The bias map is read row by row with this stride, so an entry is column + row × stride.
    // Columns 10 and 11 lie on either side of the shore.
    const int32_t stride = map.GetSizeX() + 1;
    EXPECT_EQ(bias[10 + 14 * stride], 196);
    EXPECT_EQ(bias[11 + 14 * stride], 196);
    EXPECT_EQ(bias[5 + 14 * stride], 0);
    EXPECT_EQ(map.RebuildGroundTexture(40, 40, 50, 50, nullptr), 0) << "an empty rectangle";
}

TEST(GroundTextureTest, ANewMapsWaterIsDarkenedByItsDistanceToLandWithinThePalette)
{
    SessionFixture session;
    WorldMap& map = *gptGameMap;
    gptWorld->Settings().terrainDetailSwitch = 1; // no tint
    // Flooding the whole map first makes the five cells cleared below the only land, so the
    // distances are known.
    Block(map, &WorldMap::SetCellWater, 0, 0, map.GetCellsX() - 1, map.GetCellsY() - 1);
    // Land on the corners of the 9 x 9 square around (12, 12) only: 5.66 cells away.
    for (const int32_t dx : {-4, 4})
        for (const int32_t dy : {-4, 4})
            map.ClearCellWater(12 + dx, 12 + dy);
    map.ClearCellWater(24, 12);
    map.RebuildGroundTextureForNewMap();
    const ColorMapView view(map);
    // Drops the alpha, which the rebuild sets by its own rule.
    const auto rgb = [](uint32_t c) { return c & 0xFFFFFF; };
    // The expected weights fit 0.2 a cell: two cells give 0.4, while 5.66 cells would pass 0.8 and
    // are held there.
    const uint32_t deepest = LerpColor(0x5F040566, kDefaultColor, 0.8f);
    EXPECT_EQ(rgb(view.AtCell(12.5f, 12.5f)), rgb(deepest)) << "the step past the palette takes its last entry";
    EXPECT_EQ(rgb(view.AtCell(22.5f, 12.5f)), rgb(LerpColor(0x5F040566, kDefaultColor, 0.4f))) << "two cells";
    EXPECT_EQ(rgb(view.AtCell(24.5f, 22.5f)), rgb(0x5F040566)) << "no land within four cells";
    EXPECT_EQ(rgb(view.AtCell(24.5f, 12.5f)), rgb(kDefaultColor)) << "land";
}

// Encodes an opaque square picture as TGA in memory, one grey level in the left half and another
// in the right. With side 64 the step lies between columns 31 and 32.
std::string GreyPicture(int32_t side, uint32_t leftLevel, uint32_t rightLevel)
{
    std::vector<uint32_t> argb(size_t(side) * size_t(side));
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const uint32_t level = x < side / 2 ? leftLevel : rightLevel;
            argb[size_t(y) * size_t(side) + size_t(x)] = 0xFF000000u | level << 16 | level << 8 | level;
        }
    std::vector<uint8_t> bytes;
    EncodeTga(argb.data(), side, side, true, bytes);
    return std::string(bytes.begin(), bytes.end());
}

TEST(NewMapFromPictureTest, KindTwoBuildsTheMapFromTheChosenGreyPicture)
{
    SessionOptions options;
    options.packs = true;
    options.texts = {{312, "Height scale"}, {313, "Steepness"}, {314, "Smoothing"}};
    options.content = [](const TempFolder& folder) {
        folder.Write("Data/GrayscaleMaps/Steps.tga", GreyPicture(64, 10, 25));
    };
    SessionFixture session(options);
    RegisterTextureResources();
    GameSession& game = session.Session();
    // The fixture has already built a session with a map; it goes before Create builds the one
    // from the picture.
    game.Destroy();

    GameSetup setup{};
    setup.SetGameKind(2);
    const char path[] = "Data\\GrayscaleMaps\\Steps.tga";
    // The setup keeps the picture's path at byte 17; sizeof copies the terminating zero too.
    std::memcpy(setup.bytes + 17, path, sizeof path);
    gptGameSetup = &setup;
    // One answer serves all three prompts, so height scale, steepness and smoothing are each 1.
    session.Dialog().inputAnswer = "1";
    game.Create(1, 0);
    // The setup is a local, so the global pointer must not outlive it.
    gptGameSetup = nullptr;

    EXPECT_EQ(session.Dialog().shownCount, 3);
    EXPECT_STREQ(session.Dialog().lastText, "Smoothing");
    EXPECT_EQ(setup.GetGameKind(), 3);
    ASSERT_NE(gptGameMap, nullptr);
    WorldMap& map = *gptGameMap;
    // A picture of 64 pixels gives 64 cells, and one more vertex than cells along each side.
    EXPECT_EQ(map.GetSizeX(), 65);
    EXPECT_EQ(map.GetSizeY(), 65);
    EXPECT_EQ(map.GetCellsX(), 64);
    // Level × 32 × the scale × 0.7: 10 → 224, 25 → 560 (the smoothing of radius 1 truncates).
    EXPECT_NEAR(map.GetVertexHeight(10, 30), 224.0f, 2.0f);
    // Columns 10 and 50 are far enough from the step at 32 that smoothing does not mix the two
    // levels.
    EXPECT_NEAR(map.GetVertexHeight(50, 30), 560.0f, 2.0f);
    // Without a colour picture the map paints its own.
    const ColorMapView view(map);
    ASSERT_GT(view.width, 0);
    EXPECT_EQ(view.AtCell(10.5f, 30.5f) & 0xFFFFFF, kDefaultColor & 0xFFFFFF);
    // The map goes before the texture resources it was built with are unregistered.
    game.Destroy();
    UnregisterTextureResources();
}

} // namespace
