// The whole program on a copy of the assembled game folder, run headless in a child process and
// driven only by synthetic window-system input: the intro is skipped with a key after its rating
// picture, the demo start window over the first setup screen is closed with a key, the setup screen
// is clicked through to the first sample scenario, the game window shows its terrain, and the
// camera pans, zooms and turns with the keys and the mouse. The child writes a screenshot at each
// step; each must show something, and each camera step must change the view. Then the speed box
// "5" is clicked and the clock and the date display must run, and the "+" button must zoom in.
// Every shot of the game fills its 3D view with drawing (no band of one colour), and back at its
// first view, with the clock held, Green Hills shows its trees.
#include "App/Application.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/Window.h"
#include "Interface/GameWindow.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Os/Os.h"
#include "Platform/Window/Window.h"
#include "Support/ProgramDriver.h"
#include "Support/ScriptedPlay.h"
#include "Support/TempFolder.h"
#include "Support/TgaPicture.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int32_t kKeyShift = 0x10, kKeyLeft = 0x25, kKeyRight = 0x27;

// The state of the path's own steps in the child.
struct Path {
    // The speed step: when the box was clicked, the clock and the date display then.
    int32_t speedClickMs = 0;
    int32_t minutesAtClick = 0;
    std::string dateAtClick;
    // The zoom button step: the camera's distance before "+".
    float distanceBefore = 0.0f;
};
Path gPath;

// Where the game's camera first looked, to come back to it for the trees.
struct CameraView {
    float x = 0, y = 0, z = 0, heading = 0, pitch = 0, distance = 0;
};
CameraView gStartView;
// The clock held still while the trees are shot, so that nothing but the tree pass changes.
uint32_t gHeldTick = 0;

std::string DateDisplay()
{
    Window* window = gptApplication ? gptApplication->screenWindow : nullptr;
    const auto* date = dynamic_cast<const Button*>(window ? window->FindControl(2052) : nullptr);
    return date && date->GetCaption() ? date->GetCaption() : "";
}

// Speed 5 by a click on its box: the clock must run at once and the date display change within
// the few seconds a game month takes at that speed. True when the step is over.
bool DriveSpeedStep(const ScriptState& d)
{
    Path& p = gPath;
    if (d.frames == 1) {
        p.dateAtClick = DateDisplay();
        p.minutesAtClick = gptGameSession ? gptGameSession->GetMinutes() : 0;
        p.speedClickMs = GetTickMs();
        ClickControl(2065);
        return false;
    }
    const int32_t waited = GetTickMs() - p.speedClickMs;
    const std::string date = DateDisplay();
    if (gptGameSession && gptGameSession->GetSpeed() == 5 && gptGameSession->GetMinutes() != p.minutesAtClick &&
        !date.empty() && date != p.dateAtClick) {
        ScriptNote("date moved from " + p.dateAtClick + " to " + date);
        return true;
    }
    if (waited > 30000) {
        ScriptNote("the date stayed at " + p.dateAtClick);
        return true;
    }
    return false;
}

// The "+" button steps the camera in: a shorter distance and a changed view.
bool DriveZoomButtonStep(const ScriptState& d)
{
    Path& p = gPath;
    if (d.frames == 1) {
        if (gptGameSession)
            gptGameSession->SetGameSpeed(0, 0, 0); // a still world: only the camera moves the view
        p.distanceBefore = gptGameCamera ? gptGameCamera->GetDistance() : 0.0f;
        ScriptShot("before zoom in");
        ClickControl(2046);
        return false;
    }
    if (d.frames < 30)
        return false;
    ScriptShot("zoom in");
    if (gptGameCamera && gptGameCamera->GetDistance() < p.distanceBefore)
        ScriptNote("zoomed in");
    else
        ScriptNote("+ did not zoom in");
    return true;
}

// The rows of the frame the game window's 3D view covers, noted for the parent.
void NoteViewRows()
{
    const Control* view = gptGameWindow ? gptGameWindow->FindControl(GameWindow::kViewId) : nullptr;
    if (!view)
        return;
    const float height = float(GfxFrameHeight());
    char line[64];
    std::snprintf(line, sizeof line, "view rows %d %d", int32_t(view->ScreenY() * height),
                  int32_t((view->ScreenY() + view->record.height) * height));
    ScriptNote(line);
}

void RememberStartView()
{
    if (!gptGameCamera)
        return;
    CameraView& v = gStartView;
    gptGameCamera->GetTarget(v.x, v.y, v.z);
    gptGameCamera->GetAngles(v.heading, v.pitch);
    v.distance = gptGameCamera->GetDistance();
}

// The trees, after the camera steps: back at the first view, paused; then, with the clock held
// (the water's frames and the clouds follow it), one shot with the tree pass and one without.
// True when done.
bool DriveTreeShots(const ScriptState& d)
{
    if (d.frames == 1 && gptGameCamera && gptGameSession) {
        gptGameSession->SetGameSpeed(0, 0, 0);
        const CameraView& v = gStartView;
        gptGameCamera->SetView(v.heading, v.pitch, v.distance);
        gptGameCamera->MoveTargetTo(v.x, v.y, v.z);
    }
    if (d.frames == 40) {
        gHeldTick = OsTickCount();
        OsSetTickSource([] { return gHeldTick; });
    }
    if (d.frames == 43 && gptWorld) {
        ScriptShot("trees");
        if (const Scene* scene = GetWorldScene()) {
            char line[64];
            std::snprintf(line, sizeof line, "trees drawn %d", scene->treesDrawn);
            ScriptNote(line);
        }
        gptWorld->Settings().drawTrees = 0;
    }
    if (d.frames == 46 && gptWorld) {
        ScriptShot("no trees");
        gptWorld->Settings().drawTrees = 1;
        OsSetTickSource(nullptr);
        return true;
    }
    return false;
}

// One step of the script a frame, by what the program shows.
void DriveFrame()
{
    if (!ScriptFrame())
        return;
    const ScriptState& d = gScript;
    const int32_t screen = gptApplication->currentScreen;
    const int32_t cx = GfxFrameWidth() / 2, cy = GfxFrameHeight() / 2;
    switch (d.step) {
    case 4: // the game builds behind the loading screen, then its window shows the terrain
        if (screen == kScriptScreenGame && gptGameSession && gptGameSession->IsReady() && d.frames >= 1) {
            if (d.frames == 1)
                ScriptNote("in game");
            if (d.frames >= 40) {
                ScriptShot("game");
                NoteViewRows();
                RememberStartView();
                PlatformQueuePointerMotion(cx, cy, 0, 0);
                PlatformQueueKey(true, kKeyRight, 0);
                NextStep();
            }
        }
        break;
    case 5: // pan with the arrow key held
        if (d.frames == 15)
            PlatformQueueKey(false, kKeyRight, 0);
        if (d.frames >= 30) {
            ScriptShot("pan");
            PlatformQueueWheel(-4);
            NextStep();
        }
        break;
    case 6: // zoom with the wheel
        if (d.frames == 5)
            PlatformQueueWheel(-4);
        if (d.frames >= 30) {
            ScriptShot("zoom");
            PlatformQueueKey(true, kKeyShift, kPlatformModLeftShift);
            PlatformQueueKey(true, kKeyLeft, kPlatformModLeftShift);
            NextStep();
        }
        break;
    case 7: // turn with Shift and the arrow key
        if (d.frames == 15) {
            PlatformQueueKey(false, kKeyLeft, kPlatformModLeftShift);
            PlatformQueueKey(false, kKeyShift, 0);
        }
        if (d.frames >= 30) {
            ScriptShot("turn");
            PlatformQueuePointerMotion(cx, cy, 0, 0);
            PlatformQueueButton(true, kPlatformButtonRight, cx, cy);
            NextStep();
        }
        break;
    case 8: // turn with the right button dragged
        if (d.frames <= 10)
            PlatformQueuePointerMotion(cx + d.frames * 12, cy, 12, 0);
        if (d.frames == 11)
            PlatformQueueButton(false, kPlatformButtonRight, cx + 120, cy);
        if (d.frames >= 30) {
            ScriptShot("drag");
            NextStep();
        }
        break;
    case 9:
        if (DriveSpeedStep(d))
            NextStep();
        break;
    case 10:
        if (DriveZoomButtonStep(d))
            NextStep();
        break;
    case 11: // the trees of the first view
        if (DriveTreeShots(d))
            NextStep();
        break;
    case 12:
        FinishScript();
        break;
    default:
        break;
    }
}

// Pictures of the run by name; empty when the shot is missing.
TgaPicture ReadShot(const TempFolder& folder, const char* name)
{
    return ReadTgaPicture(folder.Read(std::string(name) + ".tga"));
}

// The longest run of rows between `top` and `bottom` that are all of one colour, the same one.
int32_t LongestOneColourBand(const TgaPicture& picture, int32_t top, int32_t bottom)
{
    int32_t longest = 0, run = 0;
    uint32_t runColour = 0;
    for (int32_t y = std::max(0, top); y < std::min(bottom, picture.height); ++y) {
        const uint32_t* row = picture.argb.data() + size_t(y) * size_t(picture.width);
        const uint32_t colour = row[0] & 0xFFFFFFu;
        bool plain = true;
        for (int32_t x = 1; x < picture.width && plain; ++x)
            plain = (row[x] & 0xFFFFFFu) == colour;
        run = !plain ? 0 : run > 0 && colour == runColour ? run + 1 : 1;
        runColour = colour;
        longest = std::max(longest, run);
    }
    return longest;
}

// Two numbers noted after `label` in the child's log; false when it has no such line.
bool NotedNumbers(const std::string& log, const std::string& label, int32_t& a, int32_t& b)
{
    const size_t at = log.find(label + " ");
    return at != std::string::npos && std::sscanf(log.c_str() + at + label.size(), "%d %d", &a, &b) >= 1;
}

// The 3D view's rows above the bar are drawn in every shot of the game.
void ExpectTheViewFilled(const TempFolder& copy, const std::string& log)
{
    int32_t top = 0, bottom = 0;
    ASSERT_TRUE(NotedNumbers(log, "view rows", top, bottom)) << log;
    ASSERT_GT(bottom - top, 100) << "the 3D view's rows";
    for (const char* name : {"game", "pan", "zoom", "turn", "drag", "before zoom in", "zoom in", "trees", "no trees"}) {
        const TgaPicture shot = ReadShot(copy, name);
        ASSERT_GT(shot.width, 0) << name << " was not taken\n" << log;
        EXPECT_LT(LongestOneColourBand(shot, top, bottom), (bottom - top) / 10)
            << name << ": a band of one colour in the 3D view (rows " << top << " to " << bottom << ")";
    }
}

// The first view of Green Hills with its trees and without: the tree pass draws what differs.
void ExpectTreesOnGreenHills(const TempFolder& copy, const std::string& log)
{
    const TgaPicture trees = ReadShot(copy, "trees");
    const TgaPicture bare = ReadShot(copy, "no trees");
    ASSERT_GT(trees.width, 0) << log;
    ASSERT_GT(bare.width, 0) << log;
    int32_t drawn = 0, unused = 0;
    NotedNumbers(log, "trees drawn", drawn, unused);
    EXPECT_GT(ChangedShare(trees, bare), 0.02) << "no trees to be seen on Green Hills (the tree pass counted " << drawn
                                               << ")";
}

TEST(FrontEndPathTest, IntroSetupNewGameAndTheCameraUnderKeysAndMouse)
{
    TempFolder copy(false);
    CopyGameFolder(copy);
    const ScriptedRun run = RunScripted(copy.Path(), DriveFrame);
    const std::string& log = run.log;
    EXPECT_TRUE(RanToItsEnd(run));
    EXPECT_NE(log.find("demo start"), std::string::npos) << "the demo start window did not show:\n" << log;

    const char* names[] = {"intro", "setup", "game", "pan", "zoom", "turn", "drag"};
    std::vector<TgaPicture> shots;
    for (const char* name : names) {
        shots.push_back(ReadShot(copy, name));
        ASSERT_GT(shots.back().width, 0) << name << " was not taken\n" << log;
        EXPECT_GT(CountDistinctColours(shots.back()), 8u) << name << " is blank";
    }
    EXPECT_GT(ChangedShare(shots[1], shots[2]), 0.2) << "the game window differs from the setup screen";
    for (size_t n = 3; n < shots.size(); ++n)
        EXPECT_GT(ChangedShare(shots[n - 1], shots[n]), 0.02) << names[n] << " did not move the view";

    EXPECT_NE(log.find("date moved"), std::string::npos) << "speed 5 did not run the clock:\n" << log;
    EXPECT_NE(log.find("zoomed in"), std::string::npos) << "\"+\" did not zoom in:\n" << log;
    EXPECT_GT(ChangedShare(ReadShot(copy, "before zoom in"), ReadShot(copy, "zoom in")), 0.02) << "\"+\" left the view";

    ExpectTheViewFilled(copy, log);
    ExpectTreesOnGreenHills(copy, log);
}

} // namespace
