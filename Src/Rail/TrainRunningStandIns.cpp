// Stand-in: what the train state machine, movement, routing, wear and accounts do with a train
// until they are built. Trains stand where they were placed; the cars are placed on the track each
// frame from where they stand.
#include "Rail/CarDB.h"
#include "Rail/TrainDB.h"

void Train::SetState(int32_t newState, float timer)
{
    state = newState;
    stateTimer = timer;
}

void Train::Reroute()
{
    reserved53 = 0.0f;
}

void Train::ApplyStandingLook(bool)
{
    standing = 1;
}

void Train::RefreshDetailWindow() {}

void Train::WeekTick() {}

void Train::UpdateMonthlyAverages() {}

void Train::YearTick() {}

void Train::RollYear() {}

void Train::PlaceCarsForDrawing()
{
    if (!gpdCarDB)
        return;
    int32_t left = carCount;
    for (RailCar* car = gpdCarDB->GetCar(headCar); car && left-- > 0; car = car->GetNextCar())
        car->PlaceFromBogies(0);
}

void Train::CatchFire(int32_t) {}

void Train::ReplaceLocomotive(int32_t, int32_t) {}

void TrainDB::UpdateAll(float)
{
    for (int32_t id = 1; id < Capacity(); ++id)
        if (Train* train = GetTrain(id))
            train->ApplyPendingStopChange();
}
