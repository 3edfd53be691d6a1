/*
 * Checks that quit signals raised in the process are kept as separate requests, handed out one at
 * a time, directly or as a pump event.
 */
#include "Platform/Os/Os.h"
#include "Platform/Window/Window.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(QuitRequestTest, EachRequestIsTakenOnceAndReachesThePumpAsQuit)
{
    // Has to run before the raises, whose default action would end the test process.
    OsCatchQuitRequests();
    EXPECT_FALSE(OsTakeQuitRequest());
    ASSERT_EQ(std::raise(SIGTERM), 0); // caught: the test goes on
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_TRUE(OsTakeQuitRequest());
    PlatformEvent event;
    ASSERT_TRUE(PlatformPollEvent(event)) << "the second request, through the pump without a window";
    EXPECT_EQ(event.kind, PlatformEventKind::Quit);
    EXPECT_FALSE(OsTakeQuitRequest());
}

} // namespace
