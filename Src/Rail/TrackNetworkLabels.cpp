// The network labels of the track lines: connected lines share a label, so that whether one
// piece can reach another is one comparison. Labels are made anew at the first query after a
// change, in id order with a work stack, building the lines of pieces that have none on the way.
#include "Rail/TrackLineDB.h"

#include "Rail/TrackDB.h"

void TrackLineDB::LabelNetworks()
{
    mNetworksDirty = 0;
    for (int32_t id = 1; id < Capacity(); ++id)
        if (TrackLine* line = GetLine(id))
            line->network = -1;
    int32_t label = 0;
    mWork.clear();
    // Capacity grows with the lines built meanwhile; those are labelled where they are found.
    for (int32_t first = 1; first < Capacity(); ++first) {
        TrackLine* start = GetLine(first);
        if (!start || start->network != -1)
            continue;
        start->network = ++label;
        mWork.push_back(first);
        while (!mWork.empty()) {
            const int32_t current = mWork.back();
            mWork.pop_back();
            const TrackLine* line = GetLine(current);
            if (!line)
                continue;
            const int32_t ends[2] = {line->endA, line->endB};
            for (int32_t end : ends) {
                const TrackPiece* piece = end == -1 ? nullptr : FindTrackPiece(end);
                if (!piece)
                    continue;
                for (int32_t link : {piece->branch, piece->end0, piece->end1}) {
                    TrackPiece* linked = link == -1 ? nullptr : FindTrackPiece(link);
                    if (!linked)
                        continue;
                    TrackLine* other = LineOf(*linked);
                    if (!other || other->id == current || other->network != -1)
                        continue;
                    other->network = label;
                    mWork.push_back(other->id);
                }
            }
        }
    }
    // The lines built while labelling are labelled already.
    mNetworksDirty = 0;
}

int32_t TrackLineDB::GetNetworkId(int32_t lineId)
{
    if (lineId == -1)
        return -1;
    if (mNetworksDirty)
        LabelNetworks();
    const TrackLine* line = GetLine(lineId);
    return line ? line->network : -1;
}

bool TrackLineDB::AreLinesConnected(int32_t lineA, int32_t lineB)
{
    if (lineA == -1 || lineB == -1)
        return false;
    const int32_t a = GetNetworkId(lineA);
    return a != -1 && a == GetNetworkId(lineB);
}
