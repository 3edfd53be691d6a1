// The game camera: construction, its limits over the map and above the ground, the camera modes'
// pitch, the view-change decision and redraw interval, bookmarks and the saved block.
#include "World/GameCamera.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Core/VersionedRecord.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"
#include "World/GameCameraConstants.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Starts null, and the session's camera calls test it before use, so they can run while no camera
// exists.
GameCamera* gptGameCamera = nullptr;

using namespace GameCameraConstants;

namespace {

constexpr int32_t kMaxCameraMode = 4;
// Indexed by camera mode: 0, 1 and 2 are fixed, 3 and 4 are free. This must agree with
// GetPitchForDistance, which derives the pitch itself in the first three modes.
constexpr uint8_t kFixedModes[kMaxCameraMode + 1] = {1, 1, 1, 0, 0};

// The saved block, described once for reading and writing: bookmarks 8 and 9 are stored from
// version 9518 on.
constexpr VersionedField kBlockFields[] = {
    VERSIONED_FIELD(SGameCameraBlock, orbit, 0, VersionedField::kAllLaterVersions),
    {"bookmarks 0-7", uint32_t(offsetof(SGameCameraBlock, bookmarks)), uint32_t(8 * sizeof(SCameraBookmark)), 0,
     VersionedField::kAllLaterVersions, false},
    {"bookmarks 8-9", uint32_t(offsetof(SGameCameraBlock, bookmarks) + 8 * sizeof(SCameraBookmark)),
     uint32_t(2 * sizeof(SCameraBookmark)), GameCamera::kTenBookmarksVersion, VersionedField::kAllLaterVersions,
     false},
    VERSIONED_FIELD(SGameCameraBlock, reserved, 0, VersionedField::kAllLaterVersions),
};
constexpr VersionedLayout kBlockLayout = MakeVersionedLayout(kBlockFields, sizeof(SGameCameraBlock));
// Saving uses the newest layout, so written blocks hold ten bookmarks.
constexpr int32_t kCurrentLayout = VersionedField::kAllLaterVersions;

} // namespace

bool IsFixedCameraMode(int32_t mode)
{
    // The range test comes first because the mode is a game option and is used as an array index;
    // a value outside 0 to 4 counts as not fixed.
    return mode >= 0 && mode <= kMaxCameraMode && kFixedModes[mode] != 0;
}

GameCamera::GameCamera(Ground* ground, float x, float y, float z, float distance)
{
    Reset();
    Init(ground, x, y, z, distance);
}

GameCamera::~GameCamera()
{
    StopQuakeSound();
    DetachFromWorld();
}

// Returns the camera to an empty state with no motion, bookmarks or shake. LoadBlock relies on
// this: whatever a short or failed read does not fill stays at the values set here.
void GameCamera::Reset()
{
    OrbitCamera::Reset();
    mYawVelocity = mPitchVelocity = mZoomVelocity = 0.0f;
    mPanVelocityX = mPanVelocityZ = 0.0f;
    mSettle = 1;
    mForced = 0;
    std::memset(mKeys, 0, sizeof mKeys);
    mRotateSeen = 0;
    std::memset(&mPivot, 0, sizeof mPivot);
    std::memset(mBookmarks, 0, sizeof mBookmarks);
    mSmoothedTargetHeight = 0.0f;
    std::memset(&mPointer, 0, sizeof mPointer);
    std::memset(&mDrag, 0, sizeof mDrag);
    std::memset(&mGrab, 0, sizeof mGrab);
    mLastPointerX = mLastPointerY = 0.0f;
    mWasGrabbing = mWasRotating = 0;
    mRotationOn = mZoomOn = 0;
    mLastInputTime = 0;
    mBaseHeight = 0.0f;
    // A blend of 1 means the target height follows the ground in full. KeepAboveGround and
    // FocusOnObject set it to 0 to hold a height, and UpdateMoveBlend brings it back.
    mBlend = 1.0f;
    std::memset(mMoveReference, 0, sizeof mMoveReference);
    mRefreshNow = 0;
    std::memset(mRefreshReference, 0, sizeof mRefreshReference);
    // Far enough from a real height that the first comparison in CheckViewChange exceeds its
    // widest band of 350 and refreshes the render detail.
    mLastRenderHeight = -999.0f;
    std::memset(&mShake, 0, sizeof mShake);
    mViewMode = 0;
    LoadKeyBindings();
}

void GameCamera::Init(Ground* ground, float x, float y, float z, float distance)
{
    OrbitCamera::Init(ground, x, y, z, distance);
    ApplyPitchForDistance();
    // Replaces the distance given to the constructor with 2048, or less if GetMaxHeight is lower.
    // In the fixed modes the 0.2 is replaced too, since SetView ends by deriving the pitch from
    // the distance.
    SetView(kPi, 0.2f, 2048.0f);
    SetScreenRect(0.0f, 0.0f, 1.0f, mViewBottom);
    Constrain();
}

// ---- The virtual operations

void GameCamera::Invalidate()
{
    // While a game is loading, the call has no effect, so a change that must not be lost has to
    // set its flag separately, as SetScreenLayout does.
    if (giGameLoadDepth > 0)
        return;
    if (gptGameMap)
        gptGameMap->UpdateCameraFarFlag();
    UpdateRenderDetail();
    mViewChangedA = 1;
    mViewChangedB = 1;
}

int32_t GameCamera::Load(int32_t slot)
{
    const int32_t version = gptGameSession ? gptGameSession->fileVersion : kCurrentLayout;
    return LoadBlock(slot, version);
}

// Returns the number of bytes read, which is also how a caller can notice a short file. The view
// is constrained and the heading normalised even then, so the camera ends in a usable range.
int32_t GameCamera::LoadBlock(int32_t slot, int32_t version)
{
    StopQuakeSound();
    DetachFromWorld();
    Reset();
    int32_t bytes = OrbitCamera::Load(slot);
    // The tail is read just after a complete orbit block; after a short one the stream position
    // would not be at the bookmarks.
    if (bytes == int32_t(sizeof(SOrbitCameraBlock))) {
        // The bookmarks and the reserved bytes follow the orbit camera's block; the layout reads
        // them whole or not at all (empty bookmarks then).
        const size_t stored = kBlockLayout.StoredSize(version);
        // The image mirrors the stored block from its beginning so the layout's offsets fit. Its
        // orbit part stays zero, which does no harm because only the bookmarks are copied out of
        // the result.
        uint8_t image[sizeof(SGameCameraBlock)] = {};
        const int32_t tail = int32_t(stored - sizeof(SOrbitCameraBlock));
        const int32_t read = tail > 0 ? ReadStream(slot, image + sizeof(SOrbitCameraBlock), tail) : 0;
        if (read > 0)
            bytes += read;
        SGameCameraBlock block;
        std::memset(&block, 0, sizeof block);
        // A version before 9518 has a shorter tail, and bookmarks 8 and 9 then stay zero, which
        // means not valid. A partly read tail is rejected as a whole.
        if (read == tail && kBlockLayout.Read(version, image, stored, &block))
            std::memcpy(mBookmarks, block.bookmarks, sizeof mBookmarks);
    }
    SetScreenRect(0.0f, 0.0f, 1.0f, mViewBottom);
    Constrain();
    NormalizeHeading();
    return bytes;
}

int32_t GameCamera::Save(int32_t slot)
{
    SGameCameraBlock block;
    // Zeroed first so the reserved bytes go to the file as zeros rather than as stack contents.
    std::memset(&block, 0, sizeof block);
    FillSavedBlock(block.orbit);
    std::memcpy(block.bookmarks, mBookmarks, sizeof mBookmarks);
    if (!WriteVersionedRecord(slot, kBlockLayout, kCurrentLayout, &block))
        return 0;
    return int32_t(sizeof block);
}

// Modes 0 and 1 use the full limit. Otherwise a flatter view lowers it: a pitch 0.65 below
// kMaxPitch gives b = 0.5, so half of mMaxHeight. SetView also uses the result as its limit for
// the distance.
int32_t GameCamera::GetMaxHeight()
{
    const int32_t mode = GetMode();
    if (mode == 0 || mode == 1)
        return mMaxHeight;
    const float b = std::min((kMaxPitch - mPitch) / 1.3f, 0.9f);
    const int32_t r = Ground::TruncateToInt((1.0f - b) * float(mMaxHeight));
    // For views flatter than that, the limit does not sink below 2000 above the ground under the
    // eye, which keeps room to move over high terrain.
    if (b > 0.5f)
        return std::max(r, Ground::TruncateToInt(GetGroundBelowEye() + 2000.0f));
    return r;
}

void GameCamera::Constrain()
{
    if (mFollowed) {
        KeepAboveGround();
    } else if (IsFixedCameraMode(GetMode())) {
        SetTargetHeightFromGround();
        // The smoothed height jumps to the new target height, so SmoothTargetHeight does not start
        // out lagging behind an old place.
        mSmoothedTargetHeight = mTarget[1];
    }
}

// Redraws less often the higher the eye is, and at once after a large movement. At a height of 900
// the interval is 4 and the threshold 80: a summed movement of 100 gives interval 1 and requests a
// redraw.
void GameCamera::UpdateRefreshInterval()
{
    const float h = mEyeAboveGround;
    float moved = 0.0f;
    for (int32_t axis = 0; axis < 3; ++axis) {
        // Measured from the last reference, not from the previous call, so a slow drift in one
        // direction adds up until it crosses the threshold.
        moved += std::fabs(mTarget[axis] - mRefreshReference[axis]);
        moved += std::fabs(mEye[axis] - mRefreshReference[3 + axis]);
    }
    const int32_t c = Ground::TruncateToInt(moved);
    int32_t n = h <= 600.0f ? 2
              : h <= 800.0f ? 3
              : h <= 1200.0f ? 4
              : h <= 1600.0f ? 5
              : h <= 2500.0f ? 8
              : h <= 3200.0f ? 12
              : h <= 5000.0f ? 16
              : 32;
    const int32_t threshold = h < 500.0f ? 30 : h < 1000.0f ? 80 : h < 2000.0f ? 200 : h < 3000.0f ? 350 : 700;
    if (mRefreshNow) {
        mRefreshNow = 0;
        n = 1;
    }
    Scene* scene = GetWorldScene();
    if (c > threshold) {
        std::memcpy(mRefreshReference, mTarget, sizeof mTarget);
        std::memcpy(mRefreshReference + 3, mEye, sizeof mEye);
        // Makes the next call use interval 1 as well, so a large movement gets two calls at the
        // shortest interval before the height decides again.
        mRefreshNow = 1;
        if (scene)
            scene->RequestRedraw();
        n = 1;
    }
    if (scene)
        scene->SetRedrawInterval(n);
}

float GameCamera::GetHeightFade()
{
    // The fade starts at 1.5, so it can be above 1 near height 0, and reaches 0 at about 45
    // percent of mMaxHeight. A maximum of 0 gives no fade value instead of a division by zero.
    const float a = mMaxHeight != 0 ? std::max(0.0f, 1.5f - mEye[1] / float(mMaxHeight) * 3.3f) : 0.0f;
    if (mPitch < 0.58f)
        return a;
    if (mPitch < 0.89f)
        return a * (1.0f - (mPitch - 0.58f) * 3.2258064516129026f);
    return 0.0f;
}

void GameCamera::StampInputTime()
{
    mLastInputTime = GetTickMs();
}

// ---- Positioning

float GameCamera::GetPitchForDistance(float d) const
{
    // Written as a negated comparison so that a NaN distance is also replaced by the minimum.
    if (!(d >= kMinDistance))
        d = kMinDistance;
    const int32_t mode = GetMode();
    if ((mode == 3 || mode == 4) && gptWorld && gptWorld->deviceFacts.hardwareTransformAndLight)
        return std::clamp(mPitch, -0.4f, kMaxPitch);
    if (mode == 2)
        return 0.78f;
    if (mode == 0) {
        // The curve gives 0.1 at distance 37.5 and 1.470795 at 17000. The exponent of 0.35 puts
        // much of the tilt into the near distances.
        const double f = std::pow((double(d) - 37.5) / 16962.5, 0.35);
        return std::clamp(float(0.1 + 1.370795 * f), kMinPitch, kMaxPitch);
    }
    if (mode == 1) {
        // The pieces meet without a jump: at 810 the first gives 0.1 + 0.68 = 0.78, the flat
        // middle, and the last climbs from 0.78 at 16000 to about 1.4708 at 17000.
        if (d < 810.0f)
            return float(0.1 + (double(d) - 37.5) * 0.0012944983818770227 * 0.68);
        if (d < 16000.0f)
            return 0.78f;
        if (d < 17000.0f)
            return float(0.78 + (double(d) - 16000.0) * 0.001 * 0.690795);
        return kMaxPitch;
    }
    return mPitch;
}

void GameCamera::ApplyPitchForDistance()
{
    if (!(mDistance >= kMinDistance))
        mDistance = kMinDistance;
    // In modes 0 to 2 this overwrites the pitch a caller has just set; modes 3 and 4 keep it,
    // within limits where the mode clamps it.
    mPitch = GetPitchForDistance(mDistance);
    UpdateEye();
}

// A distance of -1 means "leave it as it is"; with heading and pitch unchanged as well, the call
// ends without a view check.
void GameCamera::SetView(float heading, float pitch, float distance)
{
    float p = std::fmod(pitch, 3.141592f);
    p = std::clamp(p, -kHalfPi, 1.57f);
    p = std::clamp(p, kMinPitch, kMaxPitch);
    if (distance == -1.0f && heading == mHeading && p == mPitch)
        return;
    // Must come before the distance is limited, because GetMaxHeight depends on mPitch in modes
    // other than 0 and 1.
    mPitch = p;
    mHeading = heading;
    if (distance != -1.0f) {
        if (!(distance >= kMinDistance))
            distance = kMinDistance;
        else
            distance = std::min(distance, float(GetMaxHeight()));
        mDistance = distance;
    }
    ApplyPitchForDistance();
    CheckViewChange();
}

void GameCamera::SetDistance(float distance)
{
    SetView(mHeading, mPitch, distance);
}

void GameCamera::MoveTargetTo(float x, float y, float z)
{
    SetTarget(x, y, z);
    ClampTargetToMap(true);
    SmoothTargetHeight();
    ApplyPitchForDistance();
    KeepAboveGround();
    // Clamped a second time because the margin allowed to the eye grows with its height, and the
    // steps in between can change both height and position.
    ClampTargetToMap(true);
    CheckViewChange();
}

void GameCamera::MoveToCell(float cellX, float cellZ)
{
    const float x = cellX * MapUnits::kCellSizeF;
    const float z = cellZ * MapUnits::kCellSizeF;
    MoveTargetTo(x, mGround ? mGround->GetHeightAt(x, z) : 0.0f, z);
    CheckViewChange();
}

// Keeps the present target height and, unlike MoveToCell, neither clamps to the map nor checks for
// a view change.
void GameCamera::LookAtCell(float cellX, float cellZ)
{
    SetTarget(cellX * MapUnits::kCellSizeF, mTarget[1], cellZ * MapUnits::kCellSizeF);
    mBlend = 1.0f;
    KeepAboveGround();
}

// Centres on an object by following it for a single update and then letting go. The two limits
// bring the distance into range first, and a distance already between them is kept.
void GameCamera::FocusOnObject(ModelInstance* object, float minDistance, float maxDistance)
{
    SetFollowObject(object);
    if (mDistance > maxDistance)
        SetView(mHeading, mPitch, maxDistance);
    else if (mDistance < minDistance)
        SetView(mHeading, mPitch, minDistance);
    Update(1);
    SetFollowObject(nullptr);
    // Takes the jump into the movement reference before the blend is zeroed. In the other order
    // the next check would count the jump as movement and let the height drift from the object
    // straight away.
    UpdateMoveBlend();
    mBlend = 0.0f;
}

void GameCamera::SetScreenLayout(int32_t full)
{
    SetScreenRect(0.0f, 0.0f, 1.0f, full ? 1.0f : mViewBottom);
    if (gptWorld)
        gptWorld->drawInterface = 1 - (full ? 1 : 0);
    Invalidate();
    // Set again here because Invalidate returns without setting it during a load.
    mViewChangedB = 1;
}

void GameCamera::SetViewBottom(float bottom)
{
    // A layout's edge outside the screen (or none at all) keeps the view it had.
    if (!(bottom > 0.0f && bottom <= 1.0f))
        return;
    // A view at full height stays so: the new edge is just stored, and SetScreenLayout(0) uses it
    // later.
    const bool full = mScreenRect[3] >= 1.0f && mViewBottom < 1.0f;
    mViewBottom = bottom;
    if (!full) {
        SetScreenRect(0.0f, 0.0f, 1.0f, bottom);
        Invalidate();
        mViewChangedB = 1;
    }
}

void GameCamera::RequestRefresh()
{
    mViewChangedB = 1;
}

void GameCamera::NudgeVelocities()
{
    mZoomVelocity += 0.0001f;
    mPanVelocityX += 0.0001f;
}

void GameCamera::NormalizeHeading()
{
    // The added 6283.1855 is a thousand turns, so fmod gets a positive number for ordinary
    // negative headings: -1 becomes about 5.283 instead of staying -1.
    mHeading = std::fmod(mHeading + 6283.1855f, kTwoPi);
}

// ---- Limits

float GameCamera::GroundAt(float x, float z) const
{
    return mGround ? mGround->GetHeightAt(x, z) : 0.0f;
}

void GameCamera::KeepAboveGround()
{
    const float ex = mEye[0], ez = mEye[2];
    // The ground is sampled under the eye and at four points around it, so a slope beside the
    // camera counts before the eye reaches it.
    float highest = GroundAt(ex, ez);
    highest = std::max(highest, GroundAt(ex + kClearanceProbe, ez));
    highest = std::max(highest, GroundAt(ex - kClearanceProbe, ez));
    highest = std::max(highest, GroundAt(ex, ez + kClearanceProbe));
    highest = std::max(highest, GroundAt(ex, ez - kClearanceProbe));
    const float floor = highest + 10.0f;
    const float wide = std::max(GetGroundCeilingNearEye() + 75.0f, floor);
    float y = mEye[1];
    if (mFollowed) {
        y = std::max(y, floor);
        // While following, the target's height is remembered and the blend held at 0, so when
        // following ends the height leaves from there gradually instead of snapping to the ground.
        mBaseHeight = mTarget[1];
        mBlend = 0.0f;
    } else {
        const bool veryLow = gptWorld && gptWorld->Settings().allowLowCamera;
        // With a floor of 100, a wide limit of 200 and a blend of 0.5 the goal is 150. An eye at
        // 120 is lifted to 150 and the target by half the difference, 15.
        const float goal = veryLow ? floor : floor + (wide - floor) * mBlend;
        if (y < goal) {
            SetTarget(mTarget[0], mTarget[1] + (goal - y) * mBlend, mTarget[2]);
            y = goal;
        }
    }
    // The upper limit is applied last and so wins over the clearance where the two conflict.
    y = std::min(y, float(GetMaxHeight()));
    if (y != mEye[1])
        SetEye(mEye[0], y, mEye[2]);
}

// Turns movement into blend: 15 cells of summed target and eye travel bring it from 0 to 1. A pan
// of 3 cells moves both, counts as 6 and adds 0.4. A change in height alone updates the reference
// but adds nothing.
void GameCamera::UpdateMoveBlend()
{
    float* r = mMoveReference;
    const float moved = (std::fabs(mTarget[0] - r[0]) + std::fabs(mTarget[2] - r[2]) + std::fabs(mEye[0] - r[3]) +
                         std::fabs(mEye[2] - r[5])) /
                        MapUnits::kCellSizeF;
    if (moved == 0.0f && mTarget[1] == r[1] && mEye[1] == r[4])
        return;
    std::memcpy(r, mTarget, sizeof mTarget);
    std::memcpy(r + 3, mEye, sizeof mEye);
    mBlend = std::min(1.0f, mBlend + moved / 15.0f);
}

void GameCamera::SetTargetHeightFromGround()
{
    // At blend 0 the height is held, and a NaN blend is treated the same way.
    if (!(mBlend > 0.0f))
        return;
    float h = GroundAt(mTarget[0], mTarget[2]) + 71.25f;
    // With a remembered height of 400, a ground goal of 300 and a blend of 0.2, the target stands
    // at 380.
    if (mBlend < 1.0f)
        h = mBaseHeight + (h - mBaseHeight) * mBlend;
    SetTarget(mTarget[0], h, mTarget[2]);
    ApplyPitchForDistance();
}

// Keeps the target from bobbing over hills when far away. The smoothed height stays put until it
// is more than 0.2 g below or 0.4 g above the real one: with g = 1000 and y = 500, a value of 200
// is pulled to 300 and one of 1000 to 900, but 700 stays.
void GameCamera::SmoothTargetHeight()
{
    if (!IsFixedCameraMode(GetMode()) || mFollowed)
        return;
    const float g = std::sin(mPitch) * mDistance;
    SetTargetHeightFromGround();
    const float y = mTarget[1];
    if (mDistance < 1000.0f) {
        mSmoothedTargetHeight = y;
        return;
    }
    float& s = mSmoothedTargetHeight;
    if (s < y) {
        if (y - s > 0.2f * g)
            s = y - 0.2f * g;
    } else if (s - y > 0.4f * g) {
        s = y + 0.4f * g;
    }
    float height = s;
    if (mDistance < 1250.0f) {
        // Fades the smoothing in between distances 1000 and 1250, so there is no jump at the point
        // where it begins; at 1125 the two heights count half each.
        const float u = std::clamp((1250.0f - mDistance) * 0.004f, 0.0f, 1.0f);
        height = (1.0f - u) * s + u * y;
    }
    SetTarget(mTarget[0], height, mTarget[2]);
}

void GameCamera::ShiftView(float dx, float dz)
{
    SetTarget(mTarget[0] + dx, mTarget[1], mTarget[2] + dz);
    SetEye(mEye[0] + dx, mEye[1], mEye[2] + dz);
}

// Holds the target inside the map and, with the margin, the eye within a border around it. The
// border is 8 cells plus 5 for each 1000 of eye height, and a followed object is exempt from it.
void GameCamera::ClampTargetToMap(bool withMargin)
{
    if (!mGround)
        return;
    const float width = float(mGround->GetSizeX());
    const float depth = float(mGround->GetSizeY());
    const float x = std::clamp(mTarget[0], 0.0f, width * MapUnits::kCellSizeF);
    const float z = std::clamp(mTarget[2], 0.0f, depth * MapUnits::kCellSizeF);
    if (x != mTarget[0] || z != mTarget[2])
        SetTarget(x, mTarget[1], z);
    if (!withMargin || mFollowed)
        return;
    const float e = (mEye[1] * 0.005f + 8.0f) * MapUnits::kCellSizeF;
    const float highX = (width - 1.0f) * MapUnits::kCellSizeF + e;
    const float highZ = (depth - 1.0f) * MapUnits::kCellSizeF + e;
    float dx = 0.0f, dz = 0.0f;
    if (mEye[0] < -e)
        dx = -e - mEye[0];
    else if (mEye[0] > highX)
        dx = highX - mEye[0];
    if (mEye[2] < -e)
        dz = -e - mEye[2];
    else if (mEye[2] > highZ)
        dz = highZ - mEye[2];
    if (dx != 0.0f || dz != 0.0f) {
        // Target and eye move by the same amount, so heading, pitch and distance are unchanged.
        // The grab is then marked invalid, since the view has moved under it.
        ShiftView(dx, dz);
        mGrab.valid = 0;
    }
}

// ---- The view-change decision

namespace {

// An angle into (-pi, pi].
float IntoHalfTurns(float angle)
{
    // fmod leaves a value within one turn of zero, so one correction is enough: 3.5 becomes about
    // -2.783.
    angle = std::fmod(angle, kTwoPi);
    if (angle > kPi)
        angle -= kTwoPi;
    else if (angle <= -kPi)
        angle += kTwoPi;
    return angle;
}

bool IsOutsideOrPlainWater(const Ground* ground, float x, float z)
{
    const int32_t cx = Ground::CellOf(x);
    const int32_t cz = Ground::CellOf(z);
    // The bounds test must precede the water query, which takes the cell as an index.
    if (cx < 0 || cz < 0 || cx >= ground->GetSizeX() || cz >= ground->GetSizeY())
        return true;
    return ground->IsPlainWaterVertex(cx, cz);
}

} // namespace

// Compares the view with the one in mSnapA and adds up the changes, scaled by tolerances that
// depend on height and direction. At a score of 1 the view is invalidated.
void GameCamera::CheckViewChange()
{
    UpdateMoveBlend();
    // With a change already pending there is nothing to decide, but the movement blend above still
    // has to be kept up to date.
    if (mViewChangedA)
        return;
    const float h = mEyeAboveGround;
    const float f = h > 5000.0f ? 0.11f : h > 3000.0f ? 0.1364f : h > 1000.0f ? 0.16499999f : 0.22f;

    const float dx = mSnapA.target[0] - mTarget[0];
    float dz = mSnapA.target[2] - mTarget[2];
    // Avoids dividing by zero when the target has not moved along z.
    if (dz == 0.0f)
        dz = 0.001f;
    float v = std::atan(dx / dz);
    if (dz < 0.0f && dx != 0.0f)
        v += kPi;
    // The angle between the heading and the direction back to the snapshot's target, folded into 0
    // to pi. The movement tolerance falls from 1472 when they line up to 515.2 beyond about 94
    // degrees.
    float a = std::fabs(IntoHalfTurns(v) - IntoHalfTurns(mHeading));
    if (a > kPi)
        a = kTwoPi - a;
    float moveTolerance = a > 1.6336282253265382f   ? 515.2f
                        : a > 1.1623893141746522f   ? 662.4f
                        : a > 0.8482300400733949f   ? 1104.0f
                        : a > 0.37699112892150877f ? 1324.8f
                        : 1472.0f;
    moveTolerance = std::max(moveTolerance, 1.0f);

    // Zooming in is tolerated further than zooming out, and low views react sooner: at height 900,
    // zooming in has a tolerance of 1100 * 0.2 = 220.
    float distanceTolerance = mSnapA.distance > mDistance ? 1100.0f : 750.0f;
    distanceTolerance *= h < 700.0f    ? 0.12f
                       : h < 1000.0f  ? 0.2f
                       : h < 2000.0f  ? 0.4f
                       : h < 3000.0f  ? 0.6f
                       : h < 4000.0f  ? 0.85f
                       : h < 6000.0f  ? 1.0f
                       : h < 8000.0f  ? 1.15f
                       : h < 12000.0f ? 1.35f
                       : 1.55f;
    // Tightest at 45 degrees, 0.015, and looser towards flat or steep views, up to 0.35.
    const float pitchTolerance = std::min(std::fabs(mPitch - 0.7853982f) * 0.45f + 0.015f, 0.35f);

    // The parts add up, so small changes together can trigger: at height 500, a shift of 800 with
    // tolerance 1472 gives 0.54 and a turn of 0.11 gives 0.5, which passes 1.
    float score = (std::fabs(mSnapA.target[1] - mTarget[1]) + std::fabs(dz) + std::fabs(dx)) / moveTolerance +
                  std::fabs(mSnapA.heading - mHeading) / std::max(f, 0.001f) +
                  std::fabs(mSnapA.pitch - mPitch) / pitchTolerance +
                  std::fabs(mSnapA.distance - mDistance) / distanceTolerance;
    const int32_t mode = GetMode();
    if (!IsFixedCameraMode(mode) && mPitch > 0.5f && mDistance < 1000.0f)
        score *= (1500.0f - mDistance / ((mPitch - 0.5f) * 3.0f + 1.0f)) * 0.002f;

    if (score >= 1.0f || mForced)
        Invalidate();

    const float change = std::fabs(h - mLastRenderHeight);
    const float band = h < 150.0f ? 30.0f : h < 500.0f ? 80.0f : h < 1500.0f ? 160.0f : 350.0f;
    if (change > band)
        UpdateRenderDetail();
    UpdateLodFactors();
    UpdateNightLight(-1.0f);

    // A far lower threshold applies when the eye or the target is over plain water or off the map,
    // and it sets just the second flag.
    if (score > 0.05f && mGround && mSnapB.target[0] > 0.05f &&
        (IsOutsideOrPlainWater(mGround, mEye[0], mEye[2]) || IsOutsideOrPlainWater(mGround, mTarget[0], mTarget[2])))
        mViewChangedB = 1;
}

// ---- Queries

void GameCamera::GetTargetCell(float& cellX, float& cellZ) const
{
    cellX = mTarget[0] / MapUnits::kCellSizeF;
    cellZ = mTarget[2] / MapUnits::kCellSizeF;
}

int32_t GameCamera::GetMode() const
{
    // Read from the options at each call, so a changed option takes effect without telling the
    // camera.
    return ReadGameOption(GameOption::kCameraMode);
}

int32_t GameCamera::ProjectCellToScreen(float cellX, float cellZ, float height, float& screenX, float& screenY) const
{
    const Scene* scene = GetWorldScene();
    // Without a scene the result is 0 and the screen coordinates are left untouched, so callers
    // must test the result before using them.
    if (!scene)
        return 0;
    return scene->WorldToScreen(cellX * MapUnits::kCellSizeF, height, cellZ * MapUnits::kCellSizeF, screenX, screenY,
                                nullptr);
}

// Adds a part from the pitch to a part from the distance. Above a pitch of 0.58 the first rises
// from 0 to 255 at 0.65, so far labels appear as the view steepens; between -0.01 and -0.08 it
// goes negative and fades near ones out.
int32_t GameCamera::GetLabelAlpha(int32_t cellX, int32_t cellZ) const
{
    const float p = mPitch;
    if (p > 0.65f)
        return 255;
    int32_t c = 0;
    if (p > 0.58f)
        c = Ground::TruncateToInt((p - 0.58f) * 3642.8571428571427f);
    else if (p < -0.08f)
        return 0;
    else if (p < -0.01f)
        c = Ground::TruncateToInt((p + 0.01f) * 3642.8571428571427f);
    const float e = std::max((p - 0.13f) * 1.6666666666666667f, 0.01f);
    const int32_t eyeCellX = Ground::TruncateToInt(mEye[0] * 0.010869565f);
    const int32_t eyeCellZ = Ground::TruncateToInt(mEye[2] * 0.010869565f);
    const float g = float(GetGridDistance(cellX, cellZ, eyeCellX, eyeCellZ));
    // Steeper views show labels further off. At pitch 0.43, e is 0.5 and the divisor 0.9, so
    // fading starts at a grid distance of 49.5 and ends at 63; at 54, k is 5 and the alpha about
    // 170.
    const float k = g / (e + 0.4f) - 55.0f;
    int32_t l = 255;
    if (k > 15.0f)
        l = 0;
    else if (k > 0.0f)
        l = Ground::TruncateToInt((15.0f - k) * 17.0f);
    return std::clamp(c + l, 0, 255);
}

void GameCamera::GetVelocities(float velocities[5]) const
{
    velocities[0] = mYawVelocity;
    velocities[1] = mPitchVelocity;
    velocities[2] = mZoomVelocity;
    velocities[3] = mPanVelocityX;
    velocities[4] = mPanVelocityZ;
}

// ---- Bookmarks

void GameCamera::SetBookmark(int32_t n)
{
    if (n < 0 || n >= kBookmarkCount)
        return;
    SCameraBookmark& b = mBookmarks[n];
    b.valid = 1;
    // The selection is stored along with the view so that GoToBookmark can restore both; without a
    // session it is stored as none.
    b.objectKind = gptGameSession ? gptGameSession->block.selectedKind : 0;
    b.objectId = gptGameSession ? gptGameSession->block.selectedId : 0;
    b.targetX = mTarget[0];
    b.targetY = mTarget[1];
    b.targetZ = mTarget[2];
    b.distance = mDistance;
    b.heading = mHeading;
    b.pitch = mPitch;
    b.eyeX = mEye[0];
    b.eyeY = mEye[1];
    b.eyeZ = mEye[2];
}

void GameCamera::StoreBookmark(const SCameraBookmark& record, int32_t n)
{
    // The record's valid flag is copied too, so storing a zeroed record empties the slot.
    if (n >= 0 && n < kBookmarkCount)
        mBookmarks[n] = record;
}

// Checks the index alone: a slot that was not set still gives a pointer, and its valid field has
// to be tested. The pointer refers to the camera's own slot, so later changes show through it.
const SCameraBookmark* GameCamera::GetBookmark(int32_t n) const
{
    return n >= 0 && n < kBookmarkCount ? &mBookmarks[n] : nullptr;
}

int32_t GameCamera::GoToBookmark(int32_t n)
{
    if (n < 0 || n >= kBookmarkCount || !mBookmarks[n].valid)
        return 0;
    const SCameraBookmark b = mBookmarks[n];
    if (gptGameSession)
        gptGameSession->FollowObject(0, nullptr);
    SetTarget(b.targetX, b.targetY, b.targetZ);
    mDistance = b.distance;
    mHeading = b.heading;
    mPitch = b.pitch;
    SetEye(b.eyeX, b.eyeY, b.eyeZ);
    NormalizeHeading();
    if (b.objectKind != 0 && gptGameSession)
        gptGameSession->SelectObject(1, b.objectKind, b.objectId);
    Update(1);
    CheckViewChange();
    return 1;
}
