#pragma once
// A game message's payload as it goes on the wire: packed with the block codec when the sender asks
// for it or from 48 bytes on, plain when packing does not pay off; and the transport's send flags
// and time-out for the message's flags.

#include <cstdint>

struct WireForm {
    const void* data;
    int32_t length;
    uint32_t sendFlags; // of NetTransport::SendTo
    int32_t timeoutMs;
    void* packed; // the packed block, freed by FreeWireForm
};

// The form of a payload with the message's flags and the header bits already decided (the stamp).
WireForm MakeWireForm(const void* data, int32_t length, int32_t messageFlags, uint8_t headerBits);
void FreeWireForm(WireForm& form);
