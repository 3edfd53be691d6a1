#pragma once
// The locomotive types (gptLocomotiveTypeDB): one `LocomotiveType` per ".lco" file of
// "Data/EngineTypes/", in the folder's listing order, with one sorted order; built after the engine
// types when a game is created, not saved.

#include "Economy/LocomotiveType.h"
#include "Engine/Core/FlexArray.h"

#include <cstdint>

class EngineTypeDB;

class LocomotiveTypeDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = int32_t(sizeof(LocomotiveType));
    static constexpr int32_t kLastEventTypeId = 100;

    // Reads every ".lco" file against the engine types (LoadAll), then the availability.
    LocomotiveTypeDB();

    LocomotiveType* GetType(int32_t id) const { return static_cast<LocomotiveType*>(GetById(id)); }
    LocomotiveType* GetTypeAt(int32_t n) { return static_cast<LocomotiveType*>(GetRecordAt(n)); }

    // Each file: the tender and engine weights, the type added, its scenario-effect rows.
    void LoadAll(EngineTypeDB* engines);
    // Links the engine type of the name and the tender of the tender name (a missing one ends the
    // program, texts 437 and 438, and nothing is added) and adds the type; its id.
    int32_t AddType(LocomotiveType& type, EngineTypeDB* engines);
    // The first type whose name or tender name equals the name, ignoring case; 0 when none.
    int32_t FindIdByName(const char* name);
    // Region-matching types enter the session's availability list; each type's available flag
    // from the list; then the session's speed scale. Nothing without a session or when called
    // from inside itself.
    void UpdateAvailability();
    // The type best suited to the current year (no electric one): 1 when none qualifies and type 1
    // exists, else 0.
    int32_t FindClosestAvailable();

private:
    int32_t mUpdating = 0;
};

extern LocomotiveTypeDB* gptLocomotiveTypeDB;
