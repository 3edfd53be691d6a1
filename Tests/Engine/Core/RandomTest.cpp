/*
 * Holds three ways of drawing random numbers to exact values, so that a change in their arithmetic
 * shows. The sync generator keeps a seed that can be set, read, pushed and popped, the free
 * generator keeps a state of its own, and GetSeededRandom works from its arguments alone. In the
 * sequences each draw starts from what the one before left, so their order matters.
 */
#include "Engine/Core/Random.h"

#include <gtest/gtest.h>

namespace {

class SyncRandomTest : public ::testing::Test {
protected:
    // The seed outlives a test, so each one starts again from 7.
    void SetUp() override { SetSyncRandomSeed(7); }
};

TEST_F(SyncRandomTest, FirstDrawFromSevenFollowsTheLockStepFormula)
{
    // 7 * 1103515245 + 0 + 12345, wrapped to 32 bits.
    EXPECT_EQ(GetSyncRandom(0, 99), 16);
    EXPECT_EQ(GetSyncRandomSeed(), -865315532);
}

TEST_F(SyncRandomTest, SequenceFromSevenIsFixed)
{
    const int32_t expected[] = {16, 29, 44, 36, 39};
    for (int32_t value : expected)
        EXPECT_EQ(GetSyncRandom(0, 99), value);
    EXPECT_EQ(GetSyncRandomSeed(), -589475109);
}

TEST_F(SyncRandomTest, EmptyAndReversedRangesReturnHighWithoutDrawing)
{
    EXPECT_EQ(GetSyncRandom(5, 5), 5);
    EXPECT_EQ(GetSyncRandom(9, 5), 5);
    EXPECT_EQ(GetSyncRandomSeed(), 7);
}

TEST_F(SyncRandomTest, WideRangeDrawsTwiceHighBitsFirst)
{
    EXPECT_EQ(GetSyncRandom(0, 100000), 35582);
    // A single step would have left -865315532, as in the first test.
    EXPECT_EQ(GetSyncRandomSeed(), 642653129);
}

TEST_F(SyncRandomTest, FullRangeDoesNotDivideByZero)
{
    // One step (the span does not fit 31 bits as a signed count): the 31 low bits of the new seed
    // -865315532, 1282168116, above INT32_MIN.
    EXPECT_EQ(GetSyncRandom(INT32_MIN, INT32_MAX), INT32_MIN + 1282168116);
    EXPECT_EQ(GetSyncRandomSeed(), -865315532);
}

TEST_F(SyncRandomTest, NestedPushAndPopRestoreTheOuterSeed)
{
    PushSyncRandomSeed();
    GetSyncRandom(0, 10);
    PushSyncRandomSeed();
    GetSyncRandom(0, 10);
    PopSyncRandomSeed();
    // The seed is back at 7 only after the second pop, which closes the outer push.
    EXPECT_NE(GetSyncRandomSeed(), 7) << "the inner pop must not restore";
    PopSyncRandomSeed();
    EXPECT_EQ(GetSyncRandomSeed(), 7);
}

TEST_F(SyncRandomTest, UnpairedPopLeavesTheSeedAlone)
{
    GetSyncRandom(0, 10);
    const int32_t seed = GetSyncRandomSeed();
    PopSyncRandomSeed();
    EXPECT_EQ(GetSyncRandomSeed(), seed);
    // A proper pair still restores the seed, so the stray pop has not upset the pairing.
    PushSyncRandomSeed();
    GetSyncRandom(0, 10);
    PopSyncRandomSeed();
    EXPECT_EQ(GetSyncRandomSeed(), seed);
}

TEST(SeededRandomTest, DependsOnTheSeedAlone)
{
    struct Case {
        int32_t seed, low, high, expected;
    };
    // The last two rows have no range to draw from: 4 to 4 gives 4, and 9 to 2 gives low, 9, where
    // GetSyncRandom returns high.
    const Case cases[] = {
        {0, 0, 999, 0}, {1, 0, 999, 838}, {12345, 0, 999, 468}, {-5, 0, 999, 112},
        {42, 0, 1000000, 251460}, {3, 4, 4, 4}, {3, 9, 2, 9},
    };
    SetSyncRandomSeed(7);
    for (const Case& c : cases) {
        EXPECT_EQ(GetSeededRandom(c.seed, c.low, c.high), c.expected) << "seed " << c.seed;
        EXPECT_EQ(GetSeededRandom(c.seed, c.low, c.high), c.expected) << "repeat, seed " << c.seed;
    }
    EXPECT_EQ(GetSyncRandomSeed(), 7);
}

TEST(FreeRandomTest, SequenceAndDegenerateRanges)
{
    SetFreeRandomState(15);
    const int32_t expected[] = {4, 3, 0, 9, 6};
    for (int32_t value : expected)
        EXPECT_EQ(GetFreeRandom(0, 9), value);
    EXPECT_EQ(GetFreeRandom(0, 1000000), 295151);

    // Ranges without a choice return low and use up no draw.
    const int32_t state = GetFreeRandomState();
    EXPECT_EQ(GetFreeRandom(3, 1), 3);
    EXPECT_EQ(GetFreeRandom(2, 2), 2);
    EXPECT_EQ(GetFreeRandomState(), state);
}

} // namespace
