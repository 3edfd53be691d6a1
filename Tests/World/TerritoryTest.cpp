// Territories: their defaults and names, the purchase cost, the delivery tallies of the territory
// and of the company, track counters, the yearly roll, parents, cell counts and borders, the
// bounds of the tables their ids index, and their saved form.
#include "Economy/CompanyDB.h"
#include "Economy/CompanyTerritoryStats.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Scene/Ground.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include "Support/SessionFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The same index is used in the modifier table of the territory and in that of the company.
constexpr int32_t kModifierTerritoryPrice = 453;

class TerritoryTest : public ::testing::Test {
protected:
    // Ids start at 1, and the result is dereferenced unchecked, so a test must add the territory
    // before asking for it.
    Territory& Get(int32_t id) { return *gpdTerritoryDB->GetTerritory(id); }
    WorldMap& Map() { return *gptGameMap; }
    // Land cells of territory `left` west of column `split`, of `right` from it on.
    void Split(int32_t split, int32_t left, int32_t right)
    {
        // This writes only the ids of the cells. The tests call RecountCells afterwards, before
        // they read cell counts or border quads.
        for (int32_t y = 0; y < Map().GetCellsY(); ++y)
            for (int32_t x = 0; x < Map().GetCellsX(); ++x)
                Map().SetTerritoryIdAt(x, y, x < split ? left : right);
    }
    int32_t CountBorderQuads()
    {
        // Border quads are kept per chunk, so the total is the sum over all chunk lists. It is 0
        // on a map with a single territory, which makes it usable as a border count.
        int32_t quads = 0;
        for (int32_t cy = 0; cy < Map().GetChunkRows(); ++cy)
            for (int32_t cx = 0; cx < Map().GetChunkColumns(); ++cx)
                quads += Map().GetChunkQuads(cx, cy)->Count();
        return quads;
    }
    std::string SaveTerritories()
    {
        // The file is read back only after the stream has been closed successfully.
        const int32_t slot = OpenStream("territories.bin", kStreamWriteMemory, 4096, 1);
        gpdTerritoryDB->Save(slot);
        EXPECT_EQ(CloseStream(slot), 1);
        return game.Folder().Read("territories.bin");
    }
    int32_t LoadTerritories(const std::string& bytes)
    {
        // Returns what Load returns, the number of bytes read or -1 for damaged data. The stream
        // is closed in both cases.
        game.Folder().Write("read.bin", bytes);
        const int32_t slot = OpenStream("read.bin", kStreamReadMemory, 0, 1);
        const int32_t read = gpdTerritoryDB->Load(slot);
        CloseStream(slot);
        return read;
    }

    // Text 286 is the pattern for default names; %1 is replaced by the two-digit number, as in
    // "Territory 01".
    SessionFixture game{{{286, "Territory %1"}}};
};

TEST_F(TerritoryTest, ANewTerritoryHasTheDefaultsAndItsName)
{
    const int32_t plain = gpdTerritoryDB->AddTerritory(nullptr);
    const Territory& t = Get(plain);
    // The unary plus hands the macro a plain value, so it does not bind a reference to the field
    // inside the record.
    EXPECT_EQ(+t.id, plain);
    EXPECT_STREQ(t.name, "-");
    EXPECT_EQ(+t.restricted, 0);
    EXPECT_EQ(+t.topLevel, 1);
    EXPECT_EQ(+t.parent, 1);
    EXPECT_EQ(+t.priceFactor, 100000);
    EXPECT_EQ(+t.modifierStamp, 1);
    // Names are cut to 40 characters, so 60 go in and 40 come back.
    const std::string longName(60, 'x');
    EXPECT_STREQ(Get(gpdTerritoryDB->AddTerritory(longName.c_str())).name, std::string(40, 'x').c_str());
}

TEST_F(TerritoryTest, ANewMapHasTwentyFourNumberedTerritoriesAndNoBorders)
{
    gpdTerritoryDB->CreateDefaults();
    ASSERT_EQ(gpdTerritoryDB->Count(), 24);
    EXPECT_STREQ(Get(1).name, "Territory 01");
    EXPECT_STREQ(Get(24).name, "Territory 24");
    EXPECT_EQ(+Get(1).cellCount, 32 * 32) << "every cell is territory 1";
    EXPECT_EQ(+Get(2).cellCount, 0);
    // One territory has cells at this point, and the count is 1; the water test below has two with
    // cells and expects 2.
    EXPECT_EQ(gpdTerritoryDB->CountFlagged(), 1);
    EXPECT_EQ(CountBorderQuads(), 0);
}

TEST_F(TerritoryTest, ThePurchaseCostIsRoundedToThousands)
{
    const int32_t id = gpdTerritoryDB->AddTerritory("Land");
    const int32_t company = game.AddCompany(0);
    struct Case {
        int32_t priceFactor;
        int32_t territoryModifier;
        int32_t companyModifier;
        float cost;
    };
    // The price is multiplied by 1 + modifier / 100 for the territory and again for the company,
    // then rounded to the nearest thousand. 123456 x 1.5 = 185184 gives 185000, 123500 rounds up
    // to 124000, and 400 rounds down to nothing.
    const Case cases[] = {
        {123456, 0, 0, 123000.0f},
        {123500, 0, 0, 124000.0f},
        {123456, 50, 0, 185000.0f},  // 185,184
        {100000, 50, -50, 75000.0f}, // 1.5 x 0.5
        {400, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        // Each pass sets all three inputs, so no modifier is left over from the case before.
        Territory& t = Get(id);
        t.priceFactor = c.priceFactor;
        t.modifiers[kModifierTerritoryPrice] = c.territoryModifier;
        gpdCompanyDB->GetCompany(company)->modifiers[kModifierTerritoryPrice] = c.companyModifier;
        EXPECT_FLOAT_EQ(+t.GetPurchaseCost(company), c.cost) << c.priceFactor;
    }
}

TEST_F(TerritoryTest, DeliveriesTallyTheTerritoryAndTheCompanysBlockForIt)
{
    const int32_t id = gpdTerritoryDB->AddTerritory("Land");
    Company* company = gpdCompanyDB->GetCompany(game.AddCompany(0));
    Territory& t = Get(id);
    t.AddCargoReceived(2.0f, company, 5);
    // Without a company only the territory counts the delivery, so it ends at 3 while the
    // company's block ends at 2.
    t.AddCargoReceived(1.0f, nullptr, 5);
    t.AddCargoShipped(4.0f, company, 52);
    t.AddReceivedRevenue(100.0f, company);
    t.AddShippedRevenue(30.0f, company);
    t.AddCargoShipped(1.0f, company, 53); // no such cargo slot: only the totals
    EXPECT_FLOAT_EQ(+t.receivedThisYear, 3.0f);
    EXPECT_FLOAT_EQ(+t.receivedByCargoThisYear[5], 3.0f);
    EXPECT_FLOAT_EQ(+t.shippedThisYear, 5.0f);
    EXPECT_FLOAT_EQ(+t.shippedByCargoThisYear[52], 4.0f);
    EXPECT_FLOAT_EQ(+t.receivedRevenueThisYear, 100.0f);
    // The first index of the tallies picks the kind: 0 received, 1 shipped, 2 revenue from
    // receipts and 3 revenue from shipments. The shipped total is 4 + 1 = 5, because the load with
    // cargo 53 still counts there.
    const CompanyTerritoryStats& stats = *GetCompanyTerritoryStats(*company, id);
    EXPECT_FLOAT_EQ(+stats.tallies[0][0], 2.0f);
    EXPECT_FLOAT_EQ(+stats.cargoTallies[0][0][5], 2.0f);
    EXPECT_FLOAT_EQ(+stats.tallies[1][0], 5.0f);
    EXPECT_FLOAT_EQ(+stats.cargoTallies[1][0][52], 4.0f);
    EXPECT_FLOAT_EQ(+stats.tallies[2][0], 100.0f);
    EXPECT_FLOAT_EQ(+stats.tallies[3][0], 30.0f);

    // The yearly roll moves the running figures, those per cargo included, to the earlier ones and
    // leaves the running ones at zero.
    t.YearTick();
    EXPECT_FLOAT_EQ(+t.receivedThisYear, 0.0f);
    EXPECT_FLOAT_EQ(+t.receivedEarlier, 3.0f);
    EXPECT_FLOAT_EQ(+t.shippedByCargoEarlier[52], 4.0f);
    EXPECT_FLOAT_EQ(+t.shippedRevenueEarlier, 30.0f);
    EXPECT_FLOAT_EQ(+t.shippedByCargoThisYear[52], 0.0f);
}

TEST_F(TerritoryTest, IdsBeyondTheTablesTheyIndexReachNothing)
{
    // 120 territories: ids beyond the companies' 25 blocks, the cells' 32 ids and the 100 of the
    // border map.
    for (int32_t n = 0; n < 120; ++n)
        gpdTerritoryDB->AddTerritory(nullptr);
    const int32_t companyId = game.AddCompany(0);
    Company* company = gpdCompanyDB->GetCompany(companyId);
    // A copy of the whole company record is compared afterwards, so a stray write anywhere in it
    // shows up, not just one in the territory blocks.
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(company),
                                      reinterpret_cast<uint8_t*>(company) + CompanyDB::kRecordSize);
    // The ids sit at the edges: 25 is the first without a company block, 31 the last a cell can
    // hold, 99 and 100 lie on either side of the end of the border map, and 120 is the last
    // territory added.
    for (int32_t id : {25, 31, 99, 100, 120}) {
        Get(id).AddCargoReceived(1.0f, company, 3);
        Get(id).AddReceivedRevenue(1.0f, company);
        EXPECT_FLOAT_EQ(Get(id).receivedThisYear, 1.0f) << id << ": the territory's own tally counts";
    }
    EXPECT_EQ(std::memcmp(before.data(), company, CompanyDB::kRecordSize), 0) << "no company block was written";
    // Block 24 is the last one, and the blocks lie one after another.
    EXPECT_EQ(GetCompanyTerritoryStats(*company, 24), GetCompanyTerritoryStats(*company, 0) + 24);

    // A sub-territory of a parent no table holds, and territories no cell can name.
    Get(110).topLevel = 0;
    // RecountCells must cope with parents that are far too large or negative without indexing a
    // table by them.
    Get(110).parent = 5000;
    Get(40).topLevel = 0;
    Get(40).parent = -7;
    Split(16, 1, 2);
    gpdTerritoryDB->RecountCells();
    EXPECT_EQ(+Get(1).cellCount, 16 * 32);
    EXPECT_EQ(+Get(2).cellCount, 16 * 32);
    EXPECT_EQ(+Get(40).cellCount, 0);
    EXPECT_EQ(+Get(110).cellCount, 0);
    // The split makes one straight border at column 16, with one quad for each of the 32 rows.
    EXPECT_EQ(CountBorderQuads(), 32);
    EXPECT_EQ(gpdTerritoryDB->CountLinkedTerritories(companyId), 0);
}

TEST_F(TerritoryTest, BordersRunBetweenTopLevelTerritoriesOnLand)
{
    for (int32_t n = 0; n < 4; ++n)
        gpdTerritoryDB->AddTerritory(nullptr);
    // Territory 3 is part of territory 1: no border between them.
    Get(3).topLevel = 0;
    Get(3).parent = 1;
    Split(10, 1, 3);
    gpdTerritoryDB->RecountCells();
    // Columns 10 to 31 belong to territory 3, so its parent is credited with 22 x 32 = 704 cells.
    EXPECT_EQ(+Get(1).subTerritoryCells, 22 * 32);
    EXPECT_EQ(CountBorderQuads(), 0) << "one top-level territory holds all the land";

    Split(10, 1, 2);
    for (int32_t y = 0; y < 32; ++y)
        Map().GetVertexInfo(10, y)->SetWetBit(y < 8 ? 1 : 0); // shore along the border's first rows
    for (int32_t x = 0; x < 32; ++x)
        Map().SetTerritoryIdAt(x, 20, 4); // a band of territory 4 across both
    gpdTerritoryDB->RecountCells();
    // Between 1 and 2 at column 10 on the rows that are neither shore nor the band: 32 - 8 - 1;
    // above and below the band along its 32 cells, less the shore cells (none on rows 19 to 21).
    EXPECT_EQ(CountBorderQuads(), 23 + 2 * 32);
    const PtrList* quads = Map().GetChunkQuads(0, 1);
    // The list must hold something before its first entry is read. Its entries are untyped
    // pointers, so the cast below holds only while GroundQuad is what the map stores there.
    ASSERT_GT(quads->Count(), 0);
    const auto* quad = static_cast<const GroundQuad*>(quads->First());
    EXPECT_EQ(quad->lift, 2);
    EXPECT_NEAR(quad->corners[1][0] - quad->corners[0][0], 18.4f, 1e-3f) << "18.4 units wide";
}

TEST_F(TerritoryTest, CountsAndCellsFollowThePaintedIdsButNotTheWater)
{
    for (int32_t n = 0; n < 3; ++n)
        gpdTerritoryDB->AddTerritory(nullptr);
    Split(8, 2, 3);
    // Row 0 becomes water and drops out of the counts although its cells keep their territory ids:
    // 8 x 31 and 24 x 31 remain.
    for (int32_t x = 0; x < 32; ++x)
        Map().GetVertexInfo(x, 0)->SetWaterCode(GroundVertexInfo::kWater);
    gpdTerritoryDB->RecountCells();
    EXPECT_EQ(+Get(2).cellCount, 8 * 31);
    EXPECT_EQ(+Get(3).cellCount, 24 * 31);
    EXPECT_EQ(+Get(1).cellCount, 0);
    EXPECT_EQ(gpdTerritoryDB->CountFlagged(), 2);
}

TEST_F(TerritoryTest, ASubTerritoryKeepsOnlyATopLevelParentOtherThanItself)
{
    for (int32_t n = 0; n < 4; ++n)
        gpdTerritoryDB->AddTerritory(nullptr);
    Get(1).topLevel = 0;
    struct Case {
        int32_t parent;
        int32_t fixed;
    };
    // 1 is a sub-territory itself; 2 is the first top-level territory other than 3.
    for (const Case c : {Case{3, 2}, Case{1, 2}, Case{4, 4}, Case{77, 2}}) {
        Territory& sub = Get(3);
        sub.topLevel = 0;
        sub.parent = c.parent;
        sub.FixParent();
        EXPECT_EQ(+sub.parent, c.fixed) << c.parent;
    }
    // With 2 and 4 made sub-territories as well, the search finds nothing and falls back to
    // territory 1, even though that is not top-level here.
    for (int32_t id : {2, 4})
        Get(id).topLevel = 0;
    Get(3).parent = 3;
    Get(3).FixParent();
    EXPECT_EQ(+Get(3).parent, 1) << "no other top-level territory";
    Get(2).topLevel = 1;
    Get(2).parent = 3;
    Get(2).FixParent();
    EXPECT_EQ(+Get(2).parent, 3) << "a top-level territory is left alone";
}

TEST_F(TerritoryTest, TerritoryOneWithoutAnotherTopLevelTerritoryStaysTopLevel)
{
    for (int32_t n = 0; n < 3; ++n)
        gpdTerritoryDB->AddTerritory(nullptr);
    for (int32_t id : {2, 3})
        Get(id).topLevel = 0;
    // Territory 1 is itself the last resort for a parent. When nothing else is top-level it
    // becomes top-level again, so that it is not its own parent.
    Territory& first = Get(1);
    first.topLevel = 0;
    first.parent = 2;
    first.FixParent();
    EXPECT_EQ(+first.topLevel, 1) << "the last resort would be itself";
    EXPECT_EQ(+first.parent, 2) << "its parent is left as it was";
    // This depends on the repair above: territory 1 is now top-level, so the search finds it.
    Get(3).parent = 2;
    Get(3).FixParent();
    EXPECT_EQ(+Get(3).parent, 1) << "now the first top-level territory";
}

TEST_F(TerritoryTest, TrackPiecesCountByStyleAndStructure)
{
    Territory& t = Get(gpdTerritoryDB->AddTerritory(nullptr));
    // The arguments are the style, the structure kind and 1 to add or 0 to take away. Style 4 is
    // counted three times and taken off once, which leaves 2 double pieces; structure 2 goes up
    // and down again to 0. Kind 12 adds to none of the structure counters checked here.
    t.CountTrackPiece(1, 0, 1);
    t.CountTrackPiece(2, 3, 1);
    t.CountTrackPiece(4, 1, 1);
    t.CountTrackPiece(4, 2, 1);
    t.CountTrackPiece(4, 12, 1);
    t.CountTrackPiece(4, 2, 0);
    EXPECT_EQ(+t.singlePieces, 1);
    EXPECT_EQ(+t.transitionPieces, 1);
    EXPECT_EQ(+t.doublePieces, 2);
    EXPECT_EQ(+t.structureKind3Pieces, 1);
    EXPECT_EQ(+t.structureKind1Pieces, 1);
    EXPECT_EQ(+t.structureKind2Pieces, 0);
    EXPECT_EQ(+t.electrifiedPieces, 0);
}

TEST_F(TerritoryTest, TerritoriesReadBackAsTheyWereSaved)
{
    gpdTerritoryDB->CreateDefaults();
    Get(5).restricted = 1;
    Get(6).topLevel = 0;
    Get(6).parent = 5;
    Get(7).AddCargoShipped(3.0f, nullptr, 9);
    const std::string saved = SaveTerritories();
    // The saved block opens with one four-byte tag and closes with two others. They are copied out
    // because the string holds plain bytes.
    int32_t tag = 0;
    std::memcpy(&tag, saved.data(), 4);
    EXPECT_EQ(tag, 25001);
    std::memcpy(&tag, saved.data() + saved.size() - 8, 4);
    EXPECT_EQ(tag, 25002);
    std::memcpy(&tag, saved.data() + saved.size() - 4, 4);
    EXPECT_EQ(tag, 25003);

    // The table is emptied first, so that everything found afterwards must have come from the
    // saved bytes.
    gpdTerritoryDB->ClearAll();
    EXPECT_EQ(LoadTerritories(saved), int32_t(saved.size()));
    ASSERT_EQ(gpdTerritoryDB->Count(), 24);
    EXPECT_EQ(+Get(5).restricted, 1);
    EXPECT_EQ(+Get(6).parent, 5);
    EXPECT_FLOAT_EQ(+Get(7).shippedByCargoThisYear[9], 3.0f);
    // Saving once more and comparing the bytes also covers the fields that are not checked one by
    // one.
    EXPECT_EQ(SaveTerritories(), saved);
}

TEST_F(TerritoryTest, ADamagedBlockLeavesNoTerritoriesAndNamesAreTerminated)
{
    gpdTerritoryDB->CreateDefaults();
    // The name is filled to its last byte and has no terminator when it is saved; loading must put
    // one in after 40 characters.
    std::memset(Get(3).name, 'y', sizeof Get(3).name);
    const std::string saved = SaveTerritories();
    // Six bytes less cuts off the last tag and half of the one before it. A failed load leaves the
    // table empty rather than partly filled.
    EXPECT_EQ(LoadTerritories(saved.substr(0, saved.size() - 6)), -1);
    EXPECT_EQ(gpdTerritoryDB->Count(), 0);
    // Two bytes are not even a whole first tag. The full block must still load after both
    // failures.
    EXPECT_EQ(LoadTerritories(saved.substr(0, 2)), -1);
    ASSERT_GT(LoadTerritories(saved), 0);
    EXPECT_EQ(std::strlen(Get(3).name), 40u);
}

} // namespace
