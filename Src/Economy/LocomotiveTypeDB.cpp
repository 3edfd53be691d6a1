// Stand-in: the collection and its name search are final; no locomotive file is read yet, and the
// model names and availability rules come with the economy.
#include "Economy/LocomotiveTypeDB.h"

#include "Economy/RecordNames.h"

LocomotiveTypeDB* gptLocomotiveTypeDB = nullptr;

const char* LocomotiveType::GetModelName() const
{
    return nullptr;
}

int32_t LocomotiveType::IsAvailableTo(int32_t, int32_t) const
{
    return 0;
}

LocomotiveTypeDB::LocomotiveTypeDB() : flexarray(1, kRecordSize, 10, 5, 1, 0, 0) {}

int32_t LocomotiveTypeDB::FindIdByName(const char* name)
{
    return FindIdByRecordName<LocomotiveType>(*this, name);
}

void LocomotiveTypeDB::UpdateAvailability() {}
