// Stand-in: no renderer yet, so no statistics.
#include "Engine/Render/RendererStatistics.h"

const char* GetRendererStatisticsText(int32_t)
{
    return "";
}
