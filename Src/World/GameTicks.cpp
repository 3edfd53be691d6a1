// The periodic ticks of the clock. At a day tick the clock stands at 23:59 of the ending day; the
// chain day -> week -> month -> year adds the one minute that starts the next day. Each tick runs
// its steps in a fixed order.
#include "World/GameSession.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/ComputerPlayers.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/MicroLoadDB.h"
#include "Economy/PlayerDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Random.h"
#include "Network/MultiplayerSession.h"
#include "World/GameMessages.h"
#include "Rail/CarDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrainDB.h"
#include "World/EventDB.h"
#include "World/ForEachRecord.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

namespace {

// Runs the work due at the end of a day, nested by calendar unit: DayTick calls WeekTick on days
// divisible by 7, WeekTick calls MonthTick on day 28, and MonthTick calls YearTick in month 12.
// Only the deepest tick reached moves the clock, by one minute. In each tick, code before the
// nested call therefore sees the ending date in block.date, and code after it sees the new one. A
// step moved across that point works on a different day, month or year.
constexpr int32_t kLedgerAfterOutcomeMinutes = 20160;

void FireTrigger(int32_t trigger)
{
    if (gpdEventDB)
        gpdEventDB->FireTrigger(trigger);
}

// The month is the one that ends, while the year is the one that has begun. With setting 5 the end
// of 1899 gives newYear 1900 and saves; the end of 1900 gives 1901 and does not. Settings outside
// 1 to 5 never save.
bool AutosaveDue(int32_t setting, int32_t endingMonth, int32_t newYear)
{
    switch (setting) {
    case 1: return endingMonth == 3 || endingMonth == 6 || endingMonth == 9 || endingMonth == 12;
    case 2: return endingMonth == 6 || endingMonth == 12;
    case 3: return endingMonth == 12;
    case 4: return endingMonth == 12 && newYear % 2 == 0;
    case 5: return endingMonth == 12 && newYear % 5 == 0;
    default: return false;
    }
}

} // namespace

void GameSession::DayTick()
{
    Trace(GameTick::Day);
    const int32_t endingDay = block.date.day;
    // In lock step the day starts from the seed the session remembered, set before the first step
    // so that every machine draws the same numbers.
    if (IsLockStep())
        SetSyncRandomSeed(gptMultiplayerSession->GetRememberedSeed());
    if (gptGameMap)
        gptGameMap->DailyStep();
    // Days 7, 14, 21 and 28 leave the clock to WeekTick; advancing it here as well would skip a
    // minute.
    if (endingDay % 7 == 0)
        WeekTick();
    else
        SetClock(block.minutes + 1);
    ForEachRecord<RailCar>(gpdCarDB, [](RailCar& car) { car.AgeCargo(); });
    // Due messages run after the clock has moved, so they take effect on the new day.
    if (IsLockStep())
        gptMultiplayerSession->ExecuteDueMessages();
    // The next seed mixes the new time, the current seed and the new day. Minutes 1440, seed 5 and
    // day 2 give 1440 + 5 + 74 = 1519. The sum is unsigned so that an overflow wraps instead of
    // being undefined.
    const uint32_t seed =
        uint32_t(block.minutes) + uint32_t(GetSyncRandomSeed()) + uint32_t(block.date.day) * 37u;
    SetSyncRandomSeed(int32_t(seed));
}

void GameSession::WeekTick()
{
    Trace(GameTick::Week);
    // Kept because the clock moves before the micro-load step, which needs the number of the week
    // that ended: day 28 gives 28 / 7 = 4, while block.date.day already belongs to the next month.
    const int32_t endingDay = block.date.day;
    // Read once, so the decision to suspend the tool previews and the one to resume them at the
    // end rest on the same answer.
    const bool lockStep = IsLockStep();
    if (lockStep)
        GetGameHost().SuspendToolPreviews();
    ValidateDatabases();
    if (gpdBuildingDB)
        gpdBuildingDB->WeekTick();
    FireTrigger(kTriggerWeekEnd);
    if (endingDay == 28)
        MonthTick();
    else
        SetClock(block.minutes + 1);
    if (gpdMicroLoadDB)
        gpdMicroLoadDB->WeekTick(endingDay / 7);
    ForEachRecord<Train>(gpdTrainDB, [](Train& train) { train.WeekTick(); });
    FireTrigger(kTriggerWeekStart);
    ValidateDatabases();
    if (lockStep && gptMultiplayerSession) {
        // The check comes after both week triggers and all nested ticks, so it covers the finished
        // state of the week.
        gptMultiplayerSession->RunSyncCheck();
        GetGameHost().ResumeToolPreviews();
    }
}

void GameSession::MonthTick()
{
    Trace(GameTick::Month);
    // The ending month is kept because block.date changes halfway through; the later autosave test
    // still needs the old value.
    const int32_t m = block.date.month;
    if (m == 2 || m == 8)
        UpdateEconomyCycle(-1);
    ForEachRecord<Company>(gpdCompanyDB, [](Company& company) { company.MonthHook(); });
    ForEachRecord<Player>(gpdPlayerDB, [](Player& player) { player.MonthHook(); });
    ForEachRecord<Train>(gpdTrainDB, [](Train& train) { train.UpdateMonthlyAverages(); });
    if (gpdCargoTypeDB)
        gpdCargoTypeDB->UpdateZoneAverages(0);
    if (gpdStationDB)
        gpdStationDB->MonthTick();
    ForEachRecord<Station>(gpdStationDB, [](Station& station) { station.MonthTick(); });
    FireTrigger(kTriggerMonthEnd);
    // The cities' month step runs in months 1, 4, 5, 6, 7, 9, 10 and 11. In month 12 YearTick
    // calls the cities' year step instead.
    if (m != 2 && m != 3 && m != 8 && m != 12 && gpdCityDB)
        gpdCityDB->MonthTick();
    if (m == 3)
        AnnounceHistoricEvents();
    if (m == 12)
        YearTick();
    else
        SetClock(block.minutes + 1);
    // This reads the date after the clock has moved, so it is true when month 6 begins, at the
    // tick that ends month 5.
    if (block.date.month == 6 && gptEngineTypeDB)
        gptEngineTypeDB->AnnounceNewLocomotives();
    ForEachRecord<Company>(gpdCompanyDB, [](Company& company) { company.MonthTick(); });
    ForEachRecord<Player>(gpdPlayerDB, [](Player& player) { player.MonthlyInterest(); });
    FireTrigger(kTriggerMonthStart);
    ProcessMarginCalls();

    const bool growthOff = ReadGameOption(GameOption::kNoBuildingGeneration) || block.flags[kFlagQuietWorld] ||
                           (IsSandbox() && ReadGameOption(GameOption::kSandboxNoGrowth));
    if (!growthOff && gpdCityDB) {
        if (!IsMultiplayer()) {
            // In a multiplayer game only the host grows the cities and sends the result as a
            // batch. It saves the synchronised seed before and restores it afterwards, because its
            // extra draws would otherwise put its random sequence out of step with the other
            // machines.
            gpdCityDB->GrowAll(1.0f / 12.0f, 0);
        } else if (gptMultiplayerSession->IsHost()) {
            PushSyncRandomSeed();
            gpdCityDB->GrowAll(1.0f / 12.0f, 0);
            SendGrowthBatch(*gptMultiplayerSession);
            PopSyncRandomSeed();
        }
    }

    // The file is written before the computer players' month step and the track decay below, so a
    // saved game holds the state ahead of them.
    if (!IsMultiplayer() && !preStart && !IsMapEditorActive() &&
        AutosaveDue(ReadGameOption(GameOption::kAutosave), m, block.date.year))
        SaveGameFile(nullptr, 2);

    ComputerPlayers::MonthTick();
    if (gpdTrackDB)
        gpdTrackDB->DecayUsage();
    if (gptGameMap)
        gptGameMap->DrawOverlay();
}

void GameSession::YearTick()
{
    Trace(GameTick::Year);
    ForEachRecord<Company>(gpdCompanyDB, [](Company& company) { company.YearEndReview(); });
    ForEachRecord<Player>(gpdPlayerDB, [](Player& player) { player.YearHook(); });
    ForEachRecord<Train>(gpdTrainDB, [](Train& train) { train.YearTick(); });
    if (gpdCityDB)
        gpdCityDB->YearTick();
    FireTrigger(kTriggerYearEnd);

    if (!ReadGameOption(GameOption::kNoYearEndReport) && !preStart && !block.flags[kFlagQuietWorld] && !IsSandbox()) {
        // With a nonzero outcome the ledger waits until 20160 minutes, 14 days of 1440, have
        // passed since outcomeMinute.
        if (block.outcome == 0 || block.minutes - block.outcomeMinute >= kLedgerAfterOutcomeMinutes)
            block.ledgerDue = 1;
    }

    // From here on the date lies in the new year. The reviews and year hooks above needed the old
    // one, and the era, speed and price steps below need the new one.
    SetClock(block.minutes + 1);
    RollYearTotals();
    if (gptBuildingClassDB)
        gptBuildingClassDB->RefreshAllClasses();
    UpdateEraFactor();
    UpdateSpeedScale();

    // Inflation by decade since the start year; the years before the start count as decade 0.
    int32_t decades = (int32_t(block.date.year) - int32_t(block.startDate.year)) / 10;
    if (decades < 0)
        decades = 0;
    // Decades past the fourth share the last entry, so the table needs five. A start in 1830 gives
    // entry 4 for 1873 (43 / 10) and also for 1895, where the decade is 6.
    float rate = block.inflationRates[decades < 4 ? decades : 4];
    if (decades >= 150)
        rate = 0.0f;
    else if (decades >= 100)
        rate *= 0.4f;
    else if (decades >= 70)
        rate *= 0.75f;
    // The rate multiplies the running factor, so inflation compounds: two years at 0.02 turn 1.0
    // into 1.0404. It comes before the companies' and players' year steps, which run with the new
    // factor in place.
    block.priceFactor *= 1.0f + rate;

    ForEachRecord<Company>(gpdCompanyDB, [](Company& company) { company.YearTick(); });
    ForEachRecord<Player>(gpdPlayerDB, [](Player& player) { player.YearTick(); });
    ForEachRecord<Train>(gpdTrainDB, [](Train& train) { train.RollYear(); });
    ForEachRecord<Building>(gpdBuildingDB, [](Building& building) { building.RollYear(); });
    ForEachRecord<Station>(gpdStationDB, [](Station& station) { station.RollYear(); });
    // The cities rolled their year with their size change above (CityDB::YearTick).
    ForEachRecord<Territory>(gpdTerritoryDB, [](Territory& territory) { territory.YearTick(); });
    FireTrigger(kTriggerYearStart);

    if (gpdCargoTypeDB)
        gpdCargoTypeDB->RefreshAvailability();
    if (gpdMicroLoadDB)
        gpdMicroLoadDB->RebuildSpecialCargoLevels();
    if (gptGameMap)
        gptGameMap->YearTick();
}
