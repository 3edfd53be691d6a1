// The next piece toward a target piece anywhere in the network: the walk inside one line, or the
// searches between the end pieces of the two lines with the walks from the start to its end and
// from the goal end to the target.
#include "Rail/TrackLineDB.h"

#include "Economy/Company.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineChain.h"

namespace {

// How a walk inside a line counts foreign pieces: always the piece reached, or the piece reached
// at the first step and then the piece each step begins on.
enum class Counting { kReached, kFirstReachedThenStart };

bool Foreign(const Company* company, int32_t pieceId)
{
    if (!company)
        return true;
    const TrackPiece* piece = FindTrackPiece(pieceId);
    return piece && int32_t(piece->owner) != company->id;
}

// Walks inside the start's line from its neighbour `first` until `goal`: one cost unit per step.
// True when the goal was reached, with the piece before it in `beforeGoal`.
bool WalkChain(const TrackPiece& start, int32_t first, int32_t goal, const Company* company, Counting counting,
               RouteCost& cost, int32_t& foreign, int32_t& beforeGoal)
{
    const int32_t bound = gpdTrackDB ? gpdTrackDB->Count() : 0;
    int32_t previous = start.id, at = first;
    for (int32_t step = 0; step < bound; ++step) {
        const TrackPiece* piece = PieceInLine(at, start.line);
        if (!piece)
            return false;
        ++cost;
        const int32_t counted = counting == Counting::kReached || step == 0 ? at : previous;
        foreign += Foreign(company, counted) ? 1 : 0;
        if (at == goal) {
            beforeGoal = previous;
            return true;
        }
        const int32_t next = NextAlongChain(*piece, previous);
        previous = at;
        at = next;
    }
    return false;
}

// Walks from the end piece `start` inside its line to `goal`, leaving the start through its
// neighbour in the line (end 0 unless that one is open or in another line).
bool WalkFromEnd(int32_t start, int32_t goal, const Company* company, RouteCost& cost, int32_t& foreign,
                 int32_t& beforeGoal)
{
    const TrackPiece* piece = FindTrackPiece(start);
    if (!piece)
        return false;
    const int32_t first = PieceInLine(piece->end0, piece->line) ? piece->end0 : piece->end1;
    return WalkChain(*piece, first, goal, company, Counting::kFirstReachedThenStart, cost, foreign, beforeGoal);
}

} // namespace

int32_t TrackLineDB::FindNextPieceToward(int32_t from, int32_t to, RouteCost& cost, bool electricOnly,
                                         const Company* company, int32_t* foreign, bool allowUncommitted)
{
    int32_t foreignCount = 0;
    const auto answer = [&](int32_t next, RouteCost routeCost) {
        cost = routeCost;
        if (foreign)
            *foreign = routeCost == kNoRoute ? 0 : foreignCount;
        return routeCost == kNoRoute ? -1 : next;
    };
    TrackPiece* start = from == -1 ? nullptr : FindTrackPiece(from);
    TrackPiece* goal = to == -1 ? nullptr : FindTrackPiece(to);
    if (!start || !goal || !GetLine(start->line) || !GetLine(goal->line) ||
        (electricOnly && !start->IsElectrified()))
        return answer(-1, kNoRoute);
    if (from == to)
        return answer(from, 0);
    StartQuery(electricOnly, company, allowUncommitted);
    if (start->IsLineEnd() && goal->IsLineEnd()) {
        RouteCost found = kNoRoute;
        const int32_t next = SearchOnce(from, to, found, &foreignCount);
        return answer(next, found);
    }

    // Both in one line: the walk through end 0, then through end 1.
    if (start->line == goal->line) {
        for (int32_t first : {start->end0, start->end1}) {
            RouteCost walked = 0;
            foreignCount = 0;
            int32_t before = -1;
            if (WalkChain(*start, first, to, company, Counting::kReached, walked, foreignCount, before))
                return answer(first, walked);
        }
        foreignCount = 0;
    }

    // The four searches between the end pieces of both lines; later pairs win ties.
    const TrackLine* own = GetLine(start->line);
    const TrackLine* far = GetLine(goal->line);
    const int32_t starts[4] = {own->endA, own->endA, own->endB, own->endB};
    const int32_t goals[4] = {far->endA, far->endB, far->endA, far->endB};
    RouteCost costs[4];
    int32_t counts[4] = {};
    // One table to both goal ends serves all four pairs: only the cheapest pairs matter (a dearer
    // pair never wins), and the cheapest route to one goal end never passes the other.
    const int32_t startEnds[2] = {own->endA, own->endB}, goalEnds[2] = {far->endA, far->endB};
    SearchEnds(startEnds, 2, goalEnds, 2, costs, counts);
    if (costs[0] == kNoRoute && costs[1] == kNoRoute && costs[2] == kNoRoute && costs[3] == kNoRoute)
        return answer(-1, kNoRoute);
    int32_t win = 3;
    if (costs[0] < costs[1] && costs[0] < costs[2] && costs[0] < costs[3])
        win = 0;
    else if (costs[1] < costs[2] && costs[1] < costs[3])
        win = 1;
    else if (costs[2] < costs[3])
        win = 2;
    RouteCost total = costs[win];
    foreignCount = counts[win];
    const int32_t s = starts[win], g = goals[win];

    // The first step from the start.
    int32_t next = -1;
    if (s == from) {
        const TrackLine* line = GetLine(start->line);
        if (line && line->pieceCount >= 2) {
            next = !PieceInLine(start->end0, start->line) ? start->end0 : start->end1;
        } else {
            const int32_t neighbours[2] = {start->end0, start->end1};
            RouteCost via[2];
            int32_t unusedCounts[2];
            SearchEnds(neighbours, 2, &g, 1, via, unusedCounts);
            next = via[0] < via[1] ? start->end0 : start->end1;
        }
        if (start->branch != -1) {
            const int32_t ways[2] = {next, start->branch};
            RouteCost to[2];
            int32_t unusedCounts[2];
            SearchEnds(&g, 1, ways, 2, to, unusedCounts);
            if (to[1] < to[0])
                next = start->branch;
        }
    } else if (!WalkFromEnd(s, from, company, total, foreignCount, next)) {
        return answer(-1, kNoRoute);
    }

    // The walk from the goal end to the target.
    int32_t unused = -1;
    if (g != to && !WalkFromEnd(g, to, company, total, foreignCount, unused))
        return answer(-1, kNoRoute);
    return answer(next, total);
}

bool TrackLineDB::IsReachable(int32_t from, int32_t to, bool electricOnly)
{
    RouteCost cost = kNoRoute;
    const int32_t next = FindNextPieceToward(from, to, cost, electricOnly, nullptr, nullptr, false);
    return cost != kNoRoute && FindTrackPiece(next) != nullptr;
}
