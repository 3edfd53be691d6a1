// The World's display: the adapter's modes and the choice among them, the main window with its
// OpenGL frame, mouse device and scene, mode and full-screen changes, and the presented frame.
#include "Engine/Shell/World.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/DisplayMode.h"
#include "Engine/Shell/DrawQueue.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/MouseDevice.h"
#include "Engine/Shell/ProgramIcon.h"
#include "Engine/UI/WindowManager.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Window/Window.h"

namespace {

// The format number of a mode record. A 32-bit display with an alpha channel is how some window
// systems report their ordinary 32-bit desktop.
int32_t FormatNumberOf(PlatformPixelLayout layout)
{
    switch (layout) {
    case PlatformPixelLayout::Rgb24:
        return kFormatR8G8B8;
    case PlatformPixelLayout::Xrgb8888:
    case PlatformPixelLayout::Argb8888:
        return kFormatX8R8G8B8;
    case PlatformPixelLayout::Rgb565:
        return kFormatR5G6B5;
    case PlatformPixelLayout::Xrgb1555:
        return kFormatX1R5G5B5;
    // Any other layout gives 0; as the desktop's format, that ends EnumerateDisplayModes with an
    // error.
    default:
        return 0;
    }
}

} // namespace

void World::EnumerateDisplayModes()
{
    // The old list is freed first so the method can run again; pointers obtained from
    // GetDisplayModes do not outlive this call. With the count at 0 as well, an early return below
    // leaves an empty list.
    FreeAndNull(mDisplayModes);
    mDisplayModeCount = 0;
    if (!PlatformStartVideo()) {
        FatalError(GetText(23));
        return;
    }
    const int32_t adapterCount = PlatformCountDisplayModes();
    if (adapterCount < 1) {
        FatalError(GetText(24));
        return;
    }
    PlatformDisplayMode desktop{};
    PlatformGetDesktopMode(desktop);
    const int32_t desktopFormat = FormatNumberOf(desktop.layout);
    // Depth is reduced to two classes: a 24-bit desktop counts as 32 bits, and a 15-bit one as 16.
    if (desktopFormat == kFormatR8G8B8 || desktopFormat == kFormatX8R8G8B8) {
        mDesktopBits = 32;
    } else if (desktopFormat == kFormatR5G6B5 || desktopFormat == kFormatX1R5G5B5) {
        mDesktopBits = 16;
    } else {
        char number[32];
        FormatNumber(number, sizeof number, 8, double(desktop.systemFormat), 12, 0, 0);
        char text[512];
        FormatText(text, sizeof text, GetText(25), number);
        FatalError(text);
        return;
    }
    mDesktopWidth = desktop.width;
    mDesktopHeight = desktop.height;
    mDesktopRefresh = desktop.refreshRate;

    // Sized for every mode the adapter reports; modes skipped in the loop leave unused room at the
    // end.
    mDisplayModes = static_cast<DisplayMode*>(AllocateMemory(int32_t(sizeof(DisplayMode)) * adapterCount));
    if (!mDisplayModes) {
        FatalError(GetText(26));
        return;
    }
    for (int32_t i = 0; i < adapterCount; ++i) {
        PlatformDisplayMode adapter{};
        if (!PlatformGetDisplayMode(i, adapter))
            continue;
        const int32_t format = FormatNumberOf(adapter.layout);
        if (!IsModeListed(adapter.width, adapter.height, adapter.refreshRate, format))
            continue;
        // Kept modes are packed together, so a list index is not an adapter index: if adapter mode
        // 0 is skipped, adapter mode 1 becomes entry 0.
        DisplayMode& mode = mDisplayModes[mDisplayModeCount++];
        mode.width = adapter.width;
        mode.height = adapter.height;
        mode.bits = BitsOfModeFormat(format);
        mode.refreshRate = adapter.refreshRate;
        mode.format = format;
        // The frame is drawn off screen, where OpenGL 3.3 guarantees at least four samples.
        mode.multisample = 1;
    }
    // When no mode was kept the array is freed too, so a non-null mDisplayModes at the end of this
    // method means at least one entry.
    if (mDisplayModeCount == 0) {
        FreeAndNull(mDisplayModes);
        FatalError(GetText(26));
    }
}

bool World::GetDisplayModeSize(int32_t index, int32_t& width, int32_t& height, int32_t& bits) const
{
    // On false the three outputs are left untouched.
    if (!mDisplayModes || index < 0 || index >= mDisplayModeCount)
        return false;
    width = mDisplayModes[index].width;
    height = mDisplayModes[index].height;
    bits = mDisplayModes[index].bits;
    return true;
}

void World::GetDisplayMode(int32_t& width, int32_t& height, int32_t* bits, int32_t* refresh,
                           int32_t* multisample) const
{
    // Without a valid current mode every result is 0, so callers always get defined values.
    width = height = 0;
    int32_t b = 0, r = 0, m = 0;
    if (mDisplayModes && mCurrentDisplayMode >= 0 && mCurrentDisplayMode < mDisplayModeCount) {
        const DisplayMode& mode = mDisplayModes[mCurrentDisplayMode];
        width = mode.width;
        height = mode.height;
        b = mode.bits;
        r = mSettings.defaultRefresh ? 0 : mode.refreshRate;
        m = mode.multisample;
    }
    if (bits)
        *bits = b;
    if (refresh)
        *refresh = r;
    if (multisample)
        *multisample = m;
}

int32_t World::GetDisplayWidth() const
{
    // No initial values are needed, as GetDisplayMode writes both on every path.
    int32_t width, height;
    GetDisplayMode(width, height);
    return width;
}

int32_t World::GetDisplayHeight() const
{
    int32_t width, height;
    GetDisplayMode(width, height);
    return height;
}

void World::SnapResolution(int32_t& width, int32_t& height) const
{
    // The decision uses mFullscreen, so that field must already hold the state the display is
    // about to have; Startup and ChangeDisplayMode both set it before choosing.
    SnapWindowedSize(width, height, mFullscreen, mDesktopWidth, mDesktopHeight);
}

int32_t World::ChooseDisplayMode(int32_t& width, int32_t& height, int32_t& colourBits)
{
    // Snapping comes first so that the search looks for the reduced size.
    SnapResolution(width, height);
    const int32_t index = ChooseModeIndex(mDisplayModes, mDisplayModeCount, width, height, colourBits);
    // A failed search falls back to entry 0. With an empty list that index is still out of range,
    // and CreateMainWindow turns it down.
    return index < 0 ? 0 : index;
}

void World::CreateMainWindow(int32_t x, int32_t y, int32_t modeIndex, int32_t fullscreen)
{
    // The index is checked before the mode is read: 0 <= index < count.
    if (!mDisplayModes || modeIndex < 0 || modeIndex >= mDisplayModeCount) {
        FatalError(GetText(21));
        return;
    }
    const DisplayMode& mode = mDisplayModes[modeIndex];
    // A position is kept only within the first quarter of the mode's size: at a width of 1024 the
    // limit is 256, so x = 200 stays and x = 300 becomes 0.
    mWindowX = (x < 0 || x > mode.width / 4) ? 0 : x;
    mWindowY = (y < 0 || y > mode.height / 4) ? 0 : y;

    int32_t borderLeft = 0, borderTop = 0;
    PlatformWindowGetBorders(borderLeft, borderTop);
    PlatformWindowDesc desc{};
    desc.title = gszWindowTitle;
    // mWindowX and mWindowY are the outer corner, while the window is opened by its client area,
    // so the borders are added: corner 100 with a border of 8 gives 108.
    desc.x = mWindowX + borderLeft;
    desc.y = mWindowY + borderTop;
    desc.width = mode.width;
    desc.height = mode.height;
    desc.refreshRate = mSettings.defaultRefresh ? 0 : mode.refreshRate;
    desc.fullscreen = fullscreen != 0;
    if (!PlatformWindowOpen(desc)) {
        FatalError(GetText(22));
        return;
    }
    // Set only once the window is open; OpenDisplay reads this flag to learn whether it may go on.
    mMainWindow = 1;
    mWindowShown = 0; // shown by the first presented frame

    if (giWindowIcon != 0) {
        int32_t iconWidth = 0, iconHeight = 0;
        if (const uint32_t* icon = GetProgramIcon(giWindowIcon, iconWidth, iconHeight))
            PlatformWindowSetIcon(icon, iconWidth, iconHeight);
    }
}

void World::OpenDisplay(int32_t fullscreen, int32_t modeIndex)
{
    // The stamp gives this value a single bit; anything larger would run into the bits of the
    // opening count.
    if (mFullscreen > 1)
        mFullscreen = 1;
    // A new value at every opening: the stamp built from the previous mode and state alone
    // repeated itself on the first change of either, so that change went unnoticed.
    ++mDisplayOpenCount;
    // Bit 0 is always set, bit 1 is the full-screen state held on entry, and the count starts at
    // bit 2: the third opening with that state at 1 gives 12 + 2 + 1 = 15.
    mDisplayStamp = int32_t((uint32_t(mDisplayOpenCount) << 2) | (uint32_t(mFullscreen) << 1) | 1u);

    mCurrentDisplayMode = modeIndex;
    mFullscreen = uint8_t(fullscreen ? 1 : 0);
    CreateMainWindow(mWindowX, mWindowY, modeIndex, fullscreen);
    // After a failed window no mouse device or renderer is made, though the mode index and
    // full-screen state already hold the requested values.
    if (!mMainWindow)
        return;

    if (gpfnShowDevMenu)
        gpfnShowDevMenu();

    mMouseDevice = CreateObject<MouseDevice>();

    // A scene kept by CloseDisplay(0) or set from outside is used again; only one created here is
    // marked as owned.
    if (!mScene) {
        mScene = CreateObject<Scene>();
        mOwnsScene = 1;
    }
    // The renderer makes the device, and with it the frame every picture is drawn into.
    if (mScene)
        mScene->CreateRenderer();
    // Read after CreateRenderer because the samples belong to the frame made there.
    // ChangeDisplayMode compares this state with the wanted one.
    mAntialiasingState = uint8_t(GfxFrameSamples() > 1 ? 1 : 0);
    if (gptPackSystem)
        gptPackSystem->CreateFontResources();

    // The pointer is let go first, then full screen takes one of two ways: an engine-drawn cursor
    // acquires the mouse device, otherwise the pointer is captured.
    PlatformCapturePointer(false);
    if (mFullscreen) {
        // During Startup the cursor object is created only after this call, so the setting decides
        // in its place.
        const bool engineDrawn = gptMouseCursor ? gptMouseCursor->IsSoftware() != 0 : mSettings.engineCursor != 0;
        if (engineDrawn) {
            if (mMouseDevice)
                mMouseDevice->Acquire();
        } else {
            PlatformCapturePointer(true);
        }
    } else if (mMouseDevice) {
        mMouseDevice->Unacquire();
    }

    if (gptWindowManager)
        gptWindowManager->PostEvent(kEventDisplayOpened, 0, 0, 0, 0);
}

void World::CloseDisplay(int32_t final)
{
    // Font resources are released before DestroyRenderer below, the reverse of the order in
    // OpenDisplay.
    if (gptPackSystem)
        gptPackSystem->ReleaseFontResources();
    if (mMouseDevice) {
        mMouseDevice->Release();
        DestroyObject(mMouseDevice);
    }
    if (mScene)
        mScene->DestroyRenderer();
    // With mOwnsScene at 0 the scene only loses its renderer and stays in mScene.
    if (final && mOwnsScene) {
        DestroyObject(mScene);
        mOwnsScene = 0;
    }
    mAntialiasingState = 0;
    if (gpfnHideDevMenu)
        gpfnHideDevMenu();
    mWindowShown = 0;
    // The window is closed after the renderer that draws into it is gone.
    PlatformWindowClose();
    mMainWindow = 0;
}

void World::ReopenDisplay(int32_t fullscreen, int32_t modeIndex)
{
    // The scene object survives this call, so OpenDisplay only has to give it a new renderer.
    CloseDisplay(0);
    if (modeIndex == -1)
        modeIndex = mCurrentDisplayMode;
    OpenDisplay(fullscreen, modeIndex);
    // Taken from the field after opening, where it has been reduced to 0 or 1.
    mSettings.fullscreen = mFullscreen;
    if (gptMouseCursor)
        gptMouseCursor->Refresh();
    SaveSettings();
}

void World::ChangeDisplayMode(int32_t width, int32_t height, int32_t fullscreen, int32_t store)
{
    if (fullscreen == -1)
        fullscreen = mFullscreen;
    fullscreen = fullscreen ? 1 : 0;
    // Antialiasing counts as wanted only in full screen with the intro over. With the setting on
    // and introCounter at 1 this is 0; when the counter is back at 0 it becomes 1, and a frame
    // without samples is then remade even at the same size.
    const int32_t antialiasWanted = (mSettings.antialiasing && introCounter == 0 && fullscreen) ? 1 : 0;
    int32_t currentWidth = 0, currentHeight = 0;
    GetDisplayMode(currentWidth, currentHeight);
    if (width != currentWidth || height != currentHeight || fullscreen != mFullscreen ||
        antialiasWanted != mAntialiasingState) {
        int32_t bits = 32;
        // The state the display is made in decides whether the size must fit the desktop.
        mFullscreen = uint8_t(fullscreen);
        // Width and height come back as those of the chosen mode, so the settings stored below
        // hold what was really picked.
        const int32_t index = ChooseDisplayMode(width, height, bits);
        ReopenDisplay(fullscreen, index);
    }
    if (store) {
        mSettings.screenWidth = width;
        mSettings.screenHeight = height;
    }
    // ReopenDisplay has saved already, but before the new size was stored, so this second write is
    // what gets it into the file.
    SaveSettings();
}

int32_t World::CanAntialias() const
{
    int32_t width, height, multisample = 0;
    GetDisplayMode(width, height, nullptr, nullptr, &multisample);
    // Every listed mode has multisample set to 1, so the answer comes down to full screen with a
    // valid current mode.
    return mFullscreen && multisample ? 1 : 0;
}

void World::SetAntialiasing(int32_t on)
{
    on = on ? 1 : 0;
    // Switching on is ignored where CanAntialias says no, as in a window; switching off needs no
    // such check.
    if (on == IsAntialiasingOn() || (on && !CanAntialias()))
        return;
    mSettings.antialiasing = uint8_t(on);
    ReopenDisplay(mFullscreen, mCurrentDisplayMode);
}

void World::SetDefaultRefreshFlag(int32_t on)
{
    on = on ? 1 : 0;
    if (on == (mSettings.defaultRefresh ? 1 : 0))
        return;
    mSettings.defaultRefresh = on;
    // The refresh rate is handed over only when a window is opened, so full screen has to reopen.
    // In a window the flag is just kept in mSettings.
    if (mFullscreen)
        ReopenDisplay(mFullscreen, -1);
}

void World::PresentFrame()
{
    if (mMouseDevice)
        mMouseDevice->Poll();
    // The 2D queue, the cursor's commands with it, is not drawn yet: a frame without the 3D view
    // shows what was drawn into the frame.
    MeasureFrameTime();
    if (gptMouseCursor)
        gptMouseCursor->Draw();
    // The 3D view is drawn only when RequestSceneDraw has been called since the last frame;
    // otherwise the overlay is drawn alone.
    if (mScene && mDrawScene)
        mScene->RenderFrame(GetCurrentCamera(), mGround);
    else if (mScene)
        mScene->RenderOverlay(1);
    // The window is shown after the first picture has been rendered, and once per opening, since
    // CloseDisplay clears mWindowShown.
    if (mMainWindow && !mWindowShown) {
        mWindowShown = 1;
        PlatformWindowShow();
    }
    ClearDrawLists();
    // A request lasts for one frame; RequestSceneDraw must be called again for the next.
    mDrawScene = 0;
}

void World::GetWindowOffset(int32_t& x, int32_t& y) const
{
    PlatformWindowGetPosition(x, y);
}

void World::OnWindowMoved(int32_t clientX, int32_t clientY)
{
    // Moves reported in full screen are ignored, so they do not overwrite the remembered corner of
    // the window.
    if (!GfxHasFrame() || mFullscreen)
        return;
    int32_t borderLeft = 0, borderTop = 0;
    PlatformWindowGetBorders(borderLeft, borderTop);
    // The reverse of the sum in CreateMainWindow: a client area at 108 with a border of 8 gives
    // corner 100.
    mWindowX = clientX - borderLeft;
    mWindowY = clientY - borderTop;
}
