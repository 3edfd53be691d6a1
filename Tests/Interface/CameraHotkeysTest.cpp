// The camera's key actions in the key bindings: their default keys, how the camera finds them by
// their handlers, and the arrow keys with and without Shift reaching the right action.
#include "Engine/UI/UIEvent.h"
#include "Interface/CameraHotkeys.h"
#include "Interface/Hotkeys.h"
#include "World/GameCamera.h"

#include <gtest/gtest.h>

namespace {

// Registers the camera's key actions before each test and removes them afterwards, so both tests
// run on the default bindings. One test looks up each handler and compares its key, flags and text
// with a table, the other sends key-down events through the dispatcher. The actions must be added
// before Hotkeys::Init, and the bindings are shut down before the actions are cleared.
class CameraHotkeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddCameraHotkeyActions();
        Hotkeys::Init(0);
    }
    void TearDown() override
    {
        Hotkeys::Shutdown();
        Hotkeys::ClearActions();
    }
};

TEST_F(CameraHotkeysTest, TheCameraFindsItsKeysByTheirHandlers)
{
    struct Case {
        int32_t (*handler)();
        int32_t key;
        uint32_t flags;
        int32_t nameText;
    };
    // Rows stand in action order, because row n is also compared with GetCameraHotkeyAction(n).
    const Case cases[] = {
        {CameraKeyForward, 0x26, 0, 3466},           {CameraKeyBackward, 0x28, 0, 3467},
        {CameraKeyLeft, 0x25, 0, 3468},              {CameraKeyRight, 0x27, 0, 3469},
        {CameraKeyZoomIn, 0x26, kFlagLeftShift, 3470}, {CameraKeyZoomOut, 0x28, kFlagLeftShift, 3471},
        {CameraKeyRotateLeft, 0x25, kFlagLeftShift, 3472}, {CameraKeyRotateRight, 0x27, kFlagLeftShift, 3473},
    };
    for (int32_t n = 0; n < kCameraHotkeyActionCount; ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.nameText);
        // Neither start value occurs in the table, so a lookup that returns 1 without writing its
        // outputs still fails.
        int32_t key = 0, flags = -1;
        ASSERT_EQ(Hotkeys::FindByCallback(c.handler, key, flags), 1);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(uint32_t(flags), c.flags);
        EXPECT_EQ(GetCameraHotkeyAction(n).nameText, c.nameText);
        EXPECT_EQ(GetCameraHotkeyAction(n).developer, 0);
    }
    int32_t key = 7, flags = 9;
    EXPECT_EQ(Hotkeys::FindByCallback(nullptr, key, flags), 0);
    EXPECT_EQ(key, 7) << "not found: the outputs stay";
    EXPECT_EQ(flags, 9);
    Hotkeys::ClearActions();
    Hotkeys::Init(0);
    EXPECT_EQ(Hotkeys::FindByCallback(CameraKeyForward, key, flags), 0) << "the actions made anew have no commands";
}

TEST_F(CameraHotkeysTest, TheArrowKeysAreTakenWithAndWithoutShift)
{
    // The table binds the zoom with the left Shift flag only, yet an event with the right one must
    // be taken too.
    for (const uint32_t flags : {0u, uint32_t(kFlagLeftShift), uint32_t(kFlagRightShift)}) {
        UIEvent event = UIEvent::Make(kEventKeyDown, 0, 0x26, 0, 0);
        event.flags = flags;
        EXPECT_EQ(Hotkeys::Dispatch(event), kEventConsumed) << flags;
    }
    UIEvent ctrl = UIEvent::Make(kEventKeyDown, 0, 0x26, 0, 0);
    ctrl.flags = kFlagCtrl;
    EXPECT_EQ(Hotkeys::Dispatch(ctrl), kEventPassOn) << "no camera action has Ctrl";
}

} // namespace
