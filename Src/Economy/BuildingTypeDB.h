#pragma once
// The building types (gpdBuildingTypeDB): one `BuildingType` per ".bty" file of
// ".\Data\BuildingTypes\", in the folder's listing order, with one sorted order, plus the port and
// warehouse clones. The collection also keeps the footprints of the placed buildings, which (not
// the types) form its block of a saved game.

#include "Economy/BuildingFootprint.h"
#include "Economy/BuildingType.h"
#include "Engine/Core/FlexArray.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// The longest text a placement check gives back, its zero included.
constexpr int32_t kPlacementMessageSize = 256;

// The scratch record of a placement check: what the check found the building would take. Its lists
// are sized by the type, so a footprint of any type the data may hold fits.
struct FootprintDraft {
    int32_t serial = 0;       // the placement serial of the check that prepared it
    int32_t typeId = 0;
    float x = 0.0f, y = 0.0f, angle = 0.0f;
    std::vector<int32_t> subCells; // x | y << 16, bit 31 for kind 4
    int32_t rect[4] = {0, -999999, 0, -999999}; // min x, max x, min y, max y
    float lowest = 0.0f, highest = 0.0f, level = 0.0f, average = 0.0f;
    std::vector<float> heights;    // per cell of the rectangle: the vertex at its low corner
    std::vector<uint8_t> trees;    // per cell of the rectangle: {state and count, type}
    int32_t farmPattern = -1;
    int32_t cropRow = -1;

    void Reset();
    // Reset for a check (or a creation) of the type at the point and heading.
    void Begin(int32_t serialNumber, int32_t type, float atX, float atY, float heading);
    bool IsEmpty() const { return rect[1] < rect[0]; }
    int32_t Width() const { return IsEmpty() ? 0 : rect[1] - rect[0] + 1; }
    int32_t Height() const { return IsEmpty() ? 0 : rect[3] - rect[2] + 1; }
    // The rectangle grows to hold the cell.
    void Include(int32_t cellX, int32_t cellY);
};

class BuildingTypeDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = int32_t(sizeof(BuildingType));
    static constexpr int32_t kPortTypeCount = 12;

    // Reads every type file (ReadAllFiles).
    BuildingTypeDB();
    ~BuildingTypeDB() override;
    // Adds a copy of the type with its class resolved: a class name beginning "port" or
    // "warehouse" becomes "Port00" or "Warehouse00"; a class that does not exist ends the program
    // (text 188), and nothing is added (0).
    int32_t AddRecord(const void* data, int32_t size, int32_t key2, int32_t key3) override;
    // Frees the type's bitmaps, then removes it.
    void RemoveRecord(int32_t id) override;
    // Every type and every footprint.
    void ClearAll() override;

    BuildingType* GetType(int32_t id) const { return static_cast<BuildingType*>(GetById(id)); }
    BuildingType* GetTypeAt(int32_t n) { return static_cast<BuildingType*>(GetRecordAt(n)); }

    void ReadAllFiles();
    // Removes every type and reads the type files again; the footprints stay.
    void Reload();
    // For ports, then warehouses, port numbers 0..11: "Port%02d" / "Warehouse%02d" types copied
    // from the last type of a port (warehouse) class.
    void MakePortClones();

    // The type of that name (ignoring case); a name that does not exist ends the program (text 189).
    int32_t FindIdByName(const char* name);
    // The same, 0 when no type has that name.
    int32_t FindTypeIdByName(const char* name);
    // The type named style + kind ("Tudor" + "StationMed"), 0 when none.
    int32_t FindStationType(int32_t style, int32_t kind);
    // The types of a class (ignoring case) in a region (-1: any region), and the n-th of them
    // (from 1) in position order, 0 when there are fewer.
    int32_t CountTypesOfClass(const char* className, int32_t region);
    int32_t NthTypeOfClass(const char* className, int32_t region, int32_t n);

    // The footprint block of a saved game. Save writes the live footprints by their creation
    // order; Load reads the stored ones as pending, for the buildings to restore after loading.
    // Load's result is the bytes read, -1 for a damaged block (nothing then stays pending).
    int32_t SaveFootprints(int32_t slot);
    int32_t LoadFootprints(int32_t slot);
    // The next pending footprint, or null when every one has been taken.
    const BuildingFootprint* PopPendingFootprint();
    // The building id of the next pending footprint, 0 when none is left.
    int32_t PopPendingBuilding();
    int32_t PeekPendingBuilding() const;
    // The pending footprint lies on the map and its kept heights and trees fit its rectangle.
    bool IsPendingFootprintSound(const BuildingFootprint& footprint) const;
    const BuildingFootprint* PeekPendingFootprint() const { return mNextPending < mPendingCount ? &mPending[mNextPending] : nullptr; }
    int32_t GetPendingCount() const { return mPendingCount; }
    void FreePendingFootprints();
    void SetNextFarmPattern(int32_t pattern) { nextFarmPattern = pattern; }
    // The footprint that owns the cell as farm field, null when none.
    BuildingFootprint* GetFarmOwner(int32_t cellX, int32_t cellY) const;

    // ---- Placement (BuildingPlacement.cpp); cells, radians. The message (at least
    // kPlacementMessageSize bytes) is empty when the type fits; messageKind 1 asks for the short
    // texts. trackPiece -1: none.
    bool CanPlaceBuilding(int32_t typeId, float x, float y, float angle, int32_t company, int32_t ignoreKind4,
                          char* message, int32_t messageKind, int32_t onTrack, int32_t trackPiece, int32_t snap);
    // (dx, dy) of the station attachment point (or attachment point n, or the station point moved
    // 0.9412 cells forward or 0.6878 back along the heading) at the angle; the point itself is
    // (x - dx, y + dy).
    void GetStationOffset(int32_t typeId, float angle, float& dx, float& dy) const;
    void GetStationOffsetShifted(bool forward, int32_t typeId, float angle, float& dx, float& dy) const;
    void GetAttachPointOffset(int32_t typeId, int32_t n, float angle, float& dx, float& dy) const;
    static void RotateOffset(float u, float v, float angle, float& dx, float& dy);
    // A station of the type near (x, y) snapped onto the nearest free plain piece; false when none
    // fits. `station` is the station being moved (0 for a new one).
    bool SnapStationToTrack(int32_t station, int32_t typeId, float x, float y, float angle, float& outX, float& outY,
                            float& outAngle, int32_t& outPiece);
    // The sub-cells the type covers at (x, y, angle), recorded into the current footprint: tested
    // (false when a test fails), marked on the map as well, or only recorded.
    enum RasterMode : int32_t { kRasterTest, kRasterMark, kRasterRecord };
    bool RasterizeFootprint(const BuildingType& type, float x, float y, float angle, int32_t mode, bool ignoreKind4);
    const FootprintDraft& GetCurrentFootprint() const { return mCurrent; }
    int32_t GetPlacementSerial() const { return mPlacementSerial; }

    // ---- Footprints (BuildingFootprintLife.cpp).
    // The footprint of a building made at (x, y): the ground marked, fields planted, terrain
    // levelled, the colour worn, the cell hash joined. Null when none could be made.
    BuildingFootprint* CreateFootprint(int32_t typeId, float x, float y, float angle, int32_t buildingId);
    // The next pending saved footprint taken up by its building; null when none is pending or it
    // belongs to another building.
    BuildingFootprint* RestoreFootprint(int32_t typeId, int32_t buildingId);
    // The land given back and the footprint freed.
    void RemoveFootprint(BuildingFootprint* footprint);
    // Every sub-cell of the footprint cleared from (set again on) the map's building layer.
    void LiftFootprint(const BuildingFootprint& footprint);
    void PutBackFootprint(const BuildingFootprint& footprint);
    // The footprints that list the cell, newest first.
    const std::vector<BuildingFootprint*>* GetCellFootprints(int32_t cellX, int32_t cellY) const;
    BuildingFootprint* GetFootprintAt(int32_t n) const { return n >= 0 && n < GetFootprintCount() ? mFootprints[size_t(n)] : nullptr; }

    // ---- Terrain (BuildingTerrain.cpp).
    // Up to twice the smoothing passes of the settings over the (2r + 1)² square until its heights
    // span at most 110.
    void SmoothAround(int32_t x, int32_t y, int32_t r);
    // Every building of the footprints listed in the cells of the square set on the ground again.
    void ReseatBuildingsIn(int32_t x, int32_t y, int32_t r);
    // The track of the rectangle widened by one cell, within the map, rebuilt.
    void RebuildTrackRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void RebuildTrackAround(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { RebuildTrackRect(x0, y0, x1, y1); }

    // ---- Farms (BuildingFarmFields.cpp).
    // A farm pattern for the current footprint's rectangle (the preset one first); false when none
    // fits or the crop is unknown.
    bool ChooseFarmPattern(const BuildingType& type);
    bool FarmPatternFits(int32_t pattern) const;
    // Whether pattern cell (col, row) is a field.
    static bool IsFarmPatternField(int32_t pattern, int32_t col, int32_t row);
    // The vegetation row whose first plant is the crop, -1 when none.
    static int32_t FindCropRow(const char* cropName);

    // A copy of the footprint joins the live ones with the next creation serial; the copy.
    BuildingFootprint* AddFootprint(const BuildingFootprint& footprint);
    int32_t GetFootprintCount() const { return int32_t(mFootprints.size()); }
    void FreeFootprints();

    int32_t restoreTerrain = 1;
    int32_t automaticPlacement = 0; // set while city growth places buildings
    int32_t cityPlacementCounter = 0; // raised while a city places its buildings
    float lowestHeight = 999999.0f;  // seen by the smoothing around a footprint
    float highestHeight = -999999.0f;
    int32_t nextFarmPattern = -1;    // -1: choose

private:
    // The steps of the placement check and of the footprint's creation.
    bool CheckAreaAndFarm(const BuildingType& type, int32_t& text);
    bool CheckHeights(bool force, bool farm, int32_t& text);
    bool ApplyTerrainCheck(const BuildingType& type, int32_t& text);
    void ApplyTerrainLevel(const BuildingType& type, bool withFarm);
    void SaveTrees();
    void MarkSubCells();
    void PlantFarmFields(BuildingFootprint& footprint);
    void TintGroundPatch(BuildingFootprint& footprint);
    void RestoreGroundPatch(const BuildingFootprint& footprint);
    void InsertInCellHash(BuildingFootprint* footprint, std::vector<uint32_t>& sharedCells);
    void RemoveFromCellHash(BuildingFootprint* footprint);
    void RelevelNeighbours(const std::vector<uint32_t>& sharedCells, const BuildingFootprint& footprint);
    void MarkFootprintVertices(const BuildingFootprint& footprint);
    void ClearKind4SubCell(int32_t code, const BuildingFootprint& leaving);
    bool IsTerrainChangeBlocked() const;
    void SetFarmOwner(int32_t cellX, int32_t cellY, BuildingFootprint* footprint);
    // Every field cell the farm owns given back to no owner.
    void ReleaseFarmFields(const BuildingFootprint& footprint);
    // The farm-owner table, made (empty, one entry per cell) on the first need.
    void EnsureFarmOwners();
    void ReleaseFootprintRecord(BuildingFootprint* footprint);

    // The target columns of the type last rasterized at angle 0, per type sub-row, made for each
    // pair of row and column splits of its point as they come (BuildingRaster.cpp).
    struct AlignedCover {
        const BuildingType* type = nullptr; // forgotten when a type goes
        const uint8_t* bitmaps[kOccupancyKinds] = {};
        uint32_t made = 0;           // a bit per split pair: row split x 5 + column split
        std::vector<uint32_t> rows;  // [split pair][kind][type sub-row][row part]
    };
    const uint32_t* AlignedCoverRows(const BuildingType& type, int32_t rowSplit, int32_t columnSplit);

    FootprintDraft mCurrent;
    AlignedCover mAlignedCover;
    // The height check's reads of the rectangle's vertices, kept for the next check.
    std::vector<float> mHeightScratch;
    std::vector<uint8_t> mMarkScratch;
    int32_t mPlacementSerial = 0;
    std::unordered_map<uint32_t, std::vector<BuildingFootprint*>> mCellHash; // y << 16 | x, newest first
    std::vector<BuildingFootprint*> mFarmOwners; // per map cell, made on the first planting
    int32_t mFarmOwnersX = 0, mFarmOwnersY = 0;

    std::vector<BuildingFootprint*> mFootprints; // live, by creation serial
    int32_t mNextSerial = 1;
    BuildingFootprint* mPending = nullptr;
    int32_t mPendingCount = 0;
    int32_t mNextPending = 0;
};

extern BuildingTypeDB* gpdBuildingTypeDB;
