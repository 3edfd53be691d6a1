// Bringing a new game to its start: a new map's preparation, a scenario's start from its file, the
// players of the seats, the starting companies and the days before the start year.
#include "World/GameSession.h"

#include "Economy/CargoTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Random.h"
#include "Network/MultiplayerSession.h"
#include "World/EventDB.h"
#include "World/ForEachRecord.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"
#include "World/GameSetup.h"
#include "World/OpponentTable.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Takes a loaded map or scenario to the point where play can begin. PrepareNewMap and
// PrepareScenarioStart both suspend terrain updates, optionally grow the cities and run the days
// before the start, and only then set up players and companies. A new map adds player records
// through SetUpPlayersForMap, while a scenario refills the records it already has through
// CreatePlayers. Both read the seat values of gptGameSetup together with the seats in
// scenarioArea.header, so the two must agree on seat numbers.
constexpr int32_t kLastOpponentRow = kOpponentRowCount - 1;

// The header seat a seat value names: value - 1 for a human player, value - 100 for a computer
// player, bounded to the 16 seats.
int32_t NamedSeat(int32_t value)
{
    // Value 3 names seat 2 and value 103 names seat 3. An open seat's 0 would give -1, which the
    // clamp turns into seat 0; CreatePlayers then replaces the row it read there.
    const int32_t seat = value >= 100 ? value - 100 : value - 1;
    return std::clamp(seat, 0, kHeaderSeatCount - 1);
}

void InitPlayer(Player& player, int32_t id, int32_t row, int32_t human, uint32_t cash)
{
    const OpponentRow* table = GetOpponentRow(row);
    player.Init(id, row, GetText(table->nameText), GetText(table->profileText), row);
    player.human = human;
    player.cash = double(cash);
}

} // namespace

// Spends the player's cash on shares at the whole-number price, rounded to the nearest thousand
// and capped at the shares outstanding. With 24,000 in cash and a price of 10.7, the price becomes
// 10, 2,400 shares are affordable, 2,000 are bought and 4,000 in cash remains.
void BuyStartingShares(Player& player, Company& company)
{
    const double price = std::trunc(double(company.GetSharePrice()));
    // A price below 1 truncates to 0 and would make the division below meaningless.
    if (price < 1.0)
        return;
    const int64_t affordable = int64_t(std::trunc(player.cash / price));
    const int64_t thousands = std::max<int64_t>(0, (affordable + 500) / 1000 * 1000);
    const int32_t shares = int32_t(std::min<int64_t>(company.sharesOutstanding, thousands));
    player.SetHolding(company.id, shares);
    player.cash -= price * shares;
}

// Fills the scenario's existing player records from the seats and picks this machine's current
// player. Opponent rows are assigned and marked taken first, so that the random draw for open
// campaign seats avoids them.
void GameSession::CreatePlayers()
{
    if (!gptGameSetup || !gpdPlayerDB)
        return;
    GameSetup& setup = *gptGameSetup;
    SGameHeader& header = scenarioArea.header;
    setup.AssignOpponents(header);
    for (const SGameHeaderSeat& seat : header.seats)
        if (IsSeatInUse(seat))
            if (OpponentRow* row = GetOpponentRow(seat.opponentRow))
                row->taken = 1;

    const bool multiplayer = IsMultiplayer();
    if (multiplayer)
        WaitForMultiplayerSeats();
    const bool host = multiplayer && gptMultiplayerSession->IsHost();
    int32_t networkIndex = 0;

    const bool campaign = setup.IsCampaign() != 0;
    for (int32_t seat = 0; seat < kHeaderSeatCount; ++seat) {
        if (!IsSeatInUse(header.seats[seat]))
            continue;
        Player* player = gpdPlayerDB->GetPlayer(seat + 1);
        if (!player) {
            // A seat without a player record is emptied in the header too, so later readers do not
            // count it.
            header.seats[seat] = SGameHeaderSeat{};
            continue;
        }
        const int32_t value = setup.GetSeatValue(seat);
        // Outside a campaign an open seat keeps its record, but the player is made inactive.
        if (!value && !campaign) {
            player->active = 0;
            continue;
        }
        int32_t human = value > 0 && value < 100 ? 1 : 0;
        int32_t row = header.seats[NamedSeat(value)].opponentRow;
        if (!value) {
            // A campaign seat the setup left open: a free row the header allows, or its own row.
            row = 1;
            // The number of draws is bounded because every allowed row may be taken; row 1 then
            // stands.
            for (int32_t tries = 0; tries < 2500; ++tries) {
                const int32_t r = GetFreeRandom(0, kLastOpponentRow);
                if (header.opponentsAllowed[r] && !GetOpponentRow(r)->taken) {
                    row = r;
                    break;
                }
            }
            // The seat's own row wins over the drawn one whenever it lies inside the table.
            if (header.seats[seat].opponentRow <= kLastOpponentRow)
                row = header.seats[seat].opponentRow;
            human = seat == 0 ? 1 : 0;
        }
        if (row < 0 || row > kLastOpponentRow)
            row = 1;
        GetOpponentRow(row)->taken = 1;
        // Carried across InitPlayer so that a chairman set by the scenario keeps the company.
        const int32_t chaired = player->chairedCompany;
        InitPlayer(*player, seat + 1, row, human, header.seats[seat].startCash);
        player->chairedCompany = chaired;
        // The host gives every human seat after its own to the next connected player; a seat
        // without one becomes a computer player.
        if (host && human && networkIndex++ > 0 && !AssignNetworkPlayerName(seat, networkIndex - 1))
            player->human = 0;
    }
    block.currentPlayer = 0;
    block.currentCompany = 0;
    int32_t position = 0;
    // A joined machine plays the record at its assigned position; a negative position falls back
    // to the first record, which the host and a single player use.
    if (multiplayer && !gptMultiplayerSession->IsHost())
        position = std::max(0, gptMultiplayerSession->GetAssignedPlayer());
    const Player* current = gpdPlayerDB->GetPlayer(gpdPlayerDB->IdAt(position, 0));
    SetCurrentPlayer(current ? current->id : 1);
}

void GameSession::SetUpPlayersForMap()
{
    if (IsMultiplayer() || !gptGameSetup || !gpdPlayerDB)
        return;
    GameSetup& setup = *gptGameSetup;
    SGameHeader& header = scenarioArea.header;
    if (GetGameHost().IsEditorMode()) {
        int32_t used = 0;
        // Packs the used seats to the front: seats 0, 2 and 5 become 0, 1 and 2. The write
        // position never passes the read position, so no unread seat is overwritten.
        for (int32_t seat = 0; seat < kHeaderSeatCount; ++seat)
            if (IsSeatInUse(header.seats[seat]))
                header.seats[used++] = header.seats[seat];
        for (int32_t seat = used; seat < kHeaderSeatCount; ++seat)
            header.seats[seat] = SGameHeaderSeat{};
        // With three used seats the values become 1, 101, 102 and then zeros: a human in seat 0
        // and computer players in seats 1 and 2.
        for (int32_t seat = 0; seat < kHeaderSeatCount; ++seat)
            setup.SetSeatValue(seat, seat == 0 ? 1 : (seat < used ? seat + 100 : 0));
    }
    int32_t first = 0;
    for (int32_t seat = 0; seat < kHeaderSeatCount; ++seat) {
        const int32_t value = setup.GetSeatValue(seat);
        if (!value)
            continue;
        const SGameHeaderSeat& named = header.seats[NamedSeat(value)];
        // The id comes from the database and need not match the seat number, so the first id that
        // worked is kept for SetCurrentPlayer.
        const int32_t id = gpdPlayerDB->AddRecord(nullptr, 0, 0, 0);
        Player* player = gpdPlayerDB->GetPlayer(id);
        if (!player)
            continue;
        const int32_t row = named.opponentRow <= kLastOpponentRow ? named.opponentRow : 1;
        InitPlayer(*player, id, row, value < 100 ? 1 : 0, named.startCash);
        if (!first)
            first = id;
    }
    block.currentPlayer = 0;
    block.currentCompany = 0;
    if (first)
        SetCurrentPlayer(first);
    if (FoundsStartingCompanies())
        CreateStartingCompanies();
}

bool GameSession::FoundsStartingCompanies()
{
    return IsSandbox() || (ReadGameOption(GameOption::kAutoStartCompanies) && !GetGameHost().IsEditorMode());
}

// Founds up to three companies: the first for the current player, the second for the second player
// record if there is one, the third without a chairman. Nothing is founded when companies exist
// and one of them is already current.
void GameSession::CreateStartingCompanies()
{
    if (!gpdCompanyDB || !gpdPlayerDB)
        return;
    Player* player = GetCurrentPlayer();
    if (gpdCompanyDB->Count() > 0) {
        if (GetCurrentCompany())
            return;
        if (Company* company = gpdCompanyDB->GetCompany(gpdCompanyDB->IdAt(0, 0))) {
            if (player) {
                company->chairman = player->id;
                player->chairedCompany = company->id;
            }
        }
    }
    const bool much = ReadGameOption(GameOption::kMuchStartMoney) && !GetGameHost().IsEditorMode();
    struct Founding {
        int32_t text;
        int32_t capital;
    };
    // The large start sum applies to the first company only, and not in the editor.
    const Founding foundings[3] = {{575, much ? 90000000 : 5000000}, {576, 2000000}, {577, 3000000}};
    for (int32_t n = 0; n < 3; ++n) {
        const int32_t chairman = n == 0 && player ? player->id : 0;
        const int32_t id = gpdCompanyDB->FoundCompany(chairman, n + 1, GetText(foundings[n].text), foundings[n].capital);
        Company* company = gpdCompanyDB->GetCompany(id);
        if (!company)
            continue;
        if (n == 0 && player) {
            player->chairedCompany = id;
            BuyStartingShares(*player, *company);
            block.currentCompany = id;
        } else if (n == 1 && gpdPlayerDB->Count() > 1) {
            Player* second = gpdPlayerDB->GetPlayer(gpdPlayerDB->IdAt(1, 0));
            if (second) {
                BuyStartingShares(*second, *company);
                // The second company is founded without a chairman; the link is then set on both
                // sides, company and player, which must stay in step.
                company->chairman = second->id;
                second->chairedCompany = id;
            }
        }
    }
    if (gpdEventDB)
        gpdEventDB->FireTrigger(kTriggerCompanyFounded);
}

// Simulates the time before the start so that the economy has a history when play begins. The
// preStart flag is set for just these days, and the cities are updated once it is cleared.
void GameSession::RunPreStartYears()
{
    preStart = 1;
    // The long run is three times the short one: 3 * 336 = 1008 days.
    const int32_t days =
        block.flags[kFlagOnePreStartYear] || ReadGameOption(GameOption::kPriceSetup) == 1 ? 336 : 1008;
    const int32_t progressAtEntry = giLoadProgressCounter;
    for (int32_t day = 0; day < days; ++day) {
        AdvanceTime(1440, 0);
        // Spreads 80 loading steps over the run: after 168 of 336 days the counter stands 40 above
        // its entry value. It is set from that value, so steps counted inside AdvanceTime do not
        // add up.
        giLoadProgressCounter = progressAtEntry + (day + 1) * 80 / days;
        RunLoadingPump();
    }
    preStart = 0;
    ForEachRecord<City>(gpdCityDB, [](City& city) { city.UpdateAfterPreStart(); });
}

void GameSession::PrepareNewMap(int32_t freshMap)
{
    WorldMap* map = gptGameMap;
    if (map)
        map->SetTerrainUpdateSuspended(map->IsTerrainUpdateSuspended() + 1);
    block.priceFactor = block.startPriceFactor;
    if (freshMap)
        MarkIndustryClassesAvailable();
    ShowLoadingText(318);
    if (map)
        map->LinkEconomyZones();
    if (gpdCargoTypeDB)
        gpdCargoTypeDB->UpdateZoneAverages(1);
    if (freshMap && gpdCityDB)
        gpdCityDB->CreatePlaceholderCities();
    ShowLoadingText(319);
    if (!IsMapEditorActive()) {
        if (ReadGameOption(GameOption::kBuildingsAtStart) && gpdCityDB) {
            growthInProgress = 1;
            ShowLoadingText(320);
            gpdCityDB->GrowAll(1.0f, 1);
            growthInProgress = 0;
        }
        if (ReadGameOption(GameOption::kPriceSetup) > 0) {
            ShowLoadingText(321);
            RunPreStartYears();
        }
    }
    if (gptGameSetup && !IsMultiplayer())
        gptGameSetup->SetHumanPlayers(1);
    SGameHeader& header = scenarioArea.header;
    const int32_t seatsInUse = header.seatsInUse;
    // At least one seat must be in use before the players are set up, and seat 0 must allow a
    // human.
    header.seatsInUse = std::clamp(seatsInUse, 1, kHeaderSeatCount);
    header.seats[0].humanAllowed = 1;
    SetUpPlayersForMap();
    ShowLoadingText(322);
    if (map) {
        map->SetTerrainUpdateSuspended(std::max(0, map->IsTerrainUpdateSuspended() - 1));
        // Terrain changes made during the suspension are caught up here over the whole map.
        map->UpdateTerrainRect(0, 0, map->GetCellsX(), map->GetCellsY());
    }
    RunLoadingPump();
    // The new game has started: a quick load of this map must not start the scenario again.
    if (gptGameSetup)
        gptGameSetup->SetNewGame(0);
}

void GameSession::PrepareScenarioStart()
{
    WorldMap* map = gptGameMap;
    if (map)
        map->SetTerrainUpdateSuspended(map->IsTerrainUpdateSuspended() + 1);
    const bool multiplayer = IsMultiplayer();
    if (!IsMapEditorActive()) {
        if (ReadGameOption(GameOption::kBuildingsAtStart) && gpdCityDB) {
            // In multiplayer the shared seed is left alone, as a free random number here would
            // give each machine different city sizes.
            if (!multiplayer)
                SetSyncRandomSeed(GetFreeRandom(100, 5000));
            growthInProgress = 1;
            ShowLoadingText(320);
            for (int32_t n = 0; n < gpdCityDB->Count(); ++n) {
                City* city = gpdCityDB->GetCity(gpdCityDB->IdAt(n, 0));
                if (!city || city->kind != 0)
                    continue;
                const float s = city->size;
                // The largest change of a city's size in percent. Outside a campaign a city of
                // size 250 gets 22 * 0.8 = 17.6, so bound is 17; a draw of 10 makes the size 110 *
                // 250 * 0.01 = 275.
                float b = scenarioArea.header.campaignScenario ? 9.9f : 22.0f;
                if (multiplayer)
                    b *= 1.5f;
                // Tested from the largest size down, so just one of these factors applies; big
                // cities vary less.
                if (s > 450.0f)
                    b *= 0.15f;
                else if (s > 400.0f)
                    b *= 0.35f;
                else if (s > 300.0f)
                    b *= 0.65f;
                else if (s > 200.0f)
                    b *= 0.8f;
                if (s < 50.0f)
                    b *= 1.3f;
                // Keeps some variation for big campaign cities, where 9.9 * 0.15 would give a
                // bound of 1.
                b = std::max(b, 3.0f);
                const int32_t bound = int32_t(b);
                const int32_t d = std::clamp(GetSyncRandom(-bound, bound), -50, 100);
                city->size = city->baseSize = float(d + 100) * s * 0.01f;
            }
            gpdCityDB->GrowAll(1.0f, 1);
            growthInProgress = 0;
        }
        if (ReadGameOption(GameOption::kPriceSetup) > 0) {
            ShowLoadingText(321);
            RunPreStartYears();
        }
    }
    // Comes after the simulated days and before the companies, which need a current player to
    // chair the first one.
    CreatePlayers();
    if (!multiplayer) {
        if (FoundsStartingCompanies())
            CreateStartingCompanies();
        if (IsSandbox()) {
            // The packed block's flags are written through their bytes, never through a reference.
            std::memset(block.flags, 0, sizeof block.flags);
            if (Company* company = GetCurrentCompany())
                for (int32_t territory = 0; territory <= WorldMap::kMaxTerritoryId; ++territory)
                    company->SetTerritoryAccess(territory, 1);
        }
    }
    // Income booked before this point, such as during the simulated days, must not count towards
    // the game.
    if (gpdCompanyDB)
        for (int32_t n = 0; n < gpdCompanyDB->Count(); ++n)
            if (Company* company = gpdCompanyDB->GetCompany(gpdCompanyDB->IdAt(n, 0)))
                company->ClearLifetimeIncome();
    ShowLoadingText(322);
    RunLoadingPump();
    if (map) {
        map->SetTerrainUpdateSuspended(std::max(0, map->IsTerrainUpdateSuspended() - 1));
        map->UpdateTerrainRect(0, 0, map->GetCellsX(), map->GetCellsY());
    }
    RunLoadingPump();
}
