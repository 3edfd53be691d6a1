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

// Moves the chain from `start`, entered from `cameFrom`, out of `fromLine` into `toLine`: every
// laid piece that carries `fromLine` and is joined to the piece before it by an end, at most
// `limit` pieces (-1 any). The pieces moved; the last one moved in `last` (unchanged when none)
// and the piece after it in `after`.
inline int32_t MoveChain(int32_t start, int32_t cameFrom, int32_t fromLine, int32_t toLine, int32_t limit,
                         int32_t& last, int32_t& after)
{
    int32_t moved = 0;
    const int32_t bound = gpdTrackDB ? gpdTrackDB->Count() : 0;
    int32_t previous = cameFrom, at = start;
    while (at != -1 && moved < bound && (limit < 0 || moved < limit)) {
        TrackPiece* piece = PieceInLine(at, fromLine);
        if (!piece || piece->buildState == kTrackProvisional ||
            (previous != -1 && piece->end0 != previous && piece->end1 != previous))
            break;
        piece->line = toLine;
        ++moved;
        last = at;
        const int32_t next = NextAlongChain(*piece, previous);
        previous = at;
        at = next;
    }
    after = at;
    return moved;
}
