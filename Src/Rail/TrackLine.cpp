// One track line's own operations: its initial values, counts, end pieces, electrification and
// the fix-ups of older saves.
#include "Rail/TrackLineDB.h"

#include "Rail/TrackDB.h"

#include <cstring>

namespace {

// The piece agrees with a line of that territory and owner.
bool Agrees(const TrackPiece& piece, int32_t territory, int32_t owner)
{
    return piece.GetTerritory() == territory && int32_t(piece.owner) == owner;
}

bool PieceElectrified(int32_t pieceId)
{
    const TrackPiece* piece = pieceId == -1 ? nullptr : FindTrackPiece(pieceId);
    return piece && piece->IsElectrified();
}

} // namespace

void TrackLine::Reset(int32_t newId)
{
    // Clears the whole record bytewise, so TrackLine has to stay plain data without members that
    // own memory. The links and owners are then set to -1, since 0 would not read as none.
    std::memset(this, 0, sizeof *this);
    id = newId;
    endA = endB = network = territory = owner = -1;
    mergeable = 1;
}

int32_t TrackLine::AddLength(int32_t n)
{
    // A negative n shortens the line. The new count is returned so that AddPieceCount can remove a
    // line that has dropped to zero.
    pieceCount += n;
    length += n;
    return pieceCount;
}

bool TrackLine::AddEndPiece(int32_t pieceId)
{
    const TrackPiece* piece = FindTrackPiece(pieceId);
    if (!piece)
        return false;
    // The first piece becomes both ends and sets the territory, owner and electrification that a
    // later end must match. A line of one piece thus has endA equal to endB.
    if (endA == -1 && endB == -1) {
        endA = endB = pieceId;
        territory = piece->GetTerritory();
        owner = piece->owner;
        electrified = piece->IsElectrified() ? 1 : 0;
        return true;
    }
    if ((piece->IsElectrified() ? 1 : 0) != electrified || !Agrees(*piece, territory, owner))
        return false;
    if (endA == -1)
        endA = pieceId;
    else
        endB = pieceId;
    return true;
}

bool TrackLine::ReplaceEndPiece(int32_t newPiece, int32_t oldPiece)
{
    const TrackPiece* piece = FindTrackPiece(newPiece);
    if (!piece || !Agrees(*piece, territory, owner))
        return false;
    bool replaced = true;
    if (endA == oldPiece)
        endA = newPiece;
    else if (endB == oldPiece)
        endB = newPiece;
    else
        replaced = false;
    // Electrification is derived again even when oldPiece was neither end.
    UpdateElectrified();
    return replaced;
}

void TrackLine::UpdateElectrified()
{
    if (gpdTrackDB && gpdTrackDB->linesFrozen)
        return;
    // A line counts as electrified only when both end pieces are.
    const uint8_t now = PieceElectrified(endA) && PieceElectrified(endB) ? 1 : 0;
    if (now == electrified)
        return;
    // Stored before the merge attempt, because CanMergeAt compares this value with the
    // neighbour's. The merge may remove this very line, so no member may be touched after the
    // call.
    electrified = now;
    if (gpdTrackLineDB)
        gpdTrackLineDB->TryMergeEnds(id);
}

void TrackLine::FixUpAfterLoad(int32_t fileVersion)
{
    // A line without end pieces keeps what was read.
    const TrackPiece* end = FindTrackPiece(endA != -1 ? endA : endB);
    if (!end)
        return;
    if (fileVersion <= TrackLineDB::kLastVersionWithoutTerritory)
        territory = end->GetCellCode();
    if (fileVersion <= TrackLineDB::kLastVersionWithoutOwner)
        owner = end->owner;
}
