/*
 * Holds one station and cargo pair for the whole program. The getter fills both outputs even when
 * it returns false.
 */
#include "World/CargoFlowSelection.h"

namespace {

int32_t gStation = -1;
int32_t gCargo = -1;

} // namespace

void SetCargoFlowSelection(int32_t stationId, int32_t cargoId)
{
    gStation = stationId;
    gCargo = cargoId;
}

void ClearCargoFlowSelection()
{
    gStation = gCargo = -1;
}

bool GetCargoFlowSelection(int32_t& stationId, int32_t& cargoId)
{
    stationId = gStation;
    cargoId = gCargo;
    return gStation >= 0 && gCargo >= 0;
}
