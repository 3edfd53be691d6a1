#pragma once
// The companies of the running game.

#include <cstdint>

class CompanyDB {
public:
    // The number of active companies.
    int32_t CountCompanies() const;
};

extern CompanyDB* gpdCompanyDB;
