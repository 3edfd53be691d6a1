/*
 * Builds, bounds, loads and stores the settings block that the World keeps in mSettings, and turns
 * its memory overrides into byte figures. Loading either takes over a complete file and clamps it,
 * or builds defaults and writes them out at once. The global preset steers that choice: while it
 * is non-zero the file is bypassed, and the reset that uses it sets it back to 0.
 */
#include "Engine/Shell/EngineSettings.h"

#include "Engine/Core/SettingsBlockFile.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cstring>

int32_t giEngineSettingsPreset = 0;

namespace {

constexpr int32_t kMegabyte = 1048576;
constexpr int32_t kMemoryTable[10] = {0,  1 * kMegabyte, 2 * kMegabyte,  4 * kMegabyte,  6 * kMegabyte,
                                      8 * kMegabyte, 12 * kMegabyte, 16 * kMegabyte, 32 * kMegabyte, 64 * kMegabyte};

// Degrees to radians as the renderer converts them.
constexpr float kRadiansPerDegree = 0.017453292f;

// By value: the fields of the packed block may not be bound to references.
int32_t Clamped(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

} // namespace

int32_t MemoryTableBytes(int32_t index)
{
    return index >= 0 && index < 10 ? kMemoryTable[index] : 0;
}

int32_t TotalTextureMemory(const EngineSettings& s, int32_t atStart)
{
    // The override is a table index, not a size: 5 stands for 8 MB. Index 0 means off, so it falls
    // through to the device's figure.
    if (s.videoMemoryOverride)
        return MemoryTableBytes(s.videoMemoryOverride);
    return std::max(atStart, 0);
}

int32_t FreeTextureMemory(const EngineSettings& s, int32_t atStart, int32_t now)
{
    if (s.availableMemoryOverride)
        return MemoryTableBytes(s.availableMemoryOverride);
    // What is already in use counts against the overridden total. With override 7 (16 MB), 64 MB
    // at start and 60 MB now, 60 + 16 - 64 leaves 12 MB; with 40 MB now the sum is -8 MB and the
    // clamp returns 0. The sum is 64-bit so that it cannot overflow before the clamp.
    int64_t free = now;
    if (s.videoMemoryOverride)
        free += int64_t(MemoryTableBytes(s.videoMemoryOverride)) - atStart;
    return int32_t(std::clamp<int64_t>(free, 0, INT32_MAX));
}

int32_t InterfaceTextureMemory(const EngineSettings& s, int32_t atStart)
{
    // The interface's own override wins over the video memory override, which wins over the
    // device's figure.
    int32_t bytes = atStart;
    if (s.textureMemoryOverride)
        bytes = MemoryTableBytes(s.textureMemoryOverride);
    else if (s.videoMemoryOverride)
        bytes = MemoryTableBytes(s.videoMemoryOverride);
    return std::max(bytes, 0);
}

void ResetEngineSettings(EngineSettings& s, int32_t preset, int32_t kind)
{
    // Read before the memset wipes it; kind 0 leaves it at zero.
    const float score = s.hardwareSpeedScore;
    std::memset(&s, 0, sizeof s);
    if (kind == 1 || kind == 2)
        s.hardwareSpeedScore = score;
    s.soundVolume = 1.0f;
    s.musicVolume = 1.0f;
    s.voiceVolume = 1.0f;

    // Odd presets are full screen and even ones windowed; 3 and 4 are also silent. Any other
    // value, 0 and 9 included, takes the larger defaults below.
    if (preset >= 1 && preset <= 4) {
        s.screenWidth = 640;
        s.screenHeight = 480;
        s.fullscreen = preset == 1 || preset == 3;
        s.defaultRefresh = 1;
        s.soundProvider = 12;
        s.speakerType = 99;
        s.capturedCursor = 0;
        s.engineCursor = 0;
        if (preset >= 3) {
            s.soundVolume = 0;
            s.musicVolume = 0;
            s.voiceVolume = 0;
        }
    } else {
        s.screenWidth = 1024;
        s.screenHeight = 768;
        s.fullscreen = 1;
        s.defaultRefresh = 0;
        s.soundProvider = 3;
        s.speakerType = 99;
        s.capturedCursor = 1;
        s.engineCursor = 0;
    }

    s.colourBits = 32;
    s.textShadows = 1;
    s.reserved17 = 1;
    s.perspectiveCorrection = 1;
    s.backFaceCulling = 1;
    s.zBuffer = 1;
    s.forceVertexFog = 1;
    s.linearFog = 1;
    s.alphaBlending = 1;
    s.lightShading = 1;
    s.gouraudShading = 1;
    s.rendererQuality = 2;
    s.bumpMapping = 1;
    s.distanceFog = 1;
    s.gamma = 1.0f;
    // Must be set explicitly, because the zero left by the memset would force level 0.
    s.objectLodOverride = -1;
    s.fieldOfView = 60.0f * kRadiansPerDegree;
    s.drawLand = 1;
    s.drawSky = 1;
    s.drawClouds = 1;
    s.highDetailClouds = 1;
    s.drawObjects = 1;
    s.drawCutEarth = 1;
    s.drawTrees = 1;
    s.drawParticles = 1;
    s.rendererDrawSwitch = 1;
    s.drawRivers = 1;
    s.terrainDetailSwitch = 1;
    s.reserved98 = 1;
    s.drawTrack = 1;
    s.detailFlag = 1;
    s.objectShadowMaps = 1;
    s.treeShadowMaps = 1;
    s.fillRateRequest = 1;
    s.postMusicNames = 1;
    s.textureClass = 1;

    if (kind == 0) {
        s.simpleFrameRateMonitor = 1;
        s.compressMaps = 1;
        s.compressSavedGames = 0;
    } else if (kind == 1 || kind == 2) {
        // Comes after the preset branch, so the developer kinds are windowed even with presets 1
        // and 3.
        s.fullscreen = 0;
        s.simpleFrameRateMonitor = 0;
        s.compressMaps = 0;
        s.compressSavedGames = 0;
    }

    s.jpegMapFormat = 0;
    s.screenshotFormat = 0;
    s.singleSavedGameFile = 1;
    s.jpegQuality = 150;
}

void ClampEngineSettings(EngineSettings& s)
{
    s.rendererQuality = Clamped(s.rendererQuality, 0, 2);
    s.lodInformation = Clamped(s.lodInformation, 0, 2);
    s.objectLodOverride = Clamped(s.objectLodOverride, -1, 4);
    // 9 is the last index of the memory table. A stored 12 becomes 9 (64 MB), where the lookup
    // alone would have counted it as 0.
    s.videoMemoryOverride = Clamped(s.videoMemoryOverride, 0, 9);
    s.availableMemoryOverride = Clamped(s.availableMemoryOverride, 0, 9);
    s.textureMemoryOverride = Clamped(s.textureMemoryOverride, 0, 9);
    s.textureCompression = Clamped(s.textureCompression, 0, 2);
    s.highestMipLevel = Clamped(s.highestMipLevel, 0, 5);
    s.screenshotFormat = Clamped(s.screenshotFormat, 0, 1);
    s.textureClass = Clamped(s.textureClass, 0, 2);
}

void World::ResetSettings(int32_t kind)
{
    ResetEngineSettings(mSettings, giEngineSettingsPreset, kind);
    giEngineSettingsPreset = 0; // applies once
}

void World::LoadSettings()
{
    if (giEngineSettingsPreset == 0) {
        // The whole file must be there: another version, or a truncated file, gives the defaults.
        EngineSettings block;
        // Read into a local block, so a failed read leaves mSettings untouched.
        if (ReadSettingsBlock(kEngineSettingsFile, kEngineSettingsVersion, &block, int32_t(sizeof block),
                              kEngineSettingsTrailer) == SettingsFileState::Complete) {
            mSettings = block;
            ClampEngineSettings(mSettings);
            return;
        }
    }
    // Also the path of a preset, whose values thereby replace the file. The result of the save is
    // ignored: if it fails, the defaults still hold in memory.
    ResetSettings(0);
    SaveSettings();
}

bool World::SaveSettings()
{
    return WriteSettingsBlock(kEngineSettingsFile, kEngineSettingsVersion, &mSettings, int32_t(sizeof mSettings),
                              kEngineSettingsTrailer);
}
