#pragma once
// The world map of a running game (gptGameMap): the game's view of the terrain. Over the terrain's
// W x H cells it lays a game grid of (W - 1) x (H - 1) cells, four sub-cells a cell side with three
// occupancy bitmaps, one territory byte per cell, one status byte per vertex, and one economy zone
// and one cluster record per block of 4 x 4 cells. It owns the map-level databases (cities,
// buildings, stations, micro loads, rail cars, track, track lines, territories, scenario events)
// and the game camera, and makes and frees them with itself. Main thread only.
//
// Every array is row-major (index = y x width + x). The queries expect cells inside the grid
// unless they say otherwise; callers clamp with ClampCellRect, ClampVertexRect or IsPositionInside.

#include "Engine/Scene/Ground.h"
#include "World/EconomyZone.h"

#include <cstdint>
#include <vector>

struct ExactStreamReads;
struct GridLabel;
struct Territory;

#pragma pack(push, 1)
// Per block of 4 x 4 cells: the city the editor painted the zone for, the city whose radius covers
// it, and the ambient sound kind painted there. Saved as it is held.
struct ClusterRecord {
    uint8_t regionCity;    // 1..24, 1 at allocation
    uint16_t coveringCity; // 0 none; written by the cities' zone assignment
    uint8_t soundKind;
};
#pragma pack(pop)
static_assert(sizeof(ClusterRecord) == 4);

class WorldMap : public Ground {
public:
    // The block's version word and tags.
    static constexpr int32_t kBlockVersion = 12002;
    // Occupancy layers of SetSubCellBlocked / IsSubCellBlocked.
    enum : int32_t { kLayersAandB = 0, kLayerB = 1, kLayerA = 2, kLayerCityBlocking = 3 };
    // Territory byte: bits 3-7 the territory id, bits 0-2 occupancy flags of the buildings and track.
    static constexpr uint8_t kTerritoryFlagMask = 0x07;
    static constexpr int32_t kTerritoryShift = 3;
    static constexpr int32_t kMaxTerritoryId = 31;
    // Vertex layer byte: bit 0 pinned, bits 1-5 the regrowth counter, bits 6-7 kept.
    static constexpr uint8_t kPinnedBit = 0x01;
    static constexpr uint8_t kRegrowthMask = 0x3E;
    static constexpr int32_t kRegrowthDone = 30;

    struct FromStream {};

    // A new map over a new flat terrain of W x H cells, with the colour map of the image (or the
    // default colour without one).
    WorldMap(int32_t sizeX, int32_t sizeY, const char* colorMapName = nullptr);
    // A map read from a saved game's world-map block; GetLoadResult says whether it was read.
    WorldMap(FromStream, int32_t slot, const char* colorMapName);
    ~WorldMap() override;

    // The terrain's overrides.
    void OnCellsChanged(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
    int32_t GetTreeInstance(int32_t cellX, int32_t cellY, int32_t n, int32_t treeType, float* x, float* z,
                            ModelInstance** model, uint8_t* flag) override;
    void Resize(int32_t sizeX, int32_t sizeY) override;
    void GetOverlayText(float x, float y, float depth, int32_t cellX, int32_t cellY) override;

    // ---- State and lifecycle.
    void ResetFields();
    void CreateForNewMap(int32_t sizeX, int32_t sizeY, const char* colorMapName);
    void CreateDatabases(int32_t cellsX, int32_t cellsY);
    // The grid sizes from the terrain, the track database and every array, made once.
    void AllocateArrays();
    void FreeArrays();
    // Everything the map made, the terrain included; nothing before the databases were made.
    void FreeAll();
    int32_t AreArraysAllocated() const { return mArraysAllocated; }

    // ---- Grid sizes.
    int32_t GetCellsX() const { return mCellsX; }
    int32_t GetCellsY() const { return mCellsY; }
    int32_t GetZonesX() const { return mZonesX; }
    int32_t GetZonesY() const { return mZonesY; }
    int32_t GetClustersX() const { return mClustersX; }
    int32_t GetClustersY() const { return mClustersY; }
    int32_t GetSubCellsX() const { return mSubCellsX; }
    int32_t GetSubCellsY() const { return mSubCellsY; }
    int32_t GetBitmapBytes() const { return (mSubCellsX * mSubCellsY + 7) / 8; }
    // The sub-cell occupancy bitmap of the buildings and track (layer A), GetBitmapBytes long.
    const uint8_t* GetSubCellBitmap() const { return mBitmapA; }
    int32_t GetLandCellCount() const { return mLandCells; }
    int32_t GetVertexCount() const { return (mSizeX + 1) * (mSizeY + 1); }

    // ---- Arrays (null before they are allocated).
    uint8_t* GetTerritoryBytes() { return mTerritoryBytes; }
    uint8_t* GetVertexLayer() { return mVertexLayer; }
    // The economy zone (zx, zy), or null outside the zone grid.
    EconomyZone* GetEconomyZone(int32_t zoneX, int32_t zoneY);
    EconomyZone* GetZoneAt(int32_t index) { return index >= 0 && index < mZonesX * mZonesY ? &mZones[index] : nullptr; }
    // The cluster (zx, zy), or null outside the cluster grid.
    ClusterRecord* GetCluster(int32_t zoneX, int32_t zoneY);
    int32_t IsZoneReassignmentPending() const { return mZoneReassignmentPending; }
    void SetZoneReassignmentPending(int32_t pending) { mZoneReassignmentPending = pending; }
    int32_t IsTerrainUpdateSuspended() const { return mTerrainUpdateSuspended; }
    void SetTerrainUpdateSuspended(int32_t suspended) { mTerrainUpdateSuspended = suspended; }

    // ---- Cells (WorldMapCells.cpp).
    int32_t IsPositionInside(float x, float y) const;
    // The ground height at a point given in cells: GetHeightAt(x × 92, y × 92).
    float GetHeightAtCell(float x, float y) const;
    float GetVertexHeight(int32_t x, int32_t y) const;
    // GetVertexHeight and IsBuildingVertex of `count` vertices along a row from (x, y).
    void ReadVertexRow(int32_t x, int32_t y, int32_t count, float* heights, uint8_t* marked) const;
    // 1 for a sub-cell outside the grid; else the layer's bit (layers 0..3, any other layer 0).
    int32_t IsSubCellBlocked(int32_t sx, int32_t sy, int32_t kind) const;
    // IsSubCellBlocked of up to 32 sub-cells along a row from (sx, sy), sub-cell sx + n in bit n.
    uint32_t GetSubCellRowBits(int32_t sx, int32_t sy, int32_t count, int32_t kind) const;
    void SetSubCellBlocked(int32_t sx, int32_t sy, int32_t set, int32_t kind, int32_t refresh);
    // The four quadrant bits of the cell's tree state: set where bitmap A or B occupies the
    // quadrant or the sub-cells around it.
    void RefreshTreeQuadrants(int32_t x, int32_t y);
    int32_t GetTerritoryIdAt(float x, float y) const;
    void SetTerritoryIdAt(int32_t x, int32_t y, int32_t territoryId);
    Territory* GetTerritoryRecordAt(float x, float y) const;
    Territory* GetTerritoryAt(float x, float y) const;
    int32_t GetOwningTerritoryIdAt(float x, float y) const;
    int32_t GetCityOfZone(int32_t zoneX, int32_t zoneY);
    int32_t GetCityAtCell(int32_t x, int32_t y) { return GetCityOfZone(x / 4, y / 4); }
    int32_t GetStyleAtPoint(float x, float y);
    int32_t ClampCellRect(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;
    int32_t ClampVertexRect(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;
    void SetCoarseMaskByte(int32_t x, int32_t y, uint8_t value);
    // Sets or clears occupancy bits (kTerritoryFlagMask) of the cell byte at a point in cells.
    void SetCellOccupancyBits(float x, float y, uint8_t bits, int32_t set);
    // Bit 0 of the cell byte: building parts stand on the cell.
    bool CellHasBuildingParts(int32_t x, int32_t y) const;
    int32_t GetCellAuxCode(int32_t x, int32_t y) const;
    void SetCellAuxCode(int32_t x, int32_t y, int32_t code);
    int32_t GetFlowX(int32_t x, int32_t y) const;
    int32_t GetFlowZ(int32_t x, int32_t y) const;
    void SetFlowX(int32_t x, int32_t y, int32_t value);
    void SetFlowZ(int32_t x, int32_t y, int32_t value);
    // The tree kind 0..27 and stage 0..6 of a cell's tree type byte (kind × 7 + stage).
    int32_t GetTreeStage(int32_t x, int32_t y);
    void SetTreeStage(int32_t x, int32_t y, int32_t stage);
    int32_t GetTreeKind(int32_t x, int32_t y);
    void SetTreeKind(int32_t x, int32_t y, int32_t kind);
    int32_t AreTreeTypesLoaded() const { return mTreeTypesLoaded; }
    int32_t GetTreeTypeCount() const { return mTreeTypeCount; }
    int32_t GetLabelHeight(int32_t x, int32_t y) const;
    // The mean step between neighbouring heights along the rows, / 15; computed once.
    float GetTerrainRoughness();

    // ---- Terrain brushes (WorldMapTerrainEditing.cpp): positions in cells (vertices for the
    // height brushes), radii in cells; the weight falls off from 1 at the centre to 0 at the radius.
    // Brings the terrain's derived data and what stands on the ground up to date after a change.
    void UpdateTerrainRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void SetVertexHeight(int32_t x, int32_t y, float height, int32_t update);
    // The vertex moves halfway toward the mean of its four neighbours (vertices inside the map's
    // border only; a building's vertex keeps its height).
    void SmoothVertex(int32_t x, int32_t y);
    // The mark of vertices a building's footprint levelled.
    bool IsBuildingVertex(int32_t x, int32_t y) const { return IsVertexPinned(x, y); }
    void SetBuildingVertex(int32_t x, int32_t y, bool on);
    // Whole heights; with keepLevelWater a brush centred on level water lowers no vertex.
    void RaiseTerrain(int32_t cx, int32_t cy, int32_t r, float amount, int32_t keepLevelWater);
    void LevelTerrain(int32_t cx, int32_t cy, int32_t r, float toCentre, float strength);
    void SmoothTerrain(int32_t cx, int32_t cy, int32_t r, float strength);
    void SmoothDryTerrain(int32_t cx, int32_t cy, int32_t r, int32_t update);
    // Mode 0 scales, 1 exaggerates the heights above the mean, 2 flattens them; capped at 4000.
    void ScaleHeights(float factor, int32_t mode);
    void PaintTrees(float x, float y, float r, int32_t remove, int32_t kind, int32_t stage, float density,
                    int32_t onWater);
    void ShiftTreeStages(float x, float y, float r, float amount);
    void PaintTerritory(float x, float y, float r, int32_t territoryId);
    // The painted region city and the ambient sound kind of the clusters, in zone units; with
    // r = 0 the 3 x 3 clusters around the point.
    void PaintRegionZones(float x, float y, float r, int32_t cityId);
    void PaintAmbientZones(float x, float y, float r, int32_t kind);

    // ---- Detail layers (WorldMapDetailBrushes.cpp): the density 0..1 of layer 0..3 at a vertex.
    float GetDetailDensity(int32_t x, int32_t y, int32_t layer) const;
    // Mode 0 blends toward the values, 1 scatters them by the weights, 2 scales, 3 erases; only
    // vertices off the outer ring change.
    void PaintDetailMaps(int32_t x, int32_t y, float amount, int32_t mode, const float values[4],
                         const float weights[4]);
    // A round brush over the vertices; the stroke mask (a byte per cell, cleared at the start of
    // a stroke) keeps one stroke from painting a vertex twice with the same weight.
    void PaintDetailBrush(float x, float y, float r, float strength, int32_t full, int32_t mode, const float values[4],
                          const float weights[4], uint8_t* strokeMask);

    // ---- Rivers (WorldMapRivers.cpp).
    void AddRiverCell(int32_t x, int32_t y);
    void RemoveRiverCell(int32_t x, int32_t y);
    // The wet bit (bit 9) of every cell of the rectangle: a river cell or one beside it.
    void RefreshWetBits(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Cuts rivers back to one cell wide and marks their ends; 1 when the editor's river start cell
    // was then filled.
    int32_t TidyRivers(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // The flow directions along the river through (x, y), walked depth first in direction order.
    void FillRiverFlow(int32_t x, int32_t y);
    void PropagateRiverFlow(int32_t x, int32_t y, int32_t direction, int32_t reverse);
    int32_t CountRiverNeighbours(int32_t x, int32_t y) const;
    // The cells the last fill reached.
    void GetRiverFillBounds(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;

    // ---- The ground texture (WorldMapGroundTexture.cpp).
    // Repaints the colour map's water alpha (and the first time the water tint) over the cell
    // rectangle, into `buffer` (the whole colour map) or the terrain's own colour map; 0 when
    // the clamped rectangle is empty.
    int32_t RebuildGroundTexture(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t* buffer);
    // The first colour map of a map made from a height picture: water darkened by its depth.
    void RebuildGroundTextureForNewMap();
    // Whether the water tint of this map was applied (reset with the map's fields).
    int32_t IsGroundTextureTinted() const { return mGroundTextureTinted; }
    // A colour map read with its water already tinted (an editor map's) is not tinted again.
    void MarkGroundTextureTinted() { mGroundTextureTinted = 1; }
    // The terrain from the height picture `name` (Ground::ImportHeightMap) and the map prepared
    // around it; the import's result (1 when the picture brought its own colour map).
    int32_t CreateFromImage(const char* name, float scale, float exponent, int32_t radius);

    // ---- Water (WorldMapWater.cpp).
    int32_t IsWaterCell(int32_t x, int32_t y) const;
    // IsWaterCell of up to 32 cells along a row from (x, y), cell x + n in bit n.
    uint32_t GetWaterCellRowBits(int32_t x, int32_t y, int32_t count) const;
    int32_t IsWaterOrShore(int32_t x, int32_t y) const;
    int32_t IsWaterNear(int32_t x, int32_t y) const;
    int32_t IsWaterWithin(int32_t x, int32_t y, int32_t n) const;
    int32_t IsRiverbankCell(int32_t x, int32_t y) const;
    float GetWaterLevelNear(int32_t x, int32_t y, int32_t n) const;
    float GetDistanceToLand(float x, float y) const;
    int32_t IsCalmWater(int32_t x, int32_t y) const;
    void SetCalmWater(int32_t x, int32_t y);
    void ClearCalmWater(int32_t x, int32_t y);
    void SetCellWater(int32_t x, int32_t y);
    void SetCellLevelWater(int32_t x, int32_t y);
    void ClearCellWater(int32_t x, int32_t y);
    int32_t CountLandCells();

    // ---- Zones (WorldMapZones.cpp).
    void LinkEconomyZones();
    void RefreshZoneWaterFlags();
    void MarkCityZones();
    void RecomputeZoneLinks();
    float GetEconomyChecksum(int32_t sparse) const;
    void FreeZones();

    // ---- The periodic steps (WorldMapSteps.cpp).
    void QuarterDayStep();
    void DailyStep();
    void YearTick();
    void InitRegrowthRect();
    void StartRegrowthAtCell(int32_t x, int32_t y);
    void StartRegrowthAround(float x, float y);
    int32_t GetRegrowthCounter(int32_t x, int32_t y) const;
    void SetRegrowthCounter(int32_t x, int32_t y, int32_t counter);
    int32_t GetRegrowthCount() const { return mRegrowth.count; }
    void GetRegrowthRect(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const;

    // ---- The saved block (WorldMapBlock.cpp). Save gives the bytes written; Load gives 4 (the
    // last tag's bytes), or -1 for a damaged block, which leaves the map without arrays and says
    // why in the debug log.
    int32_t Save(int32_t slot, const char* colorMapName);
    int32_t Load(int32_t slot, const char* colorMapName);
    int32_t SaveDetailMaps(int32_t slot);
    int32_t LoadDetailMaps(int32_t slot);
    int32_t GetLoadResult() const { return mLoadResult; }

    // ---- Overlays and the cell information grid (WorldMapOverlays.cpp).
    // Switches to overlay mode 0..48 with its main parameter, second parameter, highlighted
    // station, drawing argument and texel rectangle.
    void SetOverlay(int32_t mode, int32_t cargo, int32_t parameter, int32_t station, const void* argument, int32_t x0,
                    int32_t y0, int32_t x1, int32_t y1);
    void ClearOverlay();
    // Fills the overlay texture for the current mode; null redraws everything. Modes 24, 25, 26,
    // 28, 29 and 44 take a rectangle (four int32) to redraw; 16, 23 and 30 read their own data.
    void DrawOverlay(const void* argument = nullptr);
    void RedrawOverlayRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void SetOverlayParameter(int32_t value);
    void SetOverlayCargo(int32_t cargo);
    void SetOverlayHighlightBuilding(int32_t stationId);
    void SetGridDisplay(int32_t kind);
    void ClearGridDisplay();
    void EnableDefaultOverlay();
    void DisableDefaultOverlay();
    int32_t IsDefaultOverlayOn() const { return mDefaultOverlay ? 1 : 0; }
    void ShowBuildingsForCargo(int32_t cargo);
    void UpdateOverlayScale();
    uint32_t GetStationSupplyColour(int32_t zoneX, int32_t zoneY, int32_t stationId);
    int32_t GetOverlayModeShown() const { return mMapOverlayMode; }
    // The cargo the overlay shows (0 every cargo).
    int32_t GetOverlayCargo() const { return mOverlayCargo; }
    int32_t GetGridDisplayKind() const { return mGridDisplayKind; }
    // The label of the every-cell grid at a vertex under the editor's height brush: 'X' at full
    // weight, 'o' where the brush still reaches, '.' elsewhere; 0 without a brush.
    char GetBrushGridMark(int32_t x, int32_t y) const;
    int32_t IsGridShown() const { return mGridShown; }
    void GetOverlayScale(float& minimum, float& range) const { minimum = mOverlayScaleMin; range = mOverlayScaleRange; }
    // The colour of texel (j, i) in the current mode, as DrawOverlay writes it.
    uint32_t GetOverlayTexelColour(int32_t j, int32_t i, const void* argument);
    // The label of the cell information grid at the grid point (WorldMapGridLabels.cpp); false
    // where the grid kind shows none.
    bool MakeGridLabel(int32_t cellX, int32_t cellY, GridLabel& label);
    // Above the screen point of the zone of the cell: the zone's supply of the overlay cargo as a
    // stack of cargo icons, with bars for its demand and its buildings' output (with no overlay
    // cargo the total supply, without bars).
    void DrawZoneBars(int32_t cellX, int32_t cellY, float x, float y);
    // The game camera's view changed: the map notes whether the camera is far (eye above 12,000).
    void UpdateCameraFarFlag();
    int32_t IsCameraFar() const { return mCameraFar; }
    // The world-map distance values 0 and 10 (detail channels 4 and 5).
    void SetDistanceValue(int32_t index, float value);
    float GetDistanceValue(int32_t index) const;
    // The terrain values of detail channels 6 and 9.
    void SetTerrainValue(int32_t channel, int32_t value);
    int32_t GetTerrainValue(int32_t channel) const;
    // The terrain detail factor of detail channel 3; a rebuild makes the terrain anew with it.
    float GetTerrainDetailFactor() const { return mTerrainDetailFactor; }
    void SetTerrainDetailFactor(float factor) { mTerrainDetailFactor = factor; }
    void RebuildTerrain();
    // Ground textures of the zones edited in the map editor are refreshed.
    void RefreshEditedGroundTextures();

    int32_t treeThinningLevel = 0; // 0..4, detail channel 13

    // ---- Demolishing (WorldMapDemolish.cpp): the bulldozer's circle at (x, y) of the radius, in
    // cells. Prices what stands in it, checks the rules and tints it red; unless checkOnly, and
    // when allowed, charges the company and removes it all. 1 when allowed; else 0 with the reason
    // in `text` (capacity bytes, empty on success). The cost is also kept for the caller.
    int32_t DemolishArea(float x, float y, float radius, int32_t companyId, int32_t checkOnly, float& cost,
                         char* text, int32_t capacity);
    float GetDemolishCost() const { return mDemolishCost; }

private:
    struct RegrowthRect {
        int32_t minX, minY, maxX, maxY, count;
        // Counts one more regrowing cell and grows the rectangle around it.
        void Add(int32_t x, int32_t y);
    };

    // The tree tables, the tree quadrants, the ambient sounds and the tutorial pointers of the map.
    void LoadTreeTypes();
    void FreeTreeTypes();
    float NeighbourMean(int32_t x, int32_t y) const;
    bool IsVertexPinned(int32_t x, int32_t y) const;
    // What stands on the ground and follows a height change: the cities and the track.
    void ReseatCitiesInRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void ReseatTrackInRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void StartAmbientSounds();
    void StopAmbientSounds();
    void ClearTutorialPointers();
    void DestroyDatabases();
    int32_t TerritoryByteIndex(float x, float y) const;
    // The river fill: the Ctrl exception and the neighbours it walks to.
    bool IsRiverFillExcluded(int32_t x, int32_t y, int32_t nx, int32_t ny) const;
    bool IsRiverFillNeighbour(int32_t x, int32_t y, int32_t d, int32_t& nx, int32_t& ny) const;
    void PaintClusters(float x, float y, float r, int32_t byteIndex, int32_t value);
    // The far-grid counters follow the grid-shown flag while the camera is far.
    void SetGridShown(int32_t shown);
    // The block reader's steps after the terrain; false when the block is damaged.
    bool LoadArrays(ExactStreamReads& in, int32_t version);
    void RefuseBlock(const char* why);
    // The colour pass of the daily regrowth over the fresh cells' window.
    void TintRegrowthColors(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    int32_t mDatabasesCreated = 0;
    EconomyZone* mZones = nullptr;
    ClusterRecord* mClusters = nullptr;
    uint8_t* mTerritoryBytes = nullptr;
    uint8_t* mVertexLayer = nullptr;
    uint8_t* mBitmapA = nullptr;
    uint8_t* mBitmapB = nullptr;
    uint8_t* mCityBlocking = nullptr;
    int32_t mZonesX = 0, mZonesY = 0;
    int32_t mClustersX = 0, mClustersY = 0;
    int32_t mCellsX = 0, mCellsY = 0;
    int32_t mSubCellsX = 0, mSubCellsY = 0;
    int32_t mArraysAllocated = 0;
    int32_t mTreeTypesLoaded = 0;
    int32_t mTreeTypeCount = 0;

    // Overlay state.
    int32_t mGridDisplayKind = 0;
    int32_t mMapOverlayMode = 0;
    int32_t mOverlayCargo = 0;
    int32_t mOverlayParameter = 0;
    int32_t mHighlightedObject = 0;
    int32_t mMapOverlayRect[4] = {-1, -1, -1, -1};
    float mOverlayScaleMin = 0.0f;
    float mOverlayScaleRange = 1.0f;
    int32_t mGridShown = 0;
    int32_t mCameraFar = 0;
    int32_t mGroundTextureTinted = 0;

    int32_t mLandCells = 0;
    int32_t mRiverFill[4] = {};
    int32_t mRiverFillShift = 0;
    int32_t mRiverFillCtrl = 0;
    uint8_t* mRiverVisited = nullptr; // the fill's visited table while it runs
    float mRoughness = 0.0f;
    uint8_t mDefaultOverlay = 0;
    RegrowthRect mRegrowth = {};
    int32_t mZoneReassignmentPending = 1;
    // The zones of the stations, in zone order, gathered anew at each quarter-day step.
    std::vector<int32_t> mStationZones;
    float mDemolishCost = 0.0f;
    // When a demolition last removed a building, plus the pause before trees are cleared again.
    uint32_t mTreeClearAfterMs = 0;
    int32_t mDemolishedBuilding = 0;
    int32_t mTerrainUpdateSuspended = 0;
    int32_t mLoadResult = 0;

    float mDistanceValues[2] = {};
    int32_t mTerrainValues[2] = {};
    float mTerrainDetailFactor = 0;
};

extern WorldMap* gptGameMap;

// Detail layer bytes: 165 steps of density, 165 and above none.
float DetailByteToDensity(uint8_t value);
uint8_t DensityToDetailByte(float density);

// The terrain point under the mouse pointer in cells; 1 when it lies on the map, else 0.
int32_t PickTerrainPoint(float& x, float& y);
// The nearest city that is not a placeholder, by straight-line distance in cells; 0 when none.
int32_t FindNearestCity(int32_t x, int32_t y);
