#pragma once
// The rule of the editor's territory page: a territory that stands on its own can become part of
// another only while no part names it as its parent.

#include <cstdint>

struct Territory;

struct OwnTerritoryToggle {
    bool refused = false;  // it stays a territory of its own
    int32_t parts = 0;     // the parts that name it
    int32_t firstPart = 0; // the first of them (collection order)
};

// Toggles the territory between standing on its own and being a part, then makes a part's parent
// a territory of its own (Territory::FixParent).
OwnTerritoryToggle ToggleOwnTerritory(Territory& territory);
