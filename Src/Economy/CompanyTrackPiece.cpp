// A company's first committed track piece, the piece the station code tests for a rail network.
#include "Economy/Company.h"

#include "Rail/TrackDB.h"
#include "Rail/TrackPiece.h"

namespace {

bool IsCommittedPieceOf(const TrackPiece* piece, int32_t company)
{
    return piece && piece->buildState == kTrackCommitted && int32_t(piece->owner) == company;
}

} // namespace

int32_t Company::GetCachedTrackPiece()
{
    if (!gpdTrackDB)
        return -1;
    if (cachedTrackPiece > 0 && IsCommittedPieceOf(gpdTrackDB->GetPiece(cachedTrackPiece), id))
        return cachedTrackPiece;
    if (trackSingle + trackDouble + trackTransition + trackKind1 + trackKind2 + trackKind3 <= 0)
        return -1;
    for (int32_t n = 1; n < gpdTrackDB->Capacity(); ++n) {
        if (IsCommittedPieceOf(gpdTrackDB->GetPiece(n), id)) {
            cachedTrackPiece = n;
            return n;
        }
    }
    return -1;
}
