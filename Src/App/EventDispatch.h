#pragma once
// The dispatch of one event through a fixed order of handlers. A handler returns kEventConsumed
// when it consumed the event (the dispatch stops), kEventPassOn when it did not (the next handler
// gets it), or any other value to pass it on without the rewrite test. A handler that passes on an
// event it changed rewrote it: the dispatch restarts from the first handler with the new event.

#include "Engine/UI/UIEvent.h"

#include <cstdint>

using DispatchHandler = int32_t (*)(UIEvent& event, void* context);

// kEventConsumed when consumed or when *quitFlag became set, kEventPassOn when every handler passed
// the event on.
int32_t RunEventDispatch(UIEvent& event, const DispatchHandler* handlers, int32_t count, void* context,
                         const int32_t* quitFlag);
