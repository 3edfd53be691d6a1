/*
 * Checks the millisecond clock against a counter set by hand: the fixture swaps in FakeTicks and
 * resets the clock before a test, then undoes both.
 */
#include "Engine/Core/TickClock.h"
#include "Platform/Os/Os.h"

#include <gtest/gtest.h>

namespace {

uint32_t gFakeTicks = 0;

uint32_t FakeTicks()
{
    return gFakeTicks;
}

class TickClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OsSetTickSource(FakeTicks);
        ResetTickMsForTesting();
    }
    void TearDown() override
    {
        OsSetTickSource(nullptr);
        ResetTickMsForTesting();
        InitTickMs();
    }
};

TEST_F(TickClockTest, BeforeInitTheRawTickCountIsReturned)
{
    gFakeTicks = 12345;
    EXPECT_EQ(GetTickMs(), 12345);
}

TEST_F(TickClockTest, CountsFromTheFirstInitAndWrapsAt32Bits)
{
    gFakeTicks = 0xFFFFFF00u;
    InitTickMs();
    gFakeTicks = 0xFFFFFFF0u;
    InitTickMs(); // later calls keep the first start tick
    EXPECT_EQ(GetTickMs(), 0xF0);
    gFakeTicks = 0x10u; // the system counter wrapped
    // Unsigned subtraction carries over the wrap: 0x10 - 0xFFFFFF00 is 0x110 in 32 bits, so
    // elapsed time keeps growing.
    EXPECT_EQ(GetTickMs(), 0x110);
}

} // namespace
