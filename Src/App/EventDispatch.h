#pragma once
// The dispatch of one event through a fixed order of handlers. A handler returns 0 when it
// consumed the event (the dispatch stops), 1 when it did not (the next handler gets it), or any
// other value to pass it on without the rewrite test. A handler that returns 1 after changing the
// event rewrote it: the dispatch restarts from the first handler with the new event.

#include "Engine/UI/UIEvent.h"

#include <cstdint>

using DispatchHandler = int32_t (*)(UIEvent& event, void* context);

// 0 when consumed or when *quitFlag became set, 1 when every handler passed the event on.
int32_t RunEventDispatch(UIEvent& event, const DispatchHandler* handlers, int32_t count, void* context,
                         const int32_t* quitFlag);
