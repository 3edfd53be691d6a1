// The company block of a saved game with fuzzed bytes, read through a memory stream as the saved-game
// reader reads it. A block that loads holds companies whose ids fit the players' holdings and are
// their records', whose bonds, logos and names lie within their fields, whose every statistic,
// price and rating can be read, and which saves again; one that does not leaves no company.
#include "Economy/CompanyDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"

#include "Support/FuzzSupport.h"

#include <cstring>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("companies.sav", data, size);
    auto* companies = CreateObject<CompanyDB>();
    gpdCompanyDB = companies;
    const int32_t in = OpenStream("companies.sav", kStreamReadMemory, 0, 0);
    FUZZ_CHECK(in >= 0);
    const int32_t result = companies->Load(in, 0);
    CloseStream(in);
    if (result < 0) {
        FUZZ_CHECK(companies->Count() == 0);
    } else {
        FUZZ_CHECK(result <= int32_t(size));
        for (int32_t n = 0; n < companies->Count(); ++n) {
            const int32_t id = companies->IdAt(n, 0);
            Company* company = companies->GetCompany(id);
            FUZZ_CHECK(company && id >= 1 && id <= kMaxCompanyId && company->id == id);
            FUZZ_CHECK(company->bondCount >= 0 && company->bondCount <= kMaxBonds);
            FUZZ_CHECK(company->logo >= 0 && company->logo < kCompanyLogoCount);
            FUZZ_CHECK(std::memchr(company->name, 0, sizeof company->name) != nullptr);
            for (int32_t number = -1; number <= kStatLastDerived + 1; ++number) {
                for (int32_t year : {kYearCurrent, kYearLifetime, 0, -5})
                    company->GetStatistic(number, year);
            }
            company->ComputeSharePrice(1000, 0);
            company->GetCreditRating(1.0e6);
            company->GetMaxDividend();
            company->GetChairmanLevel();
            company->GetCostliestBondIndex();
        }
        CountFreeCompanyLogos();
        const int32_t out = OpenStream("again.sav", kStreamWriteMemory, 4096, 0);
        FUZZ_CHECK(out >= 0);
        companies->Save(out, 0);
        ReleaseMemoryFile(out);
    }
    gpdCompanyDB = nullptr;
    DestroyObject(companies);
    return 0;
}
