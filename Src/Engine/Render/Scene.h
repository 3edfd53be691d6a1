#pragma once
// Stand-in: the 3D scene keeps only the values that the scene model reads and writes (the frame
// stamp, the redraw requests and interval, the orbit camera's height ceiling, the object under
// the pointer); drawing, lighting, picking and the sound sectors come with the renderer.

#include <cstdint>

class ModelInstance;

class Scene {
public:
    // Marks the scene changed so that the next frame redraws in full.
    void RequestRedraw() { fullRedraw = 1; }
    // The 3D view is redrawn only every n frames (n at least 1) unless a redraw is asked for.
    void SetRedrawInterval(int32_t frames) { redrawInterval = frames < 1 ? 1 : frames; }
    // Shifts the projection for one tile of a tiled screenshot (0, 0: normal) and redraws in full.
    void SetTileOffset(float x, float y)
    {
        tileOffsetX = x;
        tileOffsetY = y;
        fullRedraw = 1;
    }

    int32_t frameStamp = 0;            // advanced once per frame
    uint8_t fullRedraw = 0;            // force the next frame
    int32_t redrawInterval = 1;
    float heightCeiling = 33700.0f;    // bounds the orbit camera's eye
    ModelInstance* objectUnderPointer = nullptr;
    float tileScale = 1.0f;            // 0.3 while a tiled screenshot is taken
    float tileOffsetX = 0.0f;
    float tileOffsetY = 0.0f;
};
