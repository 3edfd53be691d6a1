// The route search between two line-end pieces. A route crosses whole lines at the cost of their
// length and moves between lines only at their end pieces. The search is depth first: at each
// end piece it tries crossing the piece's line, then the end 0 and end 1 neighbours, then the
// branch, keeping the cheapest (the earlier on a tie); the best route found so far bounds it,
// and a line end reached at a cost above the one at which its line was last crossed is not
// expanded. It runs on an explicit stack in exactly the order of the recursion, so that a network
// of thousands of lines cannot exhaust the program's stack; its answer is game state on every
// machine of a multiplayer game, so it walks ids and links only.
#include "Rail/TrackLineDB.h"

#include "Economy/Company.h"
#include "Rail/TrackDB.h"

namespace {

enum Candidate : int32_t { kCrossLine = 1, kEnd0 = 2, kEnd1 = 3, kBranch = 4 };

} // namespace

int32_t TrackLineDB::SearchRoute(int32_t from, int32_t target, RouteCost& cost, bool electricOnly,
                                 const Company* company, int32_t* foreign, bool allowUncommitted)
{
    cost = kNoRoute;
    if (foreign)
        *foreign = 0;
    if (!FindTrackPiece(from) || !FindTrackPiece(target))
        return -1;
    // The scratch table: per line id, the cost at which the search last crossed the line.
    mScratch.assign(size_t(Capacity()), 0);
    mFrames.clear();
    RouteCost best = kNoRoute;
    bool haveBest = false;
    mFrames.push_back({from, -1, 0, 0, 0, 0, -1, kNoRoute, 0, 0, -1});
    SearchFrame done{};
    RouteCost doneCost = kNoRoute;
    int32_t doneForeign = 0;

    // Hands a finished call's cost to the call that made it.
    auto finish = [&](RouteCost result, int32_t resultForeign) {
        done = mFrames.back();
        mFrames.pop_back();
        doneCost = result;
        doneForeign = resultForeign;
        if (mFrames.empty())
            return;
        SearchFrame& caller = mFrames.back();
        if (result < caller.bestCost) {
            caller.bestCost = result;
            caller.bestForeign = resultForeign;
            caller.bestKind = caller.pending;
            caller.bestPiece = caller.pendingPiece;
        }
    };

    while (!mFrames.empty()) {
        SearchFrame& frame = mFrames.back();
        TrackPiece* piece = FindTrackPiece(frame.piece);
        if (frame.stage == 0) {
            if (haveBest && frame.cost > best) {
                finish(kNoRoute, 0);
                continue;
            }
            if (frame.piece == target) {
                best = frame.cost;
                haveBest = true;
                finish(frame.cost, frame.foreign);
                continue;
            }
            if (!piece || (piece->buildState != kTrackCommitted && !allowUncommitted) || !piece->IsLineEnd()) {
                finish(kNoRoute, 0);
                continue;
            }
            const size_t lineSlot = size_t(piece->line);
            if (lineSlot >= mScratch.size())
                mScratch.resize(size_t(Capacity()) > lineSlot ? size_t(Capacity()) : lineSlot + 1, 0);
            if (mScratch[lineSlot] != 0 && mScratch[lineSlot] < frame.cost) {
                finish(kNoRoute, 0);
                continue;
            }
            frame.stage = kCrossLine;
        }

        // The next candidate that is taken, with the cost and foreign count it starts from.
        int32_t next = -1;
        RouteCost nextCost = 0;
        int32_t nextForeign = frame.foreign;
        while (next == -1 && frame.stage <= kBranch) {
            const int32_t kind = frame.stage++;
            const TrackLine* own = GetLine(piece->line);
            if (kind == kCrossLine) {
                const int32_t other = own ? own->OtherEnd(frame.piece) : -1;
                if (!own || other == frame.cameFrom || other == frame.piece)
                    continue;
                const RouteCost length = RouteCost(own->length);
                const bool foreignLine = company && company->id != own->owner;
                nextCost = frame.cost + (foreignLine ? 2 * length : length);
                nextForeign = frame.foreign + (foreignLine ? own->length : 0);
                mScratch[size_t(piece->line)] = nextCost;
                if (other == -1)
                    continue;
                next = other;
                frame.pending = kind;
                frame.pendingPiece = other;
                continue;
            }
            const int32_t link = kind == kEnd0 ? piece->end0 : kind == kEnd1 ? piece->end1 : piece->branch;
            TrackPiece* neighbour = link == -1 ? nullptr : FindTrackPiece(link);
            if (!neighbour || link == frame.cameFrom)
                continue;
            if (kind != kBranch && (neighbour->line == piece->line || frame.cost == kNoRoute))
                continue;
            if (neighbour->buildState != kTrackCommitted && !allowUncommitted)
                continue;
            if (electricOnly || company) {
                const TrackLine* beyond = LineOf(*neighbour);
                if (electricOnly && !(beyond && beyond->electrified))
                    continue;
                if (company && !(beyond && company->CanBuildInTerritory(beyond->territory)))
                    continue;
            }
            const bool foreignPiece = company && int32_t(neighbour->owner) != company->id;
            nextCost = frame.cost + (foreignPiece ? 2 : 1);
            nextForeign = frame.foreign + (foreignPiece ? 1 : 0);
            next = link;
            frame.pending = kind;
            frame.pendingPiece = link;
        }
        if (next == -1) {
            finish(frame.bestCost, frame.bestForeign);
            continue;
        }
        const int32_t cameFrom = frame.piece;
        mFrames.push_back({next, cameFrom, nextCost, nextForeign, 0, 0, -1, kNoRoute, 0, 0, -1});
    }

    cost = doneCost;
    if (doneCost == kNoRoute)
        return -1;
    if (foreign)
        *foreign = doneForeign;
    // The top-level call: the start itself when it is the target, else the winning candidate's
    // piece; when crossing the start's own line won, the neighbour inside that line.
    if (done.stage == 0)
        return from;
    if (done.bestKind == kCrossLine) {
        const TrackPiece* start = FindTrackPiece(from);
        const TrackPiece* end0 = start ? FindTrackPiece(start->end0) : nullptr;
        return end0 && end0->line == start->line ? start->end0 : (start ? start->end1 : -1);
    }
    return done.bestPiece;
}
