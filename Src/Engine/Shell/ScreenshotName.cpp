/*
 * Builds the path of a screenshot from a date and time, with the file extension picked by image
 * type. Both public functions turn the time into a stamp in a local buffer and insert it into the
 * path pattern. ComposeScreenshotName stops there, while ChooseScreenshotName also asks the file
 * system and numbers the stamp until it meets a name not in use.
 */
#include "Engine/Shell/ScreenshotName.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Platform/Os/Os.h"

#include <cstdio>

namespace {

constexpr int32_t kMaxSameSecond = 999;

// The time part of the name: two digits per number for single pictures, plain numbers for tiled.
void ComposeStamp(char* stamp, int32_t capacity, const OsDateTime& time, bool tiled)
{
    // 5 March 2024, 14:05:09 gives "3_5_24__14_5_9" here and "03_05_24__14_05_09" in the other
    // branch.
    if (tiled) {
        char parts[6][24];
        const int32_t values[6] = {time.month, time.day, time.year % 100, time.hour, time.minute, time.second};
        for (int32_t i = 0; i < 6; ++i)
            FormatNumber(parts[i], sizeof parts[i], 1, double(values[i]), 12, 0, 0);
        FormatText(stamp, capacity, "%1_%2_%3__%4_%5_%6", parts[0], parts[1], parts[2], parts[3], parts[4],
                   parts[5]);
    } else {
        std::snprintf(stamp, size_t(capacity), "%02d_%02d_%02d__%02d_%02d_%02d", int(time.month), int(time.day),
                      int(time.year % 100), int(time.hour), int(time.minute), int(time.second));
    }
}

const char* FormatOf(bool jpeg)
{
    return jpeg ? "ScreenShots\\KVX_%1.jpg" : "ScreenShots\\KVX_%1.tga";
}

} // namespace

void ComposeScreenshotName(char* destination, int32_t capacity, const OsDateTime& time, bool tiled, bool jpeg)
{
    if (!destination || capacity <= 0)
        return;
    char stamp[96];
    ComposeStamp(stamp, sizeof stamp, time, tiled);
    FormatText(destination, capacity, FormatOf(jpeg), stamp);
}

bool ChooseScreenshotName(char* destination, int32_t capacity, const OsDateTime& time, bool tiled, bool jpeg)
{
    if (!destination || capacity <= 0)
        return false;
    char stamp[96];
    ComposeStamp(stamp, sizeof stamp, time, tiled);
    // The bare stamp is tried first, then "_2" up to "_999", so one second has room for 999
    // pictures.
    for (int32_t n = 1; n <= kMaxSameSecond; ++n) {
        // The second picture of a second and those after it carry their number.
        char numbered[112];
        if (n == 1)
            std::snprintf(numbered, sizeof numbered, "%s", stamp);
        else
            std::snprintf(numbered, sizeof numbered, "%s_%d", stamp, int(n));
        // Each candidate goes straight into the caller's buffer, so after a false result it holds
        // the last name tried, not an empty string.
        FormatText(destination, capacity, FormatOf(jpeg), numbered);
        if (!OsFileExists(destination))
            return true;
    }
    return false;
}
