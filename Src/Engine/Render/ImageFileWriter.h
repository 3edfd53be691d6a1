#pragma once
// Pictures of 32-bit ARGB words (rows from the top) written as image files.

#include <cstdint>

// An uncompressed 32-bit TGA file, written whole; 1 on success.
int32_t WriteTgaImage(const char* name, const uint32_t* argb, int32_t width, int32_t height);
// Appends the picture as a JPEG at the quality value to the file (made when missing); the offset
// at which it starts, or -1 on failure (the file then stays as it was).
int64_t AppendJpegImage(const char* name, const uint32_t* argb, int32_t width, int32_t height, int32_t quality);
