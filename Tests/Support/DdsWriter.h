#pragma once
// Builds DDS files of DXT3 blocks, as the program's DDS reader takes them: the magic, a 124-byte
// surface description (height at offset 12, width at 16, the "DXT3" pixel format) and one level
// of 16-byte blocks from offset 128. The font generator writes its level files with it too.

#include <cstdint>
#include <string>
#include <vector>

// The DXT3 blocks of an ARGB picture (rows from the top): four bits of alpha per pixel, and per
// block the two colours at the ends of its colours' brightness with two between.
std::vector<uint8_t> EncodeDxt3Blocks(const std::vector<uint32_t>& argb, int32_t width, int32_t height);

// A whole DDS file of one DXT3 level.
std::string MakeDdsFile(const std::vector<uint32_t>& argb, int32_t width, int32_t height);

// The picture at half its width and height (each pixel the mean of four); at least 1 x 1.
std::vector<uint32_t> HalvePicture(const std::vector<uint32_t>& argb, int32_t width, int32_t height);
