/*
 * Gives the cargo page request an empty body, ignoring the cargo.
 */
#include "Interface/OverviewCargo.h"

void ShowCargoInOverview(int32_t) {}
