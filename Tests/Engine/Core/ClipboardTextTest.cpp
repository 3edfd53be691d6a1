// The program's 8-bit texts on the host's UTF-8 clipboard. Without the video service the clipboard
// fails; that case runs first, since the video service, once started, stays for the process.
#include "Engine/Core/ClipboardText.h"
#include "Platform/Os/Os.h"
#include "Platform/Window/Window.h"
#include "Support/HeadlessDrivers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ClipboardTextWithoutVideoTest, FailsAndLeavesTheEmptyText)
{
    EXPECT_EQ(CopyTextToClipboard("x"), 0);
    char back[8] = "old";
    EXPECT_EQ(PasteTextFromClipboard(back, sizeof back), 0);
    EXPECT_STREQ(back, "");
}

class ClipboardTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessDrivers();
        ASSERT_TRUE(PlatformStartVideo());
    }
};

TEST_F(ClipboardTextTest, AnsiTextRoundTripsThroughTheUtf8Clipboard)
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

TEST_F(ClipboardTextTest, PastingCutsAtNMinusTwoCharacters)
{
    ASSERT_EQ(CopyTextToClipboard("abcdefgh"), 1);
    char back[6];
    std::memset(back, 'x', sizeof back);
    EXPECT_EQ(PasteTextFromClipboard(back, sizeof back), 1);
    EXPECT_STREQ(back, "abcd");
    EXPECT_EQ(back[5], 0);
}

} // namespace
