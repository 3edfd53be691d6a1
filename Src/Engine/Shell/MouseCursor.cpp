/*
 * Keeps the current pointer kind and shows it either as an image frame drawn by Draw or as a
 * system cursor set through the platform. The flags mEngineDrawn and mWindowsMode select the mode;
 * with both at 0 the captured cursor is in use. Kind changes go through SetKind, which also serves
 * the busy nesting, while the Use functions switch the mode and write the choice into the engine
 * settings. Draw, called once per frame, tracks whether the pointer is inside, repeats the system
 * cursor for a while after a change, and places the tooltip.
 */
#include "Engine/Shell/MouseCursor.h"

#include "Engine/Core/Misc.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/DrawDepth.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/CursorFile.h"
#include "Engine/Shell/MainWindowProc.h"
#include "Engine/Shell/MouseDevice.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/ImageBag.h"
#include "Platform/Window/Window.h"

#include <cstdio>

MouseCursor* gptMouseCursor = nullptr;

namespace {

constexpr const char* kBag = "MouseCursor.imb";

// The row index is the kind, and the last column numbers the .cur file. Frame order differs from
// kind order: kind 4 starts at frame 4, but kind 5 at frame 3. The busy row covers frames 5 to 9.
constexpr CursorKindRow kKinds[MouseCursor::kKindCount] = {
    {"xxx", 0, 1, 15, 0}, // no cursor: hidden
    {kBag, 0, 1, 15, 0},   {kBag, 1, 1, 15, 15},  {kBag, 2, 1, 15, 18},  {kBag, 4, 1, 15, 10},
    {kBag, 3, 1, 15, 16},  {kBag, 5, 5, 10, 21}, // 6: busy
    {kBag, 10, 1, 15, 9},  {kBag, 11, 1, 15, 12}, {kBag, 12, 1, 15, 14}, {kBag, 13, 1, 15, 17},
    {kBag, 14, 1, 15, 20}, {kBag, 15, 1, 15, 19}, {kBag, 16, 1, 15, 1},  {kBag, 17, 1, 15, 2},
    {kBag, 18, 1, 15, 3},  {kBag, 19, 1, 15, 4},  {kBag, 20, 1, 15, 5},  {kBag, 21, 1, 15, 6},
    {kBag, 22, 1, 15, 7},  {kBag, 23, 1, 15, 8},  {kBag, 24, 1, 15, 13}, {kBag, 25, 1, 15, 11},
};

// After a kind change the system cursor is applied again every 150 ms for 15 s: some systems
// reset the pointer picture when the window changes.
constexpr int32_t kReapplyPeriodMs = 15000;
constexpr int32_t kReapplyIntervalMs = 150;

EngineSettings* Settings()
{
    return gptWorld ? &gptWorld->Settings() : nullptr;
}

} // namespace

const CursorKindRow& MouseCursor::Kind(int32_t kind)
{
    // A kind outside the table reads row 0 here, whereas SetKind turns one that is too large into
    // kind 1.
    return kKinds[kind < 0 || kind >= kKindCount ? 0 : kind];
}

int32_t MouseCursor::FrameAt(int32_t kind, int32_t tickMs)
{
    const CursorKindRow& row = Kind(kind);
    if (row.frameCount <= 1 || row.framesPerSecond <= 0)
        return row.firstFrame;
    // For the busy kind at tick 1234, a frame lasts 1000 / 10 = 100 ms, so step is 12, 12 % 5 is
    // 2, and the result is frame 5 + 2 = 7. The rate must not exceed 1000, or frameMs would become
    // 0.
    const int32_t frameMs = 1000 / row.framesPerSecond;
    const uint32_t step = uint32_t(tickMs) / uint32_t(frameMs);
    return row.firstFrame + int32_t(step % uint32_t(row.frameCount));
}

MouseCursor::MouseCursor()
    : mBag(nullptr), mKind(-1), mInside(1), mBusyNesting(0), mKindUnderBusy(1), mWindowsMode(0), mEngineDrawn(0),
      mTooltip(nullptr), mTooltipValue(-1), mKindChangeTime(0), mReapplyTime(0), mModeNesting(0),
      mSavedEngineDrawn(0), mSavedWindowsMode(0), mSavedSettingsCaptured(0), mSavedSettingsEngine(0)
{
    for (int32_t set = 0; set < 2; ++set) {
        for (int32_t kind = 0; kind < kKindCount; ++kind) {
            mCursors[set][kind] = nullptr;
            mCursorSources[set][kind] = kNotLoaded;
        }
    }
    // The starting mKind of -1 keeps this call from being dropped as a repeat. The cursor tables
    // must be filled by now, because SetKind reads them.
    SetKind(0, 0, 0);
    if (EngineSettings* settings = Settings()) {
        if (settings->engineCursor)
            UseSoftwareCursor();
        else
            mWindowsMode = settings->capturedCursor ? 0 : 1;
    } else {
        mWindowsMode = 1;
    }
    NotifyCamera();
}

MouseCursor::~MouseCursor()
{
    // The override lets the change to kind 0 through even while a busy nesting is open. It comes
    // before the loop below because SetKind can still load and set a cursor from the table.
    SetKind(0, 0, 1);
    AssignText(&mTooltip, nullptr);
    if (mBag && gptPackSystem)
        gptPackSystem->ReleaseResource(mBag);
    mBag = nullptr;
    for (int32_t set = 0; set < 2; ++set) {
        for (int32_t kind = 0; kind < kKindCount; ++kind) {
            PlatformFreeCursor(mCursors[set][kind]);
            mCursors[set][kind] = nullptr;
        }
    }
}

void MouseCursor::NotifyCamera()
{
    if (gptWorld && gptWorld->GetCurrentCamera())
        gptWorld->GetCurrentCamera()->OnCursorModeChanged();
}

MouseCursor::CursorSource MouseCursor::GetCursorSource(int32_t set, int32_t kind) const
{
    if (set < 0 || set > 1 || kind < 0 || kind >= kKindCount)
        return kNotLoaded;
    return mCursorSources[set][kind];
}

// Indexes the tables without a range check, so the kind must already be clamped, as SetKind does.
void MouseCursor::ApplySystemCursor(int32_t kind)
{
    const int32_t set = mWindowsMode ? kCursorSetBlackAndWhite : kCursorSetColour;
    // The source, not the pointer, tells whether a slot was tried. A null cursor therefore counts
    // as loaded, and its file is not read again on each re-application.
    if (mCursorSources[set][kind] == kNotLoaded) {
        char name[64];
        // The number comes from the kind's row: kind 6 in the colour set gives
        // data\cursors\ms_co_21.cur.
        std::snprintf(name, sizeof name, set == kCursorSetColour ? "data\\cursors\\ms_co_%02d.cur"
                                                                  : "data\\cursors\\ms_bw_%02d.cur",
                      int(Kind(kind).cursorFile));
        CursorImage image;
        PlatformCursor* cursor = nullptr;
        if (LoadCursorFile(name, image) == CursorFileError::None) {
            // A system without pointer pictures (headless) makes none; the file still counts.
            cursor = PlatformCreateCursor(image.argb.data(), image.width, image.height, image.hotX, image.hotY);
            mCursorSources[set][kind] = kFromFile;
        } else {
            // A file that does not load shows the standard arrow.
            cursor = PlatformCreateArrowCursor();
            mCursorSources[set][kind] = kStandardArrow;
        }
        mCursors[set][kind] = cursor;
    }
    PlatformSetCursor(mCursors[set][kind]);
}

void MouseCursor::SetKind(int32_t kind, int32_t force, int32_t busyOverride)
{
    if (kind < 0)
        kind = 0;
    if (kind >= kKindCount)
        kind = 1;
    // A forced call skips the repeat test and the busy hold, and it leaves mKindChangeTime alone.
    // Draw relies on the latter: its own re-applications do not prolong the period they run in.
    if (!force) {
        if (kind == mKind)
            return;
        // The kind is only remembered here; the PopBusy that ends the nesting shows it.
        if (mBusyNesting > 0 && !busyOverride) {
            mKindUnderBusy = kind;
            return;
        }
        mKindChangeTime = GetTickMs();
    }
    if (kind > 0 && mKind == 0 && !mEngineDrawn)
        ShowMouseCursor(1);
    if (kind == 0 && !mEngineDrawn)
        ShowMouseCursor(0);
    if (!mEngineDrawn)
        ApplySystemCursor(kind);
    if (kind > 0) {
        // The new bag is fetched before the old one is released, so a bag shared by both kinds
        // stays held throughout. Kind 0 skips this and keeps the previous bag.
        ImageBag* bag = gptPackSystem ? gptPackSystem->GetImageBag(Kind(kind).imageBag) : nullptr;
        if (mBag && gptPackSystem)
            gptPackSystem->ReleaseResource(mBag);
        mBag = bag;
    }
    mKind = kind;
}

void MouseCursor::PushBusy()
{
    if (mBusyNesting == 0) {
        mKindUnderBusy = mKind;
        SetKind(kBusyKind, 0, 1);
    }
    ++mBusyNesting;
}

void MouseCursor::PopBusy()
{
    if (mBusyNesting <= 0)
        return;
    // With kind 2 shown, two PushBusy calls and then SetKind(3, 0, 0), the first PopBusy changes
    // nothing and the second shows kind 3. If the kind underneath was 0, kind 1 appears instead of
    // a hidden pointer.
    if (--mBusyNesting == 0)
        SetKind(mKindUnderBusy > 0 ? mKindUnderBusy : 1, 0, 1);
}

void MouseCursor::SetTooltip(const char* text, int32_t value)
{
    AssignText(&mTooltip, text);
    mTooltipValue = value;
}

void MouseCursor::UseSoftwareCursor()
{
    if (mEngineDrawn)
        return;
    // The camera is told before the fields change, so during this call the cursor still reports
    // the old mode.
    NotifyCamera();
    PlatformCapturePointer(false);
    mEngineDrawn = 1;
    mWindowsMode = 0;
    if (EngineSettings* settings = Settings())
        settings->engineCursor = 1;
    mInside = 1;
    if (mKind > 0) {
        ShowMouseCursor(0);
        // With mEngineDrawn already set, this forced call leaves the system cursor alone and just
        // fetches the image bag again.
        SetKind(mKind, 1, 1);
    }
}

// The two cursor modes that the system draws: the plain system cursor, or the one captured by the
// window. The kind is kept and shown again by the periodic re-application.
void MouseCursor::UseSystemDrawnCursor(int32_t windowsMode)
{
    if (gptWorld && gptWorld->IsFullscreen())
        PlatformCapturePointer(true);
    NotifyCamera();
    const int32_t kind = mKind;
    // Runs under the old mode's flags, so a system pointer is hidden before the switch. Unless the
    // kind was already 0, it also stamps mKindChangeTime, which starts the period in which Draw
    // applies the cursor from the new set.
    SetKind(0, 0, 1);
    mEngineDrawn = 0;
    mWindowsMode = windowsMode;
    if (EngineSettings* settings = Settings()) {
        settings->capturedCursor = windowsMode ? 0 : 1;
        settings->engineCursor = 0;
    }
    // Written directly instead of through SetKind, leaving the new picture to Draw's
    // re-application.
    mKind = kind;
    if (mInside)
        ShowMouseCursor(1);
}

void MouseCursor::UseWindowsCursor()
{
    if (!mWindowsMode)
        UseSystemDrawnCursor(1);
}

void MouseCursor::UseCapturedCursor()
{
    if (mEngineDrawn || mWindowsMode)
        UseSystemDrawnCursor(0);
}

void MouseCursor::LeaveWindowsMode()
{
    EngineSettings* settings = Settings();
    if (settings && settings->engineCursor)
        UseSoftwareCursor();
    else
        UseCapturedCursor();
}

void MouseCursor::PushMode()
{
    // Just the outermost call saves; inner pairs merely count, so they cannot overwrite the mode
    // to return to.
    if (mModeNesting++ == 0) {
        mSavedEngineDrawn = mEngineDrawn;
        mSavedWindowsMode = mWindowsMode;
        if (EngineSettings* settings = Settings()) {
            mSavedSettingsCaptured = settings->capturedCursor;
            mSavedSettingsEngine = settings->engineCursor;
        }
    }
}

void MouseCursor::PopMode()
{
    if (mModeNesting <= 0 || --mModeNesting > 0)
        return;
    if (mSavedEngineDrawn)
        UseSoftwareCursor();
    else if (mSavedWindowsMode)
        UseWindowsCursor();
    else
        UseCapturedCursor();
    // The Use functions above write the settings themselves, so the saved values have to go back
    // last.
    if (EngineSettings* settings = Settings()) {
        settings->capturedCursor = mSavedSettingsCaptured;
        settings->engineCursor = mSavedSettingsEngine;
    }
}

void MouseCursor::Refresh()
{
    mKindChangeTime = GetTickMs();
}

// Acts on the change between inside and outside, not on the state. With an engine-drawn cursor,
// leaving shows the system pointer and entering hides it. Otherwise the system cursor is applied
// again at once if the show counter is positive; if not, the re-application period restarts.
void MouseCursor::UpdateInside()
{
    const int32_t inside = IsCursorInClient() ? 1 : 0;
    if (inside != mInside) {
        if (mEngineDrawn) {
            ShowMouseCursor(inside ? 0 : 1);
        } else if (GetMouseCursorShowCounter() > 0) {
            SetKind(mKind, 1, 1);
        } else {
            mKindChangeTime = GetTickMs();
        }
    }
    mInside = inside;
}

void MouseCursor::Draw()
{
    // An engine-drawn cursor waits with this until the messages are pumped and the mouse is polled
    // further down.
    if (!mEngineDrawn)
        UpdateInside();
    const int32_t now = GetTickMs();
    if (now - mKindChangeTime < kReapplyPeriodMs && now - mReapplyTime >= kReapplyIntervalMs) {
        mReapplyTime = now;
        if (!mEngineDrawn) {
            if (GetMouseCursorShowCounter() > 0)
                SetKind(mKind, 1, 1);
            else
                mKindChangeTime = now;
        }
    }
    // Paired with RestoreDrawDepth, which the early return below must call as well.
    SaveDrawDepth();
    ResetDrawDepthCursor();

    float x = 0, y = 0;
    bool frameDrawn = false;
    float frameWidth = 0.0f, frameHeight = 0.0f;
    if (mEngineDrawn && mKind > 0) {
        // The frames come from the image bag; without it nothing is drawn this frame.
        if (!mBag) {
            RestoreDrawDepth();
            return;
        }
        // Pending pointer events are handled right before the position is read, so the frame is
        // drawn at the newest position.
        PumpMessages();
        MouseDevice* mouse = gptWorld ? gptWorld->GetMouseDevice() : nullptr;
        if (mouse) {
            mouse->Poll();
            mouse->GetPosition(x, y);
        }
        UpdateInside();
        if (const ImageFrame* frame = mBag->GetFrame(FrameAt(mKind, now))) {
            FrameDrawRequest request;
            request.x = x;
            request.y = y;
            frame->Draw(request);
            frameDrawn = true;
            frameWidth = frame->GetWidth();
            frameHeight = frame->GetHeight();
        }
    } else if (MouseDevice* mouse = gptWorld ? gptWorld->GetMouseDevice() : nullptr) {
        mouse->GetPosition(x, y);
    }

    Font* font = gptWorld ? gptWorld->GetFont(2) : nullptr;
    if (mTooltip && mTooltip[0] && font && gptWorld) {
        float left = 0, top = 0;
        PlaceTooltip(x, y, mKind, frameDrawn, frameWidth, frameHeight, gptWorld->GetDisplayWidth(),
                     gptWorld->GetDisplayHeight(), !gptWorld->IsFullscreen(), left, top);
        // The value is the tooltip's colour; -1 is white.
        font->DrawText(mTooltip, left, top, 0.2375f, 0.083333f, uint32_t(mTooltipValue), kAlignCentre, kAlignTop, 0,
                       1.0f);
    }
    RestoreDrawDepth();
}

// Works in screen fractions. For kind 1 at (0.5, 0.5) with a drawn frame of 0.04 by 0.05, x
// becomes 0.53625 and y 0.555, giving left 0.4175 and top 0.555.
void PlaceTooltip(float pointerX, float pointerY, int32_t kind, bool frameDrawn, float frameWidth,
                  float frameHeight, int32_t modeWidth, int32_t modeHeight, bool windowed, float& left, float& top)
{
    float x = pointerX;
    float y = pointerY;
    if (frameDrawn) {
        float e = 0.001875f;
        if (kind == 4 || kind == 5) {
            e = 0.02125f;
            y -= 0.00625f;
        }
        x += frameWidth - e;
        y += frameHeight;
    } else {
        // Without a drawn frame the offset is in pixels: at 800 x 600 it adds 0.0225 to x and 0.05
        // to y. A size of 0 or below counts as 1 to avoid dividing by zero.
        x += 18.0f / float(modeWidth > 0 ? modeWidth : 1);
        y += 30.0f / float(modeHeight > 0 ? modeHeight : 1);
        if (windowed)
            y += 0.0033333f;
    }
    x -= 0.001875f;
    y += 0.005f;
    // Half of the 0.2375 box width that Draw passes to DrawText, so the centred text lies around
    // x.
    left = x - 0.11875f;
    top = y;
}

void ApplyCursorVisibility(int32_t visible)
{
    MouseDevice* mouse = gptWorld ? gptWorld->GetMouseDevice() : nullptr;
    int32_t x = 100, y = 100;
    if (mouse) {
        // The position is read before Acquire or Unacquire, because either call can change which
        // source GetPosition answers from.
        float fx = 0, fy = 0;
        mouse->GetPosition(fx, fy);
        x = int32_t(fx * float(gptWorld->GetDisplayWidth()));
        y = int32_t(fy * float(gptWorld->GetDisplayHeight()));
    }
    PlatformShowPointer(visible != 0);
    if (!mouse)
        return;
    if (gptWorld->IsFullscreen() && !visible)
        mouse->Acquire();
    else
        mouse->Unacquire();
    if (gptWorld->IsFullscreen())
        PlatformWarpPointer(x, y);
}
