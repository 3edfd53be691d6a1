// The player's hot-key commands through the key bindings: the overview pages, camera bookmarks,
// finding a city, the chat key outside a multiplayer game, the map editor switch's questions, the
// undo of track, saving and loading, and the hints of the keys whose windows are not open.
#include "Economy/CityDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "Interface/Hotkeys.h"
#include "Interface/PlayerHotkeys.h"
#include "Rail/TrackDB.h"
#include "Support/HotkeyTexts.h"
#include "Support/SessionFixture.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/MessageTicker.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Windows virtual-key codes. Letters and digits need no constant, because their codes equal the
// characters: '1' is 0x31 in both.
constexpr int32_t kF1 = 0x70, kF4 = 0x73, kF7 = 0x76, kF8 = 0x77, kPageDown = 0x22, kSpace = 0x20;
constexpr uint32_t kShiftFlags = kFlagLeftShift, kCtrlFlags = kFlagCtrl;

// Builds the session's texts and the one window layout these tests need. The own texts are short
// sentences with the placeholders kept, so that a test can tell which key name was put in which
// place.
SessionOptions WithGameScreen()
{
    SessionOptions options;
    options.packs = true;
    const LanguageEntries own{
             {362, "Find a city:"}, {363, "No city '%1'."}, {369, "Go to Bookmark %1"}, {370, "Stored; %1 goes back."},
             {371, "Go to Bookmark %1"}, {372, "Store Bookmark %1"}, {373, "Empty: %1 stores, %3 goes."},
             {378, "Next Item"}, {379, "%1 steps."}, {382, "Leave the editor?"}, {2852, "Open the editor?"},
             {2926, "Not with other players."}, {3474, "Go to Bookmark 1"}, {3475, "Store Bookmark 1"},
             {3429, "Next Item"}};
    // The bindings' texts, with the names of the actions the hints look up replaced.
    for (const auto& entry : HotkeyBindingTexts()) {
        // A binding text is taken only when its id is not among the own ones, which are appended
        // after the loop. If the bindings also have a text 3474, theirs is left out, and the two
        // lists never give the same id twice.
        bool replaced = false;
        for (const auto& mine : own)
            replaced = replaced || mine.first == entry.first;
        if (!replaced)
            options.texts.push_back(entry);
    }
    options.texts.insert(options.texts.end(), own.begin(), own.end());
    options.content = [](const TempFolder& folder) {
        WindowLayoutFile game;
        game.Add(kControlImage, GameWindow::kViewId, 0.0f, 0.0f, 1.0f, 0.8f);
        const std::vector<uint8_t> bytes = game.Bytes();
        // The string is built from iterators and not from a pointer, so zero bytes in the layout
        // do not cut it short.
        folder.Write("data/2D/Game.win", std::string(bytes.begin(), bytes.end()));
    };
    return options;
}

class PlayerHotkeysTest : public ::testing::Test {
protected:
    // The window joins the manager before any key is pressed, since the hot keys work on it. The
    // actions are added before Hotkeys::Init. Which editor questions have been asked is remembered
    // beyond a single test, so it is reset here; otherwise the order of the tests would change
    // their results.
    void SetUp() override
    {
        session = std::make_unique<SessionFixture>(WithGameScreen());
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptMouseCursor = CreateObject<MouseCursor>();
        window = CreateObject<GameWindow>();
        gptWindowManager->AddWindow(window, 1);
        AddPlayerHotkeyActions();
        Hotkeys::Init(0);
        ResetEditorSwitchQuestions();
    }
    // The hot keys are shut down and their actions cleared while the windows still exist. The game
    // window leaves the manager before it is destroyed, so that the manager keeps no pointer to a
    // dead window.
    void TearDown() override
    {
        Hotkeys::Shutdown();
        Hotkeys::ClearActions();
        gptWindowManager->RemoveWindow(window);
        DestroyObject(window);
        DestroyObject(gptMouseCursor);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        session.reset();
    }
    // Hands the key straight to the hot keys, past the input manager and the windows. The result
    // is 0 when a command took the key and 1 when the key is passed on.
    static int32_t Press(int32_t key, uint32_t flags = 0)
    {
        UIEvent event = UIEvent::Make(kEventKeyDown, 0, key, 0, 0);
        event.flags = flags;
        return Hotkeys::Dispatch(event);
    }
    // With no ticker or no message the result is an empty string, so a missing hint shows as a
    // failed comparison and not as a crash.
    static std::string NewestHint()
    {
        const TickerMessage* message = gptMessageTicker ? gptMessageTicker->GetNewest() : nullptr;
        return message ? message->text : "";
    }
    std::unique_ptr<SessionFixture> session;
    GameWindow* window = nullptr;
};

TEST_F(PlayerHotkeysTest, AnOverviewKeyOpensItsPageAndClosesItWhenShown)
{
    struct Step {
        int32_t key;
        int32_t mode;
        int32_t page;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // Mode 9 is the overview and mode 0 is no panel. The key of the page on show closes the panel,
    // while the key of another page changes the page: F1 then F4 stays in mode 9 and goes from
    // page 0 to page 1.
    for (const Case& c : {Case{"F1 twice", {{kF1, 9, 0}, {kF1, 0, -1}}},
                          Case{"F1 then F4", {{kF1, 9, 0}, {kF4, 9, 1}}},
                          Case{"F4 then F1 then F1", {{kF4, 9, 1}, {kF1, 9, 0}, {kF1, 0, -1}}}}) {
        SCOPED_TRACE(c.what);
        window->SetMode(0, -1);
        for (const Step& step : c.steps) {
            EXPECT_EQ(Press(step.key), 0);
            EXPECT_EQ(window->GetMode(), step.mode);
            // The argument is compared only while a panel is open, so the -1 in the closing steps
            // is never checked.
            if (step.mode != 0) {
                EXPECT_EQ(window->GetModeArgument(), step.page);
            }
        }
    }
}

TEST_F(PlayerHotkeysTest, AnEmptyBookmarkTellsItsKeysAndLeavesTheCamera)
{
    ASSERT_NE(gptGameCamera, nullptr);
    float x0, y0, z0;
    gptGameCamera->GetTarget(x0, y0, z0);
    EXPECT_EQ(Press('1'), 0);
    // Text 373 uses %1 for the key that stores and %3 for the key that goes, so the two names
    // differ here by the Shift.
    EXPECT_EQ(NewestHint(), "Empty: Shift+1 stores, 1 goes.");
    float x1, y1, z1;
    gptGameCamera->GetTarget(x1, y1, z1);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(z1, z0);

    // The count is taken before storing. Storing posts one hint and going to the bookmark posts
    // none, which leaves the total one higher at the end.
    const int32_t posted = gptMessageTicker->PostCount();
    EXPECT_EQ(Press('1', kShiftFlags), 0);
    EXPECT_EQ(NewestHint(), "Stored; 1 goes back.");
    EXPECT_NE(gptGameCamera->GetBookmark(1), nullptr);
    EXPECT_EQ(Press('1'), 0);
    EXPECT_EQ(gptMessageTicker->PostCount(), posted + 1) << "a stored bookmark goes without a hint";
}

TEST_F(PlayerHotkeysTest, FindCityTakesTheFirstRealCityWhoseNameBeginsWithTheText)
{
    // This city is added first and its name begins with both "lon" and "LoNd", yet it must be
    // passed over because its kind is 1. The next match is "LONDON Wells", found whatever the case
    // of the letters, and it wins over "Lonsdale" because it was added earlier.
    const int32_t placeholder = session->AddCity("Londmoor", 10.0f);
    gpdCityDB->GetCity(placeholder)->kind = 1;
    session->AddCity("Eastbrook", 10.0f);
    const int32_t london = session->AddCity("LONDON Wells", 10.0f);
    gpdCityDB->GetCity(london)->tileX = 20.0f;
    gpdCityDB->GetCity(london)->tileY = 24.0f;
    session->AddCity("Lonsdale", 10.0f);
    struct Case {
        const char* typed;
        int32_t city; // 0: none found
        const char* message;
    };
    for (const Case& c : {Case{"lon", london, ""}, Case{"LoNd", london, ""}, Case{"xyz", 0, "No city 'xyz'."},
                          Case{"", 0, ""}}) {
        SCOPED_TRACE(c.typed);
        // Every case starts from cell 1, 1, far from the city at 20, 24, so a camera that has not
        // moved reads as 1 in both directions.
        gptGameCamera->MoveToCell(1.0f, 1.0f);
        session->Dialog().Reset();
        session->Dialog().inputAnswer = c.typed;
        EXPECT_EQ(Press('F'), 0);
        // The question for the name is one dialog, and the message that no city was found is a
        // second. An empty answer counts as giving up: it shows no message and leaves the camera
        // alone.
        EXPECT_EQ(session->Dialog().shownCount, c.message[0] ? 2 : 1);
        if (c.message[0]) {
            EXPECT_STREQ(session->Dialog().lastText, c.message);
        }
        float cellX, cellZ;
        gptGameCamera->GetTargetCell(cellX, cellZ);
        const City* city = c.city ? gpdCityDB->GetCity(c.city) : nullptr;
        EXPECT_EQ(std::lround(cellX), city ? std::lround(city->GetTileX()) : 1);
        EXPECT_EQ(std::lround(cellZ), city ? std::lround(city->GetTileY()) : 1);
    }
}

TEST_F(PlayerHotkeysTest, SpaceOutsideAStartedMultiplayerGamePassesOn)
{
    EXPECT_EQ(Press(kSpace), 1);
    EXPECT_EQ(session->Dialog().shownCount, 0);
}

// The two questions of the map editor switch are asked once a run; a declined one changes nothing.
TEST_F(PlayerHotkeysTest, TheMapEditorSwitchAsksEachQuestionOnce)
{
    struct Step {
        int32_t answer;
        const char* asked; // "" none
        bool editorAfter;
    };
    // Traced from outside the editor: the first press asks and is declined, the second enters
    // without asking, the third asks about leaving and is declined, the fourth leaves, and the
    // fifth enters with no question left. Every answer is the declining one, so the changes come
    // only from presses that ask nothing.
    const Step steps[] = {
        {kDialogButtonClosed, "Open the editor?", false},
        {kDialogButtonClosed, "", true},
        {kDialogButtonClosed, "Leave the editor?", true},
        {kDialogButtonClosed, "", false},
        {kDialogButtonClosed, "", true},
    };
    for (const Step& step : steps) {
        session->Dialog().Reset();
        session->Dialog().answer = step.answer;
        EXPECT_EQ(Press('E', kShiftFlags), 0);
        // The last text is read only when a dialog was shown, so a silent press compares as an
        // empty string.
        EXPECT_EQ(std::string(session->Dialog().shownCount ? session->Dialog().lastText : ""), step.asked);
        EXPECT_EQ(session->Host().editorMode, step.editorAfter);
    }
    session->AddPlayer(0, 1);
    session->AddPlayer(0, 1);
    // The last step left the editor on, so it is switched off here to show that the refusal keeps
    // it off. Both questions are used up by now, and the refusal must still appear.
    session->Host().editorMode = false;
    session->Dialog().Reset();
    EXPECT_EQ(Press('E', kShiftFlags), 0);
    EXPECT_STREQ(session->Dialog().lastText, "Not with other players.");
    EXPECT_FALSE(session->Host().editorMode);
}

// Stands where the track-laying panel would: counts the clicks its undo button gets.
class UndoButtonWatcher : public Window {
public:
    // Counts only clicks that come from control 39000, and returns 1 for every event, the counted
    // ones included.
    int32_t HandleEvent(UIEvent& event) override
    {
        if (event.code == kEventControlClicked && SourceControlId(event) == 39000)
            ++clicks;
        return 1;
    }
    int32_t clicks = 0;
};

TEST_F(PlayerHotkeysTest, UndoTrackClicksTheTrackPanelsUndoButtonInSinglePlayerOnly)
{
    auto* watcher = CreateObject<UndoButtonWatcher>();
    gptWindowManager->AddWindow(watcher, 1);
    EXPECT_EQ(Press('Z', kCtrlFlags), 0);
    EXPECT_EQ(watcher->clicks, 1);
    session->AddPlayer(0, 1);
    session->AddPlayer(0, 1);
    // The key still counts as taken and returns 0, although no click is sent.
    EXPECT_EQ(Press('Z', kCtrlFlags), 0);
    EXPECT_EQ(watcher->clicks, 1) << "not with other players";
    gptWindowManager->RemoveWindow(watcher);
    DestroyObject(watcher);
}

TEST_F(PlayerHotkeysTest, SaveAndLoadKeysAskForAFileOrTakeTheQuickSave)
{
    const int32_t saves = session->Saves().saveCount;
    EXPECT_EQ(Press(kF7), 0);
    EXPECT_EQ(Press(kF7, kShiftFlags), 0);
    EXPECT_EQ(session->Saves().saveCount, saves + 2);
    // The flags are those of the latest save, made with Shift+F7.
    EXPECT_EQ(session->Saves().lastFlags, 1);

    // Emptied first, so that the list compared below holds nothing but the request F8 makes.
    session->Host().fileRequests.clear();
    EXPECT_EQ(Press(kF8), 0);
    EXPECT_EQ(session->Host().fileRequests, std::vector<int32_t>{8});

    session->Host().mapEditorOpen = true;
    // The key is taken all the same, so only the unchanged count shows that nothing was saved.
    EXPECT_EQ(Press(kF7), 0);
    EXPECT_EQ(session->Saves().saveCount, saves + 2) << "no save while the map editor is open";
    session->Host().mapEditorOpen = false;
}

TEST_F(PlayerHotkeysTest, PageDownWithNoDetailWindowHintsItsKey)
{
    // The mode is noted beforehand to show that the key does no more than post its hint, which is
    // text 379 with the key's name for %1.
    const int32_t mode = window->GetMode();
    EXPECT_EQ(Press(kPageDown), 0);
    EXPECT_EQ(NewestHint(), "Page Down steps.");
    EXPECT_EQ(window->GetMode(), mode);
}

} // namespace

TEST_F(PlayerHotkeysTest, TreesTurnToStumpsOrHideAndTheTrackCloseViewSwitchesWithItsOption)
{
    ASSERT_NE(gptGameMap, nullptr);
    const int32_t trees = gptGameMap->treesTextureSlot;
    gptGameMap->treeTextureInUse = trees;
    // The trees' own texture and the slot after it take turns. Starting from the trees, three
    // presses of H give the slot after, the trees, and the slot after again.
    const int32_t expectedTextures[] = {trees + 1, trees, trees + 1};
    for (int32_t expected : expectedTextures) {
        EXPECT_EQ(Press('H'), 0);
        EXPECT_EQ(gptGameMap->treeTextureInUse, expected);
    }
    gptGameMap->treeTextureInUse = trees + 5; // any other texture goes back to the trees
    Press('H');
    EXPECT_EQ(gptGameMap->treeTextureInUse, trees);

    ASSERT_NE(gptWorld, nullptr);
    const int32_t hidden = gptWorld->treesHidden;
    Press('H', kShiftFlags);
    EXPECT_EQ(gptWorld->treesHidden, !hidden) << "Shift+H switches the trees off and on";
    Press('H', kShiftFlags);
    EXPECT_EQ(gptWorld->treesHidden, hidden);

    ASSERT_NE(gpdTrackDB, nullptr);
    // Set to 1 beforehand, because only then can the test tell that beginning the close view
    // leaves the option alone and that ending it clears it.
    session->Host().options[665] = 1;
    EXPECT_EQ(Press('G', kShiftFlags), 0);
    EXPECT_EQ(gpdTrackDB->closeViewRequests[0], 1) << "the close view begins";
    EXPECT_EQ(session->Host().options[665], 1) << "beginning leaves the option";
    Press('G', kShiftFlags);
    EXPECT_EQ(gpdTrackDB->closeViewRequests[0], 0) << "and ends";
    EXPECT_EQ(session->Host().options[665], 0) << "ending switches off its start with the laying panel";
}
