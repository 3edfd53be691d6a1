#pragma once
// The camera of a running game (gptGameCamera): the orbit camera held over the map and above the
// ground, with the camera modes that tie the pitch to the distance, ten view bookmarks, an
// earthquake shake, the decision when the 3D view must be redrawn, the view detail that follows its
// height, and the mouse and keyboard control of every frame. The world map makes it with its
// databases and destroys it with itself; it is saved right after the world map. Main thread only.

#include "Engine/Scene/OrbitCamera.h"
#include "World/GameCameraConstants.h"

#include <cstddef>
#include <cstdint>

class ModelInstance;

#pragma pack(push, 1)
// A view bookmark, stored in saved games as it is held.
struct SCameraBookmark {
    int32_t valid;      // 1 set, 0 empty
    int32_t objectKind; // the kind of the object selected when it was set (0 none)
    int32_t objectId;
    float targetX, targetY, targetZ;
    float distance;
    float heading;
    float pitch;
    float eyeX, eyeY, eyeZ;
};

// The saved block: 556 bytes (460 in saved games before version 9518, which hold 8 bookmarks).
struct SGameCameraBlock {
    SOrbitCameraBlock orbit;
    SCameraBookmark bookmarks[10];
    uint8_t reserved[20]; // written as zeros, read and ignored
};
#pragma pack(pop)
static_assert(sizeof(SCameraBookmark) == 48);
static_assert(offsetof(SCameraBookmark, targetX) == 12);
static_assert(offsetof(SCameraBookmark, distance) == 24);
static_assert(offsetof(SCameraBookmark, eyeX) == 36);
static_assert(sizeof(SGameCameraBlock) == 556);
static_assert(offsetof(SGameCameraBlock, bookmarks) == 56);
static_assert(offsetof(SGameCameraBlock, reserved) == 536);

// Modes 0, 1 and 2 hold the pitch to the distance; 3 and 4 leave it to the player.
bool IsFixedCameraMode(int32_t mode);

// The values of the camera's frame step that live for the whole program.
struct CameraFrameClock {
    int32_t lastKeyStep = 0;        // ms of the last keyboard step
    int32_t lastFrame = 0;          // ms of the last update
    float smoothedFrameMs = 20.0f;  // running average of the frame time
    float accumulatorMs = 0.0f;     // frame time not yet integrated
};
extern CameraFrameClock gCameraFrameClock;
// Set by the interface while it runs a nested step: the mouse and the wheel then move nothing.
extern int32_t gbCameraInputSuppressed;
// The night-light value last handed to the scene (-1 before the first).
extern float gfCameraNightLight;

// The handlers of the eight camera key actions (forward, backward, sideways left and right, zoom in
// and out, rotate left and right). They do nothing: the camera finds their keys through them and
// polls the keys itself. Each returns 0.
int32_t CameraKeyForward();
int32_t CameraKeyBackward();
int32_t CameraKeyLeft();
int32_t CameraKeyRight();
int32_t CameraKeyZoomIn();
int32_t CameraKeyZoomOut();
int32_t CameraKeyRotateLeft();
int32_t CameraKeyRotateRight();

class GameCamera : public OrbitCamera {
public:
    static constexpr int32_t kBookmarkCount = 10;
    // Saved games from this version on hold ten bookmarks, older ones eight.
    static constexpr int32_t kTenBookmarksVersion = 9518;
    static constexpr float kMinDistance = 37.5f;

    // On a terrain (may be null) looking at (x, y, z) from `distance`.
    GameCamera(Ground* ground, float x, float y, float z, float distance);
    ~GameCamera() override;

    // Nothing while a saved game loads; else the map overlay and the render detail follow the view
    // and both view-changed flags are set.
    void Invalidate() override;
    // The saved block of the saved game being read (its version from the session).
    int32_t Load(int32_t slot) override;
    int32_t Save(int32_t slot) override;
    int32_t GetMaxHeight() override;
    void Constrain() override;
    void UpdateRefreshInterval() override;
    float GetHeightFade() override;
    void StampInputTime() override;

    // The saved block as a saved game of the version holds it; the bytes read.
    int32_t LoadBlock(int32_t slot, int32_t version);

    void Reset();
    void Init(Ground* ground, float x, float y, float z, float distance);
    // Reads the keys of the eight camera actions from the key bindings.
    void LoadKeyBindings();

    // Positioning; every move keeps the limits of the map and the ground.
    // A distance of -1 keeps the distance; with the heading and pitch unchanged nothing happens.
    void SetView(float heading, float pitch, float distance);
    void SetDistance(float distance);
    void MoveTargetTo(float x, float y, float z);
    void MoveToCell(float cellX, float cellZ);
    void LookAtCell(float cellX, float cellZ);
    // Brings the camera once to the object, within the distance range, without following it.
    void FocusOnObject(ModelInstance* object, float minDistance, float maxDistance);
    void ApplyPitchForDistance();
    float GetPitchForDistance(float distance) const;
    // Full: the view covers the screen and the interface is not drawn; else the view stands above
    // the bottom interface.
    void SetScreenLayout(int32_t full);
    // Where the view above the bottom interface ends (fraction of the screen height): the game
    // window gives the lower edge of its 3D view; a view that does not cover the whole screen
    // takes it at once. Kept through resets and loaded blocks.
    void SetViewBottom(float bottom);
    // After a change of the time of day: the scene's second pass redraws.
    void RequestRefresh();
    // After a change of the camera mode: the next update integrates.
    void NudgeVelocities();

    // Controls (the frame step and what the interface's buttons run).
    void Update(int32_t forced);
    void RotateBy(float angle);
    // Sideways (positive: to the right) and forward (negative: into the view) in screen units.
    void PanBy(float sideways, float forward);
    // n steps along the zoom ladder (positive: out).
    void ZoomStep(int32_t n);
    // A turn to the next lower (positive n) or higher (negative n) quarter of the circle.
    void RotateQuarter(int32_t n);

    // Queries.
    void GetTargetCell(float& cellX, float& cellZ) const;
    int32_t GetMode() const;
    // The screen position of a map point; its visible flag.
    int32_t ProjectCellToScreen(float cellX, float cellZ, float height, float& screenX, float& screenY) const;
    // Opacity 0..255 of a map label at the cell.
    int32_t GetLabelAlpha(int32_t cellX, int32_t cellZ) const;
    void ClearInputTime() { mLastInputTime = 0; }
    int32_t GetLastInputTime() const { return mLastInputTime; }
    float GetBlendFactor() const { return mBlend; }
    void GetVelocities(float velocities[5]) const;

    // Bookmarks 0..9; numbers outside are ignored (and recall nothing).
    void SetBookmark(int32_t n);
    void StoreBookmark(const SCameraBookmark& record, int32_t n);
    const SCameraBookmark* GetBookmark(int32_t n) const;
    // 0 when the slot is empty; else the view is restored with its selection and 1 returned.
    int32_t GoToBookmark(int32_t n);

    // Earthquake.
    void StartShake(float intensity);
    void UpdateShake();
    bool IsShaking() const { return mShake.active != 0; }

    // The view detail that follows the eye's height: draw distances, height bias, alpha cut-off and
    // levels of detail, and the night light.
    void UpdateRenderDetail();
    void UpdateNightLight(float height);

    // The view mode of the upper bar's view buttons.
    void SetViewMode(int32_t mode) { mViewMode = mode; }
    int32_t GetViewMode() const { return mViewMode; }

private:
    struct KeyBinding {
        int32_t key;         // virtual key, 0 unbound
        int32_t modifierKey; // 16 Shift, 17 Ctrl, 18 Alt, 0 none
    };
    enum CameraAction { kForward, kBackward, kLeft, kRight, kZoomIn, kZoomOut, kRotateLeft, kRotateRight, kActionCount };

    // Limits and the view-change decision.
    void KeepAboveGround();
    void UpdateMoveBlend();
    void SetTargetHeightFromGround();
    void SmoothTargetHeight();
    void ClampTargetToMap(bool withMargin);
    void CheckViewChange();
    void StopQuakeSound();
    void NormalizeHeading();
    // Moves target and eye together.
    void ShiftView(float dx, float dz);
    float GroundAt(float x, float z) const;

    // Controls.
    bool IsActionDown(CameraAction action) const;
    void KeyboardStep(float& zoomKey);
    bool IsCameraGrabbing() const;
    bool IsCameraRotating() const;
    void FixedMouseStep(float mx, float my, float z, bool rotating, bool grabbing);
    void FreeMouseStep(float mx, float my, float z, bool rotating, bool grabbing);
    void AccumulateRotateDrag(float dx, float dy);
    void IntegrateFree(float c, bool last);
    void IntegrateFixed(float c, bool last);
    void Damp(float c, float yaw, float pitch, float zoom, float pan);
    void DragPanToPointer();
    void DragPan(float fromX, float fromY, float toX, float toY, bool nested);
    float GetRayPitch(float y) const;
    int32_t ProjectScreenPoint(float x, float y, float height, float& cellX, float& cellZ) const;
    void BeginPivot();
    void RotateAroundPivot(float step);
    float ScreenTop() const { return mScreenRect[1]; }
    float ScreenSpan() const;

    // The render detail's level-of-detail step.
    void UpdateLodFactors();

    float mYawVelocity;
    float mPitchVelocity;
    float mZoomVelocity;
    float mPanVelocityX;
    float mPanVelocityZ;
    int32_t mSettle;   // the next fixed-mode step applies the limits even without motion
    int32_t mForced;   // of the running update
    KeyBinding mKeys[kActionCount];
    int32_t mRotateSeen;
    struct {
        int32_t active;
        float x, y, z;
        float radius;
        float startX, startY;
        float angle;
        float headingOffset;
    } mPivot;
    SCameraBookmark mBookmarks[kBookmarkCount];
    float mSmoothedTargetHeight;
    struct {
        int32_t seen;
        float x, y, wheel;
    } mPointer;
    struct {
        int32_t started;
        float sumX, sumY;
    } mDrag;
    struct {
        int32_t valid;
        float groundHeight;
        float heightOffset; // ground - eye y at the grab
        float cellX, cellZ;
        float pointerX, pointerY;
    } mGrab;
    float mLastPointerX;
    float mLastPointerY;
    int32_t mWasGrabbing;
    int32_t mWasRotating;
    int32_t mRotationOn; // axis locks of the fixed-mode rotate drag
    int32_t mZoomOn;
    int32_t mLastInputTime;
    float mBaseHeight;
    float mBlend;
    float mMoveReference[6];
    int32_t mRefreshNow;
    float mRefreshReference[6];
    float mLastRenderHeight;
    struct {
        int32_t active;
        float intensity;
        float startTime; // ms
        float baseTarget[3];
        float offset[3];
        int32_t sound;
        float lastVolume;
    } mShake;
    int32_t mViewMode;
    float mViewBottom = GameCameraConstants::kViewBottom;
};

extern GameCamera* gptGameCamera;
