/*
 * Reads and changes which locomotive models and industries the session offers, and builds the
 * lists and texts that show them. The type collections supply ids, years and regions, while
 * availability is kept in the session under model and class names. Region switches are also in the
 * session; they affect models when switched on and are consulted by IsHeldByRegion afterwards.
 * Without a session or collection, changes are dropped and lists come back empty.
 */
#include "Editor/TypeAvailability.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Editor/EditorTexts.h"
#include "Engine/Core/NameTranslation.h"
#include "World/GameSession.h"

#include <algorithm>

namespace {

// The order must match the indices of regionFlags, both in the types and in the session.
constexpr const char* kRegionLetters[kRegionCount] = {"NA", "E", "W"};
constexpr int32_t kIndustryHelpText = 1051;
constexpr int32_t kNamedCities = 8;

const EngineType* EngineOf(const LocomotiveType& type)
{
    return gptEngineTypeDB ? gptEngineTypeDB->GetType(type.engineTypeId) : nullptr;
}

// Walks by position and skips ids without a record. A visitor must not add or remove types, since
// that would shift the positions still to come.
template <typename Visit>
void ForEachLocomotive(Visit visit)
{
    if (!gptLocomotiveTypeDB)
        return;
    for (int32_t n = 0; n < gptLocomotiveTypeDB->Count(); ++n)
        if (LocomotiveType* type = gptLocomotiveTypeDB->GetType(gptLocomotiveTypeDB->IdAt(n, 0)))
            visit(*type);
}

// Points into the session itself, so writes through it take effect there; null without a session.
uint8_t* RegionSwitches()
{
    return gptGameSession ? gptGameSession->block.regionFlags : nullptr;
}

} // namespace

std::vector<int32_t> LocomotivesByFirstYear()
{
    struct Entry {
        int32_t id;
        int32_t year;
    };
    std::vector<Entry> entries;
    ForEachLocomotive([&](const LocomotiveType& type) {
        const EngineType* engine = EngineOf(type);
        // The year is copied so that sorting needs no engine lookups. A type without an engine
        // gets year 0 and sorts before those with later years.
        entries.push_back({type.id, engine ? engine->firstYear : 0});
    });
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.year < b.year; });
    std::vector<int32_t> ids;
    for (const Entry& entry : entries)
        ids.push_back(entry.id);
    return ids;
}

std::string LocomotiveItemText(const LocomotiveType& type)
{
    const EngineType* engine = EngineOf(type);
    const char* name = type.GetDisplayName();
    std::string text = std::string(name ? name : "") + " (" + StyledNumber(8, engine ? engine->firstYear : 0) + " - " +
                       StyledNumber(8, engine ? engine->lastYear : 0) + " ";
    bool first = true;
    for (int32_t region = 0; region < kRegionCount; ++region) {
        if (!type.regionFlags[region])
            continue;
        // The separator goes before each letter but the first, so regions 0 and 2 end the text
        // with "NA, W)".
        text += first ? "" : ", ";
        text += kRegionLetters[region];
        first = false;
    }
    return text + ")";
}

// Looked up by model name, not by type id. A result of 0 can also mean that there is no name or no
// session.
int32_t GetModelAvailability(const LocomotiveType& type)
{
    const char* name = type.GetModelName();
    return name && gptGameSession ? gptGameSession->GetLocomotiveAvailability(name) : 0;
}

void SetModelAvailability(const LocomotiveType& type, int32_t value)
{
    if (const char* name = type.GetModelName(); name && gptGameSession)
        gptGameSession->SetLocomotiveAvailability(name, value);
}

bool IsHeldByRegion(const LocomotiveType& type)
{
    const uint8_t* switches = RegionSwitches();
    // One region that is both the model's and switched on is enough; without a session nothing is
    // held.
    for (int32_t region = 0; switches && region < kRegionCount; ++region)
        if (type.regionFlags[region] && switches[region])
            return true;
    return false;
}

void ToggleRegionSwitch(int32_t region)
{
    uint8_t* switches = RegionSwitches();
    if (!switches || region < 0 || region >= kRegionCount)
        return;
    switches[region] = switches[region] ? 0 : 1;
    // Switching a region off stops here and leaves its models available; they are merely no longer
    // held by it.
    if (switches[region])
        ForEachLocomotive([&](const LocomotiveType& type) {
            if (type.regionFlags[region])
                SetModelAvailability(type, 1);
        });
}

// The region switches are not changed, so a model made unavailable here may still belong to a
// region that is switched on.
void KeepOnlyRegion(int32_t region)
{
    if (region < 0 || region >= kRegionCount)
        return;
    ForEachLocomotive(
        [&](const LocomotiveType& type) { SetModelAvailability(type, type.regionFlags[region] ? 1 : 0); });
}

void TakeOutAllModels()
{
    // With the switches cleared, IsHeldByRegion is false for every model, which agrees with all of
    // them being taken out.
    if (uint8_t* switches = RegionSwitches())
        std::fill(switches, switches + kRegionCount, uint8_t(0));
    ForEachLocomotive([](const LocomotiveType& type) { SetModelAvailability(type, 0); });
}

std::vector<int32_t> IndustriesByName()
{
    std::vector<NamedRecord> classes;
    if (gptBuildingClassDB)
        for (int32_t n = 0; n < gptBuildingClassDB->Count(); ++n) {
            const BuildingClass* type = gptBuildingClassDB->GetClassAt(n);
            if (type && type->IsIndustry() && !type->IsPortOrWarehouse())
                classes.push_back({type->id, TranslateName(type->displayKey)});
        }
    // Read before the call, since the order in which arguments are evaluated is not fixed and the
    // move may empty the vector first.
    const size_t count = classes.size();
    std::vector<int32_t> ids;
    for (const NamedRecord& record : SortByName(std::move(classes), count))
        ids.push_back(record.id);
    return ids;
}

void SetAllIndustries(int32_t value)
{
    if (!gptBuildingClassDB || !gptGameSession)
        return;
    for (int32_t n = 0; n < gptBuildingClassDB->Count(); ++n) {
        const BuildingClass* type = gptBuildingClassDB->GetClassAt(n);
        // The session is addressed by the class's own name, not its translation, so the setting
        // does not depend on the language. NameOf is given the size of the field as its bound.
        if (type && type->IsIndustry())
            gptGameSession->SetBuildingAvailability(NameOf(type->name, sizeof type->name).c_str(), value);
    }
}

std::string IndustryItemText(const BuildingClass& type, int32_t cities)
{
    return std::string(TranslateName(type.displayKey)) + " (" + StyledNumber(1, cities) + ")";
}

std::string IndustryHelpText(const BuildingClass& type, int32_t cities)
{
    const std::string name = NameOf(type.name, sizeof type.name);
    std::string text = FilledText(kIndustryHelpText, StyledNumber(1, cities).c_str(), TranslateName(type.displayKey));
    if (cities <= 0 || !gpdCityDB)
        return text;
    text += "\n";
    int32_t named = 0;
    // n counts the cities that ask for the class and named those written out, so a skipped
    // placeholder does not use up one of the eight places.
    for (int32_t n = 0; n < cities && named < kNamedCities; ++n) {
        const City* city = gpdCityDB->FindNthCityWithClass(name.c_str(), n);
        if (!city)
            break;
        if (city->IsPlaceholder() && city->zoneCount <= 0)
            continue;
        // named is tested before it is raised, so the first name gets no comma.
        text += (named++ ? ", " : "") + NameOf(city->name, sizeof city->name);
    }
    if (cities > kNamedCities)
        text += "...";
    return text;
}
