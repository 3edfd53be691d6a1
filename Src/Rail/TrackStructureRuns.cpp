// Stand-in: a laid piece is fitted to plain ground (electrified, with a mast on every sixth piece,
// while new track is laid electrified); no bridge, tunnel, overpass or ballast cap is built,
// structure runs keep their models when their style changes, and the chain heights are not
// smoothed, until the structures and the height smoothing are built.
#include "Rail/TrackDB.h"

#include "Rail/TrackLayingGeometry.h"

bool TrackDB::FitLaidPiece(int32_t pieceId, int32_t index, bool, int32_t)
{
    TrackPiece* piece = GetPiece(pieceId);
    if (!piece)
        return false;
    piece->RefitToGround(true);
    if (index >= 0 && TrackLaying::ElectrifyOption())
        piece->Electrify(index % 6 == 0, false, false);
    return true;
}

void TrackDB::BuildOverpasses(int32_t, int32_t, int32_t) {}

void TrackDB::BuildBallastCaps(int32_t, int32_t, int32_t) {}

void TrackDB::SetStructureRunDouble(int32_t) {}

void TrackDB::SetStructureSingle(int32_t) {}

void TrackDB::SmoothChainHeights(int32_t, int32_t) {}
