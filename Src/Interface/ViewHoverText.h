#pragma once
// The hover text of the 3D view: what the map shows at the cell under the pointer, by the grid and
// the overlay on show.

#include <string>

class WorldMap;

// The text for the map point (x, y) in cells; empty when the point lies outside the map or the
// map's display has nothing to say there. The terrain-paint panel's tools and the cargo overlay
// add nothing yet.
std::string ComposeViewHoverText(WorldMap& map, float x, float y);
