/*
 * Runs a tank driven from the keyboard. The constructor builds the model parts, emitters and
 * sounds; after that each OnDraw call advances the simulation with Step and then writes the result
 * to the models and sounds with Pose. Step first measures the wheels against the ground, since
 * settling, lift and movement depend on that contact, and leaves in mPose what Pose needs later.
 * Vertical speed, brake and previous speed live in one static object outside the tank. The free
 * functions at the end spawn and destroy the single tank held in gptDrivableTank.
 */
#include "World/DrivableTank.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/LightGlow.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/SoundEmitter.h"
#include "Engine/Shell/World.h"
#include "Platform/Window/Window.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/MessageTicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

DrivableTank* gptDrivableTank = nullptr;

namespace {

constexpr int32_t kNameSize = 128;
constexpr float kPi = 3.14159265f;
constexpr const char* kTankType = "TigerTank";

bool PackHas(const char* name)
{
    return gptPackSystem && gptPackSystem->HasFile(name, 0, nullptr) != 0;
}

bool Key(char letter)
{
    return gptWorld && gptWorld->IsKeyDown(PlatformVirtualKeyOfCharacter(letter)) != 0;
}

// Used after the keys that trigger one action (c, y and h), so the next frame does not act on the
// same press again.
void ReleaseKey(char letter)
{
    if (gptWorld)
        gptWorld->ReleaseKey(PlatformVirtualKeyOfCharacter(letter));
}

// Reverse has a negative ratio, which flips the pull in Throttle. Neutral and any unknown gear
// give 0, meaning no pull at all.
float GearRatio(int32_t gear)
{
    switch (gear) {
    case -1: return -4.0f;
    case 1: return 4.0f;
    case 2: return 2.5f;
    case 3: return 1.5f;
    case 4: return 1.0f;
    default: return 0.0f;
    }
}

SoundEmitter* TankSound(DrivableTank& tank, const char* file, int32_t repeat, int32_t paused, float x, float y, float z)
{
    auto* sound = CreateObject<SoundEmitter>(file, tank.GetGround(), x, y, z, repeat, paused, -1.0f);
    if (sound)
        tank.AttachSound(sound);
    return sound;
}

} // namespace

// One object made on first use and shared by Step, MoveHull and Pose. Its values carry over from
// one tank to the next.
DrivableTankMotion& GetDrivableTankMotion()
{
    static DrivableTankMotion motion;
    return motion;
}

// Gives null when the model cannot be created, so the users of a part check it first.
ModelInstance* DrivableTank::Part(ModelInstance* parent, const char* format, const char* typeName,
                                  const char* texture)
{
    char name[kNameSize];
    FormatText(name, kNameSize, format, typeName);
    auto* part = CreateObject<ModelInstance>(nullptr, name, texture);
    if (part && parent)
        parent->AttachChild(part);
    return part;
}

DrivableTank::DrivableTank(const char* typeName, Ground* ground, float x, float y, float z)
{
    char body[kNameSize], texture[kNameSize], name[kNameSize];
    FormatText(body, kNameSize, "%1_Body.3dv", typeName);
    // The type name followed by "1".
    std::snprintf(texture, sizeof texture, "%s1", typeName);
    Init(ground, body, texture);

    // The parts (the turret chain with the texture "<type>1", the rest with the type's own).
    turret = Part(this, "%1_Turret.3dv", typeName, texture);
    // Each part hangs on the one before it, so turning the turret carries the mantlet, cannon and
    // flash along, and raising the mantlet carries the cannon.
    mantlet = Part(turret, "%1_Mantlet.3dv", typeName, texture);
    cannon = Part(mantlet, "%1_Cannon.3dv", typeName, texture);
    muzzleFlash = Part(cannon, "%1_MuzzleFlash.3dv", typeName, typeName);
    FormatText(name, kNameSize, "%1_MantletLight1.3dv", typeName);
    if (mantlet && PackHas(name))
        if (auto* light = CreateObject<LightGlow>(name, mantlet))
            mantlet->AttachLight(light);
    // Pose offsets the cannon from this rest position every frame; without it the recoil would add
    // up.
    if (cannon)
        cannon->GetLocalPosition(cannonRest[0], cannonRest[1], cannonRest[2]);

    const char* trackFiles[2] = {"%1_TrackR.3dv", "%1_TrackL.3dv"};
    const char* driveFiles[2] = {"%1_DriveWheelR.3dv", "%1_DriveWheelL.3dv"};
    const char* idlerFiles[2] = {"%1_IdlerWheelR.3dv", "%1_IdlerWheelL.3dv"};
    const char* roadFiles[2] = {"%1_RoadWheelR%2.3dv", "%1_RoadWheelL%2.3dv"};
    for (int32_t s = 0; s < 2; ++s) {
        Side& side = sides[s];
        side.track = Part(this, trackFiles[s], typeName, typeName);
        if (side.track) {
            side.track->EnableGroundConform(0.5f);
            side.track->AddConformRegion(-30.0f, 8.8f, 30.0f, 9.05f, 11.35f);
            side.track->AddConformRegion(-30.0f, 9.2f, 30.0f, 9.45f, 12.1f);
        }
        side.driveWheel = Part(this, driveFiles[s], typeName, typeName);
        side.idler = Part(this, idlerFiles[s], typeName, typeName);
        // At most twelve road wheels a side; further files are not loaded.
        for (int32_t n = 1; n <= kMaxRoadWheels; ++n) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", int(n));
            FormatText(name, kNameSize, roadFiles[s], typeName, digits);
            // The first missing number ends the row, so the wheel files must be numbered from 1
            // without gaps.
            if (!PackHas(name))
                break;
            auto* wheel = CreateObject<ModelInstance>(nullptr, name, typeName);
            if (!wheel)
                break;
            AttachChild(wheel);
            // Only wheels that were created are counted, so the part of each wheel below
            // roadWheelCount is not null.
            Wheel& w = side.roadWheels[side.roadWheelCount++];
            w.part = wheel;
            wheel->GetLocalPosition(w.rest[0], w.rest[1], w.rest[2]);
        }
    }

    FormatText(name, kNameSize, "%1_ExhaustSmoke.3dv", typeName);
    if (PackHas(name)) {
        const float rect[4] = {0.0f, 0.0f, 0.5f, 0.5f};
        if ((exhaustSmoke = CreateObject<ParticleEmitter>(name, 0xFF1F1F1Fu, 64, rect, this, 0x120u)) != nullptr) {
            exhaustSmoke->baseVelocity = {0.0f, 0.0015f, 0.0f};
            exhaustSmoke->velocityJitter = {0.001f, 0.0005f, 0.001f};
            exhaustSmoke->SetLifetime(2000, 0, 1.0f, 0, 8.0f, 1);
            exhaustSmoke->SetEmitInterval(150);
            AttachEmitter(exhaustSmoke);
        }
    }
    FormatText(name, kNameSize, "%1_MuzzleSmoke.3dv", typeName);
    if (cannon && PackHas(name)) {
        const float rect[4] = {0.0f, 0.5f, 0.5f, 1.0f};
        if ((muzzleSmoke = CreateObject<ParticleEmitter>(name, 0xFF7F7F7Fu, 64, rect, cannon, 0x20u)) != nullptr) {
            muzzleSmoke->baseVelocity = {0.0f, 0.002f, 0.0f};
            muzzleSmoke->velocityJitter = {0.002f, 0.002f, 0.002f};
            muzzleSmoke->SetLifetime(3000, 0, 1.0f, 0, 16.0f, 2);
            muzzleSmoke->SetEmitInterval(50);
            cannon->AttachEmitter(muzzleSmoke);
            // The muzzle smoke stays off until PoseMuzzle turns it on after a shot.
            cannon->SetEmittersEnabled(0);
        }
    }

    SetPosition(x, y, z);
    const float groundY = ground ? ground->GetHeightAt(x, z) : y;
    engineSound = TankSound(*this, "tnk_diesel1.wav", -1, 0, x, groundY, z);
    trackSound = TankSound(*this, "tnk_tracks.wav", -1, 0, x, groundY, z);
    // The cannon sound does not repeat and waits paused for StepCannon. The engine and track loops
    // run from the start, and the turret and mantlet loops are paused until their part moves.
    cannonSound = TankSound(*this, "tnk_german88.wav", 0, 1, x, groundY, z);
    turretSound = TankSound(*this, "tnk_turret.wav", -1, 1, x, groundY, z);
    mantletSound = TankSound(*this, "tnk_mantlet.wav", -1, 1, x, groundY, z);
    position[0] = x, position[1] = y, position[2] = z;
    // The first frame counts its time from here.
    lastTick = GetTickMs();
}

// The lowest height allowed for the hull's origin, 4 units above the ground.
float DrivableTank::Ground4(float x, float z) const
{
    return (GetGround() ? GetGround()->GetHeightAt(x, z) : 0.0f) + 4.0f;
}

// Adds to cubes and lever, so the caller must start both at 0. The depth of a wheel is positive
// when its lower point is under the ground. The cubes feed the lift, the lever the pitch and the
// two mean heights the roll.
void DrivableTank::Measure(float& cubes, float& lever, float heights[2], int32_t contacts[2])
{
    const Ground* ground = GetGround();
    // Yaw enters with opposite signs, so in a turn the two tracks run against each other. Both
    // phases are taken before Step changes yaw and trackPhase.
    mPose.phases[0] = trackPhase + yaw;
    mPose.phases[1] = trackPhase - yaw;
    const auto depth = [&](ModelInstance* wheel, float lowered, float rest[3], float& m) {
        float x, y, z;
        // Road wheels are measured from their rest position, because Pose shifts them by the ride.
        // Measuring the shifted wheel would feed its own correction back in.
        if (rest) {
            x = rest[0], y = rest[1], z = rest[2];
        } else {
            wheel->GetLocalPosition(x, y, z);
        }
        y -= lowered;
        if (!wheel->TransformByParent(x, y, z))
            return false;
        m = (ground ? ground->GetHeightAt(x, z) : 0.0f) - y;
        return true;
    };
    for (int32_t s = 0; s < 2; ++s) {
        Side& side = sides[s];
        heights[s] = 0.0f;
        contacts[s] = 0;
        float m = 0.0f;
        if (side.driveWheel && depth(side.driveWheel, 8.0f, nullptr, m)) {
            cubes += m * m * m;
            if (m < 0.0f)
                m = 0.0f;
            else
                ++contacts[s];
            heights[s] = m;
            lever += m * float(sides[0].roadWheelCount / 2);
        }
        const int32_t half = side.roadWheelCount / 2;
        for (int32_t i = 0; i < side.roadWheelCount; ++i) {
            Wheel& wheel = side.roadWheels[i];
            mPose.measured[s][i] = depth(wheel.part, 6.0f, wheel.rest, m);
            if (!mPose.measured[s][i])
                continue;
            // A road wheel still counts as touching up to half a unit above the ground. One that
            // hangs lower is held at -0.5 and adds just -0.125 to the cubes.
            if (m < -0.5f)
                m = -0.5f;
            else
                ++contacts[s];
            cubes += m * m * m;
            // The arm is the wheel's index from the middle of the row: with eight wheels it runs
            // from -4 to 3, so the two ends tilt the hull in opposite ways.
            lever += m * float(i - half);
            // The visible wheel rises at most 3 units, however deep the ground cuts in.
            const float ride = std::min(m, 3.0f);
            heights[s] += ride;
            mPose.rides[s][i] = ride;
        }
        // Guards the division when no wheel of this side touches.
        if (contacts[s] > 0)
            heights[s] /= float(contacts[s]);
    }
}

void DrivableTank::OnDraw(int32_t tick)
{
    const float dt = float(tick - lastTick) * 0.001f;
    // Set before the early return, so time spent with the flag set is dropped instead of coming
    // back as one large step.
    lastTick = tick;
    if (GetFlags() & kFlagDirty)
        return;
    Step(dt);
    Pose();
}

void DrivableTank::Step(float dt)
{
    DrivableTankMotion& motion = GetDrivableTankMotion();
    float h = 0.0f, f = 0.0f, heights[2];
    int32_t contacts[2];
    Measure(h, f, heights, contacts);
    mPose.contact = contacts[0] > 0 || contacts[1] > 0;
    Settle(f, heights);
    // A fixed step for each frame, not scaled by dt.
    motion.verticalSpeed -= 0.098f;
    // Limits the lift when the hull is deep in the ground: at 2048 the fall is divided by 307 and
    // at most about 1.54 is added.
    h = std::min(h, 2048.0f);
    Steer(dt);
    // The ground brakes the fall and pushes back. For a hull at rest the push cancels the 0.098 of
    // fall when h is about 29.5.
    if (h > 0.0f)
        motion.verticalSpeed = motion.verticalSpeed / (h * 0.15f) + h * 0.00075f;
    const float E = Throttle(dt);
    if (Key('s')) {
        // Braking builds up by 100 a second while the key is held and is gone as soon as it is
        // released.
        if (motion.brake < 1000.0f)
            motion.brake += dt * 100.0f;
    } else {
        motion.brake = 0.0f;
    }
    // Kept before the update, because MoveHull and Pose use the change of speed.
    motion.previousSpeed = speed;
    const float G = motion.brake + 1.0f;
    const float H = std::exp(-0.002f * G);
    // Without drive the speed is just multiplied by H: 0.998 a frame with no brake, and about 0.82
    // at brake 100. H - 1 is negative, so a negative E from Throttle speeds the tank up forwards.
    speed = H * ((H - 1.0f) * E + G * speed) / G;
    ShiftGears();
    MoveHull(dt);
    trackPhase -= speed * 0.06f;
    if (Key('c')) {
        ReleaseKey('c');
        if (gptGameSession) {
            // Any followed object counts, so the key first ends a following of something else and
            // takes the tank at the next press.
            const bool following = gptGameCamera && gptGameCamera->GetFollowObject();
            gptGameSession->FollowObject(following ? 0 : 1, following ? nullptr : this);
        }
    }
    AimTurret(dt);
    StepCannon();
    // The recoil rocks the hull against the turret's direction.
    const float V = Recoil();
    // A turret facing ahead puts the kick into pitch, one turned sideways into roll.
    pitchRate -= fireTimer * V * std::cos(turretAngle) * 0.01f;
    rollRate += fireTimer * V * std::sin(turretAngle) * 0.01f;
}

void DrivableTank::Settle(float lever, const float heights[2])
{
    // The divisor is the number of road wheels plus the two drive wheels, so it cannot be 0. With
    // eight a side, a lever of 36 gives 2, then 0.0625, and a target of about 0.0125.
    const float pitchTarget =
        std::atan2(lever / float(sides[1].roadWheelCount + sides[0].roadWheelCount + 2) * 0.03125f, 1.0f) * 0.2f;
    const float rollTarget = std::atan2((heights[1] - heights[0]) * 0.03125f, 1.0f) * 0.2f;
    // With contact the rates move halfway to their targets each frame and the turn loses a
    // quarter. In the air pitch and roll keep their rates, so the hull goes on tumbling.
    if (mPose.contact) {
        pitchRate = (pitchTarget + std::sin(pitch) * 0.02f + pitchRate) * 0.5f;
        turnRate *= 0.75f;
        // The sine of roll plus pi is minus the sine of roll, so this term adds just as the pitch
        // term does.
        rollRate = (rollTarget - std::sin(roll + kPi) * 0.02f + rollRate) * 0.5f;
    }
    pitch += pitchRate;
    roll += rollRate;
    yaw += turnRate;
}

void DrivableTank::Steer(float dt)
{
    if (!Key('a') && !Key('d'))
        return;
    // The a key wins when both are held. Settle takes a quarter off the rate each frame on the
    // ground, so at 20 ms a frame the rate levels off near 0.02, below the 0.035 limit.
    if (Key('a')) {
        if (turnRate > -0.035f)
            turnRate -= dt * 0.25f;
    } else if (turnRate < 0.035f) {
        turnRate += dt * 0.25f;
    }
    if (engineSpeed < 4000.0f)
        engineSpeed += dt * 5000.0f;
}

// Returns the drive that Step turns into speed: the slope's share plus the engine's pull, negative
// for forwards.
float DrivableTank::Throttle(float dt)
{
    float E = std::sin(pitch);
    if (Key('w')) {
        if (gear != 0) {
            const float r = GearRatio(gear);
            // The engine is drawn towards the speed the gear demands, at 20 ms a frame by a tenth
            // of the gap. At speed 0.1 fourth gear asks for 3500 and first gear for 14000.
            engineSpeed = std::max(engineSpeed - dt * (engineSpeed - r * speed * 35000.0f) * 5.0f, 300.0f);
            // The pull is strongest at engine speed 3000, with 0.195 times the ratio; at 7000 the
            // factor is 0.125.
            E -= r * (0.195f - std::fabs(3000.0f - engineSpeed) * 0.0000175f);
        } else if (engineSpeed < 7000.0f) {
            engineSpeed += dt * 7000.0f;
        }
    } else {
        // Idling falls to 300 and stays there.
        engineSpeed = std::max(engineSpeed - dt * 4000.0f, 300.0f);
    }
    return E;
}

void DrivableTank::ShiftGears()
{
    if (Key('y')) {
        ShowGear(1);
        ReleaseKey('y');
    } else if (Key('h')) {
        ShowGear(-1);
        ReleaseKey('h');
    }
}

// The movement of one frame, not scaled by dt. MoveHull subtracts the x and z parts, so positive
// speed runs against these axes.
void DrivableTank::Heading(float& dx, float& dy, float& dz) const
{
    dx = std::cos(pitch) * std::sin(yaw) * speed;
    dy = std::sin(pitch) * speed;
    dz = std::cos(roll) * std::cos(yaw) * speed;
}

void DrivableTank::MoveHull(float dt)
{
    DrivableTankMotion& motion = GetDrivableTankMotion();
    float* p = position;
    // Lifts a hull that is below its floor and stops its fall. It then returns 0, so the climb is
    // not added on top of the lift.
    const auto climbOver = [&](float rise) {
        const float floor = Ground4(p[0], p[2]);
        if (floor > p[1]) {
            p[1] = floor;
            motion.verticalSpeed = 0.0f;
            return 0.0f;
        }
        return rise;
    };
    float dx, dy, dz;
    Heading(dx, dy, dz);
    float climb = climbOver(dy);
    if (mPose.contact) {
        // Slowing down tips the hull: from 0.5 to 0.49 in 20 ms takes 0.05 off the pitch rate.
        pitchRate -= (motion.previousSpeed - speed) * dt * 250.0f;
        p[0] -= dx;
        p[1] += climb;
        p[2] -= dz;
    } else {
        // Without contact the tracks have no grip, so the steering is dropped.
        turnRate = 0.0f;
    }
    // In any case: with contact the hull moves twice a frame.
    Heading(dx, dy, dz);
    climb = climbOver(dy);
    p[0] -= dx;
    p[2] -= dz;
    p[1] += climb + motion.verticalSpeed;
}

void DrivableTank::AimTurret(float dt)
{
    // Pose reads these two flags to run the turret and mantlet sounds only while a key is held.
    mPose.turning = Key('j') || Key('l');
    if (Key('j'))
        turretAngle -= dt * 0.75f;
    else if (Key('l'))
        turretAngle += dt * 0.75f;
    mPose.elevating = Key('i') || Key('k');
    // Elevation moves by a fixed amount a frame, whereas the turret turns by time.
    if (Key('i'))
        mantletElevation -= 0.001f;
    else if (Key('k'))
        mantletElevation += 0.001f;
}

void DrivableTank::StepCannon()
{
    float& t = fireTimer;
    // The timer starts at 1 and shrinks by 4 percent a frame, so the next shot has to wait about
    // 468 frames.
    if (t > 5e-9f) {
        // Pose gets the value before the decay, so the frame after the shot shows the flash at its
        // full 1.
        mPose.flashTimer = t;
        t *= 0.96f;
        return;
    }
    mPose.flashTimer = 0.0f;
    t = 0.0f;
    if (Key(' ')) {
        // A shot that is still sounding is stopped first, so the new one can start.
        if (cannonSound && cannonSound->IsPlaying()) {
            cannonSound->SetPlaybackRate(44000);
            cannonSound->StopSound();
        }
        if (cannonSound)
            cannonSound->SetPaused(0);
        t = 1.0f;
    }
}

float DrivableTank::Recoil() const
{
    return std::cos(fireTimer * kPi + kPi / 2.0f);
}

void DrivableTank::Pose()
{
    PoseRunningGear();
    const DrivableTankMotion& motion = GetDrivableTankMotion();
    // Grows with the change of speed and the engine speed, and makes the exhaust thicker under
    // load: a change of 0.01 at 3000 gives 0.06.
    const float J = std::fabs(speed - motion.previousSpeed) * engineSpeed * 0.002f;
    if (exhaustSmoke) {
        exhaustSmoke->SetLifetime(int32_t((1.5f - std::fabs(speed)) * engineSpeed), 0, 2.0f, 0, J + 5.0f,
                                  int32_t(J * 0.15f + 5.0f));
        if (mPose.contact) {
            float dx, dy, dz;
            Heading(dx, dy, dz);
            exhaustSmoke->baseVelocity = {dx * 0.001f, J * 0.00035f, dz * 0.001f};
            exhaustSmoke->velocityJitter = {0.001f, 0.005f, 0.001f};
        }
    }
    if (engineSound)
        engineSound->SetPlaybackRate(int32_t(engineSpeed * 0.00014285714f * 16000.0f + 12000.0f));
    if (trackSound) {
        // Standing still makes the tracks silent.
        trackSound->SetVolume(std::fabs(speed) * 100.0f);
        trackSound->SetPlaybackRate(int32_t(std::fabs(speed) * 12000.0f + 6000.0f));
    }
    if (turretSound)
        turretSound->SetPaused(mPose.turning ? 0 : 1);
    if (mantletSound)
        mantletSound->SetPaused(mPose.elevating ? 0 : 1);
    if (turret)
        turret->SetRotation(0.0f, turretAngle, 0.0f);
    if (mantlet)
        mantlet->SetRotation(mantletElevation, 0.0f, 0.0f);
    PoseMuzzle();
    // The barrel slides up to 8 units from its rest position and comes back as the timer runs
    // down.
    if (cannon)
        cannon->SetLocalPosition(cannonRest[0], cannonRest[1], cannonRest[2] - Recoil() * 8.0f);
    SetRotation(pitch, yaw, roll);
    // The position array is the tank's real state and the model gets a copy, so a move made from
    // outside is overwritten at the next pose.
    SetPosition(position[0], position[1], position[2]);
}

void DrivableTank::PoseRunningGear()
{
    for (int32_t s = 0; s < 2; ++s) {
        Side& side = sides[s];
        const float phase = mPose.phases[s];
        if (side.driveWheel)
            side.driveWheel->SetRotation(phase * 3.5f, 0.0f, 0.0f);
        if (side.idler)
            side.idler->SetRotation(phase * 5.0f, 0.0f, 0.0f);
        if (side.track)
            side.track->SetTextureTransform(0.0f, phase * 0.59f, 1.0f, 1.0f);
        for (int32_t i = 0; i < side.roadWheelCount; ++i) {
            // A wheel that could not be measured has no ride for this frame and keeps its last
            // pose.
            if (!mPose.measured[s][i])
                continue;
            Wheel& wheel = side.roadWheels[i];
            // The index sets neighbouring wheels one radian apart, so they do not turn in step.
            wheel.part->SetRotation(phase * 5.0f + float(i), 0.0f, 0.0f);
            wheel.part->SetLocalPosition(wheel.rest[0], wheel.rest[1] + mPose.rides[s][i], wheel.rest[2]);
        }
    }
}

void DrivableTank::PoseMuzzle()
{
    const float t = mPose.flashTimer;
    if (!(t > 5e-9f)) {
        if (muzzleFlash)
            muzzleFlash->Hide();
        if (muzzleSmoke && cannon)
            cannon->SetEmittersEnabled(0);
        return;
    }
    if (muzzleFlash) {
        // The flash stays visible for about 187 frames, but its scale falls with the square of the
        // timer, from 2.01 at the shot to 0.51 at 0.5.
        if (t > 0.0005f) {
            muzzleFlash->Show();
            muzzleFlash->SetOpacity(175, 1);
        } else {
            muzzleFlash->SetOpacity(255, 1);
            muzzleFlash->Hide();
        }
        muzzleFlash->SetScale(t * t * 2.0f + 0.01f);
        muzzleFlash->SetRotation(0.0f, 0.0f, t * 3.0f);
        muzzleFlash->SetColor(255, 255, 255, 1);
    }
    if (muzzleSmoke && cannon) {
        // Smoke comes out for the first 70 or so frames only, and drifts the way the gun points:
        // hull yaw plus turret angle, with the same minus signs as forward movement.
        if (t > 0.05f) {
            cannon->SetEmittersEnabled(1);
            muzzleSmoke->baseVelocity = {-std::sin(yaw + turretAngle) * 0.03f, 0.004f,
                                         -std::cos(yaw + turretAngle) * 0.03f};
            muzzleSmoke->velocityJitter = {0.01f, 0.003f, 0.01f};
        } else {
            cannon->SetEmittersEnabled(0);
        }
    }
}

void DrivableTank::ShowGear(int32_t delta)
{
    // Gears run from -1 (reverse) through 0 (neutral) to 4. At either end the gear stays as it is
    // but is still announced.
    gear = std::clamp(gear + delta, -1, 4);
    if (!gptMessageTicker)
        return;
    char number[16], line[256];
    std::snprintf(number, sizeof number, "%d", int(gear));
    FormatText(line, sizeof line, GetText(752), number);
    gptMessageTicker->Post(line, kGearTickerKind, 0, 0);
}

void SpawnDrivableTank()
{
    // A second call while a tank exists does nothing.
    if (gptDrivableTank || !gptWorld)
        return;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (OrbitCamera* camera = gptWorld->GetCurrentCamera())
        camera->GetTarget(x, y, z);
    // Starts 32 units above the camera's target, or above the origin without a camera, and drops
    // to the ground from there.
    gptDrivableTank = CreateObject<DrivableTank>(kTankType, gptWorld->GetGround(), x, y + 32.0f, z);
}

bool IsDrivableTankActive()
{
    return gptDrivableTank != nullptr;
}

void DestroyDrivableTank()
{
    if (!gptDrivableTank)
        return;
    // The camera must stop following the tank before it is destroyed, or it would keep a pointer
    // to a dead object.
    if (gptGameCamera && gptGameCamera->GetFollowObject() == gptDrivableTank && gptGameSession)
        gptGameSession->FollowObject(0, nullptr);
    gptDrivableTank->Release();
    DestroyObject(gptDrivableTank);
}
