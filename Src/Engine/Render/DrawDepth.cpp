/*
 * Holds the falling depth counter and one remembered value as globals shared by the 2D drawing
 * code. A layer starts the counter with a reset, NextDrawDepth lowers it, and a save and restore
 * bracket a group. There is a single slot, so brackets cannot nest: a second save overwrites the
 * first.
 */
#include "Engine/Render/DrawDepth.h"

namespace {
constexpr float kDepthRangeTop = 0.01f;
constexpr float kNothingRemembered = -1.0f;

float gDrawDepth = kWindowsDrawDepth;
float gRememberedDepth = kNothingRemembered;
} // namespace

float NextDrawDepth()
{
    gDrawDepth -= kDrawDepthStep;
    if (gDrawDepth >= 0.0f && gDrawDepth <= kDepthRangeTop)
        return gDrawDepth;
    if (gDrawDepth > kDepthRangeTop && gRememberedDepth != kNothingRemembered)
        return gDrawDepth;
    // The counter is not put back here: from 0.0027 it lasts about 27,000 steps, then primitives
    // share the front depth until it is set again.
    return kFrontDrawDepth;
}

void SetDrawDepth(float depth)
{
    gDrawDepth = depth;
}

float GetDrawDepth()
{
    return gDrawDepth;
}

void SaveDrawDepth()
{
    gRememberedDepth = gDrawDepth;
}

float RestoreDrawDepth()
{
    const float remembered = gRememberedDepth;
    if (remembered != kNothingRemembered)
        gDrawDepth = remembered;
    gRememberedDepth = kNothingRemembered;
    return remembered;
}

void ResetDrawDepthWindows()
{
    gDrawDepth = kWindowsDrawDepth;
}

void ResetDrawDepthScene()
{
    gDrawDepth = kSceneDrawDepth;
}

void ResetDrawDepthCursor()
{
    gDrawDepth = kFrontDrawDepth;
}
