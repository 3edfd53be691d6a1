/*
 * Lays out a cursor file as a 6-byte header, one 16-byte directory entry per picture and then the
 * bitmaps. MakeCurFile renders all bitmaps first, because each entry states its bitmap's size and
 * offset. Numbers are stored low byte first, and each picture must supply width x height pixels.
 */
#include "Support/CurFileWriter.h"

namespace {

void Put16(std::string& out, uint32_t value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Rows are padded to whole 32-bit words: at 1 bit, 32 pixels take 4 bytes and 33 pixels take 8.
uint32_t RowBytes(int32_t width, int32_t bits)
{
    return uint32_t((width * bits + 31) / 32) * 4;
}

bool Opaque(uint32_t pixel)
{
    return (pixel >> 24) >= 128;
}

std::string Bitmap(const CurPicture& p)
{
    std::string out;
    Put32(out, 40);
    Put32(out, uint32_t(p.width));
    // The height counts the colour rows and the mask rows together, so a picture 32 high is stored
    // as 64.
    Put32(out, uint32_t(p.height * 2));
    Put16(out, 1);
    Put16(out, uint32_t(p.bits));
    Put32(out, 0); // no compression
    const uint32_t colourRow = RowBytes(p.width, p.bits);
    const uint32_t maskRow = RowBytes(p.width, 1);
    Put32(out, (colourRow + maskRow) * uint32_t(p.height));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, p.bits == 1 ? 2 : 0);
    Put32(out, 0);
    if (p.bits == 1) {
        Put32(out, 0x00000000); // black
        Put32(out, 0x00FFFFFF); // white
    }
    // Rows from the bottom: the colours, then the mask (1 = transparent).
    for (int32_t row = p.height - 1; row >= 0; --row) {
        std::string line(colourRow, '\0');
        for (int32_t x = 0; x < p.width; ++x) {
            const uint32_t pixel = p.argb[size_t(row) * size_t(p.width) + size_t(x)];
            if (p.bits == 32) {
                line[size_t(x) * 4 + 0] = char(pixel & 0xFF);
                line[size_t(x) * 4 + 1] = char((pixel >> 8) & 0xFF);
                line[size_t(x) * 4 + 2] = char((pixel >> 16) & 0xFF);
                line[size_t(x) * 4 + 3] = char(pixel >> 24);
            } else if (Opaque(pixel) && (pixel & 0xFFFFFF) != 0) {
                // The leftmost pixel is the highest bit: x 10 sets 0x20 in byte 1. Any opaque
                // colour but black turns white, while transparent pixels stay 0, since a set
                // colour bit under a set mask bit would invert the screen.
                line[size_t(x) / 8] = char(uint8_t(line[size_t(x) / 8]) | (0x80 >> (x % 8)));
            }
        }
        out += line;
    }
    for (int32_t row = p.height - 1; row >= 0; --row) {
        std::string line(maskRow, '\0');
        for (int32_t x = 0; x < p.width; ++x) {
            if (!Opaque(p.argb[size_t(row) * size_t(p.width) + size_t(x)]))
                line[size_t(x) / 8] = char(uint8_t(line[size_t(x) / 8]) | (0x80 >> (x % 8)));
        }
        out += line;
    }
    return out;
}

} // namespace

std::string MakeCurFile(const std::vector<CurPicture>& pictures)
{
    std::string out;
    Put16(out, 0);
    Put16(out, 2);
    Put16(out, uint32_t(pictures.size()));
    std::vector<std::string> bitmaps;
    for (const CurPicture& p : pictures)
        bitmaps.push_back(Bitmap(p));
    // The first bitmap follows the directory: with two pictures it starts at 6 + 32 = 38.
    uint32_t offset = uint32_t(6 + 16 * pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const CurPicture& p = pictures[i];
        // The size has a single byte, in which 0 stands for 256.
        out += char(p.width >= 256 ? 0 : p.width);
        out += char(p.height >= 256 ? 0 : p.height);
        out += char(p.bits == 1 ? 2 : 0);
        out += char(0);
        Put16(out, uint32_t(p.hotX));
        Put16(out, uint32_t(p.hotY));
        Put32(out, uint32_t(bitmaps[i].size()));
        Put32(out, offset);
        offset += uint32_t(bitmaps[i].size());
    }
    for (const std::string& bitmap : bitmaps)
        out += bitmap;
    return out;
}

uint32_t CurImageOffset(const std::string& file, int32_t index)
{
    // The offset is the last field of an entry, 12 bytes in: for index 1 it is at 6 + 16 + 12 =
    // 34. A file too short to hold it gives 0.
    const size_t at = 6 + size_t(index) * 16 + 12;
    if (file.size() < at + 4)
        return 0;
    auto byte = [&](size_t i) { return uint32_t(uint8_t(file[at + i])); };
    return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}
