#include "Support/SessionFixture.h"
#include "Support/EngineContent.h"

#include "Economy/CompanyDB.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/ResourceCache.h"
#include "Engine/Scene/Model.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TickClock.h"
#include "Platform/Os/Os.h"
#include "Rail/TrackDB.h"
#include "Rail/TrainDB.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"

#include <cstring>
#include <vector>

namespace {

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
    mHost.options = options.gameOptions;
    mHost.expectedLoadingSteps = options.expectedLoadingSteps;
    if (options.packs) {
        mPacks = CreateObject<PackSystem>();
        gptPackSystem = mPacks;
        RegisterModelResource();
    }
    UnloadLanguage();
    LoadLanguage();
    gInjectedNow = 1000;
    OsSetTickSource(InjectedTicks);
    ResetTickMsForTesting();
    SetSyncRandomSeed(7);

    mSession = CreateObject<GameSession>();
    gptGameSession = mSession;
    mSession->Create(0, 1);
}

SessionFixture::~SessionFixture()
{
    if (gptGameSession) {
        gptGameSession->Destroy();
        DestroyObject(gptGameSession);
    }
    if (mPacks) {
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
    player->companyId = companyId;
    player->human = human;
    player->modifierStamp = 1;
    return id;
}

int32_t SessionFixture::AddTerritory()
{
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
    std::memset(train, 0, sizeof *train);
    train->headCar = -1;
    train->ownerCompany = ownerCompany;
    return id;
}

int32_t SessionFixture::AddTrackPiece()
{
    std::vector<uint8_t> bytes(TrackDB::kRecordSize, 0);
    return gpdTrackDB->AddRecord(bytes.data(), TrackDB::kRecordSize, 0, 0);
}
