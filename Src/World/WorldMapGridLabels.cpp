// The labels of the world map's cell information grid: at every fourth cell the grid kind's
// figure of the zone (cargo price differences or pickup estimates toward the highlighted
// station, crossing costs, values, supply, demand, the editor brush), faded in by the camera's
// pitch, and the zone bars of the cargo-price grid.
#include "World/GridLabel.h"
#include "World/WorldMap.h"

#include "Economy/BuildingDB.h"
#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/ImageBag.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kCargoSlots = EconomyZone::kCargoSlots;
// The cargo-price grid's weights by the distance (cells) to the highlighted station.
constexpr float kAlwaysShown = 100.0f;
constexpr int32_t kNearCells = 69;
constexpr int32_t kFadeStartCells = 70;
constexpr int32_t kFadeEndCells = 129;
constexpr float kFarWeight = 0.2f;
// Colours of the price differences.
constexpr uint32_t kHigher = 0xBFFFBF;
constexpr uint32_t kLower = 0xFFBFBF;
constexpr uint32_t kEqual = 0xDFDFDF;
// GetOverlayText also compares against this colour to find the outside marks, so it must differ
// from the white of the others.
constexpr uint32_t kBrushOutside = 0xCCCCCC;
// The pickup estimate asks for every load the station would gather.
constexpr float kEstimateAmount = 1000.0f;
// Tutorial steps whose texts point at the zone icons and at the bars: they blink.
constexpr int32_t kTutorialIconStep = 840;
constexpr int32_t kTutorialBarSteps[] = {850, 855};
constexpr int32_t kBlinkMs = 350;
// The zone bars: the most icons a stack shows, and the eye heights the supply display without
// a cargo fades between.
constexpr int32_t kMostIcons = 24;
constexpr float kFadeEyeLow = 10000.0f;
constexpr float kFadeEyeHigh = 15000.0f;

// Without a camera the pitch is 0, which ZoneBarsAlpha answers with -1, so no bars are drawn.
float CameraPitch()
{
    if (!gptGameCamera)
        return 0.0f;
    float heading = 0.0f, pitch = 0.0f;
    gptGameCamera->GetAngles(heading, pitch);
    return pitch;
}

bool IsSpecialCargo(int32_t cargo)
{
    return gpdCargoTypeDB && gpdCargoTypeDB->GetSpecialKind(cargo) != kNotSpecial;
}

// The world point of a map position in cells on the ground.
void GroundPoint(const WorldMap& map, float cellX, float cellY, float out[3])
{
    // Map y becomes world z, and world y is the height. Both ground coordinates must be set before
    // the height is looked up from them.
    out[0] = cellX * Ground::kCellSize;
    out[2] = cellY * Ground::kCellSize;
    out[1] = map.GetHeightAt(out[0], out[2]);
}

void BuildingPoint(const WorldMap& map, const Station& station, float out[3])
{
    const Building* building = station.GetBuilding();
    GroundPoint(map, building ? building->GetTileX() : station.GetPositionX(),
                building ? building->GetTileY() : station.GetPositionY(), out);
}

// A price difference: "+n" when this zone's value is higher, "-n" when lower, plainly when equal.
void PriceDifferenceLabel(int32_t difference, GridLabel& label)
{
    char number[40];
    FormatNumber(number, int32_t(sizeof number), 9, double(std::abs(difference)), 11, 0, 0);
    if (difference > 0) {
        std::snprintf(label.text, sizeof label.text, "+%s", number);
        label.colour = kHigher;
    } else if (difference < 0) {
        std::snprintf(label.text, sizeof label.text, "-%s", number);
        label.colour = kLower;
    } else {
        std::snprintf(label.text, sizeof label.text, "%s", number);
        label.colour = kEqual;
    }
}

// False from 0 to 349 ms, true from 350 to 699, false again from 700.
bool BlinkedOff()
{
    return (GetTickMs() / kBlinkMs) % 2 == 1;
}

} // namespace

// -1 means draw nothing. The weight is added to the pitch: kAlwaysShown swamps it and gives 255,
// while a weight of 0 fades in between 0.6 and 0.69, about half way at 0.645.
int32_t GridLabelAlpha(float pitch, float weight)
{
    const float p = pitch + weight;
    if (p < 0.6f)
        return -1;
    if (p >= 0.69f)
        return 255;
    return std::clamp(int32_t((p - 0.6f) * 11.111f * 255.0f), 0, 255);
}

// Up to 69 cells the label shows whatever the pitch. At 70 the weight falls to 0.45, at 100 it is
// 0.325 and from 130 on 0.2, so through GridLabelAlpha a far label needs a pitch of 0.4 before it
// appears.
float PriceGridWeight(int32_t distance)
{
    if (distance <= kNearCells)
        return kAlwaysShown;
    if (distance <= kFadeEndCells)
        return kFarWeight + 0.25f * (1.0f - float(distance - kFadeStartCells) / 60.0f);
    return kFarWeight;
}

// Answers like GridLabelAlpha but at lower pitches: -1 under 0.35, about half at 0.38, full from
// 0.41.
int32_t ZoneBarsAlpha(float pitch)
{
    if (pitch < 0.35f)
        return -1;
    if (pitch >= 0.41f)
        return 255;
    return std::clamp(int32_t((pitch - 0.35f) / 0.06f * 255.0f), 0, 255);
}

// Fills the label for one grid cell and returns false where the grid has nothing to show. The
// label is reset first, so whatever a grid kind does not set keeps its default. Four cells share a
// zone in each direction.
bool WorldMap::MakeGridLabel(int32_t cellX, int32_t cellY, GridLabel& label)
{
    label = GridLabel{};
    EconomyZone* zone = GetEconomyZone(cellX / 4, cellY / 4);
    const int32_t cargo = mOverlayCargo % kCargoSlots;
    switch (mGridDisplayKind) {
    case 1: {
        if (!zone || mOverlayCargo == 0 || mHighlightedObject == 0 || !gpdStationDB)
            return false;
        const Station* highlighted = gpdStationDB->GetStation(mHighlightedObject);
        const EconomyZone* home = highlighted ? highlighted->GetEconomyZone() : nullptr;
        if (!highlighted || !home)
            return false;
        float stationAt[3];
        BuildingPoint(*this, *highlighted, stationAt);
        // Measured in cells from the middle of the zone, so zone 5 counts from cell 22, to the
        // cell of the highlighted station's building.
        const int32_t distance = GetGridDistance(zone->zoneX * 4 + 2, zone->zoneY * 4 + 2,
                                                 int32_t(stationAt[0] * Ground::kInverseCellSize),
                                                 int32_t(stationAt[2] * Ground::kInverseCellSize));
        const Station* here = zone->GetTrainStation();
        // Tested ahead of the other station, so that in the highlighted station's own zone the
        // label belongs to it whatever GetTrainStation answered.
        if (zone->HasStationOf(mHighlightedObject)) {
            label.weight = kAlwaysShown;
            here = highlighted;
            BuildingPoint(*this, *highlighted, label.anchor);
        } else if (here || ((zone->flags & EconomyZone::kCityZone) && zone->entryCount == 0)) {
            label.weight = PriceGridWeight(distance);
            if (here) {
                BuildingPoint(*this, *here, label.anchor);
            } else {
                // The zone has no station, so the label goes over the nearest real city rather
                // than over the zone itself.
                const City* city = gpdCityDB ? gpdCityDB->GetCity(gpdCityDB->FindNearestRealCity(
                                                   float(zone->zoneX * 4 + 2), float(zone->zoneY * 4 + 2)))
                                             : nullptr;
                if (!city)
                    return false;
                GroundPoint(*this, city->tileX, city->tileY, label.anchor);
            }
        } else {
            return false;
        }
        label.anchored = true;
        // At 100 cells this is 410 world units; GetOverlayText adds more with the camera's
        // distance.
        label.raise = 260.0f + 1.5f * float(distance);

        if (!IsSpecialCargo(mOverlayCargo)) {
            // Both amounts are negated, so the difference is this zone's less the home zone's:
            // 55000 against 40000 gives -40 - -55 = 15, shown as +15. Each is cut to whole
            // thousands first, so 1999 counts as 1.
            const int32_t homeValue = int32_t(float(home->GetCargoAmount(cargo)) * -0.001f);
            const int32_t value = int32_t(float(zone->GetCargoAmount(cargo)) * -0.001f);
            PriceDifferenceLabel(homeValue - value, label);
            return true;
        }
        // Passengers, mail and troops: what the highlighted station would gather toward this one.
        float amount = 0.0f, score = 0.0f, waiting = 0.0f;
        // Looked up again to get a station that is not const for GatherLoads; the same id was
        // found above, so no new null check is needed.
        Station* source = gpdStationDB->GetStation(mHighlightedObject);
        source->GatherLoads(false, 0, here ? int32_t(here->id) : 0, mOverlayCargo, kEstimateAmount, amount, score,
                            waiting);
        // Also keeps the division below away from zero.
        if (amount < 0.5f)
            return false;
        const float perUnit = score / amount;
        char value[40], count[40];
        FormatNumber(value, int32_t(sizeof value), 9, double(int32_t(perUnit * 0.001f + 0.5f)), 11, 0, 0);
        FormatNumber(count, int32_t(sizeof count), 4, double(amount), 10, 0, 0);
        std::snprintf(label.text, sizeof label.text, "+%s   (%s)", value, count);
        label.colour = perUnit >= 1.0f ? kHigher : kEqual;
        return true;
    }
    case 2:
        if (!zone)
            return false;
        // Cargo 1 reads slot 0 and cargo 8 slot 7; the mask keeps the index within 0 to 7, so
        // cargo 9 starts over at 0.
        std::snprintf(label.text, sizeof label.text, "%5.2f",
                      double(zone->crossingCost[(mOverlayCargo - 1) & 7]) / 672.0);
        return true;
    case 3: {
        if (!zone)
            return false;
        char value[40];
        FormatNumber(value, int32_t(sizeof value), 9, double(zone->GetCargoAmount(cargo)), 11, 0, 0);
        std::snprintf(label.text, sizeof label.text, "%s\n%5.2f", value, double(zone->supply[cargo]));
        return true;
    }
    case 4:
        if (!zone)
            return false;
        std::snprintf(label.text, sizeof label.text, "%5.2f", double(zone->supply[cargo]));
        return true;
    case 5:
        if (!zone)
            return false;
        std::snprintf(label.text, sizeof label.text, "%5.3f", double(zone->demand[cargo]) / 1024.0);
        return true;
    case 6: {
        const char mark = GetBrushGridMark(cellX, cellY);
        if (!mark)
            return false;
        // Just the first character is written; the reset label supplies the end of the string.
        label.text[0] = mark;
        label.colour = mark == '.' ? kBrushOutside : 0xFFFFFF;
        return true;
    }
    default:
        return false;
    }
}

void WorldMap::GetOverlayText(float x, float y, float depth, int32_t cellX, int32_t cellY)
{
    Scene* scene = gptWorld ? gptWorld->GetScene() : nullptr;
    if (!gptGameCamera || !scene || gptWorld->GetCurrentCamera() != gptGameCamera)
        return;
    // The test is made on the cell's own point, before an anchor replaces x and y, and it holds
    // for bars and label alike.
    if (x < 0.0f || x > 1.0f || y < 0.0f || y > 1.0f || depth < 0.0f || depth > 1.0f)
        return;
    // The bars come first: they need the cell's own x and y, which WorldToScreen overwrites for an
    // anchored label, and they are drawn even where MakeGridLabel finds no label.
    if (mGridDisplayKind == 1)
        DrawZoneBars(cellX, cellY, x, y);
    GridLabel label;
    if (!MakeGridLabel(cellX, cellY, label))
        return;
    const int32_t alpha = GridLabelAlpha(CameraPitch(), label.weight);
    if (alpha < 0)
        return;
    if (label.anchored) {
        // The lift grows by 1 for each 100 units of camera distance: a raise of 410 seen from 5000
        // becomes 460.
        const float lift = label.raise + 0.01f * gptGameCamera->GetDistance();
        if (!scene->WorldToScreen(label.anchor[0], label.anchor[1] + lift, label.anchor[2], x, y, nullptr))
            return;
    }
    Font* font = gptGameSession ? gptGameSession->fonts[0] : nullptr;
    if (!font)
        return;
    // Mode 6's outside marks sit a little off the grid point, so the brush's own marks stand out.
    const float shift = mGridDisplayKind == 6 && label.colour == kBrushOutside ? 0.002f : 0.0f;
    font->DrawText(label.text, x - 0.3f + shift, y - 0.1f + shift, 0.6f, 0.2f,
                   (uint32_t(alpha) << 24) | (label.colour & 0xFFFFFF), kAlignCentre, kAlignCentre, 0, 1.0f);
}

// Draws a stack of cargo icons, as many as the zone's supply, and for a chosen cargo a demand bar
// and an output bar beside each other. Cargo 0 shows the supply of the zone as a whole and has no
// bars.
void WorldMap::DrawZoneBars(int32_t cellX, int32_t cellY, float x, float y)
{
    const EconomyZone* zone = GetEconomyZone(cellX / 4, cellY / 4);
    int32_t alpha = ZoneBarsAlpha(CameraPitch());
    if (!zone || alpha < 0 || !gptGameCamera)
        return;
    const int32_t cargo = mOverlayCargo % kCargoSlots;
    float eyeX = 0.0f, eyeY = 0.0f, eyeZ = 0.0f;
    gptGameCamera->GetEye(eyeX, eyeY, eyeZ);
    // An eye height of 12500 halves alpha, and from 15000 up nothing is drawn. A chosen cargo
    // skips this fade.
    if (cargo == 0) {
        if (eyeY >= kFadeEyeHigh)
            return;
        if (eyeY > kFadeEyeLow)
            alpha = int32_t(float(alpha) * (kFadeEyeHigh - eyeY) / (kFadeEyeHigh - kFadeEyeLow));
    }
    const float supply = cargo ? zone->supply[cargo] : zone->GetTotalSupply();
    // Nearer eyes show bigger icons; beyond 4,000 units the distance counts 0.45 per unit.
    const float distance = gptGameCamera->GetDistance();
    // From 8000 away the distance counts as 5800 and the scale is about 0.34; up to 2000 the icons
    // have full size, and they do not shrink below 0.3.
    const float effective = distance > 4000.0f ? 4000.0f + 0.45f * (distance - 4000.0f) : distance;
    const float scale = std::clamp(2000.0f / std::max(effective, 1.0f), 0.3f, 1.0f);
    const uint32_t tint = (uint32_t(alpha) << 24) | 0xFFFFFF;
    const int32_t step = GetGameHost().GetTutorialStep();

    const ImageBag* bag = gptGameSession ? gptGameSession->GetCargoIconBag() : nullptr;
    const ImageFrame* icon = bag && bag->GetFrameCount() > 0 ? bag->GetFrame(cargo % bag->GetFrameCount()) : nullptr;
    if (icon && supply > 0.0f && !(step == kTutorialIconStep && BlinkedOff())) {
        const float width = icon->GetWidth() * scale;
        // A supply of 3.4 gives three full icons and a fourth at 0.4 of the width, the whole row
        // centred on x. A supply of 30 stops at 24 full icons with no rest.
        const int32_t whole = std::min(int32_t(supply), kMostIcons);
        const float rest = whole < kMostIcons ? supply - float(whole) : 0.0f;
        const float left = x - 0.5f * width * (float(whole) + (rest > 0.0f ? rest : 0.0f));
        for (int32_t n = 0; n <= whole; ++n) {
            const float part = n < whole ? 1.0f : rest;
            if (part <= 0.0f)
                break;
            FrameDrawRequest request;
            request.x = left + width * float(n);
            request.y = y - 0.04f;
            request.widthFactor = scale * part;
            request.heightFactor = scale;
            request.colour = tint;
            icon->Draw(request);
        }
    }
    const bool barsBlink =
        std::find(std::begin(kTutorialBarSteps), std::end(kTutorialBarSteps), step) != std::end(kTutorialBarSteps);
    if (cargo == 0 || (barsBlink && BlinkedOff()))
        return;
    // The demand and the buildings' output, a hundredth of the screen per unit, side by side.
    const float barWidth = 0.006f * scale;
    const float unit = 0.01f * scale;
    // A demand of 5120 is 5 units, a bar 0.05 of the screen high at full scale; the cap of 20
    // limits either bar to 0.2.
    const float demand = std::min(float(zone->demand[cargo]) / 1024.0f, 20.0f);
    const float output = std::min(zone->GetBuildingOutput(cargo), 20.0f);
    DrawRect((uint32_t(alpha) << 24) | 0xE04040, 0, x - barWidth * 1.5f, y - 0.05f - demand * unit, barWidth,
             demand * unit, 0);
    DrawRect((uint32_t(alpha) << 24) | 0x40C040, 0, x + barWidth * 0.5f, y - 0.05f - output * unit, barWidth,
             output * unit, 0);
}
