// The session's key reaches its command through the key bindings' own row for it.
#include "App/SessionHotkeys.h"
#include "Engine/Core/Memory.h"
#include "Engine/UI/UIEvent.h"
#include "Interface/Hotkeys.h"
#include "Network/MultiplayerSession.h"
#include "Support/RecordingGameHost.h"

#include <gtest/gtest.h>

namespace {

// Sends made-up key events through Hotkeys::Dispatch and checks what reaches the session behind
// gptMultiplayerSession. The fixture registers the session's actions before Hotkeys::Init and
// publishes a fresh session for each test. The tests then judge a key by two things: the result of
// Press and the session's overlay flag.
class SessionHotkeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddSessionHotkeyActions();
        Hotkeys::Init(0);
        session = CreateObject<MultiplayerSession>();
        gptMultiplayerSession = session;
    }
    void TearDown() override
    {
        // The global is cleared before the object goes, so it does not point at a destroyed
        // session while the hotkeys shut down.
        gptMultiplayerSession = nullptr;
        DestroyObject(session);
        Hotkeys::Shutdown();
        Hotkeys::ClearActions();
    }
    static int32_t Press(int32_t key, uint32_t flags)
    {
        UIEvent event = UIEvent::Make(kEventKeyDown, 0, key, 0, 0);
        event.flags = flags;
        return Hotkeys::Dispatch(event);
    }
    RecordingGameHost host;
    MultiplayerSession* session = nullptr;
};

TEST_F(SessionHotkeysTest, CtrlNShowsAndHidesTheConnectionTimes)
{
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t result; // kEventConsumed when the bindings took the key
        bool overlay;
    };
    // The rows share one session and depend on their order: rows two and three expect true only
    // because row one switched the overlay on.
    const Case cases[] = {
        {"Ctrl+N shows them", kFlagCtrl, kEventConsumed, true},
        {"N alone is another action's key, with no command here", 0, kEventPassOn, true},
        {"Alt+N is no binding", kFlagAlt, kEventPassOn, true},
        {"Ctrl+N again hides them", kFlagCtrl, kEventConsumed, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Press('N', c.flags), c.result) << c.what;
        EXPECT_EQ(session->IsLatencyOverlayOn(), c.overlay) << c.what;
    }
}

TEST_F(SessionHotkeysTest, WithoutASessionTheKeyDoesNothing)
{
    // Only the global is cleared; the fixture's own pointer keeps the session for the last check
    // and for TearDown.
    gptMultiplayerSession = nullptr;
    EXPECT_EQ(Press('N', kFlagCtrl), kEventConsumed);
    EXPECT_FALSE(session->IsLatencyOverlayOn());
}

} // namespace
