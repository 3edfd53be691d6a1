#pragma once
// The cargo-flow graph: the table, drawn over the right side of the game screen by the game
// window's graph area, of where the cargo chosen in the station detail panel comes from and goes
// to. The station and cargo are the game session's cargo-flow selection.

#include <cstdint>
#include <string>
#include <vector>

// The draw routine of the graph area (an image control's draw callback).
void DrawCargoFlowGraph(int32_t id, int32_t tag, float x, float y, float width, float height, int32_t mode);

// What the graph knows of one train station for the cargo.
struct FlowStation {
    int32_t id = 0;
    std::string name;
    double amount = 0.0; // ordinary cargo: value x 0.001
    double level = 0.0;
    // Special cargo: loads from the selected station to this one and back, with the value of a load.
    double loadsTo = 0.0, valueTo = 0.0;
    double loadsFrom = 0.0, valueFrom = 0.0;
};

// One shown row: the station, its amount, the signed difference and the level column.
struct FlowRow {
    int32_t stationId = 0;
    std::string name;
    double amount = 0.0;
    double difference = 0.0;
    double level = 0.0;
};

// The three sections: the selected station, where the cargo is cheaper (or comes from), where it
// is dearer (or goes to); at most 1, 9 and 9 rows.
struct FlowSections {
    std::vector<FlowRow> rows[3];
};
FlowSections BuildFlowSections(const FlowStation& selected, const std::vector<FlowStation>& stations, bool special);
// The value of one load of a special cargo from the loads and their summed value.
double SpecialLoadValue(double loads, double summedValue);
