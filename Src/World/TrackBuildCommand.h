#pragma once
// The track build of a multiplayer game: the request a machine sends when its player releases a
// track drag, as the rail layer lays it, and what every machine does when the host stamped it.

#include <cstdint>

struct STrackRequest;
struct TrackBuildRequestRecord;

// The four option bytes of a track request, in this order.
enum TrackRequestOption : int32_t {
    kTrackOptionBridgeKind = 0,
    kTrackOptionBridgeReadiness = 1,
    kTrackOptionTunnelReadiness = 2,
    kTrackOptionOverpasses = 3,
};

// The rail layer's build request for a track request as it came over the network; false when it
// gives no start to lay from. The rail layer checks the rest (`CheckTrackBuildRequest`).
bool TrackBuildRequestOf(const STrackRequest& request, TrackBuildRequestRecord& out);

// Lays a stamped track request on this machine with the requester's options and eye, the rule
// against unconnected track held off meanwhile; the local player's own options come back after.
// True when track was laid and kept; `cost` is then what the build cost. Without `keep` whatever
// the run laid is taken back again.
bool LayTrackRequest(const STrackRequest& request, bool keep, float& cost);

// A company with a human chairman pays for a track build: the track value rises by the cost
// (cut to a whole number), its cash falls by it.
void ChargeTrackBuild(int32_t companyId, float cost);
