#pragma once
// The building types (gpdBuildingTypeDB): one `BuildingType` per ".bty" file of
// ".\Data\BuildingTypes\", in the folder's listing order, with one sorted order, plus the port and
// warehouse clones. The collection also keeps the footprints of the placed buildings, which (not
// the types) form its block of a saved game.

#include "Economy/BuildingFootprint.h"
#include "Economy/BuildingType.h"
#include "Engine/Core/FlexArray.h"

#include <cstdint>
#include <vector>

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
    int32_t GetPendingCount() const { return mPendingCount; }
    void FreePendingFootprints();
    void SetNextFarmPattern(int32_t pattern) { nextFarmPattern = pattern; }
    // The building whose farm field covers the cell, 0 when none.
    int32_t GetFarmOwner(int32_t cellX, int32_t cellY);

    // A copy of the footprint joins the live ones with the next creation serial; the copy.
    BuildingFootprint* AddFootprint(const BuildingFootprint& footprint);
    int32_t GetFootprintCount() const { return int32_t(mFootprints.size()); }
    void FreeFootprints();

    int32_t restoreTerrain = 1;
    int32_t automaticPlacement = 0; // set while city growth places buildings
    float lowestHeight = 999999.0f;  // seen by the smoothing around a footprint
    float highestHeight = -999999.0f;
    int32_t nextFarmPattern = -1;    // -1: choose

private:
    int32_t FindTypeIdByName(const char* name);

    std::vector<BuildingFootprint*> mFootprints; // live, by creation serial
    int32_t mNextSerial = 1;
    BuildingFootprint* mPending = nullptr;
    int32_t mPendingCount = 0;
    int32_t mNextPending = 0;
};

extern BuildingTypeDB* gpdBuildingTypeDB;
