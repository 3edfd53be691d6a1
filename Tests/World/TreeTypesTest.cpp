/*
 * Checks how a world map reads its list of tree models and turns a type byte, a slot and a cell
 * into a model, a place and a quadrant. The tests start on a session whose map has read the sample
 * file; those that need other contents write the text first and then build a new map, since the
 * map reads the file while it is constructed. The choice and placement tables sit behind free
 * functions, outside the map object, so the choices follow the last file read. A fatal error hook
 * lets the failing loads return to the test.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/Random.h"
#include "Support/DebugLogCapture.h"
#include "Support/SessionFixture.h"
#include "World/TreeTypes.h"
#include "World/WorldMap.h"
#include "Writers/SampleTrees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds the text of the last fatal error. The hook is a free function without access to the
// fixture, so the text passes through a global, which a test clears before each load it judges.
std::string gFatalMessage;

// Records the text and returns, so the load goes on and the test can look at the map it leaves
// behind. A null message becomes empty text, as a std::string must not be assigned a null pointer.
void KeepFatalMessage(const char* message)
{
    gFatalMessage = message ? message : "";
}

// The placeholders go by number, not by position: text 426 names the tree with %2 before the file
// with %1.
const LanguageEntries kTexts = {{425, "no tree file %1"}, {426, "tree %2 in %1 has no size"}};

class TreeTypesTest : public ::testing::Test {
protected:
    WorldMap& Map() { return *gptGameMap; }
    // The session's map made anew after the tree types file is replaced by the text.
    WorldMap& NewMapWithTreeTypes(const std::string& text)
    {
        // The text must be on disk before the map is made, because the constructor reads it. The
        // old map is destroyed here, so a reference taken before this call must not be used
        // afterwards.
        session.Folder().Write("data/TreeTypes/TreeTypes.txt", text);
        DestroyObject(gptGameMap);
        gptGameMap = CreateObject<WorldMap>(17, 17);
        return Map();
    }
    // The hook is a global that outlives the fixture; clearing it keeps this handler out of the
    // tests that follow.
    void TearDown() override { gpfnFatalErrorHook = nullptr; }

    SessionFixture session{kTexts};
};

// Trees of a type at every slot and in-chunk cell: whether each is drawn, at the thinning level.
std::vector<int32_t> DrawnTrees(WorldMap& map, int32_t type, int32_t level)
{
    map.treeThinningLevel = level;
    // Entries run by slot, then row, then column: cell (x, y) of slot n is entry n * 256 + y * 16
    // + x, so slot 2 at (3, 1) is entry 531. The fixed order lets two levels be compared entry by
    // entry.
    std::vector<int32_t> drawn;
    for (int32_t n = 0; n < trees::kSlots; ++n)
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                float px = 0, pz = 0;
                drawn.push_back(map.GetTreeInstance(x, y, n, type, &px, &pz, nullptr, nullptr));
            }
    // Level 0 is put back so that later queries on the same map are not thinned.
    map.treeThinningLevel = 0;
    return drawn;
}

TEST_F(TreeTypesTest, TheSampleFileRegistersEveryModelInFileOrder)
{
    EXPECT_EQ(Map().AreTreeTypesLoaded(), 1);
    EXPECT_EQ(Map().GetTreeTypeCount(), int32_t(SampleTreeNames().size()));
    EXPECT_EQ(Map().GetTreeModelCount(), int32_t(SampleTreeNames().size()));
    // "Wheat1_2" is the first model of its family's digit index 1.
    const trees::TreeFamily& wheat = trees::Families()[trees::FindFamily("WHEAT1")];
    EXPECT_EQ(wheat.typeCount, 3);
    EXPECT_EQ(wheat.digitCounts[1], 1);
    const std::vector<std::string> names = SampleTreeNames();
    // A type number is the model's position in the file, so it indexes the sample names directly.
    EXPECT_EQ(names[wheat.typeNumbers[1][0]], "Wheat1_2");
}

TEST_F(TreeTypesTest, FieldCropsStandInTwoColumnsAndThreeRowsAndAreNeverThinned)
{
    // A type byte is kind * 7 + stage: this one is 150, kind 21 at stage 3.
    const int32_t wheat = 21 * 7 + 3;
    const float rows[6] = {0.16f, 0.5f, 0.83f, 0.16f, 0.5f, 0.83f};
    for (int32_t n = 0; n < 6; ++n)
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                float px = -1, pz = -1;
                ModelInstance* model = nullptr;
                uint8_t flags = 0xFF;
                ASSERT_EQ(Map().GetTreeInstance(x, y, n, wheat, &px, &pz, &model, &flags), 1);
                const float fx = px / 92.0f - float(x), fz = pz / 92.0f - float(y);
                // The two columns alternate down the rows: slots 0, 1, 2 stand at 0.25, 0.75, 0.25
                // and slots 3, 4, 5 at the opposite column of the same row. The tolerance leaves
                // room for a shift of 0.05 of a cell, with a little added for rounding.
                EXPECT_NEAR(fx, n < 3 ? (n == 1 ? 0.75f : 0.25f) : (n == 4 ? 0.25f : 0.75f), 0.0501f);
                EXPECT_NEAR(fz, rows[n], 0.0151f);
                // The flags number the quadrant of the cell: 1 for the right half in x, 2 for the
                // far half in z, so slot 5 gives 3. Slots 1 and 4 lie around z = 0.5 and may fall
                // on either side, hence the value is worked out from the measured place.
                EXPECT_EQ(flags, (fx >= 0.5f ? 1 : 0) + (fz >= 0.5f ? 2 : 0));
            }
    for (int32_t level = 1; level <= 4; ++level)
        for (int32_t drawn : DrawnTrees(Map(), wheat, level))
            ASSERT_EQ(drawn, 1) << "level " << level;
}

TEST_F(TreeTypesTest, RaisingTheThinningLevelOnlyRemovesTrees)
{
    // Kinds 0, 2, 12 and 17 at different stages; types 0 and 6 are the first and last stage of
    // kind 0.
    for (int32_t type : {0, 6, 2 * 7 + 1, 12 * 7 + 5, 17 * 7 + 2}) {
        std::vector<int32_t> previous = DrawnTrees(Map(), type, 0);
        for (int32_t drawn : previous)
            ASSERT_EQ(drawn, 1);
        int32_t removed = 0;
        for (int32_t level = 1; level <= 4; ++level) {
            const std::vector<int32_t> now = DrawnTrees(Map(), type, level);
            for (size_t i = 0; i < now.size(); ++i) {
                // Comparing each entry, not the totals, shows that a tree missing at one level
                // does not come back at a higher one.
                ASSERT_LE(now[i], previous[i]) << "type " << type << " level " << level;
                removed += previous[i] - now[i];
            }
            // Each level is held against the one just below it, so the differences add up to the
            // trees lost between levels 0 and 4.
            previous = now;
        }
        EXPECT_GT(removed, 0) << "type " << type;
    }
}

TEST_F(TreeTypesTest, TheModelDependsOnTypeSlotAndCellHashOnly)
{
    // Cells (1, 0) and (1, 8) share the hash 1; every model a kind shows belongs to its families.
    for (int32_t type = 0; type < trees::kTypes; type += 5)
        for (int32_t n = 0; n < 6; ++n) {
            // The hash is the low six bits of x and 8 * y combined: row 8 adds 64, which the mask
            // drops. The type step of 5 shares no factor with 7, so the loop meets each stage and
            // not just a few.
            ModelInstance* a = nullptr;
            ModelInstance* b = nullptr;
            float x = 0, z = 0;
            uint8_t flags = 0;
            ASSERT_EQ(Map().GetTreeInstance(1, 0, n, type, &x, &z, &a, &flags), 1);
            ASSERT_EQ(Map().GetTreeInstance(1, 8, n, type, &x, &z, &b, &flags), 1);
            EXPECT_EQ(a, b);
            EXPECT_NE(a, nullptr);
        }
}

TEST_F(TreeTypesTest, TheTablesComeOutTheSameForEveryBuildAndKeepTheGamesSeed)
{
    // Samples stage 6 and slot 5 of each kind over all hashes; the placements below are those of
    // slot 3 at cell (7, 9). Values are copied, not pointers, because the placement tables are
    // freed before the comparison.
    std::vector<uint16_t> first;
    for (int32_t k = 0; k < trees::kKinds; ++k)
        for (int32_t t = 0; t < trees::kHashes; ++t)
            first.push_back(trees::GetTreeChoice(k, 6, 5, t));
    std::vector<float> placed;
    for (int32_t c = 0; c < trees::kCategories; ++c)
        placed.push_back(trees::GetTreePlacement(c, 3, 7, 9)->x);

    // One draw moves the generator on from the seed just set, so a build that left behind either a
    // fixed seed or its own draws would show in the comparison below.
    SetSyncRandomSeed(4242);
    GetSyncRandom(0, 10);
    const int32_t seed = GetSyncRandomSeed();
    trees::BuildTreeTypeTables();
    trees::FreeTreePlacementTables();
    trees::BuildTreePlacementTables();
    EXPECT_EQ(GetSyncRandomSeed(), seed);
    // The index i runs through both loops without a reset and so repeats the order in which the
    // values were collected.
    for (int32_t k = 0, i = 0; k < trees::kKinds; ++k)
        for (int32_t t = 0; t < trees::kHashes; ++t, ++i)
            ASSERT_EQ(trees::GetTreeChoice(k, 6, 5, t), first[size_t(i)]);
    for (int32_t c = 0; c < trees::kCategories; ++c)
        EXPECT_EQ(trees::GetTreePlacement(c, 3, 7, 9)->x, placed[size_t(c)]);
}

// The choices are drawn again only for other models: a file with other models gives other
// choices, and the first file again gives the first choices.
TEST_F(TreeTypesTest, TheChoicesFollowTheModelsOfTheLastFileRead)
{
    auto choices = [] {
        std::vector<uint16_t> all;
        for (int32_t k = 0; k < trees::kKinds; ++k)
            for (int32_t t = 0; t < trees::kHashes; ++t)
                all.push_back(trees::GetTreeChoice(k, 6, 5, t));
        return all;
    };
    const std::vector<uint16_t> first = choices();
    NewMapWithTreeTypes("Decid1_7 A 1\n");
    const std::vector<uint16_t> single = choices();
    EXPECT_NE(single, first);
    for (int32_t t = 0; t < trees::kHashes; ++t) {
        // Kind is the outer loop of the collection, so the first kHashes entries belong to kind 0.
        // The file has one model, number 0, which leaves that number or the no-model mark as
        // possible choices.
        const uint16_t choice = single[size_t(t)]; // kind 0 names the deciduous families only
        EXPECT_TRUE(choice == 0 || choice == trees::kNoModel) << t;
    }
    NewMapWithTreeTypes(SampleTreeTypesText());
    EXPECT_EQ(choices(), first);
}

TEST_F(TreeTypesTest, TreesOfAChunkKeepTheirSpacingAcrossTheRepeatSeams)
{
    // The wild table starts at 20.24 units apart and gives way only after many failures: most
    // pairs of one cell stand apart.
    int32_t close = 0, pairs = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            for (int32_t a = 0; a < 6; ++a)
                for (int32_t b = a + 1; b < 6; ++b) {
                    const trees::TreePlacement* p = trees::GetTreePlacement(0, a, x, y);
                    const trees::TreePlacement* q = trees::GetTreePlacement(0, b, x, y);
                    ++pairs;
                    // Six slots give 15 pairs a cell, 3,840 in the chunk, so the limit below is
                    // 192 close pairs. A pair counts as close under 10 units, about half the
                    // starting distance.
                    close += std::hypot(p->x - q->x, p->z - q->z) < 10.0f;
                    ASSERT_GE(p->x, float(x) * 92.0f);
                    ASSERT_LE(p->x, float(x + 1) * 92.0f);
                }
    EXPECT_LT(close, pairs / 20);
}

TEST_F(TreeTypesTest, KindAndStageAccessors)
{
    // Type 25 is 3 * 7 + 4. Setting the stage keeps the kind, 3 * 7 + 6 = 27, and setting the kind
    // then keeps the stage, 1 * 7 + 6 = 13.
    Map().AddTrees(3, 4, 25, 2);
    EXPECT_EQ(Map().GetTreeKind(3, 4), 3);
    EXPECT_EQ(Map().GetTreeStage(3, 4), 4);
    Map().SetTreeStage(3, 4, 6);
    EXPECT_EQ(Map().GetTreeType(3, 4), 27);
    Map().SetTreeKind(3, 4, 1);
    EXPECT_EQ(Map().GetTreeType(3, 4), 13);
}

TEST_F(TreeTypesTest, TheQuadrantWindowReachesOneSubCellIntoTheNeighbour)
{
    // A cell has 4 x 4 sub-cells. Sub-column 23 is the last one of cell 5 and touches cell 6,
    // which starts at 24; rows 20 to 23 span the full height of both cells.
    Map().AddTrees(5, 5, 0, 3);
    Map().AddTrees(6, 5, 0, 3);
    for (int32_t sy = 20; sy < 24; ++sy)
        Map().SetSubCellBlocked(4 * 5 + 3, sy, 1, WorldMap::kLayerB, 0);
    Map().RefreshTreeQuadrants(5, 5);
    Map().RefreshTreeQuadrants(6, 5);
    // The state has one bit per quadrant, 1 << number, in the numbering of the instance flags.
    // Quadrants 1 and 3 are the right half of cell (5, 5); quadrants 0 and 2 are the left half of
    // cell (6, 5), reached from next door.
    EXPECT_EQ(Map().GetTreeState(5, 5), 2 | 8);
    EXPECT_EQ(Map().GetTreeState(6, 5), 1 | 4);
    // The city blocking bitmap hides no tree.
    for (int32_t sy = 20; sy < 24; ++sy)
        Map().SetSubCellBlocked(4 * 5 + 3, sy, 0, WorldMap::kLayerB, 0);
    Map().SetSubCellBlocked(21, 21, 1, WorldMap::kLayerCityBlocking, 0);
    // The rectangle takes in both tree cells, so both states are worked out again and the bits set
    // above disappear.
    Map().OnCellsChanged(5, 5, 6, 5);
    EXPECT_EQ(Map().GetTreeState(5, 5), 0);
    EXPECT_EQ(Map().GetTreeState(6, 5), 0);
}

TEST_F(TreeTypesTest, TypeBytesPastTheLastKindAndBadSlotsStandForNoTree)
{
    // 196 is 28 * 7, the first value past the last kind; -1 checks the other end of the range.
    for (int32_t type : {196, 200, 255, -1}) {
        float x = 1, z = 1;
        ModelInstance* model = nullptr;
        EXPECT_EQ(Map().GetTreeInstance(2, 2, 0, type, &x, &z, &model, nullptr), 0) << type;
    }
    float x = 0, z = 0;
    // Type 10 is valid, so these two calls fail by one bad argument each: x = 16 is past the
    // in-chunk cells 0..15, and slot 6 is past 0..5.
    EXPECT_EQ(Map().GetTreeInstance(16, 0, 0, 10, &x, &z, nullptr, nullptr), 0);
    EXPECT_EQ(Map().GetTreeInstance(0, 0, 6, 10, &x, &z, nullptr, nullptr), 0);
}

TEST_F(TreeTypesTest, ADamagedFileSkipsItsBadLinesWithALogEntry)
{
    struct Case {
        const char* what;
        std::string text;
        int32_t models;
        // Part of the expected log entry, or null where the case makes no claim about the log.
        const char* logged;
    };
    const std::string longName(80, 'x');
    const Case cases[] = {
        {"digit out of range", "Decid1_9 A 1\nDecid1_0 A 1\nDecid1_3 A 1\n", 1, "not 1..7"},
        {"a fourth model of a digit", "Fir1_2 A 1\nFir1_2b A 1\nFir1_2c A 1\nFir1_2d A 1\nFir1_5 A 1\n", 4,
         "three models"},
        {"an over-long name", longName + "_2 A 1\nPine1_4 A 1\n", 1, "too long"},
        {"the last line's break", "Palm1_3 A 1.5\n\n   \n", 1, nullptr},
        {"no break at the end", "Palm1_3 A 1.5\nPalm1_4", 2, nullptr},
        {"a family not in the table counts as bush1", "Baobab_4 B 2\n", 1, nullptr},
    };
    for (const Case& c : cases) {
        // The capture must exist before the map is made, as the entries are written while the file
        // is read.
        DebugLogCapture log;
        WorldMap& map = NewMapWithTreeTypes(c.text);
        EXPECT_EQ(map.GetTreeTypeCount(), c.models) << c.what;
        EXPECT_EQ(map.GetTreeModelCount(), c.models) << c.what;
        if (c.logged) {
            EXPECT_NE(log.Text().find(c.logged), std::string::npos) << c.what;
        }
        // Kinds whose families have no model show no tree; nothing reads past the tables.
        for (int32_t type = 0; type < trees::kTypes; ++type) {
            ModelInstance* model = nullptr;
            float x = 0, z = 0;
            uint8_t flags = 0;
            if (map.GetTreeInstance(4, 7, 2, type, &x, &z, &model, &flags)) {
                // A drawn tree must have a real model number, below the model count. The last
                // argument is the hash of cell (4, 7): 4 | 56 = 60.
                ASSERT_LT(trees::GetTreeChoice(type / 7, type % 7, 2, (4 | 56) & 63), map.GetTreeModelCount()) << c.what;
            }
        }
    }
    // These two checks look at the tables left by the last case, so that case must stay last:
    // "Baobab_4" is entered under family 0, its digit 4 at index 3.
    EXPECT_EQ(trees::Families()[0].typeCount, 1);
    EXPECT_EQ(trees::Families()[0].digitCounts[3], 1);
}

TEST_F(TreeTypesTest, AMissingFileOrANameWithoutASizeEndsTheProgram)
{
    // With the hook set, a fatal error returns here instead of ending the test run.
    gpfnFatalErrorHook = KeepFatalMessage;
    gFatalMessage.clear();
    NewMapWithTreeTypes("Decid1_2 A 1\nStump A 1\nDecid1_3 A 1\n");
    EXPECT_EQ(gFatalMessage, "tree Stump in data\\TreeTypes\\TreeTypes.txt has no size");
    // Reading stops at the bad name: "Decid1_2" before it is kept and "Decid1_3" after it is not
    // counted.
    EXPECT_EQ(Map().GetTreeTypeCount(), 1);

    gFatalMessage.clear();
    // The map is rebuilt by hand here, because NewMapWithTreeTypes would write the file again.
    std::remove(session.Folder().File("data/TreeTypes/TreeTypes.txt").c_str());
    DestroyObject(gptGameMap);
    gptGameMap = CreateObject<WorldMap>(17, 17);
    EXPECT_EQ(gFatalMessage, "no tree file data\\TreeTypes\\TreeTypes.txt");
    // The models of the previous map do not linger: the count is zero and type 0, otherwise valid,
    // gives no tree.
    EXPECT_EQ(Map().GetTreeModelCount(), 0);
    float x = 0, z = 0;
    EXPECT_EQ(Map().GetTreeInstance(0, 0, 0, 0, &x, &z, nullptr, nullptr), 0);
}

} // namespace
