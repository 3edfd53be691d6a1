// Stand-in: the block exists and is zeroed; its fields come with the new-game setup.
#include "World/GameSetup.h"

GameSetup* gptGameSetup = nullptr;
