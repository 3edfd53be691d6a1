// The control base: visibility by state and group, hover moving between overlapping controls,
// press and release into 202 and 203, press callbacks, the common commands by id, group and
// layout id, and the window's dispatch, resizing, hiding and dragging.
#include "Engine/UI/Control.h"
#include "Engine/UI/ImageControl.h"
#include "UiFixture.h"

namespace {

std::vector<std::string> gHover; // "<id> enter" / "<id> leave"
std::vector<int32_t> gPressed;

// The third argument tells entering from leaving. Both go into one list, so a test can check their
// order across controls and not just their number.
void NoteHover(int32_t id, int32_t, int32_t entering, float, float, int32_t, int32_t)
{
    gHover.push_back(std::to_string(id) + (entering ? " enter" : " leave"));
}

void NotePress(int32_t id, float, float)
{
    gPressed.push_back(id);
}

// A control that counts the resizes of its window.
class ResizeCounter : public Control {
public:
    explicit ResizeCounter(const ControlTemplate* t) : Control(t) {}
    // Only the two widths are kept, as the resizing test changes no height. An empty list means
    // that the window never passed a resize on.
    void OnParentRect(float designWidth, float, float newWidth, float) override
    {
        calls.push_back({designWidth, newWidth});
    }
    std::vector<std::pair<float, float>> calls;
};

// Two image controls that overlap at (0.25, 0.25): 1 below (layer 0), 2 above (layer 1); a
// third, 3, of group 9 apart from them.
WindowLayoutFile Overlapping()
{
    WindowLayoutFile layout;
    layout.header.width = 1.0f;
    layout.header.height = 1.0f;
    LayoutControl& a = layout.Add(kControlImage, 1, 0.0f, 0.0f, 0.3f, 0.3f);
    // The second bit keeps a press on the control from dragging its window. The dragging test
    // leaves it out to get a handle.
    a.record.style = kStyleHitAnywhere | kStyleNotDragHandle;
    a.record.group = 9;
    a.helpText = "lower";
    LayoutControl& b = layout.Add(kControlImage, 2, 0.2f, 0.2f, 0.3f, 0.3f);
    b.record.style = kStyleHitAnywhere | kStyleNotDragHandle;
    b.record.layer = 1;
    b.helpText = "upper";
    LayoutControl& c = layout.Add(kControlImage, 3, 0.6f, 0.6f, 0.2f, 0.2f);
    c.record.style = kStyleHitAnywhere | kStyleNotDragHandle;
    c.record.group = 9;
    return layout;
}

// A window of 0.5 x 0.4 with one control that reaches out of it on the left.
WindowLayoutFile OneControlWindow()
{
    WindowLayoutFile layout;
    layout.header.width = 0.5f;
    layout.header.height = 0.4f;
    // The window is placed at (0.5, 0.5), so this control covers 0.4 to 0.6 across the screen and
    // its left half lies outside the window.
    LayoutControl& c = layout.Add(kControlImage, 70, -0.1f, 0.0f, 0.2f, 0.1f);
    c.record.style = kStyleHitAnywhere | kStyleNotDragHandle;
    return layout;
}

class ControlTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // The two lists are globals, so they still hold the entries of the test before.
        gHover.clear();
        gPressed.clear();
        window = &Add(Overlapping(), 10);
        // The callback is passed as an integer, so the compiler cannot check its signature;
        // NoteHover must match what the control calls.
        for (int32_t id : {1, 2, 3})
            window->SendControl(kCommandSetHoverCallback, id, reinterpret_cast<intptr_t>(&NoteHover), 0, 0);
    }
    UIEvent Send(int32_t code, float x, float y)
    {
        UIEvent event = Pointer(code, x, y);
        gptWindowManager->SendEvent(event);
        return event;
    }
    RecordingWindow* window = nullptr;
};

} // namespace

TEST_F(ControlTest, HiddenControlsAreNotHitAndGroupBitsHideAndShowAGroup)
{
    Control& lower = *window->FindControl(1);
    Control& apart = *window->FindControl(3);
    EXPECT_EQ(window->SendControl(kCommandClearState, 3, kStateVisible, 0, 0), kEventConsumed)
        << "addressed by id: consumed";
    EXPECT_FALSE(apart.IsVisible());
    EXPECT_EQ(Send(kEventLeftDown, 0.7f, 0.7f).code, kEventLeftDown) << "a hidden control takes no press";
    // Group bits are kept apart from a control's own state bits, and a control shows only while
    // both allow it. Clearing them hides control 1, whose own state was not touched, and setting
    // them again leaves control 3 hidden until its own bit is back.
    EXPECT_EQ(window->SendControl(kCommandClearGroupBits, 9, 1, 0, 0), kEventPassOn)
        << "a group command reaches every member";
    EXPECT_FALSE(lower.IsVisible());
    window->SendControl(kCommandSetGroupBits, 9, 1, 0, 0);
    EXPECT_TRUE(lower.IsVisible());
    EXPECT_FALSE(apart.IsVisible()) << "its own state bit stays clear";
    window->SendControl(kCommandSetState, 3, kStateVisible, 0, 0);
    EXPECT_TRUE(apart.IsVisible());
}

TEST_F(ControlTest, TheHoverMovesToTheUpperOfTwoOverlappingControls)
{
    Send(kEventPointerMoved, 0.1f, 0.1f);
    EXPECT_EQ(gptWindowManager->hoveredControl, window->FindControl(1));
    EXPECT_STREQ(gptWindowManager->GetHelpText(), "lower");
    // Control 1 spans 0 to 0.3 and control 2 spans 0.2 to 0.5, so this point is in both and the
    // higher layer wins. The point before, at 0.1, was in control 1 alone.
    Send(kEventPointerMoved, 0.25f, 0.25f);
    EXPECT_EQ(gptWindowManager->hoveredControl, window->FindControl(2));
    EXPECT_EQ(gHover, (std::vector<std::string>{"1 enter", "1 leave", "2 enter"})) << "the old hover ends first";
    EXPECT_STREQ(gptWindowManager->GetHelpText(), "upper");
    // Hiding the window ends the hover.
    window->SetVisible(0);
    // No pointer event is sent here. Hiding must itself clear the hovered control, call the leave
    // callback and empty the help text, or the manager would keep pointing at a control that is no
    // longer shown.
    EXPECT_EQ(gptWindowManager->hoveredControl, nullptr);
    EXPECT_EQ(gHover.back(), "2 leave");
    EXPECT_STREQ(gptWindowManager->GetHelpText(), "");
}

TEST_F(ControlTest, APressMovedOffAndReleasedElsewhereStillClicksTheControl)
{
    const UIEvent press = Send(kEventLeftDown, 0.7f, 0.7f);
    EXPECT_EQ(press.code, kEventControlPressed);
    EXPECT_EQ(press.id, 3);
    EXPECT_EQ(press.control, window->FindControl(3));
    EXPECT_EQ(gptWindowManager->pressedControl, window->FindControl(3));
    Send(kEventPointerMoved, 0.95f, 0.05f);
    // The release is matched to the manager's pressedControl and not to the pointer, which is now
    // far outside control 3. The click carries the control's id in both id and value.
    const UIEvent release = Send(kEventLeftUp, 0.95f, 0.05f);
    EXPECT_EQ(release.code, kEventControlClicked);
    EXPECT_EQ(release.id, 3);
    EXPECT_EQ(release.value, 3);
    // Unless the click clears this pointer, the next release would be turned into a second click
    // on the same control.
    EXPECT_EQ(gptWindowManager->pressedControl, nullptr);
    // A release with nothing pressed stays a release.
    EXPECT_EQ(Send(kEventLeftUp, 0.7f, 0.7f).code, kEventLeftUp);
}

TEST_F(ControlTest, APassingClickWithoutAValueTakesTheIdOfTheControlUnderThePointer)
{
    // The click goes straight to the window with no press before it. The point lies in control 3,
    // which fills in the value; a value that is already set, such as 44 below, is left alone.
    UIEvent click = Pointer(kEventControlClicked, 0.7f, 0.7f);
    window->DispatchEvent(click);
    EXPECT_EQ(click.value, 3);
    UIEvent taken = Pointer(kEventControlClicked, 0.7f, 0.7f);
    taken.value = 44;
    window->DispatchEvent(taken);
    EXPECT_EQ(taken.value, 44);
}

TEST_F(ControlTest, APressCallbackTakesThePressInsteadOf202)
{
    window->SendControl(kCommandSetPressCallback, 3, reinterpret_cast<intptr_t>(&NotePress), 0, 0);
    UIEvent press = Pointer(kEventLeftDown, 0.7f, 0.7f);
    // With a callback set, the press is consumed and its code stays as it was, so a handler that
    // waits for 202 does not see one.
    EXPECT_EQ(gptWindowManager->SendEvent(press), kEventConsumed);
    EXPECT_EQ(press.code, kEventLeftDown);
    EXPECT_EQ(gPressed, std::vector<int32_t>{3});
    // The pressed state must not be left on either, since the press ended in the callback.
    EXPECT_FALSE(window->FindControl(3)->GetState() & kStatePressed);
}

TEST_F(ControlTest, CommandsByIdGroupAndLayoutId)
{
    Control& lower = *window->FindControl(1);
    Control& apart = *window->FindControl(3);
    // Dropping sets the id of each control in group 9 to 0 but keeps the layout id, which is how
    // the next commands still reach control 3 and how the ids can be restored.
    window->SendControl(kCommandDropGroupIds, 9, 0, 0, 0);
    EXPECT_EQ(lower.GetId(), 0);
    EXPECT_EQ(window->SendControl(kCommandSetPixelX, 3, 800, 0, 0), kEventPassOn) << "no control answers to id 3 now";
    // The distances are pixels of a 1600 by 1200 screen: 160 / 1600 and 120 / 1200 both add 0.1 to
    // the old 0.6.
    window->SendControl(kCommandMoveByLayoutId, 3, 160, 120, 0);
    EXPECT_FLOAT_EQ(apart.record.x, 0.7f) << "the layout id still reaches it";
    EXPECT_FLOAT_EQ(apart.record.y, 0.7f);
    window->SendControl(kCommandRestoreGroupIds, 9, 0, 0, 0);
    EXPECT_EQ(lower.GetId(), 1);
    EXPECT_EQ(window->SendControl(kCommandSetPixelX, 3, 800, 0, 0), kEventConsumed);
    EXPECT_FLOAT_EQ(apart.record.x, 0.5f) << "800 of 1600 pixels";
    window->SendControl(kCommandSetPixelPosition, 3, 400, 600, 0);
    EXPECT_FLOAT_EQ(apart.record.x, 0.25f);
    EXPECT_FLOAT_EQ(apart.record.y, 0.5f);
    // The size is given as fractions of the screen, so it goes through the call that takes floats
    // and not through the integer arguments.
    window->SendControlRect(kCommandSetSize, 3, 0.1f, 0.2f);
    EXPECT_FLOAT_EQ(apart.record.width, 0.1f);
    EXPECT_FLOAT_EQ(apart.record.height, 0.2f);
    // -400 / 1600 is -0.25, which brings x from 0.25 to 0. Control 1 is in group 9 too, so the
    // command addresses it as well.
    window->SendControl(kCommandMoveGroup, 9, -400, 0, 0);
    EXPECT_FLOAT_EQ(apart.record.x, 0.0f) << "a group move";
    // The two style bits do separate work. Together they stop both hover and input, and taking
    // 0x10 away gives input back while 0x20 stays on.
    window->SendControl(kCommandAddStyle, 3, 0x30, 0, 0);
    EXPECT_FALSE(apart.IsHoverable());
    EXPECT_FALSE(apart.AcceptsInput());
    window->SendControl(kCommandRemoveStyle, 3, 0x10, 0, 0);
    EXPECT_TRUE(apart.AcceptsInput());
    window->SendControl(kCommandSetUserValue, 3, -7, 0, 0);
    EXPECT_EQ(apart.record.userValue, -7);
    const char* help = "Help by pointer";
    EXPECT_EQ(window->SendControl(kCommandSetHelpText, 3, reinterpret_cast<intptr_t>(help), 0, 0), kEventConsumed);
    EXPECT_STREQ(apart.GetHelpText(), "Help by pointer");
    // A null pointer removes the text, and the control then returns null. The window manager
    // differs: it gives an empty string when nothing is hovered.
    window->SendControl(kCommandSetHelpText, 3, 0, 0, 0);
    EXPECT_EQ(apart.GetHelpText(), nullptr);
    EXPECT_EQ(window->SendControl(kCommandSetState, 999, 1, 0, 0), kEventPassOn)
        << "an id no control has passes through";
}

TEST_F(ControlTest, APressOutsideTheWindowPassesByItsHandlerButNotItsControls)
{
    RecordingWindow& small = Add(OneControlWindow(), 20, 0.5f, 0.5f);
    // The window starts at x 0.5, so the first point is exactly on its left edge, which counts as
    // outside. y 0.6 is the lower edge of the control, which spans 0.5 to 0.6.
    for (const float edge : {0.5f, 0.45f}) {
        small.seen.clear();
        UIEvent press = Pointer(kEventLeftDown, edge, 0.6f);
        EXPECT_EQ(small.DispatchEvent(press), kEventPassOn);
        EXPECT_FALSE(small.Saw(kEventLeftDown)) << edge;
    }
    // x 0.9 is inside the window, which runs from 0.5 to 1.0, and clear of the control, which ends
    // at 0.6.
    UIEvent inside = Pointer(kEventLeftDown, 0.9f, 0.6f);
    small.DispatchEvent(inside);
    EXPECT_TRUE(small.Saw(kEventLeftDown));
    // A control reaching out of its window still takes the press.
    UIEvent outside = Pointer(kEventLeftDown, 0.45f, 0.55f);
    small.DispatchEvent(outside);
    EXPECT_EQ(outside.code, kEventControlPressed);
}

TEST_F(ControlTest, ResizingTellsEveryControlWithTheDesignSize)
{
    ControlTemplate t;
    t.record.id = 50;
    t.record.width = t.record.height = 0.1f;
    auto* counter = CreateObject<ResizeCounter>(&t);
    window->AddControl(counter);
    // -1 leaves a value unchanged, so this call moves the window and the next one changes only its
    // width.
    window->SetRect(0.3f, -1.0f, -1.0f, -1.0f);
    // The unary plus hands the macro a temporary value and not the header field itself.
    EXPECT_FLOAT_EQ(+window->header.x, 0.3f);
    EXPECT_TRUE(counter->calls.empty()) << "a move alone";
    window->SetRect(-1.0f, -1.0f, 0.5f, -1.0f);
    ASSERT_EQ(counter->calls.size(), 1u);
    // The control gets the layout's width, 1.0, along with the new one, 0.5. The window keeps 1.0
    // as its design width after the resize.
    EXPECT_FLOAT_EQ(counter->calls[0].first, 1.0f);
    EXPECT_FLOAT_EQ(counter->calls[0].second, 0.5f);
    EXPECT_FLOAT_EQ(window->designWidth, 1.0f);
}

TEST_F(ControlTest, AMovableWindowFollowsThePointerByItsDragHandleHeldOnScreen)
{
    WindowLayoutFile layout;
    layout.header.width = 0.2f;
    layout.header.height = 0.2f;
    layout.header.movable = 1;
    // The image fills the whole window and lacks kStyleNotDragHandle, so a press anywhere in the
    // window starts a drag.
    layout.Add(kControlImage, 60, 0.0f, 0.0f, 0.2f, 0.2f).record.style = kStyleHitAnywhere;
    RecordingWindow& dialog = Add(layout, 20, 0.4f, 0.4f);
    UIEvent move = Pointer(kEventPointerMoved, 1.5f, 0.45f);
    // The drag runs inside DispatchEvent and reads the queue until it finds a release. The move
    // and the release must therefore be queued before the press is dispatched.
    gptInputManager->PushEvent(move);
    gptInputManager->PushEvent(Pointer(kEventLeftUp, 1.5f, 0.45f));
    UIEvent press = Pointer(kEventLeftDown, 0.45f, 0.45f);
    EXPECT_EQ(dialog.DispatchEvent(press), kEventConsumed);
    // The pointer moves from 0.45 to 1.5, which is held to 1.0, so the window shifts by 0.55, from
    // 0.4 to 0.95. The pointer's y is unchanged, and so is the window's.
    EXPECT_FLOAT_EQ(+dialog.header.x, 0.4f + 1.0f - 0.45f) << "the pointer counts as 1 beyond the edge";
    EXPECT_FLOAT_EQ(+dialog.header.y, 0.4f);
    EXPECT_FALSE(gptInputManager->IsSuspended());
    EXPECT_EQ(gptInputManager->Count(), 0) << "the release ended the drag";
}
