#pragma once
// Steps along the chain of a track line: pieces follow each other through their end 0 and end 1
// links, each piece left through the end it was not entered by.

#include "Rail/TrackDB.h"

#include <cstdint>

// The piece after `piece` when it was entered from `from` through one of its ends; -1 when no end
// of `piece` is joined to `from`.
inline int32_t NextAlongChain(const TrackPiece& piece, int32_t from)
{
    if (piece.end0 == from)
        return piece.end1;
    if (piece.end1 == from)
        return piece.end0;
    return -1;
}

// The piece of that id when it belongs to the line, else null.
inline TrackPiece* PieceInLine(int32_t pieceId, int32_t lineId)
{
    TrackPiece* piece = pieceId == -1 ? nullptr : FindTrackPiece(pieceId);
    return piece && piece->line == lineId ? piece : nullptr;
}
