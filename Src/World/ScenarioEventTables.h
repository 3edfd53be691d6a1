#pragma once
// The fixed tables of scenario-event condition variables and effects.

#include <cstdint>

// Each row's display name becomes the language text whose number the row holds.
void FillScenarioEventDisplayNames();

// The rows the type loaders name after their types (the name given translated): the two effects
// and the twelve condition variables of a cargo (ids up to 70), the effect of an industry class
// (ids up to 110), the two effects of a locomotive type (ids up to 100).
void NameCargoEventRows(int32_t cargoId, const char* cargoName);
void NameIndustryEventRow(int32_t classId, const char* className);
void NameLocomotiveEventRows(int32_t typeId, const char* displayName);
