// The world map's periodic steps: at each quarter day a slice of the economy zones runs its
// market step by a fixed schedule, at each day end the ground that rail cars marked grows back
// (trees, then the colour pulled toward green), and at each year end the zones rebuild their
// derived bits.
//
// The schedule and the regrowth change the game, so they draw from the synchronised and the
// seeded generators only; the colour pass is cosmetic and draws from the free generator.
#include "World/WorldMap.h"

#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/Random.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/WindowManager.h"
#include "Economy/StationDB.h"
#include "World/ForEachRecord.h"
#include "World/GameSession.h"
#include "World/GameSessionBlock.h"

#include <algorithm>
#include <cmath>

namespace {

// Scenario flags of the steps: 28 and 30 stop the zone markets, 29 lets marked ground grow back.
constexpr int32_t kFlagNoZoneMarkets = kFlagNoCompanyWindows;
constexpr int32_t kFlagGroundRegrowth = 29;
constexpr int32_t kFlagNoZoneMarketsPreStart = kFlagOnePreStartYear;

constexpr int32_t kScheduleSize = 256;
constexpr int32_t kScheduleSeed = 97;
// The map overview pictures are rebuilt on these days of the week.
constexpr int32_t kOverviewRefreshDay = 3;
constexpr int32_t kOverviewControls[2] = {2056, 26013};

int32_t ScenarioFlag(int32_t flag)
{
    return gptGameSession ? gptGameSession->GetScenarioFlag(flag) : 0;
}

// The zone schedule: for each zone index (mod 256) the day of the half month of its market step.
// Built once per program run from a fixed seed, so that every run and every machine has the same.
const uint8_t* ZoneSchedule()
{
    static uint8_t table[kScheduleSize];
    static bool built = false;
    if (!built) {
        PushSyncRandomSeed();
        SetSyncRandomSeed(kScheduleSeed);
        for (uint8_t& entry : table)
            entry = uint8_t(GetSyncRandom(0, 13));
        PopSyncRandomSeed();
        built = true;
    }
    return table;
}

// The tree stage of a regrowth counter.
int32_t StageOfCounter(int32_t c)
{
    return c <= 2 ? 0 : c <= 4 ? 1 : c <= 8 ? 2 : c <= 13 ? 3 : c <= 17 ? 4 : c <= 22 ? 5 : 6;
}

// Each step moves a colour channel 12 % toward its target (red 53, green 96, blue 40).
uint8_t TintChannel(uint32_t pixel, int32_t shift, double offset)
{
    return uint8_t(int32_t(double((pixel >> shift) & 0xFF) * 0.88 + offset));
}

} // namespace

void WorldMap::QuarterDayStep()
{
    if (!gptGameSession || gptGameSession->IsSandbox() || ScenarioFlag(kFlagNoZoneMarkets) ||
        ScenarioFlag(kFlagNoZoneMarketsPreStart))
        return;
    const uint8_t* schedule = ZoneSchedule();
    const GameDate& date = gptGameSession->GetDate();
    const int32_t quarter = date.quarter & 3;
    const int32_t day = date.day % 14;
    const int32_t zones = mZones ? mZonesX * mZonesY : 0;
    for (int32_t i = quarter; i < zones; i += 4) {
        if (schedule[i & (kScheduleSize - 1)] == day)
            mZones[i].Update();
    }
    // Only a zone with a train station caps its prices: the stations' zones, in zone order as a
    // walk over every zone would take them.
    mStationZones.clear();
    ForEachRecord<Station>(gpdStationDB, [this, zones](Station& station) {
        const int32_t zx = station.GetZoneX(), zy = station.GetZoneY();
        if (zx >= 0 && zy >= 0 && zx < mZonesX && zy < mZonesY && zy * mZonesX + zx < zones)
            mStationZones.push_back(zy * mZonesX + zx);
    });
    std::sort(mStationZones.begin(), mStationZones.end());
    mStationZones.erase(std::unique(mStationZones.begin(), mStationZones.end()), mStationZones.end());
    for (const int32_t i : mStationZones)
        mZones[i].ApplySourcePriceCaps();
}

void WorldMap::YearTick()
{
    for (int32_t i = 0; mZones && i < mZonesX * mZonesY; ++i)
        mZones[i].YearTick();
}

int32_t WorldMap::GetRegrowthCounter(int32_t x, int32_t y) const
{
    if (!mVertexLayer || x < 0 || y < 0 || x > mCellsX || y > mCellsY)
        return 0;
    return (mVertexLayer[y * (mCellsX + 1) + x] & kRegrowthMask) >> 1;
}

void WorldMap::SetRegrowthCounter(int32_t x, int32_t y, int32_t counter)
{
    if (!mVertexLayer || x < 0 || y < 0 || x > mCellsX || y > mCellsY)
        return;
    uint8_t& cell = mVertexLayer[y * (mCellsX + 1) + x];
    cell = uint8_t((cell & ~kRegrowthMask) | ((counter << 1) & kRegrowthMask));
}

void WorldMap::GetRegrowthRect(int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const
{
    x0 = mRegrowth.minX;
    y0 = mRegrowth.minY;
    x1 = mRegrowth.maxX;
    y1 = mRegrowth.maxY;
}

void WorldMap::DailyStep()
{
    if (!ScenarioFlag(kFlagGroundRegrowth) || !mVertexLayer || mRegrowth.count == 0)
        return;
    int32_t freshX0 = 9999, freshY0 = 9999, freshX1 = -1, freshY1 = -1;
    for (int32_t y = mRegrowth.minY; y <= mRegrowth.maxY; ++y) {
        for (int32_t x = mRegrowth.minX; x <= mRegrowth.maxX; ++x) {
            int32_t c = GetRegrowthCounter(x, y);
            if (c == 0 || c >= kRegrowthDone)
                continue;
            SetRegrowthCounter(x, y, ++c);
            if (c > 3 && c <= 13) {
                freshX0 = x < freshX0 ? x : freshX0;
                freshY0 = y < freshY0 ? y : freshY0;
                freshX1 = x > freshX1 ? x : freshX1;
                freshY1 = y > freshY1 ? y : freshY1;
            }
            if (GetVertexWetBit(x, y))
                continue;
            if (c > 4 && GetSeededRandom(17 * y + c + x, 0, 3) == 0)
                AddTrees(x, y, GetVertexHeight(x, y) > 80.0f ? 1 : 4, 1);
            SetTreeStage(x, y, StageOfCounter(c));
        }
    }
    RefreshTreeHeights(mRegrowth.minX, mRegrowth.minY, mRegrowth.maxX + 2, mRegrowth.maxY + 2);
    if (freshX1 < 0 || freshX1 - freshX0 < 4 || freshY1 - freshY0 < 4)
        return;
    TintRegrowthColors(freshX0, freshY0, freshX1, freshY1);
    if (gptGameSession && gptGameSession->GetDate().day % 7 == kOverviewRefreshDay && gptWindowManager) {
        for (int32_t control : kOverviewControls)
            gptWindowManager->PostEvent(kOverviewRedraw, control, 0, 0, 0);
    }
}

void WorldMap::TintRegrowthColors(int32_t freshX0, int32_t freshY0, int32_t freshX1, int32_t freshY1)
{
    const int32_t x0 = std::min(mCellsX - 1, std::max(freshX0, 4));
    const int32_t y0 = std::min(mCellsY - 1, std::max(freshY0, 4));
    const int32_t x1 = freshX1 + 1, y1 = freshY1 + 1;
    const float fx0 = float(x0) / float(mCellsX), fy0 = float(y0) / float(mCellsY);
    const float fx1 = std::min(float(x1) / float(mCellsX), 1.0f), fy1 = std::min(float(y1) / float(mCellsY), 1.0f);
    int32_t width = 0, height = 0;
    uint32_t* pixels = LockColorMap(fx0, fy0, fx1, fy1, width, height);
    // The colour map is locked elsewhere (an editor brush): this day's colour pass is left out.
    if (!pixels)
        return;
    const auto fresh = [this](int32_t cx, int32_t cy) {
        if (cx < 0 || cy < 0 || cx >= mCellsX || cy >= mCellsY)
            return false;
        const int32_t c = GetRegrowthCounter(cx, cy);
        return c >= 4 && c <= 13;
    };
    for (int32_t i = 0; i < height; ++i) {
        for (int32_t j = 0; j < width; ++j) {
            const float px = float(x0) + float(j) * (fx1 - fx0) * float(mCellsX) / float(width);
            const float py = float(y0) + float(i) * (fy1 - fy0) * float(mCellsY) / float(height);
            float weight = 0.0f;
            if (fresh(Ground::TruncateToInt(px), Ground::TruncateToInt(py - 1.0f))) {
                weight = 1.0f;
            } else {
                for (int32_t d = 0; d < EconomyZone::kDirections; ++d) {
                    const int32_t cx = Ground::TruncateToInt(px + float(EconomyZone::kDirectionX[d]));
                    const int32_t cy = Ground::TruncateToInt(py + float(EconomyZone::kDirectionY[d]));
                    if (!fresh(cx, cy))
                        continue;
                    float m = GetDistance2D(px, py, float(cx), float(cy));
                    m = std::min(m, GetDistance2D(px, py, float(cx + 1), float(cy)));
                    m = std::min(m, GetDistance2D(px, py, float(cx), float(cy + 1)));
                    m = std::min(m, GetDistance2D(px, py, float(cx + 1), float(cy + 1)));
                    const float w = float(1.0 - double(std::max(m - 0.5f, 0.1f)) * 0.4166666666666667);
                    weight = std::max(weight, w);
                }
            }
            if (!(weight > 0.0f) || !(weight * 100.0f > float(GetFreeRandom(0, 100))))
                continue;
            uint32_t& pixel = pixels[i * width + j];
            pixel = (pixel & 0xFF000000u) | (uint32_t(TintChannel(pixel, 16, 6.36)) << 16) |
                    (uint32_t(TintChannel(pixel, 8, 11.52)) << 8) | TintChannel(pixel, 0, 4.8);
        }
    }
    UnlockColorMap(0);
}

void WorldMap::RegrowthRect::Add(int32_t x, int32_t y)
{
    if (count == 0) {
        minX = maxX = x;
        minY = maxY = y;
    } else {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    ++count;
}

void WorldMap::StartRegrowthAtCell(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= mCellsX || y >= mCellsY || GetRegrowthCounter(x, y) != 0 || IsWaterVertex(x, y))
        return;
    mRegrowth.Add(x, y);
    SetRegrowthCounter(x, y, 1);
}

void WorldMap::StartRegrowthAround(float x, float y)
{
    if (!IsPositionInside(x, y))
        return;
    const int32_t j0 = std::max(Ground::TruncateToInt(x - 3.5f), 0);
    const int32_t j1 = std::min(Ground::TruncateToInt(x + 4.5f), mCellsX - 1);
    const int32_t i0 = std::max(Ground::TruncateToInt(y - 3.5f), 0);
    const int32_t i1 = std::min(Ground::TruncateToInt(y + 4.5f), mCellsY - 1);
    for (int32_t i = i0; i <= i1; ++i) {
        for (int32_t j = j0; j <= j1; ++j) {
            if (GetDistance2D(float(j) + 0.5f, float(i) + 0.5f, x, y) < 3.5f)
                StartRegrowthAtCell(j, i);
        }
    }
}

void WorldMap::InitRegrowthRect()
{
    mRegrowth = {};
    if (!ScenarioFlag(kFlagGroundRegrowth))
        return;
    for (int32_t y = 0; y < mCellsY; ++y) {
        for (int32_t x = 0; x < mCellsX; ++x) {
            if (GetRegrowthCounter(x, y) == 0)
                continue;
            mRegrowth.Add(x, y);
        }
    }
}
