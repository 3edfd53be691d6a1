#include "Support/HeadlessDrivers.h"

#include <cstdlib>

void UseHeadlessDrivers()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // The network stays on the loopback: the own address, and LAN announcements heard on a free port
    // and sent, if ever, to the loopback's broadcast address.
    setenv("VELMORA_NET_ADDRESS", "127.0.0.1", 0);
    setenv("VELMORA_LAN_ADDRESS", "127.255.255.255", 0);
    setenv("VELMORA_LAN_PORT", "0", 0);
}
