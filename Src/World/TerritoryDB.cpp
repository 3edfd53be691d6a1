// The territories: their defaults, purchase cost, delivery tallies, track counters, yearly roll,
// parents and rail links, and their saved form.
#include "World/TerritoryDB.h"

#include "Economy/BuildingDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/CompanyTerritoryStats.h"
#include "Economy/StationDB.h"
#include "Economy/TypeFiles.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/TextHelpers.h"
#include "World/GameSession.h"

#include <cstdio>
#include <cstring>

TerritoryDB* gpdTerritoryDB = nullptr;

namespace {

constexpr int32_t kModifierTerritoryPrice = 453;
constexpr int32_t kTagStart = 25001;
constexpr int32_t kTagRecords = 25002;
constexpr int32_t kTagEnd = 25003;

// Guards the per-cargo arrays: an amount whose cargo is outside the slots counts in the totals
// alone.
bool IsCargoSlot(int32_t cargo)
{
    return cargo >= 0 && cargo < kCargoSlotCount;
}

// The company's statistics for the territory; none for an id beyond the companies' 25 blocks.
CompanyTerritoryStats* StatsFor(Company* company, int32_t territoryId)
{
    // A null company is allowed and gives null, so the callers then update the territory's own
    // figures alone.
    return company ? GetCompanyTerritoryStats(*company, territoryId) : nullptr;
}

// A built train station of the company (any company for 0).
bool IsLinkableStation(const Station& station, int32_t companyId)
{
    const Building* building = station.GetBuilding();
    return building && building->GetBuildState() == 1 && station.IsTrainStation() &&
           (companyId == 0 || station.GetOwner() == companyId);
}

} // namespace

void Territory::Init()
{
    std::memset(this, 0, sizeof *this);
    std::strcpy(name, "-");
    topLevel = 1;
    parent = 1;
    priceFactor = 100000;
    modifierStamp = 1;
}

float Territory::GetPurchaseCost(int32_t companyId) const
{
    const float factor =
        gptGameSession ? gptGameSession->GetModifierFactor(kModifierTerritoryPrice, companyId, 0, id) : 1.0f;
    const int64_t cost = TruncateToInt(double(factor * float(priceFactor)));
    // Rounds to the nearest thousand: 123,499 + 500 divides to 123 and gives 123,000, while
    // 123,500 + 500 divides to 124 and gives 124,000.
    return float((cost + 500) / 1000 * 1000);
}

void Territory::AddCargoReceived(float amount, Company* company, int32_t cargo)
{
    receivedThisYear += amount;
    if (IsCargoSlot(cargo))
        receivedByCargoThisYear[cargo] += amount;
    if (CompanyTerritoryStats* stats = StatsFor(company, id)) {
        // Row 0 of the company's tallies takes received cargo; the methods below use row 1 for
        // shipped cargo, row 2 for received revenue and row 3 for shipped revenue.
        stats->tallies[0][0] += amount;
        if (IsCargoSlot(cargo))
            stats->cargoTallies[0][0][cargo] += amount;
    }
}

void Territory::AddCargoShipped(float amount, Company* company, int32_t cargo)
{
    shippedThisYear += amount;
    if (IsCargoSlot(cargo))
        shippedByCargoThisYear[cargo] += amount;
    if (CompanyTerritoryStats* stats = StatsFor(company, id)) {
        stats->tallies[1][0] += amount;
        if (IsCargoSlot(cargo))
            stats->cargoTallies[1][0][cargo] += amount;
    }
}

void Territory::AddReceivedRevenue(float amount, Company* company)
{
    receivedRevenueThisYear += amount;
    if (CompanyTerritoryStats* stats = StatsFor(company, id))
        stats->tallies[2][0] += amount;
}

void Territory::AddShippedRevenue(float amount, Company* company)
{
    shippedRevenueThisYear += amount;
    if (CompanyTerritoryStats* stats = StatsFor(company, id))
        stats->tallies[3][0] += amount;
}

void Territory::CountTrackPiece(int32_t style, int32_t structureKind, int32_t add)
{
    // Any nonzero `add` counts up and 0 counts down. A removal has to pass the same style and
    // structure kind as the addition it undoes, or one counter ends too high and another too low.
    const int32_t step = add ? 1 : -1;
    if (style == 1)
        singlePieces += step;
    else if (style == 2)
        transitionPieces += step;
    else
        doublePieces += step;
    // A structure kind outside 1 to 3 changes none of these counters, while a style other than 1
    // or 2 has counted as double above.
    if (structureKind == 3)
        structureKind3Pieces += step;
    else if (structureKind == 1)
        structureKind1Pieces += step;
    else if (structureKind == 2)
        structureKind2Pieces += step;
}

// The earlier totals collect the closed years: 300 earlier and 40 this year become 340 and 0. The
// additions have to come before the reset, or the year's amounts are lost.
void Territory::YearTick()
{
    receivedEarlier += receivedThisYear;
    shippedEarlier += shippedThisYear;
    receivedRevenueEarlier += receivedRevenueThisYear;
    shippedRevenueEarlier += shippedRevenueThisYear;
    receivedThisYear = shippedThisYear = receivedRevenueThisYear = shippedRevenueThisYear = 0.0f;
    for (int32_t n = 0; n < kCargoSlotCount; ++n) {
        receivedByCargoEarlier[n] += receivedByCargoThisYear[n];
        shippedByCargoEarlier[n] += shippedByCargoThisYear[n];
        receivedByCargoThisYear[n] = shippedByCargoThisYear[n] = 0.0f;
    }
}

// Looks for a parent that is another, top-level territory, so that the hierarchy stays two levels
// deep. A valid parent is kept, and a territory that is itself top-level is left alone.
void Territory::FixParent()
{
    if (topLevel || !gpdTerritoryDB)
        return;
    // A territory named as its own parent is treated as having none and goes on to the search.
    const Territory* current = parent != id ? gpdTerritoryDB->GetTerritory(parent) : nullptr;
    if (current && current->topLevel)
        return;
    for (int32_t n = 0; n < gpdTerritoryDB->Count(); ++n) {
        const int32_t other = gpdTerritoryDB->IdAt(n, 0);
        const Territory* candidate = gpdTerritoryDB->GetTerritory(other);
        if (candidate && other != id && candidate->topLevel) {
            parent = other;
            return;
        }
    }
    // Without another territory of its own to belong to, territory 1 (the last resort) would be its
    // own parent: it stays a territory of its own.
    if (id == 1) {
        topLevel = 1;
        return;
    }
    // No other territory is top-level at this point. Territory 1 becomes top-level itself when
    // this method runs on it in the same state.
    parent = 1;
}

int32_t Territory::IsLinkedByRail(int32_t companyId) const
{
    if (!gpdStationDB)
        return 0;
    // Tries pairs of stations until one links. The first has to lie in this very territory and the
    // second has to have a different owning territory, so a link between stations under the same
    // one does not count.
    for (int32_t p = 0; p < gpdStationDB->Count(); ++p) {
        const Station* here = gpdStationDB->GetStation(gpdStationDB->IdAt(p, 0));
        if (!here || here->GetTerritoryId() != id || !IsLinkableStation(*here, companyId))
            continue;
        const int32_t ownTop = here->GetOwningTerritoryId();
        for (int32_t q = 0; q < gpdStationDB->Count(); ++q) {
            const Station* there = gpdStationDB->GetStation(gpdStationDB->IdAt(q, 0));
            // The connection test comes last, so it runs only for pairs that pass the other tests.
            if (there && there->GetOwningTerritoryId() != ownTop && IsLinkableStation(*there, companyId) &&
                here->IsConnectedToStation(*there))
                return 1;
        }
    }
    return 0;
}

TerritoryDB::TerritoryDB() : flexarray(0, kRecordSize, 10, 20, 0, 0, 0) {}

Territory* TerritoryDB::GetTerritory(int32_t id) const
{
    // A missing or too short record gives null, so a pointer returned here covers the whole
    // structure; callers have to test for null.
    return GetLength(id) >= kRecordSize ? static_cast<Territory*>(GetById(id)) : nullptr;
}

int32_t TerritoryDB::AddTerritory(const char* name)
{
    Territory fresh;
    fresh.Init();
    // The id is known only after the record is added, so it is written to the stored record, not
    // to `fresh`. A null name leaves the "-" from Init, and a failed addition returns 0.
    const int32_t id = AddRecord(&fresh, kRecordSize, 0, 0);
    Territory* territory = GetTerritory(id);
    if (!territory)
        return 0;
    territory->id = id;
    if (name)
        CopyTextBounded(territory->name, name, Territory::kNameLength);
    return id;
}

void TerritoryDB::CreateDefaults()
{
    for (int32_t n = 1; n <= kDefaultCount; ++n) {
        RunLoadingPump();
        char number[8];
        std::snprintf(number, sizeof number, "%02d", n);
        char name[Territory::kNameLength + 1];
        FormatText(name, int32_t(sizeof name), GetText(286), number);
        AddTerritory(name);
    }
    // Runs after the additions because the counts are stored in the records that exist by then.
    RecountCells();
}

int32_t TerritoryDB::CountFlagged()
{
    int32_t count = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const Territory* territory = GetTerritory(IdAt(n, 0));
        count += territory && IsFlaggedForEvents(*territory) ? 1 : 0;
    }
    return count;
}

int32_t TerritoryDB::CountLinkedTerritories(int32_t companyId)
{
    // Top-level ids are marked instead of counted directly, so linked territories under one parent
    // count once: 5 and 6 under 2 add 1.
    bool linked[kCompanyTerritories] = {};
    for (int32_t n = 0; n < Count(); ++n) {
        const Territory* territory = GetTerritory(IdAt(n, 0));
        if (!territory || !territory->IsLinkedByRail(companyId))
            continue;
        const int32_t top = territory->GetTopLevelId();
        if (top >= 0 && top < kCompanyTerritories)
            linked[top] = true;
    }
    int32_t count = 0;
    for (bool mark : linked)
        count += mark ? 1 : 0;
    return count;
}

// The records lie between tags 25001 and 25002, with 25003 straight after; Load steps through the
// stream in this order.
void TerritoryDB::Save(int32_t slot)
{
    WriteStreamTag(slot, kTagStart);
    flexarray::Save(slot, 0);
    WriteStreamTag(slot, kTagRecords);
    WriteStreamTag(slot, kTagEnd);
}

int32_t TerritoryDB::Load(int32_t slot)
{
    // A later step runs only when the one before it succeeded. On success the three tags add 12 to
    // the result of the record load, so 1000 becomes 1012.
    const int32_t first = SkipStreamTag(slot, 1);
    const int32_t records = first == 4 ? flexarray::Load(slot, 0) : -1;
    const int32_t middle = records >= 0 ? SkipStreamTag(slot, 1) : 0;
    const int32_t last = middle == 4 ? SkipStreamTag(slot, 1) : 0;
    if (records < 0 || middle != 4 || last != 4) {
        // A failed load leaves the list empty, without half-read records.
        ClearAll();
        return -1;
    }
    // A saved game is outside input: every name is terminated before anything shows it.
    for (int32_t n = 0; n < Count(); ++n) {
        if (Territory* territory = GetTerritory(IdAt(n, 0)))
            territory->name[Territory::kNameLength] = 0;
    }
    return first + records + middle + last;
}
