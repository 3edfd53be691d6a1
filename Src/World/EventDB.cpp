// Stand-in: the collection is made with its layout; events are not read or run until the scenario
// events are built.
#include "World/EventDB.h"

EventDB* gpdEventDB = nullptr;

EventDB::EventDB() : flexarray(0, 0, 10, 20, 0, 1, 0) {}

void EventDB::FireTrigger(int32_t) {}

int32_t EventDB::GetTriggerKind(int32_t) const
{
    return -1;
}
