// Stand-in: the collection is final; trains neither run nor book costs until the track and trains
// are built.
#include "Rail/TrainDB.h"

TrainDB* gpdTrainDB = nullptr;

int32_t Train::GetLocomotiveTypeId() const
{
    return 0;
}

int32_t Train::GetCurrentTargetPiece(float*, bool) const
{
    return -1;
}

int32_t Train::GetPreviousTargetPiece() const
{
    return -1;
}

int32_t Train::GetNextStationId() const
{
    return 0;
}

void Train::WeekTick() {}

void Train::UpdateMonthlyAverages() {}

void Train::YearTick() {}

void Train::RollYear() {}

void Train::PlaceCarsForDrawing() {}

void Train::CatchFire(int32_t) {}

void Train::ReplaceLocomotive(int32_t, int32_t) {}

TrainDB::TrainDB() : flexarray(1, kRecordSize, 50, 20, 1, 0, 0) {}

void TrainDB::UpdateAll(float) {}

// Stand-in: trains have no cars, camera or interface to release yet; only the record goes.
void TrainDB::RemoveTrain(int32_t id)
{
    if (IsUsed(id))
        RemoveRecord(id);
}

void TrainDB::Validate() {}

// Stand-in: trains keep no route countdowns or waypoints until their schedules are built.
void TrainDB::ClearRouteCountdowns() {}

void TrainDB::RemoveWaypointFromSchedules(int32_t) {}
