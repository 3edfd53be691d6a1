#pragma once
// The cargo-flow selection the game session keeps: the station and the cargo whose flow the
// graph area shows, both -1 while none is chosen.

#include <cstdint>

void SetCargoFlowSelection(int32_t stationId, int32_t cargoId);
void ClearCargoFlowSelection();
// False while none is chosen.
bool GetCargoFlowSelection(int32_t& stationId, int32_t& cargoId);
