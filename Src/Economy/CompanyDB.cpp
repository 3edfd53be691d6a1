// Stand-in for the company database: there are no companies yet. The economy replaces it.
#include "Economy/CompanyDB.h"

CompanyDB* gpdCompanyDB = nullptr;

int32_t CompanyDB::CountCompanies() const
{
    return 0;
}
