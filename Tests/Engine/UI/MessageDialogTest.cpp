// The message dialog run through its modal loop with queued input and its event hook: its rows
// and place, the buttons of a kind, the input line's text copied back (only into a buffer that is
// there), radio buttons, check boxes written back ticked or not, the list, pages, the close
// request and the time-out; the game folder's own dialog grown without gaps in its frame.
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Font.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Support/FileBytes.h"
#include "Support/ImageBagWriter.h"
#include "Support/RecordingDevice.h"
#include "Support/StartedWorld.h"
#include "Support/WindowLayoutWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The dialog's layout as the game folder's holds it, in small.
WindowLayoutFile DialogLayout()
{
    // Each control returned by Add is filled in before the next Add, so nothing depends on whether
    // earlier references survive another control being added. Keep that order when extending the
    // layout.
    WindowLayoutFile layout;
    layout.header.width = 0.535f;
    layout.header.height = 0.3f;
    layout.header.layer = 20;
    // Id 1005 is the text area. Its width of 0.353125 is the one the paging test passes to
    // CountLines, so the two numbers have to change together.
    LayoutControl& area = layout.Add(kControlImage, 1005, 0.09f, 0.0417f, 0.353125f, 0.1625f);
    area.record.style = 0x30;
    LayoutControl& frame = layout.Add(kControlImage, 1013, 0.09f, 0.2083f, 0.35f, 0.0333f);
    frame.record.group = 1004;
    // Two edit fields share one place. Which one a dialog uses depends on its kind: the tests get
    // 1014 back for kinds 5 and 9, and 1016 for kinds 11 and 13.
    for (uint16_t id : {uint16_t(1014), uint16_t(1016)}) {
        LayoutControl& field = layout.Add(kControlEditField, id, 0.095f, 0.2083f, 0.34f, 0.0333f);
        field.record.group = 1004;
        SEditFields& f = field.As<SEditFields>();
        f.editable = 1;
        f.keepText = 1;
        field.ownText = " ";
    }
    layout.Add(kControlImage, 1015, 0.09f, 0.1917f, 0.35f, 0.05f).record.group = 1004;
    // The three buttons are 0.12 wide with gaps of 0.0075: the first ends at 0.015 + 0.12 = 0.135
    // and the next begins at 0.1425. Ids run from left to right, so 1011 is the middle one and
    // 1012 the right one.
    const float xs[] = {0.015f, 0.1425f, 0.27f};
    for (int32_t i = 0; i < 3; ++i) {
        LayoutControl& button = layout.Add(kControlButton, uint16_t(1010 + i), xs[i], 0.2417f, 0.12f, 0.0417f);
        button.record.group = 1004;
        button.record.style = kStyleHitAnywhere;
        button.ownText = "B";
    }
    return layout;
}

// The request is given the address of one plain function, CallHook, while the tests want lambdas
// that capture their local variables. This global holds the lambda of the running test, and
// CallHook forwards to it.
std::function<int32_t(MessageDialog*, UIEvent&)> gHook;

int32_t CallHook(MessageDialog* dialog, UIEvent& event)
{
    // With no lambda set, each event passes on, and the dialog behaves as if it had no hook.
    return gHook ? gHook(dialog, event) : kEventPassOn;
}

class MessageDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingConfig config;
        config.caps = CapableCaps();
        system = std::make_unique<ScopedGraphicsSystem>(config);
        world = std::make_unique<StartedWorld>(1024, 768, false,
                                               LanguageEntries{{9, "OK"}, {10, "Cancel"}, {11, "yes"}, {12, "no"}});
        // The layout goes through its file bytes and the game folder, so the dialog reads it by
        // name as it would read the game's own file.
        const std::vector<uint8_t> bytes = DialogLayout().Bytes();
        world->folder.Write("data/2D/DefaultDialog.win", std::string(bytes.begin(), bytes.end()));
        for (const char* name : {"DefaultDialog.imb", "TrainBuyExtra.imb", "Setup_Vert_Scrollbar.imb"})
            world->folder.Write(std::string("data/2D/") + name, DialogPiecesBagText());
        // The files above were written after the world had started, so the pack system has to look
        // at the loose files again before a dialog asks for them.
        gptPackSystem->RescanLooseFiles();
        gHook = nullptr;
    }
    // The hooks capture variables of the test body by reference. Those are gone once the body has
    // returned, so the hook must not outlive it.
    void TearDown() override { gHook = nullptr; }
    // Only queues the press. The tests call this before ShowMessageDialog, whose loop then finds
    // the input waiting, so the order of the calls is the order of the typing.
    static void Key(int32_t key, int32_t character = 0)
    {
        gptInputManager->PushEvent(UIEvent::Make(kEventKeyDown, 0, key, character, 0));
    }
    static void KeyUp(int32_t key) { gptInputManager->PushEvent(UIEvent::Make(kEventKeyUp, 0, key, 0, 0)); }
    static void Type(const char* text)
    {
        // The key code is that of the capital letter while the character keeps its case: "d" is
        // sent as key 68 with character 100. The cast to uint8_t keeps toupper from being handed a
        // negative value.
        for (const char* c = text; *c; ++c)
            Key(std::toupper(uint8_t(*c)), uint8_t(*c));
    }
    // A hook that runs once on the dialog's first idle tick, then asks it to close.
    static void OnFirstIdle(std::function<void(MessageDialog*)> check)
    {
        // The check is copied into the hook because OnFirstIdle returns before the dialog opens.
        // The flag belongs to this one hook, so a second dialog in the same test needs another
        // call of OnFirstIdle.
        gHook = [check, done = false](MessageDialog* dialog, UIEvent& event) mutable {
            if (event.code == kEventIdle && !done) {
                // Set before the check runs, since the check sends events and commands to the
                // dialog and must not be started again if one of them leads back here.
                done = true;
                check(dialog);
                // A failed ASSERT inside the check leaves only the check itself. The close request
                // is still made, and the modal loop ends instead of running on.
                RequestDialogClose();
            }
            return int32_t(kEventPassOn);
        };
    }
    // Members are destroyed in reverse order of declaration, so the world goes before the graphics
    // system it was started on. Keep these two in this order.
    std::unique_ptr<ScopedGraphicsSystem> system;
    std::unique_ptr<StartedWorld> world;
};

} // namespace

TEST_F(MessageDialogTest, AnEmptyTextOfKind1IsOneRowWithTheSingleButtonThatEnterPresses)
{
    MessageDialogRequest request;
    request.kind = 1;
    request.eventHook = &CallHook;
    int32_t rows = 0;
    float y = 0.0f;
    // The starting values are the opposite of what is expected below, so a hook that was never
    // called fails the test.
    bool single = false, others = true;
    // Runs for each event the hook is given and overwrites the values, so what is compared at the
    // end is the state at the last one.
    gHook = [&](MessageDialog* dialog, UIEvent&) {
        rows = dialog->GetRows();
        y = dialog->header.y;
        single = dialog->FindControl(1011)->IsVisible();
        others = dialog->FindControl(1010)->IsVisible() || dialog->FindControl(1012)->IsVisible();
        return int32_t(kEventPassOn);
    };
    // Press and release are queued before the dialog opens, and no close request or time-out is
    // set. The answer 1011 can therefore come only from these two events.
    Key(13);
    KeyUp(13);
    EXPECT_EQ(ShowMessageDialog(request), 1011);
    EXPECT_EQ(rows, 1);
    EXPECT_NEAR(y, 0.0833333f, 1e-6f);
    EXPECT_TRUE(single);
    EXPECT_FALSE(others);
    EXPECT_FALSE(IsMessageDialogOpen());
}

TEST_F(MessageDialogTest, ALongTextGrowsToFourRowsAndAGivenYIsKeptOnScreen)
{
    std::string text;
    // Forty lines are more than the largest dialog can show at once, so both limits come into
    // play: the rows stop at four and the rest goes to further pages.
    for (int32_t i = 0; i < 40; ++i)
        text += "A line of the message\n";
    MessageDialogRequest request;
    request.text = text.c_str();
    request.kind = 2;
    request.eventHook = &CallHook;
    int32_t rows = 0, pages = 0, pageAfter = -1;
    float y = 0, height = 0;
    OnFirstIdle([&](MessageDialog* dialog) {
        rows = dialog->GetRows();
        y = dialog->header.y;
        height = dialog->header.height;
        pages = dialog->GetPageCount();
        dialog->Draw();
        // A press of control 1018 made by hand and given straight to the dialog, not through the
        // queue. It turns one page forward, from page 0 to page 1.
        UIEvent next = UIEvent::Make(kEventControlPressed, 1018, 0, 0, 0);
        EXPECT_EQ(dialog->HandleEvent(next), kEventConsumed);
        pageAfter = dialog->GetPage();
    });
    EXPECT_EQ(ShowMessageDialog(request), 1012) << "the close request answers as the negative button";
    EXPECT_EQ(rows, 4);
    EXPECT_FLOAT_EQ(y, 0.02f) << "0.0833333 - 3 x 0.06375 lies above the screen: kept at 0.02";
    // Each row beyond the first adds 0.1275 to the height, here 0.3 + 0.3825 = 0.6825, and would
    // move the dialog up by half of that, 0.06375.
    EXPECT_NEAR(height, 0.3f + 3 * 0.1275f, 1e-5f);
    Font* font = gptPackSystem->GetFont(3);
    // The expected page count is worked out from the font's real line height, so it holds for
    // other fonts too. If a line were 0.02 high, 0.545 / 0.02 gives 27 whole lines, less one is 26
    // a page, and 40 lines would need (40 + 25) / 26 = 2 pages. The lower limit of 1 keeps the
    // division below from dividing by zero.
    const int32_t perPage = std::max(int32_t((4 * 0.1275f + 0.035f) / font->GetLineHeight()) - 1, 1);
    const int32_t lines = font->CountLines(text.c_str(), 0.353125f);
    // GetFont and ReleaseResource are paired. The expectations come after the release, so a
    // failing one cannot skip it.
    gptPackSystem->ReleaseResource(font);
    EXPECT_EQ(pages, (lines + perPage - 1) / perPage);
    EXPECT_GT(pages, 1);
    EXPECT_EQ(pageAfter, 1);

    request.text = "";
    // Above the limit of 0.02, so this given place is moved down to it just as the computed one
    // was.
    request.y = 0.01f;
    // The first hook has already run its check and would not ask for a close again, so without a
    // new one this second dialog would be left waiting.
    OnFirstIdle([&](MessageDialog* dialog) { y = dialog->header.y; });
    ShowMessageDialog(request);
    EXPECT_FLOAT_EQ(y, 0.02f);
}

// An input line (kind 9) typed into and ended by Enter (the field's id) or by a quick click on OK,
// whose press and release come in together behind the keys the edit loop takes (OK's id).
TEST_F(MessageDialogTest, AnInputLineEndedWithEnterOrAQuickClickOnOkReturnsItsIdWithTheTextCopiedBack)
{
    struct Case {
        const char* name;
        bool click;
        int32_t expected;
    };
    const Case cases[] = {{"Enter", false, 1014}, {"a quick click on OK", true, 1011}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Thirty characters and the terminating zero, matching the inputLength of 30. The typed
        // "d" is expected behind the "abc" already there, so the field must start with the
        // buffer's text and the caret at its end.
        char buffer[31] = "abc";
        MessageDialogRequest request;
        request.kind = 9;
        request.input = buffer;
        request.inputLength = 30;
        Type("d");
        if (c.click) {
            UIEvent down = UIEvent::Make(kEventLeftDown, 0, 0, 0, 0);
            // The point has to lie on button 1011. If the dialog stands at y 0.0833, as the
            // one-row dialog above does, the button reaches from 0.0833 + 0.2417 = 0.325 to
            // 0.3667, and 0.345 is within it. Moving the button in DialogLayout means moving this
            // point.
            down.pointerX = 0.43f;
            down.pointerY = 0.345f;
            // Copied from the press so that the release happens at the same place.
            UIEvent up = down;
            up.code = kEventLeftUp;
            gptInputManager->PushEvent(down);
            gptInputManager->PushEvent(up);
        } else {
            Key(13, 13);
        }
        EXPECT_EQ(ShowMessageDialog(request), c.expected);
        EXPECT_STREQ(buffer, "abcd");
    }
}

TEST_F(MessageDialogTest, TheCloseRequestCopiesTheTextToo)
{
    char buffer[31] = "abc";
    MessageDialogRequest request;
    // inputLength keeps the request's default, which must leave room for the four characters
    // expected back.
    request.kind = 9;
    request.input = buffer;
    request.eventHook = &CallHook;
    Type("x");
    Key(13, 13);
    // The field's own 202 is held back, so the request closes the dialog.
    gHook = [done = false](MessageDialog*, UIEvent& event) mutable {
        // If this press reached the dialog, it would end with 1014 as in the Enter case above, and
        // the close request would not be what ends it.
        if (event.code == kEventControlPressed && event.id == 1014)
            return int32_t(kEventConsumed);
        if (event.code == kEventIdle && !done) {
            done = true;
            RequestDialogClose();
        }
        return int32_t(kEventPassOn);
    };
    // The answer is that of the negative button, and yet the text has been copied. A caller that
    // wants to drop the input on a cancel must check the answer itself and not rely on an
    // unchanged buffer.
    EXPECT_EQ(ShowMessageDialog(request), 1012);
    EXPECT_STREQ(buffer, "abcx");
}

TEST_F(MessageDialogTest, ABufferOfLengthOneGivesAFieldOfThreeAndOneCharacterBack)
{
    // Room for one character and the terminating zero. The field takes three of the four typed
    // characters, so the copy must be cut to inputLength: "x" and the zero fill the buffer, and
    // more would be written past its end.
    char buffer[2] = "";
    MessageDialogRequest request;
    request.kind = 5;
    request.input = buffer;
    request.inputLength = 1;
    Type("xyzw");
    Key(13, 13);
    EXPECT_EQ(ShowMessageDialog(request), 1014);
    EXPECT_STREQ(buffer, "x");
}

TEST_F(MessageDialogTest, InputKindsWithoutABufferCopyNothing)
{
    // These kinds all show an edit field, here with request.input left unset. The answer must be
    // the field's id as usual, with no attempt to copy the text.
    for (int32_t kind : {5, 9, 11, 13}) {
        SCOPED_TRACE(kind);
        MessageDialogRequest request;
        request.kind = kind;
        Type("q");
        Key(13, 13);
        EXPECT_EQ(ShowMessageDialog(request), kind == 5 || kind == 9 ? 1014 : 1016);
    }
}

TEST_F(MessageDialogTest, RadioButtonsGiveTheIndexOfTheOneCheckedAtTheEnd)
{
    const char* items[] = {"First", "Second", "Third"};
    // Not a valid index, so a dialog that fails to write its result is noticed.
    int32_t index = -1;
    MessageDialogRequest request;
    request.kind = 1;
    request.itemCount = 3;
    request.items = items;
    request.radioMode = 1;
    request.resultIndex = &index;
    request.eventHook = &CallHook;
    bool firstChecked = false;
    int32_t group = 0;
    OnFirstIdle([&](MessageDialog* dialog) {
        auto* first = static_cast<CheckBox*>(dialog->FindControl(1030));
        ASSERT_NE(first, nullptr);
        // The items get the ids 1030 + index, so three items end at 1032 and 1033 must not exist.
        ASSERT_NE(dialog->FindControl(1032), nullptr);
        EXPECT_EQ(dialog->FindControl(1033), nullptr);
        firstChecked = first->IsChecked();
        group = first->fields.radioGroup;
        // The first button starts out checked. Checking the third must leave it as the only one
        // checked in their common group 1008, and the result is 1032 - 1030 = 2.
        dialog->SendControl(kCheckBoxSetChecked, 1032, 1, 0, 0);
    });
    ShowMessageDialog(request);
    EXPECT_TRUE(firstChecked);
    EXPECT_EQ(group, 1008);
    EXPECT_EQ(index, 2);
}

TEST_F(MessageDialogTest, CheckBoxesWriteBothStatesBack)
{
    const char* items[] = {"One", "Two", "Three"};
    // The three items cover a box that is unticked (1 to 0), one left alone (1 to 1) and one that
    // is ticked (0 to 1). Writing back only the ticked ones would leave the first at 1.
    int32_t states[10] = {1, 1, 0};
    MessageDialogRequest request;
    request.kind = 1;
    request.itemCount = 3;
    request.items = items;
    request.checkMode = 1;
    request.checkStates = states;
    request.eventHook = &CallHook;
    OnFirstIdle([&](MessageDialog* dialog) {
        EXPECT_TRUE(static_cast<CheckBox*>(dialog->FindControl(1031))->IsChecked());
        dialog->SendControl(kCheckBoxSetChecked, 1030, 0, 0, 0);
        dialog->SendControl(kCheckBoxSetChecked, 1032, 1, 0, 0);
    });
    ShowMessageDialog(request);
    EXPECT_EQ(states[0], 0) << "unticked in the dialog: written back unticked";
    EXPECT_EQ(states[1], 1);
    EXPECT_EQ(states[2], 1);
}

TEST_F(MessageDialogTest, AListOfThirteenItemsHasEighteenRowsAndGivesTheSelectedRow)
{
    std::vector<std::string> texts;
    std::vector<const char*> items;
    for (int32_t i = 0; i < 13; ++i)
        texts.push_back("Item " + std::to_string(i));
    // A second loop on purpose: the pointers are taken only once all the texts are in place,
    // because a growing vector moves its strings and would leave earlier pointers dangling.
    for (const std::string& t : texts)
        items.push_back(t.c_str());
    int32_t index = -1;
    MessageDialogRequest request;
    request.kind = 2;
    request.itemCount = 13;
    request.items = items.data();
    request.resultIndex = &index;
    request.eventHook = &CallHook;
    OnFirstIdle([&](MessageDialog* dialog) {
        auto* list = static_cast<ListBox*>(dialog->FindControl(1007));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->fields.rows, 18);
        EXPECT_EQ(list->fields.trackFrame, 7);
        EXPECT_NEAR(list->record.height, 564.0f / 1200.0f, 1e-6f);
        EXPECT_EQ(list->GetItemCount(), 13);
        EXPECT_EQ(list->GetSelected(), 0);
        // Row 0 is selected at the start, so the answer 5 shows that the selection at the end
        // counts, not the first one.
        list->Select(5, 0, 0);
    });
    ShowMessageDialog(request);
    EXPECT_EQ(index, 5);
}

TEST_F(MessageDialogTest, TheDialogCountsAsAModalWindowWhileItRuns)
{
    // Static, so that the lambdas below can use them without capturing anything.
    static int32_t sLevel = 0, sDeepest = 0, sEnters = 0;
    // Statics keep their values when the test is repeated in the same process, so they are reset
    // for each run.
    sLevel = sDeepest = sEnters = 0;
    gpfnEnterModal = [] { ++sEnters; sDeepest = std::max(sDeepest, ++sLevel); };
    gpfnLeaveModal = [] { --sLevel; };
    int32_t levelInside = -1;
    OnFirstIdle([&](MessageDialog*) { levelInside = sLevel; });
    MessageDialogRequest request;
    request.kind = 1;
    request.eventHook = &CallHook;
    ShowMessageDialog(request);
    // Cleared before the expectations, so that dialogs in later tests do not call these counters.
    gpfnEnterModal = nullptr;
    gpfnLeaveModal = nullptr;
    EXPECT_EQ(levelInside, 1) << "the game is paused while the dialog runs";
    EXPECT_EQ(sEnters, 1);
    EXPECT_EQ(sLevel, 0) << "and runs again once it is closed";
}

TEST_F(MessageDialogTest, ATimeOutReturnsZero)
{
    MessageDialogRequest request;
    request.kind = 1;
    // No input, hook or close request here, so only the 300 ms can end the dialog. The 0 it then
    // answers is not the id of a button.
    request.timeOutMs = 300;
    EXPECT_EQ(ShowMessageDialog(request), 0);
}

TEST_F(MessageDialogTest, Kind4ClosesOnARightButtonRelease)
{
    MessageDialogRequest request;
    request.kind = 4;
    // The event carries id 0, and kind 4 answers with the id of the event that closed it. No
    // time-out is set, so this 0 cannot be mistaken for one.
    gptInputManager->PushEvent(UIEvent::Make(kEventRightUp, 0, 0, 0, 0));
    EXPECT_EQ(ShowMessageDialog(request), 0) << "the release's own id";
}

// The game folder's own dialog grown by two rows: the frame pieces cover it from top to foot, the
// buttons are drawn above the pieces added as it grew, and the layout hook's place is the text
// area's in the dialog, so a control added there lies on the text area.
TEST_F(MessageDialogTest, TheGameFoldersDialogGrowsWithoutGapsUnderItsButtonsAndHookedControls)
{
    for (const char* name : {"DefaultDialog.win", "DefaultDialog.imb", "DefaultDialog_A.tga", "SetupButtons.imb",
                             "SetupButtons_A.tga"}) {
        const std::string bytes = ReadFileBytes(std::string(VELMORA_GAME_DIR "/Data/2D/") + name);
        // Stops at once if a file could not be read, instead of going on with an empty layout or
        // picture.
        ASSERT_FALSE(bytes.empty()) << name;
        world->folder.Write(std::string("data/2D/") + name, bytes);
    }
    // SetUp's scan came before these files replaced the small ones, so the folder is scanned
    // again.
    gptPackSystem->RescanLooseFiles();

    MessageDialogRequest request;
    request.kind = 2;
    // Makes the dialog three rows high instead of one, which forces frame pieces to be added.
    request.extraHeight = 0.3f;
    request.eventHook = &CallHook;
    request.layoutHook = [](MessageDialog* dialog, float x, float y, float, float) {
        ImageTemplate marker;
        // An id used by no other control in this test, so the check can find the marker again with
        // FindControl.
        marker.base.record.id = 1099;
        marker.base.record.type = kControlImage;
        marker.base.record.x = x;
        marker.base.record.y = y;
        marker.base.record.width = marker.base.record.height = 0.01f;
        if (auto* control = CreateObject<ImageControl>(marker))
            dialog->AddControl(control);
    };
    OnFirstIdle([](MessageDialog* dialog) {
        ASSERT_EQ(dialog->GetRows(), 3);
        // The frame's rows as drawn, top down, and whether a button lies under a piece drawn later.
        std::vector<std::pair<float, float>> spans;
        bool buttonSeen = false, pieceOverButton = false;
        const Control* button = dialog->FindControl(1010);
        ASSERT_NE(button, nullptr);
        // Controls are drawn from the bottom one upward. Whatever comes after the button in this
        // walk is drawn over it.
        for (const Control* c = dialog->GetBottomControl(); c; c = c->above) {
            if (c == button)
                buttonSeen = true;
            // Frame pieces are recognised by their image bag. A control without a bag gives null,
            // which must be ruled out before the comparison.
            const char* bag = c->GetImageBagName();
            if (!bag || std::strcmp(bag, "DefaultDialog.imb") != 0)
                continue;
            spans.emplace_back(c->record.y, c->record.y + c->record.height);
            // Only the heights are compared, so a piece beside the button counts as well. Edges
            // that merely touch do not: a piece starting exactly where the button ends is no
            // overlap.
            if (buttonSeen && c->record.y < button->record.y + button->record.height &&
                button->record.y < c->record.y + c->record.height)
                pieceOverButton = true;
        }
        EXPECT_FALSE(pieceOverButton) << "a frame piece is drawn over the OK button";
        std::sort(spans.begin(), spans.end());
        // Starting at 0 means that the first piece must begin at the dialog's top. If no piece was
        // found at all, this stays 0 and the check of the foot below fails.
        float reached = 0.0f;
        for (const auto& [top, foot] : spans) {
            EXPECT_LE(top, reached + 1e-3f) << "a gap in the frame from " << reached << " to " << top;
            // The larger value is kept because a short piece may lie within a longer one: after
            // 0.1 to 0.25, a piece from 0.15 to 0.2 must not pull the reached height back to 0.2.
            reached = std::max(reached, foot);
        }
        EXPECT_GE(reached, dialog->header.height - 1e-3f) << "the frame ends above the dialog's foot";
        const Control* area = dialog->FindControl(1005);
        const Control* marker = dialog->FindControl(1099);
        ASSERT_NE(area, nullptr);
        ASSERT_NE(marker, nullptr);
        // Compared on the screen, because the hook's x and y are only right if the marker, once
        // added to the dialog, ends up at the text area's corner.
        EXPECT_FLOAT_EQ(marker->ScreenX(), area->ScreenX());
        EXPECT_FLOAT_EQ(marker->ScreenY(), area->ScreenY());
    });
    ShowMessageDialog(request);
}
