#pragma once
// Network transports of the tests on 127.0.0.n: their settings, and the draining of their records
// the way the session drains them (every record of channel 255 taken at once and given back).

#include "Network/NetTransport.h"

#include <cstdint>
#include <functional>

// The own address 127.0.0.n, the link time-out and any joining port.
void UseLoopbackSettings(NetTransport& transport, int32_t n, int32_t peerTimeoutMs);
// Takes the transport's records, shows each to the visitor and gives them back.
void DrainRecords(NetTransport& transport, const std::function<void(const NetReceiveRecord&)>& visit);
