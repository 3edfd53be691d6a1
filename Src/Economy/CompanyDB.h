#pragma once
// The companies (gpdCompanyDB): inline 30,340-byte `Company` records, initial capacity 5, growth 5,
// one sorted order. Records are never removed in play: a dissolved or merged company stays as an
// inactive record, and counting and indexing look at the active ones only, in collection order.
//
// Saved block: int32 tag 25001, the collection as flexarray::Save writes it, tag 25002 (nothing
// per record), tag 25003.

#include "Economy/Company.h"
#include "Engine/Core/FlexArray.h"

#include <cstdint>

class CompanyDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = int32_t(sizeof(Company));
    static constexpr int32_t kSaveTagStart = 25001;
    static constexpr int32_t kSaveTagRecords = 25002;
    static constexpr int32_t kSaveTagEnd = 25003;

    CompanyDB();

    Company* GetCompany(int32_t id) const { return static_cast<Company*>(GetById(id)); }
    // Active companies: their number, the n-th (0-based) or null, its id (0 none), and the number
    // of active companies before the id (0 when the id is not found).
    int32_t CountCompanies();
    Company* GetNthCompany(int32_t n);
    int32_t GetNthCompanyId(int32_t n);
    int32_t GetCompanyIndex(int32_t id);

    // Adds a record and founds the company in it (Company::Init); its id, or 0 when the id would
    // pass the 31 that the players' holdings can index (nothing is added then).
    int32_t FoundCompany(int32_t chairmanId, int32_t logo, const char* name, int32_t capital);

    // The saved block; Load gives the bytes read, or -1 for a damaged block (the collection is
    // then empty): a wrong tag, a company id above 31 or not its record's, a bond count outside
    // 0..20, a logo outside 0..35 or a name without its terminator.
    int32_t Save(int32_t slot, int32_t diskRecordSize);
    int32_t Load(int32_t slot, int32_t diskRecordSize);

    // The computer players' station-pair tables of every active company, after a load and when
    // the stations change.
    void RefreshComputerPlans();
};

extern CompanyDB* gpdCompanyDB;

// Logos no company record uses (active or not), and the n-th of them (1-based), 0 when fewer.
int32_t CountFreeCompanyLogos();
int32_t FindFreeCompanyLogo(int32_t n);
