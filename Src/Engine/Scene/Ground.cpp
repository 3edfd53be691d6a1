// Stand-in for the terrain: no ground is ever made yet. The terrain grid proper replaces it.
#include "Engine/Scene/Ground.h"

Ground::~Ground() = default;
