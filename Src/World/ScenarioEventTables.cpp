// Stand-in: the tables come with the scenario events, and with them the rows the type loaders name.
#include "World/ScenarioEventTables.h"

void FillScenarioEventDisplayNames() {}

void NameCargoEventRows(int32_t, const char*) {}

void NameIndustryEventRow(int32_t, const char*) {}

void NameLocomotiveEventRows(int32_t, const char*) {}
