/*
 * Bounds-checks the territory id, then hands out a pointer into the company's own array.
 */
#include "Economy/CompanyTerritoryStats.h"

CompanyTerritoryStats* GetCompanyTerritoryStats(Company& company, int32_t territoryId)
{
    if (territoryId < 0 || territoryId >= kCompanyTerritoryBlocks)
        return nullptr;
    return &company.territories[territoryId];
}
