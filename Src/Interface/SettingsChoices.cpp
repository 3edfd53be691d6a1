/*
 * Turns the rows and slider positions of the settings into values and label texts, and filters the
 * display modes on offer. The functions keep no state, so they can be called in any order. The
 * camera speed and gamma labels are computed from the same functions that give the factors, which
 * keeps text and value in step.
 */
#include "Interface/SettingsChoices.h"

#include "Engine/Shell/DisplayMode.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kPresetTexts[kDetailPresetRowCount] = {1400, 1401, 1398, 1399, 1402, 617, 1403, 32, 1404, 1405};
// Runs parallel to the texts above, so both tables must change together: row 5 has text 617 and
// value 10.
constexpr int32_t kPresetValues[kDetailPresetRowCount] = {-1, 0, 3, 6, 8, 10, 12, 14, 17, 20};
constexpr const char* kTreeDistanceLabels[5] = {"40%", "55%", "70%", "85%", "100%"};

std::string Percent(int32_t percent)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", percent);
    return text;
}

} // namespace

int32_t DetailPresetText(int32_t row)
{
    return row >= 0 && row < kDetailPresetRowCount ? kPresetTexts[row] : 0;
}

int32_t DetailValueOfPresetRow(int32_t row)
{
    return row >= 0 && row < kDetailPresetRowCount ? kPresetValues[row] : -1;
}

int32_t PresetRowOfDetailValue(int32_t value)
{
    // The search skips row 0, which is also the answer when nothing matches: value 8 gives row 4,
    // while 7 gives row 0.
    for (int32_t row = 1; row < kDetailPresetRowCount; ++row)
        if (kPresetValues[row] == value)
            return row;
    return 0;
}

std::vector<OfferedDisplayMode> OfferedDisplayModes(const DisplayMode* modes, int32_t count, bool windowed,
                                                    int32_t desktopWidth, int32_t desktopHeight)
{
    std::vector<OfferedDisplayMode> offered;
    for (int32_t i = 0; modes && i < count; ++i) {
        const DisplayMode mode = modes[i];
        if (mode.width < 640 || mode.width > 1600 || mode.height < 480 || mode.height > 1200)
            continue;
        // Matching the desktop in one direction is enough to drop a mode in a window.
        if (windowed && (mode.width >= desktopWidth || mode.height >= desktopHeight))
            continue;
        bool repeated = false;
        for (const OfferedDisplayMode& earlier : offered)
            repeated = repeated || (earlier.width == mode.width && earlier.height == mode.height);
        // A repeated size passes at 32 bits, so 800 x 600 listed at 16 and then 32 bits appears
        // twice, but in the reverse order once.
        if (repeated && mode.bits != 32)
            continue;
        offered.push_back({mode.width, mode.height});
    }
    return offered;
}

float CameraSpeedFactor(int32_t position)
{
    // Positions outside the slider are clamped: -3 gives 0.1 and 20 gives 1.6.
    if (position < 0)
        position = 0;
    if (position >= kCameraSpeedCount)
        position = kCameraSpeedCount - 1;
    return 0.1f * float(position + 1);
}

std::string VolumeLabel(int32_t position, const char* offText)
{
    if (position == 0)
        return offText ? offText : "";
    return Percent(position * 10);
}

std::string CameraSpeedLabel(int32_t position, const char* offText)
{
    if (position == 0 && offText)
        return offText;
    // Rounding is needed because multiples of 0.1f are not exact, and plain truncation could show
    // a percent too little. Without an off text, position 0 reads "10%".
    return Percent(int32_t(std::lround(CameraSpeedFactor(position) * 100.0f)));
}

float GammaOfPosition(int32_t position)
{
    // Position 0 gives 0.5 and position 10 gives 1.0; the position is not clamped.
    return 0.5f + float(position) * 0.05f;
}

std::string GammaLabel(int32_t position)
{
    char text[16];
    std::snprintf(text, sizeof text, "+%3.2f", double(GammaOfPosition(position)));
    return text;
}

const char* TreeDistanceLabel(int32_t position)
{
    return position >= 0 && position < 5 ? kTreeDistanceLabels[position] : "";
}
