// Stand-in: the block exists and is zeroed; its fields come with the new-game setup. It never holds
// the company choice back.
#include "World/GameSetup.h"

GameSetup* gptGameSetup = nullptr;

int32_t GameSetup::HoldsCompanyChoiceBack() const
{
    return 0;
}
