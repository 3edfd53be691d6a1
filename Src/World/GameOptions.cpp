#include "World/GameOptions.h"

#include "App/Application.h"

int32_t ReadGameOption(int32_t offset)
{
    if (!gptApplication || offset < 0 || offset + 4 > int32_t(sizeof gptApplication->settings.bytes))
        return 0;
    return gptApplication->settings.GetInt(offset);
}
