#pragma once
// What the building detail panel draws: the title, the income table, the city sentence or the
// service table of its kind, and the production view with its cargo icons, whose press shows the
// cargo on the world map.

#include "Engine/UI/UIEvent.h"

#include <cstdint>
#include <string>
#include <vector>

class BuildingDetailWindow;
struct Building;

// The draw routine of the panel's two drawn areas.
void DrawBuildingDetail(int32_t id, int32_t value, float x, float y, float width, float height, int32_t flags);

// The production view's cargo icons and what stands beside them, made anew for the building.
void AddProductionControls(BuildingDetailWindow& panel, Building& building);
// A press on a cargo icon latches it and shows its cargo on the map (again: unlatches). True when
// the press was one of the icons.
bool PressCargoIcon(BuildingDetailWindow& panel, int32_t id, const UIEvent& event);
// With the left button held, the latch follows the pointer onto another icon.
void DragCargoLatch(BuildingDetailWindow& panel, const UIEvent& event);
// No icon is latched and no press is remembered.
void ForgetLatchedCargo();
int32_t GetLatchedCargoIcon();

// One row of the income table: its label text and the values of this year, the two before it and
// the total, as shown (costs negated).
struct IncomeRow {
    int32_t label = 0;
    bool money = false;
    double values[4] = {};
};
// The rows the income table of that kind shows for the building (the heading left out).
std::vector<IncomeRow> BuildIncomeRows(const Building& building, int32_t kind, bool withMoney);
// The money rows are shown: not for houses, bakeries and depots, nor in sandbox or free-build games.
bool IncomeTableShowsMoney(int32_t kind);
// The colour of an income value: red for a negative amount or money at -500 or less.
uint32_t IncomeValueColour(double value, bool money);
// The columns of the service table (heading, years, total) for a building of that build year.
int32_t ServiceTableColumns(int32_t currentYear, int32_t buildYear);
// The sentence a city building of the kind shows (empty for kinds without one).
std::string KindSentence(const Building& building, int32_t kind);
