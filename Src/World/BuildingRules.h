#pragma once
// The session's rules on buildings that the player interface asks: whether the scenario forbids
// companies to buy buildings, and whether the map editor numbers the buildings.

// Stand-in: the scenario block names neither rule yet, so purchases are always allowed and the
// editor keeps no building numbers (BuildingRules.cpp).
bool IsBuildingPurchaseForbidden();
bool IsBuildingNumberEditingOn();
