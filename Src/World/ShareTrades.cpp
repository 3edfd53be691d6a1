/*
 * Turns a buy or sell order into a trade of the player's own lot size; a purchase goes on margin
 * when the cash check fails.
 */
#include "World/ShareTrades.h"

#include "Economy/Player.h"

void BuyShareBlock(Player& player, int32_t companyId, int32_t block)
{
    const int32_t margin = player.CanBuyShares(companyId, 0, block) ? 0 : 1;
    player.BuyShares(companyId, block, margin, 0);
}

void PerformShareTrade(Player& player, int32_t companyId, bool buying)
{
    const int32_t lot = player.GetTradeLotSize(companyId, buying ? 1 : 0);
    if (buying)
        BuyShareBlock(player, companyId, lot);
    else
        player.SellShares(companyId, lot);
}
