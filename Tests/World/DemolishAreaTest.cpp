/*
 * Sets up small maps with track, buildings and stations around a circle, then runs
 * WorldMap::DemolishArea on it and compares the result, the price, the message and what is left
 * standing. The fixture founds an own and a rival company, and its helpers write the few fields
 * that the demolition depends on. Most scenarios first call with checkOnly 1, which prices and
 * marks, and then with 0, which charges and removes. Marks, tints and the time of the last
 * building removal outlive a call, so the order of calls within a test matters.
 */
#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/StationDB.h"
#include "Rail/TrackDB.h"
#include "Support/SessionFixture.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/LabelDB.h"
#include "World/ParticleObjectDB.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each refusal has a text of its own, so comparing the message also tells which rule refused. The
// %1 and %2 are filled in at run time.
const LanguageEntries kTexts = {
    {419, "No company."},
    {420, "Costs %1, cash %2."},
    {421, "Rival building."},
    {422, "Rival track."},
    {423, "Train on track."},
    {424, "A %1 here; demolish the %2."},
};

class DemolishAreaTest : public ::testing::Test {
public:
    // The session member is already built when this body runs, so the companies can be founded
    // here. The cash is then written straight into the ledger, which gives every test the same
    // round 100,000 to count from.
    DemolishAreaTest()
    {
        setup.Reset();
        gptGameSetup = &setup;
        session.SetDate(1900, 6, 1);
        const int32_t player = session.CreatePlayer(1, 100000.0);
        own = session.FoundCompany(player, 1000000);
        rival = session.FoundCompany(0, 1000000, "Rival Lines");
        Own().ledger[kStatCash][0] = 100000.0;
    }
    // This body runs before the members are destroyed, so the global never points to a dead setup.
    ~DemolishAreaTest() override { gptGameSetup = nullptr; }

    Company& Own() { return *FindCompany(own); }
    WorldMap& Map() { return *gptGameMap; }

    // Places a piece as a square one cell wide, 92 units, centred on the given cell position. For
    // cx = 10 the two opposite corners lie at 874 and 966. The end links stay unset, so a test
    // that needs joined track sets them itself.
    int32_t Track(float cx, float cy, int32_t owner, int32_t structureKind = 0)
    {
        const int32_t id = session.AddTrackPiece();
        TrackPiece* piece = gpdTrackDB->GetPiece(id);
        piece->id = id;
        piece->section.corners[0][0] = cx * 92.0f - 46.0f;
        piece->section.corners[0][2] = cy * 92.0f - 46.0f;
        piece->section.corners[2][0] = cx * 92.0f + 46.0f;
        piece->section.corners[2][2] = cy * 92.0f + 46.0f;
        piece->buildState = kTrackCommitted;
        piece->style = kTrackStyleSingle;
        piece->structureKind = structureKind;
        piece->owner = uint16_t(owner);
        return id;
    }
    // Each call makes a class of its own, so a test can change one building's price or name
    // without touching another's. The build year equals the session's year, so the building has no
    // age.
    int32_t Building(float x, float y, int32_t owner, uint8_t category = kBuildingCategoryIndustry)
    {
        const int32_t id = session.AddBuilding(session.AddBuildingClass(category, 0), owner);
        ::Building* building = gpdBuildingDB->GetBuilding(id);
        session.PlaceBuildingObject(id, x, y);
        building->buildYear = 1900;
        return id;
    }
    // A station building of the owner at (x, y) whose platform is the piece.
    int32_t Station(float x, float y, int32_t owner, int32_t piece, const char* key)
    {
        const int32_t stationId = session.AddStation(owner, 0, 0, 1900);
        ::Station* station = gpdStationDB->GetStation(stationId);
        // A zone is four cells wide, so x = 14 becomes zone position 3.5.
        station->zoneX = x / 4.0f;
        station->zoneY = y / 4.0f;
        station->platformPiece = piece;
        ::Building* building = gpdBuildingDB->GetBuilding(int32_t(station->buildingId));
        session.PlaceBuildingObject(int32_t(station->buildingId), x, y);
        // This name fills the refusal text: "Depot" gives "A Depot here; demolish the Depot."
        std::strncpy(building->GetBuildingClass()->displayKey, key, sizeof building->GetBuildingClass()->displayKey - 1);
        return stationId;
    }
    struct Outcome {
        int32_t result;
        float cost;
        std::string text;
    };
    // Gathers the return value, the price and the message of one call. A checkOnly of 1 asks for
    // the price alone, while 0 carries the demolition out.
    Outcome Demolish(float x, float y, float r, int32_t company, int32_t checkOnly)
    {
        Outcome outcome{};
        char text[400];
        outcome.result = Map().DemolishArea(x, y, r, company, checkOnly, outcome.cost, text, int32_t(sizeof text));
        outcome.text = text;
        return outcome;
    }

    SessionFixture session{kTexts};
    GameSetup setup;
    int32_t own = 0;
    int32_t rival = 0;
};

TEST_F(DemolishAreaTest, WithoutACompanyOutsideTheEditorNothingIsPricedOrRemoved)
{
    const int32_t piece = Track(10.0f, 10.0f, own);
    // Company 77 was never founded and the editor is closed. The call asks for a real demolition,
    // so the surviving piece shows that the refusal comes before any removal.
    const Outcome outcome = Demolish(10.0f, 10.0f, 3.0f, 77, 0);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.text, "No company.");
    EXPECT_EQ(outcome.cost, 0.0f);
    EXPECT_NE(gpdTrackDB->GetPiece(piece), nullptr);
}

TEST_F(DemolishAreaTest, ACheckPricesAndChangesNothingTheDemolitionChargesAndRemoves)
{
    // With radius 3 around (10, 10), the piece at the centre and the building one cell away are
    // inside. The other piece is about 14 cells away and the other building about 21.
    const int32_t inside = Track(10.0f, 10.0f, own);
    const int32_t outside = Track(20.0f, 20.0f, own);
    const int32_t building = Building(11.0f, 10.0f, own);
    const int32_t far = Building(25.0f, 25.0f, own);

    const Outcome check = Demolish(10.0f, 10.0f, 3.0f, own, 1);
    EXPECT_EQ(check.result, 1);
    EXPECT_EQ(check.text, "");
    EXPECT_EQ(check.cost, 5500.0f) << "an own building 5000, a track piece 500";
    // The map keeps the price of the last call, so it can be read again afterwards.
    EXPECT_EQ(Map().GetDemolishCost(), 5500.0f);
    EXPECT_EQ(Own().GetCash(), 100000.0) << "a check charges nothing";
    EXPECT_NE(gpdTrackDB->GetPiece(inside), nullptr);
    EXPECT_NE(gpdBuildingDB->GetBuilding(building), nullptr);

    // The price is worked out afresh and not added to the check's, so it is 5,500 again and the
    // cash falls from 100,000 to 94,500.
    const Outcome done = Demolish(10.0f, 10.0f, 3.0f, own, 0);
    EXPECT_EQ(done.result, 1);
    EXPECT_EQ(done.cost, 5500.0f);
    EXPECT_EQ(Own().GetCash(), 94500.0);
    EXPECT_EQ(gpdTrackDB->GetPiece(inside), nullptr);
    EXPECT_EQ(gpdBuildingDB->GetBuilding(building), nullptr);
    EXPECT_NE(gpdTrackDB->GetPiece(outside), nullptr);
    EXPECT_NE(gpdBuildingDB->GetBuilding(far), nullptr);
}

TEST_F(DemolishAreaTest, ABridgeGoesWholeWithThePieceInTheCircleAndItsOwnerGetsNoAllowanceBack)
{
    // A bridge of three pieces from (10, 10) eastwards, joined end to end, then plain track.
    const int32_t a = Track(10.0f, 10.0f, own, 1);
    const int32_t b = Track(12.0f, 10.0f, own, 1);
    const int32_t c = Track(14.0f, 10.0f, own, 1);
    const int32_t plain = Track(16.0f, 10.0f, own, 0);
    // Neighbours are linked in both directions, so the run can be followed from whichever piece
    // the circle meets.
    gpdTrackDB->GetPiece(a)->end1 = b;
    gpdTrackDB->GetPiece(b)->end0 = a;
    gpdTrackDB->GetPiece(b)->end1 = c;
    gpdTrackDB->GetPiece(c)->end0 = b;
    gpdTrackDB->GetPiece(c)->end1 = plain;
    gpdTrackDB->GetPiece(plain)->end0 = c;
    const int32_t allowance = Own().trackAllowance;

    // With radius 1 the circle meets only the first piece, since the next one begins 1.5 cells
    // from the centre. The other two are reached through the end links, and the walk stops at the
    // plain piece, whose structure kind is 0.
    const Outcome check = Demolish(10.0f, 10.0f, 1.0f, own, 1);
    EXPECT_EQ(check.cost, 3 * 500.0f) << "the run of the bridge, not the plain piece";
    // A check leaves the pieces it would remove selected, which shows how far the run went.
    EXPECT_TRUE(gpdTrackDB->GetPiece(c)->IsSelected());
    EXPECT_FALSE(gpdTrackDB->GetPiece(plain)->IsSelected());
    EXPECT_EQ(Demolish(10.0f, 10.0f, 1.0f, own, 0).result, 1);
    EXPECT_EQ(gpdTrackDB->GetPiece(a), nullptr);
    EXPECT_EQ(gpdTrackDB->GetPiece(c), nullptr);
    EXPECT_NE(gpdTrackDB->GetPiece(plain), nullptr);
    EXPECT_EQ(Own().trackAllowance, allowance);
}

TEST_F(DemolishAreaTest, TooLittleCashRefusesWithTheCostAndTheCashAndRemovesNothing)
{
    const int32_t piece = Track(10.0f, 10.0f, own);
    Own().ledger[kStatCash][0] = 300.0;
    const Outcome outcome = Demolish(10.0f, 10.0f, 2.0f, own, 0);
    EXPECT_EQ(outcome.result, 0);
    // The amounts are looked for as parts of the text, so the test doesn't depend on how money is
    // formatted around them.
    EXPECT_NE(outcome.text.find("Costs "), std::string::npos) << outcome.text;
    EXPECT_NE(outcome.text.find("500"), std::string::npos) << outcome.text;
    EXPECT_NE(outcome.text.find("300"), std::string::npos) << outcome.text;
    EXPECT_NE(gpdTrackDB->GetPiece(piece), nullptr);
    EXPECT_EQ(Own().GetCash(), 300.0);

    // An empty circle costs nothing and is allowed even with debts.
    Own().ledger[kStatCash][0] = -5000.0;
    const Outcome free = Demolish(30.0f, 30.0f, 1.0f, own, 0);
    EXPECT_EQ(free.result, 1);
    EXPECT_EQ(Own().GetCash(), -5000.0);
}

TEST_F(DemolishAreaTest, RivalsBuildingsAndTrackAndOtherStationsOnTheTrackRefuse)
{
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers. They get the
        // fixture as an argument to reach its helpers.
        int32_t (*place)(DemolishAreaTest&);
        const char* text;
    };
    const Case cases[] = {
        {"rival building", [](DemolishAreaTest& t) { return t.Building(10.0f, 10.0f, t.rival); }, "Rival building."},
        {"rival track", [](DemolishAreaTest& t) { return t.Track(10.0f, 10.0f, t.rival); }, "Rival track."},
        {"a rival's station standing on own track",
         [](DemolishAreaTest& t) {
             const int32_t piece = t.Track(10.0f, 10.0f, t.own);
             // The rival's station stands four cells from the centre, outside the radius of 2.
             // Only its platform link to the own piece in the circle can cause the refusal.
             return t.Station(14.0f, 10.0f, t.rival, piece, "Depot");
         },
         "A Depot here; demolish the Depot."},
    };
    for (const Case& c : cases) {
        // Without clearing, a rival object from the case before could refuse first and give the
        // wrong text.
        gpdTrackDB->ClearAll();
        gpdBuildingDB->ClearAll();
        gpdStationDB->ClearAll();
        c.place(*this);
        // The counts are taken after placing, so equal counts later mean that the refusal removed
        // nothing.
        const int32_t pieces = gpdTrackDB->Count(), buildings = gpdBuildingDB->Count();
        const Outcome outcome = Demolish(10.0f, 10.0f, 2.0f, own, 0);
        EXPECT_EQ(outcome.result, 0) << c.what;
        EXPECT_EQ(outcome.text, c.text) << c.what;
        EXPECT_EQ(gpdTrackDB->Count(), pieces) << c.what;
        EXPECT_EQ(gpdBuildingDB->Count(), buildings) << c.what;
        EXPECT_EQ(Own().GetCash(), 100000.0) << c.what;
    }
}

TEST_F(DemolishAreaTest, AnOwnStationInTheCircleSparesItsTrackButAThirdReplacesTheSecond)
{
    // Both stations stand about 1.4 cells from the centre (11, 10), so they go together with their
    // platforms and don't protect the track. The price is 2 x 5,000 + 2 x 500 = 11,000.
    const int32_t piece1 = Track(10.0f, 10.0f, own);
    const int32_t piece2 = Track(12.0f, 10.0f, own);
    Station(10.0f, 11.0f, own, piece1, "Halt");
    Station(12.0f, 11.0f, own, piece2, "Halt");
    Outcome outcome = Demolish(11.0f, 10.0f, 3.0f, own, 1);
    EXPECT_EQ(outcome.result, 1) << outcome.text;
    EXPECT_EQ(outcome.cost, 2 * 5000.0f + 2 * 500.0f);

    // Buildings are walked from the last: the third station takes slot B from the first one met
    // after slot A, so the station walked second loses its exemption.
    Station(11.0f, 12.0f, own, 0, "Halt");
    outcome = Demolish(11.0f, 10.0f, 3.0f, own, 1);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.text, "A Halt here; demolish the Halt.");
}

TEST_F(DemolishAreaTest, AnUnownedHouseCostsItsPriceTimesTheRivalFactorAndItsFamilies)
{
    // Position 0 of the track is sampled: a rival 16 cells away, the own track farther: m = 2.
    Track(26.0f, 10.0f, rival);
    const int32_t house = Building(10.0f, 10.0f, 0, kBuildingCategoryHouse);
    ::Building* building = gpdBuildingDB->GetBuilding(house);
    building->GetBuildingClass()->baseCost = 20000;
    // Checks the plain price first, so the factors in the final price can be told apart from it.
    EXPECT_EQ(building->GetPurchasePrice(own), 20000.0f);
    BuildingType type = {};
    type.sizeFactor = 4;
    // The type is added as a raw record through the base class, and its new id ties the house to a
    // size factor of 4.
    building->buildingTypeId = gpdBuildingTypeDB->flexarray::AddRecord(&type, 0, 0, 0);
    const Outcome outcome = Demolish(10.0f, 10.0f, 2.0f, own, 1);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.cost, 160000.0f) << "20,000 x m 2 x 4 families";
}

TEST_F(DemolishAreaTest, TheEditorClearsLabelsParticleObjectsCitiesAndTrees)
{
    session.Host().editorMode = true;
    session.Host().mapEditorOpen = true;
    const int32_t label = gpdLabelDB->AddLabel(9.5f, 9.5f, "Hill", 0);
    const int32_t farLabel = gpdLabelDB->AddLabel(25.0f, 25.0f, "Lake", 0);
    const int32_t object = gpdParticleObjectDB->AddObject(9.5f, 9.5f, 2);
    const int32_t city = session.AddCity("Townsend", 100.0f);
    // Moves the city to about 1.4 cells from the centre (9, 9), inside the radius of 2.
    gpdCityDB->GetCity(city)->tileX = 10.0f;
    gpdCityDB->GetCity(city)->tileY = 10.0f;
    Map().AddTrees(9, 9, 3 * 7 + 4, 2);
    ASSERT_GT(Map().GetTreeCount(9, 9), 0);

    // Company 0 is accepted here because the editor is open, while the same call in an ordinary
    // game needs a real company.
    Outcome outcome = Demolish(9.0f, 9.0f, 2.0f, 0, 1);
    EXPECT_EQ(outcome.result, 1);
    // The far label is never in a circle, so its colour serves as the untinted one. The mask below
    // drops the top byte and compares only the colour part.
    const uint32_t neutral = gpdLabelDB->GetMarker(farLabel)->GetColor();
    EXPECT_EQ(gpdLabelDB->GetMarker(label)->GetColor() & 0xFFFFFF, 0xFF0000u) << "tinted red";
    EXPECT_EQ(gpdParticleObjectDB->GetObject(object)->GetColor() & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(neutral & 0xFFFFFF, 0xFF0000u);
    EXPECT_GT(Map().GetTreeCount(9, 9), 0) << "a check leaves the trees";
    // The next preview elsewhere gives the label its colour back.
    Demolish(25.0f, 5.0f, 1.0f, 0, 1);
    EXPECT_EQ(gpdLabelDB->GetMarker(label)->GetColor(), neutral);
    // Tints the label once more, so the removal below starts from a previewed state as it would
    // after a check.
    Demolish(9.0f, 9.0f, 2.0f, 0, 1);

    outcome = Demolish(9.0f, 9.0f, 2.0f, 0, 0);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(gpdLabelDB->GetLabel(label), nullptr);
    EXPECT_NE(gpdLabelDB->GetLabel(farLabel), nullptr);
    EXPECT_EQ(gpdParticleObjectDB->GetRecord(object), nullptr);
    EXPECT_EQ(gpdCityDB->GetCity(city), nullptr);
    EXPECT_EQ(Map().GetTreeCount(9, 9), 0);
}

// Follows one clock through several calls. A building goes at 0 ms and that call still clears the
// trees, a call at 500 ms spares them, and one at 900 ms clears them. The call at 500 ms removes
// no building, so it doesn't start the 800 ms again.
TEST_F(DemolishAreaTest, TreesSurviveAnOrdinaryGameAndASecondCallSoonAfterABuildingWent)
{
    Map().AddTrees(10, 10, 3 * 7 + 4, 2);
    const int32_t trees = Map().GetTreeCount(10, 10);
    ASSERT_GT(trees, 0);
    EXPECT_EQ(Demolish(10.0f, 10.0f, 2.0f, own, 0).result, 1);
    EXPECT_EQ(Map().GetTreeCount(10, 10), trees) << "an ordinary game keeps the trees";

    // Sandbox mode lifts the refusal for a rival's building, and it also lets the trees go, which
    // the ordinary game above kept.
    setup.SetSandbox(1);
    Building(10.0f, 10.0f, rival);
    EXPECT_EQ(Demolish(10.0f, 10.0f, 2.0f, own, 0).result, 1) << "a sandbox game clears any building";
    EXPECT_EQ(Map().GetTreeCount(10, 10), 0) << "no building went before this call";
    Map().AddTrees(10, 10, 3 * 7 + 4, 2);
    session.AdvanceMs(500);
    EXPECT_EQ(Demolish(10.0f, 10.0f, 2.0f, own, 0).result, 1);
    EXPECT_GT(Map().GetTreeCount(10, 10), 0) << "within 800 ms of a building's removal";
    session.AdvanceMs(400);
    EXPECT_EQ(Demolish(10.0f, 10.0f, 2.0f, own, 0).result, 1);
    EXPECT_EQ(Map().GetTreeCount(10, 10), 0);
}

} // namespace
