// The checksums of the sync categories, one function each, over the state every machine keeps
// alike (records in id order, each weighted by its id + 1), and the money figures of the host's
// tick record with their application on a client.
#include "World/GameMessages.h"

#include "Economy/BuildingDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Crc32.h"
#include "Engine/Core/Random.h"
#include "Network/MultiplayerSession.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPiece.h"
#include "Rail/TrainDB.h"
#include "World/ForEachRecord.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kTrackLayingMode = 12;
constexpr uint8_t kTrackBuilt = 2;

// Drops the fraction toward zero and keeps a negative value in wrapped form: -3.7 gives -3, stored
// as 4294967293. Infinities and NaN give 0, and the clamp keeps the value within int32_t, outside
// of which the conversion would be undefined.
uint32_t Trunc(float value)
{
    if (!std::isfinite(value))
        return 0;
    return uint32_t(int32_t(std::clamp(value, -2.0e9f, 2.0e9f)));
}

// False means that the state is not there and `checksum` was left as it was; the other sums follow
// the same rule.
bool SumBuildings(int32_t& checksum)
{
    if (!gptGameSession || !gpdBuildingDB)
        return false;
    uint32_t sum = 0;
    ForEachRecord<Building>(gpdBuildingDB, [&sum](Building& building) {
        if (!building.IsBuilt())
            return;
        const uint32_t w = uint32_t(building.ownId) + 1u;
        // The sum is unsigned, so it wraps on overflow. Building 4 has weight 5: at tile 10.6,
        // 20.0 with type 7, owner 2 and year 1850 it adds 10 + 20 + 5 × 1859 = 9325.
        sum += Trunc(building.GetTileX()) + Trunc(building.GetTileY()) +
               w * (uint32_t(building.buildingTypeId) + uint32_t(building.ownerCompany) + uint32_t(building.buildYear));
    });
    checksum = int32_t(sum);
    return true;
}

bool SumTrack(int32_t& checksum)
{
    if (!gptGameSession || !gpdTrackDB)
        return false;
    uint32_t sum = 0;
    // In the track laying mode the sum stays 0 and still counts as a valid result, so the pieces
    // do not enter it.
    if (GetGameHost().GetGameWindowMode() != kTrackLayingMode) {
        ForEachRecord<TrackPiece>(gpdTrackDB, [&sum](TrackPiece& piece) {
            if (piece.buildState != kTrackBuilt)
                return;
            const uint32_t w = uint32_t(piece.id) + 1u;
            // Positions and lengths count in hundredths: a length of 12.345 enters as 1234.
            sum += w * ((piece.branch >= 0 ? 1u : 0u) + uint32_t(piece.id) + Trunc(piece.section.centerX * 100.0f) +
                        Trunc(piece.GetLength() * 100.0f) + piece.buildState + piece.style + piece.owner +
                        Trunc(piece.section.centerZ * 100.0f));
        });
    }
    checksum = int32_t(sum);
    return true;
}

bool SumTrains(int32_t& checksum)
{
    if (!gptGameSession || !gpdTrainDB)
        return false;
    uint32_t sum = 0;
    int32_t id = 0;
    ForEachRecord<Train>(gpdTrainDB, [&sum, &id](Train& train) {
        // Trains are weighted by their place in the visit, not by a stored id: the first has
        // weight 2, the second 3. The order of the visit therefore affects the sum.
        ++id;
        const uint32_t w = uint32_t(id) + 1u;
        sum += w * (uint32_t(train.state) + uint32_t(train.GetLocomotiveTypeId()) + uint32_t(train.ownerCompany) +
                    uint32_t(train.headCar));
    });
    checksum = int32_t(sum);
    return true;
}

bool SumSeed(int32_t& checksum)
{
    if (!gptGameSession)
        return false;
    checksum = GetSyncRandomSeed();
    return true;
}

bool SumPlayers(int32_t& checksum)
{
    if (!gptGameSession || !gpdPlayerDB)
        return false;
    const int32_t current = gptGameSession->GetCurrentPlayerId();
    const int32_t remembered = gptMultiplayerSession ? gptMultiplayerSession->GetRememberedPortrait() : -1;
    uint32_t sum = 0;
    ForEachRecord<Player>(gpdPlayerDB, [&](Player& player) {
        const uint32_t w = uint32_t(player.id) + 1u;
        // For the current player a remembered portrait of 0 or more replaces the stored one, so a
        // difference between the two does not change the sum; a negative value falls back to the
        // record.
        const uint32_t portrait = player.id == current && remembered >= 0 ? uint32_t(remembered) : player.creationValue;
        sum += Crc32String(player.name, 1) + w * (uint32_t(player.creationFlags[0]) + uint32_t(player.human) +
                                                  uint32_t(player.active)) +
               w * portrait;
    });
    checksum = int32_t(sum);
    return true;
}

bool SumCompanies(int32_t& checksum)
{
    if (!gptGameSession || !gpdCompanyDB)
        return false;
    const int32_t current = gptGameSession->GetCurrentCompanyId();
    const int32_t remembered = gptMultiplayerSession ? gptMultiplayerSession->GetRememberedLogo() : -1;
    uint32_t sum = 0;
    ForEachRecord<Company>(gpdCompanyDB, [&](Company& company) {
        const uint32_t w = uint32_t(company.id) + 1u;
        // The same substitution as for the portrait, here for the current company's logo.
        const uint32_t logo = company.id == current && remembered >= 0 ? uint32_t(remembered) : uint32_t(company.logo);
        const uint32_t pieces = uint32_t(company.trackSingle + company.trackDouble + company.trackTransition);
        sum += w * (uint32_t(company.chairman) + uint32_t(company.CountIndustries()) + pieces +
                    uint32_t(company.active) + uint32_t(company.CountTrains()) + logo);
    });
    checksum = int32_t(sum);
    return true;
}

bool SumSubCells(int32_t& checksum)
{
    if (!gptGameSession || !gptGameMap || !gptGameMap->GetSubCellBitmap())
        return false;
    const uint8_t* bitmap = gptGameMap->GetSubCellBitmap();
    const int32_t bytes = gptGameMap->GetBitmapBytes();
    uint32_t sum = 0;
    // Words are weighted by the offset of their end: 4, 8, 12 and so on. With 10 bytes the loop
    // runs three times and the last copy takes 2 bytes, the rest of `word` staying 0, so nothing
    // past the bitmap is read.
    for (int32_t k = 0; 4 * k < bytes; ++k) {
        uint32_t word = 0;
        std::memcpy(&word, bitmap + 4 * k, size_t(std::min(4, bytes - 4 * k)));
        sum += word * uint32_t(4 * k + 4);
    }
    checksum = int32_t(sum);
    return true;
}

bool SumEconomy(int32_t& checksum)
{
    if (!gptGameSession || !gptGameMap)
        return false;
    // Scaled by 100 so that two decimals survive the truncation.
    checksum = int32_t(Trunc(100.0f * gptGameMap->GetEconomyChecksum(1)));
    return true;
}

bool SumTimeSteps(int32_t& checksum)
{
    if (!gptGameSession || !gptMultiplayerSession)
        return false;
    checksum = gptMultiplayerSession->GetStepsAdvanced();
    return true;
}

bool SumCompanyFinance(int32_t& checksum)
{
    if (!gptGameSession)
        return false;
    checksum = 0;
    return true;
}

// The players' share of a company id 0..9 of the tick record, and statistic n of the current year.
float Statistic(Company& company, int32_t n)
{
    return float(company.GetCurrentStatistic(n));
}

} // namespace

void RegisterSyncProviders(MultiplayerSession& session)
{
    // The place in this list sets the category number, from 1 for the buildings to 10 for the
    // company finance. An entry inserted before the end renumbers those after it, and machines
    // with different numbering would compare unlike sums.
    const MultiplayerSession::SyncProvider providers[] = {SumBuildings, SumTrack,     SumTrains,  SumSeed,
                                                          SumPlayers,   SumCompanies, SumSubCells, SumEconomy,
                                                          SumTimeSteps, SumCompanyFinance};
    for (int32_t i = 0; i < int32_t(std::size(providers)); ++i)
        session.SetSyncProvider(i + 1, providers[i]);
}

// No id is written: the nth company or player visited fills the nth slot, and ApplyTickFigures
// pairs them the same way. The caller's arrays need room for 255 companies and 16 players.
void WriteTickFigures(SHostTickCompany* companies, int32_t& companyCount, SHostTickPlayer* players,
                      int32_t& playerCount)
{
    companyCount = 0;
    playerCount = 0;
    ForEachRecord<Company>(gpdCompanyDB, [&](Company& company) {
        if (companyCount >= 255)
            return;
        SHostTickCompany& out = companies[companyCount++];
        out.cash = Statistic(company, kStatCash);
        out.statistic44 = float(company.GetStatistic(kStatRevenue, kYearCurrent));
        out.statistic45 = float(company.GetStatistic(kStatExpenses, kYearCurrent));
        for (int32_t i = 0; i < 5; ++i)
            out.statistics14to18[i] = Statistic(company, kStatStationValue + i);
        out.sharesOutstanding = company.sharesOutstanding;
    });
    ForEachRecord<Player>(gpdPlayerDB, [&](Player& player) {
        if (playerCount >= 16)
            return;
        SHostTickPlayer& out = players[playerCount++];
        out.cash = float(player.cash);
        for (int32_t i = 0; i < kTickShareSlots; ++i)
            out.shares[i] = player.GetHolding(i);
    });
}

// Records are matched by visit order, so both sides need the same companies and players in the
// same order. Records beyond the received count keep their own figures.
void ApplyTickFigures(const SHostTickCompany* companies, int32_t companyCount, const SHostTickPlayer* players,
                      int32_t playerCount)
{
    int32_t n = 0;
    ForEachRecord<Company>(gpdCompanyDB, [&](Company& company) {
        if (n >= companyCount)
            return;
        // The index moves on before the entry is examined, so a rejected entry does not shift the
        // ones after it.
        const SHostTickCompany theirs = companies[n++];
        // One bad value among these three leaves the company wholly unchanged, its outstanding
        // shares included.
        if (!std::isfinite(theirs.cash) || !std::isfinite(theirs.statistic44) || !std::isfinite(theirs.statistic45))
            return;
        // Compared as floats, so a finer local value that rounds to the host's is not overwritten:
        // 1000000.01 matches 1000000.0.
        if (Statistic(company, kStatCash) != theirs.cash)
            company.ledger[kStatCash][0] = double(theirs.cash);
        const float revenue = float(company.GetStatistic(kStatRevenue, kYearCurrent));
        // Revenue is corrected by booking the difference under other income: with 500 here and 620
        // from the host, 120 is added, and a lower host figure books a negative amount. Expenses
        // below work alike, through the fees.
        if (revenue != theirs.statistic44)
            company.AddToStatistic(kStatOtherIncome, theirs.statistic44 - revenue);
        const float expenses = float(company.GetStatistic(kStatExpenses, kYearCurrent));
        if (expenses != theirs.statistic45)
            company.AddToStatistic(kStatFees, theirs.statistic45 - expenses);
        for (int32_t i = 0; i < 5; ++i)
            if (std::isfinite(theirs.statistics14to18[i]) &&
                Statistic(company, kStatStationValue + i) != theirs.statistics14to18[i])
                company.ledger[kStatStationValue + i][0] = double(theirs.statistics14to18[i]);
        company.sharesOutstanding = theirs.sharesOutstanding;
    });
    n = 0;
    ForEachRecord<Player>(gpdPlayerDB, [&](Player& player) {
        if (n >= playerCount)
            return;
        const SHostTickPlayer theirs = players[n++];
        // A cash value that is not finite is passed over, while the holdings below are still
        // taken.
        if (std::isfinite(theirs.cash) && float(player.cash) != theirs.cash)
            player.cash = double(theirs.cash);
        for (int32_t i = 0; i < kTickShareSlots; ++i)
            player.SetHolding(i, theirs.shares[i]);
    });
}
