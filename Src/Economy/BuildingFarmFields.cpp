// Stand-in: farm fields are not laid on the map until the building footprints place them, so no
// cell belongs to a farm.
#include "Economy/BuildingTypeDB.h"

int32_t BuildingTypeDB::GetFarmOwner(int32_t, int32_t)
{
    return 0;
}
