// Stand-in: the terrain's per-cell tree operations. The tree chunk table exists (and is freed with
// the arrays) but no tree is added, removed or requantised yet; that comes with the trees.
#include "Engine/Scene/Ground.h"

void Ground::RefreshTreeHeights(int32_t, int32_t, int32_t, int32_t) {}
