#pragma once
// A train station's building replaced by the bigger one of its style: which type that is, and
// the replacement with its cost (or, asked only, whether it can be done and why not).

#include <cstdint>

struct Building;

// The station building type of the building's style in the size (0 small, 1 medium, 2 large);
// 0 when the building is no train station of a known style or no such type exists.
int32_t FindEnlargedStationType(const Building& building, int32_t size);
// Replaces the station building by the type (with checkOnly: only tells); the cost, and the
// reason in `reason` when it cannot be done.
bool EnlargeStation(Building& building, int32_t newType, bool checkOnly, float& cost, char* reason,
                    int32_t capacity);
