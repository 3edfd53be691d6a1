#include "Engine/Shell/ScreenshotName.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Platform/Os/FileAccess.h"
#include "Platform/Os/LocalTime.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t kMaxSameSecond = 999;
}

void ComposeScreenshotName(char* destination, int32_t capacity, const OsDateTime& time, bool tiled, bool jpeg)
{
    if (!destination || capacity <= 0)
        return;
    char stamp[96];
    if (tiled) {
        char parts[6][24];
        const int32_t values[6] = {time.month, time.day, time.year % 100, time.hour, time.minute, time.second};
        for (int32_t i = 0; i < 6; ++i)
            FormatNumber(parts[i], sizeof parts[i], 1, double(values[i]), 12, 0, 0);
        FormatText(stamp, sizeof stamp, "%1_%2_%3__%4_%5_%6", parts[0], parts[1], parts[2], parts[3], parts[4],
                   parts[5]);
    } else {
        std::snprintf(stamp, sizeof stamp, "%02d_%02d_%02d__%02d_%02d_%02d", int(time.month), int(time.day),
                      int(time.year % 100), int(time.hour), int(time.minute), int(time.second));
    }
    FormatText(destination, capacity, jpeg ? "ScreenShots\\KVX_%1.jpg" : "ScreenShots\\KVX_%1.tga", stamp);
}

bool ChooseScreenshotName(char* destination, int32_t capacity, const OsDateTime& time, bool tiled, bool jpeg)
{
    ComposeScreenshotName(destination, capacity, time, tiled, jpeg);
    if (!OsFileExists(destination))
        return true;
    char base[256];
    std::snprintf(base, sizeof base, "%s", destination);
    char* dot = std::strrchr(base, '.');
    if (!dot)
        return false;
    char extension[8];
    std::snprintf(extension, sizeof extension, "%s", dot);
    *dot = 0;
    for (int32_t n = 2; n <= kMaxSameSecond; ++n) {
        std::snprintf(destination, size_t(capacity), "%s_%d%s", base, int(n), extension);
        if (!OsFileExists(destination))
            return true;
    }
    return false;
}
