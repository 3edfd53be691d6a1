// Seeds of the saved-game reader: a small game on a map of one chunk saved packed in one file, unpacked in one file and
// with its picture beside it, and the damaged forms the tests refuse.
#include "Seeds/Seeds.h"

#include "Economy/PlayerDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/SavedGameFile.h"
#include "World/SavedGameWriter.h"
#include "World/WorldMap.h"

#include "Support/SessionFixture.h"

#include <cstring>

namespace {

std::string SaveAs(SessionFixture& fixture, const char* name, int32_t singleFile, int32_t packed)
{
    gptWorld->Settings().jpegMapFormat = 0;
    gptWorld->Settings().singleSavedGameFile = singleFile;
    gptWorld->Settings().compressSavedGames = packed;
    fixture.Session().SaveGameFile(name, 0);
    return fixture.Folder().Read(std::string("saved games/") + name);
}

} // namespace

SeedSet SavedGameFileSeeds()
{
    SessionFixture fixture{{{310, "A new scenario"}, {3867, "File error opening '%1'"}}};
    SetSavedGameWriter(nullptr);
    GameSetup setup{};
    setup.Reset();
    setup.SetNewGame(0);
    // The free seed is the one field a reset draws; seeds must not change between runs.
    std::memset(setup.bytes + 131, 0, 4);
    gptGameSetup = &setup;
    // A map of a single chunk keeps every run of the target short.
    DestroyObject(gptGameMap);
    gptGameMap = CreateObject<WorldMap>(17, 17);
    const int32_t player = fixture.CreatePlayer(1, 250000.0);
    const int32_t company = fixture.FoundCompany(player, 5000000, "Seed Lines");
    gpdPlayerDB->GetPlayer(player)->chairedCompany = company;
    fixture.Session().SetCurrentPlayer(player);
    fixture.AddCity("Eastbrook", 120.0f);
    fixture.SetDate(1875, 6, 3, 11, 30);

    const std::string packed = SaveAs(fixture, "packed.gms", 1, 1);
    const std::string single = SaveAs(fixture, "single.gms", 1, 0);
    const std::string beside = SaveAs(fixture, "beside.gms", 0, 0);
    gptGameSetup = nullptr;
    SetSavedGameWriter(&fixture.Saves());

    std::string badOffset = single;
    const int32_t past = int32_t(single.size()) + 5;
    std::memcpy(badOffset.data() + 8 + 24, &past, 4);
    std::string oldVersion = beside;
    const int32_t version = 9603;
    std::memcpy(oldVersion.data(), &version, 4);
    return {
        {"packed", packed},
        {"single-file", single},
        {"picture-beside", beside},
        {"old-version-without-setup", oldVersion},
        {"damaged-truncated", packed.substr(0, packed.size() / 2)},
        {"damaged-thumbnail-offset", badOffset},
        {"damaged-body", single.substr(0, kSavedGameBodyOffset + 3000) + single.substr(single.size() - 100)},
    };
}
