#pragma once
// Free UDP and TCP ports on a loopback address, for tests that run beside others on one machine.

#include <cstdint>

// A port that was free on the address a moment ago (bound to port 0 and released); 0 on failure.
int32_t FreeUdpPort(const char* address);
int32_t FreeTcpPort(const char* address);
