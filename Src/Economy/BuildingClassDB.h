#pragma once
// The building classes (gptBuildingClassDB): fixed 1992-byte records filled from the ".bca" files of
// ".\Data\BuildingTypes\", with one sorted order. Not saved.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

constexpr uint8_t kBuildingCategoryIndustry = 2;

#pragma pack(push, 1)
struct BuildingClass {
    int32_t version;
    char name[30];
    uint8_t fileFields[16];
    uint8_t category; // 2 industry
    uint8_t rest[1941];
};
#pragma pack(pop)
static_assert(sizeof(BuildingClass) == 1992);

class BuildingClassDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 1992;

    BuildingClassDB();

    BuildingClass* GetClass(int32_t id) const { return static_cast<BuildingClass*>(GetById(id)); }
    // The first class whose name equals the name, ignoring case; 0 when none.
    int32_t FindIdByName(const char* name);

    // Recomputes the derived recipe data of every class.
    void RefreshAllClasses();
    // Every class's available flag from the session's building availability; the class count.
    int32_t UpdateAvailability();
    // Rebuilds the port and warehouse classes from the session's port records.
    int32_t RebuildPortClasses();
};

extern BuildingClassDB* gptBuildingClassDB;
