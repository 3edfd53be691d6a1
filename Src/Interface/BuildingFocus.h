#pragma once
// A building shown to the player: the camera turns to it (unless it follows something) and the
// building is selected, as a click on it would.

struct Building;

void LookAtBuilding(Building& building);
