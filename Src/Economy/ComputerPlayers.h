#pragma once
// The computer players' management.

namespace ComputerPlayers {
// Monthly: the management of every computer player and of every company.
void MonthTick();
}
