#pragma once
// A company's tallies for one territory: 25 blocks of 909 bytes inside the company record, one per
// territory id 0..24, credited by the territories' delivery bookkeeping and rolled yearly.

#include "World/GameSessionBlock.h"

#include <cstddef>
#include <cstdint>

struct Company;

#pragma pack(push, 1)
struct CompanyTerritoryStats {
    uint8_t access; // 1: the company may build in the territory
    float receivedThisYear;
    float receivedEarlier;
    float shippedThisYear;
    float shippedEarlier;
    float receivedRevenueThisYear;
    float receivedRevenueEarlier;
    float shippedRevenueThisYear;
    float shippedRevenueEarlier;
    int32_t pieceCounters[7];
    float receivedByCargoThisYear[kCargoSlotCount];
    float receivedByCargoEarlier[kCargoSlotCount];
    float shippedByCargoThisYear[kCargoSlotCount];
    float shippedByCargoEarlier[kCargoSlotCount];
};
#pragma pack(pop)
static_assert(sizeof(CompanyTerritoryStats) == 909);
static_assert(offsetof(CompanyTerritoryStats, pieceCounters) == 33);
static_assert(offsetof(CompanyTerritoryStats, receivedByCargoThisYear) == 61);

constexpr int32_t kCompanyTerritoryBlocks = 25;
constexpr int32_t kCompanyTerritoryStatsOffset = 7583;

// The company's block for the territory id, or null for an id outside 0..24.
CompanyTerritoryStats* GetCompanyTerritoryStats(Company& company, int32_t territoryId);
