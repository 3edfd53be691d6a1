/*
 * Builds cursor files in memory, reads them back and checks the chosen picture, its pixels and the
 * error for each kind of damage. One synthetic picture serves throughout: white over black on the
 * left, transparent or half transparent on the right, so that a flipped row order or a lost mask
 * shows in single pixels. Damage is done by poking bytes at fixed offsets, either from the start
 * of the file or from the start of the first image.
 */
#include "Engine/Shell/CursorFile.h"
#include "Support/CurFileWriter.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

CurPicture Picture(int32_t size, int32_t bits, int32_t hotX, int32_t hotY)
{
    CurPicture p;
    p.width = p.height = size;
    p.bits = bits;
    p.hotX = hotX;
    p.hotY = hotY;
    p.argb.resize(size_t(size) * size_t(size));
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            // Stays 0, fully transparent, in the right half of pictures that are not 32 bits deep;
            // a one-bit file can only express that through its mask.
            uint32_t pixel = 0;
            if (x < size / 2)
                pixel = y < size / 2 ? 0xFFFFFFFFu : 0xFF000000u; // white above black
            else if (bits == 32)
                pixel = 0x80204060u; // half transparent
            p.argb[size_t(y) * size_t(size) + size_t(x)] = pixel;
        }
    }
    return p;
}

CursorFileError Read(const std::string& bytes, CursorImage& image)
{
    return ReadCursorImage(reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()), image);
}

// Stores the value little-endian, as the file format does: 0x40000000 becomes the bytes 00 00 00
// 40.
void Poke32(std::string& bytes, size_t at, uint32_t value)
{
    for (int32_t i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

TEST(CursorFileTest, ThirtyTwoBitPicturesKeepTheirAlphaAndHotSpot)
{
    CursorImage image;
    ASSERT_EQ(Read(MakeCurFile({Picture(32, 32, 5, 7)}), image), CursorFileError::None);
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.hotX, 5);
    EXPECT_EQ(image.hotY, 7);
    EXPECT_EQ(image.argb[0], 0xFFFFFFFFu) << "rows come from the top";
    // Index 31 * 32 is the left pixel of the bottom row, which is black; index 20 is in the top
    // row, right of the middle column 16.
    EXPECT_EQ(image.argb[31 * 32], 0xFF000000u);
    EXPECT_EQ(image.argb[20], 0x80204060u);
}

TEST(CursorFileTest, OneBitPicturesTakeTheirTransparencyFromTheMask)
{
    CursorImage image;
    ASSERT_EQ(Read(MakeCurFile({Picture(32, 1, 0, 0)}), image), CursorFileError::None);
    EXPECT_EQ(image.argb[0], 0xFFFFFFFFu);
    EXPECT_EQ(image.argb[31 * 32], 0xFF000000u);
    EXPECT_EQ(image.argb[20] >> 24, 0u) << "masked pixels are transparent";
}

TEST(CursorFileTest, ThePictureNearestThirtyTwoIsTaken)
{
    CursorImage image;
    ASSERT_EQ(Read(MakeCurFile({Picture(16, 32, 1, 1), Picture(32, 1, 2, 2), Picture(32, 32, 3, 3),
                                Picture(48, 32, 4, 4)}),
                   image),
              CursorFileError::None);
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.hotX, 3) << "the deeper of the two 32 x 32 pictures";
}

TEST(CursorFileTest, DamagedFilesAreRefused)
{
    const std::string good = MakeCurFile({Picture(32, 32, 0, 0)});
    const size_t header = CurImageOffset(good, 0);
    // Each case damages a fresh copy in one place. The file starts with a 6-byte head, type at 2
    // and count at 4, followed by entries with the image length at 8 and its offset at 12. Offsets
    // from h are into the bitmap header: size 0, width 4, doubled height 8, depth 14, compression
    // 16. A width of 0x40000000 at four bytes a pixel is 2^32 bytes, which would wrap to 0 in 32
    // bits. The PNG signature overwrites the header size, so it must be recognised before that
    // size is judged.
    struct Case {
        const char* name;
        void (*damage)(std::string&, size_t header);
        CursorFileError error;
    } cases[] = {
        {"an icon, not a cursor", [](std::string& b, size_t) { b[2] = 1; }, CursorFileError::NotACursor},
        {"no images", [](std::string& b, size_t) { b[4] = 0; }, CursorFileError::NoImages},
        {"image count beyond the table", [](std::string& b, size_t) { b[4] = b[5] = char(0xFF); }, CursorFileError::TooShort},
        {"image offset beyond the file", [](std::string& b, size_t) { Poke32(b, 6 + 12, 0x7FFFFFF0u); },
         CursorFileError::BadEntry},
        {"image length beyond the file", [](std::string& b, size_t) { Poke32(b, 6 + 8, 0xFFFFFFFFu); },
         CursorFileError::BadEntry},
        {"image inside the table", [](std::string& b, size_t) { Poke32(b, 6 + 12, 2); }, CursorFileError::BadEntry},
        {"odd doubled height", [](std::string& b, size_t h) { Poke32(b, h + 8, 63); }, CursorFileError::BadBitmap},
        {"huge width", [](std::string& b, size_t h) { Poke32(b, h + 4, 0x40000000u); }, CursorFileError::BadBitmap},
        {"negative width", [](std::string& b, size_t h) { Poke32(b, h + 4, 0xFFFFFFE0u); }, CursorFileError::BadBitmap},
        {"seven bits", [](std::string& b, size_t h) { b[h + 14] = 7; }, CursorFileError::BadBitmap},
        {"compressed bitmap", [](std::string& b, size_t h) { b[h + 16] = 1; }, CursorFileError::Compressed},
        {"header longer than the image", [](std::string& b, size_t h) { Poke32(b, h, 0x10000u); },
         CursorFileError::BadBitmap},
        {"a PNG picture", [](std::string& b, size_t h) { std::memcpy(&b[h], "\x89PNG\r\n\x1a\n", 8); },
         CursorFileError::Compressed},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes, header);
        CursorImage image;
        EXPECT_EQ(Read(bytes, image), c.error) << c.name;
        // A refusal must leave no pixels behind, whatever stage it came at.
        EXPECT_TRUE(image.argb.empty()) << c.name;
    }
}

TEST(CursorFileTest, APaletteIndexBeyondItsColoursIsRefused)
{
    std::string bytes = MakeCurFile({Picture(32, 1, 0, 0)});
    const size_t header = CurImageOffset(bytes, 0);
    // Offset 32 of the bitmap header holds the number of colours in use.
    Poke32(bytes, header + 32, 1); // one colour, but the pixels use index 1
    CursorImage image;
    EXPECT_EQ(Read(bytes, image), CursorFileError::BadBitmap);
}

TEST(CursorFileTest, EveryCutOfAFileIsRefusedWithoutReadingBeyondIt)
{
    const std::string good = MakeCurFile({Picture(32, 1, 0, 0), Picture(32, 32, 0, 0)});
    // The loop stops one byte short of the whole file, so even the last byte has to be missed.
    // Length 0 passes an empty vector, whose data pointer may be null.
    for (size_t length = 0; length < good.size(); ++length) {
        // A copy of exactly that length, so the sanitizer sees any read beyond it.
        std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(length));
        CursorImage image;
        EXPECT_NE(ReadCursorImage(cut.data(), int64_t(cut.size()), image), CursorFileError::None) << length;
    }
}

TEST(CursorFileTest, FilesAreReadByTheProgramsName)
{
    TempFolder folder;
    folder.Write("data/cursors/ms_co_03.cur", MakeCurFile({Picture(32, 32, 9, 9)}));
    CursorImage image;
    // Case and backslashes differ from the name written above, yet both must lead to the same
    // file.
    EXPECT_EQ(LoadCursorFile("DATA\\Cursors\\MS_CO_03.CUR", image), CursorFileError::None);
    EXPECT_EQ(image.hotX, 9);
    EXPECT_EQ(LoadCursorFile("data\\cursors\\ms_co_04.cur", image), CursorFileError::Unreadable);
}

} // namespace
