// Travel along the track: positions advanced across joints in both directions, into pieces
// joined the other way round and through a branch, the open and uncommitted ends, and the piece
// a train takes after a switch toward its target or after the car it follows.
#include "Rail/TrackPiece.h"

#include "Rail/CarDB.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrainDB.h"

#include "TrackLineWorld.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr float kX0 = 4.0f, kY = 5.0f;

class TrackTravelTest : public TrackLineWorld {
protected:
    struct Position {
        int32_t piece;
        float offset;
        int32_t direction;
        float x, y;
        int32_t crossed;
        float walked;
    };
    Position Advance(int32_t piece, float offset, int32_t direction, float distance, int32_t car = -1,
                     bool head = true)
    {
        Position p{-2, -1.0f, direction, -1.0f, -1.0f, 0, 0.0f};
        p.piece = P(piece).AdvanceAlong(offset, distance, p.x, p.y, p.offset, p.direction, &p.crossed, &p.walked, car,
                                        head);
        return p;
    }
    // A car record standing on a piece.
    int32_t AddCar(int32_t piece, int32_t train)
    {
        RailCar car;
        std::memset(&car, 0, sizeof car);
        car.piece = piece;
        car.train = train;
        return gpdCarDB->AddRecord(&car, CarDB::kRecordSize, 0, 0);
    }
};

struct AdvanceCase {
    const char* name;
    int32_t from;
    float offset;
    int32_t direction;
    float distance;
    int32_t piece; // the piece reached, by position in the row; -1 the way ends
    float offsetAfter;
    int32_t directionAfter;
    int32_t crossed;
};

TEST_F(TrackTravelTest, APositionAdvancesAcrossJointsInBothDirections)
{
    // Four pieces along x, then a fifth laid the other way round (its end 1 toward the row).
    std::vector<int32_t> row = Row(kX0, kY, {1, 1, 1, 1});
    row.push_back(Lay(kX0 + 4 * kStep, kY, kTrackStyleSingle, kTrackCommitted, 0, 3.14159265f));
    Join(row[3], row[4]);
    ASSERT_EQ(+P(row[4]).end1, row[3]);
    const AdvanceCase cases[] = {
        {"inside a piece", 0, 0.1f, 1, 0.2f, 0, 0.3f, 1, 0},
        {"exactly to end 1 passes on", 0, 0.0f, 1, 0.362f, 1, 0.0f, 1, 1},
        {"exactly to offset 0 stays", 1, 0.2f, 0, 0.2f, 1, 0.0f, 0, 0},
        {"past offset 0", 1, 0.2f, 0, 0.3f, 0, 0.262f, 0, 1},
        {"across two joints", 0, 0.0f, 1, 0.905f, 2, 0.181f, 1, 2},
        {"backward across two joints", 3, 0.181f, 0, 0.8f, 1, 0.105f, 0, 2},
        {"exactly into a piece joined at its end 1", 3, 0.0f, 1, 0.362f, 4, 0.362f, 0, 1},
        {"on into it toward its end 0", 3, 0.0f, 1, 0.462f, 4, 0.262f, 0, 1},
        {"back out of it", 4, 0.3f, 1, 0.162f, 3, 0.262f, 0, 1},
        {"an open end", 0, 0.1f, 0, 0.2f, -1, 0.0f, 0, 0},
        {"beyond the last piece", 4, 0.1f, 0, 0.2f, -1, 0.0f, 0, 0},
    };
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Position p = Advance(row[size_t(c.from)], c.offset, c.direction, c.distance);
        if (c.piece == -1) {
            EXPECT_EQ(p.piece, -1);
            EXPECT_EQ(p.offset, -1.0f) << "nothing written";
            EXPECT_EQ(p.direction, c.direction);
            continue;
        }
        EXPECT_EQ(p.piece, row[size_t(c.piece)]);
        EXPECT_NEAR(p.offset, c.offsetAfter, 1e-5f);
        EXPECT_EQ(p.direction, c.directionAfter);
        EXPECT_EQ(p.crossed, c.crossed);
        EXPECT_NEAR(p.walked, c.distance, 1e-5f);
        // The map point: the row runs along x, each piece 0.362 further on; the reversed one
        // counts its offset from its far side.
        const float along = c.piece == 4 ? 4 * kStep + (kStep - p.offset) : float(c.piece) * kStep + p.offset;
        EXPECT_NEAR(p.x, kX0 - 0.181f + along, 1e-4f);
        EXPECT_NEAR(p.y, kY, 1e-4f);
    }
}

TEST_F(TrackTravelTest, AWalkEndsAtUncommittedTrackAndAtDistancesThatNeverEnd)
{
    const std::vector<int32_t> row = Row(kX0, kY, {1, 1});
    const int32_t provisional = Lay(kX0 + 2 * kStep, kY, kTrackStyleSingle, kTrackProvisional);
    const int32_t laid = Lay(kX0 - kStep, kY, kTrackStyleSingle, kTrackLaid);
    Join(row[1], provisional);
    Join(laid, row[0]);
    EXPECT_EQ(Advance(row[0], 0.0f, 1, 0.8f).piece, -1) << "a provisional piece";
    EXPECT_EQ(Advance(row[1], 0.1f, 0, 0.8f).piece, -1) << "a piece of the open build action";
    EXPECT_EQ(Advance(row[0], 0.0f, 1, 0.5f).piece, row[1]);
    // A loop of four: an endless distance gives up instead of going round for ever.
    const std::vector<int32_t> loop = Polyline({{10, 10}, {11, 10}, {11, 11}, {10, 11}, {10, 10}}, 1);
    Join(loop.back(), loop.front());
    for (float distance : {INFINITY, NAN, 1.0e12f})
        EXPECT_EQ(Advance(loop[0], 0.1f, 1, distance).piece, -1) << distance;
    EXPECT_EQ(Advance(loop[0], 0.0f, 1, 100 * kStep + 0.1f).piece, loop[0]) << "a long way round";
}

TEST_F(TrackTravelTest, APieceEnteredThroughItsBranchContinuesAwayFromTheBranchSide)
{
    // Row pieces r0..r3; b0 lies where r0 lies and joins r1's end 0 as its branch; b3 lies where
    // r3 lies and joins r2's end 1 as its branch.
    const std::vector<int32_t> row = Row(kX0, kY, {1, 1, 1, 1});
    const int32_t b0 = Lay(kX0, kY);
    const int32_t b3 = Lay(kX0 + 3 * kStep, kY);
    Join(b0, row[1]);
    Join(b3, row[2]);
    ASSERT_EQ(+P(row[1]).branch, b0);
    ASSERT_TRUE(P(row[1]).IsBranchAtEnd0());
    ASSERT_EQ(+P(row[2]).branch, b3);
    ASSERT_FALSE(P(row[2]).IsBranchAtEnd0());
    Position p = Advance(b0, 0.3f, 1, 0.162f);
    EXPECT_EQ(p.piece, row[1]);
    EXPECT_NEAR(p.offset, 0.1f, 1e-5f);
    EXPECT_EQ(p.direction, 1);
    p = Advance(b3, 0.1f, 0, 0.2f);
    EXPECT_EQ(p.piece, row[2]);
    EXPECT_NEAR(p.offset, 0.262f, 1e-5f);
    EXPECT_EQ(p.direction, 0);
    // Leaving a switch without a car takes the neighbour at the end it leaves.
    p = Advance(row[1], 0.3f, 0, 0.4f);
    EXPECT_EQ(p.piece, row[0]);
}

// A switch s with its line to the east (a) and its branch to the north-east (b), each a line of
// its own, and the line w it is reached from.
class TrackSwitchTest : public TrackTravelTest {
protected:
    TrackSwitchTest()
    {
        w = Path({2, 10}, {4, 10}, 4);
        s = Edge({4, 10}, {4.5f, 10});
        a = Path({4.5f, 10}, {7, 10}, 5);
        b = Polyline({{4.5f, 10}, {5.5f, 12}, {7, 12}}, 2);
        Join(w.back(), s);
        Join(s, a.front());
        Join(s, b.front());
        for (const std::vector<int32_t>* ids : {&w, &a, &b})
            MakeLine(*ids);
        MakeLine({s});
    }
    int32_t Next(int32_t target, int32_t follow = -1, int32_t defaultNext = -2, const Train* train = nullptr,
                 uint32_t* cost = nullptr)
    {
        return P(s).NextPieceForTrain(target, follow, defaultNext == -2 ? a.front() : defaultNext, train, false, cost);
    }
    std::vector<int32_t> w, a, b;
    int32_t s = -1;
};

struct SwitchCase {
    const char* name;
    int32_t target;  // 0 none, 1 in a, 2 in b, 3 in w, 4 on unconnected track
    int32_t follow;  // the car followed stands in: 0 none, 1 a, 2 b, 3 w
    int32_t answer;  // 0 keep the default, 1 a's first piece, 2 the branch, 3 w's last piece
};

TEST_F(TrackSwitchTest, TheTrainTakesTheWayTowardItsTargetOrAfterTheCarItFollows)
{
    ASSERT_EQ(+P(s).branch, b.front());
    const int32_t apart = MakeLine(Path({20, 20}, {22, 20}, 2));
    const int32_t unconnected = L(apart).endA;
    const SwitchCase cases[] = {
        {"no target", 0, 0, 0},
        {"toward the branch", 2, 0, 2},
        {"straight on", 1, 0, 1},
        {"back the way it came", 3, 0, 3},
        {"no route keeps the default", 4, 0, 0},
        {"the car ahead took the branch", 1, 2, 2},
        {"the car ahead went straight on", 2, 1, 0},
        {"a car elsewhere: the target decides", 2, 3, 2},
    };
    const int32_t targets[] = {-1, a[3], b[2], w[1], unconnected};
    const int32_t standing[] = {-1, a[1], b[1], w[2]};
    const int32_t answers[] = {-1, a.front(), b.front(), w.back()};
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t car = c.follow ? AddCar(standing[c.follow], -1) : -1;
        uint32_t cost = 0;
        EXPECT_EQ(Next(targets[c.target], car, -2, nullptr, &cost), answers[c.answer]);
        if (c.target == 2 && c.follow == 0) {
            EXPECT_EQ(cost, 3u);
        }
    }
    // With a train: its company's search, where track of no company costs double.
    const int32_t company = fixture.FoundCompany(fixture.CreatePlayer(1), 1000000);
    FindCompany(company)->SetTerritoryAccess(L(LineOf(b[0])).territory, 1);
    const int32_t train = fixture.AddTrain(company);
    uint32_t cost = 0;
    EXPECT_EQ(Next(b[2], -1, -2, gpdTrainDB->GetTrain(train), &cost), b.front());
    EXPECT_EQ(cost, 4u);
}

TEST_F(TrackSwitchTest, ACarAtTheSwitchKeepsTheDefaultWhileItsTrainNamesNoTarget)
{
    const int32_t train = fixture.AddTrain(0);
    const int32_t car = AddCar(w.back(), train);
    // Every piece travels as 0.362 long whatever its corners: over the switch into a's first piece.
    const Position p = Advance(w.back(), 0.1f, 1, 0.8f, car, true);
    EXPECT_EQ(p.piece, a.front());
    EXPECT_EQ(p.crossed, 2);
    EXPECT_NEAR(p.offset, 0.176f, 1e-5f);
    // Behind the head, leaving the switch through end 0: the neighbour there stays.
    const Position behind = Advance(s, 0.1f, 0, 0.3f, car, false);
    EXPECT_EQ(behind.piece, w.back());
    EXPECT_NEAR(behind.offset, 0.162f, 1e-5f);
}

} // namespace
