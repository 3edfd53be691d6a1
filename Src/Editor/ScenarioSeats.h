#pragma once
// The scenario's player seats as the editor changes them: which of the 16 seats exist, the
// opponent in each (stepped over the rows other seats have taken), the counts the new-game setup
// and the lobby read, and the opponents a new game may choose. Seat s has the player of id s + 1.

#include "World/GameHeader.h"

#include <cstdint>

class PlayerDB;

// The five counts of the header, over the seats in use wherever they stand.
struct SeatCounts {
    int32_t inUse = 0;
    int32_t required = 0;      // seats that are not optional (the lobby's player total)
    int32_t human = 0;         // humans allowed
    int32_t humanOnly = 0;     // humans allowed, not optional, no computer
    int32_t computer = 0;      // computers allowed
    int32_t computerOnly = 0;  // computers allowed, not optional, no human
};

constexpr uint32_t kFreeSeatCash = 100000;
constexpr int32_t kMaxOpponentSteps = 2000;

// The opponent row of the seat, 0 (the empty opponent) for a row the table lacks.
int32_t SeatOpponent(const SGameHeaderSeat& seat);

SeatCounts CountSeats(const SGameHeader& header);
// Counts the seats and stores the counts (and the number of seats in use) in the header.
SeatCounts StoreSeatCounts(SGameHeader& header);

// The first free seat becomes a seat in use, open to humans and computers and optional, with the
// player of its id made (or made anew) for its opponent; the seat, or -1 when all 16 are in use.
int32_t AddSeat(SGameHeader& header, PlayerDB* players);
// The seat becomes free: its opponent let go, the player of its id inactive and without shares.
void RemoveSeat(SGameHeader& header, PlayerDB* players, int32_t seat);
// Steps the seat's opponent by -1 or +1 over the rows other seats have taken (row 0, the empty
// opponent, is never taken); the player of the seat takes the opponent's name, text and portrait.
// The new row.
int32_t StepSeatOpponent(SGameHeader& header, PlayerDB* players, int32_t seat, int32_t step);
// The opponent table's taken flags become those of the seats in use.
void MarkSeatOpponentsTaken(const SGameHeader& header);

// The header's allowed flag of every opponent 1..40 becomes whether its group is the one given.
void AllowOpponentGroup(SGameHeader& header, int32_t group);
int32_t CountAllowedOpponents(const SGameHeader& header);
