// The network settings from the environment, and the machine's own address.
#include "Platform/Net/Net.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A whole decimal number within [low, high]; false for anything else.
bool ReadNumber(const char* name, int32_t low, int32_t high, int32_t& value)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise look like a bad number.
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    // The end test refuses trailing text such as "9000x". The range is tested while the value is
    // still a long, before the cast narrows it.
    if (errno != 0 || *end != 0 || number < low || number > high)
        return false;
    value = int32_t(number);
    return true;
}

void ReadAddress(const char* name, char* destination, int32_t capacity)
{
    const char* text = std::getenv(name);
    // An unset, malformed or too long value leaves the destination as it was.
    if (text && NetIsIpv4Address(text) && int32_t(std::strlen(text)) < capacity)
        std::snprintf(destination, size_t(capacity), "%s", text);
}

} // namespace

// inet_pton takes only the full four-part decimal form, so "127.1" and host names fail.
bool NetIsIpv4Address(const char* text)
{
    in_addr address;
    return text && inet_pton(AF_INET, text, &address) == 1;
}

bool NetFirstInterfaceAddress(char* buffer, int32_t capacity)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before its family is
        // read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP))
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        // inet_ntop fails when the buffer is too small for the text; 16 bytes hold any IPv4
        // address with its terminator.
        found = inet_ntop(AF_INET, &address->sin_addr, buffer, socklen_t(capacity)) != nullptr;
    }
    // The entries belong to the list, so it is freed only after the address has been written out
    // as text.
    freeifaddrs(list);
    return found;
}

// Defaults go in first because the two readers change nothing on failure: VELMORA_NET_PORT=70000
// is out of range and leaves 9000.
void NetReadSettings(NetSettings& settings)
{
    settings.gamePort = 9000;
    settings.joinPort = 0;
    settings.peerTimeoutMs = 10000;
    settings.announcePort = 1234;
    std::snprintf(settings.announceAddress, sizeof settings.announceAddress, "255.255.255.255");
    if (!NetFirstInterfaceAddress(settings.ownAddress, int32_t(sizeof settings.ownAddress)))
        std::snprintf(settings.ownAddress, sizeof settings.ownAddress, "127.0.0.1");
    ReadNumber("VELMORA_NET_PORT", 1, 65535, settings.gamePort);
    ReadNumber("VELMORA_NET_JOIN_PORT", 0, 65535, settings.joinPort);
    ReadNumber("VELMORA_NET_TIMEOUT_MS", 200, 600000, settings.peerTimeoutMs);
    ReadNumber("VELMORA_LAN_PORT", 0, 65535, settings.announcePort);
    ReadAddress("VELMORA_NET_ADDRESS", settings.ownAddress, int32_t(sizeof settings.ownAddress));
    ReadAddress("VELMORA_LAN_ADDRESS", settings.announceAddress, int32_t(sizeof settings.announceAddress));
}
