#pragma once
// A company's figures for one territory, by territory id: the block of the company record the
// territories' delivery bookkeeping credits.

#include "Economy/Company.h"

#include <cstdint>

// The company's block for the territory id, or null for an id outside 0..24.
CompanyTerritoryStats* GetCompanyTerritoryStats(Company& company, int32_t territoryId);
