// Editor maps: a map written, read and written again gives the same bytes; older versions read
// with their own rules; damaged maps are refused and the running game kept.
#include "Support/SessionFixture.h"

#include "Economy/CityDB.h"
#include "World/EditorMapFile.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/LabelDB.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes an image in the layout of an older version, as the editors of that version did.
class OldMapWriter {
public:
    // The version is fixed for the life of the writer, and each optional block in Write asks it
    // whether that version had the block.
    explicit OldMapWriter(int32_t version) : v(version) {}

    // Appends the object's bytes as they lie in memory, so T must be a plain type. Its width is
    // the width in the file, which is why the calls cast numbers to int32_t or float.
    template <typename T>
    void Value(const T& value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        out.insert(out.end(), p, p + sizeof value);
    }
    void Bytes(const void* data, size_t count)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        out.insert(out.end(), p, p + count);
    }

    // A w x h map with the given cells and trees and one city of the size; every other item empty.
    std::vector<uint8_t> Write(int32_t w, int32_t h, const std::vector<EditorMapCell>& cells,
                               const std::vector<EditorMapTree>& trees, int32_t citySize,
                               const std::vector<uint8_t>& area, const std::vector<uint8_t>& bitmap)
    {
        Value(v);
        // The area stands between two marker numbers. Before 1015 it was shorter, so only its
        // first 262,857 bytes are written.
        if (v >= 1009) {
            Value(int32_t(12000));
            Bytes(area.data(), v >= 1015 ? area.size() : 262857);
            Value(int32_t(12001));
        }
        Value(w);
        Value(h);
        // Heights belong to the corners of the cells: a 16 x 16 map has 17 x 17 = 289 of them.
        const size_t vertices = size_t(w + 1) * size_t(h + 1);
        // Four bytes a vertex that come before the heights from 1004 on. A reader that steps over
        // them wrongly gets the heights out of place.
        if (v >= 1004) {
            Value(int32_t(38001));
            out.insert(out.end(), vertices * 4, 7);
            Value(int32_t(38002));
        }
        // Each height is its own index, so a shift in the data before it shows up as a wrong
        // number.
        for (size_t n = 0; n < vertices; ++n)
            Value(float(n));
        // The cell is written field by field because it grew with the versions: one byte in 1002,
        // eleven from 1024 on, where the last five fields are added in one piece.
        for (const EditorMapCell& c : cells) {
            Value(c.plainWater);
            if (v >= 1003)
                Value(c.river);
            if (v >= 1007) {
                Value(c.levelWater);
                Value(c.riverByteA);
                Value(c.riverByteB);
            }
            if (v >= 1003)
                Value(c.calm);
            if (v >= 1024)
                Bytes(&c.steep, 5);
        }
        if (v >= 1013)
            out.insert(out.end(), 12 * 305, 0);
        Value(int32_t(2));
        Value(int32_t(2));
        for (int32_t n = 0; n < 4; ++n)
            Value(uint32_t(0xFF102030));
        if (v >= 1006) {
            out.insert(out.end(), size_t(w) * size_t(h), 1);
            Value(int32_t(0));
        }
        Value(int32_t(0)); // building availability
        if (v >= 1008)
            Value(int32_t(0));
        if (v >= 1010) {
            Value(1.0f);
            out.insert(out.end(), 20, 0);
        }
        Value(int32_t(1)); // one city
        // The initialiser fills the rest of the 41 bytes with zeros, so the record has the same
        // bytes on each run.
        char name[41] = "Harbour";
        Bytes(name, sizeof name);
        Value(3.0f);
        Value(4.0f);
        Value(int32_t(0));
        Value(int32_t(0));
        // Both forms take four bytes, so reading the wrong one would not shift the data but would
        // give a nonsense size.
        if (v >= 1011)
            Value(float(citySize));
        else
            Value(citySize);
        if (v >= 1013)
            Value(int32_t(0));
        Value(int32_t(0));
        if (v >= 1018)
            out.insert(out.end(), 1001, 0);
        if (v >= 1012)
            Value(int32_t(0));
        if (v >= 1020)
            out.insert(out.end(), 50 * 4, 0);
        Bytes(bitmap.data(), bitmap.size());
        // Clusters are 4 x 4 cells, and a part cluster at the edge counts as a whole one: 16 cells
        // give 4, 17 would give 5.
        const size_t clusters = size_t((w + 3) / 4) * size_t((h + 3) / 4);
        for (size_t n = 0; n < clusters; ++n) {
            Value(int32_t(1));
            if (v >= 1016)
                Value(int32_t(0));
        }
        // A tree record is three single bytes, so the vector is written in one piece.
        Bytes(trees.data(), trees.size() * 3);
        if (v >= 1021) {
            Value(int32_t(20001));
            Value(int32_t(20002));
        }
        if (v >= 1022) {
            Value(int32_t(5));
            Value(int32_t(6));
        }
        // The bytes gather in the member, so a second Write on the same object would append
        // another map. The tests use a new writer for each image.
        return out;
    }

    int32_t v;
    std::vector<uint8_t> out;
};

// The first fields go into the file, those from river on are what the reader must make of them.
struct VersionCase {
    const char* name;
    int32_t version;
    EditorMapCell cell;
    EditorMapTree tree;
    int32_t citySize; // an index before 1011, else the size
    // What the image must hold.
    uint8_t river;
    // Kind 19 reads as 21 before 1017, while kind 3 stays as it is.
    uint8_t treeKind;
    float size;
    bool bitmapKept;
    bool areaTailKept;
};

// The two river cells differ only in their fourth field, 0 against 5. Versions up to 1022 drop a
// river where it is 0.
constexpr EditorMapCell kRiverWithoutFlow = {0, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0};
constexpr EditorMapCell kRiverWithFlow = {0, 1, 0, 5, 0, 0, 0, 3, 0, 0, 0};

// Pairs of neighbouring versions stand on both sides of a rule: 1013 and 1014 for the bitmap, 1016
// and 1017 for the tree kind, 1022 and 1023 for the river. In 1002 the river byte is not in the
// file at all, so the 1 in the cell must read as 0. The size indexes 4 and 2 become 175 and 100.
const VersionCase kVersionCases[] = {
    {"V1002_WaterOnly", 1002, {1, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0}, {19, 2, 3}, 4, 0, 21, 175.0f, false, false},
    {"V1010_SizeIndex", 1010, kRiverWithFlow, {3, 1, 2}, 2, 1, 3, 100.0f, false, false},
    {"V1013_BitmapCleared", 1013, kRiverWithFlow, {19, 0, 1}, 120, 1, 21, 120.0f, false, false},
    {"V1014_BitmapKept", 1014, kRiverWithFlow, {19, 0, 1}, 120, 1, 21, 120.0f, true, false},
    {"V1016_TreeKindShifted", 1016, kRiverWithFlow, {19, 6, 6}, 90, 1, 21, 90.0f, true, true},
    {"V1017_TreeKindAsStored", 1017, kRiverWithFlow, {19, 6, 6}, 90, 1, 19, 90.0f, true, true},
    {"V1022_RiverNeedsAFlow", 1022, kRiverWithoutFlow, {0, 0, 1}, 90, 0, 0, 90.0f, true, true},
    {"V1023_RiverByteAlone", 1023, kRiverWithoutFlow, {0, 0, 1}, 90, 1, 0, 90.0f, true, true},
};

class EditorMapVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(EditorMapVersionTest, AnOlderMapReadsWithTheRulesOfItsVersion)
{
    const VersionCase& c = GetParam();
    const int32_t w = 16, h = 16;
    std::vector<EditorMapCell> cells(256, EditorMapCell{});
    cells[5] = c.cell;
    std::vector<EditorMapTree> trees(256, EditorMapTree{});
    trees[6] = c.tree;
    // Non-zero fill bytes make kept data tell itself apart from data the reader cleared or never
    // found.
    std::vector<uint8_t> area(sizeof(SScenarioArea), 0x11);
    std::vector<uint8_t> bitmap(size_t(EditorMapBitmapBytes(w, h)), 0x81);
    const std::vector<uint8_t> bytes = OldMapWriter(c.version).Write(w, h, cells, trees, c.citySize, area, bitmap);

    EditorMapImage image;
    const char* why = nullptr;
    // The checks below index into the image's arrays, so the test has to stop here if the read
    // fails.
    ASSERT_TRUE(ReadEditorMapImage(bytes.data(), bytes.size(), image, why)) << why;
    EXPECT_EQ(image.version, c.version);
    EXPECT_EQ(image.cells[5].river, c.river);
    // None of these versions stores the speed class, since the last five cell fields begin with
    // 1024. The 3 is what the reader fills in.
    EXPECT_EQ(image.cells[5].speedClass, 3);
    EXPECT_EQ(image.trees[6].kind, c.treeKind);
    EXPECT_EQ(image.trees[6].count, c.tree.count);
    ASSERT_EQ(image.cities.size(), 1u);
    EXPECT_STREQ(image.cities[0].name, "Harbour");
    EXPECT_FLOAT_EQ(image.cities[0].size, c.size);
    // Before 1014 the reader clears the bitmap, though the file holds 0x81 in it.
    EXPECT_EQ(image.blockBitmap[0], c.bitmapKept ? 0x81 : 0);
    EXPECT_EQ(image.hasArea, c.version >= 1009);
    if (image.hasArea) {
        EXPECT_EQ(image.area[712], 0x11);
        // Byte 713 is the first that the short area lacks: the reader leaves it zero, while byte
        // 712 comes from the file in either form.
        EXPECT_EQ(image.area[713], c.areaTailKept ? 0x11 : 0);
    }
    EXPECT_EQ(image.hasEvents, c.version >= 1021);
    EXPECT_EQ(image.settingB, c.version >= 1022 ? 6 : 0);
    // The heights are the vertices in order, whatever came before them.
    EXPECT_FLOAT_EQ(image.heights[24], 24.0f);
}

// gtest accepts only letters, digits and underscores in these suffixes and wants each one unique,
// which the case names have to keep.
INSTANTIATE_TEST_SUITE_P(Versions, EditorMapVersionTest, ::testing::ValuesIn(kVersionCases),
                         [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

class EditorMapTest : public ::testing::Test {
protected:
    // The members below are built before this body runs, so the session and its map already exist
    // here.
    EditorMapTest()
    {
        WorldMap& map = *gptGameMap;
        map.SetVertexHeight(3, 4, 120.0f, 1);
        map.SetVertexHeight(10, 11, 35.5f, 1);
        map.SetCellWater(20, 20);
        map.SetCellWater(21, 20);
        map.SetCellLevelWater(5, 25);
        map.AddRiverCell(8, 8);
        map.AddRiverCell(8, 9);
        map.AddRiverCell(8, 10);
        // The rectangle runs far beyond the 32 cells so that it covers the whole map. Both calls
        // come after the edits to heights, water and rivers, whose results they take in.
        map.UpdateTerrainRect(0, 0, 9999, 9999);
        map.RebuildGroundTexture(0, 0, 9999, 9999, nullptr);
        map.AddTrees(12, 3, uint8_t(5 * 7 + 2), 4);
        map.SetTreeType(12, 3, uint8_t(5 * 7 + 2));
        map.AddTrees(13, 3, uint8_t(21 * 7 + 1), 3); // a crop: left out of maps
        map.SetTreeType(13, 3, uint8_t(21 * 7 + 1));
        map.SetSubCellBlocked(40, 41, 1, WorldMap::kLayerCityBlocking, 0);
        map.GetCluster(2, 1)->soundKind = 4;
        map.SetTerritoryIdAt(6, 7, 3);
        gpdLabelDB->AddLabel(10.0f, 12.0f, "Blue Lake", 0);
        const int32_t city = gpdCityDB->CreateCity(15.0f, 16.0f, "Millport", 0);
        gpdCityDB->GetCity(city)->size = 140.0f;
        gpdCityDB->GetCity(city)->portNumber = 2;
        // As a read map holds it: the city owns its zones, its streets and clearing are stamped.
        gpdCityDB->AssignZonesToCities();
        gpdCityDB->RefreshAfterLoad();
        session.block.flags[3] = 1;
        session.block.settingA = 9;
        std::strcpy(session.singleplayerBriefing, "Reach the hills.");
    }

    std::string MapFile(const char* name) const { return fixture.Folder().Read(std::string("saved games/") + name); }

    // The texts are registered by number. The refusal tests compare the dialog with 3867, where %1
    // stands for the file name.
    SessionFixture fixture{{{3867, "File error opening '%1'"}, {409, "Saving the map..."}}};
    // Must stay below fixture: members are built in the order of their declaration, and this
    // reference is taken from it.
    GameSession& session = fixture.Session();
};

TEST_F(EditorMapTest, AMapWrittenReadAndWrittenAgainGivesTheSameBytes)
{
    ASSERT_EQ(session.WriteEditorMap("First.smp"), 1);
    const std::string first = MapFile("First.smp");
    // The read replaces the map built by the constructor, so the second file is written from what
    // the first one held. Anything lost on the way shows as a difference.
    ASSERT_EQ(session.ReadEditorMap("First.smp"), 1);
    ASSERT_EQ(session.WriteEditorMap("Second.smp"), 1);
    const std::string second = MapFile("Second.smp");
    // Equal sizes are needed before the loop, which uses the length of the first file for both.
    ASSERT_EQ(first.size(), second.size());
    size_t differs = 0;
    while (differs < first.size() && first[differs] == second[differs])
        ++differs;
    EXPECT_EQ(differs, first.size()) << "first difference at byte " << differs;

    // Fetched after the read, since a pointer taken before it could belong to the map that was
    // replaced.
    WorldMap& map = *gptGameMap;
    EXPECT_EQ(map.GetCellsX(), 32);
    EXPECT_FLOAT_EQ(map.GetVertexHeight(3, 4), 120.0f);
    EXPECT_TRUE(map.IsPlainWaterVertex(20, 20));
    EXPECT_TRUE(map.IsLevelWaterVertex(5, 25));
    EXPECT_TRUE(map.IsRiverVertex(8, 9));
    EXPECT_EQ(map.GetTreeCount(12, 3), 4);
    EXPECT_EQ(map.GetTreeType(12, 3), 5 * 7 + 2);
    // The crop put here by the constructor was never written, so its cell comes back without
    // trees.
    EXPECT_EQ(map.GetTreeCount(13, 3), 0);
    EXPECT_EQ(map.IsSubCellBlocked(40, 41, WorldMap::kLayerCityBlocking), 1);
    EXPECT_EQ(map.GetCluster(2, 1)->soundKind, 4);
    EXPECT_EQ(map.GetTerritoryIdAt(6.0f, 7.0f), 3);
    ASSERT_EQ(gpdLabelDB->Count(), 1);
    char text[41];
    gpdLabelDB->GetText(gpdLabelDB->IdAt(0, 0), text, int32_t(sizeof text));
    EXPECT_STREQ(text, "Blue Lake");
    ASSERT_EQ(gpdCityDB->Count(), 1);
    const City* city = gpdCityDB->GetCity(gpdCityDB->IdAt(0, 0));
    EXPECT_STREQ(city->name, "Millport");
    // Copied into locals so that the gtest macros, which take their arguments by reference,
    // compare plain values and not the fields themselves.
    const float size = city->size;
    const int32_t port = city->portNumber;
    EXPECT_FLOAT_EQ(size, 140.0f);
    EXPECT_EQ(port, 2);
    const int32_t flag = session.block.flags[3], settingA = session.block.settingA;
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(settingA, 9);
    EXPECT_STREQ(session.singleplayerBriefing, "Reach the hills.");
}

TEST_F(EditorMapTest, TheAvailabilityListsAreWrittenAndReadAgain)
{
    session.SetBuildingAvailability("Mill", 1);
    session.SetLocomotiveAvailability("Atlantic", 1);
    // An entry that says 0 is stored like any other: the file must list two locomotives, not just
    // the available one.
    session.SetLocomotiveAvailability("Mogul", 0);
    ASSERT_EQ(session.WriteEditorMap("Lists.smp"), 1);
    const std::string bytes = MapFile("Lists.smp");
    EditorMapImage image;
    const char* why = "";
    // The file is first read into a bare image to see what was written, and only then into the
    // session, so a fault can be placed on one side or the other.
    ASSERT_TRUE(ReadEditorMapImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, why)) << why;
    ASSERT_EQ(image.buildingAvailability.size(), 1u);
    EXPECT_STREQ(image.buildingAvailability[0].name, "Mill");
    EXPECT_EQ(+image.buildingAvailability[0].value, 1);
    ASSERT_EQ(image.locomotiveAvailability.size(), 2u);
    ASSERT_EQ(session.ReadEditorMap("Lists.smp"), 1);
    EXPECT_EQ(session.GetLocomotiveAvailability("Atlantic"), 1);
    EXPECT_EQ(session.GetLocomotiveAvailability("Mogul"), 0);
}

TEST_F(EditorMapTest, TheLoadOfAMapFileTakesTheMapOfTheNameAndSaysSo)
{
    ASSERT_EQ(session.WriteEditorMap("Coast.smp"), 1);
    // With the labels gone, the one counted at the end can only have come from the file.
    gpdLabelDB->ClearAll();
    int32_t result = 0;
    // No Coast.gmp was written: the load falls back to the .smp of the same name, and the result 2
    // tells the caller that a map was read, not a game.
    EXPECT_EQ(session.LoadGameFile("Coast.gmp", 8, &result), 1);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(gpdLabelDB->Count(), 1);
}

TEST_F(EditorMapTest, ANewEditorMapIsMadeOfTheSizeTheSetupChose)
{
    GameSetup setup{};
    setup.Reset();
    setup.SetGameKind(4);
    gptGameSetup = &setup;
    // The size is kept outside the session and read when the map is created, so it is set before
    // Create. Unequal sides would reveal swapped axes.
    SetNewEditorMapSize(64, 48);
    session.Destroy();
    session.Create(1, 0);
    ASSERT_NE(gptGameMap, nullptr);
    EXPECT_EQ(gptGameMap->GetCellsX(), 64);
    EXPECT_EQ(gptGameMap->GetCellsY(), 48);
    // The size outlives this test, so 320 x 320 is put back. The setup is a local variable, and
    // the global pointer must not outlast it.
    SetNewEditorMapSize(320, 320);
    gptGameSetup = nullptr;
}

struct MapDamage {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing. The function
    // changes the bytes in place and may shorten them.
    void (*apply)(std::string& bytes);
};

// Overwrites four bytes without growing the string, so offset + 4 must lie inside it. memcpy is
// used because the offset need not be aligned.
void PutInt(std::string& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// Version, marker, area and marker come before the width; the height follows four bytes later.
constexpr size_t kSizeOffset = 4 + 4 + sizeof(SScenarioArea) + 4;

// EndsInTheHeights keeps the size, two markers, the 33 x 33 block of four bytes and then 100
// bytes, so 25 of the 1,089 heights. Cutting 6 bytes from the end leaves only 2 of the 8 that the
// last two settings take. A width of 15 is one short of the smallest map.
const MapDamage kMapDamages[] = {
    {"Empty", [](std::string& b) { b.clear(); }},
    {"VersionTooNew", [](std::string& b) { PutInt(b, 0, 1025); }},
    {"VersionTooOld", [](std::string& b) { PutInt(b, 0, 1000); }},
    {"EndsInTheHeader", [](std::string& b) { b.resize(1000); }},
    {"WidthBeyondTheMapLimits", [](std::string& b) { PutInt(b, kSizeOffset, 5000); }},
    {"NegativeHeight", [](std::string& b) { PutInt(b, kSizeOffset + 4, -3); }},
    {"SmallerThanAChunk", [](std::string& b) { PutInt(b, kSizeOffset, 15); }},
    {"EndsInTheHeights", [](std::string& b) { b.resize(kSizeOffset + 8 + 8 + 4 * 33 * 33 + 100); }},
    {"EndsBeforeTheLastSettings", [](std::string& b) { b.resize(b.size() - 6); }},
};

// The second base adds the parameter to the ready-made map and session of EditorMapTest.
class EditorMapRefusalTest : public EditorMapTest, public ::testing::WithParamInterface<MapDamage> {};

TEST_P(EditorMapRefusalTest, ADamagedMapIsRefusedWithAMessageAndTheGameGoesOn)
{
    ASSERT_EQ(session.WriteEditorMap("Damaged.smp"), 1);
    std::string bytes = MapFile("Damaged.smp");
    GetParam().apply(bytes);
    fixture.Folder().Write("saved games/Damaged.smp", bytes);

    WorldMap* map = gptGameMap;
    EXPECT_EQ(session.ReadEditorMap("Damaged.smp"), 0);
    EXPECT_STREQ(fixture.Dialog().lastText, "File error opening 'Damaged.smp'");
    // The same pointer shows that the running map was not torn down before the file had been
    // checked; the city that is still counted shows the same for the city database.
    EXPECT_EQ(gptGameMap, map);
    EXPECT_EQ(gpdCityDB->Count(), 1);
    EXPECT_EQ(fixture.Host().lastScreen, -1);
}

INSTANTIATE_TEST_SUITE_P(Damages, EditorMapRefusalTest, ::testing::ValuesIn(kMapDamages),
                         [](const ::testing::TestParamInfo<MapDamage>& info) { return std::string(info.param.name); });

TEST(EditorMapImageTest, CountsBeyondTheBytesLeftAreRefusedBeforeAnythingIsMade)
{
    std::vector<uint8_t> area(sizeof(SScenarioArea), 0);
    std::vector<uint8_t> bitmap(size_t(EditorMapBitmapBytes(16, 16)), 0);
    std::vector<uint8_t> bytes = OldMapWriter(1024).Write(16, 16, std::vector<EditorMapCell>(256),
                                                          std::vector<EditorMapTree>(256), 100, area, bitmap);
    EditorMapImage image;
    const char* why = nullptr;
    // The unchanged bytes must read well first, so that the refusal further down can only come
    // from the changed size.
    ASSERT_TRUE(ReadEditorMapImage(bytes.data(), bytes.size(), image, why)) << why;
    // The colour map's size, just behind the port records, claims far more pixels than there are.
    const size_t colorSize = 4 + 4 + sizeof(SScenarioArea) + 4 + 8 + 8 + 4 * 289 + 4 * 289 + 11 * 256 + 12 * 305;
    // 4,096 x 4,096 pixels of four bytes would take 67,108,864 bytes. The reader has to compare
    // that with the bytes left before it reserves memory.
    int32_t side = 4096;
    std::memcpy(bytes.data() + colorSize, &side, 4);
    std::memcpy(bytes.data() + colorSize + 4, &side, 4);
    EXPECT_FALSE(ReadEditorMapImage(bytes.data(), bytes.size(), image, why));
    EXPECT_STREQ(why, "the file ends in the colour map");
    // The image still held the four pixels of the first read, so an empty list means that the
    // refused read dropped the old contents too.
    EXPECT_TRUE(image.colors.empty());
}

TEST(EditorMapSizeTest, ANewEditorMapTakesTheChosenSizeHeldToWhatATerrainHolds)
{
    // Each side is held to its bounds on its own: 640 is kept while 1,024 comes down to 960, and
    // further on 0 rises to 16 beside an unchanged 64.
    SetNewEditorMapSize(640, 1024);
    int32_t w = 0, h = 0;
    GetNewEditorMapSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 960);
    SetNewEditorMapSize(0, 64);
    GetNewEditorMapSize(w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 64);
    SetNewEditorMapSize(320, 320);
}

} // namespace
