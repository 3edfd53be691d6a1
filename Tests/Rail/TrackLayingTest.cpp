// Laying runs of track: the three modes, what stops a run (no allowance, a sideways end point,
// a building, water, a forbidden territory), planning round a building, following existing
// track with double track chosen, joining a target piece, and the same run laid twice.
#include "Rail/TrackLineDB.h"
#include "World/GameCamera.h"
#include "World/GameSetup.h"
#include "World/LabelDB.h"
#include "Rail/TrackPieceSection.h"

#include "TrackLayingWorld.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Adds nothing to the laying world; it gives these tests a fixture name of their own.
class TrackLayingTest : public TrackLayingWorld {};

struct ModeCase {
    int32_t mode;
    uint8_t state;
    // Whether the pieces must belong to a track line. Provisional pieces must not, while laid and
    // committed ones must.
    bool lines;
    int32_t charged; // 1 charged, 0 nothing, -1 not looked at
};

TEST_F(TrackLayingTest, EachModeLaysAJoinedChainInItsStateAndChargesAsItShould)
{
    const ModeCase cases[] = {
        {kRunPreview, kTrackProvisional, false, 0},
        {kRunBuild, kTrackLaid, true, 1},
        {kRunCommitted, kTrackCommitted, true, -1},
    };
    // Every mode gets a row of its own, 2 cells further on (3.5, 5.5, 7.5), so no run meets the
    // one before it.
    float y = 3.5f;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::vector<int32_t> before = AllPieces();
        const double cash = Co().GetCash();
        // Zeroed so that the sum compared with the cash below comes from this run alone.
        Db().laying.chargedInBuild = 0.0f;
        TrackRunRequest request = Request({3.0f, y}, {9.0f, y}, c.mode);
        EXPECT_EQ(Db().LayRun(request), 1);
        const std::vector<int32_t> laid = NewSince(before);
        // Six cells of straight run: about 0.362 cells a piece.
        EXPECT_GE(laid.size(), 15u);
        // Six cells at about 0.362 a piece make 16.6, so the bounds leave room for a piece more or
        // less at the ends.
        EXPECT_LE(laid.size(), 18u);
        // LayRun writes the first and last piece of the run back into the request, so the request
        // must be read after the call.
        EXPECT_EQ(request.endPiece, laid.back());
        // A chain as long as the list of new pieces shows that all are linked together and none
        // lies apart.
        EXPECT_EQ(ChainFrom(request.startPiece).size(), laid.size());
        for (int32_t id : laid) {
            // The unary plus promotes the one-byte state to int, so a failure prints a number and
            // not a character.
            EXPECT_EQ(+P(id).buildState, +c.state) << id;
            EXPECT_EQ(P(id).line != -1, c.lines) << id;
            EXPECT_EQ(+P(id).owner, company);
        }
        const TrackPiece& last = P(laid.back());
        EXPECT_NEAR(last.GetCenterX(), 9.0f, 0.4f);
        EXPECT_NEAR(last.GetCenterY(), y, 0.05f);
        if (c.charged == 1) {
            EXPECT_GT(Db().laying.chargedInBuild, 0.0f);
            // The cash must fall by exactly the sum recorded for the build, as the undo later
            // refunds from that record.
            EXPECT_DOUBLE_EQ(cash - Co().GetCash(), double(Db().laying.chargedInBuild));
            EXPECT_FLOAT_EQ(Db().laying.runCost, Db().laying.chargedInBuild);
        } else if (c.charged == 0) {
            EXPECT_DOUBLE_EQ(Co().GetCash(), cash);
        }
        if (c.lines)
            ExpectLinesWhole("mode");
        // Closes the action, so the next mode starts without an open build.
        Db().PushUndo(Db().laying.chargedInBuild, company);
        Db().CommitBuildAction();
        y += 2.0f;
    }
}

TEST_F(TrackLayingTest, ARunStopsOrLaysNothingWhereItMust)
{
    // No allowance left: nothing is laid and the run costs nothing.
    fixture.Session().block.flags[kFlagTrackAllowance] = 1;
    // With the allowance rule switched on, zero left means that not even the start piece may stay
    // on the map.
    Co().trackAllowance = 0;
    TrackRunRequest request = Request({3.0f, 3.5f}, {9.0f, 3.5f}, kRunBuild);
    EXPECT_EQ(Db().LayRun(request), 0);
    EXPECT_EQ(Db().Count(), 0);
    EXPECT_EQ(Db().laying.runCost, 0.0f);
    // Switched off again, or the empty allowance would stop every run below for the wrong reason.
    fixture.Session().block.flags[kFlagTrackAllowance] = 0;

    // Points off the map, or no numbers at all, as a damaged request may carry them.
    const float nan = std::nanf("");
    // 3.0e9 is beyond the largest 32-bit integer, 2147483647, so such a point has to be refused
    // before it is turned into a cell number.
    const TrackPoint offMap[][2] = {{{3.0f, 3.5f}, {3.0e9f, 3.5f}}, {{nan, 3.5f}, {9.0f, 3.5f}}, {{3.0f, 3.5f}, {9.0f, -1.0e30f}}};
    for (const auto& points : offMap) {
        request = Request(points[0], points[1], kRunBuild);
        EXPECT_EQ(Db().LayRun(request), 0);
        EXPECT_EQ(Db().Count(), 0);
    }

    // An end point two cells to the side of a piece that already has a neighbour.
    const std::vector<int32_t> row = Build({3.0f, 5.5f}, {6.0f, 5.5f});
    ASSERT_FALSE(row.empty());
    const int32_t count = Db().Count();
    int32_t reached = 0;
    // The last piece already has a neighbour and cannot swing round to a point straight beside it,
    // so the start piece itself comes back as the last one and nothing is added.
    EXPECT_EQ(Db().BuildRun(0, 0, row.back(), P(row.back()).GetCenterX(), P(row.back()).GetCenterY() + 2.0f,
                            kRunBuild, company, kTrackStyleSingle, 0, -1.0f, -1, reached),
              row.back());
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(Db().Count(), count);

    // Water ahead: a run from land stops before the lake, and a drag that ends in it is refused.
    const std::vector<int32_t> shore = Build({12.0f, 21.5f}, {16.0f, 21.5f});
    ASSERT_FALSE(shore.empty());
    reached = 0;
    const int32_t last = Db().BuildRun(0, 0, shore.back(), 22.0f, 21.5f, kRunBuild, company, kTrackStyleSingle, 0,
                                       -1.0f, -1, reached);
    // Walks the chain from the run's last piece, so the shore pieces are checked with the new
    // ones. Truncating a centre gives the cell it lies in.
    for (int32_t id : ChainFrom(last))
        EXPECT_FALSE(gptGameMap->IsWaterOrShore(int32_t(P(id).GetCenterX()), int32_t(P(id).GetCenterY()))) << id;
    EXPECT_LT(P(last).GetCenterX(), 20.0f);
    // Here the end point itself is in the lake, and the request is refused whole, unlike the run
    // above that keeps its dry part.
    request = Request({16.0f, 18.5f}, {21.5f, 21.5f}, kRunBuild);
    const int32_t before = Db().Count();
    EXPECT_EQ(Db().LayRun(request), 0);
    EXPECT_EQ(Db().Count(), before);

    // A forbidden territory: the run stops at its border, no piece inside.
    const std::vector<int32_t> border = Build({1.0f, 26.5f}, {7.0f, 26.5f});
    for (int32_t id : border)
        EXPECT_NE(P(id).GetCellCode(), forbiddenTerritory) << id;
    ASSERT_FALSE(border.empty());
    // The run was asked to go on to x 7 but ends before x 4, on the near side of the border.
    EXPECT_LT(P(border.back()).GetCenterX(), 4.0f);
}

TEST_F(TrackLayingTest, ADragRoundABuildingKeepsOnlyTheWaypointsItNeeds)
{
    // The developer option numbers the run's start and waypoints with map labels.
    fixture.SetOption(44, 1);
    const int32_t labels = gpdLabelDB->Count();
    const std::vector<int32_t> laid = Build({11.0f, 11.0f}, {19.0f, 11.0f});
    fixture.SetOption(44, 0);
    ASSERT_FALSE(laid.empty());
    // At least three labels: the start and two waypoints, since a way round the building needs a
    // turn before the end point.
    ASSERT_GE(gpdLabelDB->Count(), labels + 3);
    // The numbering starts at 1 with the run's start, so the first new label must read "1" and
    // each later one a number higher.
    for (int32_t n = labels; n < gpdLabelDB->Count(); ++n)
        EXPECT_EQ(std::string(gpdLabelDB->GetLabel(gpdLabelDB->IdAt(n, 0))->text), std::to_string(n - labels + 1));
    for (int32_t id : laid)
        EXPECT_FALSE(AnyCornerBlocked(id)) << id;
    EXPECT_NEAR(P(laid.back()).GetCenterX(), 19.0f, 0.5f);

    // The plan itself: clear from node to node, and no node can be left out.
    std::vector<LayingWaypoint> plan, approach;
    // Marks the run as blocked by hand, as the planner is called here directly and no run has set
    // the flag.
    Db().laying.runBlocked = 1;
    ASSERT_TRUE(Db().PlanWaypoints(11.0f, 11.0f, 19.0f, 11.0f, plan, approach));
    ASSERT_GE(plan.size(), 2u);
    EXPECT_LE(plan.size(), 4u);
    // The plan holds only the points after the start, so the start is put in front to check its
    // first leg too.
    std::vector<LayingWaypoint> nodes = {{11.0f, 11.0f}};
    nodes.insert(nodes.end(), plan.begin(), plan.end());
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        EXPECT_TRUE(Db().IsStraightPathClear(nodes[i].x, nodes[i].y, nodes[i + 1].x, nodes[i + 1].y)) << i;
    // Leaving out node i would join its neighbours directly; that path must be blocked, otherwise
    // the node is a needless bend.
    for (size_t i = 1; i + 1 < nodes.size(); ++i)
        EXPECT_FALSE(Db().IsStraightPathClear(nodes[i - 1].x, nodes[i - 1].y, nodes[i + 1].x, nodes[i + 1].y))
            << "node " << i << " is not needed";
    // Compared exactly, because the last waypoint must be the requested end point itself and not
    // one close to it.
    EXPECT_EQ(plan.back().x, 19.0f);
    EXPECT_EQ(plan.back().y, 11.0f);

    // With the building gone a straight drag plans the end point alone.
    SetBuildingFootprint(0);
    // The vectors still hold the earlier plan, so a size of 1 also shows that planning replaces
    // their contents.
    ASSERT_TRUE(Db().PlanWaypoints(11.0f, 11.0f, 19.0f, 11.0f, plan, approach));
    EXPECT_EQ(plan.size(), 1u);
}

TEST_F(TrackLayingTest, ARunBlockedOnItsWayIsKeptOrTakenBackByItsTurnRate)
{
    // Each blocked quarter cell lies beside the drag's line: the plan along the line passes it,
    // the side of the pieces does not. A straight drag turns at the least rate and keeps what it
    // laid; a short sharp one turns faster and is taken back, as is any blocked continuation.
    struct Case {
        const char* name;
        TrackPoint start, end;
        // In quarter cells: 28, 30 covers x 7.0 to 7.25 and y 7.5 to 7.75, just 0.1 beside the
        // line at y 7.4; 42, 13 covers x 10.5 to 10.75 and y 3.25 to 3.5.
        int32_t blockedX, blockedY;
        int32_t continuation;
        bool kept;
    };
    const Case cases[] = {
        {"straight", {3.3f, 7.4f}, {11.0f, 7.4f}, 28, 30, 0, true},
        {"straight continuation", {3.3f, 7.4f}, {11.0f, 7.4f}, 28, 30, 1, false},
        {"short and sharp", {10.0f, 3.0f}, {10.3f, 3.6f}, 42, 13, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gptGameMap->SetSubCellBlocked(c.blockedX, c.blockedY, 1, WorldMap::kLayerA, 0);
        const int32_t start = Db().AddPiece(c.start.x, c.start.y, 0.0f, kTrackCommitted, company, kTrackStyleSingle, 0);
        ASSERT_NE(start, -1);
        const std::vector<int32_t> before = AllPieces();
        // Cleared before each run, so the check for a blocked run cannot see the flag of the case
        // before.
        Db().laying.runBlocked = 0;
        int32_t reached = 0;
        const int32_t last = Db().BuildRun(0, 0, start, c.end.x, c.end.y, kRunBuild, company, kTrackStyleSingle,
                                           c.continuation, -1.0f, -1, reached);
        EXPECT_EQ(reached, 0);
        const std::vector<int32_t> added = NewSince(before);
        if (c.kept) {
            EXPECT_EQ(Db().laying.runBlocked, 1);
            ASSERT_FALSE(added.empty());
            EXPECT_EQ(last, added.back());
            // The blocked quarter ends at x 7.25, so the run must have stopped there and not gone
            // on to x 11.
            EXPECT_LT(P(last).GetCenterX(), 7.3f);
            for (int32_t id : added)
                EXPECT_FALSE(AnyCornerBlocked(id)) << id;
        } else {
            EXPECT_TRUE(added.empty());
            EXPECT_EQ(last, start);
            // Taking back a run removes what it added, but not the piece it was to continue from.
            EXPECT_NE(Db().GetPiece(start), nullptr);
        }
        // Puts whatever the run kept into one action and undoes it. The start piece was added
        // outside that action, so it is removed separately.
        Db().PushUndo(0.0f, company);
        Db().UndoBuildAction(-1);
        Db().RemovePiece(start, 1);
        gptGameMap->SetSubCellBlocked(c.blockedX, c.blockedY, 0, WorldMap::kLayerA, 0);
    }
}

TEST_F(TrackLayingTest, ADragAlongSingleTrackWithDoubleChosenPaysOnlyTheUpgrades)
{
    const std::vector<int32_t> line = Build({3.0f, 14.5f}, {10.0f, 14.5f});
    Db().CommitBuildAction();
    ASSERT_GE(line.size(), 10u);
    std::vector<int32_t> singlePrice;
    // The prices are kept in the order of the line, so the same index later finds a piece's price
    // from before its upgrade.
    for (int32_t id : line)
        singlePrice.push_back(P(id).GetCost(company, true));
    const double cash = Co().GetCash();
    const int32_t count = Db().Count();

    // The run goes from the second piece to the last but one, which is why up to three pieces may
    // stay single below.
    const TrackPiece& far = P(line[line.size() - 2]);
    Db().laying.chargedInBuild = 0.0f;
    int32_t reached = 0;
    Db().BuildRun(0, 0, line[1], far.GetCenterX(), far.GetCenterY(), kRunBuild, company, kTrackStyleDouble, 0, -1.0f,
                  -1, reached);
    Db().ApplyPendingStates();
    Db().PushUndo(Db().laying.chargedInBuild, company);
    // Following existing track must convert its pieces in place; a second row laid beside them
    // would raise the count.
    EXPECT_EQ(Db().Count(), count);
    double upgrades = 0.0;
    int32_t doubled = 0;
    for (size_t n = 0; n < line.size(); ++n) {
        if (P(line[n]).style != kTrackStyleDouble)
            continue;
        ++doubled;
        // An upgrade costs one and a half times the difference in price, with the fraction dropped
        // for each piece: a difference of 33 gives 49.5 and counts as 49. Adding first and
        // truncating once would give another total.
        upgrades += int32_t(1.5 * (P(line[n]).GetCost(company, true) - singlePrice[n]));
    }
    EXPECT_GE(doubled, int32_t(line.size()) - 3);
    EXPECT_GT(upgrades, 0.0);
    EXPECT_DOUBLE_EQ(cash - Co().GetCash(), upgrades);

    // Undo takes the upgrades back and pays them back, removing no piece.
    Db().UndoBuildAction(-1);
    EXPECT_EQ(Db().Count(), count);
    for (int32_t id : line) {
        EXPECT_EQ(+P(id).style, +kTrackStyleSingle) << id;
        // The pieces were committed before the upgrade, so the undo must return them to that state
        // and not leave them as laid.
        EXPECT_EQ(+P(id).buildState, +kTrackCommitted) << id;
    }
    EXPECT_DOUBLE_EQ(Co().GetCash(), cash);
    ExpectTalliesMatchPieces("after the undo");
}

TEST_F(TrackLayingTest, UndoTakesBackEveryChangeOfTheActionThatItRefunds)
{
    // One action doubles a stretch and then electrifies the company's track: the undo must take
    // both changes back, as it pays both back.
    const std::vector<int32_t> line = Build({3.0f, 14.5f}, {10.0f, 14.5f});
    Db().CommitBuildAction();
    const double cash = Co().GetCash();
    const TrackPiece& far = P(line.back());
    // One sum collects both charges, the doubling and the electrification, and the single PushUndo
    // below records them as one action.
    Db().laying.chargedInBuild = 0.0f;
    int32_t reached = 0;
    Db().BuildRun(0, 0, line[1], far.GetCenterX(), far.GetCenterY(), kRunBuild, company, kTrackStyleDouble, 0, -1.0f,
                  -1, reached);
    Db().ApplyPendingStates();
    float cost = 0.0f, share = 0.0f;
    Db().ElectrifyCompanyTrack(company, false, cost, share);
    // Shows that the electrification really charged something, so the full refund below covers two
    // changes.
    EXPECT_GT(cost, 0.0f);
    Db().PushUndo(Db().laying.chargedInBuild, company);
    EXPECT_LT(Co().GetCash(), cash);

    // A single undo has to reverse both. Restoring only the style would leave electrified track
    // that had been paid back.
    Db().UndoBuildAction(-1);
    for (int32_t id : line) {
        EXPECT_EQ(+P(id).style, +kTrackStyleSingle) << id;
        EXPECT_FALSE(P(id).IsElectrified()) << id;
    }
    EXPECT_DOUBLE_EQ(Co().GetCash(), cash);
    ExpectTalliesMatchPieces("after the undo");
}

TEST_F(TrackLayingTest, ARunJoinsItsTargetEndOnOrAsASwitch)
{
    const std::vector<int32_t> row = Build({3.0f, 17.5f}, {6.0f, 17.5f});
    Db().CommitBuildAction();
    // With a target piece given, the run ends on that piece and the {0, 0} end point is not used
    // as a place.
    const std::vector<int32_t> run = Build({10.0f, 17.5f}, {0.0f, 0.0f}, false, -1, row.back());
    ASSERT_FALSE(run.empty());
    // The link must exist on both sides; a one-sided one would break walks along the line in one
    // direction.
    EXPECT_TRUE(P(run.back()).IsConnectedTo(row.back()));
    EXPECT_TRUE(P(row.back()).IsConnectedTo(run.back()));
    // Joining end on merges the two runs, so both ends must name the same line.
    EXPECT_EQ(+P(run.back()).line, +P(row.back()).line);
    Db().CommitBuildAction();
    ExpectLinesWhole("joined end on");

    // Onto the middle of a row from a slant steeper than a parallel piece's: the target becomes a
    // switch.
    const std::vector<int32_t> through = Build({3.0f, 21.0f}, {10.0f, 21.0f});
    Db().CommitBuildAction();
    const int32_t middle = through[through.size() / 2];
    const TrackPiece& m = P(middle);
    // 1.6 cells to the side over 3 along is a slant of about 28 degrees.
    const std::vector<int32_t> branch = Build({m.GetCenterX() + 3.0f, 21.0f - 1.6f}, {0.0f, 0.0f}, false, -1, middle);
    ASSERT_FALSE(branch.empty());
    // The target keeps its two neighbours in the row and holds the arriving run's last piece as
    // its branch.
    EXPECT_EQ(+P(middle).branch, branch.back());
    Db().CommitBuildAction();
    ExpectLinesWhole("joined as a switch");
}

struct UndoCase {
    const char* name;
    bool sandbox;
    bool commitFirst;
    // A computer player lays and undoes a trial while the player's own build is still open to
    // undo.
    bool computerBetween;
};

TEST_F(TrackLayingTest, UndoRefundsAndRemovesOnlyWhatItMay)
{
    const UndoCase cases[] = {
        {"plain", false, false, false},
        {"after commit", false, true, false},
        {"sandbox", true, false, false},
        {"computer trial put aside", false, false, true},
    };
    float y = 3.5f;
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameSetup setup{};
        setup.Reset();
        setup.SetSandbox(c.sandbox);
        // The global points at a local of this loop, so it is cleared again before the round ends.
        gptGameSetup = &setup;
        const double cash = Co().GetCash();
        const std::vector<int32_t> laid = Build({3.0f, y}, {8.0f, y});
        ASSERT_FALSE(laid.empty());
        // A sandbox game charges nothing, so the refund must leave the cash alone too; the check
        // after the undo covers that.
        if (c.sandbox)
            EXPECT_DOUBLE_EQ(Co().GetCash(), cash);
        else
            EXPECT_LT(Co().GetCash(), cash);
        if (c.commitFirst)
            Db().CommitBuildAction();
        if (c.computerBetween) {
            // Sets the player's action aside. Until it is resumed there is nothing to undo, so the
            // undo below can reach only the trial.
            Db().SuspendUndoStack();
            EXPECT_FALSE(Db().CanUndo());
            // A counter, raised and lowered round the trial, so both steps must stay paired.
            ++Db().laying.computerLaying;
            const std::vector<int32_t> trial = Build({3.0f, y + 1.0f}, {8.0f, y + 1.0f});
            EXPECT_FALSE(trial.empty());
            Db().UndoBuildAction(-1);
            --Db().laying.computerLaying;
            for (int32_t id : trial)
                EXPECT_EQ(Db().GetPiece(id), nullptr) << id;
            Db().ResumeUndoStack();
            for (int32_t id : laid)
                EXPECT_NE(Db().GetPiece(id), nullptr) << id;
        }
        // A commit closes the action for good: the undo that follows must then neither remove
        // pieces nor pay anything back.
        EXPECT_EQ(Db().CanUndo(), !c.commitFirst);
        Db().UndoBuildAction(-1);
        for (int32_t id : laid)
            EXPECT_EQ(Db().GetPiece(id) != nullptr, c.commitFirst) << id;
        if (c.commitFirst)
            EXPECT_LT(Co().GetCash(), cash);
        else
            EXPECT_DOUBLE_EQ(Co().GetCash(), cash);
        EXPECT_FALSE(Db().CanUndo());
        gptGameSetup = nullptr;
        y += 2.0f;
    }
}

TEST_F(TrackLayingTest, ACommitWithQuickBuildOffKeepsThePiecesLaidButEmptiesTheStack)
{
    fixture.SetOption(kQuickBuildOption, 0);
    const std::vector<int32_t> laid = Build({3.0f, 3.5f}, {8.0f, 3.5f});
    ASSERT_FALSE(laid.empty());
    Db().CommitBuildAction();
    EXPECT_FALSE(Db().CanUndo());
    // The pieces stay in the laid state instead of becoming committed, yet with the stack empty
    // they can no longer be undone.
    for (int32_t id : laid)
        EXPECT_EQ(+P(id).buildState, +kTrackLaid) << id;
}

TEST_F(TrackLayingTest, TheSameRunLaidTwiceGivesTheSamePieces)
{
    // Joins the corners of all pieces into one list in id order, so == compares both shapes and
    // sequence exactly.
    auto corners = [&](const std::vector<int32_t>& ids) {
        std::vector<float> all;
        for (int32_t id : ids)
            for (const float(&c)[3] : P(id).section.corners)
                all.insert(all.end(), c, c + 3);
        return all;
    };
    for (int32_t mode : {kRunPreview, kRunBuild}) {
        SCOPED_TRACE(mode);
        std::vector<float> first;
        for (int32_t round = 0; round < 2; ++round) {
            const std::vector<int32_t> before = AllPieces();
            TrackRunRequest request = Request({11.0f, 11.2f}, {19.0f, 10.6f}, mode);
            EXPECT_EQ(Db().LayRun(request), 1);
            const std::vector<int32_t> laid = NewSince(before);
            ASSERT_FALSE(laid.empty());
            if (round == 0)
                first = corners(laid);
            else
                EXPECT_EQ(corners(laid), first);
            // Taken back: the preview deleted from its start, the build undone.
            if (mode == kRunPreview) {
                // A preview has no undo entry, so its pieces are removed through the start piece
                // instead.
                Db().DeletePiece(request.startPiece, 1, -1);
            } else {
                Db().PushUndo(Db().laying.chargedInBuild, company);
                Db().UndoBuildAction(-1);
            }
            // Also makes sure that the second round starts from the same map, without which equal
            // corners would mean little.
            EXPECT_EQ(AllPieces(), before);
        }
    }
}

// One camera move and the answers expected after it. The answers depend on the earlier moves, so
// the steps cannot be reordered.
struct HeightStep {
    float height;
    bool view1, view4;
};

TEST_F(TrackLayingTest, CloseViewsFollowTheCameraWithHysteresis)
{
    gptGameCamera->SetEye(1000.0f, 1950.0f, 1000.0f);
    EXPECT_EQ(Db().BeginCloseView(), 1);
    Db().BeginCloseView4();
    // View 1 holds at 2099, is lost at 2150, stays lost at 1950 and returns at 1850. View 4 holds
    // at 2150, is lost at 2250, stays lost at 1850 and returns at 1790. The gap between losing and
    // regaining stops flicker near a limit.
    const HeightStep steps[] = {
        {2050.0f, true, true},   {2099.0f, true, true},  {2150.0f, false, true}, {1950.0f, false, true},
        {2250.0f, false, false}, {1850.0f, true, false}, {1790.0f, true, true},
    };
    for (const HeightStep& s : steps) {
        gptGameCamera->SetEye(1000.0f, s.height, 1000.0f);
        EXPECT_EQ(Db().IsCloseView1(), s.view1) << s.height;
        EXPECT_EQ(Db().IsCloseView4(), s.view4) << s.height;
        // View 2 was not requested, so no camera height may switch it on.
        EXPECT_FALSE(Db().IsCloseView2());
    }
    // One end for each of the two begins above, after which the request count must be back at
    // zero.
    Db().EndCloseView();
    Db().EndCloseView();
    EXPECT_FALSE(Db().IsCloseView1());
    EXPECT_EQ(Db().closeViewRequests[0], 0);
}

TEST_F(TrackLayingTest, ThePickScaleStepsWithTheEyesDistance)
{
    const struct {
        float distance, factor;
    } cases[] = {{100.0f, 0.7f}, {500.0f, 0.7f}, {500.1f, 0.8f}, {1300.0f, 1.0f}, {12000.0f, 3.5f}, {12001.0f, 4.2f}};
    // Cell 10 lies at 920 world units, 92 to a cell. The eye is at ground height and shifted along
    // x alone, so the shift is the whole distance; 500 still gives 0.7 and 500.1 already 0.8.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GetPickScale(10.0f, 10.0f, 920.0f + c.distance, gptGameMap->GetHeightAtCell(10.0f, 10.0f),
                                     920.0f),
                        c.factor)
            << c.distance;
    // A fixed eye replaces the camera's while it is set.
    Db().pickEye[0] = 920.0f + 600.0f;
    Db().pickEye[1] = gptGameMap->GetHeightAtCell(10.0f, 10.0f);
    Db().pickEye[2] = 920.0f;
    // The fixed eye stands 600 away, past the 500 limit, hence 0.8.
    EXPECT_FLOAT_EQ(GetPickScaleAt(10.0f, 10.0f), 0.8f);
    // The fixed eye is removed again, as it would otherwise go on replacing the camera's.
    Db().pickEye[0] = kNoFixedEye;
}

TEST_F(TrackLayingTest, ElectrificationIsPricedChargedAndReportedAsAShare)
{
    const std::vector<int32_t> line = Build({3.0f, 5.5f}, {9.0f, 5.5f});
    Db().CommitBuildAction();
    const int32_t n = int32_t(line.size());
    // One piece is electrified in advance, so the share left to do is 1 - 1/n: with 17 pieces
    // about 0.94.
    P(line[0]).Electrify(false, false, false);
    float estimate = 0.0f, share = 0.0f;
    Db().EstimateElectrification(company, estimate, share);
    EXPECT_FLOAT_EQ(share, 1.0f - 1.0f / float(n));
    EXPECT_GT(estimate, 0.0f);
    for (int32_t id : line)
        EXPECT_EQ(P(id).IsElectrified(), id == line[0]) << "an estimate changes nothing";

    const double cash = Co().GetCash();
    float cost = 0.0f;
    Db().ElectrifyCompanyTrack(company, false, cost, share);
    EXPECT_FLOAT_EQ(cost, estimate);
    // The company pays the cost without its fraction, while the reported figure keeps it.
    EXPECT_DOUBLE_EQ(cash - Co().GetCash(), double(int32_t(cost)));
    // Masts at both ends of the line and on every piece whose id is a multiple of 6.
    int32_t masts = 0;
    for (int32_t id : line) {
        EXPECT_TRUE(P(id).IsElectrified()) << id;
        // Track with an open end gets a mast whatever its id; elsewhere the id decides, so the
        // spacing is the same on every machine.
        const bool end = P(id).HasOpenEnd(false);
        const bool mast = Db().GetSection(id)->GetSpecial() != nullptr;
        EXPECT_EQ(mast, end || id % 6 == 0) << id;
        masts += mast;
    }
    // Guards against a line without masts: 17 pieces, for example, need at least 17 / 6 + 1 = 3.
    EXPECT_GE(masts, n / 6 + 1);

    Db().EstimateElectrification(company, estimate, share);
    EXPECT_EQ(estimate, 0.0f);
    EXPECT_EQ(share, 0.0f);
    // A company number without any track must give an estimate of zero as well.
    Db().EstimateElectrification(company + 100, estimate, share);
    EXPECT_EQ(estimate, 0.0f);
}

TEST_F(TrackLayingTest, DeletingAPreviewsStartTakesItsProvisionalPiecesAndNoLaidOne)
{
    const std::vector<int32_t> laid = Build({3.0f, 5.5f}, {6.0f, 5.5f});
    Db().CommitBuildAction();
    const int32_t count = Db().Count();
    int32_t reached = 0;
    // The preview continues from a laid piece, so the chain now mixes laid and provisional pieces.
    const int32_t last = Db().BuildRun(0, 0, laid.back(), 9.0f, 5.5f, kRunPreview, company, kTrackStyleSingle, 0,
                                       -1.0f, -1, reached);
    ASSERT_NE(last, laid.back());
    EXPECT_GT(Db().Count(), count);
    // Deleting at the laid start removes only the provisional pieces hanging on it; the start
    // itself stays.
    Db().DeletePiece(laid.back(), 1, -1);
    EXPECT_EQ(Db().Count(), count);
    for (int32_t id : laid)
        ASSERT_NE(Db().GetPiece(id), nullptr) << id;
    // The link toward the preview must be free again, while the one back into the row is kept.
    EXPECT_TRUE(P(laid.back()).HasOpenEnd(false));
    EXPECT_TRUE(P(laid.back()).IsConnectedTo(laid[laid.size() - 2]));
}

TEST_F(TrackLayingTest, RemovingOnePieceOfARampReturnsTheWholeRampToPlainTrack)
{
    const std::vector<int32_t> row = Build({3.0f, 5.5f}, {8.0f, 5.5f});
    Db().CommitBuildAction();
    ASSERT_GE(row.size(), 10u);
    // A new pass number marks the pieces of one ramp as belonging together; reusing an old one
    // could join them to another ramp.
    const int32_t pass = ++Db().rampPassCounter;
    for (size_t n = 3; n < 8; ++n)
        P(row[n]).MarkRamp(pass);
    ASSERT_EQ(+P(row[5]).structureKind, kTrackRampPiece);
    EXPECT_TRUE(Db().DissolveStructureGroup(row[5]));
    for (size_t n = 3; n < 8; ++n) {
        // Piece 5 is the one the group is dissolved through, and its own kind is not looked at
        // here.
        if (n != 5) {
            EXPECT_EQ(+P(row[n]).structureKind, kTrackPlain) << n;
        }
    }
    // Piece 1 lies outside the ramp, so there is no group to dissolve and the answer is false.
    EXPECT_FALSE(Db().DissolveStructureGroup(row[1]));
}

TEST_F(TrackLayingTest, ASwitchTellsToWhichSideItsBranchTurns)
{
    const std::vector<int32_t> through = Build({3.0f, 21.0f}, {10.0f, 21.0f});
    Db().CommitBuildAction();
    const int32_t middle = through[through.size() / 2];
    // A piece without a branch answers true, so true alone does not prove that a branch exists;
    // the branch is asserted before each later question.
    EXPECT_TRUE(Db().IsBranchAngleNegative(middle));
    const TrackPiece& m = P(middle);
    // The branch leaves toward the west end, once from the north and once from the south.
    Build({m.GetCenterX() + 3.0f, 21.0f - 1.6f}, {0.0f, 0.0f}, false, -1, middle);
    ASSERT_NE(+P(middle).branch, -1);
    const bool north = Db().IsBranchAngleNegative(middle);
    // The first branch must go, since the same piece has to be free to take the second one from
    // the other side.
    Db().UndoBuildAction(-1);
    ASSERT_EQ(+P(middle).branch, -1);
    Build({m.GetCenterX() + 3.0f, 21.0f + 1.6f}, {0.0f, 0.0f}, false, -1, middle);
    ASSERT_NE(+P(middle).branch, -1);
    // The two branches mirror each other across the row, 1.6 cells either way, so the answers must
    // differ; which side is the negative one is left open.
    EXPECT_NE(Db().IsBranchAngleNegative(middle), north);
}

// A game of its own for each lay, as every machine of a multiplayer game has.
class FreshLayingGame : public TrackLayingWorld {
public:
    void TestBody() override {}
    // The images of every piece after a drag round the building, a branch off it and a commit.
    std::vector<uint8_t> LayAndTakeImages()
    {
        const std::vector<int32_t> trunk = Build({11.0f, 11.2f}, {19.0f, 10.6f});
        const int32_t middle = trunk[trunk.size() / 2];
        Build({P(middle).GetCenterX() + 0.5f, P(middle).GetCenterY() + 3.0f}, {0.0f, 0.0f}, false, -1, middle);
        Db().CommitBuildAction();
        std::vector<uint8_t> images;
        for (int32_t id : AllPieces()) {
            // Takes the raw bytes of the whole record, so a field left unset or filled from
            // anything specific to one game would also show as a difference.
            const auto* bytes = reinterpret_cast<const uint8_t*>(&P(id));
            images.insert(images.end(), bytes, bytes + sizeof(TrackPiece));
        }
        return images;
    }
};

TEST(TrackLayingGamesTest, TheSameRunsInTwoGamesGiveTheSamePieces)
{
    const auto [first, second] = InTwoGames(&FreshLayingGame::LayAndTakeImages);
    // More than twenty pieces' worth of bytes, so the comparison cannot pass on two empty results.
    ASSERT_GT(first.size(), 20 * sizeof(TrackPiece));
    EXPECT_EQ(first, second);
}

TEST_F(TrackLayingTest, TheSingleNetworkRuleRefusesAFreeStandingPieceToACompanyWithTrack)
{
    GameSession& session = fixture.Session();
    struct Case {
        const char* name;
        int32_t rule;
        // Either owned track or an open build action is enough for the rule to refuse; each is
        // tried without the other.
        bool ownsTrack, undoable;
        bool added;
    };
    const Case cases[] = {
        {"no rule", 0, true, true, true},
        {"no track yet", 1, false, false, true},
        {"owns track", 1, true, false, false},
        {"a build to undo", 1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.singleNetworkTrack = c.rule;
        const int32_t owned = c.ownsTrack ? Db().AddPiece(20.0f, 5.0f, 0.0f, kTrackCommitted, company, 1, 1) : -1;
        // The action holds no piece and no cost: its mere presence on the undo stack counts as
        // having built.
        if (c.undoable)
            Db().PushUndo(0.0f, company);
        const int32_t id = Db().AddPieceChecked(10.0f, 5.0f, 0.0f, company, kTrackStyleSingle);
        EXPECT_EQ(id != -1, c.added);
        if (id != -1) {
            EXPECT_EQ(+P(id).buildState, +kTrackProvisional);
            Db().RemovePiece(id, 1);
        }
        if (owned != -1)
            Db().RemovePiece(owned, 1);
        // Emptied after every case, since an action left on the stack would make the rule refuse
        // the next one.
        Db().ClearUndoStack();
    }
    // Under the electrify option the piece comes electrified.
    session.singleNetworkTrack = 0;
    // The network rule is off here, so the piece is sure to be added and only its electrification
    // is in question.
    session.electrifyNewTrack = 1;
    const int32_t id = Db().AddPieceChecked(10.0f, 5.0f, 0.0f, company, kTrackStyleSingle);
    ASSERT_NE(id, -1);
    EXPECT_TRUE(P(id).IsElectrified());
    session.electrifyNewTrack = 0;
}

} // namespace
