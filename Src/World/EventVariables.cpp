// The value of each condition variable for a territory, company and player.
#include "World/EventConditions.h"

#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/CompanyTerritoryStats.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Economy/StationDB.h"
#include "Economy/TypeFiles.h"
#include "Engine/Core/Random.h"
#include "Rail/TrackDB.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/ScenarioEventTables.h"
#include "World/TerritoryDB.h"
#include "World/EventWorldQueries.h"
#include "World/WorldMap.h"

#include <algorithm>

namespace {

// Statistic readings of the current year and of the company's life.
double Current(Company& company, int32_t statistic)
{
    // Both readers share one statistic index and differ only in the year slot they ask for, so a
    // pair such as 18 and 19 reads the same statistic twice.
    return company.GetStatistic(statistic, kYearCurrent);
}

double Lifetime(Company& company, int32_t statistic)
{
    return company.GetStatistic(statistic, kYearLifetime);
}

int32_t Whole(double value)
{
    return TruncateToInt(value);
}

// A tally of this year and the sum of the earlier years, in single precision.
int32_t Tally(float thisYear, float earlier, bool allYears)
{
    // The sum is made in float before it widens, so large tallies lose their last digits: 16777216
    // + 1 stays 16777216. `earlier` must leave out the current year, or that year would count
    // twice when `allYears` is set.
    return TruncateToInt(double(allYears ? thisYear + earlier : thisYear));
}

int32_t Saturate(int64_t value)
{
    // Clamps instead of wrapping, so a sum of 3000000000 comes out as 2147483647 and still
    // compares as a large positive number.
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The product is taken in 64 bits, since 100 times a 32-bit count can pass the 32-bit range.
// Integer division drops the fraction: 3 of 8 gives 37. A whole of 0 is divided as 1, so 0 of 0
// gives 0.
int32_t Percentage(int64_t part, int64_t whole)
{
    return Saturate(100 * part / std::max<int64_t>(1, whole));
}

// The ten piece counters from the seven kept ones: all, single, double, transition, electrified,
// not electrified, structure kinds 3, 1 and 2, and plain.
int32_t PieceCounter(int32_t n, int32_t single, int32_t doubled, int32_t transition, int32_t electrified,
                     int32_t kind3, int32_t kind1, int32_t kind2)
{
    // Widening the first term makes the whole addition 64-bit; the derived counters 0, 5 and 9
    // start from this sum and are clamped back on return.
    const int64_t all = int64_t(single) + doubled + transition;
    switch (n) {
    case 0: return Saturate(all);
    case 1: return single;
    case 2: return doubled;
    case 3: return transition;
    case 4: return electrified;
    // Not electrified is what remains of the sum: 50 pieces with 20 electrified give 30.
    case 5: return Saturate(all - electrified);
    case 6: return kind3;
    case 7: return kind1;
    case 8: return kind2;
    // Plain is the remainder after the three structure kinds: 50 pieces with 3, 4 and 5 of them
    // give 38. A new structure kind would have to be subtracted here too.
    case 9: return Saturate(all - kind3 - kind1 - kind2);
    default: return 0;
    }
}

int32_t DatabasePieces(int32_t n)
{
    // Fetches the seven counters together and picks or derives one. Without a track database they
    // are zero, so each counter gives 0.
    const TrackPieceCounts c = CountTrackPieces();
    return PieceCounter(n, c.single, c.doubled, c.transition, c.electrified, c.kind3, c.kind1, c.kind2);
}

int32_t CompanyPieces(const Company& company, int32_t n)
{
    // The argument order is kind 3, 1, 2, and a swap would still compile because they are plain
    // integers. `reserved30320` fills the electrified place, so counters 4 and 5 of a company rest
    // on it.
    return PieceCounter(n, company.trackSingle, company.trackDouble, company.trackTransition, company.reserved30320,
                        company.trackKind3, company.trackKind1, company.trackKind2);
}

int32_t TerritoryPieces(const Territory& territory, int32_t n)
{
    return PieceCounter(n, territory.singlePieces, territory.doublePieces, territory.transitionPieces,
                        territory.electrifiedPieces, territory.structureKind3Pieces, territory.structureKind1Pieces,
                        territory.structureKind2Pieces);
}

int32_t StatsPieces(const CompanyTerritoryStats& stats, int32_t n)
{
    // As for the whole company, a reserved field, here `reserved45`, supplies the electrified
    // count.
    return PieceCounter(n, stats.trackSingle, stats.trackDouble, stats.trackTransition, stats.reserved45,
                        stats.trackKind3, stats.trackKind1, stats.trackKind2);
}

int32_t AllTrackPieces()
{
    // Counter 0 is the sum of the three styles and serves as the whole in the percentage of
    // variable 120.
    return DatabasePieces(0);
}

int32_t CountStations(int32_t servedOnly)
{
    return CountTrainStations(servedOnly);
}

bool CompanyInUse(int32_t id)
{
    // The database pointer is tested before the lookup. A record that is found can still be
    // inactive, so existence alone does not count as in use.
    const Company* company = gpdCompanyDB ? FindCompany(id) : nullptr;
    return company && company->active;
}

bool PlayerInUse(int32_t id)
{
    const Player* player = gpdPlayerDB ? FindPlayer(id) : nullptr;
    return player && player->active;
}

int32_t Random(int32_t low, int32_t high, EventRandom random)
{
    // Any value other than `Free` draws from the synchronised generator. The caller makes the
    // choice, and it reaches this point unchanged through EvaluateEventVariable and GameValue.
    return random == EventRandom::Free ? GetFreeRandom(low, high) : GetSyncRandom(low, high);
}

int32_t Connected(int32_t a, int32_t b, int32_t aIsTerritory, int32_t bIsTerritory, int32_t companyId)
{
    return AreStationsConnected(a, b, aIsTerritory, bIsTerritory, companyId);
}

// The per-cargo rows: group g of cargo slot c.
int32_t CargoValue(int32_t group, int32_t cargo, Territory* territory, Company* company)
{
    // Bounds the index for the cargo arrays below; a slot outside them reads as 0.
    if (cargo < 0 || cargo >= kCargoSlotCount)
        return 0;
    // Groups come in pairs: the even one is this year, the odd one adds the earlier years. Group 5
    // is pair 2 with `all` set, so it gives what the territory received over the whole time.
    const bool all = group % 2 == 1;
    switch (group / 2) {
    case 0: {
        // `cargoTotals` is passed as the earlier years, so it has to exclude the running year.
        const SGameSessionBlock& block = gptGameSession->block;
        return Tally(block.cargoThisYear[cargo], block.cargoTotals[cargo], all);
    }
    case 1:
        return company ? Tally(company->deliveredThisYear[cargo], company->deliveredEarlier[cargo], all) : 0;
    case 2:
        return territory ? Tally(territory->receivedByCargoThisYear[cargo], territory->receivedByCargoEarlier[cargo], all)
                         : 0;
    case 3:
        return territory ? Tally(territory->shippedByCargoThisYear[cargo], territory->shippedByCargoEarlier[cargo], all)
                         : 0;
    case 4:
    case 5: {
        // Groups 8 to 11 need both objects, and a company may have no statistics for the
        // territory; either case gives 0.
        const CompanyTerritoryStats* stats =
            company && territory ? GetCompanyTerritoryStats(*company, territory->id) : nullptr;
        // Pair 4 (groups 8 and 9) reads tally 0 and pair 5 (groups 10 and 11) reads tally 1. The
        // next index picks this year or the earlier years.
        const int32_t tally = group / 2 == 4 ? 0 : 1;
        return stats ? Tally(stats->cargoTallies[tally][0][cargo], stats->cargoTallies[tally][1][cargo], all) : 0;
    }
    default:
        return 0;
    }
}

// The company's tallies within the territory (0 received, 1 shipped, 2 and 3 their revenues).
int32_t CompanyTerritoryTally(Company* company, Territory* territory, int32_t tally, bool all)
{
    // The lookup needs both objects, and a null result reads as a tally of 0 rather than an error.
    const CompanyTerritoryStats* stats =
        company && territory ? GetCompanyTerritoryStats(*company, territory->id) : nullptr;
    return stats ? Tally(stats->tallies[tally][0], stats->tallies[tally][1], all) : 0;
}

// Reached for variables whose scope is the company alone, after the caller has checked the
// pointer; that is why it can take a reference.
int32_t CompanyValue(int32_t variable, Company& company)
{
    switch (variable) {
    case 14: return Whole(Current(company, kStatCash));
    // Only negative cash enters the sum. Cash of -200 with a bond reading of 500 gives -700; cash
    // of 300 with the same bonds gives -500.
    case 15: return Whole(std::min(Current(company, kStatCash), 0.0) - Current(company, kStatBonds));
    // Subtracting negative cash adds the overdraft back: assets of 1000 with cash of -200 give
    // 1200, while positive cash leaves the assets as they are.
    case 16: return Whole(Current(company, kStatAssets) - std::min(Current(company, kStatCash), 0.0));
    case 17: return Whole(Current(company, kStatNetWorth));
    case 18: return Whole(Current(company, kStatRevenue));
    case 19: return Whole(Lifetime(company, kStatRevenue));
    case 20: return Whole(Current(company, kStatNetProfit));
    case 21: return Whole(Lifetime(company, kStatNetProfit));
    case 22: return Whole(Current(company, kStatUnitsDelivered));
    case 23: return Whole(Lifetime(company, kStatUnitsDelivered));
    case 24: return Whole(company.GetTrackLength());
    case 45: return company.id;
    case 51: return Whole(Current(company, kStatIndustryIncome));
    case 52: return Whole(Lifetime(company, kStatIndustryIncome));
    case 53: return Whole(Current(company, kStatTripSpeed));
    case 54: return Whole(Lifetime(company, kStatTripSpeed));
    case 55: return Whole(Current(company, kStatSpecialTripSpeed));
    case 56: return Whole(Lifetime(company, kStatSpecialTripSpeed));
    case 57: return Whole(Current(company, kStatFreightTripSpeed));
    case 58: return Whole(Lifetime(company, kStatFreightTripSpeed));
    case 864: return 0; // handled with its parameters
    case 865: return company.GetTrackAllowance();
    case 866: return CountLinkedCities(company.id);
    case 867: return gpdTerritoryDB ? gpdTerritoryDB->CountLinkedTerritories(company.id) : 0;
    case 870: return Tally(company.powerThisYear, company.powerEarlier, false);
    case 871: return Tally(company.powerThisYear, company.powerEarlier, true);
    default: return 0;
    }
}

int32_t TerritoryValue(int32_t variable, Territory& territory)
{
    switch (variable) {
    case 47: return territory.id;
    case 61: return Tally(territory.receivedThisYear, territory.receivedEarlier, false);
    case 62: return Tally(territory.receivedThisYear, territory.receivedEarlier, true);
    case 64: return Tally(territory.shippedThisYear, territory.shippedEarlier, false);
    case 65: return Tally(territory.shippedThisYear, territory.shippedEarlier, true);
    default: return 0;
    }
}

int32_t PlayerValue(int32_t variable, Player& player)
{
    switch (variable) {
    // Company id 0 means that the player chairs none.
    case 3: return player.chairedCompany != 0 ? 1 : 0;
    case 4: return Whole(player.cash);
    case 25: return Whole(player.GetWealthPart(1));
    case 26: return Whole(player.GetWealthPart(3));
    case 46: return player.id;
    case 50: return player.chairedCompany;
    default: return 0;
    }
}

// The variables that need no object, or whose objects are tested here.
int32_t GameValue(int32_t variable, Territory* territory, Company* company, Player* player, int32_t operand,
                  int32_t parameter1, int32_t parameter2, EventRandom random)
{
    const SGameSessionBlock& block = gptGameSession->block;
    switch (variable) {
    case 1: return CountHumanPlayers();
    case 2: return gpdCompanyDB ? gpdCompanyDB->CountCompanies() : 0;
    // Both years are widened first so that the difference is signed. It counts calendar years, not
    // full twelve-month spans: December 1850 to January 1851 already gives 1.
    case 5: return int32_t(block.date.year) - int32_t(block.startDate.year);
    case 6: return block.startDate.year;
    case 7: return block.date.year;
    case 8: return block.date.month;
    case 9: return Tally(block.tallyAThisYear, block.tallyATotal, false);
    case 10: return Tally(block.tallyAThisYear, block.tallyATotal, true);
    case 11: return Tally(block.tallyBThisYear, block.tallyBTotal, false);
    case 12: return Tally(block.tallyBThisYear, block.tallyBTotal, true);
    case 13: return block.economyState;
    case 27:
    case 28:
    case 29:
    // The shift by 12 maps variables 27 to 30 onto slots 39 to 42. The company, player and
    // territory modifiers use the same shift in EvaluateEventVariable, so the numbering of these
    // variables is tied to the array layout.
    case 30: return block.modifiers[variable + 12];
    case 43: return Random(1, 100, random);
    case 44: return Random(1, 10000, random);
    // Made for an equality test against the operand: an active company returns the operand itself,
    // so the test holds. Otherwise the result is one less, so company 5 not in use gives 4 and the
    // test fails.
    case 48: return CompanyInUse(operand) ? operand : operand - 1;
    case 49: return PlayerInUse(operand) ? operand : operand - 1;
    case 59: return gptGameSetup ? gptGameSetup->GetDifficulty() : 0;
    // Packs year and month so that plain integer comparison follows the calendar: July 1863
    // becomes 186307, which is below January 1864 at 186401.
    case 60: return int32_t(block.date.year) * 100 + block.date.month;
    case 63: return gptGameSession->IsMultiplayer() ? 1 : 0;
    case 119: return CountFlaggedTrackPieces();
    case 120: return Percentage(CountFlaggedTrackPieces(), AllTrackPieces());
    case 121: return CountStations(0);
    case 122: return CountStations(1);
    case 123: return Percentage(CountStations(1), CountStations(0));
    // Tests both pointers itself, which is why the scope check in EvaluateEventVariable lets 127
    // through.
    case 127: return player && company && player->chairedCompany == company->id ? 1 : 0;
    case 128: return company ? 1 : 0;
    case 129: return player ? 1 : 0;
    case 130: return territory ? 1 : 0;
    // Both parameters are cities here, and company -1 accepts a route of any company; 864 asks the
    // same for the given company only.
    case 863: return Connected(parameter1, parameter2, 0, 0, -1);
    case 864: return company ? Connected(parameter1, parameter2, 0, 0, company->id) : 0;
    case 868: return Tally(block.tallyCThisYear, block.tallyCTotal, false);
    case 869: return Tally(block.tallyCThisYear, block.tallyCTotal, true);
    // Doubled in 64 bits and then clamped, so a very large count cannot wrap.
    case 872: return gptGameMap ? Saturate(2 * int64_t(gptGameMap->GetRegrowthCount())) : 0;
    default: return 0;
    }
}

// Hands out the object's own name without copying it, so the pointer is good only as long as the
// object and its name stay in place.
const char* NameOf(int32_t variable, Territory* territory, Company* company, Player* player)
{
    switch (variable) {
    case 124: return company ? company->name : nullptr;
    case 125: return player ? player->name : nullptr;
    case 126: return territory ? territory->name : nullptr;
    default: return nullptr;
    }
}

} // namespace

// Finds the variable's row, then tries the cases in a fixed order: names, cargo rows, the scope
// check, piece counters, variables that need several objects or a parameter, and finally the
// reader for the row's scope. The cases after the scope check dereference objects on the strength
// of the table, so a row's scope must name each object its case uses.
int32_t EvaluateEventVariable(int32_t variable, Territory* territory, Company* company, Player* player,
                              int32_t operand, int32_t, int32_t parameter1, int32_t parameter2, EventRandom random,
                              const char** text)
{
    // Cleared before the first return, so a caller does not keep a name from an earlier call when
    // this one yields a number.
    if (text)
        *text = nullptr;
    const EventVariableDef* row = GetEventVariable(variable);
    // An unknown variable or no running game gives 0. CargoValue and GameValue use the session
    // without testing it again and depend on this check.
    if (!row || !gptGameSession)
        return 0;
    // Text rows come before the scope check because NameOf tests its objects itself. The number
    // tells only whether there is a name; the name goes out through `text`.
    if (row->displayFormat == kDisplayText) {
        const char* name = NameOf(variable, territory, company, player);
        if (text)
            *text = name;
        return name ? 1 : 0;
    }
    if (variable >= kFirstCargoVariable && variable <= kLastCargoVariable) {
        // Splits the offset into group and cargo slot: an offset of one group size plus 3 is group
        // 1, slot 3. CargoValue tests its objects, so this too can precede the scope check.
        const int32_t offset = variable - kFirstCargoVariable;
        return CargoValue(offset / kCargoVariableGroupSize, offset % kCargoVariableGroupSize, territory, company);
    }
    // Variables that name their objects in their scope give 0 without them.
    const uint8_t scope = row->scope;
    // The scope is a set of bits, and one absent object is enough to give 0. Past this point the
    // objects named by the scope are known to be non-null.
    if (variable != 127 && (((scope & kScopeCompany) && !company) || ((scope & kScopePlayer) && !player) ||
                            ((scope & kScopeTerritory) && !territory)))
        return 0;

    if (variable >= 79 && variable <= 118) {
        // Variables 79 to 118 are four blocks of ten: database, company, territory, and company
        // within territory. Variable 97 has offset 18, so it is block 1, counter 8: the company's
        // pieces of structure kind 2.
        const int32_t n = (variable - 79) % 10;
        switch ((variable - 79) / 10) {
        case 0: return DatabasePieces(n);
        case 1: return CompanyPieces(*company, n);
        case 2: return TerritoryPieces(*territory, n);
        default: {
            const CompanyTerritoryStats* stats = GetCompanyTerritoryStats(*company, territory->id);
            return stats ? StatsPieces(*stats, n) : 0;
        }
        }
    }
    switch (variable) {
    case 31:
    case 32:
    case 33:
    case 34: return company->modifiers[variable + 12];
    case 35:
    // The slots continue after those of the session: company 43 to 46, player 47 to 50, territory
    // 51 to 54.
    case 36:
    case 37:
    case 38: return player->modifiers[variable + 12];
    case 39:
    case 40:
    case 41:
    case 42: return territory->modifiers[variable + 12];
    case 66: return CompanyTerritoryTally(company, territory, 0, false);
    case 67: return CompanyTerritoryTally(company, territory, 0, true);
    case 68: return CompanyTerritoryTally(company, territory, 1, false);
    case 69: return CompanyTerritoryTally(company, territory, 1, true);
    case 70: return CompanyTerritoryTally(company, territory, 2, false);
    case 71: return CompanyTerritoryTally(company, territory, 2, true);
    case 72: return CompanyTerritoryTally(company, territory, 3, false);
    case 73: return CompanyTerritoryTally(company, territory, 3, true);
    case 74: return company->CanBuildInTerritory(territory->id) ? 1 : 0;
    case 128:
    case 129:
    case 130: return 1; // the object its scope names is given
    // The two flags tell whether each place is a territory or a city. 75 and 77 join the territory
    // to another territory, 76 and 78 to a city; the first two accept a route of any company, the
    // last two only the given one's.
    case 75: return Connected(territory->id, parameter1, 1, 1, -1);
    case 76: return Connected(territory->id, parameter1, 1, 0, -1);
    case 77: return Connected(territory->id, parameter1, 1, 1, company->id);
    case 78: return Connected(territory->id, parameter1, 1, 0, company->id);
    default: break;
    }
    // Tests for equality, not for a bit, so a row that names several objects falls through to
    // GameValue. 864 does too, because it needs the two parameters that CompanyValue does not
    // receive.
    if (scope == kScopeCompany && variable != 864)
        return CompanyValue(variable, *company);
    if (scope == kScopePlayer)
        return PlayerValue(variable, *player);
    if (scope == kScopeTerritory)
        return TerritoryValue(variable, *territory);
    return GameValue(variable, territory, company, player, operand, parameter1, parameter2, random);
}
