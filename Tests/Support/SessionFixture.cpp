/*
 * Builds a playable session in a folder of its own and offers helpers that fill its databases with
 * minimal records. The constructor writes the files first, then sets up the host, packs, language,
 * clock and random seed, and creates the session last, since it reads all of these. The destructor
 * takes things down from the session outwards. Most Add helpers write zeroed records with just the
 * fields named, while CreatePlayer and FoundCompany go through the game's own setup code.
 */
#include "Support/SessionFixture.h"
#include "Support/EngineContent.h"
#include "Writers/SampleMarkers.h"
#include "Writers/SampleModels.h"
#include "Writers/SampleTrees.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/CityDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/PlayerDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/GameDate.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/ResourceCache.h"
#include "Engine/Scene/Model.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/World.h"
#include "Platform/Os/Os.h"
#include "Rail/TrackDB.h"
#include "Rail/TrainDB.h"
#include "World/GameSession.h"
#include "World/OpponentTable.h"
#include "World/TerritoryDB.h"

#include <cstring>
#include <vector>

namespace {

// The tick source is a plain function without an argument, so the time lives here and is shared by
// all fixtures in the process.
uint32_t gInjectedNow = 0;

uint32_t InjectedTicks()
{
    return gInjectedNow;
}

} // namespace

SessionFixture::SessionFixture(const LanguageEntries& texts) : SessionFixture(SessionOptions{texts, {}, {}, false, 0}) {}

SessionFixture::SessionFixture(const SessionOptions& options)
{
    WriteLanguageFile(mFolder, options.texts);
    // Under a started World the session reads the files the World's packs found, by their names,
    // from this folder, which is the working directory now.
    if (gptPackSystem && !options.packs)
        WriteEngineContent(mFolder);
    if (options.content)
        options.content(mFolder);
    // Every new map reads the tree types and makes their models; with content in "Data\" the
    // models go to "Data\3D\", where the packs look for them then.
    const bool contentModels = mFolder.Exists("Data");
    for (auto [path, bytes] : SampleTreeFiles()) {
        // `path` is a copy, so only the name written changes: "data/3D/x" becomes "Data/3D/x", and
        // paths outside that folder stay as they are.
        if (contentModels && path.rfind("data/3D/", 0) == 0)
            path.replace(0, 4, "Data");
        mFolder.Write(path, bytes);
    }
    // The cities' label marker, which every city is made with.
    WriteCityMarkerFiles(contentModels ? "Data\\3D" : "data\\3D");
    // The flying objects read their types with the session.
    mFolder.Write("data/Other/AirplaneTypes.txt", SampleAirplaneTypesText());
    mHost.options = options.gameOptions;
    mHost.expectedLoadingSteps = options.expectedLoadingSteps;
    // These packs are made only after the files are written, and the global pointer is set before
    // the model resource is registered.
    if (options.packs) {
        mPacks = CreateObject<PackSystem>();
        gptPackSystem = mPacks;
        RegisterModelResource();
    }
    // Texts left from an earlier test are dropped first, so the session gets those just written to
    // this folder.
    UnloadLanguage();
    LoadLanguage();
    // The time is set before the source is installed, so its first reading is 1000. The fixed seed
    // below makes the synchronized random numbers repeat on every run.
    gInjectedNow = 1000;
    OsSetTickSource(InjectedTicks);
    ResetTickMsForTesting();
    SetSyncRandomSeed(7);
    ClearOpponentRowsTaken();
    // A World that is already running is used as it is; `mWorld` holds only one made here.
    if (!gptWorld)
        mWorld = CreateObject<World>();

    mSession = CreateObject<GameSession>();
    // The global is set before Create so that code reached from there finds the session through
    // it.
    gptGameSession = mSession;
    mSession->Create(0, 1);
}

SessionFixture::~SessionFixture()
{
    // Goes by the global and not by `mSession`, so a test may end the session itself if it clears
    // the global.
    if (gptGameSession) {
        gptGameSession->Destroy();
        DestroyObject(gptGameSession);
    }
    DestroyObject(mWorld);
    if (mPacks) {
        // Cleared before the packs are destroyed, so the global never points at a dead object. The
        // empty kind then replaces the model resource's registration.
        gptPackSystem = nullptr;
        DestroyObject(mPacks);
        RegisterResourceKind(kResourceModel, ResourceKind{});
    }
    OsSetTickSource(nullptr);
    ResetTickMsForTesting();
    UnloadLanguage();
    CloseAllStreams();
}

void SessionFixture::SetNow(uint32_t ms)
{
    gInjectedNow = ms;
}

uint32_t SessionFixture::Now() const
{
    return gInjectedNow;
}

void SessionFixture::RunFrames(uint32_t frameMs, uint32_t totalMs)
{
    // The clock moves before each step, and the last frame is not shortened: 30 ms frames over 100
    // ms run four steps and pass 120 ms. `frameMs` must be above 0 for the loop to end.
    for (uint32_t passed = 0; passed < totalMs; passed += frameMs) {
        AdvanceMs(frameMs);
        mSession->FrameStep();
    }
}

void SessionFixture::SetOption(int32_t offset, int32_t value)
{
    mHost.options[offset] = value;
}

int32_t SessionFixture::AddCompany(int32_t chairman)
{
    const int32_t id = gpdCompanyDB->AddRecord(nullptr, 0, 0, 0);
    Company* company = gpdCompanyDB->GetCompany(id);
    // Clearing wipes the id too, so it is written again afterwards. The chairman is only stored
    // here: the player's `chairedCompany` is not touched and has to be given to AddPlayer.
    std::memset(company, 0, sizeof *company);
    company->id = id;
    company->active = 1;
    company->chairman = chairman;
    company->modifierStamp = 1;
    return id;
}

int32_t SessionFixture::AddPlayer(int32_t companyId, int32_t human)
{
    const int32_t id = gpdPlayerDB->AddRecord(nullptr, 0, 0, 0);
    Player* player = gpdPlayerDB->GetPlayer(id);
    std::memset(player, 0, sizeof *player);
    player->id = id;
    player->active = 1;
    player->cash = 100000.0;
    player->chairedCompany = companyId;
    player->human = human;
    player->modifierStamp = 1;
    return id;
}

int32_t SessionFixture::CreatePlayer(int32_t human, double cash)
{
    const int32_t id = gpdPlayerDB->AddRecord(nullptr, 0, 0, 0);
    Player* player = gpdPlayerDB->GetPlayer(id);
    // Init comes first because the human flag and cash set below must replace whatever it chose.
    player->Init(id, 0, nullptr, "", 0);
    player->human = human;
    player->cash = cash;
    return id;
}

int32_t SessionFixture::FoundCompany(int32_t chairman, int32_t capital, const char* name)
{
    return gpdCompanyDB->FoundCompany(chairman, -1, name, capital);
}

void SessionFixture::SetDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute)
{
    mSession->SetClock(GetGameMinutes(year, month, day, hour, minute));
}

int32_t SessionFixture::AddTerritory()
{
    // A full-size zeroed record is passed in, so fields not set below read 0.
    std::vector<uint8_t> bytes(TerritoryDB::kRecordSize, 0);
    const int32_t id = gpdTerritoryDB->AddRecord(bytes.data(), TerritoryDB::kRecordSize, 0, 0);
    Territory* territory = gpdTerritoryDB->GetTerritory(id);
    territory->id = id;
    territory->modifierStamp = 1;
    return id;
}

int32_t SessionFixture::AddTrain(int32_t ownerCompany)
{
    const int32_t id = gpdTrainDB->AddRecord(nullptr, 0, 0, 0);
    Train* train = gpdTrainDB->GetTrain(id);
    std::memset(static_cast<void*>(train), 0, sizeof *train);
    train->id = id;
    // Clearing leaves 0, so the -1 has to be set after it.
    train->headCar = -1;
    train->ownerCompany = ownerCompany;
    return id;
}

int32_t SessionFixture::AddTrackPiece()
{
    // A provisional piece of no company in the first cell: the tests set its fields.
    return gpdTrackDB->AddPiece(0.5f, 0.5f, 0.0f, kTrackProvisional, 0, kTrackStyleSingle, 1);
}

int32_t SessionFixture::AddBuilding(int32_t classId, int32_t owner)
{
    std::vector<uint8_t> bytes(BuildingDB::kRecordSize, 0);
    const int32_t id = gpdBuildingDB->AddRecord(bytes.data(), BuildingDB::kRecordSize, 0, 0);
    Building* building = gpdBuildingDB->GetBuilding(id);
    building->ownId = id;
    building->buildingClassId = classId;
    building->ownerCompany = owner;
    building->buildState = 1;
    return id;
}

void SessionFixture::PlaceBuildingObject(int32_t buildingId, float x, float y)
{
    if (BuildingObject* object = gpdBuildingDB->MakeObject(buildingId))
        object->SetPosition(x * 92.0f, 0.0f, y * 92.0f);
}

int32_t SessionFixture::AddBuildingClass(uint8_t category, uint8_t stationSize)
{
    BuildingClass type = {};
    type.category = category;
    type.stationSize = stationSize;
    const int32_t id = gptBuildingClassDB->AddRecord(&type, 0, 0, 0);
    // The id is known only once the record is added, so it is filled in on the stored copy.
    gptBuildingClassDB->GetClass(id)->id = id;
    return id;
}

int32_t SessionFixture::AddCity(const char* name, float size)
{
    std::vector<uint8_t> bytes(CityDB::kRecordSize, 0);
    const int32_t id = gpdCityDB->AddRecord(bytes.data(), CityDB::kRecordSize, 0, 0);
    City* city = gpdCityDB->GetCity(id);
    city->id = id;
    city->size = city->baseSize = size;
    // The record is zeroed and the last byte is never written, so a name that is too long is cut
    // but still ends properly.
    std::strncpy(city->name, name, sizeof city->name - 1);
    return id;
}

int32_t SessionFixture::AddStation(int32_t owner, int32_t cityId, uint8_t stationSize, int32_t buildYear)
{
    // The building comes first because the station record needs its id, and the building gets the
    // station's id afterwards, which links the two both ways. Each call also adds a building class
    // of its own.
    const int32_t buildingId = AddBuilding(AddBuildingClass(kBuildingCategoryStation, stationSize), owner);
    Station station = {};
    station.buildingId = uint32_t(buildingId);
    station.platformPiece = -1;
    const int32_t id = gpdStationDB->AddRecord(&station, 0, 0, 0);
    gpdStationDB->GetStation(id)->id = uint32_t(id);
    Building* building = gpdBuildingDB->GetBuilding(buildingId);
    building->stationId = id;
    // The city is kept on the building, in 16 bits, so an id of -1 is stored as 65535.
    building->cityId = uint16_t(cityId);
    building->buildYear = buildYear;
    return id;
}
