// The saved blocks of the companies (tags 25001..25003) and the players (21001..21003): records
// round-trip byte for byte, and damaged blocks are refused whole.
#include "Economy/CompanyDB.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/FileStream.h"
#include "World/GameSession.h"

#include "Support/DebugLogCapture.h"
#include "Support/SessionFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The tests save a collection through a memory stream into the fixture's folder, take the file as
// a string, and load it, intact or altered, into a collection of their own. Loading into a
// separate CompanyDB or PlayerDB leaves the global one untouched for comparison. The damage tests
// find a record by its first bytes, overwrite a few bytes in a copy of the block and expect -1 and
// an empty collection. The stream must be closed before the file is read.
template <typename Collection>
std::string SaveBlock(SessionFixture& fixture, Collection& collection)
{
    const int32_t out = OpenStream("block.sav", kStreamWriteMemory, 4096, 1);
    collection.Save(out, 0);
    CloseStream(out);
    return fixture.Folder().Read("block.sav");
}

// Returns the result of Load: the number of bytes read, or -1 for a refused block. The bytes go
// through a real file in the fixture's folder, so the load opens it by name as it would a saved
// game.
template <typename Collection>
int32_t LoadBlock(SessionFixture& fixture, Collection& collection, const std::string& bytes)
{
    fixture.Folder().Write("load.sav", bytes);
    const int32_t in = OpenStream("load.sav", kStreamReadMemory, 0, 1);
    const int32_t result = collection.Load(in, 0);
    CloseStream(in);
    return result;
}

// Copies the four bytes out because an offset in the block need not be aligned for an int32_t.
int32_t TagAt(const std::string& bytes, size_t offset)
{
    int32_t tag = 0;
    std::memcpy(&tag, bytes.data() + offset, 4);
    return tag;
}

// The offset in the block of the record whose first bytes are these.
size_t RecordOffset(const std::string& bytes, const void* record, size_t prefix)
{
    // The string is built with an explicit length, so zero bytes inside the prefix are compared
    // too. If the record is not found the result is npos, which callers check before adding
    // offsets to it.
    return bytes.find(std::string(static_cast<const char*>(record), prefix));
}

// The block is taken by value, so the caller's saved bytes stay intact for the next case. The
// offset plus the size must stay within the block.
std::string WithBytes(std::string bytes, size_t offset, const void* data, size_t size)
{
    std::memcpy(bytes.data() + offset, data, size);
    return bytes;
}

class CompanyBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.SetDate(1873, 5, 3);
        // The chairman must exist first, because the company is founded with that player's id.
        const int32_t chairman = fixture.CreatePlayer(1, 250000.0);
        first = fixture.FoundCompany(chairman, 1000000, "Saved Lines");
        second = fixture.FoundCompany(0, 3000000, "Second Saved");
        Company& company = *gpdCompanyDB->GetCompany(first);
        company.IssueBond(200000, 10, 1, 0.0f);
        company.AddToStatisticAndCash(kStatFreightRevenue, 12345.5f, 1);
        // The value 0.1 has no exact binary form, so a detour through float would change it and
        // fail the comparison.
        company.ledger[kStatOtherIncome][7] = 0.1;
        company.shareValue = 77.125;
        company.SetTerritoryAccess(4, 0);
        gpdPlayerDB->GetPlayer(chairman)->SetHolding(first, 3000);
        gpdPlayerDB->GetPlayer(chairman)->history[3][1] = 1.0e7;
        fixture.CreatePlayer(0, 5.5);
    }

    SessionFixture fixture;
    int32_t first = 0;
    int32_t second = 0;
};

TEST_F(CompanyBlockTest, CompaniesRoundTripByteForByte)
{
    const std::string saved = SaveBlock(fixture, *gpdCompanyDB);
    EXPECT_EQ(TagAt(saved, 0), 25001);
    // The block ends with two tags in a row, four bytes each, hence the offsets 8 and 4 from the
    // end.
    EXPECT_EQ(TagAt(saved, saved.size() - 8), 25002);
    EXPECT_EQ(TagAt(saved, saved.size() - 4), 25003);
    std::vector<uint8_t> before(sizeof(Company));
    std::memcpy(before.data(), gpdCompanyDB->GetCompany(first), sizeof(Company));

    // Loading goes into a second collection, while the saved companies stay alive in the global
    // one.
    CompanyDB loaded;
    EXPECT_EQ(LoadBlock(fixture, loaded, saved), int32_t(saved.size()));
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(std::memcmp(loaded.GetCompany(first), before.data(), sizeof(Company)), 0);
    // The unary plus makes a temporary copy of the member, since EXPECT_EQ takes its arguments by
    // reference.
    EXPECT_EQ(+loaded.GetCompany(first)->ledger[kStatOtherIncome][7], 0.1);
    EXPECT_EQ(+loaded.GetCompany(first)->shareValue, 77.125);
    EXPECT_STREQ(loaded.GetCompany(second)->name, "Second Saved");
    // Saving the loaded collection must give the same bytes, which also covers the second
    // company's whole record.
    EXPECT_EQ(SaveBlock(fixture, loaded), saved);
}

TEST_F(CompanyBlockTest, PlayersRoundTripByteForByte)
{
    const std::string saved = SaveBlock(fixture, *gpdPlayerDB);
    // The city block uses the same three tag values, so the tags alone do not tell the two kinds
    // of block apart.
    EXPECT_EQ(TagAt(saved, 0), 21001);
    EXPECT_EQ(TagAt(saved, saved.size() - 8), 21002);
    EXPECT_EQ(TagAt(saved, saved.size() - 4), 21003);
    PlayerDB loaded;
    EXPECT_EQ(LoadBlock(fixture, loaded, saved), int32_t(saved.size()));
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(std::memcmp(loaded.GetPlayer(1), gpdPlayerDB->GetPlayer(1), sizeof(Player)), 0);
    EXPECT_EQ(loaded.GetPlayer(1)->GetHolding(first), 3000);
    EXPECT_EQ(+loaded.GetPlayer(2)->cash, 5.5);
    EXPECT_EQ(SaveBlock(fixture, loaded), saved);
}

// One case of damage: four bytes of an otherwise good record are overwritten with the value.
struct CompanyDamage {
    const char* name;
    size_t offset; // in the record; SIZE_MAX: a tag of the block
    int32_t value;
};

TEST_F(CompanyBlockTest, DamagedCompanyBlocksAreRefusedWhole)
{
    const std::string saved = SaveBlock(fixture, *gpdCompanyDB);
    const Company& company = *gpdCompanyDB->GetCompany(first);
    // The record lies in the block as it lies in memory, so its first 55 bytes serve as the search
    // key.
    const size_t record = RecordOffset(saved, &company, 55);
    ASSERT_NE(record, std::string::npos);
    const CompanyDamage damages[] = {
        {"idNotTheRecords", offsetof(Company, id), 40},
        {"negativeBondCount", offsetof(Company, bondCount), -1},
        {"tooManyBonds", offsetof(Company, bondCount), 21},
        {"logoBeyondTheBag", offsetof(Company, logo), 36},
        {"negativeLogo", offsetof(Company, logo), -1},
    };
    // The log capture and the collection are new for each case, so no earlier refusal can make a
    // later one pass.
    for (const CompanyDamage& damage : damages) {
        DebugLogCapture log;
        CompanyDB loaded;
        const std::string bytes = WithBytes(saved, record + damage.offset, &damage.value, 4);
        EXPECT_EQ(LoadBlock(fixture, loaded, bytes), -1) << damage.name;
        EXPECT_EQ(loaded.Count(), 0) << damage.name;
        EXPECT_FALSE(log.Text().empty()) << damage.name;
    }
    // The 51 characters contain no zero, so the stored name has no end inside the bytes written.
    const std::string unterminated(51, 'x');
    CompanyDB loaded;
    EXPECT_EQ(LoadBlock(fixture, loaded, WithBytes(saved, record + offsetof(Company, name), unterminated.data(), 51)), -1);
    for (size_t tag : {size_t(0), saved.size() - 8, saved.size() - 4}) {
        const int32_t wrong = 14001;
        EXPECT_EQ(LoadBlock(fixture, loaded, WithBytes(saved, tag, &wrong, 4)), -1) << tag;
        EXPECT_EQ(loaded.Count(), 0);
    }
    // Losing three bytes damages only the closing tag, while half a block ends much earlier.
    EXPECT_EQ(LoadBlock(fixture, loaded, saved.substr(0, saved.size() - 3)), -1);
    EXPECT_EQ(LoadBlock(fixture, loaded, saved.substr(0, saved.size() / 2)), -1);
    // The same collection has refused several blocks by now and must still accept the good one.
    EXPECT_EQ(LoadBlock(fixture, loaded, saved), int32_t(saved.size()));
}

// Holdings are kept by company id, so a block with an id above kMaxCompanyId is refused as a
// whole, not trimmed.
TEST_F(CompanyBlockTest, ABlockWithACompanyIdPastTheHoldingsIsRefused)
{
    CompanyDB many;
    for (int32_t id = 1; id <= kMaxCompanyId + 1; ++id) {
        ASSERT_EQ(many.AddRecord(nullptr, 0, 0, 0), id);
        Company* company = many.GetCompany(id);
        // Clearing the record leaves the too high id as the one thing to refuse. The id is written
        // afterwards, because the memset wipes it and the load compares it with the record's
        // number.
        std::memset(static_cast<void*>(company), 0, sizeof *company);
        company->id = id;
    }
    const std::string saved = SaveBlock(fixture, many);
    CompanyDB loaded;
    EXPECT_EQ(LoadBlock(fixture, loaded, saved), -1);
    // Without the last company the same collection saves a block that loads, so the limit itself
    // is still allowed.
    many.RemoveRecord(kMaxCompanyId + 1);
    EXPECT_GT(LoadBlock(fixture, loaded, SaveBlock(fixture, many)), 0);
    EXPECT_EQ(loaded.Count(), kMaxCompanyId);
}

// Both odd values are accepted and corrected: the stamp goes from 99 to 0, and the founding year
// 1500 becomes the start year of the session.
TEST_F(CompanyBlockTest, LoadingFixesTheFoundingTimeAndThePairStamps)
{
    Company& company = *gpdCompanyDB->GetCompany(first);
    company.lastPairRebuild = 99;
    company.foundingDate.year = 1500;
    const std::string saved = SaveBlock(fixture, *gpdCompanyDB);
    CompanyDB loaded;
    ASSERT_GT(LoadBlock(fixture, loaded, saved), 0);
    EXPECT_EQ(+loaded.GetCompany(first)->lastPairRebuild, 0);
    EXPECT_EQ(+loaded.GetCompany(first)->foundingDate.year, +fixture.Session().GetStartDate().year);
}

TEST_F(CompanyBlockTest, DamagedPlayerBlocksAreRefusedWhole)
{
    const std::string saved = SaveBlock(fixture, *gpdPlayerDB);
    const Player& player = *gpdPlayerDB->GetPlayer(1);
    const size_t record = RecordOffset(saved, &player, 40);
    ASSERT_NE(record, std::string::npos);
    struct Damage {
        const char* name;
        size_t offset;
        int32_t value;
    };
    // The first case breaks the match between the id and its record; the other two name a chaired
    // company above and below the valid ids.
    for (const Damage& damage : {Damage{"idNotTheRecords", offsetof(Player, id), 9},
                                 Damage{"chairsAnIdPastTheHoldings", offsetof(Player, chairedCompany), 32},
                                 Damage{"chairsANegativeId", offsetof(Player, chairedCompany), -3}}) {
        PlayerDB loaded;
        EXPECT_EQ(LoadBlock(fixture, loaded, WithBytes(saved, record + damage.offset, &damage.value, 4)), -1)
            << damage.name;
        EXPECT_EQ(loaded.Count(), 0) << damage.name;
    }
    // Neither text holds a terminating zero, so each runs through its field without an end.
    const std::string longName(31, 'n');
    const std::string longProfile(301, 'p');
    PlayerDB loaded;
    EXPECT_EQ(LoadBlock(fixture, loaded, WithBytes(saved, record + offsetof(Player, name), longName.data(), 31)), -1);
    EXPECT_EQ(LoadBlock(fixture, loaded, WithBytes(saved, record + offsetof(Player, profile), longProfile.data(), 301)),
              -1);
    // This is the opening tag of a company block, so a block of the wrong kind is refused at its
    // first four bytes.
    const int32_t wrong = 25001;
    EXPECT_EQ(LoadBlock(fixture, loaded, WithBytes(saved, 0, &wrong, 4)), -1);
    EXPECT_EQ(LoadBlock(fixture, loaded, saved.substr(0, saved.size() - 1)), -1);
    EXPECT_EQ(loaded.Count(), 0);
}

} // namespace
