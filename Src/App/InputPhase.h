#pragma once
// The input phase of one main-loop iteration: pump the window system's messages, take the next
// event (the idle tick when the queue is empty) and dispatch it, until the idle tick has been
// dispatched or 30 ms have passed. At least one event is dispatched.

#include "Engine/UI/UIEvent.h"

#include <cstdint>

class InputManager;

using InputDispatch = int32_t (*)(UIEvent& event, void* context);

// Returns the number of events dispatched.
int32_t RunInputPhase(InputManager& input, InputDispatch dispatch, void* context);
