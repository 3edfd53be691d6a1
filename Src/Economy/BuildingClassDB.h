#pragma once
// The building classes (gptBuildingClassDB): one `BuildingClass` per ".bca" file of
// ".\Data\BuildingTypes\", in the folder's listing order, with one sorted order, plus the port and
// warehouse classes made per session from the scenario's port records. Not saved.

#include "Economy/BuildingClass.h"
#include "Engine/Core/FlexArray.h"

#include <cstdint>

class BuildingClassDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = int32_t(sizeof(BuildingClass));
    static constexpr int32_t kPortClassCount = 12;
    static constexpr int32_t kLastEventClassId = 110;

    // Reads every class file (ReadAllFiles).
    BuildingClassDB();
    ~BuildingClassDB() override;
    // Frees the class's recipes and lists, then removes it.
    void RemoveRecord(int32_t id) override;

    BuildingClass* GetClass(int32_t id) const { return static_cast<BuildingClass*>(GetById(id)); }
    BuildingClass* GetClassAt(int32_t n) { return static_cast<BuildingClass*>(GetRecordAt(n)); }
    // The first class whose name equals the name, ignoring case; 0 (null) when none.
    int32_t FindIdByName(const char* name);
    BuildingClass* FindByName(const char* name) { return GetClass(FindIdByName(name)); }

    // Every ".bca" file, then the port and warehouse clones, city limits, the commercial weight
    // sums, the scenario-event rows of the industries and the availability.
    void ReadAllFiles();
    // The input lists of every class (yearly, when a game starts and after loading).
    void RefreshAllClasses();
    // Ports, warehouses and every class that is no industry are available; an industry when the
    // session's building availability names it. Then the cargo usage. The class count (0 without a
    // session, when nothing changes).
    int32_t UpdateAvailability();
    // For ports, then warehouses, port numbers 0..11: "Port%02d" / "Warehouse%02d" copied from the
    // last class of its kind, with the recipes and capacity of the session's port record.
    void MakePortClones();
    void UpdateAllCityLimits();
    // The name of a commercial class drawn by weight for a city size (synchronised generator);
    // "Commercial" when the draw finds none.
    const char* PickCommercialClass(float citySize);
    int32_t GetCommercialWeightSum(int32_t column) const;

private:
    void MakePortClone(int32_t number, bool warehouse);

    int32_t mCommercialWeightSums[kCitySizeClassCount] = {};
};

extern BuildingClassDB* gptBuildingClassDB;
