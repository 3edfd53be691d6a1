// The track lines: splits at end pieces, inner pieces and loops; merges and what keeps lines
// apart; electrification of the end pieces; lines built for pieces without one; the network
// labels after joins and removals; a piece's removal from its line.
#include "Rail/TrackLineDB.h"

#include "World/WorldMap.h"

#include "TrackLineWorld.h"

#include <string>
#include <vector>

namespace {

// Lays small pieces of track, puts lines over them, changes something and checks which line the
// pieces end up in. Pieces are laid first and MakeLine follows, since it takes a finished chain; a
// Join made after the lines exist is what brings two of them together. ExpectLineHolds then
// compares one line with the pieces and ends it should have, while ExpectLinesWhole walks the
// lines from end to end and catches pieces left on none. The tests that run through a table of
// cases share one world, so they clear both the pieces and the lines before a case is set up.
class TrackLineTest : public TrackLineWorld {
protected:
    // Cells of a block of the map in a territory.
    void PaintTerritory(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t territory)
    {
        // Both bounds are inclusive: 4 to 6 paints three columns of cells.
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                gptGameMap->SetTerritoryIdAt(x, y, territory);
    }
    // Turns positions in a chain into piece ids and keeps their order, so the tables can be
    // written before any piece has an id.
    std::vector<int32_t> Pick(const std::vector<int32_t>& ids, const std::vector<int32_t>& at)
    {
        std::vector<int32_t> out;
        for (int32_t k : at)
            out.push_back(ids[size_t(k)]);
        return out;
    }
    // Checks that the line holds exactly these pieces. The loop proves that the listed ones carry
    // its id, and the count then leaves no room for others, which needs a list without duplicates.
    void ExpectLineHolds(int32_t line, const std::vector<int32_t>& pieces, int32_t endA, int32_t endB,
                         const std::string& what)
    {
        // The assertion leaves only this helper, before L would dereference a null line; the
        // calling test runs on.
        ASSERT_NE(gpdTrackLineDB->GetLine(line), nullptr) << what;
        for (int32_t piece : pieces)
            EXPECT_EQ(LineOf(piece), line) << what << ": piece " << piece;
        // The unary plus hands the macro a plain value instead of a reference to the field.
        EXPECT_EQ(+L(line).pieceCount, int32_t(pieces.size())) << what;
        EXPECT_EQ(+L(line).length, int32_t(pieces.size())) << what;
        // The ends may come in either order, as a line has no fixed direction for the tests: {2,
        // 5} matches end A 5 and end B 2 as well.
        EXPECT_TRUE((L(line).endA == endA && L(line).endB == endB) || (L(line).endA == endB && L(line).endB == endA))
            << what << ": ends " << L(line).endA << ", " << L(line).endB << " for " << endA << ", " << endB;
    }
};

// ---- Record operations.

TEST_F(TrackLineTest, ANewLineTakesItsFirstEndPieceAndRefusesAnEndThatDisagrees)
{
    const int32_t company = fixture.FoundCompany(fixture.CreatePlayer(1), 1000000);
    const std::vector<int32_t> row = Path({2, 4}, {4, 4}, 4);
    // The two extra pieces differ from the row in one respect each, owner or electrification, so a
    // refusal has a single cause.
    const int32_t owned = Edge({4, 4}, {4.5f, 4}, company);
    const int32_t electric = Edge({4.5f, 4}, {5, 4});
    P(electric).Electrify(false, false, false);
    const int32_t id = Lines().CreateLine();
    // This reference holds only while the line exists. The last step removes the line, so the
    // final check asks the database by id again.
    TrackLine& line = L(id);
    EXPECT_EQ(+line.id, id);
    EXPECT_EQ(+line.endA, -1);
    EXPECT_EQ(+line.network, -1);
    EXPECT_EQ(+line.owner, -1);
    EXPECT_EQ(+line.mergeable, 1);
    // The first piece becomes both ends at once and gives the line its owner and territory, which
    // later ends have to match.
    EXPECT_TRUE(line.AddEndPiece(row[0]));
    EXPECT_EQ(+line.endA, row[0]);
    EXPECT_EQ(+line.endB, row[0]);
    EXPECT_EQ(+line.owner, 0);
    EXPECT_EQ(+line.territory, P(row[0]).GetTerritory());
    EXPECT_FALSE(line.AddEndPiece(owned)) << "another owner";
    EXPECT_FALSE(line.AddEndPiece(electric)) << "another electrification";
    // A replacement is checked like an added end: the old piece is an end here, but the new one
    // has another owner, so end A must stay as it was.
    EXPECT_FALSE(line.ReplaceEndPiece(owned, row[0]));
    EXPECT_EQ(+line.endA, row[0]);
    EXPECT_TRUE(line.ReplaceEndPiece(row[3], row[0]));
    EXPECT_EQ(+line.endA, row[3]);
    EXPECT_FALSE(line.ReplaceEndPiece(row[1], row[2])) << "the old piece is no end";
    EXPECT_EQ(+line.AddLength(4), 4);
    EXPECT_EQ(+line.length, 4);
    Lines().AddPieceCount(id, -4);
    EXPECT_EQ(gpdTrackLineDB->GetLine(id), nullptr) << "a line whose count drops to 0 goes";
}

// ---- Splits.

enum class Branch { kNone, kAtEnd0, kAtEnd1 };

// One cut of a straight chain or a loop. The piece at position "at" is handed to SplitAt together
// with the flag, and the position lists below count along the chain from 0.
struct SplitCase {
    const char* name;
    int32_t pieces;
    bool loop;
    int32_t at;
    int32_t flag;
    Branch branch;
    std::vector<int32_t> moved;   // the pieces of the new line, by position
    std::vector<int32_t> newEnds; // its ends
    std::vector<int32_t> oldEnds; // the old line's ends afterwards
};

// The cut piece goes to a new line with one of its sides, and the old line keeps the other.
// Cutting six pieces at 2 with flag 0 moves 2, 3, 4, 5 and leaves 0 and 1; with flag 1 it moves 2,
// 1, 0 and leaves 3 to 5. A branch on the cut piece overrules the flag, and the side opposite the
// branch goes along.
TEST_F(TrackLineTest, SplitsMoveThePieceWithOneSide)
{
    const SplitCase cases[] = {
        {"an end piece", 6, false, 0, 0, Branch::kNone, {0}, {0, 0}, {1, 5}},
        {"the other end piece", 6, false, 5, 0, Branch::kNone, {5}, {5, 5}, {0, 4}},
        {"an inner piece goes with its end 1 side", 6, false, 2, 0, Branch::kNone, {2, 3, 4, 5}, {2, 5}, {0, 1}},
        {"with the flag, with its end 0 side", 6, false, 2, 1, Branch::kNone, {2, 1, 0}, {2, 0}, {3, 5}},
        {"a branch at end 1 sends it with end 0", 6, false, 2, 0, Branch::kAtEnd1, {2, 1, 0}, {2, 0}, {3, 5}},
        {"a branch at end 0 keeps end 1, the flag aside", 6, false, 2, 1, Branch::kAtEnd0, {2, 3, 4, 5}, {2, 5},
         {0, 1}},
        // Twelve pieces: the cut piece and six more move, then more than half has moved.
        {"a loop", 12, true, 4, 0, Branch::kNone, {4, 5, 6, 7, 8, 9, 10}, {4, 10}, {3, 11}},
        {"a loop cut next to its ends", 12, true, 10, 0, Branch::kNone, {10, 11, 0, 1, 2, 3, 4}, {10, 4}, {9, 5}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Db().ClearAll();
        Lines().ClearAll();
        std::vector<int32_t> ids;
        if (c.loop) {
            // Twelve pieces over four sides make three a side. The chain's last and first piece
            // only touch at (5, 5), so they are joined by hand to close the loop.
            ids = Polyline({{5, 5}, {8, 5}, {8, 8}, {5, 8}, {5, 5}}, c.pieces / 4);
            Join(ids.back(), ids.front());
        } else {
            ids = Path({2, 10}, {2 + 0.5f * float(c.pieces), 10}, c.pieces);
        }
        const int32_t old = MakeLine(ids);
        if (c.branch != Branch::kNone) {
            // The branch starts at the cut piece's end point, its own single-piece line.
            const float x = 2 + 0.5f * float(c.at + (c.branch == Branch::kAtEnd1 ? 1 : 0));
            // Pieces are half a unit long, so piece 2 runs from x = 3 to x = 3.5. A branch at its
            // end 0 therefore starts at 3, one at its end 1 at 3.5.
            const int32_t branch = Edge({x, 10}, {x, 12});
            Join(ids[size_t(c.at)], branch);
            // The branch must have landed on the intended end, or the case would test the other
            // rule.
            ASSERT_EQ(P(ids[size_t(c.at)]).IsBranchAtEnd0(), c.branch == Branch::kAtEnd0);
            MakeLine({branch});
        }
        // In the first loop the cut at 4 moves seven pieces, 4 to 10. The old line keeps the five
        // from 11 round to 3, which is why its ends are 3 and 11.
        Lines().SplitAt(ids[size_t(c.at)], c.flag);
        const int32_t fresh = LineOf(ids[size_t(c.at)]);
        ASSERT_NE(fresh, old);
        ExpectLineHolds(fresh, Pick(ids, c.moved), ids[size_t(c.newEnds[0])], ids[size_t(c.newEnds[1])], "new line");
        EXPECT_EQ(+L(old).pieceCount, c.pieces - int32_t(c.moved.size()));
        // The two expected old ends differ in every case of the table, so finding both settles the
        // pair whichever is end A.
        EXPECT_TRUE(L(old).HasEndPiece(ids[size_t(c.oldEnds[0])]) && L(old).HasEndPiece(ids[size_t(c.oldEnds[1])]))
            << "old ends " << L(old).endA << ", " << L(old).endB;
        ExpectLinesWhole(c.name);
    }
}

// Two ways of having nothing to split: row[2] is joined to its neighbour but alone in its line,
// and the lone piece has no joins at all. Both flags are tried on both, and the count of 3 shows
// that no line was added.
TEST_F(TrackLineTest, SplittingChangesNothingWithoutTwoPiecesOrAJoin)
{
    const std::vector<int32_t> row = Path({2, 4}, {3.5f, 4}, 3);
    const int32_t pair = MakeLine({row[0], row[1]});
    const int32_t single = MakeLine({row[2]});
    const int32_t lone = Edge({10, 10}, {10.5f, 10});
    const int32_t alone = MakeLine({lone});
    for (int32_t piece : {row[2], lone}) {
        Lines().SplitAt(piece, 0);
        Lines().SplitAt(piece, 1);
    }
    EXPECT_EQ(Lines().Count(), 3);
    ExpectLineHolds(single, {row[2]}, row[2], row[2], "the single-piece line");
    ExpectLineHolds(alone, {lone}, lone, lone, "the lone piece");
    ExpectLineHolds(pair, {row[0], row[1]}, row[0], row[1], "the other line");
}

// ---- Merges.

struct MergeCase {
    // The name also drives the set-up: the body compares it with fixed strings. A case renamed
    // only here would lose its obstacle and merge.
    const char* name;
    bool merges;
};

// Lays two chains of four that meet at x = 4 and puts at most one obstacle between them. With
// none, line a is absorbed into line b; with any of the six, both lines must stay as they were.
TEST_F(TrackLineTest, NeighbouringLinesMergeUnlessSomethingSeparatesThem)
{
    const int32_t company = fixture.FoundCompany(fixture.CreatePlayer(1), 1000000);
    const MergeCase cases[] = {
        {"nothing", true},          {"owner", false},   {"territory", false}, {"electrification", false},
        {"branch", false},          {"station", false}, {"not mergeable", false},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Db().ClearAll();
        Lines().ClearAll();
        // The map keeps its territories when the databases are cleared, so the patch painted for
        // one case has to be wiped before the next.
        PaintTerritory(0, 0, 20, 20, 0);
        const std::string what = c.name;
        if (what == "territory")
            PaintTerritory(4, 3, 6, 5, 2);
        const std::vector<int32_t> a = Path({2, 4}, {4, 4}, 4);
        const std::vector<int32_t> b = Path({4, 4}, {6, 4}, 4, what == "owner" ? company : 0);
        if (what == "electrification")
            for (int32_t piece : b)
                P(piece).SetStyle(kTrackStyleSingle, 1, false, false);
        // The side track starts where b[0] meets b[1], so b[0] carries a third link beside its two
        // neighbours.
        if (what == "branch")
            Join(b[0], Edge({4.5f, 4}, {4.5f, 6}));
        if (what == "station")
            P(b[0]).SetStation(1);
        const int32_t lineA = MakeLine(a);
        const int32_t lineB = MakeLine(b);
        if (what == "not mergeable")
            L(lineB).mergeable = 0;
        // The side piece needs a line of its own, since ExpectLinesWhole expects a line for every
        // piece that is not provisional.
        if (what == "branch")
            MakeLine({P(b[0]).branch});
        Join(a.back(), b.front());
        Lines().TryMergeEnds(lineA);
        if (c.merges) {
            // The id of the line that was asked to merge goes and its neighbour's id survives, now
            // with eight pieces from a[0] to b[3].
            EXPECT_EQ(gpdTrackLineDB->GetLine(lineA), nullptr);
            std::vector<int32_t> all = a;
            all.insert(all.end(), b.begin(), b.end());
            ExpectLineHolds(lineB, all, a.front(), b.back(), "merged");
        } else {
            ExpectLineHolds(lineA, a, a.front(), a.back(), "line a");
            ExpectLineHolds(lineB, b, b.front(), b.back(), "line b");
        }
        ExpectLinesWhole(c.name);
    }
}

TEST_F(TrackLineTest, MergeFindsItsJointFromEndAAndRefusesOwnersOrNoJoint)
{
    const int32_t company = fixture.FoundCompany(fixture.CreatePlayer(1), 1000000);
    // Two lines closing a loop: the joint is found at end A of the moving line.
    const std::vector<int32_t> a = Polyline({{5, 5}, {8, 5}, {8, 8}}, 2);
    // Both chains have four pieces and touch at both ends. Joining a to b through end A of the
    // moving line puts a's first piece after b's last, so the merged line runs from b.front() to
    // a.back(), and the second contact stays as the place where the loop closes.
    const std::vector<int32_t> b = Polyline({{8, 8}, {5, 8}, {5, 5}}, 2);
    Join(a.back(), b.front());
    Join(b.back(), a.front());
    const int32_t lineA = MakeLine(a), lineB = MakeLine(b);
    EXPECT_TRUE(Lines().Merge(lineA, lineA)) << "a line with itself changes nothing";
    EXPECT_TRUE(Lines().Merge(lineA, lineB));
    EXPECT_EQ(gpdTrackLineDB->GetLine(lineA), nullptr);
    std::vector<int32_t> all = b;
    all.insert(all.end(), a.begin(), a.end());
    ExpectLineHolds(lineB, all, b.front(), a.back(), "the loop");
    ExpectLinesWhole("loop");

    const std::vector<int32_t> c = Path({2, 14}, {4, 14}, 2);
    const std::vector<int32_t> d = Path({4, 14}, {6, 14}, 2, company);
    const std::vector<int32_t> e = Path({10, 14}, {12, 14}, 2);
    // c and d are really joined, so only the owner can stop them; c and e share an owner but have
    // no link.
    Join(c.back(), d.front());
    const int32_t lineC = MakeLine(c), lineD = MakeLine(d), lineE = MakeLine(e);
    EXPECT_FALSE(Lines().Merge(lineC, lineD)) << "owners differ";
    EXPECT_FALSE(Lines().Merge(lineC, lineE)) << "no joint";
    EXPECT_FALSE(Lines().Merge(lineC, 99)) << "no such line";
    ExpectLinesWhole("refused");
}

// The test electrifies only the first and last piece of line a, never the two between them. That
// is enough for the line to count as electrified, while one end alone both leaves it plain and
// blocks the merge.
TEST_F(TrackLineTest, ALineIsElectrifiedOnlyWithBothEndPieces)
{
    const std::vector<int32_t> a = Path({2, 4}, {4, 4}, 4);
    const std::vector<int32_t> b = Path({4, 4}, {6, 4}, 4);
    // Electrified before they have lines (Electrify would build one).
    for (int32_t piece : b)
        P(piece).SetStyle(kTrackStyleSingle, 1, false, false);
    Join(a.back(), b.front());
    const int32_t lineA = MakeLine(a), lineB = MakeLine(b);
    EXPECT_EQ(+L(lineB).electrified, 1);
    P(a.front()).Electrify(false, false, false);
    EXPECT_EQ(+L(lineA).electrified, 0) << "one end piece only";
    Lines().TryMergeEnds(lineA);
    EXPECT_NE(gpdTrackLineDB->GetLine(lineA), nullptr) << "one electrified end keeps the line apart";
    // This call does the merging by itself; no TryMergeEnds follows. Line b then counts 4 + 4 = 8
    // pieces.
    P(a.back()).Electrify(false, false, false);
    // Both ends electrified: the line is electrified and merges with its electrified neighbour.
    EXPECT_EQ(gpdTrackLineDB->GetLine(lineA), nullptr);
    ASSERT_NE(gpdTrackLineDB->GetLine(lineB), nullptr);
    EXPECT_EQ(+L(lineB).electrified, 1);
    EXPECT_EQ(+L(lineB).pieceCount, 8);
    ExpectLinesWhole("electrified");
}

// ---- Lines built on demand.

TEST_F(TrackLineTest, ALineIsBuiltForPiecesWhoseLineIsGone)
{
    // A loop whose line went: the new line takes the stale id again and still finds its pieces.
    const std::vector<int32_t> loop = Polyline({{5, 5}, {8, 5}, {8, 8}, {5, 8}, {5, 5}}, 2);
    Join(loop.back(), loop.front());
    const int32_t gone = MakeLine(loop);
    // Removing the line leaves its old id on the eight pieces. Asking one of them whether it is a
    // line end is what builds the replacement, and the builder must not take the matching stale id
    // for pieces already collected.
    Lines().RemoveLine(gone);
    EXPECT_TRUE(P(loop[3]).IsLineEnd());
    const int32_t built = LineOf(loop[3]);
    ASSERT_NE(gpdTrackLineDB->GetLine(built), nullptr);
    EXPECT_EQ(built, gone) << "the lowest free id";
    EXPECT_EQ(+L(built).pieceCount, 8);
    // The chain is built outwards from the piece that was asked, so on a loop that piece becomes
    // an end.
    EXPECT_TRUE(L(built).HasEndPiece(loop[3]));
    ExpectLinesWhole("loop");

    // Refusals return -1: a piece that has a line, a provisional piece and an id without a piece.
    // A provisional piece is no line end either.
    EXPECT_EQ(Lines().BuildLineFrom(loop[0]), -1) << "the piece has its line";
    const int32_t provisional = Edge({12, 12}, {12.5f, 12}, 0, kTrackProvisional);
    EXPECT_EQ(Lines().BuildLineFrom(provisional), -1);
    EXPECT_EQ(Lines().BuildLineFrom(9999), -1);
    EXPECT_FALSE(P(provisional).IsLineEnd());
}

TEST_F(TrackLineTest, LabellingBuildsTheMissingLinesItMeets)
{
    const std::vector<int32_t> a = Path({2, 4}, {4, 4}, 4);
    const std::vector<int32_t> b = Path({4, 4}, {6, 4}, 4);
    const std::vector<int32_t> far = Path({10, 10}, {12, 10}, 3);
    Join(a.back(), b.front());
    const int32_t lineA = MakeLine(a);
    MakeLine(far);
    EXPECT_EQ(LineOf(b[2]), -1);
    // Even a question about one line and itself runs the labelling, which follows the joint from
    // a[3] to b[0] and finds pieces without a line there.
    EXPECT_TRUE(Lines().AreLinesConnected(lineA, lineA));
    ASSERT_NE(gpdTrackLineDB->GetLine(LineOf(b[2])), nullptr) << "built while labelling";
    EXPECT_TRUE(P(a[0]).IsConnectedTo(b[3]));
    EXPECT_FALSE(P(a[0]).IsConnectedTo(far[0]));
    // Labels count up from 1, so the separate chain gets 2. An id of -1 has no network and is
    // connected to nothing.
    EXPECT_EQ(Lines().GetNetworkId(lineA), 1);
    EXPECT_EQ(Lines().GetNetworkId(LineOf(far[0])), 2);
    EXPECT_EQ(Lines().GetNetworkId(-1), -1);
    EXPECT_FALSE(Lines().AreLinesConnected(-1, lineA));
    ExpectLinesWhole("labelled");
}

// ---- Networks after changes.

struct RemovalCase {
    const char* name;
    int32_t line; // 0 line a, 1 line b
    int32_t at;
    bool stillConnected;
};

// The only link between the lines is a[3] to b[0]. Taking out either of these, or a[1] further
// back, cuts a[0] off from b; taking out a[0] cuts nothing, as a[1] still reaches the joint.
TEST_F(TrackLineTest, TheLabelsFollowAJoinAndARemoval)
{
    const RemovalCase cases[] = {
        {"the end piece at the joint", 0, 3, false},
        {"the other end piece at the joint", 1, 0, false},
        {"an inner piece", 0, 1, false},
        {"an end piece away from the joint", 0, 0, true},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Db().ClearAll();
        Lines().ClearAll();
        const std::vector<int32_t> a = Path({2, 4}, {4, 4}, 4);
        const std::vector<int32_t> b = Path({4, 4}, {6, 4}, 4);
        const int32_t lineA = MakeLine(a), lineB = MakeLine(b);
        EXPECT_FALSE(Lines().AreLinesConnected(lineA, lineB));
        Join(a.back(), b.front());
        EXPECT_TRUE(Lines().AreLinesConnected(lineA, lineB)) << "the join relabels";
        Db().RemovePiece((c.line == 0 ? a : b)[size_t(c.at)], 1);
        // Picks a piece of line a that is still there to ask: a[0], unless that is the piece
        // removed, then a[1].
        const int32_t left = c.line == 0 && c.at > 0 ? a[0] : a[1];
        EXPECT_EQ(P(left).IsConnectedTo(b[3]), c.stillConnected);
        ExpectLinesWhole(c.name);
    }
}

// ---- A piece's removal from its line.

struct LeaveCase {
    const char* name;
    int32_t at;
    std::vector<std::vector<int32_t>> lines; // the lines left, by position: their pieces, end A and end B first
};

// Five pieces in one line lose one. At an end the line just gets shorter; inside, it falls into
// two, so removing 2 leaves {0, 1} and {3, 4}, and removing 1 leaves piece 0 as a line of its own.
TEST_F(TrackLineTest, ARemovedPieceLeavesItsLine)
{
    const LeaveCase cases[] = {
        {"end A", 0, {{1, 4, 1, 2, 3}}},
        {"end B", 4, {{0, 3, 1, 2}}},
        {"an inner piece", 2, {{0, 1}, {3, 4}}},
        {"next to an end", 1, {{0, 0}, {2, 4, 3}}},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Db().ClearAll();
        Lines().ClearAll();
        const std::vector<int32_t> row = Path({2, 4}, {4.5f, 4}, 5);
        MakeLine(row);
        Db().RemovePiece(row[size_t(c.at)], 1);
        EXPECT_EQ(Lines().Count(), int32_t(c.lines.size()));
        for (const std::vector<int32_t>& expected : c.lines) {
            const int32_t line = LineOf(row[size_t(expected[0])]);
            // The first two positions are the ends and the rest lie between them. In {0, 0} both
            // ends are the same piece, so the repeat is skipped and the expected count stays 1.
            std::vector<int32_t> pieces{row[size_t(expected[0])]};
            for (size_t k = 1; k < expected.size(); ++k)
                if (expected[k] != expected[0])
                    pieces.push_back(row[size_t(expected[k])]);
            ExpectLineHolds(line, pieces, row[size_t(expected[0])], row[size_t(expected[1])], c.name);
        }
        ExpectLinesWhole(c.name);
    }
    Db().ClearAll();
    Lines().ClearAll();
    const int32_t lone = Edge({10, 10}, {10.5f, 10});
    const int32_t line = MakeLine({lone});
    Db().RemovePiece(lone, 1);
    EXPECT_EQ(gpdTrackLineDB->GetLine(line), nullptr) << "the only piece takes its line with it";
}

// While the freeze count is above 0, line upkeep is skipped: Merge returns true without merging,
// and removing a[1] neither splits line a nor lowers its count. The line thus still counts a piece
// that is gone, so ExpectLinesWhole cannot be used here. The increment needs its matching
// decrement.
TEST_F(TrackLineTest, FrozenLinesNeitherSplitNorMerge)
{
    const std::vector<int32_t> a = Path({2, 4}, {4, 4}, 4);
    const std::vector<int32_t> b = Path({4, 4}, {6, 4}, 4);
    Join(a.back(), b.front());
    const int32_t lineA = MakeLine(a), lineB = MakeLine(b);
    ++Db().linesFrozen;
    EXPECT_TRUE(Lines().Merge(lineA, lineB)) << "a frozen merge reports nothing to do";
    Lines().TryMergeEnds(lineA);
    Db().RemovePiece(a[1], 1);
    --Db().linesFrozen;
    EXPECT_EQ(Lines().Count(), 2);
    EXPECT_EQ(+L(lineA).pieceCount, 4) << "the removal left the line as it was";
}

} // namespace
