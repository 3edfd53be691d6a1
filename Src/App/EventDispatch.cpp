/*
 * Offers one event to the handlers in turn and checks *quitFlag after each call; a saved copy of
 * the event reveals a rewrite.
 */
#include "App/EventDispatch.h"

int32_t RunEventDispatch(UIEvent& event, const DispatchHandler* handlers, int32_t count, void* context,
                         const int32_t* quitFlag)
{
    UIEvent kept = event;
    for (int32_t i = 0; i < count;) {
        const int32_t result = handlers[i](event, context);
        if ((quitFlag && *quitFlag) || result == kEventConsumed)
            return kEventConsumed;
        // Rewrites must settle: handlers that keep changing the event back and forth could restart
        // the dispatch endlessly.
        if (result == kEventPassOn && !(event == kept)) {
            kept = event;
            i = 0;
            continue;
        }
        ++i;
    }
    return kEventPassOn;
}
