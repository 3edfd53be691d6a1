#pragma once
// What the tool panels of the game window (the track-laying and the placing panel) ask of the
// running game: the company they act for, the scenario's restrictions and free building, and the
// hint about bonds that follows a refusal for want of money.

#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "World/GameSession.h"
#include "World/GameSessionBlock.h"

#include <cstdint>
#include <cstring>

// The local company's id, 0 without one.
inline int32_t ToolCompanyId()
{
    return gptGameSession ? gptGameSession->GetCurrentCompanyId() : 0;
}

inline bool ScenarioForbids(int32_t flag)
{
    return gptGameSession && gptGameSession->GetScenarioFlag(flag) != 0;
}

// Nothing is charged: a sandbox game or the scenario's free building.
inline bool IsFreeBuilding()
{
    return (gptGameSession && gptGameSession->IsSandbox()) || ScenarioForbids(kFlagFreeBuild);
}

// Text 3185 (bonds raise money) appended unless the scenario forbids bonds.
inline void AppendBorrowHint(char* text, int32_t capacity)
{
    constexpr int32_t kTextBorrow = 3185;
    if (ScenarioForbids(kFlagNoBonds))
        return;
    const size_t used = std::strlen(text);
    if (int32_t(used) + 1 < capacity)
        CopyTextBounded(text + used, GetText(kTextBorrow), capacity - int32_t(used) - 1);
}
