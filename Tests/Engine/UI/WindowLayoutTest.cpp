// Window layouts: the header and the controls read from a layout's bytes, the order of the control
// list, and damaged layouts refused with a message naming the file.
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/Memory.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/LayoutControlSlot.h"
#include "Support/LanguageFixture.h"
#include "Support/TempFolder.h"
#include "UiFixture.h"

#include <cstring>
#include <functional>

namespace {

// Kept at file level because the hook is a plain function without an object to reach. SetUp clears
// it, and the damage test clears it again before each case to count that case's messages alone.
std::vector<std::string> gFatalMessages;

// A null message is kept as an empty string: building a std::string from null is undefined, and
// the call must still count as one message.
void KeepFatal(const char* message)
{
    gFatalMessages.push_back(message ? message : "");
}

class WindowLayoutTest : public UiFixture {
protected:
    // The language file has to be in the folder before LoadLanguage reads it, and the unload first
    // drops whatever an earlier user left loaded. Text 85 needs its %1, since the damage test
    // looks for the layout's name in the finished message.
    void SetUp() override
    {
        UiFixture::SetUp();
        gFatalMessages.clear();
        gpfnFatalErrorHook = KeepFatal;
        WriteLanguageFile(folder, {{85, "The window layout '%1' is damaged."}});
        UnloadLanguage();
        LoadLanguage();
    }
    // Streams are closed here, while the folder still exists: as a member of the fixture it is
    // destroyed only after TearDown has run.
    void TearDown() override
    {
        UnloadLanguage();
        CloseAllStreams();
        gpfnFatalErrorHook = nullptr;
        UiFixture::TearDown();
    }
    // Counts along the above links from the bottom, so it also shows that the chain ends. A window
    // without controls gives 0.
    static int32_t CountControls(const Window& window)
    {
        int32_t count = 0;
        for (const Control* c = window.GetBottomControl(); c; c = c->above)
            ++count;
        return count;
    }
    TempFolder folder;
};

// Four controls whose order in the file, 100, 200, 300, 400, is not their order by layer: they
// have layers 2, 1, 1 and 0. The two on layer 1 show how a tie is settled. The header's place is
// not zero, so a test that passes (0, 0) can tell which of the two the window took.
WindowLayoutFile SampleLayout()
{
    WindowLayoutFile layout;
    layout.header.x = 0.2f;
    layout.header.y = 0.3f;
    layout.header.width = 0.5f;
    layout.header.height = 0.4f;
    layout.header.movable = 1;
    layout.header.opaque = 1;
    layout.header.layer = 30;
    LayoutControl& button = layout.Add(kControlButton, 100, 0.01f, 0.02f, 0.1f, 0.05f);
    button.helpText = "Press me";
    button.ownText = "Caption";
    button.record.layer = 2;
    button.record.group = 7;
    button.As<SButtonFields>().hotKeys[0] = 'A';
    button.As<SButtonFields>().upFrame = 3;
    LayoutControl& image = layout.Add(kControlImage, 200, 0.0f, 0.0f, 0.5f, 0.4f);
    image.record.layer = 1;
    image.As<SImageFields>().panelKind = 5;
    image.As<SImageFields>().panelColour = 0xFF112233u;
    LayoutControl& check = layout.Add(kControlCheckBox, 300, 0.1f, 0.1f, 0.1f, 0.1f);
    check.ownText = "Label";
    check.record.layer = 1;
    layout.Add(kControlMapOverview, 400, 0.1f, 0.2f, 0.1f, 0.1f).record.layer = 0;
    return layout;
}

} // namespace

TEST_F(WindowLayoutTest, TheHeaderAndEveryControlAreReadWithTheWindowAtTheGivenPlace)
{
    RecordingWindow& window = Make(SampleLayout(), 30, 0.0f, 0.0f);
    EXPECT_TRUE(gFatalMessages.empty());
    EXPECT_STREQ(window.GetLayoutName(), "Test.win");
    // The unary plus hands the macro a copy of the field's value, since the macro takes its
    // arguments by reference.
    EXPECT_FLOAT_EQ(+window.header.x, 0.0f) << "the place given, not the header's";
    EXPECT_FLOAT_EQ(+window.header.y, 0.0f);
    EXPECT_FLOAT_EQ(window.designWidth, 0.5f);
    EXPECT_FLOAT_EQ(window.designHeight, 0.4f);
    EXPECT_EQ(+window.header.movable, 1);
    EXPECT_EQ(+window.header.opaque, 1);
    EXPECT_EQ(window.GetLayer(), 30);
    // Make reads the layout but does not add the window, so nothing has shown it yet.
    EXPECT_EQ(window.visible, 0);
    ASSERT_EQ(CountControls(window), 4);

    // The dynamic_cast checks the class that the reader made for the type code; a control of
    // another class would give null and stop the test at the next line.
    auto* button = dynamic_cast<Button*>(window.FindControl(100));
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->GetCaption(), "Caption");
    EXPECT_STREQ(button->GetHelpText(), "Press me");
    EXPECT_EQ(+button->GetFields().hotKeys[0], 'A');
    EXPECT_EQ(+button->GetFields().upFrame, 3);
    EXPECT_EQ(button->record.group, 7);
    EXPECT_EQ(button->record.font, 3) << "font 0 counts as 3";
    EXPECT_EQ(button->record.colour, 0xFFFFFFFFu) << "colour 0 becomes white on attaching";
    EXPECT_EQ(button->GetState(), 3);
    EXPECT_EQ(button->GetWindow(), &window);

    auto* image = dynamic_cast<ImageControl*>(window.FindControl(200));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(+image->GetFields().panelKind, 5);
    EXPECT_EQ(+image->GetFields().panelColour, 0xFF112233u);
    auto* check = dynamic_cast<CheckBox*>(window.FindControl(300));
    ASSERT_NE(check, nullptr);
    EXPECT_STREQ(check->GetLabel(), "Label");
    EXPECT_EQ(check->GetType(), kControlCheckBox);
    ASSERT_NE(window.FindControl(400), nullptr);
}

// The map overview belongs to the player interface: its layer fills the reader's slot. Without it
// the control is read as a plain control of its common record.
std::vector<uint8_t> gMadeFrom;
// Stands in the reader's slot for the map overview. It first keeps 96 raw bytes for the test to
// inspect, so the record passed in must be at least that long. It then copies the common part out
// with memcpy, which works at any alignment, and builds a plain Control from it.
Control* MakeRecorded(const uint8_t* record)
{
    gMadeFrom.assign(record, record + 96);
    auto* control = CreateObject<Control>(nullptr);
    SControlRecord common;
    std::memcpy(&common, record, sizeof common);
    control->InitFromRecord(ControlRecordFromFile(common));
    return control;
}

TEST_F(WindowLayoutTest, TheMapOverviewIsMadeThroughItsSlot)
{
    {
        // With the slot still empty the reader falls back to a plain control, which keeps the type
        // code and the place from the record.
        RecordingWindow& window = Make(SampleLayout());
        const Control* plain = window.FindControl(400);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->GetType(), kControlMapOverview);
        EXPECT_FLOAT_EQ(plain->record.y, 0.2f);
    }
    gMadeFrom.clear();
    gpfnMakeMapOverviewControl = MakeRecorded;
    RecordingWindow& window = Make(SampleLayout());
    // Cleared straight after the read and before the first ASSERT, which would leave the function
    // early and keep the slot filled for later tests.
    gpfnMakeMapOverviewControl = nullptr;
    ASSERT_EQ(gMadeFrom.size(), 96u) << "the maker got the type's whole record";
    // The raw record starts with the id and then the type, two bytes each, so they are read from
    // offsets 0 and 2.
    uint16_t id = 0, type = 0;
    std::memcpy(&id, gMadeFrom.data(), 2);
    std::memcpy(&type, gMadeFrom.data() + 2, 2);
    EXPECT_EQ(id, 400);
    EXPECT_EQ(type, kControlMapOverview);
    EXPECT_NE(window.FindControl(400), nullptr);
    EXPECT_TRUE(gFatalMessages.empty());
}

// Layers 2, 1, 1, 0 for 100, 200, 300, 400 give 400, 200, 300, 100 from the bottom: 300 comes
// later in the file than 200 and so lies above it. The list is walked both ways because the above
// and below links are separate and must agree.
TEST_F(WindowLayoutTest, ControlsLieByTheirLayerByteTheLaterOfOneLayerAbove)
{
    RecordingWindow& window = Make(SampleLayout());
    std::vector<int32_t> bottomUp;
    for (const Control* c = window.GetBottomControl(); c; c = c->above)
        bottomUp.push_back(c->GetId());
    EXPECT_EQ(bottomUp, (std::vector<int32_t>{400, 200, 300, 100}));
    std::vector<int32_t> topDown;
    for (const Control* c = window.GetTopControl(); c; c = c->below)
        topDown.push_back(c->GetId());
    EXPECT_EQ(topDown, (std::vector<int32_t>{100, 300, 200, 400}));
}

TEST_F(WindowLayoutTest, RemoveControlsTakesTheRangeOrTheOneIdOfTheParentGiven)
{
    RecordingWindow& window = Make(SampleLayout());
    // With 65520 as the second id only the first one is removed. Taken as a range, 300 to 65520
    // would have removed 400 as well, and the count would be 2.
    window.RemoveControls(300, 65520, nullptr);
    EXPECT_EQ(window.FindControl(300), nullptr);
    EXPECT_EQ(CountControls(window), 3);
    // Here the two ids are a range: 100 and 200 lie within 100 to 250 and go, while 400 stays.
    window.RemoveControls(100, 250, nullptr);
    EXPECT_EQ(CountControls(window), 1);
    ASSERT_NE(window.FindControl(400), nullptr);
    // Removing a null control is allowed and leaves the list as it was.
    window.RemoveControl(nullptr);
    EXPECT_EQ(CountControls(window), 1);
}

TEST_F(WindowLayoutTest, AStringWithoutItsZeroEndsAtItsLength)
{
    WindowLayoutFile layout;
    layout.Add(kControlImage, 5, 0, 0, 0.1f, 0.1f).helpText = "Hint";
    std::vector<uint8_t> bytes = layout.Bytes();
    // The help text block: key, length 5, "Hint\0" right after the type code; its zero becomes 'X'.
    const size_t at = 4 + sizeof(SWindowHeader) + 4 + 4 + 4 + 4 + 4 + 4;
    ASSERT_EQ(bytes[at], 0);
    bytes[at] = 'X';
    // The window joins the fixture's list before the read is checked, so TearDown destroys it even
    // when the ASSERT leaves early.
    RecordingWindow& window = *CreateObject<RecordingWindow>();
    windows.push_back(&window);
    ASSERT_TRUE(window.ReadLayout(bytes.data(), int32_t(bytes.size()), 0, 0, "Test.win"));
    EXPECT_STREQ(window.FindControl(5)->GetHelpText(), "HintX");
}

TEST_F(WindowLayoutTest, ADamagedLayoutEndsWithTheMessageNamingIt)
{
    const std::vector<uint8_t> good = SampleLayout().Bytes();
    // Overwrites four bytes at any offset, aligned or not. The place must lie at least four bytes
    // before the end of the vector.
    auto put = [](std::vector<uint8_t>& bytes, size_t at, int32_t value) { std::memcpy(&bytes[at], &value, 4); };
    // Offset of the control list's tag, after the begin tag and the header. The first control
    // starts four bytes on: its own begin tag at +0, type code at +4, help text key at +8 and text
    // length at +12.
    const size_t header = 4 + sizeof(SWindowHeader);
    const size_t firstControl = header + 4;
    struct Damage {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    // Each entry breaks one place of a layout that is otherwise whole. The last eight bytes are
    // the last control's end tag and the end of the list, so size - 8 hits the former and cutting
    // four bytes drops the latter.
    const Damage damages[] = {
        {"begin tag", [&](auto& b) { put(b, 0, 1999); }},
        {"control list tag", [&](auto& b) { put(b, header, 2002); }},
        {"unknown type code", [&](auto& b) { put(b, firstControl + 4, 3); }},
        {"help text key", [&](auto& b) { put(b, firstControl + 8, 3001); }},
        {"negative length", [&](auto& b) { put(b, firstControl + 12, -4); }},
        {"length past the end", [&](auto& b) { put(b, firstControl + 12, 1 << 30); }},
        {"control end tag", [&](auto& b) { put(b, b.size() - 8, 2005); }},
        {"no end of the list", [&](auto& b) { b.resize(b.size() - 4); }},
        {"cut inside a record", [&](auto& b) { b.resize(firstControl + 60); }},
        {"cut inside the header", [&](auto& b) { b.resize(20); }},
        {"empty file", [&](auto& b) { b.clear(); }},
    };
    for (const Damage& damage : damages) {
        // Every case starts from a fresh copy and a new window, so no damage or control carries
        // over from the case before.
        std::vector<uint8_t> bytes = good;
        damage.apply(bytes);
        gFatalMessages.clear();
        auto* window = CreateObject<RecordingWindow>();
        windows.push_back(window);
        EXPECT_FALSE(window->ReadLayout(bytes.data(), int32_t(bytes.size()), 0, 0, "Broken.win")) << damage.what;
        ASSERT_EQ(gFatalMessages.size(), 1u) << damage.what;
        EXPECT_NE(gFatalMessages[0].find("Broken.win"), std::string::npos) << damage.what << ": " << gFatalMessages[0];
        // Some cases fail late: with the last end tag damaged, three controls have already been
        // read whole, and the reader must drop those too.
        EXPECT_EQ(window->GetBottomControl(), nullptr) << damage.what << ": no half of the controls stays";
    }
}

// The counterpart of the damage table: the first control's begin tag becomes 12345 and all four
// controls are still read, without a message. The reader is strict about the other tags but not
// about this one.
TEST_F(WindowLayoutTest, AnyControlBeginTagButTheListEndIsTaken)
{
    std::vector<uint8_t> bytes = SampleLayout().Bytes();
    const int32_t other = 12345;
    std::memcpy(&bytes[4 + sizeof(SWindowHeader) + 4], &other, 4);
    RecordingWindow& window = *CreateObject<RecordingWindow>();
    windows.push_back(&window);
    EXPECT_TRUE(window.ReadLayout(bytes.data(), int32_t(bytes.size()), 0, 0, "Test.win"));
    EXPECT_EQ(CountControls(window), 4);
    EXPECT_TRUE(gFatalMessages.empty());
}
