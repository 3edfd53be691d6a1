#pragma once
// The cargo-flow graph: the table, drawn over the right side of the game screen by the game
// window's graph area, of where the cargo chosen in the station detail panel comes from and goes to.

#include <cstdint>

// The draw routine of the graph area (an image control's draw callback).
void DrawCargoFlowGraph(int32_t id, int32_t tag, float x, float y, float width, float height, int32_t mode);
