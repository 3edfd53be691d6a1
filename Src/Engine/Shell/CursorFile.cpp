/*
 * Turns the bytes of a cursor file into one ARGB image. LoadCursorFile reads the whole file into
 * memory, ReadCursorImage walks the directory and picks one entry, and ReadBitmap decodes that
 * entry's colours and mask. Sizes and offsets are checked before anything is read through them,
 * and a failure at any stage leaves the caller an empty image with the error.
 */
#include "Engine/Shell/CursorFile.h"

#include "Platform/Os/Os.h"

#include <cstdlib>

namespace {

constexpr int32_t kDirectoryBytes = 6;
constexpr int32_t kEntryBytes = 16;
constexpr int32_t kBitmapHeaderBytes = 40;
constexpr int32_t kMaxSide = 256;

// Put together byte by byte, low byte first, so the data may stand at any address and the
// machine's byte order does not matter.
uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct Entry {
    int32_t width;
    int32_t bits;
    int32_t hotX;
    int32_t hotY;
    uint32_t length;
    uint32_t offset;
};

// Bytes of one row of `width` pixels at `bits`, padded to four bytes.
int64_t RowBytes(int32_t width, int32_t bits)
{
    // 33 pixels at 1 bit give (33 + 31) / 32 = 2 words, so 8 bytes; 5 pixels at 24 bits give 151 /
    // 32 = 4 words, so 16 bytes.
    return ((int64_t(width) * bits + 31) / 32) * 4;
}

CursorFileError ReadBitmap(const uint8_t* data, int64_t length, const Entry& entry, CursorImage& image)
{
    // Only the eight signature bytes are needed at first; the full header is asked for after the
    // test, so a PNG shorter than 40 bytes is still refused as Compressed.
    if (length < 8)
        return CursorFileError::TooShort;
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    bool png = true;
    for (int32_t i = 0; i < 8; ++i)
        png = png && data[i] == kPng[i];
    if (png)
        return CursorFileError::Compressed;
    if (length < kBitmapHeaderBytes)
        return CursorFileError::TooShort;
    const uint32_t headerBytes = U32(data);
    const int32_t width = int32_t(U32(data + 4));
    const int32_t doubledHeight = int32_t(U32(data + 8));
    const uint16_t planes = U16(data + 12);
    const uint16_t bits = U16(data + 14);
    const uint32_t compression = U32(data + 16);
    uint32_t coloursUsed = U32(data + 32);
    if (headerBytes < uint32_t(kBitmapHeaderBytes) || headerBytes > uint32_t(length))
        return CursorFileError::BadBitmap;
    if (compression != 0)
        return CursorFileError::Compressed;
    // The height counts the colour image and the mask below it.
    if (planes != 1 || width < 1 || width > kMaxSide || doubledHeight < 2 || doubledHeight > 2 * kMaxSide ||
        doubledHeight % 2 != 0)
        return CursorFileError::BadBitmap;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return CursorFileError::BadBitmap;
    const int32_t height = doubledHeight / 2;

    // Stays 0 at 24 and 32 bits, where the pixels hold their colour themselves and the colour rows
    // follow the header.
    int64_t paletteEntries = 0;
    if (bits <= 8) {
        const uint32_t most = 1u << bits;
        // A stored count of 0 stands for the full palette of the depth: 2, 16 or 256 colours.
        if (coloursUsed == 0)
            coloursUsed = most;
        if (coloursUsed > most)
            return CursorFileError::BadBitmap;
        paletteEntries = coloursUsed;
    }
    // The palette starts where the header says it ends, so a header longer than 40 bytes is
    // stepped over.
    const int64_t paletteAt = headerBytes;
    const int64_t colourAt = paletteAt + paletteEntries * 4;
    const int64_t colourRow = RowBytes(width, bits);
    const int64_t maskAt = colourAt + colourRow * height;
    const int64_t maskRow = RowBytes(width, 1);
    // The mask comes last, so this one test covers the palette, the colour rows and the mask. For
    // 32 x 32 at 32 bits with a 40-byte header the colours start at 40, the mask at 40 + 128 × 32
    // = 4136, and the image ends at 4264.
    if (maskAt + maskRow * height > length)
        return CursorFileError::TooShort;

    image.width = width;
    image.height = height;
    // A hot spot outside the image moves to its last column or row: 40 in a 32-pixel width becomes
    // 31. It cannot be negative, being read from an unsigned word.
    image.hotX = entry.hotX < width ? entry.hotX : width - 1;
    image.hotY = entry.hotY < height ? entry.hotY : height - 1;
    image.argb.assign(size_t(width) * size_t(height), 0);

    // A 32-bit image carries its own transparency when any pixel has alpha.
    bool hasAlpha = false;
    if (bits == 32) {
        for (int32_t y = 0; y < height && !hasAlpha; ++y)
            for (int32_t x = 0; x < width && !hasAlpha; ++x)
                hasAlpha = data[colourAt + colourRow * y + x * 4 + 3] != 0;
    }

    for (int32_t row = 0; row < height; ++row) {
        // Bitmap rows run from the bottom.
        const uint8_t* colour = data + colourAt + colourRow * (height - 1 - row);
        const uint8_t* mask = data + maskAt + maskRow * (height - 1 - row);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t rgb = 0;
            uint32_t alpha = 0xFF;
            if (bits == 32) {
                rgb = uint32_t(colour[x * 4 + 2]) << 16 | uint32_t(colour[x * 4 + 1]) << 8 | colour[x * 4];
                if (hasAlpha)
                    alpha = colour[x * 4 + 3];
            } else if (bits == 24) {
                rgb = uint32_t(colour[x * 3 + 2]) << 16 | uint32_t(colour[x * 3 + 1]) << 8 | colour[x * 3];
            } else {
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 2 starts
                // at bit 8 and takes the high half of byte 1 (shift 4), x = 3 its low half (shift
                // 0).
                const int32_t bitIndex = x * bits;
                const int32_t shift = 8 - bits - (bitIndex % 8);
                const uint32_t index = (colour[bitIndex / 8] >> shift) & ((1u << bits) - 1);
                // A palette may hold fewer colours than the depth can name; an index past it would
                // take pixel bytes for a colour.
                if (index >= coloursUsed)
                    return CursorFileError::BadBitmap;
                const uint8_t* p = data + paletteAt + int64_t(index) * 4;
                rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
            if (!hasAlpha) {
                // One bit per pixel, again from the highest: x = 10 reads bit 5 of byte 1.
                const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
                if (transparent) {
                    // Screen colour (rgb 0) or its inverse; a drawn pointer cannot invert, so an
                    // inverting pixel is shown black.
                    alpha = rgb == 0 ? 0 : 0xFF;
                    if (rgb != 0)
                        rgb = 0;
                }
            }
            image.argb[size_t(row) * size_t(width) + size_t(x)] = (alpha << 24) | rgb;
        }
    }
    return CursorFileError::None;
}

} // namespace

CursorFileError ReadCursorImage(const uint8_t* bytes, int64_t size, CursorImage& image)
{
    image = CursorImage{};
    if (!bytes || size < kDirectoryBytes)
        return CursorFileError::TooShort;
    // The first word is 0 and the second gives the kind: 2 for a cursor, where an icon file has 1.
    if (U16(bytes) != 0 || U16(bytes + 2) != 2)
        return CursorFileError::NotACursor;
    const int32_t count = U16(bytes + 4);
    if (count == 0)
        return CursorFileError::NoImages;
    if (kDirectoryBytes + int64_t(count) * kEntryBytes > size)
        return CursorFileError::TooShort;

    int32_t best = -1;
    Entry chosen{};
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes + kDirectoryBytes + i * kEntryBytes;
        Entry entry;
        // A width of 256 does not fit the byte and is stored as 0.
        entry.width = p[0] == 0 ? 256 : p[0];
        entry.hotX = U16(p + 4);
        entry.hotY = U16(p + 6);
        entry.length = U32(p + 8);
        entry.offset = U32(p + 12);
        // One bad entry refuses the whole file, even when another image would have been chosen.
        // The sums are made in 64 bits, so a huge offset and length cannot wrap round and pass.
        if (entry.length == 0 || int64_t(entry.offset) + int64_t(entry.length) > size ||
            int64_t(entry.offset) < kDirectoryBytes + int64_t(count) * kEntryBytes)
            return CursorFileError::BadEntry;
        // Depth as the bitmap header says it, when it is there.
        entry.bits = entry.length >= 16 ? U16(bytes + entry.offset + 14) : 0;
        // Only widths are compared. Of 16, 32 and 48 the distances are 16, 0 and 16, so 32 wins;
        // at equal distance more bits win, and on a full tie the earlier entry stays.
        const int32_t distance = std::abs(entry.width - 32);
        const int32_t bestDistance = best < 0 ? 0 : std::abs(chosen.width - 32);
        if (best < 0 || distance < bestDistance || (distance == bestDistance && entry.bits > chosen.bits)) {
            best = i;
            chosen = entry;
        }
    }
    // Passes the entry's own length, so the bitmap must fit within its entry and not merely within
    // the file.
    const CursorFileError error = ReadBitmap(bytes + chosen.offset, chosen.length, chosen, image);
    // A bad palette index can turn up after some pixels are written, so the partial image is
    // dropped.
    if (error != CursorFileError::None)
        image = CursorImage{};
    return error;
}

CursorFileError LoadCursorFile(const char* name, CursorImage& image)
{
    image = CursorImage{};
    const int32_t descriptor = OsOpenFileRead(name);
    if (descriptor < 0)
        return CursorFileError::Unreadable;
    const int64_t length = OsFileLength(descriptor);
    // The limit is tested before the buffer is made and keeps the length within the 32 bits the
    // read takes.
    if (length < 0 || length > kMaxCursorFileBytes) {
        OsCloseFile(descriptor);
        return CursorFileError::Unreadable;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    // An empty file skips the read and is then refused as TooShort by ReadCursorImage.
    const int32_t read = length > 0 ? OsReadFile(descriptor, bytes.data(), int32_t(length)) : 0;
    OsCloseFile(descriptor);
    if (read != int32_t(length))
        return CursorFileError::TooShort;
    return ReadCursorImage(bytes.data(), length, image);
}
