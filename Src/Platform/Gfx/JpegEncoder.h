#pragma once
// JPEG pictures through libjpeg's 6b interface.

#include <cstdint>
#include <vector>

// Encodes 32-bit ARGB words (rows from the top; alpha is dropped) as a baseline JPEG at the
// quality value, which libjpeg takes as 1..100 (values beyond are held to that range). Replaces
// `out`; false when the encoder fails.
bool GfxEncodeJpeg(const uint32_t* argb, int32_t width, int32_t height, int32_t quality,
                   std::vector<uint8_t>& out);
