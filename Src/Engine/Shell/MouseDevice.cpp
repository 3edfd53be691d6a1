/*
 * Turns relative pointer counts into a position in screen fractions, running totals and button
 * bits while the mouse is held. Acquire starts from the input manager's pointer, Poll adds the
 * motion and posts the result to the input manager, and Unacquire moves the system pointer to the
 * final position. While the mouse is not held, position queries use the input manager if there is
 * one. Button queries read its flags in either state.
 */
#include "Engine/Shell/MouseDevice.h"

#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/World.h"
#include "Platform/Window/Window.h"

#include <algorithm>
#include <cmath>

namespace {
// The relative counts are scaled to screen fractions: 500 counts cross the screen.
constexpr float kMotionScale = 0.002f;
// Compared after scaling: 100 wheel counts become 0.2 and count as moving, 50 become 0.1 and do
// not.
constexpr float kWheelThreshold = 0.15f;
// From one poll to the next: the middle button was held, the wheel moved.
bool gMiddleWasHeld = false;
bool gWheelWasMoving = false;

// The buttons held are the input manager's flags.
int32_t HasInputFlag(uint32_t flag)
{
    return gptInputManager && (gptInputManager->GetFlags() & flag) ? 1 : 0;
}
} // namespace

MouseDevice::MouseDevice()
    : mAcquired(0), mX(0.5f), mY(0.5f), mTotalX(0), mTotalY(0), mTotalZ(0), mButtons(0)
{
}

void MouseDevice::Acquire()
{
    if (mAcquired)
        return;
    PlatformSetRelativePointer(true);
    mAcquired = 1;
    // Without an input manager the pointer continues from its last stored position.
    if (gptInputManager) {
        mX = gptInputManager->GetPointerX();
        mY = gptInputManager->GetPointerY();
    }
}

void MouseDevice::Unacquire()
{
    if (!mAcquired)
        return;
    PlatformSetRelativePointer(false);
    mAcquired = 0;
    if (gptWorld)
        PlatformWarpPointer(int32_t(float(gptWorld->GetDisplayWidth()) * mX),
                            int32_t(float(gptWorld->GetDisplayHeight()) * mY));
}

void MouseDevice::Poll()
{
    if (!mAcquired)
        return;
    int32_t mx = 0, my = 0, mz = 0;
    uint32_t buttons = 0;
    PlatformTakeRelativePointer(mx, my, mz, buttons);
    float dx = float(mx) * kMotionScale;
    float dy = float(my) * kMotionScale;
    const float dz = float(mz) * kMotionScale;

    // No pointer motion in a poll where the middle button or the wheel starts or stops.
    const bool middleHeld = (buttons & kPointerMiddle) != 0;
    const bool wheelMoving = std::fabs(dz) > kWheelThreshold;
    // Just the pointer motion is dropped; the wheel and button states of this poll still go
    // through.
    if (middleHeld != gMiddleWasHeld || wheelMoving != gWheelWasMoving)
        dx = dy = 0;
    gMiddleWasHeld = middleHeld;
    gWheelWasMoving = wheelMoving;

    // The position stops at the screen edge but the totals do not: 50 counts add 0.1, so mX goes
    // from 0.95 to 1.0 while mTotalX gains the full 0.1.
    mX = std::clamp(mX + dx, 0.0f, 1.0f);
    mY = std::clamp(mY + dy, 0.0f, 1.0f);
    mTotalX += dx;
    mTotalY += dy;
    mTotalZ += dz;
    const int32_t left = (buttons & kPointerLeft) != 0;
    const int32_t right = (buttons & kPointerRight) != 0;
    mButtons = (left ? 1 : 0) | (middleHeld ? 2 : 0) | (right ? 4 : 0);
    if (gptInputManager)
        gptInputManager->PostMouseState(mX, mY, dz, left, middleHeld ? 1 : 0, right);
}

void MouseDevice::GetPosition(float& x, float& y) const
{
    if (mAcquired || !gptInputManager) {
        x = mX;
        y = mY;
        return;
    }
    x = gptInputManager->GetPointerX();
    y = gptInputManager->GetPointerY();
}

void MouseDevice::GetPositionAndWheel(float& x, float& y, float* z) const
{
    // The totals are unclamped and may leave 0 to 1, unlike the pointer returned below. The wheel
    // output may be null.
    if (mAcquired || !gptInputManager) {
        x = mTotalX;
        y = mTotalY;
        if (z)
            *z = mTotalZ;
        return;
    }
    x = gptInputManager->GetPointerX();
    y = gptInputManager->GetPointerY();
    if (z)
        *z = gptInputManager->GetWheelTotal();
}

int32_t MouseDevice::IsLeftButtonDown() const
{
    return HasInputFlag(kFlagLeftButton);
}

int32_t MouseDevice::IsMiddleButtonDown() const
{
    return HasInputFlag(kFlagMiddleButton);
}

int32_t MouseDevice::IsRightButtonDown() const
{
    return HasInputFlag(kFlagRightButton);
}

void MouseDevice::Release()
{
    Unacquire();
}
