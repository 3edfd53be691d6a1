// The game camera's controls: the per-frame update that turns the mouse, the wheel and the camera
// keys into velocities or direct moves, the integration of the velocities, the grab-pan that keeps
// the ground under the pointer, rotation around a ground point, the zoom ladder and quarter turns.
#include "World/GameCamera.h"

#include "Engine/Core/MapUnits.h"
#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MainWindowProc.h"
#include "Engine/Shell/MouseDevice.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/UIEvent.h"
#include "Engine/UI/WindowManager.h"
#include "World/GameCameraConstants.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns the pointer, the wheel and the camera keys into camera movement once a frame. The frame
// update runs the keyboard step first: keys that turn or pan move the view at once, while key zoom
// is added to the wheel motion. The mouse step of the current mode then adds to the velocities or
// drags the map directly, and the integration applies those velocities and damps them. Gestures
// are recognised by comparing with the state left by the previous frame, so the pointer position
// and the gesture flags must be stored on every path that gets past the readiness check.
CameraFrameClock gCameraFrameClock;
int32_t gbCameraInputSuppressed = 0;

using namespace GameCameraConstants;

int32_t CameraKeyForward() { return 0; }
int32_t CameraKeyBackward() { return 0; }
int32_t CameraKeyLeft() { return 0; }
int32_t CameraKeyRight() { return 0; }
int32_t CameraKeyZoomIn() { return 0; }
int32_t CameraKeyZoomOut() { return 0; }
int32_t CameraKeyRotateLeft() { return 0; }
int32_t CameraKeyRotateRight() { return 0; }

namespace {

// The camera speed sliders index this table: 0.1, 0.2 .. 2.0.
constexpr int32_t kSpeedSteps = 20;

// An option outside 0..19 is clamped before use: 9 gives 1.0, 25 gives 2.0 and a negative value
// 0.1. The result is never 0, so the lowest slider setting still moves the camera.
float SpeedOf(int32_t option)
{
    const int32_t index = std::clamp(ReadGameOption(option), 0, kSpeedSteps - 1);
    return 0.1f * float(index + 1);
}

constexpr int32_t kWheelLockMs = 700;
constexpr int32_t kKeyStepMs = 8;
constexpr int32_t kMaxStepMs = 200;
constexpr float kPointerScale = 1024.0f;
constexpr float kMaxPointerMotion = 95.0f;
constexpr float kStepMs = 2.0f;
constexpr float kTinyVelocity = 0.001f;

// Virtual keys of the modifiers.
constexpr int32_t kKeyShift = 16;
constexpr int32_t kKeyCtrl = 17;
constexpr int32_t kKeyAlt = 18;

// LoadKeyBindings indexes this array by action, so the order must match the CameraAction enum;
// swapping two entries would swap their keys.
constexpr int32_t (*kActionHandlers[])() = {CameraKeyForward, CameraKeyBackward,  CameraKeyLeft,
                                            CameraKeyRight,   CameraKeyZoomIn,    CameraKeyZoomOut,
                                            CameraKeyRotateLeft, CameraKeyRotateRight};

// The zoom ladder's distances.
constexpr float kLadder[7] = {38.0f, 570.0f, 1277.0f, 2860.0f, 6406.0f, 14350.0f, 32145.0f};

uint32_t InputFlags()
{
    return gptInputManager ? gptInputManager->GetFlags() : 0u;
}

// Without an input manager the pointer reads as 0.5, 0.5, so differences between two readings stay
// zero and nothing is dragged.
void InputPointer(float& x, float& y)
{
    x = gptInputManager ? gptInputManager->GetPointerX() : 0.5f;
    y = gptInputManager ? gptInputManager->GetPointerY() : 0.5f;
}

float ZeroIfTiny(float v)
{
    return std::fabs(v) < kTinyVelocity ? 0.0f : v;
}

} // namespace

// ---- Key bindings

void GameCamera::LoadKeyBindings()
{
    for (int32_t action = 0; action < kActionCount; ++action) {
        int32_t key = 0, flags = 0;
        KeyBinding& binding = mKeys[action];
        // Cleared before the lookup, so an action whose hotkey was removed ends with key 0, which
        // IsActionDown reports as not pressed, instead of keeping its former key.
        binding = {0, 0};
        if (!GetGameHost().FindHotkeyByCallback(kActionHandlers[action], key, flags))
            continue;
        binding.key = key;
        // A binding keeps one modifier only. With several flags set, Shift wins over Alt and Alt
        // over Ctrl, and left and right Shift count as the same key.
        if (flags & (kFlagLeftShift | kFlagRightShift))
            binding.modifierKey = kKeyShift;
        else if (flags & kFlagAlt)
            binding.modifierKey = kKeyAlt;
        else if (flags & kFlagCtrl)
            binding.modifierKey = kKeyCtrl;
    }
}

bool GameCamera::IsActionDown(CameraAction action) const
{
    const KeyBinding& binding = mKeys[action];
    if (!gptWorld || binding.key <= 0 || binding.key >= 255)
        return false;
    // Only a required modifier is tested; extra ones are not excluded. A binding without a
    // modifier therefore also fires while Shift, Ctrl or Alt is held.
    return gptWorld->IsKeyDown(binding.key) && (binding.modifierKey == 0 || gptWorld->IsKeyDown(binding.modifierKey));
}

// ---- Gestures

bool GameCamera::IsCameraGrabbing() const
{
    // A forced update counts as a grab whatever the buttons are. mForced is set at the start of
    // Update and cleared at its end, so the answer can differ outside an update.
    if (mForced)
        return true;
    const uint32_t flags = InputFlags();
    const bool left = (flags & kFlagLeftButton) && !GetGameHost().IsTrackLayDragging();
    const bool right = flags & kFlagRightButton;
    const bool middle = flags & kFlagMiddleButton;
    const bool shift = flags & (kFlagLeftShift | kFlagRightShift);
    // With option value 0 the right button pans and the middle one rotates; with other values the
    // two swap roles. Right with Shift and left with right pan under either setting. The left
    // button does not count while a track is being dragged out.
    const bool panButton = ReadGameOption(GameOption::kMouseButtons) == 0 ? right : middle;
    return (right && shift) || panButton || (left && right);
}

bool GameCamera::IsCameraRotating() const
{
    const uint32_t flags = InputFlags();
    const bool left = (flags & kFlagLeftButton) && !GetGameHost().IsTrackLayDragging();
    const bool right = flags & kFlagRightButton;
    const bool middle = flags & kFlagMiddleButton;
    // Right with Shift is a pan in IsCameraGrabbing, so it is ruled out here first. Otherwise the
    // same buttons would also rotate when the right button is the rotate button.
    if (right && (flags & (kFlagLeftShift | kFlagRightShift)))
        return false;
    if (ReadGameOption(GameOption::kMouseButtons) != 0)
        return right && !left;
    return middle;
}

// ---- The frame step

void GameCamera::Update(int32_t forced)
{
    // Returns before the frame clock is touched. The first update after such a pause sees a long
    // gap, which the clamp to kMaxStepMs limits to 200 ms.
    if (!GetGameHost().IsInGameScreen() || !gptGameSession || !gptGameSession->IsReady())
        return;
    CameraFrameClock& clock = gCameraFrameClock;
    mForced = forced;
    float zoomKey = 0.0f;
    KeyboardStep(zoomKey);

    MouseDevice* mouse = gptWorld ? gptWorld->GetMouseDevice() : nullptr;
    float x = 0.5f, y = 0.5f, wheel = 0.0f;
    if (mouse) {
        mouse->Poll();
        mouse->GetPositionAndWheel(x, y, &wheel);
    } else {
        InputPointer(x, y);
        wheel = gptInputManager ? gptInputManager->GetWheelTotal() : 0.0f;
    }

    const int32_t now = GetTickMs();
    // For 700 ms after the stamped input time the wheel reference is moved along with the wheel,
    // so the difference below is zero and those turns are dropped, not saved up. The unsigned
    // subtraction keeps the elapsed time right when the tick counter wraps.
    if (int32_t(uint32_t(now) - uint32_t(mLastInputTime)) < kWheelLockMs)
        mPointer.wheel = wheel;

    float mx = 0.0f, my = 0.0f, z = 0.0f;
    bool firstFrame = false;
    if (mPointer.seen) {
        mx = (x - mPointer.x) * kPointerScale;
        my = (y - mPointer.y) * kPointerScale;
        float mz = (wheel - mPointer.wheel) * kPointerScale;
        if (!(gptWorld && gptWorld->Settings().invertZoom))
            mz = -mz;
        // Stepped zoom turns the motion into whole ladder steps, one for each 230 units but at
        // least one: a motion of 500 gives 2.17, so 2 steps, and a motion of 40 still gives 1. mz
        // is then cleared so that the same turn does not also feed the zoom velocity.
        if (ReadGameOption(GameOption::kSteppedWheelZoom) && std::fabs(mz) > 0.1f) {
            const int32_t steps = std::max(1, Ground::TruncateToInt(std::fabs(mz) * 0.004347826086956522f));
            ZoomStep(mz > 0.0f ? steps : -steps);
            mz = 0.0f;
        }
        z = mz + zoomKey;
    } else {
        // The first frame after a reset moves nothing, and a drag in it starts where the pointer is.
        mPointer.seen = 1;
        firstFrame = true;
        InputPointer(mLastPointerX, mLastPointerY);
    }
    if (gbCameraInputSuppressed)
        mx = my = z = 0.0f;

    const bool grabbing = IsCameraGrabbing();
    const bool rotating = IsCameraRotating();
    if (grabbing && (mx != 0.0f || my != 0.0f || z != 0.0f) && gptGameSession)
        gptGameSession->FollowObject(0, nullptr);

    // The anchor is taken only on the frame the grab begins and then stays for the whole drag. The
    // old one is wiped first, so valid remains 0 when no terrain is hit and the drift correction
    // in DragPan is left out.
    if (grabbing && !mWasGrabbing) {
        std::memset(&mGrab, 0, sizeof mGrab);
        InputPointer(mGrab.pointerX, mGrab.pointerY);
        float cellX, cellZ;
        if (PickTerrainPoint(cellX, cellZ) && gptGameMap) {
            mGrab.cellX = cellX;
            mGrab.cellZ = cellZ;
            mGrab.groundHeight = gptGameMap->GetHeightAtCell(cellX, cellZ);
            // Negative while the eye is above the grabbed ground. DragPan adds the current eye
            // height back, so its plane keeps the distance below the eye that it had at the grab,
            // even when the eye rises or sinks during the drag.
            mGrab.heightOffset = mGrab.groundHeight - mEye[1];
            mGrab.valid = 1;
        }
    }
    // A gesture often ends with the pointer near the screen edge, so the host is told when either
    // kind has just been released.
    if ((mWasGrabbing && !grabbing) || (mWasRotating && !rotating))
        GetGameHost().SuppressEdgeHover();

    mWasGrabbing = grabbing ? 1 : 0;
    mWasRotating = rotating ? 1 : 0;
    mPointer.x = x;
    mPointer.y = y;
    mPointer.wheel = wheel;
    // Limits a jump of the pointer between two frames: a move of 0.1 becomes 102.4 and is cut to
    // 95. The grab-pan reads pointer positions instead of mx and my, so this does not shorten it.
    mx = std::clamp(mx, -kMaxPointerMotion, kMaxPointerMotion);
    my = std::clamp(my, -kMaxPointerMotion, kMaxPointerMotion);

    const int32_t dt = std::clamp(int32_t(uint32_t(now) - uint32_t(clock.lastFrame)), 0, kMaxStepMs);
    clock.lastFrame = now;
    // Each frame counts for only 2 percent of the average, so one slow frame barely shows: with an
    // average of 20 ms, a frame of 70 ms gives 1.4 + 19.6 = 21 ms.
    clock.smoothedFrameMs = 0.02f * float(dt) + 0.98f * clock.smoothedFrameMs;
    clock.accumulatorMs = std::max(clock.accumulatorMs + clock.smoothedFrameMs, kStepMs);

    const uint32_t buttons = InputFlags() & (kFlagLeftButton | kFlagRightButton | kFlagMiddleButton);
    const bool moving = mx != 0.0f || my != 0.0f || z != 0.0f;
    const bool still = mYawVelocity == 0.0f && mPitchVelocity == 0.0f && mZoomVelocity == 0.0f &&
                       mPanVelocityX == 0.0f && mPanVelocityZ == 0.0f;
    // Nothing to do: no button or zoom with motion, no velocity left, no object followed, not
    // forced and not the first frame. Pointer motion alone does not count. The accumulator is
    // emptied so that idle time is not integrated later.
    if (!((buttons != 0 || z != 0.0f) && moving) && still && !firstFrame && !mFollowed && !forced) {
        if (!rotating)
            std::memset(&mDrag, 0, sizeof mDrag);
        clock.accumulatorMs = 0.0f;
    } else {
        const int32_t mode = GetMode();
        const bool fixed = IsFixedCameraMode(mode);
        if (fixed)
            FixedMouseStep(mx, my, z, rotating, grabbing);
        else
            FreeMouseStep(mx, my, z, rotating, grabbing);
        // Mode 4 runs in steps of 2 ms: from 21 ms it takes ten steps and carries 1 ms into the
        // next frame. The flag for the last step is set when no further step will follow, because
        // the costly limits and the view check are done only there.
        while (clock.accumulatorMs > kStepMs) {
            clock.accumulatorMs -= kStepMs;
            if (mode == 4) {
                IntegrateFree(0.1f, clock.accumulatorMs <= kStepMs);
                continue;
            }
            // One step a frame, whatever the frame time; the grab-pan moves the view directly.
            mPanVelocityX = mPanVelocityZ = 0.0f;
            clock.accumulatorMs = 0.0f;
            if (fixed)
                IntegrateFixed(1.0f, true);
            else
                IntegrateFree(1.0f, true);
        }
        mYawVelocity = ZeroIfTiny(mYawVelocity);
        mPitchVelocity = ZeroIfTiny(mPitchVelocity);
        mZoomVelocity = ZeroIfTiny(mZoomVelocity);
        mPanVelocityX = ZeroIfTiny(mPanVelocityX);
        mPanVelocityZ = ZeroIfTiny(mPanVelocityZ);
    }

    // Read after the mouse step, as the grab-pan uses the earlier value as its starting point;
    // reading it sooner would make each drag zero long.
    InputPointer(mLastPointerX, mLastPointerY);
    mRotateSeen = IsCameraRotating() ? 1 : 0;
    mForced = 0;
    UpdateShake();
}

void GameCamera::KeyboardStep(float& zoomKey)
{
    CameraFrameClock& clock = gCameraFrameClock;
    if (gptWindowManager && !gptWindowManager->IsKeyboardFree())
        return;
    const int32_t now = GetTickMs();
    // Runs at most once in 8 ms, and the clock is not advanced on a skipped call, so the time
    // keeps adding up. A long gap, such as a window holding the keyboard, is cut to 200 ms below
    // so that the camera does not leap.
    const int32_t since = int32_t(uint32_t(now) - uint32_t(clock.lastKeyStep));
    if (since < kKeyStepMs)
        return;
    const float dt = float(std::min(since, kMaxStepMs));
    clock.lastKeyStep = now;

    const float k = SpeedOf(GameOption::kKeySpeed);
    // The speed slider applies to panning only. Rotation and zoom below replace these values by 1
    // or -1, and of two opposite keys the first one tested wins.
    float s = IsActionDown(kLeft) ? -k : (IsActionDown(kRight) ? k : 0.0f);
    float f = IsActionDown(kForward) ? -k : (IsActionDown(kBackward) ? k : 0.0f);
    bool rotate = false, zoom = false;
    if (IsActionDown(kRotateLeft)) {
        s = -1.0f;
        rotate = true;
    } else if (IsActionDown(kRotateRight)) {
        s = 1.0f;
        rotate = true;
    }
    if (IsActionDown(kZoomIn)) {
        f = -1.0f;
        zoom = true;
    } else if (IsActionDown(kZoomOut)) {
        f = 1.0f;
        zoom = true;
    }
    if (s == 0.0f && f == 0.0f)
        return;
    if (rotate) {
        // A full turn takes three seconds: a step of 8 ms turns by about 0.017 radians, or 0.96
        // degrees. Returning here means that rotation takes precedence over zoom and pan keys held
        // at the same time.
        RotateBy(s * dt * kTwoPi * 0.001f / 3.0f);
        return;
    }
    if (zoom) {
        // In wheel units, negative for zooming in; 8 ms gives 9.6. The value goes back to Update
        // and moves the camera through the zoom velocity, so it keeps the smooth run-out of the
        // wheel.
        zoomKey = f * 1200.0f * dt / 1000.0f;
        // Zooming in below the near limit moves the camera forward instead.
        if (!(zoomKey < 0.0f && mDistance <= 42.5f && !mFollowed))
            return;
        zoomKey = 0.0f;
        f = -1.0f;
    }
    if (gptGameSession)
        gptGameSession->FollowObject(0, nullptr);
    if (IsMainWindowForeground())
        PanBy(s * dt / 2000.0f, f * dt / 2000.0f);
}

// ---- Mouse steps

void GameCamera::FixedMouseStep(float mx, float my, float z, bool rotating, bool grabbing)
{
    if (rotating) {
        if (!mRotateSeen)
            BeginPivot();
        const bool invert = gptWorld && gptWorld->Settings().invertZoom;
        AccumulateRotateDrag(mx, invert ? my : -my);
    } else {
        // Leaving early keeps the pivot and the yaw velocity, so a released rotation runs out
        // around the same point. A grab or a zoom gets past this test and ends the rotation at
        // once.
        if (!grabbing && std::fabs(z) <= 0.001f)
            return;
        mPivot.active = 0;
        mYawVelocity = 0.0f;
        std::memset(&mDrag, 0, sizeof mDrag);
        mRotationOn = mZoomOn = 0;
    }
    mRotateSeen = rotating ? 1 : 0;
    if (grabbing)
        DragPanToPointer();
    if (z != 0.0f)
        mZoomVelocity += SpeedOf(GameOption::kZoomSpeed) * z;
}

void GameCamera::AccumulateRotateDrag(float dx, float dy)
{
    // The first step of a drag chooses the axes: 30 across and 5 down turns without zooming, since
    // 3 * 5 < 30. If the next step is 0 and 10, the sums are 30 and 15; 30 < 45 frees the zoom,
    // whose sum restarts at 10. An axis once free stays free until the drag state is cleared.
    if (!mDrag.started) {
        mDrag.sumX = mDrag.sumY = 0.0f;
        const float ax = std::fabs(dx), ay = std::fabs(dy);
        if (3.0f * ay < ax) {
            mRotationOn = 1;
            mZoomOn = 0;
        } else if (ay > 3.0f * ax) {
            mRotationOn = 0;
            mZoomOn = 1;
        } else {
            mRotationOn = ax > 10.0f;
            mZoomOn = ay > 10.0f;
        }
    }
    mDrag.sumX += dx;
    mDrag.sumY += dy;
    // A locked axis is freed once the drag's sums lean toward it; it counts from this step.
    if (!mRotationOn && std::fabs(mDrag.sumY) < 3.0f * std::fabs(mDrag.sumX)) {
        mRotationOn = 1;
        mDrag.sumX = dx;
    }
    if (!mZoomOn && std::fabs(mDrag.sumX) < 3.0f * std::fabs(mDrag.sumY)) {
        mZoomOn = 1;
        mDrag.sumY = dy;
    }
    if (mRotationOn)
        mYawVelocity += dx * 0.00125f;
    if (mZoomOn)
        mZoomVelocity -= dy * SpeedOf(GameOption::kZoomSpeed) * 2.45f;
    mDrag.started = 1;
}

void GameCamera::FreeMouseStep(float mx, float my, float z, bool rotating, bool grabbing)
{
    if (!rotating && !grabbing && std::fabs(z) <= 0.001f)
        return;
    const bool tuned = GetMode() == 4;
    // Scales mode 4 panning and zooming with the eye's height over the ground at the target, so a
    // high view moves faster: 1000 units up gives 1.05. The 0.05 keeps some movement when the
    // height is near zero.
    const float l = std::fabs(mEye[1] - GroundAt(mTarget[0], mTarget[2])) * 0.001f + 0.05f;
    if (rotating) {
        if (tuned) {
            mYawVelocity += mx * 0.001f;
            mPitchVelocity += my * 0.0005f;
        } else {
            mYawVelocity += mx * 0.00125f;
            mPitchVelocity += my * 0.0013333333f;
        }
    } else if (grabbing) {
        if (tuned) {
            const float s = std::sin(mHeading), c = std::cos(mHeading);
            const float a = l * my, b = l * mx;
            mPanVelocityX += -s * a + c * b;
            mPanVelocityZ += -c * a - s * b;
        } else {
            DragPanToPointer();
        }
    }
    if (z != 0.0f) {
        const float speed = SpeedOf(GameOption::kZoomSpeed);
        mZoomVelocity += 2.0f * (tuned ? 0.1f * l * z * speed : 0.5f * z * speed);
    }
}

// ---- Integration

namespace {

// How fast the distance follows the zoom velocity at a distance.
float ZoomGain(float distance, bool following)
{
    const float e = std::max(distance, GameCamera::kMinDistance);
    return std::sqrt(std::max((following ? e - 36.0f : e - 33.75f) * 0.004f, 0.0f)) * 0.4f + 0.01f;
}

} // namespace

// Each factor is the share of a velocity lost per unit of c. In the modes stepped once a frame,
// 0.3 leaves 70 percent of the yaw for the next frame; in mode 4, 0.1 with c = 0.1 leaves 99
// percent after each 2 ms step.
void GameCamera::Damp(float c, float yaw, float pitch, float zoom, float pan)
{
    mYawVelocity *= 1.0f - yaw * c;
    mPitchVelocity *= 1.0f - pitch * c;
    mZoomVelocity *= 1.0f - zoom * c;
    mPanVelocityX *= 1.0f - pan * c;
    mPanVelocityZ *= 1.0f - pan * c;
}

void GameCamera::IntegrateFree(float c, bool last)
{
    const bool tuned = GetMode() == 4;
    float change;
    if (tuned) {
        change = c * mZoomVelocity;
    } else {
        float g = ZoomGain(mDistance, mFollowed != nullptr);
        // Slows the zoom near the ground: 0.3 of the gain below 500, rising evenly to the full
        // gain at 1500. A distance of 1000 gives 0.65. The two ends meet without a jump.
        if (mDistance < 500.0f)
            g *= 0.3f;
        else if (mDistance < 1500.0f)
            g *= (mDistance - 500.0f) * 0.001f * 0.7f + 0.3f;
        change = g * mZoomVelocity * c * 1.1f;
    }
    mDistance += change;
    mHeading += c * mYawVelocity;
    mPitch += c * mPitchVelocity;
    mDistance = std::clamp(mDistance, kMinDistance, kMaxFreeDistance);
    mPitch = std::clamp(mPitch, -1.1f, kMaxPitch);
    if (!ReadGameOption(GameOption::kAllowLookingUp))
        mPitch = std::max(mPitch, kMinPitch);
    SetTarget(mTarget[0] + c * mPanVelocityX, mTarget[1], mTarget[2] + c * mPanVelocityZ);
    if (last) {
        if (mFollowed) {
            float x, y, z;
            mFollowed->QueryPosition(x, y, z);
            SetTarget(x, y, z);
            ClampTargetToMap(true);
        } else {
            // The target is clamped before its height is taken, so the ground is sampled at the
            // place where the target ends up. The eye is computed after both, and only then can
            // its clearance be checked.
            ClampTargetToMap(true);
            SetTarget(mTarget[0], GroundAt(mTarget[0], mTarget[2]) + 8.0f, mTarget[2]);
        }
        ComputeEye();
        KeepAboveGround();
        CheckViewChange();
    }
    if (tuned)
        Damp(c, 0.1f, 0.1f, 0.16f, 0.11f);
    else
        Damp(c, 0.3f, 0.25f, 0.35f, 0.12f);
}

void GameCamera::IntegrateFixed(float c, bool last)
{
    const float yaw = mYawVelocity;
    const float h = mHeading, p = mPitch;
    // Leans the up vector sideways with the yaw velocity, which tilts the picture in a turn. The
    // factor 0.7 on the sideways parts brings them back toward upright over the following steps
    // when the yaw stops.
    mUp[1] = 1.0f - std::sin(h) * yaw * std::cos(p) * std::cos(h);
    mUp[0] = (mUp[0] - yaw * std::cos(p) * std::cos(h) * 0.5f) * 0.7f;
    mUp[2] = (mUp[2] - std::sin(-h) * yaw * std::cos(p) * 0.5f) * 0.7f;

    const float step = c * mYawVelocity;
    if (ReadGameOption(GameOption::kRelativeRotation))
        RotateAroundPivot(step);
    else
        mHeading += step;
    mPitch += c * mPitchVelocity;
    mPitchVelocity = 0.0f;

    float g = ZoomGain(mDistance, mFollowed != nullptr);
    // Adds speed far out, from a distance of about 4500 when nothing is followed. A gain of 2.7
    // becomes 2.7 * 1.7 = 4.59, while at exactly 1.7 the factor is 1, so the change sets in
    // smoothly.
    if (g > 1.7f)
        g *= (g - 1.7f) * 0.7f + 1.0f;
    mDistance = std::max(mDistance + c * mZoomVelocity * g * 1.1f, kMinDistance);

    if (!last) {
        SetTarget(mTarget[0] + c * mPanVelocityX, mTarget[1], mTarget[2] + c * mPanVelocityZ);
    } else {
        if (mFollowed) {
            float x, y, z;
            mFollowed->QueryPosition(x, y, z);
            y += 15.0f;
            if (std::fabs(x - mTarget[0]) > 0.01f || std::fabs(y - mTarget[1]) > 0.01f ||
                std::fabs(z - mTarget[2]) > 0.01f)
                MoveTargetTo(x, y, z);
        } else if (mPanVelocityX != 0.0f || mPanVelocityZ != 0.0f) {
            SetTarget(mTarget[0] + c * mPanVelocityX, mTarget[1], mTarget[2] + c * mPanVelocityZ);
            ClampTargetToMap(true);
        }
        const bool moving = mYawVelocity != 0.0f || mPitchVelocity != 0.0f || mZoomVelocity != 0.0f ||
                            mPanVelocityX != 0.0f || mPanVelocityZ != 0.0f;
        if (mSettle || moving) {
            mSettle = 0;
            SmoothTargetHeight();
            SetView(mHeading, mPitch, mDistance);
            KeepAboveGround();
            CheckViewChange();
        }
    }
    Damp(c, 0.3f, 0.25f, 0.35f, 0.12f);
}

// ---- Direct moves

void GameCamera::RotateBy(float angle)
{
    mHeading += angle;
    ApplyPitchForDistance();
    CheckViewChange();
}

// The step grows with the root of the distance: at 98, f is 3 * sqrt(248 / 62) = 6, so a key step
// of 0.004 moves the target 9.6 units. The sine and cosine turn the screen directions into map
// directions.
void GameCamera::PanBy(float sideways, float forward)
{
    const float f = 3.0f * std::sqrt(std::max(mDistance, 1.0f) + 150.0f) / std::sqrt(62.0f);
    const float a = sideways * f * 400.0f;
    const float b = forward * f * 400.0f;
    const float s = std::sin(mHeading), c = std::cos(mHeading);
    MoveTargetTo(mTarget[0] + b * s - a * c, mTarget[1], mTarget[2] + b * c + a * s);
    CheckViewChange();
}

void GameCamera::ZoomStep(int32_t n)
{
    float roots[7];
    for (int32_t i = 0; i < 7; ++i)
        roots[i] = std::sqrt(kLadder[i]);
    // The position on the ladder is measured between square roots, so that it follows the zoom
    // gain's feel better than plain distance. From the last rung on it stays 6. Within 0.17 of a
    // rung the view counts as standing on it.
    const float q = std::sqrt(std::max(mDistance, 1.0f));
    float position = 6.0f;
    for (int32_t i = 0; i < 7; ++i) {
        if (q < roots[i]) {
            position = i == 0 ? 0.0f : float(i - 1) + (q - roots[i - 1]) / (roots[i] - roots[i - 1]);
            break;
        }
    }
    const float whole = std::floor(position);
    const float g = position - whole;
    if (g > 0.83f)
        position = whole + 1.0f;
    else if (g < 0.17f)
        position = whole;
    // The 0.01 keeps rounding from dropping a whole position to the rung below. From 900 the
    // position is about 1.52, so one step out gives rung 2, or 1277. The first and last ladder
    // entries only serve to find the position: rung 0 asks for 37.5 and rungs above 5 for 999999.
    const int32_t k = std::max(0, Ground::TruncateToInt(position + float(n) + 0.01f));
    const float distance = k == 0 ? kMinDistance : (k <= 5 ? kLadder[k] : 999999.0f);
    SetView(mHeading, mPitch, distance);
    KeepAboveGround();
    CheckViewChange();
}

void GameCamera::RotateQuarter(int32_t n)
{
    // Counts in quarters, with 64 added to keep usual headings positive for the remainder. A
    // heading of 0.8 gives 64.51: n = 1 rounds up to 65 and lands on 64, heading 0; n = -1 lands
    // on 65, a quarter turn. A heading within 0.1 of a quarter counts as being on it.
    float b = mHeading / kTwoPi * 4.0f + 64.0f;
    const float g = std::fmod(b, 1.0f);
    if ((n > 0 && g > 0.1f) || (n < 0 && g > 0.9f))
        b = std::trunc(b) + 1.0f;
    const int32_t k = Ground::TruncateToInt(b - float(n) + 0.01f);
    mHeading = float(k % 4) * kHalfPi;
    ApplyPitchForDistance();
    CheckViewChange();
}

// ---- Grab-pan

float GameCamera::ScreenSpan() const
{
    const float span = mScreenRect[3] - mScreenRect[1];
    return span > 0.0f ? span : 1.0f;
}

// Spreads the angle evenly over the rows: the middle row has the camera's pitch, the top row less
// by the projection scale and the bottom row more by it. With pitch 0.5 and scale 0.4 the rows run
// from 0.1 to 0.9.
float GameCamera::GetRayPitch(float y) const
{
    const Scene* scene = GetWorldScene();
    const float scale = scene ? scene->GetProjectionScale() : 0.0f;
    const float span = ScreenSpan();
    return mPitch + 2.0f * scale * (y - span / 2.0f) / span;
}

int32_t GameCamera::ProjectScreenPoint(float x, float y, float height, float& cellX, float& cellZ) const
{
    const Scene* scene = GetWorldScene();
    if (!scene || !gptGameCamera)
        return 0;
    const float g = GetRayPitch(y);
    if (g < 0.1f) {
        // Rays near the horizon are bent down onto a lower plane so that they still meet it.
        const float top = 0.1f - GetRayPitch(0.0f);
        // u runs from 1 at the limit of 0.1 to 0 at the top row, so the bending starts without a
        // jump. With the top row at -0.1, a ray at 0 gives u = 0.5: it is bent to 0.0875 and the
        // plane's height is halved.
        const float u = top > 0.0f ? 1.0f - (0.1f - g) / top : 0.0f;
        const float bent = u * 0.025f + 0.075f;
        height *= u;
        const float scale = scene->GetProjectionScale();
        if (scale > 0.0f)
            y += (bent - g) / (2.0f * scale) * ScreenSpan();
    }
    float point[3];
    if (!scene->PickGroundPlane(*this, x, y, height, point))
        return 0;
    cellX = point[0] / MapUnits::kCellSizeF;
    cellZ = point[2] / MapUnits::kCellSizeF;
    return 1;
}

void GameCamera::DragPanToPointer()
{
    float x, y;
    InputPointer(x, y);
    DragPan(mLastPointerX, mLastPointerY, x, y, false);
}

void GameCamera::DragPan(float fromX, float fromY, float toX, float toY, bool nested)
{
    mLastPointerX = fromX;
    mLastPointerY = fromY;
    float y0 = std::min(fromY, toY);
    if (mGrab.pointerY < y0 && mGrab.heightOffset > -50.0f)
        y0 = mGrab.pointerY;
    const float q = GetRayPitch(y0);
    // The weight of the direct way. Near the horizon a tiny pointer move covers a huge stretch of
    // ground, so below 0.1 only the estimate counts and above 0.15 only the direct way; at 0.125
    // they share equally.
    float w = q < 0.1f ? 0.0f : (q < 0.15f ? (q - 0.1f) * 20.0f : 1.0f);

    // The estimate: the sideways motion along a middle row of the view, the motion in depth from
    // how far one hundredth of the screen reaches at the anchor.
    const float middle = ScreenSpan() / 2.0f;
    // Planes to try in turn until one can be hit: the grabbed ground but at least 50 below the eye
    // and not below zero, then 50 below the eye, then height zero.
    const float heights[3] = {std::max(std::min(mGrab.heightOffset, -50.0f) + mEye[1], 0.0f), mEye[1] - 50.0f, 0.0f};
    float estimate[2] = {0.0f, 0.0f};
    bool found = false;
    for (int32_t i = 0; i < 3 && !found; ++i) {
        const float r = i == 0 ? (middle + mGrab.pointerY) / 2.0f : middle;
        float ax, az, bx, bz;
        if (!ProjectScreenPoint(fromX, r, heights[i], ax, az) || !ProjectScreenPoint(toX, r, heights[i], bx, bz))
            continue;
        estimate[0] = bx - ax;
        estimate[1] = bz - az;
        float px, pz, qx, qz;
        if (!ProjectScreenPoint(mGrab.pointerX, middle, heights[i], px, pz) ||
            !ProjectScreenPoint(mGrab.pointerX, middle + 0.01f, heights[i], qx, qz))
            continue;
        // The two probe rows lie 0.01 apart, so multiplying by 100 gives the reach of a full unit
        // of y; a drag of 0.02 adds twice the probe's difference.
        estimate[0] += (toY - fromY) * 100.0f * (qx - px);
        estimate[1] += (toY - fromY) * 100.0f * (qz - pz);
        found = true;
    }

    // The direct way: both pointer positions onto the plane of the grabbed ground.
    const float plane = mGrab.heightOffset + mEye[1];
    float direct[2] = {0.0f, 0.0f};
    float ax, az, bx, bz;
    if (ProjectScreenPoint(fromX, fromY, plane, ax, az) && ProjectScreenPoint(toX, toY, plane, bx, bz)) {
        direct[0] = bx - ax;
        direct[1] = bz - az;
        // When only one of the two ways found the ground, it gets the full weight; when neither
        // did, the view stays where it is.
        if (!found)
            w = 1.0f;
    } else {
        if (!found) {
            CheckViewChange();
            return;
        }
        w = 0.0f;
    }
    const float moveX = ((1.0f - w) * estimate[0] + w * direct[0]) * MapUnits::kCellSizeF;
    const float moveZ = ((1.0f - w) * estimate[1] + w * direct[1]) * MapUnits::kCellSizeF;
    // Subtracted because the ground must travel with the pointer, so the target goes the opposite
    // way.
    MoveTargetTo(mTarget[0] - moveX, mTarget[1], mTarget[2] - moveZ);

    // Drift correction: the grabbed ground point is pulled back under the pointer, a little at a time.
    float sx, sy;
    if (!nested && mGrab.valid && w >= 0.99f && ProjectCellToScreen(mGrab.cellX, mGrab.cellZ, plane, sx, sy) &&
        std::fabs(sx - toX) <= 0.25f && std::fabs(sy - toY) <= 0.25f) {
        const float length = std::sqrt((toX - fromX) * (toX - fromX) + (toY - fromY) * (toY - fromY));
        // At most half of this drag's length and never over 0.0015, so the pull stays hidden in
        // the player's own motion: a drag of 0.002 corrects up to 0.001. The nested flag stops the
        // correcting call from correcting again.
        const float limit = std::min(0.5f * length, 0.0015f);
        const float ex = std::clamp(sx - toX, -limit, limit);
        const float ey = std::clamp(sy - toY, -limit, limit);
        DragPan(toX + ex, toY + ey, toX, toY, true);
        // The nested call stored its shifted starting point here, so the real pointer position is
        // put back.
        mLastPointerX = toX;
        mLastPointerY = toY;
    }
    CheckViewChange();
}

// ---- Rotation around a ground point

void GameCamera::BeginPivot()
{
    mPivot.active = 0;
    InputPointer(mPivot.startX, mPivot.startY);
    const Scene* scene = GetWorldScene();
    ModelInstance* object = scene ? scene->objectUnderPointer : nullptr;
    float cellX = 0.0f, cellZ = 0.0f;
    bool picked = false;
    if (object) {
        float x, y, z;
        object->QueryPosition(x, y, z);
        cellX = x / MapUnits::kCellSizeF;
        cellZ = z / MapUnits::kCellSizeF;
        picked = true;
    } else if (scene && scene->GetPickedTile(cellX, cellZ) == 1) {
        picked = true;
    }
    if (picked && gptGameMap) {
        mPivot.y = gptGameMap->GetHeightAtCell(cellX, cellZ);
        mPivot.x = cellX * MapUnits::kCellSizeF;
        mPivot.z = cellZ * MapUnits::kCellSizeF;
        mPivot.active = 1;
    } else {
        mPivot.x = mTarget[0];
        mPivot.y = mTarget[1];
        mPivot.z = mTarget[2];
        float sx, sy;
        if (ProjectCellToScreen(mTarget[0] / MapUnits::kCellSizeF, mTarget[2] / MapUnits::kCellSizeF, mTarget[1], sx,
                                sy)) {
            mPivot.startX = sx;
            mPivot.startY = sy;
        } else {
            mPivot.startX = 0.5f;
            mPivot.startY = ScreenSpan() / 2.0f;
        }
    }
    // The pivot is lifted to the eye's height, which makes the radius a horizontal distance and
    // lets the eye circle at a constant height.
    mPivot.y = mEye[1];
    mPivot.radius = GetDistance3D(mPivot.x, mPivot.y, mPivot.z, mEye[0], mEye[1], mEye[2]);
    float across = mPivot.x - mEye[0];
    if (across == 0.0f)
        across = 0.1f;
    // The inverse of the sine and cosine in RotateAroundPivot, starting from three quarters of a
    // turn. With the eye straight to the -x side of the pivot the angle is 4.712, whose sine is
    // -1; on the +x side pi is taken off. An offset of 0 was replaced above to avoid dividing by
    // zero.
    float angle = 4.71238911151886f - std::atan((mPivot.z - mEye[2]) / across);
    if (mPivot.x < mEye[0])
        angle -= kPi;
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0f)
        angle += kTwoPi;
    mPivot.angle = angle;
    // Keeping this difference fixed turns the view by as much as the eye circles, so the pivot
    // keeps its place across the screen.
    mPivot.headingOffset = mHeading - angle;
}

void GameCamera::RotateAroundPivot(float step)
{
    if (!(std::fabs(step) > 0.0001f) || !mPivot.active)
        return;
    mPivot.angle += step;
    SetEye(mPivot.x + mPivot.radius * std::sin(mPivot.angle), mPivot.y,
           mPivot.z + mPivot.radius * std::cos(mPivot.angle));
    mHeading = mPivot.angle + mPivot.headingOffset;
    // Here the eye leads, so the target is placed only after the eye and the heading have their
    // new values.
    PlaceTargetFromEye();
    KeepAboveGround();
    CheckViewChange();
}
