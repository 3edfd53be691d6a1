// Stand-in: no close view is asked for until the track views are built, so every piece shows
// its plain label.
#include "Rail/TrackCloseViews.h"

int32_t ActiveCloseViews(const TrackDB&, const TrackPiece&)
{
    return 0;
}
