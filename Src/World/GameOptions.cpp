#include "World/GameOptions.h"

#include "App/Application.h"

int32_t ReadGameOption(int32_t offset)
{
    return gptApplication ? gptApplication->settings.GetInt(offset) : 0;
}
