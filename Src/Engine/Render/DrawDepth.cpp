#include "Engine/Render/DrawDepth.h"

namespace {
float gDrawDepth = 1.0f;
float gSavedDrawDepth = 1.0f;
} // namespace

float GetDrawDepth()
{
    return gDrawDepth;
}

void SetDrawDepth(float depth)
{
    gDrawDepth = depth;
}

void SetFrontDrawDepth()
{
    gDrawDepth = kFrontDrawDepth;
}

void SaveDrawDepth()
{
    gSavedDrawDepth = gDrawDepth;
}

void RestoreDrawDepth()
{
    gDrawDepth = gSavedDrawDepth;
}
