// Check boxes and radio buttons driven by presses and commands, their labels cut at the window's
// edge; text links added once by the link text drawing, highlighted under the pointer, their hot
// keys and click callbacks.
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/TextLink.h"
#include "UiFixture.h"

namespace {

// The three radio buttons share this group number. The test also asks for group 6, which no box
// here belongs to, and gets 0.
constexpr int32_t kGroup = 5;

// The window is 0.5 by 0.5. Radio buttons 31, 32 and 33 stand below one another at y 0, 0.1 and
// 0.2, each 0.05 high, and box 40 stands apart without being given a group.
WindowLayoutFile RadioLayout()
{
    WindowLayoutFile layout;
    layout.header.width = 0.5f;
    layout.header.height = 0.5f;
    for (int32_t i = 0; i < 3; ++i) {
        LayoutControl& box = layout.Add(kControlCheckBox, uint16_t(31 + i), 0.0f, 0.1f * float(i), 0.1f, 0.05f);
        box.record.style = kStyleHitAnywhere;
        SCheckBoxFields& fields = box.As<SCheckBoxFields>();
        fields.radioGroup = kGroup;
        fields.labelX = 0.05f;
        fields.labelWidth = 0.2f;
        fields.labelHeight = 0.05f;
        box.ownText = "Choice";
    }
    LayoutControl& plain = layout.Add(kControlCheckBox, 40, 0.3f, 0.3f, 0.1f, 0.05f);
    plain.record.style = kStyleHitAnywhere;
    SCheckBoxFields& fields = plain.As<SCheckBoxFields>();
    // The label starts at 0.3 + 0.05 = 0.35 and would run to 0.75 across and 0.6 down. Both lie
    // past the window's 0.5, so the label test finds it cut on both sides.
    fields.labelX = 0.05f;
    fields.labelY = 0.0f;
    fields.labelWidth = 0.4f;
    fields.labelHeight = 0.3f;
    plain.ownText = "Tick me";
    return layout;
}

class CheckBoxTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        window = &Add(RadioLayout());
    }
    // The cast is unchecked and the pointer is dereferenced at once, so the id must be one that
    // RadioLayout adds: 31, 32, 33 or 40.
    CheckBox& Box(int32_t id) { return *static_cast<CheckBox*>(window->FindControl(id)); }
    // SendEvent rewrites the event in place when a control takes it. Returning the event lets a
    // test read the resulting code, id, value and control.
    UIEvent Press(float x, float y)
    {
        UIEvent event = Pointer(kEventLeftDown, x, y);
        gptWindowManager->SendEvent(event);
        return event;
    }
    std::vector<int32_t> Checked()
    {
        std::vector<int32_t> ids;
        for (int32_t id : {31, 32, 33})
            if (Box(id).IsChecked())
                ids.push_back(id);
        return ids;
    }
    // The group travels in the id, and the checked button writes its own id into the value. The
    // value starts at 0, so 0 comes back when no button answers.
    int32_t AskGroup(int32_t group)
    {
        UIEvent ask = UIEvent::Make(kCheckBoxAskChecked, group, 0, 0, 0);
        window->DispatchEvent(ask);
        return int32_t(ask.value);
    }
    RecordingWindow* window = nullptr;
};

} // namespace

TEST_F(CheckBoxTest, RadioButtonsOfAGroupCheckOneAtATime)
{
    Box(31).SendToSelf(kCheckBoxSetChecked, 31, 1, 0, 0);
    EXPECT_EQ(Checked(), std::vector<int32_t>{31});
    // y 0.12 falls within button 32, which spans 0.1 to 0.15. Button 31 is checked at this point,
    // so the press must also uncheck it.
    UIEvent pressed = Press(0.05f, 0.12f);
    EXPECT_EQ(pressed.code, kEventControlPressed);
    EXPECT_EQ(pressed.id, 32);
    EXPECT_EQ(pressed.value, 1);
    EXPECT_EQ(pressed.control, &Box(32));
    EXPECT_EQ(Checked(), std::vector<int32_t>{32});
    EXPECT_EQ(AskGroup(kGroup), 32);

    UIEvent again = Press(0.05f, 0.12f);
    EXPECT_EQ(again.code, kEventLeftDown) << "a checked radio button ignores the press";
    EXPECT_EQ(Checked(), std::vector<int32_t>{32});

    // The command can uncheck a radio button although a press cannot, so a group may end up with
    // none checked.
    EXPECT_EQ(Box(32).SendToSelf(kCheckBoxSetChecked, 32, 0, 0, 0), kEventConsumed);
    EXPECT_TRUE(Checked().empty());
    EXPECT_EQ(AskGroup(kGroup), 0) << "with none checked nobody answers";
    EXPECT_EQ(AskGroup(6), 0);
}

TEST_F(CheckBoxTest, APlainBoxFlipsOnEachPressAndSaysItsStateInThePress)
{
    CheckBox& box = Box(40);
    // The point lies in box 40, which spans 0.3 to 0.4 across and 0.3 to 0.35 down. The event's
    // value is the state after the flip: 1, then 0 on the second press.
    EXPECT_EQ(Press(0.35f, 0.32f).value, 1);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(Press(0.35f, 0.32f).value, 0);
    EXPECT_FALSE(box.IsChecked());
    // The layout sets no sound, so the two numbers show that a plain box and a radio button are
    // given different ones.
    EXPECT_EQ(box.record.pressSound, 38);
    EXPECT_EQ(Box(31).record.pressSound, 36);
}

TEST_F(CheckBoxTest, TheLabelCommandsAndTheLabelCutAtTheWindowsEdges)
{
    CheckBox& box = Box(40);
    // The text goes as a pointer in an integer argument, so the cast is needed and nothing checks
    // its type.
    EXPECT_EQ(box.SendToSelf(kCheckBoxSetLabel, 40, reinterpret_cast<intptr_t>("Other"), 0, 0), kEventConsumed);
    EXPECT_STREQ(box.GetLabel(), "Other");
    EXPECT_EQ(box.SendToSelf(kCheckBoxSetEveryLabel, 40, reinterpret_cast<intptr_t>("Other"), 0, 0), kEventPassOn);
    float x, y, width, height;
    box.GetLabelBox(x, y, width, height);
    EXPECT_FLOAT_EQ(x, 0.35f);
    EXPECT_FLOAT_EQ(width, 0.15f) << "cut at the right edge 0.5";
    EXPECT_FLOAT_EQ(height, 0.2f) << "cut at the bottom edge 0.5";
}

namespace {

class TextLinkTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        WindowLayoutFile layout;
        layout.header.width = 1.0f;
        layout.header.height = 1.0f;
        window = &Add(layout);
        // giHighlightedLink is a global and outlives a window, so each test starts by resetting
        // it.
        ResetLinkHighlight();
    }
    void DrawLinks()
    {
        DrawLinkText(window, nullptr, "Link", 0.1f, 0.1f, 0.3f, 0.05f, 0, 0, kLinkWholeBox, "help", 70, 0, 0);
    }
    int32_t CountControls() const
    {
        int32_t n = 0;
        for (Control* c = window->GetBottomControl(); c; c = c->above)
            ++n;
        return n;
    }
    RecordingWindow* window = nullptr;
};

// The callback receives just the two link values and no context pointer, so it leaves them in
// globals for the test to read.
int32_t gClickFirst = 0, gClickSecond = 0;
void NoteClick(int32_t first, int32_t second)
{
    gClickFirst = first;
    gClickSecond = second;
}

} // namespace

TEST_F(TextLinkTest, DrawingEveryFrameAddsTheLinkOnceOverTheWholeBoxAndTheHoverHighlightsIt)
{
    DrawLinks();
    // The second call stands for the next frame. It passes the same id, 70, and must not add a
    // second control.
    DrawLinks();
    ASSERT_EQ(CountControls(), 1);
    auto* link = static_cast<TextLink*>(window->FindControl(70));
    ASSERT_NE(link, nullptr);
    EXPECT_FLOAT_EQ(link->record.width, 0.3f);
    EXPECT_FLOAT_EQ(link->record.height, 0.05f);
    EXPECT_STREQ(link->GetHelpText(), "help");

    // The link covers 0.1 to 0.4 across and 0.1 to 0.15 down, so this point is on it and (0.8,
    // 0.8) is off it.
    UIEvent over = Pointer(kEventPointerMoved, 0.2f, 0.12f);
    gptWindowManager->SendEvent(over);
    EXPECT_EQ(giHighlightedLink, 70);
    EXPECT_NE(link->GetHoverStart(), 0);
    UIEvent away = Pointer(kEventPointerMoved, 0.8f, 0.8f);
    gptWindowManager->SendEvent(away);
    EXPECT_EQ(giHighlightedLink, -1);
    EXPECT_EQ(link->GetHoverStart(), 0);
}

TEST_F(TextLinkTest, APressCallsTheClickCallbackWithTheLinkValuesAndGives202)
{
    TextLinkTemplate source;
    source.base.record.id = 71;
    source.base.record.type = kControlTextLink;
    source.base.record.x = 0.5f;
    source.base.record.y = 0.5f;
    source.base.record.width = 0.1f;
    source.base.record.height = 0.1f;
    source.fields.firstValue = 3;
    source.fields.secondValue = 4;
    // The key sits in the third slot while the first two are left as they were, so the search must
    // go beyond the first slot.
    source.fields.hotKeys[2] = 'L';
    auto* link = CreateObject<TextLink>(source);
    window->AddControl(link);
    link->SendToSelf(kLinkSetClickCallback, 71, reinterpret_cast<intptr_t>(&NoteClick), 0, 0);

    UIEvent press = Pointer(kEventLeftDown, 0.55f, 0.55f);
    gptWindowManager->SendEvent(press);
    EXPECT_EQ(press.code, kEventControlPressed);
    EXPECT_EQ(press.id, 71);
    EXPECT_EQ(gClickFirst, 3);
    EXPECT_EQ(gClickSecond, 4);

    UIEvent key = UIEvent::Make(kEventKeyDown, 0, 'L', 0, 0);
    gptWindowManager->SendEvent(key);
    EXPECT_EQ(key.code, kEventControlPressed);
    EXPECT_EQ(key.id, 71);
    // Ctrl alone makes the difference: the same key with that flag leaves the event a plain key
    // press.
    UIEvent ctrlKey = UIEvent::Make(kEventKeyDown, 0, 'L', 0, 0);
    ctrlKey.flags = kFlagCtrl;
    gptWindowManager->SendEvent(ctrlKey);
    EXPECT_EQ(ctrlKey.code, kEventKeyDown);
}
