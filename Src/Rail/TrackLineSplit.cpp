// Splitting a track line at a piece (a junction or a station appears there, or the piece goes)
// and taking a removed piece out of its line.
#include "Rail/TrackLineDB.h"

#include "Rail/TrackDB.h"
#include "Rail/TrackLineChain.h"

namespace {

void ReplaceEnd(TrackLine& line, int32_t oldEnd, int32_t newEnd)
{
    if (line.endA == oldEnd)
        line.endA = newEnd;
    else if (line.endB == oldEnd)
        line.endB = newEnd;
}

} // namespace

void TrackLineDB::SplitAt(int32_t pieceId, int32_t flag)
{
    TrackPiece* piece = FindTrackPiece(pieceId);
    const TrackLine* line = piece ? GetLine(piece->line) : nullptr;
    if (!line || !piece->IsConnected(false) || line->pieceCount == 1)
        return;
    mSplitting = 1;
    mNetworksDirty = 1;
    const int32_t oldId = line->id;
    const int32_t count = line->pieceCount;
    const bool isEnd = line->HasEndPiece(pieceId);
    const TrackPiece* endA = FindTrackPiece(line->endA);
    const bool loop = endA && line->endB != -1 && (endA->end0 == line->endB || endA->end1 == line->endB);

    const int32_t newId = CreateLine();
    TrackLine* fresh = GetLine(newId);
    TrackLine* old = GetLine(oldId);
    if (!fresh || !old) {
        mSplitting = 0;
        return;
    }
    fresh->AddEndPiece(pieceId);
    piece->line = newId;
    if (isEnd) {
        // The end piece leaves for a line of its own; the old line ends at its neighbour.
        old->AddLength(-1);
        fresh->AddLength(1);
        int32_t next = old->OtherEnd(pieceId);
        if (PieceInLine(piece->end0, oldId))
            next = piece->end0;
        else if (PieceInLine(piece->end1, oldId))
            next = piece->end1;
        ReplaceEnd(*old, pieceId, next);
    } else {
        // The piece goes with one side: its end 1 neighbour's unless the flag (without a branch),
        // a branch at end 1 or a missing end 1 neighbour sends it with its end 0 neighbour's.
        const bool hasBranch = piece->branch != -1;
        const bool toEnd0 = (!hasBranch && flag) || (hasBranch && !piece->IsBranchAtEnd0()) || piece->end1 == -1;
        const int32_t side = toEnd0 ? piece->end0 : piece->end1;
        const int32_t otherSide = toEnd0 ? piece->end1 : piece->end0;
        // A loop moves at most a little more than half of its pieces.
        const int32_t limit = loop ? (count / 2 > 1 ? count / 2 : 1) : -1;
        int32_t last = pieceId, after = -1;
        const int32_t moved = 1 + MoveChain(side, pieceId, oldId, newId, limit, last, after);
        fresh->endB = last;
        if (moved > 1)
            fresh->electrified = fresh->electrified && FindTrackPiece(last)->IsElectrified() ? 1 : 0;
        fresh->AddLength(moved);
        old->AddLength(-moved);
        if (loop && PieceInLine(after, oldId)) {
            old->endA = otherSide;
            old->endB = after;
        } else {
            ReplaceEnd(*old, last, otherSide);
        }
    }
    if (old->pieceCount <= 0)
        RemoveLine(oldId);
    mSplitting = 0;
}

void TrackLineDB::RemovePieceFromLine(int32_t pieceId, int32_t lineId)
{
    if (gpdTrackDB && gpdTrackDB->linesFrozen)
        return;
    TrackPiece* piece = FindTrackPiece(pieceId);
    if (!piece || !GetLine(lineId))
        return;
    // The piece's links go with it: whatever the line keeps, the networks change.
    mNetworksDirty = 1;
    if (!GetLine(lineId)->HasEndPiece(pieceId)) {
        SplitAt(pieceId, 0);
        lineId = piece->line;
    }
    TrackLine* line = GetLine(lineId);
    if (!line)
        return;
    if (line->AddLength(-1) <= 0) {
        RemoveLine(lineId);
        return;
    }
    if (!line->HasEndPiece(pieceId))
        return;
    const TrackPiece* n0 = PieceInLine(piece->end0, lineId);
    const TrackPiece* n1 = PieceInLine(piece->end1, lineId);
    int32_t next = -1;
    if (n0 && n1)
        next = !line->HasEndPiece(n0->id) ? n0->id : (!line->HasEndPiece(n1->id) ? n1->id : -1);
    else if (n0 || n1)
        next = n0 ? n0->id : n1->id;
    if (next == -1 || next == pieceId)
        next = line->OtherEnd(pieceId);
    if (line->endA == pieceId)
        line->endA = next;
    if (line->endB == pieceId)
        line->endB = next;
}
