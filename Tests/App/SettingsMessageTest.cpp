// The host's settings block of a multiplayer game: only the shared rules are taken, each clamped
// as the settings file's loader clamps it; the machine's own settings stay.
#include "App/GameSettings.h"
#include "App/SettingsMessage.h"

#include <gtest/gtest.h>

TEST(SettingsMessageTest, OnlyTheSharedWordsAreTakenAndTheyAreClampedAsTheLoaderClamps)
{
    GameSettings own = {};
    GameSettings host = {};
    struct Word {
        const char* name;
        int32_t offset;
        int32_t ownValue;
        int32_t hostValue;
        int32_t taken;
    };
    const Word words[] = {
        {"a shared rule", 28, 1, 7, 7},
        {"another shared rule", 600, 0, 3, 3},
        {"the frozen hour, shared and clamped", 184, 5, 99, 23},
        {"the camera mode, the machine's own", 156, 2, 4, 2},
        {"the autosave interval, the machine's own", 132, 1, 3, 1},
    };
    for (const Word& w : words) {
        own.SetInt(w.offset, w.ownValue);
        host.SetInt(w.offset, w.hostValue);
    }
    TakeSharedSettings(own, host);
    for (const Word& w : words)
        EXPECT_EQ(own.GetInt(w.offset), w.taken) << w.name;
}
