// The construction cost of a track piece: by structure class, style, site and electrification,
// with the scenario's track modifiers, the price level and the company's build cost factor. All
// arithmetic in floating point, truncated where the price rules truncate; nothing is allocated.
#include "Rail/TrackPiece.h"

#include "Economy/BuildingTypeDB.h"
#include "Economy/Company.h"
#include "Engine/Scene/Ground.h"
#include "World/GameSession.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPriceLevels[5] = {0.8, 0.9, 1.0, 1.1, 1.2};
constexpr double kBridgeFactors[4] = {10.0, 15.0, 20.0, 5.0};

// The structure kind's cost class.
int32_t CostClass(int32_t kind)
{
    if (kind == 0 || kind == 12 || kind == 13)
        return 0;
    if (kind >= 1 && kind <= 3)
        return kind;
    if (kind == 10 || kind == 11)
        return 4;
    return 5;
}

struct CostContext {
    const Company* company = nullptr;
    int32_t companyId = 0, playerId = 0, territory = 0;
    double m61 = 1.0, m62 = 1.0, m64 = 1.0, m65 = 1.0;
};

int32_t PlainCost(const TrackPiece& piece, const CostContext& c, int32_t style, bool electrified)
{
    double b = 0.0, e = 0.0;
    switch (CostClass(piece.structureKind)) {
    case 0: {
        const double h = std::max(0.0, double(piece.GetElevation()) - 3.0);
        const double g = std::fabs(double(piece.GetGrade(false)));
        b = int32_t(700.0 * c.m62 * std::pow(100.0 * g, 1.13) + int32_t(1000.0 + 100.0 * c.m62 * std::pow(h, 1.2)));
        break;
    }
    case 1:
        b = 1000.0;
        if (piece.bridgeType < 4)
            e = c.m64 * 1000.0 * (kBridgeFactors[piece.bridgeType] - 1.0);
        break;
    case 2:
        b = 1000.0;
        e = piece.tunnelType != kTrackNoType ? c.m65 * 1000.0 * 24.0 : 0.0;
        break;
    case 3:
        b = 1000.0;
        e = c.m64 * 1000.0 * 4.0;
        break;
    case 4:
        break;
    default:
        b = 1000.0;
        break;
    }
    if (style != kTrackStyleSingle && b > 0.0) {
        b = int32_t((b - 1000.0) * 1.666 + 1666.0);
        e = e * 1.666;
    }
    const int32_t cellX = int32_t(piece.GetCenterX()), cellY = int32_t(piece.GetCenterY());
    if (gpdBuildingTypeDB && gpdBuildingTypeDB->GetFarmOwner(cellX, cellY) != 0) {
        b += 2000.0;
    } else if (Ground* ground = piece.GetTerrain()) {
        b += 250.0 * ground->GetTreeCount(cellX, cellY);
    }
    if (electrified)
        b = int32_t(b + (style == kTrackStyleSingle ? 600.0 : 999.6));
    e = std::max(e, 0.0);
    int32_t v = int32_t(b + e);
    v = int32_t(v * c.m61);
    const int32_t level = gptGameSession ? std::clamp(gptGameSession->trackPriceLevel, 0, 4) : 2;
    v = int32_t(v * kPriceLevels[level]);
    if (c.company)
        v = int32_t(v * c.company->GetBuildCostFactor());
    return v;
}

} // namespace

int32_t TrackPiece::GetCost(int32_t companyId, bool plain) const
{
    CostContext c;
    c.company = FindCompany(companyId);
    c.companyId = c.company ? companyId : 0;
    c.playerId = c.company ? c.company->chairman : 0;
    c.territory = GetCellCode();
    if (gptGameSession) {
        const GameSession& s = *gptGameSession;
        c.m61 = s.GetModifierFactor(61, c.companyId, c.playerId, c.territory);
        c.m62 = s.GetModifierFactor(62, c.companyId, c.playerId, c.territory);
        (void)s.GetModifierFactor(63, c.companyId, c.playerId, c.territory);
        c.m64 = s.GetModifierFactor(64, c.companyId, c.playerId, c.territory);
        c.m65 = s.GetModifierFactor(65, c.companyId, c.playerId, c.territory);
    }
    const bool electrified = IsElectrified();
    const bool wasElectrified = (stateFlags & kStateElectrifiedBefore) != 0;
    const bool knownBefore = styleBefore == kTrackStyleSingle || styleBefore == kTrackStyleTransition ||
                             styleBefore == kTrackStyleDouble;
    if (!plain && knownBefore &&
        ((style == kTrackStyleDouble && styleBefore == kTrackStyleSingle) || (!wasElectrified && electrified))) {
        const int32_t before = PlainCost(*this, c, styleBefore, wasElectrified);
        const int32_t now = PlainCost(*this, c, style, electrified);
        return int32_t(1.5 * (now - before));
    }
    return PlainCost(*this, c, style, electrified);
}
