// The new-game choices and their reset values. The setup never holds the company choice back (a
// stand-in until the setup screen chooses so).
#include "World/GameSetup.h"

#include "Engine/Core/Random.h"
#include "World/GameHeader.h"
#include "World/GameHost.h"
#include "World/OpponentTable.h"

// Holds the game's single setup pointer and turns scenario headers into playable choices.
// CopyFromScenario takes a valid header's values into the setup and then calls AssignOpponents,
// which writes the chosen rows back into that header. Row 0 in a header seat means no opponent has
// been chosen yet, and the opponent table's taken marks keep the draw from picking a row twice.
GameSetup* gptGameSetup = nullptr;
int32_t gbCampaignFinished = 0;

void GameSetup::Reset()
{
    // Must come first: it also wipes the campaign results and file names, and the setters below
    // write into the cleared record.
    std::memset(bytes, 0, sizeof bytes);
    SetStartYear(1830);
    SetHumanPlayers(1);
    SetDifficulty(1);
    Write<int32_t>(131, GetFreeRandom(0, 32767));
    SetSeatValue(0, 1);
    SetNewGame(1);
}

int32_t GameSetup::FindFirstOpenScenario() const
{
    for (int32_t position = 0; position < kSeatCount; ++position)
        if (CampaignResults()[position] < 2)
            return position;
    return kSeatCount;
}

int32_t GameSetup::HoldsCompanyChoiceBack() const
{
    return 0;
}

namespace {

// The number of seats a header uses, bounded to the seats there are.
int32_t SeatsInUse(const SGameHeader& header)
{
    return header.seatsInUse < 0 ? 0 : (header.seatsInUse > kHeaderSeatCount ? kHeaderSeatCount : header.seatsInUse);
}

constexpr int32_t kLastOpponentRow = kOpponentRowCount - 1;

} // namespace

void GameSetup::AssignOpponents(SGameHeader& header) const
{
    if (GetGameHost().IsEditorMode())
        return;
    ClearOpponentRowsTaken();
    const int32_t n = SeatsInUse(header);
    for (int32_t seat = 0; seat < n; ++seat)
        if (OpponentRow* row = GetOpponentRow(header.seats[seat].opponentRow))
            if (header.seats[seat].opponentRow != 0)
                row->taken = 1;
    int32_t allowed = 0;
    for (int32_t row = 1; row <= kLastOpponentRow; ++row)
        allowed += header.opponentsAllowed[row] ? 1 : 0;
    // Opens forbidden rows from the lowest up until there is one for each seat in use.
    for (int32_t row = 1; row <= kLastOpponentRow && allowed < n; ++row) {
        if (!header.opponentsAllowed[row]) {
            header.opponentsAllowed[row] = 1;
            ++allowed;
        }
    }
    for (int32_t seat = 0; seat < n; ++seat) {
        SGameHeaderSeat& s = header.seats[seat];
        if (s.opponentRow != 0)
            continue;
        int32_t r = GetSeededRandom(GetSeed(), 1, allowed > 0 ? allowed : 1);
        int32_t row = 0;
        int32_t chosen = 0;
        for (int32_t step = 0; step < 500; ++step) {
            row = row % kLastOpponentRow + 1;
            const OpponentRow* table = GetOpponentRow(row);
            // The order matters: r counts down only on eligible rows, so r = 3 picks the third one
            // met, wrapping past the table's end. From step 200 on, rows the header forbids count
            // too.
            if (!table->taken && (header.opponentsAllowed[row] || step >= 200) && --r <= 0) {
                chosen = row;
                break;
            }
        }
        // With no row found in 500 steps the seat number decides: seat 2 gets row 12.
        if (!chosen)
            chosen = seat + 10;
        s.opponentRow = uint8_t(chosen);
        --allowed;
        if (OpponentRow* table = GetOpponentRow(chosen))
            table->taken = 1;
    }
}

void GameSetup::CopyFromScenario(SGameHeader& header, bool multiplayer)
{
    // An invalid header leaves both the setup and the header untouched.
    if (!header.valid)
        return;
    if (!multiplayer) {
        SetStartYear(header.startYear & 0xFFFF);
        SetHumanPlayers(header.humanPlayers);
        SetComputerOpponents(header.minimumOpponents);
    }
    SetCampaign(header.campaignScenario);
    AssignOpponents(header);
}
