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

// What the ground gives the price, the same for the piece before and after a change: the
// elevation and grade terms of plain track and the site's extra for a farm field or trees.
struct SiteTerms {
    double h = 0.0, g = 0.0, site = 0.0;
};

SiteTerms TermsOf(const TrackPiece& piece)
{
    SiteTerms t;
    if (CostClass(piece.structureKind) == 0) {
        t.h = std::max(0.0, double(piece.GetElevation()) - 3.0);
        t.g = std::fabs(double(piece.GetGrade(false)));
    }
    const int32_t cellX = int32_t(piece.GetCenterX()), cellY = int32_t(piece.GetCenterY());
    if (gpdBuildingTypeDB && gpdBuildingTypeDB->GetFarmOwner(cellX, cellY) != 0)
        t.site = 2000.0;
    else if (Ground* ground = piece.GetTerrain())
        t.site = 250.0 * ground->GetTreeCount(cellX, cellY);
    return t;
}

int32_t PlainCost(const TrackPiece& piece, const CostContext& c, const SiteTerms& t, int32_t style,
                  bool electrified)
{
    double b = 0.0, e = 0.0;
    switch (CostClass(piece.structureKind)) {
    case 0:
        // A power of 0 is 0: flat or unraised track skips it.
        b = int32_t(700.0 * c.m62 * (t.g > 0.0 ? std::pow(100.0 * t.g, 1.13) : 0.0) +
                    int32_t(1000.0 + 100.0 * c.m62 * (t.h > 0.0 ? std::pow(t.h, 1.2) : 0.0)));
        break;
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
    b += t.site;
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
        // Modifiers 61 to 65: overall, plain track, (63 unused), bridges and overpasses, tunnels.
        // Only those up to the last the piece's class prices with are looked up.
        constexpr int32_t kModifiersOfClass[6] = {2, 4, 5, 4, 1, 1};
        float m[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        gptGameSession->GetModifierFactors(61, kModifiersOfClass[CostClass(structureKind)], c.companyId, c.playerId,
                                           c.territory, m);
        c.m61 = m[0];
        c.m62 = m[1];
        c.m64 = m[3];
        c.m65 = m[4];
    }
    const bool electrified = IsElectrified();
    const bool wasElectrified = (stateFlags & kStateElectrifiedBefore) != 0;
    const bool knownBefore = styleBefore == kTrackStyleSingle || styleBefore == kTrackStyleTransition ||
                             styleBefore == kTrackStyleDouble;
    const SiteTerms terms = TermsOf(*this);
    if (!plain && knownBefore &&
        ((style == kTrackStyleDouble && styleBefore == kTrackStyleSingle) || (!wasElectrified && electrified))) {
        const int32_t before = PlainCost(*this, c, terms, styleBefore, wasElectrified);
        const int32_t now = PlainCost(*this, c, terms, style, electrified);
        return int32_t(1.5 * (now - before));
    }
    return PlainCost(*this, c, terms, style, electrified);
}
