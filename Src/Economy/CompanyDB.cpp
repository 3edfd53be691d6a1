// The company collection: active companies by position, founding into a new record, the logos in
// use and the saved block.
#include "Economy/CompanyDB.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"

#include <cstring>

// Keeps the company records and answers questions about them by walking positions: IdAt turns a
// position into an id, and GetCompany turns that into the record. Counting and indexing pass over
// inactive records, while logo use counts them too. A new record must get through Company::Init or
// it is taken out again, and a loaded collection must pass its checks as a whole before any
// company is fixed up.
CompanyDB* gpdCompanyDB = nullptr;

namespace {

// A saved company the rules can work with: its id fits the holdings, is its record's, its bonds,
// logo and name are within their fields.
const char* CheckLoadedCompany(const Company& company, int32_t recordId)
{
    if (recordId > kMaxCompanyId)
        return "company id above 31";
    if (company.id != recordId)
        return "company id not its record's";
    if (company.bondCount < 0 || company.bondCount > kMaxBonds)
        return "bond count outside 0..20";
    if (company.logo < 0 || company.logo >= kCompanyLogoCount)
        return "logo outside 0..35";
    // Without a zero byte inside the field, code that reads the name as text would run past it.
    if (!std::memchr(company.name, 0, sizeof company.name))
        return "company name without its end";
    return nullptr;
}

} // namespace

CompanyDB::CompanyDB() : flexarray(1, kRecordSize, 5, 5, 1, 0, 0) {}

int32_t CompanyDB::CountCompanies()
{
    int32_t count = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const Company* company = GetCompany(IdAt(n, 0));
        if (company && company->active)
            ++count;
    }
    return count;
}

Company* CompanyDB::GetNthCompany(int32_t n)
{
    for (int32_t position = 0; position < Count(); ++position) {
        Company* company = GetCompany(IdAt(position, 0));
        // n drops only at active companies, because the tests before it fail first for the others:
        // with active, inactive, active and n = 1, the third record is returned.
        if (company && company->active && n-- == 0)
            return company;
    }
    return nullptr;
}

int32_t CompanyDB::GetNthCompanyId(int32_t n)
{
    const Company* company = GetNthCompany(n);
    return company ? company->id : 0;
}

int32_t CompanyDB::GetCompanyIndex(int32_t id)
{
    // An id that is not found gives the same 0 as the first active company, so 0 alone does not
    // prove that the id exists.
    int32_t before = 0;
    for (int32_t position = 0; position < Count(); ++position) {
        const int32_t at = IdAt(position, 0);
        if (at == id)
            return before;
        const Company* company = GetCompany(at);
        if (company && company->active)
            ++before;
    }
    return 0;
}

int32_t CompanyDB::FoundCompany(int32_t chairmanId, int32_t logo, const char* name, int32_t capital)
{
    const int32_t id = AddRecord(nullptr, 0, 0, 0);
    Company* company = GetCompany(id);
    if (!company)
        return 0;
    // The id comes from adding the record, so the record has to exist before the limit can be
    // tested; a refusal removes it again.
    if (id > kMaxCompanyId || !company->Init(id, chairmanId, logo, name, capital)) {
        LogLine("No company founded: the id would pass 31", id);
        RemoveRecord(id);
        return 0;
    }
    return id;
}

int32_t CompanyDB::Save(int32_t slot, int32_t diskRecordSize)
{
    return SaveTagged(slot, diskRecordSize, {kSaveTagStart, kSaveTagRecords, kSaveTagEnd});
}

int32_t CompanyDB::Load(int32_t slot, int32_t diskRecordSize)
{
    const int32_t bytes =
        LoadTagged(slot, diskRecordSize, {kSaveTagStart, kSaveTagRecords, kSaveTagEnd});
    const char* fault = bytes >= 0 ? nullptr : "damaged company block";
    for (int32_t n = 0; !fault && n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        fault = CheckLoadedCompany(*GetCompany(id), id);
    }
    if (fault) {
        LogLine(fault);
        // One bad record empties the whole collection, so no partly checked company stays in use.
        ClearAll();
        return -1;
    }
    for (int32_t n = 0; n < Count(); ++n)
        GetCompany(IdAt(n, 0))->FixUpAfterLoad();
    return bytes;
}

void CompanyDB::RefreshComputerPlans()
{
    for (int32_t n = 0; n < Count(); ++n) {
        Company* company = GetCompany(IdAt(n, 0));
        if (company && company->active)
            company->RefreshStationPairs();
    }
}

namespace {

void MarkUsedLogos(bool (&used)[kCompanyLogoCount])
{
    if (!gpdCompanyDB)
        return;
    for (int32_t n = 0; n < gpdCompanyDB->Count(); ++n) {
        const Company* company = gpdCompanyDB->GetCompany(gpdCompanyDB->IdAt(n, 0));
        // The range test also passes over the -1 that Init sets while it picks a logo, which would
        // index before the array.
        if (company && company->logo >= 0 && company->logo < kCompanyLogoCount)
            used[company->logo] = true;
    }
}

} // namespace

int32_t CountFreeCompanyLogos()
{
    bool used[kCompanyLogoCount] = {};
    MarkUsedLogos(used);
    int32_t free = 0;
    for (bool inUse : used)
        free += inUse ? 0 : 1;
    return free;
}

int32_t FindFreeCompanyLogo(int32_t n)
{
    bool used[kCompanyLogoCount] = {};
    MarkUsedLogos(used);
    // With logos 0 and 1 in use and n = 2, logo 2 brings n to 1 and logo 3 brings it to 0, so 3 is
    // returned.
    for (int32_t logo = 0; logo < kCompanyLogoCount && n > 0; ++logo) {
        if (!used[logo] && --n == 0)
            return logo;
    }
    return 0;
}
