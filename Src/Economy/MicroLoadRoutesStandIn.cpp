// Stand-in: the loads keep no routes over the track yet, so there is nothing to plan again; the
// count is what the track's commit reports.
#include "Economy/MicroLoadDB.h"

int32_t MicroLoadDB::ReplanRoutes()
{
    return Count();
}
