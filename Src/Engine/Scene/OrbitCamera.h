#pragma once
// The engine camera: an eye orbiting a target point at a heading, a pitch and a distance. The
// renderer builds its left-handed look-at view from the eye, the target and the up vector. The
// camera keeps the eye's height above the terrain, a ceiling for the eye, an optional followed
// world object and two view-changed flags (with the state at their last clearing) through which
// the scene learns that the view must be redrawn. One camera at a time is the current one, whose
// view is drawn; the camera owns neither the terrain nor the followed object.

#include <cstdint>

class Ground;
class ModelInstance;

#pragma pack(push, 1)
// The saved block: 56 bytes, no tag and no version (the enclosing file places it).
struct SOrbitCameraBlock {
    float targetX, targetY, targetZ;
    float distance;
    float heading;
    float pitch;
    float eyeX, eyeY, eyeZ;
    uint8_t reserved[20]; // written as zeros, read and ignored
};
#pragma pack(pop)
static_assert(sizeof(SOrbitCameraBlock) == 56);

class OrbitCamera {
public:
    // The current camera, whose view is drawn (null: none). A camera that goes stops being current.
    static OrbitCamera* GetCurrent();
    static void SetCurrent(OrbitCamera* camera);

    // Eye and target may be 16 cells apart on an axis before SetTarget flags a changed view.
    static constexpr float kTargetJumpLimit = 1472.0f;

    OrbitCamera();
    // ConstructAt: a camera on a terrain, looking at (x, y, z) from `distance`.
    OrbitCamera(Ground* ground, float x, float y, float z, float distance);
    virtual ~OrbitCamera();
    OrbitCamera(const OrbitCamera&) = delete;
    OrbitCamera& operator=(const OrbitCamera&) = delete;

    // Sets view-changed flag A.
    virtual void Invalidate();
    // Reads the saved block from a stream slot; the bytes read (56 when whole).
    virtual int32_t Load(int32_t slot);
    // Writes the saved block to a stream slot; the bytes written.
    virtual int32_t Save(int32_t slot);
    virtual int32_t GetMaxHeight();
    virtual void Constrain();
    virtual void UpdateRefreshInterval();
    virtual float GetHeightFade();
    virtual void StampInputTime();
    // The mouse cursor switched between drawn by the engine and by the system.
    virtual void OnCursorModeChanged();

    void Reset();
    // Places the camera on a terrain (may be null) looking at (x, y, z) from `distance`, with the
    // scene's height ceiling as the eye's ceiling.
    void Init(Ground* ground, float x, float y, float z, float distance);
    // Stops being the World's current camera.
    void DetachFromWorld();

    void GetEye(float& x, float& y, float& z) const;
    void GetTarget(float& x, float& y, float& z) const;
    void GetUp(float& x, float& y, float& z) const;
    float* GetEyeVector(float* out) const;
    float* GetTargetVector(float* out) const;
    void GetAngles(float& heading, float& pitch) const;
    void SetAngles(float heading, float pitch);
    float GetDistance() const { return mDistance; }
    void SetDistance(float distance) { mDistance = distance; }
    void SetMaxHeight(int32_t height) { mMaxHeight = height; }
    void SetUp(float x, float y, float z);
    Ground* GetGround() const { return mGround; }

    // Stores the new target; flag A is set first when the target held before moved more than 16
    // cells on an axis from the target of snapshot A. The eye is not recomputed.
    void SetTarget(float x, float y, float z);
    // Stores the eye and its height above the terrain; target and angles stay.
    void SetEye(float x, float y, float z);
    // eye := target + distance × (cos pitch · sin heading, sin pitch, cos pitch · cos heading).
    void ComputeEye();
    // ComputeEye, then pulls the eye under the ceiling by shortening the distance.
    void UpdateEye();
    // target := eye − distance × the view direction (through SetTarget).
    void PlaceTargetFromEye();
    // Heading, pitch and distance of the stored eye seen from the target; each output may be null.
    void MeasureFromEye(float* heading, float* pitch, float* distance) const;
    float GetEyeHeightAboveGround() const { return mEyeAboveGround; }

    float GetGroundBelowEye() const;
    // A soft maximum of the terrain over the 5 × 5 vertices around a point given in cells.
    float GetGroundCeilingNear(float cellX, float cellZ) const;
    float GetGroundCeilingNearEye() const;

    void SetScreenRect(float left, float top, float right, float bottom);
    int32_t IsInScreenRect(float x, float y) const;
    void GetScreenRectPixels(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;

    // Constrain runs before a new object (or null, which ends following) is stored.
    void SetFollowObject(ModelInstance* object);
    ModelInstance* GetFollowObject() const { return mFollowed; }

    // Flag A, set also when the World's display changed since the last look; cleared on reading.
    int32_t TakeViewChanged();
    // Stores flag A; 0 also takes snapshot A of heading, pitch, target and distance.
    void SetViewChanged(uint8_t value);
    // The same for flag B and snapshot B.
    void SetSecondViewChanged(uint8_t value);

    // The saved block of the current state.
    void FillSavedBlock(SOrbitCameraBlock& block) const;
    // Takes a saved block of which `bytes` were read: the camera leaves the World, the target and
    // distance (first 16 bytes) place it again through Init, then heading, pitch and eye are stored
    // as they are. A part that is not whole is not taken.
    void TakeSavedBlock(const SOrbitCameraBlock& block, int32_t bytes);
    uint8_t GetViewChanged() const { return mViewChangedA; }
    uint8_t GetSecondViewChanged() const { return mViewChangedB; }

protected:
    // The view at the last clearing of a view-changed flag.
    struct ViewSnapshot {
        float target[3];
        float heading;
        float pitch;
        float distance;
    };

    float mTarget[3];
    float mHeading;
    float mPitch;
    float mDistance;
    float mEye[3];
    int32_t mMaxHeight;
    float mUp[3];
    ViewSnapshot mSnapA; // at the last clearing of flag A
    float mScreenRect[4];
    ModelInstance* mFollowed;
    uint8_t mViewChangedA;
    uint8_t mViewChangedB;
    float mEyeAboveGround;
    int32_t mDisplayStampSeen;
    Ground* mGround;
    ViewSnapshot mSnapB; // at the last clearing of flag B

private:
    void UpdateEyeAboveGround();
    // distance × (cos pitch · sin heading, sin pitch, cos pitch · cos heading): the eye seen from
    // the target.
    void GetViewOffset(float offset[3]) const;
    void TakeSnapshot(ViewSnapshot& snapshot) const;
};
