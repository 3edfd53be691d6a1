// A rail car on the track: moving along it behind the car ahead, parking and reappearing, its
// marks on the pieces, and its place and heading from the two truck points.
#include "Rail/CarDB.h"

#include "Rail/TrackDB.h"
#include "Rail/TrackPiece.h"
#include "Rail/TrackPieceSection.h"
#include "Rail/TrainDB.h"
#include "World/WorldMap.h"

#include <cmath>

namespace {

// Works out where a car stands after a step and sets its model there. In Move a car with none
// ahead walks the given distance, while a car behind is measured back from the one ahead, so cars
// must be moved from head to tail. SetPiece then shifts the occupancy marks, and PlaceFromBogies
// uses the finished piece, offset and direction to place and turn the model. When a car on the
// track can no longer follow, it and the cars behind it are hidden until they can be set behind a
// visible car again.
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
// A quarter of a piece. The two directions shift to opposite sides, so the tracks lie 0.181 apart.
constexpr float kSideShift = 0.0905f;
constexpr float kPerSide = 2.7624f;   // 1 / 0.362
constexpr float kPerHalfSide = 5.5249f; // 1 / 0.181
constexpr float kRideHeight = 0.75f;

TrackPiece* Piece(int32_t id)
{
    return gpdTrackDB ? gpdTrackDB->GetPiece(id) : nullptr;
}

// A position on the track.
struct TrackSpot {
    int32_t piece = -1;
    float offset = 0.0f;
    int32_t direction = 1;
    float x = 0.0f, y = 0.0f;
};

// Walks from the spot along its direction (backward: against it, the direction kept as it was
// facing); false when the way ends.
bool Walk(TrackSpot& spot, float distance, bool backward, int32_t carId, bool head, int32_t* crossed)
{
    TrackPiece* start = Piece(spot.piece);
    if (!start)
        return false;
    // A backward walk runs with the direction flipped and flips the result back: a spot facing 1
    // walks with 0, and if AdvanceAlong leaves 1, it now faces 0. A failed walk leaves the spot as
    // it was.
    int32_t dir = backward ? 1 - spot.direction : spot.direction;
    float x = 0.0f, y = 0.0f, offset = 0.0f;
    const int32_t reached = start->AdvanceAlong(spot.offset, distance, x, y, offset, dir, crossed, nullptr, carId, head);
    if (reached == -1)
        return false;
    spot.piece = reached;
    spot.offset = offset;
    spot.direction = backward ? 1 - dir : dir;
    spot.x = x;
    spot.y = y;
    return true;
}

float Unwrap(float angle, float near)
{
    // Whole turns bring the angle within half a turn of near, so the two can be compared or
    // averaged: 6.0 near 0.1 becomes about -0.28.
    while (angle - near > kPi)
        angle -= kTwoPi;
    while (near - angle > kPi)
        angle += kTwoPi;
    return angle;
}

float HeightAt(const TrackPiece& piece, float offset)
{
    // The section takes a share of the piece, so offset 0.181 is passed as 0.5.
    const TrackPieceSection* live = piece.Live();
    return live ? live->GetHeightAlong(offset * kPerSide) : piece.GetRailHeight();
}

// The piece joined at the given end (0 or 1) of the piece, the branch where it stands there.
const TrackPiece* JoinedAt(const TrackPiece& piece, int32_t end)
{
    const int32_t id = piece.GetEndNeighbour(end);
    if (id != -1)
        return Piece(id);
    if (piece.branch != -1 && piece.IsBranchAtEnd0() == (end == 0))
        return Piece(piece.branch);
    return nullptr;
}

// The heading along a piece toward end 1, or toward end 0 (half a turn further, not wrapped).
float HeadingAlong(const TrackPiece& piece, bool towardEnd1, const TrackPiece* known, float knownHeading)
{
    const float forward = &piece == known ? knownHeading : piece.GetHeading(true);
    return towardEnd1 ? forward : forward + kPi;
}

// The truck's heading: its piece's heading along its direction, blended toward the piece joined
// at the nearer end (half and half at the joint, its own alone at the middle). `known` is a piece
// whose heading toward end 1 is already at hand.
float TruckHeading(const TrackSpot& spot, const TrackPiece* known, float knownHeading)
{
    const TrackPiece* piece = Piece(spot.piece);
    if (!piece)
        return 0.0f;
    const float own = HeadingAlong(*piece, spot.direction == 1, known, knownHeading);
    const int32_t nearEnd = spot.offset < TrackGeometry::kHalfSide ? 0 : 1;
    const TrackPiece* joined = JoinedAt(*piece, nearEnd);
    if (!joined)
        return own;
    // The joined piece's heading along the same way of travel: of its two, the one nearer our own.
    const float forward = Unwrap(HeadingAlong(*joined, true, known, knownHeading), own);
    const float other = Unwrap(forward + kPi, own);
    // Where two pieces meet at like ends, the neighbour's forward heading points against the
    // travel: with our own at 0 and forward at half a turn, other is 0 and is taken.
    const float blend = std::fabs(forward - own) <= std::fabs(other - own) ? forward : other;
    const float s = nearEnd == 0 ? spot.offset : TrackGeometry::kPieceSide - spot.offset;
    // s runs from 0 at the joint to 0.181 at the middle; at 0.0905 the truck's own heading weighs
    // 0.75. Both sides weigh half at the joint, so the heading does not jump there.
    const float weight = s * kPerHalfSide * 0.5f + 0.5f;
    return weight * own + (1.0f - weight) * blend;
}

} // namespace

bool RailCar::IsParked() const
{
    RailVehicleModel* object = GetModel();
    return object && object->IsHidden();
}

void RailCar::MarkPieces(int32_t pieceId, int32_t dir)
{
    TrackPiece* p = Piece(pieceId);
    if (!p)
        return;
    const bool first = dir == 1;
    p->SetOccupant(train, id, first);
    for (int32_t end = 0; end < 2; ++end) {
        TrackPiece* next = const_cast<TrackPiece*>(JoinedAt(*p, end));
        if (!next)
            continue;
        const int32_t joinedEnd = next->JoinedEndOf(*p);
        const bool nextEnd0 = joinedEnd == 0 || (joinedEnd == 2 && next->IsBranchAtEnd0());
        // Joined end 1 to end 0 (or 0 to 1) keeps the direction; end to the same end turns it.
        const bool sameRound = (end == 1) == nextEnd0;
        // For a car bound for end 1 that meets the neighbour's end 0, the same slot is marked; if
        // it meets the neighbour's end 1, travel is reversed there and the other slot is marked.
        const bool slot = sameRound ? first : !first;
        if (next->GetOccupantValue(slot) == -1)
            next->SetOccupant(train, id, slot);
    }
}

void RailCar::UnmarkPieces()
{
    // Works on the piece the car has now, so it must run before piece changes. All three links are
    // released, whichever of them MarkPieces chose.
    TrackPiece* p = Piece(piece);
    if (!p)
        return;
    p->ReleaseOccupant(train, id);
    for (int32_t neighbour : {p->end0, p->end1, p->branch})
        if (TrackPiece* next = Piece(neighbour))
            next->ReleaseOccupant(train, id);
}

void RailCar::SetPiece(int32_t newPiece, float newOffset)
{
    // The old marks are found through piece, so they go before it is overwritten. The new ones use
    // direction, which the caller must have set.
    UnmarkPieces();
    MarkPieces(newPiece, direction);
    if (newPiece != piece) {
        piece = newPiece;
        if (TrackPiece* p = Piece(newPiece)) {
            p->AddTraffic();
            p->SetTravelledMark(true);
        }
    }
    offset = newOffset;
}

int32_t RailCar::FollowCarAhead()
{
    const RailCar* ahead = GetPreviousCar();
    if (!ahead)
        return piece;
    TrackSpot spot{ahead->piece, ahead->offset, ahead->direction, 0.0f, 0.0f};
    // Centres stand half of both lengths apart: cars of 0.4 and 0.6 are 0.5 apart along the track.
    // On failure the car is unchanged.
    if (ahead->piece == -1 || !Walk(spot, (GetLength() + ahead->GetLength()) * 0.5f, true, id, false, nullptr))
        return -1;
    direction = spot.direction;
    SetPiece(spot.piece, spot.offset);
    x = spot.x;
    y = spot.y;
    return piece;
}

void RailCar::ParkTrainCars()
{
    // The cars behind keep their piece and offset. This car's own marks must already be gone,
    // which Move sees to with SetPiece.
    for (RailCar* behind = GetNextCar(); behind; behind = behind->GetNextCar()) {
        behind->UnmarkPieces();
        if (RailVehicleModel* object = behind->GetModel())
            object->Hide();
        if (behind->nextCar == id)
            break;
    }
    if (Train* owner = GetTrain())
        if (TrackPiece* tail = Piece(owner->tailPiece))
            tail->ReleaseOccupant(owner->id, -3);
    if (RailVehicleModel* object = GetModel())
        object->Hide();
}

int32_t RailCar::Move(float distance, int32_t& outReport, int32_t& outPieces, int32_t target)
{
    // Returns 1 when the car was placed, and 0 when it was not; outReport is then left unwritten.
    outPieces = 0;
    RailCar* ahead = GetPreviousCar();
    RailVehicleModel* object = GetModel();
    if (!object)
        return 0;
    TrackSpot spot;
    if (IsParked()) {
        if (!ahead || ahead->IsParked() || ahead->piece == -1)
            return 0;
        spot = {ahead->piece, ahead->offset, ahead->direction, 0.0f, 0.0f};
        if (!Walk(spot, (GetLength() + ahead->GetLength()) * 0.5f, true, id, false, nullptr))
            return 0;
        direction = spot.direction;
        // PlaceFromBogies leaves a hidden model alone, so the model is shown before the placing
        // below.
        object->Show();
        outReport = ahead->report;
    } else if (piece != -1 && !ahead) {
        spot = {piece, offset, direction, x, y};
        const float half = GetLength() * 0.5f;
        int32_t crossed = 0;
        (void)target;
        // Back half a length, on by the distance, on by half again: a net step of distance. Only
        // the middle walk counts, so crossed follows the car's rear end. The walks use a copy, so
        // a failure leaves the car untouched.
        if (!Walk(spot, half, true, id, true, nullptr) || !Walk(spot, distance, false, id, true, &crossed) ||
            !Walk(spot, half, false, id, true, nullptr))
            return 0;
        direction = spot.direction;
        report = crossed;
        outReport = crossed;
        outPieces = crossed;
    } else if (piece != -1) {
        if (FollowCarAhead() == -1) {
            // Takes off this car's own marks, as ParkTrainCars unmarks only the cars behind. The
            // next Move finds the car parked.
            SetPiece(-1, offset);
            ParkTrainCars();
            return 0;
        }
        outReport = ahead->report;
        PlaceFromBogies(outReport);
        return 1;
    } else {
        if (!ahead) {
            if (Train* owner = GetTrain())
                owner->Reroute();
            return 0;
        }
        if (FollowCarAhead() == -1)
            return 0;
        outReport = ahead->report;
        PlaceFromBogies(outReport);
        return 1;
    }
    x = spot.x;
    y = spot.y;
    SetPiece(spot.piece, spot.offset);
    PlaceFromBogies(outReport);
    return 1;
}

void RailCar::PlaceFromBogies(int32_t reportPieces)
{
    RailVehicleModel* object = GetModel();
    const TrackPiece* own = Piece(piece);
    if (!object || object->IsHidden() || !own)
        return;
    constexpr float kPerUnit = 1.0f / 92.0f;
    const float h = object->GetTrackPoint(0) * kPerUnit;
    const float l = object->GetTrackPoint(1) * kPerUnit;
    TrackSpot front{piece, offset, direction, x, y};
    TrackSpot rear = front;
    const bool haveFront = Walk(front, h, false, id, false, nullptr);
    const bool haveRear = Walk(rear, l, true, id, false, nullptr);

    // Without track points (or with none found) the car's own point stands, pitch 0.
    float px = x, py = y;
    const float span = h + l;
    if (haveFront && haveRear && span > 0.0f) {
        // The body sits on the straight line between the trucks: with h 0.3 and l 0.1, a quarter
        // of the way from rear to front.
        const float t = l / span;
        px = rear.x + (front.x - rear.x) * t;
        py = rear.y + (front.y - rear.y) * t;
    }
    const float forwardHeading = own->GetHeading(true);
    const float heading = direction == 1 ? forwardHeading : own->GetHeading(false);
    float shift = 0.0f;
    // Double track has the full shift throughout. On a transition it shrinks from 0.0905 at offset
    // 0 to nothing at end 1.
    if (own->style == kTrackStyleDouble)
        shift = kSideShift;
    else if (own->style == kTrackStyleTransition)
        shift = kSideShift * (TrackGeometry::kPieceSide - offset) * kPerSide;
    if (shift != 0.0f) {
        // Sideways to the way of travel, onto the track of the car's direction.
        float x0, y0, x1, y1;
        own->GetEnd0Centre(x0, y0);
        own->GetEnd1Centre(x1, y1);
        // On a piece running toward larger x, direction 1 moves the car toward smaller y and
        // direction 0 toward larger y.
        const float sign = direction == 1 ? 1.0f : -1.0f;
        const float length = std::hypot(x1 - x0, y1 - y0);
        if (length > 0.0f) {
            px += (y1 - y0) / length * sign * shift;
            py -= (x1 - x0) / length * sign * shift;
        }
    }
    const float height = HeightAt(*own, offset) + kRideHeight;

    if (haveFront && haveRear) {
        const float frontHeading = TruckHeading(front, own, forwardHeading);
        const float rearHeading = Unwrap(TruckHeading(rear, own, forwardHeading), frontHeading);
        const float gap = std::fabs(frontHeading - rearHeading);
        // Headings about half a turn apart cannot be averaged: 0 and 3.1 would set the body nearly
        // crosswise at 1.55, so the front truck's heading is used.
        const float yaw = gap > 2.8916f && gap < 3.3916f ? frontHeading : (frontHeading + rearHeading) * 0.5f;
        float pitch = 0.0f;
        if (span > 0.0f) {
            const TrackPiece* fp = Piece(front.piece);
            const TrackPiece* rp = Piece(rear.piece);
            const float rise = (fp ? HeightAt(*fp, front.offset) : 0.0f) - (rp ? HeightAt(*rp, rear.offset) : 0.0f);
            // Dividing by 92 brings the rise to span's unit: 9.2 over a span of 0.5 is a slope of
            // 0.2, a pitch of about 0.197.
            pitch = std::atan2(rise / 92.0f / span, 1.0f);
        }
        object->PlaceAtTile(px, py, height);
        object->SetBodyRotation(pitch, yaw, 0.0f);
        // Truck yaws are relative to the body: headings of 0.2 and 0.1 give a body yaw of 0.15 and
        // trucks at 0.05 and -0.05.
        if (object->GetPartCount() >= 2)
            object->SetTruckYaw(1, frontHeading - yaw);
        if (object->GetPartCount() > 2)
            object->SetTruckYaw(2, rearHeading - yaw);
        object->TurnWheels(float(reportPieces));
        return;
    }
    // Reached when a truck point could not be found, as near the end of a line. The car then lies
    // level on its own point, unless that is outside the map.
    const bool inside = !gptGameMap || (px >= 0.0f && py >= 0.0f && px < float(gptGameMap->GetCellsX()) &&
                                        py < float(gptGameMap->GetCellsY()));
    if (inside) {
        object->PlaceAtTile(px, py, height);
        object->SetBodyRotation(0.0f, heading, 0.0f);
    }
}

int32_t RailCar::CountPiecesTo(int32_t pieceId, int32_t n) const
{
    // The first step leaves by the end the car faces, later ones by following the end links
    // onward. On piece 10 facing 11 and then 12, asking for 12 gives 2, or -1 when n is 1. The
    // car's own piece is not compared at the start.
    const TrackPiece* p = Piece(piece);
    int32_t cameFrom = -1;
    for (int32_t step = 0; p && step < n; ++step) {
        int32_t next = -1;
        if (step == 0)
            next = p->GetEndNeighbour(direction);
        else
            next = p->end0 == cameFrom ? p->end1 : p->end0;
        if (next == -1)
            return -1;
        cameFrom = p->id;
        p = Piece(next);
        if (p && p->id == pieceId)
            return step + 1;
    }
    return -1;
}
