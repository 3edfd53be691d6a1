#pragma once
// The players (gpdPlayerDB): inline 3,243-byte `Player` records, initial capacity 4, growth 2, no
// sorted order. Counting and indexing look at the active records only, in collection order.
//
// Saved block: int32 tag 21001, the collection as flexarray::Save writes it, tag 21002, tag 21003.

#include "Economy/Player.h"
#include "Engine/Core/FlexArray.h"

#include <cstdint>

class PlayerDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = int32_t(sizeof(Player));
    static constexpr int32_t kSaveTagStart = 21001;
    static constexpr int32_t kSaveTagRecords = 21002;
    static constexpr int32_t kSaveTagEnd = 21003;

    PlayerDB();

    Player* GetPlayer(int32_t id) const { return static_cast<Player*>(GetById(id)); }
    // Active players: their number, the n-th (0-based) or null, its id (0 none), and the number of
    // active players before the id (0 when the id is not found).
    int32_t CountPlayers();
    Player* GetNthPlayer(int32_t n);
    int32_t GetNthPlayerId(int32_t n);
    int32_t GetPlayerIndex(int32_t id);

    // The saved block; Load gives the bytes read, or -1 for a damaged block (the collection is
    // then empty): a wrong tag, a player id not its record's, a chaired company above 31 or a name
    // or profile without its terminator.
    int32_t Save(int32_t slot, int32_t diskRecordSize);
    int32_t Load(int32_t slot, int32_t diskRecordSize);
};

extern PlayerDB* gpdPlayerDB;
