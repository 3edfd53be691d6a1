// Stand-in: the collection, the piece's centre and its change of owner are final; pieces have no
// geometry, usage or cell index until the track is built.
#include "Rail/TrackDB.h"

#include "Economy/Company.h"
#include "World/WorldMap.h"

TrackDB* gpdTrackDB = nullptr;

namespace {

constexpr float kCellSize = 92.0f;

} // namespace

float TrackPiece::GetCenterX() const
{
    return (corners[0][0] + corners[2][0]) * 0.5f / kCellSize;
}

float TrackPiece::GetCenterY() const
{
    return (corners[0][2] + corners[2][2]) * 0.5f / kCellSize;
}

int32_t TrackPiece::GetCellCode() const
{
    return gptGameMap ? gptGameMap->GetTerritoryIdAt(int32_t(GetCenterX()), int32_t(GetCenterY())) : 0;
}

void TrackPiece::SetOwner(int32_t companyId)
{
    if (companyId == owner)
        return;
    if (buildState == kTrackCommitted) {
        if (Company* old = FindCompany(owner))
            old->TallyTrackPiece(*this, 0);
        if (Company* company = FindCompany(companyId))
            company->TallyTrackPiece(*this, 1);
    }
    owner = uint16_t(companyId);
}

void TrackPiece::UpdateTint() {}

void TrackPiece::ClearObjectTints(int32_t, int32_t, int32_t) {}

TrackDB::TrackDB(int32_t, int32_t) : flexarray(0, kRecordSize, 1000, 500, 0, 0, 0) {}

TrackPiece* TrackDB::GetPiece(int32_t id) const
{
    return GetLength(id) >= kRecordSize ? static_cast<TrackPiece*>(GetById(id)) : nullptr;
}

void TrackDB::DecayUsage() {}

void TrackDB::VerifyCellIndex() {}
