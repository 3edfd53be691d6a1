#pragma once
// Window layouts for tests with each control in a cell of its own, so that a pointer lands on one
// control only: buttons, editable fields, images, lists, check boxes and radios, and sliders.

#include <cstdint>
#include <vector>

enum CellKind : uint16_t {
    kCellButton = 1,
    kCellEdit = 2,
    kCellImage = 4,
    kCellList = 8,
    kCellCheck = 32,
    kCellSlider = 64,
};

struct CellControl {
    CellKind kind;
    int32_t id;
    int32_t group = 0; // 0: the frame
    int32_t extra = 0; // lists: rows; check boxes: radio group; sliders: positions
    bool token = false; // edit fields that take variable references
};

// The layout's bytes: a window of the width (and the screen's height) in layer 20, `columns`
// cells to a row.
std::vector<uint8_t> CellLayoutBytes(const std::vector<CellControl>& controls, float width, int32_t columns);
