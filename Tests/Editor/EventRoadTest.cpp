// The whole road of a scenario event: made on the events page with two conditions and effects in
// two lists, the map written and read again as the editor does, saved as a scenario, and a new
// game started from it, in which the event asks its question and applies the chosen list.
#include "EventEditorFixture.h"

#include "Editor/DetailEventsPage.h"
#include "Editor/EditorDetail.h"
#include "Support/RecordingSavedGames.h"
#include "World/EventDB.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/SavedGameWriter.h"

#include <cstring>

namespace {

enum : int32_t {
    kCloseButton = 19001,
    kConditionVariableList = 20310,
    kComparisonBelow = 20314,
    kComparisonAtLeast = 20315,
    kConditionNumber = 20330,
    kConditionAnd = 20360,
    kConditionOk = 20339,
    kEffectList = 20402,
    kEffectAddAmount = 20423,
    kEffectOk = 20401,
};
constexpr int32_t kYear = 6;
constexpr int32_t kCounter = 39; // the scenario's first counter

class EventRoadTest : public EventEditorFixture {
protected:
    void SetUp() override
    {
        EventEditorFixture::SetUp();
        mSetup.Reset();
        gptGameSetup = &mSetup;
    }
    void TearDown() override
    {
        gptGameSetup = nullptr;
        EventEditorFixture::TearDown();
    }
    void AddCondition(int32_t comparisonRadio, const char* number, bool joined)
    {
        QueueChoose(kConditionVariableList, kYear);
        QueueRadio(comparisonRadio);
        QueueType(kConditionNumber, number);
        if (joined)
            QueueRadio(kConditionAnd);
        QueueClick(kConditionOk);
        Click(kConditionAdd);
    }
    void AddCounterEffect(const char* amount)
    {
        QueueChoose(kEffectList, kCounter);
        QueueType(kEffectAddAmount, amount);
        QueueClick(kEffectOk);
        Click(kEffectAddButton);
    }

    GameSetup mSetup{};
};

TEST_F(EventRoadTest, AnEventMadeOnThePageFiresInANewGameOfTheMap)
{
    GameSession& session = Game().Session();
    OpenPage();
    Dialog().inputAnswer = "Opening";
    Click(kEventNew);
    ChooseRadio(kQuestionKindRadio);
    ChooseRadio(kFirstTriggerRadio + kTriggerScenarioStart);
    Type(kQuestionText, "Which line first?");
    Page().SetText(kFirstAnswerText, "North");
    Page().SetText(kFirstAnswerText + 1, "South");
    AddCondition(kComparisonAtLeast, "1800", false);
    AddCondition(kComparisonBelow, "3000", true);
    EXPECT_EQ(Rows(kConditionRows), (std::vector<std::string>{"Year >= 1800 AND", "Year < 3000 "}));
    ChooseRadio(kEffectsView);
    AddCounterEffect("4");
    ChooseRadio(kFirstSlotRadio + 1);
    AddCounterEffect("5");
    EXPECT_EQ(Rows(kEffectRows), std::vector<std::string>{"Counter One +5"});
    Click(kCloseButton);
    Close();

    // The map goes to its file and comes back as the editor opens it again.
    SetSavedGameWriter(nullptr);
    ASSERT_EQ(session.WriteEditorMap("Road.smp"), 1);
    gpdEventDB->ClearAll();
    ASSERT_EQ(session.ReadEditorMap("Road.smp"), 1);
    ASSERT_EQ(gpdEventDB->Count(), 1);
    const ScenarioEvent& read = *gpdEventDB->GetAtPosition(0, 2);
    EXPECT_STREQ(read.name, "Opening");
    EXPECT_STREQ(read.mainText, "Which line first?");
    EXPECT_STREQ(read.texts[2], "South");
    EXPECT_EQ(+read.presentation, kPresentChoice);
    EXPECT_EQ(+read.trigger, kTriggerScenarioStart);
    ASSERT_NE(read.GetConditions(), nullptr);
    ASSERT_NE(read.GetConditions()->next, nullptr);
    EXPECT_EQ(+read.GetConditions()->next->join, 0);
    ASSERT_NE(read.GetEffects(0), nullptr);
    ASSERT_NE(read.GetEffects(1), nullptr);
    EXPECT_EQ(+read.GetEffects(1)->value, 5);

    // Saved as a scenario with one human seat, then started as a new game.
    SGameHeader& header = session.scenarioArea.header;
    header.seatsInUse = 1;
    header.seats[0] = {4, 0, 1, 0, 400000, 0};
    Game().CreatePlayer(1);
    mSetup.SetNewGame(0);
    ASSERT_EQ(session.SaveGameFile("Road.gms", 0), 1);
    mSetup.SetNewGame(1);
    mSetup.SetSeatValue(0, 1);
    session.block.modifiers[kCounter] = 0;
    Dialog().Reset();
    Dialog().answer = kDialogButtonFirst;
    int32_t result = 0;
    ASSERT_EQ(session.LoadGameFile("Road.gms", 4, &result), 1);
    EXPECT_STREQ(Dialog().lastText, "Which line first?") << "the question was asked";
    EXPECT_EQ(+session.block.modifiers[kCounter], 4) << "the first answer's list applied";
    SetSavedGameWriter(&Game().Saves());
}

} // namespace
