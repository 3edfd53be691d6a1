#pragma once
// Stand-ins for the saved forms of the databases whose own blocks are not there yet: each writes
// the saved form of an empty collection of the database's layout and, on loading, checks that such
// a form is there and drops what it holds.

#include <cstdint>

class flexarray;

bool SaveStandInCollection(int32_t slot, const flexarray* like);
bool LoadStandInCollection(int32_t slot, const flexarray* like);
