// Stand-in: track laying keeps no build actions yet, so nothing can be undone.
#include "Rail/TrackUndoStack.h"

int32_t CountTrackUndoEntries()
{
    return 0;
}
