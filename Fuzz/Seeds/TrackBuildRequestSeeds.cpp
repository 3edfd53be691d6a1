/*
 * Fills one track request, copies it with one or two fields changed, and turns each copy into a
 * seed holding the struct's raw bytes. The final seed loses its last byte, so its size no longer
 * matches the record.
 */
#include "Rail/TrackBuildRequest.h"
#include "Seeds.h"

#include <cstring>

namespace {

std::string Bytes(const TrackBuildRequestRecord& r)
{
    // The bytes are taken as they lie in memory, so changing the struct's layout changes every
    // seed.
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

TrackBuildRequestRecord Valid()
{
    // Empty braces zero the fields not set below.
    TrackBuildRequestRecord r = {};
    r.laying = 1;
    r.style = 1;
    r.bridgeReadiness = 2;
    r.tunnelReadiness = 2;
    r.overpasses = 1;
    r.company = 1;
    r.startPiece = 12;
    r.startX = 5.0f;
    r.startY = 3.0f;
    r.pointerX = 20.0f;
    r.pointerY = 9.5f;
    r.eye[0] = 1000.0f;
    r.eye[1] = 800.0f;
    r.eye[2] = 900.0f;
    return r;
}

} // namespace

SeedSet TrackBuildRequestSeeds()
{
    TrackBuildRequestRecord doubleWood = Valid();
    doubleWood.style = 4;
    doubleWood.bridgeKind = 3;
    TrackBuildRequestRecord badKind = Valid();
    badKind.bridgeKind = 7;
    TrackBuildRequestRecord offMap = Valid();
    offMap.pointerX = -3.0f;
    const std::string valid = Bytes(Valid());
    return {
        {"single", valid},
        {"double_wood", Bytes(doubleWood)},
        {"bad_kind", Bytes(badKind)},
        {"off_map", Bytes(offMap)},
        {"short", valid.substr(0, valid.size() - 1)},
    };
}
