/*
 * Sets clipboard text and reads it back through the OS layer, once with SDL's video subsystem
 * started and once without it, where both calls must fail.
 */
#include "Platform/Os/Os.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

TEST(ClipboardTest, Utf8TextRoundTripsWithTheVideoSubsystem)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The text is UTF-8, 8 characters in 11 bytes, so a conversion to a one-byte character set
    // would show up in the comparison.
    ASSERT_TRUE(OsSetClipboardText("Caf\xC3\xA9 \xE2\x82\xAC 5"));
    char host[32];
    ASSERT_TRUE(OsGetClipboardText(host, sizeof host));
    EXPECT_STREQ(host, "Caf\xC3\xA9 \xE2\x82\xAC 5");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(ClipboardWithoutVideoTest, FailsWithoutTheVideoSubsystem)
{
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_FALSE(OsSetClipboardText("x"));
    char back[8] = "old";
    EXPECT_FALSE(OsGetClipboardText(back, sizeof back));
}

} // namespace
