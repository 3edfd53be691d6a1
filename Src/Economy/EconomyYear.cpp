/*
 * Both functions read the session afresh; they differ only while preStart is set, when
 * GetEconomyYear holds the start year.
 */
#include "Economy/EconomyYear.h"

#include "World/GameSession.h"

int32_t GetEconomyYear(int32_t withoutSession)
{
    if (!gptGameSession)
        return withoutSession;
    return gptGameSession->preStart ? gptGameSession->GetStartDate().year : gptGameSession->GetDate().year;
}

int32_t GetCurrentYear(int32_t withoutSession)
{
    return gptGameSession ? gptGameSession->GetDate().year : withoutSession;
}
