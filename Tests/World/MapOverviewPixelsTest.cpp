// The map overview's pixels: the fitting of a map into its picture, the colours of land, water,
// track, cities and territories, and the redraw of the track alone over the land.
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Engine/Core/Memory.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPiece.h"
#include "Support/SessionFixture.h"
#include "World/GameSession.h"
#include "World/MapOverviewPixels.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Opaque black fills the picture wherever the map does not reach, so tests use it to tell the
// bands from the map.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The longer side of the map, measured against the picture, sets one scale for both axes, and the
// rest is split evenly into two bands.
TEST(MapOverviewFitTest, TheMapIsCentredInItsPicture)
{
    struct Case {
        int32_t mapWidth, mapHeight, textureWidth, textureHeight;
        float cellsPerPixel, left, top, width, height;
    };
    // For 512 x 256 in a picture of 256: 512 / 256 = 2 cells a pixel, the height is 256 / 2 = 128
    // pixels, and the top band is (256 - 128) / 2 = 64.
    const Case cases[] = {
        {256, 256, 256, 256, 1.0f, 0.0f, 0.0f, 256.0f, 256.0f},   // a cell a pixel
        {512, 256, 256, 256, 2.0f, 0.0f, 64.0f, 256.0f, 128.0f},  // bands of 64 above and below
        {256, 512, 256, 256, 2.0f, 64.0f, 0.0f, 128.0f, 256.0f},  // and to both sides
        {128, 128, 256, 256, 0.5f, 0.0f, 0.0f, 256.0f, 256.0f},   // a cell two pixels
        {33, 33, 64, 64, 33.0f / 64.0f, 0.0f, 0.0f, 64.0f, 64.0f},
    };
    for (const Case& c : cases) {
        const MapOverviewFit fit = FitMapOverview(c.mapWidth, c.mapHeight, c.textureWidth, c.textureHeight);
        SCOPED_TRACE(testing::Message() << c.mapWidth << " x " << c.mapHeight);
        EXPECT_FLOAT_EQ(fit.cellsPerPixelX, c.cellsPerPixel);
        EXPECT_FLOAT_EQ(fit.cellsPerPixelY, c.cellsPerPixel);
        EXPECT_FLOAT_EQ(fit.left, c.left);
        EXPECT_FLOAT_EQ(fit.top, c.top);
        EXPECT_FLOAT_EQ(fit.width, c.width);
        EXPECT_FLOAT_EQ(fit.height, c.height);
    }
    // The same fit as fractions of the picture: rows 64 to 192 of 256 give 0.25 to 0.75, and the
    // full width gives 0 to 1.
    const MapOverviewRect rect = FitMapOverview(512, 256, 256, 256).Rect(256, 256);
    EXPECT_FLOAT_EQ(rect.firstU, 0.0f);
    EXPECT_FLOAT_EQ(rect.lastU, 1.0f);
    EXPECT_FLOAT_EQ(rect.firstV, 0.25f);
    EXPECT_FLOAT_EQ(rect.lastV, 0.75f);
}

TEST(MapOverviewColourTest, LandIsShadedBySlopeAndTheRouteViewsPushTheColours)
{
    struct Shade {
        float before, here;
        uint32_t colour;
    };
    // Red 0xC8 is 200, scaled by 0.4 + 0.6 l / 128. Level ground has l = 127 and keeps 199; a rise
    // of 500 brings l down to 0 and leaves 80; a drop of 900 brings l to 255, where about 319 is
    // cut to 255.
    const Shade shades[] = {
        {0.0f, 0.0f, 0xFF000000u | uint32_t(200.0f * (0.4f + 0.6f * 127.0f / 128.0f)) << 16},
        {0.0f, 500.0f, 0xFF000000u | uint32_t(200.0f * 0.4f) << 16},    // l clamped at 0
        {900.0f, 0.0f, 0xFFFF0000u},                                     // l at 255: 200 x 1.6 clamped
    };
    for (const Shade& s : shades)
        EXPECT_EQ(ShadeLandColour(0xFFC80000u, s.before, s.here), s.colour) << s.before << " " << s.here;
    EXPECT_EQ(PushColourFromGrey(0xFF808080u), 0xFF808080u) << "grey stays";
    // Each channel moves away from the mean by 0.8 of its distance: 200 + 0.8 x 100 = 280, and 0 -
    // 0.8 x 100 = -80.
    EXPECT_EQ(PushColourFromGrey(0xFFC86400u), 0xFFFF6400u) << "mean 100: 280 clamped, 100, -80 clamped";
    EXPECT_EQ(TrackCellColour(kTrackCellOwn), 0xFF00000Bu);
    EXPECT_EQ(TrackCellColour(kTrackCellOtherElectric), 0xFFFF3F3Fu);
}

// Draws maps of chosen sizes through a session that supplies the companies, cities, territories
// and track database.
class MapOverviewPixelsTest : public ::testing::Test {
protected:
    // The session's map replaced by one of the size.
    void UseMap(int32_t width, int32_t height)
    {
        // The session's own map is freed first; the new one takes its place in the global pointer.
        // Cells and track set on the old map are gone, so tests call this before placing anything.
        DestroyObject(gptGameMap);
        gptGameMap = CreateObject<WorldMap>(width, height);
        // A fatal assertion here ends only this helper, not the test that called it.
        ASSERT_NE(gptGameMap, nullptr);
    }
    // Coordinates are in cells, and the tests pass a cell's centre: 20.5 lies in cell 20.
    int32_t Track(float cx, float cy, int32_t owner)
    {
        // A committed piece at the point, in the track database's cell index.
        return gpdTrackDB->AddPiece(cx, cy, 0.0f, kTrackCommitted, owner, kTrackStyleSingle, 1);
    }
    // Draws the map into a picture of the size; its pixels.
    std::vector<uint32_t> Draw(int32_t width, int32_t height, MapOverviewRequest request = {})
    {
        // A filler that no test expects, so a pixel left undrawn does not pass for a colour.
        std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0x12345678u);
        // The height is taken from the argument whatever the request held; the other request
        // fields pass through as given.
        request.height = height;
        // Fills the member rect as well, which a test can read after the call.
        EXPECT_EQ(DrawMapOverview(pixels.data(), width, request, rect), 1);
        return pixels;
    }

    SessionFixture session;
    MapOverviewRect rect;
};

// 128 x 64 cells in 64 x 64 pixels is two cells a pixel, so the map takes 32 rows, 16 to 47,
// between two bands of 16.
TEST_F(MapOverviewPixelsTest, AWideMapLeavesBlackBandsAboveAndBelow)
{
    UseMap(128, 64);
    const std::vector<uint32_t> pixels = Draw(64, 64);
    EXPECT_FLOAT_EQ(rect.firstV, 0.25f);
    EXPECT_FLOAT_EQ(rect.lastV, 0.75f);
    for (int32_t y = 0; y < 64; ++y) {
        const bool band = y < 16 || y >= 48;
        // A step of 9 samples columns 0 to 63, both edges included. The comparison works both
        // ways: a black pixel inside the map fails as much as a coloured one in a band.
        for (int32_t x = 0; x < 64; x += 9)
            EXPECT_EQ(pixels[size_t(y) * 64 + size_t(x)] == kBlack, band) << x << ", " << y;
    }
}

TEST_F(MapOverviewPixelsTest, WaterTrackAndCitiesHaveTheirColours)
{
    UseMap(64, 64);
    const int32_t own = session.AddCompany(0);
    // Track counts as own or other by comparison with the current company, so this is set before
    // drawing.
    session.Session().SetCurrentCompanyId(own);
    gptGameMap->SetCellWater(5, 5);
    Track(20.5f, 30.5f, own);
    // The id own + 1 has no company added for it here; it only needs to differ from the current
    // one.
    Track(40.5f, 10.5f, own + 1);
    const int32_t city = session.AddCity("Arden", 2.0f);
    gpdCityDB->GetCity(city)->tileX = 50.0f;
    gpdCityDB->GetCity(city)->tileY = 50.0f;
    const int32_t placeholder = session.AddCity("Nowhere", 2.0f);
    // Kind 1 makes this city a placeholder, which must get no cross although it has a position
    // like any other.
    gpdCityDB->GetCity(placeholder)->kind = 1;
    gpdCityDB->GetCity(placeholder)->tileX = 10.0f;
    gpdCityDB->GetCity(placeholder)->tileY = 50.0f;

    const std::vector<uint32_t> pixels = Draw(64, 64);
    // Map row y lies in pixel row 63 - y.
    auto at = [&](int32_t x, int32_t y) { return pixels[size_t(63 - y) * 64 + size_t(x)]; };
    EXPECT_EQ(at(5, 5), 0xFF294060u) << "plain water";
    EXPECT_EQ(at(20, 30), TrackCellColour(kTrackCellOwn));
    EXPECT_EQ(at(40, 10), TrackCellColour(kTrackCellOther));
    // The cross is the city's pixel and its four direct neighbours; the diagonal one is checked
    // separately below.
    for (const auto& [dx, dy] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        EXPECT_EQ(at(50 + dx, 50 + dy), kWhite) << dx << ", " << dy;
    EXPECT_NE(at(51, 51), kWhite) << "a plus, not a square";
    EXPECT_NE(at(10, 50), kWhite) << "no cross for a placeholder";
    EXPECT_NE(at(30, 30), kBlack) << "land takes the colour map";
}

// At half a cell a pixel, one track cell must fill its whole block of 2 x 2 pixels, not just one
// of them.
TEST_F(MapOverviewPixelsTest, TrackOnAMapSmallerThanItsPixelsFillsItsCell)
{
    UseMap(32, 32);
    const int32_t own = session.AddCompany(0);
    session.Session().SetCurrentCompanyId(own);
    Track(8.5f, 8.5f, own);
    const std::vector<uint32_t> pixels = Draw(64, 64);
    // Cell (8, 8) covers pixels x 16..17 and rows 63 - 17 .. 63 - 16.
    for (int32_t py = 46; py <= 47; ++py)
        for (int32_t px = 16; px <= 17; ++px)
            EXPECT_EQ(pixels[size_t(py) * 64 + size_t(px)], TrackCellColour(kTrackCellOwn)) << px << ", " << py;
}

TEST_F(MapOverviewPixelsTest, OnAShrunkMapNeighbouringTrackCellsStayJoined)
{
    UseMap(128, 128);
    const int32_t own = session.AddCompany(0);
    session.Session().SetCurrentCompanyId(own);
    // A diagonal run at two cells a pixel: every pixel along it is track.
    for (int32_t n = 0; n < 40; ++n)
        Track(20.5f + float(n), 20.5f + float(n), own);
    const std::vector<uint32_t> pixels = Draw(64, 64);
    const uint32_t track = TrackCellColour(kTrackCellOwn);
    // Cells 20 to 59 at two cells a pixel fall on pixels 10 to 29. The row is 63 - p because map
    // rows run upwards in the picture.
    for (int32_t p = 10; p < 30; ++p)
        EXPECT_EQ(pixels[size_t(63 - p) * 64 + size_t(p)], track) << p;
}

TEST_F(MapOverviewPixelsTest, TheTrackRedrawKeepsTheLand)
{
    UseMap(64, 64);
    const int32_t own = session.AddCompany(0);
    session.Session().SetCurrentCompanyId(own);
    // Stands for a picture drawn earlier, in a colour that neither land nor track is expected to
    // have here.
    std::vector<uint32_t> pixels(64 * 64, 0xFF112233u);
    Track(20.5f, 20.5f, own);
    MapOverviewRequest request;
    request.height = 64;
    // Asks for the track alone, leaving the other pixels as the caller passed them.
    request.trackOnly = 1;
    ASSERT_EQ(DrawMapOverview(pixels.data(), 64, request, rect), 1);
    EXPECT_EQ(pixels[size_t(63 - 20) * 64 + 20], TrackCellColour(kTrackCellOwn));
    size_t kept = 0;
    for (uint32_t p : pixels)
        kept += p == 0xFF112233u;
    // One piece covers one cell, and 64 cells in 64 pixels make that exactly one changed pixel.
    EXPECT_EQ(kept, pixels.size() - 1) << "only the track was drawn";

    // The territory map has no track to redraw.
    std::vector<uint32_t> territories(64 * 64, 0xFF112233u);
    // trackOnly is still set, so the call succeeds, returning 1, but leaves the picture untouched.
    request.style = kMapStyleTerritories;
    ASSERT_EQ(DrawMapOverview(territories.data(), 64, request, rect), 1);
    EXPECT_EQ(territories, std::vector<uint32_t>(64 * 64, 0xFF112233u));
}

// The territory style colours each cell by whether the company may build there, with its own shade
// for the hovered territory and black along borders.
TEST_F(MapOverviewPixelsTest, TheTerritoryMapShowsWhereTheCompanyMayBuild)
{
    UseMap(64, 64);
    const int32_t company = session.AddCompany(0);
    const int32_t open = session.AddTerritory();
    const int32_t closed = session.AddTerritory();
    gpdTerritoryDB->GetTerritory(open)->topLevel = 1;
    gpdTerritoryDB->GetTerritory(closed)->topLevel = 1;
    // Only this territory is restricted, so building there needs access granted to the company.
    gpdTerritoryDB->GetTerritory(closed)->restricted = 1;
    // Columns 0 to 31 are open and 32 to 62 closed, which puts the border at x = 32, the first
    // column whose left neighbour belongs to another territory.
    for (int32_t y = 0; y < 63; ++y)
        for (int32_t x = 0; x < 63; ++x)
            gptGameMap->SetTerritoryIdAt(x, y, x < 32 ? open : closed);
    MapOverviewRequest request;
    request.style = kMapStyleTerritories;
    request.companyId = company;
    request.hoveredTerritory = open;
    const std::vector<uint32_t> pixels = Draw(64, 64, request);
    auto at = [&](int32_t x, int32_t y) { return pixels[size_t(63 - y) * 64 + size_t(x)]; };
    EXPECT_EQ(at(10, 10), 0xFF5AE343u) << "may build, hovered";
    EXPECT_EQ(at(50, 10), 0xFFC7808Du) << "restricted";
    EXPECT_EQ(at(32, 10), 0xFF000000u) << "the border";
    // Access overrides the restriction: the closed half now takes the same green as the open one.
    FindCompany(company)->SetTerritoryAccess(closed, 1);
    // With 0 neither territory is highlighted, so the open half loses its hover shade and both
    // halves can be compared with one colour.
    request.hoveredTerritory = 0;
    const std::vector<uint32_t> again = Draw(64, 64, request);
    EXPECT_EQ(again[size_t(63 - 10) * 64 + 50], 0xFF28B111u) << "access granted";
    EXPECT_EQ(again[size_t(63 - 10) * 64 + 10], 0xFF28B111u);
}

TEST(MapOverviewWithoutMapTest, NothingIsDrawnWithoutAWorldMap)
{
    // This test has no session fixture, so the map must be absent. The check also catches a map
    // left behind by an earlier test.
    ASSERT_EQ(gptGameMap, nullptr);
    std::vector<uint32_t> pixels(16, 7u);
    MapOverviewRequest request;
    request.height = 4;
    MapOverviewRect rect;
    // Without a map the call returns 0 and must not write to the picture at all, not even the
    // black background.
    EXPECT_EQ(DrawMapOverview(pixels.data(), 4, request, rect), 0);
    EXPECT_EQ(pixels, std::vector<uint32_t>(16, 7u));
}

} // namespace
