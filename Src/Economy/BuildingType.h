#pragma once
// A building type (`BuildingType`): one building model with its class, its size in map cells and
// the occupancy grid of the ground it covers, read from a ".bty" file of ".\Data\BuildingTypes\".
// Held in `gpdBuildingTypeDB` only, never saved. The record owns the decoded bitmaps of the four
// occupancy kinds on the heap; the collection frees them when it removes it.
//
// Occupancy kinds: 1 the body (solid ground), 2 a part that must stand on water, 3 a part that
// only needs free ground, 4 a part that may overlap other kind-4 parts (approaches, yards).

#include "Economy/TypeFiles.h"

#include <cstdint>

constexpr int32_t kOccupancyKinds = 4;
constexpr int32_t kBuildingAttachPoints = 12;
constexpr int32_t kBuildingMaxSide = 7;         // cells
constexpr int32_t kOccupancyResolution = 48;    // samples per cell side
constexpr int32_t kBitmapBytesPerCell = 32;     // 16 sub-cells of 4 x 4 micro-samples

struct BuildingType {
    // The ".bty" head (207 bytes in the file).
    int32_t version;
    char typeName[30];
    char className[30];
    char modelName[30];     // also the icon name
    char unused94[30];
    char secondName[30];    // group name: for the houses of a style the style and "houses"
    char unused154[30];
    uint8_t width;          // cells, 1..7
    uint8_t depth;
    uint8_t resolution;     // samples per cell side: 48
    int32_t unused187;
    int32_t unused191;
    int32_t regionMask;     // bit n: available in region n
    int32_t unused199;
    int16_t attachX;        // station attachment, in 1/48 cell
    int16_t attachY;
    // The tail of version 1001 and later (after the grid).
    int32_t unusedTail;
    int32_t notInPlacementList;
    uint8_t attachEnabled[kBuildingAttachPoints]; // version 1003 and later
    int16_t attachPointX[kBuildingAttachPoints];
    int16_t attachPointY[kBuildingAttachPoints];
    char cropName[30];      // farms: the crop planted around the building (version 1004 and later)
    int32_t sizeFactor;     // the type's unit count (families of a house); 0 is read as 1
    uint8_t reservedTail[46];

    // Derived.
    uint8_t* bitmaps[kOccupancyKinds]; // width x depth x 32 bytes each, or null for an absent kind
    int32_t classId;
    uint8_t present[kOccupancyKinds];
    int32_t portNumber;     // of the port and warehouse clones
    float modelScale;
    uint8_t spare[3];

    // Reads the file into the zeroed record and decodes the grid. Refused, with nothing allocated:
    // a short file, a side of 0 or above 7, a grid resolution other than 48.
    TypeFileResult ReadFile(const char* path);
    // Frees the bitmaps and clears their pointers.
    void ReleaseBitmaps();
    // Gives the record its own copies of the bitmaps it points to (after the record was copied).
    void DuplicateBitmaps();

    // The name of the type's 2D icon image bag.
    void GetIconBagName(char* name, int32_t capacity) const;
    // The station attachment point (in 1/48 cell); false for a type whose class is no station.
    bool GetStationAttachPoint(int32_t& x, int32_t& y) const;
    bool IsAvailable() const;
    int32_t BitmapBytes() const { return int32_t(width) * int32_t(depth) * kBitmapBytesPerCell; }
};

// Decodes an occupancy grid of width x depth cells of 48 x 48 samples (two per byte, the high
// nibble first) into the type's four bitmaps and presence flags.
bool DecodeOccupancyGrid(BuildingType& type, const uint8_t* grid, int32_t size);
