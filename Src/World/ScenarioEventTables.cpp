// Stand-in: the tables come with the scenario events.
#include "World/ScenarioEventTables.h"

void FillScenarioEventDisplayNames() {}
