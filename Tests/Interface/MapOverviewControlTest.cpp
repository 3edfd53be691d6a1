// The map overview control over a running session: made by the layout reader through its slot,
// its texture, the screen-to-map mapping of its styles, the minimap's camera drag, the route
// view's bounds, zoom, pan and picking, and the territory map's hover.
#include "Economy/StationDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/LayoutControlSlot.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/MapOverviewControl.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPiece.h"
#include "Support/SessionFixture.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The rectangle is in fractions of the screen. The tests build their pointer positions from these
// four numbers, so they follow when the rectangle changes.
constexpr float kLeft = 0.1f, kTop = 0.2f, kWidth = 0.2f, kHeight = 0.25f;
// Not zero, so a byte that was never read from the layout cannot pass for it.
constexpr uint8_t kRecordByte = 0x5A;

// A window of one map overview control of the style, read from its layout bytes.
WindowLayoutFile OverviewLayout(uint32_t style)
{
    WindowLayoutFile layout;
    // The window covers the whole screen and is read in at 0, 0, so the control's fractions of the
    // window are also fractions of the screen.
    layout.header.width = layout.header.height = 1.0f;
    LayoutControl& control = layout.Add(kControlMapOverview, 2056, kLeft, kTop, kWidth, kHeight);
    control.record.style = style;
    control.fields.assign(1, kRecordByte);
    return layout;
}

class MapOverviewControlTest : public ::testing::Test {
protected:
    // Registering fills the slot through which the layout reader makes this control, so it has to
    // come before the first Make.
    void SetUp() override
    {
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        session.Host().Open(InGameWindow::kUppermost) = true;
        RegisterMapOverviewControl();
    }
    // The slot is a global and is emptied so that it does not stay set for other tests. The window
    // is taken out of the manager before either is destroyed, as the manager was given a bare
    // pointer to it.
    void TearDown() override
    {
        gpfnMakeMapOverviewControl = nullptr;
        if (window) {
            gptWindowManager->RemoveWindow(window.get());
            window.reset();
        }
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
    }
    // A second call replaces the window, which ends the life of the control returned before. The
    // old window leaves the manager first. The result is null when the layout gave no control of
    // this type.
    MapOverviewControl* Make(uint32_t style)
    {
        if (window)
            gptWindowManager->RemoveWindow(window.get());
        window = std::make_unique<Window>();
        const std::vector<uint8_t> bytes = OverviewLayout(style).Bytes();
        EXPECT_TRUE(window->ReadLayout(bytes.data(), int32_t(bytes.size()), 0.0f, 0.0f, "Overview.win"));
        gptWindowManager->AddWindow(window.get(), 1);
        return dynamic_cast<MapOverviewControl*>(window->FindControl(2056));
    }
    // Replaces the session's map. The tests call it before they make the control and add track or
    // stations, so those meet the new size.
    void UseMap(int32_t width, int32_t height)
    {
        DestroyObject(gptGameMap);
        gptGameMap = CreateObject<WorldMap>(width, height);
    }
    int32_t Track(float cx, float cy, int32_t owner = 0)
    {
        // A committed piece at the point, in the track database's cell index.
        return gpdTrackDB->AddPiece(cx, cy, 0.0f, kTrackCommitted, owner, kTrackStyleSingle, 1);
    }
    int32_t Station(float x, float y, uint8_t size)
    {
        // The station is made at 0, 0 and then moved through its zone, which counts in steps of
        // four cells: x = 60 becomes zone 15. The type needs the leading colons because this
        // method has the same name.
        const int32_t id = session.AddStation(0, 0, size, 1900);
        ::Station* station = gpdStationDB->GetStation(id);
        station->zoneX = x / 4.0f;
        station->zoneY = y / 4.0f;
        return id;
    }
    static void Redraw(MapOverviewControl* control)
    {
        UIEvent event = UIEvent::Make(kOverviewRedraw, 2056, 0, 0, 0);
        EXPECT_EQ(control->HandleEvent(event), kEventConsumed);
    }
    static void Command(MapOverviewControl* control, int32_t code, int32_t value, int32_t value2 = 0)
    {
        UIEvent event = UIEvent::Make(code, 2056, value, value2, 0);
        control->HandleEvent(event);
    }
    // The camera gives both coordinates in one call, so this and CameraZ each drop the other one.
    static float CameraX()
    {
        float x, z;
        gptGameCamera->GetTargetCell(x, z);
        return x;
    }
    static float CameraZ()
    {
        float x, z;
        gptGameCamera->GetTargetCell(x, z);
        return z;
    }

    // Declared before the window, the session would also be destroyed after it.
    SessionFixture session;
    std::unique_ptr<Window> window;
};

TEST_F(MapOverviewControlTest, TheLayoutReaderMakesItThroughItsSlotAndKeepsTheRecordByte)
{
    MapOverviewControl* control = Make(0);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetType(), kControlMapOverview);
    EXPECT_EQ(control->GetRecordByte(), kRecordByte);
    EXPECT_FLOAT_EQ(control->record.width, kWidth);
    EXPECT_EQ(control->GetTexture(), nullptr) << "made on the first redraw";
}

TEST_F(MapOverviewControlTest, TheTextureIsThePowerOfTwoThatReachesFourFifthsOfTheControl)
{
    MapOverviewControl* control = Make(0);
    ASSERT_NE(control, nullptr);
    // Repeats the expected rule independently: start at 64 and double until four fifths of the
    // pixels are reached. A control 205 pixels wide needs 164, so the side goes 64, 128, 256.
    auto side = [](float pixels) {
        int32_t n = 64;
        while (float(n) < pixels * 0.8f)
            n *= 2;
        return n;
    };
    control->CreateTexture(-1, -1);
    ASSERT_NE(control->GetTexture(), nullptr);
    EXPECT_EQ(control->GetTextureWidth(), side(kWidth * DisplayPixelsWide()));
    EXPECT_EQ(control->GetTextureHeight(), side(kHeight * DisplayPixelsHigh()));
    Texture* first = control->GetTexture();
    control->CreateTexture(-1, -1);
    EXPECT_EQ(control->GetTexture(), first) << "made once";
}

TEST_F(MapOverviewControlTest, AControlOfADamagedLayoutMakesNoTextureBeyondTheScreen)
{
    // The size is changed after the layout was read. Each call makes a new control, because a
    // control keeps its first texture and would not take up the next size.
    auto textureOf = [this](float size) {
        MapOverviewControl* control = Make(0);
        control->record.width = control->record.height = size;
        control->CreateTexture(-1, -1);
        return std::make_pair(control->GetTextureWidth(), control->GetTextureHeight());
    };
    const auto screen = textureOf(1.0f); // a control over the whole screen
    // Each value breaks a simple size calculation in its own way. 1e30 and infinity do not fit an
    // integer, so converting them is undefined and doubling up to them overflows. Comparisons with
    // NaN are false, so it can slip through a clamp. The negative size tests the lower limit of
    // 64.
    for (const float size : {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -5.0f}) {
        const auto [width, height] = textureOf(size);
        EXPECT_LE(width, screen.first) << size;
        EXPECT_LE(height, screen.second) << size;
        EXPECT_GE(width, 64) << size;
        EXPECT_GE(height, 64) << size;
    }
}

TEST_F(MapOverviewControlTest, ARedrawDrawsTheMapWhereItsRectangleSays)
{
    UseMap(64, 32);
    MapOverviewControl* control = Make(0);
    Redraw(control);
    ASSERT_NE(control->GetTexture(), nullptr);
    int32_t width = 0, height = 0;
    const uint32_t* pixels = control->GetTexture()->GetPixels32(width, height, 0);
    ASSERT_NE(pixels, nullptr);
    // The picture is a square of 64 cells, the map's longer side. The 32 rows leave 32 cells over,
    // 16 above and 16 below, and 16 / 64 = 0.25 is where the map begins.
    const MapOverviewRect& rect = control->GetMapRect();
    EXPECT_FLOAT_EQ(rect.firstV, 0.25f) << "the map's 32 rows in the middle half of the picture";
    EXPECT_FLOAT_EQ(rect.lastV, 0.75f);
    EXPECT_EQ(pixels[0], 0xFF000000u) << "the band above the map";
    // Pixels lie row by row, so the middle one is half the height times the width plus half the
    // width.
    EXPECT_NE(pixels[size_t(height / 2) * size_t(width) + size_t(width / 2)], 0xFF000000u) << "the map in the middle";
}

TEST_F(MapOverviewControlTest, TheMinimapMapsTheScreenOntoItsSquare)
{
    UseMap(64, 32);
    MapOverviewControl* control = Make(0);
    struct Case {
        float x, y, cellX, cellY;
    };
    // The square of 64 cells over the control, the map's 32 rows in its middle half, row 0 below.
    const Case cases[] = {
        {kLeft, kTop + kHeight * 0.25f, 0.0f, 32.0f},
        {kLeft + kWidth, kTop + kHeight * 0.75f, 64.0f, 0.0f},
        {kLeft + kWidth * 0.5f, kTop + kHeight * 0.5f, 32.0f, 16.0f},
        {kLeft + kWidth * 0.25f, kTop, 16.0f, 48.0f}, // above the map: beyond its last row
    };
    for (const Case& c : cases) {
        float x = 0, y = 0;
        control->ScreenToMap(c.x, c.y, x, y);
        EXPECT_NEAR(x, c.cellX, 1e-3f) << c.x << ", " << c.y;
        EXPECT_NEAR(y, c.cellY, 1e-3f) << c.x << ", " << c.y;
    }
}

TEST_F(MapOverviewControlTest, APressAndDragMovesTheCameraAndStopsFollowing)
{
    MapOverviewControl* control = Make(0);
    ModelInstance followed;
    gptGameCamera->SetFollowObject(&followed);
    UIEvent press = UIEvent::Make(kEventLeftDown, 0, 0, 0, 0);
    press.pointerX = kLeft + kWidth * 0.25f;
    press.pointerY = kTop + kHeight * 0.25f;
    // The drag the loop takes itself: a move, then the release.
    UIEvent move = UIEvent::Make(kEventPointerMoved, 0, 0, 0, 0);
    move.pointerX = kLeft + kWidth * 0.75f;
    move.pointerY = kTop + kHeight * 0.5f;
    // The press is handled in a loop that takes its events from the queue until the button is
    // released. Both events must therefore wait there before HandleEvent is called, since nothing
    // could add them during the call.
    gptInputManager->PushEvent(move);
    UIEvent release = move;
    release.code = kEventLeftUp;
    gptInputManager->PushEvent(release);

    control->HandleEvent(press);
    EXPECT_EQ(gptGameCamera->GetFollowObject(), nullptr) << "the press stops the following";
    float cellX = 0, cellY = 0;
    // The expected cell comes from the control's own mapping at the last pointer position, so this
    // checks that the camera ends where the drag ended and not where the press was.
    control->ScreenToMap(move.pointerX, move.pointerY, cellX, cellY);
    EXPECT_NEAR(CameraX(), cellX, 0.01f);
    EXPECT_NEAR(CameraZ(), cellY, 0.01f);
    EXPECT_EQ(gptInputManager->IsSuspended(), 0) << "the queue is given back";
    EXPECT_EQ(gptInputManager->Count(), 0) << "the loop took the drag";
}

TEST_F(MapOverviewControlTest, ThePressCallbackOfAWindowReplacesTheDrag)
{
    MapOverviewControl* control = Make(0);
    // Static, because the callback is a plain function pointer and its lambda can capture nothing.
    // The reset on the next line keeps the count right when the test is run again in the same
    // process.
    static int32_t calls = 0;
    calls = 0;
    // The plus sign turns the lambda into a function pointer, which then travels as an integer in
    // the event's value.
    UIEvent install = UIEvent::Make(kCommandSetPressCallback, 2056, reinterpret_cast<intptr_t>(+[](int32_t, float, float) { ++calls; }), 0, 0);
    control->HandleEvent(install);
    const float before = CameraX();
    // No release is queued here, in contrast to the drag test, since the callback takes the place
    // of the loop that would wait for one.
    UIEvent press = UIEvent::Make(kEventLeftDown, 0, 0, 0, 0);
    press.pointerX = kLeft + kWidth * 0.9f;
    press.pointerY = kTop + kHeight * 0.5f;
    EXPECT_EQ(control->HandleEvent(press), kEventConsumed);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CameraX(), before);
}

TEST(MapZoomLimitsTest, TheLimitsOfTheRouteView)
{
    struct Case {
        MapCellRect bounds;
        int32_t width, height, span;
        float minimum, maximum;
    };
    // The minimum comes from 128 over the map's longer side: 128 / 512 = 0.25 is kept, while 128 /
    // 33 is held at 1. The larger maxima are the longer side over the span: 512 / 160 = 3.2 and
    // 140 / 100 = 1.4. When the content fills the map of 512 the maximum stays at 1.
    const Case cases[] = {
        {{85, 25, 155, 75}, 257, 129, 129, 0.5f, 257.0f / 129.0f},   // 128 / 257 snaps to 0.5
        {{0, 0, 511, 511}, 512, 512, 160, 0.25f, 1.0f},              // the whole map
        {{100, 100, 139, 139}, 512, 512, 160, 0.25f, 3.2f},          // 4 at least, 128 / 512 at most
        {{0, 0, 32, 32}, 33, 33, 33, 1.0f, 1.0f},
        {{0, 0, 99, 49}, 140, 140, 100, 1.0f, 1.4f},                 // 128 / 140 lies above 0.9: 1
    };
    for (const Case& c : cases) {
        const MapZoomLimits limits = ComputeMapZoomLimits(c.bounds, c.width, c.height, c.span);
        EXPECT_NEAR(limits.minimum, c.minimum, 1e-5f) << c.width << " " << c.bounds.maxX;
        EXPECT_NEAR(limits.maximum, c.maximum, 1e-5f) << c.width << " " << c.bounds.maxX;
    }
}

TEST(MapViewPlaceTest, TheViewStaysOnTheMap)
{
    struct Case {
        int32_t centreX, centreY, span, width, height;
        MapCellRect view;
    };
    // A centre of 5 with a span of 40 would begin at -15, so the view shifts to 0 to 40; a centre
    // of 95 would end at 115 and shifts to 60 to 100. The span is kept in each case: 300 on a map
    // of 200 leaves 100 over, 50 on each side, giving -50 to 250.
    const Case cases[] = {
        {50, 50, 40, 200, 100, {30, 30, 70, 70}},
        {5, 95, 40, 200, 100, {0, 60, 40, 100}},   // moved in from the corner
        {100, 50, 300, 200, 100, {-50, -100, 250, 200}}, // wider than the map: the excess on both sides
    };
    for (const Case& c : cases) {
        const MapCellRect view = PlaceMapView(c.centreX, c.centreY, c.span, c.width, c.height);
        EXPECT_EQ(view.minX, c.view.minX) << c.centreX;
        EXPECT_EQ(view.minY, c.view.minY) << c.centreX;
        EXPECT_EQ(view.maxX, c.view.maxX) << c.centreX;
        EXPECT_EQ(view.maxY, c.view.maxY) << c.centreX;
    }
}

TEST_F(MapOverviewControlTest, TheRouteViewShowsTheTrackWithItsMarginsAndZoomsAndPans)
{
    UseMap(257, 129);
    // The pieces lie in cells 100 to 140 across and 40 to 60 up. A margin of 15 on each side gives
    // the bounds 85 to 155 and 25 to 75, and their middle, 120 and 50, is the first centre of the
    // view.
    for (int32_t n = 0; n <= 40; ++n)
        Track(100.5f + float(n), 40.5f + float(n) / 2.0f);
    MapOverviewControl* control = Make(kMapStyleTrainRoute);
    Redraw(control);
    const MapCellRect& bounds = control->GetContentBounds();
    EXPECT_EQ(bounds.minX, 85);
    EXPECT_EQ(bounds.minY, 25);
    EXPECT_EQ(bounds.maxX, 155);
    EXPECT_EQ(bounds.maxY, 75);
    EXPECT_EQ(control->GetViewCenterX(), 120);
    EXPECT_EQ(control->GetViewCenterY(), 50);
    EXPECT_FLOAT_EQ(control->GetMinZoom(), 0.5f);
    EXPECT_FLOAT_EQ(control->GetMaxZoom(), 257.0f / 129.0f);

    // Zooming out doubles the zoom until the largest zoom holds it.
    const float zooms[] = {1.0f, 257.0f / 129.0f, 257.0f / 129.0f};
    // The zoom is checked before each command, so the first value is the one after the redraw.
    // Doubling 1.0 would give 2.0, which the maximum of about 1.992 cuts.
    for (const float want : zooms) {
        EXPECT_FLOAT_EQ(control->GetZoom(), want);
        Command(control, kOverviewZoom, 10000);
    }
    // The value is a change in ten-thousandths of the present zoom: -5000 leaves half of it, and
    // -9000 leaves a tenth, about 0.1, which is raised to the minimum.
    Command(control, kOverviewZoom, -5000);
    EXPECT_NEAR(control->GetZoom(), 257.0f / 129.0f * 0.5f, 1e-5f);
    Command(control, kOverviewZoom, -9000);
    EXPECT_FLOAT_EQ(control->GetZoom(), 0.5f) << "the smallest zoom holds it";

    // The zoom commands change only the zoom as far as this test relies on them; the span and the
    // view rectangle are read after UpdateView. 0.5 x 129 = 64.5 is cut to 64.
    control->UpdateView();
    const int32_t span = control->GetViewSpan();
    EXPECT_EQ(span, 64) << "0.5 x the minimum span of 129";
    EXPECT_EQ(control->GetViewRect().maxX - control->GetViewRect().minX, span);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_GE(control->GetTextureWindow()[i], 0.001f);
        EXPECT_LE(control->GetTextureWindow()[i], 0.999f);
    }
    // One step moves the centre by a fifth of the span, cut to whole cells: 64 x 0.2 = 12.8 gives
    // 12, so the centre goes to 132 and 38.
    Command(control, kOverviewPan, 1, -1);
    EXPECT_EQ(control->GetViewCenterX(), 120 + int32_t(float(span) * 0.2f));
    EXPECT_EQ(control->GetViewCenterY(), 50 - int32_t(float(span) * 0.2f));

    // In the route view the screen maps onto the view rectangle.
    control->UpdateView();
    const MapCellRect view = control->GetViewRect();
    float x = 0, y = 0;
    // The lower left corner of the control is the smallest column and row of the view, because
    // rows count upwards here too.
    control->ScreenToMap(kLeft, kTop + kHeight, x, y);
    EXPECT_NEAR(x, float(view.minX), 1e-3f);
    EXPECT_NEAR(y, float(view.minY), 1e-3f);
}

TEST_F(MapOverviewControlTest, PickingFindsStationsAndWithCtrlTowersAndTrack)
{
    UseMap(129, 129);
    MapOverviewControl* control = Make(kMapStyleTrainRoute);
    Redraw(control);
    control->UpdateView();
    // The picking radius follows the visible span, so the view has to be updated before it is
    // worked out. The objects are added after the redraw and are still found, so picking does not
    // depend on what was drawn.
    const float r = float(control->GetViewRect().maxX - control->GetViewRect().minX) * 0.0375f;
    const int32_t station = Station(60.0f + r * 1.5f, 60.0f, 0); // 1.5 r off, counted as 0.9 r
    const int32_t tower = Station(60.0f, 60.0f + r * 0.5f, 3);
    const int32_t piece = Track(80.0f, 80.0f);
    struct Case {
        float x, y;
        bool ctrl;
        int32_t station, piece;
    };
    // Distances decide between the candidates. The station is 1.5 r away but is weighted to 0.9 r,
    // so it is within reach; the tower of size 3 lies at 0.5 r and wins as soon as Ctrl lets it
    // take part. Track counts up to 0.75 r, so 0.7 r finds the piece and 0.8 r does not.
    const Case cases[] = {
        {60.0f, 60.0f, false, station, 0},       // towers only with Ctrl
        {60.0f, 60.0f, true, tower, 0},          // the nearer one
        {80.0f + r * 0.7f, 80.0f, true, 0, piece},
        {80.0f + r * 0.7f, 80.0f, false, 0, 0},  // track only with Ctrl
        {80.0f + r * 0.8f, 80.0f, true, 0, 0},   // beyond 0.75 r
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that PickAt writes both results, with 0 for nothing found.
        int32_t foundStation = -1, foundPiece = -1;
        control->PickAt(c.x, c.y, c.ctrl, foundStation, foundPiece);
        EXPECT_EQ(foundStation, c.station) << c.x << " " << c.ctrl;
        EXPECT_EQ(foundPiece, c.piece) << c.x << " " << c.ctrl;
    }
}

TEST_F(MapOverviewControlTest, TheTerritoryMapRemembersTheTerritoryUnderThePointer)
{
    UseMap(64, 64);
    const int32_t territory = session.AddTerritory();
    gpdTerritoryDB->GetTerritory(territory)->topLevel = 1;
    for (int32_t y = 0; y < 63; ++y)
        for (int32_t x = 0; x < 63; ++x)
            gptGameMap->SetTerritoryIdAt(x, y, territory);
    // This cell keeps its territory id but is water, so the hover must give 0 there in spite of
    // the id.
    gptGameMap->SetCellWater(48, 48);
    MapOverviewControl* control = Make(kMapStyleTerritories);
    Redraw(control);
    struct Case {
        float cellX, cellY;
        int32_t hovered;
    };
    // The first point comes again after the water, which shows that the 0 is not kept once the
    // pointer is back over the territory.
    const Case cases[] = {{16.5f, 16.5f, territory}, {48.2f, 48.2f, 0}, {16.5f, 16.5f, territory}};
    for (const Case& c : cases) {
        // The screen point of the cell: the square of 64 cells over the control, row 0 below.
        const float x = kLeft + c.cellX / 64.0f * kWidth, y = kTop + (1.0f - c.cellY / 64.0f) * kHeight;
        control->OnMouseEnter(x, y, 1, 1);
        EXPECT_EQ(control->GetHoveredTerritory(), c.hovered) << c.cellX;
    }
    // A little left of the control, so the column is below 0. The hover before it had found the
    // territory, so the 0 must come from this call.
    control->OnMouseEnter(kLeft - 0.05f, kTop, 1, 1);
    EXPECT_EQ(control->GetHoveredTerritory(), 0) << "off the map";
}

} // namespace
