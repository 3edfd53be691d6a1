/*
 * Lists the modes of display 0 from one of three sources, checked in this order: a list set by the
 * override, a built-in table when the system names no usable size, and SDL's own list. The count
 * and the lookup by index choose the source anew on every call, so an index is meaningful only
 * while the source stays the same. SDL formats are reduced to the layouts the program knows, with
 * the raw format number kept beside them.
 */
#include "Platform/Window/Window.h"


#include <SDL.h>

namespace {

constexpr int32_t kMaxOverrideModes = 256;
PlatformDisplayMode gOverrideModes[kMaxOverrideModes];
int32_t gOverrideCount = -1; // -1: the system's list
PlatformDisplayMode gOverrideDesktop{};

// The sizes a headless driver offers, each in both depths.
constexpr int32_t kHeadlessSizes[][2] = {{1600, 1200}, {1280, 1024}, {1024, 768},
                                         {800, 600},   {640, 480},   {512, 384}};
constexpr int32_t kHeadlessSizeCount = int32_t(sizeof kHeadlessSizes / sizeof kHeadlessSizes[0]);

PlatformPixelLayout LayoutOf(uint32_t format)
{
    switch (format) {
    case SDL_PIXELFORMAT_RGB888:
        return PlatformPixelLayout::Xrgb8888;
    case SDL_PIXELFORMAT_ARGB8888:
        return PlatformPixelLayout::Argb8888;
    case SDL_PIXELFORMAT_RGB24:
        return PlatformPixelLayout::Rgb24;
    case SDL_PIXELFORMAT_RGB565:
        return PlatformPixelLayout::Rgb565;
    case SDL_PIXELFORMAT_RGB555:
        return PlatformPixelLayout::Xrgb1555;
    default:
        return PlatformPixelLayout::Other;
    }
}

PlatformDisplayMode FromSystem(const SDL_DisplayMode& m)
{
    return {m.w, m.h, m.refresh_rate, LayoutOf(m.format), m.format};
}

// A driver without a screen lists a single mode without a size.
bool SystemListsNoSizes()
{
    if (PlatformIsHeadlessVideo())
        return true;
    // On an error the count is negative, the loop does not run and the built-in sizes are used.
    const int32_t count = SDL_GetNumDisplayModes(0);
    for (int32_t i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w > 0 && m.h > 0)
            return false;
    }
    return true;
}

} // namespace

int32_t PlatformCountDisplayModes()
{
    if (gOverrideCount >= 0)
        return gOverrideCount;
    if (SystemListsNoSizes())
        return kHeadlessSizeCount * 2;
    const int32_t count = SDL_GetNumDisplayModes(0);
    return count > 0 ? count : 0;
}

bool PlatformGetDisplayMode(int32_t index, PlatformDisplayMode& mode)
{
    if (index < 0 || index >= PlatformCountDisplayModes())
        return false;
    if (gOverrideCount >= 0) {
        mode = gOverrideModes[index];
        return true;
    }
    if (SystemListsNoSizes()) {
        // Each size takes two indexes, 32 bits first: index 3 is size 1 with an odd remainder, so
        // 1280 x 1024 in 16 bits.
        const int32_t size = index / 2;
        const bool deep = index % 2 == 0;
        mode = {kHeadlessSizes[size][0], kHeadlessSizes[size][1], 60,
                deep ? PlatformPixelLayout::Xrgb8888 : PlatformPixelLayout::Rgb565,
                deep ? uint32_t(SDL_PIXELFORMAT_RGB888) : uint32_t(SDL_PIXELFORMAT_RGB565)};
        return true;
    }
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, index, &m) != 0)
        return false;
    mode = FromSystem(m);
    return true;
}

bool PlatformGetDesktopMode(PlatformDisplayMode& mode)
{
    if (gOverrideCount >= 0) {
        mode = gOverrideDesktop;
        return true;
    }
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) != 0)
        return false;
    mode = FromSystem(m);
    // Only the size is replaced; refresh rate and format stay as SDL gave them.
    if (mode.width <= 0 || mode.height <= 0) {
        mode.width = 1024;
        mode.height = 768;
    }
    return true;
}

void PlatformOverrideDisplayModes(const PlatformDisplayMode* modes, int32_t count,
                                  const PlatformDisplayMode* desktop)
{
    if (!modes || count < 0) {
        // The stored modes stay behind but are not read while the count is -1.
        gOverrideCount = -1;
        return;
    }
    // Modes beyond the array's 256 are dropped; a count of 0 is a valid override that offers none.
    gOverrideCount = count < kMaxOverrideModes ? count : kMaxOverrideModes;
    for (int32_t i = 0; i < gOverrideCount; ++i)
        gOverrideModes[i] = modes[i];
    gOverrideDesktop = desktop ? *desktop : PlatformDisplayMode{1024, 768, 60, PlatformPixelLayout::Xrgb8888, 0};
}
