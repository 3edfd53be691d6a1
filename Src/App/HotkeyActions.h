#pragma once
// The application's hot-key actions and the switches of the developer overlays.

#include <cstdint>

// The three developer overlays: the system report and the renderer's two statistics texts.
extern int32_t gbOverlaySystemReport;
extern int32_t gbOverlayRendererStats;
extern int32_t gbOverlayRendererStats2;
