// The window at the end of a scenario: the level's text or the session's end text, the groups of
// a won and a lost game, the pending movie, the volumes turned down and given back, and the
// buttons that close it from the modal loop.
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/FrontEndScreens.h"
#include "Interface/WinLoseWindow.h"
#include "Support/SessionFixture.h"
#include "Support/WindowLayoutWriter.h"
#include "Engine/Core/Language.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opens the end-of-scenario window over a small layout written into the session's temporary
// folder. Some tests create the window directly and send it an idle event to watch the movie being
// handed on. Others post their clicks first and then call ShowWinLose, which returns only once its
// modal loop has ended. The campaign tests compare the setup's slot and progress with the header
// recorded at the save. The pending movie, the setup pointer and the language are globals, so they
// must be put back for the next test.
WindowLayoutFile WinLoseLayout()
{
    WindowLayoutFile layout;
    layout.header.width = 0.6f;
    layout.header.height = 0.7f;
    layout.Add(kControlButton, 47502, 0.05f, 0.45f, 0.5f, 0.1f).ownText = " ";
    // Every control gets a group equal to its own id, so the window can show or hide each one
    // separately and the tests can tell which it chose.
    for (uint16_t id = 47504; id <= 47509; ++id)
        layout.Add(kControlImage, id, 0.1f, 0.6f, 0.05f, 0.05f).record.group = id;
    for (uint16_t id : {uint16_t(47501), uint16_t(47510)}) {
        LayoutControl& button = layout.Add(kControlButton, id, 0.2f, 0.62f, 0.2f, 0.04f);
        button.record.group = id;
        button.ownText = "Go on";
    }
    return layout;
}

SessionOptions WithWinLoseLayout()
{
    SessionOptions options;
    options.packs = true;
    // The ids follow the level from 217: a lost game, level 0, takes 217, and gold, level 3, takes
    // 220.
    options.texts = {{217, "Lost."}, {218, "Bronze."}, {219, "Silver."}, {220, "Gold."}};
    options.content = [](const TempFolder& folder) {
        const std::vector<uint8_t> bytes = WinLoseLayout().Bytes();
        // Built from the byte range because a binary layout can contain zero bytes, at which a
        // string made from a plain pointer would end.
        folder.Write("data/2D/WinLose.win", std::string(bytes.begin(), bytes.end()));
    };
    return options;
}

class WinLoseWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<SessionFixture>(WithWinLoseLayout());
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
    }
    void TearDown() override
    {
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        session.reset();
        // Creating the window sets this global and its first idle tick clears it, so the starting
        // value is restored here for later tests.
        giPendingMovie = kIntroMovie;
    }
    // A control missing from the window counts as hidden, the same as one that is present but not
    // visible.
    static bool Shown(const Window& window, int32_t id)
    {
        const Control* control = window.FindControl(id);
        return control && control->IsVisible();
    }
    // The cast gives null both for a missing control and for one that is not a button. Those cases
    // and a null caption all become an empty string, so a comparison fails instead of crashing.
    static std::string EndText(const Window& window)
    {
        const auto* text = dynamic_cast<const Button*>(window.FindControl(WinLoseWindow::kEndText));
        return text && text->GetCaption() ? text->GetCaption() : "";
    }
    std::unique_ptr<SessionFixture> session;
};

TEST_F(WinLoseWindowTest, TheLevelChoosesTheTextTheGroupsAndTheMovie)
{
    struct Case {
        int32_t level;
        const char* text;
        int32_t movie;
    };
    for (const Case& c : {Case{0, "Lost.", kLostMovie}, Case{1, "Bronze.", kWonMovie}, Case{2, "Silver.", kWonMovie},
                          Case{3, "Gold.", kWonMovie}}) {
        SCOPED_TRACE(c.level);
        WinLoseWindow* window = CreateObject<WinLoseWindow>(c.level);
        // Set by hand because the window is created directly here and not opened through
        // ShowWinLose.
        window->visible = 1;
        EXPECT_EQ(EndText(*window), c.text);
        // Exactly one of four pictures may show, the one whose offset equals the level: level 2
        // shows 47506 and hides 47504, 47505 and 47507.
        for (int32_t n = 0; n < 4; ++n)
            EXPECT_EQ(Shown(*window, 47504 + n), n == c.level);
        const bool won = c.level > 0;
        EXPECT_EQ(Shown(*window, WinLoseWindow::kWonGroup), won);
        EXPECT_EQ(Shown(*window, WinLoseWindow::kContinueWon), won);
        EXPECT_EQ(Shown(*window, WinLoseWindow::kLostGroup), !won);
        EXPECT_EQ(Shown(*window, WinLoseWindow::kContinueLost), !won);
        EXPECT_EQ(giPendingMovie, c.movie);
        UIEvent idle = UIEvent::Make(kEventIdle, 0, 0, 0, 0);
        window->DispatchEvent(idle);
        EXPECT_EQ(giPendingMovie, kNoMovie) << "handed to the movie control at the first idle tick";
        DestroyObject(window);
    }
}

TEST_F(WinLoseWindowTest, TheSessionsEndTextIsShownTrimmed)
{
    std::strcpy(session->Session().block.resultText, "  The railroad reached the coast.\n\n");
    WinLoseWindow* window = CreateObject<WinLoseWindow>(2);
    EXPECT_EQ(EndText(*window), "The railroad reached the coast.");
    DestroyObject(window);

    // Trimming leaves only "x". The raw text has four characters, so this also shows that the
    // length is measured after trimming.
    std::strcpy(session->Session().block.resultText, " x \n");
    window = CreateObject<WinLoseWindow>(2);
    EXPECT_EQ(EndText(*window), "Silver.") << "a text shorter than two characters gives the level's";
    DestroyObject(window);
}

TEST_F(WinLoseWindowTest, TheVolumesGoDownOverOneAndAHalfSeconds)
{
    struct Case {
        int32_t ms;
        float factor;
    };
    // The factor falls in a straight line from 1 to 0.45 over 1500 ms: at 750 ms it is 1 - 0.55 /
    // 2 = 0.725. Times before the start and after the end are held at the two limits.
    for (const Case& c : {Case{0, 1.0f}, Case{-50, 1.0f}, Case{750, 0.725f}, Case{1500, 0.45f}, Case{9000, 0.45f}})
        EXPECT_NEAR(WinLoseWindow::VolumeFactor(c.ms), c.factor, 1e-5f) << c.ms;
}

TEST_F(WinLoseWindowTest, AContinueButtonEndsTheModalLoopAndTheVolumesComeBack)
{
    ASSERT_NE(gptWorld, nullptr);
    gptWorld->Settings().soundVolume = 0.8f;
    gptWorld->Settings().musicVolume = 0.6f;
    for (int32_t button : {WinLoseWindow::kContinueLost, WinLoseWindow::kContinueWon}) {
        SCOPED_TRACE(button);
        session->AdvanceMs(1000);
        // Both clicks must be queued beforehand, as ShowWinLose doesn't return until one closes
        // it. The unrelated id comes first to show that not just any click ends the loop.
        gptInputManager->PostEvent(kEventControlClicked, 0, 12345, 0, 0); // passes on
        gptInputManager->PostEvent(kEventControlClicked, 0, button, 0, 0);
        ShowWinLose(button == WinLoseWindow::kContinueLost ? 0 : 3);
        EXPECT_EQ(GetWinLoseWindow(), nullptr);
        EXPECT_EQ(gptWindowManager->WindowCount(), 0);
        EXPECT_EQ(gptInputManager->Count(), 0) << "the click closed the loop";
        // The fade works on the shared settings, so a value left lowered would carry on into the
        // rest of the game.
        EXPECT_FLOAT_EQ(gptWorld->Settings().soundVolume, 0.8f);
        EXPECT_FLOAT_EQ(gptWorld->Settings().musicVolume, 0.6f);
    }
}

TEST_F(WinLoseWindowTest, ACampaignGameRaisesItsProgressMovesItsSlotAndSavesTheNextStart)
{
    struct Case {
        const char* what;
        int32_t level;
        int32_t slot;
        std::vector<std::pair<int32_t, int32_t>> progress; // slot, progress before
        // The larger of the old value and the level plus one: silver over nothing gives 3, while
        // bronze, worth 2, leaves an earlier 4 alone.
        int32_t progressAfter;                             // of the slot played
        int32_t slotAfter;
        const char* saveName;
    };
    // The slot moves once its progress is at least 2, and then passes over slots that have 2 or
    // more. From slot 3 with 2, 3 and 1 in slots 4 to 6 it stops at 6. With slot 15 won it runs
    // from 14 to 16, yet a win at 15 itself stays there.
    const Case cases[] = {
        {"lost at slot 3: the slot stays", 0, 3, {}, 1, 3, "After_03.gmc"},
        {"silver at slot 3: on past the scenarios won", 2, 3, {{4, 2}, {5, 3}, {6, 1}}, 3, 6, "After_06.gmc"},
        {"bronze where gold was reached: the progress stays", 1, 3, {{3, 4}}, 4, 4, "After_04.gmc"},
        {"lost where a scenario was won before: on past it", 0, 3, {{3, 2}}, 2, 4, "After_04.gmc"},
        {"gold at slot 14 with 15 won: past the end", 3, 14, {{15, 2}}, 4, 16, "After_16.gmc"},
        {"won at the last slot: it stays", 3, 15, {}, 4, 15, "After_15.gmc"},
    };
    GameSetup setup;
    gptGameSetup = &setup;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup.Reset();
        setup.SetCampaign(1);
        setup.SetDifficulty(2);
        setup.SetCampaignPosition(c.slot);
        for (const auto& [slot, progress] : c.progress)
            setup.CampaignResults()[slot] = uint8_t(progress);
        // This is the live header. Position 9 and difficulty 0 differ from the setup's values on
        // purpose, so the checks can tell what was written for the save and that the old values
        // came back.
        SGameHeader& header = session->Session().scenarioArea.header;
        header.campaignScenario = 0;
        header.scenarioStart = 0;
        header.campaignPosition = 9;
        header.difficulty = 0;
        const int32_t savesBefore = session->Saves().saveCount;

        gptInputManager->PostEvent(kEventControlClicked, 0,
                                   c.level > 0 ? WinLoseWindow::kContinueWon : WinLoseWindow::kContinueLost, 0, 0);
        ShowWinLose(c.level);
        // The unary plus promotes the small integer to int, so a failure prints a number and not a
        // character.
        EXPECT_EQ(+setup.CampaignResults()[c.slot], c.progressAfter);
        EXPECT_EQ(setup.GetCampaignPosition(), c.slotAfter);
        ASSERT_EQ(session->Saves().saveCount, savesBefore + 1);
        EXPECT_EQ(session->Saves().lastName, c.saveName);
        const SGameHeader& saved = session->Saves().lastHeader;
        EXPECT_EQ(+saved.campaignScenario, 1);
        EXPECT_EQ(+saved.scenarioStart, 1) << "saved as a campaign start file";
        EXPECT_EQ(+saved.campaignPosition, c.slotAfter);
        EXPECT_EQ(+saved.difficulty, 2);
        // Sixteen bytes cover slots 0 to 15; position 16, reached in the gold case, lies past the
        // last result.
        EXPECT_EQ(std::memcmp(saved.campaignResults, setup.CampaignResults(), 16), 0);
        EXPECT_EQ(+header.scenarioStart, 0) << "the mark is cleared after the save";
        EXPECT_EQ(+header.campaignPosition, 9);
        EXPECT_EQ(+header.difficulty, 0);
    }

    // Outside a campaign nothing is saved and the slot does not move.
    setup.Reset();
    // After Reset no campaign is set, so a win at slot 3 must neither move the slot nor save. The
    // save count is compared with its earlier value because the cases above have already saved.
    setup.SetCampaignPosition(3);
    const int32_t savesBefore = session->Saves().saveCount;
    gptInputManager->PostEvent(kEventControlClicked, 0, WinLoseWindow::kContinueWon, 0, 0);
    ShowWinLose(2);
    EXPECT_EQ(session->Saves().saveCount, savesBefore);
    EXPECT_EQ(setup.GetCampaignPosition(), 3);
    // The setup is a local object, so the global pointer has to be cleared before it goes out of
    // scope.
    gptGameSetup = nullptr;
}

TEST_F(WinLoseWindowTest, TheAfterScenarioSaveTakesThePrefixOfTheLanguage)
{
    struct Case {
        int32_t language;
        const char* name;
    };
    GameSetup setup;
    gptGameSetup = &setup;
    const int32_t language = giInterfaceLanguage;
    // Each case loses at slot 2 with no earlier progress, so the slot stays and the number is 02
    // throughout; only the prefix can vary. Language 2 has no prefix of its own here and gets the
    // same one as language 0.
    for (const Case& c : {Case{0, "After_02.gmc"}, Case{1, "Nach_02.gmc"}, Case{4, "Despues_02.gmc"},
                          Case{2, "After_02.gmc"}}) {
        SCOPED_TRACE(c.language);
        giInterfaceLanguage = c.language;
        setup.Reset();
        setup.SetCampaign(1);
        setup.SetCampaignPosition(2);
        gptInputManager->PostEvent(kEventControlClicked, 0, WinLoseWindow::kContinueLost, 0, 0);
        ShowWinLose(0);
        EXPECT_EQ(session->Saves().lastName, c.name);
    }
    giInterfaceLanguage = language;
    gptGameSetup = nullptr;
}

} // namespace

// The marker holds the slot plus one, so slot 0 gives 1 and can be told from 0, which means no
// mark.
TEST_F(WinLoseWindowTest, TheMovieOfACampaignScenarioMarksItsSlotAsLastLeft)
{
    struct Case {
        const char* what;
        bool campaign;
        int32_t slot;
        int32_t marker; // after the first idle tick
    };
    const Case cases[] = {
        {"a campaign scenario", true, 6, 7},
        {"the first slot", true, 0, 1},
        {"a game outside the campaign", false, 6, 0},
    };
    GameSetup setup;
    gptGameSetup = &setup;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup.Reset();
        setup.SetCampaign(c.campaign);
        setup.SetCampaignPosition(c.slot);
        // The marker outlives the window, so each case clears it first; otherwise the last case
        // would still see the 1 left by the first slot.
        giCampaignLastLeft = 0;
        WinLoseWindow* window = CreateObject<WinLoseWindow>(1);
        EXPECT_EQ(giCampaignLastLeft, 0) << "set when the movie is handed on";
        UIEvent idle = UIEvent::Make(kEventIdle, 0, 0, 0, 0);
        window->DispatchEvent(idle);
        EXPECT_EQ(giCampaignLastLeft, c.marker);
        DestroyObject(window);
    }
    giCampaignLastLeft = 0;
    gptGameSetup = nullptr;
}
