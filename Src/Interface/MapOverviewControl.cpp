// The map overview control: its texture, the fitting of the map into it, the minimap's view
// footprint and camera drag, and the route view's bounds, zoom, pan and picking.
#include "Interface/MapOverviewControl.h"

#include "Economy/CityDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/DrawDepth.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Render/Scene.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/LayoutControlSlot.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "Rail/TrackDB.h"
#include "World/ForEachRecord.h"
#include "World/GameCamera.h"
#include "World/GameHeader.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Shows the map as a picture inside a control and turns pointer positions into map cells and back.
// DrawMapOverview fills the texture and reports in mMapRect where the map lies in it;
// UpdateRouteBounds derives the content bounds, centre and zoom limits, and UpdateView turns these
// into the visible cells and the texture window just before drawing. The route and marker styles
// show that movable view, while the other styles show the whole map centred in a square.
// ScreenToMap and MapToScreen must stay inverse to each other, since picking and dragging use the
// one and icons and the camera footprint the other.
constexpr int32_t kSmallestTexture = 64;
constexpr int32_t kLargestTexture = 4096; // without a device that tells its own
constexpr float kTextureShare = 0.8f;
// Upper bound of the minimum span in cells; it also stands in for a side of the map while no map
// is loaded.
constexpr int32_t kLargestSpan = 160;
// World positions are divided by 92 to get cells: 920 units are 10 cells.
constexpr float kCellsPerWorldUnit = 1.0f / 92.0f;
constexpr int32_t kFrameIntervalMs = 20;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kNearEdge = 0x9FFFFFBFu;
constexpr uint32_t kNearFill = 0x64FFFFCFu, kFarFill = 0x0FFFFF8Fu;
constexpr uint32_t kTargetCross = 0xCFFFFFBFu;
constexpr float kLongEdge = 0.12f;
constexpr int32_t kCompanyPanelMode = 8;
// Station sizes of the buildings that are towers and maintenance facilities.
constexpr int32_t kTowerSize = 3, kFacilitySize = 4;
// Frames of "TrainDetail.imb".
constexpr int32_t kFrameCityMarker = 2;
constexpr int32_t kFrameOwnStation = 20, kFrameOtherStation = 40;
constexpr int32_t kFrameHoveredPiece = 60;
constexpr int32_t kFrameTower = 150, kFrameFacility = 152;
constexpr const char* kRouteBagName = "TrainDetail.imb";

// The smallest power of two from 64 that reaches the pixels, within the device's largest side.
int32_t SmallestPowerOfTwo(float reach, int32_t limit)
{
    // A limit of 0 means that the device told none. A reach of 819 gives 1024; with a limit of
    // 1000 the doubling still gets to 1024 and the last line cuts it to 1000, which is then no
    // power of two.
    const int32_t largest = limit > 0 ? limit : kLargestTexture;
    int32_t side = kSmallestTexture;
    while (float(side) < reach && side < largest)
        side *= 2;
    return std::min(side, largest);
}

int32_t MapWidth()
{
    return gptGameMap ? gptGameMap->GetSizeX() : 0;
}

int32_t MapHeight()
{
    return gptGameMap ? gptGameMap->GetSizeY() : 0;
}

bool CtrlHeld()
{
    return gptInputManager && (gptInputManager->GetFlags() & kFlagCtrl) != 0;
}

// The position of a station's track piece, or of its building without one.
void StationPlace(const Station& station, float& x, float& y)
{
    const TrackPiece* piece = gpdTrackDB && station.platformPiece > 0 ? gpdTrackDB->GetPiece(station.platformPiece) : nullptr;
    x = piece ? piece->GetCenterX() : station.GetPositionX();
    y = piece ? piece->GetCenterY() : station.GetPositionY();
}

float Distance(float ax, float ay, float bx, float by)
{
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

Control* MakeFromLayout(const uint8_t* record)
{
    return CreateObject<MapOverviewControl>(record);
}

} // namespace

void RegisterMapOverviewControl()
{
    // The layout code makes these controls through this pointer, so it has to be set before a
    // layout that contains one is loaded.
    gpfnMakeMapOverviewControl = MakeFromLayout;
}

MapOverviewControl::MapOverviewControl(const uint8_t* bytes) : Control(nullptr)
{
    SControlRecord common;
    // Copied rather than cast, as the bytes of a layout need not be aligned for the record.
    std::memcpy(&common, bytes, sizeof common);
    InitFromRecord(ControlRecordFromFile(common));
    // The byte right after the common part, so the record must be at least one byte longer than
    // that part.
    mRecordByte = bytes[kControlCommonSize];
    InitFields();
}

MapOverviewControl::MapOverviewControl(const ControlTemplate& source) : Control(&source)
{
    // The type is set here because a template need not carry it, unlike a record from a layout.
    record.type = kControlMapOverview;
    InitFields();
}

MapOverviewControl::~MapOverviewControl()
{
    // The bag belongs to the pack system and is given back to it, if that still exists; the
    // texture is the control's own and is destroyed.
    if (mRouteBag && gptPackSystem)
        gptPackSystem->ReleaseResource(mRouteBag);
    mRouteBag = nullptr;
    DestroyObject(mTexture);
}

void MapOverviewControl::InitFields()
{
    const int32_t w = MapWidth(), h = MapHeight();
    // The shortest of both sides and 160: a map of 128 by 256 gives 128. UpdateRouteBounds works
    // it out again, as the map may be loaded after the control was made.
    mMinimumSpan = std::min({w > 0 ? w : kLargestSpan, h > 0 ? h : kLargestSpan, kLargestSpan});
}

void MapOverviewControl::OnAttach()
{
    // The bag is fetched once, however often the control is attached, to match the single release
    // in the destructor.
    if ((IsRouteStyle() || IsMarkerStyle()) && !mRouteBag && gptPackSystem)
        mRouteBag = gptPackSystem->GetImageBag(kRouteBagName);
}

int32_t MapOverviewControl::GetViewSpan() const
{
    const int32_t sx = mContentBounds.maxX - mContentBounds.minX + 1;
    const int32_t sy = mContentBounds.maxY - mContentBounds.minY + 1;
    // The longest of the content's two sides and the minimum span, scaled by the zoom. Content of
    // 100 by 50 cells with a minimum of 80 at zoom 0.5 shows 50 cells. At least 1, so the view
    // keeps a width to divide by.
    return std::max(1, int32_t(mZoom * float(std::max({sx, sy, mMinimumSpan}))));
}

void MapOverviewControl::CreateTexture(int32_t width, int32_t height)
{
    if (mTexture)
        return;
    // Both sides at -1 ask for a size that suits the control; any other pair is taken as it is,
    // and refused below when a side is not positive.
    if (width == -1 && height == -1) {
        const int32_t limitX = gptWorld ? gptWorld->deviceFacts.effectiveMaxTextureWidth : 0;
        // A control as wide as a 1920 pixel screen reaches 1536 pixels at the 0.8 share and gets a
        // texture 2048 wide.
        const int32_t limitY = gptWorld ? gptWorld->deviceFacts.effectiveMaxTextureHeight : 0;
        // A control larger than the screen (a damaged layout) draws no more than the screen shows.
        width = SmallestPowerOfTwo(std::clamp(record.width, 0.0f, 1.0f) * DisplayPixelsWide() * kTextureShare, limitX);
        height = SmallestPowerOfTwo(std::clamp(record.height, 0.0f, 1.0f) * DisplayPixelsHigh() * kTextureShare, limitY);
    }
    if (width <= 0 || height <= 0)
        return;
    mTexture = Texture::CreateMemoryBitmap(nullptr, width, height, true);
    if (!mTexture)
        return;
    // Kept because RenderTexture compares them with the bitmap's real size, so they must be set
    // before the first drawing.
    mTextureWidth = width;
    mTextureHeight = height;
    RenderMap(nullptr);
}

void MapOverviewControl::RenderMap(uint32_t* thumbnail)
{
    if (thumbnail) {
        // A rectangle of its own: writing to mMapRect would misplace the control's own texture,
        // which has another size. The caller's buffer must hold kThumbnailSide rows of as many
        // pixels.
        MapOverviewRect rect;
        DrawMapOverview(thumbnail, kThumbnailSide, MakeRequest(kThumbnailSide, 0), rect);
        return;
    }
    RenderTexture(0);
}

MapOverviewRequest MapOverviewControl::MakeRequest(int32_t height, int32_t trackOnly) const
{
    MapOverviewRequest request;
    request.height = height;
    request.style = record.style;
    request.trackOnly = trackOnly;
    request.hoveredTerritory = mHoveredTerritory;
    // Without the game window the company is 0.
    request.companyId = gptGameWindow ? gptGameWindow->GetObjectId(kCompanyPanelMode) : 0;
    return request;
}

void MapOverviewControl::RenderTexture(int32_t trackOnly)
{
    if (!mTexture)
        return;
    int32_t width = 0, height = 0;
    uint32_t* pixels = mTexture->GetPixels32(width, height, 0);
    // DrawMapOverview writes width by height pixels straight into the bitmap, so a size other than
    // the one asked for draws nothing.
    if (!pixels || width != mTextureWidth || height != mTextureHeight)
        return;
    // Also renews mMapRect, from which UpdateView works out the texture window.
    DrawMapOverview(pixels, width, MakeRequest(height, trackOnly), mMapRect);
    mTexture->SetPixels32(nullptr);
}

void MapOverviewControl::Redraw(int32_t trackOnly)
{
    // A new texture is drawn in full by CreateTexture, so trackOnly matters just for one that
    // already has a picture.
    if (!mTexture)
        CreateTexture(-1, -1);
    else
        RenderTexture(trackOnly);
    // Track may have been laid or removed since, which moves the bounds of the route view. This
    // also puts the view back to the centre.
    UpdateRouteBounds();
}

void MapOverviewControl::UpdateRouteBounds()
{
    const int32_t w = MapWidth(), h = MapHeight();
    if (w <= 0 || h <= 0)
        return;
    mMinimumSpan = std::min({w, h, kLargestSpan});
    // Without a route to fit, the content is the whole map and the centre is its middle.
    if (IsMarkerStyle() || !IsRouteStyle()) {
        mContentBounds = {0, 0, w - 1, h - 1};
        mViewCenter[0] = mBaseCenter[0] = w / 2;
        mViewCenter[1] = mBaseCenter[1] = h / 2;
        ComputeZoomLimits();
        return;
    }
    std::vector<uint8_t> cells;
    CollectTrackCells(cells, w, h, gptGameSession ? gptGameSession->GetCurrentCompanyId() : 0);
    // Starts inside out, so the first track cell sets all four sides; maxX still at -1 afterwards
    // means no track was found.
    MapCellRect box = {w, h, -1, -1};
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (cells[size_t(y) * size_t(w) + size_t(x)] == kTrackCellNone)
                continue;
            box.minX = std::min(box.minX, x);
            box.minY = std::min(box.minY, y);
            box.maxX = std::max(box.maxX, x);
            box.maxY = std::max(box.maxY, y);
        }
    }
    if (box.maxX < 0)
        box = {0, 0, w - 1, h - 1};

    // A station of the local company near the left corners widens the margins.
    float d = 1.0f, extraLeft = 0.0f;
    bool nearCorner = false;
    const int32_t local = gptGameSession ? gptGameSession->GetCurrentCompanyId() : 0;
    ForEachRecord<Station>(gpdStationDB, [&](Station& station) {
        // One station is enough, so the rest are passed over once it is found. Company 0 means no
        // local company.
        if (nearCorner || local == 0 || station.GetOwner() != local)
            return;
        float sx, sy;
        StationPlace(station, sx, sy);
        // Within 8 cells of either corner on the left side, the ones at minX; the right corners do
        // not count.
        nearCorner = Distance(sx, sy, float(box.minX), float(box.minY)) <= 8.0f ||
                     Distance(sx, sy, float(box.minX), float(box.maxY)) <= 8.0f;
    });
    if (nearCorner) {
        const float diagonal = Distance(float(box.minX), float(box.minY), float(box.maxX), float(box.maxY));
        // Longer networks get wider margins. Track over x 40 to 140 and y 30 to 90 has a diagonal
        // of about 117, so d is 1.6, the margin 24 and, being over 30 high, the extra on the left
        // 6: minX becomes 10 and minY 6.
        d = diagonal > 100.0f ? 1.6f : diagonal > 60.0f ? 1.4f : diagonal > 40.0f ? 1.2f : 1.0f;
        if (box.maxY - box.minY > 30)
            extraLeft = 4.0f * d;
    }
    const int32_t margin = int32_t(15.0f * d);
    // Margins are cut at the map's edge, so the bounds stay valid cells.
    mContentBounds.minX = std::max(0, box.minX - margin - int32_t(extraLeft));
    mContentBounds.minY = std::max(0, box.minY - margin);
    mContentBounds.maxX = std::min(w - 1, box.maxX + margin);
    mContentBounds.maxY = std::min(h - 1, box.maxY + margin);
    mViewCenter[0] = mBaseCenter[0] = (mContentBounds.minX + mContentBounds.maxX) / 2;
    mViewCenter[1] = mBaseCenter[1] = (mContentBounds.minY + mContentBounds.maxY) / 2;
    // Last, because the limits depend on the bounds and the minimum span set above.
    ComputeZoomLimits();
}

MapZoomLimits ComputeMapZoomLimits(const MapCellRect& bounds, int32_t mapWidth, int32_t mapHeight, int32_t minimumSpan)
{
    // Sides of at least 1 keep the divisions below defined for an empty map or empty bounds.
    const float m = float(std::max({mapWidth, mapHeight, 1}));
    const float sx = float(std::max(bounds.maxX - bounds.minX + 1, 1));
    const float sy = float(std::max(bounds.maxY - bounds.minY + 1, 1));
    const float span = float(std::max(minimumSpan, 1));
    MapZoomLimits limits;
    // At the maximum the view's span reaches the longer side of the map. Map 256 by 256, content
    // 100 by 50, minimum span 160: 256 / 160 gives 1.6.
    limits.maximum = std::min(m / std::max(sx, span), m / std::max(sy, span));
    float minimum = std::max(span / sx, span / sy);
    // The upper cap keeps the closest view small on large maps. In the same example max(1.6, 3.2)
    // is cut to 128 / 256, so the minimum is 0.5. Beyond a side of 512 the cap falls below 0.25
    // and wins over it.
    minimum = std::min(std::max(minimum, 0.25f), 128.0f / m);
    // Values near 1, 0.5 and 0.25 snap to them; anything above 0.9 becomes 1, so the minimum does
    // not exceed 1.
    if (minimum > 0.9f)
        minimum = 1.0f;
    else if (minimum >= 0.45f && minimum <= 0.55f)
        minimum = 0.5f;
    else if (minimum >= 0.2f && minimum <= 0.3f)
        minimum = 0.25f;
    limits.minimum = minimum;
    return limits;
}

MapCellRect PlaceMapView(int32_t centreX, int32_t centreY, int32_t span, int32_t mapWidth, int32_t mapHeight)
{
    auto place = [span](int32_t centre, int32_t size, int32_t& low, int32_t& high) {
        // A span larger than the map centres the map: span 100 on 80 cells gives -10 to 90. A
        // smaller one is pushed back inside: span 80 on 256 cells around 250 gives 176 to 256. So
        // the view can hold negative cells, but its width is always the span.
        low = span >= size ? -(span - size) / 2 : std::clamp(centre - span / 2, 0, size - span);
        high = low + span;
    };
    MapCellRect view;
    place(centreX, mapWidth, view.minX, view.maxX);
    place(centreY, mapHeight, view.minY, view.maxY);
    return view;
}

void MapOverviewControl::ComputeZoomLimits()
{
    const MapZoomLimits limits = ComputeMapZoomLimits(mContentBounds, MapWidth(), MapHeight(), mMinimumSpan);
    mMinZoom = limits.minimum;
    mMaxZoom = limits.maximum;
    // The limits are sorted first because std::clamp requires the lower bound not to exceed the
    // upper one. The current zoom survives a redraw as far as the new limits allow.
    mZoom = std::clamp(mZoom, std::min(mMinZoom, mMaxZoom), std::max(mMinZoom, mMaxZoom));
}

void MapOverviewControl::UpdateView()
{
    const int32_t w = MapWidth(), h = MapHeight();
    if (w <= 0 || h <= 0)
        return;
    const int32_t span = GetViewSpan();
    // The centre itself is not changed; the view is just placed as near to it as the map allows.
    mViewRect = PlaceMapView(mViewCenter[0], mViewCenter[1], span, w, h);

    const float du = mMapRect.lastU - mMapRect.firstU, dv = mMapRect.lastV - mMapRect.firstV;
    // Holds the window just inside the texture, also where a view wider than the map reaches past
    // the picture.
    auto keep = [](float v) { return std::clamp(v, 0.001f, 0.999f); };
    // The cells are scaled into the part of the texture that the map covers: with that part from 0
    // to 1, cells 64 to 192 of 256 give 0.25 to 0.75.
    mTextureWindow[0] = keep(mMapRect.firstU + float(mViewRect.minX) / float(w) * du);
    mTextureWindow[1] = keep(mMapRect.firstU + float(mViewRect.maxX) / float(w) * du);
    // Map row 0 lies at the bottom of the picture.
    mTextureWindow[2] = keep(mMapRect.lastV - float(mViewRect.maxY) / float(h) * dv);
    mTextureWindow[3] = keep(mMapRect.lastV - float(mViewRect.minY) / float(h) * dv);

    const int32_t half = span / 2;
    auto hold = [half](int32_t value, int32_t low, int32_t high) {
        // Limits the centre so that the view leaves the content by a cell at most: with a span of
        // 80 and content from 10 to 164 it stays between 49 and 125. When the content is narrower
        // than the view the limits cross, and their middle is used.
        const int32_t lowest = half + low - 1, highest = high - half + 1;
        return lowest <= highest ? std::clamp(value, lowest, highest) : (lowest + highest) / 2;
    };
    mBaseCenter[0] = hold(mViewCenter[0], mContentBounds.minX, mContentBounds.maxX);
    mBaseCenter[1] = hold(mBaseCenter[1], mContentBounds.minY, mContentBounds.maxY);
}

void MapOverviewControl::ScreenToMap(float x, float y, float& cellX, float& cellY) const
{
    const float left = ScreenX(), top = ScreenY();
    // Kept above zero, as a control without a size would divide by zero.
    const float width = std::max(record.width, 1e-6f), height = std::max(record.height, 1e-6f);
    if (IsRouteStyle() || IsMarkerStyle()) {
        // The control shows exactly the cells of mViewRect, so UpdateView must have run; Draw does
        // that for these styles.
        cellX = (x - left) / width * float(mViewRect.maxX - mViewRect.minX) + float(mViewRect.minX);
        cellY = (1.0f - (y - top) / height) * float(mViewRect.maxY - mViewRect.minY) + float(mViewRect.minY);
        return;
    }
    const float w = float(MapWidth()), h = float(MapHeight()), m = std::max(w, h);
    // The control spans m cells both ways with the map centred. On a map of 200 by 100 the middle
    // of the control is cell (100, 50), while its top edge is row 150: points beside the map give
    // cells outside it, which callers have to expect.
    const float fx = m * (x - left) / width - (m - w) * 0.5f;
    const float fy = m * (y - top) / height - (m - h) * 0.5f;
    cellX = fx;
    cellY = h - fy;
}

void MapOverviewControl::MapToScreen(float cellX, float cellY, float& x, float& y) const
{
    const float left = ScreenX(), top = ScreenY();
    if (IsRouteStyle() || IsMarkerStyle()) {
        // A view not yet computed may have no width; 1 avoids the division by zero.
        const float vw = float(std::max(mViewRect.maxX - mViewRect.minX, 1));
        const float vh = float(std::max(mViewRect.maxY - mViewRect.minY, 1));
        x = left + (cellX - float(mViewRect.minX)) / vw * record.width;
        y = top + (1.0f - (cellY - float(mViewRect.minY)) / vh) * record.height;
        return;
    }
    const float w = float(MapWidth()), h = float(MapHeight()), m = std::max({w, h, 1.0f});
    // Undoes the minimap branch of ScreenToMap: on a map of 200 by 100, cell (0, 0) lands at the
    // left edge and three quarters down.
    x = left + (cellX + (m - w) * 0.5f) / m * record.width;
    y = top + ((h - cellY) + (m - h) * 0.5f) / m * record.height;
}

void MapOverviewControl::PickAt(float cellX, float cellY, bool ctrl, int32_t& station, int32_t& piece) const
{
    station = piece = 0;
    // The reach grows with the view, so it stays the same on the screen: 3 cells in a view of 80.
    const float r = float(mViewRect.maxX - mViewRect.minX) * 0.0375f;
    float best = r;
    ForEachRecord<Station>(gpdStationDB, [&](Station& candidate) {
        const int32_t size = candidate.GetSize();
        const bool service = size == kTowerSize || size == kFacilitySize;
        // Towers and facilities can be picked with Ctrl held and are passed over otherwise.
        if (service && !ctrl)
            return;
        float sx, sy;
        StationPlace(candidate, sx, sy);
        // Ordinary stations count at 0.6 of their distance. With a reach of 3 cells they are found
        // up to 5 cells away, and one at 4 cells (2.4) wins over a tower at 2.5.
        const float distance = Distance(sx, sy, cellX, cellY) * (service ? 1.0f : 0.6f);
        // On equal distance the later record wins.
        if (distance <= best) {
            best = distance;
            station = int32_t(candidate.id);
        }
    });
    // Track pieces are looked for when Ctrl is held and no station was in reach, so at most one of
    // the two results is set.
    if (station || !ctrl)
        return;
    // Pieces lie close together and get a smaller reach: 2.25 cells in a view of 80.
    best = 0.75f * r;
    ForEachRecord<TrackPiece>(gpdTrackDB, [&](TrackPiece& candidate) {
        const float distance = Distance(candidate.GetCenterX(), candidate.GetCenterY(), cellX, cellY);
        if (distance <= best) {
            best = distance;
            piece = candidate.id;
        }
    });
}

void MapOverviewControl::AddStopAt(float, float)
{
    // Stand-in: the stops of a train's schedule and of the purchase window's route come with the
    // trains; a press on a route view adds nothing yet.
}

void MapOverviewControl::TrackCameraWhilePressed(const UIEvent& press)
{
    if (!gptInputManager)
        return;
    // From here this loop takes the events itself. Each way out of it must lead to Resume below,
    // so no return may be added in between.
    gptInputManager->Suspend();
    UIEvent event = press;
    // The press is treated as a first move, so the camera jumps to the pressed cell at once.
    event.code = kEventPointerMoved;
    bool first = true;
    int32_t lastFrame = GetTickMs();
    while (event.code != kEventLeftUp) {
        if (event.code == kEventPointerMoved && gptGameCamera) {
            // Called with no object, so that a camera following one does not pull against the
            // drag.
            if (gptGameSession)
                gptGameSession->FollowObject(0, nullptr);
            float cellX, cellY;
            ScreenToMap(event.pointerX, event.pointerY, cellX, cellY);
            gptGameCamera->MoveToCell(cellX, cellY);
            // The jump of the press itself is left unconstrained; the moves after it are held in
            // bounds.
            if (!first)
                gptGameCamera->Constrain();
            first = false;
        }
        event = gptInputManager->TakeEvent();
        // A frame runs when the queue is empty and also after 20 ms, or a steady stream of moves
        // would leave the screen frozen.
        if (event.code == kEventIdle || GetTickMs() - lastFrame > kFrameIntervalMs) {
            // Without the main loop nothing would bring the release.
            if (!gpfnAppFrame)
                break;
            gpfnAppFrame();
            lastFrame = GetTickMs();
        }
    }
    gptInputManager->Resume();
}

int32_t MapOverviewControl::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventLeftDown:
        // A control with a press callback leaves the press to it. After a drag the event still
        // goes to HandleCommonEvent, unchanged, since the drag works on a copy.
        if (!mPressCallback && !IsTerritoryStyle() && AcceptsInput() && HitTest(event.pointerX, event.pointerY, 1)) {
            if (IsRouteStyle())
                AddStopAt(event.pointerX - ScreenX(), event.pointerY - ScreenY());
            else if (!IsMarkerStyle())
                TrackCameraWhilePressed(event);
        }
        break;
    case kOverviewZoom:
        if (Addressed(event)) {
            // A value of 1000 multiplies the zoom by 1.1, and -1000 by 0.9. The next Draw applies
            // it, as GetViewSpan reads the zoom.
            mZoom = std::clamp(mZoom * (1.0f + float(event.value) * 0.0001f), std::min(mMinZoom, mMaxZoom),
                               std::max(mMinZoom, mMaxZoom));
        }
        break;
    case kOverviewPan:
        if (!Addressed(event))
            break;
        {
            const float span = float(GetViewSpan());
            // A value of 1 moves by a fifth of the visible span, 16 cells in a view of 80, counted
            // from mBaseCenter. The new centre may lie off the map; PlaceMapView keeps the view on
            // it.
            mViewCenter[0] = mBaseCenter[0] + int32_t(span * float(event.value) * 0.2f);
            mViewCenter[1] = mBaseCenter[1] + int32_t(span * float(event.value2) * 0.2f);
        }
        return kEventConsumed;
    case kOverviewRedraw:
    case kOverviewRedrawTrack:
        if (!Addressed(event))
            break;
        Redraw(event.code == kOverviewRedrawTrack);
        return kEventConsumed;
    default:
        break;
    }
    return HandleCommonEvent(event);
}

void MapOverviewControl::OnMouseEnter(float x, float y, int32_t callMove, int32_t callHover)
{
    float cellX = 0, cellY = 0;
    ScreenToMap(x, y, cellX, cellY);
    if (IsTerritoryStyle()) {
        int32_t territory = 0;
        const WorldMap* map = gptGameMap;
        // The range is tested before the cast, since -0.5 would be cut to cell 0 and light up a
        // territory from outside the map.
        if (map && cellX >= 0.0f && cellY >= 0.0f && cellX < float(map->GetSizeX()) && cellY < float(map->GetSizeY())) {
            const int32_t cx = int32_t(cellX), cy = int32_t(cellY);
            // Over water the territory stays 0, so nothing is highlighted.
            if (!map->IsPlainWaterVertex(cx, cy) && !map->IsLevelWaterVertex(cx, cy)) {
                const Territory* record = map->GetTerritoryAt(cellX, cellY);
                territory = record ? record->id : 0;
            }
        }
        // The highlight is part of the texture, so a change means drawing the whole picture again;
        // moving within one territory costs nothing.
        if (territory != mHoveredTerritory) {
            mHoveredTerritory = territory;
            RenderMap(nullptr);
        }
    } else {
        // Both results are overwritten, so leaving a station or piece clears it.
        PickAt(cellX, cellY, CtrlHeld(), mHoveredStation, mHoveredPiece);
    }
    Control::OnMouseEnter(x, y, callMove, callHover);
}

void MapOverviewControl::DrawViewFootprint() const
{
    const Scene* scene = GetWorldScene();
    if (!scene || !gptGameCamera)
        return;
    // The corners of the view: 0 and 2 at the bottom of the screen (near), 1 and 3 at the top.
    float px[4], py[4];
    for (int32_t i = 0; i < 4; ++i)
        MapToScreen(scene->cornerX[i] * kCellsPerWorldUnit, scene->cornerZ[i] * kCellsPerWorldUnit, px[i], py[i]);
    const float width = std::max(record.width, 1e-6f);
    // Lengths are measured in widths of the control, so kLongEdge means 12 percent of it whatever
    // its size.
    auto length = [width](float ax, float ay, float bx, float by) { return Distance(ax, ay, bx, by) / width; };
    DrawLine(kNearEdge, 0, px[0], py[0], px[2], py[2], 2.0f);
    // The corners go 0, 2, 3, 1, around the outline; in the order of their numbers the quad would
    // cross itself. The fill fades from the near edge to the far one.
    DrawGradientQuad(kNearFill, kNearFill, px[0], py[0], px[2], py[2], px[3], py[3], px[1], py[1], kFarFill, kFarFill, 0,
                     nullptr);
    const float nearLength = length(px[0], py[0], px[2], py[2]), farLength = length(px[1], py[1], px[3], py[3]);
    if (nearLength > kLongEdge || farLength > kLongEdge) {
        // For a large footprint a second quad strengthens the near part. An edge of 0.24 gives
        // 8.3333 * 0.24 = 2, so it covers the near half; the larger the footprint, the smaller the
        // share. The floor of 1.01 keeps it short of the far edge.
        const float pull = 1.0f / std::max(8.3333f * std::max(nearLength, farLength), 1.01f);
        const float fx1 = px[0] + (px[1] - px[0]) * pull, fy1 = py[0] + (py[1] - py[0]) * pull;
        const float fx3 = px[2] + (px[3] - px[2]) * pull, fy3 = py[2] + (py[3] - py[2]) * pull;
        DrawGradientQuad(kNearFill, kNearFill, px[0], py[0], px[2], py[2], fx3, fy3, fx1, fy1, kFarFill, kFarFill, 0,
                         nullptr);
    }
    float tx, tz, cx, cy;
    gptGameCamera->GetTargetCell(tx, tz);
    MapToScreen(tx, tz, cx, cy);
    // Positions are fractions of the screen, so the two arms differ in number but are equally long
    // on a 4:3 screen: about 5 pixels each way at 1024 by 768.
    DrawLine(kTargetCross, 0, cx - 0.005f, cy, cx + 0.005f, cy, 1.0f);
    DrawLine(kTargetCross, 0, cx, cy - 0.006666667f, cx, cy + 0.006666667f, 1.0f);
}

void MapOverviewControl::DrawRoute() const
{
    if (!mRouteBag)
        return;
    const int32_t w = std::max(MapWidth(), 1), h = std::max(MapHeight(), 1);
    const float viewWidth = float(mViewRect.maxX - mViewRect.minX), viewHeight = float(mViewRect.maxY - mViewRect.minY);
    // Icons grow as the view closes in. A control 0.4 wide showing half of the map gives 0.4 *
    // 1.25 / 0.5 = 1.
    const float q = record.width * 1.25f / std::max(std::min(viewWidth / float(w), viewHeight / float(h)), 0.01f);
    // Softens the scale on both sides of 1, where the two formulas meet: 2 becomes 1.5 and 0.5
    // becomes 0.6.
    const float k = q < 1.0f ? q + (1.0f - q) * 0.2f : (q - 1.0f) * 0.5f + 1.0f;
    auto icon = [&](int32_t frameNumber, float cellX, float cellY, float widen) {
        // Icons within two cells of the view's edge are left out, so none is drawn half cut off as
        // the view moves.
        if (cellX < float(mViewRect.minX + 2) || cellX > float(mViewRect.maxX - 2) || cellY < float(mViewRect.minY + 2) ||
            cellY > float(mViewRect.maxY - 2))
            return;
        const ImageFrame* frame = mRouteBag->GetFrame(frameNumber);
        if (!frame)
            return;
        float x, y;
        MapToScreen(cellX, cellY, x, y);
        FrameDrawRequest request;
        request.widthFactor = k * widen;
        request.heightFactor = k;
        // A frame is placed by its top left corner, so half its scaled size is taken off to centre
        // it on the cell.
        request.x = x - frame->GetWidth() * request.widthFactor * 0.5f;
        request.y = y - frame->GetHeight() * request.heightFactor * 0.5f;
        frame->Draw(request);
    };
    // Stand-in: no route has stops until the trains come, so passes 2 to 4 (the stops) and the
    // trains draw nothing; towers and facilities first, stations over them, the hovered one last.
    const int32_t local = gptGameSession ? gptGameSession->GetCurrentCompanyId() : 0;
    for (const bool service : {true, false}) {
        ForEachRecord<Station>(gpdStationDB, [&](Station& station) {
            const int32_t size = station.GetSize();
            // Each pass takes its own kind of station and skips the other.
            if ((size == kTowerSize || size == kFacilitySize) != service)
                return;
            float x, y;
            StationPlace(station, x, y);
            const int32_t frame = size == kTowerSize      ? kFrameTower
                                  : size == kFacilitySize ? kFrameFacility
                                  : station.GetOwner() == local ? kFrameOwnStation
                                                                : kFrameOtherStation;
            icon(frame, x, y, 1.0f);
        });
    }
    if (const Station* hovered = gpdStationDB ? gpdStationDB->GetStation(mHoveredStation) : nullptr) {
        float x, y;
        StationPlace(*hovered, x, y);
        icon(hovered->GetOwner() == local ? kFrameOwnStation : kFrameOtherStation, x, y, 2.0f);
    }
    if (const TrackPiece* piece = gpdTrackDB ? gpdTrackDB->GetPiece(mHoveredPiece) : nullptr)
        icon(kFrameHoveredPiece, piece->GetCenterX(), piece->GetCenterY(), 2.0f);
}

void MapOverviewControl::DrawCityMarker() const
{
    const City* city = gpdCityDB ? gpdCityDB->GetCity(mMarkedCity) : nullptr;
    const ImageFrame* frame = mRouteBag ? mRouteBag->GetFrame(kFrameCityMarker) : nullptr;
    if (!city || !frame)
        return;
    float x, y;
    MapToScreen(city->GetTileX(), city->GetTileY(), x, y);
    FrameDrawRequest request;
    request.x = x - frame->GetWidth() * 0.5f;
    request.y = y - frame->GetHeight() * 0.5f;
    frame->Draw(request);
}

void MapOverviewControl::Draw()
{
    // Has to come before the clip rectangle is pushed, as a return after that would leave it on
    // the stack.
    if (!IsVisible() || !gptGameMap || !gptWorld)
        return;
    const float x = ScreenX(), y = ScreenY(), w = record.width, h = record.height;
    gptWorld->PushClipRect(x, y, w, h);
    // Must precede the quad, which uses the texture window set there, and the icons, which use the
    // view rectangle. The other styles do not run it and leave the window as it is.
    if (IsRouteStyle() || IsMarkerStyle())
        UpdateView();
    if (mTexture)
        QueueQuad(x, y, x + w, y + h, NextDrawDepth(), kWhite, mTexture, mTextureWindow[0], mTextureWindow[2],
                  mTextureWindow[1], mTextureWindow[3]);
    // The territory style has nothing on top: its highlight is already in the texture.
    if (!IsTerritoryStyle()) {
        if (IsRouteStyle())
            DrawRoute();
        else if (IsMarkerStyle())
            DrawCityMarker();
        else
            DrawViewFootprint();
    }
    if (gptWindowManager && (gptWindowManager->debugOutlineMask & kControlMapOverview)) {
        DrawFrame(kWhite, 0, x, y, w, h, 1.0f, 0);
        // The hit area is given relative to the window, so the window's position is added.
        if (record.hitWidth != 0.0f && mWindow)
            DrawFrame(kWhite, 0, mWindow->header.x + record.hitX, mWindow->header.y + record.hitY, record.hitWidth,
                      record.hitHeight, 1.0f, 0);
    }
    gptWorld->PopClipRect();
}
