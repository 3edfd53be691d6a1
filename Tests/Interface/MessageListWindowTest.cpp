// The message list over a running session: the rows it fills from the ticker and where it puts
// them, the kinds it leaves out, the icons and colours of the kinds, the ten seconds a line stays,
// and where a press on an icon takes the player.
#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Font.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "Interface/MessageListWindow.h"
#include "Support/EngineContent.h"
#include "Support/ImageBagWriter.h"
#include "Support/SessionFixture.h"
#include "Support/StartedWorld.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameCamera.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/MessageTicker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Taken from the window, so the layout and the loops below follow its row count. The literal lists
// in the tests still assume seven rows.
constexpr int32_t kRows = MessageListWindow::kRowCount;
// 33 / 1200 = 0.0275, in the layout's own unit, where the whole window is 1.0 high. It is the
// height of one text line and therefore the expected step between rows that hold one line each.
constexpr float kLine = 33.0f / 1200.0f;

// "GameMessage.win" as the game has it: the seven text lines and the seven icons.
WindowLayoutFile MessageLayout()
{
    // All rows get the same y of 0.01, and x and width differ slightly from what the tests expect.
    // A row found at its expected place was therefore put there by the window's refresh and not by
    // the layout.
    WindowLayoutFile layout;
    layout.header.width = 1.0f;
    layout.header.height = 1.0f;
    layout.header.layer = 25;
    // The control ids run on from kFirstText and kFirstIcon by row, which is how Text, Icon and
    // PressIcon find a row's controls again.
    for (uint16_t row = 0; row < kRows; ++row)
        layout.Add(kControlEditField, uint16_t(MessageListWindow::kFirstText + row), 0.05f, 0.01f, 0.25f, kLine).ownText = " ";
    for (uint16_t row = 0; row < kRows; ++row)
        layout.Add(kControlImage, uint16_t(MessageListWindow::kFirstIcon + row), 0.0f, 0.01f, 0.04f, 0.025f);
    return layout;
}

void WriteIconBags(const TempFolder& folder)
{
    // The frames are all the same white square, because the tests compare a bag's name and frame
    // number and never its pixels. With 41 of them, the portrait frame 7 that the colour test asks
    // for exists.
    for (const char* name : {"smalleye", "note", "computer", "smiley", "Portrait"}) {
        ImageBagText bag;
        bag.textureName = "TextureForTestsWhite";
        for (int32_t frame = 0; frame < 41; ++frame)
            bag.Frame(0, 0, 16, 16);
        folder.Write(std::string("data/2D/") + name + ".imb", bag.Text());
    }
}

SessionOptions WithMessageLayout()
{
    SessionOptions options;
    options.packs = true;
    // The lambda captures nothing and builds the layout itself, so it can run after this function
    // has returned.
    options.content = [](const TempFolder& folder) {
        WriteEngineContent(folder);
        WriteIconBags(folder);
        const std::vector<uint8_t> bytes = MessageLayout().Bytes();
        folder.Write("data/2D/GameMessage.win", std::string(bytes.begin(), bytes.end()));
    };
    // The switches of the kinds are consecutive options, so kinds 0 to 18 are all turned on here.
    // A test that wants a kind hidden turns that one off again.
    for (int32_t kind = 0; kind < 19; ++kind)
        options.gameOptions[GameOption::kTickerKinds + kind] = 1;
    return options;
}

// Keeps a session, the managers and an open message list for each test. The tests post to the
// global ticker, call Refresh and read the rows' controls; nothing appears in a row before that
// call.
class MessageListWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<SessionFixture>(WithMessageLayout());
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptMouseCursor = CreateObject<MouseCursor>();
        RegisterFontResource(); // the text lines measure their lines in their font
        // Open leaves the window in the global pointer that the helpers below read without a
        // check. A failed assertion in SetUp makes gtest skip the test body, so they are not
        // reached with a null window; TearDown still runs.
        MessageListWindow::Open();
        ASSERT_NE(gptGameMessageWindow, nullptr);
    }
    void TearDown() override
    {
        // Only the tests that called MakeGameWindow have one. It leaves the manager before it is
        // destroyed, so the manager holds no dead pointer, and both steps have to come before the
        // manager itself goes.
        if (gameWindow) {
            gptWindowManager->RemoveWindow(gameWindow);
            DestroyObject(gameWindow);
        }
        MessageListWindow::Close();
        EXPECT_EQ(gptGameMessageWindow, nullptr);
        UnregisterFontResource();
        DestroyObject(gptMouseCursor);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        // The session was made first and goes last, after the windows and managers that were built
        // on top of it.
        session.reset();
    }
    // Null when the layout lacks the control or it has another type. The tests of this fixture use
    // the result unchecked, since MessageLayout supplies a text and an icon for each row.
    EditField* Text(int32_t row) const
    {
        return dynamic_cast<EditField*>(gptGameMessageWindow->FindControl(MessageListWindow::kFirstText + row));
    }
    ImageControl* Icon(int32_t row) const
    {
        return dynamic_cast<ImageControl*>(gptGameMessageWindow->FindControl(MessageListWindow::kFirstIcon + row));
    }
    // True only with both controls visible, so a false result says that at least one of the two is
    // hidden.
    bool Shown(int32_t row) const { return Text(row)->IsVisible() && Icon(row)->IsVisible(); }
    // Stops at the first row that is not shown. A gap between rows would cut the list short and
    // fail the comparison instead of going unnoticed.
    std::vector<std::string> RowTexts() const
    {
        std::vector<std::string> texts;
        for (int32_t row = 0; row < kRows && Shown(row); ++row)
            texts.push_back(Text(row)->GetText());
        return texts;
    }
    // Goes straight to the global ticker. The meaning of objectId and extra depends on the kind:
    // for kind 9 objectId is a building, while for kind 17 it is a company and extra is the
    // building.
    static int32_t Post(const std::string& text, int32_t kind, int32_t objectId = 0, int32_t extra = 0)
    {
        return gptMessageTicker->Post(text.c_str(), kind, objectId, extra);
    }
    // Sends the press through the window manager rather than to the window, so the routing is
    // tested too. Returns what became of the event, kEventConsumed when a window took it.
    int32_t PressIcon(int32_t row)
    {
        UIEvent event = UIEvent::Make(kEventControlPressed, MessageListWindow::kFirstIcon + row, 0, 0, 0);
        return gptWindowManager->SendEvent(event);
    }
    // Needed by the tests that read the mode a press leads to. TearDown removes and destroys the
    // window.
    void MakeGameWindow()
    {
        gameWindow = CreateObject<GameWindow>();
        gptWindowManager->AddWindow(gameWindow, 1);
    }

    std::unique_ptr<SessionFixture> session;
    GameWindow* gameWindow = nullptr;
};

TEST_F(MessageListWindowTest, TheRowsShowTheVisibleMessagesOldestFirst)
{
    MessageListWindow::Refresh();
    EXPECT_TRUE(RowTexts().empty()) << "no message, no row";
    // Nine messages for seven rows: the two oldest, m1 and m2, get no row, and m3 moves to row 0.
    for (int32_t n = 1; n <= 9; ++n)
        Post("m" + std::to_string(n), 0);
    MessageListWindow::Refresh();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"m3", "m4", "m5", "m6", "m7", "m8", "m9"}));
    // Each text takes one line, so row 3 stands at 0.008333 + 3 * 0.0275 = 0.090833 and its icon
    // 0.0025 below that, at 0.093333.
    for (int32_t row = 0; row < kRows; ++row) {
        EXPECT_NEAR(Text(row)->record.y, 0.008333334f + float(row) * kLine, 1e-5f) << row;
        EXPECT_NEAR(Icon(row)->record.y, Text(row)->record.y + 0.0025f, 1e-5f) << row;
    }
}

TEST_F(MessageListWindowTest, AKindSwitchedOffIsKeptButTakesNoRow)
{
    // Kind 4 is off before the posts. Its message still counts in the ticker, but the later "news"
    // takes row 0, so a hidden kind leaves no gap.
    session->SetOption(GameOption::kTickerKinds + 4, 0);
    Post("system", 4);
    Post("news", 2);
    MessageListWindow::Refresh();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"news"}));
    EXPECT_EQ(gptMessageTicker->Count(), 2);
    EXPECT_FALSE(Shown(1));
    // Sequence 0 marks a row that holds no message.
    EXPECT_EQ(gptGameMessageWindow->GetRowSequence(1), 0);
}

TEST_F(MessageListWindowTest, EachKindHasItsColourAndIcon)
{
    const int32_t company = session->AddCompany(0);
    // The logo and the creation value get different numbers, 5 and 7, so a frame taken from the
    // wrong record would show in the last two cases.
    gpdCompanyDB->GetCompany(company)->logo = 5;
    const int32_t player = session->AddPlayer(company, 1);
    gpdPlayerDB->GetPlayer(player)->creationValue = 7;
    // The message to post, then the look expected of row 0: the text's colour, and the icon's bag,
    // frame, scale, x and width.
    struct Case {
        int32_t kind, objectId;
        uint32_t colour;
        const char* bag;
        int32_t frame;
        float scaleX, x, width;
    };
    // The plain kinds show frame 0 unscaled at the same place. Kinds 14 and 17 take their frame
    // from the player or the company named by objectId, and their pictures are scaled down, moved
    // right and made slightly narrower.
    const Case cases[] = {
        {0, 0, 0xFFFFFFFFu, "smalleye.imb", 0, 1.0f, 0.003125f, 0.04375f},
        {1, 0, 0xFFFF2200u, "smalleye.imb", 0, 1.0f, 0.003125f, 0.04375f},
        {3, 0, 0xFFFFFF00u, "note.imb", 0, 1.0f, 0.003125f, 0.04375f},
        {5, 0, 0xFFFFFF00u, "smiley.imb", 0, 1.0f, 0.003125f, 0.04375f},
        {6, 0, 0xFF00FF00u, "computer.imb", 0, 1.0f, 0.003125f, 0.04375f},
        {14, player, 0xFF00FF00u, "Portrait.imb", 7, 0.35f, 0.01125f, 0.040625f},
        {17, company, 0xFF00FF00u, "CompanyLogo.imb", 5, 0.32f, 0.01f, 0.040625f},
    };
    for (const Case& c : cases) {
        // Without this the earlier cases' messages would keep the upper rows and the new one would
        // not be on row 0, where the checks look.
        gptMessageTicker->ClearAll();
        Post("kind " + std::to_string(c.kind), c.kind, c.objectId);
        MessageListWindow::Refresh();
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(Shown(0));
        EXPECT_EQ(Text(0)->record.colour, c.colour);
        ASSERT_NE(Icon(0)->GetImageBagName(), nullptr);
        EXPECT_STREQ(Icon(0)->GetImageBagName(), c.bag);
        EXPECT_EQ(Icon(0)->fields.frame, c.frame);
        EXPECT_FLOAT_EQ(Icon(0)->GetFrameScaleX(), c.scaleX);
        EXPECT_NEAR(Icon(0)->record.x, c.x, 1e-6f);
        EXPECT_NEAR(Icon(0)->record.width, c.width, 1e-6f);
    }
}

TEST_F(MessageListWindowTest, InTheMapEditorTheRowsMoveRight)
{
    session->Host().mapEditorOpen = true;
    Post("edited", 0);
    MessageListWindow::Refresh();
    // Text and icon move by the same 0.125: 0.046875 becomes 0.171875 and 0.003125 becomes
    // 0.128125.
    EXPECT_FLOAT_EQ(Text(0)->record.x, 0.171875f);
    EXPECT_FLOAT_EQ(Icon(0)->record.x, 0.128125f);
    session->Host().mapEditorOpen = false;
    // The same message goes back to the left, so the editor's flag is read again on each refresh
    // and not fixed when the row is first filled.
    MessageListWindow::Refresh();
    EXPECT_FLOAT_EQ(Text(0)->record.x, 0.046875f);
    EXPECT_FLOAT_EQ(Icon(0)->record.x, 0.003125f);
}

TEST_F(MessageListWindowTest, ALineGoesTenSecondsAfterItWasFirstShown)
{
    Post("first", 0);
    MessageListWindow::Refresh();
    ASSERT_TRUE(Shown(0));
    // The limit is inclusive: at exactly 10,000 ms the line still stands, and one millisecond more
    // takes it away. Only the row goes; the message stays in the ticker.
    session->AdvanceMs(10000);
    MessageListWindow::Refresh();
    EXPECT_TRUE(Shown(0)) << "still there at 10,000 ms";
    session->AdvanceMs(1);
    MessageListWindow::Refresh();
    EXPECT_FALSE(Shown(0));
    EXPECT_EQ(gptMessageTicker->Count(), 1) << "kept for the history";
}

TEST_F(MessageListWindowTest, APressOnAnIconGoesToWhatTheMessageIsAbout)
{
    MakeGameWindow();
    const int32_t city = session->AddCity("Arden", 3.0f);
    // The city at (20, 8), the building at (6, 25) and the starting cell (1, 1) are far apart, so
    // the camera's target tells which of them a press chose.
    gpdCityDB->GetCity(city)->tileX = 20.0f;
    gpdCityDB->GetCity(city)->tileY = 8.0f;
    const int32_t building = session->AddBuilding(0, 0);
    session->PlaceBuildingObject(building, 6.0f, 25.0f);
    const int32_t company = session->AddCompany(0);
    const int32_t founder = session->AddPlayer(company, 0);
    // Company 0 stands for no company, which the case of the refused trade relies on.
    const int32_t loner = session->AddPlayer(0, 0);
    struct Case {
        const char* what;
        int32_t kind, objectId, extra;
        int32_t mode;          // the game window's mode after the press
        float cellX, cellY;    // where the camera looks (-1: it did not move)
        int32_t selectedKind;  // the session's selection
    };
    // Mode 10 is expected for a building, 2 for a train and 11 for a trade; 0 means the game
    // window stayed as it was. The id company + 7 belongs to no company added by this test, so
    // that trade must not open.
    const Case cases[] = {
        {"a building's detail", 9, building, 0, 10, 6.0f, 25.0f, 0},
        {"a company's building", 17, company, building, 10, 6.0f, 25.0f, 0},
        {"a city", 10, city, 0, 0, 20.0f, 8.0f, 0},
        {"a company's city", 16, company, city, 0, 20.0f, 8.0f, 0},
        {"a flying object", 7, 3, 0, 0, -1.0f, -1.0f, 3},
        {"a train's detail", 0, 4, 0, 2, -1.0f, -1.0f, 0},
        {"a trade by a player without a company", 14, loner, company, 0, -1.0f, -1.0f, 0},
        {"a trade in a company that is gone", 15, founder, company + 7, 0, -1.0f, -1.0f, 0},
        {"a trade", 14, founder, company, 11, -1.0f, -1.0f, 0},
        {"a kind without an action", 4, 1, 0, 0, -1.0f, -1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Mode, camera, selection and messages are set back for each case, so a result left by the
        // case before cannot pass for this one's.
        gameWindow->SetMode(0, -1);
        gptGameCamera->MoveToCell(1.0f, 1.0f);
        session->Session().block.selectedKind = 0;
        gptMessageTicker->ClearAll();
        Post(c.what, c.kind, c.objectId, c.extra);
        MessageListWindow::Refresh();
        // Holds for the cases without an action too: a press on a row's icon is used up even when
        // nothing follows from it.
        EXPECT_EQ(PressIcon(0), kEventConsumed) << "the press is taken";
        EXPECT_EQ(gameWindow->GetMode(), c.mode);
        float x, y;
        gptGameCamera->GetTargetCell(x, y);
        // A negative expected cell means the camera must still be at the (1, 1) set above.
        EXPECT_NEAR(x, c.cellX < 0 ? 1.0f : c.cellX, 0.01f);
        EXPECT_NEAR(y, c.cellY < 0 ? 1.0f : c.cellY, 0.01f);
        // EXPECT_EQ takes its arguments by reference; the unary plus turns the field into a plain
        // value first, which a packed field or bit-field would need.
        EXPECT_EQ(+session->Session().block.selectedKind, c.selectedKind);
    }
}

TEST_F(MessageListWindowTest, ARowWhoseMessageIsGoneDoesNothing)
{
    MakeGameWindow();
    const int32_t building = session->AddBuilding(0, 0);
    Post("doomed", 9, building);
    MessageListWindow::Refresh();
    // There is no refresh after these posts, so row 0 keeps the sequence number of a message that
    // the fillers have pushed out of the ticker. The assertion below makes sure of that before the
    // press is tried.
    for (int32_t n = 0; n < 60; ++n)
        Post("filler", 2);
    ASSERT_EQ(gptMessageTicker->FindBySequence(gptGameMessageWindow->GetRowSequence(0)), nullptr);
    EXPECT_EQ(PressIcon(0), kEventConsumed);
    // A building's detail would have switched to mode 10.
    EXPECT_EQ(gameWindow->GetMode(), 0);
    // Other controls' presses pass by.
    UIEvent other = UIEvent::Make(kEventControlPressed, 36001, 0, 0, 0);
    // Sent to the window itself, so the answer is its own and not that of another window behind
    // it.
    EXPECT_EQ(gptGameMessageWindow->HandleEvent(other), kEventPassOn);
}

// A layout without some of the rows' controls: those rows stay inert, the others work.
TEST(MessageListWindowPartialTest, RowsWhoseControlsTheLayoutLacksStayInert)
{
    SessionOptions options = WithMessageLayout();
    // Replaces the full layout: row 0 has only its text line, row 1 only its icon, and row 2
    // neither.
    options.content = [](const TempFolder& folder) {
        WriteEngineContent(folder);
        WriteIconBags(folder);
        WindowLayoutFile layout;
        layout.header.width = layout.header.height = 1.0f;
        layout.Add(kControlEditField, MessageListWindow::kFirstText, 0.05f, 0.01f, 0.25f, kLine).ownText = " ";
        layout.Add(kControlImage, MessageListWindow::kFirstIcon + 1, 0.0f, 0.01f, 0.04f, 0.025f);
        const std::vector<uint8_t> bytes = layout.Bytes();
        folder.Write("data/2D/GameMessage.win", std::string(bytes.begin(), bytes.end()));
    };
    SessionFixture session(options);
    gptWindowManager = CreateObject<WindowManager>();
    MessageListWindow::Open();
    // One message for each of the three differently equipped rows.
    for (int32_t n = 0; n < 3; ++n)
        gptMessageTicker->Post("line", 0, 0, 0);
    MessageListWindow::Refresh();
    UIEvent press = UIEvent::Make(kEventControlPressed, MessageListWindow::kFirstIcon + 1, 0, 0, 0);
    // No game window exists in this test, and the press still has to be taken.
    EXPECT_EQ(gptWindowManager->SendEvent(press), kEventConsumed) << "the icon of row 1 works without its text line";
    EXPECT_TRUE(gptGameMessageWindow->FindControl(MessageListWindow::kFirstText)->IsVisible());
    EXPECT_NE(gptGameMessageWindow->GetRowSequence(2), 0) << "a row without controls still holds its message";
    MessageListWindow::Close();
    DestroyObject(gptWindowManager);
}

// On a started World, whose fonts measure their texts: a long message takes several lines and
// pushes the next row down by them.
TEST(MessageListWindowFontTest, ALongTextPushesTheNextRowDownByItsLines)
{
    StartedWorld world(1024, 768, false);
    // Used twice, as the started world and the session fixture each have a folder of their own.
    auto writeContent = [](const TempFolder& folder) {
        WriteIconBags(folder);
        const std::vector<uint8_t> bytes = MessageLayout().Bytes();
        folder.Write("data/2D/GameMessage.win", std::string(bytes.begin(), bytes.end()));
    };
    writeContent(world.folder);
    // The files were written after the world had started, so the pack system has to look through
    // the loose files again to find them.
    gptPackSystem->RescanLooseFiles();
    SessionOptions options;
    options.content = writeContent;
    SessionFixture session(options);
    // These options do not come from WithMessageLayout, so the kinds are switched on here; a kind
    // left off would take no row.
    for (int32_t kind = 0; kind < 19; ++kind)
        session.SetOption(GameOption::kTickerKinds + kind, 1);
    MessageListWindow::Open();
    ASSERT_NE(gptGameMessageWindow, nullptr);
    std::string words;
    for (int32_t n = 0; n < 60; ++n)
        words += "word ";
    gptMessageTicker->Post(words.c_str(), 0, 0, 0);
    gptMessageTicker->Post("short", 0, 0, 0);
    MessageListWindow::Refresh();
    auto* first = dynamic_cast<EditField*>(gptGameMessageWindow->FindControl(MessageListWindow::kFirstText));
    auto* second = dynamic_cast<EditField*>(gptGameMessageWindow->FindControl(MessageListWindow::kFirstText + 1));
    ASSERT_TRUE(first && second);
    // The count comes from the field itself because it depends on the font. With three lines, for
    // example, the first row is 3 * 0.0275 = 0.0825 high and the second starts that much lower.
    const int32_t lines = first->MeasureText();
    EXPECT_GT(lines, 1) << "the long text wraps";
    EXPECT_NEAR(first->record.height, float(lines) * kLine, 1e-5f);
    EXPECT_NEAR(second->record.y - first->record.y, float(lines) * kLine, 1e-5f);
    // Closes the window while the session and the world still live; as locals they go afterwards,
    // the session first.
    MessageListWindow::Close();
}

} // namespace
