// Makes the sample scenario maps of the game folder, "maps\<name>.gmp", the way the map editor
// does: a game session on the game folder's content, its terrain imported from a height-map
// picture of "Data\GrayscaleMaps\" by the world map's own import, its forests painted with the
// world map's tree brush, the camera placed where a new game opens, the scenario header (seats,
// computer-player bounds, start years, description) filled in with a player record a seat, and
// the map saved by the saved-game writer in editor mode, which draws the map overview as its
// thumbnail. Runs in the assembled game folder; a map newer than this program is kept.
//
//     make_maps <game folder>

#include "Economy/BuildingDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CityDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Model.h"
#include "Engine/Shell/World.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/OpponentTable.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <vector>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The host of a map editor: saves go to the map's folder ("maps" or the tutorials' folder) with
// the editor's extension.
class EditorHost : public GameHost {
public:
    const char* GetFileFolder() override { return folder; }
    bool IsEditorMode() override { return true; }
    const char* folder = "maps";
};
EditorHost* gpHost = nullptr;

constexpr int32_t kSeats = 4;

// A building of the type placed on the first spot, walking out from (x, y) in rings, where the
// placement check lets it stand.
struct SampleBuilding {
    const char* typeName;
    float x, y;
};

// A real city at the first dry cell walking out from (x, y) in rings, with its size; it takes the
// default building list, which its growth draws from once a game runs.
struct SampleCity {
    const char* name;
    float x, y;
    float size;
};

// A territory over the cells x0 <= x < x1, y0 <= y < y1; the first of a map covers every cell the
// later ones leave. A restricted territory is bought by a company before it builds there.
struct SampleTerritory {
    const char* name;
    int32_t x0, y0, x1, y1;
    int32_t restricted;
    int32_t price;
};

struct SampleMap {
    const char* fileName;
    const char* picture; // in "Data\GrayscaleMaps\", without its extension
    float scale;
    int32_t firstYear;
    int32_t startYear;
    int32_t lastYear;
    int32_t fewestOpponents;
    int32_t mostOpponents;
    int32_t forests;     // stands of trees painted over the map
    float coniferHeight; // above this ground height the stands are conifers
    int32_t humanSeats;  // seats 0 .. humanSeats - 1 are open to human players
    const char* description;
    std::vector<SampleCity> cities;
    std::vector<SampleBuilding> buildings;
    const char* folder = "maps";
    std::vector<SampleTerritory> territories = {};
};

const SampleMap kMaps[] = {
    {"Green Hills.gmp", "SampleHills", 0.4f, 1830, 1850, 1900, 1, 3, 350, 1400.0f, 1,
     "Rolling hills around a lake. Link the valley towns before your rivals do.",
     // The town before the camera and a second one down the valley, 25 to 60 cells apart.
     {{"Ashford", 89, 57, 120.0f}, {"Millbrook", 70, 88, 90.0f}},
     // In the view of a new game's camera (PlaceCamera): the town on the near shore, the farm
     // and the industries along the lake to either side.
     {{"VictorianHouse01", 88, 55},
      {"VictorianHouse01", 90, 54},
      {"VictorianFlats01", 86, 54},
      {"CommercialS01", 92, 53},
      {"GrainFarm", 102, 58},
      {"CoalMine", 78, 62},
      {"LumberMill", 106, 66},
      {"IronMine", 72, 70},
      {"LoggingCamp", 112, 74}},
     "maps",
     // The valley of the towns is open to every company; the moors to the north and the hills
     // to the west and east are for sale.
     {{"Ashford Vale", 0, 0, 256, 256, 0, 0},
      {"Northmoor", 0, 150, 256, 256, 1, 250000},
      {"Westmarch", 0, 0, 50, 150, 1, 150000},
      {"Eastwold", 150, 0, 256, 150, 1, 200000}}},
    {"Grey Ridges.gmp", "GreyRidges", 0.7f, 1860, 1880, 1920, 0, 2, 200, 1200.0f, kSeats,
     "Long ridges and narrow valleys: every mile of track must be won from the mountains.",
     {{"Ridgeway", 100, 100, 110.0f}, {"Stonefield", 150, 140, 90.0f}, {"Kettle Gap", 60, 170, 70.0f}},
     {}},
    {"Twin Rivers.gmp", "SampleHills", 0.25f, 1840, 1860, 1910, 0, 2, 120, 1400.0f, kSeats,
     "Two rivers through a wide valley: room for several players and their lines.",
     {}, {}},
    // The campaign's maps: the fallback every campaign slot without a map of its own opens, the
    // first scenario's map and the second's under a numbered name, as the campaign screen finds them.
    {"s Spain.gmp", "SampleHills", 0.5f, 1848, 1850, 1890, 1, 2, 150, 1350.0f, 1,
     "The plateau between the coasts: join the towns of the interior to the sea.",
     {{"Valdemora", 120, 120, 110.0f}, {"Puerto Alto", 80, 160, 90.0f}}, {}},
    {"c Go West!.gmp", "SampleHills", 0.35f, 1830, 1835, 1870, 1, 2, 250, 1400.0f, 1,
     "Carry the line west from the river towns before the rivals reach the plains.",
     {{"Fort Bend", 90, 60, 110.0f}, {"Prairie Rest", 70, 90, 80.0f}}, {}},
    // The tutorials' valley: the towns at the first arrows and at the end of the line the steps
    // have the player lay (cells 28 to 75 along rows 388 to 405), with a farm and a mine beside it.
    {"Tutorial_1.gmp", "TutorialValley", 0.5f, 1840, 1845, 1900, 0, 1, 60, 1400.0f, 1,
     "The tutorial: found a company, lay track and run a train.",
     {{"Ashbury", 24, 382, 90.0f}, {"Fernhill", 80, 410, 80.0f}},
     {{"GrainFarm", 45, 380}, {"CoalMine", 60, 414}},
     "data\\tutorial"},
    {"Tutorial_2.gmp", "TutorialValley", 0.6f, 1860, 1865, 1920, 1, 1, 80, 1400.0f, 1,
     "The tutorial's second part: the company's money, its stock and the land's cargo.",
     {{"Ashbury", 24, 382, 120.0f}, {"Fernhill", 80, 410, 100.0f}, {"Dunmore", 60, 300, 90.0f}},
     {{"GrainFarm", 45, 380}, {"CoalMine", 60, 414}, {"LumberMill", 90, 330}},
     "data\\tutorial"},
    {"c Germantown_01.gmp", "GreyRidges", 0.6f, 1850, 1855, 1890, 1, 2, 180, 1200.0f, 1,
     "Link the mill towns in the ridges and carry their goods to the valley.",
     {{"Neustein", 100, 100, 100.0f}, {"Kettbach", 150, 140, 80.0f}}, {}},
};


// The tree kinds of the stands: mixed broad-leaved forest and conifers.
constexpr int32_t kBroadLeaved = 0, kConifers = 1;
// Brush strokes per stand: each adds at most one tree to a cell of the stand; the woods before a
// new game's camera are thicker.
constexpr int32_t kStrokesPerStand = 14;
constexpr int32_t kStrokesPerNearStand = 30;
// The camera of a new game: this far from the point it looks at.
constexpr float kStartDistance = 450.0f;
// It looks north (toward +z) over the lake.
constexpr float kStartHeading = 3.1415927f;

// One stand of trees as the map editor's tree brush paints it: strokes over a circle of cells,
// broad-leaved or conifers by the ground's height at its centre, grown trees (stages 4 to 6).
void PaintStand(WorldMap& map, float x, float y, float radius, float coniferHeight,
                int32_t strokes = kStrokesPerStand)
{
    const int32_t cx = std::clamp(int32_t(x), 0, map.GetCellsX() - 1);
    const int32_t cy = std::clamp(int32_t(y), 0, map.GetCellsY() - 1);
    const int32_t kind = map.GetVertexHeight(cx, cy) > coniferHeight ? kConifers : kBroadLeaved;
    const int32_t stage = GetSyncRandom(4, 6);
    for (int32_t stroke = 0; stroke < strokes; ++stroke)
        map.PaintTrees(x, y, radius, 0, kind, stage, 1.0f, 0);
}

// The map's forests: stands at places of a fixed sequence (the same map every build), drawn from
// a generator of this program: the game's synchronised generator, which the brush draws from,
// comes back to the same draws after a few hundred.
void PaintForests(WorldMap& map, const SampleMap& sample)
{
    const int32_t cellsX = map.GetCellsX(), cellsY = map.GetCellsY();
    if (cellsX <= 0 || cellsY <= 0)
        return;
    uint32_t state = 2463534242u;
    const auto across = [&state](int32_t cells) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state >> 8) / 16777216.0f * float(cells);
    };
    for (int32_t n = 0; n < sample.forests; ++n) {
        const float x = across(cellsX), y = across(cellsY);
        PaintStand(map, x, y, 3.0f + across(6), sample.coniferHeight);
    }
}

// Where a new game opens: the camera looks over the lake (the middle of the map without one) from
// its near shore, with woods before it.
void PlaceCamera(WorldMap& map, const SampleMap& sample)
{
    const int32_t cellsX = map.GetCellsX(), cellsY = map.GetCellsY();
    double sumX = 0.0, sumY = 0.0;
    int32_t water = 0;
    for (int32_t y = 0; y < cellsY; ++y)
        for (int32_t x = 0; x < cellsX; ++x)
            if (map.IsWaterCell(x, y)) {
                sumX += x;
                sumY += y;
                ++water;
            }
    const float lakeX = water ? float(sumX / water) : float(cellsX) * 0.5f;
    const float lakeY = water ? float(sumY / water) : float(cellsY) * 0.5f;
    const float lakeRadius = float(std::sqrt(double(water) / 3.14159265));
    const float x = std::clamp(lakeX + 4.0f, 24.0f, float(cellsX) - 24.0f);
    const float y = std::clamp(lakeY - lakeRadius - 3.0f, 24.0f, float(cellsY) - 24.0f);
    PaintStand(map, x - 6.0f, y - 5.0f, 6.0f, sample.coniferHeight, kStrokesPerNearStand);
    PaintStand(map, x + 6.0f, y - 3.0f, 5.0f, sample.coniferHeight, kStrokesPerNearStand);
    PaintStand(map, x + 1.0f, y - 10.0f, 4.0f, sample.coniferHeight, kStrokesPerNearStand);
    if (gptGameCamera) {
        // Near enough to see the far shore and the sky over the hills beyond it.
        gptGameCamera->SetView(kStartHeading, 0.0f, kStartDistance);
        gptGameCamera->MoveToCell(x, y);
    }
}

// The header of the map: seat 0 the player's, the further seats open to computer players and, on
// a map made for multiplayer games, to humans as well.
void FillScenarioHeader(SGameHeader& header, const SampleMap& map)
{
    header.valid = 1;
    header.firstYear = map.firstYear;
    header.lastYear = map.lastYear;
    header.startYear = map.startYear;
    header.seatsInUse = kSeats;
    header.lobbyPlayerTotal = kSeats;
    header.supportedPlayers = kSeats;
    header.humanPlayers = 1;
    header.minimumOpponents = map.fewestOpponents;
    header.maximumOpponents = map.mostOpponents;
    for (int32_t seat = 0; seat < kSeats; ++seat) {
        SGameHeaderSeat& s = header.seats[seat];
        s.opponentRow = 0;
        s.optional = seat > 0 ? 1 : 0;
        s.humanAllowed = seat < map.humanSeats ? 1 : 0;
        s.computerAllowed = seat > 0 ? 1 : 0;
        s.startCash = 1000000;
    }
    for (int32_t row = 0; row < kOpponentRowCount; ++row)
        header.opponentsAllowed[row] = 1;
    std::memset(header.description, 0, sizeof header.description);
    std::strncpy(header.description, map.description, sizeof header.description - 1);
}

bool PlaceSampleBuilding(const SampleBuilding& wanted)
{
    int32_t type = 0;
    for (int32_t n = 0; n < gpdBuildingTypeDB->Count() && !type; ++n) {
        const int32_t id = gpdBuildingTypeDB->IdAt(n, 0);
        if (strcasecmp(gpdBuildingTypeDB->GetType(id)->typeName, wanted.typeName) == 0)
            type = id;
    }
    if (!type)
        return false;
    char message[kPlacementMessageSize];
    for (int32_t ring = 0; ring < 24; ++ring)
        for (int32_t dy = -ring; dy <= ring; ++dy)
            for (int32_t dx = -ring; dx <= ring; ++dx) {
                if (std::abs(dx) != ring && std::abs(dy) != ring)
                    continue;
                const float x = wanted.x + float(dx) + 0.5f, y = wanted.y + float(dy) + 0.5f;
                if (!gpdBuildingTypeDB->CanPlaceBuilding(type, x, y, 0.0f, 0, 0, message, 0, 0, -1, 0))
                    continue;
                return gpdBuildingDB->CreateBuilding(type, x, y, 0.0f, 0, 1) != 0;
            }
    return false;
}

bool PlaceSampleCity(const SampleCity& wanted)
{
    WorldMap& map = *gptGameMap;
    for (int32_t ring = 0; ring < 16; ++ring)
        for (int32_t dy = -ring; dy <= ring; ++dy)
            for (int32_t dx = -ring; dx <= ring; ++dx) {
                if (std::abs(dx) != ring && std::abs(dy) != ring)
                    continue;
                const int32_t x = int32_t(wanted.x) + dx, y = int32_t(wanted.y) + dy;
                if (x < 12 || y < 12 || x >= map.GetCellsX() - 12 || y >= map.GetCellsY() - 12 || map.IsWaterNear(x, y))
                    continue;
                const int32_t id = gpdCityDB->CreateCity(float(x) + 0.5f, float(y) + 0.5f, wanted.name, 0);
                if (City* city = gpdCityDB->GetCity(id)) {
                    city->size = city->baseSize = wanted.size;
                    return true;
                }
                return false;
            }
    return false;
}

// The map's territories: their records, every land cell's territory, the counts and borders.
void MakeTerritories(WorldMap& map, const std::vector<SampleTerritory>& territories)
{
    for (const SampleTerritory& wanted : territories) {
        Territory* territory = gpdTerritoryDB->GetTerritory(gpdTerritoryDB->AddTerritory(wanted.name));
        if (!territory)
            continue;
        territory->restricted = wanted.restricted;
        territory->priceFactor = wanted.price;
        const int32_t id = territory->id;
        for (int32_t y = std::max(wanted.y0, 0); y < std::min(wanted.y1, map.GetCellsY()); ++y)
            for (int32_t x = std::max(wanted.x0, 0); x < std::min(wanted.x1, map.GetCellsX()); ++x)
                map.SetTerritoryIdAt(x, y, id);
    }
    gpdTerritoryDB->RecountCells();
    gpdTerritoryDB->DrawBorders();
}

bool IsCurrent(const fs::path& map, const fs::path& program)
{
    std::error_code error;
    const auto made = fs::last_write_time(map, error);
    if (error)
        return false;
    const auto built = fs::last_write_time(program, error);
    return !error && made >= built;
}

bool MakeMap(const SampleMap& map)
{
    gpHost->folder = map.folder;
    GameSession* session = CreateObject<GameSession>();
    gptGameSession = session;
    session->Create(0, 1);
    bool ok = gptGameMap != nullptr;
    if (ok) {
        // The import keeps the terrain as it was when the picture cannot be read; a picture
        // without its colour image gets the painted colours (the import's 0).
        const int32_t before = gptGameMap->GetSizeX();
        gptGameMap->CreateFromImage(map.picture, map.scale, 1.0f, 1);
        ok = gptGameMap->GetSizeX() != before;
    }
    // The scenario opens every industry, so that the map's industries produce; the buildings
    // stand in the forests, taking the trees of their ground.
    if (ok) {
        session->MarkIndustryClassesAvailable();
        PaintForests(*gptGameMap, map);
    }
    // The cities first, so that the buildings near them join them.
    for (const SampleCity& city : map.cities) {
        if (ok && !PlaceSampleCity(city)) {
            std::fprintf(stderr, "make_maps: no room for %s on %s\n", city.name, map.fileName);
            ok = false;
        }
    }
    if (ok)
        gpdCityDB->AssignZonesToCities();
    for (const SampleBuilding& building : map.buildings) {
        if (ok && !PlaceSampleBuilding(building)) {
            std::fprintf(stderr, "make_maps: no room for %s on %s\n", building.typeName, map.fileName);
            ok = false;
        }
    }
    if (ok)
        MakeTerritories(*gptGameMap, map.territories);
    if (ok)
        PlaceCamera(*gptGameMap, map);
    if (ok) {
        FillScenarioHeader(session->scenarioArea.header, map);
        // A player record a seat, as the editor keeps them: a game started from the map takes
        // its players from these, and without them nobody could found or run a company.
        session->SetUpPlayersForMap();
        ok = session->SaveGameFile(map.fileName, 0) == 1;
    }
    session->Destroy();
    DestroyObject(session);
    gptGameSession = nullptr;
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_maps <game folder>\n");
        return 2;
    }
    std::error_code error;
    const fs::path program = fs::canonical("/proc/self/exe", error);
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "make_maps: cannot enter %s\n", argv[1]);
        return 1;
    }
    bool current = true;
    for (const SampleMap& map : kMaps)
        current = current && IsCurrent(fs::path(map.folder == std::string("maps") ? "maps" : "data/tutorial") / map.fileName, program);
    if (current)
        return 0;

    LoadLanguage();
    SetSyncRandomSeed(7);
    EditorHost host;
    gpHost = &host;
    SetGameHost(&host);
    World* world = CreateObject<World>();
    world->Settings().singleSavedGameFile = 1;
    world->Settings().compressMaps = 1;
    world->Settings().jpegMapFormat = 0;
    PackSystem* packs = CreateObject<PackSystem>();
    gptPackSystem = packs;
    // The seats' values of the players made for each map are the setup's, as in the program.
    GameSetup* setup = CreateObject<GameSetup>();
    setup->Reset();
    gptGameSetup = setup;
    RegisterTextureResources();
    RegisterModelResource();

    bool ok = true;
    for (const SampleMap& map : kMaps) {
        if (!MakeMap(map)) {
            std::fprintf(stderr, "make_maps: %s was not made from %s\n", map.fileName, map.picture);
            ok = false;
        }
    }

    gptGameSetup = nullptr;
    DestroyObject(setup);
    gptPackSystem = nullptr;
    DestroyObject(packs);
    DestroyObject(world);
    SetGameHost(nullptr);
    UnloadLanguage();
    return ok ? 0 : 1;
}
