#pragma once
// The map overview (control type 4096): the whole world map drawn into a texture of its own with
// overlays drawn each frame. By its style bits it is the game window's minimap (the camera's view
// and a press that moves the camera), a route view of the train windows (0x10000, 0x20000: a
// zoomable, pannable view around the track with the stations), the city marker map (0x2000000)
// or the company panel's territory map (0x400000). Commands 173 zoom, 186 and 187 redraw, 188 pan.

#include "Engine/UI/Control.h"
#include "World/MapOverviewPixels.h"

#include <cstdint>

class ImageBag;
class Texture;

// A rectangle of map cells.
struct MapCellRect {
    int32_t minX, minY, maxX, maxY;
};

// The route view's zoom limits for content bounds on a map: the largest zoom shows the whole map,
// the smallest the minimum span (at least 0.25 and at most 128 / the map's side), snapped to 1,
// 0.5 and 0.25 near them.
struct MapZoomLimits {
    float minimum, maximum;
};
MapZoomLimits ComputeMapZoomLimits(const MapCellRect& bounds, int32_t mapWidth, int32_t mapHeight, int32_t minimumSpan);
// The cells a view of the span around the centre shows, moved inside the map; a span wider than
// the map shares the excess between both sides.
MapCellRect PlaceMapView(int32_t centreX, int32_t centreY, int32_t span, int32_t mapWidth, int32_t mapHeight);

class MapOverviewControl : public Control {
public:
    static constexpr int32_t kRecordSize = 96;

    // The 96-byte record of a layout (the byte behind the common record is kept as it is).
    explicit MapOverviewControl(const uint8_t* record);
    explicit MapOverviewControl(const ControlTemplate& source);
    ~MapOverviewControl() override;

    int32_t HandleEvent(UIEvent& event) override;
    void OnMouseEnter(float x, float y, int32_t callMove, int32_t callHover) override;
    void OnAttach() override;
    void Draw() override;

    // Makes the texture when there is none: with -1 and -1 each side the smallest power of two
    // from 64 that reaches 0.8 of the control's size in pixels, within the device's largest
    // texture; then draws the map into it.
    void CreateTexture(int32_t width, int32_t height);
    // Draws the map into the texture; with a target, into those 256 x 256 pixels instead.
    void RenderMap(uint32_t* thumbnail);
    // The map cell under a screen point.
    void ScreenToMap(float x, float y, float& cellX, float& cellY) const;

    // The route view: the bounds of the track with their margins, the zoom limits, and the view
    // rectangle and texture window of a frame.
    void UpdateRouteBounds();
    void UpdateView();
    // The station (or, with Ctrl, the track piece) nearest the cell; 0 and 0 when none is in
    // reach.
    void PickAt(float cellX, float cellY, bool ctrl, int32_t& station, int32_t& piece) const;

    bool IsRouteStyle() const { return (record.style & (kMapStyleTrainRoute | kMapStyleBuyRoute)) != 0; }
    bool IsMarkerStyle() const { return (record.style & kMapStyleCityMarker) != 0; }
    bool IsTerritoryStyle() const { return (record.style & kMapStyleTerritories) != 0; }

    uint8_t GetRecordByte() const { return mRecordByte; }
    Texture* GetTexture() const { return mTexture; }
    int32_t GetTextureWidth() const { return mTextureWidth; }
    int32_t GetTextureHeight() const { return mTextureHeight; }
    const MapCellRect& GetContentBounds() const { return mContentBounds; }
    const MapCellRect& GetViewRect() const { return mViewRect; }
    float GetZoom() const { return mZoom; }
    float GetMinZoom() const { return mMinZoom; }
    float GetMaxZoom() const { return mMaxZoom; }
    int32_t GetViewCenterX() const { return mViewCenter[0]; }
    int32_t GetViewCenterY() const { return mViewCenter[1]; }
    int32_t GetViewSpan() const;
    const float* GetTextureWindow() const { return mTextureWindow; }
    const MapOverviewRect& GetMapRect() const { return mMapRect; }
    int32_t GetHoveredStation() const { return mHoveredStation; }
    int32_t GetHoveredPiece() const { return mHoveredPiece; }
    int32_t GetHoveredTerritory() const { return mHoveredTerritory; }
    void SetHoveredTerritory(int32_t id) { mHoveredTerritory = id; }
    int32_t GetMarkedCity() const { return mMarkedCity; }
    void SetMarkedCity(int32_t id) { mMarkedCity = id; }
    int32_t GetMinimumSpan() const { return mMinimumSpan; }

private:
    void InitFields();
    MapOverviewRequest MakeRequest(int32_t height, int32_t trackOnly) const;
    void RenderTexture(int32_t trackOnly);
    void Redraw(int32_t trackOnly);
    void ComputeZoomLimits();
    // The minimap press: the camera follows the pointer until the left button is released.
    void TrackCameraWhilePressed(const UIEvent& press);
    // A press on a route view adds the station or piece under it to the route.
    void AddStopAt(float x, float y);
    void DrawViewFootprint() const;
    void DrawRoute() const;
    void DrawCityMarker() const;
    // The screen point of a map cell, by the style's mapping.
    void MapToScreen(float cellX, float cellY, float& x, float& y) const;

    uint8_t mRecordByte = 0;
    int32_t mTextureWidth = 0, mTextureHeight = 0;
    Texture* mTexture = nullptr;
    ImageBag* mRouteBag = nullptr;
    MapCellRect mContentBounds = {0, 0, 10, 10};
    MapCellRect mViewRect = {0, 0, 10, 10};
    float mMaxZoom = 1.0f, mMinZoom = 1.0f, mZoom = 1.0f;
    int32_t mViewCenter[2] = {5, 5};
    int32_t mBaseCenter[2] = {5, 5};
    float mTextureWindow[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    MapOverviewRect mMapRect;
    int32_t mHoveredStation = 0;
    int32_t mHoveredPiece = 0;
    int32_t mHoveredTerritory = 0;
    int32_t mMarkedCity = 0;
    int32_t mMinimumSpan = 10;
};

// Fills the layout reader's slot for type 4096 with the map overview.
void RegisterMapOverviewControl();
