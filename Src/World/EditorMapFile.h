#pragma once
// The bytes of an editor map (".smp") as a whole: every item of the format, versions 1001 to
// 1024, taken apart into one image and put together again as version 1024. Items an older
// version lacks are filled with their defaults, so the image always holds the current layout.
//
// The layout of the items the rest of the game keeps in its own arrays:
// - the cell record's two river bytes are the terrain's flow x and flow z of the vertex (signed
//   bytes stored as they are held);
// - the block bitmap is the world map's city blocking bitmap, one bit per sub-cell, sub-cell
//   (sx, sy) at bit sy x (4w) + sx, bit 0 first: (16 w h + 7) / 8 bytes;
// - the tree type table flags the kinds that are not wild vegetation (field crops, plantations and
//   paddies, which the farms of the buildings plant): those cells are written without trees.
//
// The reader is for outside input: every count and size is checked against the bytes left and
// the map limits before anything is allocated.

#include "World/GameHeader.h"
#include "World/GameSessionBlock.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t kEditorMapVersion = 1024;
constexpr int32_t kOldestEditorMapVersion = 1001;
// The smallest map side in cells: one chunk of the terrain.
constexpr int32_t kMinEditorMapSide = 16;
// The largest map side in cells (the terrain holds at most 1,024 cells a side, one more than this).
constexpr int32_t kMaxEditorMapSide = 1023;
// The largest colour map side the reader takes (the terrain keeps at most 1,024).
constexpr int32_t kMaxEditorColorMapSide = 4096;
constexpr int32_t kEditorMapCellBytes = 11;
constexpr int32_t kEditorMapPortBytes = 305;
constexpr int32_t kEditorMapFlagCount = 49;

#pragma pack(push, 1)
struct EditorMapBuildingEntry {
    char name[30];
    float value;
};
static_assert(sizeof(EditorMapBuildingEntry) == 34);

struct EditorMapTerritory {
    char name[41];
    int32_t values[4]; // restricted, top level, parent, price factor
};
static_assert(sizeof(EditorMapTerritory) == 57);

struct EditorMapLabel {
    char name[41];
    float tileX;
    float tileY;
};
static_assert(sizeof(EditorMapLabel) == 49);

struct EditorMapAvailability30 {
    char name[30];
    int32_t value;
};
static_assert(sizeof(EditorMapAvailability30) == 34);

struct EditorMapAvailability61 {
    char name[61];
    int32_t value;
};
static_assert(sizeof(EditorMapAvailability61) == 65);

// The port record as the file holds it: the rate, the name and the five trades.
struct EditorMapPort {
    float rate;
    char name[61];
    SPortTradeEntry trades[kPortTradeEntryCount];
};
static_assert(sizeof(EditorMapPort) == kEditorMapPortBytes);

// The eleven bytes of a cell; fields older versions lack hold their defaults.
struct EditorMapCell {
    uint8_t plainWater;
    uint8_t river;
    uint8_t levelWater;
    uint8_t riverByteA;
    uint8_t riverByteB;
    uint8_t calm;
    uint8_t steep;
    uint8_t speedClass; // 3 before 1024
    uint8_t direction;
    uint8_t shapingBack;
    uint8_t shapingFront;
};
static_assert(sizeof(EditorMapCell) == kEditorMapCellBytes);

struct EditorMapTree {
    uint8_t kind;    // 0..27
    uint8_t variant; // 0..6
    uint8_t count;   // 0..6
};
static_assert(sizeof(EditorMapTree) == 3);
#pragma pack(pop)

struct EditorMapCity {
    char name[41] = {};
    float tileX = 0.0f;
    float tileY = 0.0f;
    int32_t kind = 0;
    int32_t zoneCount = 0; // the field the city keeps after its kind
    float size = 100.0f;
    int32_t portNumber = 0;
    std::vector<EditorMapBuildingEntry> buildings;
};

struct EditorMapImage {
    int32_t version = kEditorMapVersion;
    bool hasArea = false;
    std::vector<uint8_t> area; // the scenario area, sizeof(SScenarioArea) bytes when present
    int32_t width = 0;         // game cells
    int32_t height = 0;
    bool hasDetail = false;
    std::vector<uint8_t> detail[4]; // (w + 1)(h + 1) each
    std::vector<float> heights;     // (w + 1)(h + 1)
    std::vector<EditorMapCell> cells;
    bool hasPorts = false;
    std::vector<EditorMapPort> ports; // 12 when present
    int32_t colorWidth = 0;
    int32_t colorHeight = 0;
    std::vector<uint32_t> colors;
    bool hasTerritories = false;
    std::vector<uint8_t> cellTerritories;
    std::vector<EditorMapTerritory> territories;
    std::vector<EditorMapAvailability30> buildingAvailability;
    bool hasLocomotives = false;
    std::vector<EditorMapAvailability61> locomotiveAvailability;
    bool hasPrices = false;
    float startPriceFactor = 1.0f;
    float inflationRates[5] = {};
    std::vector<EditorMapCity> cities;
    bool hasBriefing = false;
    char briefing[1001] = {};
    bool hasLabels = false;
    std::vector<EditorMapLabel> labels;
    bool hasFlags = false;
    int32_t flags[kEditorMapFlagCount] = {};
    int32_t scenarioNumber = 0;
    std::vector<uint8_t> blockBitmap; // cleared for versions up to 1013
    std::vector<int32_t> clusters;    // two values per cluster; the second 0 before 1016
    std::vector<EditorMapTree> trees; // kinds already mapped to the current table
    bool hasEvents = false;
    std::vector<uint8_t> events; // the scenario events' saved block
    bool hasSettings = false;
    int32_t settingA = 0;
    int32_t settingB = 0;
};

// Sizes that follow from the map's side lengths in cells.
int64_t EditorMapVertexCount(int32_t width, int32_t height);
int64_t EditorMapBitmapBytes(int32_t width, int32_t height);
int32_t EditorMapClusterSide(int32_t cells);

// Takes the file's bytes apart. False, with the reason in `why`, for a version outside
// 1001..1024, a count or size beyond the bytes left or the map limits, a value outside its range,
// or a file that ends early.
bool ReadEditorMapImage(const uint8_t* bytes, size_t length, EditorMapImage& image, const char*& why);

// Composes a version-1024 file from the image (whose vectors must have the sizes its side lengths
// give; a missing item is written with its defaults).
void ComposeEditorMap(const EditorMapImage& image, std::vector<uint8_t>& out);

// The kinds the tree type table flags: written without trees.
bool IsTreeKindLeftOutOfMaps(int32_t kind);
