#pragma once
// Which locomotive models and industry classes the scenario offers, as the editor's availability
// pages change them: the models in the order of their engines' first years with their region
// switches, and the industries in the order of their names with the cities that ask for them.

#include <cstdint>
#include <string>
#include <vector>

struct BuildingClass;
struct LocomotiveType;

constexpr int32_t kRegionCount = 3;

// The locomotive types by their engine's first year (of equal years, collection order).
std::vector<int32_t> LocomotivesByFirstYear();
// "<name> (<first> - <last> <regions>)" with the letters of the model's regions.
std::string LocomotiveItemText(const LocomotiveType& type);
// The session's availability of the model (0 for a model without a name).
int32_t GetModelAvailability(const LocomotiveType& type);
void SetModelAvailability(const LocomotiveType& type, int32_t value);
// A model may not be taken out while one of its regions is switched on.
bool IsHeldByRegion(const LocomotiveType& type);
// Toggles the region switch; switched on, it makes every model of the region available.
void ToggleRegionSwitch(int32_t region);
// Exactly the models of the region are available.
void KeepOnlyRegion(int32_t region);
// Every region switch off and every model unavailable.
void TakeOutAllModels();

// The industry classes that are neither ports nor warehouses, by translated name.
std::vector<int32_t> IndustriesByName();
// Every industry class (ports and warehouses too) available (1) or not (0).
void SetAllIndustries(int32_t value);
// The item text "<name> (<n>)" and the help text: the count and, when cities ask for the class,
// the first eight of them (placeholders of no size left out) and "..." after eight.
std::string IndustryItemText(const BuildingClass& type, int32_t cities);
std::string IndustryHelpText(const BuildingClass& type, int32_t cities);
