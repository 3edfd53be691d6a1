// Stand-in for the terrain: it holds its size and draw distances but no grid and no trees. The
// terrain grid proper replaces it.
#include "Engine/Scene/Ground.h"

Ground::~Ground() = default;

void Ground::RefreshTreeHeights(int32_t, int32_t, int32_t, int32_t) {}
