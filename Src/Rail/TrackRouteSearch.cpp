// The route search between two line-end pieces. A route crosses whole lines at the cost of their
// length and moves between lines only at their end pieces: from an end piece it may cross the
// piece's line, step to its end 0 or end 1 neighbour in another line, or take its branch, never
// straight back to the piece it came from. The answer is the cheapest route, and among equally
// cheap ones the one that at every piece takes the earliest of those moves in that order (the
// crossing, end 0, end 1, the branch), with that route's count of foreign pieces.
//
// It is found without trying routes one by one, which on a network with loops takes time that
// grows with the number of ways round: the cost from every state (a piece with the piece it was
// reached from) to the target is settled cheapest first, outward from the target, until the
// start is settled; then the route is followed from the start, taking at each piece the first
// move whose cost with the cost beyond equals what is left. Its answer is game state on every
// machine of a multiplayer game: it walks ids and links only, and its heap orders by cost, then
// state number.
#include "Rail/TrackLineDB.h"

#include "Economy/Company.h"
#include "Rail/TrackDB.h"

#include <algorithm>

namespace {

enum MoveKind : int32_t { kCrossLine = 1, kEnd0 = 2, kEnd1 = 3, kBranch = 4 };
// States per piece: reached from its end 0, end 1 or branch neighbour, from the other end of its
// line, or the start itself.
constexpr int32_t kStatesPerPiece = 5;
constexpr int32_t kStartSlot = 4;

bool HeapAfter(const auto& a, const auto& b)
{
    return a.cost != b.cost ? a.cost > b.cost : a.state > b.state;
}

} // namespace

int32_t TrackLineDB::MovesFrom(int32_t pieceId, const RouteMove*& moves)
{
    TrackPiece* piece = pieceId == -1 ? nullptr : FindTrackPiece(pieceId);
    if (!piece)
        return 0;
    const size_t at = size_t(pieceId);
    if (at >= mMoveCount.size()) {
        mMovesMade.resize(at + 1, 0u);
        mMoveCount.resize(at + 1, 0);
        mMoves.resize((at + 1) * 4);
    }
    moves = &mMoves[at * 4];
    if (mMovesMade[at] != mMoveStamp) {
        mMovesMade[at] = mMoveStamp;
        mMoveCount[at] = FindMoves(*piece, &mMoves[at * 4]);
    }
    return mMoveCount[at];
}

int32_t TrackLineDB::FindMoves(TrackPiece& piece, RouteMove out[4])
{
    const int32_t pieceId = piece.id;
    if ((piece.buildState != kTrackCommitted && !mFilters.allowUncommitted) || !piece.IsLineEnd())
        return 0;
    const Company* company = mFilters.company;
    int32_t count = 0;
    if (const TrackLine* own = GetLine(piece.line)) {
        const int32_t other = own->OtherEnd(pieceId);
        if (other != pieceId && other != -1 && FindTrackPiece(other)) {
            const bool foreignLine = company && company->id != own->owner;
            const RouteCost length = RouteCost(own->length);
            out[count++] = {kCrossLine, other, foreignLine ? 2 * length : length, foreignLine ? own->length : 0};
        }
    }
    const int32_t links[3] = {piece.end0, piece.end1, piece.branch};
    for (int32_t k = 0; k < 3; ++k) {
        TrackPiece* neighbour = links[k] == -1 ? nullptr : FindTrackPiece(links[k]);
        if (!neighbour || (k < 2 && neighbour->line == piece.line))
            continue;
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
        out[count++] = {kEnd0 + k, links[k], foreignPiece ? 2u : 1u, foreignPiece ? 1 : 0};
    }
    return count;
}

int32_t TrackLineDB::StateOf(const TrackPiece& piece, int32_t cameFrom) const
{
    int32_t slot = 3;
    if (cameFrom == -1)
        slot = kStartSlot;
    else if (cameFrom == piece.end0)
        slot = 0;
    else if (cameFrom == piece.end1)
        slot = 1;
    else if (cameFrom == piece.branch)
        slot = 2;
    return piece.id * kStatesPerPiece + slot;
}

int32_t TrackLineDB::CameFromOf(int32_t state) const
{
    const TrackPiece* piece = FindTrackPiece(state / kStatesPerPiece);
    if (!piece)
        return -1;
    switch (state % kStatesPerPiece) {
    case 0:
        return piece->end0;
    case 1:
        return piece->end1;
    case 2:
        return piece->branch;
    case 3: {
        const TrackLine* line = GetLine(piece->line);
        return line ? line->OtherEnd(piece->id) : -1;
    }
    default:
        return -1;
    }
}

RouteCost TrackLineDB::SettledCost(int32_t state) const
{
    return size_t(state) < mSettled.size() && mSettled[size_t(state)] == mStamp ? mCost[size_t(state)] : kNoRoute;
}

void TrackLineDB::Offer(int32_t state, RouteCost cost)
{
    const size_t at = size_t(state);
    if (mSettled[at] == mStamp || (mOffered[at] == mStamp && mCost[at] <= cost))
        return;
    mOffered[at] = mStamp;
    mCost[at] = cost;
    mHeap.push_back({cost, state});
    std::push_heap(mHeap.begin(), mHeap.end(), HeapAfter<RouteHeapEntry, RouteHeapEntry>);
}

void TrackLineDB::Expand(int32_t at, int32_t to, RouteCost cost, const int32_t* starts, int32_t count)
{
    if (at == mTarget)
        return;
    const RouteMove* moves = nullptr;
    const int32_t n = MovesFrom(at, moves);
    RouteCost weight = kNoRoute;
    for (int32_t k = 0; k < n; ++k)
        if (moves[k].to == to)
            weight = std::min(weight, moves[k].weight);
    if (weight == kNoRoute)
        return;
    const RouteCost total = cost + weight;
    const TrackPiece* piece = FindTrackPiece(at);
    if (std::find(starts, starts + count, at) != starts + count)
        Offer(StateOf(*piece, -1), total);
    // The pieces that may move here, but not from `to`: the search never turns straight back.
    const TrackLine* line = GetLine(piece->line);
    const int32_t candidates[4] = {piece->end0, piece->end1, piece->branch, line ? line->OtherEnd(at) : -1};
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t from = candidates[k];
        if (from == -1 || from == to || from == at || from == mTarget ||
            std::find(candidates, candidates + k, from) != candidates + k)
            continue;
        const RouteMove* back = nullptr;
        const int32_t m = MovesFrom(from, back);
        for (int32_t j = 0; j < m; ++j)
            if (back[j].to == at) {
                Offer(StateOf(*piece, from), total);
                break;
            }
    }
}

void TrackLineDB::BuildCostToGo(int32_t target, const int32_t* starts, int32_t count)
{
    mTarget = target;
    if (++mStamp == 0) {
        for (std::vector<uint32_t>* stamps : {&mOffered, &mSettled})
            std::fill(stamps->begin(), stamps->end(), 0u);
        mStamp = 1;
    }
    const size_t pieces = size_t(gpdTrackDB ? gpdTrackDB->Capacity() : 0);
    if (mCost.size() < pieces * kStatesPerPiece) {
        mCost.resize(pieces * kStatesPerPiece, kNoRoute);
        mOffered.resize(pieces * kStatesPerPiece, 0u);
        mSettled.resize(pieces * kStatesPerPiece, 0u);
    }
    mHeap.clear();
    const TrackPiece* goal = FindTrackPiece(target);
    if (!goal)
        return;
    // Every state at the target costs nothing: the pieces that move to it take their move's cost.
    const TrackLine* line = GetLine(goal->line);
    for (int32_t from : {goal->end0, goal->end1, goal->branch, line ? line->OtherEnd(target) : -1})
        if (from != -1 && from != target)
            Expand(from, target, 0, starts, count);
    int32_t pending = count;
    RouteCost dearest = 0;
    while (!mHeap.empty()) {
        const RouteHeapEntry top = mHeap.front();
        // Past the dearest start every state a route from a start passes through is settled.
        if (pending == 0 && top.cost > dearest)
            break;
        std::pop_heap(mHeap.begin(), mHeap.end(), HeapAfter<RouteHeapEntry, RouteHeapEntry>);
        mHeap.pop_back();
        const size_t at = size_t(top.state);
        if (mSettled[at] == mStamp || mCost[at] != top.cost)
            continue;
        mSettled[at] = mStamp;
        const int32_t piece = top.state / kStatesPerPiece;
        if (top.state % kStatesPerPiece == kStartSlot) {
            --pending;
            dearest = std::max(dearest, top.cost);
            continue;
        }
        Expand(CameFromOf(top.state), piece, top.cost, starts, count);
    }
}

int32_t TrackLineDB::TraceRoute(int32_t start, RouteCost& cost, int32_t* foreign)
{
    const TrackPiece* first = FindTrackPiece(start);
    cost = first ? SettledCost(StateOf(*first, -1)) : kNoRoute;
    if (cost == kNoRoute)
        return -1;
    int32_t at = start, cameFrom = -1, firstKind = 0, firstPiece = -1, foreignCount = 0;
    RouteCost left = cost;
    const int32_t bound = (gpdTrackDB ? gpdTrackDB->Count() : 0) * kStatesPerPiece;
    for (int32_t step = 0; at != mTarget && step <= bound; ++step) {
        const RouteMove* moves = nullptr;
        const int32_t n = MovesFrom(at, moves);
        const RouteMove* taken = nullptr;
        for (int32_t k = 0; k < n && !taken; ++k) {
            if (moves[k].to == cameFrom || moves[k].weight > left)
                continue;
            const TrackPiece* next = FindTrackPiece(moves[k].to);
            const RouteCost beyond = moves[k].to == mTarget ? 0 : SettledCost(StateOf(*next, at));
            if (beyond != kNoRoute && moves[k].weight + beyond == left)
                taken = &moves[k];
        }
        if (!taken) {
            cost = kNoRoute;
            return -1;
        }
        if (step == 0) {
            firstKind = taken->kind;
            firstPiece = taken->to;
        }
        foreignCount += taken->foreign;
        left -= taken->weight;
        cameFrom = at;
        at = taken->to;
    }
    if (at != mTarget) {
        cost = kNoRoute;
        return -1;
    }
    if (foreign)
        *foreign = foreignCount;
    // Crossing the start's own line first: the next piece is the start's neighbour in that line.
    if (firstKind == kCrossLine) {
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
    BuildCostToGo(target, &from, 1);
    return TraceRoute(from, cost, foreign);
}

void TrackLineDB::SearchPair(int32_t target, const int32_t starts[2], RouteCost costs[2], int32_t counts[2])
{
    int32_t searched[2];
    int32_t n = 0;
    for (int32_t k = 0; k < 2; ++k) {
        costs[k] = kNoRoute;
        counts[k] = 0;
        if (!FindTrackPiece(starts[k]) || !FindTrackPiece(target))
            continue;
        if (starts[k] == target)
            costs[k] = 0;
        else
            searched[n++] = starts[k];
    }
    if (n == 0)
        return;
    BuildCostToGo(target, searched, n);
    for (int32_t k = 0; k < 2; ++k)
        if (starts[k] != target && FindTrackPiece(starts[k]))
            TraceRoute(starts[k], costs[k], &counts[k]);
}

void TrackLineDB::StartQuery(bool electricOnly, const Company* company, bool allowUncommitted)
{
    mFilters = {electricOnly, company, allowUncommitted};
    if (++mMoveStamp == 0) {
        std::fill(mMovesMade.begin(), mMovesMade.end(), 0u);
        mMoveStamp = 1;
    }
}

int32_t TrackLineDB::SearchRoute(int32_t from, int32_t target, RouteCost& cost, bool electricOnly,
                                 const Company* company, int32_t* foreign, bool allowUncommitted)
{
    StartQuery(electricOnly, company, allowUncommitted);
    return SearchOnce(from, target, cost, foreign);
}
