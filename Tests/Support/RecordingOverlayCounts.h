#pragma once
// Records the steps of the map overlay's draw counts while it lives (installed as the listener),
// so that a test reads each count as the renderer would.

#include "World/OverlayDrawCounts.h"

#include <cstdint>

class RecordingOverlayCounts final : public OverlayDrawCountListener {
public:
    RecordingOverlayCounts();
    ~RecordingOverlayCounts() override;
    RecordingOverlayCounts(const RecordingOverlayCounts&) = delete;
    RecordingOverlayCounts& operator=(const RecordingOverlayCounts&) = delete;

    void Step(OverlayDrawCount count, int32_t step) override;
    // The sum of the steps of one count since the recorder was made.
    int32_t operator[](OverlayDrawCount count) const { return mCounts[int32_t(count)]; }

private:
    int32_t mCounts[int32_t(OverlayDrawCount::kFarGridD) + 1] = {};
    OverlayDrawCountListener* mPrevious;
};
