#pragma once
// The tutorial's pointers: up to ten animated arrows over the map, each in a numbered slot, owned
// here, never saved. Placing an arrow in a slot replaces the one there. Main thread only.

#include <cstdint>

class AnimatedObject3D;

inline constexpr int32_t kTutorialPointerSlots = 10;

// An arrow of the style (0 "pointer", 1 "pointer2", 2 and above "pointer3") in the slot, `height`
// units above the ground at tile (x, y); false (nothing changes) for a slot outside 0..9.
bool PlaceTutorialPointer(int32_t slot, int32_t style, float tileX, float tileY, float height);
// Destroys every arrow; every slot is empty afterwards.
void RemoveTutorialPointers();
// The slot's arrow, or null (also for a slot outside 0..9).
AnimatedObject3D* GetTutorialPointer(int32_t slot);
