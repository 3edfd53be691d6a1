#pragma once
// The station picker ("StationPick.win"): a small modal list of every station, train stations
// first, each group by name, from which the train windows choose a route stop.

#include <cstdint>
#include <vector>

namespace StationPick {

constexpr int32_t kList = 33002, kOk = 33000, kCancel = 33001;
// At most this many stations take part.
constexpr int32_t kMaxRows = 4000;
constexpr uint32_t kTrainStationColour = 0xFFFFF699u, kOtherStationColour = 0xFFCFCFCFu;

struct Row {
    int32_t stationId;
    uint32_t colour;
};

// The rows in list order: the small, medium and large stations, then the others, each group in
// ascending name order without regard to case (the later station first among equal names).
std::vector<Row> BuildRows();

// Runs the picker (moved right by 0.20125 of the screen when shifted) and returns the chosen
// station, or -1 when there is none or the player cancelled.
int32_t Open(bool shifted);

} // namespace StationPick
