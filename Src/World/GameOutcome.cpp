// The outcome of a scenario: lost, or won in one of three grades.
#include "World/GameSession.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"

void GameSession::SetOutcome(int32_t outcome)
{
    block.outcome = outcome;
    block.ledgerDue = 0;
    block.outcomeMinute = block.minutes;
    CopyTextBounded(block.resultText, outcome == 1 ? GetText(2923) : GetText(2924),
                    int32_t(sizeof block.resultText) - 1);
}
