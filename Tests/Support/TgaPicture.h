#pragma once
// Reads back the uncompressed 32-bit TGA files the program writes (screenshots, generated content).

#include <cstdint>
#include <string>
#include <vector>

struct TgaPicture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> argb; // rows from the top
    uint32_t At(int32_t x, int32_t y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
};

// The picture of the file's bytes; an empty picture (width 0) for any other kind of file or a file
// whose size does not match its header.
TgaPicture ReadTgaPicture(const std::string& bytes);

// How many colours (up to 1000, every seventh pixel) a picture shows: a blank one shows few.
size_t CountDistinctColours(const TgaPicture& picture);
// The share of pixels whose colour differs between two pictures of one size (0 for other sizes).
double ChangedShare(const TgaPicture& a, const TgaPicture& b);
// The rectangle of a picture from (x, y), cut to the picture.
TgaPicture CropPicture(const TgaPicture& picture, int32_t x, int32_t y, int32_t width, int32_t height);
