#pragma once
// The application's settings block, kept in "data\configuration\game.cfg" byte for byte: 1165
// bytes, little-endian, the fields at their byte offsets without alignment. Every subsystem that
// reads an option reads it here, by name or by its offset (GetInt, for the developer menu's
// toggles). Fields of the packed block are copied, never bound to references.

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int32_t kDetailChannelCount = 17;
constexpr int32_t kMessageGroupCount = 19;
constexpr int32_t kPlayerNameBytes = 64;

#pragma pack(push, 1)
struct GameSettings {
    int32_t showCellUnderPointer;      // 0
    int32_t showBuildingDebug;         // 4
    int32_t showBuildingMarkers;       // 8
    int32_t showCarDebug;              // 12
    int32_t showTrackLineDebug;        // 16: the three track displays exclude each other
    int32_t showTrainTrackOwnership;   // 20
    int32_t showCarTrackOwnership;     // 24
    int32_t useUpgradedBuildings;      // 28
    int32_t disableBuildingGeneration; // 32
    int32_t quickTrackBuilding;        // 36
    int32_t transparentConstruction;   // 40
    int32_t showPathWaypoints;         // 44
    int32_t hideInterface;             // 48
    int32_t dateDisplay;               // 52: 0 month/year, 1 day month year, 2 world time
    int32_t skipIntro;                 // 56: first screen 2 instead of 3
    int32_t detailLevels[kDetailChannelCount]; // 60..127: -1 in channels 0..2 = no single preset
    int32_t developerSwitch;           // 128
    int32_t autosaveInterval;          // 132: 0 never .. 5 every fifth year
    int32_t skipYearEndReport;         // 136
    int32_t disableBreakdowns;         // 140
    int32_t developerValue;            // 144
    int32_t allowLookUp;               // 148
    int32_t relativeRotation;          // 152
    int32_t cameraMode;                // 156: 0..4
    int32_t superSlowMotion;           // 160
    int32_t cameraSpeeds[3];           // 164 scroll, 168 zoom, 172 keys: indices into the speed table
    int32_t rightButtonRotates;        // 176
    int32_t timeOfDayFrozen;           // 180
    int32_t frozenHour;                // 184: 0..23
    int32_t showText;                  // 188
    int32_t forceEmptyCars;            // 192
    int32_t simpleTutorialTemplate;    // 196
    int32_t trackLayingMode;           // 200: 0, 1 or 3
    int32_t trackLayingOptions[2];     // 204, 208 (208 indexes the steepest-grade table)
    int32_t allowOverpasses;           // 212
    int32_t disableCargoEconomy;       // 216
    int32_t autoStartCompanies;        // 220
    int32_t debugMessages[6];          // 224..247: general, then five developers' groups
    int32_t instantEquilibrium;        // 248
    int32_t startWithMuchMoney;        // 252
    int32_t disableEconomyChanges;     // 256
    int32_t setUpBuildings;            // 260
    int32_t setUpPrices;               // 264: 0 no, 1 quick, 2 full
    int32_t ignoreBuildingDates;       // 268
    int32_t ignoreLocomotiveDates;     // 272
    int32_t showZoneUnderPointer;      // 276
    int32_t disableOusters;            // 280
    uint8_t messageGroups[kMessageGroupCount]; // 284..302: 1 = show
    uint8_t unused303[20];             // 303..322
    int32_t disableBlocking;           // 323
    int32_t lastLockedCameraMode;      // 327: 0..2
    int32_t lastFreeCameraMode;        // 331: 3 or 4
    int32_t useMapFiles;               // 335: the file requesters offer "*.smp" editor maps
    int32_t validate[5];               // 339..358: buildings, stations, track, trains, the game
    uint8_t unused359[4];              // 359..362
    int32_t stationShowsConnections;   // 363
    int32_t weatherFrozen;             // 367
    int32_t frozenWeatherLevel;        // 371
    int32_t lowerDebugQuality;         // 375
    int32_t cityFlattening;            // 379: 0 off .. 3 maximum
    char playerName[kPlayerNameBytes]; // 383..446: zero-terminated
    int32_t showTrainLogos;            // 447: 0 none, 1 foreign trains, 2 all
    int32_t fixedLighting;             // 451
    int32_t fixedLightingHour;         // 455
    int32_t sandboxWeather;            // 459
    int32_t sandboxWeatherLevel;       // 463
    int32_t option467;                 // 467
    int32_t option471;                 // 471
    int32_t stopSandboxCityGrowth;     // 475
    int32_t rapidLoading;              // 479
    int32_t showBuildingLogos;         // 483: 0 none, 1 all but stations, 2 all
    int32_t showSegmentCost;           // 487
    int32_t showSegmentGrade;          // 491
    int32_t allCargoAvailable;         // 495
    int32_t hideTreesWhileLaying;      // 499
    int32_t hideHousesInEditor;        // 503
    int32_t specialDialogs[5];         // 507..526
    int32_t showTrackPieceIndexes;     // 527
    int32_t option531;                 // 531
    int32_t freezeStoppedSmoke;        // 535
    int32_t option539;                 // 539
    int32_t developerHotkeys;          // 543
    int32_t showTrackStructure;        // 547
    int32_t disableComputerPlayers[5]; // 551..570: stock buying, companies, track, trains, buildings
    int32_t quickComputerStart;        // 571
    int32_t showTrackLinks;            // 575
    int32_t showConnectionGroups;      // 579
    int32_t tutorialDeveloperMap;      // 583
    int32_t showCityStars;             // 587: 0 never, 1 zoomed out, 2 always
    int32_t trackColouring;            // 591: 0 never, 1 while laying, 2 always
    int32_t brighterNights;            // 595
    uint8_t lastLoadPicture;           // 599: the loading screen's last picture 1..5, 0 none
    int32_t extraFastSpeeds;           // 600
    int32_t option604;                 // 604
    uint8_t showTestingBuildings;      // 608
    uint8_t unused609[52];             // 609..660
    int32_t tutorialSlot;              // 661: run-time use only
    int32_t option665;                 // 665
    int32_t lobbyOption;               // 669
    uint8_t unused673[492];            // 673..1164

    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this); }
    // The int32 at a byte offset of the block (0..1161).
    int32_t GetInt(int32_t offset) const
    {
        int32_t value = 0;
        if (offset >= 0 && offset <= int32_t(sizeof(GameSettings)) - 4)
            std::memcpy(&value, Bytes() + offset, sizeof value);
        return value;
    }
    void SetInt(int32_t offset, int32_t value)
    {
        if (offset >= 0 && offset <= int32_t(sizeof(GameSettings)) - 4)
            std::memcpy(Bytes() + offset, &value, sizeof value);
    }

    int32_t HideInterface() const { return hideInterface; }
    int32_t SkipIntro() const { return skipIntro; }
    int32_t CameraMode() const { return cameraMode; }
};
#pragma pack(pop)

static_assert(sizeof(GameSettings) == 1165);
static_assert(offsetof(GameSettings, skipIntro) == 56);
static_assert(offsetof(GameSettings, detailLevels) == 60);
static_assert(offsetof(GameSettings, developerSwitch) == 128);
static_assert(offsetof(GameSettings, cameraMode) == 156);
static_assert(offsetof(GameSettings, cameraSpeeds) == 164);
static_assert(offsetof(GameSettings, debugMessages) == 224);
static_assert(offsetof(GameSettings, messageGroups) == 284);
static_assert(offsetof(GameSettings, disableBlocking) == 323);
static_assert(offsetof(GameSettings, useMapFiles) == 335);
static_assert(offsetof(GameSettings, validate) == 339);
static_assert(offsetof(GameSettings, stationShowsConnections) == 363);
static_assert(offsetof(GameSettings, playerName) == 383);
static_assert(offsetof(GameSettings, showTrainLogos) == 447);
static_assert(offsetof(GameSettings, specialDialogs) == 507);
static_assert(offsetof(GameSettings, disableComputerPlayers) == 551);
static_assert(offsetof(GameSettings, brighterNights) == 595);
static_assert(offsetof(GameSettings, lastLoadPicture) == 599);
static_assert(offsetof(GameSettings, extraFastSpeeds) == 600);
static_assert(offsetof(GameSettings, showTestingBuildings) == 608);
static_assert(offsetof(GameSettings, tutorialSlot) == 661);
static_assert(offsetof(GameSettings, lobbyOption) == 669);

// "game.cfg": int32 version, then the block (1,169 bytes in all).
constexpr int32_t kGameSettingsVersion = 1065;
constexpr const char* kGameSettingsFile = "data\\configuration\\game.cfg";

// Fills the option defaults of the kind (0 normal; 1 and 2 developer kinds; any other kind gets
// only the common defaults). The detail channels are left as they are.
void FillGameSettingsDefaults(GameSettings& settings, int32_t kind);

// Puts every field that indexes a table back into its range and ends the player name
// with its terminator, so that a damaged file cannot make a reader index beyond a table.
void ClampGameSettings(GameSettings& settings);
