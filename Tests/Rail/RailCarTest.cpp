// Rail cars: made from their engine types, placed on the track from their truck points across
// joints and track styles, following, parking and reappearing, their marks on the pieces, and the
// cars' saved block with its damaged forms refused.
#include "TrainWorld.h"

#include "Engine/Core/FileStream.h"

#include <cmath>
#include <functional>

namespace {

// Adds to the train world a way to save and load the car database as bytes, and to read a model's
// position in track cells.
class RailCarTest : public TrainWorld {
protected:
    std::vector<uint8_t> SaveCars() { return SaveBlock(*gpdCarDB); }
    int32_t LoadCars(const std::vector<uint8_t>& bytes) { return LoadBlock(*gpdCarDB, bytes); }
    // Model positions are in world units, 92 to a cell, so the result can be compared with a car's
    // x.
    float ModelX(int32_t car)
    {
        float x, y, z;
        Car(car).GetModel()->GetPosition(x, y, z);
        return x / 92.0f;
    }
    // The track's y is the model's z, since the model's own y is not on the ground plane.
    float ModelY(int32_t car)
    {
        float x, y, z;
        Car(car).GetModel()->GetPosition(x, y, z);
        return z / 92.0f;
    }
};

TEST_F(RailCarTest, ANewCarTakesItsTypeAndAModelThatNoTypeHasMakesNoCar)
{
    const int32_t id = gpdCarDB->AddCar(wagon, 0, 3.0f, 4.0f, 1);
    ASSERT_NE(id, 0);
    const RailCar& car = Car(id);
    // The unary plus hands the macro a temporary value instead of a reference to the field.
    EXPECT_EQ(+car.id, id);
    EXPECT_EQ(+car.engineType, wagon);
    EXPECT_STREQ(car.modelName, "Wagon");
    EXPECT_EQ(+car.piece, -1);
    EXPECT_EQ(+car.train, -1);
    EXPECT_FLOAT_EQ(+car.offset, 0.181f);
    EXPECT_FLOAT_EQ(+car.valueFactor, 1.0f);
    EXPECT_FLOAT_EQ(car.GetLength(), 0.45f);
    ASSERT_NE(car.GetModel(), nullptr);
    EXPECT_EQ(car.GetModel()->IsRailCar(), 1);
    EXPECT_EQ(car.GetModel()->GetLodClass(), 10);
    EXPECT_FLOAT_EQ(car.GetModel()->GetTrackPoint(0), 12.0f);

    const int32_t count = gpdCarDB->Count();
    // 0 is the id for no car. The count must stay the same, so a failed call may not leave a
    // half-made car behind.
    EXPECT_EQ(gpdCarDB->AddCar(9999, 0, 3.0f, 4.0f, 1), 0);
    EXPECT_EQ(gpdCarDB->Count(), count);
}

TEST_F(RailCarTest, ACarIsPlacedBetweenItsTruckPointsOnEveryTrackStyle)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, {kTrackStyleSingle, kTrackStyleSingle, kTrackStyleSingle,
                                                      kTrackStyleSingle, kTrackStyleSingle, kTrackStyleSingle});
    // A truck point lies 12 / 92 = 0.13 cells from the centre, so at offset 0.05 one of them is
    // already on the neighbouring piece. Offsets 0 and 0.362 are the two ends of a piece. A
    // transition goes from the full side shift of double track at end 0 to none at end 1.
    struct Case {
        const char* what;
        int32_t style;
        float offset;
        float sideShift; // sideways, in cells
    } cases[] = {
        {"single, middle", kTrackStyleSingle, 0.181f, 0.0f},
        {"single, near a joint", kTrackStyleSingle, 0.05f, 0.0f},
        {"double", kTrackStyleDouble, 0.181f, 0.0905f},
        {"transition at end 0", kTrackStyleTransition, 0.0f, 0.0905f},
        {"transition at end 1", kTrackStyleTransition, 0.362f, 0.0f},
    };
    for (const Case& c : cases) {
        P(row[2]).style = uint8_t(c.style);
        const int32_t id = gpdCarDB->AddCar(wagon, 0, 5.0f, 5.0f, 1);
        RailCar& car = Car(id);
        car.direction = 1;
        car.SetPiece(row[2], c.offset);
        // The test sets x and y itself, from the same offset that SetPiece was given, so the car's
        // fields agree before the model is placed.
        float px = 0.0f, py = 0.0f;
        P(row[2]).GetPointAlong(c.offset, px, py);
        car.x = px;
        car.y = py;
        car.PlaceFromBogies(0);
        // The truck points are 12 units either side: the centre stays on the car's point along x.
        EXPECT_NEAR(ModelX(id), px, 1e-3f) << c.what;
        // Checks the size of the shift and leaves open to which side it goes.
        EXPECT_NEAR(std::fabs(ModelY(id) - py), c.sideShift, 1e-3f) << c.what;
        float pitch, yaw, roll;
        car.GetModel()->GetBodyRotation(pitch, yaw, roll);
        EXPECT_NEAR(pitch, 0.0f, 1e-4f) << c.what;
        // The remainder folds the difference into half a turn either way, so angles that are a
        // whole turn apart count as equal.
        EXPECT_NEAR(std::remainder(yaw - P(row[2]).GetHeading(true), 6.2831853f), 0.0f, 1e-3f) << c.what;
        gpdCarDB->RemoveCar(id);
        // The next case shares this row, so the style goes back to single.
        P(row[2]).style = kTrackStyleSingle;
    }
}

TEST_F(RailCarTest, ACarWithoutTrackPointsStandsOnItsOwnPointLevel)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, {kTrackStyleSingle, kTrackStyleSingle, kTrackStyleSingle});
    const int32_t id = gpdCarDB->AddCar(flat, 0, 5.0f, 5.0f, 1);
    RailCar& car = Car(id);
    // The test rests on both truck points being at the centre. The line between them then has no
    // length, and an angle or position taken from it could divide zero by zero, which the isfinite
    // check below would show.
    ASSERT_EQ(car.GetModel()->GetTrackPoint(0) + car.GetModel()->GetTrackPoint(1), 0.0f);
    car.direction = 1;
    car.SetPiece(row[1], 0.2f);
    float px = 0.0f, py = 0.0f;
    P(row[1]).GetPointAlong(0.2f, px, py);
    car.x = px;
    car.y = py;
    car.PlaceFromBogies(3);
    EXPECT_TRUE(std::isfinite(ModelX(id)));
    EXPECT_NEAR(ModelX(id), px, 1e-4f);
    EXPECT_NEAR(ModelY(id), py, 1e-4f);
    float pitch, yaw, roll;
    car.GetModel()->GetBodyRotation(pitch, yaw, roll);
    EXPECT_EQ(pitch, 0.0f);
}

TEST_F(RailCarTest, FollowingCarsParkWhereTheTrackEndsAndReappearWhenTheHeadMovesOn)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(10, kTrackStyleSingle));
    const int32_t id = MakeTrain({engine, tender, wagon}, row[4], 0.1f);
    RailCar& head = *T(id).GetHeadCar();
    RailCar& second = *head.GetNextCar();
    RailCar& third = *second.GetNextCar();
    ASSERT_NE(+second.piece, -1);
    ASSERT_NE(+third.piece, -1);
    // The head is taken to the start of the row: no track behind it for the cars.
    head.SetPiece(row[0], 0.3f);
    int32_t report = 0, pieces = 0;
    // A following car takes its place from the car ahead, so it is moved by 0. Where it finds no
    // track it returns 0 and parks, and the cars behind it park too: the third is parked without a
    // call of its own.
    EXPECT_EQ(second.Move(0.0f, report, pieces, -1), 0);
    EXPECT_TRUE(second.IsParked());
    EXPECT_TRUE(third.IsParked());
    EXPECT_FALSE(head.IsParked());
    EXPECT_EQ(+second.piece, -1);

    // Two cells on, the cars come out behind the head, in order and a car length apart.
    ASSERT_EQ(head.Move(2.0f, report, pieces, -1), 1);
    EXPECT_GT(pieces, 0);
    // The order matters: the second car has to be back on the track before the third can be placed
    // behind it.
    EXPECT_EQ(second.Move(0.0f, report, pieces, -1), 1);
    EXPECT_FALSE(second.IsParked());
    EXPECT_EQ(third.Move(0.0f, report, pieces, -1), 1);
    EXPECT_FALSE(third.IsParked());
    // Coupled cars have their centres half of each length apart.
    EXPECT_NEAR(head.x - second.x, (head.GetLength() + second.GetLength()) * 0.5f, 2e-3f);
    EXPECT_NEAR(second.x - third.x, (second.GetLength() + third.GetLength()) * 0.5f, 2e-3f);
    EXPECT_EQ(+second.direction, 1);
}

// SetPiece marks the car's piece and the one on either side with the train number and the car id.
// -1 means free. The 7 is just a number here, no such train is made.
TEST_F(RailCarTest, ACarMarksItsPieceAndItsNeighboursAndReleasesThem)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(5, kTrackStyleSingle));
    const int32_t id = gpdCarDB->AddCar(wagon, 0, 5.0f, 5.0f, 1);
    RailCar& car = Car(id);
    car.train = 7;
    car.direction = 1;
    car.SetPiece(row[2], 0.1f);
    for (int32_t n : {1, 2, 3}) {
        EXPECT_EQ(P(row[size_t(n)]).GetOccupant(true), 7) << n;
        EXPECT_EQ(P(row[size_t(n)]).GetOccupantValue(true), id) << n;
    }
    EXPECT_EQ(P(row[0]).GetOccupant(true), -1);
    EXPECT_GT(+P(row[2]).traffic, 0.0f);
    // Moving on releases the old marks.
    car.SetPiece(row[4], 0.1f);
    // row[2] is no longer next to the car. row[3] is a neighbour of both the old and the new
    // piece, so it is left for the check after UnmarkPieces.
    EXPECT_EQ(P(row[2]).GetOccupant(true), -1);
    EXPECT_EQ(P(row[4]).GetOccupant(true), 7);
    car.UnmarkPieces();
    EXPECT_EQ(P(row[4]).GetOccupant(true), -1);
    EXPECT_EQ(P(row[3]).GetOccupant(true), -1);
}

TEST_F(RailCarTest, CountingPiecesAheadStopsAtTheTrackEndOrTheLimit)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(6, kTrackStyleSingle));
    const int32_t id = gpdCarDB->AddCar(wagon, 0, 5.0f, 5.0f, 1);
    RailCar& car = Car(id);
    // Set directly, without SetPiece, because the count needs a starting piece and a direction,
    // not marks.
    car.piece = row[1];
    struct Case {
        int32_t direction, target, limit, expected;
    } cases[] = {
        {1, 4, 5, 3}, {1, 2, 1, 1}, {1, 5, 3, -1}, {0, 0, 5, 1}, {0, 4, 9, -1},
    };
    for (const Case& c : cases) {
        car.direction = c.direction;
        EXPECT_EQ(car.CountPiecesTo(row[size_t(c.target)], c.limit), c.expected)
            << c.direction << " " << c.target << " " << c.limit;
    }
}

TEST_F(RailCarTest, TheCarsBlockSavesLoadsAndSavesTheSameBytes)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(8, kTrackStyleSingle));
    MakeTrain({engine, tender, wagon, wagon}, row[5], 0.2f);
    for (int32_t n = 0; n < gpdCarDB->Count(); ++n)
        gpdCarDB->GetCar(gpdCarDB->IdAt(n, 0))->PlaceFromBogies(1);
    const std::vector<uint8_t> saved = SaveCars();
    const int32_t count = gpdCarDB->Count();
    // A load returns the number of bytes it read, so this also shows that nothing of the block is
    // left over.
    ASSERT_EQ(LoadCars(saved), int32_t(saved.size()));
    EXPECT_EQ(gpdCarDB->Count(), count);
    for (int32_t n = 0; n < count; ++n)
        EXPECT_NE(gpdCarDB->GetObject(gpdCarDB->IdAt(n, 0)), nullptr);
    // Comparing the bytes covers every saved field, also those that no check here names.
    EXPECT_EQ(SaveCars(), saved);
}

TEST_F(RailCarTest, DamagedCarBlocksAreRefusedWhole)
{
    const std::vector<int32_t> row = Row(4.0f, 6.0f, std::vector<int32_t>(8, kTrackStyleSingle));
    MakeTrain({engine, tender, wagon}, row[5], 0.2f);
    const int32_t a = gpdCarDB->IdAt(0, 0), b = gpdCarDB->IdAt(1, 0), c = gpdCarDB->IdAt(2, 0);
    struct Case {
        const char* what;
        std::function<void()> damage;
        bool missingType;
    } cases[] = {
        {"a cycle", [&] { Car(c).nextCar = a; Car(a).previousCar = c; }, false},
        {"a link to no car", [&] { Car(c).nextCar = 77; }, false},
        {"links that disagree", [&] { Car(b).previousCar = c; }, false},
        {"a model no type has", [&] { std::strcpy(Car(b).modelName, "Ghost"); }, true},
    };
    for (const Case& k : cases) {
        // Each case damages the live cars, saves them and then loads the good block again. The
        // lambdas look the cars up by id when they run, so they still work after the cars have
        // been replaced.
        const std::vector<uint8_t> good = SaveCars();
        k.damage();
        const std::vector<uint8_t> bad = SaveCars();
        EXPECT_EQ(LoadCars(bad), -1) << k.what;
        // A refused block leaves no cars at all, not those read before the fault was found.
        EXPECT_EQ(gpdCarDB->Count(), 0) << k.what;
        EXPECT_EQ(gpdCarDB->GetMissingType() != nullptr, k.missingType) << k.what;
        ASSERT_GT(LoadCars(good), 0) << k.what;
    }
    // A block cut anywhere is refused.
    const std::vector<uint8_t> good = SaveCars();
    // The cuts go from the first bytes to one byte short of the end, where everything but the last
    // byte is in order.
    for (size_t cut : {size_t(2), size_t(40), good.size() / 2, good.size() - 1}) {
        EXPECT_EQ(LoadCars(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut))), -1) << cut;
    }
}

} // namespace
