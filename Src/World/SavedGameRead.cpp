// Loading a saved game. The file is read and checked whole (header, offsets, a packed body
// unpacked into memory), then its blocks are read from memory into a fresh game while the running
// one is set aside; only a file read whole replaces it. The colour picture of a single-file save
// is put beside the save for the terrain to find and removed afterwards.
#include "World/GameSession.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Scene/Ground.h"
#include "Engine/UI/MessageDialog.h"
#include "Platform/Os/Os.h"
#include "World/EventDB.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameSetup.h"
#include "World/ParkedGame.h"
#include "World/SavedGameBlocks.h"
#include "World/SavedGameFile.h"
#include "World/WorldMap.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int32_t kAnswerYes = 1010;
constexpr int32_t kFirstVersionTakingSetup = 9607;

} // namespace

void GameSession::ShowLoadingText(int32_t textNumber)
{
    GetGameHost().ShowLoadingText(GetText(textNumber));
}

int32_t GameSession::LoadGameFile(const char* name, int32_t mode, int32_t* result)
{
    if (result)
        *result = 0;
    char fileName[300];
    if (name) {
        FormatText(fileName, int32_t(sizeof fileName), name);
    } else if (mode & 1) {
        std::snprintf(fileName, sizeof fileName, "Quicksave%s", SavedGameExtension(*this));
        if (!FileLayerExists(SavedGamePath(fileName).c_str())) {
            ShowMessageDialog(GetText(386), kDialogOk);
            return 0;
        }
        if (ShowMessageDialog(GetText(385), kDialogYesNo) != kAnswerYes)
            return 0;
    } else {
        GameHost& host = GetGameHost();
        if (host.IsFileRequesterOpen())
            return 0;
        const int32_t kind = host.IsMapEditorOpen() ? 4 : IsCampaignScenario() ? 9 : IsSandbox() ? 10 : 8;
        if (host.ChooseGameFile(kind, fileName, int32_t(sizeof fileName)) == kChoseNothing)
            return 0;
    }
    ++giGameLoadDepth;
    int32_t read = 0;
    if ((mode & 8) || UsesMapFiles()) {
        const std::string mapName = PathWithoutExtension(fileName) + ".smp";
        read = ReadEditorMap(mapName.c_str());
        if (read && result)
            *result = 2;
    } else {
        read = ReadGame(fileName, (mode & 4) ? 0 : 1);
    }
    --giGameLoadDepth;
    if (!read)
        return 0;
    if (gptGameCamera)
        gptGameCamera->Invalidate();
    return 1;
}

int32_t GameSession::ReadGame(const char* name, int32_t showLoading)
{
    const std::string path = SavedGamePath(name);
    std::vector<uint8_t> bytes;
    SavedGameImage image;
    const char* why = "the file cannot be read";
    if (!ReadSavedGameFileBytes(path.c_str(), bytes) || !ReadSavedGameImage(bytes.data(), bytes.size(), image, why)) {
        TellGameFileRefused("Saved game", name, why);
        return 0;
    }
    bytes.clear();
    bytes.shrink_to_fit();

    // The file is whole: its blocks are read into a fresh game while the running one is set
    // aside, and it is let go only once every block has been read.
    if (showLoading)
        giLoadProgressCounter = 0;
    GetGameHost().SetGameWindowMode(0, 0);
    auto parked = std::make_unique<ParkedGame>();
    ParkRunningGame(*parked);
    RunLoadingPump();
    Create(0, 0);
    RunLoadingPump();
    ResetDefaults(0);
    giLoadProgressCounter += 2;
    RunLoadingPump();
    fileVersion = image.version;
    scenarioArea.header = image.header;

    const std::string pictureName = SavedGamePictureName(path.c_str());
    std::string extracted;
    if (image.header.singleFile && !image.picture.empty()) {
        extracted = Ground::ColorMapImageName(pictureName.c_str(), image.header.pictureFormat != 0);
        if (!OsWriteFileWhole(extracted.c_str(), image.picture.data(), int64_t(image.picture.size())))
            extracted.clear();
        if (gptPackSystem)
            gptPackSystem->RescanLooseFiles();
    }

    SavedGameBlockContext context;
    context.session = this;
    context.version = image.version;
    context.pictureName = pictureName.c_str();
    bool ok = false;
    const int32_t slot = OpenMemoryStream(path.c_str(), image.body.data(), int32_t(image.body.size()));
    image.body.clear();
    image.body.shrink_to_fit();
    if (slot >= 0) {
        why = "the body ends early";
        ok = LoadGameBody(slot, context, why);
        CloseStream(slot);
    }
    if (!extracted.empty()) {
        OsDeleteFile(extracted.c_str());
        if (gptPackSystem)
            gptPackSystem->RescanLooseFiles();
    }

    if (!ok) {
        // The running game comes back as it was.
        RestoreParkedGame(*parked);
        TellGameFileRefused("Saved game", name, why, context.refusal);
        return 0;
    }
    ReleaseParkedGame(*parked);
    parked.reset();

    // The classes and the cargos they make take the availability the game was saved with.
    if (gptBuildingClassDB)
        gptBuildingClassDB->UpdateAvailability();
    // The water alpha of the colour map follows the terrain read (and an old file's map needs it
    // anew); the engine has no ground-colour option that would keep the stored one.
    if (gptGameMap && (!gptGameMap->IsGroundTextureTinted() || image.version <= 9604))
        gptGameMap->RebuildGroundTexture(0, 0, 9999, 9999, nullptr);
    ShowLoadingText(407);
    UpdateWeatherLight();
    NormalizePortRecords();
    RefreshClock();
    if (gpdCityDB)
        gpdCityDB->RefreshAfterLoad();
    if (gptGameSetup && gptGameSetup->IsNewGame())
        PrepareScenarioStart();
    GetGameHost().ShowLoadingText(nullptr);
    if (block.selectedKind)
        SelectObject(1, block.selectedKind, block.selectedId);
    GetGameHost().SetFileKind(0);
    if (gptGameSetup && gptGameSetup->IsNewGame()) {
        if (gpdEventDB)
            gpdEventDB->FireTrigger(8);
        gptGameSetup->SetNewGame(0);
    }
    return 1;
}

void GameSession::TakeSavedSetup(const GameSetup& stored, int32_t version)
{
    if (!gptGameSetup)
        return;
    GameSetup& setup = *gptGameSetup;
    const int32_t kind = setup.GetGameKind();
    if (kind == 1 || kind == 7) {
        setup.SetNewGame(0);
    } else if (setup.IsNewGame()) {
        // A scenario starts from the file: the setup the player chose stays (the stored span the
        // record names is left out, it is empty in every setup written), but its dates are set anew.
        const int32_t difficulty = setup.GetDifficulty();
        if (setup.IsCampaign()) {
            setup.SetDifficulty(difficulty);
            if (!setup.IsSandbox())
                setup.SetStartYear(scenarioArea.header.startYear & 0xFFFF);
        }
        SetStartDate(setup.GetStartYear());
        if (setup.IsSandbox()) {
            setup.SetCampaign(0);
            scenarioArea.header.sandbox = 1;
            scenarioArea.header.campaignScenario = 0;
        } else {
            scenarioArea.header.sandbox = 0;
            scenarioArea.header.campaignScenario = uint8_t(setup.IsCampaign());
        }
    } else {
        if (version < kFirstVersionTakingSetup)
            setup.Reset();
        else
            setup = stored;
        setup.SetNewGame(0);
    }
    setup.SetGameKind(kind);
}

int32_t GameSession::ReadGameFileHeader(const char* name, SGameHeader* header)
{
    if (!header)
        return 0;
    // The scenario area's own header takes its thumbnail with it, into the packed field's bytes.
    uint8_t* thumbnail = reinterpret_cast<uint8_t*>(&scenarioArea) + offsetof(SScenarioArea, thumbnail);
    return ReadSavedGameHeader(SavedGamePath(name).c_str(), *header, header == &scenarioArea.header ? thumbnail : nullptr);
}
