#pragma once
// The tank the player drives over the running world by keyboard (gptDrivableTank, at most one): a
// multi-part model whose tracks and wheels follow the terrain, with engine, track, turret and
// cannon sounds, exhaust and muzzle smoke, a muzzle flash and recoil. All its motion happens in
// OnDraw, once per frame while it is in view: a step of its state, then its pose. Main thread only.

#include "Engine/Scene/ModelInstance.h"

#include <cstdint>

class LightGlow;
class ParticleEmitter;
class SoundEmitter;

class DrivableTank : public ModelInstance {
public:
    static constexpr int32_t kMaxRoadWheels = 12;
    static constexpr int32_t kGearTickerKind = 11;

    // Builds the tank of the type ("%1_Body.3dv" and its parts) on the terrain at the point.
    DrivableTank(const char* typeName, Ground* ground, float x, float y, float z);
    ~DrivableTank() override = default;

    void OnDraw(int32_t tickMs) override;
    // The gear moved by delta within -1..4, shown on the ticker (text 752).
    void ShowGear(int32_t delta);

    struct Wheel {
        ModelInstance* part = nullptr;
        float rest[3] = {};
    };
    struct Side {
        ModelInstance* track = nullptr;
        ModelInstance* driveWheel = nullptr;
        ModelInstance* idler = nullptr;
        int32_t roadWheelCount = 0;
        Wheel roadWheels[kMaxRoadWheels];
    };

    ModelInstance* turret = nullptr;
    ModelInstance* mantlet = nullptr;
    ModelInstance* cannon = nullptr;
    ModelInstance* muzzleFlash = nullptr;
    ParticleEmitter* exhaustSmoke = nullptr;
    ParticleEmitter* muzzleSmoke = nullptr;
    float cannonRest[3] = {};
    Side sides[2]; // right, left
    SoundEmitter* engineSound = nullptr;
    SoundEmitter* trackSound = nullptr;
    SoundEmitter* cannonSound = nullptr;
    SoundEmitter* turretSound = nullptr;
    SoundEmitter* mantletSound = nullptr;
    float engineSpeed = 500.0f; // revolutions per minute
    float speed = 0.0f;         // world units per frame
    int32_t lastTick = 0;
    float fireTimer = 0.0f;
    float trackPhase = 0.0f;
    float turretAngle = 0.0f;
    float mantletElevation = 0.0f;
    float position[3] = {};
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    float pitchRate = 0.0f, turnRate = 0.0f, rollRate = 0.0f;
    int32_t gear = 1;

private:
    // A part named by the format on the type name, without ground, a child of the parent.
    ModelInstance* Part(ModelInstance* parent, const char* format, const char* typeName, const char* texture);
    float Ground4(float x, float z) const;

    // One frame's step: the keys, the suspension, the hull's motion, the gears, the turret and the
    // cannon change the tank's state (and start the cannon's sound); nothing is posed.
    void Step(float dt);
    // Per side the wheel contacts; the pitch lever and height sums; each road wheel's ride.
    void Measure(float& cubes, float& lever, float heights[2], int32_t contacts[2]);
    // The hull's rates toward the attitude the suspension asks for, and the attitude.
    void Settle(float lever, const float heights[2]);
    void Steer(float dt);
    // The engine speed by the throttle; the drive force.
    float Throttle(float dt);
    void ShiftGears();
    // The per-frame displacement along the hull's attitude.
    void Heading(float& dx, float& dy, float& dz) const;
    void MoveHull(float dt);
    void AimTurret(float dt);
    void StepCannon();
    // How far back the cannon sits for the fire timer (-1 .. 1 of its travel).
    float Recoil() const;

    // The frame's drawing: the parts, emitters and sounds take the state the step left.
    void Pose();
    void PoseRunningGear();
    void PoseMuzzle();

    // What the step leaves for the pose: each side's track phase at the frame's start and the
    // ride of each road wheel measured, whether the tracks touch the ground, the fire timer the
    // muzzle shows (before it decays) and whether the turret and the mantlet move.
    struct PoseState {
        float phases[2] = {};
        float rides[2][kMaxRoadWheels] = {};
        bool measured[2][kMaxRoadWheels] = {};
        bool contact = false;
        float flashTimer = 0.0f;
        bool turning = false;
        bool elevating = false;
    };
    PoseState mPose;
};

extern DrivableTank* gptDrivableTank;

// A tank at the World camera's target raised by 32, unless one exists.
void SpawnDrivableTank();
bool IsDrivableTankActive();
// Frees the one tank (and stops the camera following it).
void DestroyDrivableTank();
// The tank's module state: vertical speed, brake and the speed of the previous frame.
struct DrivableTankMotion {
    float verticalSpeed = 0.0f;
    float brake = 0.0f;
    float previousSpeed = 0.0f;
};
DrivableTankMotion& GetDrivableTankMotion();
