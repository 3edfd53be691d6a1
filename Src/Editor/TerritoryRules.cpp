/*
 * Making a territory stand on its own succeeds at once, while making it a part first searches the
 * collection for parts that depend on it.
 */
#include "Editor/TerritoryRules.h"

#include "World/TerritoryDB.h"

OwnTerritoryToggle ToggleOwnTerritory(Territory& territory)
{
    OwnTerritoryToggle result;
    if (!territory.topLevel) {
        territory.topLevel = 1;
        return result;
    }
    for (int32_t n = 0; gpdTerritoryDB && n < gpdTerritoryDB->Count(); ++n) {
        const Territory* other = gpdTerritoryDB->GetTerritory(gpdTerritoryDB->IdAt(n, 0));
        // A territory that stands on its own is skipped even if its parent field still holds this
        // id.
        if (!other || other->id == territory.id || other->topLevel || other->parent != territory.id)
            continue;
        if (result.parts++ == 0)
            result.firstPart = other->id;
    }
    result.refused = result.parts > 0;
    if (!result.refused) {
        territory.topLevel = 0;
        territory.FixParent();
    }
    return result;
}
