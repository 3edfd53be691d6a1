// Trains: a new train's fields and the queries on its cars and histories; schedules (inserting,
// removing and the current stop, routability, a peer's pending change); the trains' saved block
// with its damaged forms refused.
#include "TrainWorld.h"

#include "Engine/Core/FileStream.h"

#include <functional>

namespace {

// SaveTrains and LoadTrains carry the whole train database through one byte block, so a load
// affects every train in it and not just the one under test. Stops and PiecesOf are counterparts:
// one builds a schedule from piece ids, the other reads it back as ids, which lets a test compare
// the order of stops as plain vectors.
class TrainTest : public TrainWorld {
protected:
    std::vector<uint8_t> SaveTrains() { return SaveBlock(*gpdTrainDB); }
    int32_t LoadTrains(const std::vector<uint8_t>& bytes) { return LoadBlock(*gpdTrainDB, bytes); }
    // A schedule of waypoints on the pieces, current stop `current`.
    TrainSchedule& Stops(Train& train, const std::vector<int32_t>& pieces, int32_t current)
    {
        // The index equals the number of stops already inserted, so on an empty schedule the stops
        // keep the order of the vector.
        for (size_t n = 0; n < pieces.size(); ++n)
            train.schedule.InsertStop(int32_t(n), Waypoint(pieces[n]));
        // Set after the inserts, because InsertStop itself moves currentStop: the first insert
        // into an empty schedule makes it 0. An empty vector with -1 leaves the schedule empty
        // with no current stop.
        train.schedule.currentStop = current;
        return train.schedule;
    }
    std::vector<int32_t> PiecesOf(const TrainSchedule& schedule)
    {
        std::vector<int32_t> pieces;
        for (int32_t n = 0; n < schedule.stopCount; ++n)
            pieces.push_back(+schedule.GetStop(n)->piece);
        return pieces;
    }
};

TEST_F(TrainTest, ANewTrainStandsWithItsInitialFields)
{
    const int32_t id = gpdTrainDB->AddTrain(3);
    const Train& train = T(id);
    // The unary plus makes a copy of the field's value, so the reference parameters of EXPECT_EQ
    // bind to a temporary and not to the field inside the record. Keep it when adding checks on
    // fields that may not be naturally aligned.
    EXPECT_EQ(+train.id, id);
    EXPECT_EQ(+train.schedule.ownerTrain, id);
    EXPECT_EQ(+train.schedule.currentStop, -1);
    EXPECT_EQ(train.schedule.GetStops(), nullptr);
    EXPECT_EQ(+train.headCar, -1);
    EXPECT_EQ(+train.ownerCompany, 3);
    EXPECT_EQ(+train.state, 15);
    EXPECT_EQ(+train.runMode, 2);
    EXPECT_EQ(+train.standing, 1);
    EXPECT_FLOAT_EQ(+train.condition, 1.0f);
    EXPECT_FLOAT_EQ(+train.serviceBrakeSpeed, -1.0f);
    EXPECT_EQ(+train.waitPiece, -1);
    EXPECT_EQ(std::string(train.name), "Train " + std::to_string(id));
    // Starting from 0 shows that the call writes both outputs even though the train has no head
    // car: the expected 10, 10 cannot be left over from here.
    float x = 0, y = 0;
    train.GetHeadCarEndPoint(x, y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 10.0f);
    EXPECT_EQ(train.GetNthCar(1), nullptr);
}

TEST_F(TrainTest, CountedCarsSkipLocomotivesAndTendersWhereverTheyStand)
{
    // Twelve pieces of 0.362 cells give about 4.3 cells of track, room for the 2.2 cells of this
    // train.
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(12, kTrackStyleSingle));
    const int32_t id = MakeTrain({engine, tender, wagon, tender, flat}, row[10], 0.2f);
    const Train& train = T(id);
    // GetCarCount takes in all five vehicles, while CountCars leaves out the engine and both
    // tenders, giving 5 - 3 = 2.
    EXPECT_EQ(train.GetCarCount(), 5);
    EXPECT_EQ(train.CountCars(), 2);
    ASSERT_NE(train.GetNthCar(1), nullptr);
    // GetNthCar numbers the counted cars from 1. The second tender stands between the wagon and
    // the flat car, yet the flat car is number 2, and both 0 and 3 give null.
    EXPECT_EQ(train.GetNthCar(1)->engineType, wagon);
    EXPECT_EQ(train.GetNthCar(2)->engineType, flat);
    EXPECT_EQ(train.GetNthCar(3), nullptr);
    EXPECT_EQ(train.GetNthCar(0), nullptr);
    // The length is the plain sum of the five vehicles, 2.2 cells, with nothing added for gaps
    // between them.
    EXPECT_NEAR(train.GetLength(), 0.5f + 0.4f + 0.45f + 0.4f + 0.45f, 1e-5f);
}

TEST_F(TrainTest, TheYearHistoriesHoldTenEntries)
{
    Train& train = T(gpdTrainDB->AddTrain(0));
    // Costs are stored as negative amounts, so profit is a sum: year 9 gives 109 - 9 - 1 = 99.
    // Revenue rises by 1 a year as the operating cost falls by 1, so profit is 99 throughout and
    // the revenue tells which entry was read. Years -1 and 10 lie just outside the ten entries and
    // give 0.
    for (int32_t n = 0; n < Train::kYears; ++n) {
        train.revenue[n] = float(100 + n);
        train.operatingCost[n] = -float(n);
        train.upkeep[n] = -1.0f;
    }
    struct Case {
        int32_t year;
        float revenue, profit;
    } cases[] = {{0, 100, 99}, {9, 109, 99}, {10, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(train.GetYearRevenue(c.year), c.revenue) << c.year;
        EXPECT_FLOAT_EQ(train.GetYearProfit(c.year), c.profit) << c.year;
    }
}

TEST_F(TrainTest, InsertingAndRemovingStopsMovesTheCurrentStopAsTrainsDo)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(6, kTrackStyleSingle));
    // The current stop is an index, so it has to follow its stop when the list shifts. An insert
    // at or before it adds 1; index 9 in a list of one is turned into 0 and so moves current from
    // 0 to 1. Removing the current stop leaves 2 at 2, which now names the following stop, but
    // takes 1 back to 0. Removing the sole stop gives -1, and setting an index equal to the count
    // gives 0.
    struct Case {
        const char* what;
        std::vector<int32_t> stops;
        int32_t current;
        std::function<void(TrainSchedule&)> change;
        std::vector<int32_t> after;
        int32_t currentAfter;
    } cases[] = {
        {"insert into an empty schedule", {}, -1, [&](TrainSchedule& s) { s.InsertStop(0, Waypoint(row[1])); },
         {row[1]}, 0},
        {"insert before the current stop", {row[0], row[1]}, 1,
         [&](TrainSchedule& s) { s.InsertStop(0, Waypoint(row[2])); }, {row[2], row[0], row[1]}, 2},
        {"insert after the current stop", {row[0], row[1]}, 0,
         [&](TrainSchedule& s) { s.InsertStop(2, Waypoint(row[2])); }, {row[0], row[1], row[2]}, 0},
        {"insert out of range goes first", {row[0]}, 0, [&](TrainSchedule& s) { s.InsertStop(9, Waypoint(row[2])); },
         {row[2], row[0]}, 1},
        {"remove the current stop at index 2 of four", {row[0], row[1], row[2], row[3]}, 2,
         [](TrainSchedule& s) { s.RemoveStop(2); }, {row[0], row[1], row[3]}, 2},
        {"remove the current stop at index 1", {row[0], row[1], row[2], row[3]}, 1,
         [](TrainSchedule& s) { s.RemoveStop(1); }, {row[0], row[2], row[3]}, 0},
        {"remove the current first stop", {row[0], row[1]}, 0, [](TrainSchedule& s) { s.RemoveStop(0); }, {row[1]}, 0},
        {"remove the last stop", {row[0]}, 0, [](TrainSchedule& s) { s.RemoveStop(0); }, {}, -1},
        {"remove out of range", {row[0], row[1]}, 1, [](TrainSchedule& s) { s.RemoveStop(2); }, {row[0], row[1]}, 1},
        {"set current beyond the count", {row[0], row[1], row[2]}, 1,
         [](TrainSchedule& s) { s.SetCurrentStop(3, false); }, {row[0], row[1], row[2]}, 0},
    };
    for (const Case& c : cases) {
        // A new train for each case keeps the stops of one case out of the next.
        Train& train = T(gpdTrainDB->AddTrain(0));
        TrainSchedule& schedule = Stops(train, c.stops, c.current);
        c.change(schedule);
        EXPECT_EQ(PiecesOf(schedule), c.after) << c.what;
        EXPECT_EQ(+schedule.currentStop, c.currentAfter) << c.what;
        // The stop array is null exactly when the count is 0, so removing the last stop must also
        // drop the array.
        EXPECT_EQ(schedule.GetStops() == nullptr, schedule.stopCount == 0) << c.what;
    }
}

TEST_F(TrainTest, TheCopyFlagGivesANewStopTheLastStopsCargoSettingsOnly)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(4, kTrackStyleSingle));
    Train& train = T(gpdTrainDB->AddTrain(0));
    STrainStop first = Waypoint(row[0]);
    // Added with |= so that the bits Waypoint has set stay in place.
    first.flags |= STrainStop::kFlagListMode;
    first.listCount = 2;
    first.cargoList[0] = 901;
    first.cargoList[1] = 5;
    first.listLeastCars = 3;
    train.schedule.InsertStop(0, first);
    // Set after the first insert, so that the second stop is the one that takes over settings. Its
    // piece and waypoint bit must still come from the stop passed in, while the list mode bit in
    // the same flags comes from the earlier stop.
    train.schedule.copyFlag = 1;
    train.schedule.InsertStop(1, Waypoint(row[2]));
    const STrainStop& added = *train.schedule.GetStop(1);
    EXPECT_EQ(+added.piece, row[2]);
    EXPECT_TRUE(added.IsWaypoint());
    EXPECT_EQ(+added.listCount, 2);
    EXPECT_EQ(added.cargoList[1], 5);
    EXPECT_EQ(+added.listLeastCars, 3);
    EXPECT_TRUE(added.flags & STrainStop::kFlagListMode);
}

TEST_F(TrainTest, APendingChangeTakesTheCargoSettingsAndIgnoresAStopPastTheEnd)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(4, kTrackStyleSingle));
    // With three stops the valid indices are 0 to 2, so 3 is the first one to be ignored. 65535 is
    // the largest value of the 16-bit field and would turn into -1 if it were read as signed. When
    // every is set, the change reaches all stops whatever the index.
    struct Case {
        const char* what;
        uint16_t every, index;
        std::vector<int32_t> changed; // single cargo of each stop after
    } cases[] = {
        {"one stop", 0, 1, {0, 42, 0}},
        {"every stop", 1, 0, {42, 42, 42}},
        {"one past the end", 0, 3, {0, 0, 0}},
        {"far past the end", 0, 65535, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Train& train = T(gpdTrainDB->AddTrain(0));
        Stops(train, {row[0], row[1], row[2]}, 0);
        PendingStopChange change{};
        change.everyStop = c.every;
        change.stopIndex = c.index;
        change.settings.singleCargo = 42;
        change.settings.piece = 12345; // never taken
        change.settings.flags = STrainStop::kFlagNeedsKind0; // the waypoint bit is not taken away
        // The change is first stored in the database under the train's id and takes effect in the
        // apply call.
        train.SetPendingStopChange(change);
        train.ApplyPendingStopChange();
        for (int32_t n = 0; n < 3; ++n) {
            const STrainStop& stop = *train.schedule.GetStop(n);
            EXPECT_EQ(+stop.singleCargo, c.changed[size_t(n)]) << c.what << " " << n;
            EXPECT_EQ(+stop.piece, row[size_t(n)]) << c.what;
            EXPECT_TRUE(stop.IsWaypoint()) << c.what;
        }
        // The stored entry is erased even when its stop index was past the end; otherwise the
        // ignored change would stay waiting for this train.
        EXPECT_EQ(gpdTrainDB->pendingChanges.count(+train.id), 0u) << c.what;
    }
}

TEST_F(TrainTest, ASchedulesNeedsTwoTrainStationsAndTrackThatIsThere)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(6, kTrackStyleSingle));
    // Neither station 40 nor piece 9999 is created here, so the last two cases need a lookup that
    // finds nothing to end in a refusal.
    struct Case {
        const char* what;
        std::vector<STrainStop> stops;
    } cases[] = {
        {"no stops", {}},
        {"waypoints only", {Waypoint(row[0]), Waypoint(row[4])}},
        {"a station that is not there", {StationStop(40), Waypoint(row[4])}},
        {"a waypoint on no piece", {Waypoint(row[0]), Waypoint(9999)}},
    };
    for (const Case& c : cases) {
        Train& train = T(gpdTrainDB->AddTrain(0));
        // Passing the current count as the index appends, so the stops stand in the order of the
        // case.
        for (const STrainStop& stop : c.stops)
            train.schedule.InsertStop(train.schedule.stopCount, stop);
        EXPECT_FALSE(train.schedule.IsRoutable(&train, -1, false, false, 0)) << c.what;
    }
}

TEST_F(TrainTest, RemovingAWaypointPieceTakesItsStopsOutOfEverySchedule)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(4, kTrackStyleSingle));
    // This reference is used again after the second AddTrain, so the test relies on train records
    // staying in place when another train is added.
    Train& a = T(gpdTrainDB->AddTrain(0));
    // The piece stands at both ends of the list and is also the current stop, so the removal must
    // cope with indices shifting while it goes through the stops. One stop is left, and current
    // must drop from 2 to 0.
    Stops(a, {row[0], row[1], row[0]}, 2);
    Train& b = T(gpdTrainDB->AddTrain(0));
    Stops(b, {row[0]}, 0);
    gpdTrainDB->RemoveWaypointFromSchedules(row[0]);
    EXPECT_EQ(PiecesOf(a.schedule), std::vector<int32_t>{row[1]});
    EXPECT_EQ(+a.schedule.currentStop, 0);
    EXPECT_EQ(+b.schedule.stopCount, 0);
    EXPECT_EQ(+b.schedule.currentStop, -1);
    // A train whose schedule has become empty is also put into state 8.
    EXPECT_EQ(+b.state, 8);
}

TEST_F(TrainTest, TheCurrentStopIsNamed)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(4, kTrackStyleSingle));
    Train& train = T(gpdTrainDB->AddTrain(0));
    char name[64];
    train.GetCurrentStopName(name, int32_t(sizeof name));
    EXPECT_STREQ(name, "No stop");
    Stops(train, {row[2]}, 0);
    train.GetCurrentStopName(name, int32_t(sizeof name));
    // The centre coordinates are cut to whole cells by the cast, not rounded: row[2] is laid at x
    // = 4.0 + 2 * 0.362 = 4.724 and shows as 4.
    const std::string expected = "Waypoint at " + std::to_string(int32_t(P(row[2]).GetCenterX())) + ", " +
                                 std::to_string(int32_t(P(row[2]).GetCenterY()));
    EXPECT_EQ(std::string(name), expected);
    // The size includes the closing zero, so 5 leaves room for four characters, "Wayp".
    train.GetCurrentStopName(name, 5);
    EXPECT_EQ(std::string(name), expected.substr(0, 4));
}

TEST_F(TrainTest, TheTrainsBlockSavesZeroWordsLoadsAndSavesTheSameBytes)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(12, kTrackStyleSingle));
    const int32_t id = MakeTrain({engine, tender, wagon, wagon}, row[10], 0.2f, 2);
    Train& train = T(id);
    std::memset(train.name, 'N', 30);
    train.name[30] = 0;
    for (int32_t n = 0; n < 8; ++n)
        train.schedule.InsertStop(n, Waypoint(row[size_t(n)]));
    train.schedule.SetCurrentStop(3, false);
    train.moneyEffectWord = 0xDEADBEEF; // words of this run only
    // A train without stops puts a record with no stop data into the block; after loading, its
    // stop array must be null again.
    const int32_t empty = gpdTrainDB->AddTrain(1);
    // Saved while moneyEffectWord is still nonzero, so that zeros found in the block come from the
    // saving and not from the live record.
    const std::vector<uint8_t> saved = SaveTrains();
    train.moneyEffectWord = 0;

    // The words at 0, 200 and 454 of each record are zero in the block.
    const uint8_t zero[4] = {};
    // The record is found by its eight bytes from stopCount on. That field lies 4 bytes into the
    // record, hence record - 4 for its start in the checks below.
    const auto record = std::search(saved.begin(), saved.end(), reinterpret_cast<const uint8_t*>(&train.schedule.stopCount),
                                    reinterpret_cast<const uint8_t*>(&train.schedule.stopCount) + 8);
    ASSERT_NE(record, saved.end());
    EXPECT_EQ(std::memcmp(&*(record - 4), zero, 4), 0);
    EXPECT_EQ(std::memcmp(&*(record - 4 + 200), zero, 4), 0);
    EXPECT_EQ(std::memcmp(&*(record - 4 + 454), zero, 4), 0);

    // A successful load returns the number of bytes read, which must be the whole block; a refused
    // one returns -1.
    ASSERT_EQ(LoadTrains(saved), int32_t(saved.size()));
    ASSERT_EQ(gpdTrainDB->Count(), 2);
    // Looked up again by id, since loading replaces the contents of the database and the earlier
    // reference should not be relied on.
    const Train& loaded = T(id);
    EXPECT_EQ(+loaded.schedule.stopCount, 8);
    EXPECT_EQ(+loaded.schedule.currentStop, 3);
    EXPECT_EQ(loaded.schedule.GetStop(7)->piece, row[7]);
    EXPECT_EQ(std::strlen(loaded.name), 30u);
    EXPECT_EQ(T(empty).schedule.GetStops(), nullptr);
    EXPECT_EQ(SaveTrains(), saved);
}

TEST_F(TrainTest, DamagedTrainBlocksAreRefusedWhole)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(12, kTrackStyleSingle));
    const int32_t id = MakeTrain({engine, tender, wagon}, row[10], 0.2f);
    // Gives the damage cases a head car that does exist but belongs to a different train.
    const int32_t other = MakeTrain({engine}, row[3], 0.2f);
    Stops(T(id), {row[0], row[1]}, 0);
    struct Case {
        const char* what;
        std::function<void(Train&)> damage;
    } cases[] = {
        {"more stops than bytes", [](Train& t) { t.schedule.stopCount = 100000; }},
        {"a negative stop count", [](Train& t) { t.schedule.stopCount = -3; }},
        {"the current stop past the end", [](Train& t) { t.schedule.currentStop = 2; }},
        {"no current stop with stops", [](Train& t) { t.schedule.currentStop = -1; }},
        {"a name without its zero", [](Train& t) { std::memset(t.name, 'X', sizeof t.name); }},
        {"a head car of another train", [&](Train& t) { t.headCar = T(other).headCar; }},
        {"a car count that does not match", [](Train& t) { t.carCount = 9; }},
        {"a head car that is not there", [](Train& t) { t.headCar = 500; }},
    };
    for (const Case& c : cases) {
        // Taken before the damage, this block brings both trains back for the next case, because a
        // refused load leaves the database empty.
        const std::vector<uint8_t> good = SaveTrains();
        const Train keep = T(id);
        c.damage(T(id));
        const std::vector<uint8_t> bad = SaveTrains();
        // The live record gets its own bytes back before the load, which clears the database and
        // would otherwise meet the false counts and indices. The damage then exists in the bad
        // block alone.
        std::memcpy(static_cast<void*>(&T(id)), &keep, sizeof keep);
        EXPECT_EQ(LoadTrains(bad), -1) << c.what;
        EXPECT_EQ(gpdTrainDB->Count(), 0) << c.what;
        // An ASSERT, because the next case looks up T(id) again and cannot go on without the
        // restored trains.
        ASSERT_GT(LoadTrains(good), 0) << c.what;
    }
    const std::vector<uint8_t> good = SaveTrains();
    // The cuts fall inside the first four bytes, inside the first record, which is at least 458
    // bytes long, and 60 and 1 bytes before the end. Even one missing byte must refuse the whole
    // block.
    for (size_t cut : {size_t(3), size_t(100), good.size() - 60, good.size() - 1})
        EXPECT_EQ(LoadTrains(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut))), -1) << cut;
}

} // namespace
