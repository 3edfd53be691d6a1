// The edit field's edit loop driven through queued events: typing up to the maximum length,
// Escape, presses on and off the field, dialogs, the time-out, file names, tokens, the clipboard,
// the lobby launch, and its commands.
#include "Engine/Core/ClipboardText.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/UI/EditField.h"
#include "Platform/Os/Os.h"
#include "Platform/Window/Window.h"
#include "Support/HeadlessDrivers.h"
#include "UiFixture.h"

#include <cctype>
#include <cstring>

namespace {

// The field covers 0.1 to 0.5 across and 0.1 to 0.2 down. The button covers 0.6 to 0.8 and 0.6 to
// 0.7, so a press at (0.7, 0.65) lands on the button and clear of the field.
constexpr int32_t kFieldId = 20;
constexpr int32_t kOtherId = 21;

// A window counts as a modal dialog here through two things: this override and the modal flag that
// MakeInModalDialog sets.
class DialogWindow : public RecordingWindow {
public:
    int32_t IsDialog() override { return 1; }
};

// The defaults give a plain field that holds "abc". Tests name just the members they change, and
// these must be named in the order of declaration.
struct FieldSetup {
    int32_t maxLength = 10;
    // With 1 the edit goes on from the existing text; with 0 it starts from an empty field, though
    // Escape still brings the old text back.
    int32_t keepText = 1;
    int32_t fileNameMode = 0;
    uint32_t style = 0;
    std::string text = "abc";
};

WindowLayoutFile FieldLayout(const FieldSetup& setup)
{
    WindowLayoutFile layout;
    LayoutControl& field = layout.Add(kControlEditField, kFieldId, 0.1f, 0.1f, 0.4f, 0.1f);
    field.record.style = setup.style | kStyleHitAnywhere;
    SEditFields& fields = field.As<SEditFields>();
    // Without this flag Focus returns 0 at once and no edit loop runs.
    fields.editable = 1;
    fields.keepText = setup.keepText;
    fields.maxLength = setup.maxLength;
    fields.fileNameMode = setup.fileNameMode;
    field.ownText = setup.text;
    LayoutControl& other = layout.Add(kControlButton, kOtherId, 0.6f, 0.6f, 0.2f, 0.1f);
    other.record.style = kStyleHitAnywhere;
    return layout;
}

// strncpy fills the rest of the copied range with zeros, so the token ends in a zero when the
// buffer has at least 8 bytes: 6 characters and a zero within size - 1.
void TokenCallbackForTests(int32_t, char* buffer, int32_t size)
{
    std::strncpy(buffer, "[Name]", size_t(size) - 1);
}

class EditFieldTest : public UiFixture {
protected:
    // The field in a modal dialog window of its own (null when the layout is not read).
    EditField* MakeInModalDialog()
    {
        auto* dialog = CreateObject<DialogWindow>();
        // The layout is turned into bytes and read back because ReadLayout takes the file form and
        // not the structure.
        const std::vector<uint8_t> bytes = FieldLayout({}).Bytes();
        if (!dialog->ReadLayout(bytes.data(), int32_t(bytes.size()), 0, 0, "Dialog.win"))
            return nullptr;
        windows.push_back(dialog);
        gptWindowManager->AddWindow(dialog, 1);
        dialog->modal = 1;
        return static_cast<EditField*>(dialog->FindControl(kFieldId));
    }
    EditField& Make(const FieldSetup& setup = {})
    {
        RecordingWindow& window = Add(FieldLayout(setup));
        auto* field = static_cast<EditField*>(window.FindControl(kFieldId));
        // This is EXPECT_NE because ASSERT_NE returns without a value, which does not compile in a
        // function that returns a reference.
        EXPECT_NE(field, nullptr);
        return *field;
    }
    // A key press carries a key code and a character separately. Several cases pass 0 for one of
    // them to show which of the two the field goes by.
    static void Key(int32_t key, int32_t character = 0, uint32_t flags = 0)
    {
        UIEvent event = UIEvent::Make(kEventKeyDown, 0, key, character, 0);
        event.flags = flags;
        gptInputManager->PushEvent(event);
    }
    static void Type(const char* text)
    {
        // The key code of a letter is its capital, while the character keeps its case. The cast to
        // uint8_t matters, as toupper is undefined for negative values other than EOF.
        for (const char* c = text; *c; ++c)
            Key(std::toupper(uint8_t(*c)), uint8_t(*c));
    }
    static void Enter() { Key(13, 13); }
    // The codes left in the queue after the loop, in order.
    static std::vector<int32_t> Drain()
    {
        // PopEvent returns kEventIdle once the queue is empty, which ends the loop. An idle event
        // that was itself queued would end it early too. Draining also keeps leftover events out
        // of the next edit.
        std::vector<int32_t> codes;
        for (UIEvent event = gptInputManager->PopEvent(); event.code != kEventIdle; event = gptInputManager->PopEvent())
            codes.push_back(event.code);
        return codes;
    }
};

} // namespace

TEST_F(EditFieldTest, TypingStopsAtTheMaximumLengthAndBackspaceAtTheStartDoesNothing)
{
    EditField& field = Make({.maxLength = 10, .keepText = 0});
    Key(8, 8);
    Type("abcdefghijklm");
    Enter();
    // Focus does not return until the edit is over, so the events that drive it are queued first,
    // with something among them that ends it. Of the 13 letters k, l and m are dropped.
    field.Focus(0);
    EXPECT_STREQ(field.GetText(), "abcdefghij");
    EXPECT_FALSE(field.IsEditing());
    EXPECT_FALSE(gptInputManager->IsSuspended());
    EXPECT_TRUE(gptWindowManager->IsKeyboardFree());
    // The keys and the Enter are used up by the loop. What remains is the pressed event that the
    // field itself posts when the edit ends.
    EXPECT_EQ(Drain(), std::vector<int32_t>{kEventControlPressed});
}

TEST_F(EditFieldTest, EditingKeys)
{
    struct Case {
        const char* name;
        FieldSetup setup;
        int32_t caret;
        std::vector<std::array<int32_t, 3>> keys; // key, character, flags
        const char* expected;
    };
    // Key 46 is Delete, and 46 is also the character code of the full stop, so file-name mode must
    // tell them apart by the key. In "bc." the full stop arrives with key 0xBE and is typed, then
    // Home and Delete remove the a. With key 46 the field deletes even if the character is a full
    // stop.
    const Case cases[] = {
        {"caret at the end", {}, kCaretAtEnd, {{'D', 'd', 0}}, "abcd"},
        {"caret one in", {}, 1, {{'X', 'x', 0}}, "axbc"},
        {"home, delete", {}, kCaretAtEnd, {{36, 0, 0}, {46, 0, 0}}, "bc"},
        {"left, backspace", {}, kCaretAtEnd, {{37, 0, 0}, {8, 8, 0}}, "ac"},
        {"end after home", {}, kCaretAtEnd, {{36, 0, 0}, {35, 0, 0}, {'Z', 'z', 0}}, "abcz"},
        {"refused characters", {}, kCaretAtEnd, {{0, '{', 0}, {0, '|', 0}, {0, ']', 0}}, "abc"},
        {"tab is a line feed", {}, kCaretAtEnd, {{9, 9, 0}}, "abc\n"},
        {"tab within the maximum length", {.maxLength = 3}, kCaretAtEnd, {{9, 9, 0}}, "abc"},
        {"tab ends the edit", {.style = kStyleTabEndsEdit}, kCaretAtEnd, {{9, 9, 0}, {'Q', 'q', 0}}, "abc"},
        {"file-name mode", {.keepText = 0, .fileNameMode = 1}, 0,
         {{'A', 'a', 0}, {0, '/', 0}, {'B', 'b', 0}, {0, '\\', 0}, {0, ':', 0}, {0, '*', 0}, {'C', 'c', 0}}, "abc"},
        {"file-name mode takes a full stop", {.keepText = 0, .fileNameMode = 1}, 0,
         {{'A', 'a', 0}, {0xBE, '.', 0}, {'B', 'b', 0}}, "a.b"},
        {"file-name mode deletes with Delete", {.fileNameMode = 1}, kCaretAtEnd,
         {{0xBE, '.', 0}, {36, 0, 0}, {46, 0, 0}}, "bc."},
        {"Delete with a full stop's character still deletes", {.fileNameMode = 1}, kCaretAtEnd,
         {{36, 0, 0}, {46, '.', 0}}, "bc"},
        {"escape restores", {}, kCaretAtEnd, {{'D', 'd', 0}, {27, 27, 0}, {'E', 'e', 0}}, "abc"},
        {"escape restores the emptied text", {.keepText = 0}, 0, {{'D', 'd', 0}, {27, 27, 0}}, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditField& field = Make(c.setup);
        for (const auto& k : c.keys)
            Key(k[0], k[1], uint32_t(k[2]));
        Enter();
        // The caret argument is a position in the text: 1 puts the x of "axbc" after the a.
        // kCaretAtEnd starts behind the last character.
        field.Focus(c.caret);
        EXPECT_STREQ(field.GetText(), c.expected);
        // Some cases end before their last keys. After Tab or Escape ends the edit, the Q or E and
        // the Enter are still queued and would be typed into the next field.
        Drain();
    }
}

TEST_F(EditFieldTest, APressOnAnotherControlEndsTheEditBetweenTwoOfTheFieldsPressedEvents)
{
    EditField& field = Make();
    Type("d");
    gptInputManager->PushEvent(Pointer(kEventLeftDown, 0.7f, 0.65f));
    const int32_t before = GetTickMs();
    field.Focus(kCaretAtEnd);
    EXPECT_STREQ(field.GetText(), "abcd");
    EXPECT_GE(giLastEditEndMs, before);
    // No Enter is queued: the press on the button ends the edit. It is put back in the queue so
    // that the button can still receive it.
    EXPECT_EQ(Drain(), (std::vector<int32_t>{kEventControlPressed, kEventLeftDown, kEventControlPressed}));
}

TEST_F(EditFieldTest, InAModalDialogAPressElsewhereEndsTheEditWithoutTheFirstPressedEvent)
{
    EditField* field = MakeInModalDialog();
    ASSERT_NE(field, nullptr);
    gptInputManager->PushEvent(Pointer(kEventLeftDown, 0.7f, 0.65f));
    field->Focus(kCaretAtEnd);
    EXPECT_EQ(Drain(), (std::vector<int32_t>{kEventLeftDown, kEventControlPressed}));
}

// A quick click queues its press and release together: the press that ends the edit must come
// back ahead of the release, or the button under it waits for a release that already went by.
TEST_F(EditFieldTest, APressThatEndsTheEditGoesBackAheadOfItsRelease)
{
    struct Case {
        const char* name;
        bool inModalDialog;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"in a window", false, {kEventControlPressed, kEventLeftDown, kEventControlPressed, kEventLeftUp}},
        {"in a modal dialog", true, {kEventLeftDown, kEventControlPressed, kEventLeftUp}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both branches give a field with the same text and place, so the expected lists differ
        // only by the first pressed event, which the modal dialog leaves out.
        EditField* field = c.inModalDialog ? MakeInModalDialog() : &Make();
        ASSERT_NE(field, nullptr);
        gptInputManager->PushEvent(Pointer(kEventLeftDown, 0.7f, 0.65f));
        gptInputManager->PushEvent(Pointer(kEventLeftUp, 0.7f, 0.65f));
        field->Focus(kCaretAtEnd);
        EXPECT_EQ(Drain(), c.expected);
    }
}

TEST_F(EditFieldTest, APressOnTheFieldMovesTheCaretAndAQuitEndsTheEdit)
{
    EditField& field = Make();
    // The point is inside the field, so the edit goes on. Focus(0) puts the caret at the start,
    // and without this press the x would give "xabc".
    gptInputManager->PushEvent(Pointer(kEventLeftDown, 0.2f, 0.15f));
    Type("x");
    gptInputManager->PushEvent(UIEvent::Make(kEventQuit, 0, 0, 0, 0));
    field.Focus(0);
    EXPECT_STREQ(field.GetText(), "abcx") << "without a font the caret goes to the end";
    // The quit event ends the edit but is not swallowed. It goes back into the queue for the
    // program's own loop, ahead of the field's pressed event.
    EXPECT_EQ(Drain(), (std::vector<int32_t>{kEventQuit, kEventControlPressed}));
}

TEST_F(EditFieldTest, WithTheTimeOutStyleTheEditEndsByItself)
{
    // The program's clock moves on 50 ms with every main-loop iteration the edit loop runs.
    static uint32_t sNow;
    // The clock and the frame function are plain function pointers, so their lambdas cannot
    // capture; static variables are how they share the time and the count. Both are set again
    // below because statics keep their values between runs.
    static int32_t sFrames;
    sNow = OsTickCount();
    sFrames = 0;
    OsSetTickSource([] { return sNow; });
    EditField& field = Make({.style = kStyleEditTimeOut});
    // At 50 ms a frame, 80 frames make exactly 4000 ms, which is not yet more than 4 s; the next
    // frame makes 4050. The emergency exit comes at 200 frames, or 10 s.
    gpfnAppFrame = [] {
        ++sFrames;
        sNow += 50;
        // An edit that never times out is ended after 10 s, so that the test fails rather than hangs.
        if (sFrames == 200)
            gptInputManager->PushEvent(UIEvent::Make(kEventQuit, 0, 0, 0, 0));
        return int32_t(1);
    };
    const int32_t start = GetTickMs();
    field.Focus(kCaretAtEnd);
    const int32_t elapsed = GetTickMs() - start;
    gpfnAppFrame = nullptr;
    // Both hooks are global and must be taken out again, or later tests would run on a clock that
    // no longer moves.
    OsSetTickSource(nullptr);
    EXPECT_GT(elapsed, 4000);
    EXPECT_LE(elapsed, 4100) << "the edit ends at its first look after the 4 s";
    EXPECT_GT(sFrames, 0) << "the main loop ran while editing";
    EXPECT_STREQ(field.GetText(), "abc");
}

TEST_F(EditFieldTest, TokensAreInsertedByTheCallbackAndDeletedWhole)
{
    // The language is a global too, so it is saved here and put back at the end.
    const int32_t language = giInterfaceLanguage;
    giInterfaceLanguage = kLanguageEnglish;
    EditField& field = Make({.maxLength = 40, .style = kStyleTokenMode});
    field.SendToSelf(kEditSetInsertCallback, kFieldId, reinterpret_cast<intptr_t>(&TokenCallbackForTests), 0, 0);
    // The [ key calls the callback, giving "abc[Name]", and the z follows. Left steps over z, then
    // over the token as one unit, then over c; Right returns to just before the token, and Delete
    // removes all six characters, leaving "abcz".
    Key(219, '[');
    Type("z");
    Key(37);    // over z
    Key(37);    // over the whole token
    Key(37);    // over c
    Key(39);    // back over c
    Key(46);    // delete the token at the caret
    Enter();
    field.Focus(kCaretAtEnd);
    EXPECT_STREQ(field.GetText(), "abcz");
    Drain();

    Key(219, '[');
    Key(8, 8);
    Enter();
    field.Focus(kCaretAtEnd);
    EXPECT_STREQ(field.GetText(), "abcz") << "Backspace after the token removes it whole";
    Drain();

    giInterfaceLanguage = kLanguageGerman;
    // Insert is pressed here without any [ character, and still the callback's token goes in at
    // the caret.
    Key(45);
    Enter();
    field.Focus(kCaretAtEnd);
    EXPECT_STREQ(field.GetText(), "abcz[Name]") << "Insert gives the token outside English";
    giInterfaceLanguage = language;
}

TEST_F(EditFieldTest, CopyAndPasteTheWholeText)
{
    UseHeadlessDrivers();
    // The video start comes before any clipboard call, and a failure stops the test here.
    ASSERT_TRUE(PlatformStartVideo());
    EditField& field = Make({.maxLength = 20});
    Key('C', 'c', kFlagCtrl);
    Enter();
    field.Focus(kCaretAtEnd);
    char copied[32] = {};
    EXPECT_EQ(PasteTextFromClipboard(copied, sizeof copied), 1);
    EXPECT_STREQ(copied, "abc");
    EXPECT_STREQ(field.GetText(), "abc") << "Ctrl+C inserts nothing";
    Drain();

    ASSERT_EQ(CopyTextToClipboard("pasted"), 1);
    // Pasting replaces the whole text and does not insert at the caret: "abc" is gone even though
    // the edit starts at 0. The caret then stands behind the pasted text, so the ! comes last.
    Key('V', 'v', kFlagCtrl);
    Type("!");
    Enter();
    field.Focus(0);
    EXPECT_STREQ(field.GetText(), "pasted!");
    Drain();

    ASSERT_EQ(CopyTextToClipboard("a text far longer than the field"), 1);
    // Shift with Insert is a second way to paste. The limit is 20, so 18 characters stay, the last
    // of them the blank after "longer".
    Key(45, 0, kFlagLeftShift);
    Enter();
    field.Focus(0);
    EXPECT_STREQ(field.GetText(), "a text far longer ") << "cut to the maximum length - 2";
    Drain();

    ASSERT_EQ(CopyTextToClipboard(""), 1);
    // The field is given a text first, so that pasting an empty clipboard visibly empties it.
    field.SetText("abc");
    Key('V', 'v', kFlagCtrl);
    Enter();
    field.Focus(0);
    EXPECT_STREQ(field.GetText(), "");
}

TEST_F(EditFieldTest, TheLobbyLaunchEndsTheEditKeepingTheEditedText)
{
    EditField& field = Make();
    Type("de");
    static EditField* sField;
    sField = &field;
    // The launch is noted while the loop runs; the loop ends through its normal last step.
    gpfnAppFrame = [] {
        // The launch is noted once, and only while the field is being edited. Zero means that none
        // is noted, and the added 1 keeps a tick count of 0 from reading that way.
        if (sField->IsEditing() && giLobbyLaunchMs == 0)
            giLobbyLaunchMs = GetTickMs() + 1;
        return int32_t(1);
    };
    gptInputManager->PushEvent(UIEvent::Make(kEventIdle, 0, 0, 0, 0));
    field.Focus(kCaretAtEnd);
    gpfnAppFrame = nullptr;
    // The launch time is a global; left set, it would end the edits of later tests as well.
    giLobbyLaunchMs = 0;
    EXPECT_FALSE(field.IsEditing());
    // The field refuses a typed |, and neither the first text nor the typed letters hold one, so
    // finding one would mean that the edit loop had left it there.
    EXPECT_EQ(std::strchr(field.GetText(), '|'), nullptr);
    EXPECT_EQ(std::string(field.GetText()).substr(0, 3), "abc");
    EXPECT_FALSE(gptInputManager->IsSuspended());
    EXPECT_TRUE(gptWindowManager->IsKeyboardFree());
}

TEST_F(EditFieldTest, CommandsSetTheTextEditabilityAndMaximumLength)
{
    EditField& field = Make();
    EXPECT_EQ(field.SendToSelf(kEditSetText, kFieldId, reinterpret_cast<intptr_t>("new"), 0, 0), kEventConsumed);
    EXPECT_STREQ(field.GetText(), "new");
    // With a limit of 4, "new" has room for one more character: x goes in, y and z are dropped.
    EXPECT_EQ(field.SendToSelf(kEditSetMaxLength, kFieldId, 4, 0, 0), kEventPassOn);
    Type("xyz");
    Enter();
    field.Focus(kCaretAtEnd);
    EXPECT_STREQ(field.GetText(), "newx");
    Drain();
    field.SendToSelf(kEditSetEditable, kFieldId, 0, 0, 0);
    Type("q");
    EXPECT_EQ(field.Focus(kCaretAtEnd), 0);
    EXPECT_STREQ(field.GetText(), "newx") << "not editable: no edit loop";
    EXPECT_EQ(Drain().size(), 1u) << "the key stays queued";
}

TEST_F(EditFieldTest, AttachingGivesTheDefaultLengthAndAFieldWithoutTextOneBlank)
{
    // A limit of 0 becomes 500, and so does 4000, while 3999 is kept: the highest limit a layout
    // can set is just under 4000. An empty text becomes one blank, so the field is not left with
    // an empty string.
    EditField& field = Make({.maxLength = 0, .text = ""});
    EXPECT_STREQ(field.GetText(), " ");
    EXPECT_EQ(field.fields.maxLength, 500);
    EditField& large = Make({.maxLength = 4000});
    EXPECT_EQ(large.fields.maxLength, 500);
    EditField& kept = Make({.maxLength = 3999});
    EXPECT_EQ(kept.fields.maxLength, 3999);
}

TEST_F(EditFieldTest, TheModalLoopFocusesTheNamedField)
{
    // The qualified name is needed because this fixture's own Make hides the base one, which
    // returns a window and not a field.
    RecordingWindow& window = UiFixture::Make(FieldLayout({}));
    // Enter ends the edit, the field then posts its pressed event, and the window closes on that
    // event with 7. That is how the modal loop comes to an end without a press from the pointer.
    window.closeOn = kEventControlPressed;
    window.closeId = 7;
    Type("d");
    Enter();
    EXPECT_EQ(gptWindowManager->RunModal(&window, 1, 0, 20, kFieldId), 7);
    EXPECT_STREQ(static_cast<EditField*>(window.FindControl(kFieldId))->GetText(), "abcd");
    gptWindowManager->RemoveWindow(&window);
}
