// Station buildings against track: the offsets of a type's attachment points at a heading, and the
// snap of a station onto the nearest piece of track that can carry its platform.
#include "Economy/BuildingTypeDB.h"

#include "Rail/TrackDB.h"

#include <cmath>

namespace {

// Turns a building type's attachment point into the offset from that point to the building's
// centre, and uses this offset to fit a station onto track. Offsets are rotated through sine and
// cosine tables by whole degree, built once and shared by all calls. The snap undoes the offset to
// find the track under the attachment point, tests the run of pieces on both sides, then applies
// the offset again at the track's own heading. Callers add dx and subtract dy to get from track to
// building.
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kForwardShift = 0.9412f;
constexpr float kBackShift = 0.6878f;
constexpr float kSnapRadius = 0.724f;
// In radians, about 14 degrees.
constexpr float kSnapTurn = 0.25f;
constexpr float kSnapMove = 0.55f;

// The whole-degree tables of the engine, made the same way.
struct DegreeTables {
    float sine[360];
    float cosine[360];
    DegreeTables()
    {
        const float pi = 3.14159265358979f;
        for (int32_t i = 0; i < 360; ++i) {
            const float angle = float(i) * (1.0f / 180.0f) * pi;
            sine[i] = float(std::sin(angle));
            cosine[i] = float(std::cos(angle));
        }
    }
};

const DegreeTables& Tables()
{
    // Built on the first call and constant afterwards.
    static const DegreeTables tables;
    return tables;
}

// Cuts down to the whole degree rather than rounding: 1.0 rad is 57.3 degrees and gives 57, while
// -1.0 becomes 5.283 and gives 302.
int32_t WholeDegrees(float angle)
{
    // A NaN or infinite angle would reach the integer conversion as NaN, which has no defined
    // result.
    if (!std::isfinite(angle))
        return 0;
    float a = std::fmod(angle, kTwoPi);
    if (a < 0.0f)
        a += kTwoPi;
    const int32_t degrees = int32_t(a * (180.0f / kPi));
    // A tiny negative angle plus a full turn can round to 360 degrees; the remainder brings it
    // back to 0, inside the tables.
    return degrees < 0 ? 0 : degrees % 360;
}

// The angle between two headings the short way round, 0..pi.
float TurnBetween(float a, float b)
{
    // Headings 0.1 and 6.2 differ by 6.1, more than half a turn, so the result is about 0.18.
    float d = std::fmod(std::fabs(a - b), kTwoPi);
    return d > kPi ? kTwoPi - d : d;
}

// The piece belongs to no station or to this one.
bool FreeForStation(const TrackPiece& piece, int32_t station)
{
    return piece.station == -1 || piece.station == 0 || piece.station == station;
}

} // namespace

void BuildingTypeDB::RotateOffset(float u, float v, float angle, float& dx, float& dy)
{
    const int32_t degrees = WholeDegrees(angle);
    const float c = Tables().cosine[degrees], s = Tables().sine[degrees];
    // The minus signs reverse the vector: u, v leads from centre to attachment point, the result
    // from that point to the centre.
    dx = -(u * c - v * s);
    dy = -(u * s + v * c);
}

void BuildingTypeDB::GetStationOffset(int32_t typeId, float angle, float& dx, float& dy) const
{
    dx = dy = 0.0f;
    const BuildingType* type = GetType(typeId);
    if (!type)
        return;
    // Attachment points are stored in 48ths of a tile from the type's corner. With attachX 96 and
    // width 6, u is 2 - 3 = -1, so at heading 0 dx is 1.
    RotateOffset(float(type->attachX) / 48.0f - float(type->width) / 2.0f,
                 float(type->attachY) / 48.0f - float(type->depth) / 2.0f, angle, dx, dy);
}

void BuildingTypeDB::GetStationOffsetShifted(bool forward, int32_t typeId, float angle, float& dx, float& dy) const
{
    GetStationOffset(typeId, angle, dx, dy);
    const float c = std::cos(angle), s = std::sin(angle);
    if (forward) {
        dx += c * kForwardShift;
        dy += s * kForwardShift;
    } else {
        dx -= c * kBackShift;
        dy -= s * kBackShift;
    }
}

void BuildingTypeDB::GetAttachPointOffset(int32_t typeId, int32_t n, float angle, float& dx, float& dy) const
{
    dx = dy = 0.0f;
    const BuildingType* type = GetType(typeId);
    if (!type || n < 0 || n >= kBuildingAttachPoints)
        return;
    RotateOffset(float(type->attachPointX[n]) / 48.0f - float(type->width) / 2.0f,
                 float(type->attachPointY[n]) / 48.0f - float(type->depth) / 2.0f, angle, dx, dy);
}

bool BuildingTypeDB::SnapStationToTrack(int32_t station, int32_t typeId, float x, float y, float angle, float& outX,
                                        float& outY, float& outAngle, int32_t& outPiece)
{
    // Until a position is worked out, a refusal hands back the caller's own position and angle. A
    // refusal by the last test leaves the computed ones in place, so only the return value and
    // outPiece tell success.
    outPiece = -1;
    outX = x;
    outY = y;
    outAngle = angle;
    if (!gpdTrackDB || !GetType(typeId))
        return false;
    float dx = 0.0f, dy = 0.0f;
    GetStationOffset(typeId, angle, dx, dy);
    // No piece is left out: a station being moved finds its own platform again.
    const int32_t id = gpdTrackDB->FindPieceNear(x - dx, y + dy, 0, kSnapRadius, 0, 0, 0);
    const TrackPiece* piece = gpdTrackDB->GetPiece(id);
    if (!piece || piece->structureKind != kTrackPlain || !FreeForStation(*piece, station) || piece->branch != -1)
        return false;
    // Each side needs two further pieces that are free for this station, so the platform piece
    // sits in the middle of a run of five.
    for (int32_t end = 0; end < 2; ++end) {
        const TrackPiece* neighbour = gpdTrackDB->GetPiece(piece->GetEndNeighbour(end));
        if (!neighbour || neighbour->branch != -1 || !FreeForStation(*neighbour, station))
            return false;
        // The piece beyond the neighbour, away from this one.
        const int32_t joined = piece->JoinedEndOf(*neighbour);
        // The neighbour touches this piece at one end, so the run goes on at its other end.
        const int32_t beyondId = joined == 0 ? neighbour->end1 : joined == 1 ? neighbour->end0 : -1;
        const TrackPiece* beyond = gpdTrackDB->GetPiece(beyondId);
        if (!beyond || !FreeForStation(*beyond, station))
            return false;
        if (beyond->branch != -1) {
            const int32_t facing = neighbour->JoinedEndOf(*beyond);
            // A branch on the outer piece is allowed only when it leads away from the platform.
            if (beyond->branch == neighbour->id || facing == (beyond->IsBranchAtEnd0() ? 0 : 1))
                return false;
        }
    }
    // The building stands a quarter turn from its track, which leaves two opposite headings; the
    // one nearer the asked angle is taken. Track at 0.5 gives 2.071, and for an asked angle of 5.0
    // this turns to 5.212.
    float h = std::fmod(piece->GetHeading(true) - kPi / 2.0f, kPi);
    if (h < 0.0f)
        h += kPi;
    if (TurnBetween(h, angle) > kPi / 2.0f)
        h = std::fmod(h + kPi, kTwoPi);
    GetStationOffset(typeId, h, dx, dy);
    float cx = 0.0f, cy = 0.0f;
    piece->GetCenter(cx, cy);
    outX = cx + dx;
    outY = cy - dy;
    outAngle = h;
    const float moved = std::hypot(outX - x, outY - y);
    if (TurnBetween(h, angle) < kSnapTurn && moved <= kSnapMove) {
        outPiece = id;
        return true;
    }
    return false;
}
