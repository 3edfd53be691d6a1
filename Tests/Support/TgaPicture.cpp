/*
 * Decodes a TGA image held in memory into ARGB pixels, top row first, and measures or cuts the
 * result. Bytes that can't be decoded give an empty picture, for which both measures return 0 and
 * a crop is empty as well.
 */
#include "Support/TgaPicture.h"

#include <algorithm>
#include <set>

TgaPicture ReadTgaPicture(const std::string& bytes)
{
    TgaPicture p;
    if (bytes.size() < 18 || bytes[2] != 2 || uint8_t(bytes[16]) != 32)
        return p;
    p.width = uint8_t(bytes[12]) | (uint8_t(bytes[13]) << 8);
    p.height = uint8_t(bytes[14]) | (uint8_t(bytes[15]) << 8);
    const bool topDown = (uint8_t(bytes[17]) & 0x20) != 0;
    if (bytes.size() != 18 + size_t(p.width) * size_t(p.height) * 4)
        return TgaPicture{};
    p.argb.resize(size_t(p.width) * size_t(p.height));
    for (int32_t y = 0; y < p.height; ++y) {
        // Without the top-down flag the rows are stored from the bottom: at height 4, y 0 reads
        // stored row 3.
        const int32_t row = topDown ? y : p.height - 1 - y;
        for (int32_t x = 0; x < p.width; ++x) {
            const size_t at = 18 + (size_t(row) * size_t(p.width) + size_t(x)) * 4;
            // A stored pixel is blue, green, red, alpha, so its fourth byte goes to the top of the
            // word.
            p.argb[size_t(y) * size_t(p.width) + size_t(x)] =
                uint32_t(uint8_t(bytes[at + 3])) << 24 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
                uint32_t(uint8_t(bytes[at + 1])) << 8 | uint8_t(bytes[at]);
        }
    }
    return p;
}

size_t CountDistinctColours(const TgaPicture& picture)
{
    std::set<uint32_t> colours;
    // Alpha is masked off below, and stopping at 1000 colours bounds the set on large pictures.
    for (size_t n = 0; n < picture.argb.size() && colours.size() < 1000; n += 7)
        colours.insert(picture.argb[n] & 0xFFFFFFu);
    return colours.size();
}

double ChangedShare(const TgaPicture& a, const TgaPicture& b)
{
    if (a.argb.size() != b.argb.size() || a.argb.empty())
        return 0.0;
    size_t changed = 0;
    for (size_t n = 0; n < a.argb.size(); ++n)
        changed += (a.argb[n] & 0xFFFFFFu) != (b.argb[n] & 0xFFFFFFu);
    return double(changed) / double(a.argb.size());
}

TgaPicture CropPicture(const TgaPicture& picture, int32_t x, int32_t y, int32_t width, int32_t height)
{
    TgaPicture part;
    x = std::clamp(x, 0, picture.width);
    y = std::clamp(y, 0, picture.height);
    // Measured from the clamped corner, so the limit can't go negative: x 90 and width 20 in a
    // picture 100 wide leave 10.
    part.width = std::clamp(width, 0, picture.width - x);
    part.height = std::clamp(height, 0, picture.height - y);
    part.argb.reserve(size_t(part.width) * size_t(part.height));
    for (int32_t row = y; row < y + part.height; ++row)
        for (int32_t column = x; column < x + part.width; ++column)
            part.argb.push_back(picture.At(column, row));
    return part;
}
