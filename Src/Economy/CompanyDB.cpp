// The company collection. Stand-in: the finance ledger, territory access and the monthly and
// yearly steps do nothing until the economy is built.
#include "Economy/CompanyDB.h"

#include "Economy/PlayerDB.h"

CompanyDB* gpdCompanyDB = nullptr;

Player* Company::GetChairman() const
{
    return gpdPlayerDB && chairman > 0 ? gpdPlayerDB->GetPlayer(chairman) : nullptr;
}

void Company::AddToStatisticAndCash(int32_t, float, int32_t) {}

void Company::SetTerritoryAccess(int32_t, int32_t) {}

float Company::ComputeSharePrice(int32_t, int32_t)
{
    return 0.0f;
}

void Company::MonthStep() {}

void Company::MonthTick() {}

void Company::CloseYear() {}

void Company::YearTick() {}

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
        if (company && company->active && n-- == 0)
            return company;
    }
    return nullptr;
}
