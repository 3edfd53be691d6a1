#pragma once
// The window layer: the main window and its event pump, display modes, full screen and focus,
// system cursors, the keyboard state and the relative (exclusive) mouse, in place of the Windows
// window, message and DirectInput calls. Implemented on SDL2 (its offscreen video driver runs
// headless); nothing above this folder includes SDL for these services.

#include <cstdint>

// ---- VideoSystem
// The window system's video service, started once and kept for the life of the process: taking
// it down would unload the graphics driver, and every display change would load it again.

// Starts the video and event services and loads the OpenGL library; true when they run.
bool PlatformStartVideo();
// True when the video service runs on a driver without a screen (SDL's offscreen driver).
bool PlatformIsHeadlessVideo();

// ---- DisplayModes
// The display modes of the primary display and its desktop mode.

// How a mode's pixels are laid out.
enum class PlatformPixelLayout : int32_t {
    Other,    // anything the program does not draw in
    Rgb24,    // 24 bits, no padding
    Xrgb8888, // 32 bits, 8 unused
    Argb8888, // 32 bits with alpha
    Rgb565,   // 16 bits
    Xrgb1555, // 16 bits, 1 unused
};

struct PlatformDisplayMode {
    int32_t width;
    int32_t height;
    int32_t refreshRate;        // Hz, 0 when the system does not say
    PlatformPixelLayout layout;
    uint32_t systemFormat;      // the window system's own format number (for messages)
};

// The modes in the system's order; a headless driver, which has no screen to list, offers the
// usual sizes 512 x 384 .. 1600 x 1200 in 32 and 16 bits. The video service must run.
int32_t PlatformCountDisplayModes();
bool PlatformGetDisplayMode(int32_t index, PlatformDisplayMode& mode);
bool PlatformGetDesktopMode(PlatformDisplayMode& mode);

// Tests replace the system's list and desktop (null modes puts the system back).
void PlatformOverrideDisplayModes(const PlatformDisplayMode* modes, int32_t count,
                                  const PlatformDisplayMode* desktop);

// ---- MainWindow
// The main window of the program on SDL2, with an OpenGL surface. Runs headless on SDL's
// offscreen driver. Only one main window exists at a time; it is made hidden and shown by the
// first presented frame.

struct PlatformWindowDesc {
    const char* title;
    int32_t x, y;          // windowed: the client area's position on the screen
    int32_t width, height; // the client area, the display mode's size
    int32_t refreshRate;   // full screen: the mode's refresh rate, 0 for any
    bool fullscreen;       // full screen in the mode of that size, without decorations
};

// Opens the main window (one at a time) with its GPU context's surface; false when refused.
bool PlatformWindowOpen(const PlatformWindowDesc& desc);
// Closes it (the GPU context goes first).
void PlatformWindowClose();
bool PlatformWindowIsOpen();
// True while the main window has the keyboard focus (is the foreground window); a headless
// window counts as in front.
bool PlatformWindowHasFocus();
// Gives the main window the keyboard focus.
void PlatformWindowTakeFocus();
void PlatformWindowShow();
// The window's icon from 32-bit ARGB words, rows from the top.
void PlatformWindowSetIcon(const uint32_t* argb, int32_t width, int32_t height);
// The client area's position on the screen.
void PlatformWindowGetPosition(int32_t& x, int32_t& y);
// The decoration's left and top sizes of a window (0 when the system does not say).
void PlatformWindowGetBorders(int32_t& left, int32_t& top);
// The window system's window, for the graphics layer.
void* PlatformWindowHandle();

// ---- WindowEvents
// The event pump of the main window: the window system's events as the program's platform events,
// with keys as Windows virtual-key codes and PC scan codes (the codes the key bindings store).

enum class PlatformEventKind : int32_t {
    None,
    Quit,         // the window was closed, or the process was asked to end
    FocusGained,
    FocusLost,
    Moved,        // x, y: the client area's new position on the screen
    Maximize,     // the user asked to maximize the window
    KeyDown,
    KeyUp,
    PointerMoved, // x, y: client pixels
    ButtonDown,   // button, x, y
    ButtonUp,
    Wheel,        // wheelDelta, x, y
};

enum : int32_t { kPlatformButtonLeft = 1, kPlatformButtonMiddle = 2, kPlatformButtonRight = 3 };

// Buttons and modifiers held, as pointer messages carry them.
enum : uint32_t {
    kPlatformHeldLeft = 0x1,
    kPlatformHeldRight = 0x2,
    kPlatformHeldShift = 0x4,
    kPlatformHeldCtrl = 0x8,
    kPlatformHeldMiddle = 0x10,
};

// One notch of the wheel.
constexpr int32_t kPlatformWheelNotch = 120;

struct PlatformEvent {
    PlatformEventKind kind = PlatformEventKind::None;
    int32_t x = 0;
    int32_t y = 0;
    int32_t button = 0;
    int32_t wheelDelta = 0;   // kPlatformWheelNotch per notch, positive away from the user
    uint32_t held = 0;        // kPlatformHeld* flags at the time of a pointer event
    int32_t virtualKey = 0;   // Windows virtual-key code, 0..255
    int32_t scanCode = 0;     // PC scan code of set 1
    bool extendedKey = false; // the scan code has the extended prefix
    bool systemKey = false;   // Alt is held, or F10: a key of the window system
    int32_t character = 0;    // the character the key gives with the modifiers held, 0 when none
};

// Takes the next pending event of the window system; false when there is none.
bool PlatformPollEvent(PlatformEvent& event);
// As PlatformPollEvent, waiting up to `timeoutMs` for one to come; false when none came.
bool PlatformWaitEvent(PlatformEvent& event, int32_t timeoutMs);

// ---- KeyboardState
// The keyboard beyond its events: modifiers held and the Scroll Lock toggle.

// A Ctrl key is held; the Scroll Lock toggle is on.
bool PlatformIsCtrlDown();
bool PlatformGetScrollLock();
// Sets the toggle the program sees. The keyboard's light itself is not reachable through the
// window system on every host; the toggle follows the program's wish.
void PlatformSetScrollLock(bool on);
// Queues a synthetic press and release of Scroll Lock, as a key driver would send them.
void PlatformPushScrollLockKeys();
// The virtual key of the key that types the character on the current keyboard layout (the US
// layout while the window system is not started); 0 when no key types it.
int32_t PlatformVirtualKeyOfCharacter(int32_t character);

// ---- PointerInput
// The pointer beyond its events: capture, the relative (exclusive) pointer that stands in for a
// directly polled mouse, moving the pointer, and where it is.

// Buttons of the relative pointer.
enum : uint32_t { kPointerLeft = 0x1, kPointerMiddle = 0x2, kPointerRight = 0x4 };

// Relative mode: the pointer is hidden and held in the window, and motion is counted rather than
// positioned. Switching it on or off starts the counts afresh. The counts are kept from the
// events whether or not the window system itself offers the mode (a headless driver does not).
void PlatformSetRelativePointer(bool on);
bool PlatformIsRelativePointer();
// The motion (pixels), wheel (kPlatformWheelNotch per notch) and buttons since the last call.
void PlatformTakeRelativePointer(int32_t& dx, int32_t& dy, int32_t& dz, uint32_t& buttons);

// Keeps pointer events coming while the pointer is outside the window (a button held).
void PlatformCapturePointer(bool on);
// Puts the pointer at a client position of the main window.
void PlatformWarpPointer(int32_t x, int32_t y);
// The pointer's position in client pixels of the main window (it may lie outside); false
// without a window.
bool PlatformGetPointerPosition(int32_t& x, int32_t& y);

// The buttons held (kPointer* bits), as the event pump has seen them.
uint32_t PlatformHeldPointerButtons();

// Fed by the event pump.
void PlatformNotePointerMotion(int32_t x, int32_t y, int32_t dx, int32_t dy);
void PlatformNotePointerWheel(int32_t delta);
void PlatformNotePointerButton(int32_t button, bool down);
// Forgets the pointer state of a window (counts, buttons held, relative mode, capture): a new
// window starts afresh.
void PlatformResetPointer();

// ---- SystemCursor
// Pointer pictures drawn by the window system, and whether the pointer is shown.

struct PlatformCursor;

// A pointer picture from 32-bit ARGB words (rows from the top) with its hot spot; null when the
// window system cannot make it (a headless driver has no pointer).
PlatformCursor* PlatformCreateCursor(const uint32_t* argb, int32_t width, int32_t height, int32_t hotX, int32_t hotY);
// The system's standard arrow.
PlatformCursor* PlatformCreateArrowCursor();
void PlatformSetCursor(PlatformCursor* cursor);
void PlatformFreeCursor(PlatformCursor* cursor);
void PlatformShowPointer(bool visible);

// ---- SyntheticEvents
// Events queued as the window system would send them, so that tests drive the program through its
// own event pump. Positions are client pixels; keys are virtual-key codes.

enum : uint32_t {
    kPlatformModLeftShift = 0x1,
    kPlatformModRightShift = 0x2,
    kPlatformModCtrl = 0x4,
    kPlatformModAlt = 0x8,
};

// A key press or release with the modifiers (kPlatformMod*) held.
void PlatformQueueKey(bool down, int32_t virtualKey, uint32_t modifiers);
// The pointer moved to (x, y), by (dx, dy).
void PlatformQueuePointerMotion(int32_t x, int32_t y, int32_t dx, int32_t dy);
// A press or release of a button (kPlatformButton*) at (x, y).
void PlatformQueueButton(bool down, int32_t button, int32_t x, int32_t y);
// Wheel notches, positive away from the user.
void PlatformQueueWheel(int32_t notches);
// The window was closed (Quit), lost the focus (FocusLost) or is to be maximized (Maximize).
void PlatformQueueWindowEvent(PlatformEventKind kind);
