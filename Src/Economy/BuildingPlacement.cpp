// The placement check of a building type at a point and heading: territory, the sub-cells it
// covers, track structures and farm fields in the way, the evenness of the ground, and the extra
// rules of stations, service towers and ports. The check leaves its findings in the current
// footprint, which the footprint of a building made there takes up.
#include "Economy/BuildingTypeDB.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "Rail/TrackDB.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>

namespace {

// Decides whether a building type may stand at a point, running its tests in a fixed order and
// stopping at the first refusal. The steps share the draft mCurrent: rasterizing comes first,
// CheckAreaAndFarm then widens its rectangle, and ApplyTerrainCheck measures the ground over the
// widened one, so they cannot change places. A step reports its reason as a text number, with 0
// for none in particular, and CanPlaceBuilding turns that into the message. The station, tower and
// port rules work from the point and heading instead of the draft.
constexpr float kNoAverage = 999999.0f;
constexpr float kTrackClearance = 0.3982f;
constexpr float kProbeStep = 0.0905f;
constexpr int32_t kTextTerritory = 2900;
constexpr int32_t kTextShortArea = 2901;
constexpr int32_t kTextShortHeights = 2902;
constexpr int32_t kTextNotOwnTrack = 2903;
constexpr int32_t kTextNoAllowance = 2904;
constexpr int32_t kTextTrackInWay = 2905;
constexpr int32_t kTextTowerGround = 2906;
constexpr int32_t kTextUneven = 184;
constexpr int32_t kTextStructure = 185;
constexpr int32_t kTextNoFarmPattern = 186;
constexpr int32_t kTextFarmField = 187;
constexpr int32_t kTextBlocked = 190;
constexpr int32_t kTextHeights = 191;
constexpr int32_t kTextPortWater = 192;

// The tower's ground samples before rotation, in cells.
constexpr float kTowerSamples[8][2] = {{0.43f, 0.12f}, {0.43f, 0.0f},  {0.43f, -0.25f}, {0.0f, -0.25f},
                                       {-0.43f, 0.12f}, {-0.43f, 0.0f}, {-0.43f, -0.25f}, {0.0f, -0.25f}};

// The message is optional; when given, its buffer must hold kPlacementMessageSize characters.
void SetMessage(char* message, int32_t text)
{
    if (message)
        CopyTextBounded(message, GetText(text), kPlacementMessageSize - 1);
}

// Accepts a null class, so callers need not test for one.
bool IsStationKind(const BuildingClass* type, int32_t size)
{
    return type && type->category == kBuildingCategoryStation && type->stationSize == size;
}

} // namespace

bool BuildingTypeDB::IsTerrainChangeBlocked() const
{
    return GetGameHost().IsTerrainChangeBlocked();
}

// Compares the marked vertices with their own average, then takes the lowest and highest of all
// vertices, marked or not. With force neither comparison can refuse, but the results are still
// stored. The draft's heights change only on success.
bool BuildingTypeDB::CheckHeights(bool force, bool farm, int32_t& text)
{
    WorldMap* map = gptGameMap;
    FootprintDraft& f = mCurrent;
    // The rectangle's heights and building marks, read once, a row at a time.
    const int32_t width = f.Width(), height = f.Height();
    mHeightScratch.resize(size_t(width) * size_t(height));
    mMarkScratch.resize(mHeightScratch.size());
    for (int32_t row = 0; row < height; ++row)
        map->ReadVertexRow(f.rect[0], f.rect[2] + row, width, &mHeightScratch[size_t(row) * size_t(width)],
                           &mMarkScratch[size_t(row) * size_t(width)]);
    double sum = 0.0;
    int32_t marked = 0;
    for (size_t n = 0; n < mHeightScratch.size(); ++n)
        if (mMarkScratch[n]) {
            sum += mHeightScratch[n];
            ++marked;
        }
    // Marked heights of 100 and 120 average 110, and each is 10 away: too much for the automatic
    // limit of 4, fine for the manual 40. Without marks the average stays kNoAverage and is stored
    // as such.
    float avg = marked ? float(sum / marked) : kNoAverage;
    const float tolerance = automaticPlacement ? 4.0f : 40.0f;
    float lowest = 0.0f, highest = 0.0f;
    bool first = true;
    for (size_t n = 0; n < mHeightScratch.size(); ++n) {
        const float h = mHeightScratch[n];
        if (mMarkScratch[n]) {
            if (avg == kNoAverage)
                avg = h;
            else if (std::fabs(h - avg) > tolerance && !force) {
                text = kTextUneven;
                return false;
            }
        }
        lowest = first ? h : std::min(lowest, h);
        highest = first ? h : std::max(highest, h);
        first = false;
    }
    // Automatic placement also limits the whole spread of the ground, with more room for farms.
    // This refusal sets no text, so the caller uses its general one.
    if (automaticPlacement && !IsTerrainChangeBlocked() && highest - lowest > (farm ? 150.0f : 100.0f) && !force)
        return false;
    f.lowest = lowest;
    f.highest = highest;
    // The level is the midpoint of the extremes, not the mean: heights of 100, 120 and 160 give
    // 130.
    f.level = (highest + lowest) * 0.5f;
    f.average = avg;
    return true;
}

bool BuildingTypeDB::ApplyTerrainCheck(const BuildingType& type, int32_t& text)
{
    FootprintDraft& f = mCurrent;
    if (f.IsEmpty())
        return true;
    const WorldMap* map = gptGameMap;
    // On a map of 100 cells the rectangle must lie within 1 to 98. It has already been widened by
    // CheckAreaAndFarm, so cells up to 97 fit.
    if (f.rect[0] < 1 || f.rect[2] < 1 || f.rect[1] > map->GetCellsX() - 2 || f.rect[3] > map->GetCellsY() - 2)
        return false;
    const BuildingClass* klass = gptBuildingClassDB ? gptBuildingClassDB->GetClass(type.classId) : nullptr;
    // Ports and stations of size 3 are excused from the evenness tests; CanPlaceBuilding has rules
    // of its own for them.
    const bool force = IsStationKind(klass, 3) || (klass && klass->portFlag);
    return CheckHeights(force, type.cropName[0] != 0, text);
}

bool BuildingTypeDB::CheckAreaAndFarm(const BuildingType& type, int32_t& text)
{
    FootprintDraft& f = mCurrent;
    // Stamps the draft as belonging to the check now running. This comes before the first return,
    // so an empty draft is stamped too.
    f.serial = mPlacementSerial;
    if (f.IsEmpty())
        return true;
    const WorldMap* map = gptGameMap;
    // Cells 10 to 12 are bounded by vertices 10 to 13, so the far sides grow by one for the
    // heights read later. The limit keeps them on the map.
    if (f.rect[1] < map->GetCellsX() - 1)
        ++f.rect[1];
    if (f.rect[3] < map->GetCellsY() - 1)
        ++f.rect[3];
    const bool allowRamps = !gpdCityDB || gpdCityDB->placementCounter == 0;
    // Searches one cell more on each side than the rectangle. Ramps are let through unless the
    // city database has a placement counter other than 0.
    if (gpdTrackDB && !gpdTrackDB->IsAreaFreeOfStructures(f.rect[0] - 1, f.rect[2] - 1, f.rect[1] + 1, f.rect[3] + 1,
                                                          allowRamps)) {
        text = kTextStructure;
        return false;
    }
    if (type.cropName[0]) {
        if (!ChooseFarmPattern(type)) {
            text = kTextNoFarmPattern;
            return false;
        }
        // A farm's rectangle becomes 9 x 9 cells around its first corner: a minimum of 20 gives 17
        // to 25. The corner is saved first because the assignments overwrite it.
        const int32_t minX = f.rect[0], minY = f.rect[2];
        f.rect[0] = minX - 3;
        f.rect[1] = minX + 5;
        f.rect[2] = minY - 3;
        // Only automatic placement of other types is kept off farm fields; a manual one passes
        // without this test.
        f.rect[3] = minY + 5;
    } else if (automaticPlacement) {
        for (int32_t y = f.rect[2]; y <= f.rect[3]; ++y)
            for (int32_t x = f.rect[0]; x <= f.rect[1]; ++x)
                if (GetFarmOwner(x, y)) {
                    text = kTextFarmField;
                    return false;
                }
    }
    // Reached only when the area is accepted, so a refused place saves no trees.
    SaveTrees();
    return true;
}

// With messageKind 1, refusals by the sub-cells, the area or the heights give one short text each
// instead of the exact reason. Some refusals leave the message empty, so the return value decides
// and not the text.
bool BuildingTypeDB::CanPlaceBuilding(int32_t typeId, float x, float y, float angle, int32_t company,
                                      int32_t ignoreKind4, char* message, int32_t messageKind, int32_t onTrack,
                                      int32_t trackPiece, int32_t snap)
{
    // Counted up before any test, so a draft left by an earlier check no longer carries the
    // current serial.
    ++mPlacementSerial;
    if (message)
        message[0] = 0;
    const BuildingType* type = GetType(typeId);
    WorldMap* map = gptGameMap;
    // Non-finite values must stop here: NaN fails every comparison, and converting it to an
    // integer further down is undefined.
    if (!type || !map || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle)) {
        SetMessage(message, kTextBlocked);
        return false;
    }
    const BuildingClass* klass = gptBuildingClassDB ? gptBuildingClassDB->GetClass(type->classId) : nullptr;
    Company* owner = FindCompany(company);

    // 1. Territory.
    const bool sandbox = gptGameSession && gptGameSession->IsSandbox();
    // The position is tested before the water lookup, so that only a point on the map is converted
    // to a vertex. Without an owner, in the editor or in a sandbox the territory does not matter.
    if (owner && !IsMapEditorActive() && !sandbox && map->IsPositionInside(x, y) &&
        !map->IsWaterVertex(int32_t(x), int32_t(y))) {
        const int32_t territory = map->GetOwningTerritoryIdAt(x, y);
        if (owner->IsTerritoryRestricted(territory)) {
            const Territory* record = gpdTerritoryDB ? gpdTerritoryDB->GetTerritory(territory) : nullptr;
            if (message)
                FormatText(message, kPlacementMessageSize, GetText(kTextTerritory), record ? record->name : "");
            return false;
        }
    }

    // 2 and 3. The sub-cells and the area. The area step gives the footprint its serial: a check
    // refused on the sub-cells prepares nothing a creation would take up.
    mCurrent.Begin(0, typeId, x, y, angle);
    int32_t text = 0;
    if (!RasterizeFootprint(*type, x, y, angle, kRasterTest, ignoreKind4 != 0) || !CheckAreaAndFarm(*type, text)) {
        SetMessage(message, messageKind == 1 ? kTextShortArea : text ? text : kTextBlocked);
        return false;
    }

    // 4. Heights.
    text = 0;
    if (!ApplyTerrainCheck(*type, text)) {
        SetMessage(message, messageKind == 1 ? kTextShortHeights : text ? text : kTextHeights);
        return false;
    }

    // 5. Stations.
    if (klass && klass->category == kBuildingCategoryStation) {
        if (snap) {
            // The snapped position is thrown away: only whether snapping works counts, and the
            // tests go on at the given point. A refusal here has no message.
            float sx = 0.0f, sy = 0.0f, sa = 0.0f;
            int32_t piece = -1;
            if (!SnapStationToTrack(0, typeId, x, y, angle, sx, sy, sa, piece))
                return false;
        }
        const TrackPiece* piece = onTrack && gpdTrackDB ? gpdTrackDB->GetPiece(trackPiece) : nullptr;
        if (onTrack) {
            if (piece && owner && piece->owner != company) {
                SetMessage(message, kTextNotOwnTrack);
                return false;
            }
        } else {
            if (owner) {
                const int32_t allowance = owner->GetTrackAllowance();
                // An allowance of 4 is refused and 5 passes; a negative one does not refuse.
                if (allowance >= 0 && allowance < 5) {
                    SetMessage(message, kTextNoAllowance);
                    return false;
                }
            }
            // Away from track, three points are probed: the station's offset and the same offset
            // shifted either way.
            for (int32_t point = 0; point < 3; ++point) {
                float dx = 0.0f, dy = 0.0f;
                if (point == 0)
                    GetStationOffset(typeId, angle, dx, dy);
                else
                    GetStationOffsetShifted(point == 2, typeId, angle, dx, dy);
                const float px = x - dx, py = y + dy;
                if (gpdTrackDB && gpdTrackDB->FindPieceNear(px, py, 0, kTrackClearance, 0, 0, 0) > 0) {
                    SetMessage(message, kTextTrackInWay);
                    return false;
                }
                // Each ring tests the point itself and eight directions. Ring 3 reaches 3 x 0.0905
                // = 0.2715 cells for a direction step of 1. One sample off the map, on water or on
                // shore is enough to refuse.
                for (int32_t ring = 1; ring <= 3; ++ring)
                    for (int32_t direction = -1; direction < 8; ++direction) {
                        const float ox = direction < 0 ? 0.0f : float(EconomyZone::kDirectionX[direction]);
                        const float oy = direction < 0 ? 0.0f : float(EconomyZone::kDirectionY[direction]);
                        const float qx = px + ox * float(ring) * kProbeStep, qy = py + oy * float(ring) * kProbeStep;
                        if (!map->IsPositionInside(qx, qy) || map->IsWaterOrShore(int32_t(qx), int32_t(qy))) {
                            SetMessage(message, kTextBlocked);
                            return false;
                        }
                    }
            }
        }
    }

    // 6. Service towers.
    if (IsStationKind(klass, 3) && x >= 2.0f && x < float(map->GetCellsX() - 3) && y >= 2.0f &&
        y < float(map->GetCellsY() - 3)) {
        const TrackPiece* piece = onTrack && gpdTrackDB ? gpdTrackDB->GetPiece(trackPiece) : nullptr;
        float reference = 0.0f, slope = 0.0f;
        if (piece) {
            // On track the reference lies 7 below the rail and the grade counts as well. Off track
            // it is the ground at the station's offset and the slope stays 0, so only the heights
            // can refuse.
            reference = piece->GetRailHeight() - 7.0f;
            slope = piece->GetGrade(true);
        } else {
            float dx = 0.0f, dy = 0.0f;
            GetStationOffset(typeId, angle, dx, dy);
            reference = map->GetHeightAtCell(x - dx, y + dy);
        }
        for (const auto& sample : kTowerSamples) {
            float dx = 0.0f, dy = 0.0f;
            RotateOffset(sample[0], sample[1], angle, dx, dy);
            const float h = map->GetHeightAtCell(x - dx, y - dy) - reference;
            // Against a reference of 100, ground from 58 to 112 is accepted. CheckHeights does not
            // refuse this kind of station for uneven ground, so the limit is set here.
            if (h < -42.0f || h > 12.0f || std::fabs(slope) > 0.055f) {
                SetMessage(message, kTextTowerGround);
                return false;
            }
        }
    }

    // 7. Ports: water beside land.
    if (klass && klass->portFlag) {
        // A zone is 4 cells wide: x = 22.5 lies in zone 5.
        const int32_t zx = int32_t(x * 0.25f), zy = int32_t(y * 0.25f);
        bool water = false, land = false;
        for (int32_t direction = 0; direction < EconomyZone::kDirections; ++direction) {
            const EconomyZone* zone =
                map->GetEconomyZone(zx + EconomyZone::kDirectionX[direction], zy + EconomyZone::kDirectionY[direction]);
            // Zones off the map count as neither water nor land, so the edge of the map cannot
            // stand in for either.
            if (!zone)
                continue;
            if (zone->flags & EconomyZone::kWaterZone)
                water = true;
            else
                land = true;
        }
        if (!water || !land) {
            SetMessage(message, kTextPortWater);
            return false;
        }
    }
    return true;
}
