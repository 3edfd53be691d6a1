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

#include <vector>

namespace {

class DepthFirstRoute {
public:
    DepthFirstRoute(int32_t target, bool electricOnly, const Company* company, bool allowUncommitted)
        : mTarget(target), mElectricOnly(electricOnly), mCompany(company), mAllow(allowUncommitted)
    {
    }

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
        if (mScratch[size_t(line.id)] != 0 && mScratch[size_t(line.id)] < c)
            return kNoRoute;
        RouteCost best = kNoRoute;
        const auto consider = [&](RouteCost result, int32_t resultForeign, int32_t kind, int32_t to) {
            if (result < best) {
                best = result;
                foreignOut = resultForeign;
                kindOut = kind;
                pieceOut = to;
            }
        };
        const int32_t other = line.OtherEnd(p);
        if (other != cameFrom && other != p) {
            const bool foreignLine = mCompany && mCompany->id != line.owner;
            const RouteCost next = c + (foreignLine ? 2 : 1) * RouteCost(line.length);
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
            if (!n || links[k] == cameFrom || (k < 2 && (n->line == piece->line || c == kNoRoute)))
                continue;
            if (n->buildState != kTrackCommitted && !mAllow)
                continue;
            const TrackLine* beyond = gpdTrackLineDB->GetLine(n->line);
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

class TrackRouteOracleTest : public TrackLineWorld {};

TEST_F(TrackRouteOracleTest, TheSearchGivesTheAnswersOfTryingEveryRoute)
{
    for (int32_t y = 0; y < gptGameMap->GetCellsY(); ++y)
        for (int32_t x = 0; x < gptGameMap->GetCellsX(); ++x)
            gptGameMap->SetTerritoryIdAt(x, y, 0);
    const int32_t own = fixture.FoundCompany(fixture.CreatePlayer(1), 1000000);
    const int32_t other = fixture.FoundCompany(fixture.CreatePlayer(0), 1000000, "Other Lines");
    FindCompany(own)->SetTerritoryAccess(0, 1);
    int32_t compared = 0, routes = 0;
    for (uint32_t network = 1; network <= 8; ++network) {
        SCOPED_TRACE(network);
        Db().ClearAll();
        Lines().ClearAll();
        uint32_t seed = network * 7919u;
        const int32_t owners[3] = {0, own, other};
        const auto chains = LayTrackLattice(
            Db(), {2, 2}, 5, 4, 3.0f, [&](int32_t) { return 1 + int32_t(NextInSequence(seed) % 4); },
            [&](int32_t) { return owners[NextInSequence(seed) % 3]; });
        std::vector<int32_t> ends;
        for (const std::vector<int32_t>& chain : chains) {
            if (NextInSequence(seed) % 3 == 0)
                for (int32_t piece : chain)
                    P(piece).SetStyle(kTrackStyleSingle, 1, false, false);
            MakeLine(chain);
            ends.push_back(chain.front());
            ends.push_back(chain.back());
        }
        // A few lines cut in the middle.
        for (int32_t k = 0; k < 3; ++k) {
            const std::vector<int32_t>& chain = chains[NextInSequence(seed) % chains.size()];
            if (chain.size() > 2 && Db().GetPiece(chain[1]))
                Db().RemovePiece(chain[1], 1);
        }
        ExpectLinesWhole("lattice");
        for (int32_t from : ends) {
            for (int32_t to : ends) {
                if (!Db().GetPiece(from) || !Db().GetPiece(to) || !P(from).IsLineEnd() || !P(to).IsLineEnd())
                    continue;
                for (int32_t variant = 0; variant < 3; ++variant) {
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
    EXPECT_GT(routes, compared / 4) << "most pairs have a route";
}

} // namespace
