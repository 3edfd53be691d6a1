#pragma once
// The cargo types of the running game (gpdCargoTypeDB): one 208-byte `CargoType` per ".cty" file of
// ".\Data\CargoTypes\", the ids following the sorted file names, with one sorted order. At most 52
// exist. Saved whole with every game (tags 27001, 27002). Besides the records it keeps the ids of
// the special cargos and, per cargo id, the special kind and the in-use and available flags.

#include "Economy/CargoType.h"
#include "Engine/Core/FlexArray.h"

#include <cstdint>

class BuildingClassDB;

class CargoTypeDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 208;
    static constexpr int32_t kMaxTypes = 52;
    static constexpr size_t kMaxFileNames = 499;
    static constexpr size_t kMaxFileNameLength = 200;
    static constexpr int32_t kLastEventCargoId = 70;
    static constexpr int32_t kSaveTagStart = 27001;
    static constexpr int32_t kSaveTagEnd = 27002;

    // Reads the type files, then the availability.
    CargoTypeDB();

    CargoType* GetType(int32_t id) const { return static_cast<CargoType*>(GetById(id)); }
    // The cargo type at position n of the collection, or null.
    CargoType* GetTypeAt(int32_t n) { return static_cast<CargoType*>(GetRecordAt(n)); }
    // The id of the cargo type of that name, ignoring case; 0 when there is none.
    int32_t FindIdByName(const char* name);

    // Every ".cty" file in the order of the sorted names, then the special ids and the cargo usage.
    void ReadTypeFiles();
    // Every record removed and the files read again, then the availability.
    void Reload();
    // The cargo block of a saved game; Load gives the bytes read (-1 for a damaged block).
    int32_t Save(int32_t slot);
    int32_t Load(int32_t slot);

    // Recounts which cargo ids exist, are in use and are available.
    void RefreshAvailability();
    // The zone averages of every cargo type (all set) or of the sixth matching the month.
    void UpdateZoneAverages(int32_t all);
    // Which cargo types the available industries of the classes (null: nothing happens) make, and
    // the special ones, are in use; then the availability.
    void UpdateCargoUsage(BuildingClassDB* classes);

    // The special cargos' ids: 0 when absent in the 16-bit form the reader keeps, -1 in the other.
    uint16_t GetPassengerId16() const { return mPassengerId16; }
    uint16_t GetMailId16() const { return mMailId16; }
    uint16_t GetTroopId16() const { return mTroopId16; }
    int32_t GetPassengerId() const { return mPassengerId; }
    int32_t GetMailId() const { return mMailId; }
    int32_t GetTroopId() const { return mTroopId; }
    // kSpecialPassengers, kSpecialMail, kSpecialTroops or kNotSpecial.
    int32_t GetSpecialKind(int32_t id) const;
    int32_t IsIdAvailable(int32_t id) const { return IsSlot(id) ? mAvailable[id] : 0; }
    int32_t IsIdInUse(int32_t id) const { return IsSlot(id) ? mInUse[id] : 0; }
    int32_t GetAvailableCount() const { return mAvailableCount; }
    int32_t GetInUseCount() const { return mInUseCount; }

private:
    static bool IsSlot(int32_t id) { return id >= 0 && id < kCargoSlotCount; }
    // The 32-bit special ids and every id's kind from the records.
    void TakeSpecialIds();

    uint16_t mPassengerId16 = 0;
    uint16_t mMailId16 = 0;
    uint16_t mTroopId16 = 0;
    int32_t mPassengerId = -1;
    int32_t mMailId = -1;
    int32_t mTroopId = -1;
    int32_t mSpecialKind[kCargoSlotCount] = {};
    int32_t mAvailable[kCargoSlotCount] = {};
    int32_t mInUse[kCargoSlotCount] = {};
    int32_t mAvailableCount = 0;
    int32_t mInUseCount = 0;
};

extern CargoTypeDB* gpdCargoTypeDB;
