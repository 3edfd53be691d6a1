#pragma once
// Reader of ".cur" cursor files: a directory of images, each a device-independent bitmap of 1, 4,
// 8, 24 or 32 bits with its transparency mask, and a hot spot per image. Every count, size and
// offset is checked against the bytes that are there; a damaged file is refused.

#include <cstdint>
#include <vector>

struct CursorImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
    std::vector<uint32_t> argb; // width x height words, rows from the top
};

enum class CursorFileError : int32_t {
    None,
    TooShort,        // the file ends inside a header, a table or an image
    NotACursor,      // the header is not that of a cursor file
    NoImages,
    BadEntry,        // an image lies outside the file
    Compressed,      // PNG or compressed bitmaps are not read
    BadBitmap,       // a bitmap header with sizes or depths that do not fit
    Unreadable,      // the file cannot be opened or is too large
};

// The largest file read (a cursor of 256 x 256 at 32 bits with its mask is below 300 KB).
constexpr int32_t kMaxCursorFileBytes = 1 << 20;

// Reads the image nearest to 32 x 32 (the deepest of equal sizes).
CursorFileError ReadCursorImage(const uint8_t* bytes, int64_t size, CursorImage& image);
// Reads a cursor file by the program's name.
CursorFileError LoadCursorFile(const char* name, CursorImage& image);
