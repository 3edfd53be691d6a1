#pragma once
// The locomotive types (gptLocomotiveTypeDB): fixed 173-byte records filled from
// "Data/EngineTypes/*.lco", with one sorted order. Not saved.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

#pragma pack(push, 1)
struct LocomotiveType {
    int32_t version;
    char name[30];
    float topSpeed;
    uint8_t rest[135];

    // The model name of its engine type, or null.
    const char* GetModelName() const;
    // Whether the type may be used now, generally or (with ids) by that company and player.
    int32_t IsAvailableTo(int32_t companyId, int32_t playerId) const;
};
#pragma pack(pop)
static_assert(sizeof(LocomotiveType) == 173);

class LocomotiveTypeDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 173;

    LocomotiveTypeDB();

    LocomotiveType* GetType(int32_t id) const { return static_cast<LocomotiveType*>(GetById(id)); }
    // The id of the type whose name equals the name, ignoring case; 0 when none.
    int32_t FindIdByName(const char* name);
    // The available flags from the session's locomotive availability, then the speed scale.
    void UpdateAvailability();
};

extern LocomotiveTypeDB* gptLocomotiveTypeDB;
