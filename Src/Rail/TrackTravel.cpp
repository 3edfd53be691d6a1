// Travel along the track: a position (piece, offset from end 0, direction) moved by a distance
// from piece to piece, and the piece a train takes after a switch.
#include "Rail/TrackPiece.h"

#include "Economy/CompanyDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Rail/CarDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrainDB.h"

namespace {

constexpr int32_t kElectricPower = 2;

const RailCar* FindCar(int32_t id)
{
    if (!gpdCarDB || id == -1 || gpdCarDB->GetLength(id) != CarDB::kRecordSize)
        return nullptr;
    return static_cast<const RailCar*>(gpdCarDB->GetById(id));
}

bool IsElectricTrain(const Train& train)
{
    const LocomotiveType* type = gptLocomotiveTypeDB ? gptLocomotiveTypeDB->GetType(train.GetLocomotiveTypeId()) : nullptr;
    return type && type->powerKind == kElectricPower;
}

// The piece a car's train takes after the switch `piece`, left through end 1 or end 0, or -1 to
// keep the neighbour there.
int32_t ChooseAtSwitch(TrackPiece& piece, bool leavingEnd1, int32_t carId, bool head)
{
    const int32_t next = leavingEnd1 ? piece.end1 : piece.end0;
    const int32_t other = leavingEnd1 ? piece.end0 : piece.end1;
    const RailCar* car = FindCar(carId);
    const Train* train = car && gpdTrainDB ? gpdTrainDB->GetTrain(car->GetTrainId()) : nullptr;
    const int32_t current = train ? train->GetCurrentTargetPiece(nullptr, false) : -1;
    if (head)
        return piece.NextPieceForTrain(current, car ? car->GetFollowCar(0) : -1, next, train, false, nullptr);
    // Behind the head: toward the previous stop's target, the other end's neighbour by default.
    const int32_t previous = train ? train->GetPreviousTargetPiece() : -1;
    int32_t answer = piece.NextPieceForTrain(previous, car ? car->GetFollowCar(1) : -1, other, train, false, nullptr);
    if (current == previous && answer != -1 && (answer == piece.end0 || answer == piece.end1)) {
        const int32_t swapped = answer == piece.end0 ? piece.end1 : piece.end0;
        if (swapped != -1)
            answer = swapped;
    }
    return answer;
}

} // namespace

int32_t TrackPiece::AdvanceAlong(float offset, float distance, float& x, float& y, float& offsetResult,
                                 int32_t& direction, int32_t* crossed, float* walked, int32_t carId, bool head)
{
    TrackPiece* piece = this;
    int32_t heading = direction;
    float d = distance;
    for (;;) {
        const float g = heading == 1 ? TrackGeometry::kPieceSide - offset : offset;
        // Reaching end 1 exactly passes on; reaching offset 0 exactly stays.
        if (heading == 1 ? d < g : d <= g) {
            offset = heading == 1 ? offset + d : offset - d;
            break;
        }
        // A distance that no longer shrinks (not finite, or beyond float precision) never ends.
        if (g > 0.0f && !(d - g < d))
            return -1;
        d -= g;
        if (walked)
            *walked += g;
        int32_t nextId = heading == 1 ? piece->end1 : piece->end0;
        const TrackPiece* next = nextId == -1 ? nullptr : FindTrackPiece(nextId);
        if (!next || next->buildState != kTrackCommitted)
            return -1;
        if (carId != -1 && piece->IsLineEnd() && piece->branch != -1) {
            const int32_t chosen = ChooseAtSwitch(*piece, heading == 1, carId, head);
            if (chosen != -1) {
                nextId = chosen;
                next = FindTrackPiece(nextId);
                if (!next || next->buildState != kTrackCommitted)
                    return -1;
            }
        }
        TrackPiece* entered = FindTrackPiece(nextId);
        const bool atEnd0 = entered->end0 == piece->id || (entered->branch == piece->id && entered->IsBranchAtEnd0());
        offset = atEnd0 ? 0.0f : TrackGeometry::kPieceSide;
        heading = atEnd0 ? 1 : 0;
        if (crossed)
            ++*crossed;
        piece = entered;
    }
    offsetResult = offset;
    direction = heading;
    piece->GetPointAlong(offset, x, y);
    if (walked)
        *walked += d;
    return piece->id;
}

int32_t TrackPiece::NextPieceForTrain(int32_t target, int32_t followCar, int32_t defaultNext, const Train* train,
                                      bool allowUncommitted, uint32_t* cost)
{
    // Following a car: stay with the line the car stands on.
    const RailCar* car = followCar == -1 ? nullptr : FindCar(followCar);
    const TrackPiece* carPiece = car ? FindTrackPiece(car->GetPieceId()) : nullptr;
    if (carPiece && carPiece->line != -1) {
        const int32_t line = carPiece->line;
        const bool branchOnSide = branch != -1 && (defaultNext == end0) == IsBranchAtEnd0();
        const TrackPiece* branchPiece = branchOnSide ? FindTrackPiece(branch) : nullptr;
        if (branchPiece && branchPiece->line == line)
            return branch;
        const TrackPiece* defaultPiece = defaultNext == -1 ? nullptr : FindTrackPiece(defaultNext);
        if (defaultPiece && defaultPiece->line == line)
            return -1;
    }
    if (target == -1 || !gpdTrackLineDB)
        return -1;
    const Company* company = train && gpdCompanyDB ? gpdCompanyDB->GetCompany(train->ownerCompany) : nullptr;
    RouteCost found = kNoRoute;
    const int32_t next = gpdTrackLineDB->FindNextPieceToward(id, target, found, train && IsElectricTrain(*train),
                                                             company, nullptr, allowUncommitted);
    if (cost)
        *cost = found;
    return next == -1 || next == id ? -1 : next;
}
