// A city's building list: the building classes the city may grow with a weight each, kept beside
// the record by the city collection, and the port flags and port number that follow from it.
#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"
#include "Engine/Core/TextHelpers.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::vector<CityBuildingEntry>* ListOf(const City& city)
{
    return gpdCityDB ? &gpdCityDB->BuildingList(city.id) : nullptr;
}

bool NameIs(const CityBuildingEntry& entry, const char* name)
{
    char held[sizeof entry.name + 1];
    CopyTextBounded(held, entry.name, int32_t(sizeof entry.name));
    return CompareTextIgnoringCase(held, name) == 0;
}

const BuildingClass* ClassOf(const CityBuildingEntry& entry)
{
    if (!gptBuildingClassDB)
        return nullptr;
    char held[sizeof entry.name + 1];
    CopyTextBounded(held, entry.name, int32_t(sizeof entry.name));
    return gptBuildingClassDB->FindByName(held);
}

} // namespace

float City::GetBuildingWeight(const char* className) const
{
    if (const std::vector<CityBuildingEntry>* list = ListOf(*this); list && className)
        for (const CityBuildingEntry& entry : *list)
            if (NameIs(entry, className))
                return entry.weight;
    return 0.0f;
}

void City::SetBuildingWeight(const char* className, float weight)
{
    std::vector<CityBuildingEntry>* list = ListOf(*this);
    if (!list || !className)
        return;
    bool found = false;
    for (size_t n = 0; n < list->size(); ++n) {
        if (!NameIs((*list)[n], className))
            continue;
        found = true;
        if (weight > 0.0f) {
            (*list)[n].weight = weight;
        } else {
            list->erase(list->begin() + std::ptrdiff_t(n));
        }
        break;
    }
    if (!found && weight > 0.0f) {
        CityBuildingEntry entry{};
        std::strncpy(entry.name, className, sizeof entry.name - 1);
        entry.weight = weight;
        list->push_back(entry);
    }
    UpdatePortFlags();
}

void City::CopyBuildingList(const City& other)
{
    std::vector<CityBuildingEntry>* list = ListOf(*this);
    const std::vector<CityBuildingEntry>* source = ListOf(other);
    if (!list || !source || list == source)
        return;
    *list = *source;
    UpdatePortFlags();
}

void City::SetPortNumber(int32_t number)
{
    if (number == portNumber)
        return;
    if (std::vector<CityBuildingEntry>* list = ListOf(*this)) {
        for (CityBuildingEntry& entry : *list) {
            const BuildingClass* type = ClassOf(entry);
            if (!type || !type->IsPortOrWarehouse())
                continue;
            char name[sizeof entry.name];
            std::snprintf(name, sizeof name, type->portFlag ? "Port%02d" : "Warehouse%02d", number);
            std::memcpy(entry.name, name, sizeof entry.name);
        }
    }
    portNumber = number;
    UpdatePortFlags();
}

void City::UpdatePortFlags()
{
    hasPort = hasWarehouse = 0;
    if (const std::vector<CityBuildingEntry>* list = ListOf(*this))
        for (const CityBuildingEntry& entry : *list)
            if (const BuildingClass* type = ClassOf(entry)) {
                hasPort |= type->portFlag ? 1 : 0;
                hasWarehouse |= type->warehouseFlag ? 1 : 0;
            }
    hasPortOrWarehouse = hasPort | hasWarehouse;
}

int32_t City::CountAvailableClasses() const
{
    int32_t count = 0;
    if (const std::vector<CityBuildingEntry>* list = ListOf(*this))
        for (const CityBuildingEntry& entry : *list)
            if (const BuildingClass* type = ClassOf(entry); type && type->available)
                ++count;
    return count;
}

int32_t City::CountBuildingsOfCategory(int32_t year, int32_t category) const
{
    int32_t count = 0;
    if (const std::vector<CityBuildingEntry>* list = ListOf(*this))
        for (const CityBuildingEntry& entry : *list)
            if (const BuildingClass* type = ClassOf(entry);
                type && type->available && type->category == category && type->firstYear <= year)
                ++count;
    return count;
}

bool City::ListsClass(const char* className) const
{
    if (const std::vector<CityBuildingEntry>* list = ListOf(*this); list && className)
        for (const CityBuildingEntry& entry : *list)
            if (NameIs(entry, className))
                return true;
    return false;
}

int32_t CityDB::CountCitiesWithClass(const char* className)
{
    int32_t count = 0;
    while (FindNthCityWithClass(className, count))
        ++count;
    return count;
}

City* CityDB::FindNthCityWithClass(const char* className, int32_t n)
{
    for (int32_t p = 0; p < Count(); ++p) {
        City* city = GetCity(IdAt(p, 0));
        if (!city || (city->IsPlaceholder() && city->zoneCount <= 0) || !city->ListsClass(className))
            continue;
        if (n-- == 0)
            return city;
    }
    return nullptr;
}
