// The whole program on a copy of the assembled game folder, twice. The first run starts and is
// quit: it writes its settings and its key bindings. Between the runs the settings show the
// minimap and the bindings file moves the screenshot to the P key, as a player would edit them.
// The second run, driven only by synthetic window-system input in a child process, goes to the
// first sample scenario, presses and drags on the minimap, which moves the view, and presses P,
// which takes a screenshot under the binding read at the start. Two lines posted on the ticker
// then show in the upper left corner, and a press on the icon of one about a city goes there.
#include "App/Application.h"
#include "App/GameSettings.h"
#include "Economy/CityDB.h"
#include "Interface/MessageListWindow.h"
#include "Platform/Window/Window.h"
#include "Support/ProgramDriver.h"
#include "Support/ProgramProcess.h"
#include "Support/ScriptedPlay.h"
#include "Support/TempFolder.h"
#include "Support/TgaPicture.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/MessageTicker.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kKeyP = 'P';
constexpr int32_t kMinimap = 2056;

void NoteCamera(const char* what)
{
    float x = 0, z = 0;
    if (gptGameCamera)
        gptGameCamera->GetTargetCell(x, z);
    char line[128];
    std::snprintf(line, sizeof line, "%s %.2f %.2f", what, x, z);
    ScriptNote(line);
}

// The city the second line of the ticker is about (the sample maps have none of their own).
constexpr float kCityX = 60.0f, kCityY = 70.0f;

// Two lines on the ticker, the second about a city founded for it.
void PostTickerLines()
{
    const int32_t city = gpdCityDB ? gpdCityDB->CreateCity(kCityX, kCityY, "Ticker Town", 0) : 0;
    if (!gptMessageTicker || !city) {
        ScriptNote("no city");
        return;
    }
    gptMessageTicker->Post("A first line of the ticker", 2, 0, 0);
    gptMessageTicker->Post("A second line, about a city", 10, city, 0);
}

// One step of the script a frame, by what the program shows. The minimap drag's own loop runs
// the frames while the button is held, so the script goes on inside it.
void DriveFrame()
{
    if (!ScriptFrame())
        return;
    const ScriptState& d = gScript;
    const int32_t screen = gptApplication->currentScreen;
    switch (d.step) {
    case 4: // the game window with its minimap
        if (screen == kScriptScreenGame && gptGameSession && gptGameSession->IsReady() && d.frames >= 40) {
            int32_t px = 0, py = 0;
            if (!ControlPoint(kMinimap, 0.2f, 0.8f, px, py)) {
                ScriptNote("no minimap");
                NextStep();
                NextStep();
                NextStep();
                break;
            }
            NoteCamera("camera before");
            ScriptShot("before");
            PlatformQueuePointerMotion(px, py, 0, 0);
            PlatformQueueButton(true, kPlatformButtonLeft, px, py);
            NextStep();
        }
        break;
    case 5: // the drag over the minimap, then the release
        if (d.frames <= 10) {
            int32_t px = 0, py = 0;
            ControlPoint(kMinimap, 0.2f + 0.06f * float(d.frames), 0.8f - 0.05f * float(d.frames), px, py);
            PlatformQueuePointerMotion(px, py, 4, -4);
            if (d.frames == 10)
                PlatformQueueButton(false, kPlatformButtonLeft, px, py);
        }
        if (d.frames >= 40) {
            NoteCamera("camera after");
            ScriptShot("after");
            TapKey(kKeyP);
            PostTickerLines();
            NextStep();
        }
        break;
    case 6: // the two lines on the ticker; a press on the second's icon
        if (d.frames >= 20) {
            ScriptShot("ticker");
            NoteCamera("camera before icon");
            int32_t px = 0, py = 0;
            if (ControlPoint(gptGameMessageWindow, MessageListWindow::kFirstIcon + 1, 0.5f, 0.5f, px, py)) {
                PlatformQueuePointerMotion(px, py, 0, 0);
                PlatformQueueButton(true, kPlatformButtonLeft, px, py);
                PlatformQueueButton(false, kPlatformButtonLeft, px, py);
            } else {
                ScriptNote("no icon");
            }
            NextStep();
        }
        break;
    case 7:
        if (d.frames >= 20) {
            NoteCamera("camera after icon");
            FinishScript();
        }
        break;
    default:
        break;
    }
}

// The camera's target cell of a line "<what> x z" of the log.
bool CameraOf(const std::string& log, const std::string& what, float& x, float& z)
{
    const size_t at = log.find(what + " ");
    return at != std::string::npos && std::sscanf(log.c_str() + at + what.size(), "%f %f", &x, &z) == 2;
}

TEST(MinimapPathTest, AMinimapDragMovesTheViewAndAKeyBoundInTheFileWorksAtTheNextStart)
{
    TempFolder copy(false);
    CopyGameFolder(copy);
    fs::remove(copy.File("hotkeys/hotkeys.txt"));
    ASSERT_TRUE(fs::is_directory(copy.File("hotkeys"))) << "the game folder holds the bindings' folder";

    // The first run writes the settings as it starts and the bindings as it ends.
    const ProgramRun first = RunProgramUntil(copy.Path(), "", [&] { return copy.Exists("data/configuration/game.cfg"); });
    ASSERT_TRUE(first.ready);
    ASSERT_TRUE(WIFEXITED(first.status)) << first.status;
    std::string bindings = copy.Read("hotkeys/hotkeys.txt");
    ASSERT_FALSE(bindings.empty()) << "the bindings are written at the end";
    const std::regex entry("\n[^;(\n][^\n]* = [^\n]*");
    EXPECT_EQ(std::distance(std::sregex_iterator(bindings.begin(), bindings.end(), entry), std::sregex_iterator()), 95);

    // The player's edits: the minimap shown (the settings' option 531), the screenshot on P.
    std::string settings = copy.Read("data/configuration/game.cfg");
    ASSERT_EQ(settings.size(), 4 + sizeof(GameSettings));
    const int32_t on = 1;
    std::memcpy(&settings[4 + 531], &on, sizeof on);
    copy.Write("data/configuration/game.cfg", settings);
    const std::regex screenshot("\nScreenshot( *) = Print Screen\n");
    ASSERT_TRUE(std::regex_search(bindings, screenshot)) << bindings;
    bindings = std::regex_replace(bindings, screenshot, "\nScreenshot$1 = P\n");
    copy.Write("hotkeys/hotkeys.txt", bindings);
    fs::remove_all(copy.File("ScreenShots"));

    const ScriptedRun run = RunScripted(copy.Path(), DriveFrame);
    const std::string& log = run.log;
    ASSERT_TRUE(RanToItsEnd(run));
    ASSERT_EQ(log.find("no minimap"), std::string::npos) << log;

    const TgaPicture before = ReadTgaPicture(copy.Read("before.tga"));
    const TgaPicture after = ReadTgaPicture(copy.Read("after.tga"));
    ASSERT_GT(before.width, 0) << log;
    ASSERT_GT(after.width, 0) << log;
    EXPECT_GT(CountDistinctColours(before), 8u);
    EXPECT_GT(ChangedShare(before, after), 0.02) << "the drag moved the view";
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    ASSERT_TRUE(CameraOf(log, "camera before", x0, z0)) << log;
    ASSERT_TRUE(CameraOf(log, "camera after", x1, z1)) << log;
    EXPECT_GT(x1, x0 + 10.0f) << "dragged to the right on the map\n" << log;
    EXPECT_GT(z1, z0 + 10.0f) << "and up, to higher rows\n" << log;

    // The ticker's lines in the upper left corner, and a press on the city line's icon takes the
    // view to the city.
    ASSERT_EQ(log.find("no city"), std::string::npos) << log;
    ASSERT_EQ(log.find("no icon"), std::string::npos) << log;
    const TgaPicture ticker = ReadTgaPicture(copy.Read("ticker.tga"));
    ASSERT_EQ(ticker.width, after.width) << log;
    const int32_t cornerWidth = after.width / 3, cornerHeight = after.height / 12;
    EXPECT_GT(ChangedShare(CropPicture(after, 0, 0, cornerWidth, cornerHeight),
                           CropPicture(ticker, 0, 0, cornerWidth, cornerHeight)),
              0.05)
        << "the lines show in the upper left corner";
    ASSERT_TRUE(CameraOf(log, "camera after icon", x1, z1)) << log;
    EXPECT_NEAR(x1, kCityX, 1.0f) << log;
    EXPECT_NEAR(z1, kCityY, 1.0f) << log;

    // P took a screenshot: the binding of the file was read at the start.
    ASSERT_TRUE(fs::is_directory(copy.File("ScreenShots"))) << log;
    EXPECT_FALSE(fs::is_empty(copy.File("ScreenShots")));
    EXPECT_NE(copy.Read("hotkeys/hotkeys.txt").find("Screenshot                       = P\n"), std::string::npos)
        << "and written again at the end";
}

} // namespace
