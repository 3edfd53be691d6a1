#pragma once
// Game messages: what a sender fills in, what a handler receives, and the ids the session itself
// sends or handles.

#include "Network/MessageIds.h"
#include "Network/NetTransport.h"

#include <cstdint>

// One game message: to the named player (null: every player), its id, payload and delivery flags.
struct GameMessage {
    const char* target = nullptr;
    int32_t id = 0;
    int32_t length = 0;
    const void* data = nullptr;
    int32_t flags = 0;
    int32_t sequence = 0; // a host-given sequence for a kept request, else 0
};

// Flags of a GameMessage.
constexpr int32_t kMessageFlagGuaranteed = 0x1;
constexpr int32_t kMessageFlagNotToSelf = 0x2;
constexpr int32_t kMessageFlagThroughHost = 0x4; // held back and released in the host's order
constexpr int32_t kMessageFlagPack = 0x8;        // always try to pack (48 bytes and more are anyway)
constexpr int32_t kMessageFlagStamp = 0x10;      // the send stamp goes in front of the payload
constexpr int32_t kMessageFlagUncounted = 0x20;  // a reply the host does not count as a command

// Bits of the wire header's flag byte.
constexpr uint8_t kHeaderPacked = 0x1;
constexpr uint8_t kHeaderStamped = 0x2;
constexpr uint8_t kHeaderUncounted = 0x4;
constexpr uint8_t kHeaderCancelled = 0x8;

// Payloads of this many bytes and more are packed.
constexpr int32_t kPackFromBytes = 48;

// The longest chat line with its terminator.
constexpr int32_t kChatLineBytes = 256;

// A message as its handler sees it: the header (its flag bits as received, packing and stamp taken
// off), the payload and the sender's id.
struct ReceivedMessage {
    SGameMessageHeader header;
    const uint8_t* payload;
    int32_t length;
    uint32_t sender;
};

class MultiplayerSession;

// A message handler; its context is what was given at registration. Returns 1.
using MessageHandler = int32_t (*)(MultiplayerSession& session, const ReceivedMessage& message,
                                   const NetPlayerInfo& sender, void* context);
