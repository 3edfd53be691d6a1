// Frame pacing: where the display gives no vertical sync (a virtual X server, a driver that ignores
// the swap interval), presenting returns at once and the main loop would spin a whole core. After
// each present the pacer waits out what is left of one refresh period since the previous present,
// so the frames come no faster than the display's refresh rate (60 Hz when it is not known). With
// a real vertical sync the swap itself has waited and nothing is left to wait. Headless (SDL's
// offscreen or dummy driver) nobody watches the frames, and they come as fast as they are drawn.
#include "Platform/Gfx/GlFrame.h"
#include "Platform/Window/Window.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kUnknownRefreshHz = 60;
constexpr int32_t kLowestRefreshHz = 24;
constexpr int32_t kHighestRefreshHz = 500;

bool gPacing = true;
Clock::time_point gLastPresent{};

int32_t RefreshRate()
{
    SDL_Window* window = static_cast<SDL_Window*>(PlatformWindowHandle());
    SDL_DisplayMode mode{};
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0 || mode.refresh_rate < kLowestRefreshHz ||
        mode.refresh_rate > kHighestRefreshHz)
        return kUnknownRefreshHz;
    return mode.refresh_rate;
}

bool Headless()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

} // namespace

void GlSetFramePacing(bool on)
{
    gPacing = on;
}

void GlPaceFrame()
{
    const Clock::time_point now = Clock::now();
    static const bool headless = Headless();
    if (!gPacing || headless) {
        gLastPresent = now;
        return;
    }
    const Clock::duration period = std::chrono::nanoseconds(1000000000LL / RefreshRate());
    const Clock::time_point due = gLastPresent + period;
    // A frame that took longer than a period (or the first one) waits for nothing.
    if (gLastPresent != Clock::time_point{} && now < due) {
        std::this_thread::sleep_until(due);
        gLastPresent = due;
        return;
    }
    gLastPresent = now;
}
