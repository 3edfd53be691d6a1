// The track lines: creation and removal, lines built for pieces whose line is missing, and the
// merges of neighbouring lines.
#include "Rail/TrackLineDB.h"

#include "Rail/TrackDB.h"
#include "Rail/TrackLineChain.h"

#include <climits>

TrackLineDB* gpdTrackLineDB = nullptr;

namespace {

bool LinesFrozen()
{
    return gpdTrackDB && gpdTrackDB->linesFrozen != 0;
}

bool PieceElectrified(int32_t pieceId)
{
    const TrackPiece* piece = pieceId == -1 ? nullptr : FindTrackPiece(pieceId);
    return piece && piece->IsElectrified();
}

// The chain from `start` moved from one line to another, as far as it goes.
int32_t Relabel(int32_t start, int32_t cameFrom, int32_t fromLine, int32_t toLine, int32_t& last)
{
    int32_t after = -1;
    return MoveChain(start, cameFrom, fromLine, toLine, -1, last, after);
}

} // namespace

TrackLineDB::TrackLineDB() : flexarray(1, kRecordSize, 100, 50, 0, 0, 0) {}

void TrackLineDB::RemoveRecord(int32_t id)
{
    if (!IsUsed(id))
        return;
    flexarray::RemoveRecord(id);
    mNetworksDirty = 1;
}

int32_t TrackLineDB::CreateLine()
{
    TrackLine line;
    line.Reset(0);
    const int32_t id = AddRecord(&line, kRecordSize, 0, 0);
    if (TrackLine* added = GetLine(id))
        added->SetId(id);
    mNetworksDirty = 1;
    return id;
}

void TrackLineDB::AddPieceCount(int32_t lineId, int32_t n)
{
    TrackLine* line = GetLine(lineId);
    if (line && line->AddLength(n) <= 0)
        RemoveLine(lineId);
}

TrackLine* TrackLineDB::LineOf(TrackPiece& piece)
{
    if (TrackLine* line = GetLine(piece.line))
        return line;
    return GetLine(BuildLineFrom(piece.id));
}

int32_t TrackLineDB::BuildLineFrom(int32_t pieceId)
{
    TrackPiece* piece = FindTrackPiece(pieceId);
    if (!piece || piece->buildState == kTrackProvisional || GetLine(piece->line))
        return -1;
    // The chain is gathered under a mark no line carries first, so that a new line that takes
    // the stale id again finds its pieces all the same.
    const int32_t stale = piece->line;
    const int32_t gathering = stale == INT32_MIN ? INT32_MIN + 1 : INT32_MIN;
    piece->line = gathering;
    int32_t last0 = pieceId, last1 = pieceId;
    int32_t count = 1 + Relabel(piece->end0, pieceId, stale, gathering, last0);
    count += Relabel(piece->end1, pieceId, stale, gathering, last1);

    const int32_t id = CreateLine();
    if (!GetLine(id)) {
        int32_t ignored = 0;
        piece->line = stale;
        Relabel(piece->end0, pieceId, gathering, stale, ignored);
        Relabel(piece->end1, pieceId, gathering, stale, ignored);
        return -1;
    }
    int32_t ignored = 0;
    piece->line = id;
    Relabel(piece->end0, pieceId, gathering, id, ignored);
    Relabel(piece->end1, pieceId, gathering, id, ignored);
    TrackLine* line = GetLine(id);
    line->AddLength(count);
    line->AddEndPiece(last0);
    if (!line->AddEndPiece(last1)) {
        // The chain's far end disagrees with its first: it is the end all the same.
        line->endB = last1;
        line->electrified = PieceElectrified(last0) && PieceElectrified(last1) ? 1 : 0;
    }
    return id;
}

bool TrackLineDB::CanMergeAt(int32_t pieceA, int32_t pieceB)
{
    const TrackPiece* a = FindTrackPiece(pieceA);
    const TrackPiece* b = FindTrackPiece(pieceB);
    if (mSplitting || !a || !b)
        return false;
    const TrackLine* la = GetLine(a->line);
    const TrackLine* lb = GetLine(b->line);
    if (!la || !lb || !la->mergeable || !lb->mergeable)
        return false;
    return la->territory == lb->territory && la->owner == lb->owner && la->electrified == lb->electrified &&
           a->branch == -1 && b->branch == -1 && a->station == -1 && b->station == -1;
}

bool TrackLineDB::Merge(int32_t lineA, int32_t lineB)
{
    if (mSplitting || LinesFrozen() || lineA == lineB)
        return true;
    const TrackLine* a = GetLine(lineA);
    const TrackLine* b = GetLine(lineB);
    if (!a || !b || !a->mergeable || !b->mergeable || a->owner != b->owner)
        return false;
    // The joint: a link of one of line a's end pieces to an end piece of line b without a
    // branch; an end piece that is a switch with its branch on the line's outer side is passed.
    int32_t joint = -1, into = -1;
    const int32_t ends[2] = {a->endA, a->endB};
    for (int32_t e = 0; e < 2 && joint == -1; ++e) {
        const TrackPiece* r = FindTrackPiece(ends[e]);
        if (!r || (r->branch != -1 && r->IsBranchAtEnd0() == (e == 0)))
            continue;
        for (int32_t link : {r->end0, r->end1}) {
            const TrackPiece* n = link == -1 ? nullptr : FindTrackPiece(link);
            if (n && b->HasEndPiece(link) && n->branch == -1) {
                joint = r->id;
                into = link;
                break;
            }
        }
    }
    if (joint == -1)
        return false;
    mNetworksDirty = 1;
    int32_t far = joint;
    const int32_t moved = Relabel(joint, into, lineA, lineB, far);
    TrackLine* target = GetLine(lineB);
    if (target->endA == into)
        target->endA = far;
    else
        target->endB = far;
    target->AddLength(moved);
    AddPieceCount(lineA, -moved);
    return true;
}

void TrackLineDB::TryMergeEnds(int32_t lineId)
{
    if (mSplitting || LinesFrozen())
        return;
    const TrackLine* line = GetLine(lineId);
    if (!line || !line->mergeable || PieceElectrified(line->endA) != PieceElectrified(line->endB))
        return;
    const int32_t endA = line->endA, endB = line->endB;
    int32_t current = lineId;
    for (int32_t end : {endA, endB}) {
        if (end == endB && endB == endA)
            break;
        const TrackPiece* s = FindTrackPiece(end);
        if (!s)
            continue;
        for (int32_t link : {s->end0, s->end1}) {
            const TrackPiece* n = link == -1 ? nullptr : FindTrackPiece(link);
            if (!n || n->line == current || !CanMergeAt(link, end))
                continue;
            const int32_t other = n->line;
            if (Merge(current, other) && !GetLine(current))
                current = other;
        }
    }
}

void TrackLineDB::RederiveElectrified(int32_t lineId)
{
    if (TrackLine* line = GetLine(lineId))
        line->UpdateElectrified();
}

void TrackLineDB::ClearElectrified(int32_t lineId)
{
    if (TrackLine* line = GetLine(lineId))
        line->electrified = 0;
}
