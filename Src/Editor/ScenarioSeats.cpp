/*
 * Adds and removes the seats of a scenario header and steps their opponents, keeping the header's
 * totals, the opponent table's taken flags and the players in line with each other. Adding or
 * removing a seat ends in a recount. Stepping relies on the taken flags already matching the
 * header, which MarkSeatOpponentsTaken ensures by rebuilding them. The player collection may be
 * null; then only the header and the opponent table are touched.
 */
#include "Editor/ScenarioSeats.h"

#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "World/OpponentTable.h"

#include <algorithm>

namespace {

// A seat outside the header lands on the nearest end, so with 16 seats -1 becomes 0 and 20 becomes
// 15.
int32_t BoundedSeat(int32_t seat)
{
    return std::clamp(seat, 0, kHeaderSeatCount - 1);
}

// The player of the seat's id; players added until that id is reached, any other added on the way
// left inactive. Null when the collection gives no record of the id.
Player* PlayerForSeat(PlayerDB& players, int32_t seat, bool make)
{
    const int32_t id = seat + 1;
    if (Player* player = players.GetPlayer(id))
        return player;
    if (!make)
        return nullptr;
    // At most id + 1 records are added, and an id past the wanted one ends the search. If seat 2
    // needs id 3 and the collection hands out 1 and 2 first, those two are initialised and left
    // inactive.
    for (int32_t added = 0; added <= id; ++added) {
        const int32_t got = players.AddRecord(nullptr, 0, 0, 0);
        Player* player = players.GetPlayer(got);
        if (!player || got > id)
            return nullptr;
        if (got == id)
            return player;
        // Init comes first, so the inactive flag stands whatever Init stores there.
        player->Init(got, 0, nullptr, nullptr, 0);
        player->active = 0;
    }
    return nullptr;
}

// Overwrites only what identifies the opponent, so the player's active flag and holdings survive a
// change of opponent. A row the table lacks changes nothing.
void TakeOpponent(Player& player, int32_t row)
{
    const OpponentRow* opponent = GetOpponentRow(row);
    if (!opponent)
        return;
    player.opponentRow = uint8_t(row);
    CopyTextBounded(player.name, GetText(opponent->nameText), kPlayerNameLength);
    CopyTextBounded(player.profile, GetText(opponent->profileText), kPlayerProfileLength);
    player.creationValue = opponent->row;
}

} // namespace

int32_t SeatOpponent(const SGameHeaderSeat& seat)
{
    return seat.opponentRow < kOpponentRowCount ? seat.opponentRow : 0;
}

SeatCounts CountSeats(const SGameHeader& header)
{
    SeatCounts counts;
    for (const SGameHeaderSeat& seat : header.seats) {
        if (!IsSeatInUse(seat))
            continue;
        ++counts.inUse;
        const bool optional = seat.optional != 0, human = seat.humanAllowed != 0, computer = seat.computerAllowed != 0;
        // Each bool adds 0 or 1. A required seat for humans alone raises required, human and
        // humanOnly; an optional seat open to both raises only human and computer besides inUse.
        counts.required += !optional;
        counts.human += human;
        counts.humanOnly += human && !optional && !computer;
        counts.computer += computer;
        counts.computerOnly += computer && !optional && !human;
    }
    return counts;
}

SeatCounts StoreSeatCounts(SGameHeader& header)
{
    const SeatCounts counts = CountSeats(header);
    header.seatsInUse = counts.inUse;
    header.lobbyPlayerTotal = counts.required;
    // The field names differ from the counts they receive: humanPlayers holds the seats only a
    // human can fill, while supportedPlayers holds every seat that allows one. The opponent fields
    // follow the same split as minimum and maximum.
    header.humanPlayers = counts.humanOnly;
    header.supportedPlayers = counts.human;
    header.minimumOpponents = counts.computerOnly;
    header.maximumOpponents = counts.computer;
    return counts;
}

int32_t AddSeat(SGameHeader& header, PlayerDB* players)
{
    if (CountSeats(header).inUse >= kHeaderSeatCount)
        return -1;
    int32_t seat = 0;
    // The lowest gap is used first: with seats 0 to 5 in use and seat 3 removed, the next seat
    // added is 3 again.
    while (seat < kHeaderSeatCount && IsSeatInUse(header.seats[seat]))
        ++seat;
    if (seat == kHeaderSeatCount)
        return -1;
    SGameHeaderSeat& record = header.seats[seat];
    if (players) {
        // A player that already exists for the id is initialised again as well.
        if (Player* player = PlayerForSeat(*players, seat, true)) {
            const int32_t row = SeatOpponent(record);
            const OpponentRow* opponent = GetOpponentRow(row);
            player->Init(seat + 1, opponent->row, GetText(opponent->nameText), GetText(opponent->profileText), row);
        }
    }
    // Set before the recount. Being optional and open to both, the seat raises the human and
    // computer counts but not the required one.
    record.optional = 1;
    record.humanAllowed = 1;
    record.computerAllowed = 1;
    StoreSeatCounts(header);
    return seat;
}

void RemoveSeat(SGameHeader& header, PlayerDB* players, int32_t seat)
{
    SGameHeaderSeat& record = header.seats[BoundedSeat(seat)];
    // The row is released while the record still names it; clearing opponentRow first would leave
    // it marked as taken.
    if (OpponentRow* opponent = GetOpponentRow(SeatOpponent(record)); opponent && SeatOpponent(record) != 0)
        opponent->taken = 0;
    record.opponentRow = 0;
    record.optional = 0;
    record.humanAllowed = 0;
    record.computerAllowed = 0;
    record.startCash = kFreeSeatCash;
    // No player is made here just to be emptied.
    if (Player* player = players ? PlayerForSeat(*players, BoundedSeat(seat), false) : nullptr) {
        player->active = 0;
        for (int32_t company = 0; company < kHoldingSlots; ++company)
            player->SetHolding(company, 0);
    }
    StoreSeatCounts(header);
}

int32_t StepSeatOpponent(SGameHeader& header, PlayerDB* players, int32_t seat, int32_t step)
{
    SGameHeaderSeat& record = header.seats[BoundedSeat(seat)];
    int32_t row = SeatOpponent(record);
    // The seat's own row is let go before the search, or it would stay marked after the seat has
    // moved on.
    if (row != 0)
        GetOpponentRow(row)->taken = 0;
    // Only the sign counts: 5 moves one row forward, and so does 0.
    step = step < 0 ? -1 : 1;
    for (int32_t steps = 0; steps < kMaxOpponentSteps; ++steps) {
        // Adding the row count keeps the remainder from going negative: of 41 rows, a step of -1
        // from row 0 gives 40. Row 0 is not marked by this code, so the search can stop there when
        // the other rows are taken.
        row = (row + step + kOpponentRowCount) % kOpponentRowCount;
        if (GetOpponentRow(row)->taken != 1)
            break;
    }
    // Row 0 stays free for every seat.
    if (row != 0)
        GetOpponentRow(row)->taken = 1;
    record.opponentRow = uint8_t(row);
    if (Player* player = players ? PlayerForSeat(*players, BoundedSeat(seat), false) : nullptr)
        TakeOpponent(*player, row);
    return row;
}

void MarkSeatOpponentsTaken(const SGameHeader& header)
{
    // Cleared first, so rows marked for an earlier header or a removed seat do not stay taken.
    ClearOpponentRowsTaken();
    for (const SGameHeaderSeat& seat : header.seats)
        if (IsSeatInUse(seat) && SeatOpponent(seat) != 0)
            GetOpponentRow(SeatOpponent(seat))->taken = 1;
}

void AllowOpponentGroup(SGameHeader& header, int32_t group)
{
    // Starts at 1, leaving the flag of the empty opponent as it was; CountAllowedOpponents skips
    // that row too.
    for (int32_t row = 1; row < kOpponentRowCount; ++row)
        header.opponentsAllowed[row] = GetOpponentRow(row)->group == group ? 1 : 0;
}

int32_t CountAllowedOpponents(const SGameHeader& header)
{
    int32_t allowed = 0;
    for (int32_t row = 1; row < kOpponentRowCount; ++row)
        allowed += header.opponentsAllowed[row] != 0;
    return allowed;
}
