#pragma once
// The track database's undo stack of build actions, as far as the callers outside the track
// laying ask about it.

#include <cstdint>

// The build actions that can still be undone (stand-in: none, until track laying keeps them).
int32_t CountTrackUndoEntries();
