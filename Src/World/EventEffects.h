#pragma once
// What an event's effects do to the game: one effect for one set of objects, the modifier
// entries, and the actions on buildings, trains, track and cities.
//
// Main thread only.

#include "World/ScenarioEvent.h"

#include <cstdint>

struct Company;
struct Player;
struct Territory;

// One effect for one set of objects (each may be null): building placement, a special row or a
// modifier entry.
void ApplyEffect(ScenarioEvent& event, const EventEffect& node, Territory* territory, Company* company,
                 Player* player, int32_t list);
// Changes entry `node.effect` of the modifier table that the list's target selector and the row's
// targets choose.
void ApplyModifierEffect(ScenarioEvent& event, const EventEffect& node, Territory* territory, Company* company,
                         Player* player, int32_t list);

// Rows 9..12 and 23: buildings, trains and track in the territory (everywhere when null) become
// the company's.
void ApplyTransferEffect(Company* company, Territory* territory, int32_t row);
// Rows 17..21: buildings, trains and track in the territory and of the company (each null: any)
// are removed.
void ApplyDemolishEffect(Company* company, Territory* territory, int32_t row);
// Row 15: the trains in the territory, of the company and of the player's chaired company are
// removed (each null: any).
void RemoveTrainsEffect(Territory* territory, Company* company, Player* player);
// Rows 503..613: buildings of the row's class placed around the node's cell.
void ApplyPlaceBuildingsEffect(const EventEffect& node);
// Asks the interface's windows to refresh: the window manager gets event 186 with the values.
void SendWindowRefresh(int32_t value, int32_t value2);
