// A LAN announcement as the listener thread takes it, then the session's refresh: every game
// listed has terminated texts and a port of 1..65535, and the list never holds more than 32.
#include "Network/LanDiscovery.h"

#include "Support/FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint32_t clock = 0;
    clock += 700; // games heard in earlier inputs expire on the way, and the clock wraps
    const int32_t now = int32_t(clock);
    TakeLanAnnouncement(reinterpret_cast<const char*>(data), int32_t(size < 4096 ? size : 4096), now);
    LanGameEntry list[40];
    const int32_t count = CopyLanGames(list, 40, now);
    FUZZ_CHECK(count >= 0 && count <= kLanListEntries);
    for (int32_t i = 0; i < count; ++i) {
        FUZZ_CHECK(std::memchr(list[i].name, 0, sizeof list[i].name) != nullptr);
        FUZZ_CHECK(std::memchr(list[i].address, 0, sizeof list[i].address) != nullptr && list[i].address[0] != 0);
        FUZZ_CHECK(list[i].port >= 1 && list[i].port <= 65535);
    }
    return 0;
}
