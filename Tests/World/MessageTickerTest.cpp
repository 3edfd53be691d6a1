// The message ticker keeps the newest messages: past 51 the oldest goes first.
#include "World/MessageTicker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageTickerTest, PastItsLimitTheOldestMessagesGoFirst)
{
    MessageTicker ticker;
    EXPECT_EQ(ticker.GetNewest(), nullptr);
    EXPECT_EQ(ticker.LastKind(), 0);
    for (int32_t n = 1; n <= 60; ++n) {
        ticker.Post(("message " + std::to_string(n)).c_str(), n % 7, n, 0);
        EXPECT_EQ(ticker.Count(), n <= MessageTicker::kLimit + 1 ? n : MessageTicker::kLimit + 1) << n;
    }
    ASSERT_NE(ticker.GetNewest(), nullptr);
    EXPECT_STREQ(ticker.GetNewest()->text, "message 60");
    EXPECT_EQ(ticker.LastKind(), 60 % 7);
    EXPECT_EQ(ticker.PostCount(), 60);

    // The 51 kept are messages 10 .. 60.
    int32_t lowest = 0;
    for (int32_t n = 0; n < ticker.Count(); ++n) {
        const auto* message = static_cast<const TickerMessage*>(ticker.GetRecordAt(n));
        ASSERT_NE(message, nullptr);
        if (!lowest || message->sequence < lowest)
            lowest = message->sequence;
    }
    EXPECT_EQ(lowest, 10);
}

} // namespace
