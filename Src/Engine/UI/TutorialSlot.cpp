/*
 * Defines the two tutorial callback slots, both empty until something fills them.
 */
#include "Engine/UI/TutorialSlot.h"

int32_t (*gpfnTutorialRunning)() = nullptr;
void (*gpfnTutorialControlUsed)(int32_t) = nullptr;
