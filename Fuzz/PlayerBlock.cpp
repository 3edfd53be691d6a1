// The player block of a saved game with fuzzed bytes, read through a memory stream as the saved-game
// reader reads it. A block that loads holds players whose ids are their records', who chair no
// company the holdings cannot index, whose names and profiles end within their fields, whose wealth
// can be read, and which saves to a form that loads back to the same form; one that does not
// leaves no player.
#include "Economy/Company.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"

#include "Support/FuzzSupport.h"

#include <cstring>
#include <string>

FUZZ_TARGET_READS_FILES()

namespace {

std::string SavedForm(PlayerDB& players)
{
    const int32_t out = OpenStream("saved.sav", kStreamWriteMemory, 4096, 0);
    FUZZ_CHECK(out >= 0);
    players.Save(out, 0);
    const FileSlot& slot = gFileSlots[out];
    std::string bytes(reinterpret_cast<const char*>(slot.buffer), size_t(slot.dataLength));
    ReleaseMemoryFile(out);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("players.sav", data, size);
    auto* players = CreateObject<PlayerDB>();
    gpdPlayerDB = players;
    const int32_t in = OpenStream("players.sav", kStreamReadMemory, 0, 0);
    FUZZ_CHECK(in >= 0);
    const int32_t result = players->Load(in, 0);
    CloseStream(in);
    if (result < 0) {
        FUZZ_CHECK(players->Count() == 0);
    } else {
        FUZZ_CHECK(result <= int32_t(size));
        for (int32_t n = 0; n < players->Count(); ++n) {
            const int32_t id = players->IdAt(n, 0);
            Player* player = players->GetPlayer(id);
            FUZZ_CHECK(player && player->id == id);
            FUZZ_CHECK(player->chairedCompany >= 0 && player->chairedCompany <= kMaxCompanyId);
            FUZZ_CHECK(std::memchr(player->name, 0, sizeof player->name) != nullptr);
            FUZZ_CHECK(std::memchr(player->profile, 0, sizeof player->profile) != nullptr);
            player->GetMarginNetWorth(1);
            player->GetTenurePenalty();
            player->GetInfluenceFactor();
            player->OwnsAllShares(player->chairedCompany);
        }
        const std::string saved = SavedForm(*players);
        WriteFuzzFile("again.sav", saved);
        auto* again = CreateObject<PlayerDB>();
        const int32_t reread = OpenStream("again.sav", kStreamReadMemory, 0, 0);
        FUZZ_CHECK(reread >= 0 && again->Load(reread, 0) == int32_t(saved.size()));
        CloseStream(reread);
        FUZZ_CHECK(SavedForm(*again) == saved);
        DestroyObject(again);
    }
    gpdPlayerDB = nullptr;
    DestroyObject(players);
    return 0;
}
