// A station's platform track piece: found or laid when the station is made, moved with its
// building, laid for good when the building is built; and the station's name.
#include "Economy/StationDB.h"

#include "Economy/BuildingDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/MicroLoadDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Shell/UiSounds.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Used in OnBuilt to find the platform piece again after a run has been laid; wider than
// kExistingPieceRadius.
constexpr float kPlatformSearchRadius = 0.724f;
// An existing piece counts as lying at the platform point within this many cells.
constexpr float kExistingPieceRadius = 0.5f;

float HeadingOf(const Building& building)
{
    // A building without an object is treated as having heading 0.
    const BuildingObject* object = building.GetObject();
    return object ? object->GetHeading() : 0.0f;
}

// The building's platform offset at its heading.
void PlatformOffset(const Building& building, float& dx, float& dy)
{
    // Zeroed first, so without a type database the platform point falls on the building's own
    // position.
    dx = dy = 0.0f;
    if (gpdBuildingTypeDB)
        gpdBuildingTypeDB->GetStationOffset(building.buildingTypeId, HeadingOf(building), dx, dy);
}

// A straight plain piece through the point that belongs to no station but this one; -1 none.
int32_t FindExistingPlatform(float px, float py, int32_t stationId)
{
    if (!gpdTrackDB)
        return -1;
    // The id goes straight to GetPiece, and the null test below covers a search that found
    // nothing.
    const int32_t id = gpdTrackDB->FindPieceNear(px, py, 0, kExistingPieceRadius, 0, 0, 0);
    const TrackPiece* piece = gpdTrackDB->GetPiece(id);
    if (!piece || piece->structureKind != kTrackPlain || piece->branch != -1)
        return -1;
    // With a stationId of -1 only pieces that belong to no station pass; with a real id the
    // station's own piece passes as well.
    return piece->station == -1 || piece->station == stationId ? id : -1;
}

} // namespace

// Lets go of a piece without touching platformPiece, so the caller must store a new id afterwards.
// A piece connected to other track stays on the map and only loses its station; a loose one is
// removed.
void Station::ReleasePlatformPiece(int32_t pieceId)
{
    TrackPiece* piece = gpdTrackDB ? gpdTrackDB->GetPiece(pieceId) : nullptr;
    if (!piece)
        return;
    if (piece->IsConnected(true))
        piece->SetStation(-1);
    else
        gpdTrackDB->RemoveRecord(pieceId);
}

void Station::SetUpPlatform(float x, float y)
{
    platformPiece = -1;
    platformFound = 0;
    const Building* building = GetBuilding();
    if (!building || !gpdTrackDB)
        return;
    float dx, dy;
    PlatformOffset(*building, dx, dy);
    // The offset's x is subtracted and its y added. Relocate and OnBuilt use the same signs, and
    // they must agree or the later searches would look in the wrong place.
    const int32_t found = FindExistingPlatform(x - dx, y + dy, -1);
    // Only ids above 0 count as found, so both 0 and -1 lead to laying a new piece.
    if (found > 0) {
        platformPiece = found;
        platformFound = 1;
    } else {
        const bool built = building->IsBuilt();
        // The arguments follow the building's state: a built one adds the piece with 2 and 0, an
        // unbuilt one with 0 and 1, as Relocate also does for unbuilt stations.
        platformPiece = gpdTrackDB->AddPiece(x - dx, y + dy, HeadingOf(*building), built ? 2 : 0,
                                             building->ownerCompany, kTrackStyleSingle, built ? 0 : 1);
    }
    // Looking the piece up again also tells whether AddPiece succeeded; if not, platformPiece
    // returns to -1 instead of keeping a useless id.
    if (TrackPiece* piece = GetTrackPiece())
        piece->SetStation(int32_t(id));
    else
        platformPiece = -1;
}

int32_t Station::Relocate(float x, float y, bool keepPlatform, int32_t oldSize)
{
    // The old surroundings, coverage and zone link are dealt with while zoneX and zoneY still hold
    // the old position. Once these are assigned, GetZoneX and GetZoneY name the new zone, and the
    // old one would keep its link to this station.
    ClearNearbyBuildings();
    UpdateCoverage(true, oldSize);
    if (gptGameMap) {
        if (EconomyZone* zone = gptGameMap->GetEconomyZone(GetZoneX(), GetZoneY()))
            zone->UnlinkStation(int32_t(id));
    }
    // One zone spans four cells each way, so x = 10 becomes 2.5.
    zoneX = x * 0.25f;
    zoneY = y * 0.25f;
    if (gptGameMap) {
        if (EconomyZone* zone = gptGameMap->GetEconomyZone(GetZoneX(), GetZoneY()))
            zone->LinkStation(int32_t(id));
    }
    UpdateCoverage(false, -1);
    CollectNearbyBuildings();

    const Building* building = GetBuilding();
    // A built station, or one told to keep its platform, is finished here. Below this point only
    // the platform piece is at stake: a result of 0 means that no piece could be placed, while the
    // zone link and coverage stay at the new position.
    if (!building || building->IsBuilt() || keepPlatform || !gpdTrackDB)
        return 1;
    float dx, dy;
    PlatformOffset(*building, dx, dy);
    const float px = x - dx, py = y + dy;
    const float heading = HeadingOf(*building);
    // The station's own id is passed so that its present piece counts as a match when the building
    // moves only a little.
    const int32_t found = FindExistingPlatform(px, py, int32_t(id));
    platformFound = found > 0 ? 1 : 0;
    TrackPiece* old = GetTrackPiece();
    if (found > 0) {
        // Released only when another piece takes over; if the search returned the current piece,
        // releasing it could remove the very piece that is stored next.
        if (old && found != platformPiece)
            ReleasePlatformPiece(platformPiece);
        platformPiece = found;
    } else if (old && old->IsConnected(true)) {
        // A piece joined to other track cannot follow the building, so a new one is laid. The old
        // piece gives up its station only after that has worked, which leaves the station its
        // platform on failure.
        const int32_t laid = gpdTrackDB->AddPiece(px, py, -heading, 0, building->ownerCompany, kTrackStyleSingle, 1);
        if (laid <= 0)
            return 0;
        old->SetStation(-1);
        platformPiece = laid;
    } else {
        if (!gptGameMap || !gptGameMap->IsPositionInside(px, py))
            return 0;
        if (old) {
            // A loose piece moves along with the building. It keeps its id and its station, so the
            // assignment at the end is not needed.
            old->MoveTo(px, py, -heading);
            return 1;
        }
        platformPiece = gpdTrackDB->AddPiece(px, py, heading, 0, building->ownerCompany, kTrackStyleSingle, 1);
    }
    if (TrackPiece* piece = GetTrackPiece())
        piece->SetStation(int32_t(id));
    else
        platformPiece = -1;
    return 1;
}

// Turns the provisional platform into track for good: a loose piece is replaced by a committed run
// between the type's two attach points, and the track line is split at the platform piece. Naming,
// connections and city bonuses follow.
void Station::OnBuilt(float x, float y)
{
    const Building* building = GetBuilding();
    if (building && GetTrackPiece() && gpdTrackDB) {
        // Counted up and down rather than set, so an outer suppression stays in force. There is no
        // return before the matching decrement, and an added one would leave the sounds off.
        ++giUiSoundSuppress;
        const float heading = HeadingOf(*building);
        float ex[2] = {}, ey[2] = {};
        for (int32_t end = 0; gpdBuildingTypeDB && end < 2; ++end)
            gpdBuildingTypeDB->GetAttachPointOffset(building->buildingTypeId, end, heading, ex[end], ey[end]);
        // A type without two platform ends keeps the piece it has.
        const bool hasRun = std::fabs(ex[0] - ex[1]) + std::fabs(ey[0] - ey[1]) > 0.01f;
        if (hasRun && !GetTrackPiece()->IsConnected(true)) {
            // The provisional piece goes first so that the run can take its place, and its id is
            // cleared because it no longer names a piece.
            gpdTrackDB->RemoveRecord(platformPiece);
            platformPiece = -1;
            TrackRunRequest run = {};
            run.startX = x - ex[0];
            run.startY = y + ey[0];
            run.endX = x - ex[1];
            run.endY = y + ey[1];
            run.company = building->ownerCompany;
            run.mode = uint8_t(kRunCommitted);
            run.startPiece = -1;
            run.endPiece = -1;
            gpdTrackDB->LayRun(run);
            gpdTrackDB->CommitBuildAction();
            float dx, dy;
            PlatformOffset(*building, dx, dy);
            // The run is laid by its end points, so the station's piece is looked up again at the
            // platform point once the run is committed.
            platformPiece = gpdTrackDB->FindPieceNear(x - dx, y + dy, 0, kPlatformSearchRadius, 0, 0, 0);
            if (TrackPiece* piece = GetTrackPiece())
                piece->SetStation(int32_t(id));
            else
                platformPiece = -1;
        }
        if (GetTrackPiece() && gpdTrackLineDB)
            gpdTrackLineDB->SplitAt(platformPiece, 0);
        --giUiSoundSuppress;
    }
    // Outside the block above, so a station without a platform piece is named too.
    ChooseName(x, y);
    if (IsTrainStation() && gpdMicroLoadDB)
        gpdMicroLoadDB->RefreshConnections();
    if (gptGameSession)
        gptGameSession->AwardCityBonuses();
}

// Builds the name from the city's name, an optional cycle word and a suffix. With counters
// starting at zero, the first nine ordinary stations use the nine suffixes alone, the next nine
// add text 586, the next nine text 587, and the 28th starts over.
void Station::ChooseName(float x, float y)
{
    char text[256] = {};
    City* city = gpdCityDB ? gpdCityDB->GetCity(FindNearestCity(TruncateToInt(double(x)), TruncateToInt(double(y))))
                           : nullptr;
    if (!city) {
        std::snprintf(text, sizeof text, "%s", GetText(591));
    } else {
        // The city's naming counters: suffix index 0..8, cycle 0..2, supply and service counts
        // (copied out of the packed record and written back).
        int32_t counters[4];
        std::memcpy(counters, city->stationNaming, sizeof counters);
        int32_t& index = counters[0];
        int32_t& cycle = counters[1];
        std::snprintf(text, sizeof text, "%s", city->name);
        if (cycle == 1 || cycle == 2) {
            char part[256];
            FormatText(part, int32_t(sizeof part), " %1", GetText(cycle == 1 ? 586 : 587));
            // The cycle word is left out when city name and word together reach 59 characters.
            if (std::strlen(text) + std::strlen(part) < 59)
                std::strncat(text, part, sizeof text - std::strlen(text) - 1);
        }
        char suffix[256] = {};
        char count[16];
        const int32_t size = GetSize();
        if (size == 3 || size == 4) {
            // Sizes 3 and 4 count on their own and leave the suffix index and cycle alone.
            int32_t& made = counters[size == 3 ? 2 : 3];
            ++made;
            std::snprintf(count, sizeof count, "%d", made);
            // The first of its kind carries no number; the second ends in 2.
            FormatText(suffix, int32_t(sizeof suffix), made > 1 ? " %1 %2" : " %1", GetText(size == 3 ? 589 : 590),
                       count);
        } else {
            static constexpr int32_t kSuffixTexts[9] = {3, 578, 579, 580, 581, 582, 583, 584, 585};
            // A stored index outside the table starts again at entry 0.
            const int32_t at = index >= 0 && index < 9 ? index : 0;
            FormatText(suffix, int32_t(sizeof suffix), " %1", GetText(kSuffixTexts[at]));
            index = at + 1;
            if (index > 8) {
                index = 0;
                cycle = (cycle + 1) % 3;
            }
        }
        std::memcpy(city->stationNaming, counters, sizeof counters);
        std::strncat(text, suffix, sizeof text - std::strlen(text) - 1);
    }
    size_t length = std::strlen(text);
    if (length > size_t(kStationNameBytes - 1))
        length = size_t(kStationNameBytes - 1);
    // Trimmed after the cut, so a name shortened just behind a space does not end in one.
    while (length > 0 && text[length - 1] == ' ')
        --length;
    std::memcpy(name, text, length);
    // Zeroing the rest ends the text and clears what a longer earlier name left behind.
    std::memset(name + length, 0, sizeof name - length);
}
