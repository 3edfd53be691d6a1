#pragma once
// What a placed building's footprint keeps of the ground it took, as its saved form holds it: the
// building's position and heights, the sub-cells it covers, the cell rectangle, the colour-map
// patch, the vertex heights and the trees it replaced. The arrays are heap blocks it owns.

#include <cstdint>

constexpr int32_t kFootprintSubCellEnd = -1;       // the last sub-cell code
constexpr int32_t kFootprintKind4Bit = INT32_MIN;  // bit 31 of a sub-cell code: a kind-4 sub-cell
constexpr float kFootprintUntouchedHeight = 999999.0f;

struct BuildingFootprint {
    int32_t buildingId;
    float x, y, angle;           // cells, radians
    float levelHeight;
    float averageHeight;
    int32_t subCellCount;        // c: the codes hold c + 1 entries, the last -1
    int32_t* subCells;           // x | y << 16, bit 31 for kind 4
    int32_t cellRect[4];         // min x, max x, min y, max y
    int32_t colorPatchSize;
    uint8_t* colorPatch;
    int32_t vertexCount;
    float* vertexHeights;        // 999999 = untouched
    int32_t treeCount;
    uint8_t* trees;              // pairs {tree state and count, tree type}
    int32_t farmPattern;         // -1 none
    int32_t serial;              // creation order; 0 for one restored from a saved game
    // Not saved: the type, the crop row of a farm (-1 none) and the rectangle's height range.
    int32_t typeId;
    int32_t cropRow;
    float lowestHeight;
    float highestHeight;

    int32_t RectWidth() const { return cellRect[1] >= cellRect[0] ? cellRect[1] - cellRect[0] + 1 : 0; }
    int32_t RectHeight() const { return cellRect[3] >= cellRect[2] ? cellRect[3] - cellRect[2] + 1 : 0; }
    // The index of a cell in the rectangle's kept heights and trees (rows from min y), -1 outside.
    int32_t CellIndex(int32_t x, int32_t y) const
    {
        if (x < cellRect[0] || x > cellRect[1] || y < cellRect[2] || y > cellRect[3])
            return -1;
        return (y - cellRect[2]) * RectWidth() + (x - cellRect[0]);
    }

    // Frees the arrays and clears the pointers and counts.
    void Release();
    // A deep copy of the other footprint into this one (whose arrays are not freed first); false
    // when memory ran out (this one is then released).
    bool CopyFrom(const BuildingFootprint& other);
};
