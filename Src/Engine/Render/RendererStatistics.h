#pragma once
// The renderer's two statistics texts, shown by developer overlays.

#include <cstdint>

const char* GetRendererStatisticsText(int32_t which);
