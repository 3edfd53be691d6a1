#pragma once
// The pixels of the map overview: the world map drawn into a 32-bit ARGB buffer, the land from the
// terrain's colour map shaded by the slope, the water in two blues, the track by its owner and the
// cities as white crosses; or, for the territory map, the territories by whether a company may
// build there. The minimap control draws its texture with it and a saved game its thumbnail.

#include <cstdint>
#include <vector>

// Style bits of the overview.
enum : uint32_t {
    kMapStyleTrainRoute = 0x10000,   // the train detail panel's route view
    kMapStyleBuyRoute = 0x20000,     // the train purchase window's route view
    kMapStyleTerritories = 0x400000, // the company panel's territory map
    kMapStyleCityMarker = 0x2000000, // the city offer's marker map
};

// Track cell marks: 0 none, 1 the local company's, 2 its electrified, 3 another's, 4 electrified.
enum : uint8_t {
    kTrackCellNone = 0,
    kTrackCellOwn = 1,
    kTrackCellOwnElectric = 2,
    kTrackCellOther = 3,
    kTrackCellOtherElectric = 4,
};

struct MapOverviewRequest {
    int32_t height = 0;           // pixel rows of the buffer (its width is the call's)
    uint32_t style = 0;
    int32_t trackOnly = 0;        // only the track and the cities redone over the picture there
    int32_t companyId = 0;        // the territory map: the company whose rights colour it
    int32_t hoveredTerritory = 0; // the territory map: drawn lighter
};

// Where the whole map lies in the buffer, as fractions: first u, last u, first v, last v.
struct MapOverviewRect {
    float firstU = 0, lastU = 1, firstV = 0, lastV = 1;
};

// The fitting of a map of W x H cells into TW x TH pixels: cells per pixel across and down, and
// the pixel margins that centre the map.
struct MapOverviewFit {
    float cellsPerPixelX = 1, cellsPerPixelY = 1;
    float left = 0, top = 0;
    float width = 0, height = 0; // pixels the map covers
    MapOverviewRect Rect(int32_t textureWidth, int32_t textureHeight) const;
};
MapOverviewFit FitMapOverview(int32_t mapWidth, int32_t mapHeight, int32_t textureWidth, int32_t textureHeight);

// The land colour of the colour map's pixel on a slope: shade = 0.4 + 0.6 x l / 128 with
// l = 127 + (height up the slope) - (height here), clamped to 0..255.
uint32_t ShadeLandColour(uint32_t colour, float heightBefore, float height);
// Each channel pushed away from the grey mean by 1.8 (the route and marker views).
uint32_t PushColourFromGrey(uint32_t colour);
uint32_t TrackCellColour(uint8_t mark);

// Marks the cells that carry track (W x H bytes, row-major) by their piece's owner and
// electrification, the local company's apart.
void CollectTrackCells(std::vector<uint8_t>& cells, int32_t mapWidth, int32_t mapHeight, int32_t localCompany);

// Draws the world map (gptGameMap) into the buffer of `width` x request.height pixels; 0 and
// nothing drawn without a map or a colour map. The map's place in the buffer goes to `rect`.
int32_t DrawMapOverview(uint32_t* pixels, int32_t width, const MapOverviewRequest& request, MapOverviewRect& rect);
