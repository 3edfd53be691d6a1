// The whole program on a copy of the assembled game folder, twice. The first run starts and is
// quit: it writes its settings and its key bindings. Between the runs the settings show the
// minimap and the bindings file moves the screenshot to the P key, as a player would edit them.
// The second run, driven only by synthetic window-system input in a child process, goes to the
// first sample scenario, presses and drags on the minimap, which moves the view, and presses P,
// which takes a screenshot under the binding read at the start.
#include "App/Application.h"
#include "App/GameSettings.h"
#include "Platform/Window/Window.h"
#include "Support/ProgramDriver.h"
#include "Support/ProgramProcess.h"
#include "Support/ScriptedPlay.h"
#include "Support/TempFolder.h"
#include "Support/TgaPicture.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"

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
            NextStep();
        }
        break;
    case 6:
        if (d.frames >= 20)
            FinishScript();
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
    EXPECT_TRUE(WIFEXITED(run.status)) << "status " << run.status << "\n" << log;
    ASSERT_NE(log.find("done"), std::string::npos) << "the path stopped after:\n" << log;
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

    // P took a screenshot: the binding of the file was read at the start.
    ASSERT_TRUE(fs::is_directory(copy.File("ScreenShots"))) << log;
    EXPECT_FALSE(fs::is_empty(copy.File("ScreenShots")));
    EXPECT_NE(copy.Read("hotkeys/hotkeys.txt").find("Screenshot                       = P\n"), std::string::npos)
        << "and written again at the end";
}

} // namespace
