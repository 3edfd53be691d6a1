// The new-game choices and their reset values. The setup never holds the company choice back (a
// stand-in until the setup screen chooses so).
#include "World/GameSetup.h"

#include "Engine/Core/Random.h"

GameSetup* gptGameSetup = nullptr;

void GameSetup::Reset()
{
    std::memset(bytes, 0, sizeof bytes);
    SetStartYear(1830);
    SetHumanPlayers(1);
    SetDifficulty(1);
    Write<int32_t>(131, GetFreeRandom(0, 32767));
    SetSeatValue(0, 1);
    SetNewGame(1);
}

int32_t GameSetup::FindFirstOpenScenario() const
{
    for (int32_t position = 0; position < kSeatCount; ++position)
        if (CampaignResults()[position] < 2)
            return position;
    return kSeatCount;
}

int32_t GameSetup::HoldsCompanyChoiceBack() const
{
    return 0;
}
