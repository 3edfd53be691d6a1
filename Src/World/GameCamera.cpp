// Stand-in: the game camera holds only its shake flag and counts its lighting refreshes; its
// controls and views come with the game camera proper.
#include "World/GameCamera.h"

GameCamera* gptGameCamera = nullptr;
