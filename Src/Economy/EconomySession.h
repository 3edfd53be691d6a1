#pragma once
// What the company and player rules read of the running game and tell it, each with the answer a
// missing session gives (no flags set, year 0, nothing posted).

#include "Engine/Core/GameDate.h"

#include <cstdint>

namespace EconomySession {

GameDate CurrentDate();
int32_t CurrentYear();
int32_t CurrentMinute();
int32_t StartYear();
// The session's interest rate in whole percent (GameSession::GetInterestRate).
float InterestRate();
// 0.8, 0.9, 1.0, 1.1 or 1.2 by the economic state 0..4.
double EconomyFactor();
bool ScenarioFlag(int32_t index);
bool IsSandbox();
bool IsFreeBuild();
bool IsPreStart();
bool IsMultiplayer();
// The application's editor mode; the developer option that protects chairmen and companies.
bool IsEditorMode();
bool ChairmenProtectedByOption();
// The setup's difficulty, 0..3.
int32_t Difficulty();
int32_t LocalCompanyId();
int32_t LocalPlayerId();
void SetLocalCompanyId(int32_t id);

float ModifierFactor(int32_t index, int32_t companyId, int32_t playerId);
int32_t ModifierSum(int32_t index, int32_t companyId, int32_t playerId);

// A message box notice, a newspaper item, a ticker message.
void PostMessageNotice(const char* text);
void AddNewsItem(const char* headline, const char* text);
void PostTicker(const char* text, int32_t kind, int32_t objectId);
// The game window refreshes its company views (event 186 to its control 2056).
void RefreshGameWindow();
// The session's notices of a founded, a dissolved and a merged company.
void NotifyCompanyAdded();
void NotifyCompanyRemoved(int32_t companyId);
void NotifyCompaniesMerged(int32_t companyId, int32_t otherId);
// The stock window rebuilds its trade rows.
void RefreshStockRows();
// The margin calls of every player, after a trade.
void RunMarginCalls();

} // namespace EconomySession
