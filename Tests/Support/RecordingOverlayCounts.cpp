/*
 * Takes over the global listener and puts the previous one back at its end, so nested recorders
 * must end in reverse order.
 */
#include "Support/RecordingOverlayCounts.h"

RecordingOverlayCounts::RecordingOverlayCounts() : mPrevious(gpOverlayDrawCountListener)
{
    gpOverlayDrawCountListener = this;
}

RecordingOverlayCounts::~RecordingOverlayCounts()
{
    gpOverlayDrawCountListener = mPrevious;
}

void RecordingOverlayCounts::Step(OverlayDrawCount count, int32_t step)
{
    mCounts[int32_t(count)] += step;
}
