// The setup screen driven by its controls' events: the pages and their groups, the lists of maps
// and saved games with the chosen file's bounds and start, the refusals, the screen switches of
// its roads into a game, the start year's bounds on the sandbox page, the map-size dialog, the
// grayscale pictures offered and checked, the seat list held to the header's sixteen seats,
// and the web command started with the address as one argument.
#include "Engine/Core/Memory.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/ScreenWindows.h"
#include "Interface/SetupCommands.h"
#include "Support/RecordingDialog.h"
#include "Support/TempFolder.h"
#include "World/GameSetup.h"
#include "World/SavedGameFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class SetupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptGameSetup = CreateObject<GameSetup>();
        std::memset(gptGameSetup, 0, sizeof *gptGameSetup);
        setup = CreateObject<SetupWindow>();
    }
    void TearDown() override
    {
        DestroyObject(setup);
        DestroyObject(gptGameSetup);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
    }
    int32_t Click(int32_t id)
    {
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
        std::pair<int32_t, int32_t> last{0, 0};
        while (gptInputManager->Count() > 0) {
            const UIEvent event = gptInputManager->PopEvent();
            last = {event.code, int32_t(event.value)};
        }
        return last;
    }

    TempFolder folder;
    RecordingDialog dialog;
    SetupWindow* setup = nullptr;
};

TEST_F(SetupWindowTest, OpeningTheScreenStartsFromAFreshSetupOfTheMiddleDifficulty)
{
    DestroyObject(setup);
    gptGameSetup->SetGameKind(5);
    gptGameSetup->SetDifficulty(3);
    gptGameSetup->SetFileName("Old Game");
    GameSetup fresh{};
    fresh.Reset();
    setup = CreateObject<SetupWindow>();
    EXPECT_EQ(gptGameSetup->GetDifficulty(), 1);
    EXPECT_EQ(gptGameSetup->GetGameKind(), fresh.GetGameKind());
    char name[51];
    gptGameSetup->CopyFileName(name);
    EXPECT_STREQ(name, "") << "the last game's file is forgotten";
}

TEST_F(SetupWindowTest, ControlsLeadToTheirPages)
{
    EXPECT_EQ(setup->GetPage(), 1);
    struct Case {
        int32_t control;
        int32_t page;
    };
    for (const Case& c : {Case{3101, 2}, Case{3202, 3}, Case{3300, 3}, Case{3203, 6}, Case{3205, 12}, Case{3011, 16},
                          Case{3100, 17}, Case{3016, 15}, Case{3012, 1}, Case{3552, 7}}) {
        EXPECT_EQ(Click(c.control), 0) << c.control;
        EXPECT_EQ(setup->GetPage(), c.page) << c.control;
    }
    EXPECT_EQ(Click(3530), 0);
    EXPECT_EQ(setup->GetPage(), 8);
    EXPECT_EQ(gptGameSetup->GetGameKind(), 4);
    EXPECT_EQ(Click(3531), 0);
    EXPECT_EQ(gptGameSetup->GetGameKind(), 3);
    EXPECT_EQ(Click(4242), 1) << "other controls pass on";
    EXPECT_EQ(dialog.shownCount, 0);
}

TEST_F(SetupWindowTest, RefusalsShowTheirTextAndChangeNothing)
{
    struct Case {
        int32_t control;
        bool press;
    };
    for (const Case& c : {Case{3102, false}, Case{3302, false}, Case{3303, false}, Case{3318, false}, Case{3560, true}}) {
        dialog.Reset();
        const int32_t page = setup->GetPage();
        EXPECT_EQ(c.press ? Press(c.control) : Click(c.control), 0) << c.control;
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
    for (int32_t n = 0; n < 40; ++n)
        Click(3714);
    EXPECT_EQ(setup->GetStartYear(), 2100);
    for (int32_t n = 0; n < 80; ++n)
        Click(3715);
    EXPECT_EQ(setup->GetStartYear(), 1805);
    EXPECT_EQ(gptGameSetup->GetStartYear(), 1805);
}

TEST_F(SetupWindowTest, TheMapSizeDialogGives64To1024CellsAndACancelStartsNothing)
{
    EXPECT_EQ(MapSizeOfPosition(0), 64);
    EXPECT_EQ(MapSizeOfPosition(4), 320);
    EXPECT_EQ(MapSizeOfPosition(15), 1024);
    EXPECT_EQ(MapSizeOfPosition(16), 1024) << "bounded";
    EXPECT_EQ(MapSizeOfPosition(-3), 64);

    dialog.answer = kDialogButtonClosed;
    Click(3540);
    EXPECT_EQ(Posted().first, 0);
    EXPECT_EQ(gptGameSetup->GetGameKind(), 0);
    dialog.answer = kDialogButtonFirst;
    int32_t width = 0, height = 0;
    EXPECT_TRUE(RunMapSizeDialog(width, height));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 320);
    Click(3540);
    EXPECT_EQ(Posted(), std::make_pair(int32_t(kEventSwitchScreen), 1));
    EXPECT_EQ(gptGameSetup->GetGameKind(), 4);
}

TEST_F(SetupWindowTest, OnlyTgaPicturesAreOfferedAndOnlyTrueColourOnesStartAMap)
{
    EXPECT_TRUE(ListGrayscaleMaps().empty());
    Click(3551);
    EXPECT_EQ(dialog.shownCount, 0) << "nothing to choose from";

    // An 18-byte header (true colour, or colour-mapped) and four pixels.
    std::string trueColour(18 + 16, '\0');
    trueColour[2] = 2;
    trueColour[12] = 2;
    trueColour[14] = 2;
    trueColour[16] = 32;
    std::string mapped = trueColour;
    mapped[1] = 1;
    mapped[2] = 1;
    folder.Write("Data/GrayscaleMaps/hills.TGA", trueColour);
    folder.Write("Data/GrayscaleMaps/alps.tga", mapped);
    folder.Write("Data/GrayscaleMaps/notes.txt", "x");
    folder.Write("Data/GrayscaleMaps/cut.tga", trueColour.substr(0, 10));
    const std::vector<std::string> names = ListGrayscaleMaps();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "alps.tga");
    EXPECT_EQ(names[1], "cut.tga");
    EXPECT_EQ(names[2], "hills.TGA");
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
    ComposeSavedGame(header, {}, {0xFF, 0xD8, 0xFF, 0xD9}, {}, false, out);
    return std::string(out.begin(), out.end());
}

SGameHeader MapHeader(int32_t firstYear, int32_t lastYear, int32_t fewest, int32_t most)
{
    SGameHeader header = {};
    header.valid = 1;
    header.mapWidth = header.mapHeight = 256;
    header.firstYear = firstYear;
    header.lastYear = lastYear;
    header.startYear = firstYear;
    header.humanPlayers = 1;
    header.minimumOpponents = fewest;
    header.maximumOpponents = most;
    header.seatsInUse = 4;
    for (int32_t seat = 0; seat < 4; ++seat) {
        header.seats[seat].computerAllowed = 1;
        header.seats[seat].unused = seat > 0; // optional: opened for the opponents asked for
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
    folder.Write("maps/Broken.gmp", GameFileBytes(MapHeader(1830, 1860, 0, 2)).substr(0, 500));
    folder.Write("maps/notes.txt", "not a map");
    folder.Write("saved games/Old.gms", GameFileBytes(MapHeader(1830, 1860, 0, 2)));

    Click(3202);
    const std::vector<SavedGameListEntry>& list = setup->GetFileList();
    ASSERT_EQ(list.size(), 2u) << "the short, the invalid and the other files are left out";
    EXPECT_EQ(list[0].fileName, "coast.GMP");
    EXPECT_EQ(list[0].displayName, "coast");
    EXPECT_EQ(list[1].displayName, "Valley");
    EXPECT_TRUE(setup->IsFileChosen());
    EXPECT_EQ(setup->GetFileName(), "coast.GMP");
    EXPECT_EQ(gptGameSetup->GetStartYear(), 1830) << "the header's start year";

    // Choosing the second row reads its header.
    UIEvent changed = UIEvent::Make(kEventListSelectionChanged, 3403, 1, 1, 0);
    EXPECT_EQ(setup->DispatchEvent(changed), 0);
    EXPECT_EQ(setup->GetFileName(), "Valley.gmp");
    EXPECT_EQ(setup->GetTitle(), "Valley");
    EXPECT_EQ(setup->GetStartYear(), 1850);
    EXPECT_EQ(setup->GetAiCount(), 1) << "the header's fewest opponents";
    const uint8_t* seats = setup->GetSeatState();
    EXPECT_EQ(seats[0], 1);
    EXPECT_EQ(seats[1], 101) << "one opponent: seat 1 opens";
    EXPECT_EQ(seats[2], 0);
    EXPECT_EQ(gptGameSetup->GetSeatValue(1), 101);

    // The saved-games page lists the saves of its own folder.
    Click(3203);
    ASSERT_EQ(setup->GetFileList().size(), 1u);
    EXPECT_EQ(setup->GetFileList()[0].fileName, "Old.gms");
    Click(3101);
    EXPECT_TRUE(setup->GetFileList().empty());
    EXPECT_FALSE(setup->IsFileChosen());
}

TEST_F(SetupWindowTest, WithoutAChosenMapTheSetupKeepsItsOwnSeats)
{
    gptGameSetup->Reset();
    const int32_t seat0 = gptGameSetup->GetSeatValue(0);
    ASSERT_NE(seat0, 0);
    Click(3101);
    Click(3202); // an empty scenario folder
    Click(3305);
    EXPECT_FALSE(setup->IsFileChosen());
    EXPECT_EQ(gptGameSetup->GetSeatValue(0), seat0) << "a tutorial or a new map still has its player";
}

TEST_F(SetupWindowTest, OpponentsAndStartYearStopAtTheChosenMapsBounds)
{
    folder.Write("maps/Valley.gmp", GameFileBytes(MapHeader(1850, 1860, 1, 2)));
    Click(3202);
    ASSERT_TRUE(setup->IsFileChosen());
    EXPECT_EQ(setup->GetAiCount(), 1);
    EXPECT_EQ(setup->GetSeatState()[2], 0);
    Click(3302);
    EXPECT_EQ(setup->GetAiCount(), 2);
    EXPECT_EQ(setup->GetSeatState()[2], 102);
    dialog.Reset();
    Click(3302);
    EXPECT_EQ(setup->GetAiCount(), 2) << "no more than the header's most";
    EXPECT_EQ(dialog.shownCount, 1);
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
    SGameHeader campaign = MapHeader(1850, 1900, 0, 2);
    campaign.campaignScenario = 1;
    campaign.scenarioStart = 1;
    campaign.campaignPosition = 3;
    campaign.difficulty = 2;
    folder.Write("maps/Valley.gmp", GameFileBytes(MapHeader(1850, 1900, 1, 2)));
    folder.Write("saved games/Old.gms", GameFileBytes(MapHeader(1830, 1860, 0, 2)));
    folder.Write("saved games/Tour.gms", GameFileBytes(campaign));

    Click(3202);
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
    Click(3571);
    EXPECT_EQ(Posted(), std::make_pair(int32_t(kEventSwitchScreen), 1));
    EXPECT_EQ(gptGameSetup->GetGameKind(), 3);
    EXPECT_EQ(gptGameSetup->IsNewGame(), 0) << "a saved game goes on as saved";

    UIEvent changed = UIEvent::Make(kEventListSelectionChanged, 3570, 1, 1, 0);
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
        seat.unused = 1; // optional
    }
    header.seats[0].unused = 0;
    uint8_t state[kHeaderSeatCount];
    std::vector<SeatRow> rows = BuildSeatList(header, 1, 40, state);
    EXPECT_EQ(rows.size(), 16u) << "every seat of the table, and no more";
    EXPECT_EQ(state[0], 1);
    EXPECT_EQ(state[15], 115);

    header.seatsInUse = -7;
    rows = BuildSeatList(header, 1, 3, state);
    EXPECT_TRUE(rows.empty());

    header.seatsInUse = 5;
    header.seats[2].humanAllowed = 0; // not available
    rows = BuildSeatList(header, 1, 2, state);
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
        const std::string opener = folder.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" +
                                                                    folder.File("args.txt") + ".part\"\n/bin/mv \"" +
                                                                    folder.File("args.txt") + ".part\" \"" +
                                                                    folder.File("args.txt") + "\"\n");
        chmod(opener.c_str(), 0755);
        if (const char* old = std::getenv("PATH"))
            oldPath = old;
        setenv("PATH", folder.File("bin").c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }
    std::string WaitForArguments()
    {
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
    const std::string address = "https://a.example/?q=1&r=2; touch \"$HOME/x\" $(id) `id` %1";
    EXPECT_TRUE(OpenWebPage(address.c_str()));
    EXPECT_EQ(WaitForArguments(), "1\n" + address + "\n");
    EXPECT_EQ(dialog.shownCount, 0);
}

TEST_F(WebLinkTest, AShortAddressOpensNothingAndNoOpenerIsReported)
{
    EXPECT_TRUE(OpenWebPage("x"));
    setenv("PATH", folder.File("nothing").c_str(), 1);
    EXPECT_FALSE(OpenWebPage("https://a.example/"));
    EXPECT_EQ(dialog.shownCount, 1);
    EXPECT_FALSE(folder.Exists("args.txt"));
}

} // namespace
