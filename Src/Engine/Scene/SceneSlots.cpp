#include "Engine/Scene/SceneSlots.h"

int32_t (*gpfnShowTrackMidpoints)() = nullptr;
void (*gpfnTreeTypeChanged)() = nullptr;
