/*
 * Fills the settings block with option defaults and forces loaded values back into range. Defaults
 * are laid down in layers: the common values come first, then the developer kinds overwrite some
 * of them, so the order of the two steps matters. Clamping is a separate pass that works on
 * whatever the block holds and doesn't depend on the defaults.
 */
#include "App/GameSettings.h"

namespace {

// Game message groups hidden by default: music track information, the debug groups, building
// upgrades and the event notices.
constexpr int32_t kHiddenMessageGroups[] = {3, 6, 7, 8, 9, 12, 13};
// Of those, the ones the developer kinds show (the computer players' debug group stays hidden).
constexpr int32_t kDeveloperMessageGroups[] = {3, 6, 7, 9, 12, 13};

// Works on copies because fields of the packed block can lie at odd offsets, such as 323, and must
// not be bound to references as std::clamp would do.
int32_t Clamped(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// Sets only the fields named here. The others keep what the block held, so a caller that wants
// them zero must clear it first.
void FillCommonDefaults(GameSettings& s)
{
    s.quickTrackBuilding = 1;
    s.developerSwitch = 1;
    s.autosaveInterval = 3;
    s.developerValue = 2;
    s.allowLookUp = 1;
    for (int32_t i = 0; i < 3; ++i)
        s.cameraSpeeds[i] = 9;
    s.rightButtonRotates = 1;
    s.simpleTutorialTemplate = 1;
    s.trackLayingOptions[0] = 2;
    s.trackLayingOptions[1] = 2;
    s.allowOverpasses = 1;
    s.setUpBuildings = 1;
    s.setUpPrices = 2;
    for (int32_t i = 0; i < kMessageGroupCount; ++i)
        s.messageGroups[i] = 1;
    // Must follow the loop that shows every group, which would otherwise switch these back on.
    for (int32_t group : kHiddenMessageGroups)
        s.messageGroups[group] = 0;
    s.lastFreeCameraMode = 3;
    s.lowerDebugQuality = 1;
    s.cityFlattening = 2;
    s.showTrainLogos = 1;
    s.fixedLightingHour = 12;
    s.sandboxWeatherLevel = 2;
    s.option467 = 1;
    s.showBuildingLogos = 1;
    for (int32_t i = 0; i < 5; ++i)
        s.specialDialogs[i] = 1;
    s.showCityStars = 2;
    s.trackColouring = 1;
    s.lobbyOption = 1;
}

// Expects the common defaults to be in place already: kind 2 turns off the city and price set-up
// they enabled, while kind 1 lowers the price set-up from full (2) to quick (1).
void FillDeveloperValues(GameSettings& s, int32_t kind)
{
    if (kind == 2) {
        s.disableBuildingGeneration = 1;
        s.disableCargoEconomy = 1;
        s.setUpBuildings = 0;
        s.setUpPrices = 0;
        s.cityFlattening = 0;
    } else {
        s.setUpPrices = 1;
    }
    s.skipIntro = 1;
    // 0 means never, replacing the common interval of 3.
    s.autosaveInterval = 0;
    s.skipYearEndReport = 1;
    s.disableBreakdowns = 1;
    s.debugMessages[0] = 1;
    s.startWithMuchMoney = 1;
    s.disableEconomyChanges = 1;
    s.disableOusters = 1;
    for (int32_t group : kDeveloperMessageGroups)
        s.messageGroups[group] = 1;
    // The third entry, the track check, stays off.
    const int32_t checks[5] = {1, 1, 0, 1, 1};
    for (int32_t i = 0; i < 5; ++i)
        s.validate[i] = checks[i];
    s.weatherFrozen = 1;
    s.rapidLoading = 1;
    for (int32_t i = 0; i < 5; ++i)
        s.specialDialogs[i] = 0;
    s.developerHotkeys = 1;
    s.tutorialDeveloperMap = 1;
    s.extraFastSpeeds = 1;
}

} // namespace

void FillGameSettingsDefaults(GameSettings& s, int32_t kind)
{
    FillCommonDefaults(s);
    // Any other kind, unknown ones included, ends with the common defaults.
    if (kind == 1 || kind == 2)
        FillDeveloperValues(s, kind);
}

void ClampGameSettings(GameSettings& s)
{
    // Channels 0..2 may say -1 (no single preset); levels are preset indices 0..20, the shadow-map
    // channel has levels 0..4 and the particle-density channel 0..3.
    for (int32_t channel = 0; channel < kDetailChannelCount; ++channel) {
        const int32_t low = channel <= 2 ? -1 : 0;
        // A stored 9 becomes 4 in channel 10 and 3 in channel 11, but stays 9 in a preset channel.
        const int32_t high = channel == 10 ? 4 : channel == 11 ? 3 : 20;
        s.detailLevels[channel] = Clamped(s.detailLevels[channel], low, high);
    }
    for (int32_t i = 0; i < 3; ++i)
        s.cameraSpeeds[i] = Clamped(s.cameraSpeeds[i], 0, 19);
    s.cameraMode = Clamped(s.cameraMode, 0, 4);
    s.lastLockedCameraMode = Clamped(s.lastLockedCameraMode, 0, 2);
    // Modes 0..2 are the locked cameras and 3..4 the free ones, so a zero in this field becomes 3.
    s.lastFreeCameraMode = Clamped(s.lastFreeCameraMode, 3, 4);
    s.autosaveInterval = Clamped(s.autosaveInterval, 0, 5);
    s.frozenHour = Clamped(s.frozenHour, 0, 23);
    s.fixedLightingHour = Clamped(s.fixedLightingHour, 0, 23);
    // Leaves room for at most 63 characters; a shorter name keeps its own earlier terminator.
    s.playerName[kPlayerNameBytes - 1] = 0;
}
