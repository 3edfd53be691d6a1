/*
 * Pins checksum values for text and raw buffers, including empty and null input and the folding
 * that a second argument of 1 switches on.
 */
#include "Engine/Core/Crc32.h"

#include <gtest/gtest.h>

TEST(Crc32Test, StartsFromZeroWithoutFinalInversion)
{
    EXPECT_EQ(Crc32String("abc", 0), 0xCA6598D0u);
    EXPECT_EQ(Crc32String("abc", 1), 0x5CC2DA5Au);
    EXPECT_EQ(Crc32String("ABC", 1), 0x5CC2DA5Au);
    EXPECT_EQ(Crc32String("", 0), 0u);
    EXPECT_EQ(Crc32String(nullptr, 0), 0u);
    EXPECT_EQ(Crc32Buffer("hello world", 11), 0x66CDA069u);
    // Without folding, text and a buffer of the same bytes agree.
    EXPECT_EQ(Crc32Buffer("abc", 3), Crc32String("abc", 0));
    EXPECT_EQ(Crc32Buffer("abc", 0), 0u);
}

TEST(Crc32Test, FoldingMasksEveryByteNotOnlyLetters)
{
    // '1' (0x31) folds to 0x11, so "1" and "\x11" collide while "1" unfolded differs.
    EXPECT_EQ(Crc32String("1", 1), Crc32String("\x11", 0));
    EXPECT_NE(Crc32String("1", 1), Crc32String("1", 0));
}
