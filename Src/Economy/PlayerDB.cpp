// The player collection: active players by position and the saved block.
#include "Economy/PlayerDB.h"

#include "Economy/Company.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"

#include <cstring>

// Finds, counts, saves and reloads the players held in one flexarray, which FindPlayer reaches
// through this global pointer. Counting and indexing walk the collection by position and skip
// records whose active flag is clear. Loading reads the whole tagged block first and checks the
// records afterwards, so one bad record costs the entire collection.
PlayerDB* gpdPlayerDB = nullptr;

namespace {

const char* CheckLoadedPlayer(const Player& player, int32_t recordId)
{
    if (player.id != recordId)
        return "player id not its record's";
    if (player.chairedCompany < 0 || player.chairedCompany > kMaxCompanyId)
        return "chaired company outside 0..31";
    // A text that fills its array without a zero byte would let a C string read run on into the
    // fields behind it.
    if (!std::memchr(player.name, 0, sizeof player.name) || !std::memchr(player.profile, 0, sizeof player.profile))
        return "player name or profile without its end";
    return nullptr;
}

} // namespace

Player* FindPlayer(int32_t id)
{
    return gpdPlayerDB ? gpdPlayerDB->GetPlayer(id) : nullptr;
}

PlayerDB::PlayerDB() : flexarray(1, kRecordSize, 4, 2, 0, 0, 0) {}

int32_t PlayerDB::CountPlayers()
{
    int32_t count = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const Player* player = GetPlayer(IdAt(n, 0));
        if (player && player->active)
            ++count;
    }
    return count;
}

Player* PlayerDB::GetNthPlayer(int32_t n)
{
    for (int32_t position = 0; position < Count(); ++position) {
        Player* player = GetPlayer(IdAt(position, 0));
        // The n-- is reached only for an active player, so with n = 1 the first active record
        // lowers it to 0 and the second is returned.
        if (player && player->active && n-- == 0)
            return player;
    }
    return nullptr;
}

int32_t PlayerDB::GetNthPlayerId(int32_t n)
{
    const Player* player = GetNthPlayer(n);
    return player ? player->id : 0;
}

int32_t PlayerDB::GetPlayerIndex(int32_t id)
{
    int32_t before = 0;
    for (int32_t position = 0; position < Count(); ++position) {
        const int32_t at = IdAt(position, 0);
        // The id is compared before the active test, so an inactive player also gets the number of
        // active ones before it.
        if (at == id)
            return before;
        const Player* player = GetPlayer(at);
        if (player && player->active)
            ++before;
    }
    return 0;
}

int32_t PlayerDB::Save(int32_t slot, int32_t diskRecordSize)
{
    return SaveTagged(slot, diskRecordSize, {kSaveTagStart, kSaveTagRecords, kSaveTagEnd});
}

int32_t PlayerDB::Load(int32_t slot, int32_t diskRecordSize)
{
    const int32_t bytes =
        LoadTagged(slot, diskRecordSize, {kSaveTagStart, kSaveTagRecords, kSaveTagEnd});
    const char* fault = bytes >= 0 ? nullptr : "damaged player block";
    for (int32_t n = 0; !fault && n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        fault = CheckLoadedPlayer(*GetPlayer(id), id);
    }
    if (fault) {
        LogLine(fault);
        // The records are already in the collection when the checks run, so a failure has to
        // remove them before anyone can look them up.
        ClearAll();
        return -1;
    }
    return bytes;
}
