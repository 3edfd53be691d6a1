// The route search between two line-end pieces. A route crosses whole lines at the cost of their
// length and moves between lines only at their end pieces: from an end piece it may cross the
// piece's line, step to its end 0 or end 1 neighbour in another line, or take its branch, never
// straight back to the piece it came from. The answer is the cheapest route, and among equally
// cheap ones the one that at every piece takes the earliest of those moves in that order (the
// crossing, end 0, end 1, the branch), with that route's count of foreign pieces.
//
// It is found without trying routes one by one, which on a network with loops takes time that
// grows with the number of ways round: the cost from every piece to the target is settled cheapest
// first, outward from the target, until the starts are settled; then the route is followed from
// the start, taking at each piece the first move whose cost with the cost beyond equals what is
// left. A cheapest route never turns straight back (every move costs at least 1, so the piece it
// came from costs more than the piece it stands on), so one cost per piece serves whatever piece a
// route arrives from. Its answer is game state on every machine of a multiplayer game: it walks
// ids and links only, and its heap orders by cost, then piece id.
#include "Rail/TrackLineDB.h"

#include "Economy/Company.h"
#include "Rail/TrackDB.h"

#include <algorithm>
#include <iterator>

namespace {

// The heap's order: the cheapest on top, the lower piece id first among equal costs.
struct HeapAfter {
    template <typename Entry> bool operator()(const Entry& a, const Entry& b) const
    {
        return a.cost != b.cost ? a.cost > b.cost : a.piece > b.piece;
    }
};

} // namespace

const TrackLineDB::RouteNode& TrackLineDB::NodeOf(int32_t pieceId)
{
    static const RouteNode kNone{};
    // Sized to the track database's capacity when the query starts, so no reference moves.
    if (pieceId < 0 || size_t(pieceId) >= mNodes.size())
        return kNone;
    RouteNode& node = mNodes[size_t(pieceId)];
    if (node.made != mMoveStamp) {
        node.made = mMoveStamp;
        node.moveCount = 0;
        node.foreignSteps = 0;
        node.crosses = false;
        node.crossForeign = 0;
        std::fill(std::begin(node.into), std::end(node.into), -1);
        if (TrackPiece* piece = FindTrackPiece(pieceId))
            FindMoves(*piece, node);
    }
    return node;
}

void TrackLineDB::FindMoves(TrackPiece& piece, RouteNode& node)
{
    const int32_t pieceId = piece.id;
    const bool mayLeave = (piece.buildState == kTrackCommitted || mFilters.allowUncommitted) && piece.IsLineEnd();
    const TrackLine* own = GetLine(piece.line);
    const int32_t other = own ? own->OtherEnd(pieceId) : -1;
    // The pieces that may move here: its links and the other end of its line, each once.
    const int32_t into[4] = {piece.end0, piece.end1, piece.branch, other};
    for (int32_t k = 0; k < 4; ++k)
        if (into[k] != pieceId && std::find(into, into + k, into[k]) == into + k)
            node.into[k] = into[k];
    if (!mayLeave)
        return;
    const Company* company = mFilters.company;
    RouteMove* out = node.moves;
    int32_t count = 0;
    if (own && other != pieceId && other != -1 && FindTrackPiece(other)) {
        const bool foreignLine = company && company->id != own->owner;
        const RouteCost length = RouteCost(own->length);
        out[count++] = {other, foreignLine ? 2 * length : length};
        node.crosses = true;
        node.crossForeign = foreignLine ? own->length : 0;
    }
    const int32_t ownEnds[2] = {own ? own->endA : -1, own ? own->endB : -1};
    const int32_t links[3] = {piece.end0, piece.end1, piece.branch};
    for (int32_t k = 0; k < 3; ++k) {
        TrackPiece* neighbour = links[k] == -1 ? nullptr : FindTrackPiece(links[k]);
        if (!neighbour)
            continue;
        if (k < 2 && neighbour->line == piece.line) {
            // A neighbour inside the same line is no line end, so it has no move here: the search
            // need not work out its moves to learn that.
            if (own && links[k] != ownEnds[0] && links[k] != ownEnds[1] && node.into[k] == links[k])
                node.into[k] = -1;
            continue;
        }
        if (neighbour->buildState != kTrackCommitted && !mFilters.allowUncommitted)
            continue;
        if (mFilters.electricOnly || company) {
            const TrackLine* beyond = LineOf(*neighbour);
            if (mFilters.electricOnly && !(beyond && beyond->electrified))
                continue;
            if (company && !(beyond && company->CanBuildInTerritory(beyond->territory)))
                continue;
        }
        const bool foreignPiece = company && int32_t(neighbour->owner) != company->id;
        if (foreignPiece)
            node.foreignSteps = uint8_t(node.foreignSteps | (1 << count));
        out[count++] = {links[k], foreignPiece ? 2u : 1u};
    }
    node.moveCount = uint8_t(count);
}

RouteCost TrackLineDB::SettledCost(int32_t piece) const
{
    if (size_t(piece) >= mMarks.size())
        return kNoRoute;
    const RouteMark& mark = mMarks[size_t(piece)];
    return mark.settled == mStamp ? mark.cost : kNoRoute;
}

void TrackLineDB::Offer(int32_t piece, RouteCost cost)
{
    RouteMark& mark = mMarks[size_t(piece)];
    if (mark.settled == mStamp || (mark.offered == mStamp && mark.cost <= cost))
        return;
    mark.offered = mStamp;
    mark.cost = cost;
    mHeap.push_back({cost, piece});
    std::push_heap(mHeap.begin(), mHeap.end(), HeapAfter{});
}

bool TrackLineDB::IsGoal(int32_t piece) const
{
    return piece != -1 && (piece == mGoals[0] || piece == mGoals[1]);
}

void TrackLineDB::Relax(int32_t to, RouteCost cost)
{
    const RouteNode& node = NodeOf(to);
    for (const int32_t from : node.into) {
        if (from < 0 || size_t(from) >= mMarks.size() || IsGoal(from) || mMarks[size_t(from)].settled == mStamp)
            continue;
        const RouteNode& before = NodeOf(from);
        RouteCost weight = kNoRoute;
        for (int32_t j = 0; j < before.moveCount; ++j)
            if (before.moves[j].to == to)
                weight = std::min(weight, before.moves[j].weight);
        if (weight != kNoRoute)
            Offer(from, cost + weight);
    }
}

uint8_t TrackLineDB::ReachOf(int32_t piece, RouteCost cost)
{
    if (IsGoal(piece))
        return uint8_t((piece == mGoals[0] ? 1 : 0) | (piece == mGoals[1] ? 2 : 0));
    // The goals of the cheapest moves: every piece they lead to is cheaper, so settled already.
    const RouteNode& node = NodeOf(piece);
    uint8_t reach = 0;
    for (int32_t k = 0; k < node.moveCount; ++k) {
        const RouteCost beyond = SettledCost(node.moves[k].to);
        if (beyond != kNoRoute && node.moves[k].weight + beyond == cost)
            reach |= mMarks[size_t(node.moves[k].to)].reach;
    }
    return reach;
}

void TrackLineDB::BuildCostToGo(const int32_t* goals, int32_t goalCount, const int32_t* starts, int32_t count,
                                RouteCost bound)
{
    mGoals[0] = goalCount > 0 ? goals[0] : -1;
    mGoals[1] = goalCount > 1 ? goals[1] : -1;
    if (++mStamp == 0) {
        for (RouteMark& mark : mMarks)
            mark.offered = mark.settled = 0;
        mStamp = 1;
    }
    const size_t pieces = size_t(gpdTrackDB ? gpdTrackDB->Capacity() : 0);
    if (mMarks.size() < pieces)
        mMarks.resize(pieces);
    mHeap.clear();
    for (int32_t k = 0; k < goalCount; ++k)
        if (goals[k] >= 0 && size_t(goals[k]) < pieces && FindTrackPiece(goals[k]))
            Offer(goals[k], 0);
    int32_t pending = count;
    while (!mHeap.empty() && pending > 0 && mHeap.front().cost <= bound) {
        const RouteHeapEntry top = mHeap.front();
        std::pop_heap(mHeap.begin(), mHeap.end(), HeapAfter{});
        mHeap.pop_back();
        RouteMark& mark = mMarks[size_t(top.piece)];
        if (mark.settled == mStamp || mark.cost != top.cost)
            continue;
        mark.settled = mStamp;
        mark.reach = ReachOf(top.piece, top.cost);
        // Once a start is settled, every piece cheaper than it is too: the routes from the starts
        // pass through no other. A start dearer than one settled already is not needed.
        if (std::find(starts, starts + count, top.piece) != starts + count) {
            pending -= int32_t(std::count(starts, starts + count, top.piece));
            bound = std::min(bound, top.cost);
        }
        Relax(top.piece, top.cost);
    }
}

int32_t TrackLineDB::TraceRoute(int32_t start, int32_t goal, RouteCost& cost, int32_t* foreign)
{
    const uint8_t mask = uint8_t((goal == mGoals[0] ? 1 : 0) | (goal == mGoals[1] ? 2 : 0));
    const TrackPiece* first = FindTrackPiece(start);
    cost = first && goal != -1 ? SettledCost(start) : kNoRoute;
    if (cost == kNoRoute || !(mMarks[size_t(start)].reach & mask)) {
        cost = kNoRoute;
        return -1;
    }
    int32_t at = start, cameFrom = -1, firstPiece = -1, foreignCount = 0;
    bool crossedFirst = false;
    RouteCost left = cost;
    const int32_t bound = gpdTrackDB ? gpdTrackDB->Count() : 0;
    for (int32_t step = 0; at != goal && step <= bound; ++step) {
        const RouteNode& node = NodeOf(at);
        const RouteMove* moves = node.moves;
        int32_t taken = -1;
        for (int32_t k = 0; k < node.moveCount && taken < 0; ++k) {
            if (moves[k].to == cameFrom || moves[k].weight > left)
                continue;
            const RouteCost beyond = SettledCost(moves[k].to);
            if (beyond != kNoRoute && moves[k].weight + beyond == left && (mMarks[size_t(moves[k].to)].reach & mask))
                taken = k;
        }
        if (taken < 0) {
            cost = kNoRoute;
            return -1;
        }
        if (step == 0) {
            crossedFirst = taken == 0 && node.crosses;
            firstPiece = moves[taken].to;
        }
        foreignCount += node.ForeignOf(taken);
        left -= moves[taken].weight;
        cameFrom = at;
        at = moves[taken].to;
    }
    if (at != goal) {
        cost = kNoRoute;
        return -1;
    }
    if (foreign)
        *foreign = foreignCount;
    if (start == goal)
        return start;
    // Crossing the start's own line first: the next piece is the start's neighbour in that line.
    if (crossedFirst) {
        const TrackPiece* end0 = FindTrackPiece(first->end0);
        return end0 && end0->line == first->line ? first->end0 : first->end1;
    }
    return firstPiece;
}

int32_t TrackLineDB::SearchOnce(int32_t from, int32_t target, RouteCost& cost, int32_t* foreign)
{
    cost = kNoRoute;
    if (foreign)
        *foreign = 0;
    if (!FindTrackPiece(from) || !FindTrackPiece(target))
        return -1;
    if (from == target) {
        cost = 0;
        return from;
    }
    BuildCostToGo(&target, 1, &from, 1, kNoRoute);
    return TraceRoute(from, target, cost, foreign);
}

void TrackLineDB::SearchEnds(const int32_t* starts, int32_t startCount, const int32_t* goals, int32_t goalCount,
                             RouteCost* costs, int32_t* counts)
{
    int32_t searched[2] = {-1, -1};
    int32_t n = 0;
    for (int32_t s = 0; s < startCount && s < 2; ++s)
        if (FindTrackPiece(starts[s]))
            searched[n++] = starts[s];
    BuildCostToGo(goals, goalCount, searched, n, kNoRoute);
    for (int32_t s = 0; s < startCount; ++s)
        for (int32_t g = 0; g < goalCount; ++g) {
            const size_t at = size_t(s * goalCount + g);
            counts[at] = 0;
            costs[at] = kNoRoute;
            if (FindTrackPiece(starts[s]) && FindTrackPiece(goals[g]))
                TraceRoute(starts[s], goals[g], costs[at], &counts[at]);
        }
}

void TrackLineDB::StartQuery(bool electricOnly, const Company* company, bool allowUncommitted)
{
    mFilters = {electricOnly, company, allowUncommitted};
    if (++mMoveStamp == 0) {
        for (RouteNode& node : mNodes)
            node.made = 0;
        mMoveStamp = 1;
    }
    const size_t pieces = size_t(gpdTrackDB ? gpdTrackDB->Capacity() : 0);
    if (mNodes.size() < pieces)
        mNodes.resize(pieces);
}

int32_t TrackLineDB::SearchRoute(int32_t from, int32_t target, RouteCost& cost, bool electricOnly,
                                 const Company* company, int32_t* foreign, bool allowUncommitted)
{
    StartQuery(electricOnly, company, allowUncommitted);
    return SearchOnce(from, target, cost, foreign);
}
