// Stand-in: the game camera exists only with a game, which is not built yet.
#include "World/GameCamera.h"

GameCamera* gptGameCamera = nullptr;
