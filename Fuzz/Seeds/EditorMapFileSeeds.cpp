// Seeds of the editor-map reader: a map of one chunk with water, a river, trees, a label and a city
// written by the session, and the damaged forms the tests refuse.
#include "Seeds/Seeds.h"

#include "Economy/CityDB.h"
#include "Engine/Core/Memory.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/LabelDB.h"
#include "World/SavedGameWriter.h"
#include "World/WorldMap.h"

#include "Support/SessionFixture.h"

#include <cstring>

SeedSet EditorMapFileSeeds()
{
    SessionFixture fixture{{{3867, "File error opening '%1'"}}};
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
    WorldMap& map = *gptGameMap;
    map.SetVertexHeight(3, 4, 120.0f, 1);
    map.SetCellWater(13, 13);
    map.SetCellLevelWater(5, 14);
    map.AddRiverCell(8, 8);
    map.AddRiverCell(8, 9);
    map.UpdateTerrainRect(0, 0, 9999, 9999);
    map.RebuildGroundTexture(0, 0, 9999, 9999, nullptr);
    map.AddTrees(12, 3, uint8_t(5 * 7 + 2), 4);
    map.SetTreeType(12, 3, uint8_t(5 * 7 + 2));
    gpdLabelDB->AddLabel(10.0f, 12.0f, "Blue Lake", 0);
    gpdCityDB->CreateCity(14.0f, 15.0f, "Millport", 0);
    fixture.Session().WriteEditorMap("seed.smp");
    const std::string written = fixture.Folder().Read("saved games/seed.smp");
    gptGameSetup = nullptr;
    SetSavedGameWriter(&fixture.Saves());

    // Behind the version, the area and its two tags: the map's width.
    const size_t sizeOffset = 4 + 4 + sizeof(SScenarioArea) + 4;
    std::string wide = written;
    const int32_t side = 5000;
    std::memcpy(wide.data() + sizeOffset, &side, 4);
    std::string oldVersion = written;
    const int32_t version = 1000;
    std::memcpy(oldVersion.data(), &version, 4);
    return {
        {"map", written},
        {"damaged-truncated", written.substr(0, written.size() / 2)},
        {"damaged-width", wide},
        {"damaged-version", oldVersion},
        {"damaged-events", written.substr(0, written.size() - 30) + written.substr(written.size() - 12)},
    };
}
