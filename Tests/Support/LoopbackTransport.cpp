/*
 * Prepares a network transport for the loopback and empties its game channel.
 */
#include "Support/LoopbackTransport.h"

#include <cstdio>

void UseLoopbackSettings(NetTransport& transport, int32_t n, int32_t peerTimeoutMs)
{
    NetSettings& settings = transport.Settings();
    std::snprintf(settings.ownAddress, sizeof settings.ownAddress, "127.0.0.%d", n);
    settings.peerTimeoutMs = peerTimeoutMs;
    settings.joinPort = 0;
}

void DrainRecords(NetTransport& transport, const std::function<void(const NetReceiveRecord&)>& visit)
{
    NetReceiveRecord* records = transport.TakeRecords(kGameChannel);
    for (const NetReceiveRecord* record = records; record; record = record->next)
        visit(*record);
    // Given back only after the loop, because the visitor and the walk along next still read the
    // records.
    transport.GiveBackRecords(records);
}
