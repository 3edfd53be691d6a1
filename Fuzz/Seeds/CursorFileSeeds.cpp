/*
 * Builds cursor files from generated pictures and patches single header fields to damage them.
 * Picture makes the pixels, MakeCurFile packs one or more of them into a file, and the damaged
 * forms are edits of two such files.
 */
#include "Seeds/Seeds.h"

#include "Support/CurFileWriter.h"

namespace {

CurPicture Picture(int32_t side, int32_t bits, int32_t hotX, int32_t hotY)
{
    CurPicture p;
    p.width = p.height = side;
    p.bits = bits;
    p.hotX = hotX;
    p.hotY = hotY;
    p.argb.resize(size_t(side) * size_t(side));
    // The left half is opaque, white above and black below; the right half has alpha 0x40, about a
    // quarter, so partly transparent pixels occur too.
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            p.argb[size_t(y * side + x)] = x < side / 2 ? (y < side / 2 ? 0xFFFFFFFFu : 0xFF000000u) : 0x40204060u;
    return p;
}

} // namespace

SeedSet CursorFileSeeds()
{
    const std::string colour = MakeCurFile({Picture(32, 32, 3, 4)});
    const std::string sizes = MakeCurFile({Picture(16, 1, 0, 0), Picture(32, 1, 15, 15), Picture(48, 32, 40, 2)});
    const size_t header = CurImageOffset(colour, 0);
    // Byte 2 turns the file type from cursor to icon. Byte 6 + 12 is the first directory entry's
    // image offset, and the bitmap header holds the height at 8 and the compression at 16. The
    // stored height counts picture and mask, 64 for 32 rows, so 63 cannot be halved evenly.
    return {
        {"colour-32", colour},
        {"black-and-white-sizes", sizes},
        {"hot-spot-off-the-picture", MakeCurFile({Picture(16, 32, 200, 300)})},
        {"damaged-an-icon", colour.substr(0, 2) + std::string(1, '\x01') + colour.substr(3)},
        {"damaged-image-offset", WithInt(colour, 6 + 12, 0x7FFFFFF0)},
        {"damaged-odd-height", WithInt(colour, header + 8, 63)},
        {"damaged-compressed", WithInt(colour, header + 16, 1)},
        {"damaged-truncated", Truncated(sizes, sizes.size() - 7)},
    };
}
