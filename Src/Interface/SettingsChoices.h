#pragma once
// The rules behind the settings window's rows and labels: the detail presets, the display modes
// offered, the camera speed factors and the texts under the sliders.

#include <cstdint>
#include <string>
#include <vector>

struct DisplayMode;

// The detail preset rows (0 the custom one) and the channel value of each.
constexpr int32_t kDetailPresetRowCount = 10;
int32_t DetailPresetText(int32_t row);
// The channel value of a row (-1 for the custom row 0 or a row outside the list).
int32_t DetailValueOfPresetRow(int32_t row);
// The row that shows a channel value: 0 for any value without a preset.
int32_t PresetRowOfDetailValue(int32_t value);

// A display mode offered by the list: its size and the row value (width x 65536 + height).
struct OfferedDisplayMode {
    int32_t width;
    int32_t height;
    int32_t Value() const { return width * 65536 + height; }
};
// The adapter's modes the list offers, in their order: 640 x 480 up to 1600 x 1200, in a window
// only those smaller than the desktop both ways, and a size already offered only again at 32 bits.
std::vector<OfferedDisplayMode> OfferedDisplayModes(const DisplayMode* modes, int32_t count, bool windowed,
                                                    int32_t desktopWidth, int32_t desktopHeight);

// The camera speed factors the three speed sliders index (0.1, 0.2 .. 1.6).
constexpr int32_t kCameraSpeedCount = 16;
float CameraSpeedFactor(int32_t position);

// The label of a volume slider (text 8 at 0, else the percentage), of a camera speed slider
// (the factor's percentage; the off text at 0 where the slider has one), of the gamma slider and
// of the tree distance slider.
std::string VolumeLabel(int32_t position, const char* offText);
std::string CameraSpeedLabel(int32_t position, const char* offText);
std::string GammaLabel(int32_t position);
float GammaOfPosition(int32_t position);
const char* TreeDistanceLabel(int32_t position);
