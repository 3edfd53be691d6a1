#pragma once
// The renderer's two statistics texts, shown by developer overlays: 0 the frame statistics of the
// scene (as the frame draws them), 1 its texture memory and texture changes. Empty without a
// scene; the text lives until the next call.

#include <cstdint>

const char* GetRendererStatisticsText(int32_t which);
// Queues the statistics text at the top right of the screen in the World's statistics font.
void DrawStatisticsText(const char* text, bool rateOnly);
