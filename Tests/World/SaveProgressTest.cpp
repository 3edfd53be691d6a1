/*
 * Checks how the progress of a save becomes a percentage in the window manager's help text. The
 * fixture installs its own WindowManager as the global one and reads the text back from it.
 * BeginSaveProgress sets the total, and the steps or the packing percent reported after it move
 * the display on.
 */
#include "Engine/UI/WindowManager.h"
#include "Support/SessionFixture.h"
#include "World/GameSession.h"
#include "World/SavedGameFile.h"
#include "World/SavedGameWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SaveProgressTest : public ::testing::Test {
protected:
    SaveProgressTest() { gptWindowManager = &windows; }
    ~SaveProgressTest() override
    {
        // A total of 0 ends any display a test left running, while the window manager it writes to
        // still exists.
        BeginSaveProgress(0);
        gptWindowManager = nullptr;
    }
    std::string Help() const { return windows.GetHelpText(); }

    SessionFixture fixture{{{384, "Saving: %1%%"}}};
    WindowManager windows;
};

TEST_F(SaveProgressTest, ThePercentageOfTheStepsIsCutToAWholeNumberAndHeldTo100)
{
    struct Case {
        int32_t total;
        float done;
        const char* text;
    };
    // 20.9 of 21 is 99.5 percent and must show 99; a total of 0 shows 0%.
    const Case cases[] = {
        {21, 0.0f, "Saving: 0%"}, {21, 7.0f, "Saving: 33%"},  {21, 20.9f, "Saving: 99%"},
        {21, 21.0f, "Saving: 100%"}, {21, 47.0f, "Saving: 100%"}, {0, 5.0f, "Saving: 0%"},
    };
    for (const Case& c : cases) {
        char text[64];
        SaveProgressText(text, int32_t(sizeof text), c.total, c.done);
        EXPECT_STREQ(text, c.text) << c.total << " " << c.done;
    }
}

TEST_F(SaveProgressTest, PackingShowsItsPercentOnTheWayAndCountsTwentyStepsAtTheEnd)
{
    BeginSaveProgress(40);
    ShowSaveProgress(10.0f);
    EXPECT_EQ(Help(), "Saving: 25%");
    SaveProgressCallback(50);
    EXPECT_EQ(Help(), "Saving: 50%") << "10 + 0.5 x 20 of 40";
    EXPECT_EQ(GetSaveStepsDone(), 10.0f) << "the steps are counted only at the end";
    SaveProgressCallback(100);
    EXPECT_EQ(GetSaveStepsDone(), 30.0f);
    EXPECT_EQ(Help(), "Saving: 75%");
    BeginSaveProgress(0);
    // Clears the 75% still showing, so that a text set by the next call would be seen.
    windows.SetHelpText(nullptr, 3, 0);
    ShowSaveProgress(5.0f);
    EXPECT_EQ(Help(), "") << "no save under way, nothing shown";
}

TEST_F(SaveProgressTest, ASaveEndsWithTheHelpTextCleared)
{
    SetSavedGameWriter(nullptr);
    EXPECT_EQ(fixture.Session().SaveGameFile("progress.gms", 0), 1);
    SetSavedGameWriter(&fixture.Saves());
    EXPECT_EQ(Help(), "");
    ShowSaveProgress(3.0f);
    EXPECT_EQ(Help(), "") << "the save ended the display";
}

} // namespace
