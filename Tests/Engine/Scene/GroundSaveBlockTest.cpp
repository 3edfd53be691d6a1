/*
 * Checks how a terrain is written into its block of a saved game and read back. SavedForm turns a
 * Ground into the bytes that SaveBlock puts into a memory stream, and the fixture's Load hands
 * bytes to LoadBlock through a file in a temporary folder. Round trips compare a loaded terrain,
 * and its own saved form, with the source. Blocks composed by hand stand for older layouts, and
 * patched or shortened blocks must be refused with -1. The colour map is not in the block: it
 * travels as an image file, and reading it needs a pack system.
 */
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/TreeChunk.h"
#include "Engine/Shell/World.h"

#include "Support/AllocationWatch.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The bytes a terrain writes through a memory stream.
std::string SavedForm(Ground& ground, const char* colorMapName = nullptr)
{
    const int32_t slot = OpenStream("saved.bin", kStreamWriteMemory, 4096, 0);
    EXPECT_GE(slot, 0);
    const int32_t written = ground.SaveBlock(slot, colorMapName, 200);
    // The bytes are copied out while the slot is still held, because the buffer belongs to the
    // stream and not to the returned string.
    const FileSlot& s = gFileSlots[slot];
    std::string bytes(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    // SaveBlock returns the number of bytes it wrote, so its count has to agree with the stream's
    // own length.
    EXPECT_EQ(written, int32_t(bytes.size()));
    return bytes;
}

// Block bytes composed by hand, for the older variants and damaged forms.
struct BlockBytes {
    std::string bytes;
    // Appends the four bytes as they lie in memory, the same way the tests read them back with
    // memcpy. Returning the object lets calls be chained in the order of the block.
    BlockBytes& Int(int32_t value)
    {
        bytes.append(reinterpret_cast<const char*>(&value), 4);
        return *this;
    }
    BlockBytes& Repeat(int64_t count, uint8_t value)
    {
        bytes.append(size_t(count), char(value));
        return *this;
    }
    BlockBytes& Floats(int64_t count, float value)
    {
        for (int64_t n = 0; n < count; ++n)
            bytes.append(reinterpret_cast<const char*>(&value), 4);
        return *this;
    }
};

// A block of the current layout for a size, with `count` entries per array, heights h and
// records of `recordWidth` bytes under the record tag; absent tree chunks unless the presence bytes
// are given. Ground types are 5, vertex flags 1.
BlockBytes ComposedBlock(int32_t sizeX, int32_t sizeY, int32_t heightTag, int32_t recordTag, float h,
                         std::string trees = {})
{
    // The default is one zero byte per whole 16 × 16 chunk: 32 × 32 cells give 2 × 2 bytes, 17 ×
    // 17 give one.
    if (trees.empty())
        trees.assign(size_t((sizeX >> 4) * (sizeY >> 4)), '\0');
    // Height tag 11003 means one entry per cell, any other tag one per vertex. For 32 × 32 that is
    // 1,024 entries against 33 × 33 = 1,089.
    const int64_t count = heightTag == 11003 ? int64_t(sizeX) * sizeY : int64_t(sizeX + 1) * (sizeY + 1);
    const int32_t recordWidth = recordTag == 11593 ? 1 : recordTag == 11600 ? 2 : 3;
    BlockBytes b;
    // Six integers come before the heights, so the heights start at byte 24. Tests that patch a
    // block count their offsets from there.
    b.Int(11001).Int(3002).Int(sizeX).Int(sizeY).Int(11002).Int(heightTag).Floats(count, h);
    b.Int(11501).Repeat(count, 5).Int(11502).Repeat(count, 1).Int(recordTag).Repeat(count * recordWidth, 0);
    // Tag 11594 carries no data and is followed at once by 11506. Each of the next three tags has
    // one byte per entry.
    b.Int(11594).Int(11506).Repeat(count, 0).Int(11507).Repeat(count, 0).Int(11004).Repeat(count, 0);
    b.Int(11005);
    b.bytes += trees;
    b.Int(11006).Int(11010);
    return b;
}

// Members are destroyed in reverse order, so the terrain goes before the World it registers with,
// and the folder goes last.
class GroundSaveBlockTest : public ::testing::Test {
protected:
    // Loads the bytes into `into` through a memory stream, as a saved game is read.
    int32_t Load(Ground& into, const std::string& bytes)
    {
        folder.Write("block.bin", bytes);
        const int32_t slot = OpenStream("block.bin", kStreamReadMemory, 0, 0);
        EXPECT_GE(slot, 0);
        // The result is the number of bytes read, or -1 for a refused block. It is kept until the
        // stream is closed, so the slot is given back in both cases.
        const int32_t result = into.LoadBlock(slot, nullptr);
        CloseStream(slot);
        return result;
    }

    // Level 0 holds the full grid. A row has one more vertex than the map has cells, hence the row
    // stride instead of the map's width.
    float& Height(Ground& g, int32_t i, int32_t j) { return g.GetHeightField()[0][i + j * g.GetRowStride()]; }

    TempFolder folder;
    World world;
    Ground ground;
};

TEST_F(GroundSaveBlockTest, AFlatMapWithoutTreesHasTheLayoutsSizeAndReadsBackIdentical)
{
    ground.Create(33, 33, nullptr);
    const std::string form = SavedForm(ground);
    // Head 16, twelve tags, 34 × 34 entries of 4 + 1 + 1 + 3 + 1 + 1 + 1 bytes, 2 × 2 presence bytes.
    ASSERT_EQ(form.size(), size_t(16 + 12 * 4 + 1156 * 12 + 4));
    int32_t words[6];
    std::memcpy(words, form.data(), sizeof words);
    EXPECT_EQ(words[0], 11001);
    EXPECT_EQ(words[1], 3002);
    EXPECT_EQ(words[2], 33);
    EXPECT_EQ(words[3], 33);
    EXPECT_EQ(words[4], 11002);
    EXPECT_EQ(words[5], 11004);

    Ground loaded;
    EXPECT_EQ(Load(loaded, form), int32_t(form.size()));
    EXPECT_EQ(loaded.GetSizeX(), 33);
    EXPECT_EQ(loaded.IsCreated(), 1);
    // Saving the loaded terrain again and comparing all the bytes also covers the layers that are
    // not checked one by one.
    EXPECT_EQ(SavedForm(loaded), form);
}

TEST_F(GroundSaveBlockTest, HeightsLayersRecordsBiasAndTreesTravel)
{
    ground.Create(33, 33, nullptr);
    // The different factors for i and j expose swapped axes or a wrong stride, and the quarter
    // shows that fractions survive.
    for (int32_t j = 0; j <= 33; ++j)
        for (int32_t i = 0; i <= 33; ++i)
            Height(ground, i, j) = float(3 * i + 7 * j) + 0.25f;
    // Vertex (5, 6) in a grid of 34 per row, so v is 209.
    const int32_t v = 5 + 6 * 34;
    ground.GetGroundTypeMap()[v] = 0;
    ground.GetVertexFlagMap()[v] = 9;
    ground.GetVertexRecords()[v].SetWaterCode(GroundVertexInfo::kWater);
    ground.GetVertexRecords()[v + 1].bytes[2] = 0x2B;
    ground.GetLodBiasMap()[v] = 196;
    ground.Build(1);
    // Cell (3, 4) lies in chunk (0, 0) and cell (20, 18) in chunk (1, 1), since 20 >> 4 and 18 >>
    // 4 are both 1. The other two chunks stay without trees.
    ground.AddTrees(3, 4, 7, 3);
    ground.AddTrees(20, 18, 12, 6);
    const std::string form = SavedForm(ground);
    // The two chunks with trees add their record, presence bytes and one block each.
    EXPECT_EQ(form.size(), size_t(16 + 12 * 4 + 1156 * 12 + 4 + 2 * (84 + 16 + 138)));

    Ground loaded;
    ASSERT_EQ(Load(loaded, form), int32_t(form.size()));
    EXPECT_EQ(Height(loaded, 33, 33), 3 * 33 + 7 * 33 + 0.25f);
    EXPECT_EQ(Height(loaded, 4, 2), 26.25f);
    EXPECT_EQ(loaded.GetGroundTypeMap()[v], 0);
    EXPECT_EQ(loaded.GetVertexFlagMap()[v], 9);
    EXPECT_EQ(loaded.GetVertexRecords()[v].GetWaterCode(), GroundVertexInfo::kWater);
    EXPECT_EQ(loaded.GetVertexRecords()[v + 1].bytes[2], 0x2B);
    EXPECT_EQ(loaded.GetLodBiasMap()[v], 196);
    EXPECT_EQ(loaded.GetTreeCount(3, 4), 3);
    EXPECT_EQ(loaded.GetTreeType(20, 18), 12);
    EXPECT_EQ(loaded.GetTreeCount(20, 18), 6);
    ASSERT_NE(loaded.GetChunkTrees(1, 1), nullptr);
    // Chunk column 1 starts at 16 cells of 92 units, which is 1472.
    EXPECT_EQ(loaded.GetChunkTrees(1, 1)->worldX, 1472.0f);
    // A chunk saved without trees must come back as no tree chunk at all, not as an empty one.
    EXPECT_EQ(loaded.GetChunkTrees(0, 1), nullptr);
    // The derived data is made again: chunk (0, 0) holds a vertex of ground type 0.
    EXPECT_NE(loaded.GetChunkFlags()[Ground::ChunkFlagIndex(5, 6)] & 0x80, 0);
    EXPECT_EQ(SavedForm(loaded), form);
}

TEST_F(GroundSaveBlockTest, FlowComesBackAsTheFlowPassMakesItFromTheSavedLayers)
{
    ground.Create(33, 33, nullptr);
    // A lake in the middle, and flow bytes that no pass made: at the edge and inside the lake.
    for (int32_t j = 10; j < 20; ++j) {
        for (int32_t i = 10; i < 20; ++i) {
            ground.GetVertexRecords()[i + j * 34].SetWaterCode(GroundVertexInfo::kWater);
            ground.GetGroundTypeMap()[i + j * 34] = 0;
        }
    }
    // Columns 0 and 33 are the edges of the 34-wide grid. The flow pass leaves them alone, so
    // these two values must survive the load, while the 55 in the lake must not.
    ground.GetFlowXMap()[0 + 5 * 34] = 77;
    ground.GetFlowZMap()[33 + 5 * 34] = -66;
    ground.GetFlowXMap()[15 + 15 * 34] = 55;
    // The block is taken before Build runs on this terrain. Otherwise the stray flow bytes inside
    // the lake would be gone before they were saved.
    const std::string form = SavedForm(ground);
    Ground loaded;
    ASSERT_EQ(Load(loaded, form), int32_t(form.size()));
    // What the flow pass makes of the same layers on the terrain that saved them.
    ground.Build(1);
    for (int32_t v = 0; v < 34 * 34; ++v) {
        ASSERT_EQ(loaded.GetFlowXMap()[v], ground.GetFlowXMap()[v]) << v;
        ASSERT_EQ(loaded.GetFlowZMap()[v], ground.GetFlowZMap()[v]) << v;
    }
    EXPECT_EQ(loaded.GetFlowXMap()[0 + 5 * 34], 77) << "column 0 keeps what was saved";
    EXPECT_EQ(loaded.GetFlowZMap()[33 + 5 * 34], -66) << "so does the last column";
    EXPECT_NE(loaded.GetFlowXMap()[15 + 15 * 34], 55) << "the lake's flow is made anew";
}

TEST_F(GroundSaveBlockTest, AMapNarrowerThanAChunkWritesNoTreeBytes)
{
    // Nine cells are less than one chunk of 16, so 9 >> 4 is 0 and no presence bytes follow the
    // arrays. Those still hold 10 × 13 entries of 12 bytes.
    ground.Create(9, 12, nullptr);
    EXPECT_EQ(SavedForm(ground).size(), size_t(16 + 12 * 4 + 10 * 13 * 12));
}

TEST_F(GroundSaveBlockTest, TheOlderPerCellLayoutReadsSizeXTimesSizeYEntries)
{
    BlockBytes block = ComposedBlock(32, 32, 11003, 11601, 0.0f);
    // The heights: entry n = n, so row 30 (entries 30 × 33 ..) is copied onto row 31.
    for (int32_t n = 0; n < 1024; ++n) {
        const float h = float(n);
        std::memcpy(&block.bytes[24 + size_t(n) * 4], &h, 4);
    }
    ASSERT_EQ(Load(ground, block.bytes), int32_t(block.bytes.size()));
    EXPECT_EQ(ground.GetSizeX(), 32);
    // Entries are laid out with the vertex stride of 33 although there are 32 × 32 of them, so
    // entry 33 becomes vertex (0, 1).
    EXPECT_EQ(Height(ground, 0, 1), 33.0f);
    // Vertex (30, 31) is entry 1053, past the 1,024 in the block. It gets its value from row 30:
    // 30 + 30 × 33 = 1020.
    EXPECT_EQ(Height(ground, 30, 31), 1020.0f);
    // Entry 1023 did come from the block, as vertex (0, 31), but the copied row replaces it with
    // 990.
    EXPECT_EQ(Height(ground, 0, 31), Height(ground, 0, 30));
    EXPECT_EQ(Height(ground, 32, 31), Height(ground, 32, 30));
    // What the 1,024 entries did not reach keeps the new terrain's values.
    EXPECT_EQ(ground.GetGroundTypeMap()[1023], 5);
    EXPECT_EQ(ground.GetGroundTypeMap()[1024], 2);
}

TEST_F(GroundSaveBlockTest, OneAndTwoByteRecordsAreConverted)
{
    for (int32_t tag : {11593, 11600}) {
        BlockBytes block = ComposedBlock(17, 17, 11004, tag, 0.0f);
        // Record of vertex 3: water code 4, auxiliary code 0xA, calm (bit 7).
        const size_t records = 24 + 324 * 4 + 4 + 324 + 4 + 324 + 4;
        const int32_t width = tag == 11593 ? 1 : 2;
        // The byte is 0x04 | 0x50 | 0x80 = 0xD4: water code in bits 0-2, auxiliary code in bits
        // 3-6, calm in bit 7. In the three-byte record the last two move to byte 2.
        block.bytes[records + 3 * width] = char(0x04 | (0x0A << 3) | 0x80);
        if (width == 2)
            block.bytes[records + 3 * width + 1] = char(0xFF); // the second byte is not used
        ASSERT_EQ(Load(ground, block.bytes), int32_t(block.bytes.size())) << tag;
        const GroundVertexInfo& record = ground.GetVertexRecords()[3];
        EXPECT_EQ(record.GetWaterCode(), 4) << tag;
        EXPECT_EQ(record.bytes[1], 0) << tag;
        EXPECT_EQ(record.GetAuxCode(), 0x0A) << tag;
        EXPECT_EQ(record.GetCalmBit(), 1) << tag;
        // The next vertex must stay zero. A conversion that stepped by the wrong record width
        // would spill into it.
        EXPECT_EQ(ground.GetVertexRecords()[4].bytes[2], 0) << tag;
    }
}

struct DamageCase {
    const char* what;
    std::string bytes;
};

TEST_F(GroundSaveBlockTest, DamagedBlocksAreRefusedAndLeaveNoTerrain)
{
    ground.Create(33, 33, nullptr);
    ground.AddTrees(3, 4, 7, 3);
    const std::string form = SavedForm(ground);
    // Gives a copy of the good block with one integer replaced. Offset 0 is the first tag, 8 and
    // 12 are the two sizes, 20 is the height format.
    auto withInt = [&](size_t offset, int32_t value) {
        std::string bytes = form;
        std::memcpy(&bytes[offset], &value, 4);
        return bytes;
    };
    // Offset of the record tag, behind the heights and the two one-byte layers with their tags.
    const size_t records = 24 + 1156 * 4 + 4 + 1156 + 4 + 1156;
    // Offset of the first presence byte, that of chunk (0, 0). This chunk has trees, so a cut 50
    // bytes further on falls inside the tree data.
    const size_t trees = records + 4 + 1156 * 3 + 4 + 4 + 1156 + 4 + 1156 + 4 + 1156 + 4;
    // A presence byte is 0 or 1, and any other value makes the block invalid.
    std::string presenceTwo = form;
    presenceTwo[trees] = 2;
    // A 32 × 32 map has one chunk in its table but writes 2 × 2 presence bytes: chunk (0, 1) has
    // no place.
    const std::string outside =
        ComposedBlock(32, 32, 11004, 11601, 0.0f, std::string("\0\1\0\0", 4)).bytes;
    const DamageCase cases[] = {
        {"empty", ""},
        {"wrong first tag", withInt(0, 11002)},
        {"size 1", withInt(8, 1)},
        {"size 0", withInt(12, 0)},
        {"negative size", withInt(8, -33)},
        {"size 1,025", withInt(12, 1025)},
        {"unknown height format", withInt(20, 11005)},
        {"wrong ground type tag", withInt(24 + 1156 * 4, 11502)},
        {"unknown record format", withInt(records, 11602)},
        {"wrong closing tag", withInt(form.size() - 4, 11006)},
        {"cut in the heights", form.substr(0, 1000)},
        {"cut in the tree chunk", form.substr(0, trees + 50)},
        {"cut before the closing tag", form.substr(0, form.size() - 2)},
        {"presence byte 2", presenceTwo},
        {"tree chunk outside the chunk table", outside},
        {"a 1,024 × 1,024 head with nothing after it", withInt(8, 1024).substr(0, 24)},
    };
    for (const DamageCase& c : cases) {
        // A new terrain per case, so that nothing left from an earlier load can hide or cause a
        // failure.
        Ground loaded;
        EXPECT_EQ(Load(loaded, c.bytes), -1) << c.what;
        EXPECT_EQ(loaded.IsCreated(), 0) << c.what;
        // Refusal has to undo what was already made: some cases fail after the heights have been
        // read, yet no array may remain.
        EXPECT_EQ(loaded.GetHeightField()[0], nullptr) << c.what;
    }
}

// A saved game large enough to be read through the sliding window: a 1,024-cell head whose
// arrays the rest of the file cannot hold is refused before anything is made for the grid.
TEST_F(GroundSaveBlockTest, AHeadLargerThanWhatTheWindowedStreamHoldsMakesNoGrid)
{
    if (!AllocationWatch::Available())
        GTEST_SKIP() << "needs the allocator hooks of AddressSanitizer";
    BlockBytes head;
    // Heights for 1025 × 1025 vertices alone would take about 4.2 MB. Making them would therefore
    // show up against the 1 MB limit checked at the end.
    head.Int(11001).Int(3002).Int(1024).Int(1024).Int(11002).Int(11004).Repeat(kStreamWindowSize + 100000, 0);
    folder.Write("large.bin", head.bytes);
    const int32_t slot = OpenStream("large.bin", kStreamReadWindow, 0, 0);
    ASSERT_GE(slot, 0);
    // Makes sure the windowed path is what gets tested. A file held whole in memory would not
    // exercise it.
    ASSERT_EQ(gFileSlots[slot].mode, kStreamReadWindow);
    Ground loaded;
    size_t largest = 0;
    {
        // The watch lives just for the load, so allocations of opening the file and building the
        // head do not count.
        AllocationWatch watch;
        EXPECT_EQ(loaded.LoadBlock(slot, nullptr), -1);
        largest = watch.Largest();
    }
    CloseStream(slot);
    EXPECT_EQ(loaded.IsCreated(), 0);
    EXPECT_LT(largest, size_t(1) << 20) << "the grid's arrays were made for a head the file cannot back";
}

TEST_F(GroundSaveBlockTest, HeightsThatAreNoNumbersAreRefused)
{
    ground.Create(17, 17, nullptr);
    // Saving does not object to the value. It is the load that has to refuse it.
    Height(ground, 4, 4) = std::numeric_limits<float>::quiet_NaN();
    Ground loaded;
    EXPECT_EQ(Load(loaded, SavedForm(ground)), -1);
}

TEST_F(GroundSaveBlockTest, TheColourMapTravelsAsAnImageBesideTheSave)
{
    world.Settings().videoMemoryOverride = 8; // 32 MB: colour maps up to 512
    ground.Create(33, 33, nullptr);
    int32_t width = 0, height = 0;
    uint32_t* pixels = ground.LockColorMap(0.0f, 0.0f, 1.0f, 1.0f, width, height);
    ASSERT_NE(pixels, nullptr);
    // Each pixel carries its own index below a full alpha byte. A 512 × 512 map needs 18 bits for
    // that, so no two pixels are equal and a shifted or flipped image is noticed.
    for (int32_t i = 0; i < width * height; ++i)
        pixels[i] = 0xFF000000u | uint32_t(i);
    ground.UnlockColorMap(0);
    folder.Write("Saved Games/readme.txt", "saves");
    const std::string form = SavedForm(ground, "Saved Games\\Game_A.tga");
    EXPECT_TRUE(folder.Exists("Saved Games/Game_A.tga"));
    world.Settings().jpegMapFormat = 1;
    EXPECT_EQ(SavedForm(ground, "Saved Games\\Game_A.tga"), form) << "the image is not in the block";
    EXPECT_TRUE(folder.Exists("Saved Games/Game_A.jpg"));
    // Leaves the TGA as the one picture of that name. JPEG is lossy and could not pass the exact
    // pixel comparison below.
    std::remove(folder.File("Saved Games/Game_A.jpg").c_str());

    // Read back by the name without "_A", as the pack system finds the levels of a picture.
    auto* packs = CreateObject<PackSystem>();
    // The pack system has to be in place before the texture resources are registered and any
    // picture is looked up.
    gptPackSystem = packs;
    RegisterTextureResources();
    {
        // The inner scope destroys this terrain, and with it the textures it holds, before the
        // leak report is asked for. After the report the setup is taken down in reverse order.
        Ground loaded;
        folder.Write("block.bin", form);
        const int32_t slot = OpenStream("block.bin", kStreamReadMemory, 0, 0);
        ASSERT_EQ(loaded.LoadBlock(slot, "Saved Games\\Game"), int32_t(form.size()));
        CloseStream(slot);
        int32_t w = 0, h = 0;
        const uint32_t* back = loaded.LockColorMap(0.0f, 0.0f, 1.0f, 1.0f, w, h);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        for (int32_t i = 0; i < w * h; ++i)
            ASSERT_EQ(back[i], 0xFF000000u | uint32_t(i)) << i;
        loaded.UnlockColorMap(1);
        // The picture's own file name finds it too.
        loaded.Create(17, 17, "Saved Games\\Game_A.tga");
        back = loaded.LockColorMap(0.0f, 0.0f, 1.0f, 1.0f, w, h);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back[5], 0xFF000005u);
        loaded.UnlockColorMap(1);
    }
    EXPECT_EQ(packs->ReportResourceLeaks(), 0);
    UnregisterTextureResources();
    gptPackSystem = nullptr;
    DestroyObject(packs);
}

struct ImageNameCase {
    const char* save;
    bool jpeg;
    const char* expected;
};

TEST(GroundColorMapImageNameTest, OnlyTheLastComponentsExtensionIsCut)
{
    // Both kinds of separator end a component, so the dots in "Saved.Games" and "v1.2" belong to
    // folders and stay. Of several dots in a name the last one counts: "a.b.c" becomes "a.b.tga".
    const ImageNameCase cases[] = {
        {"Saved Games\\Mine.gms", false, "Saved Games\\Mine.tga"},
        {"Saved Games\\Mine.gms", true, "Saved Games\\Mine.jpg"},
        {"Saved Games\\Mine", false, "Saved Games\\Mine.tga"},
        {"Saved.Games\\Mine", false, "Saved.Games\\Mine.tga"},
        {"maps/v1.2/north", true, "maps/v1.2/north.jpg"},
        {"a.b.c", false, "a.b.tga"},
        {"plain", false, "plain.tga"},
    };
    for (const ImageNameCase& c : cases)
        EXPECT_EQ(Ground::ColorMapImageName(c.save, c.jpeg), c.expected) << c.save;
}

} // namespace
