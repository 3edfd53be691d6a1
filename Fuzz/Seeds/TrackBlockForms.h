#pragma once
// The older forms of the track block that the seeds of the track and line targets write.

#include <cstdint>
#include <string>

class TrackDB;

// The saved game's version word, then the bytes: the input form of the track targets.
std::string Versioned(int32_t version, const std::string& block);

// The block of version 9524 and older, from a block of the database: no special index after each
// piece's object count.
std::string TrackBlockWithoutSpecialIndexes(TrackDB& db, std::string block);
