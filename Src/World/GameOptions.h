#pragma once
// The options of the game settings block that the game session reads, by their byte offset.

#include <cstdint>

namespace GameOption {
constexpr int32_t kNoBuildingGeneration = 32;
constexpr int32_t kDateDisplay = 52; // 0 month and year, 1 day, month and year, 2 the time of day
constexpr int32_t kDetailLevels = 60; // detail channel n at 60 + 4n, each 0..20
constexpr int32_t kAutosave = 132;
constexpr int32_t kNoYearEndReport = 136;
constexpr int32_t kAllowLookingUp = 148;   // free camera modes may pitch below 0.1
constexpr int32_t kRelativeRotation = 152; // rotation around the ground point under the pointer
constexpr int32_t kCameraMode = 156;       // 0..4
constexpr int32_t kSuperSlowMotion = 160;
constexpr int32_t kZoomSpeed = 168;        // index into the camera speed table
constexpr int32_t kKeySpeed = 172;
constexpr int32_t kMouseButtons = 176;     // 0: the right button pans, 1: the middle button pans
constexpr int32_t kFrozenTimeOfDay = 180;
constexpr int32_t kFrozenHour = 184;
constexpr int32_t kEdgeScrollSpeed = 164;  // the top overlay's edge areas: 0 off, 1..19 faster
// One byte per message kind 0..18 from here: 1 when the ticker shows that kind.
constexpr int32_t kTickerKinds = 284;
constexpr int32_t kNoEconomyChanges = 256;
// The track tool's options: the bridge type (3 wood, 1 stone, 0 steel), the bridge and cutting
// levels 0..3 and whether runs may pass over other track.
constexpr int32_t kBridgeType = 200;
constexpr int32_t kBridgeLevel = 204;
constexpr int32_t kCuttingLevel = 208;
constexpr int32_t kAllowOverpasses = 212;
constexpr int32_t kHideHousesInEditor = 503; // the placing list leaves out houses and stations
constexpr int32_t kPriceSetup = 264; // 0 none, 1 quick, 2 full
constexpr int32_t kInstantEquilibrium = 248; // every city grows to its demand in one month
constexpr int32_t kAutoStartCompanies = 220; // the starting companies are founded with the game
constexpr int32_t kMuchStartMoney = 252;
constexpr int32_t kBuildingsAtStart = 260;   // the cities are grown once before the start
constexpr int32_t kNoZoneFlow = 216;   // the economy zones move no supply to their neighbours
constexpr int32_t kIgnoreBuildingDates = 268;
constexpr int32_t kIgnoreLocomotiveDates = 272;
constexpr int32_t kShowZoneNumbers = 276; // the economy numbers of the zones are shown
constexpr int32_t kNoChairmanOusters = 280; // nor dissolution of failing companies
constexpr int32_t kWeatherFrozen = 367;
constexpr int32_t kWeatherFrozenValue = 371;
constexpr int32_t kFixedLightingHour = 451;
constexpr int32_t kFixedLightingHourValue = 455;
constexpr int32_t kSandboxWeather = 459;
constexpr int32_t kSandboxWeatherValue = 463;
constexpr int32_t kSandboxAllLocomotives = 471;
constexpr int32_t kSandboxNoGrowth = 475;
constexpr int32_t kAllCargo = 495;
constexpr int32_t kCityOfferPopups = 519; // a city's bonus offer shows its pop-up
constexpr int32_t kEconomyDialog = 523;
constexpr int32_t kBarControlGroup = 531; // the game window's control group 2041 is shown
constexpr int32_t kSteppedWheelZoom = 539;
constexpr int32_t kDeveloperHotkeys = 543; // the developer-only key actions work and are listed
constexpr int32_t kFastOpponents = 571; // computer decisions after 1..3 days instead of 45..270
constexpr int32_t kLabelsAtAltitude = 587; // 0 never, 2 always, else from an eye height of 15,000
constexpr int32_t kLightingScheme = 595;   // the second day-light table (brighter nights)
constexpr int32_t kExtraFastSpeeds = 600;
} // namespace GameOption

// The int32 option at the offset of the application's settings block; 0 without an application.
int32_t ReadGameOption(int32_t offset);
