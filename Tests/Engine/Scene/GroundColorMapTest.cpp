/*
 * Checks the terrain's colour map, kept as 4 × 4 textures in slots 1 to 16 and edited through one
 * lock at a time, and the texture slots, weather sounds and overlay beside it. Several tests make
 * a map from a picture whose pixels encode their own coordinates and read it back whole, so that a
 * wrong flip, step or tile shows as a wrong place. World settings limit the map's size and are set
 * before the map is made. Tests that load textures clear the terrain before they count leaks and
 * destroy the packs.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/SystemInfo.h"
#include "Engine/Render/ImageFiles.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/SoundEmitter.h"
#include "Engine/Shell/World.h"
#include "Platform/Os/Os.h"

#include "Support/TempFolder.h"
#include "Support/TgaPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDefaultColor = 0x96586131u;
constexpr int32_t kMemory64MB = 9; // index of the memory table
constexpr int32_t kMemory32MB = 8;

// Encodes in memory and returns the file's bytes in the form the tests hand to TempFolder::Write.
std::string Tga(const std::vector<uint32_t>& argb, int32_t width, int32_t height)
{
    std::vector<uint8_t> bytes;
    EncodeTga(argb.data(), width, height, true, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// A picture whose every pixel tells its place: x in the low 12 bits, y in the next 12.
std::vector<uint32_t> PlacePicture(int32_t width, int32_t height)
{
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels[size_t(y) * width + x] = 0xFF000000u | uint32_t(y) << 12 | uint32_t(x);
    return pixels;
}

uint32_t PlaceX(uint32_t pixel)
{
    return pixel & 0xFFFu;
}
// The mask drops the alpha byte, which the shift leaves above the row's 12 bits.
uint32_t PlaceY(uint32_t pixel)
{
    return (pixel >> 12) & 0xFFFu;
}

// A terrain on a World whose texture memory is set by an override.
class GroundColorMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The system facts and the memory override come before Create, because Create already
        // makes a default colour map.
        CollectSystemInfo();
        world.Settings().videoMemoryOverride = kMemory32MB;
        ground.Create(33, 33, nullptr);
    }

    // The whole colour map through a lock, dropped again.
    std::vector<uint32_t> Pixels()
    {
        // Needs a map that is not locked, as a second lock returns null. The pixels are copied
        // while the lock lasts, and unlocking with 1 drops the buffer, so reading leaves the map
        // as it was.
        int32_t width = 0, height = 0;
        uint32_t* pixels = ground.LockColorMap(0, 0, 1, 1, width, height);
        std::vector<uint32_t> copy(pixels, pixels + size_t(width) * height);
        ground.UnlockColorMap(1);
        return copy;
    }

    // A memory picture to make a colour map from.
    Texture* Source(const std::vector<uint32_t>& pixels, int32_t width, int32_t height)
    {
        // The texture gets a block of its own, so the vector may be a temporary. The caller
        // destroys the picture with DestroyObject once the map is made.
        auto* words = static_cast<uint32_t*>(AllocateMemory(int64_t(pixels.size()) * 4));
        std::memcpy(words, pixels.data(), pixels.size() * 4);
        return Texture::CreateMemoryBitmap(words, width, height, true);
    }

    TempFolder folder;
    World world;
    Ground ground;
};

// A map 128 pixels wide over four tiles gives 32 pixels each. Slot 0 lies before the tiles, and
// the base ground type, 17, is the first slot after them.
TEST_F(GroundColorMapTest, WithoutAPictureThe16TilesAre32PixelsOfTheDefaultColour)
{
    int32_t width = 0, height = 0;
    ground.GetColorMapSize(width, height);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 128);
    EXPECT_EQ(ground.GetFirstColorMapSlot(), 1);
    for (int32_t slot = 1; slot <= 16; ++slot) {
        Texture* tile = ground.GetTextureSlot(slot);
        ASSERT_NE(tile, nullptr) << slot;
        int32_t w = 0, h = 0;
        const uint32_t* pixels = tile->GetPixels32(w, h, 0);
        ASSERT_EQ(w, 32);
        ASSERT_EQ(h, 32);
        for (int32_t i = 0; i < 32 * 32; ++i)
            ASSERT_EQ(pixels[i], kDefaultColor) << slot;
    }
    EXPECT_EQ(ground.GetBaseGroundType(), 17);
}

// One request to LimitColorMapSize: the memory setting, the size asked for and the size that must
// come back.
struct LimitCase {
    const char* what;
    int32_t memoryIndex;
    int32_t width, height;
    int32_t expectedWidth, expectedHeight;
};

// Sides are rounded down to a power of two, so 1,000 and 600 become 512 and 300 becomes 256, and
// each is held to the limit on its own. The lower end is 4, one pixel for each of the four tiles,
// so even a request of 0 gives a usable side.
TEST_F(GroundColorMapTest, TheSizeIsAPowerOfTwoWithinTheMemorysLimit)
{
    // 188,743,680 bytes are 180 MB. The limit at 64 MB of texture memory also depends on the
    // machine that runs the test, so the expected width is chosen at run time: 1,024 above that
    // amount, 512 otherwise.
    const bool plentyOfMemory = GetTotalPhysicalMemory() > 188743680u;
    const LimitCase cases[] = {
        {"1,000 x 600 with plenty of memory", kMemory64MB, 1000, 600, 512, 512},
        {"a power stays", kMemory64MB, 256, 128, 256, 128},
        {"2,048 with 64 MB", kMemory64MB, 2048, 300, plentyOfMemory ? 1024 : 512, 256},
        {"2,048 with 32 MB", kMemory32MB, 2048, 2048, 512, 512},
        {"without texture memory", 0, 2048, 1000, 256, 256},
        {"a tile keeps a pixel", 0, 2, 0, 4, 4},
    };
    for (const LimitCase& c : cases) {
        world.Settings().videoMemoryOverride = c.memoryIndex;
        int32_t width = c.width, height = c.height;
        ground.LimitColorMapSize(width, height);
        EXPECT_EQ(width, c.expectedWidth) << c.what;
        EXPECT_EQ(height, c.expectedHeight) << c.what;
    }
    world.Settings().videoMemoryOverride = kMemory64MB;
    world.deviceFacts.maxTextureWidth = 64;
    int32_t width = 512, height = 512;
    ground.LimitColorMapSize(width, height);
    EXPECT_EQ(width, 256) << "four tiles of the device's largest texture";
}

TEST_F(GroundColorMapTest, ASourceIsReadUpsideDownAndSampledInWholeSteps)
{
    Texture* same = Source(PlacePicture(128, 64), 128, 64);
    ground.CreateColorMap(128, 64, same);
    std::vector<uint32_t> map = Pixels();
    ASSERT_EQ(map.size(), size_t(128 * 64));
    // The tiles are 32 × 16 pixels here, so rows 15 and 16 and columns 31 and 32 lie on either
    // side of a tile edge, where a wrong offset between tiles would show.
    for (int32_t y : {0, 15, 16, 63})
        for (int32_t x : {0, 31, 32, 127})
            EXPECT_EQ(map[size_t(y) * 128 + x], PlacePicture(128, 64)[size_t(63 - y) * 128 + x]) << x << "," << y;
    DestroyObject(same);

    // 1,000 x 600 becomes 512 x 512; steps of 1, from the bands of 250 columns and 150 rows.
    Texture* large = Source(PlacePicture(1000, 600), 1000, 600);
    // A band has more pixels than its tile: 250 columns and 150 rows for 128 × 128. Both ratios
    // are cut to a step of 1, so the last 122 columns and 22 rows of each band are not sampled.
    ground.CreateColorMap(1000, 600, large);
    int32_t width = 0, height = 0;
    ground.GetColorMapSize(width, height);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 512);
    map = Pixels();
    // Colour-map pixel (x, y): tile column x / 128, in-tile x % 128; tile row y / 128 is the band
    // 3 - y / 128, in-tile row k = y % 128 takes the source row band × 150 + (127 − k).
    for (int32_t y : {0, 127, 128, 300, 511}) {
        // For example, (400, 300) lies in tile column 3 at 16 and in tile row 2 at 44, so it takes
        // source column 3 × 250 + 16 = 766 and source row (3 − 2) × 150 + 127 − 44 = 233.
        for (int32_t x : {0, 127, 128, 400, 511}) {
            const uint32_t pixel = map[size_t(y) * 512 + x];
            EXPECT_EQ(PlaceX(pixel), uint32_t((x / 128) * 250 + x % 128)) << x << "," << y;
            EXPECT_EQ(PlaceY(pixel), uint32_t((3 - y / 128) * 150 + 127 - y % 128)) << x << "," << y;
        }
    }
    DestroyObject(large);
}

TEST_F(GroundColorMapTest, ALockCopiesTheRectangleAndACommitWritesPartOfItBack)
{
    world.Settings().videoMemoryOverride = kMemory64MB;
    Texture* source = Source(PlacePicture(512, 256), 512, 256);
    ground.CreateColorMap(512, 256, source);
    // The map holds its own pixels, so the source can go before the map is read.
    DestroyObject(source);
    const std::vector<uint32_t> before = Pixels();

    int32_t width = 0, height = 0;
    uint32_t* whole = ground.LockColorMap(0, 0, 1, 1, width, height);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 256);
    EXPECT_EQ(ground.LockColorMap(0, 0, 1, 1, width, height), nullptr) << "one lock at a time";
    ground.UnlockColorMap(1);

    // The fractions 0.5 to 1 of 512 × 256 select columns 256 to 511 and rows 128 to 255, so the
    // buffer's first pixel is the map's (256, 128).
    uint32_t* quarter = ground.LockColorMap(0.5f, 0.5f, 1, 1, width, height);
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 128);
    EXPECT_EQ(quarter[0], before[size_t(128) * 512 + 256]);
    for (int32_t i = 0; i < width * height; ++i)
        quarter[i] = 0xFF123456u;
    // The rectangle counts from the buffer's corner, not the map's, so it covers map columns 256
    // to 265 and rows 128 to 137. The rest of the buffer is painted too, but the unlock with 1
    // discards it.
    ground.CommitColorMapRect(0, 0, 10, 10);
    EXPECT_EQ(ground.IsColorMapLocked(), 1) << "a commit keeps the lock";
    ground.UnlockColorMap(1);
    const std::vector<uint32_t> after = Pixels();
    // Looks some pixels past the committed square on each side, to catch a write that spills over.
    for (int32_t y = 120; y < 145; ++y) {
        for (int32_t x = 250; x < 275; ++x) {
            const bool changed = x >= 256 && x < 266 && y >= 128 && y < 138;
            EXPECT_EQ(after[size_t(y) * 512 + x], changed ? 0xFF123456u : before[size_t(y) * 512 + x]) << x << "," << y;
        }
    }
}

// Zero writes the buffer back, while a non-zero argument, 7 here and 1 elsewhere, drops it. The 32
// × 64 region spans two tiles, one above the other, so the write has to be split between them.
TEST_F(GroundColorMapTest, UnlockWritesTheWholeBufferOrDropsIt)
{
    int32_t width = 0, height = 0;
    uint32_t* block = ground.LockColorMap(0, 0, 0.25f, 0.5f, width, height);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 64);
    block[0] = 1;
    ground.UnlockColorMap(7);
    EXPECT_EQ(Pixels()[0], kDefaultColor);
    block = ground.LockColorMap(0, 0, 0.25f, 0.5f, width, height);
    block[0] = 1;
    // The buffer's rows are 32 pixels long, not 128, so its last pixel is the map's (31, 63).
    block[32 * 64 - 1] = 2;
    ground.UnlockColorMap(0);
    EXPECT_EQ(ground.IsColorMapLocked(), 0);
    EXPECT_EQ(ground.GetLockedColorMap(), nullptr);
    const std::vector<uint32_t> map = Pixels();
    EXPECT_EQ(map[0], 1u);
    EXPECT_EQ(map[63 * 128 + 31], 2u);
    ground.UnlockColorMap(0); // without a lock: nothing
    ground.CommitColorMapRect(0, 0, 5, 5);
}

struct LockCase {
    const char* what;
    float x0, y0, x1, y1;
    bool locks;
    int32_t width, height;
};

// Each fraction is held to the range 0 to 1 and the corners are put in order before pixels are
// counted: 0.25 to 0.5 of 128 is 32. From 0.5 to 0.501 both ends fall on pixel 64 and no column is
// left; a rectangle wholly outside shrinks to the far corner. As a left edge, not a number counts
// as 0.
TEST_F(GroundColorMapTest, LockFractionsAreHeldToTheMapAndEmptyRectanglesRefused)
{
    const LockCase cases[] = {
        {"beyond both ends", -0.5f, -2.0f, 1.5f, 9.0f, true, 128, 128},
        {"corners in reverse order", 0.5f, 0.75f, 0.25f, 0.5f, true, 32, 32},
        {"an empty rectangle", 0.5f, 0.2f, 0.5f, 0.9f, false, 0, 0},
        {"less than a pixel", 0.5f, 0.5f, 0.501f, 0.9f, false, 0, 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, 1.0f, true, 128, 128},
        {"wholly outside", 1.5f, 1.5f, 2.0f, 2.0f, false, 0, 0},
    };
    for (const LockCase& c : cases) {
        // Starting at −1 shows that a refused lock still writes both sizes, as 0.
        int32_t width = -1, height = -1;
        uint32_t* pixels = ground.LockColorMap(c.x0, c.y0, c.x1, c.y1, width, height);
        EXPECT_EQ(pixels != nullptr, c.locks) << c.what;
        EXPECT_EQ(ground.IsColorMapLocked(), c.locks ? 1 : 0) << c.what;
        EXPECT_EQ(width, c.width) << c.what;
        EXPECT_EQ(height, c.height) << c.what;
        // Ends the lock before the next case, which would otherwise be refused; after a refusal
        // there is nothing to end.
        ground.UnlockColorMap(1);
    }
}

TEST_F(GroundColorMapTest, TheWrittenImageIsUpsideDownAndReadsBackToTheSamePixels)
{
    Texture* source = Source(PlacePicture(128, 256), 128, 256);
    ground.CreateColorMap(128, 256, source);
    DestroyObject(source);
    const std::vector<uint32_t> map = Pixels();
    // A file inside makes the folder exist before the image is written.
    folder.Write("Saved Games/readme.txt", "saves");
    ASSERT_EQ(ground.WriteColorMapImage("Saved Games\\C_Written.tga", 0, 200), 1);
    const TgaPicture picture = ReadTgaPicture(folder.Read("Saved Games/C_Written.tga"));
    ASSERT_EQ(picture.width, 128);
    ASSERT_EQ(picture.height, 256);
    EXPECT_EQ(picture.At(5, 0), map[size_t(255) * 128 + 5]) << "the top row is the map's last";
    EXPECT_EQ(picture.At(0, 0), PlacePicture(128, 256)[0]) << "the source's own orientation";

    ASSERT_EQ(ground.WriteColorMapImage("Saved Games\\C_Written.jpg", 1, 200), 1);
    EXPECT_FALSE(folder.Read("Saved Games/C_Written.jpg").empty());
    EXPECT_EQ(ground.WriteColorMapImage("Saved Games\\C_Written.bmp", 2, 0), 0) << "another format writes nothing";
    EXPECT_FALSE(folder.Exists("Saved Games/C_Written.bmp"));

    // The pack system is needed from here on, to load the written file back by its name without
    // the extension.
    auto* packs = CreateObject<PackSystem>();
    gptPackSystem = packs;
    RegisterTextureResources();
    Ground loaded;
    loaded.Create(33, 33, "Saved Games\\C_Written");
    int32_t width = 0, height = 0;
    loaded.GetColorMapSize(width, height);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 256);
    uint32_t* pixels = loaded.LockColorMap(0, 0, 1, 1, width, height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + 128 * 256), map);
    loaded.UnlockColorMap(1);
    // The second terrain is still in scope when the packs are destroyed, so it must give its
    // textures back here, before the leaks are counted.
    loaded.Clear();
    EXPECT_EQ(packs->ReportResourceLeaks(), 0);
    UnregisterTextureResources();
    gptPackSystem = nullptr;
    DestroyObject(packs);
}

TEST_F(GroundColorMapTest, StitchingCopiesTheNeighboursFirstRowAndColumn)
{
    Texture* source = Source(PlacePicture(128, 128), 128, 128);
    ground.CreateColorMap(128, 128, source);
    DestroyObject(source);
    const std::vector<uint32_t> before = Pixels();
    // After stitching, neighbouring tiles hold the same pixels along their shared edge. The
    // expected values come from the copy taken before, as the call changes the map in place.
    ground.StitchColorMapTiles();
    const std::vector<uint32_t> after = Pixels();
    auto at = [](const std::vector<uint32_t>& map, int32_t x, int32_t y) { return map[size_t(y) * 128 + x]; };
    // Tile 0's last row (map row 31) takes tile 4's first (row 32); its last column (31) tile 1's first (32).
    EXPECT_EQ(at(after, 5, 31), at(before, 5, 32));
    EXPECT_EQ(at(after, 31, 5), at(before, 32, 5));
    // Tile 3 is the last of its row: its last column stays; the top row of tiles is not stitched.
    EXPECT_EQ(at(after, 127, 5), at(before, 127, 5));
    EXPECT_EQ(at(after, 5, 127), at(before, 5, 127));
    // Column 63 is the last of its tile and has a neighbour to its right, yet row 100 lies in the
    // top row of tiles, so the pixel stays.
    EXPECT_EQ(at(after, 63, 100), at(before, 63, 100));
}

// A chunk is 16 cells wide, so 33 / 16 = 2 chunks share the four tiles of a side. Chunk (1, 1)
// starts at tile column 2 and tile row 2, which is slot 1 + 2 + 2 × 4 = 11.
TEST_F(GroundColorMapTest, ChunksFindTheirTileAndItsFirstCell)
{
    // 33 cells: two chunks a side, each half of the tiles.
    EXPECT_EQ(ground.GetTileSlotForChunk(0, 0), 1);
    EXPECT_EQ(ground.GetTileSlotForChunk(1, 0), 3);
    EXPECT_EQ(ground.GetTileSlotForChunk(1, 1), 11);
    // The same variables carry the index in and the cell out: (1, 1) becomes (16, 16).
    int32_t x = 1, y = 1;
    ground.GetTileCellOrigin(x, y);
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 16);
    Ground narrow;
    narrow.Create(9, 9, nullptr);
    EXPECT_EQ(narrow.GetTileSlotForChunk(0, 0), 1) << "no chunk row: no division by zero";
}

// Read through FixedTicks in place of the clock, so a test can choose the moment at which an
// animation is sampled.
uint32_t gTicks = 0;
uint32_t FixedTicks()
{
    return gTicks;
}

// Slots are given out in a fixed order: 1 for water, 16 tiles, 5 ground textures, 32 ocean frames,
// shoreline, river and 32 raindrop frames, 88 in all. So the ocean starts at 1 + 16 + 5 = 22 and
// the raindrops at 22 + 32 + 2 = 56.
TEST(GroundTextureSlotsTest, TheGroupsTakeTheirSlotsFromThePacksAndGoBackToThem)
{
    TempFolder folder;
    const std::string tiny = Tga(std::vector<uint32_t>(16, 0xFF808080u), 4, 4);
    std::vector<std::string> names = {"Water", "GroundDetail", "GroundTile1", "GroundTile2", "GroundTile3",
                                      "GroundTile4", "Shoreline", "RiverFlow"};
    char name[32];
    // The two series differ in start and width: Ocean101 to Ocean132, but raindropLOOP01 to
    // raindropLOOP32.
    for (int32_t n = 0; n < 32; ++n) {
        std::snprintf(name, sizeof name, "Ocean%03d", 101 + n);
        names.push_back(name);
        std::snprintf(name, sizeof name, "raindropLOOP%02d", 1 + n);
        names.push_back(name);
    }
    for (const std::string& texture : names)
        folder.Write("Data/2D/" + texture + "_A.tga", tiny);
    World world;
    auto* packs = CreateObject<PackSystem>();
    gptPackSystem = packs;
    RegisterTextureResources();
    {
        // Lives in a block of its own, so the terrain is destroyed before the resources are
        // unregistered and the packs go.
        Ground ground;
        ground.Create(33, 33, nullptr);
        // Without a device no render target: "Water" in slot 0, the tiles, the ground, 32 ocean
        // frames, shoreline, river and 32 raindrop frames.
        EXPECT_STREQ(ground.GetTextureSlot(0)->name, "Water");
        EXPECT_STREQ(ground.GetTextureSlot(17)->name, "GroundDetail");
        EXPECT_STREQ(ground.GetTextureSlot(21)->name, "GroundTile4");
        EXPECT_EQ(ground.GetFirstOceanSlot(), 22);
        EXPECT_EQ(ground.GetOceanFrameCount(), 32);
        EXPECT_STREQ(ground.GetTextureSlot(53)->name, "Ocean132");
        EXPECT_EQ(ground.GetTextureSlot(22)->detailClass, kDetailClassResident);
        EXPECT_EQ(ground.GetShorelineTextureSlot(), 54);
        EXPECT_EQ(ground.GetRiverTextureSlot(), 55);
        EXPECT_EQ(ground.GetFirstRaindropSlot(), 56);
        EXPECT_EQ(ground.GetRaindropCount(), 32);
        EXPECT_STREQ(ground.GetTextureSlot(87)->name, "raindropLOOP32");
        EXPECT_EQ(ground.GetTextureSlotCount(), 88);

        OsSetTickSource(FixedTicks);
        // Fractions are cut. The factor lies just below 1 / 55, so the ocean is still at frame 19
        // and not 20; the raindrops are at 91 % 32 = 27, in slot 83.
        gTicks = 1100; // 1,100 × 0.018181818 = 19.99...; 1,100 / 12 = 91
        EXPECT_EQ(ground.GetOceanFrame(), ground.GetTextureSlot(22 + 19));
        EXPECT_EQ(ground.GetOceanFrameIndex(), 19);
        EXPECT_EQ(ground.GetRaindropFrame(), ground.GetTextureSlot(56 + 91 % 32));
        // 5,336 ticks count 97 ocean frames, and 97 % 32 = 1. One cycle lasts 32 × 55 = 1,760
        // ticks.
        gTicks = 1760 * 3 + 56; // the frames cycle
        ground.GetOceanFrame();
        EXPECT_EQ(ground.GetOceanFrameIndex(), 1);
        // The tick source is global, so a fixed one left in place would reach the tests that run
        // after this.
        OsSetTickSource(nullptr);

        ground.Clear();
        EXPECT_EQ(ground.GetTextureSlotCount(), 0);
        EXPECT_EQ(ground.GetFirstColorMapSlot(), -1);
        EXPECT_EQ(packs->ReportResourceLeaks(), 0);
    }
    UnregisterTextureResources();
    gptPackSystem = nullptr;
    DestroyObject(packs);
}

// No pack system is made here, so no texture is found. The groups still take the same slot numbers
// as in a full load, so code that holds a slot number must expect null in it.
TEST(GroundTextureSlotsTest, AMissingTextureLeavesItsSlotEmptyButCounted)
{
    World world;
    Ground ground;
    ground.Create(17, 17, nullptr);
    EXPECT_EQ(ground.GetTextureSlot(0), nullptr);
    EXPECT_EQ(ground.GetBaseGroundType(), 17);
    EXPECT_EQ(ground.GetFirstOceanSlot(), 22);
    EXPECT_EQ(ground.GetTextureSlotCount(), 88);
}

// The sounds stand at the origin, so the list of chunk (0, 0) counts them as well. AddWeatherSound
// returns the index of the new sound, or −1 once kWeatherSoundSlots are taken.
TEST(GroundWeatherSoundsTest, SevenPausedSoundsStandAtTheOriginAndSurviveAResize)
{
    World world;
    Ground ground;
    ground.Create(33, 33, nullptr);
    ASSERT_EQ(ground.GetWeatherSoundCount(), 7);
    const char* names[] = {"wea_rain.wav",       "wea_thunder_01.wav", "wea_thunder_02.wav", "wea_thunder_03.wav",
                           "wea_thunder_04.wav", "wea_thunder_05.wav", "wea_thunder_06.wav"};
    for (int32_t n = 0; n < 7; ++n) {
        auto* sound = static_cast<SoundEmitter*>(ground.GetWeatherSound(n));
        ASSERT_NE(sound, nullptr);
        EXPECT_STREQ(sound->fileName, names[n]);
        EXPECT_EQ(sound->paused, 1);
        EXPECT_EQ(sound->repeatCount, 0);
        EXPECT_EQ(sound->maxDistance, 32768.0f);
    }
    EXPECT_EQ(ground.GetChunkSounds(0, 0)->Count(), 7);
    // Fills the remaining slots, so that the resize below is checked with a full table.
    for (int32_t n = 7; n < Ground::kWeatherSoundSlots; ++n)
        EXPECT_EQ(ground.AddWeatherSound("wea_rain.wav"), n);
    EXPECT_EQ(ground.AddWeatherSound("wea_rain.wav"), -1);
    // A new size frees the chunk tables, which must not take the weather sounds with them.
    ground.Resize(49, 49);
    ground.Build(1);
    EXPECT_EQ(ground.GetChunkSounds(0, 0)->Count(), Ground::kWeatherSoundSlots);
    ground.Clear();
    EXPECT_EQ(ground.GetWeatherSoundCount(), 0);
}

// The first GetOverlayPixels makes the overlay and fixes its size; a later call with another size
// gets the same buffer. ShowOverlay has no effect while there is no overlay. FreeOverlayTexture
// hides it and drops the buffer, so a pointer obtained earlier must not be used after that.
TEST(GroundOverlayTest, TheOverlayKeepsItsFirstSizeAndShowsOnlyWhenItExists)
{
    World world;
    Ground ground;
    ground.Create(17, 17, nullptr);
    ground.ShowOverlay();
    EXPECT_EQ(ground.IsOverlayShown(), 0);
    uint32_t* pixels = ground.GetOverlayPixels(64, 32);
    ASSERT_NE(pixels, nullptr);
    pixels[64 * 32 - 1] = 0xFF00FF00u;
    EXPECT_EQ(ground.GetOverlayPixels(8, 8), pixels);
    uint32_t* seen = nullptr;
    int32_t width = 0, height = 0;
    ground.GetOverlay(&seen, width, height);
    EXPECT_EQ(seen, pixels);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    ground.UploadOverlay();
    ground.ShowOverlay();
    EXPECT_EQ(ground.IsOverlayShown(), 1);
    ground.SetOverlayRect(1, 2, 3, 4);
    int32_t r[4];
    ground.GetOverlayRect(r[0], r[1], r[2], r[3]);
    EXPECT_EQ(r[3], 4);
    EXPECT_EQ(ground.GetOverlayMode(), 1);
    ground.FreeOverlayTexture();
    EXPECT_EQ(ground.IsOverlayShown(), 0);
    ground.GetOverlay(&seen, width, height);
    EXPECT_EQ(seen, nullptr);
}

} // namespace
