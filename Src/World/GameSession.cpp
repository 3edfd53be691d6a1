// The game session's lifecycle, its reset, and its queries and setters.
#include "World/GameSession.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Economy/PlayerDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Scene/AnimationBlock.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/MessageDialog.h"
#include "World/MessageTicker.h"
#include "Network/MultiplayerSession.h"
#include "Network/NetTransport.h"
#include "Rail/TrackDB.h"
#include "Rail/TrainDB.h"
#include "World/AirplaneDB.h"
#include "World/AmbientSound.h"
#include "World/DrivableTank.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"
#include "World/GameSetup.h"
#include "World/MessageHistory.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

GameSession* gptGameSession = nullptr;
// Works as a count, not a switch: ValidateDatabases does nothing as long as it is above zero.
int32_t giValidationHoldCount = 0;

// Index 0 stops the game and index 3 is normal speed. From there each step is about 1.7 times the
// one before: 1.0, 1.7, 2.89, and so on to 24.14 at index 9.
const float kGameSpeedFactors[kMaxGameSpeed + 1] = {0.0f, 0.16f, 0.52f, 1.0f, 1.7f, 2.89f, 4.91f, 8.35f, 14.2f, 24.14f};

namespace {

constexpr int32_t kNewMapCells = 33;

// The cells of the next new blank map asked for by the setup; 0 for the default.

// Image bags by field: "CompanyLogo.imb", "TrainIcons.imb", "CityStars.imb", "SolidColors.imb",
// "CargoCarOverlay.imb".
enum { kBagCompanyLogo, kBagTrainIcons, kBagCityStars, kBagSolidColors, kBagCargoCarOverlay };


// Availability list entries: a name field followed by an int32 value.
flexarray* MakeAvailabilityList(int32_t recordSize)
{
    return CreateObject<flexarray>(1, recordSize, 2, 2, 0, 0, 0);
}

// The value takes the last four bytes of a record and the name all the rest, so a record of 35
// bytes would have a 31-byte name field.
int32_t NameSizeOf(const flexarray* list)
{
    return list->RecordSize() - int32_t(sizeof(int32_t));
}

// Walks the list in order and returns the first entry whose name matches without regard to case,
// or null. The result points into the list's own record, so WriteAvailability can change the value
// in place.
uint8_t* FindAvailabilityEntry(flexarray* list, const char* name)
{
    if (!list || !name || !name[0])
        return nullptr;
    const int32_t nameSize = NameSizeOf(list);
    // The stored name is copied out and terminated here before comparing, so the field itself need
    // not end in a zero. The field has to be shorter than these 64 bytes to leave room for the
    // terminator.
    char bounded[64];
    for (int32_t n = 0; n < list->Count(); ++n) {
        auto* entry = static_cast<uint8_t*>(list->GetById(list->IdAt(n, 0)));
        if (!entry)
            continue;
        std::memcpy(bounded, entry, size_t(nameSize));
        bounded[nameSize] = 0;
        if (CompareTextIgnoringCase(bounded, name) == 0)
            return entry;
    }
    return nullptr;
}

// An unknown name, an empty name and a missing list all read as 0, the same as an entry whose
// stored value is 0.
int32_t ReadAvailability(flexarray* list, const char* name)
{
    const uint8_t* entry = FindAvailabilityEntry(list, name);
    if (!entry)
        return 0;
    int32_t value;
    // Copied bytewise because the value follows the name directly and may not lie on a four-byte
    // boundary.
    std::memcpy(&value, entry + NameSizeOf(list), sizeof value);
    return value;
}

// Sets the entry's value, or adds an entry with the name's first letter upper-cased; false when
// there is no list or no name.
bool WriteAvailability(flexarray* list, const char* name, int32_t value)
{
    if (!list || !name || !name[0])
        return false;
    uint8_t* entry = FindAvailabilityEntry(list, name);
    if (!entry) {
        entry = static_cast<uint8_t*>(list->GetById(list->AddRecord(nullptr, 0, 0, 0)));
        if (!entry)
            return false;
        // The new record is cleared first, so the bytes behind a short name are zero. The copy
        // stops one byte before the end of the name field and cannot run into the value.
        std::memset(entry, 0, size_t(list->RecordSize()));
        CopyTextBounded(reinterpret_cast<char*>(entry), name, NameSizeOf(list) - 1);
        entry[0] = ToUpperChar(entry[0]);
    }
    std::memcpy(entry + NameSizeOf(list), &value, sizeof value);
    return true;
}

// The three values a new map from a picture is made with, as typed (defaults 1.0, 1.0, 1).
struct HeightPictureValues {
    float scale = 1.0f;
    float exponent = 1.0f;
    int32_t radius = 1;
};

// Shows the input dialog with the preset filled in and reads a number from the start of what was
// typed. "2.5x" gives 2.5, while "abc", an empty text or a number too large for a float gives the
// fallback. The dialog's own result is not looked at; only the text counts.
float AskNumber(int32_t textNumber, const char* preset, float fallback)
{
    char typed[31] = {};
    CopyTextBounded(typed, preset, sizeof typed - 1);
    ShowMessageDialog(GetText(textNumber), kDialogInput, typed, sizeof typed - 1);
    char* end = nullptr;
    const float value = std::strtof(typed, &end);
    // Infinities and NaN are turned away here because a caller may clamp the value and convert it
    // to an integer, which a NaN would not survive.
    return end != typed && std::isfinite(value) ? value : fallback;
}

// The picture the setup chose is made known to the packs; its name without folder and without
// its four-character extension is what the terrain import looks for.
void AskHeightPicture(char (&name)[51], HeightPictureValues& values)
{
    char path[51];
    gptGameSetup->CopyFileName(path);
    if (gptPackSystem)
        gptPackSystem->RegisterNewFile(path);
    // The base moves behind each slash or backslash found, so it ends behind the last one:
    // "maps\alps.bmp" becomes "alps.bmp", and cutting four characters leaves "alps". A name of
    // fewer than four characters is kept whole.
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            base = p + 1;
    CopyTextBounded(name, base, sizeof name - 1);
    const size_t length = std::strlen(name);
    if (length >= 4)
        name[length - 4] = 0;
    values.scale = AskNumber(312, "1.0", 1.0f);
    values.exponent = AskNumber(313, "1.0", 1.0f);
    // The clamp comes before the conversion, so the integer is between 0 and Ground::kMaxCells;
    // the fraction is dropped, and a typed 2.9 becomes 2.
    values.radius = int32_t(std::clamp(AskNumber(314, "1", 1.0f), 0.0f, float(Ground::kMaxCells)));
    if (gptMouseCursor)
        gptMouseCursor->SetKind(MouseCursor::kBusyKind, 0, 0);
}

} // namespace

GameSession::GameSession()
{
    std::memset(&block, 0, sizeof block);
    std::memset(singleplayerBriefing, 0, sizeof singleplayerBriefing);
    std::memset(multiplayerBriefing, 0, sizeof multiplayerBriefing);
    std::memset(&scenarioArea, 0, sizeof scenarioArea);
}

// Builds the session in a fixed order: defaults, images and fonts, type tables, live databases,
// then the map or start file. loadStartFile lets the setup's game kind choose the content; newMap
// only asks for a blank map if none exists. ready stays 0 until the content is in place, and
// RunLoadingPump is called between the longer steps.
void GameSession::Create(int32_t loadStartFile, int32_t newMap)
{
    ready = 0;
    // Taken before this load advances the counter, so it holds the value the load began with.
    mLoadStepsAtStart = giLoadProgressCounter;
    block.pendingLockStepMinutes = 0;
    // Has to run before the locomotive types are made available below, because it replaces the
    // availability lists with empty ones.
    ResetDefaults(loadStartFile);
    AnimatedObjects::ResetGameTime();
    RunLoadingPump();

    if (gptPackSystem) {
        imageBags[kBagCargoCarOverlay] = gptPackSystem->GetImageBag("CargoCarOverlay.imb");
        imageBags[kBagCityStars] = gptPackSystem->GetImageBag("CityStars.imb");
        imageBags[kBagTrainIcons] = gptPackSystem->GetImageBag("TrainIcons.imb");
        imageBags[kBagCompanyLogo] = gptPackSystem->GetImageBag("CompanyLogo.imb");
        imageBags[kBagSolidColors] = gptPackSystem->GetImageBag("SolidColors.imb");
        RunLoadingPump();
        fonts[0] = gptPackSystem->GetFont(3);
        fonts[1] = gptPackSystem->GetFont(2);
        fonts[2] = gptPackSystem->GetFont(1);
        fonts[3] = gptPackSystem->GetFont(17);
        RunLoadingPump();
    }
    ++giLoadProgressCounter;

    // A new map from a grey picture: the picture's name and the three values of its import.
    char pictureName[51] = {};
    HeightPictureValues picture;
    // The questions come before the databases are made; the answers wait in these two locals until
    // case 2 below hands them to the import.
    if (loadStartFile && gptGameSetup && gptGameSetup->GetGameKind() == 2)
        AskHeightPicture(pictureName, picture);

    const int32_t savedCursor = gptMouseCursor ? gptMouseCursor->GetKind() : 0;
    RunLoadingPump();
    if (gptMouseCursor)
        gptMouseCursor->SetKind(MouseCursor::kBusyKind, 0, 0);
    gpdCargoTypeDB = CreateObject<CargoTypeDB>();
    RunLoadingPump();
    gptBuildingClassDB = CreateObject<BuildingClassDB>();
    RunLoadingPump();
    gpdBuildingTypeDB = CreateObject<BuildingTypeDB>();
    RunLoadingPump();
    gptEngineTypeDB = CreateObject<EngineTypeDB>();
    RunLoadingPump();
    gptLocomotiveTypeDB = CreateObject<LocomotiveTypeDB>();
    RunLoadingPump();
    if (gptLocomotiveTypeDB) {
        // Every type with a model name starts out available. This happens before a start file is
        // read, so the entries are already there when the loading begins.
        for (int32_t n = 0; n < gptLocomotiveTypeDB->Count(); ++n) {
            const LocomotiveType* type = gptLocomotiveTypeDB->GetType(gptLocomotiveTypeDB->IdAt(n, 0));
            if (type && type->GetModelName())
                SetLocomotiveAvailability(type->GetModelName(), 1);
        }
    }

    if (newMap && !gptGameMap)
        gptGameMap = CreateObject<WorldMap>(kNewMapCells, kNewMapCells);

    gpdTrainDB = CreateObject<TrainDB>();
    gpdCompanyDB = CreateObject<CompanyDB>();
    gpdPlayerDB = CreateObject<PlayerDB>();
    gptMessageHistory = CreateObject<MessageHistory>();
    gptMessageTicker = CreateObject<MessageTicker>();
    gpdAirplaneDB = CreateObject<AirplaneDB>();
    CountPendingLoadSteps();

    int32_t freshMap = 0;
    int32_t loadResult = 0;
    mStartFileRefused = 0;
    if (loadStartFile && gptGameSetup) {
        char name[51];
        gptGameSetup->CopyFileName(name);
        switch (gptGameSetup->GetGameKind()) {
        case 2:
            // The blank map made above is reused if newMap was set; otherwise one is created here
            // to receive the picture.
            if (!gptGameMap)
                gptGameMap = CreateObject<WorldMap>(kNewMapCells, kNewMapCells);
            // The typed scale is multiplied by 0.7, so the preset 1.0 reaches the import as 0.7.
            // The exponent and radius go in as asked.
            if (gptGameMap)
                gptGameMap->CreateFromImage(pictureName, picture.scale * 0.7f, picture.exponent, picture.radius);
            // Once the picture is imported the setup no longer reports kind 2, so code that asks
            // later sees kind 3.
            gptGameSetup->SetGameKind(3);
            freshMap = 1;
            break;
        case 4: {
            int32_t width = 0, height = 0;
            GetNewEditorMapSize(width, height);
            // An existing map is thrown away here, unlike in case 2, because the size is chosen
            // anew. The map gets one more than the asked size each way: 64 by 64 makes 65 by 65.
            DestroyObject(gptGameMap);
            gptGameMap = CreateObject<WorldMap>(width + 1, height + 1);
            freshMap = 1;
            break;
        }
        case 6:
            GetGameHost().SetFileKind(1);
            mStartFileRefused = !LoadGameFile(name, 4, &loadResult);
            break;
        case 3:
        case 5:
            mStartFileRefused = !LoadGameFile(name, 4, &loadResult);
            break;
        case 1:
        case 7:
            // File kind 2 holds for the tutorial load only and goes back to 0 whether or not the
            // load succeeds.
            GetGameHost().SetFileKind(2);
            mStartFileRefused =
                !LoadGameFile(gptGameSetup->GetGameKind() == 1 ? "Tutorial_1.gmp" : "Tutorial_2.gmp", 4, &loadResult);
            GetGameHost().SetFileKind(0);
            break;
        default:
            break;
        }
    }

    RunLoadingPump();
    // Fresh maps and loads that report 2 both need preparing. The argument tells them apart: it is
    // 1 for a map made above and 0 after a file load.
    if (loadResult == 2 || freshMap)
        PrepareNewMap(freshMap);
    if (gptMouseCursor)
        gptMouseCursor->SetKind(savedCursor, 0, 0);
    if (gptGameMap)
        AmbientSound::Start();
    ready = 1;
    const int32_t kind = gptGameSetup ? gptGameSetup->GetGameKind() : 0;
    // The kind is read again because case 2 may have changed it. The tutorial starts only if its
    // map was accepted, and only after ready is set.
    if ((kind == 1 || kind == 7) && !mStartFileRefused)
        GetGameHost().StartTutorial();
    RunLoadingPump();
}

void GameSession::Destroy()
{
    TearDown(true);
}

// Takes the session apart; Destroy calls it with runningGame set. Without that flag the placed
// objects and the tutorial window are left alone. Placed objects go first, then the live databases
// and the map, and the type tables after them, so that nothing is left using a type that has
// already gone.
void GameSession::TearDown(bool runningGame)
{
    ready = 0;
    // Above zero for as long as the teardown lasts; counting up and down, rather than setting a
    // flag, keeps nested teardowns balanced.
    ++block.teardownDepth;
    if (runningGame)
        GetGameHost().ReleasePlacedObjects();
    DestroyObject(buildingAvailability);
    DestroyObject(locomotiveAvailability);

    // Forgotten before the databases go, so the hover state cannot keep pointing at a destroyed
    // object.
    hoverObject = nullptr;
    block.hoverActive = 0;
    DestroyObject(gpdAirplaneDB);
    DestroyDrivableTank();
    DestroyObject(gpdTrainDB);
    DestroyObject(gpdCompanyDB);
    DestroyObject(gpdPlayerDB);
    DestroyObject(gptGameMap);
    DestroyObject(gpdCargoTypeDB);
    DestroyObject(gptLocomotiveTypeDB);
    DestroyObject(gptEngineTypeDB);
    DestroyObject(gpdBuildingTypeDB);
    DestroyObject(gptBuildingClassDB);
    DestroyObject(gptMessageHistory);
    DestroyObject(gptMessageTicker);

    ReleaseResources();
    FreeAllNotices();
    FreeNotice(mLastNotice);
    multiplayerStarted = 0;
    if (runningGame && GetGameHost().IsTutorialRunning())
        GetGameHost().CloseTutorialWindow();
    --block.teardownDepth;
}

// Gives the bags and fonts back to the pack system and clears each slot, even when the pack system
// is gone. A second call therefore finds null slots and releases nothing twice.
void GameSession::ReleaseResources()
{
    static constexpr int32_t kBagReleaseOrder[] = {kBagCargoCarOverlay, kBagSolidColors, kBagCityStars,
                                                   kBagTrainIcons, kBagCompanyLogo};
    for (int32_t bag : kBagReleaseOrder) {
        if (imageBags[bag] && gptPackSystem)
            gptPackSystem->ReleaseResource(imageBags[bag]);
        imageBags[bag] = nullptr;
    }
    for (Font*& font : fonts) {
        if (font && gptPackSystem)
            gptPackSystem->ReleaseResource(font);
        font = nullptr;
    }
}

// Puts the scenario header, the session block, the availability lists and the notices back to
// their starting values, then sets the clock. Create calls it before the databases exist, so
// everything it reaches has to cope with missing ones. readTutorialHeader lets a tutorial's file
// header replace the default header.
void GameSession::ResetDefaults(int32_t readTutorialHeader)
{
    std::memset(block.spareEnd, 0, sizeof block.spareEnd);
    std::memset(&scenarioArea, 0, sizeof scenarioArea);
    SGameHeader& header = scenarioArea.header;
    header.valid = 1;
    header.firstYear = 1830;
    header.lastYear = 2000;
    header.startYear = 1870;
    header.lobbyPlayerTotal = 1;
    header.seatsInUse = 1;
    header.humanPlayers = 1;
    header.supportedPlayers = 1;
    // Only the first seat is opened to a computer player; every seat gets the same starting cash
    // in the loop below.
    header.seats[0].computerAllowed = 1;
    CopyTextBounded(header.description, GetText(310), int32_t(sizeof header.description) - 1);
    for (SGameHeaderSeat& seat : header.seats)
        seat.startCash = 100000;

    block.sunOffset = 0.0f;
    block.currentPlayer = 0;
    block.currentCompany = 0;
    block.selectedKind = 0;
    block.selectedId = 0;
    preStart = 0;
    growthInProgress = 0;
    block.speed = 0;
    block.companyNameCounter = GetSyncRandom(0, 39);
    block.economyMomentum = 0;
    block.economyPressure = 0;
    block.interestRate = 0.08f;
    block.economyState = 0;
    SetEconomyState(2);
    block.ledgerDue = 0;
    reservedWord = 0;
    block.hoverActive = 0;
    block.interfaceValues[0] = block.interfaceValues[1] = 0.0f;
    block.outcome = 0;
    block.outcomeHandled = 0;
    block.spare19063 = 0;
    singleplayerBriefing[0] = 0;
    multiplayerBriefing[0] = 0;
    block.trackToolSetting = 0;
    block.outcomeMinute = 0;
    std::memset(block.cheatFlags, 0, sizeof block.cheatFlags);
    std::memset(block.spare19596, 0, sizeof block.spare19596);
    block.teardownDepth = 0;
    block.tallyCTotal = block.tallyCThisYear = 0.0f;
    std::memset(block.regionFlags, 0, sizeof block.regionFlags);
    block.flyingObjectTimers[0] = block.flyingObjectTimers[1] = 0;
    block.resultText[0] = 0;
    block.tallyAThisYear = block.tallyATotal = 0.0f;
    block.tallyBThisYear = block.tallyBTotal = 0.0f;
    for (int32_t slot = 0; slot < kCargoSlotCount; ++slot)
        block.cargoThisYear[slot] = block.cargoTotals[slot] = 0.0f;
    std::memset(block.ports, 0, sizeof block.ports);
    // The records are cleared first and then named by number, counting from one, so record 0
    // carries the number 1.
    for (int32_t n = 0; n < kPortRecordCount; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%d", n + 1);
        FormatText(block.ports[n].name, int32_t(sizeof block.ports[n].name), "# %1", number);
    }
    block.modifierStamp = 1;
    std::memset(block.modifiers, 0, sizeof block.modifiers);
    std::memset(block.flags, 0, sizeof block.flags);
    block.priceFactor = 1.0f;
    block.startPriceFactor = 1.0f;
    block.scenarioNumber = 0;
    block.settingA = 1;
    block.settingB = 1;
    static constexpr float kInflation[kInflationRateCount] = {0.015f, 0.015f, 0.015f, 0.015f, 0.005f};
    std::memcpy(block.inflationRates, kInflation, sizeof kInflation);

    // The old lists are destroyed before new ones take their pointers. Until this has run once,
    // WriteAvailability finds no list and stores nothing.
    DestroyObject(buildingAvailability);
    DestroyObject(locomotiveAvailability);
    buildingAvailability = MakeAvailabilityList(kBuildingAvailabilityRecord);
    locomotiveAvailability = MakeAvailabilityList(kLocomotiveAvailabilityRecord);

    GetGameHost().SendGameWindowControl(kCheckBoxSetChecked, kControlSpeedButtons + block.speed, 1, 0, 0);
    // Kept at 1 or above, so it never holds the stopped speed: a speed of 0 gives 1, while 4 would
    // stay 4.
    block.lastSpeed = block.speed > 1 ? block.speed : 1;
    hoverObject = nullptr;
    // The queued and the last notice belong to the game being replaced: free them, not just forget.
    FreeAllNotices();
    FreeNotice(mLastNotice);

    // This year counts only when there is no game setup.
    int32_t startYear = 1871;
    if (gptGameSetup) {
        const int32_t kind = gptGameSetup->GetGameKind();
        if (readTutorialHeader && (kind == 1 || kind == 7)) {
            GetGameHost().SetFileKind(2);
            ReadGameFileHeader(kind == 1 ? "Tutorial_1.gmp" : "Tutorial_2.gmp", &scenarioArea.header);
        }
        // In a campaign outside the sandbox the scenario header decides the year, and its low 16
        // bits are written into the setup. In other games the setup keeps its own year. The header
        // must be read before this point.
        if (gptGameSetup->IsCampaign() && !gptGameSetup->IsSandbox())
            gptGameSetup->SetStartYear(scenarioArea.header.startYear & 0xFFFF);
        startYear = gptGameSetup->GetStartYear();
    }

    SetStartDate(startYear);

    block.spareFloats[0] = block.spareFloats[1] = 0.0f;
}

// Sets the official start date and a clock that may begin earlier, giving the economy time to run
// before the start. For 1870 the start date is 1 January 1870 in each case, but quick price setup
// starts the clock in 1869 and full setup in 1867. The map editor gets no lead time.
void GameSession::SetStartDate(int32_t startYear)
{
    block.startDate = GameDate::Make(startYear, 1, 1, 0, 0);
    int32_t clockYear = startYear;
    if (!IsMapEditorActive()) {
        // The order of the tests matters: the scenario flag for one early year is asked before
        // full setup, so with both set the clock goes back one year and not three.
        const int32_t priceSetup = ReadGameOption(GameOption::kPriceSetup);
        if (priceSetup == 1)
            clockYear -= 1;
        else if (block.flags[kFlagOnePreStartYear])
            clockYear -= 1;
        else if (priceSetup == 2)
            clockYear -= 3;
    }
    // The clock is set before the steps below, since the economy check date is copied from the
    // current date.
    SetClock(GetGameMinutes(clockYear, 1, 1, 0, 0));
    UpdateEraSpeeds();
    ScheduleWeather(0);
    block.economyCheckDate = block.date;
    NormalizePortRecords();
    // Both databases may still be missing, as they are when Create resets the defaults for the
    // first time.
    if (gpdCargoTypeDB)
        gpdCargoTypeDB->RefreshAvailability();
    if (gptBuildingClassDB)
        gptBuildingClassDB->RefreshAllClasses();
    UpdateEraFactor();
    UpdateSpeedScale();
}

bool GameSession::IsRestrictedCargoMode() const
{
    // Stand-in: the scenario setting that restricts the cargos comes with the scenario settings.
    return false;
}

bool GameSession::IsFixedDemandMode() const
{
    // Stand-in: the scenario setting of fixed station demand comes with the scenario settings.
    return false;
}

// Ids start at 1, so zero or less means no company and gives null, as does a missing database.
// GetCurrentPlayer follows the same rule.
Company* GameSession::GetCurrentCompany() const
{
    if (block.currentCompany <= 0 || !gpdCompanyDB)
        return nullptr;
    return gpdCompanyDB->GetCompany(block.currentCompany);
}

Player* GameSession::GetCurrentPlayer() const
{
    if (block.currentPlayer <= 0 || !gpdPlayerDB)
        return nullptr;
    return gpdPlayerDB->GetPlayer(block.currentPlayer);
}

// The current company follows the player's chair. An id without a player record changes the player
// only and leaves the company as it was.
void GameSession::SetCurrentPlayer(int32_t id)
{
    block.currentPlayer = id;
    if (const Player* player = GetCurrentPlayer())
        block.currentCompany = player->chairedCompany;
}

bool GameSession::IsMultiplayer() const
{
    return gptMultiplayerSession != nullptr;
}

// Single-player games always take input; in multiplayer multiplayerStarted must be exactly 1.
// IsLockStep accepts any value but 0, so a value of 2 would mean lock step without local input,
// and 0 means neither.
bool GameSession::IsLocalInputAllowed() const
{
    return !IsMultiplayer() || multiplayerStarted == 1;
}

bool GameSession::IsLockStep() const
{
    return IsMultiplayer() && multiplayerStarted != 0;
}

bool GameSession::IsSandbox() const
{
    return gptGameSetup && gptGameSetup->IsSandbox();
}

int32_t GameSession::IsCampaignScenario() const
{
    return gptGameSetup && gptGameSetup->IsCampaign() ? 1 : 0;
}

// An index outside the flag array reads as 0 instead of reaching past it.
int32_t GameSession::GetScenarioFlag(int32_t index) const
{
    return index >= 0 && index < kScenarioFlagCount ? block.flags[index] : 0;
}

int32_t GameSession::GetBuildingAvailability(const char* name) const
{
    return ReadAvailability(buildingAvailability, name);
}

int32_t GameSession::GetLocomotiveAvailability(const char* name) const
{
    return ReadAvailability(locomotiveAvailability, name);
}

// The building classes are told only when the entry was really stored. Each call triggers a full
// update, so setting many names at once is better done as in MarkIndustryClassesAvailable.
void GameSession::SetBuildingAvailability(const char* name, int32_t value)
{
    if (WriteAvailability(buildingAvailability, name, value) && gptBuildingClassDB)
        gptBuildingClassDB->UpdateAvailability();
}

void GameSession::SetLocomotiveAvailability(const char* name, int32_t value)
{
    if (WriteAvailability(locomotiveAvailability, name, value) && gptLocomotiveTypeDB)
        gptLocomotiveTypeDB->UpdateAvailability();
}

void GameSession::MarkIndustryClassesAvailable()
{
    if (!gptBuildingClassDB)
        return;
    // The classes take their availability once, after every entry is written.
    bool written = false;
    for (int32_t n = 0; n < gptBuildingClassDB->Count(); ++n) {
        const BuildingClass* type = gptBuildingClassDB->GetClass(gptBuildingClassDB->IdAt(n, 0));
        if (!type || type->category != kBuildingCategoryIndustry)
            continue;
        char name[31];
        CopyTextBounded(name, type->name, 30);
        // The write stands on the left of the || on purpose: the other way round, the first
        // success would skip every later write.
        written = WriteAvailability(buildingAvailability, name, 1) || written;
    }
    if (written)
        gptBuildingClassDB->UpdateAvailability();
}

// Checks whichever databases exist at the moment. Code that leaves them inconsistent for a while
// can raise giValidationHoldCount to keep this from running.
void GameSession::ValidateDatabases()
{
    if (giValidationHoldCount > 0)
        return;
    if (gpdStationDB)
        gpdStationDB->Validate();
    if (gpdBuildingDB)
        gpdBuildingDB->Validate();
    if (gpdTrainDB)
        gpdTrainDB->Validate();
    if (gpdTrackDB)
        gpdTrackDB->VerifyCellIndex();
}

// Never below 50: a scale of 30 reads as 50, while 120 stays 120. The stored value is not changed.
float GameSession::GetSpeedScalePercent() const
{
    return block.speedScale < 50.0f ? 50.0f : block.speedScale;
}

// Consumes only the event that opens a game panel, using its value as the window mode; every other
// event is passed on untouched.
int32_t GameSession::HandleEvent(UIEvent& event)
{
    if (event.code != kEventOpenGamePanel)
        return kEventPassOn;
    GetGameHost().SetGameWindowMode(event.value, -1);
    return kEventConsumed;
}

// Copies the name of the networkIndex-th network player into the game's player record and sends
// that player its index. Returns 0 without a transport or with an index outside the list, and 1
// once the message was handed to Send.
int32_t GameSession::AssignNetworkPlayerName(int32_t playerIndex, int32_t networkIndex)
{
    NetTransport* transport = gptMultiplayerSession ? gptMultiplayerSession->GetTransport() : nullptr;
    if (!transport)
        return 0;
    char name[64] = {};
    int32_t count = 0;
    // The players form a linked list that is read only between this lock and the unlock below, so
    // the name is copied into a local buffer. No return may be placed in between.
    const NetPlayer* player = transport->LockPlayers(count);
    for (int32_t i = 0; player && i < networkIndex; ++i)
        player = player->next;
    const bool found = networkIndex >= 0 && networkIndex < count && player;
    if (found) {
        CopyTextBounded(name, player->name, int32_t(sizeof name) - 1);
        // Player indices count from 0 but database ids from 1, so index 0 belongs to record 1.
        if (Player* record = gpdPlayerDB ? gpdPlayerDB->GetPlayer(playerIndex + 1) : nullptr)
            CopyTextBounded(record->name, name, int32_t(sizeof record->name) - 1);
    }
    transport->UnlockPlayers();
    if (!found)
        return 0;
    GameMessage message;
    message.target = name;
    message.id = kMessagePlayerIndex;
    message.length = 4;
    // Points at this call's own parameter, which is gone after the return; the length of 4 is the
    // size of that int32.
    message.data = &playerIndex;
    message.flags = kMessageFlagGuaranteed;
    gptMultiplayerSession->Send(message);
    return 1;
}

// Adds the running year to the totals and empties it. A total of 500 and a year of 120 become 620
// and 0, so a second call right after the first changes nothing.
void GameSession::RollYearTotals()
{
    for (int32_t slot = 0; slot < kCargoSlotCount; ++slot) {
        block.cargoTotals[slot] += block.cargoThisYear[slot];
        block.cargoThisYear[slot] = 0.0f;
    }
    block.tallyATotal += block.tallyAThisYear;
    block.tallyAThisYear = 0.0f;
    block.tallyBTotal += block.tallyBThisYear;
    block.tallyBThisYear = 0.0f;
    block.tallyCTotal += block.tallyCThisYear;
    block.tallyCThisYear = 0.0f;
}

// The context is kept as a bare pointer and handed back on each trace, so it must stay valid while
// the trace is set. A null trace switches tracing off.
void GameSession::SetTickTrace(GameTickTrace trace, void* context)
{
    mTickTrace = trace;
    mTickTraceContext = context;
}

void GameSession::Trace(GameTick tick)
{
    if (mTickTrace)
        mTickTrace(mTickTraceContext, tick, block.date);
}

// Null until Create has fetched the bags, and again after ReleaseResources.
ImageBag* GameSession::GetCompanyLogoBag() const
{
    return imageBags[kBagCompanyLogo];
}

ImageBag* GameSession::GetCargoIconBag() const
{
    return imageBags[kBagCargoCarOverlay];
}

bool IsMapEditorActive()
{
    return GetGameHost().IsMapEditorOpen();
}

// Positions are turned into ids first, because GetPlayer takes an id; entries without a record are
// passed over. No player database counts as no humans.
int32_t CountHumanPlayers()
{
    if (!gpdPlayerDB)
        return 0;
    int32_t count = 0;
    for (int32_t n = 0; n < gpdPlayerDB->Count(); ++n) {
        const Player* player = gpdPlayerDB->GetPlayer(gpdPlayerDB->IdAt(n, 0));
        if (player && player->human)
            ++count;
    }
    return count;
}
