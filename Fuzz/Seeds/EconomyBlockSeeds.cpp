// Seeds of the company and player blocks of a saved game, written by the game's own writers: two
// founded companies with a bond and bookings, two players with holdings long and short, an empty
// block, and the damaged forms the tests refuse.
#include "Seeds/Seeds.h"

#include "Economy/CompanyDB.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"

#include <cstring>

namespace {

// The collections filled as a game fills them; the game's globals point at them meanwhile.
class EconomyRecords {
public:
    // The fixed random seed keeps the saved bytes from changing with whatever ran before. Both
    // globals are set before the first player is added, and players come before companies because
    // FoundCompany takes the founder's id.
    EconomyRecords()
    {
        SetSyncRandomSeed(7);
        players = CreateObject<PlayerDB>();
        companies = CreateObject<CompanyDB>();
        gpdPlayerDB = players;
        gpdCompanyDB = companies;
        const int32_t founder = AddPlayer("Founder", "A player of the seeds", 3);
        const int32_t trader = AddPlayer("", "", 7);
        const int32_t lines = companies->FoundCompany(founder, 4, "Seed Lines", 1000000);
        const int32_t rivals = companies->FoundCompany(0, 9, "Seed Rivals", 3000000);
        Company* company = companies->GetCompany(lines);
        company->IssueBond(200000, 10, 1, 0.06f);
        company->AddToStatisticAndCash(kStatFreightRevenue, 5000.5f, 1);
        players->GetPlayer(founder)->SetHolding(lines, 4000);
        players->GetPlayer(trader)->SetHolding(lines, 2000);
        // A negative holding is a short position, so the saved players cover both signs.
        players->GetPlayer(trader)->SetHolding(rivals, -1000);
    }
    // Clears the globals before destroying what they point at. The saved strings are copies and
    // stay valid afterwards.
    ~EconomyRecords()
    {
        gpdCompanyDB = nullptr;
        gpdPlayerDB = nullptr;
        DestroyObject(companies);
        DestroyObject(players);
    }
    // The object owns both collections through plain pointers; a copy would destroy them a second
    // time.
    EconomyRecords(const EconomyRecords&) = delete;
    EconomyRecords& operator=(const EconomyRecords&) = delete;

    CompanyDB* companies = nullptr;
    PlayerDB* players = nullptr;

private:
    // Adds a record without initial data, then lets Init fill it under the id the collection gave
    // out. That id is what the holdings and the founding of a company refer to.
    int32_t AddPlayer(const char* name, const char* profile, int32_t row)
    {
        const int32_t id = players->AddRecord(nullptr, 0, 0, 0);
        players->GetPlayer(id)->Init(id, 0, name, profile, row);
        return id;
    }
};

// Where the record that starts with these bytes lies in the block.
size_t RecordAt(const std::string& block, const void* record, size_t prefix)
{
    // Compares only the first prefix bytes of the live record, so later fields may differ between
    // memory and block. When nothing matches the result is 0, and the callers' offsets then count
    // from the start of the block.
    const size_t at = block.find(std::string(static_cast<const char*>(record), prefix));
    return at == std::string::npos ? 0 : at;
}

// Works on its own copy, so the good block stays intact for the next form. A range that would pass
// the end leaves the bytes unchanged.
std::string WithText(std::string bytes, size_t offset, char fill, size_t count)
{
    if (offset + count <= bytes.size())
        std::memset(bytes.data() + offset, fill, count);
    return bytes;
}

} // namespace

// Saves the filled companies once and derives each damaged form from that block, one field at a
// time. RecordAt locates company 1, and offsetof then leads to the field, so the edits follow the
// structure's layout.
SeedSet CompanyBlockSeeds()
{
    EconomyRecords records;
    const std::string good = WrittenThroughStream([&records](int32_t slot) { records.companies->Save(slot, 0); });
    // This collection is a local one with nothing added, so the empty block does not depend on the
    // filled records.
    const std::string empty = WrittenThroughStream([](int32_t slot) {
        CompanyDB none;
        none.Save(slot, 0);
    });
    const size_t record = RecordAt(good, records.companies->GetCompany(1), 55);
    // The first tag is the block's first four bytes and the last tag its final four. Filling the
    // whole name with 'x' removes its ending zero.
    return {
        {"two-companies", good},
        {"none", empty},
        {"damaged-first-tag", WithInt(good, 0, 25003)},
        {"damaged-last-tag", WithInt(good, good.size() - 4, 0)},
        {"damaged-id", WithInt(good, record + offsetof(Company, id), 40)},
        {"damaged-bond-count", WithInt(good, record + offsetof(Company, bondCount), 21)},
        {"damaged-logo", WithInt(good, record + offsetof(Company, logo), 36)},
        {"damaged-name", WithText(good, record + offsetof(Company, name), 'x', sizeof(Company::name))},
        {"damaged-truncated", Truncated(good, good.size() - 9)},
    };
}

// Works like CompanyBlockSeeds on a fresh set of records, with player 1 located by its first 40
// bytes.
SeedSet PlayerBlockSeeds()
{
    EconomyRecords records;
    const std::string good = WrittenThroughStream([&records](int32_t slot) { records.players->Save(slot, 0); });
    const size_t record = RecordAt(good, records.players->GetPlayer(1), 40);
    return {
        {"two-players", good},
        {"damaged-first-tag", WithInt(good, 0, 21003)},
        {"damaged-chaired-company", WithInt(good, record + offsetof(Player, chairedCompany), 32)},
        {"damaged-name", WithText(good, record + offsetof(Player, name), 'n', sizeof(Player::name))},
        {"damaged-truncated", Truncated(good, good.size() - 5)},
    };
}
