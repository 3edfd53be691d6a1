/*
 * Filters adapter modes, snaps window sizes and picks the mode nearest to a request. The functions
 * keep no state and answer through their return values and reference parameters.
 */
#include "Engine/Shell/DisplayMode.h"

int32_t BitsOfModeFormat(int32_t format)
{
    switch (format) {
    case kFormatX8R8G8B8:
        return 32;
    case kFormatR5G6B5:
    case kFormatX1R5G5B5:
        return 16;
    default:
        return 0;
    }
}

bool IsModeListed(int32_t width, int32_t height, int32_t refreshRate, int32_t format)
{
    return width >= height && refreshRate <= 100 && BitsOfModeFormat(format) != 0;
}

void SnapWindowedSize(int32_t& width, int32_t& height, int32_t fullscreen, int32_t desktopWidth,
                      int32_t desktopHeight)
{
    if (fullscreen)
        return;
    // Both sides must be smaller than the desktop's; a window equal to it in one direction is
    // snapped too.
    if (width < desktopWidth && height < desktopHeight)
        return;
    for (int32_t i = 0; i < kStandardSizeCount; ++i) {
        if (kStandardSizes[i][0] >= width && kStandardSizes[i][1] >= height) {
            // 1280 x 1024 on a desktop of that size finds its own entry first and becomes 1024 x
            // 768.
            const int32_t below = i > 0 ? i - 1 : 0;
            width = kStandardSizes[below][0];
            height = kStandardSizes[below][1];
            return;
        }
    }
    width = 1600;
    height = 1200;
}

int32_t ChooseModeIndex(const DisplayMode* modes, int32_t count, int32_t& width, int32_t& height, int32_t& bits)
{
    if (!modes || count <= 0)
        return -1;
    bool any32 = false;
    for (int32_t i = 0; i < count; ++i)
        any32 = any32 || modes[i].bits == 32;
    if (!any32)
        bits = 16;
    int32_t chosen = -1;
    int64_t best = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Depth outweighs size. Asked for 1024 x 768 at 32 bits, 800 x 600 at 32 scores 392 and
        // 1024 x 768 at 16 scores 1048560, so the smaller mode wins.
        const int64_t d = int64_t(bits - modes[i].bits) * 65535 + (int64_t(width) + height) -
                          (int64_t(modes[i].width) + modes[i].height);
        if (d < 0)
            continue;
        if (chosen < 0 || d <= best) {
            chosen = i;
            best = d;
        }
    }
    if (chosen < 0)
        chosen = 0;
    width = modes[chosen].width;
    height = modes[chosen].height;
    bits = modes[chosen].bits;
    return chosen;
}
