// Stand-in: the collection is final; no model file is read yet and the mid-year step announces
// nothing.
#include "Economy/EngineTypeDB.h"

EngineTypeDB* gptEngineTypeDB = nullptr;

EngineTypeDB::EngineTypeDB() : flexarray(1, kRecordSize, 10, 5, 1, 0, 0) {}

void EngineTypeDB::MidYearStep() {}
