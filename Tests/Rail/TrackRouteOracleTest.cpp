// The route search against the search as the network's rules state it, tried route by route: a
// depth-first walk from the start that crosses the piece's line, then steps to its end 0 and end
// 1 neighbours, then takes its branch, keeps the cheapest (the earlier on a tie), gives up above
// the best route found so far and does not expand a line end reached above the cost at which its
// line was last crossed. On small lattices with loops, lines of different lengths, owners and
// electrification, and some lines cut, both must give the same next piece, cost and foreign count
// between every two line ends.
#include "Rail/TrackLineDB.h"

#include "Economy/Company.h"
#include "Support/SeededSequence.h"
#include "World/WorldMap.h"

#include "TrackLineWorld.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Lays small seeded networks and puts the same questions to the route search and to a plain
// recursive walk, expecting equal answers. LayNetwork fills the global track databases and
// DepthFirstRoute reads them, so a network has to be laid before a query. Search starts the walk
// and turns its winning first move into a next piece, while Visit calls itself for each move and
// returns the cheapest cost found below it. The bound on the cost is not reset between searches,
// so each query takes a new object.
class DepthFirstRoute {
public:
    DepthFirstRoute(int32_t target, bool electricOnly, const Company* company, bool allowUncommitted)
        : mTarget(target), mElectricOnly(electricOnly), mCompany(company), mAllow(allowUncommitted)
    {
    }

    // Gives -1 when there is no route and the start itself when it is the target. foreign is
    // written only when a route is found, so the caller sets it first.
    int32_t Search(int32_t from, RouteCost& cost, int32_t& foreign)
    {
        mScratch.assign(size_t(gpdTrackLineDB->Capacity()) + 1, 0);
        int32_t kind = 0, piece = -1;
        cost = Visit(from, 0, 0, -1, foreign, kind, piece);
        if (cost == kNoRoute)
            return -1;
        if (from == mTarget)
            return from;
        const TrackPiece* start = FindTrackPiece(from);
        // Kind 1 means the route begins by crossing the start's own line, and piece then holds the
        // far end of that line. The next piece is the neighbour inside the line, at end 0 or else
        // at end 1. For the other kinds piece is already the neighbour.
        if (kind == 1) {
            const TrackPiece* end0 = FindTrackPiece(start->end0);
            return end0 && end0->line == start->line ? start->end0 : start->end1;
        }
        return piece;
    }

private:
    RouteCost Visit(int32_t p, RouteCost c, int32_t f, int32_t cameFrom, int32_t& foreignOut, int32_t& kindOut,
                    int32_t& pieceOut)
    {
        // Equal cost goes on: with a best of 7, a walk at 7 continues and one at 8 stops.
        if (mHaveBest && c > mBest)
            return kNoRoute;
        if (p == mTarget) {
            mBest = c;
            mHaveBest = true;
            foreignOut = f;
            return c;
        }
        TrackPiece* piece = FindTrackPiece(p);
        if (!piece || (piece->buildState != kTrackCommitted && !mAllow) || !piece->IsLineEnd())
            return kNoRoute;
        const TrackLine line = *gpdTrackLineDB->GetLine(piece->line);
        if (size_t(line.id) >= mScratch.size())
            mScratch.resize(size_t(line.id) + 1, 0);
        // The mark is the cost at the far end of the crossing. A line of 4 entered at 3 is marked
        // 7; the walk then arrives at the far end with exactly 7 and must go on, so the test is
        // strict. Coming back to either end at 8 stops here.
        if (mScratch[size_t(line.id)] != 0 && mScratch[size_t(line.id)] < c)
            return kNoRoute;
        RouteCost best = kNoRoute;
        // Strictly cheaper only, so the move tried first keeps a tie. This relies on kNoRoute
        // comparing above every real cost.
        const auto consider = [&](RouteCost result, int32_t resultForeign, int32_t kind, int32_t to) {
            if (result < best) {
                best = result;
                foreignOut = resultForeign;
                kindOut = kind;
                pieceOut = to;
            }
        };
        const int32_t other = line.OtherEnd(p);
        // No way back over the line just crossed, and no crossing of a line of one piece, whose
        // two ends are the same.
        if (other != cameFrom && other != p) {
            const bool foreignLine = mCompany && mCompany->id != line.owner;
            // With the step onto it, another company's line of 10 costs 2 + 20 = 22 and counts 1 +
            // 10 = 11 foreign.
            const RouteCost next = c + (foreignLine ? 2 : 1) * RouteCost(line.length);
            // Marked before going deeper, so the walk beyond already sees it, and before the far
            // end is checked, so a line with no far end counts as crossed too.
            mScratch[size_t(line.id)] = next;
            int32_t fr = 0, k = 0, q = 0;
            if (other != -1) {
                const RouteCost result = Visit(other, next, f + (foreignLine ? line.length : 0), p, fr, k, q);
                consider(result, fr, 1, other);
            }
        }
        const int32_t links[3] = {piece->end0, piece->end1, piece->branch};
        for (int32_t k = 0; k < 3; ++k) {
            TrackPiece* n = links[k] == -1 ? nullptr : FindTrackPiece(links[k]);
            // A neighbour on the same line through end 0 or 1 is left out because the crossing
            // already covers that way. The branch is not held to this.
            if (!n || links[k] == cameFrom || (k < 2 && (n->line == piece->line || c == kNoRoute)))
                continue;
            if (n->buildState != kTrackCommitted && !mAllow)
                continue;
            const TrackLine* beyond = gpdTrackLineDB->GetLine(n->line);
            // A neighbour without a line fails this filter and the territory filter. Both judge
            // the line stepped onto; the start's own line is not tested.
            if (mElectricOnly && !(beyond && beyond->electrified))
                continue;
            if (mCompany && !(beyond && mCompany->CanBuildInTerritory(beyond->territory)))
                continue;
            const bool foreignPiece = mCompany && int32_t(n->owner) != mCompany->id;
            int32_t fr = 0, kk = 0, q = 0;
            const RouteCost result = Visit(links[k], c + (foreignPiece ? 2 : 1), f + (foreignPiece ? 1 : 0), p, fr, kk, q);
            consider(result, fr, 2 + k, links[k]);
        }
        return best;
    }

    int32_t mTarget;
    bool mElectricOnly;
    const Company* mCompany;
    bool mAllow;
    RouteCost mBest = kNoRoute;
    bool mHaveBest = false;
    std::vector<RouteCost> mScratch;
};

class TrackRouteOracleTest : public TrackLineWorld {
protected:
    void SetUp() override
    {
        TrackLineWorld::SetUp();
        for (int32_t y = 0; y < gptGameMap->GetCellsY(); ++y)
            for (int32_t x = 0; x < gptGameMap->GetCellsX(); ++x)
                gptGameMap->SetTerritoryIdAt(x, y, 0);
        own = fixture.FoundCompany(fixture.CreatePlayer(1), 1000000);
        other = fixture.FoundCompany(fixture.CreatePlayer(0), 1000000, "Other Lines");
        // The company searches are made for own, which needs access to the one territory all cells
        // were given, or each step onto a neighbour would be refused.
        FindCompany(own)->SetTerritoryAccess(0, 1);
    }

    // A small lattice with loops, lines of 1 to 4 pieces of three owners, a third of them without
    // wires, and a few lines cut in the middle; its chains, a cut one emptied.
    std::vector<std::vector<int32_t>> LayNetwork(uint32_t network)
    {
        Db().ClearAll();
        Lines().ClearAll();
        // The draws follow from the network number alone, so the number in a failure's trace lays
        // the same lattice again.
        uint32_t seed = network * 7919u;
        const int32_t owners[3] = {0, own, other};
        auto chains = LayTrackLattice(
            Db(), {2, 2}, 5, 4, 3.0f, [&](int32_t) { return 1 + int32_t(NextInSequence(seed) % 4); },
            [&](int32_t) { return owners[NextInSequence(seed) % 3]; });
        for (const std::vector<int32_t>& chain : chains) {
            if (NextInSequence(seed) % 3 == 0)
                for (int32_t piece : chain)
                    P(piece).SetStyle(kTrackStyleSingle, 1, false, false);
            MakeLine(chain);
        }
        for (int32_t k = 0; k < 3; ++k) {
            std::vector<int32_t>& chain = chains[NextInSequence(seed) % chains.size()];
            // Only chains of 3 or 4 are cut, so chain[1] is an inner piece. A chain drawn twice
            // has already lost it and is left alone.
            if (chain.size() > 2 && Db().GetPiece(chain[1]))
                Db().RemovePiece(chain[1], 1);
        }
        for (std::vector<int32_t>& chain : chains)
            for (int32_t piece : chain)
                if (!Db().GetPiece(piece)) {
                    // An empty chain tells the tests that it is no longer one line. clear()
                    // invalidates the iterators of the inner loop, hence the break.
                    chain.clear();
                    break;
                }
        ExpectLinesWhole("lattice");
        return chains;
    }

    int32_t own = 0, other = 0;
};

TEST_F(TrackRouteOracleTest, TheSearchGivesTheAnswersOfTryingEveryRoute)
{
    int32_t compared = 0, routes = 0;
    for (uint32_t network = 1; network <= 8; ++network) {
        SCOPED_TRACE(network);
        std::vector<int32_t> ends;
        for (const std::vector<int32_t>& chain : LayNetwork(network))
            if (!chain.empty()) {
                ends.push_back(chain.front());
                ends.push_back(chain.back());
            }
        // The pieces left of the cut lines are line ends too.
        for (int32_t id = 1; id < Db().Capacity(); ++id)
            if (Db().GetPiece(id) && P(id).IsLineEnd() && std::find(ends.begin(), ends.end(), id) == ends.end())
                ends.push_back(id);
        for (int32_t from : ends) {
            for (int32_t to : ends) {
                for (int32_t variant = 0; variant < 3; ++variant) {
                    // Variant 0 is the open search, 1 a search for own with double costs and the
                    // territory filter, 2 electric track only.
                    const Company* company = variant == 1 ? FindCompany(own) : nullptr;
                    const bool electricOnly = variant == 2;
                    RouteCost expectedCost = 0, cost = 0;
                    int32_t expectedForeign = 0, foreign = 0;
                    DepthFirstRoute reference(to, electricOnly, company, false);
                    const int32_t expected = reference.Search(from, expectedCost, expectedForeign);
                    const int32_t next = Lines().SearchRoute(from, to, cost, electricOnly, company, &foreign, false);
                    EXPECT_EQ(next, expected) << from << " to " << to << " variant " << variant;
                    EXPECT_EQ(cost, expectedCost) << from << " to " << to << " variant " << variant;
                    if (expectedCost != kNoRoute) {
                        EXPECT_EQ(foreign, expectedForeign) << from << " to " << to << " variant " << variant;
                        ++routes;
                    }
                    ++compared;
                }
            }
        }
    }
    // Agreeing on failures alone would prove little, so more than a quarter of the queries must
    // find a route.
    EXPECT_GT(routes, compared / 4) << "most pairs have a route";
}

// Between pieces inside two different lines the answer is the cheapest of the four searches
// between their end pieces (a later pair on a tie) with the walks from the start to its end piece
// and from the goal end piece to the target, and the next piece is the start's neighbour toward
// the winning end piece.
TEST_F(TrackRouteOracleTest, TheNextPieceTowardAPieceTakesTheCheapestPairOfEndPieces)
{
    int32_t compared = 0, routes = 0;
    for (uint32_t network = 1; network <= 4; ++network) {
        SCOPED_TRACE(network);
        const auto chains = LayNetwork(network);
        const auto steps = [](const std::vector<int32_t>& chain, int32_t a, int32_t b) {
            const auto at = [&](int32_t id) { return std::find(chain.begin(), chain.end(), id) - chain.begin(); };
            return RouteCost(std::abs(at(a) - at(b)));
        };
        for (const std::vector<int32_t>& here : chains) {
            for (const std::vector<int32_t>& there : chains) {
                if (here.empty() || there.empty() || &here == &there)
                    continue;
                for (int32_t from : here) {
                    for (int32_t to : there) {
                        if (P(from).IsLineEnd() && P(to).IsLineEnd())
                            continue;
                        const TrackLine start = *Lines().GetLine(P(from).line);
                        const TrackLine goal = *Lines().GetLine(P(to).line);
                        for (const Company* company : {static_cast<const Company*>(nullptr), static_cast<const Company*>(FindCompany(own))}) {
                            // Pair k runs from s[k] to g[k]: A to A, A to B, B to A, B to B. On a
                            // line of one piece A and B coincide and pairs repeat.
                            const int32_t s[4] = {start.endA, start.endA, start.endB, start.endB};
                            const int32_t g[4] = {goal.endA, goal.endB, goal.endA, goal.endB};
                            RouteCost pair[4];
                            for (int32_t k = 0; k < 4; ++k) {
                                int32_t unused = 0;
                                DepthFirstRoute reference(g[k], false, company, false);
                                reference.Search(s[k], pair[k], unused);
                            }
                            // Going down from the last pair with a strict test lets the later one
                            // keep a tie: costs 5, 7, 5, 9 give pair 2.
                            int32_t win = 3;
                            for (int32_t k = 2; k >= 0; --k)
                                if (pair[k] < pair[win])
                                    win = k;
                            RouteCost cost = 0;
                            const int32_t next =
                                Lines().FindNextPieceToward(from, to, cost, false, company, nullptr, false);
                            ++compared;
                            if (pair[win] == kNoRoute) {
                                EXPECT_EQ(cost, kNoRoute) << from << " to " << to;
                                EXPECT_EQ(next, -1) << from << " to " << to;
                                continue;
                            }
                            ++routes;
                            // Between the middles of two lines of five joined end to end this is 2
                            // steps out, 1 across and 2 in, 5 in all.
                            EXPECT_EQ(cost, pair[win] + steps(here, s[win], from) + steps(there, g[win], to))
                                << from << " to " << to << " pair " << win;
                            // When the start is itself the winning end, the next piece comes from
                            // the search between ends, and only the cost is checked here.
                            if (s[win] != from) {
                                const auto at = std::find(here.begin(), here.end(), from);
                                // End A of the line may be either end of the chain, so the
                                // direction is taken from positions. The winning end lies on the
                                // chosen side, so a neighbour exists there.
                                const bool towardFront = steps(here, s[win], here.front()) < steps(here, from, here.front());
                                EXPECT_EQ(next, towardFront ? *(at - 1) : *(at + 1)) << from << " to " << to;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(routes, compared / 4) << "most pairs have a route";
}

} // namespace
