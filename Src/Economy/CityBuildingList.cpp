// A city's building list: the building classes the city may grow with a weight each, kept beside
// the record by the city collection, and the port flags and port number that follow from it.
#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"
#include "Engine/Core/TextHelpers.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The lists belong to the city collection and are keyed by the city's id, reached through the
// global gpdCityDB, so a city needs its final id before any list call. BuildingList makes an empty
// list for an id that has none, so even a const query may add one to the map. Null means there is
// no collection.
std::vector<CityBuildingEntry>* ListOf(const City& city)
{
    return gpdCityDB ? &gpdCityDB->BuildingList(city.id) : nullptr;
}

bool NameIs(const CityBuildingEntry& entry, const char* name)
{
    // One byte longer than the field, so a name that fills all 30 bytes still leaves room for a
    // terminator.
    char held[sizeof entry.name + 1];
    CopyTextBounded(held, entry.name, int32_t(sizeof entry.name));
    return CompareTextIgnoringCase(held, name) == 0;
}

const BuildingClass* ClassOf(const CityBuildingEntry& entry)
{
    // Null stands both for a missing class table and for a name the table lacks, so a caller that
    // must tell them apart tests the table itself, as DropUnknownClasses does.
    if (!gptBuildingClassDB)
        return nullptr;
    char held[sizeof entry.name + 1];
    CopyTextBounded(held, entry.name, int32_t(sizeof entry.name));
    return gptBuildingClassDB->FindByName(held);
}

} // namespace

// The first entry that matches without regard to case decides. The 0 for an absent class is also
// the answer for a null name or when there is no collection.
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
            // Erasing shifts the later entries down; the break below leaves the loop before the
            // index is used again.
            list->erase(list->begin() + std::ptrdiff_t(n));
        }
        break;
    }
    if (!found && weight > 0.0f) {
        // The entry starts as zeros and at most 29 characters are copied, so the stored name keeps
        // its terminator.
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
    // This second lookup may add a list to the map, but a std::map insertion moves no existing
    // element, so the pointer taken above stays valid.
    const std::vector<CityBuildingEntry>* source = ListOf(other);
    if (!list || !source || list == source)
        return;
    *list = *source;
    UpdatePortFlags();
}

void City::SetPortNumber(int32_t number)
{
    // With an unchanged number nothing is renamed, not even port entries added since the last
    // call.
    if (number == portNumber)
        return;
    if (std::vector<CityBuildingEntry>* list = ListOf(*this)) {
        for (CityBuildingEntry& entry : *list) {
            // The class is found by the entry's present name, so an entry whose name matches no
            // class keeps that name.
            const BuildingClass* type = ClassOf(entry);
            if (!type || !type->IsPortOrWarehouse())
                continue;
            char name[sizeof entry.name];
            // Number 3 gives "Port03" or "Warehouse03". A class with both flags set takes the port
            // name.
            std::snprintf(name, sizeof name, type->portFlag ? "Port%02d" : "Warehouse%02d", number);
            std::memcpy(entry.name, name, sizeof entry.name);
        }
    }
    portNumber = number;
    // The flags are looked up again under the new names, so they stay set only if the class table
    // has classes called that, such as "Port03" for number 3.
    UpdatePortFlags();
}

void City::UpdatePortFlags()
{
    // Cleared first because the loop only ever sets the flags; an empty list or one without known
    // classes leaves all three at 0.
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
    // Entries are counted, not distinct classes, so a class listed twice counts twice.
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

// Asks for match 0, 1, 2 and so on until none is found: with three matching cities the call for n
// = 3 returns null and the count is 3. Each call walks the collection from the start again, so the
// cost grows with the number of matches.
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
        // A placeholder without zones is passed over before its list is looked at and does not use
        // up a position in the count.
        if (!city || (city->IsPlaceholder() && city->zoneCount <= 0) || !city->ListsClass(className))
            continue;
        // n counts down over the matches, so n = 2 skips two cities and returns the third. A
        // negative n never reaches 0 and ends in null.
        if (n-- == 0)
            return city;
    }
    return nullptr;
}

int32_t City::GetBuildingListCount() const
{
    const std::vector<CityBuildingEntry>* list = ListOf(*this);
    return list ? int32_t(list->size()) : 0;
}

const CityBuildingEntry* City::GetBuildingEntry(int32_t n) const
{
    const std::vector<CityBuildingEntry>* list = ListOf(*this);
    // Entry 1 is element 0 of the vector; 0, negative and too large numbers give null. The pointer
    // holds only until the list is next changed.
    return list && n >= 1 && size_t(n) <= list->size() ? &(*list)[size_t(n - 1)] : nullptr;
}

void City::SetDefaultBuildingList()
{
    // Placeholder cities own the countryside's farms and mines; real cities grow the rest.
    static constexpr const char* kCountryside[] = {
        "House", "Farm Corn", "Farm Orchard", "Farm Rubber", "FarmCattle", "FarmCoffee",
        "FarmCotton", "FarmDairy", "FarmGrain", "FarmSheep", "FarmSugar", "Logging Camp",
        "Oil Well", "Bauxite Mine", "Coal Mine", "Uranium Mine", "Iron Mine"};
    static constexpr const char* kTown[] = {
        "House", "Distillery", "Oil Refinery", "AluminumMill", "AutoPlant", "Bakery", "Barracks",
        "Brewery", "Chemical Plant", "DairyProcessor", "Electric Plant", "Fertilizer Factory",
        "Meat Packing Plant", "Military Depot", "Munitions Factory", "Nuclear Power Plant", "PaperMill",
        "Steel Mill", "Textile Mill", "Tire Factory", "Tool And Die", "Weapons Factory", "Furniture Factory"};
    std::vector<CityBuildingEntry>* list = ListOf(*this);
    if (!list)
        return;
    // The defaults replace the list rather than add to it; without a class table the list ends up
    // empty.
    list->clear();
    // Only classes the game has are listed, as a map read keeps no other.
    const auto add = [list](const char* name, float weight) {
        if (!gptBuildingClassDB || !gptBuildingClassDB->FindByName(name))
            return;
        CityBuildingEntry entry{};
        std::strncpy(entry.name, name, sizeof entry.name - 1);
        entry.weight = weight;
        list->push_back(entry);
    };
    if (IsPlaceholder()) {
        for (const char* name : kCountryside)
            add(name, 0.2f);
    } else {
        add("Commercial", 0.3f);
        for (const char* name : kTown)
            add(name, 0.2f);
    }
    UpdatePortFlags();
}

void City::DropUnknownClasses()
{
    std::vector<CityBuildingEntry>* list = ListOf(*this);
    // Without the class table ClassOf finds nothing, and the loop would empty the whole list.
    if (!list || !gptBuildingClassDB)
        return;
    // Walks from the back, so an erase shifts only entries already checked. The port flags need no
    // update, since entries without a class never count toward them.
    for (size_t n = list->size(); n-- > 0;)
        if (!ClassOf((*list)[n]))
            list->erase(list->begin() + std::ptrdiff_t(n));
}
