// Sliders driven by presses, drags, arrow buttons and their hot keys, and commands.
#include "Engine/UI/Button.h"
#include "Engine/UI/Slider.h"
#include "UiFixture.h"

namespace {

constexpr int32_t kSliderId = 50;

// By default there are eleven positions, 0 to 10, on a track 0.5 long, so one position is 0.05 of
// the way. Tests name only the fields they change, and must name them in the order declared here.
struct SliderSetup {
    int32_t count = 11;
    int32_t pageStep = 0;
    uint32_t style = 0;
    int32_t arrowKeys = 0;
    int32_t horizontal = 1;
    int32_t reversed = 0;
};

WindowLayoutFile SliderLayout(const SliderSetup& setup)
{
    WindowLayoutFile layout;
    LayoutControl& slider = layout.Add(kControlSlider, kSliderId, 0.1f, 0.1f, 0.6f, 0.6f);
    slider.record.style = setup.style | kStyleHitAnywhere;
    SSliderFields& f = slider.As<SSliderFields>();
    f.count = setup.count;
    f.pageStep = setup.pageStep;
    f.horizontal = setup.horizontal;
    f.reversed = setup.reversed;
    f.arrowKeys = setup.arrowKeys;
    // The track runs from 0 to 0.5 in both directions, so the same layout serves horizontal and
    // vertical sliders. The control's corner is at 0.1, which the tests add to each pointer place.
    f.trackStartX = f.trackStartY = 0.0f;
    f.trackEndX = f.trackEndY = 0.5f;
    f.arrow2X = f.arrow2Y = 0.5f;
    f.thumbX = f.thumbY = 0.05f;
    return layout;
}

int32_t gChanges = 0;
int32_t gLastChange = -1;
void NoteChange(Slider*, int32_t position)
{
    ++gChanges;
    gLastChange = position;
}

class SliderTest : public UiFixture {
protected:
    Slider& Make(const SliderSetup& setup = {})
    {
        RecordingWindow& window = Add(SliderLayout(setup));
        return *static_cast<Slider*>(window.FindControl(kSliderId));
    }
    // The event is passed as a copy and returned as the window manager left it, so a test can tell
    // from its code whether it was taken.
    UIEvent Send(UIEvent event)
    {
        gptWindowManager->SendEvent(event);
        return event;
    }
    // A press on the horizontal track that far along it.
    void PressAt(float along) { Send(Pointer(kEventLeftDown, 0.1f + along, 0.2f)); }
    UIEvent ArrowClicked(Slider& slider, int32_t n)
    {
        // Imitates the click event of an arrow. It names the arrow by id and by pointer, so
        // GetArrow must not be null here.
        UIEvent event = UIEvent::Make(kEventControlClicked, slider.GetArrow(n)->GetId(), 0, 0, 0);
        event.control = slider.GetArrow(n);
        return Send(event);
    }
};

} // namespace

TEST_F(SliderTest, APressOnTheTrackJumpsToThePointerAndTheThumbLiesAlongTheTrack)
{
    Slider& slider = Make();
    PressAt(0.0f);
    EXPECT_EQ(slider.GetPosition(), 0);
    PressAt(0.5f);
    EXPECT_EQ(slider.GetPosition(), 10);
    slider.SetPosition(5, 0, 0);
    float x, y;
    slider.GetThumbPosition(x, y);
    EXPECT_FLOAT_EQ(x, 0.1f + 0.25f) << "position 5 of 11 in the middle of the track";
    // 0.55 is past the track's end at 0.5 but still inside the control, which is 0.6 wide.
    UIEvent outside = Send(Pointer(kEventLeftDown, 0.1f + 0.55f, 0.2f));
    EXPECT_EQ(outside.code, kEventLeftDown) << "beyond the active range the press is not taken";
    EXPECT_EQ(slider.GetPosition(), 5);
}

TEST_F(SliderTest, ThePageStepMovesTowardThePointerUnlessTheTrackAlwaysJumps)
{
    Slider& slider = Make({.pageStep = 3});
    // The pointer is at position 9, yet each press moves by only 3 towards it: 0, 3, 6. The press
    // at 0.01 lies before the thumb and goes back to 3.
    PressAt(0.45f);
    EXPECT_EQ(slider.GetPosition(), 3);
    PressAt(0.45f);
    EXPECT_EQ(slider.GetPosition(), 6);
    PressAt(0.01f);
    EXPECT_EQ(slider.GetPosition(), 3);

    // Made on top of the first slider, at the same place, so the next press goes to this one. It
    // jumps straight to 0.45 / 0.05 = 9.
    Slider& jumping = Make({.pageStep = 3, .style = kStyleTrackAlwaysJumps});
    PressAt(0.45f);
    EXPECT_EQ(jumping.GetPosition(), 9);
}

TEST_F(SliderTest, TheThumbIsDraggedUntilTheRelease)
{
    Slider& slider = Make({.count = 11, .horizontal = 0});
    float x, y;
    // The press must land on the thumb to start a drag, so its place is asked for instead of
    // assumed.
    slider.GetThumbPosition(x, y);
    Send(Pointer(kEventLeftDown, x, y));
    ASSERT_TRUE(slider.IsDragging());
    // 0.2 along the track is 0.2 / 0.05 = position 4. The later move to 0.9 is far past the end
    // and must stop at 10.
    Send(Pointer(kEventPointerMoved, x, 0.1f + 0.2f));
    EXPECT_EQ(slider.GetPosition(), 4);
    Send(Pointer(kEventPointerMoved, x, 0.9f));
    EXPECT_EQ(slider.GetPosition(), 10);
    Send(Pointer(kEventLeftUp, x, 0.9f));
    EXPECT_FALSE(slider.IsDragging());
    Send(Pointer(kEventPointerMoved, x, 0.1f));
    EXPECT_EQ(slider.GetPosition(), 10) << "no longer dragging";
}

TEST_F(SliderTest, AReversedSliderHasPositionZeroAtTheBottom)
{
    Slider& slider = Make({.count = 11, .horizontal = 0, .reversed = 1});
    // 0.5 along the track is its lower end, which would be position 10 if the slider were not
    // reversed.
    Send(Pointer(kEventLeftDown, 0.2f, 0.1f + 0.5f));
    EXPECT_EQ(slider.GetPosition(), 0);
    Send(Pointer(kEventLeftDown, 0.2f, 0.1f));
    EXPECT_EQ(slider.GetPosition(), 10);
}

TEST_F(SliderTest, TheArrowButtonsStepByOneAndStopAtTheEnds)
{
    // Positions 0 to 2. The first click goes back from 0, and of the three forward clicks the last
    // has nowhere to go.
    Slider& slider = Make({.count = 3});
    ASSERT_NE(slider.GetArrow(1), nullptr);
    ASSERT_NE(slider.GetArrow(2), nullptr);
    EXPECT_EQ(slider.GetArrow(1)->GetParent(), &slider);
    EXPECT_EQ(ArrowClicked(slider, 1).code, kEventControlClicked);
    EXPECT_EQ(slider.GetPosition(), 0);
    ArrowClicked(slider, 2);
    ArrowClicked(slider, 2);
    ArrowClicked(slider, 2);
    EXPECT_EQ(slider.GetPosition(), 2);
    ArrowClicked(slider, 1);
    EXPECT_EQ(slider.GetPosition(), 1);
}

TEST_F(SliderTest, WithArrowKeysTheCursorKeysStepThroughTheButtons)
{
    for (int32_t horizontal : {1, 0}) {
        SCOPED_TRACE(horizontal);
        Slider& slider = Make({.count = 5, .arrowKeys = 1, .horizontal = horizontal});
        // Right and left (39, 37) for a horizontal slider, down and up (40, 38) for a vertical
        // one. Two steps forward and one back end at 1.
        const int32_t forward = horizontal ? 39 : 40, back = horizontal ? 37 : 38;
        for (int32_t key : {forward, forward, back}) {
            Send(UIEvent::Make(kEventKeyDown, 0, key, 0, 0));
            Send(UIEvent::Make(kEventKeyUp, 0, key, 0, 0));
        }
        EXPECT_EQ(slider.GetPosition(), 1);
        // Takes this slider away, so that the keys of the next round cannot reach it.
        gptWindowManager->RemoveWindow(windows.back());
    }
}

TEST_F(SliderTest, Command106CallsTheCallbackForTheSamePositionAnd102DoesNot)
{
    Slider& slider = Make();
    slider.SendToSelf(kSliderSetChangeCallback, kSliderId, reinterpret_cast<intptr_t>(&NoteChange), 0, 0);
    gChanges = 0;
    EXPECT_EQ(slider.SendToSelf(kSliderSetPosition, kSliderId, 4, 0, 0), kEventPassOn);
    EXPECT_EQ(gChanges, 1);
    EXPECT_EQ(gLastChange, 4);
    slider.SendToSelf(kSliderSetPosition, kSliderId, 4, 0, 0);
    EXPECT_EQ(gChanges, 1);
    slider.SendToSelf(kSliderSetPositionAndNotify, kSliderId, 4, 0, 0);
    EXPECT_EQ(gChanges, 2);
    // With eleven positions, 11 is the first value out of range. This command ignores it, while
    // kSliderSetPosition below pulls 99 back to 10.
    slider.SendToSelf(kSliderSetPositionInRange, kSliderId, 11, 0, 0);
    EXPECT_EQ(slider.GetPosition(), 4) << "103 only below the count";
    slider.SendToSelf(kSliderSetPosition, kSliderId, 99, 0, 0);
    EXPECT_EQ(slider.GetPosition(), 10) << "clamped";
    // The position is left at 10 although no position is valid any more, so the arrows must not
    // step from it.
    slider.SendToSelf(kSliderSetCount, kSliderId, 0, 0, 0);
    UIEvent arrow = ArrowClicked(slider, 2);
    EXPECT_EQ(slider.GetPosition(), 10) << "with count 0 the arrows do nothing";
    (void)arrow;
}

TEST_F(SliderTest, RemovingTheWindowsControlsTakesTheArrowsOnce)
{
    Make();
    Make({.style = kStyleNoArrows});
    RecordingWindow& first = *static_cast<RecordingWindow*>(windows[0]);
    int32_t count = 0;
    for (Control* c = first.GetBottomControl(); c; c = c->above)
        ++count;
    // The slider and its two arrows, all of them controls of the window.
    EXPECT_EQ(count, 3);
    // The slider takes its arrows with it while the window is going through its controls, so the
    // window must not go on to remove them a second time.
    first.RemoveControls(kSliderId, 65520, nullptr);
    EXPECT_EQ(first.GetBottomControl(), nullptr) << "the arrows went with their slider";
    RecordingWindow& second = *static_cast<RecordingWindow*>(windows[1]);
    // The bottom control being the top one as well means that the slider is alone in its window.
    EXPECT_EQ(second.GetBottomControl(), second.GetTopControl()) << "no arrows";
}
