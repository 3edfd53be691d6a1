// Stand-in: the graph comes with the station detail panel, which chooses its station and cargo.
// Until then nothing chooses a cargo to follow and the graph draws nothing.
#include "Interface/CargoFlowGraph.h"

void DrawCargoFlowGraph(int32_t, int32_t, float, float, float, float, int32_t) {}
