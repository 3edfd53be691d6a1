// The save and load dialog: the files it lists, the names it confirms with their extension, the
// names it refuses (those that would leave its folder among them), and cancelling.
#include "Engine/Core/Memory.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/FileRequester.h"
#include "Support/SessionFixture.h"
#include "Support/WindowLayoutWriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kOk = 8002, kCancel = 8003, kName = 8004, kList = 8005;

// The dialog as the layout gives it; the name field without the typing filter of file names, so
// that the dialog's own check of the name is what refuses it.
WindowLayoutFile RequesterLayout()
{
    WindowLayoutFile layout;
    layout.header.width = 0.55f;
    layout.header.height = 0.6f;
    SListBoxFields& list = layout.Add(kControlListBox, kList, 0.03f, 0.04f, 0.5f, 0.4f).As<SListBoxFields>();
    list.rows = 10;
    list.rowAreaWidth = 0.48f;
    list.rowHeight = 0.04f;
    LayoutControl& name = layout.Add(kControlEditField, kName, 0.03f, 0.47f, 0.5f, 0.045f);
    SEditFields& field = name.As<SEditFields>();
    field.editable = 1;
    field.keepText = 1;
    field.maxLength = 60;
    for (uint16_t id : {kOk, kCancel})
        layout.Add(kControlButton, id, id == kOk ? 0.03f : 0.3f, 0.55f, 0.2f, 0.04f).ownText = "Button";
    return layout;
}

SessionOptions WithRequester()
{
    SessionOptions options;
    options.packs = true;
    options.texts = {{247, "Type a name to save."}, {248, "Choose a game to load."}, {249, "Save"}, {251, "Load"}};
    options.content = [](const TempFolder& folder) {
        const std::vector<uint8_t> bytes = RequesterLayout().Bytes();
        folder.Write("data/2D/filerqst.win", std::string(bytes.begin(), bytes.end()));
        for (const char* file : {"saved games/Valley.gms", "saved games/Coast.gms", "saved games/Tour.gmc",
                                 "saved games/Plain.gmx", "saved games/Old.gmp", "maps/Ridge.gmp"})
            folder.Write(file, "x");
    };
    return options;
}

// The clicks of a test, one at each frame of the dialog's loop, so that each comes after what the
// keys queued before it (the name field's end of edit). A dialog still open once they are spent is
// cancelled.
std::vector<int32_t> gClicks;

int32_t ClickAtFrame()
{
    int32_t id = kCancel;
    if (!gClicks.empty()) {
        id = gClicks.front();
        gClicks.erase(gClicks.begin());
    }
    gptInputManager->PostEvent(kEventControlClicked, 0, id, 0, 0);
    return 1;
}

class FileRequesterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<SessionFixture>(WithRequester());
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gpfnAppFrame = &ClickAtFrame;
    }
    void TearDown() override
    {
        gpfnAppFrame = nullptr;
        gClicks.clear();
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        session.reset();
    }
    static void Key(int32_t key, int32_t character)
    {
        gptInputManager->PushEvent(UIEvent::Make(kEventKeyDown, 0, key, character, 0));
    }
    // Typed into the name field, which has the keyboard when a save dialog opens, and ended with
    // Enter.
    static void Type(const std::string& text)
    {
        for (char c : text) {
            // The keys of the punctuation; a letter's key is its capital, a blank's the space bar.
            const int32_t key = c == '.' ? 0xBE : c == '/' ? 0xBF : c == '\\' ? 0xDC : c == ':' ? 0xBA
                                                                                        : std::toupper(uint8_t(c));
            Key(key, uint8_t(c));
        }
        Key(13, 13);
    }
    static void Click(int32_t id) { gClicks.push_back(id); }
    // A row of the list chosen, then activated (a double click).
    static void ActivateRow(int32_t row)
    {
        gptInputManager->PostEvent(106, kList, row, 0, 0);
        gptInputManager->PostEvent(kEventControlPressed, 0, kList, 0, 0);
    }
    FileChoice Run(int32_t kind)
    {
        std::strcpy(name, "untouched");
        return RunFileRequester(name, int32_t(sizeof name), kind);
    }
    std::unique_ptr<SessionFixture> session;
    char name[64] = {};
};

TEST_F(FileRequesterTest, ATypedNameIsConfirmedWithTheExtensionOfTheKind)
{
    struct Case {
        int32_t kind;
        const char* typed;
        const char* result;
    };
    for (const Case& c : {Case{kRequestSaveGame, "Harbour Run", "Harbour Run.gms"},
                          Case{kRequestSaveCampaign, "Tour", "Tour.gmc"},
                          Case{kRequestSaveSandbox, "  Plain  ", "Plain.gmx"},
                          Case{kRequestSaveMap, "Ridge", "Ridge.gmp"},
                          Case{kRequestSaveGame, "a..b", "a..b.gms"}}) {
        SCOPED_TRACE(c.typed);
        Type(c.typed);
        Click(kOk);
        EXPECT_EQ(Run(c.kind), FileChoice::kTyped);
        EXPECT_STREQ(name, c.result);
        EXPECT_FALSE(IsFileRequesterOpen());
        EXPECT_EQ(gptWindowManager->WindowCount(), 0);
        EXPECT_EQ(session->Dialog().shownCount, 0);
    }
}

// A name that is empty, only blanks, or would reach outside the folder ("\", "/", ":", "..") is
// refused on OK with the kind's message; the dialog stays until it is cancelled.
TEST_F(FileRequesterTest, ANameThatIsEmptyOrLeavesTheFolderIsNotConfirmed)
{
    for (const char* typed : {"", "   ", "..\\..\\x", "../x", "a/b", "dir\\x", "c:x", "..", ".", " .. "}) {
        SCOPED_TRACE(typed);
        session->Dialog().Reset();
        Type(typed);
        Click(kOk);
        Click(kCancel);
        EXPECT_EQ(Run(kRequestSaveGame), FileChoice::kNone);
        EXPECT_STREQ(name, "untouched");
        EXPECT_EQ(session->Dialog().shownCount, 1);
        EXPECT_STREQ(session->Dialog().lastText, "Type a name to save.");
    }
}

// The message dialog, which reads the rows of the file list when it is shown over the requester.
class RowReadingDialog : public RecordingDialog {
public:
    int32_t Show(const char* text, int32_t kind, char* input, int32_t inputMax) override
    {
        rows.clear();
        auto* list = gptWindowManager ? dynamic_cast<ListBox*>(gptWindowManager->FindControl(kList)) : nullptr;
        for (int32_t i = 0; list && i < list->GetItemCount(); ++i)
            rows.emplace_back(list->GetItemText(i));
        return RecordingDialog::Show(text, kind, input, inputMax);
    }
    std::vector<std::string> rows;
};

// A load list opens on its first row, chosen at once, so OK loads it; a save needs a name.
TEST_F(FileRequesterTest, TheListHoldsTheKindsFilesAndALoadStartsOnTheFirst)
{
    struct Case {
        int32_t kind;
        std::vector<std::string> rows; // as the refusal's dialog reads them
        const char* chosen;            // the first row of a load; null: refused
    };
    const Case cases[] = {
        {kRequestLoadGame, {}, "Coast.gms"},
        {kRequestLoadCampaign, {}, "Tour.gmc"},
        {kRequestLoadSandbox, {}, "Plain.gmx"},
        {kRequestLoadMap, {}, "Ridge.gmp"},
        {kRequestSaveGame, {"Coast", "Valley"}, nullptr},
    };
    {
        RowReadingDialog dialog;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kind);
            dialog.Reset();
            if (IsSaveRequest(c.kind))
                Key(13, 13); // the name field's edit ends empty
            Click(kOk);
            if (!c.chosen)
                Click(kCancel); // the refused save stays open
            const FileChoice choice = Run(c.kind);
            if (c.chosen) {
                EXPECT_EQ(choice, FileChoice::kTyped);
                EXPECT_STREQ(name, c.chosen);
                EXPECT_EQ(dialog.shownCount, 0);
            } else {
                EXPECT_EQ(choice, FileChoice::kNone);
                EXPECT_EQ(dialog.rows, c.rows);
                EXPECT_STREQ(dialog.lastText, "Type a name to save.");
            }
        }
    }
    SetMessageDialogPresenter(&session->Dialog());
}

TEST_F(FileRequesterTest, AnActivatedRowIsChosenAsListedAndCancelChoosesNothing)
{
    ActivateRow(1);
    EXPECT_EQ(Run(kRequestLoadGame), FileChoice::kListed);
    EXPECT_STREQ(name, "Valley.gms");

    // A row chosen and then OK: the name counts as typed, so a save asks before replacing it.
    gptInputManager->PostEvent(106, kList, 0, 0, 0);
    Click(kOk);
    EXPECT_EQ(Run(kRequestLoadGame), FileChoice::kTyped);
    EXPECT_STREQ(name, "Coast.gms");

    gptInputManager->PostEvent(106, kList, 0, 0, 0);
    Click(kCancel);
    EXPECT_EQ(Run(kRequestLoadGame), FileChoice::kNone);
    EXPECT_STREQ(name, "untouched");
}

// The load list opens with its first row highlighted: a press on that row, which changes no
// selection, chooses it all the same.
TEST_F(FileRequesterTest, APressOnTheRowAlreadySelectedChoosesIt)
{
    gptInputManager->PostEvent(kEventControlPressed, 0, kList, 0, 0);
    EXPECT_EQ(Run(kRequestLoadGame), FileChoice::kListed);
    EXPECT_STREQ(name, "Coast.gms");
    EXPECT_EQ(session->Dialog().shownCount, 0);
}

TEST_F(FileRequesterTest, ALoadNameTakesTheMapExtensionWhenOnlyTheMapIsThere)
{
    session->Folder().Write("saved games/Both.gms", "x");
    session->Folder().Write("saved games/Both.gmp", "x");
    struct Case {
        const char* name;
        const char* result;
    };
    for (const Case& c : {Case{"Valley", "Valley.gms"}, Case{"Old", "Old.gmp"}, Case{"Both", "Both.gms"},
                          Case{"Missing", "Missing.gms"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileNameWithExtension(c.name, kRequestLoadGame), c.result);
    }
    EXPECT_EQ(FileNameWithExtension("Old", kRequestSaveGame), "Old.gms") << "a save keeps its kind's extension";
}

} // namespace
