#pragma once
// A flying vehicle over the map: an ambient airplane or goose of the flying objects, or one the
// player flies by keyboard. Its state is a 918-byte record of the flying-object collection, saved
// as it is held: a zero image where the world object stands in memory (the live object is kept
// beside the record, by id), then the vehicle's own fields. The parts, sounds, lights, emitters
// and the chase camera are live objects of the vehicle; their places in the record are 32-bit
// zero words, and loading builds the parts again. Main thread only.

#include "World/AirplaneTypes.h"
#include "World/GameObject3D.h"

#include <cstddef>
#include <cstdint>

class LightGlow;
class OrbitCamera;
class ParticleEmitter;
class SoundEmitter;

#pragma pack(push, 1)
struct FunVehicleRecord {
    uint8_t objectImage[570]; // zero: the world object lives beside the record
    int32_t id;
    uint8_t autopilot;        // 1: flies by itself; 0: keyboard control
    uint8_t driftCount;       // heading drifts still allowed (1 airplane, 0 goose)
    uint8_t hasControlAxes;
    AirplaneType type;
    float driftTimer;         // days until a drift may start
    float targetHeading;
    float throttle;
    float velocity[3];        // world units per day, stored negated: a step moves by -velocity
    float rudderAxis[3];      // unit axes in model space
    float elevatorAxis[3];
    float aileronAxis[3];
    float thrustAxis[3];
    float controls[3];        // rudder, elevator, aileron deflection in radians
    uint8_t rotorcraft;
    uint32_t jetExhaust;      // live objects: zero words here
    uint32_t propExhaust;
    uint32_t engineSound;
    uint32_t propellers[6];
    uint32_t turret;
    uint32_t mantlet;
    uint32_t cannon;
    uint32_t muzzleFlash;
    uint32_t cannonSound;
    uint32_t leftWings[2];
    float leftPhases[2];
    uint32_t rightWings[2];
    float rightPhases[2];
    float wingSpeed;
    uint32_t chaseCamera;
    uint32_t engineLights[6];
    uint32_t strobes[2];
    float strobeTimers[2];    // days
    float bob;
    uint8_t reserved[20];
    // The fields above fill 914 bytes; the stored record is 918, the last four bytes unused.
    uint8_t padding[4];
};
#pragma pack(pop)
static_assert(sizeof(FunVehicleRecord) == 918);
static_assert(offsetof(FunVehicleRecord, id) == 570);
static_assert(offsetof(FunVehicleRecord, type) == 577);
static_assert(offsetof(FunVehicleRecord, driftTimer) == 669);
static_assert(offsetof(FunVehicleRecord, velocity) == 681);
static_assert(offsetof(FunVehicleRecord, controls) == 741);
static_assert(offsetof(FunVehicleRecord, rotorcraft) == 753);
static_assert(offsetof(FunVehicleRecord, chaseCamera) == 846);
static_assert(offsetof(FunVehicleRecord, bob) == 890);
static_assert(offsetof(FunVehicleRecord, reserved) == 894);
static_assert(offsetof(FunVehicleRecord, padding) == 914);

// The vehicle's own fields as the vehicle works on them, aligned; the stored record takes them
// before the collection is saved and gives them back after it is loaded.
struct FunVehicleState {
    AirplaneType type;
    int32_t id = 0;
    uint8_t autopilot = 0;
    uint8_t driftCount = 0;
    uint8_t hasControlAxes = 0;
    uint8_t rotorcraft = 0;
    float driftTimer = 0.0f;
    float targetHeading = 0.0f;
    float throttle = 0.0f;
    float velocity[3] = {};
    float rudderAxis[3] = {};
    float elevatorAxis[3] = {};
    float aileronAxis[3] = {};
    float thrustAxis[3] = {};
    float controls[3] = {};
    float leftPhases[2] = {};
    float rightPhases[2] = {};
    float wingSpeed = 0.0f;
    float strobeTimers[2] = {};
    float bob = 0.0f;
};

// Unit vectors, the zero vector staying zero.
void NormalizeVector(float v[3]);
// The point times a 4 × 4 row-major matrix, translation included, no division.
void TransformPoint(const float point[3], const float matrix[16], float out[3]);

// The status line of a vehicle flown by hand: text 429 with the speed and the throttle's share
// (a rotorcraft), or text 430 with the speed and the aileron, elevator and rudder authority (an
// airplane). The speed is the length of the velocity; it is shown times 25, the share times 800.
void FormatRotorcraftStatus(char* out, int32_t capacity, float speed, float throttleShare);
void FormatAirplaneStatus(char* out, int32_t capacity, float speed, const float authority[3]);
// Draws the line over the top of the screen in the window manager's info font, `width` wide from
// the left edge 0.1 (0.9 for a rotorcraft, 0.8 for an airplane).
void DrawFlightStatus(const char* text, float width);

class FunVehicle : public GameObject3D {
public:
    static constexpr int32_t kTagStart = 27001, kTagTransform = 27002, kTagEnd = 27003;
    static constexpr int32_t kSelectKind = 3;
    static constexpr float kGooseLowering = 11.0f;

    FunVehicle() = default;
    ~FunVehicle() override;

    void Bind(FunVehicleRecord* record) { mRecord = record; }
    FunVehicleRecord* GetRecord() const { return mRecord; }
    FunVehicleState& GetState() { return mState; }
    const FunVehicleState& GetState() const { return mState; }
    int32_t GetId() const { return mState.id; }
    bool IsBird() const { return mState.type.bird != 0; }
    // The state into the stored record (its pointer words zero), and back from a loaded record
    // with the numbers a damaged file may hold made safe.
    void StoreRecord() const;
    void TakeRecord();

    // Sets a new vehicle up from its type: model, route (when chosen; else at x, y, z with the
    // heading), parts, throttle, and the autopilot on.
    void InitFromType(int32_t id, const AirplaneType& type, int32_t chooseRoute, float x, float y, float z,
                      float heading);
    // The start and heading of a route across the map.
    void ChooseRoute(float& x, float& y, float& z, float& heading);
    // Loads and attaches the parts the pack holds for the type, and finds the control axes.
    void BuildParts();
    // The autopilot takes the vehicle back (the keyboard is released once).
    void BeginManualControl();
    // The player steers: the keyboard is captured once, the vehicle selected.
    void EndManualControl();
    // Stops the camera following it, ends the chase camera and releases the object.
    void Destroy();

    // One game step over that many minutes; false when the vehicle left the map (or cannot be
    // flown by hand).
    bool UpdateFlight(float minutes);
    bool AutopilotStep(float days);
    void BlinkStrobes(float days);
    void SpinPropellers(float days);
    void AnimateGooseWings(float days);
    void UpdateManualControl(float days);
    void StartChaseCamera();
    void EndChaseCamera();
    OrbitCamera* GetChaseCamera() const { return mChaseCamera; }
    SoundEmitter* GetEngineSound() const { return mEngineSound; }

    // The force terms of the flight model, scaled by the inverse mass.
    void GetRotorThrust(float out[3]) const;
    void GetThrustVector(float out[3]) const;
    void GetLiftVector(float out[3]) const;
    void GetDrag(const float a[3], const float velocity[3], float out[3]) const;
    void GetControlAuthority(const float velocity[3], float out[3]) const;
    void GetAlignAxis(const float velocity[3], float axis[3], float& length) const;
    // A model-space direction in world space (the rotation matrix).
    void WorldDirection(const float axis[3], float out[3]) const;

    void QueryPosition(float& x, float& y, float& z) override;
    int32_t Load(int32_t slot) override;
    int32_t Save(int32_t slot) override;
    void OnClick() override;
    void OnHover() override;
    void OnHoverEnd() override;

private:
    bool RotorcraftStep(float days, float floor, float y, float gravity, float throttleShare);
    bool AirplaneStep(float days, float gravity);
    void PlaceChaseCamera();
    void ReleaseParts();
    ModelInstance* AddPart(ModelInstance* parent, const char* format, int32_t number);
    LightGlow* AddLight(ModelInstance* parent, const char* format, int32_t number);
    bool ReadAxis(const char* format, float axis[3]);

    FunVehicleRecord* mRecord = nullptr;
    FunVehicleState mState;
    ParticleEmitter* mJetExhaust = nullptr;
    ParticleEmitter* mPropExhaust = nullptr;
    SoundEmitter* mEngineSound = nullptr;
    ModelInstance* mPropellers[6] = {};
    ModelInstance* mTurret = nullptr;
    ModelInstance* mMantlet = nullptr;
    ModelInstance* mCannon = nullptr;
    LightGlow* mMuzzleFlash = nullptr;
    SoundEmitter* mCannonSound = nullptr;
    ModelInstance* mLeftWings[2] = {};
    ModelInstance* mRightWings[2] = {};
    OrbitCamera* mChaseCamera = nullptr;
    LightGlow* mEngineLights[6] = {};
    LightGlow* mStrobes[2] = {};
    int32_t mNoAxesShown = 0;
};
