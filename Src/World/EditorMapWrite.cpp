// Writing an editor map: the running game is taken into an image of the file (terrain, water
// and rivers, colour map, territories, availability lists, prices, cities, briefing, labels,
// scenario flags, city blocking, clusters, trees, events and settings), which is composed in
// memory and written whole under a temporary name, so a failed write keeps the old file.
#include "World/GameSession.h"

#include "Economy/CityDB.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/FlexArray.h"
#include "Engine/Core/Language.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/WindowManager.h"
#include "Platform/Os/Os.h"
#include "World/EditorMapFile.h"
#include "World/EventDB.h"
#include "World/GameHost.h"
#include "World/LabelDB.h"
#include "World/SavedGameFile.h"
#include "World/TerritoryDB.h"
#include "World/TreeTypes.h"
#include "World/WorldMap.h"

#include <cstring>

namespace {

// Collects the live world into an EditorMapImage and hands it over to be composed and written.
// WriteEditorMap runs the whole save and restores cursor, tool previews and help text on success
// and failure alike; TakeEditorMap fills the image through the Take helpers. The image's width and
// height must be set before TakeTerrain, which sizes its arrays from them. Array layouts, bit
// order and field order here are the ones the Read helpers undo, so a change on one side needs the
// same change on the other.
constexpr int32_t kTextSavingMap = 409;

// Copies the first sizeof(T) bytes of each record. Longer records are cut to that length and
// shorter ones skipped, since copying them would read past their end. A null list gives an empty
// result.
template <typename T>
void TakeRecords(flexarray* list, std::vector<T>& out)
{
    out.clear();
    if (!list)
        return;
    for (int32_t n = 0; n < list->Count(); ++n) {
        const int32_t id = list->IdAt(n, 0);
        // A variable record holds its own length; a fixed one is the list's record size.
        const int32_t length = list->IsFixed() ? list->RecordSize() : list->GetLength(id);
        if (length < int32_t(sizeof(T)))
            continue;
        T record;
        std::memcpy(&record, list->GetById(id), sizeof record);
        out.push_back(record);
    }
}

// Beside the ground this takes everything stored by cell or by cluster: colours, territory
// numbers, city blocking, clusters and trees. Missing map data is written as defaults, so the
// arrays keep the sizes that follow from width and height.
void TakeTerrain(WorldMap& map, EditorMapImage& image)
{
    const int32_t w = image.width, h = image.height;
    const int32_t stride = map.GetSizeX() + 1;
    const size_t vertices = size_t(EditorMapVertexCount(w, h));
    for (int32_t layer = 0; layer < 4; ++layer) {
        // A layer the map does not have is stored as zeros, which is why hasDetail can be set
        // whatever the map holds.
        image.detail[layer].assign(vertices, 0);
        if (const uint8_t* detail = map.GetDetailMap(layer))
            for (int32_t j = 0; j <= h; ++j)
                for (int32_t i = 0; i <= w; ++i)
                    image.detail[layer][size_t(j) * size_t(w + 1) + size_t(i)] = detail[i + j * stride];
    }
    image.hasDetail = true;
    image.heights.resize(vertices);
    for (int32_t j = 0; j <= h; ++j)
        for (int32_t i = 0; i <= w; ++i)
            image.heights[size_t(j) * size_t(w + 1) + size_t(i)] = map.GetVertexHeight(i, j);

    // Cells start from the default value, and one without a vertex record stays that way.
    image.cells.assign(size_t(w) * size_t(h), EditorMapCell{});
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            EditorMapCell& cell = image.cells[size_t(y) * size_t(w) + size_t(x)];
            const GroundVertexInfo* record = map.GetVertexInfo(x, y);
            if (!record)
                continue;
            cell.plainWater = record->IsPlainWater();
            cell.river = record->IsRiver();
            cell.levelWater = record->IsLevelWater();
            // The signed flow is stored as a byte, so -1 is written as 255 and SetCellRecord turns
            // it back.
            cell.riverByteA = uint8_t(map.GetFlowX(x, y));
            cell.riverByteB = uint8_t(map.GetFlowZ(x, y));
            cell.calm = record->GetCalmBit();
            cell.steep = record->GetSteepBit();
            cell.speedClass = record->GetSpeedClass();
            cell.direction = record->GetFlowDirection();
            cell.shapingBack = record->GetLongBackBit();
            cell.shapingFront = record->GetLongFrontBit();
        }

    int32_t cw = 0, ch = 0;
    // An editor brush may hold the colour map locked: its pixels are what the map holds.
    if (map.CopyColorMap(image.colors, cw, ch)) {
        image.colorWidth = cw;
        image.colorHeight = ch;
    } else {
        // If no colours can be copied, a single zero pixel stands in. ReadColorMap scales by
        // position, so that one pixel fills the whole colour map when the file is loaded.
        image.colorWidth = image.colorHeight = 1;
        image.colors.assign(1, 0);
    }

    const uint8_t* territory = map.GetTerritoryBytes();
    image.cellTerritories.assign(size_t(w) * size_t(h), 0);
    // The shift drops the flag bits, so the file carries just the territory number; on loading,
    // the map's own flags are combined with it.
    for (size_t n = 0; territory && n < image.cellTerritories.size(); ++n)
        image.cellTerritories[n] = uint8_t(territory[n] >> WorldMap::kTerritoryShift);
    image.hasTerritories = true;

    // The bitmap starts at zero and only blocked sub-cells set a bit. On a map one cell wide a row
    // has 4 bits, so sub-cell (1, 2) is bit 9: byte 1, mask 2.
    image.blockBitmap.assign(size_t(EditorMapBitmapBytes(w, h)), 0);
    const int32_t subX = 4 * w, subY = 4 * h;
    for (int32_t sy = 0; sy < subY; ++sy)
        for (int32_t sx = 0; sx < subX; ++sx)
            if (map.IsSubCellBlocked(sx, sy, WorldMap::kLayerCityBlocking)) {
                const int64_t b = int64_t(sy) * subX + sx;
                image.blockBitmap[size_t(b >> 3)] = uint8_t(image.blockBitmap[size_t(b >> 3)] | (1 << (b & 7)));
            }

    const int32_t clustersX = EditorMapClusterSide(w), clustersY = EditorMapClusterSide(h);
    // Two entries per cluster, city then sound; a cluster the map does not return leaves both at
    // zero.
    image.clusters.assign(size_t(clustersX) * size_t(clustersY) * 2, 0);
    for (int32_t zy = 0; zy < clustersY; ++zy)
        for (int32_t zx = 0; zx < clustersX; ++zx)
            if (const ClusterRecord* cluster = map.GetCluster(zx, zy)) {
                const size_t n = size_t(zy) * size_t(clustersX) + size_t(zx);
                image.clusters[2 * n] = cluster->regionCity;
                image.clusters[2 * n + 1] = cluster->soundKind;
            }

    image.trees.assign(size_t(w) * size_t(h), EditorMapTree{});
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t count = map.GetTreeCount(x, y);
            const int32_t type = map.GetTreeType(x, y);
            // The type number is split into kind and stage. ReadTrees joins them with a fixed
            // factor of 7, so the round trip holds only while trees::kStages is 7: type 23 becomes
            // kind 3, variant 2, and 3 * 7 + 2 is 23 again. Kinds left out of maps are written as
            // no trees at all.
            const int32_t kind = type / trees::kStages;
            // A cell without trees is written as zeros: the reader ignores its type.
            if (count <= 0 || kind >= trees::kKinds || IsTreeKindLeftOutOfMaps(kind))
                continue;
            EditorMapTree& tree = image.trees[size_t(y) * size_t(w) + size_t(x)];
            tree.kind = uint8_t(kind);
            tree.variant = uint8_t(type % trees::kStages);
            // At most 6 trees are stored for a cell, so a count of 9 is written as 6.
            tree.count = uint8_t(count > 6 ? 6 : count);
        }
}

void TakeCities(EditorMapImage& image)
{
    image.cities.clear();
    if (!gpdCityDB)
        return;
    for (int32_t n = 0; n < gpdCityDB->Count(); ++n) {
        const int32_t id = gpdCityDB->IdAt(n, 0);
        const City* record = gpdCityDB->GetCity(id);
        if (!record)
            continue;
        EditorMapCity city;
        // The record's whole name array is copied and a zero set right after it, so a name that
        // fills the array still ends. This needs EditorMapCity::name to be at least one character
        // longer than City::name.
        std::memcpy(city.name, record->name, sizeof record->name);
        city.name[sizeof record->name] = 0;
        city.tileX = record->tileX;
        city.tileY = record->tileY;
        city.kind = record->kind;
        city.zoneCount = record->zoneCount;
        // baseSize is not written. On loading it is set from this size, so a city that has changed
        // size starts from the new one.
        city.size = record->size;
        city.portNumber = record->portNumber;
        // The list goes out unfiltered; ReadCities drops the entries it does not accept.
        for (const CityBuildingEntry& entry : gpdCityDB->BuildingList(id)) {
            EditorMapBuildingEntry out;
            std::memcpy(out.name, entry.name, sizeof out.name);
            out.value = entry.weight;
            city.buildings.push_back(out);
        }
        image.cities.push_back(city);
    }
}

void TakeLabels(EditorMapImage& image)
{
    image.labels.clear();
    // Set even when there is no label collection: the reader then clears its labels instead of
    // keeping those it has.
    image.hasLabels = true;
    if (!gpdLabelDB)
        return;
    for (int32_t n = 0; n < gpdLabelDB->Count(); ++n) {
        const int32_t id = gpdLabelDB->IdAt(n, 0);
        // Zeroed first, so a label without a marker is written at tile (0, 0).
        EditorMapLabel label{};
        gpdLabelDB->GetText(id, label.name, int32_t(sizeof label.name));
        if (const LabelMarker* marker = gpdLabelDB->GetMarker(id)) {
            label.tileX = marker->GetTileX();
            label.tileY = marker->GetTileY();
        }
        image.labels.push_back(label);
    }
}

// Saves the events into a memory stream and moves the written bytes into the image. No event
// collection counts as success with an empty block; a stream that cannot be opened, or whose bytes
// cannot be taken, returns false and so stops the whole map from being written.
bool TakeEvents(EditorMapImage& image)
{
    image.events.clear();
    image.hasEvents = true;
    if (!gpdEventDB)
        return true;
    const int32_t slot = OpenStream("editor map events", kStreamWriteMemory, 200000, 0);
    if (slot < 0)
        return false;
    gpdEventDB->Save(slot);
    return TakeWrittenBytes(slot, image.events);
}

} // namespace

// Returns false without a map, with a map of no cells, or when the events cannot be taken. On
// false the image may be partly filled and must not be composed.
bool GameSession::TakeEditorMap(EditorMapImage& image)
{
    // Starts from a fresh image so that nothing from an earlier use of the caller's object gets
    // into the file.
    image = EditorMapImage{};
    WorldMap* map = gptGameMap;
    if (!map || map->GetCellsX() < 1 || map->GetCellsY() < 1)
        return false;
    // Runs before the area is copied out as raw bytes, so what it changes there still reaches the
    // file.
    FillHeader(0);
    image.hasArea = true;
    image.area.resize(sizeof scenarioArea);
    std::memcpy(image.area.data(), &scenarioArea, sizeof scenarioArea);
    // These two set the array sizes in TakeTerrain and have to come before it.
    image.width = map->GetCellsX();
    image.height = map->GetCellsY();
    TakeTerrain(*map, image);

    image.hasPorts = true;
    image.ports.assign(kPortRecordCount, EditorMapPort{});
    for (int32_t n = 0; n < kPortRecordCount; ++n) {
        const SPortRecord& from = block.ports[n];
        EditorMapPort& port = image.ports[size_t(n)];
        port.rate = from.rate;
        std::memcpy(port.name, from.name, sizeof port.name);
        std::memcpy(port.trades, from.trades, sizeof port.trades);
    }

    image.territories.clear();
    if (gpdTerritoryDB) {
        for (int32_t n = 0; n < gpdTerritoryDB->Count(); ++n) {
            const Territory* from = gpdTerritoryDB->GetTerritory(gpdTerritoryDB->IdAt(n, 0));
            if (!from)
                continue;
            EditorMapTerritory territory{};
            std::memcpy(territory.name, from->name, sizeof territory.name);
            // The four values have no names in the image; their order is the whole agreement with
            // ReadTerritories.
            territory.values[0] = from->restricted;
            territory.values[1] = from->topLevel;
            territory.values[2] = from->parent;
            territory.values[3] = from->priceFactor;
            image.territories.push_back(territory);
        }
    }
    TakeRecords(buildingAvailability, image.buildingAvailability);
    image.hasLocomotives = true;
    TakeRecords(locomotiveAvailability, image.locomotiveAvailability);
    image.hasPrices = true;
    // The current price factor is not written. The reader sets both factors from the start value.
    image.startPriceFactor = block.startPriceFactor;
    std::memcpy(image.inflationRates, block.inflationRates, sizeof image.inflationRates);
    TakeCities(image);
    image.hasBriefing = true;
    std::memcpy(image.briefing, singleplayerBriefing, sizeof image.briefing);
    // Forces an end to the text; a briefing that fills the array loses its last character.
    image.briefing[sizeof image.briefing - 1] = 0;
    TakeLabels(image);
    image.hasFlags = true;
    std::memcpy(image.flags, block.flags, sizeof image.flags);
    image.scenarioNumber = block.scenarioNumber;
    image.hasSettings = true;
    image.settingA = block.settingA;
    image.settingB = block.settingB;
    return TakeEvents(image);
}

// Returns 1 once the file is written and 0 otherwise. A failure is logged but shows the player no
// message here, so telling them is up to the caller.
int32_t GameSession::WriteEditorMap(const char* name)
{
    if (GetGameHost().HasGameWindow())
        GetGameHost().SetGameWindowMode(-1, 0);
    // The cursor's kind is remembered because the busy cursor replaces it; the end of the function
    // puts it back.
    const int32_t savedCursor = gptMouseCursor ? gptMouseCursor->GetKind() : 0;
    if (gptMouseCursor)
        gptMouseCursor->SetKind(MouseCursor::kBusyKind, 0, 0);
    // Paired with ResumeToolPreviews below. There is no return between the two, and an early one
    // would leave the previews suspended and the cursor busy.
    GetGameHost().SuspendToolPreviews();
    if (gptWindowManager)
        gptWindowManager->SetHelpText(GetText(kTextSavingMap), 3, 0);

    const std::string path = SavedGamePath(name);
    EditorMapImage image;
    bool ok = TakeEditorMap(image);
    // A failed take skips composing, so a partly filled image never replaces the file on disk.
    if (ok) {
        std::vector<uint8_t> file;
        ComposeEditorMap(image, file);
        // The folder is created before the write, which may be the first one into it.
        OsCreateFolders(GetGameHost().GetFileFolder());
        ok = OsWriteFileWhole(path.c_str(), file.data(), int64_t(file.size()));
    }
    if (!ok) {
        LogLine("Editor map not written:");
        LogLine(path.c_str());
    }

    GetGameHost().ResumeToolPreviews();
    if (gptMouseCursor)
        gptMouseCursor->SetKind(savedCursor, 0, 0);
    if (gptWindowManager)
        gptWindowManager->SetHelpText(nullptr, 3, 0);
    return ok ? 1 : 0;
}
