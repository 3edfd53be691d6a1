#pragma once
// Stand-in: a light glow attached to a world object keeps its offset and state only; its image-bag
// frame, cone, intensity and drawing come with the light glows.

#include <cstdint>

class LightGlow {
public:
    void Show() { state = 1; }
    void Hide() { state = 0; }
    // Clears the state and releases the image-bag resource; the owner frees the object.
    void Release() { state = 0; }

    float offset[3] = {0.0f, 0.0f, 0.0f}; // from the owner's model origin
    uint8_t state = 0;
};
