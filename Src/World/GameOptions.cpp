/*
 * Forwards option reads to the game host and returns its answer.
 */
#include "World/GameOptions.h"
#include "World/GameHost.h"


int32_t ReadGameOption(int32_t offset)
{
    return GetGameHost().ReadGameOption(offset);
}
