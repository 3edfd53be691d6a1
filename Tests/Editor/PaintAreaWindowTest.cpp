// The region, territory and sound painting tools: the zones and cells each brush reaches, the
// overlays they show and take away, the region cities' and territories' labels and help texts
// (the stored six-way choice bounded), the detail buttons and the choices kept for the next panel.
#include "Economy/CityDB.h"
#include "Editor/EditorDetail.h"
#include "Editor/PaintAreaWindow.h"
#include "EditorFixture.h"
#include "Engine/UI/Button.h"
#include "Interface/GameWindow.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <set>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kTerritoryMode = 22;
constexpr int32_t kRegionMode = 23;
constexpr int32_t kSoundMode = 26;

using Places = std::set<std::pair<int32_t, int32_t>>;

class PaintAreaWindowTest : public EditorFixture {
protected:
    LanguageEntries Texts() const override
    {
        return {{229, "%1 own, %2 in parts"}, {230, "%1 percent, %2, %3 zones"}, {2667, "Style A"},
                {2668, "Style B"},           {2671, "Style E"},                 {2672, "Style F"}};
    }
    // Opens the panel for the mode before pressing, since both buttons belong to it. The result is
    // a reference, so the mode must be one that opens a PaintAreaWindow.
    PaintAreaWindow& Open(int32_t mode, int32_t sizeButton, int32_t valueButton)
    {
        GameWin().SetMode(mode, -1);
        Press(sizeButton);
        Press(valueButton);
        return *dynamic_cast<PaintAreaWindow*>(Panel());
    }
    // One whole stroke: the place is picked first because the press paints there, and the click
    // ends the stroke so that later moves paint nothing.
    void Paint(float x, float z)
    {
        PickAt(x, z);
        PressView();
        Click(GameWindow::kViewId);
    }
    // The zones whose region byte (or sound byte) is the value.
    Places ZonesOf(bool sound, int32_t value)
    {
        // The whole map is searched, so a comparison also catches zones painted that should have
        // been left alone.
        Places found;
        for (int32_t zy = 0; zy < Map().GetClustersY(); ++zy)
            for (int32_t zx = 0; zx < Map().GetClustersX(); ++zx) {
                const ClusterRecord* cluster = Map().GetCluster(zx, zy);
                if ((sound ? cluster->soundKind : cluster->regionCity) == value)
                    found.insert({zx, zy});
            }
        return found;
    }
    Places CellsOf(int32_t territory)
    {
        Places found;
        for (int32_t y = 0; y < Map().GetCellsY(); ++y)
            for (int32_t x = 0; x < Map().GetCellsX(); ++x)
                if (Map().GetTerritoryIdAt(float(x), float(y)) == territory)
                    found.insert({x, y});
        return found;
    }
    uint32_t ColourOf(int32_t id) const { return Panel()->FindControl(id)->record.colour; }
    // A control that is missing, is no button or has no caption gives an empty string, so a test
    // fails on the comparison and not on a null pointer.
    std::string CaptionOf(int32_t id) const
    {
        const auto* label = dynamic_cast<const Button*>(Panel()->FindControl(id));
        return label && label->GetCaption() ? label->GetCaption() : "";
    }
};

TEST_F(PaintAreaWindowTest, EachBrushReachesItsZonesOrCells)
{
    struct Case {
        const char* what;
        int32_t mode;
        int32_t sizeButton;
        int32_t valueButton;
        int32_t value;
        float x, z;
        Places reached;
    };
    // A zone is 4 cells wide, so the point 10.5, 9.5 lies in zone 2, 2 and the brush reaches zones
    // 1 to 3 both ways.
    Places nine;
    for (int32_t y = 1; y <= 3; ++y)
        for (int32_t x = 1; x <= 3; ++x)
            nine.insert({x, y});
    // Button ids carry the value: 18024 - 18019 is region 5, and 4514 - 4510 is sound 4. At the
    // corner the 3 x 3 zones are cut to the 2 x 2 on the map. Around 10, 10 the next zone centres
    // are 4 cells off, beyond the 3 allowed. Four zones meet at 12, 8 and all are taken, while 14,
    // 10 is the middle of zone 3, 2 and takes that one.
    const Case cases[] = {
        {"region size 0: the 3 x 3 zones around", kRegionMode, 18001, 18024, 5, 10.5f, 9.5f, nine},
        {"region size 0 at the map's corner", kRegionMode, 18001, 18025, 6, 1.5f, 2.5f, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"region size 1: the zones whose centre is within 3 cells", kRegionMode, 18002, 18026, 7, 10.0f, 10.0f,
         {{2, 2}}},
        {"sound size 0 at a zone's centre", kSoundMode, 4501, 4514, 4, 14.0f, 10.0f, {{3, 2}}},
        {"sound size 0 on a zone's corner", kSoundMode, 4501, 4510, 0, 12.0f, 8.0f, {{2, 1}, {3, 1}, {2, 2}, {3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool sound = c.mode == kSoundMode;
        // Every zone starts with a value no brush paints.
        for (int32_t zy = 0; zy < Map().GetClustersY(); ++zy)
            for (int32_t zx = 0; zx < Map().GetClustersX(); ++zx) {
                // 30 and 9 differ from the values in the cases, so traces of the case before
                // cannot pass for painted zones.
                ClusterRecord* cluster = Map().GetCluster(zx, zy);
                cluster->regionCity = 30;
                cluster->soundKind = 9;
            }
        Open(c.mode, c.sizeButton, c.valueButton);
        Paint(c.x, c.z);
        EXPECT_EQ(ZonesOf(sound, c.value), c.reached);
    }

    struct CellCase {
        int32_t sizeButton;
        float x, z;
        Places reached;
    };
    // Button 48001 paints the cell under the point, wherever in the cell the point lies. With
    // 48002 at 10.5, 10.5 the diagonal cell centres are about 1.41 away and count, but the centres
    // two cells along are exactly 2 away and do not.
    const CellCase cells[] = {
        {48001, 10.5f, 7.5f, {{10, 7}}},
        {48001, 10.9f, 7.1f, {{10, 7}}},
        // Radius 2: the cells whose centre lies closer than 2 cells.
        {48002, 10.5f, 10.5f, {{9, 9}, {10, 9}, {11, 9}, {9, 10}, {10, 10}, {11, 10}, {9, 11}, {10, 11}, {11, 11}}},
    };
    for (const CellCase& c : cells) {
        for (int32_t y = 0; y < Map().GetCellsY(); ++y)
            for (int32_t x = 0; x < Map().GetCellsX(); ++x)
                Map().SetTerritoryIdAt(x, y, 30);
        // 48028 - 48019 is territory 9, which the fill with 30 has just removed from the map.
        Open(kTerritoryMode, c.sizeButton, 48028);
        Paint(c.x, c.z);
        EXPECT_EQ(CellsOf(9), c.reached) << c.x << "," << c.z;
    }
}

TEST_F(PaintAreaWindowTest, APanelShowsItsOverlayWithItsValueAndTakesItAway)
{
    struct Case {
        int32_t mode;
        int32_t overlay;
    };
    // Mode 0 closes the panel. The marker count has to go back to 0 after each panel, so shows and
    // hides must balance.
    for (const Case& c : {Case{kRegionMode, 16}, Case{kTerritoryMode, 30}, Case{kSoundMode, 17}}) {
        GameWin().SetMode(c.mode, -1);
        EXPECT_EQ(Map().GetOverlayModeShown(), c.overlay);
        EXPECT_EQ(GetScene().markerShowCount, 1);
        GameWin().SetMode(0, -1);
        EXPECT_EQ(Map().GetOverlayModeShown(), 0) << c.mode;
        EXPECT_EQ(GetScene().markerShowCount, 0);
    }
    // From one panel to the next the new overlay stays.
    GameWin().SetMode(kRegionMode, -1);
    // Here one panel gives way to another. If the old one cleared the overlay after the new one
    // had set it, the map would show 0.
    GameWin().SetMode(kTerritoryMode, -1);
    EXPECT_EQ(Map().GetOverlayModeShown(), 30);
    // A sound kind chosen shows at once, before anything is painted.
    GameWin().SetMode(kSoundMode, -1);
    Press(4514);
    EXPECT_EQ(Map().GetOverlayModeShown(), 17);
    // The sound kind, 4514 - 4510 = 4, reaches the map as the overlay's cargo.
    EXPECT_EQ(Map().GetOverlayCargo(), 4);
    GameWin().SetMode(0, -1);
}

TEST_F(PaintAreaWindowTest, TerritoriesCountTheirLandCellsAndTheirLabelsLightUp)
{
    const int32_t home = gpdTerritoryDB->AddTerritory("Homeland");
    const int32_t east = gpdTerritoryDB->AddTerritory("Eastmark");
    const int32_t march = gpdTerritoryDB->AddTerritory("The March");
    // Labels and buttons are numbered from the territory id, so the ids have to lie in the range
    // the panel covers.
    ASSERT_TRUE(home >= 1 && march <= 24);
    for (int32_t y = 0; y < Map().GetCellsY(); ++y)
        for (int32_t x = 0; x < Map().GetCellsX(); ++x)
            Map().SetTerritoryIdAt(x, y, home);
    // The cell keeps its territory but is water before the panel opens and counts the land.
    Map().SetCellLevelWater(20, 20);
    GameWin().SetMode(kTerritoryMode, -1);
    const int32_t eastLabel = 48119 + east, eastButton = 48019 + east;
    EXPECT_EQ(CaptionOf(eastLabel), "Eastmark");
    EXPECT_EQ(ColourOf(eastLabel), 0xFFAFAFAFu) << "no land of its own";
    EXPECT_STREQ(HelpOf(Panel(), eastButton), "0 own, 0 in parts");

    Open(kTerritoryMode, 48001, eastButton);
    // The water cell takes the id but leaves the count at 0 and the label grey; the dry cell
    // painted next brings the count to 1 and the label to white.
    Paint(20.5f, 20.5f);
    EXPECT_EQ(Map().GetTerritoryIdAt(20.0f, 20.0f), east) << "water takes the territory";
    EXPECT_EQ(ColourOf(eastLabel), 0xFFAFAFAFu) << "but counts no land";
    Paint(5.5f, 5.5f);
    EXPECT_EQ(ColourOf(eastLabel), 0xFFFFFFFFu);
    EXPECT_STREQ(HelpOf(Panel(), eastButton), "1 own, 0 in parts");

    // A part's land counts for its parent.
    Territory* part = gpdTerritoryDB->GetTerritory(march);
    // These two fields make The March a part of Eastmark. The 3 x 3 cells painted below then show
    // as 9 own for the part and 9 in parts for the parent, whose own count stays at 1.
    part->topLevel = 0;
    part->parent = east;
    Open(kTerritoryMode, 48002, 48019 + march);
    Paint(10.5f, 10.5f);
    EXPECT_STREQ(HelpOf(Panel(), eastButton), "1 own, 9 in parts");
    EXPECT_STREQ(HelpOf(Panel(), 48019 + march), "9 own, 0 in parts");
    EXPECT_EQ(ColourOf(48119 + march), 0xFFFFFFFFu);
}

TEST_F(PaintAreaWindowTest, RegionCitiesAreNamedWithTheirFiguresAndABoundedChoice)
{
    struct Case {
        int32_t style;
        float share;
        const char* help; // %d: the zones the city owns once the panel assigned them
    };
    // The share is cut and not rounded, as 150.7 reads 150. A style of -4 is raised to 0 and reads
    // Style A; 9 and the largest int are lowered to 5 and read Style F.
    const Case cases[] = {
        {0, 100.0f, "100 percent, Style A, %d zones"},
        {1, 150.7f, "150 percent, Style B, %d zones"},
        {5, 20.0f, "20 percent, Style F, %d zones"},
        // Stored choices outside 0-5 name the nearest one.
        {-4, 100.0f, "100 percent, Style A, %d zones"},
        {9, 100.0f, "100 percent, Style F, %d zones"},
        {2147483647, 100.0f, "100 percent, Style F, %d zones"},
    };
    std::vector<int32_t> ids;
    for (const Case& c : cases) {
        const std::string name = "Town " + std::to_string(ids.size());
        // The cities stand side by side at x 0 to 5, which leaves some of them without a zone once
        // the panel shares the zones out.
        const int32_t id = gpdCityDB->CreateCity(float(ids.size()), 1.0f, name.c_str(), 0);
        ASSERT_GE(id, 1);
        ASSERT_LE(id, 24);
        City* city = gpdCityDB->GetCity(id);
        city->style = c.style;
        city->baseSize = c.share;
        ids.push_back(id);
    }
    // The panel gives the zones to the cities: one cell apart, the outer ones take them all.
    GameWin().SetMode(kRegionMode, -1);
    bool someOwn = false, someNone = false;
    for (size_t n = 0; n < ids.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(n);
        // Read after the panel has opened, because opening it assigns the zones.
        const int32_t zones = gpdCityDB->GetCity(ids[n])->zoneCount;
        (zones ? someOwn : someNone) = true;
        char help[64];
        std::snprintf(help, sizeof help, c.help, zones);
        EXPECT_EQ(CaptionOf(18119 + ids[n]), "Town " + std::to_string(n));
        EXPECT_EQ(ColourOf(18119 + ids[n]), zones ? 0xFFFFFFFFu : 0xFFAFAFAFu) << "grey without zones";
        EXPECT_STREQ(HelpOf(Panel(), 18019 + ids[n]), help);
    }
    // Without these two checks the loop could pass with the same colour for every city.
    EXPECT_TRUE(someOwn);
    EXPECT_TRUE(someNone);
}

TEST_F(PaintAreaWindowTest, DetailButtonsOpenTheCityOrTerritoryPage)
{
    struct Case {
        int32_t mode;
        int32_t button;
        int32_t page;
        int32_t argument;
    };
    // 24 cities fill the range from button 18220 for city 1 to button 18243 for city 24, the id
    // being 18219 plus the city.
    for (int32_t n = 0; n < 24; ++n)
        gpdCityDB->CreateCity(float(n), 1.0f, "Town", 0);
    // Button 48225 stands for territory 48225 - 48219 = 6, so there must be six of them.
    while (gpdTerritoryDB->Count() < 6)
        gpdTerritoryDB->AddTerritory(nullptr);
    for (const Case& c : {Case{kRegionMode, 18220, 1, 1}, Case{kRegionMode, 18243, 1, 24},
                          Case{kTerritoryMode, 48225, 2, 6}}) {
        GameWin().SetMode(c.mode, -1);
        EXPECT_EQ(Click(c.button), kEventConsumed);
        EXPECT_EQ(GetEditorDetailPage(), c.page);
        const EditorDetailMemory& shown = GetEditorDetailMemory();
        EXPECT_EQ(c.page == 1 ? shown.currentCity : shown.currentTerritory, c.argument);
        // Opening a detail page leaves the painting mode on.
        EXPECT_EQ(GameWin().GetMode(), c.mode);
    }
    GameWin().SetMode(kSoundMode, -1);
    EXPECT_EQ(Click(4520), kEventPassOn) << "the sound panel has none";
}

TEST_F(PaintAreaWindowTest, EachKindKeepsItsOwnChoicesForTheNextPanel)
{
    struct Case {
        int32_t mode;
        int32_t sizeButton;
        int32_t valueButton;
        int32_t size;
        int32_t value;
        float marker; // radius + 0.5
    };
    // Size and value follow from the ids: 18004 - 18001 = 3 and 18030 - 18019 = 11. The radii
    // behind the marker figures are 15, 48 and 4.
    const Case cases[] = {{kRegionMode, 18004, 18030, 3, 11, 15.5f},
                          {kTerritoryMode, 48007, 48020, 6, 1, 48.5f},
                          {kSoundMode, 4501, 4511, 0, 1, 4.5f}};
    // All three kinds are set before any is checked; a store shared between them would hand back
    // the sound choices for all.
    for (const Case& c : cases)
        Open(c.mode, c.sizeButton, c.valueButton);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Mode 0 removes the panel first, so the choices must come from something that outlives
        // it.
        GameWin().SetMode(0, -1);
        GameWin().SetMode(c.mode, -1);
        auto* panel = dynamic_cast<PaintAreaWindow*>(Panel());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetBrushSize(), c.size);
        EXPECT_EQ(panel->GetValue(), c.value);
        EXPECT_TRUE(Marked(panel, c.sizeButton));
        EXPECT_TRUE(Marked(panel, c.valueButton));
        EXPECT_FALSE(Marked(panel, c.valueButton + 1));
        EXPECT_FLOAT_EQ(GetScene().markerScale, c.marker * 5.5f);
    }
    // The start values again for the other tests.
    Open(kRegionMode, 18003, 18020);
    Open(kTerritoryMode, 48003, 48020);
    Open(kSoundMode, 4504, 4513);
}

TEST_F(PaintAreaWindowTest, PressesOffTheTerrainPaintNothing)
{
    for (int32_t y = 0; y < Map().GetCellsY(); ++y)
        for (int32_t x = 0; x < Map().GetCellsX(); ++x)
            Map().SetTerritoryIdAt(x, y, 1);
    // 48024 - 48019 is territory 5, which is nowhere on the map after the fill with 1.
    Open(kTerritoryMode, 48003, 48024);
    PickNothing();
    // The press is consumed although it hits nothing, and it starts no stroke, so the move over
    // land that follows paints nothing. A press with the right button does the same even over
    // land.
    EXPECT_EQ(PressView(), kEventConsumed);
    PickAt(10.5f, 10.5f);
    Move();
    EXPECT_EQ(PressView(0.5f, kFlagRightButton), kEventConsumed);
    Move();
    EXPECT_TRUE(CellsOf(5).empty());
    // A stroke paints at every move until its click.
    PressView();
    // The press above painted at 10.5, 10.5, where the pick still stood; the move below carries
    // the stroke on to this place.
    PickAt(20.5f, 20.5f);
    EXPECT_EQ(Move(), kEventPassOn) << "the step passes the move on";
    EXPECT_EQ(Click(GameWindow::kViewId), kEventConsumed);
    // After the click the stroke is over, so the next move leaves cell 28, 4 alone.
    PickAt(28.5f, 4.5f);
    Move();
    const Places painted = CellsOf(5);
    EXPECT_EQ(painted.count({10, 10}), 1u);
    EXPECT_EQ(painted.count({20, 20}), 1u);
    EXPECT_EQ(painted.count({28, 4}), 0u);
}

} // namespace
