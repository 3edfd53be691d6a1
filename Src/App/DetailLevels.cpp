// The detail channels of the application: storing levels, grouping channels under presets and
// applying them to the world map, the particles and the engine settings.
#include "App/DetailLevels.h"

#include "App/Application.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Shell/World.h"
#include "World/WorldMap.h"

#include <cmath>

namespace {

// At level 7 the factor is 1.0, and each level above it is about 1.25 times the one before.
constexpr float kTableA[kDetailLevelCount] = {0.168f, 0.217f, 0.28f,  0.361f, 0.466f, 0.601f, 0.775f,
                                              1.0f,   1.25f,  1.563f, 1.953f, 2.441f, 3.052f, 3.815f,
                                              4.768f, 5.96f,  7.451f, 9.313f, 11.642f, 14.552f, 18.19f};
// Level 10 is the neutral 1.0 here, where table A has it at level 7.
constexpr float kTableB[kDetailLevelCount] = {0.191f, 0.225f, 0.266f, 0.314f, 0.37f,  0.437f, 0.516f,
                                              0.609f, 0.718f, 0.847f, 1.0f,   1.13f,  1.277f, 1.443f,
                                              1.63f,  1.842f, 2.082f, 2.353f, 2.658f, 3.004f, 3.113f};
// Tables C and D hold only levels 0..9; from level 10, where table B reaches 1.0, both continue
// with table B.
constexpr float kTableC[10] = {0.295f, 0.333f, 0.376f, 0.425f, 0.48f, 0.543f, 0.613f, 0.693f, 0.783f, 0.885f};
constexpr float kTableD[10] = {0.28f, 0.361f, 0.404f, 0.452f, 0.507f, 0.567f, 0.636f, 0.712f, 0.797f, 0.893f};
// Only level 17 and up can exceed the large-map caps in TerrainDetailFactor, whose lowest possible
// cap is 1.35 - 0.3 = 1.05.
constexpr float kTableE[kDetailLevelCount] = {0.02055f, 0.02505f, 0.0306f,  0.03735f, 0.04545f, 0.0555f,  0.06765f,
                                              0.085405f, 0.10752f, 0.17015f, 0.25f,    0.305f,   0.372f,   0.454f,
                                              0.55375f, 0.67575f, 0.89019f, 1.08621f, 1.37424f, 1.67636f, 2.0454f};

// The entries are shadow levels, not sizes: ShadowMapSizeOfLevel turns them into sizes, so each
// must stay within 0..4.
constexpr int32_t kShadowLevels[kDetailLevelCount] = {0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4};
constexpr int32_t kParticleLevels[kDetailLevelCount] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
// This table runs downwards: low presets thin the trees most (4), and from preset 15 on nothing is
// thinned.
constexpr int32_t kTreeThinningLevels[kDetailLevelCount] = {4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};

constexpr float kParticleDensities[4] = {0.0f, 0.3f, 0.6f, 1.0f};
constexpr int32_t kShadowMapSizes[5] = {0, 128, 256, 512, 1024};

// Indexed by hardware class. Class 0 has no preset, and callers must test for its -1 before using
// the result as a level.
constexpr int32_t kClassPresets[10] = {-1, 0, 3, 6, 8, 10, 12, 14, 17, 20};
// The values must rise, because HardwareClassOfScore takes the first one above the score.
constexpr float kClassThresholds[10] = {-999.0f, 0.25f, 0.46f, 0.8f, 1.4f, 2.4f, 3.8f, 7.0f, 16.0f, 9999.0f};

constexpr int32_t kChannelPresetAll = 0;
constexpr int32_t kChannelGroupDistances = 1;
constexpr int32_t kChannelGroupTerrain = 2;

// Keeps every table lookup within 0..20. The -1 that marks a group without a single preset reads
// entry 0.
int32_t LevelIndex(int32_t level)
{
    return level < 0 ? 0 : level >= kDetailLevelCount ? kDetailLevelCount - 1 : level;
}

// The group channel (1 or 2) a channel belongs to, or -1.
int32_t GroupOf(int32_t channel)
{
    if (channel >= 3 && channel <= 6)
        return kChannelGroupTerrain;
    if ((channel >= 7 && channel <= 9) || channel == 13)
        return kChannelGroupDistances;
    return -1;
}

} // namespace

float DetailTableA(int32_t level)
{
    return kTableA[LevelIndex(level)];
}

float DetailTableB(int32_t level)
{
    return kTableB[LevelIndex(level)];
}

// Joins two tables: level 9 gives 0.885 from table C, level 10 gives 1.0 from table B.
float DetailTableC(int32_t level)
{
    const int32_t i = LevelIndex(level);
    return i < 10 ? kTableC[i] : kTableB[i];
}

float DetailTableD(int32_t level)
{
    const int32_t i = LevelIndex(level);
    return i < 10 ? kTableD[i] : kTableB[i];
}

float DetailTableE(int32_t level)
{
    return kTableE[LevelIndex(level)];
}

int32_t PresetChannelLevel(int32_t preset, int32_t channel)
{
    // Only the table channels use the clamped index; the default case hands the preset back
    // unclamped, so -1 stays -1 there. Preset 6 gives shadow level 2, particle level 2, 0 for
    // channel 12 and tree thinning 3.
    const int32_t p = LevelIndex(preset);
    switch (channel) {
    case 10:
        return kShadowLevels[p];
    case 11:
        return kParticleLevels[p];
    case 12:
        return p >= 10 ? 1 : 0;
    case 13:
        return kTreeThinningLevels[p];
    default:
        return preset;
    }
}

float ParticleDensityOfLevel(int32_t level)
{
    return kParticleDensities[level < 0 ? 0 : level > 3 ? 3 : level];
}

int32_t ShadowMapSizeOfLevel(int32_t level)
{
    return kShadowMapSizes[level < 0 ? 0 : level > 4 ? 4 : level];
}

// Starts from table E and lowers the factor in two stages as the map grows. For level 20, 262144
// cells and roughness 1, 2.0454 is first held at the floor of 1.8, then divided by sqrt(1.239) to
// about 1.617.
float TerrainDetailFactor(int32_t level, double cellCount, double roughness)
{
    double b = DetailTableE(level);
    // Rough terrain lowers both caps: roughness 2 takes off 0.15, and from 3 on the reduction
    // stays at 0.3.
    double e = (roughness - 1.0) * 0.15;
    e = e < 0 ? 0 : e > 0.3 ? 0.3 : e;
    // The multiplier is about 1 / 168100, so the divisor starts at 1 where the condition begins
    // and the factor doesn't jump with map size. The max keeps the division from going below the
    // cap itself.
    if (cellCount > 168100.0 && b > 1.8 - e)
        b = std::max(1.8 - e, b / std::sqrt(cellCount * 5.94884e-6));
    // The same scheme with a lower cap from 211600 cells on; it works on the result of the first
    // stage, so the order matters.
    if (cellCount > 211600.0 && b > 1.35 - e)
        b = std::max(1.35 - e, b / std::sqrt(cellCount * 4.7259e-6));
    return float(b);
}

int32_t PresetOfHardwareClass(int32_t hardwareClass)
{
    return kClassPresets[hardwareClass < 0 ? 0 : hardwareClass > 9 ? 9 : hardwareClass];
}

int32_t HardwareClassOfScore(float score)
{
    for (int32_t i = 0; i < 10; ++i) {
        if (kClassThresholds[i] > score)
            return i;
    }
    return 9;
}

int32_t Application::GetDetailLevel(int32_t channel) const
{
    return channel >= 0 && channel < kDetailChannelCount ? settings.detailLevels[channel] : 0;
}

int32_t Application::GetDetailChannel(int32_t channel) const
{
    return GetDetailLevel(channel);
}

// Only stores the levels and sets the renderer fields; ApplyDetailSettings must follow to hand the
// channel values to the map and the particles. Channels 1 and 2 receive the preset too, so the
// groups agree with it.
void Application::SetDetailPreset(int32_t preset)
{
    settings.detailLevels[kChannelPresetAll] = preset;
    for (int32_t channel = 1; channel < kDetailChannelCount; ++channel)
        settings.detailLevels[channel] = PresetChannelLevel(preset, channel);
    if (gptWorld) {
        EngineSettings& engine = gptWorld->Settings();
        engine.rendererQuality = preset < 7 ? 1 : 2;
        engine.rendererDetailSwitch = 0;
        engine.rendererDetailValue = 0;
    }
}

// Stores one level, spreads it over the members if the channel is a preset or group, then unties
// whatever no longer matches. A level of -1 on channels 0..2 leaves the members as they are. An
// unknown channel is ignored.
void Application::SetDetailLevel(int32_t channel, int32_t level, int32_t apply)
{
    if (channel < 0 || channel >= kDetailChannelCount)
        return;
    settings.detailLevels[channel] = level;
    if (channel == kChannelPresetAll && level != -1) {
        SetDetailPreset(level);
    } else if (channel == kChannelGroupDistances && level != -1) {
        settings.detailLevels[7] = level;
        settings.detailLevels[8] = level;
        settings.detailLevels[9] = level;
        // Channel 13 counts thinning steps rather than presets, so the group level is translated:
        // group level 8 gives thinning 3.
        settings.detailLevels[13] = PresetChannelLevel(level, 13);
    } else if (channel == kChannelGroupTerrain && level != -1) {
        for (int32_t c = 3; c <= 6; ++c)
            settings.detailLevels[c] = level;
    } else if (channel == 3 && gptWorld) {
        gptWorld->Settings().terrainDetailSwitch = level > 8;
    }

    // A channel that no longer agrees with its preset or group unties it.
    if (settings.detailLevels[kChannelPresetAll] != level)
        settings.detailLevels[kChannelPresetAll] = -1;
    const int32_t group = GroupOf(channel);
    if (group >= 0 && settings.detailLevels[group] != level)
        settings.detailLevels[group] = -1;

    ApplyDetailSettings(channel, apply);
    if (gptWorld)
        SaveSettings(1);
}

// Needs both gptWorld and gptGameMap, which ApplyDetailSettings tests before calling. A nonzero
// apply lets channel 3 rebuild the terrain at once; the other channels don't look at it.
void Application::ApplyDetailChannel(int32_t channel, int32_t apply)
{
    WorldMap& map = *gptGameMap;
    const int32_t level = settings.detailLevels[channel];
    switch (channel) {
    case 3: {
        const float factor = TerrainDetailFactor(level, double(map.GetCellsX()) * double(map.GetCellsY()),
                                                 map.GetTerrainRoughness());
        const float current = map.GetTerrainDetailFactor();
        // A factor within 1 percent of the current one counts as unchanged, which spares the
        // terrain rebuild.
        if (current >= 0.99f * factor && current <= 1.01f * factor)
            break;
        map.SetTerrainDetailFactor(factor);
        if (apply)
            map.RebuildTerrain();
        break;
    }
    case 4:
        map.SetDistanceValue(0, DetailTableA(level) * 1.5f);
        break;
    case 5:
        map.SetDistanceValue(10, DetailTableA(level) * 1.5f);
        break;
    case 6:
        map.SetTerrainValue(6, int32_t(DetailTableB(level) * 10.0f));
        break;
    case 7:
        // The cast drops the fraction: level 6 gives 0.516 * 125 = 64.5, stored as 64.
        map.SetObjectDrawDistance(int32_t(DetailTableB(level) * 125.0f));
        break;
    case 8:
        map.SetTerrainDrawDistance(int32_t(DetailTableC(level) * 77.0f));
        break;
    case 9:
        map.SetTerrainValue(9, int32_t(DetailTableD(level) * 125.0f));
        break;
    case 10: {
        const int32_t size = ShadowMapSizeOfLevel(level);
        gptWorld->shadowMapSize = size;
        // Size 0 is the off state, so both shadow switches follow from the size.
        gptWorld->Settings().objectShadowMaps = size > 0;
        gptWorld->Settings().treeShadowMaps = size > 0;
        break;
    }
    case 11:
        if (gptParticleManager)
            gptParticleManager->density = ParticleDensityOfLevel(level);
        break;
    case 12:
        gptWorld->Settings().detailFlag = uint8_t(level);
        break;
    case 13: {
        // The editor shows trees without thinning, while the stored level stays untouched for
        // play.
        int32_t thinning = editorMode ? 0 : level;
        thinning = thinning < 0 ? 0 : thinning > 4 ? 4 : thinning;
        // The refresh covers the whole map, so it runs only when the thinning really changes.
        if (map.treeThinningLevel != thinning) {
            map.treeThinningLevel = thinning;
            map.RefreshTreeHeights(0, 0, map.GetSizeX(), map.GetSizeY());
        }
        break;
    }
    default:
        break; // channels 0..2 are groups; 14..16 are only stored
    }
}

// Applies one channel, or all of them for -2, along with those left over from earlier calls.
// Without a world or map the chosen channels are only marked, and the next call that has both
// applies them whatever channel it names.
void Application::ApplyDetailSettings(int32_t channel, int32_t apply)
{
    const bool canApply = gptWorld && gptGameMap;
    // Read before the loop, since the loop itself can set the pending marker.
    const bool anyPending = detailChangesPending != 0;
    for (int32_t i = 0; i < kDetailChannelCount; ++i) {
        const bool chosen = i == channel || channel == -2 || (anyPending && pendingDetailChannels[i]);
        if (!chosen)
            continue;
        if (canApply) {
            ApplyDetailChannel(i, apply);
        } else {
            pendingDetailChannels[i] = 1;
            detailChangesPending = 1;
        }
    }
    if (canApply) {
        // Marks are cleared only after the loop, which still reads them to choose channels.
        for (int32_t& flag : pendingDetailChannels)
            flag = 0;
        detailChangesPending = 0;
        RefreshMapOverview();
    }
}

// Without a world or map the preset is stored and all channels stay pending; the settings file is
// written only when a world exists.
void Application::ApplyDefaultDetailPreset()
{
    SetDetailPreset(kDefaultDetailPreset);
    ApplyDetailSettings(-2, 1);
    if (gptWorld)
        SaveSettings(1);
}
