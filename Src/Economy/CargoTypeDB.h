#pragma once
// The cargo types of the running game (gpdCargoTypeDB): fixed 208-byte records filled from
// ".\Data\CargoTypes\", with one sorted order.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

#pragma pack(push, 1)
struct CargoType {
    int32_t version;
    char name[20];
    uint8_t rest[184];
};
#pragma pack(pop)
static_assert(sizeof(CargoType) == 208);

class CargoTypeDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 208;

    CargoTypeDB();

    CargoType* GetType(int32_t id) const { return static_cast<CargoType*>(GetById(id)); }
    // The cargo type at position n of the collection, or null.
    CargoType* GetTypeAt(int32_t n) { return static_cast<CargoType*>(GetRecordAt(n)); }
    // The id of the cargo type of that name, ignoring case; 0 when there is none.
    int32_t FindIdByName(const char* name);

    // Recounts which of the 53 cargo slots exist, are in use and are available.
    void RefreshAvailability();
    // The zone averages of every cargo type (all set) or of the sixth matching the month.
    void UpdateZoneAverages(int32_t all);
};

extern CargoTypeDB* gpdCargoTypeDB;
