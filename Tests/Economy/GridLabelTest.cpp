// The labels of the cell information grid: their fades, the zone figures of each grid kind, the
// editor brush marks, and the cargo-price grid's differences and pickup estimates toward the
// highlighted station.
#include "BuildingTestWorld.h"

#include "Economy/CargoType.h"
#include "Economy/MicroLoadDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/NumberFormat.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "World/GameOptions.h"
#include "World/GridLabel.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Pitch and weight are added, and the sum alone decides the alpha. Below 0.6 the result is -1,
// kept apart from 0, which is the first step of the fade.
TEST(GridLabelFadeTest, LabelsFadeInByThePitchAndTheirWeight)
{
    struct Case {
        float pitch, weight;
        int32_t alpha;
    };
    // The ramp covers 0.09 of the sum: 0.65 gives 0.05 / 0.09 * 255 = 141.67, cut to 141, and 0.45
    // + 0.2 reaches the same value by way of the weight. A weight of 100 holds a label at 255 even
    // at pitch 0.
    const Case cases[] = {
        {0.59f, 0.0f, -1},  {0.6f, 0.0f, 0},     {0.65f, 0.0f, 141}, {0.69f, 0.0f, 255},
        {1.2f, 0.0f, 255},  {0.45f, 0.2f, 141},  {0.3f, 0.2f, -1},   {0.0f, 100.0f, 255},
        {-0.4f, 0.2f, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridLabelAlpha(c.pitch, c.weight), c.alpha) << c.pitch << " + " << c.weight;
}

TEST(GridLabelFadeTest, TheZoneBarsShowFromAPitchOf035AndAreWholeFrom041)
{
    struct Case {
        float pitch;
        int32_t alpha;
    };
    const Case cases[] = {{0.34f, -1}, {0.35f, 0}, {0.38f, 127}, {0.41f, 255}, {1.0f, 255}};
    for (const Case& c : cases)
        EXPECT_EQ(ZoneBarsAlpha(c.pitch), c.alpha) << c.pitch;
}

// Up to 69 cells the weight is large enough to show a label at any pitch in use. At 70 it drops to
// 0.45 and then falls evenly by 0.25 over 60 cells, so 100 cells give 0.45 - 30 / 60 * 0.25 =
// 0.325. From 130 on it stays at 0.2, which needs a pitch of 0.4 to reach the 0.6 where labels
// begin.
TEST(GridLabelFadeTest, ThePriceGridWeightFadesFrom70To129Cells)
{
    struct Case {
        int32_t distance;
        float weight;
    };
    const Case cases[] = {{0, 100.0f},   {69, 100.0f}, {70, 0.45f},  {100, 0.325f},
                          {129, 0.2042f}, {130, 0.2f},  {500, 0.2f}};
    for (const Case& c : cases)
        EXPECT_NEAR(PriceGridWeight(c.distance), c.weight, 1e-3f) << c.distance;
}

// Two houses and two stations lie about 20 cells apart on one track, so the stations fall into
// different zones and still count as near for the label weight. The track has to be laid first
// because the stations are built on it.
class GridLabelTest : public BuildingTestWorld {
protected:
    GridLabelTest()
    {
        // Track along y = 10, whose pieces become the platforms.
        LayStraightRun(5.0f, 26.5f, 10.0f);
        // Two houses, served by the stations made after them.
        source = Place("House1", 4.5f, 8.5f);
        destination = Place("House1", 25.5f, 8.5f);
        here = &MakeStation(5.5f, 10.0f);
        there = &MakeStation(25.5f, 10.0f);
    }
    // The building is created first and leads to its station through stationId. The constructor
    // keeps the address of the first station while the second is made, so station records have to
    // stay where they are.
    Station& MakeStation(float x, float y)
    {
        const int32_t building = gpdBuildingDB->CreateBuilding(TypeId("Halt2"), x, y, 0.0f, 0, 1);
        return *gpdStationDB->GetStation(B(building).stationId);
    }
    // The cargo-price grid with `here` highlighted.
    void ShowPrices(int32_t cargo) { Map().SetOverlay(3, cargo, 0, int32_t(here->id), nullptr, 0, 0, 99999, 99999); }
    // A cell of the station's zone.
    static void CellOf(const Station& station, int32_t& x, int32_t& y)
    {
        // A zone is 4 cells wide, so + 2 lands inside it and off its border: zone 6 covers cells
        // 24 to 27 and gives 26.
        x = station.GetEconomyZone()->zoneX * 4 + 2;
        y = station.GetEconomyZone()->zoneY * 4 + 2;
    }
    // Expected amounts go through the same formatter as the game's texts, so the tests compare
    // figures and do not spell out the format.
    static std::string Money(double value)
    {
        char text[40];
        FormatNumber(text, int32_t(sizeof text), 9, value, 11, 0, 0);
        return text;
    }

    int32_t source = 0, destination = 0;
    Station* here = nullptr;
    Station* there = nullptr;
};

// The zone gets known figures and each grid kind has to pick its own one and scale it. Zone (2, 5)
// covers cells 8 to 11 by 20 to 23, which is why both (10, 22) and (8, 20) must show it.
TEST_F(GridLabelTest, EachGridKindShowsItsFigureOfTheZone)
{
    const int32_t coal = Cargo("Coal");
    EconomyZone& zone = *Map().GetEconomyZone(2, 5);
    // Crossing costs sit in 8 slots picked by cargo id - 1. Coal must not fall into slot 7, or the
    // next write would replace this value.
    zone.crossingCost[(coal - 1) & 7] = 1344;
    zone.crossingCost[7] = 336;
    zone.supply[coal] = 1.5f;
    zone.demand[coal] = 3072;
    struct Case {
        int32_t kind, cargo;
        std::string text;
    };
    // Kind 2 shows the cost divided by 672: 1344 gives 2.00 and 336 gives 0.50. Kind 5 shows the
    // demand in units of 1024, so 3072 reads 3.000.
    const Case cases[] = {
        {2, coal, " 2.00"},
        {2, 0, " 0.50"}, // no cargo: direction (0 - 1) & 7
        {3, coal, Money(zone.GetCargoAmount(coal)) + "\n 1.50"},
        {4, coal, " 1.50"},
        {5, coal, "3.000"},
    };
    for (const Case& c : cases) {
        Map().SetGridDisplay(c.kind);
        Map().SetOverlayCargo(c.cargo);
        GridLabel label;
        // Every grid point of the zone shows the zone's figure.
        for (const auto& [x, y] : {std::pair{10, 22}, std::pair{8, 20}}) {
            ASSERT_TRUE(Map().MakeGridLabel(x, y, label)) << c.kind;
            EXPECT_EQ(label.text, c.text) << c.kind << " at " << x << "," << y;
            EXPECT_FALSE(label.anchored);
        }
    }
    Map().ClearGridDisplay();
    GridLabel label;
    EXPECT_FALSE(Map().MakeGridLabel(10, 22, label)) << "no grid, no label";
}

TEST_F(GridLabelTest, TheEveryCellGridMarksTheBrushWithOutsideMarksInGrey)
{
    RecordingGameHost& host = fixture.Host();
    host.brushShown = true;
    host.brushX = 10.0f;
    host.brushZ = 10.0f;
    host.brushRadius = 2.0f;
    Map().SetGridDisplay(6);
    struct Case {
        int32_t x, y;
        const char* text;
        uint32_t colour;
    };
    // With the brush at (10, 10) and a radius of 2, the centre is X, a cell 1 away is inside, and
    // a cell 4 away is outside and grey.
    const Case cases[] = {{10, 10, "X", 0xFFFFFF}, {11, 10, "o", 0xFFFFFF}, {14, 10, ".", 0xCCCCCC}};
    for (const Case& c : cases) {
        GridLabel label;
        ASSERT_TRUE(Map().MakeGridLabel(c.x, c.y, label));
        EXPECT_STREQ(label.text, c.text);
        EXPECT_EQ(label.colour, c.colour) << c.text;
    }
    host.brushShown = false;
    GridLabel label;
    EXPECT_FALSE(Map().MakeGridLabel(10, 10, label)) << "without the height tool";
}

TEST_F(GridLabelTest, ThePriceGridShowsEachStationsDifferenceToTheHighlightedOne)
{
    const int32_t coal = Cargo("Coal");
    fixture.SetOption(GameOption::kShowZoneNumbers, 0);
    ShowPrices(coal);
    ASSERT_EQ(Map().GetGridDisplayKind(), 1);
    EconomyZone& home = *here->GetEconomyZone();
    EconomyZone& away = *there->GetEconomyZone();
    // With both stations in one zone the second price would overwrite the first and every
    // difference would be 0.
    ASSERT_NE(&home, &away);
    int32_t x = 0, y = 0;
    CellOf(*there, x, y);

    struct Case {
        uint16_t homePrice, awayPrice;
        char sign;
        uint32_t colour;
    };
    const Case cases[] = {
        {500, 800, '+', 0xBFFFBF}, // dearer there: worth carrying
        {800, 500, '-', 0xFFBFBF},
        {600, 600, ' ', 0xDFDFDF},
    };
    for (const Case& c : cases) {
        home.price[coal] = c.homePrice;
        away.price[coal] = c.awayPrice;
        GridLabel label;
        ASSERT_TRUE(Map().MakeGridLabel(x, y, label));
        // Each amount is scaled and cut to an integer before the subtraction, which can differ
        // from cutting the difference: 1.6 and 0.7 give 1 - 0 = 1, while 0.9 would give 0. The
        // sign is dropped below because the case names it.
        const int32_t difference =
            int32_t(float(home.GetCargoAmount(coal)) * -0.001f) - int32_t(float(away.GetCargoAmount(coal)) * -0.001f);
        const std::string number = Money(std::abs(difference));
        const std::string expected = c.sign == ' ' ? number : std::string(1, c.sign) + number;
        EXPECT_EQ(label.text, expected) << c.homePrice << " / " << c.awayPrice;
        EXPECT_EQ(label.colour, c.colour);
        EXPECT_EQ(label.weight, 100.0f) << "20 cells away";
        EXPECT_TRUE(label.anchored);
        EXPECT_NEAR(label.anchor[0], B(int32_t(there->buildingId)).GetTileX() * 92.0f, 1e-2f)
            << "above the zone's station";
        // The label rises by 1.5 for each cell between the stations, here 260 + 30 = 290. The
        // tolerance equals one cell of distance.
        EXPECT_NEAR(label.raise, 260.0f + 1.5f * 20.0f, 1.5f);
    }

    // The highlighted station's own zone, and a zone with neither a station nor a city.
    int32_t hx = 0, hy = 0;
    CellOf(*here, hx, hy);
    GridLabel label;
    ASSERT_TRUE(Map().MakeGridLabel(hx, hy, label));
    // The zone's difference to itself is 0, so it takes the colour of equal prices.
    EXPECT_EQ(label.colour, 0xDFDFDFu);
    EXPECT_FALSE(Map().MakeGridLabel(14, 30, label));

    // Without a highlighted station the grid has no labels.
    Map().SetOverlay(3, coal, 0, 0, nullptr, 0, 0, 99999, 99999);
    EXPECT_FALSE(Map().MakeGridLabel(x, y, label));
}

TEST_F(GridLabelTest, ForPassengersTheGridShowsWhatTheHighlightedStationWouldGatherTowardThere)
{
    const int32_t passengers = gpdCargoTypeDB->GetPassengerId();
    ShowPrices(passengers);
    int32_t x = 0, y = 0;
    CellOf(*there, x, y);
    GridLabel label;
    EXPECT_FALSE(Map().MakeGridLabel(x, y, label)) << "nobody waits";

    ASSERT_NE(source, 0);
    ASSERT_NE(destination, 0);
    for (int32_t n = 0; n < 20; ++n)
        ASSERT_NE(gpdMicroLoadDB->CreateLoad(source, destination, 0), 0);
    // The gathering below is asked for this same destination, so the station is given a travel
    // time to it first.
    here->UpdateMinTravelTime(int32_t(there->id), 0, 5000.0f);

    float amount = 0.0f, score = 0.0f, waiting = 0.0f;
    // The first argument false asks for an estimate; amount, score and waiting are filled by
    // reference.
    here->GatherLoads(false, 0, int32_t(there->id), passengers, 1000.0f, amount, score, waiting);
    // This also keeps the division by amount further down away from 0.
    ASSERT_GE(amount, 0.5f);
    ASSERT_TRUE(Map().MakeGridLabel(x, y, label));
    char count[40];
    FormatNumber(count, int32_t(sizeof count), 4, double(amount), 10, 0, 0);
    const std::string text = label.text;
    EXPECT_EQ(text.substr(0, 1), "+");
    EXPECT_NE(text.find(std::string("   (") + count + ")"), std::string::npos) << text;
    EXPECT_EQ(label.colour, score / amount >= 1.0f ? 0xBFFFBFu : 0xDFDFDFu);
    // Nothing was taken: the estimate leaves the loads waiting.
    float again = 0.0f;
    // The label was made between the two estimates, so an equal amount shows that neither the
    // first estimate nor the label used up any load.
    here->GatherLoads(false, 0, int32_t(there->id), passengers, 1000.0f, again, score, waiting);
    EXPECT_EQ(again, amount);
}

} // namespace
