// Stand-in: the game camera holds only its shake flag, counts its lighting refreshes and remembers
// what it was asked to focus on; its controls and views come with the game camera proper.
#include "World/GameCamera.h"

GameCamera* gptGameCamera = nullptr;
