#pragma once
// Slots through which the scene model reaches what the layers above it own (the engine's settings
// and the 3D scene) without depending on them. The higher layer fills them; an empty slot is not
// called and reads as off.

#include <cstdint>

// The engine option "Show midpoint info": track sections give their centre as a label.
extern int32_t (*gpfnShowTrackMidpoints)();
// The 3D scene notes that a tree type changed, so that its tree pass picks the new models.
extern void (*gpfnTreeTypeChanged)();
