// Bridges of a run: the span ahead found over water or low ground, the deck set by the kind's
// clearance, sections on every second piece (towers on every tenth of a suspension bridge) and
// the end models once the far bank is reached.
#include "Rail/TrackDB.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Rail/TrackStructureGround.h"
#include "Rail/TrackStructureModels.h"

#include <cmath>

using namespace TrackStructures;
using TrackLaying::Distance;
using TrackLaying::Squared;

namespace {

constexpr float kStep = 0.362f;
// The square of half a step (0.181 * 0.181), because the walk compares squared distances.
constexpr float kSnap = 0.032761f;
// Four steps of the walk; the longest plain span below is twenty.
constexpr float kShortestSpan = 1.448f;
constexpr float kLongestPlainSpan = 7.24f;
// A walk ends at the look-ahead point; this bounds it on a damaged heading all the same.
constexpr int32_t kSpanStepLimit = 4096;

// Rounds the last digit of the count down to even and adds 12, so a count of 24 gives 4 and role
// 16. The call in ContinueBridge passes even counts ending in 6 or less, which keeps the result to
// 12, 14, 16 or 18.
uint8_t SuspensionCapRole(int32_t count)
{
    const int32_t c = count % 10;
    return uint8_t(12 + (c / 2) * 2);
}

} // namespace

// Steps from the start along the heading until dry ground at least as high as the start is met,
// and gives its distance as the span. Failing that, the first dry point below lowGround after
// water or shore serves instead. On level ground the first step already ends the walk at 0.362,
// too short, and the answer is false. highestGround stays unwritten when the map or territory
// tests refuse.
bool TrackDB::FindBridgeSpan(float x, float y, float heading, float aheadX, float aheadY, int32_t companyId,
                             float lowGround, float& highestGround, bool& crossesWater, float& spanLength) const
{
    crossesWater = false;
    spanLength = 0.0f;
    const TrackPoint start = {x, y};
    const TrackPoint ahead = {aheadX, aheadY};
    if (!IsOnMap(x, y) || !IsOnMap(aheadX, aheadY))
        return false;
    if (gptGameMap) {
        // Only the territories of the two ends count, and only when they differ; an unknown
        // company is not held to them.
        const int32_t here = gptGameMap->GetTerritoryIdAt(x, y), there = gptGameMap->GetTerritoryIdAt(aheadX, aheadY);
        const Company* company = FindCompany(companyId);
        if (here != there && company && (!company->CanBuildInTerritory(here) || !company->CanBuildInTerritory(there)))
            return false;
    }
    const float startGround = GroundAt(start);
    highestGround = startGround;
    bool wet = false, haveFallback = false;
    float fallbackHighest = 0.0f, fallbackLength = 0.0f;
    const bool riversAllowed = GameYear() >= kFirstRiverBridgeYear;
    TrackPoint p = start;
    float distance = Squared(p, ahead);
    for (int32_t i = 0; i < kSpanStepLimit; ++i) {
        TrackPoint next = Along(p, heading, kStep);
        const float nextDistance = Squared(next, ahead);
        // The distance stops shrinking once the look-ahead point is passed. After the snap below
        // puts the walk exactly on that point, the next step leads away and ends it here.
        if (nextDistance >= distance)
            break;
        if (nextDistance < kSnap)
            next = ahead;
        p = next;
        distance = nextDistance;
        if (!IsOnMap(p.x, p.y))
            return false;
        const float h = GroundAt(p);
        highestGround = std::fmax(highestGround, h);
        const bool water = IsWater(p);
        crossesWater = crossesWater || water;
        if (water || TrackLaying::IsOnWaterOrShore(p)) {
            wet = true;
            continue;
        }
        // Remembered but not taken yet, since a bank as high as the start may still follow. The
        // highest ground is kept as of this point, so that hills beyond it do not raise the
        // result.
        if (wet && !haveFallback && h < lowGround) {
            haveFallback = true;
            fallbackHighest = highestGround;
            fallbackLength = Distance(start, p);
        }
        if (h >= startGround) {
            if (crossesWater && !riversAllowed)
                return false;
            spanLength = Distance(start, p);
            return spanLength >= kShortestSpan;
        }
    }
    if (!haveFallback || (crossesWater && !riversAllowed))
        return false;
    highestGround = fallbackHighest;
    spanLength = fallbackLength;
    return true;
}

// Lays the first piece of a bridge and resets the state that ContinueBridge reads for each later
// piece. This first piece is not in structurePieceCount, which starts at 0 with the next one.
bool TrackDB::StartBridge(int32_t pieceId, bool centreWet, float heading, float candidateDeck, bool crossesWater,
                          float spanLength)
{
    TrackPiece* piece = GetPiece(pieceId);
    if (!piece)
        return false;
    if (centreWet)
        laying.onWater = 1;
    const uint8_t option = laying.options.bridgeKind < kBridgeKinds ? laying.options.bridgeKind : kBridgeSteel;
    // A long water crossing overrides the chosen kind: 8.0 over water becomes a suspension bridge,
    // while 8.0 over a dry valley keeps the option.
    laying.bridgeKind = crossesWater && spanLength > kLongestPlainSpan ? kBridgeSuspension : option;
    const float ground = GroundAt({piece->GetCenterX(), piece->GetCenterY()});
    // The clearance is added only over water; elsewhere the deck just may not lie below the ground
    // at the centre.
    float deck = std::fmax(candidateDeck, ground + (centreWet ? BridgeClearance(laying.bridgeKind) : 0.0f));
    laying.bridgeDeckHeight = deck;
    piece->AttachModel(kTrackBridge, BridgeEndModel(laying.bridgeKind, IsDouble(*piece)), piece->GetHeading(true),
                       0.0f, deck, laying.bridgeKind, kTrackNoType, true, false);
    SetSideStrips(*piece, false);
    piece->SetFlatHeight(deck, true);
    laying.bridgeHeading = heading;
    piece->suspensionRole = laying.bridgeKind == kBridgeSuspension ? kRoleTower : 0;
    laying.structurePieceCount = 0;
    laying.structurePiecesLaid = 0;
    laying.latestTowerPiece = laying.previousTowerPiece = -1;
    laying.spanReached = 0;
    // Rounded to the nearest piece: a span of 5.0 is 13.8 steps and counts as 14.
    laying.spanPieces = int32_t(spanLength / kStep + 0.5f);
    return true;
}

// Lays the next piece of the bridge StartBridge began, either ending the bridge on it or adding a
// section, tower or bare deck. It returns false for a missing piece, or when a suspension bridge
// ends without two towers to look up.
bool TrackDB::ContinueBridge(int32_t pieceId)
{
    TrackPiece* piece = GetPiece(pieceId);
    if (!piece)
        return false;
    const float deck = laying.bridgeDeckHeight;
    const uint8_t kind = laying.bridgeKind;
    const bool dbl = IsDouble(*piece);
    const float heading = piece->GetHeading(true);
    const TrackPoint centre = {piece->GetCenterX(), piece->GetCenterY()};
    const TrackPoint back = Along(centre, ForwardDirection(*piece) + kPi, 0.724f);
    const bool rising = GroundAt(centre) + 10.0f > deck;
    const int32_t count = laying.structurePieceCount;
    const bool suspension = kind == kBridgeSuspension;
    const bool parity = suspension ? count % 2 == 0 : count % 2 == 1;
    SetSideStrips(*piece, false);

    // Both the centre and the point two steps back must be dry, so that an end never stands with
    // water right behind it. With the parity rule the earliest end is count 5 for plain kinds, on
    // a piece that would otherwise carry a section, and count 4 for suspension.
    if ((rising || laying.onWater || laying.spanReached) && !IsWater(centre) && !IsWater(back) && count > 3 &&
        parity) {
        if (!suspension) {
            piece->AttachModel(kTrackBridge, BridgeEndModel(kind, dbl), heading + kPi, 0.0f, deck, kind, kTrackNoType,
                               true, false);
            piece->SetFlatHeight(deck, true);
            laying.bridgeDeckHeight = -1.0f;
            return true;
        }
        // Towers stand at counts 9, 19, 29 and so on, so both are recorded only from count 20
        // onward.
        TrackPiece* latest = GetPiece(laying.latestTowerPiece);
        TrackPiece* previous = GetPiece(laying.previousTowerPiece);
        laying.bridgeDeckHeight = -1.0f;
        if (!previous || !latest)
            return false;
        piece->AttachModel(kTrackBridge, nullptr, 0.0f, 0.0f, deck, kind, kTrackNoType, false, false);
        piece->SetFlatHeight(deck, true);
        const float capYaw = laying.bridgeHeading + kPi;
        // The count is even here, so this means a last digit of 8. At count 28 the tower of count
        // 19 takes the long end. At count 24 that tower is too close: it loses its model, and the
        // one of count 9 takes the cap with role 16.
        if (count % 10 > 7) {
            latest->AttachModel(kTrackBridge, SuspensionCapModel(kRoleTowerLongEnd, dbl), capYaw, 0.0f, deck, kind,
                                kTrackNoType, true, false);
            latest->suspensionRole = kRoleTowerLongEnd;
        } else {
            latest->AttachModel(kTrackBridge, nullptr, 0.0f, 0.0f, deck, kind, kTrackNoType, false, false);
            latest->suspensionRole = 0;
            const uint8_t role = SuspensionCapRole(count);
            previous->AttachModel(kTrackBridge, SuspensionCapModel(role, dbl), capYaw, 0.0f, deck, kind, kTrackNoType,
                                  true, false);
            previous->suspensionRole = role;
        }
        return true;
    }

    // Latched because this piece may have the wrong parity: a plain bridge reaching the bank at
    // count 6 can then end at count 7 even if the ground dips again.
    if ((rising || laying.onWater) && !IsWater(centre) && count > 3)
        laying.spanReached = 1;
    const char* model = nullptr;
    if (!suspension && count % 2 == 1)
        model = BridgeSectionModel(kind, dbl);
    const bool tower = suspension && count % 10 == 9;
    if (tower)
        model = BridgeSectionModel(kind, dbl);
    piece->AttachModel(kTrackBridge, model, heading, 0.0f, deck, kind, kTrackNoType, false, false);
    piece->SetFlatHeight(deck, true);
    if (tower) {
        piece->suspensionRole = kRoleTower;
        // The old latest tower must move down before it is overwritten, as the ending needs the
        // last two.
        laying.previousTowerPiece = laying.latestTowerPiece;
        laying.latestTowerPiece = pieceId;
    }
    ++laying.structurePieceCount;
    ++laying.structurePiecesLaid;
    // Lets the bridge end once the planned length is used up, even where the ground stays more
    // than 10 below the deck.
    if (laying.structurePieceCount > laying.spanPieces)
        laying.spanReached = 1;
    return true;
}
