#pragma once
// One frame of an image bag drawn at a place and scale; nothing for a missing bag or frame.

#include <cstdint>

class ImageBag;

void DrawBagFrame(const ImageBag* bag, int32_t frame, float x, float y, float scale = 1.0f,
                  uint32_t colour = 0xFFFFFFFFu);
