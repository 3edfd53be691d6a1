// Stand-in: the collection, the piece's centre, its change of owner, its links, selection and
// removal are final; pieces have no geometry, usage or cell index until the track is built.
#include "Rail/TrackDB.h"

#include "Economy/Company.h"
#include "World/WorldMap.h"

TrackDB* gpdTrackDB = nullptr;

namespace {

constexpr float kCellSize = 92.0f;
constexpr int32_t kRunLimit = 1000;

bool IsRunStructure(int32_t kind)
{
    return kind == 1 || kind == 2 || kind == 3 || kind == 12 || kind == 13;
}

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

void TrackPiece::SetSelected(int32_t on)
{
    flags = uint8_t(on ? flags | kSelectedBit : flags & ~kSelectedBit);
}

bool TrackPiece::IsWithinLinks(int32_t otherId, int32_t depth, int32_t cameFrom) const
{
    const int32_t links[3] = {end0, end1, branch};
    for (int32_t link : links)
        if (link > 0 && link == otherId)
            return true;
    if (depth <= 1 || !gpdTrackDB)
        return false;
    for (int32_t link : links) {
        if (link <= 0 || link == cameFrom || link == id)
            continue;
        const TrackPiece* next = gpdTrackDB->GetPiece(link);
        if (next && next->IsWithinLinks(otherId, depth - 1, id))
            return true;
    }
    return false;
}

void TrackPiece::UpdateTint() {}

void TrackPiece::ClearObjectTints(int32_t, int32_t, int32_t) {}

TrackDB::TrackDB(int32_t, int32_t) : flexarray(0, kRecordSize, 1000, 500, 0, 0, 0) {}

TrackPiece* TrackDB::GetPiece(int32_t id) const
{
    return GetLength(id) >= kRecordSize ? static_cast<TrackPiece*>(GetById(id)) : nullptr;
}

void TrackDB::UpdateAllTints()
{
    for (int32_t n = 0; n < Count(); ++n)
        if (TrackPiece* piece = GetPiece(IdAt(n, 0)))
            piece->UpdateTint();
}

void TrackDB::ClearSelection()
{
    for (int32_t n = Count() - 1; n >= 0; --n)
        if (TrackPiece* piece = GetPiece(IdAt(n, 0)))
            piece->SetSelected(0);
}

void TrackDB::SelectPiece(int32_t id, int32_t on, int32_t wholeRun)
{
    TrackPiece* piece = GetPiece(id);
    if (!piece)
        return;
    piece->SetSelected(on);
    if (!on || !wholeRun || !IsRunStructure(piece->structureKind))
        return;
    const int32_t kind = piece->structureKind;
    for (int32_t start : {piece->end0, piece->end1}) {
        int32_t cameFrom = id;
        int32_t next = start;
        for (int32_t step = 0; step < kRunLimit; ++step) {
            TrackPiece* beyond = GetPiece(next);
            if (!beyond || beyond->structureKind != kind || next == id)
                break;
            beyond->SetSelected(1);
            const int32_t out = beyond->end0 == cameFrom ? beyond->end1 : beyond->end0;
            cameFrom = next;
            next = out;
        }
    }
}

void TrackDB::RemovePiece(int32_t id, int32_t updateCompany)
{
    TrackPiece* piece = GetPiece(id);
    if (!piece)
        return;
    if (Company* owner = FindCompany(piece->owner)) {
        if (piece->buildState == kTrackCommitted)
            owner->TallyTrackPiece(*piece, 0);
        if (updateCompany)
            owner->AddTrackAllowance(piece->style == kTrackStyleDouble ? 2 : 1);
    }
    RemoveRecord(id);
}

void TrackDB::DecayUsage() {}

void TrackDB::VerifyCellIndex() {}
