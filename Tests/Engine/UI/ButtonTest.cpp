// Buttons and image controls: the press loop, toggles, hot keys, the button commands, image
// control hot keys and frames, and the memory bitmap's size.
#include "Engine/Render/Texture.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ImageControl.h"
#include "UiFixture.h"

namespace {

constexpr int32_t kKeyA = 'A';

// A layout with one button, id 10, reaching from 0.4 to 0.6 across and from 0.4 to 0.5 down. The
// tests click at (0.5, 0.45), its middle, and use (0.9, 0.9) as a point off it.
WindowLayoutFile OneButton(uint8_t toggle, uint8_t stayDown)
{
    WindowLayoutFile layout;
    LayoutControl& b = layout.Add(kControlButton, 10, 0.4f, 0.4f, 0.2f, 0.1f);
    b.record.style = kStyleHitAnywhere;
    SButtonFields& fields = b.As<SButtonFields>();
    fields.toggle = toggle;
    fields.stayDown = stayDown;
    // The second slot is used on purpose of the hot key test: slot 0 stays free, and an added key
    // must land there.
    fields.hotKeys[1] = kKeyA;
    b.ownText = "Go";
    return layout;
}

class ButtonTest : public UiFixture {
protected:
    Button& Make(uint8_t toggle = 0, uint8_t stayDown = 0)
    {
        RecordingWindow& window = Add(OneButton(toggle, stayDown), 10);
        return *static_cast<Button*>(window.FindControl(10));
    }
    // Takes a copy and returns it as the handlers left it; controls answer by rewriting the
    // event's code, id and value.
    UIEvent Send(UIEvent event)
    {
        gptWindowManager->SendEvent(event);
        return event;
    }
    // A click with the mouse on the button: press (with its release queued) then release.
    UIEvent Click(Button& button)
    {
        (void)button;
        UIEvent press = Pointer(kEventLeftDown, 0.5f, 0.45f);
        Send(press);
        // The click shows on the release, so this event is returned and the outcome of the press
        // is dropped.
        return Send(Pointer(kEventLeftUp, 0.5f, 0.45f));
    }
    static UIEvent Key(int32_t code, int32_t key, uint32_t flags = 0)
    {
        UIEvent event = UIEvent::Make(code, 0, key, 0, 0);
        event.flags = flags;
        return event;
    }
};

} // namespace

TEST_F(ButtonTest, ThePressLoopFollowsThePointerOffAndBackAndTheReleaseClicks)
{
    Button& button = Make();
    // HandleEvent does not return until the button is released: it pulls events from the input
    // queue itself. The moves and the release must therefore be queued before the press is handed
    // over.
    gptInputManager->PushEvent(Pointer(kEventPointerMoved, 0.9f, 0.9f));
    gptInputManager->PushEvent(Pointer(kEventPointerMoved, 0.5f, 0.45f));
    gptInputManager->PushEvent(Pointer(kEventLeftUp, 0.5f, 0.45f));
    UIEvent press = Pointer(kEventLeftDown, 0.5f, 0.45f);
    EXPECT_EQ(button.HandleEvent(press), kEventPassOn);
    // The press event is rewritten in place, so the caller sees one click instead of a press
    // followed by a release.
    EXPECT_EQ(press.code, kEventControlClicked);
    EXPECT_EQ(press.id, 10);
    EXPECT_EQ(press.value, 10);
    EXPECT_EQ(press.control, &button);
    EXPECT_FALSE(button.GetState() & (kStatePressed | kStateDown));
    // Input is suspended while the button runs its own loop and must be released at the end, or
    // later events would be held up.
    EXPECT_FALSE(gptInputManager->IsSuspended());
}

TEST_F(ButtonTest, AReleaseOffThePlainButtonIsConsumedWithoutAClick)
{
    Button& button = Make();
    gptInputManager->PushEvent(Pointer(kEventPointerMoved, 0.9f, 0.9f));
    gptInputManager->PushEvent(Pointer(kEventLeftUp, 0.9f, 0.9f));
    UIEvent press = Pointer(kEventLeftDown, 0.5f, 0.45f);
    EXPECT_EQ(button.HandleEvent(press), kEventConsumed);
    // The event comes back as the release that ended the loop, and being consumed it reaches
    // nobody else as a press.
    EXPECT_EQ(press.code, kEventLeftUp);
    EXPECT_FALSE(button.GetState() & kStateDown) << "raised when the pointer left it";
}

TEST_F(ButtonTest, AToggleStaysDownAfterItsFirstClickAndStayDownNeverRaises)
{
    for (const uint8_t stayDown : {uint8_t(0), uint8_t(1)}) {
        Button& button = Make(1, stayDown);
        const UIEvent first = Click(button);
        EXPECT_EQ(first.code, kEventControlClicked);
        EXPECT_TRUE(button.GetState() & kStateDown);
        const UIEvent second = Click(button);
        EXPECT_EQ(second.code, kEventControlClicked);
        // After two clicks a plain toggle is up again, while one with stayDown is still down. Both
        // clicks are reported in either case, so the window is told even when the state does not
        // change.
        EXPECT_EQ(bool(button.GetState() & kStateDown), stayDown == 1) << int(stayDown);
        button.GetWindow()->SendControl(kCommandClearState, 10, kStateDown, 0, 0);
        EXPECT_FALSE(button.GetState() & kStateDown) << "a window raises it";
        // The next round makes a window and a button with the same ids, so this one has to go
        // first.
        gptWindowManager->RemoveWindow(button.GetWindow());
    }
}

TEST_F(ButtonTest, HotKeysPressAndClickWithoutTheMouseButNotWithCtrl)
{
    Button& button = Make();
    // A key is split over two events: the key going down becomes a press and the key coming up a
    // click. No loop runs, so nothing has to be queued.
    UIEvent down = Key(kEventKeyDown, kKeyA);
    EXPECT_EQ(button.HandleEvent(down), kEventPassOn);
    EXPECT_EQ(down.code, kEventControlPressed);
    EXPECT_EQ(down.id, 10);
    UIEvent up = Key(kEventKeyUp, kKeyA);
    button.HandleEvent(up);
    EXPECT_EQ(up.code, kEventControlClicked);
    UIEvent ctrl = Key(kEventKeyDown, kKeyA, kFlagCtrl);
    button.HandleEvent(ctrl);
    // With Ctrl held the button leaves the event as it was, so another handler can still use the
    // key.
    EXPECT_EQ(ctrl.code, kEventKeyDown);
    UIEvent other = Key(kEventKeyDown, 'B');
    button.HandleEvent(other);
    EXPECT_EQ(other.code, kEventKeyDown);
    // Command 141 fills the first free slot.
    button.GetWindow()->SendControl(kButtonAddHotKey, 10, 'B', 0, 0);
    EXPECT_EQ(+button.GetFields().hotKeys[0], 'B');
    // The event was left unchanged by the first attempt, so the same one can be sent again now
    // that 'B' is known.
    button.HandleEvent(other);
    EXPECT_EQ(other.code, kEventControlPressed);
}

TEST_F(ButtonTest, CaptionAndFrameCommands)
{
    Button& button = Make();
    Window& window = *button.GetWindow();
    EXPECT_STREQ(button.GetCaption(), "Go");
    const char* text = "Stop";
    // The text travels as an integer argument. The button keeps its own copy, so the caller may
    // free or change the string after the call.
    EXPECT_EQ(window.SendControl(kButtonSetCaption, 10, reinterpret_cast<intptr_t>(text), 0, 0), kEventConsumed);
    EXPECT_STREQ(button.GetCaption(), "Stop");
    EXPECT_NE(button.GetCaption(), text) << "a copy";
    // A null text removes the caption. This command is passed on rather than consumed, so it does
    // not stop at the first control with the id.
    EXPECT_EQ(window.SendControl(kButtonSetEveryCaption, 10, 0, 0, 0), kEventPassOn);
    EXPECT_EQ(button.GetCaption(), nullptr);
    window.SendControl(kButtonSetUpFrame, 10, 4, 0, 0);
    window.SendControl(kButtonSetDownFrame, 10, 5, 0, 0);
    EXPECT_EQ(+button.GetFields().upFrame, 4);
    EXPECT_EQ(+button.GetFields().downFrame, 5);
}

TEST_F(ButtonTest, ATemplateButtonGetsItsDownShiftsAndTheCaptionBoxShiftsWhileDown)
{
    ButtonTemplate t;
    t.base.record.id = 20;
    t.base.record.type = kControlButton;
    t.base.record.x = 0.1f;
    t.base.record.y = 0.1f;
    t.base.record.width = 0.2f;
    t.base.record.height = 0.1f;
    // The caption offsets apply on both sides: the box starts at 0.1 + 0.01 = 0.11 and is 0.2 - 2
    // × 0.01 = 0.18 wide and 0.1 - 2 × 0.02 = 0.06 high.
    t.fields.captionX = 0.01f;
    t.fields.captionY = 0.02f;
    t.caption = "Made";
    auto* button = CreateObject<Button>(t);
    RecordingWindow& window = Add(WindowLayoutFile(), 10);
    window.AddControl(button);
    EXPECT_STREQ(button->GetCaption(), "Made");
    float x, y, w, h;
    button->GetCaptionBox(x, y, w, h);
    EXPECT_FLOAT_EQ(x, 0.11f);
    EXPECT_FLOAT_EQ(w, 0.18f);
    EXPECT_FLOAT_EQ(h, 0.06f);
    button->SetState(kStateDown);
    button->GetCaptionBox(x, y, w, h);
    // While the button is down its caption moves by 0.002 each way: 0.11 to 0.112 across and 0.12
    // to 0.122 down. The template sets no shift, so these are the values the button fills in.
    EXPECT_FLOAT_EQ(x, 0.112f);
    EXPECT_FLOAT_EQ(y, 0.122f);
}

TEST_F(ButtonTest, AnImageControlsHotKeyPressesItAndCommandsSetItsLook)
{
    WindowLayoutFile layout;
    LayoutControl& image = layout.Add(kControlImage, 30, 0.0f, 0.0f, 0.1f, 0.1f);
    // A key in the third slot with the first two empty: the search must not end at the first free
    // slot.
    image.As<SImageFields>().hotKeys[2] = kKeyA;
    RecordingWindow& window = Add(layout, 10);
    auto& control = *static_cast<ImageControl*>(window.FindControl(30));
    UIEvent down = Key(kEventKeyDown, kKeyA);
    EXPECT_EQ(control.HandleEvent(down), kEventPassOn);
    EXPECT_EQ(down.code, kEventControlPressed);
    EXPECT_EQ(down.id, 30);
    UIEvent ctrl = Key(kEventKeyDown, kKeyA, kFlagCtrl);
    control.HandleEvent(ctrl);
    EXPECT_EQ(ctrl.code, kEventKeyDown);
    EXPECT_EQ(window.SendControl(kImageSetFrame, 30, 7, 0, 0), kEventPassOn)
        << "image commands reach every control of the id";
    EXPECT_EQ(+control.GetFields().frame, 7);
    // The colour's top bit is set, so it passes through the signed argument as a negative number;
    // the field holds the same 32 bits again.
    window.SendControl(kImageSetPanelColour, 30, int32_t(0xFF00FF00u), 0, 0);
    EXPECT_EQ(+control.GetFields().panelColour, 0xFF00FF00u);
}

TEST_F(ButtonTest, TheMemoryBitmapTakesTheSizeOfEachCall)
{
    ImageTemplate t;
    t.base.record.id = 40;
    t.base.record.type = kControlImage;
    auto* control = CreateObject<ImageControl>(t);
    RecordingWindow& window = Add(WindowLayoutFile(), 10);
    window.AddControl(control);
    const std::vector<uint32_t> small(4 * 4, 0xFF112233u);
    control->SetBitmap(small.data(), 4, 4);
    EXPECT_EQ(+control->GetFields().panelKind, 8);
    ASSERT_NE(control->GetBitmapTexture(), nullptr);
    // A larger later call is copied whole into a bitmap of its own size, not into the first one's.
    std::vector<uint32_t> large(16 * 8, 0xFF445566u);
    // Marks the last of the 128 pixels. The first bitmap held only 16, so this pixel can be right
    // only if the new one has the full size.
    large.back() = 0xFFABCDEFu;
    control->SetBitmap(large.data(), 16, 8);
    EXPECT_EQ(control->GetBitmapWidth(), 16);
    EXPECT_EQ(control->GetBitmapHeight(), 8);
    int32_t w = 0, h = 0;
    const uint32_t* pixels = control->GetBitmapTexture()->GetPixels32(w, h, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    EXPECT_EQ(pixels[16 * 8 - 1], 0xFFABCDEFu);
    // A call of the same size reuses the bitmap.
    const Texture* before = control->GetBitmapTexture();
    large.back() = 0xFF000001u;
    control->SetBitmap(large.data(), 16, 8);
    // The same texture stays in use and only its pixels are replaced, so a pointer to it remains
    // valid across calls of one size. The check below proves that the new pixels did arrive.
    EXPECT_EQ(control->GetBitmapTexture(), before);
    EXPECT_EQ(control->GetBitmapTexture()->GetPixels32(w, h, 0)[16 * 8 - 1], 0xFF000001u);
    control->SetBitmap(nullptr, 0, 0);
    EXPECT_EQ(control->GetBitmapWidth(), 16) << "nothing to copy changes nothing";
}
