#pragma once
// The mouse cursor: one of 23 kinds, shown in one of three modes: drawn by the engine from the
// image bag "MouseCursor.imb" (with the exclusive mouse), a system cursor captured by the window
// ("data\cursors\ms_co_%02d.cur"), or a plain system cursor ("data\cursors\ms_bw_%02d.cur");
// with a nested busy cursor and a tooltip drawn next to the pointer.

#include <cstdint>

class ImageBag;
struct PlatformCursor;

struct CursorKindRow {
    const char* imageBag;
    int32_t firstFrame;
    int32_t frameCount;
    int32_t framesPerSecond;
    int32_t cursorFile; // number of the cursor files
};

class MouseCursor {
public:
    static constexpr int32_t kKindCount = 23;
    static constexpr int32_t kBusyKind = 6;
    static constexpr int32_t kCursorSetColour = 0;        // the captured mode's files
    static constexpr int32_t kCursorSetBlackAndWhite = 1; // the plain system mode's files
    // Where a system cursor of the table came from.
    enum CursorSource : int32_t { kNotLoaded = 0, kFromFile = 1, kStandardArrow = 2 };

    static const CursorKindRow& Kind(int32_t kind);
    // The frame of the kind's image bag shown at that tick.
    static int32_t FrameAt(int32_t kind, int32_t tickMs);

    MouseCursor();
    ~MouseCursor();
    MouseCursor(const MouseCursor&) = delete;
    MouseCursor& operator=(const MouseCursor&) = delete;

    // Shows kind 0..22 (below 0 counts as 0). Without `force` the current kind is not set again,
    // and while the busy cursor shows the kind waits for its end unless `busyOverride` is set.
    void SetKind(int32_t kind, int32_t force, int32_t busyOverride);
    int32_t GetKind() const { return mKind; }
    int32_t GetKindUnderBusy() const { return mKindUnderBusy; }
    // The busy cursor (kind 6), nested.
    void PushBusy();
    void PopBusy();
    int32_t GetBusyDepth() const { return mBusyNesting; }

    // Replaces the tooltip by a copy of the text (null: none) and stores the value.
    void SetTooltip(const char* text, int32_t value);
    const char* GetTooltip() const { return mTooltip; }
    // The value stored with the tooltip: its colour.
    int32_t GetTooltipValue() const { return mTooltipValue; }

    void UseSoftwareCursor();
    void UseWindowsCursor();
    void UseCapturedCursor();
    // From the plain system mode back to the one the settings name.
    void LeaveWindowsMode();
    // Saves and restores the mode around a dialog that needs the system cursor.
    void PushMode();
    void PopMode();
    int32_t IsSoftware() const { return mEngineDrawn; }
    int32_t IsWindowsMode() const { return mWindowsMode; }
    int32_t IsCaptureMode() const { return !mEngineDrawn && !mWindowsMode; }

    // Restarts the period in which the system cursor is applied again (after a new display).
    void Refresh();
    void UpdateInside();
    int32_t IsInside() const { return mInside; }
    // Once per frame.
    void Draw();

    CursorSource GetCursorSource(int32_t set, int32_t kind) const;

private:
    void UseSystemDrawnCursor(int32_t windowsMode);
    void ApplySystemCursor(int32_t kind);
    void NotifyCamera();

    ImageBag* mBag;
    int32_t mKind;
    int32_t mInside;
    int32_t mBusyNesting;
    int32_t mKindUnderBusy;
    int32_t mWindowsMode;
    int32_t mEngineDrawn;
    char* mTooltip;
    int32_t mTooltipValue;
    int32_t mKindChangeTime;
    int32_t mReapplyTime;
    // Mode stack.
    int32_t mModeNesting;
    int32_t mSavedEngineDrawn;
    int32_t mSavedWindowsMode;
    int32_t mSavedSettingsCaptured;
    int32_t mSavedSettingsEngine;
    // System cursors by set and kind, loaded on first use.
    PlatformCursor* mCursors[2][kKindCount];
    CursorSource mCursorSources[2][kKindCount];
};

extern MouseCursor* gptMouseCursor;

// The system pointer follows the cursor's visibility: shown or hidden, and in full screen the
// mouse held exclusively while hidden (the slot of ShowMouseCursor).
void ApplyCursorVisibility(int32_t visible);

// Where the tooltip's box goes: from the pointer (x, y), past the cursor frame drawn there (its
// size as fractions of the screen) or past the system pointer when no frame was drawn.
void PlaceTooltip(float pointerX, float pointerY, int32_t kind, bool frameDrawn, float frameWidth,
                  float frameHeight, int32_t modeWidth, int32_t modeHeight, bool windowed, float& left, float& top);
