/*
 * Checks how a stored scenario outcome becomes what the player meets at the end: a win or lose
 * window, high scores, a question and a switch of screen. The session runs against a recording
 * host and dialog, so effects are read back from lists and counters. Screen switches travel
 * instead as events through the global input manager, which has to be drained after a call to see
 * them. The first test feeds a table of outcomes straight to EndGame, and the second sets an
 * outcome and lets the frame step reach it.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/UIEvent.h"
#include "Support/SessionFixture.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class EndGameTest : public ::testing::Test {
protected:
    EndGameTest()
    {
        // The members declared further down are already built when this body runs, so setup and
        // host can be used here.
        setup.Reset();
        gptGameSetup = &setup;
        gptInputManager = CreateObject<InputManager>();
        host.hasGameWindow = true;
        // Mode 12 is the starting point for the table below: rows that keep playing expect 12
        // afterwards, rows that leave the game expect 0.
        host.SetGameWindowMode(12, -1);
    }
    ~EndGameTest() override
    {
        DestroyObject(gptInputManager);
        gptGameSetup = nullptr;
    }
    // The screens the end asked to switch to, in order.
    std::vector<int32_t> ScreenSwitches()
    {
        std::vector<int32_t> screens;
        // Popping empties the queue, so the events of one case cannot be counted in the next.
        // Events with other codes are dropped.
        while (gptInputManager->Count() > 0) {
            const UIEvent event = gptInputManager->PopEvent();
            if (event.code == kEventSwitchScreen)
                screens.push_back(int32_t(event.value));
        }
        return screens;
    }

    // Must stay ahead of the three references below, which are bound to parts of it in declaration
    // order.
    SessionFixture fixture{{{361, "Keep playing?"}, {2923, "Lost."}, {2924, "Won."}}};
    GameSession& session = fixture.Session();
    RecordingGameHost& host = fixture.Host();
    RecordingDialog& dialog = fixture.Dialog();
    GameSetup setup;
};

TEST_F(EndGameTest, TheOutcomeShowsItsWindowThenAsksWhetherToKeepPlaying)
{
    struct Case {
        const char* what;
        int32_t outcome;
        bool campaign;
        int32_t position;
        int32_t answer;
        int32_t windowLevel; // -1 none
        bool asked;
        std::vector<int32_t> screens;
        int32_t modeAfter;
        // Expected in two places, the session's endOfCampaignPending and the global
        // gbCampaignFinished.
        int32_t campaignEnd;
        // The high scores asked for ({difficulty, medal, keep highlight}), the closing movie and
        // the music's in-game counter reset.
        std::vector<std::vector<int32_t>> highScores;
        int32_t movie;
        int32_t musicResets;
    };
    // The window level is the outcome less one, and the medal is the outcome less two: outcome 4
    // opens window 3 and asks for medal 2.
    const Case cases[] = {
        {"lost, keep playing", 1, false, 0, kDialogButtonFirst, 0, true, {}, 12, 0, {}, -1, 0},
        {"lost, stop: the setup screen", 1, false, 0, kDialogButtonClosed, 0, true, {2}, 0, 0, {}, -1, 0},
        {"won grade 3 outside a campaign", 4, false, 0, kDialogButtonClosed, 3, true, {2}, 0, 0, {{2, 2, 0}}, -1, 0},
        {"won grade 1 outside a campaign, keep playing", 2, false, 0, kDialogButtonFirst, 1, true, {}, 12, 0,
         {{2, 0, 0}}, -1, 0},
        {"won in a campaign: the campaign screen, no high scores", 2, true, 3, kDialogButtonClosed, 1, true, {7}, 0, 0,
         {}, -1, 0},
        {"the last campaign scenario won: no question, the closing video", 3, true, 15, kDialogButtonClosed, 2, false,
         {3}, 0, 1, {}, 27, 1},
        {"the last campaign scenario lost: asked", 1, true, 15, kDialogButtonClosed, 0, true, {7}, 0, 0, {}, -1, 0},
        {"no outcome: nothing", 0, false, 0, kDialogButtonClosed, -1, false, {}, 12, 0, {}, -1, 0},
        {"an outcome out of range: nothing", 9, false, 0, kDialogButtonClosed, -1, false, {}, 12, 0, {}, -1, 0},
    };
    // Comes back as the first number of each expected high score call, as in {2, 0, 0}.
    setup.SetDifficulty(2);
    for (const Case& c : cases) {
        host.winLoseLevels.clear();
        host.highScoreCalls.clear();
        host.pendingMovie = -1;
        host.musicCounterResets = 0;
        gbCampaignFinished = 0;
        host.SetGameWindowMode(12, -1);
        dialog.Reset();
        dialog.answer = c.answer;
        session.endOfCampaignPending = 0;
        // Cleared so that the 1 expected after the call can only come from this EndGame, even for
        // outcomes 0 and 9.
        session.block.outcomeHandled = 0;
        session.block.outcome = c.outcome;
        setup.bytes[197] = c.campaign ? 1 : 0;
        setup.SetCampaignPosition(c.position);

        session.EndGame();
        EXPECT_EQ(+session.block.outcomeHandled, 1) << c.what;
        EXPECT_EQ(host.winLoseLevels, c.windowLevel < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.windowLevel})
            << c.what;
        EXPECT_EQ(dialog.shownCount, c.asked ? 1 : 0) << c.what;
        if (c.asked) {
            EXPECT_STREQ(dialog.lastText, "Keep playing?") << c.what;
        }
        EXPECT_EQ(ScreenSwitches(), c.screens) << c.what;
        EXPECT_EQ(host.gameWindowMode, c.modeAfter) << c.what;
        EXPECT_EQ(session.endOfCampaignPending, c.campaignEnd) << c.what;
        EXPECT_EQ(gbCampaignFinished, c.campaignEnd) << c.what;
        EXPECT_EQ(host.highScoreCalls, c.highScores) << c.what;
        EXPECT_EQ(host.pendingMovie, c.movie) << c.what;
        EXPECT_EQ(host.musicCounterResets, c.musicResets) << c.what;
    }
    // The global outlives the fixture, so it is put back for the tests that follow.
    gbCampaignFinished = 0;
}

TEST_F(EndGameTest, TheFrameStepEndsAScenarioOnce)
{
    session.SetOutcome(1);
    fixture.RunFrames(16, 64);
    EXPECT_EQ(host.winLoseLevels, std::vector<int32_t>{0});
    EXPECT_EQ(dialog.shownCount, 1);
    // A second batch of frames with the outcome still set must not open a second window.
    fixture.RunFrames(16, 64);
    EXPECT_EQ(host.winLoseLevels.size(), 1u) << "the end is handled once";
}

} // namespace
