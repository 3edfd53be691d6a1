// Founding a company: start capital, first price and share count, logo and name; its chairmen;
// its dissolution and its merger into another company; its fix-up after loading.
#include "Economy/Company.h"

#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/CompanyNames.h"
#include "Economy/EconomySession.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Economy/PlayerDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrainDB.h"
#include "World/ForEachRecord.h"
#include "World/GameSession.h"
#include "World/GameSessionBlock.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Carries a company from its founding to its end. Init clears the record, sets the starting terms,
// prices the shares from the capital and calls SetChairman, which keeps the company's chairman,
// the player's chaired company and the local company id in step. Merge pays out the other
// company's shareholders, moves its property across and then calls Dissolve on it, which removes
// the trains a company still owns and leaves a renamed, inactive record.
constexpr int32_t kDefaultCapital = 500000;
constexpr int32_t kStartingSalary = 10000;
constexpr int32_t kStartingOverhead = 6000;
constexpr int32_t kStartingAllowance = 50;
constexpr int32_t kFirstDefaultName = 534; // 40 names, 534..573
constexpr int32_t kDefaultNameCount = 40;

// The highest top speed of the locomotives on sale now, halved, at least 10.
float StartingSpeedRecord()
{
    float fastest = 0.0f;
    if (gptLocomotiveTypeDB) {
        for (int32_t n = 0; n < gptLocomotiveTypeDB->Count(); ++n) {
            const LocomotiveType* type = gptLocomotiveTypeDB->GetTypeAt(n);
            if (type && type->IsAvailableTo(0, 0) && type->topSpeed > fastest)
                fastest = type->topSpeed;
        }
    }
    const float record = fastest * 0.5f;
    return record < 10.0f ? 10.0f : record;
}

void TakeName(char (&field)[51], const char* text)
{
    CopyTextBounded(field, text ? text : "", kCompanyNameLength);
}

int32_t YearsInOffice(const Company& company)
{
    // The wide subtraction cannot overflow on an odd start year. The result is held to 0..10, so
    // the influence formula in SetChairman can only take away or leave unchanged.
    const int64_t years = int64_t(EconomySession::CurrentYear()) - company.chairmanStartYear;
    return years < 0 ? 0 : (years > 10 ? 10 : int32_t(years));
}

} // namespace

// Takes the step from a to b and adds a tenth of a's offset from the map centre. On a 100 by 100
// map, a at 60,50 and b at 70,48 give dx = 10 + 1 = 11 and dy = -2, so dx decides and the result
// is 2909. When both are equally large, dy decides.
int32_t DirectionNameText(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t mapWidth, int32_t mapHeight)
{
    const int32_t dx = int32_t(std::trunc(double(bx - ax) + (double(ax) - mapWidth * 0.5) * 0.1));
    const int32_t dy = int32_t(std::trunc(double(by - ay) + (double(ay) - mapHeight * 0.5) * 0.1));
    if (std::abs(dy) >= std::abs(dx))
        return dy <= 0 ? 2912 : 2911;
    if (std::abs(dx) > 10)
        return dx <= 0 ? 2910 : 2909;
    return 0;
}

bool Company::Init(int32_t newId, int32_t chairmanId, int32_t logoNumber, const char* givenName, int32_t capital)
{
    if (newId < 1 || newId > kMaxCompanyId)
        return false;
    // Whatever is not set below starts at 0, and later steps rely on that: no chairman, no bonds,
    // no shares and no bankruptcy year.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    id = newId;
    const Player* chairmanToBe = FindPlayer(chairmanId);
    computerWeight = chairmanToBe && chairmanToBe->human ? 0.0f : 1.0f;
    cachedTrackPiece = -1;

    // Opens every block first and then closes the restricted territories; the other order would
    // open them again.
    for (CompanyTerritoryStats& block : territories)
        block.access = 1;
    ForEachRecord<Territory>(gpdTerritoryDB, [this](Territory& territory) {
        if (territory.restricted)
            SetTerritoryAccess(territory.id, 0);
    });

    modifierStamp = 1;
    efficiencyFactor = 1.0f;
    trackAllowance = EconomySession::ScenarioFlag(kFlagTrackAllowance) ? kStartingAllowance : kNoTrackLimit;
    speedRecord = StartingSpeedRecord();

    active = 1;
    lastShareIssue = previousShareIssue = GameDate::Make(1800, 1, 1, 0, 0);
    reserved359 = 15;
    salary = lastYearSalary = kStartingSalary;

    // The logo being chosen is this record's own: it counts as free.
    logo = -1;
    if (logoNumber == -1) {
        const int32_t free = CountFreeCompanyLogos();
        logoNumber = FindFreeCompanyLogo(GetSyncRandom(0, free - 1) + 1);
    }
    logo = logoNumber < 0 || logoNumber >= kCompanyLogoCount ? 0 : logoNumber;

    foundingDate = EconomySession::CurrentDate();
    chairmanStartYear = EconomySession::CurrentYear();
    foundingMinute = EconomySession::CurrentMinute();
    overhead = kStartingOverhead;

    if (givenName && givenName[0]) {
        FormatText(name, int32_t(sizeof name), givenName);
    } else {
        int32_t counter = 0;
        if (gptGameSession)
            counter = gptGameSession->block.companyNameCounter++;
        // The second remainder keeps the index in 0..39 for a negative counter too: -1 becomes 39
        // and picks text 573, while 41 becomes 1 and picks 535.
        TakeName(name, GetText(kFirstDefaultName + ((counter % kDefaultNameCount) + kDefaultNameCount) % kDefaultNameCount));
    }

    dividendPerShare = 0.5f;

    if (capital == -1)
        capital = kDefaultCapital;
    // A capital below 10,000 would price a share at 0: the price starts at 1 at least.
    float price = float(capital / 10000);
    if (price < 1.0f)
        price = 1.0f;
    // A capital of 3,000,000 starts at 300 and is halved twice to 75, which gives 40,000 shares.
    while (price >= 100.0f)
        price /= 2.0f;
    initialSharePrice = price;
    // Shares come in whole thousands: a capital of 505,000 at a price of 50 would be 10,100
    // shares, is cut to 10,000, and 500,000 is booked as cash.
    const int32_t shares = int32_t(std::trunc(double(capital) / double(price) * 0.001)) * 1000;
    AddToStatistic(kStatCash, float(int64_t(std::trunc(price)) * shares));
    sharesOutstanding += shares;

    shareValueMinute = -1;
    // The chairman is still 0 here, so a known player takes the post without an outgoing chairman,
    // while 0 or an unknown id returns at once and keeps the weight of 1 set above.
    SetChairman(chairmanId);
    Player* player = GetChairman();
    if (player)
        player->lastFoundingMinute = EconomySession::CurrentMinute();
    ComputeSharePrice(0, 1);
    // Copies the opening figures, so it has to follow the booking of the start capital and the
    // first share price.
    for (int32_t row = 0; row < kLedgerRows; ++row)
        ledger[row][1] = GetCurrentStatistic(row);
    if (player)
        ++player->companiesFounded;
    EconomySession::NotifyCompanyAdded();
    return true;
}

void Company::NameAfterCities(int32_t cityA, int32_t cityB)
{
    const City* a = gpdCityDB ? gpdCityDB->GetCity(cityA) : nullptr;
    const City* b = gpdCityDB ? gpdCityDB->GetCity(cityB) : nullptr;
    if (!a || !b)
        return;
    // From here on a is the larger city; equal sizes keep the caller's order.
    if (b->size > a->size) {
        const City* larger = b;
        b = a;
        a = larger;
    }

    ForEachRecord<Station>(gpdStationDB, [this, a, b](Station& station) {
        if (station.GetOwner() != id || !station.IsTrainStation())
            return;
        const City* city = station.GetCity();
        // A station in a replaces any earlier choice, while one in b counts only as long as there
        // is none: b's station 4, then a's 7 and 9, leave 9.
        if (city == a)
            homeStation = uint16_t(station.id);
        else if (homeStation == 0 && city == b)
            homeStation = uint16_t(station.id);
    });

    char cityNameA[41];
    char cityNameB[41];
    CopyTextBounded(cityNameA, a->name, 39);
    CopyTextBounded(cityNameB, b->name, 39);
    char chosen[256] = {};
    if (GetSyncRandom(0, 100) > 34) {
        FormatText(chosen, int32_t(sizeof chosen), "%1 & %2", cityNameA, cityNameB);
        if (std::strlen(chosen) <= size_t(kCompanyNameLength)) {
            TakeName(name, chosen);
            return;
        }
    }
    const int32_t width = gptGameMap ? gptGameMap->GetCellsX() : 0;
    const int32_t height = gptGameMap ? gptGameMap->GetCellsY() : 0;
    const int32_t direction = DirectionNameText(a->GetTileX(), a->GetTileY(), b->GetTileX(), b->GetTileY(), width, height);
    if (direction != 0)
        FormatText(chosen, int32_t(sizeof chosen), GetText(direction), cityNameA);
    const size_t length = std::strlen(chosen);
    // Catches an empty text, a pair name that was too long and had no direction name to replace
    // it, and a direction name that is itself too long.
    if (length > size_t(kCompanyNameLength) || length < 2)
        FormatText(chosen, int32_t(sizeof chosen), GetText(GetSyncRandom(0, 100) >= 40 ? 2914 : 2913), cityNameA);
    TakeName(name, chosen);
}

// An unknown player id counts as 0 and leaves the post empty. The company the newcomer chaired
// before is not released here; AppointChairman does that first.
void Company::SetChairman(int32_t playerId)
{
    Player* incoming = playerId != 0 ? FindPlayer(playerId) : nullptr;
    if (!incoming)
        playerId = 0;
    // Naming the same chairman again must not cost influence or restart the salary and the term.
    if (playerId == chairman)
        return;
    Player* outgoing = GetChairman();
    const bool humanLeaves = outgoing && outgoing->human;
    if (outgoing) {
        // Leaving early costs influence: after 3 years the change is 7 * (3 - 10) = -49, after 10
        // or more it is 0. The term is read before chairmanStartYear is reset below.
        const int32_t influence = outgoing->influence + 7 * (YearsInOffice(*this) - 10);
        outgoing->influence = influence < -99 ? -99 : influence;
        if (outgoing->chairedCompany == id)
            outgoing->chairedCompany = 0;
        if (outgoing->id == EconomySession::LocalPlayerId())
            EconomySession::SetLocalCompanyId(0);
    }

    chairman = playerId;
    // A human chairman sets the weight to 0; each later change to a non-human or an empty post
    // moves it a fifth of the way to 1: 0, 0.2, 0.36.
    computerWeight = incoming && incoming->human ? 0.0f : 0.8f * computerWeight + 0.2f;
    if (incoming) {
        incoming->chairedCompany = id;
        if (incoming->id == EconomySession::LocalPlayerId())
            EconomySession::SetLocalCompanyId(id);
        chairmanRating = incoming->influence;
    } else {
        chairmanRating = 0;
    }
    salary = kStartingSalary;
    chairmanStartYear = EconomySession::CurrentYear();

    if (humanLeaves && !(incoming && incoming->human))
        ResetComputerPlans();
    EconomySession::RefreshGameWindow();
}

void Company::RemoveChairmanIf(int32_t playerId)
{
    if (playerId != 0 && playerId == chairman)
        SetChairman(0);
}

void Company::AppointChairman(int32_t playerId)
{
    Player* player = FindPlayer(playerId);
    if (!player)
        return;
    char text[512];
    FormatText(text, int32_t(sizeof text), GetText(297), player->name, name);
    EconomySession::AddNewsItem(GetText(298), text);
    // The old post is given up first. That can lower the player's influence, which the new company
    // then takes as its chairman rating, and for the local player it sets the local company id to
    // 0, which would wipe out the new id if it came later.
    if (player->chairedCompany != id) {
        if (Company* previous = FindCompany(player->chairedCompany))
            previous->SetChairman(0);
    }
    SetChairman(playerId);
}

// Ends the company but keeps its record, so its id and logo stay taken; a second call does
// nothing. The chairman is released directly and not through SetChairman, so the player's
// influence does not change.
void Company::Dissolve()
{
    if (!active)
        return;
    ForEachRecord<Player>(gpdPlayerDB, [this](Player& player) { player.SetHolding(id, 0); });
    if (Player* player = GetChairman()) {
        if (player->chairedCompany == id)
            player->chairedCompany = 0;
    }
    if (EconomySession::LocalCompanyId() == id)
        EconomySession::SetLocalCompanyId(0);
    active = 0;

    if (gpdTrainDB) {
        // Runs from the last position down, so that a removal cannot make the walk skip a train.
        for (int32_t position = gpdTrainDB->Count() - 1; position >= 0; --position) {
            const int32_t trainId = gpdTrainDB->IdAt(position, 0);
            const Train* train = gpdTrainDB->GetTrain(trainId);
            if (train && train->ownerCompany == id)
                gpdTrainDB->RemoveTrain(trainId);
        }
    }
    ForEachRecord<Building>(gpdBuildingDB, [this](Building& building) {
        if (building.ownerCompany == id && !building.IsStationBuilding() && !building.IsStationAddOn()) {
            building.ownerCompany = 0;
            building.RefreshTint();
        }
    });

    char oldName[51];
    TakeName(oldName, name);
    char renamed[256];
    FormatText(renamed, int32_t(sizeof renamed), GetText(307), oldName);
    TakeName(name, renamed);
    EconomySession::NotifyCompanyRemoved(id);
}

void Company::Merge(int32_t otherId, double pricePerShare)
{
    Company* other = FindCompany(otherId);
    if (!active || !other || other == this || !other->active)
        return;
    char text[512];
    FormatText(text, int32_t(sizeof text), GetText(308), name, other->name);
    EconomySession::AddNewsItem(GetText(309), text);

    ForEachRecord<Player>(gpdPlayerDB, [otherId, pricePerShare](Player& player) {
        const int32_t holding = player.GetHolding(otherId);
        if (holding == 0)
            return;
        player.cash += std::trunc(double(holding) * pricePerShare);
        player.SetHolding(otherId, 0);
    });
    // The company pays for all outstanding shares in one sum, 125,000 for 10,000 shares at 12.5,
    // while each player above is paid in whole units.
    AddToStatistic(kStatCash, float(-(double(other->sharesOutstanding) * pricePerShare)));

    for (int32_t n = 0; n < other->bondCount && n < kMaxBonds && bondCount < kMaxBonds; ++n)
        bonds[bondCount++] = other->bonds[n];
    for (int32_t row = kStatCash; row <= kStatBonds; ++row)
        ledger[row][0] += other->ledger[row][0];

    // Property has to change hands before Dissolve runs, which would remove the trains still owned
    // by the other company and leave its ordinary buildings without an owner.
    ForEachRecord<Building>(gpdBuildingDB, [this, otherId](Building& building) {
        if (building.ownerCompany == otherId) {
            building.ownerCompany = id;
            building.RefreshTint();
        }
    });
    ForEachRecord<Train>(gpdTrainDB, [this, otherId](Train& train) {
        if (train.ownerCompany == otherId)
            train.ownerCompany = id;
    });
    if (gpdTrackDB) {
        for (int32_t position = 0; position < gpdTrackDB->Count(); ++position) {
            TrackPiece* piece = gpdTrackDB->GetPiece(gpdTrackDB->IdAt(position, 0));
            if (piece && piece->owner == otherId)
                piece->SetOwner(id);
        }
    }
    ForEachRecord<TrackLine>(gpdTrackLineDB, [this, otherId](TrackLine& line) {
        if (line.owner == otherId)
            line.owner = id;
    });
    // Access is only gained here: a territory block open to either company is open to the merged
    // one.
    for (int32_t t = 0; t < kCompanyTerritoryBlocks; ++t) {
        if (other->territories[t].access)
            territories[t].access = 1;
    }

    ComputeSharePrice(0, 0);
    other->Dissolve();
    EconomySession::NotifyCompaniesMerged(id, otherId);
    EconomySession::RefreshGameWindow();
}

void Company::FixUpAfterLoad()
{
    lastPairEvaluation = 0;
    lastPairRebuild = 0;
    if (!gptGameSession)
        return;
    const int32_t startYear = EconomySession::StartYear();
    const int32_t year = EconomySession::CurrentYear();
    // The upper limit is never below the start year, so the two limits cannot cross. With a start
    // in 1850 and the game in 1870, a founding year of 1845 becomes 1850 and 1990 becomes 1870.
    const int32_t latestYear = year > startYear ? year : startYear;
    if (foundingDate.year < startYear)
        foundingDate.year = uint16_t(startYear);
    else if (foundingDate.year > latestYear)
        foundingDate.year = uint16_t(latestYear);
    const int32_t first = GetGameMinutes(startYear, 1, 1, 0, 0);
    const int32_t now = EconomySession::CurrentMinute();
    const int32_t latest = now > first ? now : first;
    const int32_t minute = foundingMinute;
    // Holds the minute to the same span as the year, from the first minute of the start year to
    // now.
    foundingMinute = minute < first ? first : (minute > latest ? latest : minute);
}
