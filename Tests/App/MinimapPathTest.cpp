// The whole program on a copy of the assembled game folder, twice. The first run starts and is
// quit: it writes its settings and its key bindings. Between the runs the settings show the
// minimap and the bindings file moves the screenshot to the P key, as a player would edit them.
// The second run, driven only by synthetic window-system input in a child process, goes to the
// first sample scenario, presses and drags on the minimap, which moves the view, and presses P,
// which takes a screenshot under the binding read at the start.
#include "App/Application.h"
#include "App/GameSettings.h"
#include "Engine/Render/ImageFiles.h"
#include "Engine/UI/Control.h"
#include "Interface/DemoWindows.h"
#include "Interface/GameWindow.h"
#include "Interface/ScreenWindows.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Window/Window.h"
#include "Support/HeadlessDrivers.h"
#include "Support/ProgramProcess.h"
#include "Support/TempFolder.h"
#include "Support/TgaPicture.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kKeyEscape = 0x1B, kKeyP = 'P';
constexpr int32_t kScreenGame = 1, kScreenSetup = 2, kScreenIntro = 3;
constexpr int32_t kMinimap = 2056;

struct Driver {
    int32_t step = 0;
    int32_t frames = 0;
    std::string folder;
    FILE* log = nullptr;
    float cameraX = 0, cameraZ = 0;
};
Driver gDriver;

void Note(const std::string& text)
{
    if (gDriver.log) {
        std::fprintf(gDriver.log, "%s\n", text.c_str());
        std::fflush(gDriver.log);
    }
}

void Shot(const char* name)
{
    const int32_t width = GfxFrameWidth(), height = GfxFrameHeight();
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    if (width > 0 && height > 0 && GfxReadPresentedFrame(pixels.data(), 0, 0, width))
        WriteTgaFile((gDriver.folder + "/" + name + ".tga").c_str(), pixels.data(), width, height);
    Note(name);
}

// The pixel of a point of the control (fractions of its size) in the frame.
bool ControlPoint(Window* window, int32_t id, float fx, float fy, int32_t& px, int32_t& py)
{
    Control* control = window ? window->FindControl(id) : nullptr;
    if (!control || !control->IsVisible())
        return false;
    px = int32_t((control->ScreenX() + control->record.width * fx) * float(GfxFrameWidth()));
    py = int32_t((control->ScreenY() + control->record.height * fy) * float(GfxFrameHeight()));
    return true;
}

void Click(Window* window, int32_t id)
{
    int32_t px = 0, py = 0;
    if (!ControlPoint(window, id, 0.5f, 0.5f, px, py))
        return;
    PlatformQueuePointerMotion(px, py, 0, 0);
    PlatformQueueButton(true, kPlatformButtonLeft, px, py);
    PlatformQueueButton(false, kPlatformButtonLeft, px, py);
}

int32_t SetupPage()
{
    const SetupWindow* setup = dynamic_cast<const SetupWindow*>(gptApplication ? gptApplication->screenWindow : nullptr);
    return setup ? setup->GetPage() : 0;
}

void Next()
{
    ++gDriver.step;
    gDriver.frames = 0;
}

void NoteCamera(const char* what)
{
    float x = 0, z = 0;
    if (gptGameCamera)
        gptGameCamera->GetTargetCell(x, z);
    char line[128];
    std::snprintf(line, sizeof line, "%s %.2f %.2f", what, x, z);
    Note(line);
}

// One step of the script a frame, by what the program shows. The minimap drag's own loop runs
// the frames while the button is held, so the script goes on inside it.
void DriveFrame()
{
    Driver& d = gDriver;
    ++d.frames;
    if (!gptApplication)
        return;
    const int32_t screen = gptApplication->currentScreen;
    Window* window = gptApplication->screenWindow;
    switch (d.step) {
    case 0:
        if (screen == kScreenIntro && d.frames >= 5) {
            PlatformQueueKey(true, kKeyEscape, 0);
            PlatformQueueKey(false, kKeyEscape, 0);
            Next();
        }
        break;
    case 1:
        if (IsDemoStartScreenOpen() && d.frames >= 5) {
            PlatformQueueKey(true, kKeyEscape, 0);
            PlatformQueueKey(false, kKeyEscape, 0);
            d.frames = 0;
        }
        if (screen == kScreenSetup && d.frames >= 10) {
            Click(window, 3101); // play
            Next();
        }
        break;
    case 2:
        if (SetupPage() == 2 && d.frames >= 3) {
            Click(window, 3202); // scenario
            Next();
        }
        break;
    case 3:
        if (SetupPage() == 3 && d.frames >= 3) {
            Click(window, 3318); // start
            Next();
        }
        break;
    case 4: // the game window with its minimap
        if (screen == kScreenGame && gptGameSession && gptGameSession->IsReady() && d.frames >= 40) {
            int32_t px = 0, py = 0;
            if (!ControlPoint(window, kMinimap, 0.2f, 0.8f, px, py)) {
                Note("no minimap");
                Next();
                Next();
                Next();
                break;
            }
            NoteCamera("camera before");
            Shot("before");
            PlatformQueuePointerMotion(px, py, 0, 0);
            PlatformQueueButton(true, kPlatformButtonLeft, px, py);
            Next();
        }
        break;
    case 5: // the drag over the minimap, then the release
        if (d.frames <= 10) {
            int32_t px = 0, py = 0;
            ControlPoint(window, kMinimap, 0.2f + 0.06f * float(d.frames), 0.8f - 0.05f * float(d.frames), px, py);
            PlatformQueuePointerMotion(px, py, 4, -4);
            if (d.frames == 10)
                PlatformQueueButton(false, kPlatformButtonLeft, px, py);
        }
        if (d.frames >= 40) {
            NoteCamera("camera after");
            Shot("after");
            PlatformQueueKey(true, kKeyP, 0);
            PlatformQueueKey(false, kKeyP, 0);
            Next();
        }
        break;
    case 6:
        if (d.frames >= 20) {
            Note("done");
            PlatformQueueWindowEvent(PlatformEventKind::Quit);
            Next();
        }
        break;
    default:
        break;
    }
}

[[noreturn]] void RunChild(const std::string& folder)
{
    if (chdir(folder.c_str()) != 0)
        _exit(3);
    alarm(400);
    UseHeadlessDrivers();
    gDriver.folder = folder;
    gDriver.log = std::fopen((folder + "/path.txt").c_str(), "w");
    gpfnFrameObserver = DriveFrame;
    ProgramEntry("", 1);
    if (gDriver.log)
        std::fclose(gDriver.log);
    _exit(0);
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
    fs::copy(VELMORA_GAME_DIR, copy.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove_all(copy.File("data/log"));
    fs::remove_all(copy.File("data/configuration"));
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

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        RunChild(copy.Path());
    int32_t status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string log = copy.Read("path.txt");
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << log;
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
