#pragma once
// The one way a block of shares changes hands, in single play and in the replies of a multiplayer
// game alike: the block comes from the player's trade lot on every machine, so every machine
// trades the same.

#include <cstdint>

struct Player;

// Buys the block, on margin when it cannot be paid from cash.
void BuyShareBlock(Player& player, int32_t companyId, int32_t block);
// Buys or sells the player's trade lot of the company.
void PerformShareTrade(Player& player, int32_t companyId, bool buying);
