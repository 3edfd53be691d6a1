// What a company owns and may do: its track, trains, stations and industries, its home station, its
// chairman, its territory access and track allowance.
#include "Economy/Company.h"

#include "Economy/BuildingDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Economy/PlayerDB.h"
#include "Economy/StationDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrainDB.h"
#include "Engine/UI/ImageBag.h"
#include "World/GameSession.h"
#include "World/GameSessionBlock.h"
#include "World/TerritoryDB.h"

#include <climits>

namespace {

// Answers questions about a company by walking the global collections and picking out the records
// that carry its id. No count or list is kept, so each answer is current but costs a full walk, or
// for a numbered lookup a walk up to the match. A count and its numbered lookup apply the same
// test, which makes 1 up to the count the valid numbers. The remaining methods read or change the
// company's own fields, with ids and values held to their ranges.
constexpr int32_t kUnlimitedAllowance = 29999;

// Walks the records of a collection in id order; `visit` returns true to stop at a record.
template <typename Collection, typename Visit>
void WalkIds(Collection* collection, Visit visit)
{
    // A collection that does not exist counts as empty, so counts give 0 and lookups find nothing.
    if (!collection)
        return;
    for (int32_t position = 0; position < collection->Count(); ++position) {
        if (visit(collection->IdAt(position, 0)))
            return;
    }
}

// A station still being built, or one without a building record, is not counted. With
// onlyTrainStations at 0 every kind of station passes.
bool IsOwnedBuiltStation(const Station* station, int32_t companyId, int32_t onlyTrainStations)
{
    if (!station || station->GetOwner() != companyId)
        return false;
    const Building* building = station->GetBuilding();
    return building && building->IsBuilt() && (!onlyTrainStations || station->IsTrainStation());
}

bool IsOwnedIndustry(const Building* building, int32_t companyId)
{
    // Station buildings are left out here because the station methods count them.
    return building && building->ownerCompany == companyId && building->IsBuilt() && !building->IsStationBuilding();
}

} // namespace

Company* FindCompany(int32_t id)
{
    return gpdCompanyDB ? gpdCompanyDB->GetCompany(id) : nullptr;
}

double Company::GetTrackLength()
{
    double length = 0.0;
    WalkIds(gpdTrackDB, [this, &length](int32_t pieceId) {
        const TrackPiece* piece = gpdTrackDB->GetPiece(pieceId);
        // A committed piece counts half a unit, or a whole one as double track: ten single and
        // four double pieces give 9.0.
        if (piece && piece->owner == id && piece->buildState == kTrackCommitted)
            length += piece->style == kTrackStyleDouble ? 1.0 : 0.5;
        return false;
    });
    return length;
}

int32_t Company::CountTrains()
{
    int32_t count = 0;
    WalkIds(gpdTrainDB, [this, &count](int32_t trainId) {
        const Train* train = gpdTrainDB->GetTrain(trainId);
        count += train && train->ownerCompany == id ? 1 : 0;
        return false;
    });
    return count;
}

// n is 1-based and counted down at each match. With trains 4, 7 and 9 and n = 2, train 4 brings n
// to 1 and train 7 to 0, so 7 is returned. The result 0 means there is no such train.
int32_t Company::GetNthTrainId(int32_t n)
{
    int32_t found = 0;
    WalkIds(gpdTrainDB, [this, &n, &found](int32_t trainId) {
        const Train* train = gpdTrainDB->GetTrain(trainId);
        if (train && train->ownerCompany == id && --n == 0)
            found = trainId;
        return found != 0;
    });
    return found;
}

int32_t Company::CountStations(int32_t onlyTrainStations)
{
    int32_t count = 0;
    WalkIds(gpdStationDB, [this, onlyTrainStations, &count](int32_t stationId) {
        count += IsOwnedBuiltStation(gpdStationDB->GetStation(stationId), id, onlyTrainStations) ? 1 : 0;
        return false;
    });
    return count;
}

// The numbering fits CountStations only when both get the same onlyTrainStations value.
int32_t Company::GetNthStationId(int32_t n, int32_t onlyTrainStations)
{
    int32_t found = 0;
    WalkIds(gpdStationDB, [this, onlyTrainStations, &n, &found](int32_t stationId) {
        if (IsOwnedBuiltStation(gpdStationDB->GetStation(stationId), id, onlyTrainStations) && --n == 0)
            found = stationId;
        return found != 0;
    });
    return found;
}

int32_t Company::CountIndustries()
{
    int32_t count = 0;
    WalkIds(gpdBuildingDB, [this, &count](int32_t buildingId) {
        count += IsOwnedIndustry(gpdBuildingDB->GetBuilding(buildingId), id) ? 1 : 0;
        return false;
    });
    return count;
}

// Numbers move down when an industry is sold, so a loop that sells while counting upward would
// skip the next one.
int32_t Company::GetNthIndustryId(int32_t n)
{
    int32_t found = 0;
    WalkIds(gpdBuildingDB, [this, &n, &found](int32_t buildingId) {
        if (IsOwnedIndustry(gpdBuildingDB->GetBuilding(buildingId), id) && --n == 0)
            found = buildingId;
        return found != 0;
    });
    return found;
}

Station* Company::GetHomeStation()
{
    if (!gpdStationDB)
        return nullptr;
    // A stored home station wins. The fallback below is not written back to homeStation and is
    // worked out again on each call.
    if (Station* stored = gpdStationDB->GetStation(homeStation))
        return stored;
    Station* best = nullptr;
    int64_t bestScore = INT64_MAX;
    WalkIds(gpdStationDB, [this, &best, &bestScore](int32_t stationId) {
        Station* station = gpdStationDB->GetStation(stationId);
        if (!IsOwnedBuiltStation(station, id, 1))
            return false;
        // The lowest score wins, so age outweighs size: built 1850 with size 2 scores 18497, built
        // 1851 with size 0 scores 18509. A year is worth ten steps of size, and a tie keeps the
        // station met first.
        const int64_t score = 10 * int64_t(station->GetBuilding()->buildYear) - (station->GetSize() + 1);
        if (score < bestScore) {
            bestScore = score;
            best = station;
        }
        return false;
    });
    return best;
}

Player* Company::GetChairman() const
{
    return chairman > 0 ? FindPlayer(chairman) : nullptr;
}

// Also false without a chairman, so false does not prove that a computer player is in charge.
bool Company::HasHumanChairman() const
{
    const Player* player = GetChairman();
    return player && player->human;
}

bool Company::CanBuildInTerritory(int32_t territory) const
{
    return territory >= 0 && territory < kCompanyTerritoryBlocks && territories[territory].access != 0;
}

void Company::SetTerritoryAccess(int32_t territory, int32_t value)
{
    if (territory >= 0 && territory < kCompanyTerritoryBlocks)
        territories[territory].access = uint8_t(value);
}

bool Company::IsTerritoryRestricted(int32_t territory) const
{
    const Territory* record = gpdTerritoryDB ? gpdTerritoryDB->GetTerritory(territory) : nullptr;
    // Needs both a territory marked restricted and a company without access. An unknown territory
    // is not restricted, although CanBuildInTerritory may refuse it.
    return record && record->restricted == 1 && !CanBuildInTerritory(territory);
}

int32_t Company::GetTrackAllowance() const
{
    const int32_t allowance = trackAllowance;
    // Without the scenario flag the stored allowance is ignored, but AddTrackAllowance still
    // changes it. With the flag, the result can be -1 for unlimited.
    return EconomySession::ScenarioFlag(kFlagTrackAllowance) ? allowance : kUnlimitedAllowance;
}

void Company::AddTrackAllowance(int32_t delta)
{
    if (trackAllowance == kNoTrackLimit)
        return;
    const int64_t next = int64_t(trackAllowance) + delta;
    // The floor of 0 matters because -1 means unlimited: an allowance of 5 less 6 must end at 0.
    trackAllowance = next < 0 ? 0 : (next > INT32_MAX ? INT32_MAX : int32_t(next));
}

int32_t Company::GetChairmanLevel() const
{
    // Rating 0 gives level 6 and rating 50 gives 12; results outside 0..12 are clamped.
    const int64_t level = (int64_t(chairmanRating) + 58) / 9;
    return level < 0 ? 0 : (level > 12 ? 12 : int32_t(level));
}

int32_t Company::GetIndex() const
{
    // The pointer comparison turns away a record that is not the one the collection holds under
    // this id.
    if (!gpdCompanyDB || !active || gpdCompanyDB->GetCompany(id) != this)
        return -1;
    return gpdCompanyDB->GetCompanyIndex(id);
}

int32_t Company::GetAge() const
{
    // Counts calendar years: a company founded in December is one year old in January.
    return EconomySession::CurrentYear() - int32_t(foundingDate.year);
}

const ImageFrame* Company::GetLogoImage() const
{
    const ImageBag* bag = gptGameSession ? gptGameSession->GetCompanyLogoBag() : nullptr;
    return bag && logo >= 0 && logo < kCompanyLogoCount ? bag->GetFrame(logo) : nullptr;
}
