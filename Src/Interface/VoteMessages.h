#pragma once
// The shareholders' votes of a multiplayer game: a merger (70 to 73) or a takeover (74 to 77) is
// proposed to the host, every machine is asked, each answers for its own player, and the host's
// final message (71, 75) is counted on every machine at its tick.

#include <cstdint>

class MultiplayerSession;

void RegisterVoteMessages(MultiplayerSession& session);

// The bits of the voter at position b: bit b + 16 he voted, bit b he voted yes.
constexpr int32_t VoteBits(int32_t position, bool yes)
{
    return (1 << (position + 16)) | (yes ? 1 << position : 0);
}
