// Stand-in: the computer players do nothing until the economy is built.
#include "Economy/ComputerPlayers.h"

void ComputerPlayers::MonthTick() {}
