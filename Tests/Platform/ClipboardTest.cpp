#include "Platform/Os/Os.h"

#include "Engine/Core/ClipboardText.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(ClipboardTest, AnsiTextRoundTripsThroughTheUtf8Clipboard)
{
    ASSERT_EQ(CopyTextToClipboard("Caf\xE9 \x80 5"), 1);
    char host[32];
    ASSERT_TRUE(OsGetClipboardText(host, sizeof host));
    EXPECT_STREQ(host, "Caf\xC3\xA9 \xE2\x82\xAC 5");

    char back[32];
    std::memset(back, 'x', sizeof back);
    EXPECT_EQ(PasteTextFromClipboard(back, sizeof back), 1);
    EXPECT_STREQ(back, "Caf\xE9 \x80 5");
}

TEST_F(ClipboardTest, PastingCutsAtNMinusTwoCharacters)
{
    ASSERT_EQ(CopyTextToClipboard("abcdefgh"), 1);
    char back[6];
    std::memset(back, 'x', sizeof back);
    EXPECT_EQ(PasteTextFromClipboard(back, sizeof back), 1);
    EXPECT_STREQ(back, "abcd");
    EXPECT_EQ(back[5], 0);
}

TEST(ClipboardWithoutVideoTest, FailsWithoutTheVideoSubsystem)
{
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_EQ(CopyTextToClipboard("x"), 0);
    char back[8] = "old";
    EXPECT_EQ(PasteTextFromClipboard(back, sizeof back), 0);
    EXPECT_STREQ(back, "");
}

} // namespace
