/*
 * Answers both building rules with a fixed no, whatever the session's state.
 */
#include "World/BuildingRules.h"

bool IsBuildingPurchaseForbidden()
{
    return false;
}

bool IsBuildingNumberEditingOn()
{
    return false;
}
