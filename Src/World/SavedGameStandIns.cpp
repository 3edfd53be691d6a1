// Stand-in: the empty saved forms of the databases that do not save their records yet (stations,
// rail cars, trains). A game saved now gets them back empty.
#include "World/SavedGameStandIns.h"

#include "Engine/Core/FlexArray.h"

namespace {

bool SaveEmpty(int32_t slot, int32_t fixed, int32_t recordSize)
{
    flexarray empty(fixed, recordSize, 0, 1, 0, 0, 0);
    return empty.Save(slot, 0) >= 0;
}

bool LoadEmpty(int32_t slot, int32_t fixed, int32_t recordSize)
{
    flexarray stored(fixed, recordSize, 0, 1, 0, 0, 0);
    return stored.Load(slot, 0) >= 0;
}

} // namespace

bool SaveStandInCollection(int32_t slot, const flexarray* like)
{
    return like && SaveEmpty(slot, like->IsFixed(), like->RecordSize());
}

bool LoadStandInCollection(int32_t slot, const flexarray* like)
{
    return like && LoadEmpty(slot, like->IsFixed(), like->RecordSize());
}
