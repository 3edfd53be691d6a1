/*
 * Holds the pump slot, which is empty until the application fills it.
 */
#include "Engine/Core/LoadingPump.h"

void (*gpfnLoadingPump)() = nullptr;
