// The file menu of the game screen: the buttons refused by the kind of game, the briefing shown,
// leaving a game (and giving up a campaign scenario), quitting, and the save and load carried out
// once the menu is gone.
#include "Engine/Core/Memory.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/FileMenu.h"
#include "Interface/FrontEndScreens.h"
#include "Network/MultiplayerSession.h"
#include "Support/SessionFixture.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

WindowLayoutFile MenuLayout()
{
    WindowLayoutFile layout;
    layout.header.width = 0.33f;
    layout.header.height = 0.47f;
    // The loop relies on the button ids being consecutive from the load to the close button.
    // Button k lies at 0.04 + 0.06 * k and is 0.04 high, which leaves 0.02 between neighbours.
    for (uint16_t id = FileMenu::kLoadButton; id <= FileMenu::kCloseButton; ++id)
        layout.Add(kControlButton, id, 0.04f, 0.04f + 0.06f * float(id - FileMenu::kLoadButton), 0.25f, 0.04f).ownText =
            "Button";
    return layout;
}

SessionOptions WithMenu()
{
    SessionOptions options;
    options.packs = true;
    // Each text is different, so the text shown tells which refusal or question came up.
    options.texts = {{254, "No briefing."},       {3016, "No load in multiplayer."}, {3017, "No save in multiplayer."},
                     {3018, "Give up?"},          {3019, "Leave?"},                  {3020, "Quit?"},
                     {3898, "Sandbox: no brief."}, {3990, "No save in the editor."}};
    options.content = [](const TempFolder& folder) {
        const std::vector<uint8_t> bytes = MenuLayout().Bytes();
        folder.Write("data/2D/fileopt.win", std::string(bytes.begin(), bytes.end()));
    };
    return options;
}

// What is left of an event once the menu has closed. The comparison lets a test set a whole list
// of them against the expected one.
struct Posted {
    int32_t code;
    int32_t value;
    bool operator==(const Posted&) const = default;
};

class FileMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<SessionFixture>(WithMenu());
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        // The global points into the fixture, so TearDown sets it back to null before the fixture
        // goes away.
        gptGameSetup = &setup;
        setup.Reset();
        // A global that outlasts the test. It is cleared here and again in TearDown, so that a
        // scenario given up in one test does not show in another.
        giCampaignLastLeft = 0;
    }
    void TearDown() override
    {
        // Needed when a test ends early between creating the multiplayer session and destroying
        // it.
        if (gptMultiplayerSession)
            DestroyObject(gptMultiplayerSession);
        gptGameSetup = nullptr;
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        session.reset();
        giCampaignLastLeft = 0;
    }
    // The menu runs with the button clicked and then the close button; what was left posted.
    std::vector<Posted> Press(int32_t button, int32_t answer = kDialogButtonFirst)
    {
        // Clears what earlier presses have shown, so that Shown() tells only about this one and is
        // empty when no dialog came up.
        session->Dialog().Reset();
        session->Dialog().answer = answer;
        // Both clicks are queued before Open, which returns only when the menu is gone. The second
        // click closes the menu if the first one did not.
        gptInputManager->PostEvent(kEventControlClicked, 0, button, 0, 0);
        gptInputManager->PostEvent(kEventControlClicked, 0, FileMenu::kCloseButton, 0, 0);
        FileMenu::Open();
        EXPECT_FALSE(IsFileMenuOpen());
        EXPECT_EQ(gptWindowManager->WindowCount(), 0);
        std::vector<Posted> posted;
        // Empties the queue. When the first button has already ended the menu, the close click is
        // still waiting and is left out here, so that the result holds only what the menu posted,
        // in its order.
        for (UIEvent event = gptInputManager->PopEvent(); event.code != kEventIdle; event = gptInputManager->PopEvent())
            if (event.code != kEventControlClicked)
                posted.push_back({event.code, int32_t(event.value)});
        return posted;
    }
    std::string Shown() const { return session->Dialog().shownCount ? session->Dialog().lastText : ""; }
    std::unique_ptr<SessionFixture> session;
    GameSetup setup{};
};

TEST_F(FileMenuTest, LoadAndSaveAreRefusedWhereTheGameCannotDoThem)
{
    struct Case {
        const char* what;
        bool multiplayer;
        bool editor;
        int32_t button;
        const char* message;
    };
    for (const Case& c : {Case{"load in multiplayer", true, false, FileMenu::kLoadButton, "No load in multiplayer."},
                          Case{"save in multiplayer", true, false, FileMenu::kSaveButton, "No save in multiplayer."},
                          Case{"save in the editor", false, true, FileMenu::kSaveButton, "No save in the editor."}}) {
        SCOPED_TRACE(c.what);
        if (c.multiplayer)
            gptMultiplayerSession = CreateObject<MultiplayerSession>();
        session->Host().editorMode = c.editor;
        session->Host().fileRequests.clear();
        // The counter runs on through the cases, so it is compared with its value just before the
        // press.
        const int32_t saves = session->Saves().saveCount;
        EXPECT_TRUE(Press(c.button).empty());
        EXPECT_EQ(Shown(), c.message);
        EXPECT_TRUE(session->Host().fileRequests.empty()) << "no load";
        EXPECT_EQ(session->Saves().saveCount, saves) << "no save";
        // Ends the multiplayer game within the loop, or the editor case would meet the multiplayer
        // refusal.
        if (gptMultiplayerSession)
            DestroyObject(gptMultiplayerSession);
        session->Host().editorMode = false;
    }
}

TEST_F(FileMenuTest, SaveAndLoadRunOnceTheMenuIsGone)
{
    const int32_t saves = session->Saves().saveCount;
    Press(FileMenu::kSaveButton);
    EXPECT_EQ(session->Saves().saveCount, saves + 1);
    EXPECT_EQ(session->Saves().lastName, "") << "no name: the save asks the dialog for one";
    // Neither a refusal nor a question comes up: the single player game saves straight away.
    EXPECT_EQ(Shown(), "");

    session->Host().fileRequests.clear();
    Press(FileMenu::kLoadButton);
    EXPECT_EQ(session->Host().fileRequests, std::vector<int32_t>{8});
}

TEST_F(FileMenuTest, TheBriefingIsTheGamesOwnOrTheTextThatSaysThereIsNone)
{
    struct Case {
        const char* what;
        bool sandbox;
        bool multiplayer;
        const char* single;
        const char* multi;
        const char* shown;
    };
    // A briefing of one character counts as none. A multiplayer game prefers its own text and
    // falls back to the single player one, and a sandbox game ignores a briefing even when there
    // is one.
    for (const Case& c : {Case{"single player", false, false, "Link the coast.", "", "Link the coast."},
                          Case{"none", false, false, "x", "", "No briefing."},
                          Case{"multiplayer", false, true, "Link the coast.", "Race to the port.", "Race to the port."},
                          Case{"multiplayer without its own", false, true, "Link the coast.", "", "Link the coast."},
                          Case{"sandbox", true, false, "Link the coast.", "", "Sandbox: no brief."}}) {
        SCOPED_TRACE(c.what);
        setup.SetSandbox(c.sandbox);
        if (c.multiplayer)
            gptMultiplayerSession = CreateObject<MultiplayerSession>();
        // Both texts are written for each case, so that nothing of the case before is left.
        std::strcpy(session->Session().singleplayerBriefing, c.single);
        std::strcpy(session->Session().multiplayerBriefing, c.multi);
        EXPECT_TRUE(Press(FileMenu::kBriefingButton).empty());
        EXPECT_EQ(Shown(), c.shown);
        if (gptMultiplayerSession)
            DestroyObject(gptMultiplayerSession);
    }
}

TEST_F(FileMenuTest, LeavingAGameAsksAndSwitchesToTheSetupOrTheCampaign)
{
    // Declined: the menu stays and nothing changes.
    EXPECT_TRUE(Press(FileMenu::kLeaveButton, kDialogButtonClosed).empty());
    EXPECT_EQ(Shown(), "Leave?");

    // Outside a campaign the switch carries the value 2, and with a campaign, further down, 7.
    gptMultiplayerSession = CreateObject<MultiplayerSession>();
    EXPECT_EQ(Press(FileMenu::kLeaveButton), (std::vector<Posted>{{kEventSwitchScreen, 2}}));
    EXPECT_EQ(gptMultiplayerSession, nullptr) << "the multiplayer session ends with the game";

    // Giving up a campaign scenario counts as lost and remembers the scenario left.
    setup.SetCampaign(1);
    // The position counts from 0, so position 4 is entry 4 of the results, while
    // giCampaignLastLeft holds 4 + 1 = 5. That leaves 0 free for no scenario left.
    setup.SetCampaignPosition(4);
    EXPECT_TRUE(Press(FileMenu::kLeaveButton, kDialogButtonClosed).empty());
    // Declining must leave no trace, as a handled outcome would let the next press leave without
    // asking.
    EXPECT_EQ(+session->Session().block.outcomeHandled, 0);
    EXPECT_EQ(giCampaignLastLeft, 0);

    EXPECT_EQ(Press(FileMenu::kLeaveButton), (std::vector<Posted>{{kEventSwitchScreen, 7}}));
    EXPECT_EQ(Shown(), "Give up?");
    EXPECT_EQ(+session->Session().block.outcome, 1);
    EXPECT_EQ(+session->Session().block.outcomeHandled, 1);
    EXPECT_EQ(giCampaignLastLeft, 5);
    EXPECT_EQ(setup.CampaignResults()[4], 1);

    // Once the outcome is handled the campaign is left without a question, its result kept.
    setup.CampaignResults()[4] = 3;
    // The outcome is still marked as handled from the press before. The 3 written just above
    // differs from the 1 that giving up records, so its survival shows that the result is not
    // written a second time.
    EXPECT_EQ(Press(FileMenu::kLeaveButton), (std::vector<Posted>{{kEventSwitchScreen, 7}}));
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(setup.CampaignResults()[4], 3);
}

TEST_F(FileMenuTest, QuitAsksAndPostsTheEnd)
{
    // Declining posts nothing, so the game goes on; only the accepted question leaves the quit
    // event.
    EXPECT_TRUE(Press(FileMenu::kQuitButton, kDialogButtonClosed).empty());
    EXPECT_EQ(Shown(), "Quit?");
    EXPECT_EQ(Press(FileMenu::kQuitButton), (std::vector<Posted>{{kEventQuit, 0}}));
}

TEST_F(FileMenuTest, ACloseRequestEndsTheMenuAtTheNextIdleTick)
{
    struct Closer {
        static int32_t Frame()
        {
            // The frame function may also run while the menu is not open, so it asks first.
            if (IsFileMenuOpen())
                FileMenu::RequestClose();
            return 1;
        }
    };
    gpfnAppFrame = &Closer::Frame;
    // No close click is queued here, so only the request made by the frame function can end Open.
    // The idle event gives the menu the tick at which it notices that request.
    gptInputManager->PostEvent(kEventIdle, 0, 0, 0, 0);
    FileMenu::Open();
    // The hook is global and would otherwise go on running in later tests.
    gpfnAppFrame = nullptr;
    EXPECT_FALSE(IsFileMenuOpen());
    EXPECT_EQ(gptWindowManager->WindowCount(), 0);
}

} // namespace
