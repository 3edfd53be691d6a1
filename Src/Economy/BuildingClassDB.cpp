// Stand-in: the collection and its name search are final; no class file is read yet, and the
// derived data, availability and port classes come with the economy.
#include "Economy/BuildingClassDB.h"

#include "Economy/RecordNames.h"

BuildingClassDB* gptBuildingClassDB = nullptr;

BuildingClassDB::BuildingClassDB() : flexarray(1, kRecordSize, 10, 5, 1, 0, 0) {}

int32_t BuildingClassDB::FindIdByName(const char* name)
{
    return FindIdByRecordName<BuildingClass>(*this, name);
}

void BuildingClassDB::RefreshAllClasses() {}

int32_t BuildingClassDB::UpdateAvailability()
{
    return Count();
}

int32_t BuildingClassDB::RebuildPortClasses()
{
    return 0;
}
