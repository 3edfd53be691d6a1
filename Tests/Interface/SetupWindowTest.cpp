// The setup screen driven by its controls' events: the pages and their groups, the lists of maps
// and saved games with the chosen file's bounds and start, the refusals, the screen switches of
// its roads into a game, the start year's bounds on the sandbox page, the map-size dialog, the
// grayscale pictures offered and checked, the seat list held to the header's sixteen seats,
// and the web command started with the address as one argument. On a layout of its controls:
// the chosen file's thumbnail, the seat rows' marks and names, the sandbox options, the editor
// mode of the editor pages, the version text and the fonts of other languages.
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Render/JpegCodec.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/DrawQueue.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/HighScores.h"
#include "Interface/ScreenWindows.h"
#include "Interface/SetupCommands.h"
#include "Support/EngineContent.h"
#include "Support/FileBytes.h"
#include "Support/ImageBagWriter.h"
#include "Support/LanguageFixture.h"
#include "Support/RecordingDevice.h"
#include "Support/RecordingDialog.h"
#include "Support/RecordingGameHost.h"
#include "Support/StartedWorld.h"
#include "Support/TempFolder.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameSetup.h"
#include "World/OpponentTable.h"
#include "World/SavedGameFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the screen without a layout file: the events are handed to the window directly with the
// ids of controls, so what is tested is its answer to them and not the controls. SetupLayoutTest
// further down covers what needs real controls.
class SetupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptGameSetup = CreateObject<GameSetup>();
        // Starts from all zero bytes, so that values found after the window is made come from the
        // window and not from earlier contents.
        std::memset(gptGameSetup, 0, sizeof *gptGameSetup);
        setup = CreateObject<SetupWindow>();
    }
    void TearDown() override
    {
        // The window goes first, while the game setup and the managers it works with still exist.
        DestroyObject(setup);
        DestroyObject(gptGameSetup);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
    }
    int32_t Click(int32_t id)
    {
        // The control's id goes in the third argument. The result tells whether the window
        // consumed the event or passed it on.
        UIEvent event = UIEvent::Make(kEventControlClicked, 0, id, 0, 0);
        return setup->DispatchEvent(event);
    }
    int32_t Press(int32_t id)
    {
        UIEvent event = UIEvent::Make(kEventControlPressed, 0, id, 0, 0);
        return setup->DispatchEvent(event);
    }
    // The code and value of the last event posted (0, 0 without any).
    std::pair<int32_t, int32_t> Posted()
    {
        // Empties the whole queue and keeps only the last event, so each call also clears the
        // ground for the next check.
        std::pair<int32_t, int32_t> last{0, 0};
        while (gptInputManager->Count() > 0) {
            const UIEvent event = gptInputManager->PopEvent();
            last = {event.code, int32_t(event.value)};
        }
        return last;
    }

    TempFolder folder;
    // Takes the place of the message dialog for as long as it lives: it counts the dialogs shown
    // and gives back the answer set in it, so no test waits for a player.
    RecordingDialog dialog;
    SetupWindow* setup = nullptr;
};

TEST_F(SetupWindowTest, OpeningTheScreenStartsFromAFreshSetupOfTheMiddleDifficulty)
{
    // The window that SetUp made has already reset the setup. It is destroyed so that the old
    // game's values can be written and a second window has something to clear.
    DestroyObject(setup);
    gptGameSetup->SetGameKind(5);
    gptGameSetup->SetDifficulty(3);
    gptGameSetup->SetFileName("Old Game");
    GameSetup fresh{};
    fresh.Reset();
    setup = CreateObject<SetupWindow>();
    EXPECT_EQ(gptGameSetup->GetDifficulty(), 1);
    EXPECT_EQ(gptGameSetup->GetGameKind(), fresh.GetGameKind());
    // Room for fifty characters and the terminating zero.
    char name[51];
    gptGameSetup->CopyFileName(name);
    EXPECT_STREQ(name, "") << "the last game's file is forgotten";
}

// The high-score button shows the table; so does the first visit after the last campaign
// scenario, which keeps the result it recorded highlighted. The table's close button ends it.
TEST_F(SetupWindowTest, TheHighScoreButtonAndTheEndOfACampaignShowTheTable)
{
    // The table runs its own loop inside the click, so its closing event must be queued beforehand
    // or the call would not return.
    gptInputManager->PostEvent(kEventControlClicked, 0, HighScoresWindow::kCloseButton, 0, 0);
    EXPECT_EQ(Click(3104), kEventConsumed);
    EXPECT_EQ(gptInputManager->Count(), 0) << "the table ran until its close button";

    // The finished campaign is noticed while the screen is being created, so the old window goes
    // and the flag is set before a new one is made.
    DestroyObject(setup);
    gbCampaignFinished = 1;
    // Cleared first, so that the highlight found afterwards must have come from this visit.
    HighScores::SetHighlighted(false);
    gptInputManager->PostEvent(kEventControlClicked, 0, HighScoresWindow::kCloseButton, 0, 0);
    setup = CreateObject<SetupWindow>();
    EXPECT_EQ(gptInputManager->Count(), 0);
    // Showing the table uses up the flag, which keeps it from appearing again at each later visit.
    EXPECT_EQ(gbCampaignFinished, 0);
    EXPECT_TRUE(HighScores::IsHighlighted());

    DestroyObject(setup);
    gptInputManager->PostEvent(kEventControlClicked, 0, HighScoresWindow::kCloseButton, 0, 0);
    setup = CreateObject<SetupWindow>();
    // The close click is still in the queue, which proves that no table ran to take it out.
    EXPECT_EQ(gptInputManager->Count(), 1) << "the next visit shows no table";
    // The highlight outlives the window and the fixture, so it is put back for the tests that
    // follow.
    HighScores::SetHighlighted(false);
}

TEST_F(SetupWindowTest, ControlsLeadToTheirPages)
{
    EXPECT_EQ(setup->GetPage(), 1);
    struct Case {
        int32_t control;
        int32_t page;
    };
    // All clicks go to one window in this order, so each starts from the page that the one before
    // it left. Control 3300 is clicked on page 3 and has to stay there.
    for (const Case& c : {Case{3101, 2}, Case{3202, 3}, Case{3300, 3}, Case{3203, 6}, Case{3205, 12}, Case{3011, 16},
                          Case{3100, 17}, Case{3016, 15}, Case{3012, 1}, Case{3552, 7}}) {
        EXPECT_EQ(Click(c.control), kEventConsumed) << c.control;
        EXPECT_EQ(setup->GetPage(), c.page) << c.control;
    }
    EXPECT_EQ(Click(3530), kEventConsumed);
    EXPECT_EQ(setup->GetPage(), 8);
    EXPECT_EQ(gptGameSetup->GetGameKind(), 4);
    EXPECT_EQ(Click(3531), kEventConsumed);
    // Control 3531 works from the same page and changes the kind from 4 to 3.
    EXPECT_EQ(gptGameSetup->GetGameKind(), 3);
    EXPECT_EQ(Click(4242), kEventPassOn) << "other controls pass on";
    EXPECT_EQ(dialog.shownCount, 0);
}

TEST_F(SetupWindowTest, RefusalsShowTheirTextAndChangeNothing)
{
    struct Case {
        int32_t control;
        // Tells which event the control sends: 3560 is a box that reports a press, the others
        // report a click.
        bool press;
    };
    for (const Case& c : {Case{3102, false}, Case{3302, false}, Case{3303, false}, Case{3318, false}, Case{3560, true}}) {
        // The count starts from zero for each control, so every one of them has to show its own
        // dialog.
        dialog.Reset();
        const int32_t page = setup->GetPage();
        EXPECT_EQ(c.press ? Press(c.control) : Click(c.control), kEventConsumed) << c.control;
        EXPECT_EQ(dialog.shownCount, 1) << c.control;
        EXPECT_EQ(dialog.lastKind, 1);
        EXPECT_EQ(setup->GetPage(), page);
        EXPECT_EQ(setup->GetAiCount(), 0);
        EXPECT_EQ(Posted().first, 0) << "no file chosen: no screen switch";
    }
    // The editor's notice comes at the first press of a run only.
    dialog.Reset();
    Click(3103);
    Click(3103);
    // The notice is remembered for the whole run of the program. Another test may have used it up
    // before, so none or one is right and only a second one is wrong.
    EXPECT_LE(dialog.shownCount, 1);
}

TEST_F(SetupWindowTest, RoadsIntoAGamePostTheirScreen)
{
    struct Case {
        int32_t control;
        int32_t code;
        int32_t value;
        int32_t kind; // -1: unchanged
    };
    const Case cases[] = {
        {3105, kEventSwitchScreen, 6, -1}, {3106, kEventQuit, 0, -1},  {3951, kEventSwitchScreen, 1, 1},
        {3952, kEventSwitchScreen, 1, 7},  {3902, kEventSwitchScreen, 7, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // The kind is put back to 0 for each case, so a kind left by the one before cannot satisfy
        // the check.
        gptGameSetup->SetGameKind(0);
        Click(c.control);
        EXPECT_EQ(Posted(), std::make_pair(c.code, c.value));
        if (c.kind >= 0) {
            EXPECT_EQ(gptGameSetup->GetGameKind(), c.kind);
        }
    }
    EXPECT_EQ(setup->GetDifficulty(), 1);
    Click(3307);
    EXPECT_EQ(setup->GetDifficulty(), 2);
}

TEST_F(SetupWindowTest, TheSandboxYearStartsAt1930AndStopsAt1805And2100)
{
    Click(3204);
    EXPECT_EQ(setup->GetPage(), 10);
    EXPECT_EQ(setup->GetStartYear(), 1930);
    // A step is five years, so 1930 to 2100 takes (2100 - 1930) / 5 = 34 clicks. The other six
    // press against the upper bound.
    for (int32_t n = 0; n < 40; ++n)
        Click(3714);
    EXPECT_EQ(setup->GetStartYear(), 2100);
    // From 2100 down to 1805 takes 295 / 5 = 59 clicks, and the remaining 21 must change nothing.
    for (int32_t n = 0; n < 80; ++n)
        Click(3715);
    EXPECT_EQ(setup->GetStartYear(), 1805);
    // The year is kept in the window and in the game setup, and both have to agree for the game to
    // start in the year shown.
    EXPECT_EQ(gptGameSetup->GetStartYear(), 1805);
}

TEST_F(SetupWindowTest, TheMapSizeDialogGives64To1024CellsAndACancelStartsNothing)
{
    // A position gives 64 * (position + 1) cells: 4 gives 64 * 5 = 320 and 15 gives 64 * 16 =
    // 1024. Positions outside 0 to 15 are held to the nearest end.
    EXPECT_EQ(MapSizeOfPosition(0), 64);
    EXPECT_EQ(MapSizeOfPosition(4), 320);
    EXPECT_EQ(MapSizeOfPosition(15), 1024);
    EXPECT_EQ(MapSizeOfPosition(16), 1024) << "bounded";
    EXPECT_EQ(MapSizeOfPosition(-3), 64);

    // Closing the dialog counts as a cancel: neither a screen switch is posted nor the kind of
    // game touched.
    dialog.answer = kDialogButtonClosed;
    Click(3540);
    EXPECT_EQ(Posted().first, 0);
    EXPECT_EQ(gptGameSetup->GetGameKind(), 0);
    dialog.answer = kDialogButtonFirst;
    int32_t width = 0, height = 0;
    EXPECT_TRUE(RunMapSizeDialog(width, height));
    // The recording dialog moves no slider, so the sizes are those of the starting position, 320
    // each way.
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 320);
    Click(3540);
    EXPECT_EQ(Posted(), std::make_pair(int32_t(kEventSwitchScreen), 1));
    EXPECT_EQ(gptGameSetup->GetGameKind(), 4);
}

TEST_F(SetupWindowTest, TheMapSizeDialogCountsTheCellsAgainstTheLargestMapWithoutRefusingMore)
{
    // The text has to be loaded before the call, since the function fills the two numbers into
    // language text 243.
    WriteLanguageFile(folder, {{243, "%1 cells of %2"}});
    LoadLanguage();
    struct Case {
        int32_t width, height;
        const char* text;
    };
    // The limit is 640 * 640 = 409,600 cells. 1024 x 1024 gives 1,048,576, which is shown as it is
    // and not cut down to the limit.
    for (const Case& c : {Case{64, 64, "4,096 cells of 409,600"}, Case{320, 320, "102,400 cells of 409,600"},
                          Case{640, 640, "409,600 cells of 409,600"}, Case{1024, 1024, "1,048,576 cells of 409,600"}})
        EXPECT_EQ(MapSizeInfoText(c.width, c.height), c.text) << c.width << " x " << c.height;
    // The language table is shared by the whole program, so it is unloaded before the folder it
    // came from disappears.
    UnloadLanguage();
}

TEST_F(SetupWindowTest, OnlyTgaPicturesAreOfferedAndOnlyTrueColourOnesStartAMap)
{
    EXPECT_TRUE(ListGrayscaleMaps().empty());
    Click(3551);
    EXPECT_EQ(dialog.shownCount, 0) << "nothing to choose from";

    // An 18-byte header (true colour, or colour-mapped) and four pixels.
    std::string trueColour(18 + 16, '\0');
    // Image type 2 is an uncompressed true-colour picture. Bytes 12 and 14 hold the low halves of
    // width and height, and byte 16 the bits of a pixel: 2 * 2 pixels of 4 bytes make the 16 bytes
    // after the header.
    trueColour[2] = 2;
    trueColour[12] = 2;
    trueColour[14] = 2;
    trueColour[16] = 32;
    std::string mapped = trueColour;
    // Byte 1 says that a colour map is present, and image type 1 that the pixels are indexes into
    // it.
    mapped[1] = 1;
    mapped[2] = 1;
    folder.Write("Data/GrayscaleMaps/hills.TGA", trueColour);
    folder.Write("Data/GrayscaleMaps/alps.tga", mapped);
    folder.Write("Data/GrayscaleMaps/notes.txt", "x");
    // Ten bytes end inside the 18-byte header, so the picture's kind cannot be read in full.
    folder.Write("Data/GrayscaleMaps/cut.tga", trueColour.substr(0, 10));
    const std::vector<std::string> names = ListGrayscaleMaps();
    // The list goes by the extension in either case and does not look into the files. The damaged
    // and the colour-mapped picture are therefore listed, and refused only when they are checked.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "alps.tga");
    EXPECT_EQ(names[1], "cut.tga");
    EXPECT_EQ(names[2], "hills.TGA");
    // The path has backslashes and a small extension while the file was written as hills.TGA, so
    // finding it needs both the separators and the case to be resolved.
    EXPECT_TRUE(IsTrueColourTga("Data\\GrayscaleMaps\\hills.tga"));
    EXPECT_FALSE(IsTrueColourTga("Data\\GrayscaleMaps\\alps.tga")) << "a colour map";
    EXPECT_FALSE(IsTrueColourTga("Data\\GrayscaleMaps\\cut.tga")) << "a short header";
    EXPECT_FALSE(IsTrueColourTga("Data\\GrayscaleMaps\\none.tga"));
}

// A map or saved game of the header's values, as the saved-game writer composes it, with an empty
// body and a stand-in thumbnail.
std::string GameFileBytes(SGameHeader header)
{
    std::vector<uint8_t> out;
    // The four bytes are the JPEG start and end markers with nothing between them, so there is a
    // thumbnail block but no picture in it.
    ComposeSavedGame(header, {}, {0xFF, 0xD8, 0xFF, 0xD9}, {}, false, out);
    return std::string(out.begin(), out.end());
}

SGameHeader MapHeader(int32_t firstYear, int32_t lastYear, int32_t fewest, int32_t most)
{
    // Fields not set below stay zero. Among them are each seat's humanAllowed and the campaign
    // fields, so a test that needs them sets them on the returned copy.
    SGameHeader header = {};
    header.valid = 1;
    header.mapWidth = header.mapHeight = 256;
    header.firstYear = firstYear;
    header.lastYear = lastYear;
    // The start year equals the first year, so a test can tell which header was read by the year
    // the screen shows.
    header.startYear = firstYear;
    header.humanPlayers = 1;
    header.minimumOpponents = fewest;
    header.maximumOpponents = most;
    header.seatsInUse = 4;
    for (int32_t seat = 0; seat < 4; ++seat) {
        header.seats[seat].computerAllowed = 1;
        // Seat 0 is not optional and is therefore in use from the start; seats 1 to 3 open only as
        // opponents are asked for.
        header.seats[seat].optional = seat > 0; // opened for the opponents asked for
    }
    std::strcpy(header.description, "A valley.");
    return header;
}

TEST_F(SetupWindowTest, TheScenarioListShowsTheValidMapsAndChoosesTheFirst)
{
    folder.Write("maps/Valley.gmp", GameFileBytes(MapHeader(1850, 1900, 1, 3)));
    folder.Write("maps/coast.GMP", GameFileBytes(MapHeader(1830, 1860, 0, 2)));
    SGameHeader invalid = MapHeader(1830, 1860, 0, 2);
    invalid.valid = 0;
    folder.Write("maps/Draft.gmp", GameFileBytes(invalid));
    // Cut after 500 bytes, so the file has the right name but not a whole saved game in it.
    folder.Write("maps/Broken.gmp", GameFileBytes(MapHeader(1830, 1860, 0, 2)).substr(0, 500));
    folder.Write("maps/notes.txt", "not a map");
    folder.Write("saved games/Old.gms", GameFileBytes(MapHeader(1830, 1860, 0, 2)));

    Click(3202);
    const std::vector<SavedGameListEntry>& list = setup->GetFileList();
    ASSERT_EQ(list.size(), 2u) << "the short, the invalid and the other files are left out";
    // Coast comes before Valley although a capital V sorts below a small c by character code, so
    // the order ignores case. The extension .GMP is accepted as well.
    EXPECT_EQ(list[0].fileName, "coast.GMP");
    EXPECT_EQ(list[0].displayName, "coast");
    EXPECT_EQ(list[1].displayName, "Valley");
    EXPECT_TRUE(setup->IsFileChosen());
    EXPECT_EQ(setup->GetFileName(), "coast.GMP");
    EXPECT_EQ(gptGameSetup->GetStartYear(), 1830) << "the header's start year";

    // Choosing the second row reads its header.
    UIEvent changed = UIEvent::Make(kEventListSelectionChanged, 3403, 1, 1, 0);
    // Row 1 of list 3403 is Valley. The window looks the row up in its own file list, so the order
    // checked above decides which header is read.
    EXPECT_EQ(setup->DispatchEvent(changed), kEventConsumed);
    EXPECT_EQ(setup->GetFileName(), "Valley.gmp");
    EXPECT_EQ(setup->GetTitle(), "Valley");
    EXPECT_EQ(setup->GetStartYear(), 1850);
    EXPECT_EQ(setup->GetAiCount(), 1) << "the header's fewest opponents";
    const uint8_t* seats = setup->GetSeatState();
    EXPECT_EQ(seats[0], 1);
    // The state of a seat is 0 when closed, 1 for the player and 100 plus the seat's number for an
    // opponent, so seat 1 holds 101.
    EXPECT_EQ(seats[1], 101) << "one opponent: seat 1 opens";
    EXPECT_EQ(seats[2], 0);
    // The seats have to reach the game setup too, since that is what a started game reads.
    EXPECT_EQ(gptGameSetup->GetSeatValue(1), 101);

    // The saved-games page lists the saves of its own folder.
    Click(3203);
    ASSERT_EQ(setup->GetFileList().size(), 1u);
    EXPECT_EQ(setup->GetFileList()[0].fileName, "Old.gms");
    // Going to a page without a file list drops both the list and the choice, so an old file
    // cannot be started from there.
    Click(3101);
    EXPECT_TRUE(setup->GetFileList().empty());
    EXPECT_FALSE(setup->IsFileChosen());
}

TEST_F(SetupWindowTest, WithoutAChosenMapTheSetupKeepsItsOwnSeats)
{
    gptGameSetup->Reset();
    const int32_t seat0 = gptGameSetup->GetSeatValue(0);
    // If the seat were 0 at the start, the comparison at the end would hold without proving that
    // anything was kept.
    ASSERT_NE(seat0, 0);
    Click(3101);
    Click(3202); // an empty scenario folder
    // With no header read, the window's own seat states are empty. Copying them over would erase
    // the player's seat.
    Click(3305);
    EXPECT_FALSE(setup->IsFileChosen());
    EXPECT_EQ(gptGameSetup->GetSeatValue(0), seat0) << "a tutorial or a new map still has its player";
}

TEST_F(SetupWindowTest, OpponentsAndStartYearStopAtTheChosenMapsBounds)
{
    // The narrow bounds, one to two opponents and 1850 to 1860, let a few clicks reach both ends.
    folder.Write("maps/Valley.gmp", GameFileBytes(MapHeader(1850, 1860, 1, 2)));
    Click(3202);
    ASSERT_TRUE(setup->IsFileChosen());
    EXPECT_EQ(setup->GetAiCount(), 1);
    EXPECT_EQ(setup->GetSeatState()[2], 0);
    Click(3302);
    EXPECT_EQ(setup->GetAiCount(), 2);
    EXPECT_EQ(setup->GetSeatState()[2], 102);
    // The count restarts here and runs on to the end of the opponents' part: one refusal at the
    // upper bound and one at the lower make two.
    dialog.Reset();
    Click(3302);
    EXPECT_EQ(setup->GetAiCount(), 2) << "no more than the header's most";
    EXPECT_EQ(dialog.shownCount, 1);
    // The first click goes from two opponents to one, and the second is the one refused.
    Click(3303);
    Click(3303);
    EXPECT_EQ(setup->GetAiCount(), 1) << "no fewer than the header's fewest";
    EXPECT_EQ(dialog.shownCount, 2);

    for (int32_t n = 0; n < 4; ++n)
        Click(3401);
    EXPECT_EQ(setup->GetStartYear(), 1860) << "the latest start year";
    for (int32_t n = 0; n < 5; ++n)
        Click(3402);
    EXPECT_EQ(setup->GetStartYear(), 1850) << "the earliest start year";
    EXPECT_EQ(gptGameSetup->GetStartYear(), 1850);
}

TEST_F(SetupWindowTest, StartingTheChosenFileSetsItsKindAndSwitchesScreens)
{
    // Made into the start file of a campaign scenario by the two flags. The position 3 and
    // difficulty 2 differ from the defaults, so finding them later shows that they came from this
    // header.
    SGameHeader campaign = MapHeader(1850, 1900, 0, 2);
    campaign.campaignScenario = 1;
    campaign.scenarioStart = 1;
    campaign.campaignPosition = 3;
    campaign.difficulty = 2;
    folder.Write("maps/Valley.gmp", GameFileBytes(MapHeader(1850, 1900, 1, 2)));
    folder.Write("saved games/Old.gms", GameFileBytes(MapHeader(1830, 1860, 0, 2)));
    folder.Write("saved games/Tour.gms", GameFileBytes(campaign));

    Click(3202);
    // Takes out whatever opening the page has posted, so that the next check sees only what the
    // start button posts.
    Posted();
    Click(3318);
    EXPECT_EQ(Posted(), std::make_pair(int32_t(kEventSwitchScreen), 1));
    EXPECT_EQ(gptGameSetup->GetGameKind(), 5);
    EXPECT_EQ(gptGameSetup->IsNewGame(), 1);
    EXPECT_EQ(gptGameSetup->GetComputerOpponents(), 1);
    char name[51];
    gptGameSetup->CopyFileName(name);
    EXPECT_STREQ(name, "Valley.gmp");

    Click(3203);
    // Opening the saved-games page chose its first file, Old.gms, so the button has a game to
    // start without a selection.
    Click(3571);
    EXPECT_EQ(Posted(), std::make_pair(int32_t(kEventSwitchScreen), 1));
    EXPECT_EQ(gptGameSetup->GetGameKind(), 3);
    EXPECT_EQ(gptGameSetup->IsNewGame(), 0) << "a saved game goes on as saved";

    UIEvent changed = UIEvent::Make(kEventListSelectionChanged, 3570, 1, 1, 0);
    // Row 1 is Tour.gms, the campaign's file. The same button then leads to screen 7 instead of
    // screen 1, so the header decides the road and not the button.
    setup->DispatchEvent(changed);
    Click(3571);
    EXPECT_EQ(Posted(), std::make_pair(int32_t(kEventSwitchScreen), 7)) << "a campaign's start file";
    EXPECT_EQ(gptGameSetup->IsCampaign(), 1);
    EXPECT_EQ(gptGameSetup->GetCampaignPosition(), 3);
    EXPECT_EQ(gptGameSetup->GetDifficulty(), 2);
}

TEST_F(SetupWindowTest, TheSeatListReadsNoMoreThanSixteenSeats)
{
    SGameHeader header = {};
    header.seatsInUse = 400; // damaged: far more than the table holds
    for (SGameHeaderSeat& seat : header.seats) {
        seat.humanAllowed = 1;
        seat.optional = 1;
    }
    // The first seat belongs to the player and is open in any case; the optional ones after it are
    // opened one by one as long as more are asked for.
    header.seats[0].optional = 0;
    uint8_t state[kHeaderSeatCount];
    // Forty opponents are asked for and 400 seats claimed, so just the size of the header's table
    // stops the loop. Without that bound it would read past the seats and write past state.
    std::vector<SeatRow> rows = BuildSeatList(header, 1, 40, state);
    EXPECT_EQ(rows.size(), 16u) << "every seat of the table, and no more";
    EXPECT_EQ(state[0], 1);
    // Seat 15 is the last of the table and holds 100 + 15.
    EXPECT_EQ(state[15], 115);

    header.seatsInUse = -7;
    rows = BuildSeatList(header, 1, 3, state);
    // A negative count means no seats, and the list comes back empty.
    EXPECT_TRUE(rows.empty());

    header.seatsInUse = 5;
    header.seats[2].humanAllowed = 0; // not available
    rows = BuildSeatList(header, 1, 2, state);
    // One player and two opponents need three seats. Seat 2 is neither for a human nor for the
    // computer, so the third one is seat 3, and seat 4 stays closed although it could be used.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].seat, 0);
    EXPECT_EQ(rows[1].seat, 1);
    EXPECT_EQ(rows[2].seat, 3) << "the seat that is not available is passed over";
    EXPECT_EQ(state[2], 0);
    EXPECT_EQ(state[4], 0) << "no more seats than asked for";
}

} // namespace

namespace {

// The desktop's opener stands in a folder of the test: it writes the count of its arguments and
// the first into a file beside it.
class WebLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script writes to a .part file and then renames it, so the waiting test never reads a
        // half-written args.txt. It calls mv by its full path because PATH will hold only the
        // test's folder.
        const std::string opener = folder.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" +
                                                                    folder.File("args.txt") + ".part\"\n/bin/mv \"" +
                                                                    folder.File("args.txt") + ".part\" \"" +
                                                                    folder.File("args.txt") + "\"\n");
        // The script must be executable, or it would not be found as a program.
        chmod(opener.c_str(), 0755);
        if (const char* old = std::getenv("PATH"))
            oldPath = old;
        // PATH is replaced and not extended, so the desktop's real opener cannot be started by a
        // test. TearDown puts the old value back.
        setenv("PATH", folder.File("bin").c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }
    std::string WaitForArguments()
    {
        // The opener runs as its own process and may finish after OpenWebPage has returned. The
        // wait ends as soon as the file is there, and after 300 * 10 ms = 3 seconds at the latest.
        for (int32_t n = 0; n < 300 && !folder.Exists("args.txt"); ++n)
            usleep(10000);
        return folder.Read("args.txt");
    }
    TempFolder folder;
    RecordingDialog dialog;
    std::string oldPath;
};

TEST_F(WebLinkTest, TheAddressIsOneArgumentWhateverItHolds)
{
    // Holds characters that a shell would act on, such as quotes, a semicolon, a variable and two
    // kinds of command substitution. They come through unchanged only if the address is passed as
    // a plain argument.
    const std::string address = "https://a.example/?q=1&r=2; touch \"$HOME/x\" $(id) `id` %1";
    EXPECT_TRUE(OpenWebPage(address.c_str()));
    // The first line is the number of arguments. A 1 shows that the spaces in the address did not
    // split it.
    EXPECT_EQ(WaitForArguments(), "1\n" + address + "\n");
    EXPECT_EQ(dialog.shownCount, 0);
}

TEST_F(WebLinkTest, AShortAddressOpensNothingAndNoOpenerIsReported)
{
    // An address this short is passed over without counting as a failure: the result is true, and
    // the single dialog counted below belongs to the second call.
    EXPECT_TRUE(OpenWebPage("x"));
    // Points PATH at a folder where no opener exists, so starting it has to fail and be reported.
    setenv("PATH", folder.File("nothing").c_str(), 1);
    EXPECT_FALSE(OpenWebPage("https://a.example/"));
    EXPECT_EQ(dialog.shownCount, 1);
    EXPECT_FALSE(folder.Exists("args.txt"));
}

} // namespace

namespace {

// The draw commands keep their coordinates as integers holding the bits of a float. Copying the
// bytes gives the number back without breaking the aliasing rules, which a pointer cast would do.
float F(int32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A thumbnail of one colour, as a saved game keeps it.
std::vector<uint8_t> ThumbnailJpeg(uint32_t argb, int32_t side)
{
    std::vector<uint8_t> jpeg;
    // The temporary pixel vector lives until the end of the whole statement, so its data stays
    // valid during the call.
    EncodeJpeg(std::vector<uint32_t>(size_t(side) * size_t(side), argb).data(), side, side, 90, jpeg);
    return jpeg;
}

std::string GameFileWithThumbnail(SGameHeader header, const std::vector<uint8_t>& thumbnail)
{
    // The same as GameFileBytes(), but with a thumbnail chosen by the test; an empty one leaves
    // the file without a picture.
    std::vector<uint8_t> out;
    ComposeSavedGame(header, {}, thumbnail, {}, false, out);
    return std::string(out.begin(), out.end());
}

// The setup screen read from a layout of its controls in a started World's game folder, with the
// seat marks' bag, the fonts it sets and a recording host for its settings and modes.
class SetupLayoutTest : public ::testing::Test {
protected:
    // The opponent table's row used for every computer seat. Its name text is looked up and given
    // the name Baron, so a seat row has something to draw.
    static constexpr int32_t kOpponent = 5;

    // The order is fixed: the graphics system, then the World in its game folder, then the files,
    // then the rescan that makes them known. The screen itself is left to Open(), so a test can
    // still write maps or set the language and options.
    void SetUp() override
    {
        RecordingConfig config;
        config.caps = CapableCaps();
        system = std::make_unique<ScopedGraphicsSystem>(config);
        const int32_t name = GetOpponentRow(kOpponent)->nameText;
        world = std::make_unique<StartedWorld>(
            1024, 768, false,
            LanguageEntries{{3867, "File error opening '%1'"}, {690, "%1 x %2"}, {2694, "Changing"}, {2695, "0"},
                            {2719, "Changing"}, {2720, "Clear"}, {name, "Baron"}});
        TempFolder& folder = world->folder;
        WindowLayoutFile layout;
        layout.header.width = layout.header.height = 1.0f;
        for (uint16_t id : {3107, 3317, 3404, 3406, 3407, 3315, 3316, 3711, 3716})
            layout.Add(kControlEditField, id, 0.6f, 0.1f, 0.3f, 0.04f);
        layout.Add(kControlImage, 3405, 0.1f, 0.1f, 0.2f, 0.2f).As<SImageFields>().panelKind = 8;
        for (uint16_t id : {3304, 3403, 3718, 3719}) {
            SListBoxFields& list = layout.Add(kControlListBox, id, 0.05f, 0.3f, 0.3f, 0.3f).As<SListBoxFields>();
            list.rows = 6;
            list.rowAreaWidth = 0.27f;
            list.rowHeight = 0.04f;
        }
        // The label height of 0.03 is the value the font test expects to find unchanged in
        // English.
        for (uint16_t id : {3720, 3721, 3722})
            layout.Add(kControlCheckBox, id, 0.6f, 0.6f, 0.3f, 0.03f).As<SCheckBoxFields>().labelHeight = 0.03f;
        for (uint16_t id : {3200, 3203, 3206, 3551, 3951, 3953})
            layout.Add(kControlButton, id, 0.4f, 0.4f, 0.2f, 0.04f);
        const std::vector<uint8_t> bytes = layout.Bytes();
        folder.Write("data/2D/Setup.win", std::string(bytes.begin(), bytes.end()));
        ImageBagText bag;
        bag.textureName = "TextureForTestsWhite";
        bag.textureWidth = 64;
        bag.textureHeight = 16;
        // Twenty-four frames fill the numbers 0 to 23, so the two seat marks added after them
        // become frames 24 and 25, the numbers the seat list draws.
        for (int32_t frame = 0; frame < 24; ++frame)
            bag.Frame(32, 0, 16, 16);
        // On a texture 64 wide the computer's mark begins at u = 0 / 64 = 0 and the human's at 16
        // / 64 = 0.25. The seat row test tells them apart by that.
        bag.Frame(0, 0, 16, 16).Frame(16, 0, 16, 16); // the computer's and the human's seat
        folder.Write("data/2D/Setup_New_Game_Buttons.imb", bag.Text());
        // Fonts 10 and 11 are needed by the pages in other languages.
        for (int32_t font : {10, 11})
            WriteTestFontBags(folder, GetFontRow(font).bitmapName);
        // The files were written after the World had started, so the pack system has to look at
        // the folder again to find them.
        gptPackSystem->RescanLooseFiles();
        gptGameSetup = CreateObject<GameSetup>();
        std::memset(gptGameSetup, 0, sizeof *gptGameSetup);
    }
    void TearDown() override
    {
        // The window goes while the World still stands. Close() does nothing if the test has
        // closed it already.
        Close();
        DestroyObject(gptGameSetup);
        // The language is a global that the font test changes, so it is put back for the tests
        // after it.
        giInterfaceLanguage = kLanguageEnglish;
        while (gptInputManager && gptInputManager->Count() > 0)
            gptInputManager->PopEvent();
    }
    // The screen, shown as the application shows it.
    void Open()
    {
        // Creating the window reads the layout and fills its first page, so anything the screen
        // should take up then must be set before this call.
        setup = CreateObject<SetupWindow>();
        gptWindowManager->AddWindow(setup, 1);
        ASSERT_NE(setup->FindControl(3405), nullptr) << "the layout is read";
    }
    void Close()
    {
        if (!setup)
            return;
        // Taken out of the window manager before it is destroyed, so the manager is not left with
        // a pointer to a dead window.
        gptWindowManager->RemoveWindow(setup);
        DestroyObject(setup);
    }
    int32_t Click(int32_t id)
    {
        UIEvent event = UIEvent::Make(kEventControlClicked, 0, id, 0, 0);
        return setup->DispatchEvent(event);
    }
    const char* Text(int32_t id)
    {
        auto* field = dynamic_cast<EditField*>(setup->FindControl(id));
        // A missing field gives a text of its own, so it cannot be taken for an empty one.
        return field ? field->GetText() : "(none)";
    }
    ListBox* List(int32_t id) { return dynamic_cast<ListBox*>(setup->FindControl(id)); }
    bool Checked(int32_t id)
    {
        auto* box = dynamic_cast<CheckBox*>(setup->FindControl(id));
        return box && box->IsChecked();
    }
    // The colour at the middle of the picture control's bitmap (0 without one).
    uint32_t ThumbnailCentre()
    {
        auto* picture = dynamic_cast<ImageControl*>(setup->FindControl(3405));
        if (!picture || !picture->GetBitmapTexture())
            return 0;
        int32_t w = 0, h = 0;
        const uint32_t* pixels = picture->GetBitmapTexture()->GetPixels32(w, h, 0);
        // A picture of another size also gives 0, so a nonzero result proves the size as well. The
        // middle is row h / 2 and column w / 2.
        return pixels && w == kThumbnailSide && h == kThumbnailSide ? pixels[size_t(h / 2 * w + w / 2)] : 0;
    }

    std::unique_ptr<ScopedGraphicsSystem> system;
    std::unique_ptr<StartedWorld> world;
    RecordingGameHost host;
    RecordingDialog dialog;
    SetupWindow* setup = nullptr;
};

TEST_F(SetupLayoutTest, TheChosenFilesThumbnailShowsAndAFileWithoutAReadableOneShowsNone)
{
    TempFolder& folder = world->folder;
    const SGameHeader header = MapHeader(1850, 1900, 0, 2);
    const std::vector<uint8_t> damaged = [] {
        std::vector<uint8_t> jpeg = ThumbnailJpeg(0xFF20C040u, kThumbnailSide);
        // A third of the file keeps the start markers but not all the picture data, so the decoder
        // starts well and fails on the way.
        jpeg.resize(jpeg.size() / 3); // cut in its scan data
        return jpeg;
    }();
    folder.Write("saved games/A Red.gms", GameFileWithThumbnail(header, ThumbnailJpeg(0xFFE02020u, kThumbnailSide)));
    folder.Write("saved games/B None.gms", GameFileWithThumbnail(header, {}));
    folder.Write("saved games/C Damaged.gms", GameFileWithThumbnail(header, damaged));
    folder.Write("saved games/D Small.gms", GameFileWithThumbnail(header, ThumbnailJpeg(0xFFE02020u, 64)));
    folder.Write("saved games/E Noise.gms", GameFileWithThumbnail(header, {0xFF, 0xD8, 0x12, 0x34, 0xFF, 0xD9}));
    Open();
    setup->SetPage(6);
    // All five are listed: an unreadable thumbnail costs a file its picture, not its place in the
    // list.
    ASSERT_EQ(setup->GetFileList().size(), 5u);
    struct Case {
        const char* file;
        bool red;
    };
    // Files without a picture come after the red one on purpose. If the old pixels were not
    // cleared, the red would still be there. The 64-pixel thumbnail is a sound JPEG and is refused
    // for its size alone.
    for (const Case& c : {Case{"A Red.gms", true}, Case{"B None.gms", false}, Case{"C Damaged.gms", false},
                          Case{"A Red.gms", true}, Case{"D Small.gms", false}, Case{"E Noise.gms", false}}) {
        SCOPED_TRACE(c.file);
        setup->SelectMap(c.file, c.file, true);
        const uint32_t centre = ThumbnailCentre();
        if (c.red) {
            // JPEG does not keep colours exactly, so the check leaves room: red was 0xE0 and must
            // be above 0xC0, green was 0x20 and must be below 0x50.
            EXPECT_GT(centre >> 16 & 0xFFu, 0xC0u) << std::hex << centre;
            EXPECT_LT(centre >> 8 & 0xFFu, 0x50u) << std::hex << centre;
            EXPECT_EQ(centre >> 24, 0xFFu);
        } else {
            EXPECT_EQ(centre, 0u) << "no picture: clear pixels";
        }
        // The window's own copy of the pixels is compared with the texture at the same middle
        // pixel, so the two cannot drift apart.
        EXPECT_EQ(setup->GetThumbnail()[kThumbnailSide * kThumbnailSide / 2 + kThumbnailSide / 2], centre);
    }
    setup->SelectMap(nullptr, nullptr, true);
    EXPECT_EQ(ThumbnailCentre(), 0u) << "nothing chosen, no picture";

    // A scenario map's picture shows when the scenario chooser opens on its first map.
    folder.Write("maps/Valley.gmp", GameFileWithThumbnail(header, ThumbnailJpeg(0xFF2040E0u, kThumbnailSide)));
    // The map is written while the screen is open. Page 4 reads the folder as it is entered, so
    // the file is found without reopening.
    setup->SetPage(4);
    ASSERT_EQ(setup->GetFileName(), "Valley.gmp");
    EXPECT_GT(ThumbnailCentre() & 0xFFu, 0xC0u) << std::hex << ThumbnailCentre();
}

TEST_F(SetupLayoutTest, TheThumbnailAndSizeTextShowOnlyOnThePagesOfPicturedListsAtTheirPlaces)
{
    Open();
    struct Case {
        int32_t page;
        bool shown;
        float x, y;
    };
    // There are two places: one for pages 4 and 10, another for 6, 9 and 12. The pages without a
    // picture come last, so the controls have to be hidden again after being shown.
    const Case cases[] = {
        {4, true, 0.323125f, 0.693333f}, {6, true, 0.30875f, 0.680833f},  {9, true, 0.30875f, 0.680833f},
        {10, true, 0.323125f, 0.693333f}, {12, true, 0.30875f, 0.680833f}, {1, false, 0, 0},
        {3, false, 0, 0},                 {7, false, 0, 0},                 {2, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        setup->SetPage(c.page);
        for (int32_t id : {3405, 3406}) {
            const Control* control = setup->FindControl(id);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->IsVisible(), c.shown) << id;
            // A hidden control's position has no meaning, so it is compared only where the control
            // shows.
            if (c.shown) {
                EXPECT_FLOAT_EQ(control->record.x, c.x) << id;
                EXPECT_FLOAT_EQ(control->record.y, c.y) << id;
            }
        }
    }
}

TEST_F(SetupLayoutTest, TheEditorPagesSwitchTheEditorModeOnAndTheFirstPageShowsTheVersion)
{
    // Set before the screen is opened, because the version text is filled in when it is created.
    host.versionText = "Version 1.05  ";
    Open();
    EXPECT_STREQ(Text(3107), "Version 1.05") << "trailing blanks cut";
    // The pages alternate so that the mode has to be switched on and off several times; page 9
    // after page 3 shows that it comes back on.
    for (const auto& [page, editor] : {std::pair{7, true}, {8, true}, {9, true}, {3, false}, {9, true}, {10, false},
                                       {1, false}, {6, false}, {17, false}}) {
        setup->SetPage(page);
        EXPECT_EQ(host.editorMode, editor) << page;
    }
    // The editor's road: Map Editor (7), New Map (8), then the map-size dialog's start.
    dialog.answer = kDialogButtonFirst;
    Click(3103);
    Click(3530);
    EXPECT_TRUE(host.editorMode);
    // Starting leaves the page, yet the editor mode must last, or the new map would open as an
    // ordinary game.
    Click(3540);
    EXPECT_TRUE(host.editorMode) << "the new map starts in the editor";
    EXPECT_EQ(gptGameSetup->GetGameKind(), 4);
}

TEST_F(SetupLayoutTest, TheSeatRowsShowEachSeatsMarkAndItsOpponentsName)
{
    // At least two opponents are required, so the list opens with the player and two more, three
    // rows in all, without a click on the opponents' button.
    SGameHeader header = MapHeader(1850, 1900, 2, 3);
    for (int32_t seat = 0; seat < 4; ++seat)
        header.seats[seat].opponentRow = kOpponent;
    world->folder.Write("maps/Valley.gmp", GameFileBytes(header));
    Open();
    Click(3202);
    ListBox* seats = List(3304);
    ASSERT_NE(seats, nullptr);
    ASSERT_EQ(seats->GetItemCount(), 3) << "the player and two opponents";
    ImageBag* bag = gptPackSystem->GetImageBag("Setup_New_Game_Buttons.imb");
    ASSERT_NE(bag, nullptr);
    const Texture* marks = bag->GetTexture();
    // The reference is given back at once. The texture pointer is used only for comparing with the
    // drawn commands, and the list keeps the bag in use.
    gptPackSystem->ReleaseResource(bag);

    // Clears what was queued before, so every command looked at below comes from drawing this
    // list.
    gptWorld->ClearDrawLists();
    seats->Draw();
    const DrawQueue& queue = *gptWorld->GetDrawQueue();
    // Allows two and a half pixels of a screen 768 high.
    constexpr float kPixels = 2.5f / 768.0f; // the frames and glyphs land on whole pixels
    for (int32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        float x = 0, y = 0;
        seats->GetRowPosition(row, x, y);
        // The mark: the human's (the bag's second cell) for the player's seat, else the computer's.
        int32_t markCount = 0, glyphs = 0;
        // Both start outside what can be drawn: no mark has a negative u, and 2.0 lies beyond the
        // screen's right edge, so the first glyph found replaces it.
        float markU = -1, firstGlyphX = 2.0f;
        for (int32_t i = 0; i < queue.Count(); ++i) {
            const DrawCommand& c = queue.Command(i);
            // A quad at the mark's height, 0.008 below the row's top, is a candidate for the mark.
            // Any other one counts as a glyph of the name if it has another texture and begins
            // inside this row.
            if (c.kind != kDrawQuad || std::fabs(F(c.values[1]) - (y + 0.008f)) > kPixels) {
                if (c.kind == kDrawQuad && c.texture && c.texture != marks && F(c.values[1]) >= y - 1e-4f &&
                    F(c.values[1]) < y + seats->fields.rowHeight - 1e-4f) {
                    ++glyphs;
                    firstGlyphX = std::min(firstGlyphX, F(c.values[0]));
                }
                continue;
            }
            if (c.texture == marks) {
                ++markCount;
                EXPECT_NEAR(F(c.values[0]), x + 0.005f, kPixels);
                markU = F(c.texCoords[0]);
            }
        }
        // Exactly one, so a row drawn with both marks or with none fails.
        EXPECT_EQ(markCount, 1);
        EXPECT_FLOAT_EQ(markU, row == 0 ? 0.25f : 0.0f) << "frame 25 for the player, 24 for an opponent";
        EXPECT_GT(glyphs, 0) << "the opponent's name";
        EXPECT_GE(firstGlyphX, x + 0.018f - kPixels) << "the name begins beside the mark";
    }
}

TEST_F(SetupLayoutTest, TheSandboxOptionsShowTheSettingsAndKeepWhatIsChosen)
{
    // The pairs 451 with 455 and 459 with 463 hold an on flag and a value. The fixed hour 6 shows
    // as row 7 because row 0 is "Changing", while the weather's 3 is ignored as long as its flag
    // is 0.
    host.options = {{451, 1}, {455, 6}, {459, 0}, {463, 3}, {467, 1}, {471, 1}, {475, 0}};
    Open();
    Click(3204);
    ASSERT_EQ(setup->GetPage(), 10);
    EXPECT_STREQ(Text(3716), "1930");
    // One row for "Changing" and one for each hour from 0 to 23.
    ASSERT_EQ(List(3718)->GetItemCount(), 25);
    ASSERT_EQ(List(3719)->GetItemCount(), 10);
    EXPECT_STREQ(List(3718)->GetItemText(0), "Changing");
    EXPECT_STREQ(List(3718)->GetItemText(1), "0");
    EXPECT_EQ(List(3718)->GetSelected(), 7) << "the fixed hour 6";
    EXPECT_EQ(List(3719)->GetSelected(), 0) << "the weather is not fixed";
    EXPECT_TRUE(Checked(3720));
    EXPECT_FALSE(Checked(3721));
    EXPECT_FALSE(Checked(3722)) << "the box shows the breakdowns, the setting leaves them out";
    EXPECT_TRUE(host.savedSettings.empty()) << "filling the page saves nothing";

    struct Case {
        int32_t list;
        int32_t row;
        int32_t on, value; // the options after the choice
    };
    // The cases build on each other. Row 0 clears the flag and keeps the value: the hour stays 6
    // from the start, and the weather stays 3 from the case before. Row 24 stores 24 - 1 = 23.
    const Case cases[] = {
        {3718, 0, 0, 6}, {3718, 24, 1, 23}, {3719, 4, 1, 3}, {3719, 0, 0, 3}, {3718, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.list << " row " << c.row);
        host.savedSettings.clear();
        List(c.list)->Select(c.row, 0, 0);
        const int32_t onOption = c.list == 3718 ? 451 : 459;
        EXPECT_EQ(host.options[onOption], c.on);
        // In both pairs the value's option lies four after its flag: 455 after 451, and 463 after
        // 459.
        EXPECT_EQ(host.options[onOption + 4], c.value);
        EXPECT_EQ(host.savedSettings, std::vector<int32_t>{1}) << "saved with the engine's settings";
    }
    host.savedSettings.clear();
    setup->ChooseSandboxHour(-1);
    // The weather list has ten rows, 0 to 9, so 10 is the first one past its end.
    setup->ChooseSandboxWeather(10);
    EXPECT_TRUE(host.savedSettings.empty()) << "no row, nothing stored";

    // The rules' check boxes toggle their settings.
    for (const auto& [box, option] : {std::pair{3720, 471}, {3721, 475}, {3722, 467}}) {
        const int32_t before = host.options[option];
        UIEvent pressed = UIEvent::Make(kEventControlPressed, box, 1, 0, 0);
        EXPECT_EQ(setup->DispatchEvent(pressed), kEventConsumed) << box;
        // The option is flipped from its stored value. Box 3722 shows the opposite of its option
        // but toggles it in the same way.
        EXPECT_EQ(host.options[option], before ? 0 : 1) << box;
    }
    // One save for each of the three boxes.
    EXPECT_EQ(host.savedSettings.size(), 3u);
    EXPECT_EQ(Click(3714), kEventConsumed);
    EXPECT_STREQ(Text(3716), "1935") << "the year moved on the sandbox page";
}

TEST_F(SetupLayoutTest, TheMapSizeDialogRunsWithItsSlidersAndLabelsAndGivesTheirSizes)
{
    // The message dialog itself, in small, in place of the recording one.
    SetMessageDialogPresenter(nullptr);
    WindowLayoutFile layout;
    layout.header.width = 0.535f;
    layout.header.height = 0.3f;
    layout.header.layer = 20;
    layout.Add(kControlImage, 1005, 0.09f, 0.0417f, 0.353125f, 0.1625f).record.style = 0x30;
    // The three buttons stand 0.13 apart, at 0.015, 0.145 and 0.275, and share the group 1004.
    for (int32_t i = 0; i < 3; ++i) {
        LayoutControl& button = layout.Add(kControlButton, uint16_t(1010 + i), 0.015f + 0.13f * float(i), 0.2417f, 0.12f, 0.0417f);
        button.record.group = 1004;
        button.ownText = "B";
    }
    const std::vector<uint8_t> bytes = layout.Bytes();
    world->folder.Write("data/2D/DefaultDialog.win", std::string(bytes.begin(), bytes.end()));
    for (const char* name : {"DefaultDialog.imb", "Setup_Vert_Scrollbar.imb"})
        world->folder.Write(std::string("data/2D/") + name, DialogPiecesBagText());
    gptPackSystem->RescanLooseFiles();

    struct Case {
        int32_t widthPosition, heightPosition;
        int32_t width, height;
    };
    // Position 0 gives 64, 15 gives 1024 and 3 gives 64 * 4 = 256. A -1 leaves the sliders alone,
    // so the dialog returns the starting size.
    for (const Case& c : {Case{0, 15, 64, 1024}, Case{15, 3, 1024, 256}, Case{-1, -1, 320, 320}}) {
        SCOPED_TRACE(c.width);
        if (c.widthPosition >= 0) {
            // The commands are queued before the dialog runs. They stand ahead of the Enter key,
            // so the sliders have moved by the time the dialog is confirmed.
            gptInputManager->PushEvent(UIEvent::Make(kListSelect, 49201, c.widthPosition, 0, 0));
            gptInputManager->PushEvent(UIEvent::Make(kListSelect, 49203, c.heightPosition, 0, 0));
        }
        // Key 13 is Enter. Pressed and released, it answers the dialog and ends its loop; without
        // it the test would hang.
        gptInputManager->PushEvent(UIEvent::Make(kEventKeyDown, 0, 13, 0, 0));
        gptInputManager->PushEvent(UIEvent::Make(kEventKeyUp, 0, 13, 0, 0));
        int32_t width = 0, height = 0;
        EXPECT_TRUE(RunMapSizeDialog(width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_FALSE(IsMessageDialogOpen());
    }
}

// The map-size dialog on the game folder's dialog and scroll bar bag, played with the pointer: a
// press on the width slider's track past its thumb pages it one step, dragging the height
// slider's thumb to the track's end gives the largest size, and every control lies inside the
// dialog.
TEST_F(SetupLayoutTest, TheMapSizeSlidersFollowThePointerInsideTheDialog)
{
    SetMessageDialogPresenter(nullptr);
    for (const char* name : {"DefaultDialog.win", "DefaultDialog.imb", "DefaultDialog_A.tga", "SetupButtons.imb",
                             "SetupButtons_A.tga", "Setup_Vert_Scrollbar.imb", "Setup_Vert_Scrollbar_A.tga"}) {
        const std::string bytes = ReadFileBytes(std::string(VELMORA_GAME_DIR "/Data/2D/") + name);
        // An empty read means that the game's file is missing, and the test stops here instead of
        // running a dialog without its layout.
        ASSERT_FALSE(bytes.empty()) << name;
        world->folder.Write(std::string("data/2D/") + name, bytes);
    }
    gptPackSystem->RescanLooseFiles();

    // The event hook captures nothing, so its results go into statics. They are set afresh below
    // because they would keep their values if the test ran twice in one program.
    static int32_t widthPosition, heightPosition;
    static bool outside;
    widthPosition = heightPosition = -1;
    outside = false;
    MessageDialogRequest request;
    request.text = "Size";
    request.kind = 2;
    request.extraHeight = 0.16f;
    request.layoutHook = &AddMapSizeControls;
    request.eventHook = [](MessageDialog* dialog, UIEvent& event) -> int32_t {
        // Works once, at the first idle event, when the dialog is laid out. A width position of 0
        // or more shows that the pointer has already been played.
        if (event.code != kEventIdle || widthPosition >= 0)
            return kEventPassOn;
        auto* width = dynamic_cast<Slider*>(dialog->FindControl(49201));
        auto* height = dynamic_cast<Slider*>(dialog->FindControl(49203));
        if (!width || !height) {
            // The 99 keeps the hook from running again and fails both position checks, and the
            // close request lets the dialog end instead of waiting for ever.
            widthPosition = heightPosition = 99;
            RequestDialogClose();
            return kEventPassOn;
        }
        // Sends the event through the dialog and not to the slider, so finding the control under
        // the pointer is tested too.
        auto pointer = [dialog](int32_t code, float x, float y) {
            UIEvent e = UIEvent::Make(code, 0, 0, 0, 0);
            e.pointerX = x;
            e.pointerY = y;
            dialog->DispatchEvent(e);
        };
        const float middle = width->record.height / 2.0f;
        // Just inside the right end of the track, far beyond the thumb, so a slider that jumped to
        // the pointer would give another result than one that pages.
        const float trackEnd = width->ScreenX() + width->fields.trackEndX - 0.002f;
        pointer(kEventLeftDown, trackEnd, width->ScreenY() + middle);
        pointer(kEventLeftUp, trackEnd, width->ScreenY() + middle);
        widthPosition = width->GetPosition();

        // The thumb's left edge lies at the position's share of the track; the added 0.004 puts
        // the pointer on the thumb, so the press takes hold of it and does not page.
        const float thumbX = height->ScreenX() + height->fields.trackStartX +
                             float(height->GetPosition()) / float(kMapSizeSteps) *
                                 (height->fields.trackEndX - height->fields.trackStartX) + 0.004f;
        pointer(kEventLeftDown, thumbX, height->ScreenY() + middle);
        // The pointer goes to the control's right edge, and the slider has to hold the position at
        // its last step.
        pointer(kEventPointerMoved, height->ScreenX() + height->record.width, height->ScreenY() + middle);
        pointer(kEventLeftUp, height->ScreenX() + height->record.width, height->ScreenY() + middle);
        heightPosition = height->GetPosition();

        // Goes through the dialog's controls from the bottom upwards and checks their left and
        // right edges, with a small margin for rounding.
        for (const Control* c = dialog->GetBottomControl(); c; c = c->above)
            if (c->record.x < 0.0f || c->record.x + c->record.width > dialog->header.width + 1e-4f)
                outside = true;
        // Ends the loop in which ShowMessageDialog() is waiting, so the checks after it can run.
        RequestDialogClose();
        return kEventPassOn;
    };
    ShowMessageDialog(request);
    EXPECT_EQ(widthPosition, kMapSizeStartPosition + 1) << "a press on the track past the thumb pages one step";
    EXPECT_EQ(heightPosition, kMapSizeSteps - 1) << "the thumb dragged to the track's end";
    EXPECT_FALSE(outside) << "a control lies beyond the dialog's edge";
}

TEST_F(SetupLayoutTest, OtherLanguagesTakeTheirFontsOnThePagesButtons)
{
    struct Case {
        int32_t language;
        int32_t font3200, font3551, font3404;
    };
    for (const Case& c : {Case{kLanguageEnglish, 3, 3, 3}, Case{kLanguageGerman, 10, 3, 1}, Case{kLanguageFrench, 10, 11, 1}}) {
        SCOPED_TRACE(c.language);
        // The fonts are chosen while the screen is created, so the language has to be set before
        // Open(), and each case needs a window of its own.
        giInterfaceLanguage = c.language;
        Open();
        auto fontOf = [&](int32_t id) { return setup->FindControl(id)->GetFont(); };
        // Fonts are shared through the pack system, so two controls with the same font number hold
        // the same pointer and comparing addresses is enough. The reference taken for that is
        // given back at once.
        auto font = [&](int32_t number) {
            Font* shared = gptPackSystem->GetFont(number);
            gptPackSystem->ReleaseResource(shared);
            return shared;
        };
        EXPECT_EQ(fontOf(3200), font(c.font3200));
        EXPECT_EQ(fontOf(3953), font(c.font3200));
        EXPECT_EQ(fontOf(3551), font(c.font3551));
        EXPECT_EQ(fontOf(3404), font(c.font3404));
        const auto* rules = dynamic_cast<CheckBox*>(setup->FindControl(3720));
        // The other languages get a taller label on the rules' boxes; English keeps the height
        // written in the layout.
        EXPECT_FLOAT_EQ(rules->fields.labelHeight, c.language == kLanguageEnglish ? 0.03f : 0.058333f);
        Close();
    }
}

} // namespace
