// Seeds of the cities' block: real and placeholder cities with their building lists as the
// collection saves them, an empty block, and the damaged forms the tests refuse.
#include "Seeds/Seeds.h"

#include "Economy/CityDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"

#include <cstring>

namespace {

std::string Saved(CityDB& cities)
{
    return WrittenThroughStream([&cities](int32_t slot) { cities.Save(slot); });
}

void AddEntry(CityDB& cities, int32_t id, const char* name, float weight)
{
    // The entry starts zeroed and strncpy copies at most one byte less than the field, so even an
    // overlong name keeps its ending zero.
    CityBuildingEntry entry{};
    std::strncpy(entry.name, name, sizeof entry.name - 1);
    entry.weight = weight;
    cities.BuildingList(id).push_back(entry);
}

} // namespace

SeedSet CityBlockSeeds()
{
    World world;
    auto* cities = CreateObject<CityDB>();
    // The global is set before the first city is created and stays set through all three saves.
    gpdCityDB = cities;
    const std::string empty = Saved(*cities);
    const int32_t town = cities->CreateCity(40.5f, 22.5f, "Ashford", 0);
    AddEntry(*cities, town, "House", 0.2f);
    AddEntry(*cities, town, "Commercial", 0.3f);
    AddEntry(*cities, town, "Steel Mill", 0.2f);
    const int32_t country = cities->CreateCity(4.0f, 1.0f, "City 00", 1);
    AddEntry(*cities, country, "Coal Mine", 0.2f);
    cities->GetCity(town)->pendingBonus = 300000;
    // Saved before the third city is added, so the truncated forms below come from a block with
    // only well-formed names.
    const std::string two = Saved(*cities);
    const int32_t unnamed = cities->CreateCity(9.0f, 9.0f, "Millbrook", 0);
    // Overwrites the whole name field, its ending zero included, so a reader that looks for the
    // end of the name finds none inside the field.
    std::memset(cities->GetCity(unnamed)->name, 'z', sizeof(City::name));
    const std::string full = Saved(*cities);
    // Cleared first, so the global does not outlast the collection it points at.
    gpdCityDB = nullptr;
    DestroyObject(cities);
    return {
        {"empty", empty},
        {"two-cities", two},
        {"name-without-end", full},
        {"damaged-truncated", Truncated(two, two.size() / 2)},
        {"damaged-no-end-tag", Truncated(two, two.size() - 1)},
    };
}
