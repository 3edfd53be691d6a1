#pragma once
// A label of the world map's cell information grid: its text and colour, the weight that, added
// to the camera's pitch, fades it in, and for the cargo-price grid the world point it stands
// above. The fades of the labels and of the zone bars by the camera's pitch.

#include <cstdint>

struct GridLabel {
    char text[96] = {};
    uint32_t colour = 0xFFFFFF; // 0xRRGGBB
    float weight = 0.0f;
    // The label stands above this world point (units), lifted by `raise` plus a hundredth of the
    // camera's distance, instead of at its grid point.
    bool anchored = false;
    float anchor[3] = {};
    float raise = 0.0f;
};

// The labels' alpha (0..255) at the camera pitch with the label's weight; -1 when not drawn
// (pitch + weight below 0.6). Full from 0.69.
int32_t GridLabelAlpha(float pitch, float weight);
// The cargo-price grid's weight of a zone with a station or a city at that distance (cells) from
// the highlighted station: always shown within 69 cells, fading out to 0.2 from 70 to 129.
float PriceGridWeight(int32_t distance);
// The zone bars' alpha (0..255) at the camera pitch; -1 below 0.35, full from 0.41.
int32_t ZoneBarsAlpha(float pitch);
