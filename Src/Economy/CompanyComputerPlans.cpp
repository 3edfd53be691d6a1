// Stand-in: the computer players' station-pair passes and the new schedules of a company's trains
// come with the computer players; clearing the evaluation stamps is final.
#include "Economy/Company.h"

void Company::ResetComputerPlans()
{
    lastPairEvaluation = 0;
    lastPairRebuild = 0;
}

void Company::RefreshStationPairs() {}
