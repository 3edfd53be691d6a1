// The high scores: the file a first start makes, the scores of results, where a result is placed
// (and when it gets no place), damaged files, Show recording the current game's result before it
// shows the window (and only recording at the end of a campaign), and the narrator's clips.
#include "Economy/Player.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/HighScores.h"
#include "Platform/Os/Os.h"
#include "Support/FileBytes.h"
#include "Support/SessionFixture.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The raw helpers below pass this name through OsResolvePath, while ReadHighScoreFile is given it
// as it stands. Both must reach the same file, or the read-back checks would compare different
// things.
constexpr const char* kFile = "data\\other\\highscores.dat";

// The file's bytes ("" when missing), and writing them, by the program's own name.
std::string FileBytes()
{
    // An existing file of zero bytes also gives "", so a test that cares about the difference asks
    // ReadHighScoreFile for its state instead.
    return ReadFileBytes(OsResolvePath(kFile));
}
void WriteFile(const std::string& bytes)
{
    // The assertion returns from this helper, not from the test that called it: a failed write is
    // reported, but the test goes on with the old file.
    ASSERT_TRUE(WriteFileBytes(OsResolvePath(kFile), bytes));
}

// Text 1179 is the prompt of the name dialog and 3024 the name offered when there is no player.
// 1180 to 1182 are scenario names; "Long Valley" turns up as the second text of the third default
// row.
SessionOptions HighScoreTexts()
{
    SessionOptions options;
    options.texts = {{1179, "Your name?"}, {1180, "Green Hills"}, {1181, "Grey Ridges"}, {1182, "Long Valley"},
                     {3024, "Nobody"}};
    return options;
}

// Surrounds each test with a session, a game setup and the two managers that Show needs for its
// window loop. HighScores itself is reached through static calls and so has no object here to
// create anew; what tests change in it or in the globals has to be put back by hand.
class HighScoresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<SessionFixture>(HighScoreTexts());
        setup.Reset();
        // The global points into this fixture object, so TearDown must clear it before the fixture
        // goes away.
        gptGameSetup = &setup;
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        // The highlight is set by a recorded result and would carry over from the test before,
        // which would spoil the checks that expect it to be off.
        HighScores::SetHighlighted(false);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, with the session last because it was there
        // first.
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        gptGameSetup = nullptr;
        // The last case of the Show test leaves this at 1. With it still set, a later Show of a
        // campaign game would record without opening the window, and the posted click would stay
        // in the queue.
        gbCampaignFinished = 0;
        session.reset();
    }
    RecordingDialog& Dialog() { return session->Dialog(); }
    // Reads the table in memory, not the file. A test that wants to prove what was written calls
    // HighScores::Load first and then this.
    static std::vector<int32_t> Scores(int32_t list)
    {
        std::vector<int32_t> scores;
        const SHighScoreTable& table = HighScores::Table();
        for (int32_t row = 0; row < table.counts[list]; ++row) {
            // push_back takes its argument by reference, so the score goes through a local copy
            // instead of a reference into the entry.
            const int32_t score = table.lists[list][row].score;
            scores.push_back(score);
        }
        return scores;
    }
    // A file of the table, as the game writes it.
    void WriteTable(const SHighScoreTable& table)
    {
        // The file is the plain memory image of the table: two counts in the first 8 bytes, then
        // the rows. A change to the struct's layout therefore changes the file format, and the
        // size of 2128 bytes checked below.
        WriteFile(std::string(reinterpret_cast<const char*>(&table), sizeof table));
    }
    // A scenario list of the scores, highest first.
    static SHighScoreTable ScenarioList(const std::vector<int32_t>& scores)
    {
        // The braces zero the counts and the unused rows, so the count can serve as the index of
        // the next free row.
        SHighScoreTable table{};
        for (int32_t score : scores) {
            // The post-increment picks the free row and counts it in one step: 70, 30, 10 go to
            // rows 0, 1, 2 and leave a count of 3. Rows are filled in the order given, without
            // sorting, so callers pass the scores in falling order and at most ten of them.
            SHighScoreEntry& entry = table.lists[kScenarioList][table.counts[kScenarioList]++];
            std::snprintf(entry.name, sizeof entry.name, "Old %d", score);
            entry.score = score;
        }
        return table;
    }

    // Held by pointer so that SetUp and TearDown decide when the session starts and ends, relative
    // to the managers.
    std::unique_ptr<SessionFixture> session;
    GameSetup setup{};
};

TEST_F(HighScoresTest, AFirstStartWritesTheFiveDefaultEntries)
{
    // The precondition of a first start: with a file present, even an empty one, Load would not
    // make the defaults.
    EXPECT_EQ(FileBytes(), "");
    HighScores::Load();
    EXPECT_EQ(FileBytes().size(), 2128u);
    // These are the results of two cases in the next test: 9, 6 and 1 at difficulty 1 give 325,
    // and 7, 5 and 4 at difficulty 0 give 165.
    EXPECT_EQ(Scores(kCampaignList), (std::vector<int32_t>{325, 165}));
    EXPECT_EQ(Scores(kScenarioList), (std::vector<int32_t>{70, 20, 10}));
    const SHighScoreTable& table = HighScores::Table();
    EXPECT_STREQ(table.lists[kCampaignList][0].name, "Hector Lanwick");
    EXPECT_STREQ(table.lists[kCampaignList][1].second, "XXX");
    EXPECT_EQ(int32_t(table.lists[kCampaignList][0].count2), 9);
    EXPECT_STREQ(table.lists[kScenarioList][0].name, "Edwin Tallis");
    EXPECT_STREQ(table.lists[kScenarioList][2].second, "Long Valley");
    EXPECT_EQ(Dialog().shownCount, 0) << "no names are asked for";
    EXPECT_FALSE(HighScores::IsHighlighted());

    // The written file reads back the same.
    SHighScoreTable read;
    // An assertion, since the table is uninitialised until the read succeeds and the comparison
    // after it would mean nothing.
    ASSERT_EQ(ReadHighScoreFile(kFile, read), HighScoreFileState::Read);
    // Compares whole images, so unused rows and the bytes behind the end of each text must agree
    // too.
    EXPECT_EQ(std::memcmp(&read, &table, sizeof read), 0);
}

// The scenario cases fit 10 + 40 x difficulty + 10 x medal: difficulty 1 with medal 2 gives 10 +
// 40 + 20 = 70, and the counts 5, 5, 5 change nothing. The campaign cases fit 5 x (40 x difficulty
// + count2 + 2 x count3 + 4 x count4): 5 x (40 + 9 + 12 + 4) = 325, and there the medal changes
// nothing.
TEST_F(HighScoresTest, ScoresOfResults)
{
    struct Case {
        int32_t list, difficulty, medal, count2, count3, count4, score;
    };
    for (const Case& c : {Case{kScenarioList, 0, 0, 0, 0, 0, 10}, Case{kScenarioList, 2, 2, 0, 0, 0, 110},
                          Case{kScenarioList, 1, 2, 5, 5, 5, 70}, Case{kCampaignList, 1, 1, 9, 6, 1, 325},
                          Case{kCampaignList, 0, 2, 7, 5, 4, 165}, Case{kCampaignList, 2, 0, 0, 0, 16, 720}})
        EXPECT_EQ(HighScoreOf(c.list, c.difficulty, c.medal, c.count2, c.count3, c.count4), c.score)
            << c.list << " " << c.difficulty << " " << c.medal;
}

TEST_F(HighScoresTest, AResultIsPlacedByItsScoreAndAskedForAName)
{
    struct Case {
        const char* what;
        std::vector<int32_t> before;
        int32_t difficulty, medal; // scenario list
        int32_t row;               // 1-based, 0 none
        std::vector<int32_t> after;
    };
    const std::vector<int32_t> ten = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};
    // A new score goes above an equal one. In the first case 0, 0 scores 10 and ties with the
    // tenth, so it takes row 10 and pushes the old 10 out; the scores look unchanged, and the row
    // and the name tell the difference. In the second the tenth is 20, so 10 finds no place. In
    // the fourth 0, 2 scores 30 and lands above the old 30.
    const Case cases[] = {
        {"equal to the tenth: row 10, the old tenth is out", ten, 0, 0, 10, {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
        {"below a full list: no place", {100, 90, 80, 70, 60, 50, 40, 30, 20, 20}, 0, 0, 0,
         {100, 90, 80, 70, 60, 50, 40, 30, 20, 20}},
        {"at the top of a full list", ten, 2, 2, 1, {110, 100, 90, 80, 70, 60, 50, 40, 30, 20}},
        {"equal scores: the new one above the older", {70, 30, 10}, 0, 2, 2, {70, 30, 30, 10}},
        {"into an empty list", {}, 1, 0, 1, {50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTable(ScenarioList(c.before));
        const std::string fileBefore = FileBytes();
        Dialog().Reset();
        // Set after Reset, so that Reset cannot take the answer away again.
        Dialog().inputAnswer = "Ada Quill";
        // The first case leaves the highlight on, and the second, which gets no place, expects it
        // off.
        HighScores::SetHighlighted(false);
        // There is no Load before this, yet the result is placed among the scores just written, so
        // Add has to read the file itself. The medal comes after the three counts here, while
        // HighScoreOf takes it before them. The last argument, false, lets the dialog ask for the
        // name, whose answer replaces "Default Name".
        const int32_t row = HighScores::Add(kScenarioList, "Default Name", "Coast Line", c.difficulty, 0, 0, 0, c.medal,
                                            false);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(Scores(kScenarioList), c.after);
        if (row == 0) {
            EXPECT_EQ(FileBytes(), fileBefore) << "nothing is written";
            EXPECT_EQ(Dialog().shownCount, 0);
            EXPECT_FALSE(HighScores::IsHighlighted());
            continue;
        }
        EXPECT_EQ(Dialog().shownCount, 1);
        EXPECT_EQ(Dialog().lastKind, kDialogInput);
        EXPECT_STREQ(Dialog().lastText, "Your name?");
        // Add returns a row counted from 1 so that 0 can mean no place; the table and
        // GetHighlightRow count from 0.
        const SHighScoreEntry& entry = HighScores::Table().lists[kScenarioList][row - 1];
        EXPECT_STREQ(entry.name, "Ada Quill");
        EXPECT_STREQ(entry.second, "Coast Line");
        EXPECT_TRUE(HighScores::IsHighlighted());
        EXPECT_EQ(HighScores::GetHighlightList(), kScenarioList);
        EXPECT_EQ(HighScores::GetHighlightRow(), row - 1);
        // The file holds the new table.
        HighScores::Load();
        EXPECT_EQ(Scores(kScenarioList), c.after);
    }
}

TEST_F(HighScoresTest, TheCampaignListKeepsFiveEntries)
{
    HighScores::Load(); // 325 and 165
    std::vector<int32_t> rows;
    for (int32_t difficulty : {2, 2, 2, 0}) // 400, 400, 400, then 5 x (1 + 2 + 4) = 35
        rows.push_back(HighScores::Add(kCampaignList, "Ada", "", difficulty, 1, 1, 1, 2, true));
    // Difficulty 2 with counts 1, 1, 1 scores 5 x (80 + 1 + 2 + 4) = 435. Each new 435 goes above
    // the equal ones, hence row 1 three times. With the two defaults that fills the five places,
    // and 35 would be the sixth.
    EXPECT_EQ(rows, (std::vector<int32_t>{1, 1, 1, 0})) << "a sixth place is not stored";
    EXPECT_EQ(Scores(kCampaignList), (std::vector<int32_t>{435, 435, 435, 325, 165}));
    EXPECT_EQ(Dialog().shownCount, 0) << "no prompt asked for";
    EXPECT_STREQ(HighScores::Table().lists[kCampaignList][0].name, "Ada");
}

TEST_F(HighScoresTest, ANameLongerThanThirtyCharactersIsCut)
{
    // There is no file yet, so the result joins the defaults; its 110 beats their best of 70 and
    // takes the first row. The Load that follows shows that the cut texts are also what the file
    // holds.
    HighScores::Add(kScenarioList, std::string(60, 'n').c_str(), std::string(60, 's').c_str(), 2, 0, 0, 0, 2, true);
    HighScores::Load();
    const SHighScoreEntry& entry = HighScores::Table().lists[kScenarioList][0];
    EXPECT_EQ(std::string(entry.name), std::string(30, 'n'));
    EXPECT_EQ(std::string(entry.second), std::string(30, 's'));
}

TEST_F(HighScoresTest, ADamagedFileGivesAnEmptyTableAndIsWrittenAnewByTheNextResult)
{
    // Two scenario entries and no campaign entry, which is why the campaign list is expected to be
    // empty in the readable case as well.
    SHighScoreTable counted = ScenarioList({50, 40});
    SHighScoreTable tooMany = counted;
    // One more than the ten rows a scenario list keeps. The count has to be refused before it is
    // used as a loop bound, and the same goes for the negative one.
    tooMany.counts[kScenarioList] = 11;
    SHighScoreTable negative = counted;
    negative.counts[kCampaignList] = -1;
    const std::string whole(reinterpret_cast<const char*>(&counted), sizeof counted);
    struct Case {
        const char* what;
        std::string bytes;
        HighScoreFileState state;
    };
    const Case cases[] = {
        {"empty", "", HighScoreFileState::Damaged},
        {"one byte short", whole.substr(0, 2127), HighScoreFileState::Damaged},
        {"the counts alone", whole.substr(0, 8), HighScoreFileState::Damaged},
        {"eleven entries", std::string(reinterpret_cast<const char*>(&tooMany), sizeof tooMany),
         HighScoreFileState::Damaged},
        {"a negative count", std::string(reinterpret_cast<const char*>(&negative), sizeof negative),
         HighScoreFileState::Damaged},
        {"longer than the table: the table is read", whole + "trailing", HighScoreFileState::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.bytes);
        SHighScoreTable table;
        // Filled with a pattern first, so that the zeros found afterwards must come from the
        // reader and not from memory that happened to be zero.
        std::memset(&table, 0x55, sizeof table);
        EXPECT_EQ(ReadHighScoreFile(kFile, table), c.state);
        if (c.state == HighScoreFileState::Damaged) {
            const SHighScoreTable zero{};
            EXPECT_EQ(std::memcmp(&table, &zero, sizeof table), 0) << "the table is zeroed";
        }
        HighScores::Load();
        EXPECT_EQ(Scores(kCampaignList), std::vector<int32_t>{}) << "the defaults are only for a missing file";
        // The result scores 10 + 10 = 20. Behind 50 and 40 of the readable file that is row 3; in
        // the empty table left by a damaged file it is row 1.
        EXPECT_EQ(HighScores::Add(kScenarioList, "Ada", "x", 0, 0, 0, 0, 1, true), c.state == HighScoreFileState::Read ? 3 : 1);
        // The whole table is written anew, so a short file grows to its full size and the trailing
        // bytes of the long one are gone.
        EXPECT_EQ(FileBytes().size(), 2128u);
    }
}

TEST_F(HighScoresTest, TextsWithoutTheirEndAreEndedWithinTheirFields)
{
    SHighScoreTable table = ScenarioList({30});
    // Fills the 31 bytes of the field and leaves no terminator. Load must put one in the last
    // byte, which leaves 30 characters; otherwise reading the name would run on into the field
    // behind it.
    std::memset(table.lists[kScenarioList][0].name, 'a', 31);
    std::memset(table.lists[kScenarioList][0].second, 'b', 31);
    WriteTable(table);
    HighScores::Load();
    EXPECT_EQ(std::string(HighScores::Table().lists[kScenarioList][0].name), std::string(30, 'a'));
    EXPECT_EQ(std::string(HighScores::Table().lists[kScenarioList][0].second), std::string(30, 'b'));
}

TEST_F(HighScoresTest, ShowRecordsTheGameAndShowsTheTable)
{
    const int32_t playerId = session->CreatePlayer(1);
    session->Session().SetCurrentPlayer(playerId);
    Player* player = session->Session().GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    std::snprintf(player->name, sizeof player->name, "%s", "Ada Quill");
    setup.SetFileName("Coast Line.gmp");
    // Differs on purpose from the difficulty 1 of the campaign cases: their score of 5 x 48 = 240
    // shows that Show's argument counts, not the setup's value.
    setup.SetDifficulty(2);
    Dialog().inputAnswer = "Ada Q.";

    struct Case {
        const char* what;
        bool campaign;
        bool finished;
        int32_t difficulty;
        int32_t list;          // where the result goes (-1 nowhere)
        int32_t score;
        bool shown;
    };
    const Case cases[] = {
        {"a won scenario", false, false, 2, kScenarioList, 110, true},
        {"only the table", false, false, -1, -1, 0, true},
        {"a campaign game", true, false, 1, kCampaignList, 5 * (40 + 2 + 2 * 1 + 4 * 1), true},
        {"the end of the campaign: recorded, not shown", true, true, 1, kCampaignList, 5 * (40 + 2 + 2 + 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty file counts as damaged and gives an empty table, so the result lands in row 0.
        // With the defaults, the campaign's 240 would come below 325.
        WriteFile("");
        std::memset(setup.CampaignResults(), 0, 16);
        setup.SetCampaign(c.campaign);
        // The results are counted by value: two entries of 2 make count2 = 2, one 3 makes count3 =
        // 1 and one 4 makes count4 = 1. The entry of 1 adds to none of them.
        setup.CampaignResults()[0] = 2;
        setup.CampaignResults()[3] = 2;
        setup.CampaignResults()[4] = 3;
        setup.CampaignResults()[9] = 4;
        setup.CampaignResults()[10] = 1;
        gbCampaignFinished = c.finished ? 1 : 0;
        Dialog().Reset();
        Dialog().inputAnswer = "Ada Q.";
        // Show runs the window's loop before it returns, so the click that ends the loop must be
        // waiting in the queue beforehand.
        gptInputManager->PostEvent(kEventControlClicked, 0, HighScoresWindow::kCloseButton, 0, 0);

        HighScores::Show(c.difficulty, 2, 0);
        EXPECT_EQ(GetHighScoresWindow(), nullptr);
        EXPECT_EQ(gptWindowManager->WindowCount(), 0);
        EXPECT_EQ(gptInputManager->Count(), c.shown ? 0 : 1) << "the window's close button ends its loop";
        // Where no window opened, the click is still queued and is removed here so that it cannot
        // close a later window.
        while (gptInputManager->Count() > 0)
            gptInputManager->PopEvent();
        if (c.list < 0) {
            EXPECT_EQ(Dialog().shownCount, 0);
            // The case before ended with the highlight on and nothing in this loop turns it off,
            // so Show itself has to drop it when there is no result to record.
            EXPECT_FALSE(HighScores::IsHighlighted());
            continue;
        }
        const SHighScoreEntry& entry = HighScores::Table().lists[c.list][0];
        EXPECT_EQ(int32_t(entry.score), c.score);
        EXPECT_STREQ(entry.name, "Ada Q.");
        EXPECT_EQ(Dialog().shownCount, 1);
        if (c.list == kScenarioList) {
            EXPECT_STREQ(entry.second, "Coast Line") << "the setup's scenario";
            EXPECT_EQ(int32_t(entry.medal), 2);
        } else {
            EXPECT_EQ(int32_t(entry.count2), 2);
            EXPECT_EQ(int32_t(entry.count3), 1);
            EXPECT_EQ(int32_t(entry.count4), 1);
        }
        EXPECT_TRUE(HighScores::IsHighlighted());
    }
}

TEST_F(HighScoresTest, AWonScenarioIsNamedByTheSetupsTitle)
{
    struct Case {
        const char* what;
        const char* file;
        const char* title;
        const char* named;
    };
    // A title wins over the file name. Without one, the folder and the extension are taken off:
    // "maps\\s Coast.gmp" becomes "s Coast".
    const Case cases[] = {
        {"the title the setup chose", "maps\\s Coast.gmp", "The Coast Line", "The Coast Line"},
        {"a title longer than the entry keeps its first 30 characters", "a.gmp",
         "A Very Long Scenario Title Beyond Thirty", "A Very Long Scenario Title Bey"},
        {"no title: the file's base name", "maps\\s Coast.gmp", "", "s Coast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the table, so that the single result of this case is in row 0 and not below one
        // from the case before.
        WriteFile("");
        setup.SetCampaign(0);
        setup.SetFileName(c.file);
        setup.SetTitle(c.title);
        Dialog().Reset();
        Dialog().inputAnswer = "Ada Q.";
        gptInputManager->PostEvent(kEventControlClicked, 0, HighScoresWindow::kCloseButton, 0, 0);
        HighScores::Show(1, 1, 0);
        EXPECT_STREQ(HighScores::Table().lists[kScenarioList][0].second, c.named);
    }
}

TEST_F(HighScoresTest, WithoutAPlayerOrASetupTheResultHasItsStandInTexts)
{
    gptGameSetup = nullptr;
    Dialog().inputAnswer = "Someone";
    gptInputManager->PostEvent(kEventControlClicked, 0, HighScoresWindow::kCloseButton, 0, 0);
    HighScores::Show(0, 1, 0);
    EXPECT_STREQ(Dialog().lastInput, "Nobody") << "the name offered without a player";
    // No file exists, so the result joins the defaults 70, 20, 10. Difficulty 0 with medal 1
    // scores 20 and goes above the default 20, into the second row.
    EXPECT_EQ(Scores(kScenarioList), (std::vector<int32_t>{70, 20, 20, 10}));
    const SHighScoreEntry& entry = HighScores::Table().lists[kScenarioList][1];
    EXPECT_STREQ(entry.name, "Someone");
    EXPECT_STREQ(entry.second, "---");
    EXPECT_STREQ(HighScores::Table().lists[kScenarioList][2].name, "Rupert Ashdown") << "the older equal score below";
}

// The clips may come in whatever order, so the test collects them in a set instead of expecting a
// sequence. Times are in milliseconds: opened at 1000, the clips are due at 21000, 41000, 61000
// and 81000, and the fifth step follows at 101000.
TEST_F(HighScoresTest, TheNarratorSpeaksEveryTwentySecondsEachClipOnceUntilTheSetStartsOver)
{
    const char* clips[] = {"a", "b", "c", "d"};
    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat);
        Narration narration;
        narration.Open(clips, 4, repeat, 1000);
        // 20999 is one millisecond before the first clip is due.
        EXPECT_EQ(narration.Step(1000 + 19999, false), -1) << "the first clip waits 20 s";
        std::set<int32_t> played;
        int32_t now = 1000;
        for (int32_t n = 0; n < 4; ++n) {
            now += 20000;
            const int32_t clip = narration.Step(now, false);
            ASSERT_GE(clip, 0);
            ASSERT_LT(clip, 4);
            EXPECT_TRUE(played.insert(clip).second) << "no clip twice in a set";
            EXPECT_EQ(narration.Step(now + 100, true), -1) << "20 s between clips";
        }
        now += 20000;
        const int32_t fifth = narration.Step(now, false);
        if (repeat) {
            EXPECT_GE(fifth, 0) << "the set starts over";
            // The played clips are kept as one bit each. After the restart only the new clip's bit
            // is set: a fifth clip of 2 gives 1 << 2 = 4, with the four old bits cleared.
            EXPECT_EQ(narration.GetPlayed(), 1u << fifth);
        } else {
            EXPECT_EQ(fifth, -1) << "each clip once a visit";
            // Another minute of waiting changes nothing: without repeat the set stays used up.
            EXPECT_EQ(narration.Step(now + 60000, false), -1);
        }
        EXPECT_FALSE(narration.HasStream()) << "no sound system: no stream";
    }
}

} // namespace
