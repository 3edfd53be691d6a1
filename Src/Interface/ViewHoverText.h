#pragma once
// The hover text of the 3D view: what the map shows at the cell under the pointer, by the grid and
// the overlay on show; and the map editor's line of information about the cell.

#include <string>

class WorldMap;

// The text for the map point (x, y) in cells; empty when the point lies outside the map or the
// map's display has nothing to say there.
std::string ComposeViewHoverText(WorldMap& map, float x, float y);
// "X : x   Y: y" of the cell, then on a second line the name of the first tree type within four
// cells around it (rings outward, each clockwise from north); empty outside the map.
std::string ComposeEditorCellInfo(WorldMap& map, float x, float y);
