/*
 * Binds default keys to the application's actions and carries them out on the global world,
 * application, cursor and camera objects. AddAppHotkeyActions registers the action table; an
 * action that depends on one of those objects returns 0 without effect when it is missing. The up
 * and down actions come in pairs that share a step helper, which changes a setting, shows the new
 * value in the status line, refreshes the developer menu and saves. The overlay switches are plain
 * globals, flipped here and read when the application handles an idle event.
 */
#include "App/HotkeyActions.h"

#include "App/Application.h"
#include "App/DetailLevels.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Shell/DisplayMode.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/ScrollLock.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/DevMenu.h"
#include "Interface/GameWindow.h"
#include "Interface/Hotkeys.h"
#include "Interface/InGameWindows.h"
#include "Interface/SettingsWindow.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"

int32_t gbOverlaySystemReport = 0;
int32_t gbOverlayRendererStats = 0;
int32_t gbOverlayRendererStats2 = 0;

namespace {

constexpr int32_t kStatusMs = 3000;
constexpr int32_t kScreenshotSound = 62;
constexpr int32_t kPictureMode = 25;
constexpr int32_t kIntroScreen = 3;
constexpr int32_t kKeyScrollLock = 145;

constexpr int32_t kShift = 1, kCtrl = 4; // modifier bits (2 is Alt)
constexpr int32_t kKeyPrintScreen = 0x2C;

// The array size comes from the header, so a new row needs kHotkeyActionCount raised as well.
// Modifiers keep shared keys apart: F2 with Shift steps the LOD override, F2 with Ctrl the detail
// level. The first row is also what GetHotkeyAction returns for a bad index.
const HotkeyAction kActions[kHotkeyActionCount] = {
    {HotKeyOpenOptions, 0x75, 0, 3405, 0},          // F6
    {HotKeyToggleFullscreen, 0x78, 0, 3410, 0},     // F9
    {HotKeyResolutionDown, 0x7A, 0, 3411, 0},       // F11
    {HotKeyResolutionUp, 0x7B, 0, 3412, 0},         // F12
    {HotKeyToggleFreeCamera, kKeyScrollLock, 0, 3413, 0},
    {HotKeyCycleCursorMode, 192, 0, 3414, 0},
    {HotKeyScreenshot, kKeyPrintScreen, 0, 3416, 0},
    {HotKeyTiledScreenshot, kKeyPrintScreen, kCtrl, 3417, 0},
    {HotKeyToggleSystemReport, '4', kCtrl, 3497, 1},
    {HotKeyToggleRendererStats, '5', kCtrl, 3498, 1},
    {HotKeyToggleRendererStats2, '6', kCtrl, 3499, 1},
    {HotKeyLodOverrideDown, 0x71, kShift, 3500, 1}, // F2
    {HotKeyLodOverrideUp, 0x72, kShift, 3501, 1},   // F3
    {HotKeyDetailDown, 0x71, kCtrl, 3502, 1},
    {HotKeyDetailUp, 0x72, kCtrl, 3503, 1},
};

void ShowStatus(const char* text)
{
    if (gptWindowManager)
        gptWindowManager->SetStatusText(text, kStatusMs);
}

// A number as the status line shows it, in a FormatNumber style.
void NumberText(char (&buffer)[32], int32_t style, int32_t value)
{
    // The buffer is a reference to an array, so sizeof gives its full 32 bytes and not the size of
    // a pointer.
    FormatNumber(buffer, sizeof buffer, style, double(value), 12, 0, 0);
}

void RefreshChecksAndSave()
{
    if (gptDevMenu)
        gptDevMenu->RefreshChecks(0);
    if (gptApplication)
        gptApplication->SaveSettings(1);
}

// Any non-zero value becomes 0, and 0 becomes 1. Unlike the step helpers this neither saves the
// settings nor refreshes the menu checks.
int32_t Flip(int32_t& overlaySwitch)
{
    overlaySwitch = !overlaySwitch;
    return 0;
}

// The steps of the actions below return the actions' result, 0.
int32_t StepLodOverride(int32_t step)
{
    if (!gptWorld)
        return 0;
    // The value runs through the ring -1, 0, 1, 2, 3, 4. Stepping up from 4 gives 5, which wraps
    // to -1; stepping down from -1 gives -2, which wraps to 4.
    int32_t value = gptWorld->Settings().objectLodOverride + step;
    if (value > 4)
        value = -1;
    if (value < -1)
        value = 4;
    gptWorld->Settings().objectLodOverride = value;
    char text[256];
    // -1 has a text of its own without a number; the values 0 to 4 are inserted into text 759.
    if (value == -1) {
        FormatText(text, sizeof text, GetText(760));
    } else {
        char number[32];
        NumberText(number, 1, value);
        FormatText(text, sizeof text, GetText(759), number);
    }
    ShowStatus(text);
    RefreshChecksAndSave();
    return 0;
}

int32_t StepDetail(int32_t step)
{
    if (!gptApplication)
        return 0;
    // Adding the level count before the remainder keeps the sum from going negative: level 0 with
    // step -1 becomes the highest level, and the highest level with step 1 becomes 0.
    const int32_t level = (gptApplication->GetDetailLevel(0) + step + kDetailLevelCount) % kDetailLevelCount;
    gptApplication->SetDetailLevel(0, level, 1);
    char number[32];
    NumberText(number, 1, level);
    char text[256];
    FormatText(text, sizeof text, GetText(762), number);
    ShowStatus(text);
    RefreshChecksAndSave();
    return 0;
}

int32_t StepResolutionBy(int32_t step)
{
    if (!gptWorld || !gptApplication || gptApplication->currentScreen == kIntroScreen)
        return 0;
    int32_t limitWidth = 1600, limitHeight = 1280;
    // A window has to leave part of the desktop free, 20 pixels across and 30 down: on a 1024 x
    // 768 desktop the limit is 1004 x 738. Fullscreen uses the fixed limit instead.
    if (!gptWorld->IsFullscreen()) {
        limitWidth = gptWorld->GetDesktopWidth() - 20;
        limitHeight = gptWorld->GetDesktopHeight() - 30;
    }
    const int32_t size = StepResolution(gptWorld->GetDisplayWidth(), step, limitWidth, limitHeight);
    gptWorld->ChangeDisplayMode(kStandardSizes[size][0], kStandardSizes[size][1], -1, 1);

    char width[32], height[32], text[96];
    // The size is read back from the world after the change, so the status line shows the size in
    // effect and not the one requested.
    NumberText(width, 8, gptWorld->GetDisplayWidth());
    NumberText(height, 8, gptWorld->GetDisplayHeight());
    FormatText(text, sizeof text, "%1 x %2", width, height);
    ShowStatus(text);
    RefreshChecksAndSave();
    gptApplication->BuildDaylightTable();
    return 0;
}

} // namespace

const HotkeyAction& GetHotkeyAction(int32_t index)
{
    // An index outside the table gives the first row, so the returned reference refers to a real
    // entry for every input.
    return kActions[index < 0 || index >= kHotkeyActionCount ? 0 : index];
}

void AddAppHotkeyActions()
{
    Hotkeys::AddActions(kActions, kHotkeyActionCount);
}

// Turns the width into a size index, steps it around the ring of six and goes on in the same
// direction until a size fits both limits.
int32_t StepResolution(int32_t width, int32_t step, int32_t limitWidth, int32_t limitHeight)
{
    // A width between two classes counts as the larger one: 700 is class 2, so a step up starts at
    // index 3 and a step down at index 1.
    const int32_t sizeClass = width <= 512 ? 0 : width <= 640 ? 1 : width <= 800 ? 2 : width <= 1024 ? 3
                            : width <= 1280 ? 4 : 5;
    int32_t c = (sizeClass + step + 6) % 6;
    // Index 0 is stepped over in the direction of travel: a step up lands on 1 and a step down on
    // 5.
    if (c == 0)
        c = (step + 6) % 6;
    for (int32_t i = 0; i < 50; ++i) {
        if (kStandardSizes[c][0] <= limitWidth && kStandardSizes[c][1] <= limitHeight)
            break;
        c = (c + step + 6) % 6;
        // After 19 rounds without a fit index 0 is let in too, so the smallest size can be chosen
        // when the others are too large. If that does not fit either, the loop stops after 50
        // rounds with the index it has reached.
        if (c == 0 && i < 19)
            c = (step + 6) % 6;
    }
    return c;
}

int32_t ScrollLightForCameraMode(int32_t mode)
{
    return mode >= 0 && mode <= 2 ? 1 : 0;
}

int32_t HotKeyOpenOptions()
{
    if (!IsSettingsWindowOpen())
        OpenSettingsWindow();
    return 0;
}

int32_t HotKeyToggleFullscreen()
{
    if (!gptWorld)
        return 0;
    World& world = *gptWorld;
    const int32_t wasFullscreen = world.IsFullscreen();
    const bool smallerThanDesktop = world.GetDisplayWidth() < world.GetDesktopWidth() ||
                                    world.GetDisplayHeight() < world.GetDesktopHeight();
    // A window, or a fullscreen picture smaller than the desktop, can switch over at its present
    // size. A fullscreen picture that fills the desktop needs a smaller size for its window first.
    if (!wasFullscreen || smallerThanDesktop) {
        world.ReopenDisplay(wasFullscreen ? 0 : 1, -1);
    } else {
        int32_t width = kStandardSizes[0][0], height = kStandardSizes[0][1];
        // Searching down from the last entry finds the highest-placed size that is smaller than
        // the desktop in both directions; a size equal to the desktop's is passed over. If none
        // qualifies, the first entry stays chosen.
        for (int32_t i = kStandardSizeCount - 1; i >= 0; --i) {
            if (kStandardSizes[i][0] < world.GetDesktopWidth() && kStandardSizes[i][1] < world.GetDesktopHeight()) {
                width = kStandardSizes[i][0];
                height = kStandardSizes[i][1];
                break;
            }
        }
        world.ChangeDisplayMode(width, height, 0, 1);
    }
    RefreshChecksAndSave();
    // Still being fullscreen after asking for a window means that the switch failed, and the
    // player is told.
    if (wasFullscreen && gptWorld->IsFullscreen())
        ShowMessageDialog(GetText(3725), kDialogOk);
    return 0;
}

int32_t HotKeyResolutionDown()
{
    return StepResolutionBy(-1);
}

int32_t HotKeyResolutionUp()
{
    return StepResolutionBy(1);
}

int32_t HotKeyToggleFreeCamera()
{
    if (!gptGameCamera || !gptApplication)
        return 0;
    const GameSettings& settings = gptApplication->settings;
    const bool fixed = settings.cameraMode >= 0 && settings.cameraMode <= 2;
    // SetCameraMode records the new mode as the last of its kind, so repeated presses swap between
    // the same two modes.
    gptApplication->SetCameraMode(fixed ? settings.lastFreeCameraMode : settings.lastLockedCameraMode);
    return 0;
}

int32_t HotKeyCycleCursorMode()
{
    if (!gptMouseCursor)
        return 0;
    // A press leads from another cursor to the software cursor, and the next press leads back to
    // the captured or the Windows cursor, as the world's setting says.
    if (!gptMouseCursor->IsSoftware())
        gptMouseCursor->UseSoftwareCursor();
    else if (gptWorld && gptWorld->Settings().capturedCursor)
        gptMouseCursor->UseCapturedCursor();
    else
        gptMouseCursor->UseWindowsCursor();
    if (gptApplication)
        gptApplication->SaveSettings(1);
    return 0;
}

int32_t HotKeyScreenshot()
{
    if (!gptWorld)
        return 0;
    if (gptWorld->IsFullscreen())
        PlayUiSound(kScreenshotSound, 0.5f);
    // The interface is left out of the picture only while a game runs and its window is in picture
    // mode.
    const int32_t hideInterface = gptGameSession && gptGameWindow && gptGameWindow->GetMode() == kPictureMode;
    if (!gptWorld->TakeScreenshot(hideInterface))
        ShowMessageDialog(GetText(763), kDialogOk);
    return 0;
}

int32_t HotKeyTiledScreenshot()
{
    if (!gptWorld)
        return 0;
    if (gptWorld->IsFullscreen() && gptGameWindow) {
        PlayUiSound(kScreenshotSound, 0.5f);
        gptWorld->TakeTiledScreenshot();
    } else {
        // Two reasons end here: a windowed display gives text 764, a fullscreen display without a
        // game window text 765.
        ShowMessageDialog(GetText(gptWorld->IsFullscreen() ? 765 : 764), kDialogOk);
    }
    return 0;
}

int32_t HotKeyToggleSystemReport()
{
    return Flip(gbOverlaySystemReport);
}

int32_t HotKeyToggleRendererStats()
{
    return Flip(gbOverlayRendererStats);
}

int32_t HotKeyToggleRendererStats2()
{
    return Flip(gbOverlayRendererStats2);
}

int32_t HotKeyLodOverrideDown()
{
    return StepLodOverride(-1);
}

int32_t HotKeyLodOverrideUp()
{
    return StepLodOverride(1);
}

int32_t HotKeyDetailDown()
{
    return StepDetail(-1);
}

int32_t HotKeyDetailUp()
{
    return StepDetail(1);
}

// Remembers the mode under its kind, fixed or free, before making it current, which is what lets
// the toggle key return to it. Saving, the menu refresh and the camera nudge are skipped when the
// mode stays the same.
void Application::SetCameraMode(int32_t mode)
{
    if (mode != settings.cameraMode) {
        if (mode >= 0 && mode <= 2)
            settings.lastLockedCameraMode = mode;
        else
            settings.lastFreeCameraMode = mode;
        settings.cameraMode = mode;
        SaveSettings(1);
        if (gptDevMenu)
            gptDevMenu->RefreshChecks(0);
        if (gptGameCamera)
            gptGameCamera->NudgeVelocities();
    }
    // The light follows the mode only while the toggle is bound to Scroll Lock, and is set even
    // for an unchanged mode, so a repeated call brings it back in step.
    if (Hotkeys::GetKey("Toggle Free/Fixed Camera") == kKeyScrollLock)
        SetScrollLockLight(ScrollLightForCameraMode(mode));
}
