/*
 * Keeps two descriptions of one view in step: a target with angles and a distance, and the eye
 * position that follows from them. ComputeEye and UpdateEye derive the eye, PlaceTargetFromEye
 * derives the target from the eye, and MeasureFromEye reads the angles back. The plain setters
 * only store, so a caller that changes the target, angles or distance must run UpdateEye before
 * reading the eye. Redraws are requested through flag A, which TakeViewChanged hands out once and
 * clears. The current camera is a single pointer shared by all cameras.
 */
#include "Engine/Scene/OrbitCamera.h"

#include "Engine/Core/MapUnits.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"

#include <cmath>
#include <cstring>

namespace {

// The ceiling of a new scene, used while no scene exists.
constexpr float kDefaultHeightCeiling = 33700.0f;
constexpr float kHalfPi = 1.5707964f;

} // namespace

OrbitCamera::OrbitCamera()
{
    Reset();
}

// Reset comes first because Init leaves the angles, up vector and screen rectangle alone. During
// construction the virtual GetMaxHeight is this class's own, so a derived override does not affect
// the first eye.
OrbitCamera::OrbitCamera(Ground* ground, float x, float y, float z, float distance)
{
    Reset();
    Init(ground, x, y, z, distance);
}

OrbitCamera::~OrbitCamera()
{
    DetachFromWorld();
}

namespace {
// Borrowed, not owned: the destructor clears it through DetachFromWorld, so it does not outlive
// the camera it points to.
OrbitCamera* gpCurrentCamera = nullptr;
} // namespace

OrbitCamera* OrbitCamera::GetCurrent()
{
    return gpCurrentCamera;
}

void OrbitCamera::SetCurrent(OrbitCamera* camera)
{
    gpCurrentCamera = camera;
}

void OrbitCamera::DetachFromWorld()
{
    // Another camera may have become current meanwhile, and it must stay so.
    if (gpCurrentCamera == this)
        gpCurrentCamera = nullptr;
}

// Gives each field a starting value and ends with the eye at about (0, 19.9, 98): distance 100 at
// a pitch of 0.2 and heading 0. The followed object is dropped without a call to Constrain.
void OrbitCamera::Reset()
{
    mTarget[0] = mTarget[1] = mTarget[2] = 0.0f;
    mHeading = 0.0f;
    mPitch = 0.2f;
    mDistance = 100.0f;
    mMaxHeight = 100;
    mUp[0] = 0.0f;
    mUp[1] = 1.0f;
    mUp[2] = 0.0f;
    mSnapA = {{0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 100.0f};
    mScreenRect[0] = 0.0f;
    mScreenRect[1] = 0.0f;
    mScreenRect[2] = 1.0f;
    mScreenRect[3] = 1.0f;
    mFollowed = nullptr;
    // Flag A starts set, so the first TakeViewChanged reports a change.
    mViewChangedA = 1;
    mViewChangedB = 0;
    mDisplayStampSeen = -1;
    mGround = nullptr;
    mSnapB = {{0.0f, 0.0f, 0.0f}, 0.0f, 0.2f, 100.0f};
    // Must come after mGround is cleared, because ComputeEye looks up the terrain height through
    // that pointer.
    ComputeEye();
}

// Heading and pitch are not arguments: the eye is placed with those already held, so set them
// before the call or run UpdateEye after changing them.
void OrbitCamera::Init(Ground* ground, float x, float y, float z, float distance)
{
    mGround = ground;
    mTarget[0] = x;
    mTarget[1] = y;
    mTarget[2] = z;
    mDistance = distance;
    mSnapA.distance = distance;
    // Noting the present stamp keeps TakeViewChanged from reporting a display change that happened
    // before the camera was placed.
    if (gptWorld)
        mDisplayStampSeen = gptWorld->GetDisplayStamp();
    Scene* scene = GetWorldScene();
    // The ceiling has to be stored before UpdateEye, which limits the eye by it. The fraction is
    // cut off.
    mMaxHeight = int32_t(scene ? scene->heightCeiling : kDefaultHeightCeiling);
    UpdateEye();
}

void OrbitCamera::Invalidate()
{
    mViewChangedA = 1;
}

int32_t OrbitCamera::GetMaxHeight()
{
    return mMaxHeight;
}

void OrbitCamera::Constrain() {}

void OrbitCamera::UpdateRefreshInterval()
{
    if (Scene* scene = GetWorldScene())
        scene->SetRedrawInterval(1);
}

// Falls in a straight line as the eye nears the ceiling: 1.5 at height 0, 1 at about 15 percent of
// the ceiling and 0 from about 45 percent on. Only the lower end is clamped, so callers must
// expect values above 1.
float OrbitCamera::GetHeightFade()
{
    if (mMaxHeight == 0)
        return 0.0f;
    float fade = 1.5f - mEye[1] / float(mMaxHeight) * 3.3f;
    return fade < 0.0f ? 0.0f : fade;
}

void OrbitCamera::StampInputTime() {}

void OrbitCamera::OnCursorModeChanged() {}

void OrbitCamera::GetEye(float& x, float& y, float& z) const
{
    x = mEye[0];
    y = mEye[1];
    z = mEye[2];
}

void OrbitCamera::GetTarget(float& x, float& y, float& z) const
{
    x = mTarget[0];
    y = mTarget[1];
    z = mTarget[2];
}

void OrbitCamera::GetUp(float& x, float& y, float& z) const
{
    x = mUp[0];
    y = mUp[1];
    z = mUp[2];
}

float* OrbitCamera::GetEyeVector(float* out) const
{
    std::memcpy(out, mEye, sizeof mEye);
    return out;
}

float* OrbitCamera::GetTargetVector(float* out) const
{
    std::memcpy(out, mTarget, sizeof mTarget);
    return out;
}

void OrbitCamera::GetAngles(float& heading, float& pitch) const
{
    heading = mHeading;
    pitch = mPitch;
}

// The eye stays where it was until UpdateEye or ComputeEye runs.
void OrbitCamera::SetAngles(float heading, float pitch)
{
    mHeading = heading;
    mPitch = pitch;
}

void OrbitCamera::SetUp(float x, float y, float z)
{
    mUp[0] = x;
    mUp[1] = y;
    mUp[2] = z;
}

void OrbitCamera::SetTarget(float x, float y, float z)
{
    if (std::fabs(mTarget[0] - mSnapA.target[0]) > kTargetJumpLimit ||
        std::fabs(mTarget[1] - mSnapA.target[1]) > kTargetJumpLimit ||
        std::fabs(mTarget[2] - mSnapA.target[2]) > kTargetJumpLimit)
        mViewChangedA = 1;
    mTarget[0] = x;
    mTarget[1] = y;
    mTarget[2] = z;
}

void OrbitCamera::UpdateEyeAboveGround()
{
    // Without a terrain the ground counts as height 0, so the eye's own y is the result.
    mEyeAboveGround = mGround ? mEye[1] - mGround->GetHeightAt(mEye[0], mEye[2]) : mEye[1];
}

void OrbitCamera::SetEye(float x, float y, float z)
{
    mEye[0] = x;
    mEye[1] = y;
    mEye[2] = z;
    UpdateEyeAboveGround();
}

// Heading 0 puts the eye on the +Z side of the target and a quarter turn puts it on the +X side; a
// positive pitch raises it. ComputeEye adds this offset and PlaceTargetFromEye subtracts it, so
// the two stay inverses.
void OrbitCamera::GetViewOffset(float offset[3]) const
{
    float level = std::cos(mPitch);
    offset[0] = mDistance * (level * std::sin(mHeading));
    offset[1] = mDistance * std::sin(mPitch);
    offset[2] = mDistance * (level * std::cos(mHeading));
}

void OrbitCamera::ComputeEye()
{
    float offset[3];
    GetViewOffset(offset);
    for (int axis = 0; axis < 3; ++axis)
        mEye[axis] = mTarget[axis] + offset[axis];
    UpdateEyeAboveGround();
}

void OrbitCamera::UpdateEye()
{
    ComputeEye();
    // Asked through the virtual method, so a derived camera can set its own limit.
    float ceiling = float(GetMaxHeight());
    if (ceiling <= mEye[1]) {
        float s = std::sin(mPitch);
        // Keeps the division below from blowing up when the view is nearly level, and keeps its
        // sign when the pitch is negative.
        if (s < 0.01f)
            s = 0.01f;
        // Eye height changes by sin(pitch) for each unit of distance, so the excess is divided by
        // it. With the target at height 0, a ceiling of 100, a distance of 300 and a sine of 0.5,
        // the eye is at 150; the distance drops by 50 / 0.5 to 200 and the eye lands at 100. The
        // shorter distance is kept.
        mDistance = mDistance - (mEye[1] - ceiling) / s;
        ComputeEye();
    }
}

// Keeps the eye, angles and distance and moves only the target. Going through SetTarget means flag
// A may be set as well.
void OrbitCamera::PlaceTargetFromEye()
{
    float offset[3];
    GetViewOffset(offset);
    SetTarget(mEye[0] - offset[0], mEye[1] - offset[1], mEye[2] - offset[2]);
}

void OrbitCamera::MeasureFromEye(float* heading, float* pitch, float* distance) const
{
    float dx = mEye[0] - mTarget[0];
    float dy = mEye[1] - mTarget[1];
    float dz = mEye[2] - mTarget[2];
    if (distance)
        *distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Undoes the sine and cosine of GetViewOffset: an eye on the +X side gives a quarter turn, one
    // on +Z gives 0. Results run from -π/2 to 3π/2, so they can differ from mHeading by whole
    // turns.
    if (heading)
        *heading = kHalfPi - std::atan2(dz, dx);
    // The horizontal length is never negative, so the pitch stays between -π/2 and π/2, and an eye
    // straight above the target gives π/2 without a division by zero.
    if (pitch)
        *pitch = kHalfPi - std::atan2(std::sqrt(dx * dx + dz * dz), dy);
}

float OrbitCamera::GetGroundBelowEye() const
{
    return mGround ? mGround->GetHeightAt(mEye[0], mEye[2]) : 0.0f;
}

float OrbitCamera::GetGroundCeilingNear(float a, float b) const
{
    if (!mGround)
        return 0.0f;
    // The point is moved inward from the map's edges to leave room for the two samples on either
    // side.
    if (a < 2.0f)
        a = 2.0f;
    if (b < 2.0f)
        b = 2.0f;
    if (a > float(mGround->GetSizeX() - 3))
        a = float(mGround->GetSizeX() - 3);
    if (b > float(mGround->GetSizeY() - 3))
        b = float(mGround->GetSizeY() - 3);
    float result = mGround->GetHeightAt(a * MapUnits::kCellSizeF, b * MapUnits::kCellSizeF);
    // The extra 0.01 at both ends makes each loop take exactly five steps, at offsets -2.01 to
    // 1.99, despite float rounding.
    for (float row = b - 2.01f; row < b + 2.01f; row += 1.0f) {
        for (float column = a - 2.01f; column < a + 2.01f; column += 1.0f) {
            float h = mGround->GetHeightAt(column * MapUnits::kCellSizeF, row * MapUnits::kCellSizeF);
            // A higher sample pulls the result only halfway up, so a lone peak is softened: from
            // 10, a sample of 20 gives 15 and a second one 17.5. The result is never below the
            // centre height or above the highest sample, and it depends on the order of the
            // samples.
            if (h > result)
                result = (h + result) / 2.0f;
        }
    }
    return result;
}

float OrbitCamera::GetGroundCeilingNearEye() const
{
    return GetGroundCeilingNear(mEye[0] / MapUnits::kCellSizeF, mEye[2] / MapUnits::kCellSizeF);
}

void OrbitCamera::SetScreenRect(float left, float top, float right, float bottom)
{
    mScreenRect[0] = left;
    mScreenRect[1] = top;
    mScreenRect[2] = right;
    mScreenRect[3] = bottom;
}

void OrbitCamera::GetScreenRect(float& left, float& top, float& right, float& bottom) const
{
    left = mScreenRect[0];
    top = mScreenRect[1];
    right = mScreenRect[2];
    bottom = mScreenRect[3];
}

// All four edges count as inside, so a point on an edge shared by two rectangles is in both.
int32_t OrbitCamera::IsInScreenRect(float x, float y) const
{
    return mScreenRect[0] <= x && x <= mScreenRect[2] && mScreenRect[1] <= y && y <= mScreenRect[3] ? 1 : 0;
}

// The rectangle is held as fractions of the display, so it follows a change of size. Pixels are
// truncated: 0.5 of a width of 1025 gives 512. Without a World all four are 0.
void OrbitCamera::GetScreenRectPixels(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    const float width = float(gptWorld ? gptWorld->GetDisplayWidth() : 0);
    const float height = float(gptWorld ? gptWorld->GetDisplayHeight() : 0);
    left = int32_t(mScreenRect[0] * width);
    top = int32_t(mScreenRect[1] * height);
    right = int32_t(mScreenRect[2] * width);
    bottom = int32_t(mScreenRect[3] * height);
}

void OrbitCamera::SetFollowObject(ModelInstance* object)
{
    // Setting the same object again must not run Constrain a second time.
    if (object == mFollowed)
        return;
    // While Constrain runs, GetFollowObject still returns the old object.
    Constrain();
    mFollowed = object;
}

// Reading uses the flag up, so a second caller gets 0 until the next change. Snapshot A is not
// renewed here; only SetViewChanged(0) does that.
int32_t OrbitCamera::TakeViewChanged()
{
    if (gptWorld && gptWorld->GetDisplayStamp() != mDisplayStampSeen) {
        mDisplayStampSeen = gptWorld->GetDisplayStamp();
        mViewChangedA = 1;
    }
    int32_t changed = mViewChangedA;
    mViewChangedA = 0;
    return changed;
}

void OrbitCamera::TakeSnapshot(ViewSnapshot& snapshot) const
{
    std::memcpy(snapshot.target, mTarget, sizeof mTarget);
    snapshot.heading = mHeading;
    snapshot.pitch = mPitch;
    snapshot.distance = mDistance;
}

void OrbitCamera::SetViewChanged(uint8_t value)
{
    mViewChangedA = value;
    if (value == 0)
        TakeSnapshot(mSnapA);
}

void OrbitCamera::SetSecondViewChanged(uint8_t value)
{
    mViewChangedB = value;
    if (value == 0)
        TakeSnapshot(mSnapB);
}

void OrbitCamera::FillSavedBlock(SOrbitCameraBlock& block) const
{
    // Clears the reserved bytes too, so the same view is saved as the same bytes.
    std::memset(&block, 0, sizeof block);
    block.targetX = mTarget[0];
    block.targetY = mTarget[1];
    block.targetZ = mTarget[2];
    block.distance = mDistance;
    block.heading = mHeading;
    block.pitch = mPitch;
    block.eyeX = mEye[0];
    block.eyeY = mEye[1];
    block.eyeZ = mEye[2];
}

void OrbitCamera::TakeSavedBlock(const SOrbitCameraBlock& block, int32_t bytes)
{
    // The owner installs the camera again; the main loop puts the game camera in when none is.
    DetachFromWorld();
    if (bytes < 16)
        return;
    // Placed with the heading and pitch held before the load, then those are taken as saved.
    Init(gptWorld ? gptWorld->GetGround() : nullptr, block.targetX, block.targetY, block.targetZ, block.distance);
    if (bytes < int32_t(sizeof block))
        return;
    // The saved eye is stored last and directly, replacing the one Init computed from the old
    // angles. Running UpdateEye here would derive it again from the target.
    mHeading = block.heading;
    mPitch = block.pitch;
    mEye[0] = block.eyeX;
    mEye[1] = block.eyeY;
    mEye[2] = block.eyeZ;
}
