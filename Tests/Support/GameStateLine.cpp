/*
 * Builds one comparable line from live game state and picks single parts out of it again. The
 * collections are reduced to CRCs by running their own save code into memory, so a difference in
 * any saved byte shows. The readers find their parts by the words in the line, so a changed word
 * or space must be changed in both places.
 */
#include "Support/GameStateLine.h"

#include "Economy/BuildingDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Crc32.h"
#include "Engine/Core/FileStream.h"
#include "Network/MultiplayerSession.h"
#include "Rail/TrackDB.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// The CRC-32 of what a saving function writes into a memory stream.
uint32_t SavedCrc(const std::function<void(int32_t slot)>& save)
{
    // The checksum must be taken before the release, as it reads the slot's own buffer. A stream
    // that cannot be opened gives 0.
    const int32_t slot = OpenStream("state-crc.bin", kStreamWriteMemory, 4096, 0);
    if (slot < 0)
        return 0;
    save(slot);
    const FileSlot& s = gFileSlots[slot];
    const uint32_t crc = Crc32Buffer(s.buffer, int32_t(s.dataLength));
    ReleaseMemoryFile(slot);
    return crc;
}

} // namespace

std::string GameStateLine(const MultiplayerSession& session, bool withMapSave)
{
    std::string line = std::to_string(gptGameSession ? gptGameSession->block.minutes : -1);
    for (int32_t category = 1; category <= session.GetSyncCategoryCount(); ++category) {
        int32_t checksum = 0;
        const bool data = session.ComputeSyncChecksum(category, checksum);
        // A category 3 without data whose checksum stays 0 is written " 3:-0".
        line += " " + std::to_string(category) + ":" + (data ? "" : "-") + std::to_string(checksum);
    }
    // A line that ends here has no holdings or humans, so the readers answer with an empty string
    // and -1.
    if (!gpdCompanyDB || !gpdPlayerDB || !gptGameMap)
        return line + " no game";
    // The longest text put here is the track and building one: 58 characters when both counts take
    // 11.
    char crcs[96];
    std::snprintf(crcs, sizeof crcs, " companies %08x players %08x map ",
                  SavedCrc([](int32_t slot) { gpdCompanyDB->Save(slot, CompanyDB::kRecordSize); }),
                  SavedCrc([](int32_t slot) { gpdPlayerDB->Save(slot, PlayerDB::kRecordSize); }));
    line += crcs;
    if (withMapSave) {
        std::snprintf(crcs, sizeof crcs, "%08x", SavedCrc([](int32_t slot) { gptGameMap->Save(slot, ""); }));
        line += crcs;
    } else {
        line += "-";
    }
    if (gpdTrackDB && gpdBuildingDB) {
        std::snprintf(crcs, sizeof crcs, " track %d %08x buildings %d %08x", gpdTrackDB->Count(),
                      SavedCrc([](int32_t slot) { gpdTrackDB->Save(slot); }), gpdBuildingDB->Count(),
                      SavedCrc([](int32_t slot) { gpdBuildingDB->Save(slot); }));
        line += crcs;
    }
    line += " holdings";
    int32_t humans = 0;
    for (int32_t n = 0; n < gpdPlayerDB->Count(); ++n) {
        const Player* player = gpdPlayerDB->GetPlayer(gpdPlayerDB->IdAt(n, 0));
        if (!player)
            continue;
        // The bit is the player's position, not the id, and a missing player still uses up its
        // position: humans at 0 and 2 give 1 + 4 = 5.
        if (player->human)
            humans |= 1 << n;
        for (int32_t c = 0; c < gpdCompanyDB->Count(); ++c)
            line += " " + std::to_string(player->GetHolding(gpdCompanyDB->IdAt(c, 0)));
    }
    return line + " humans " + std::to_string(humans);
}

std::string HoldingsOfLine(const std::string& line)
{
    const size_t from = line.find(" holdings");
    const size_t to = line.find(" humans");
    return from == std::string::npos || to == std::string::npos ? "" : line.substr(from, to - from);
}

int32_t CountOfLine(const std::string& line, const char* word)
{
    const size_t at = line.find(" " + std::string(word) + " ");
    // The 2 stands for the spaces around the word: for "track" the number starts 7 characters
    // after the match, and atoi stops at the space behind it.
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + std::strlen(word) + 2);
}

int32_t HumansOfLine(const std::string& line)
{
    const size_t at = line.find(" humans ");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 8);
}
