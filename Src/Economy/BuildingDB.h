#pragma once
// The placed buildings (gpdBuildingDB): variable records, each a whole 993-byte building held on
// the heap by the collection (initial capacity 10, growth 20, no sorted order), with each
// building's live world object kept beside its record. Owned by the world map.

#include "Economy/Building.h"
#include "Engine/Core/FlexArray.h"

#include <cstdint>
#include <vector>

class BuildingObject;

class BuildingDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = int32_t(sizeof(Building));
    // Zone and city chains name buildings by 16-bit ids.
    static constexpr int32_t kMaxBuildingId = 0xFFFF;
    // The tags of the saved block.
    static constexpr int32_t kTagRecords = 14001;
    static constexpr int32_t kTagObjects = 14002;
    static constexpr int32_t kTagEnd = 14003;

    BuildingDB();
    ~BuildingDB() override;
    // Every building through RemoveRecord.
    void ClearAll() override;
    // Building::Destroy, then the record and its world object go (RemoveBuilding).
    void RemoveRecord(int32_t id) override;

    // The building of that id, or null (also for a record too short to be one).
    Building* GetBuilding(int32_t id) const;
    BuildingObject* GetObject(int32_t id) const;
    // Makes the world object of the building (replacing one it had); null when none was made.
    BuildingObject* MakeObject(int32_t id);
    void DestroyObject(int32_t id);

    // A new building of the type at (x, y) in cells; its id, 0 when none could be made (no such
    // type, or no id left that the zone and city chains can name).
    int32_t CreateBuilding(int32_t typeId, float x, float y, float angle, int32_t owner, int32_t state);
    void RemoveBuilding(int32_t id) { RemoveRecord(id); }

    // The saved block (BuildingBlock.cpp): tag 14001, the collection, tag 14002, every building's
    // world object in position order, tag 14003. Load: the bytes read, or -1 for a damaged block
    // (the collection is then empty); a building whose type no longer exists sets MissingType.
    int32_t Save(int32_t slot);
    int32_t Load(int32_t slot);
    bool MissingType() const { return mMissingType; }
    // After every database is loaded: the links to cities and micro loads checked (false when they
    // name missing records or do not end), the footprints restored, every building re-seated.
    bool FinishLoading();

    // A quarter of the buildings run their production step, by the week of the month
    // (q = (day / 7) mod 4: positions q, q + 4, ...).
    void WeekTick();
    // The consistency check of every building while its debug option is on.
    void Validate();

    void RefreshAllTints();
    void HighlightCompanyBuildings(int32_t company);
    void HighlightProfitability();
    void HighlightStationCoverage(int32_t station);
    void DropLoadsSharingStation(int32_t station);

    // The number of buildings of the building class.
    int32_t CountOfClass(int32_t classId);
    // The same, each building counting as the families of its building type, at least 1.
    int32_t CountOfClassWeighted(int32_t classId);
    // Built buildings only.
    int32_t CountTrainStationBuildings();
    int32_t CountStationKind3();
    int32_t CountStationKind4();
    int32_t CountPlainAddOns();

    // Raised while a building is being constructed.
    int32_t constructionCounter = 0;

private:
    bool CheckLoadedRecords();

    std::vector<BuildingObject*> mObjects; // by id
    bool mMissingType = false;
    // Set while a damaged block is dropped: the records go without leaving any list.
    bool mQuiet = false;
};

extern BuildingDB* gpdBuildingDB;

// Sets every building of the cells in the square of the radius around the vertex on the ground
// again (after a height change under them).
void ReseatBuildingsInSquare(int32_t x, int32_t z, int32_t radius);
