/*
 * Thin adapters between the economy rules and the running game: readers forward to the session,
 * setup, host or options, and senders pass notices, news and ticker lines on. Where a global
 * object that a call relies on is null, a reader returns a fixed neutral value and a sender does
 * nothing, so callers need no null checks of their own. The functions keep no changing state; the
 * globals are read afresh on each call.
 */
#include "Economy/EconomySession.h"

#include "Engine/UI/ControlCommands.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/MessageHistory.h"
#include "World/MessageTicker.h"

namespace EconomySession {

namespace {

constexpr int32_t kControlCompanyViews = 2056;

} // namespace

GameDate CurrentDate()
{
    return gptGameSession ? gptGameSession->GetDate() : GameDate{};
}

int32_t CurrentYear()
{
    return gptGameSession ? gptGameSession->GetDate().year : 0;
}

int32_t CurrentMinute()
{
    return gptGameSession ? gptGameSession->GetMinutes() : 0;
}

int32_t StartYear()
{
    return gptGameSession ? gptGameSession->GetStartDate().year : 0;
}

float InterestRate()
{
    return gptGameSession ? gptGameSession->GetInterestRate() : 0.0f;
}

double EconomyFactor()
{
    // Indexed by economic state; state 2, the neutral 1.0, also stands in when there is no
    // session.
    static constexpr double kFactors[5] = {0.8, 0.9, 1.0, 1.1, 1.2};
    const int32_t state = gptGameSession ? gptGameSession->block.economyState : 2;
    // Clamped so that a state outside 0..4 cannot index past the table: -1 gives 0.8 and 7 gives
    // 1.2.
    return kFactors[state < 0 ? 0 : (state > 4 ? 4 : state)];
}

bool ScenarioFlag(int32_t index)
{
    return gptGameSession && gptGameSession->GetScenarioFlag(index) != 0;
}

bool IsSandbox()
{
    return gptGameSession && gptGameSession->IsSandbox();
}

bool IsFreeBuild()
{
    return ScenarioFlag(kFlagFreeBuild);
}

bool IsPreStart()
{
    return gptGameSession && gptGameSession->preStart;
}

bool IsMultiplayer()
{
    return gptGameSession && gptGameSession->IsMultiplayer();
}

bool IsEditorMode()
{
    return GetGameHost().IsEditorMode();
}

bool ChairmenProtectedByOption()
{
    return ReadGameOption(GameOption::kNoChairmanOusters) != 0;
}

int32_t Difficulty()
{
    // Without a setup the difficulty is 1, not the lowest level; a setup value outside 0..3 is
    // clamped, so 5 reads as 3.
    const int32_t d = gptGameSetup ? gptGameSetup->GetDifficulty() : 1;
    return d < 0 ? 0 : (d > 3 ? 3 : d);
}

int32_t LocalCompanyId()
{
    return gptGameSession ? gptGameSession->GetCurrentCompanyId() : 0;
}

int32_t LocalPlayerId()
{
    return gptGameSession ? gptGameSession->GetCurrentPlayerId() : 0;
}

void SetLocalCompanyId(int32_t id)
{
    if (gptGameSession)
        gptGameSession->SetCurrentCompanyId(id);
}

float ModifierFactor(int32_t index, int32_t companyId, int32_t playerId)
{
    // 1.0 leaves a product unchanged, just as the 0 of ModifierSum leaves a total unchanged, so
    // figures stay unmodified without a session.
    return gptGameSession ? gptGameSession->GetModifierFactor(index, companyId, playerId, 0) : 1.0f;
}

int32_t ModifierSum(int32_t index, int32_t companyId, int32_t playerId)
{
    return gptGameSession ? gptGameSession->GetModifierSum(index, companyId, playerId, 0) : 0;
}

void PostMessageNotice(const char* text)
{
    if (gptGameSession)
        gptGameSession->PostNotice(text, kNoticeMessage, 0, 0, 0, 0, 0);
}

void AddNewsItem(const char* headline, const char* text)
{
    if (gptMessageHistory)
        gptMessageHistory->AddItem(headline, text, 0, 0);
}

void PostTicker(const char* text, int32_t kind, int32_t objectId)
{
    if (gptMessageTicker)
        gptMessageTicker->Post(text, kind, objectId, 0);
}

void RefreshGameWindow()
{
    // Goes to the host directly, so it is sent whether or not a session exists.
    GetGameHost().SendGameWindowControl(kOverviewRedraw, kControlCompanyViews, 0, 0, 0);
}

void NotifyCompanyAdded()
{
    if (gptGameSession)
        gptGameSession->NotifyCompanyAdded();
}

void NotifyCompanyRemoved(int32_t companyId)
{
    if (gptGameSession)
        gptGameSession->NotifyCompanyRemoved(companyId);
}

void NotifyCompaniesMerged(int32_t companyId, int32_t otherId)
{
    if (gptGameSession)
        gptGameSession->NotifyCompaniesMerged(companyId, otherId);
}

void RefreshStockRows()
{
    GetGameHost().RefreshList(InGameList::kStockBuy, -1);
}

void RunMarginCalls()
{
    if (gptGameSession)
        gptGameSession->ProcessMarginCalls();
}

} // namespace EconomySession
