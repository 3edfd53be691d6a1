#pragma once
// Builds ".cur" cursor files: one image per picture, at 32 bits with alpha or at 1 bit (black and
// white with a transparency mask), each with its hot spot.

#include <cstdint>
#include <string>
#include <vector>

struct CurPicture {
    int32_t width = 32;
    int32_t height = 32;
    int32_t hotX = 0;
    int32_t hotY = 0;
    int32_t bits = 32;           // 32 or 1
    std::vector<uint32_t> argb; // width x height, rows from the top; alpha below 128 is transparent at 1 bit
};

// The bytes of a cursor file holding the pictures in order.
std::string MakeCurFile(const std::vector<CurPicture>& pictures);

// The offset of picture `index`'s bitmap header inside a file made by MakeCurFile.
uint32_t CurImageOffset(const std::string& file, int32_t index);
