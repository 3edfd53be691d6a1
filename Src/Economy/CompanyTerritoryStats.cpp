#include "Economy/CompanyTerritoryStats.h"

#include "Economy/CompanyDB.h"

static_assert(kCompanyTerritoryStatsOffset + kCompanyTerritoryBlocks * int32_t(sizeof(CompanyTerritoryStats)) <=
              CompanyDB::kRecordSize);

CompanyTerritoryStats* GetCompanyTerritoryStats(Company& company, int32_t territoryId)
{
    if (territoryId < 0 || territoryId >= kCompanyTerritoryBlocks)
        return nullptr;
    auto* record = reinterpret_cast<uint8_t*>(&company);
    return reinterpret_cast<CompanyTerritoryStats*>(record + kCompanyTerritoryStatsOffset +
                                                    size_t(territoryId) * sizeof(CompanyTerritoryStats));
}
