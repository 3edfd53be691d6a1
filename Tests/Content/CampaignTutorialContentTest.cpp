// The campaign's and the tutorial's content in the assembled game folder: the campaign layout's
// controls, every narrator clip and movie the campaign plays, the tutorial's pictures and maps,
// and every control the tutorial's steps wait for or allow in the sample layouts (or in a window
// whose layout is still to come).
#include "Engine/UI/Control.h"
#include "Engine/UI/MovieControl.h"
#include "Engine/UI/Window.h"
#include "Interface/CampaignScenarios.h"
#include "Interface/ScreenWindows.h"
#include "Interface/TutorialSteps.h"
#include "Support/FileBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

// Checks that the files and control ids named by the campaign and tutorial tables can be found in
// the game folder. File names are built from the tables and looked up below this root. Control ids
// are gathered by reading the window layouts with the program's own reader, and are then compared
// with the ids the tutorial steps use. An id that no layout holds passes only if it lies in a
// listed range of windows still to come.
const std::string kGame = VELMORA_GAME_DIR;

// Takes a path relative to the game folder. A directory of that name does not count. Where the
// file system tells upper from lower case, the spelling must match exactly, and the tests use both
// "Data" and "data".
bool Exists(const std::string& path)
{
    return std::filesystem::is_regular_file(kGame + "/" + path);
}

// The controls no sample layout holds: the links the stock window makes as it draws its rows, and
// the windows whose layouts come with the windows themselves (README: what the tutorial asks of
// windows still to come).
struct WindowStillToCome {
    // Both ends belong to the range.
    int32_t first, last;
    const char* window;
};
constexpr WindowStillToCome kWindowsStillToCome[] = {
    {11000, 11099, "train purchase"}, {15100, 15999, "stock window links"}, {26000, 26099, "train detail"},
    {27000, 27199, "station placing"}, {32000, 32099, "stop cargo"},        {37000, 37999, "overview panel"},
    {39000, 39099, "track laying"},
};

// Gives the window whose range holds the id, or null if none does: 15250 gives "stock window
// links", while 26500 falls between two ranges and gives null.
const char* WindowStillToComeOf(int32_t id)
{
    for (const WindowStillToCome& w : kWindowsStillToCome)
        if (id >= w.first && id <= w.last)
            return w.window;
    return nullptr;
}

// Merges the control ids of all layouts that can be read into one set, so it tells that an id
// exists but not in which window. A layout that fails to read is skipped without a message, and
// its ids then turn up as missing in the tutorial test.
std::set<int32_t> ControlsOfTheSampleLayouts()
{
    std::set<int32_t> ids;
    for (const auto& entry : std::filesystem::directory_iterator(kGame + "/Data/2D")) {
        if (entry.path().extension() != ".win")
            continue;
        const std::string bytes = ReadFileBytes(entry.path().string());
        Window window;
        if (!window.ReadLayout(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), 0, 0,
                               entry.path().filename().string().c_str()))
            continue;
        // The controls form a chain from the bottom one upwards, which ends at null.
        for (const Control* control = window.GetBottomControl(); control; control = control->above)
            ids.insert(control->GetId());
    }
    return ids;
}

} // namespace

TEST(CampaignTutorialContentTest, TheCampaignLayoutHasEveryControlItsScreenSends)
{
    const std::string bytes = ReadFileBytes(kGame + "/Data/2D/Campaign.win");
    ASSERT_FALSE(bytes.empty());
    Window window;
    ASSERT_TRUE(window.ReadLayout(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), 0, 0,
                                  "Campaign.win"));
    // Walks the whole id range with both ends included, so an id added between the two constants
    // needs a control in the layout or an exception here.
    for (int32_t id = CampaignWindow::kMovieControl; id <= CampaignWindow::kFan; ++id) {
        // 50024..50027 name the rooms' groups, not controls.
        if (id >= CampaignWindow::kFirstRoomGroup && id < CampaignWindow::kFirstRoomGroup + 4)
            continue;
        EXPECT_NE(window.FindControl(id), nullptr) << id;
    }
}

TEST(CampaignTutorialContentTest, EveryClipAndMovieTheCampaignPlaysIsThere)
{
    std::vector<std::string> clips = {"001 An_Introduction", "050 RoomtoRight", "050 RoomtoLeft", "035 TouchAgain_a",
                                      "035 TouchAgain_b",    "075 Startled_a",  "075 Startled_b", "070 Snore_a",
                                      "070 Snore_b",         "080 Sneeze_a",    "080 Sneeze_b",   "080 Sneeze_c"};
    // Five prefixes with the letters a to d give twenty names, such as "045 Lose_a".
    for (const char* prefix : {"045 Lose_", "065 Truisim_", "040 NO_Touch_", "025 Select_", "030 GetGoing_"})
        for (char letter = 'a'; letter <= 'd'; ++letter)
            clips.push_back(std::string(prefix) + letter);
    for (int32_t slot = 0; slot < kCampaignScenarioCount; ++slot)
        for (const char* ending : {"_a", "_b"}) {
            char name[64];
            // Scenario slots count from 0 but clip numbers from 1, padded to three digits: slot 0
            // gives a name starting with "001 " and slot 11 one with "012 ". A name over 63
            // characters would be cut and then looked up in its short form.
            std::snprintf(name, sizeof name, "%03d %s%s", slot + 1, GetCampaignScenario(slot)->narrationBase, ending);
            clips.push_back(name);
        }
    for (const std::string& clip : clips)
        EXPECT_TRUE(Exists("data/voice/" + clip + ".mp3")) << clip;
    for (int32_t movie = 11; movie <= 37; ++movie)
        EXPECT_TRUE(Exists(std::string("data/movies/") + GetMovieRow(movie)->name + ".BIK")) << movie;
    EXPECT_TRUE(Exists(std::string("maps/") + kCampaignFallbackMap));
}

TEST(CampaignTutorialContentTest, TheTutorialsPicturesAndMapsAreThere)
{
    EXPECT_TRUE(Exists("Data/2D/TutorialWindow.imb"));
    for (int32_t row = 0; row < kTutorialRowCount; ++row) {
        const TutorialStep& step = *GetTutorialRow(row);
        // A negative picture number means the step shows none.
        if (step.picture >= 0) {
            EXPECT_TRUE(Exists("Data/2D/tutorial" + std::to_string(step.picture) + ".imb")) << step.step;
        }
    }
    EXPECT_TRUE(Exists("data/tutorial/Tutorial_1.gmp"));
    EXPECT_TRUE(Exists("data/tutorial/Tutorial_2.gmp"));
}

TEST(CampaignTutorialContentTest, EveryControlTheStepsWaitForOrAllowIsInTheSampleLayouts)
{
    const std::set<int32_t> ids = ControlsOfTheSampleLayouts();
    // Stops here if no layout gave a control, rather than reporting nearly every step below.
    ASSERT_FALSE(ids.empty());
    for (int32_t row = 0; row < kTutorialRowCount; ++row) {
        const TutorialStep& step = *GetTutorialRow(row);
        for (const int32_t id : {step.flashId, step.allowedId}) {
            // A negative id means the step has no such control.
            if (id < 0 || ids.count(id))
                continue;
            // An expectation rather than an assertion, so one run lists every id that is missing.
            EXPECT_NE(WindowStillToComeOf(id), nullptr) << "step " << step.step << " waits for " << id
                                                        << ", which no sample layout holds";
        }
    }
}
