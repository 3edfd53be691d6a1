/*
 * Examines the loaded scenario and reports what its designer may have overlooked, then gathers
 * figures about the map. MapChecks runs the separate checks in a fixed order, each appending its
 * own lines to one shared list, and keeps the demand that cannot be built as a separate text.
 * EventWarnings does the same for the scenario's events. The statistics go in two steps:
 * ComputeMapStatistics sums over land and cities, and MapStatisticsRows turns the sums into
 * averages and formatted texts. Nearly everything reads the global databases, and most of the code
 * treats a missing one as empty.
 */
#include "Editor/MapReports.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Editor/EditorTexts.h"
#include "Editor/ScenarioSeats.h"
#include "Editor/TypeAvailability.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "World/EventDB.h"
#include "World/GameSession.h"
#include "World/OpponentTable.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr float kLine = 0.02f;
// Every trial placement starts from this same seed, so the demand report comes out the same for
// the same map.
constexpr int32_t kPlacementSeed = 167;
// No further entry is tried once the text has reached 1895 characters, and the finished text is
// cut at 1995. The gap of 100 leaves room for the last line that was let in.
constexpr size_t kDemandCapacity = 1995;
constexpr size_t kDemandFilled = 1895;
constexpr int32_t kCellsPerZone = 16;
constexpr int32_t kPowerElectric = 2;
constexpr int32_t kFirstCheckedYear = 1829;
constexpr int32_t kCheckedYears = 200;

// Null without a session. The checks below use gptGameSession without testing it, relying on
// MapChecks to return early when this is null.
const SGameHeader* Header()
{
    return gptGameSession ? &gptGameSession->scenarioArea.header : nullptr;
}

std::string CityKind(const City& city)
{
    return GetText(city.IsPlaceholder() ? 1072 : 1033);
}

std::string CityName(const City& city)
{
    return NameOf(city.name, sizeof city.name);
}

// Visits the cities by position, skipping ids that no longer resolve. The visitor gets a mutable
// city because a trial placement needs one.
template <typename Visit>
void ForEachCity(Visit visit)
{
    if (!gpdCityDB)
        return;
    for (int32_t n = 0; n < gpdCityDB->Count(); ++n)
        if (City* city = gpdCityDB->GetCity(gpdCityDB->IdAt(n, 0)))
            visit(*city);
}

bool EffectUsesModifier(const ScenarioEvent& event, int32_t modifier)
{
    for (int32_t list = 0; list < kEffectListCount; ++list)
        for (const EventEffect* node = event.GetEffects(list); node; node = node->next)
            if (node->effect == modifier)
                return true;
    return false;
}

void CheckCities(std::vector<ReportLine>& lines, int32_t startYear)
{
    ForEachCity([&](const City& city) {
        // A placeholder without zones covers no ground, so it is not expected to have industry.
        if (city.IsPlaceholder() && city.zoneCount <= 0)
            return;
        if (city.CountBuildingsOfCategory(startYear, kBuildingCategoryIndustry) == 0)
            lines.push_back({FilledText(1071, CityKind(city).c_str(), CityName(city).c_str(),
                                        StyledNumber(8, startYear).c_str()),
                             kLine});
    });
}

void CheckSeats(std::vector<ReportLine>& lines, const SGameHeader& header)
{
    // Every seat in use counts, wherever it stands.
    int32_t withoutOpponent = 0;
    for (const SGameHeaderSeat& seat : header.seats)
        withoutOpponent += IsSeatInUse(seat) && SeatOpponent(seat) == 0;
    int32_t allowed = 0;
    for (int32_t row = 0; row < kOpponentRowCount; ++row)
        allowed += header.opponentsAllowed[row] != 0;
    // Each seat in use that names no opponent needs one from the allowed rows. With 5 such seats
    // and 3 allowed opponents the line appears; with 5 allowed it does not.
    if (allowed < withoutOpponent)
        lines.push_back({FilledText(1073, StyledNumber(1, withoutOpponent).c_str(), StyledNumber(1, allowed).c_str()),
                         0.08f});
}

void CheckTexts(std::vector<ReportLine>& lines, const SGameHeader& header)
{
    // A briefing of a single character still counts as missing. Limiting the length to 2 answers
    // that without scanning the whole text.
    if (strnlen(gptGameSession->singleplayerBriefing, 2) < 2)
        lines.push_back({GetText(1074), 0.05f});
    if (header.description[0] == 0)
        lines.push_back({GetText(1075), 0.05f});
}

void CheckLocomotives(std::vector<ReportLine>& lines, const SGameHeader& header)
{
    if (!gptLocomotiveTypeDB)
        return;
    int32_t all = 0, available = 0;
    // The counting loop below includes y == kCheckedYears, so the arrays need one slot more than
    // the number of years checked.
    int32_t electric[kCheckedYears + 1] = {}, other[kCheckedYears + 1] = {};
    for (int32_t n = 0; n < gptLocomotiveTypeDB->Count(); ++n) {
        const LocomotiveType* type = gptLocomotiveTypeDB->GetType(gptLocomotiveTypeDB->IdAt(n, 0));
        if (!type)
            continue;
        ++all;
        if (!GetModelAvailability(*type))
            continue;
        ++available;
        const EngineType* engine = gptEngineTypeDB ? gptEngineTypeDB->GetType(type->engineTypeId) : nullptr;
        // Such a type still counts as available for the share test below, but it adds to no year.
        if (!engine || engine->lastYear < header.firstYear)
            continue;
        for (int32_t y = 0; y <= kCheckedYears; ++y) {
            const int32_t year = kFirstCheckedYear + y;
            if (engine->firstYear <= year && year <= engine->lastYear)
                ++(type->powerKind == kPowerElectric ? electric : other)[y];
        }
    }
    // Warns when more than four fifths of the types are switched on: of 50 types, 41 bring the
    // line and 40 do not. With no types at all, 0 > 0 is false and nothing is said.
    if (double(available) > 0.8 * double(all))
        lines.push_back({FilledText(1076, StyledNumber(1, available).c_str(), StyledNumber(1, all).c_str()), 0.06f});
    // Each flag lets its warning through once, so the report names the first year with the gap
    // instead of repeating it for every later year.
    bool few = false, noElectric = false, noOther = false;
    for (int32_t y = 0; y < kCheckedYears; ++y) {
        const int32_t year = kFirstCheckedYear + y;
        if (year < header.firstYear)
            continue;
        const int32_t count = electric[y] + other[y];
        // Up to 1855 a single locomotive is enough; from 1856 on a year needs two. A year with
        // none is reported whenever it falls.
        if (!few && (count == 0 || (count == 1 && year > 1855))) {
            few = true;
            lines.push_back({FilledText(1077, StyledNumber(8, year).c_str(), StyledNumber(1, count).c_str()), 0.06f});
        }
        // From 1926 on, electric and other power are each expected on their own. A year with one
        // electric type and nothing else can thus raise both the count warning and the one for
        // other power.
        if (!noElectric && year > 1925 && electric[y] == 0) {
            noElectric = true;
            lines.push_back({FilledText(1078, StyledNumber(8, year).c_str()), 0.06f});
        }
        if (!noOther && year > 1925 && other[y] == 0) {
            noOther = true;
            lines.push_back({FilledText(1079, StyledNumber(8, year).c_str()), 0.06f});
        }
    }
}

bool StartsWithNoCase(const char* text, const char* prefix)
{
    // The copied head has room for 15 characters, so a longer prefix could not match. The prefixes
    // passed in this code are well within that.
    const size_t n = std::strlen(prefix);
    char head[16] = {};
    CopyTextBounded(head, text, int32_t(std::min(n, sizeof head - 1)));
    return CompareTextIgnoringCase(head, prefix) == 0;
}

void CheckIndustries(std::vector<ReportLine>& lines)
{
    if (!gptBuildingClassDB)
        return;
    bool heading = false;
    for (int32_t n = 0; n < gptBuildingClassDB->Count(); ++n) {
        const BuildingClass* type = gptBuildingClassDB->GetClassAt(n);
        if (!type)
            continue;
        const std::string name = NameOf(type->name, sizeof type->name);
        // Ports and warehouses are told by how their names begin and are left out, since no city
        // has to list them for this check.
        if (!gptGameSession->GetBuildingAvailability(name.c_str()) || StartsWithNoCase(name.c_str(), "port") ||
            StartsWithNoCase(name.c_str(), "warehouse"))
            continue;
        bool asked = false;
        // Once one city lists the class, the remaining visits skip the lookup, though the walk
        // itself goes on to the end.
        ForEachCity([&](const City& city) { asked = asked || city.ListsClass(name.c_str()); });
        if (asked)
            continue;
        if (!heading)
            lines.push_back({GetText(1080), 0.03f});
        heading = true;
        lines.push_back({TranslateName(type->displayKey), kLine});
    }
    // A heading means at least one class line followed it, so back() is valid and is the last of
    // them. Its advance grows from 0.02 to 0.04, which sets the block apart from what comes next.
    if (heading)
        lines.back().advance += kLine;
}

// Looks through the recipes of the available classes and ignores those flagged as having no
// output, whose outputId is not considered. Without a class database the answer is false for every
// cargo.
bool SomeClassProduces(int32_t cargo)
{
    for (int32_t n = 0; gptBuildingClassDB && n < gptBuildingClassDB->Count(); ++n) {
        const BuildingClass* type = gptBuildingClassDB->GetClassAt(n);
        if (!type || !type->available || !type->recipes)
            continue;
        for (int32_t r = 0; r < type->recipeCount; ++r)
            if (!type->recipes[r].noOutput && type->recipes[r].outputId == cargo)
                return true;
    }
    return false;
}

void CheckCargos(std::vector<ReportLine>& lines)
{
    for (int32_t n = 0; gpdCargoTypeDB && n < gpdCargoTypeDB->Count(); ++n) {
        const CargoType* cargo = gpdCargoTypeDB->GetTypeAt(n);
        // Passengers, mail and troops are exempt from needing a class that produces them.
        if (!cargo || !cargo->inUse || cargo->passenger || cargo->mail || cargo->troop || SomeClassProduces(cargo->id))
            continue;
        lines.push_back({FilledText(1081, TranslateName(NameOf(cargo->name, sizeof cargo->name).c_str())), kLine});
    }
}

} // namespace

std::vector<std::string> EventWarnings()
{
    std::vector<std::string> lines;
    // The first pass collects what the events cover between them: a ledger trigger and effects on
    // the modifiers 4, 6 and 7. These can be judged only after all events were seen, so the
    // validation of single events waits for a second pass.
    bool ledger = false, modifier4 = false, modifier6 = false, modifier7 = false;
    for (int32_t n = 0; gpdEventDB && n < gpdEventDB->Count(); ++n) {
        const ScenarioEvent* event = gpdEventDB->GetEvent(gpdEventDB->IdAt(n, 0));
        if (!event)
            continue;
        ledger = ledger || event->trigger == kTriggerLedger;
        modifier4 = modifier4 || EffectUsesModifier(*event, 4);
        modifier6 = modifier6 || EffectUsesModifier(*event, 6);
        modifier7 = modifier7 || EffectUsesModifier(*event, 7);
    }
    // With no events at all, each of the four is missing and five lines result, because modifier 6
    // accounts for two.
    if (!ledger)
        lines.push_back(GetText(1127));
    if (!modifier7)
        lines.push_back(GetText(1128));
    if (!modifier6) {
        lines.push_back(GetText(1129));
        lines.push_back(GetText(1130));
    }
    if (!modifier4)
        lines.push_back(GetText(1131));
    for (int32_t n = 0; gpdEventDB && n < gpdEventDB->Count(); ++n) {
        const ScenarioEvent* event = gpdEventDB->GetEvent(gpdEventDB->IdAt(n, 0));
        char problem[512] = {};
        // Validate returns true for an event in order; otherwise the text it left in problem
        // becomes part of the line.
        if (!event || event->Validate(problem, int32_t(sizeof problem)))
            continue;
        TrimText(problem, 1);
        lines.push_back(FilledText(1132, NameOf(event->name, sizeof event->name).c_str(), problem));
    }
    if (lines.empty())
        lines.push_back(GetText(1133));
    return lines;
}

std::vector<ReportLine> MapChecks(std::string& demand)
{
    std::vector<ReportLine> lines;
    // Cleared before the early return, so the caller does not keep the text of an earlier run when
    // no session is open.
    demand.clear();
    const SGameHeader* header = Header();
    if (!header)
        return lines;
    CheckCities(lines, header->startYear);
    CheckSeats(lines, *header);
    CheckTexts(lines, *header);
    CheckLocomotives(lines, *header);
    CheckIndustries(lines);
    CheckCargos(lines);
    demand = UnbuildableDemand();
    // The all-is-well line needs both results empty, so the demand has to be worked out before
    // this test.
    if (lines.empty() && demand.empty())
        lines.push_back({GetText(1085), kLine});
    return lines;
}

std::string UnbuildableDemand()
{
    std::string text;
    ForEachCity([&](City& city) {
        if (city.zoneCount <= 1 || !gptBuildingClassDB)
            return;
        // The list is held in a local vector, so it stays steady while buildings are tried during
        // the loop.
        const std::vector<CityBuildingEntry> list = gpdCityDB->BuildingList(city.id);
        for (const CityBuildingEntry& entry : list) {
            const std::string name = NameOf(entry.name, sizeof entry.name);
            const BuildingClass* type = gptBuildingClassDB->FindByName(name.c_str());
            // Written as a negated comparison so that a weight that is not a number is passed over
            // too. The length test comes before the placement, which saves further trials once the
            // text is full.
            if (!(entry.weight > 0.0f) || !type || text.size() >= kDemandFilled)
                continue;
            // The push and pop keep the game's shared random sequence where it was, and reseeding
            // for each entry makes a trial independent of how many random numbers earlier ones
            // drew. The pop must come before the continue below.
            PushSyncRandomSeed();
            SetSyncRandomSeed(kPlacementSeed);
            const int32_t placed = city.PlaceBuilding(name.c_str(), 1);
            PopSyncRandomSeed();
            if (placed)
                continue;
            // The heading is added with the first failure, so an empty result means that no tried
            // entry failed.
            if (text.empty())
                text = GetText(1083);
            text += "\n" + FilledText(1082, CityKind(city).c_str(), CityName(city).c_str(),
                                      StyledNumber(5, entry.weight).c_str(), TranslateName(type->displayKey));
        }
    });
    if (text.size() > kDemandCapacity)
        text.resize(kDemandCapacity);
    return text;
}

std::vector<int32_t> CityTableCities()
{
    std::vector<NamedRecord> cities;
    ForEachCity([&](const City& city) {
        if (city.zoneCount != 0)
            cities.push_back({city.id, CityName(city)});
    });
    // Taken before the call, because the order in which arguments are evaluated is not fixed and
    // the vector may already have been moved from.
    const size_t count = cities.size();
    std::vector<int32_t> ids;
    for (const NamedRecord& city : SortByName(std::move(cities), count))
        ids.push_back(city.id);
    return ids;
}

// Pages wrap at both ends: of 3 pages, -1 becomes 2 and 3 becomes 0. Adding pages before the
// second remainder is needed because % keeps the sign of a negative page. No cities still make one
// page, so there is no division by zero.
int32_t CityTablePage(int32_t page, int32_t cityCount)
{
    const int32_t pages = std::max(0, cityCount - 1) / kCityTableRows + 1;
    return ((page % pages) + pages) % pages;
}

TerrainStatistics CountTerrainTrees()
{
    TerrainStatistics statistics;
    WorldMap* map = gptGameMap;
    if (!map)
        return statistics;
    for (int32_t y = 0; y < map->GetCellsY(); ++y)
        for (int32_t x = 0; x < map->GetCellsX(); ++x) {
            ++statistics.cells;
            // Water counts towards the cells but not the land, and its trees are not asked for.
            if (map->IsWaterCell(x, y))
                continue;
            ++statistics.landCells;
            statistics.trees += map->GetTreeCount(x, y);
        }
    return statistics;
}

MapStatistics ComputeMapStatistics()
{
    MapStatistics statistics;
    const TerrainStatistics terrain = CountTerrainTrees();
    statistics.landCells = double(terrain.landCells);
    ForEachCity([&](const City& city) {
        const double industries = city.GetGrowthDemand(kBuildingCategoryIndustry);
        statistics.demand += industries;
        statistics.allDemand += industries + city.GetGrowthDemand(kBuildingCategoryHouse) +
                                city.GetGrowthDemand(kBuildingCategoryCommercial);
        // A base size that is infinite or not a number counts as 0, as one such city would spoil
        // the sum for the whole map.
        const double economy = std::isfinite(city.baseSize) ? double(city.baseSize) : 0.0;
        if (city.IsPlaceholder()) {
            // Placeholders are weighted by area. With 3 zones and a base size of 2, one adds 48
            // cells and 96 to the economy, so dividing the sums later gives the average per cell.
            // Cities count equally, whatever their size.
            const double cells = double(city.zoneCount) * kCellsPerZone;
            statistics.placeholders += 1;
            statistics.placeholderCells += cells;
            statistics.placeholderEconomy += cells * economy;
        } else {
            statistics.cities += 1;
            statistics.cityEconomy += economy;
        }
    });
    return statistics;
}

std::vector<std::string> MapStatisticsRows(const MapStatistics& s)
{
    // Raises a divisor below 1 to 1, so a map without land, cities or placeholders shows zeros
    // instead of failing in a division.
    const auto divisor = [](double value) { return value < 1.0 ? 1.0 : value; };
    const auto format = [](const char* pattern, double value) {
        char text[64];
        std::snprintf(text, sizeof text, pattern, value);
        return std::string(text);
    };
    const double land = divisor(s.landCells);
    const double perCity = s.cityEconomy / divisor(s.cities);
    const double other = s.allDemand - s.demand;
    // The ten texts carry no labels, so their order is their meaning. Densities are per 10000 land
    // cells: 12 cities on 40000 cells give "3.0", and with an average economy of 50 the fifth text
    // is 150, padded to five places.
    return {StyledNumber(1, s.landCells),
            StyledNumber(1, s.cities),
            format("%3.1f", s.cities * 10000.0 / land),
            format("%2.0f", perCity),
            format("%5.0f", s.cities * 10000.0 * perCity / land),
            format("%2.0f", s.placeholderEconomy / divisor(s.placeholderCells)),
            StyledNumber(1, s.demand),
            StyledNumber(1, other),
            format("%5.1f", s.demand * 10000.0 / land),
            format("%5.1f", other * 10000.0 / land)};
}
