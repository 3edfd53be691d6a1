// Reading an editor map. The file is read and checked whole into an image first, its scenario
// events read once into a scratch collection; only a map that passes replaces the running game,
// so a damaged map is refused with a message and the game kept.
#include "World/GameSession.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/FlexArray.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/MessageDialog.h"
#include "World/AmbientSound.h"
#include "World/EditorMapFile.h"
#include "World/EventDB.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameSetup.h"
#include "World/LabelDB.h"
#include "World/SavedGameFile.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <cstring>

namespace {

// Moves the checked image of an editor map into the live world. ReadEditorMap drives the load, and
// the Read helpers before it copy one part of the image each, into the map or into a global
// collection. Up to Destroy() a failure leaves the running game as it was; after it, a failure
// ends with an empty game on screen 2. From there the order matters: the session is created before
// the map, heights and cell records go in before the terrain and water are worked out, and the
// ground texture is rebuilt after the colours.
constexpr int32_t kLastVersionWithDefaultCash = 1018;
constexpr uint32_t kDefaultStartCash = 100000;

bool NameIs(const char* name, const char* other)
{
    // Case is ignored, so "Port" and "port" are the same class name to the filters below.
    return CompareTextIgnoringCase(name, other) == 0;
}

// Rows whose number has none of the bits 0x15 set pump the loading screen.
void PumpOnRow(int32_t row)
{
    // 0x15 covers bits 0, 2 and 4. Of the first 32 rows, 0, 2, 8 and 10 pump, and the next to do
    // so is 32, so the calls come in uneven groups instead of at a fixed step.
    if ((row & 0x15) == 0)
        RunLoadingPump();
}

// Water and river flags are only added here: a flag that is off in the file clears nothing in the
// map. The result matches the file because ReadEditorMap calls this on a map it has just created.
void SetCellRecord(WorldMap& map, int32_t x, int32_t y, const EditorMapCell& cell)
{
    if (cell.plainWater)
        map.SetCellWater(x, y);
    if (cell.levelWater)
        map.SetCellLevelWater(x, y);
    if (cell.river)
        map.AddRiverCell(x, y);
    // The file holds the two flow parts as unsigned bytes; the cast brings the sign back, so 255
    // becomes -1. The writer casts the other way.
    map.SetFlowX(x, y, int8_t(cell.riverByteA));
    map.SetFlowZ(x, y, int8_t(cell.riverByteB));
    if (cell.calm)
        map.SetCalmWater(x, y);
    GroundVertexInfo* record = map.GetVertexInfo(x, y);
    // A cell without a record keeps the water and flow set above but gets none of the packed bits
    // below.
    if (!record)
        return;
    // Bit 5 of this byte holds the steep flag. The other seven bits are masked back in unchanged:
    // with 0xFF in the byte and steep 0 the result is 0xDF.
    record->bytes[2] = uint8_t((record->bytes[2] & ~0x20) | ((cell.steep & 1) << 5));
    record->SetSpeedClass(cell.speedClass);
    record->SetFlowDirection(cell.direction);
    // The front bit goes to bit 2 and the back bit to bit 3, so front 1 with back 0 puts 0x04 into
    // the pair. The remaining six bits are kept.
    record->bytes[1] = uint8_t((record->bytes[1] & ~0x0C) | ((cell.shapingFront & 1) << 2) | ((cell.shapingBack & 1) << 3));
}

// Detail and heights belong to vertices, one more than the cells on each side, hence the loops
// that include w and h. Image rows are packed at w + 1 entries, while the map's detail rows are
// GetSizeX() + 1 long, so the two indexes are worked out apart. On a 320-cell-wide image, vertex
// (0, 1) is entry 321.
void ReadTerrain(WorldMap& map, const EditorMapImage& image)
{
    const int32_t w = image.width, h = image.height;
    const int32_t stride = map.GetSizeX() + 1;
    if (image.hasDetail)
        for (int32_t layer = 0; layer < 4; ++layer)
            if (uint8_t* detail = map.GetDetailMap(layer))
                for (int32_t j = 0; j <= h; ++j)
                    for (int32_t i = 0; i <= w; ++i)
                        detail[i + j * stride] = image.detail[layer][size_t(j) * size_t(w + 1) + size_t(i)];
    for (int32_t j = 0; j <= h; ++j)
        for (int32_t i = 0; i <= w; ++i)
            map.SetVertexHeight(i, j, image.heights[size_t(j) * size_t(w + 1) + size_t(i)], 0);
    RunLoadingPump();
}

// The colour map is asked for at the file's size, but the lock reports the size really obtained in
// dw and dh. Where the two differ the picture is resampled by the nearest lower source pixel.
void ReadColorMap(WorldMap& map, const EditorMapImage& image)
{
    map.CreateColorMap(image.colorWidth, image.colorHeight, nullptr);
    int32_t dw = 0, dh = 0;
    uint32_t* pixels = map.LockColorMap(0.0f, 0.0f, 1.0f, 1.0f, dw, dh);
    if (!pixels)
        return;
    const int32_t cw = image.colorWidth, ch = image.colorHeight;
    for (int32_t f = 0; f < dh; ++f)
        for (int32_t i = 0; i < dw; ++i) {
            // With 256 source and 512 target columns, column 511 reads 511 * 256 / 512 = 255. As i
            // stays below dw the result stays below cw, and the 64-bit product cannot overflow on
            // the way.
            const int32_t sx = cw == dw ? i : int32_t(int64_t(i) * cw / dw);
            const int32_t sy = ch == dh ? f : int32_t(int64_t(f) * ch / dh);
            pixels[size_t(f) * size_t(dw) + size_t(i)] = image.colors[size_t(sy) * size_t(cw) + size_t(sx)];
        }
    // The commit takes the last pixel's position, not the size, and is made while the pixels are
    // still locked.
    map.CommitColorMapRect(0, 0, dw - 1, dh - 1);
    map.UnlockColorMap(0);
}

void ReadTerritories(WorldMap& map, const EditorMapImage& image)
{
    if (!gpdTerritoryDB)
        return;
    // Without a territory block the collection and the cell bytes stay as they are, and just the
    // cell counts are taken again at the end.
    if (image.hasTerritories) {
        uint8_t* bytes = map.GetTerritoryBytes();
        // A cell's byte shares the territory number with flag bits. The mask keeps the flags
        // already in the map and the shift puts the file's number above them. A null byte array
        // ends the loop at once.
        for (size_t n = 0; bytes && n < image.cellTerritories.size(); ++n)
            bytes[n] = uint8_t((bytes[n] & WorldMap::kTerritoryFlagMask) |
                               (image.cellTerritories[n] << WorldMap::kTerritoryShift));
        gpdTerritoryDB->ClearAll();
        for (const EditorMapTerritory& record : image.territories) {
            // The territory is added with an empty name and filled in afterwards. The order of
            // values[] must stay the one TakeEditorMap writes: restricted, topLevel, parent,
            // priceFactor.
            Territory* territory = gpdTerritoryDB->GetTerritory(gpdTerritoryDB->AddTerritory(""));
            if (!territory)
                continue;
            CopyTextBounded(territory->name, record.name, Territory::kNameLength);
            territory->restricted = record.values[0];
            territory->topLevel = record.values[1];
            territory->parent = record.values[2];
            territory->priceFactor = record.values[3];
        }
    }
    gpdTerritoryDB->RecountCells();
}

// Hands over the raw bytes of T, so the layout of T has to be the record layout that users of the
// list expect. A null list is skipped.
template <typename T>
void AddRecord(flexarray* list, const T& record)
{
    if (list)
        list->AddRecord(&record, int32_t(sizeof record), 0, 0);
}

void ReadCities(const EditorMapImage& image)
{
    if (!gpdCityDB)
        return;
    gpdCityDB->ClearAll();
    for (const EditorMapCity& from : image.cities) {
        // A city that cannot be created is left out together with its building list, and the load
        // goes on.
        const int32_t id = gpdCityDB->CreateCity(from.tileX, from.tileY, from.name, from.kind);
        City* city = gpdCityDB->GetCity(id);
        if (!city)
            continue;
        city->zoneCount = from.zoneCount;
        // The file has a single size, which becomes both the base and the current size.
        city->baseSize = city->size = from.size;
        city->SetPortNumber(from.portNumber);
        std::vector<CityBuildingEntry>& list = gpdCityDB->BuildingList(id);
        list.clear();
        for (const EditorMapBuildingEntry& entry : from.buildings) {
            // Canneries, ports and warehouses are dropped from the city's list, as are names
            // without a building class. Writing the weight test as !(value > 0) also drops a NaN,
            // which a test for value <= 0 would let through. With no class collection loaded,
            // every entry is dropped.
            if (NameIs(entry.name, "cannery") || NameIs(entry.name, "port") || NameIs(entry.name, "warehouse") ||
                !(entry.value > 0.0f) || !gptBuildingClassDB || !gptBuildingClassDB->FindByName(entry.name))
                continue;
            CityBuildingEntry kept;
            std::memcpy(kept.name, entry.name, sizeof kept.name);
            kept.weight = entry.value;
            list.push_back(kept);
        }
        // Comes last, when the port number and the building list are both in place.
        city->UpdatePortFlags();
    }
}

void ReadTrees(WorldMap& map, const EditorMapImage& image)
{
    const int32_t w = image.width, h = image.height;
    for (int32_t y = 0; y < h; ++y) {
        PumpOnRow(y);
        for (int32_t x = 0; x < w; ++x) {
            const EditorMapTree& tree = image.trees[size_t(y) * size_t(w) + size_t(x)];
            // Existing trees are taken off first, also on cells for which the file has none, so
            // nothing is added to trees already there.
            map.RemoveTrees(x, y, 999);
            if (!tree.count)
                continue;
            // Kind and variant are packed into one type number with seven variants to a kind: kind
            // 3, variant 2 gives 23. TakeTerrain splits it again with trees::kStages.
            const uint8_t type = uint8_t(tree.kind * 7 + tree.variant);
            map.AddTrees(x, y, type, tree.count);
            map.SetTreeType(x, y, type);
        }
    }
}

// The events' block reads whole, to its last byte, into a collection of its own.
bool ReadEvents(EventDB& events, const char* name, const std::vector<uint8_t>& bytes)
{
    const int32_t slot = OpenMemoryStream(name, bytes.data(), int32_t(bytes.size()));
    if (slot < 0)
        return false;
    // Load has to report exactly the size of the block. Stopping early or late counts as damage,
    // since it means the data was not read as it was written.
    const bool ok = events.Load(slot) == int32_t(bytes.size());
    CloseStream(slot);
    return ok;
}

} // namespace

// Returns 1 when the map is in place and 0 when it is refused, in each case after a message to the
// player. A caller that gets 0 cannot tell from it whether the old game still runs.
int32_t GameSession::ReadEditorMap(const char* name)
{
    const std::string path = SavedGamePath(name);
    std::vector<uint8_t> bytes;
    EditorMapImage image;
    const char* why = "the file cannot be read";
    // The preset reason serves a failed file read, where the right-hand call never runs. The image
    // reader is given the same variable to state its own reason.
    if (!ReadSavedGameFileBytes(path.c_str(), bytes) || !ReadEditorMapImage(bytes.data(), bytes.size(), image, why)) {
        TellGameFileRefused("Editor map", name, why);
        return 0;
    }
    // clear() alone would keep the buffer allocated; shrink_to_fit() asks for the memory back
    // before the world is built from the image.
    bytes.clear();
    bytes.shrink_to_fit();
    // gpdEventDB still belongs to the running game at this point, so the trial load goes into a
    // local collection that is thrown away.
    if (image.hasEvents) {
        EventDB scratch;
        if (!ReadEvents(scratch, path.c_str(), image.events)) {
            TellGameFileRefused("Editor map", name, "the scenario events are damaged");
            return 0;
        }
    }

    // The map is whole: the running game gives way.
    GetGameHost().SetGameWindowMode(0, 0);
    Destroy();
    RunLoadingPump();
    Create(0, 0);
    fileVersion = image.version;
    ShowLoadingText(410);
    if (image.hasArea) {
        // A raw copy, so image.area must hold at least sizeof scenarioArea bytes.
        std::memcpy(&scenarioArea, image.area.data(), sizeof scenarioArea);
        if (gptGameSetup)
            gptGameSetup->AssignOpponents(scenarioArea.header);
    }

    DestroyObject(gptGameMap);
    // The constructor is given one more than the cells on each side: 320 cells are asked for as
    // 321. The check below then wants exactly 320 back and refuses any other size, because the
    // loops that follow index by the image's size.
    gptGameMap = CreateObject<WorldMap>(image.width + 1, image.height + 1);
    WorldMap* map = gptGameMap;
    if (!map || map->GetCellsX() != image.width || map->GetCellsY() != image.height) {
        Destroy();
        Create(0, 1);
        TellGameFileRefused("Editor map", name, "no world map of the size could be made");
        GetGameHost().SwitchScreen(2);
        return 0;
    }
    ReadTerrain(*map, image);

    ShowLoadingText(411);
    for (int32_t y = 0; y < image.height; ++y) {
        PumpOnRow(y);
        for (int32_t x = 0; x < image.width; ++x)
            SetCellRecord(*map, x, y, image.cells[size_t(y) * size_t(image.width) + size_t(x)]);
    }
    // Just rate, name and trades come from the file; other fields of a port record keep what
    // Create gave them.
    if (image.hasPorts)
        for (int32_t n = 0; n < kPortRecordCount; ++n) {
            SPortRecord& port = block.ports[n];
            const EditorMapPort& from = image.ports[size_t(n)];
            port.rate = from.rate;
            std::memcpy(port.name, from.name, sizeof from.name);
            std::memcpy(port.trades, from.trades, sizeof from.trades);
        }
    // Needs the heights and cell records, so it follows both loops. The corner 9999 stands for the
    // far edge of the map, whatever its size.
    map->UpdateTerrainRect(0, 0, 9999, 9999);
    RunLoadingPump();
    map->ScanWaterChunks();
    RunLoadingPump();

    ShowLoadingText(412);
    ReadColorMap(*map, image);
    ReadTerritories(*map, image);

    ShowLoadingText(413);
    if (buildingAvailability) {
        buildingAvailability->ClearAll();
        // Ports, warehouses and unknown classes are left out. Unlike the city lists above,
        // canneries are kept.
        for (const EditorMapAvailability30& entry : image.buildingAvailability)
            if (!NameIs(entry.name, "port") && !NameIs(entry.name, "warehouse") && gptBuildingClassDB &&
                gptBuildingClassDB->FindByName(entry.name))
                AddRecord(buildingAvailability, entry);
    }
    if (locomotiveAvailability) {
        if (image.hasLocomotives) {
            locomotiveAvailability->ClearAll();
            for (const EditorMapAvailability61& entry : image.locomotiveAvailability)
                AddRecord(locomotiveAvailability, entry);
        }
        // An empty list, from the file or from before, would leave no locomotive to buy, so each
        // type with a model name is made available instead.
        if (locomotiveAvailability->Count() == 0 && gptLocomotiveTypeDB)
            for (int32_t n = 0; n < gptLocomotiveTypeDB->Count(); ++n) {
                const LocomotiveType* type = gptLocomotiveTypeDB->GetType(gptLocomotiveTypeDB->IdAt(n, 0));
                if (type && type->GetModelName())
                    SetLocomotiveAvailability(type->GetModelName(), 1);
            }
    }
    if (image.hasPrices) {
        // Both factors take the start value, so play begins at it whatever the current factor was
        // when the map was written.
        block.startPriceFactor = block.priceFactor = image.startPriceFactor;
        std::memcpy(block.inflationRates, image.inflationRates, sizeof block.inflationRates);
    }

    ShowLoadingText(414);
    ReadCities(image);
    // Cleared whether or not the file has a briefing, so no earlier text shows through.
    std::memset(singleplayerBriefing, 0, sizeof singleplayerBriefing);
    if (image.hasBriefing)
        std::memcpy(singleplayerBriefing, image.briefing, sizeof image.briefing);
    if (image.hasLabels && gpdLabelDB) {
        gpdLabelDB->ClearAll();
        for (const EditorMapLabel& label : image.labels)
            gpdLabelDB->AddLabel(label.tileX, label.tileY, label.name, 0);
    }
    if (image.hasFlags) {
        std::memcpy(block.flags, image.flags, sizeof block.flags);
        block.scenarioNumber = image.scenarioNumber;
    }

    ShowLoadingText(415);
    // Each cell has 4 by 4 sub-cells, one bit each, numbered along rows with the lowest bit first.
    // At width 320 a row has 1280 bits, so sub-cell (5, 1) is bit 1285: byte 160, bit 5. Clear
    // bits are written too, not just set ones.
    const int32_t subX = 4 * image.width, subY = 4 * image.height;
    for (int32_t sy = 0; sy < subY; ++sy)
        for (int32_t sx = 0; sx < subX; ++sx) {
            const int64_t b = int64_t(sy) * subX + sx;
            map->SetSubCellBlocked(sx, sy, (image.blockBitmap[size_t(b >> 3)] >> (b & 7)) & 1,
                                   WorldMap::kLayerCityBlocking, 0);
        }
    ShowLoadingText(416);
    const int32_t clustersX = EditorMapClusterSide(image.width), clustersY = EditorMapClusterSide(image.height);
    for (int32_t zy = 0; zy < clustersY; ++zy)
        for (int32_t zx = 0; zx < clustersX; ++zx)
            if (ClusterRecord* cluster = map->GetCluster(zx, zy)) {
                // Two values are stored per cluster, city first and sound second. With 10 clusters
                // in a row, cluster (2, 1) has n = 12 and uses entries 24 and 25.
                const size_t n = size_t(zy) * size_t(clustersX) + size_t(zx);
                cluster->regionCity = uint8_t(image.clusters[2 * n]);
                cluster->soundKind = uint8_t(image.clusters[2 * n + 1]);
            }
    ShowLoadingText(417);
    ReadTrees(*map, image);

    // The same bytes have passed the trial load above; this time they go into the live collection.
    if (image.hasEvents && gpdEventDB && !ReadEvents(*gpdEventDB, path.c_str(), image.events)) {
        // Too late to keep the old game: an empty one stands in until the setup screen runs.
        Destroy();
        Create(0, 1);
        TellGameFileRefused("Editor map", name, "the scenario events are damaged");
        GetGameHost().SwitchScreen(2);
        return 0;
    }
    if (image.hasSettings) {
        block.settingA = image.settingA;
        block.settingB = image.settingB;
    }

    // The colour map read carries the water tint it was written with: the rebuild repaints the
    // water's alpha but does not tint it a second time.
    map->MarkGroundTextureTinted();
    map->RebuildGroundTexture(0, 0, 9999, 9999, nullptr);
    if (gptGameCamera)
        gptGameCamera->Invalidate();
    if (gpdCityDB)
        gpdCityDB->AssignZonesToCities();
    NormalizePortRecords();
    AmbientSound::Start();
    if (gpdCityDB)
        gpdCityDB->RefreshAfterLoad();
    // Blocks the 16 sub-cells of every water cell on layers A and B. The low two bits of n give
    // the column and the rest the row: for cell (10, 3), n = 6 is column 2, row 1, which is
    // sub-cell (42, 13).
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (map->IsWaterCell(x, y))
                for (int32_t n = 0; n < 16; ++n)
                    map->SetSubCellBlocked(4 * x + (n & 3), 4 * y + (n >> 2), 1, WorldMap::kLayersAandB, 1);

    // Maps up to this version get 100000 for every seat, replacing whatever the copied area held;
    // later ones keep the amounts in their file.
    if (image.version <= kLastVersionWithDefaultCash)
        for (SGameHeaderSeat& seat : scenarioArea.header.seats)
            seat.startCash = kDefaultStartCash;
    GetGameHost().SetFileKind(0);
    return 1;
}
