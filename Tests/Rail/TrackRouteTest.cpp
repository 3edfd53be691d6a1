// The route search over track lines: the walk inside one line, a single-piece start line, other
// companies' track at double cost, the electric and territory filters, ties in candidate order
// and among the end pairs, committed track only unless asked, and a long chain of lines.
#include "Rail/TrackLineDB.h"

#include "Economy/Company.h"
#include "World/WorldMap.h"

#include "TrackLineWorld.h"

#include <string>
#include <vector>

namespace {

class TrackRouteTest : public TrackLineWorld {
protected:
    TrackRouteTest()
    {
        for (int32_t y = 0; y < gptGameMap->GetCellsY(); ++y)
            for (int32_t x = 0; x < gptGameMap->GetCellsX(); ++x)
                gptGameMap->SetTerritoryIdAt(x, y, 0);
        own = fixture.FoundCompany(fixture.CreatePlayer(1), 1000000);
        other = fixture.FoundCompany(fixture.CreatePlayer(0), 1000000, "Other Lines");
        for (int32_t company : {own, other})
            FindCompany(company)->SetTerritoryAccess(0, 1);
    }

    struct Answer {
        int32_t next;
        RouteCost cost;
        int32_t foreign;
    };
    Answer Toward(int32_t from, int32_t to, int32_t company = 0, bool electricOnly = false, bool uncommitted = false)
    {
        Answer a{};
        a.foreign = -7;
        a.next = Lines().FindNextPieceToward(from, to, a.cost, electricOnly, company ? FindCompany(company) : nullptr,
                                              &a.foreign, uncommitted);
        return a;
    }
    void Electrify(const std::vector<int32_t>& ids)
    {
        for (int32_t piece : ids)
            P(piece).SetStyle(kTrackStyleSingle, 1, false, false);
    }

    // A start line st ending at a switch, from which two ways lead to the target line tg: x of
    // 10 pieces straight and y of 15 round about, each a line of its own.
    struct TwoWays {
        std::vector<int32_t> st, x, y, tg;
    };
    TwoWays MakeTwoWays(int32_t xOwner, int32_t yOwner, bool electrifyX)
    {
        TwoWays w;
        w.st = Path({2, 10}, {4, 10}, 4, own);
        w.x = Path({4, 10}, {9, 10}, 10, xOwner);
        w.y = Polyline({{4, 10}, {4, 13}, {9, 13}, {9, 10}}, 5, yOwner);
        w.tg = Path({9, 10}, {11, 10}, 4, own);
        Join(w.st.back(), w.x.front());
        Join(w.st.back(), w.y.front());
        Join(w.x.back(), w.tg.front());
        Join(w.y.back(), w.tg.front());
        if (electrifyX)
            for (const std::vector<int32_t>* ids : {&w.st, &w.x, &w.tg})
                Electrify(*ids);
        for (const std::vector<int32_t>* ids : {&w.st, &w.x, &w.y, &w.tg})
            MakeLine(*ids);
        return w;
    }

    // A line of four, one middle piece in the given state, and a line of `after` pieces beyond,
    // each a line of its own.
    struct ThroughOne {
        std::vector<int32_t> a;
        int32_t middle;
        std::vector<int32_t> b;
    };
    ThroughOne MakeThroughOne(int32_t state, int32_t after)
    {
        ThroughOne t{Path({2, 4}, {4, 4}, 4), Edge({4, 4}, {4.5f, 4}, 0, state),
                     Path({4.5f, 4}, {4.5f + 0.5f * float(after), 4}, after)};
        Join(t.a.back(), t.middle);
        Join(t.middle, t.b.front());
        MakeLine(t.a);
        MakeLine({t.middle});
        MakeLine(t.b);
        return t;
    }

    // Six pieces round a ring, k[i] joined at its end 1 to k[i + 1].
    std::vector<int32_t> Ring()
    {
        std::vector<int32_t> k = Polyline({{5, 5}, {6, 5}, {7, 6}, {6, 7}, {5, 7}, {4, 6}, {5, 5}}, 1);
        Join(k.back(), k.front());
        return k;
    }

    int32_t own = 0, other = 0;
};

// ---- One line.

struct InLineCase {
    int32_t from, to;
    int32_t next;
    RouteCost cost;
};

TEST_F(TrackRouteTest, InsideOneLineTheAnswerIsTheNeighbourTowardTheTarget)
{
    const std::vector<int32_t> r = Path({2, 4}, {6, 4}, 8);
    MakeLine(r);
    const InLineCase cases[] = {
        {2, 5, 3, 3}, {5, 2, 4, 3}, {0, 4, 1, 4}, {6, 7, 7, 1}, {3, 3, 3, 0},
        // Both ends: crossing the line costs its length.
        {0, 7, 1, 8},
    };
    for (const InLineCase& c : cases) {
        const Answer a = Toward(r[size_t(c.from)], r[size_t(c.to)]);
        EXPECT_EQ(a.next, r[size_t(c.next)]) << c.from << " to " << c.to;
        EXPECT_EQ(a.cost, c.cost) << c.from << " to " << c.to;
    }
}

TEST_F(TrackRouteTest, ASinglePieceStartLineChoosesItsWayByTwoMoreSearches)
{
    const ThroughOne t = MakeThroughOne(kTrackCommitted, 6);
    const std::vector<int32_t>& w = t.a;
    const std::vector<int32_t>& e = t.b;
    const int32_t s = t.middle;
    Answer a = Toward(s, e[3]);
    EXPECT_EQ(a.next, e[0]);
    EXPECT_EQ(a.cost, 4u);
    a = Toward(s, w[1]);
    EXPECT_EQ(a.next, w[3]);
    EXPECT_EQ(a.cost, 3u);
}

// ---- Companies, filters.

struct CompanyCase {
    const char* name;
    bool company;
    bool electricOnly;
    bool withoutY;
    bool xNext;
    RouteCost cost;
    int32_t foreign;
};

TEST_F(TrackRouteTest, OtherCompaniesTrackCostsDoubleAndFiltersCloseWays)
{
    const CompanyCase cases[] = {
        {"no company: the short way", false, false, false, true, 16, 0},
        {"own track of 15 beats another company's 10", true, false, false, false, 21, 0},
        {"another company's 10 cost 20 and count 10 foreign", true, false, true, true, 27, 11},
        {"electric only keeps to the electrified way", true, true, false, true, 27, 11},
    };
    for (const CompanyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Db().ClearAll();
        Lines().ClearAll();
        const TwoWays w = MakeTwoWays(other, own, true);
        if (c.withoutY)
            Db().RemovePiece(w.y[7], 1);
        const Answer a = Toward(w.st.back(), w.tg.back(), c.company ? own : 0, c.electricOnly);
        EXPECT_EQ(a.next, c.xNext ? w.x.front() : w.y.front());
        EXPECT_EQ(a.cost, c.cost);
        EXPECT_EQ(a.foreign, c.foreign);
    }
}

TEST_F(TrackRouteTest, ElectricOnlyFailsAtOnceFromTrackWithoutWires)
{
    const TwoWays w = MakeTwoWays(own, own, false);
    const Answer a = Toward(w.st.back(), w.tg.back(), 0, true);
    EXPECT_EQ(a.next, -1);
    EXPECT_EQ(a.cost, kNoRoute);
    EXPECT_FALSE(Lines().IsReachable(w.st.back(), w.tg.back(), true));
    EXPECT_TRUE(Lines().IsReachable(w.st.back(), w.tg.back(), false));
}

struct TerritoryCase {
    const char* name;
    bool company;
    bool access;
    bool reachable;
};

TEST_F(TrackRouteTest, ATerritoryTheCompanyMayNotBuildInIsClosedToItsSearches)
{
    const TerritoryCase cases[] = {
        {"without a company", false, false, true},
        {"a company without access", true, false, false},
        {"a company with access", true, true, true},
    };
    for (const TerritoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Db().ClearAll();
        Lines().ClearAll();
        for (int32_t y = 9; y < 12; ++y)
            for (int32_t x = 4; x < 12; ++x)
                gptGameMap->SetTerritoryIdAt(x, y, 2);
        FindCompany(own)->SetTerritoryAccess(2, c.access ? 1 : 0);
        const std::vector<int32_t> st = Path({2, 10}, {4, 10}, 4, own);
        const std::vector<int32_t> far = Path({4, 10}, {8, 10}, 8, own);
        Join(st.back(), far.front());
        MakeLine(st);
        MakeLine(far);
        EXPECT_EQ(+L(LineOf(far[6])).territory, 2);
        const Answer a = Toward(st[1], far[6], c.company ? own : 0);
        EXPECT_EQ(a.cost != kNoRoute, c.reachable);
        EXPECT_EQ(a.next, c.reachable ? st[2] : -1);
    }
}

// ---- Ties.

TEST_F(TrackRouteTest, OnEqualCostsTheLineCrossingBeatsANeighbourStep)
{
    const std::vector<int32_t> k = Ring();
    MakeLine({k[0], k[1], k[2]});
    MakeLine({k[3]});
    MakeLine({k[4], k[5]});
    ASSERT_EQ(+P(k[0]).end0, k[5]);
    RouteCost cost = 0;
    EXPECT_EQ(Lines().SearchRoute(k[0], k[3], cost, false, nullptr, nullptr, false), k[1]);
    EXPECT_EQ(cost, 4u);
}

TEST_F(TrackRouteTest, OnEqualCostsEnd0BeatsEnd1)
{
    const std::vector<int32_t> k = Ring();
    MakeLine({k[0]});
    MakeLine({k[1], k[2]});
    MakeLine({k[3]});
    MakeLine({k[4], k[5]});
    const Answer a = Toward(k[0], k[3]);
    EXPECT_EQ(a.next, k[5]);
    EXPECT_EQ(a.cost, 4u);
}

TEST_F(TrackRouteTest, OnEqualCostsEnd1BeatsTheBranch)
{
    const int32_t p = Edge({4, 10}, {5, 10});
    const std::vector<int32_t> upper = Polyline({{5, 10}, {6.5f, 9}, {8, 10}}, 1);
    const std::vector<int32_t> lower = Polyline({{5, 10}, {6.5f, 11}, {8, 10}}, 1);
    const int32_t t = Edge({8, 10}, {9, 10});
    Join(p, upper.front());
    Join(p, lower.front());
    Join(upper.back(), t);
    Join(lower.back(), t);
    ASSERT_EQ(+P(p).branch, lower.front());
    for (const std::vector<int32_t>* ids : {&upper, &lower})
        MakeLine(*ids);
    MakeLine({p});
    MakeLine({t});
    Answer a = Toward(p, t);
    EXPECT_EQ(a.next, upper.front());
    EXPECT_EQ(a.cost, 4u);
    // Without the way through end 1 the branch takes it.
    Db().RemovePiece(upper.back(), 1);
    a = Toward(p, t);
    EXPECT_EQ(a.next, lower.front());
}

TEST_F(TrackRouteTest, AmongTheEndPairsLaterPairsWinTies)
{
    // Two lines of five closing a ring: from the middle of one to the middle of the other both
    // ways take five steps; the pair from end B to end A wins, so the way leaves through end 1.
    const std::vector<int32_t> f = Path({4, 5}, {6.5f, 5}, 5);
    std::vector<int32_t> g = Path({6.5f, 5}, {6.5f, 7}, 2);
    for (const std::vector<int32_t>& part : {Path({6.5f, 7}, {4, 7}, 1), Path({4, 7}, {4, 5}, 2)}) {
        Join(g.back(), part.front());
        g.insert(g.end(), part.begin(), part.end());
    }
    Join(f.back(), g.front());
    Join(g.back(), f.front());
    MakeLine(f);
    MakeLine(g);
    const Answer a = Toward(f[2], g[2]);
    EXPECT_EQ(a.next, f[3]);
    EXPECT_EQ(a.cost, 5u);
    const Answer back = Toward(g[2], f[2]);
    EXPECT_EQ(back.next, g[3]);
    EXPECT_EQ(back.cost, 5u);
}

// ---- Committed track, failures, long networks.

TEST_F(TrackRouteTest, UncommittedPiecesAreCrossedOnlyWhenAsked)
{
    const ThroughOne t = MakeThroughOne(kTrackLaid, 4);
    const std::vector<int32_t>& a = t.a;
    const std::vector<int32_t>& b = t.b;
    EXPECT_EQ(Toward(a[1], b[2]).cost, kNoRoute);
    EXPECT_FALSE(Lines().IsReachable(a[1], b[2], false));
    const Answer through = Toward(a[1], b[2], 0, false, true);
    EXPECT_EQ(through.next, a[2]);
    EXPECT_EQ(through.cost, 6u);
}

TEST_F(TrackRouteTest, MissingPiecesOrLinesGiveNoRoute)
{
    const std::vector<int32_t> a = Path({2, 4}, {4, 4}, 4);
    const std::vector<int32_t> apart = Path({10, 10}, {12, 10}, 4);
    MakeLine(a);
    MakeLine(apart);
    const int32_t lineless = Edge({20, 20}, {20.5f, 20}, 0, kTrackProvisional);
    for (const auto& [from, to] : std::vector<std::pair<int32_t, int32_t>>{
             {-1, a[1]}, {a[1], -1}, {a[1], 999}, {a[1], lineless}, {lineless, a[1]}, {a[1], apart[1]}}) {
        const Answer answer = Toward(from, to);
        EXPECT_EQ(answer.next, -1) << from << " to " << to;
        EXPECT_EQ(answer.cost, kNoRoute) << from << " to " << to;
        EXPECT_EQ(answer.foreign, 0);
    }
    RouteCost cost = 0;
    EXPECT_EQ(Lines().SearchRoute(a[1], a[3], cost, false, nullptr, nullptr, false), -1) << "no line end";
    EXPECT_EQ(cost, kNoRoute);
    // A line read with an end piece of another line: once that piece is gone, crossing the line
    // leads nowhere and the search takes the way that is there.
    const std::vector<int32_t> before = Path({0.5f, 4}, {2, 4}, 3);
    Join(before.back(), a.front());
    MakeLine(before);
    L(LineOf(a[0])).endB = apart[3];
    Db().RemovePiece(apart[3], 1);
    EXPECT_EQ(Lines().SearchRoute(a[0], before[0], cost, false, nullptr, nullptr, false), before[2]);
    EXPECT_EQ(cost, 4u);
}

TEST_F(TrackRouteTest, AChainOfThousandsOfLinesIsSearchedWhole)
{
    // Every piece a line of its own: the search crosses one line per piece.
    const std::vector<int32_t> ids = Polyline({{1, 2}, {31, 2}, {31, 5}, {1, 5}, {1, 8}, {31, 8}}, 600);
    ASSERT_EQ(ids.size(), 3000u);
    for (int32_t id : ids)
        MakeLine({id});
    const Answer a = Toward(ids.front(), ids.back());
    EXPECT_EQ(a.next, ids[1]);
    EXPECT_EQ(a.cost, RouteCost(ids.size() - 1));
    EXPECT_TRUE(Lines().AreLinesConnected(LineOf(ids.front()), LineOf(ids.back())));
}

} // namespace
