// The track lines' block of a saved game (tags 14701, 14702): the collection of 36-byte line
// records. Reading checks every line before anything uses it (its own id, end pieces that are
// live pieces or none, counts no larger than the track), refuses a damaged block leaving the
// database empty, and fixes up the territories and owners of older saves from the end pieces.
#include "Rail/TrackLineDB.h"

#include "Engine/Core/FileStream.h"
#include "Rail/TrackDB.h"
#include "World/ExactStreamReads.h"

namespace {

bool EndHolds(int32_t pieceId)
{
    return pieceId == -1 || FindTrackPiece(pieceId) != nullptr;
}

bool CountHolds(int32_t count, int32_t pieces)
{
    return count >= 0 && count <= pieces;
}

} // namespace

int32_t TrackLineDB::Save(int32_t slot)
{
    WriteStreamTag(slot, kTagStart);
    flexarray::Save(slot, 0);
    WriteStreamTag(slot, kTagEnd);
    return Count();
}

bool TrackLineDB::ValidateLoadedLines() const
{
    const int32_t pieces = gpdTrackDB ? gpdTrackDB->Count() : 0;
    for (int32_t id = 1; id < Capacity(); ++id) {
        const TrackLine* line = GetLine(id);
        if (!line)
            continue;
        if (line->id != id || !EndHolds(line->endA) || !EndHolds(line->endB) ||
            !CountHolds(line->pieceCount, pieces) || !CountHolds(line->length, pieces))
            return false;
    }
    return true;
}

int32_t TrackLineDB::Load(int32_t slot, int32_t fileVersion)
{
    ExactStreamReads in{slot};
    bool ok = in.Tag();
    const int32_t form = ok ? flexarray::Load(slot, 0) : -1;
    ok = ok && form >= 0;
    in.total += form > 0 ? form : 0;
    ok = ok && ValidateLoadedLines();
    mNetworksDirty = 1;
    mSplitting = 0;
    if (ok)
        for (int32_t id = 1; id < Capacity(); ++id)
            if (TrackLine* line = GetLine(id))
                line->FixUpAfterLoad(fileVersion);
    ok = ok && in.Tag();
    if (!ok) {
        ClearAll();
        return -1;
    }
    return int32_t(in.total);
}
