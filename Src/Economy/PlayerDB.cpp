// The player collection. Stand-in: margin calls, interest and the yearly history do nothing until
// the economy is built.
#include "Economy/PlayerDB.h"

PlayerDB* gpdPlayerDB = nullptr;

int32_t Player::MarginCall()
{
    return 0;
}

void Player::MonthStep() {}

int32_t Player::MonthTick()
{
    return 0;
}

void Player::YearStep() {}

void Player::YearTick() {}

PlayerDB::PlayerDB() : flexarray(1, kRecordSize, 4, 2, 0, 0, 0) {}

int32_t PlayerDB::CountPlayers()
{
    int32_t count = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const Player* player = GetPlayer(IdAt(n, 0));
        if (player && player->active)
            ++count;
    }
    return count;
}

Player* PlayerDB::GetNthPlayer(int32_t n)
{
    for (int32_t position = 0; position < Count(); ++position) {
        Player* player = GetPlayer(IdAt(position, 0));
        if (player && player->active && n-- == 0)
            return player;
    }
    return nullptr;
}
