#pragma once
// The game's side of the multiplayer messages: the handlers of the messages that change the world,
// its companies and players (registered for each session), the host's tick figures and the sync
// checksums of the game's categories.

#include "Network/SessionRecords.h"

#include <cstdint>

class MultiplayerSession;
struct NetPlayerInfo;
struct Player;
struct ReceivedMessage;
struct SStartCompanyRequest;

// Every handler of this layer, and the sync providers.
void RegisterWorldMessages(MultiplayerSession& session);

// The companies and players of the host's tick record, in position order, at most 255 and 16.
void WriteTickFigures(SHostTickCompany* companies, int32_t& companyCount, SHostTickPlayer* players,
                      int32_t& playerCount);
// A client takes the host's figures where its own differ.
void ApplyTickFigures(const SHostTickCompany* companies, int32_t companyCount, const SHostTickPlayer* players,
                      int32_t playerCount);

// Helpers of the command handlers.
namespace GameCommands {

// The player record at a position of the player database, or null.
Player* PlayerAt(int32_t position);
// The player of the connected player's name (names are cut to the record's length), or null.
Player* PlayerNamed(const char* networkName);
// The request's player id (or net id) names its sender.
bool IsSendersPlayer(int32_t playerId, const NetPlayerInfo& sender);
// The local machine made the request: its current player, or its net id.
bool IsLocalPlayer(int32_t playerId);
bool IsLocalNetId(uint32_t netId);
// The company has a human chairman who is the connected player of that net id.
bool PassesCompanyCheck(int32_t companyId, uint32_t netId);
// The local requester's wait ends: the normal cursor.
void EndLocalWait();
// A refusal text shown on the main thread.
void QueueRefusal(MultiplayerSession& session, int32_t text);
// Founds the request's company for the founder (single play, and every machine at the tick): he
// leaves the company he chairs, the company gets his investment and the outside capital, and he
// buys his investment's worth of its shares to the nearest thousand. The new company id, 0 none.
int32_t FoundCompany(const SStartCompanyRequest& request, Player& founder);

} // namespace GameCommands

// The handlers of the game commands (GameCommandHandlers.cpp, TrackBuildCommand.cpp,
// CityGrowthCommands.cpp, GameCommandStandIns.cpp) and of the start of the game, its speed and the
// departures (GameStartMessages.cpp).
void RegisterGameCommandHandlers(MultiplayerSession& session);
void RegisterTrackCommandHandlers(MultiplayerSession& session);
void RegisterCityGrowthHandlers(MultiplayerSession& session);
void RegisterGameCommandStandIns(MultiplayerSession& session);
void RegisterGameStartHandlers(MultiplayerSession& session);
void RegisterSyncProviders(MultiplayerSession& session);

// The host's month of city growth: the buildings it collected go to every machine (message 113,
// CityGrowthCommands.cpp).
void AddGrowthBuilding(int32_t cityId, int32_t buildingTypeId, float x, float y, float heading);
void SendGrowthBatch(MultiplayerSession& session);
