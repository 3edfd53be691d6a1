// Joining pieces (ends, the branch and the refused third), transitions, snapshots and their undo,
// reversal, crossings at grade and the removal of a piece from the world.
#include "Rail/TrackPiece.h"

#include "Economy/CompanyDB.h"
#include "World/WorldMap.h"

#include "TrackTestWorld.h"

#include <cstring>
#include <string>

namespace {

// Tests join pieces in two ways. ConnectPieces on the database links both pieces, while Connect on
// a piece sets that piece's own side, so it is called once from each.
class TrackJoiningTest : public TrackTestWorld {};

TEST_F(TrackJoiningTest, EndsThenTheBranchThenRefused)
{
    const int32_t a = Lay(5.0f, 5.0f);
    // Three pieces lie on the same spot, all touching end 1 of the first. They are offered in
    // turn: the first takes the end, the second becomes the branch and the third finds no room.
    const int32_t b = Lay(5.0f + kStep, 5.0f);
    const int32_t c = Lay(5.0f + kStep, 5.0f);
    const int32_t d = Lay(5.0f + kStep, 5.0f);
    const int32_t far = Lay(9.0f, 9.0f);
    EXPECT_TRUE(Db().ConnectPieces(a, b, true, true));
    EXPECT_EQ(+P(a).end1, b);
    EXPECT_EQ(+P(b).end0, a);
    EXPECT_TRUE(Db().ConnectPieces(a, c, true, true));
    EXPECT_EQ(+P(a).branch, c);
    EXPECT_FALSE(P(a).IsBranchAtEnd0());
    EXPECT_FALSE(P(a).Connect(d)) << "an end with a neighbour and a branch takes no third piece";
    EXPECT_FALSE(P(a).Connect(far)) << "no corner coincides";
    // Both pieces behind the switch know each other as the alternative way, although neither is
    // linked to the other directly.
    EXPECT_TRUE(P(b).IsSwitchNeighbour());
    EXPECT_EQ(+P(b).GetSwitchAlternative(), c);
    EXPECT_EQ(+P(c).GetSwitchAlternative(), b);
    // The way from c to b leads over a, which makes two links, so a limit of 1 is too short.
    EXPECT_TRUE(P(c).IsWithinLinks(b, 2, -1));
    EXPECT_FALSE(P(c).IsWithinLinks(b, 1, -1));
}

TEST_F(TrackJoiningTest, AJoinTheOtherPieceRefusesLeavesNoLink)
{
    const int32_t a = Lay(5.0f, 5.0f);
    const int32_t b = Lay(5.0f - kStep, 5.0f);
    const int32_t c = Lay(5.0f - kStep, 5.0f);
    const int32_t d = Lay(5.0f - kStep, 5.0f);
    ASSERT_TRUE(Db().ConnectPieces(a, b, true, true));
    ASSERT_TRUE(Db().ConnectPieces(a, c, true, true));
    // The new piece is named first and would accept, but the full one refuses. A half-made join
    // would leave a one-sided link, so the new piece must come out with no neighbour at all.
    EXPECT_FALSE(Db().ConnectPieces(d, a, true, true)) << "a's end 0 has a neighbour and a branch";
    EXPECT_EQ(+P(d).end0, -1);
    EXPECT_EQ(+P(d).end1, -1);
    EXPECT_EQ(+P(d).branch, -1);
    EXPECT_EQ(+P(a).end0, b);
    EXPECT_EQ(+P(a).branch, c);
}

TEST_F(TrackJoiningTest, RemovingTheEndNeighbourOfASwitchMovesTheBranchIn)
{
    const int32_t a = Lay(5.0f, 5.0f);
    const int32_t b = Lay(5.0f - kStep, 5.0f);
    const int32_t c = Lay(5.0f - kStep, 5.0f);
    ASSERT_TRUE(Db().ConnectPieces(a, b, true, true));
    ASSERT_TRUE(Db().ConnectPieces(a, c, true, true));
    EXPECT_TRUE(P(a).IsBranchAtEnd0());
    // The branch must move into the freed end, because a branch with no neighbour at its end would
    // leave the switch without a main way.
    Db().RemovePiece(b, 1);
    EXPECT_EQ(+P(a).end0, c);
    EXPECT_EQ(+P(a).branch, -1);
    Db().RemovePiece(c, 1);
    EXPECT_EQ(+P(a).end0, -1);
}

// Styles are given as numbers: 1 is single, 2 a transition and 4 double track. Each case lists
// them from low to high x.
struct TransitionCase {
    const char* what;
    std::vector<int32_t> styles;
    std::vector<int32_t> expected;
    int32_t middleEnd0; // index in the row of the middle piece's end 0 neighbour
};

TEST_F(TrackJoiningTest, TransitionsFaceTheirDoubleSideToEnd0)
{
    const TransitionCase cases[] = {
        {"double, single, single", {4, 1, 1}, {4, 2, 1}, 0},
        {"single, single, double: reversed", {1, 1, 4}, {1, 2, 4}, 2},
        {"double, double, single", {4, 4, 1}, {4, 2, 1}, 0},
    };
    // The rows lie 3 cells apart, so pieces of one case do not touch those of another.
    float y = 3.0f;
    for (const TransitionCase& c : cases) {
        // Joined both ways first, then only the middle piece resolves its style.
        std::vector<int32_t> ids;
        for (size_t n = 0; n < c.styles.size(); ++n) {
            ids.push_back(Lay(4.0f + kStep * float(n), y, c.styles[n]));
            if (n > 0) {
                ASSERT_TRUE(P(ids[n - 1]).Connect(ids[n]));
                ASSERT_TRUE(P(ids[n]).Connect(ids[n - 1]));
            }
        }
        y += 3.0f;
        P(ids[1]).ResolveTransition(true);
        for (size_t n = 0; n < ids.size(); ++n)
            EXPECT_EQ(+P(ids[n]).style, c.expected[n]) << c.what << " piece " << n;
        // A transition keeps its double side at end 0. In the second case the double piece lies at
        // the far end, so the middle one has to be reversed and its end 0 then names index 2.
        EXPECT_EQ(+P(ids[1]).end0, ids[size_t(c.middleEnd0)]) << c.what;
    }
}

TEST_F(TrackJoiningTest, TwoTransitionsEndToEndBecomeSingle)
{
    const int32_t a = Lay(5.0f, 5.0f, kTrackStyleTransition);
    const int32_t b = Lay(5.0f - kStep, 5.0f, kTrackStyleTransition);
    // The second piece lies on the low side of the first and would meet it with end 1. Reversing
    // it brings the two double sides together, with no double track beyond either.
    P(b).Reverse();
    ASSERT_TRUE(P(a).Connect(b));
    ASSERT_TRUE(P(b).Connect(a));
    EXPECT_EQ(+P(a).end0, b);
    EXPECT_EQ(+P(b).end0, a);
    // Resolving one piece has to settle its neighbour too, so both turn single from a single call.
    P(a).ResolveTransition(true);
    EXPECT_EQ(+P(a).style, kTrackStyleSingle);
    EXPECT_EQ(+P(b).style, kTrackStyleSingle);
}

TEST_F(TrackJoiningTest, SnapshotsRestoreStyleCostCornersMastAndAllowance)
{
    fixture.Session().block.flags[kFlagTrackAllowance] = 1;
    const int32_t company = fixture.FoundCompany(fixture.CreatePlayer(1), 1000000);
    Company& owner = *FindCompany(company);
    owner.trackAllowance = 10;
    const int32_t id = Lay(5.0f, 5.0f, kTrackStyleSingle, kTrackCommitted, company);
    EXPECT_EQ(+owner.GetTrackAllowance(), 9);
    P(id).buildCost = 1234;
    float corners[4][3];
    std::memcpy(corners, P(id).section.corners, sizeof corners);
    const int32_t serial = P(id).buildSerial;

    // With -1 no action serial is recorded, so the next snapshot must enter its own.
    Db().firstActionSerial = -1;
    P(id).SetStyle(kTrackStyleDouble, 0, true, true);
    EXPECT_EQ(+P(id).buildSerial, serial + 2) << "a snapshot takes a fresh serial";
    EXPECT_EQ(Db().firstActionSerial, serial + 2);
    // This takes a second snapshot on top of the one from SetStyle. They come off in reverse
    // order: the first pop undoes the wire and the mast, the second the double track.
    P(id).Electrify(true, true, true);
    ASSERT_NE(Db().GetSection(id)->GetSpecial(), nullptr);
    EXPECT_EQ(+P(id).specialWord, 1u);
    // The cost is changed and the piece reversed after both snapshots, to see which values come
    // back.
    P(id).buildCost = 9999;
    P(id).Reverse();

    P(id).PopSnapshot();
    EXPECT_EQ(+P(id).style, kTrackStyleDouble);
    EXPECT_FALSE(P(id).IsElectrified());
    EXPECT_EQ(Db().GetSection(id)->GetSpecial(), nullptr) << "the mast added with the change goes";
    P(id).PopSnapshot();
    EXPECT_EQ(+P(id).style, kTrackStyleSingle);
    EXPECT_EQ(+P(id).buildCost, 1234);
    EXPECT_EQ(+P(id).buildSerial, serial);
    EXPECT_EQ(+owner.GetTrackAllowance(), 10) << "double back to single gives one unit";
    // Undoing does not turn the piece back. Reversal moves each corner two places on, so corner 0
    // must now hold the x that corner 2 had before.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(+P(id).section.corners[i][0], corners[(i + 2) % 4][0])
            << "the snapshot's corners were reversed with the piece";
    EXPECT_FALSE(P(id).HasSnapshot());
    EXPECT_EQ(Db().countSingle, 1);
    EXPECT_EQ(Db().countDouble, 0);
}

TEST_F(TrackJoiningTest, UndoingACommittedPieceKeepsTheTalliesRight)
{
    // A committed transition made double in the open action; its double neighbour then turns
    // single, so the undone transition resolves to single track.
    const int32_t styles[3] = {kTrackStyleDouble, kTrackStyleSingle, kTrackStyleSingle};
    std::vector<int32_t> ids;
    for (int32_t n = 0; n < 3; ++n) {
        ids.push_back(Lay(4.0f + kStep * float(n), 4.0f, styles[n]));
        if (n > 0) {
            ASSERT_TRUE(P(ids[size_t(n) - 1]).Connect(ids[size_t(n)]));
            ASSERT_TRUE(P(ids[size_t(n)]).Connect(ids[size_t(n) - 1]));
        }
    }
    P(ids[1]).ResolveTransition(true);
    ASSERT_EQ(+P(ids[1]).style, kTrackStyleTransition);
    ExpectTalliesMatchPieces("laid");
    // The third argument takes a snapshot, which the undo below needs.
    P(ids[1]).SetStyle(kTrackStyleDouble, 1, true, false);
    ExpectTalliesMatchPieces("made double and electrified");
    // This change takes no snapshot. When the middle piece is undone, the transition it returns to
    // has no double neighbour left and must become single, with the tallies following.
    P(ids[0]).SetStyle(kTrackStyleSingle, 0, false, false);
    P(ids[1]).PopSnapshot();
    EXPECT_EQ(+P(ids[1]).style, kTrackStyleSingle);
    EXPECT_FALSE(P(ids[1]).IsElectrified());
    ExpectTalliesMatchPieces("undone");
    Db().RemovePiece(ids[1], 1);
    ExpectTalliesMatchPieces("removed");
}

TEST_F(TrackJoiningTest, BridgeType3RefusesDoubleTrack)
{
    const int32_t id = Lay(5.0f, 5.0f);
    P(id).bridgeType = 3;
    // SetStyle returns the style the piece really ends up with, so a refusal shows in the result
    // as well as in the field.
    EXPECT_EQ(+P(id).SetStyle(kTrackStyleDouble, 0, false, false), kTrackStyleSingle);
    EXPECT_EQ(+P(id).style, kTrackStyleSingle);
}

// Gives an empty string when the piece has no mast or the mast has no body file, so a missing mast
// shows up as a failed comparison.
std::string MastFile(int32_t id)
{
    const auto* mast = static_cast<const GameObject3D*>(gpdTrackDB->GetSection(id)->GetSpecial());
    return mast && mast->GetBodyFile() ? mast->GetBodyFile() : "";
}

TEST_F(TrackJoiningTest, CapsAndMastSides)
{
    const std::vector<int32_t> ids = Row(4.0f, 4.0f, {1, 1, 1});
    EXPECT_EQ(Db().GetSection(ids[1])->AttachedCount(), 0) << "a piece with both ends joined has no cap";
    ASSERT_EQ(Db().GetSection(ids[0])->AttachedCount(), 1) << "the open end's cap";
    EXPECT_STREQ(static_cast<const GameObject3D*>(Db().GetSection(ids[0])->AttachedAt(0))->GetBodyFile(),
                 "TrackCapST_Cap.3dv");
    P(ids[1]).SetStyle(kTrackStyleSingle, 1, false, false);
    struct {
        int32_t line0, line2;
        bool left;
        const char* file;
    } const cases[] = {
        {1, 1, true, "LCatenaryST_body.3dv"},
        {1, 1, false, "RCatenaryST_body.3dv"},
        {3, 1, true, "RCatenaryST_body.3dv"},
        {1, 2, false, "LCatenaryST_body.3dv"},
    };
    for (const auto& c : cases) {
        P(ids[1]).line = 1;
        P(ids[0]).line = c.line0;
        P(ids[2]).line = c.line2;
        // The old mast is taken off first, so that the file read afterwards belongs to the new
        // one.
        P(ids[1]).RemoveSpecialObject();
        P(ids[1]).AddCatenaryMast(c.left);
        EXPECT_EQ(MastFile(ids[1]), c.file) << c.line0 << " " << c.line2 << " " << c.left;
    }
    P(ids[1]).RemoveSpecialObject();
    // Bridge type 0 is already a bridge, so zero cannot be used to mean that there is none.
    P(ids[1]).bridgeType = 0;
    P(ids[1]).AddCatenaryMast(true);
    EXPECT_EQ(Db().GetSection(ids[1])->GetSpecial(), nullptr) << "no mast on a bridge type";
}

TEST_F(TrackJoiningTest, CrossingsAreRecordedBothWaysAndClearedOnRemoval)
{
    // Two short rows crossing near (6, 6): one along x, one along y.
    const std::vector<int32_t> along = Row(6.0f - kStep, 6.0f, {1, 1, 1});
    std::vector<int32_t> across;
    for (int32_t n = 0; n < 3; ++n) {
        // The second row is turned a quarter and set slightly off the first one's centre, so the
        // pieces cross without sharing a centre.
        across.push_back(Lay(5.9f, 5.95f - kStep + kStep * float(n), 1, kTrackCommitted, 0, 1.5707964f));
        if (n > 0) {
            ASSERT_TRUE(Db().ConnectPieces(across[size_t(n) - 1], across[size_t(n)], true, true));
        }
    }
    P(along[1]).FindCrossing(across[1], true);
    EXPECT_EQ(+P(along[1]).crossingPartner, across[1]);
    EXPECT_EQ(+P(across[1]).crossingPartner, along[1]);
    P(along[0]).FindCrossing(along[1], true);
    EXPECT_EQ(+P(along[0]).crossingPartner, -1) << "pieces of one row do not cross";
    // Removing one partner has to clear the other's record, which would otherwise name a piece
    // that no longer exists.
    Db().RemovePiece(along[1], 1);
    EXPECT_EQ(+P(across[1]).crossingPartner, -1);
}

TEST_F(TrackJoiningTest, RemovalGivesBackTheAllowanceAndUnlinks)
{
    fixture.Session().block.flags[kFlagTrackAllowance] = 1;
    const int32_t company = fixture.FoundCompany(fixture.CreatePlayer(1), 1000000);
    Company& owner = *FindCompany(company);
    owner.trackAllowance = 5;
    const std::vector<int32_t> ids = Row(4.0f, 4.0f, {4, 2, 1}, kTrackCommitted, company);
    // Double track costs two units and the transition and the single piece one each, which leaves
    // 5 - 4 = 1. Removing the transition brings this back to 2.
    EXPECT_EQ(+owner.GetTrackAllowance(), 5 - 2 - 1 - 1);
    EXPECT_EQ(+owner.trackTransition, 1);
    Db().RemovePiece(ids[1], 1);
    EXPECT_EQ(+owner.GetTrackAllowance(), 2);
    EXPECT_EQ(+P(ids[0]).end1, -1);
    EXPECT_EQ(+P(ids[2]).end0, -1);
    EXPECT_EQ(+owner.trackTransition, 0);
    owner.trackAllowance = 0;
    EXPECT_EQ(Db().AddPiece(9.0f, 9.0f, 0.0f, kTrackLaid, company, 1, 0), -1) << "no allowance left";
    // The last argument marks the piece as free, and that alone lets it pass with an allowance of
    // 0.
    EXPECT_NE(Db().AddPiece(9.0f, 9.0f, 0.0f, kTrackLaid, company, 1, 1), -1) << "free pieces need none";
}

} // namespace
