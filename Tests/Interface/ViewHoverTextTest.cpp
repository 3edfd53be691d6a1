// The 3D view's hover text over a running game's map: nothing outside the map, the height on the
// every-cell grid, the territory under the pointer (the parent of a sub-territory) once the map has
// two territories with land, and the cargo of the zone on the cargo overlay; and the map editor's
// line with the cell and the nearest tree type.
#include "Support/SessionFixture.h"
#include "Support/TypeFileWriter.h"
#include "Support/TypeFolder.h"

#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Interface/ViewHoverText.h"
#include "World/EconomyZone.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewHoverTextTest, TheTextFollowsTheMapsDisplayAtThePoint)
{
    SessionFixture fixture({{515, "Height %1"}});
    WorldMap& map = *gptGameMap;
    ASSERT_NE(gpdTerritoryDB, nullptr);

    const int32_t west = gpdTerritoryDB->AddTerritory("Westmark");
    const int32_t east = gpdTerritoryDB->AddTerritory("Eastmark");
    const int32_t shore = gpdTerritoryDB->AddTerritory("Eastmark Shore");
    for (int32_t y = 0; y < map.GetCellsY(); ++y)
        for (int32_t x = 0; x < map.GetCellsX(); ++x)
            map.SetTerritoryIdAt(x, y, x < 16 ? west : east);
    gpdTerritoryDB->RecountCells();
    Territory* sub = gpdTerritoryDB->GetTerritory(shore);
    ASSERT_NE(sub, nullptr);
    sub->topLevel = 0;
    sub->parent = east;
    map.SetTerritoryIdAt(30, 5, shore);
    gpdTerritoryDB->RecountCells();
    ASSERT_GE(gpdTerritoryDB->CountFlagged(), 2);

    struct Case {
        float x, y;
        const char* text;
    };
    for (const Case& c : {Case{3.5f, 7.5f, "Westmark"}, Case{20.5f, 7.5f, "Eastmark"}, Case{30.5f, 5.5f, "Eastmark"},
                          Case{-0.5f, 4.0f, ""}, Case{4.0f, float(map.GetCellsY()), ""}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(ComposeViewHoverText(map, c.x, c.y), c.text);
    }

    // The every-cell grid shows the height instead, in whole grouped units.
    map.SetGridDisplay(6);
    struct Height {
        float height;
        const char* text;
    };
    for (const Height& h : {Height{0.0f, "Height 0"}, Height{130.0f, "Height 130"}, Height{1234.0f, "Height 1,234"}}) {
        for (int32_t y = 7; y <= 8; ++y)
            for (int32_t x = 3; x <= 4; ++x)
                map.SetVertexHeight(x, y, h.height, 1);
        EXPECT_EQ(ComposeViewHoverText(map, 3.5f, 7.5f), h.text);
    }
    EXPECT_EQ(ComposeViewHoverText(map, 40.0f, 7.5f), "");
}

} // namespace

namespace {

constexpr int32_t kCoal = 1;
constexpr int32_t kPassengers = 2;

TEST(ViewHoverTextTest, TheCargoOverlayTellsTheCargoOfTheZoneUnderTheCell)
{
    CargoTypeDef coal;
    coal.name = "Coal";
    coal.basePrice = 16000.0f;
    CargoTypeDef passengers;
    passengers.name = "Passengers";
    passengers.basePrice = 3000.0f;
    auto game = SessionWith({{CargoPath("c00.cty"), WriteCargoTypeFile(coal)}, {CargoPath("c01.cty"), WriteCargoTypeFile(passengers)}},
                            {}, false,
                            {{516, "All %1"}, {517, "All %1"}, {518, "; %1 %2"}, {519, "%1 worth %2 at %3"}, {3022, "; note"}});
    ASSERT_NE(gpdCargoTypeDB, nullptr);
    ASSERT_EQ(gpdCargoTypeDB->GetSpecialKind(kPassengers), kSpecialPassengers);
    for (int32_t n = 0; n < gpdCargoTypeDB->Count(); ++n)
        gpdCargoTypeDB->GetTypeAt(n)->inUse = 1;
    gpdCargoTypeDB->RefreshAvailability();
    WorldMap& map = *gptGameMap;
    EconomyZone* zone = map.GetEconomyZone(1, 1);
    ASSERT_NE(zone, nullptr);
    zone->supply[kCoal] = 12.5f;
    zone->supply[kPassengers] = 3.0f;

    struct Case {
        int32_t cargo;
        std::string prefix;
        std::string suffix;
    };
    const Case cases[] = {
        {0, "All 15.5", "All 15.5"},
        {kCoal, "All 15.5; Coal 12.5; note", "All 15.5; Coal 12.5; note"},
        {kPassengers, "Passengers worth $", " at  3.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cargo);
        map.SetOverlay(3, c.cargo, 0, 0, nullptr, 0, 0, 0, 0);
        const std::string text = ComposeViewHoverText(map, 5.5f, 6.5f); // zone (1, 1)
        EXPECT_EQ(text.rfind(c.prefix, 0), 0u) << text;
        ASSERT_GE(text.size(), c.suffix.size());
        EXPECT_EQ(text.substr(text.size() - c.suffix.size()), c.suffix) << text;
    }
    EXPECT_EQ(ComposeViewHoverText(map, -1.0f, 6.5f), "");
    map.ClearOverlay();
}

TEST(ViewHoverTextTest, TheEditorLineNamesTheCellAndTheFirstTreeTypeAround)
{
    SessionFixture fixture({{2439, "Deciduous"}, {2441, "Conifer"}, {2443, "Scrub"}});
    WorldMap& map = *gptGameMap;
    ASSERT_EQ(map.GetCellsX(), 32);
    // Each case's trees lie more than four cells from every other case's cell.
    struct Tree {
        int32_t x, y, kind;
    };
    const Tree trees[] = {{5, 3, 2},  {7, 5, 1},   {5, 16, 0},  {5, 15, 1},
                          {6, 28, 1}, {5, 25, 2},  {21, 5, 0},  {31, 29, 2}};
    for (const Tree& t : trees)
        map.AddTrees(t.x, t.y, uint8_t(t.kind * 7 + 3), 2);
    struct Case {
        float x, y;
        const char* text;
    };
    const Case cases[] = {
        {16.5f, 16.5f, "X : 16   Y: 16"},            // no tree within four cells
        {5.5f, 5.5f, "X : 5   Y: 5\nScrub"},         // ring 2: north before east
        {5.2f, 16.7f, "X : 5   Y: 16\nDeciduous"},   // the cell itself first
        {5.5f, 27.5f, "X : 5   Y: 27\nConifer"},     // ring 1 before ring 2
        {16.5f, 5.5f, "X : 16   Y: 5"},              // five cells east is too far
        {31.5f, 31.5f, "X : 31   Y: 31\nScrub"},     // cells off the map are passed over
        {32.5f, 3.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ComposeEditorCellInfo(map, c.x, c.y), c.text);
    }
}

} // namespace
