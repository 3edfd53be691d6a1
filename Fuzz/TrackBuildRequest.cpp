// A track build request as another machine sends it: decoded from the message body and checked
// against a map; whatever passes the check indexes the structure tables within their bounds and
// names points on the map.
#include "Rail/TrackBuildRequest.h"
#include "Rail/TrackStructureModels.h"

#include "Support/FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TrackBuildRequestRecord request = {};
    if (!DecodeTrackBuildRequest(data, size, request))
        return 0;
    if (CheckTrackBuildRequest(request, 64, 48) != nullptr)
        return 0;
    using namespace TrackStructures;
    FUZZ_CHECK(BridgeEndModel(request.bridgeKind, request.style == 4) != nullptr);
    FUZZ_CHECK(BridgeThreshold(request.bridgeReadiness) > -10000.0f);
    FUZZ_CHECK(TunnelThreshold(request.tunnelReadiness) < 10000.0f);
    const float x = request.pointerX, y = request.pointerY, sx = request.startX, sy = request.startY;
    FUZZ_CHECK(std::isfinite(x) && std::isfinite(y) && std::isfinite(sx) && std::isfinite(sy));
    FUZZ_CHECK(x >= 0.0f && x <= 64.0f && y >= 0.0f && y <= 48.0f);
    const float ex = request.eye[0], ey = request.eye[1], ez = request.eye[2];
    FUZZ_CHECK(std::isfinite(ex) && std::isfinite(ey) && std::isfinite(ez));
    return 0;
}
