// A flying vehicle's step: strobes and propellers, then the autopilot or, under the player's
// keys, the rotorcraft or airplane flight model, with the chase camera behind it.
#include "World/FunVehicle.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/LightGlow.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/MouseDevice.h"
#include "Engine/Shell/SoundEmitter.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/WindowManager.h"
#include "Platform/Os/Os.h"
#include "Platform/Window/Window.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
// One day over 1440 minutes. The flight code works in days, so a step of 14.4 minutes arrives as
// 0.01.
constexpr float kDaysPerMinute = 0.00069444446f;
// π/8, or 22.5 degrees: the steepest nose-up or nose-down pitch the autopilot aims for.
constexpr float kMaxPitchGoal = 0.3926991f;
// π/4, or 45 degrees, to either side; for the elevator it is measured from the type's trim, not
// from zero.
constexpr float kControlLimit = 0.7853982f;
// Positive because velocity is stored negated: adding to velocity[1] makes the vehicle sink.
constexpr float kGravity = 1.96f;
constexpr float kGroundClearance = 5.0f;
constexpr float kRotorLookDistance = 11776.0f;
constexpr float kAirplaneLookDistance = 23552.0f;
constexpr float kChaseCameraDistance = 1024.0f;
constexpr float kGameCameraDistanceAfterChase = 200.0f;

// Virtual keys of the flight keys.
constexpr int32_t kKeyNumpad2 = 0x62, kKeyNumpad4 = 0x64, kKeyNumpad6 = 0x66, kKeyNumpad7 = 0x67,
                  kKeyNumpad8 = 0x68, kKeyNumpad9 = 0x69;
constexpr int32_t kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28, kKeyPageUp = 0x21,
                  kKeyHome = 0x24;

// Key code 0 counts as not pressed, and so does a missing world. A true result therefore also
// proves that gptWorld is set, which the camera key handling relies on.
bool KeyDown(int32_t key)
{
    return gptWorld && key && gptWorld->IsKeyDown(key) != 0;
}

float Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float Length(const float a[3])
{
    return std::sqrt(Dot(a, a));
}

// The products go through locals first, so out may be the same array as a or b.
void Cross(const float a[3], const float b[3], float out[3])
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x, out[1] = y, out[2] = z;
}

void Unit(const float a[3], float out[3])
{
    out[0] = a[0], out[1] = a[1], out[2] = a[2];
    NormalizeVector(out);
}

// π cos θ sin θ with θ = (â · b̂) × π/2.
float LiftFactor(const float a[3], const float b[3])
{
    float ua[3], ub[3];
    Unit(a, ua);
    Unit(b, ub);
    // The angle stays within ±π/2 and is 0 for a zero vector. The result vanishes when the
    // directions are perpendicular or parallel and peaks between them: a dot of 0.5 gives θ = π/4
    // and a factor of π/2, about 1.57. Its sign follows the dot product.
    const float theta = Dot(ua, ub) * (kPi / 2.0f);
    return kPi * std::cos(theta) * std::sin(theta);
}

// The object's own ground comes first, then the world's; with neither, the height is 0.
float GroundHeight(const ModelInstance& object, float x, float z)
{
    const Ground* ground = object.GetGround();
    if (!ground && gptWorld)
        ground = gptWorld->GetGround();
    return ground ? ground->GetHeightAt(x, z) : 0.0f;
}

} // namespace

void FunVehicle::WorldDirection(const float axis[3], float out[3]) const
{
    const Matrix& m = GetRotationMatrix();
    // The copy lets a caller pass the same array as axis and out.
    const float p[3] = {axis[0], axis[1], axis[2]};
    TransformPoint(p, &m.m[0][0], out);
}

void FunVehicle::GetRotorThrust(float out[3]) const
{
    // Points down in model space, because a negative stored velocity is a climb. The throttle is
    // not included; RotorcraftStep multiplies it in.
    const float point[3] = {0.0f, -2.5f, 0.0f};
    WorldDirection(point, out);
    for (int32_t i = 0; i < 3; ++i)
        out[i] *= mState.type.inverseMass;
}

// Force for a throttle of 1. The vehicle is pushed towards the opposite of this vector, since
// steps move by the negated velocity.
void FunVehicle::GetThrustVector(float out[3]) const
{
    WorldDirection(mState.thrustAxis, out);
    for (int32_t i = 0; i < 3; ++i)
        out[i] *= 1.5f * mState.type.inverseMass;
}

void FunVehicle::GetLiftVector(float out[3]) const
{
    WorldDirection(mState.rudderAxis, out);
    for (int32_t i = 0; i < 3; ++i)
        out[i] *= mState.type.inverseMass * mState.type.liftFactor;
}

void FunVehicle::GetDrag(const float a[3], const float velocity[3], float out[3]) const
{
    float ua[3], uv[3];
    Unit(a, ua);
    Unit(velocity, uv);
    const float theta = Dot(ua, uv) * (kPi / 2.0f);
    const float s = 2.0f * std::sin(theta);
    const float k = -(mState.type.baseDrag + s * s) * mState.type.inverseMass;
    for (int32_t i = 0; i < 3; ++i)
        out[i] = k * velocity[i];
}

// The output order is aileron, elevator, rudder, the reverse of the controls array. The aileron's
// share is a signed cosine, the other two are sines and never negative. At zero velocity the unit
// vector is zero, so no control has authority.
void FunVehicle::GetControlAuthority(const float velocity[3], float out[3]) const
{
    float uv[3], aileron[3], elevator[3], rudder[3], c[3];
    Unit(velocity, uv);
    WorldDirection(mState.aileronAxis, aileron);
    WorldDirection(mState.elevatorAxis, elevator);
    WorldDirection(mState.rudderAxis, rudder);
    out[0] = Dot(aileron, uv);
    Cross(elevator, uv, c);
    out[1] = Length(c);
    Cross(rudder, uv, c);
    out[2] = Length(c);
}

void FunVehicle::GetAlignAxis(const float velocity[3], float axis[3], float& length) const
{
    // The rotation matrix is orthonormal: its inverse is its transpose.
    const Matrix& m = GetRotationMatrix();
    float local[3];
    // Dotting the velocity with the matrix rows applies the transpose, which brings it into model
    // space, where the thrust axis is given.
    for (int32_t i = 0; i < 3; ++i)
        local[i] = velocity[0] * m.m[i][0] + velocity[1] * m.m[i][1] + velocity[2] * m.m[i][2];
    // The velocity is not normalized, so length is the speed across the thrust axis: with a unit
    // axis, speed 2 at 30 degrees gives 1. When both are parallel, length and axis are zero.
    Cross(local, mState.thrustAxis, axis);
    length = Length(axis);
    NormalizeVector(axis);
}

void FunVehicle::BlinkStrobes(float days)
{
    for (int32_t n = 0; n < 2; ++n) {
        if (!mStrobes[n])
            continue;
        float& timer = mState.strobeTimers[n];
        timer += days;
        // Dark for 1.38 days, then lit for about 0.07. The limit is tested after showing, so even
        // a step that jumps past 1.45 lights the strobe once: 1.37 plus 0.2 shows it and restarts
        // the timer at 0.
        if (timer < 1.38f) {
            mStrobes[n]->Hide();
        } else {
            mStrobes[n]->Show();
            if (timer >= 1.45f)
                timer = 0.0f;
        }
    }
}

// The angle is kept in the part itself, read back and advanced by up to 30 radians a day at full
// throttle. UpdateFlight calls this before the throttle changes, so the spin follows the previous
// step's throttle.
void FunVehicle::SpinPropellers(float days)
{
    const float max = mState.type.maxThrottle;
    // A type without throttle would divide by zero; its propellers stand still instead.
    const float share = max != 0.0f ? mState.throttle / max : 0.0f;
    for (ModelInstance* part : mPropellers) {
        if (!part)
            continue;
        float pitch, yaw, roll;
        part->GetRotation(&pitch, &yaw, &roll);
        // Rotorcraft blades turn about the vertical axis, airplane propellers about the lengthwise
        // one; the reference lets the same arithmetic serve both.
        float& angle = mState.rotorcraft ? yaw : roll;
        angle += share * days * 30.0f;
        // One subtraction is enough while a step turns less than a full circle, which at full
        // throttle means steps under about 0.21 days.
        if (angle > kTwoPi)
            angle -= kTwoPi;
        if (mState.rotorcraft)
            part->SetRotation(0.0f, angle, 0.0f);
        else
            part->SetRotation(0.0f, 0.0f, angle);
    }
}

// Wing parts swing on sine phases, with the right side mirrored by sign. The second part adds the
// first part's phase to its own, so it rides on that beat. It must run after the autopilot has set
// pitch and height, because it reads the rotation back and adds a small nod and a vertical bob.
void FunVehicle::AnimateGooseWings(float days)
{
    FunVehicleState& r = mState;
    float* L = r.leftPhases;
    float* R = r.rightPhases;
    const float s = r.wingSpeed;
    for (int32_t n = 0; n < 2; ++n) {
        const float e = n == 0 ? 1.0f : 0.25f;
        if (ModelInstance* wing = mLeftWings[n]) {
            const float roll = n == 0 ? std::sin(L[0]) * e + 0.6f : (std::sin(L[1]) + std::sin(L[0])) * e - 0.3f;
            wing->SetRotation(0.0f, 0.0f, roll);
            // The phase runs at wingSpeed, plus up to 15 radians a day while its sine is positive,
            // so one half of the beat is quicker than the other.
            L[n] += (std::max(std::sin(L[n]) * 15.0f, 0.0f) + s) * days;
        }
        if (ModelInstance* wing = mRightWings[n]) {
            const float roll = n == 0 ? -std::sin(R[0]) * e - 0.6f : (-std::sin(R[1]) - std::sin(R[0])) * e + 0.3f;
            wing->SetRotation(0.0f, 0.0f, roll);
            R[n] += (std::max(std::sin(R[n]) * 15.0f, 0.0f) + s) * days;
        }
    }
    float pitch, yaw, roll;
    GetRotation(&pitch, &yaw, &roll);
    SetRotation(pitch - std::cos(L[0] / 2.0f) * 0.001f, yaw, 0.0f);
    const float b = std::sin(L[0] - 1.4f) * 0.075f;
    Move(0.0f, b, 0.0f);
    const float k = std::fabs(r.bob + b) > 2.0f ? 0.3f : 0.1f;
    r.bob = (r.bob + b) * (1.0f - k * std::min(days, 1.0f));
}

// The height over the ground ahead selects a pitch goal and a height change, then pitch and
// heading ease towards their goals. Most height changes are scaled by the current pitch, so the
// vehicle climbs only as its nose comes up. The result is that of the final horizontal move.
bool FunVehicle::AutopilotStep(float dt)
{
    FunVehicleState& r = mState;
    float p, h, roll;
    GetRotation(&p, &h, &roll);
    float x, y, z;
    GetPosition(x, y, z);
    const float C = r.type.clearance, H = r.type.cruiseHeight, V = r.type.lookAhead;
    // The ground is sampled lookAhead units in front, so the climb starts before a hill is
    // reached. Scaled by dt below, the same vector becomes the step: a lookAhead of 600 and a dt
    // of 0.01 look 600 ahead and move 6. It is thus also the daily cruising speed.
    float fx = -std::sin(h) * V, fz = -std::cos(h) * V;
    const float g = GroundHeight(*this, x + fx, z + fz);
    fx *= dt;
    fz *= dt;

    const float a = y - g;
    float q = 0.0f;
    // Below half the clearance the height is corrected at once instead of eased. The pitch goal
    // here is a height difference, which the later clamp brings down to a usable angle.
    if (a <= C / 2.0f) {
        y = g + C / 2.0f;
        q = C - a;
    } else if (a <= C) {
        // The goal is the missing height over 350, times 0.2. With a clearance of 200 and a height
        // of 130 it is 0.04, and at that pitch the vehicle rises 14 units a day, at half of it 7.
        // The lower bound of 0.01 keeps the division valid when the height equals the clearance.
        const float m = std::clamp((C - a) * 0.0028571428f * 0.2f, 0.01f, kMaxPitchGoal);
        y += dt * (p / m) * (C - a) * 0.2f;
        q = m;
    } else if (a <= 0.7f * H || (a <= 0.8f * H && p > 0.005f)) {
        y += dt * p * 17.5f * 10.0f;
        q = 0.057142857f;
    } else if (a >= 1.3f * H) {
        y += dt * p * -10.0f * std::max(1.3f * H - a, -500.0f) * 0.04f;
        q = -0.1f;
    }

    r.driftTimer -= dt;
    // Once the wait is over, the timer is held at 0 and each step has a small chance to turn the
    // target heading by at most 0.25 radians. That uses up one drift and starts a wait of 100
    // days.
    if (r.driftCount != 0 && r.driftTimer <= 0.0f) {
        r.driftTimer = 0.0f;
        if (GetFreeRandom(0, 5000) < 10) {
            --r.driftCount;
            r.driftTimer = 100.0f;
            r.targetHeading += float(GetFreeRandom(-25, 25)) * 0.01f;
        }
    }

    q = std::clamp(q, -kMaxPitchGoal, kMaxPitchGoal);
    // Half the pitch error is removed per day and a quarter of the heading error: pitch 0 with
    // goal 0.2 and a dt of 0.1 becomes 0.01. Roll is forced level.
    SetRotation(p + dt * (q - p) * 0.5f, h + dt * (r.targetHeading - h) * 0.25f, 0.0f);
    // Only the height differs here; the horizontal part is left to Move, whose result tells
    // whether the vehicle is still on the map.
    SetPosition(x, y, z);

    r.throttle = r.type.maxThrottle;
    if (mJetExhaust) {
        mJetExhaust->SetLifetime(12500, 100, 0.7f, 0, 4.0f, 0);
        mJetExhaust->baseVelocity = {0, 0, 0};
    }
    if (mPropExhaust) {
        mPropExhaust->SetLifetime(1500, 100, 0.7f, 0, 0.7f, 0);
        mPropExhaust->baseVelocity = {0, 0, 0};
    }
    if (r.type.bird)
        AnimateGooseWings(dt);
    return Move(fx, 0.0f, fz);
}

// The order matters: ground contact is settled before the flight model runs, and the chase camera
// is placed after the vehicle has moved. The share f is taken before the keys are read, so sound,
// lights and the rotorcraft status show the throttle at the start of the step.
bool FunVehicle::UpdateFlight(float minutes)
{
    FunVehicleState& r = mState;
    const float dt = minutes * kDaysPerMinute;
    BlinkStrobes(dt);
    SpinPropellers(dt);
    if (r.autopilot)
        return AutopilotStep(dt);
    if (!r.hasControlAxes) {
        // Shown once: the collection removes the vehicle on this result.
        if (!mNoAxesShown) {
            mNoAxesShown = 1;
            OsMessageBox(GetText(162), GetText(428), OsMessageIcon::Warning);
        }
        return false;
    }

    const float max = r.type.maxThrottle;
    const float f = max != 0.0f ? r.throttle / max : 0.0f;
    if (mEngineSound) {
        mEngineSound->SetVolume(f);
        // The rate runs from 12000 when idle to 36000 at full throttle; half throttle gives 24000.
        mEngineSound->SetPlaybackRate(int32_t(f * 24000.0f + 12000.0f));
    }
    for (LightGlow* light : mEngineLights)
        if (light)
            light->SetIntensity(f);

    UpdateManualControl(dt);

    float gravity = kGravity;
    float x, y, z;
    GetPosition(x, y, z);
    const float floor = GroundHeight(*this, x, z) + kGroundClearance;
    const float yBefore = y;
    // On the ground, gravity stops and vertical speed is cleared, so the vehicle does not gather a
    // fall while it rests. The rudder turns it directly here, with no need for speed, which lets a
    // standing airplane steer.
    if (floor > y) {
        gravity = 0.0f;
        for (float& v : r.velocity)
            v -= 0.1f * dt * v;
        r.velocity[1] = 0.0f;
        RotateAxisAngle(r.rudderAxis[0], r.rudderAxis[1], r.rudderAxis[2], dt * r.controls[0]);
        SetPosition(x, floor, z);
    }

    // The rotorcraft gets the height from before the lift to the floor; the corrected one would
    // hide the ground contact from it.
    const bool onMap = r.rotorcraft ? RotorcraftStep(dt, floor, yBefore, gravity, f) : AirplaneStep(dt, gravity);

    if (gptWorld)
        gptWorld->drawInterface = 1;
    if (gptGameCamera)
        gptGameCamera->SetScreenRect(0.0f, 0.0f, 1.0f, 1.0f);
    // The keys may have created or ended the camera earlier in this step, so the pointer is tested
    // only now. A new camera first gets its place and becomes current here.
    if (mChaseCamera) {
        PlaceChaseCamera();
        if (gptWorld)
            gptWorld->SetCurrentCamera(mChaseCamera);
    }
    return onMap;
}

void FormatRotorcraftStatus(char* out, int32_t capacity, float speed, float throttleShare)
{
    char shownSpeed[32], shownThrottle[32];
    // Numbers are turned into text first and inserted as strings: speed 2 reads 50.00 and a half
    // throttle reads 400.00.
    std::snprintf(shownSpeed, sizeof shownSpeed, "%4.2f", double(speed * 25.0f));
    std::snprintf(shownThrottle, sizeof shownThrottle, "%4.2f", double(throttleShare * 800.0f));
    FormatText(out, capacity, GetText(429), shownSpeed, shownThrottle);
}

void FormatAirplaneStatus(char* out, int32_t capacity, float speed, const float authority[3])
{
    char shown[4][32];
    std::snprintf(shown[0], sizeof shown[0], "%4.2f", double(speed * 25.0f));
    for (int32_t i = 0; i < 3; ++i)
        std::snprintf(shown[i + 1], sizeof shown[i + 1], "%4.3f", double(authority[i]));
    FormatText(out, capacity, GetText(430), shown[0], shown[1], shown[2], shown[3]);
}

void DrawFlightStatus(const char* text, float width)
{
    Font* font = gptWindowManager ? gptWindowManager->GetInfoFont() : nullptr;
    if (font)
        font->DrawText(text, 0.1f, 0.0f, width, 1.0f, 0xFFFFFFFFu, kAlignRight, kAlignTop, 0, 1.0f);
}

// Integrates thrust, gravity and drag into the velocity, turns the craft by its controls, moves
// it, then aims and fires the weapon parts by mouse.
bool FunVehicle::RotorcraftStep(float dt, float floor, float y, float gravity, float throttleShare)
{
    FunVehicleState& r = mState;
    // Minutes over 32: a one-minute step moves the craft by 0.03125 times its negated velocity.
    const float s = dt * 1440.0f * 0.03125f;
    if (floor > y) {
        for (float& v : r.velocity)
            v -= dt * v;
        UnwindRotation(dt * 50.0f);
    }
    float P[3], D[3], uv[3];
    GetRotorThrust(P);
    GetDrag(P, r.velocity, D);
    Unit(r.velocity, uv);
    // Drag counts more the more the motion follows the rotor axis; the 0.1 keeps some drag for
    // sideways flight.
    const float k = std::fabs(Dot(P, uv)) * 10.0f + 0.1f;
    const float g[3] = {0.0f, gravity, 0.0f};
    for (int32_t i = 0; i < 3; ++i)
        r.velocity[i] += dt * (r.throttle * P[i] + g[i] + k * D[i] / 2.0f);

    UnwindRotation(dt * 5.0f);
    // A deflection sets a turning rate, not an angle. Rotations do not commute, so changing the
    // order of these three turns changes the resulting attitude.
    RotateAxisAngle(r.aileronAxis[0], r.aileronAxis[1], r.aileronAxis[2], r.controls[2] * r.type.aileronRate * dt);
    RotateAxisAngle(r.elevatorAxis[0], r.elevatorAxis[1], r.elevatorAxis[2],
                    r.controls[1] * r.type.elevatorRate * dt);
    RotateAxisAngle(r.rudderAxis[0], r.rudderAxis[1], r.rudderAxis[2], r.controls[0] * r.type.rudderRate * dt);
    UpdateRotationMatrix();
    UnwindRotation(2.0f * s);
    const bool onMap = Move(-s * r.velocity[0], -s * r.velocity[1], -s * r.velocity[2]);

    MouseDevice* mouse = gptWorld ? gptWorld->GetMouseDevice() : nullptr;
    if (mouse && mTurret) {
        // The centre is the default and leaves turret and mantlet straight; u = 0.75 turns the
        // turret by π/4.
        float u = 0.5f, w = 0.5f;
        mouse->GetPosition(u, w);
        mTurret->SetRotation(0.0f, (u - 0.5f) * kPi, 0.0f);
        if (mMantlet)
            mMantlet->SetRotation((w - 0.5f) * 1.0471976f, 0.0f, 0.0f);
    }
    const bool firing = mouse && mouse->IsLeftButtonDown();
    if (mCannon && firing) {
        float pitch, yaw, roll;
        mCannon->GetRotation(&pitch, &yaw, &roll);
        mCannon->SetRotation(pitch, yaw, float(std::fmod(roll + 15.0f * dt, 12.566370964050293)));
    }
    if (mMuzzleFlash) {
        if (firing) {
            mMuzzleFlash->Show();
            // Flickers at random between 0.1 and about 0.6.
            mMuzzleFlash->SetIntensity(float(std::rand() & 255) * 0.001953125f + 0.1f);
        } else {
            mMuzzleFlash->Hide();
        }
    }
    if (mCannonSound)
        mCannonSound->SetPaused(firing ? 0 : 1);
    char status[256];
    FormatRotorcraftStatus(status, int32_t(sizeof status), Length(r.velocity), throttleShare);
    DrawFlightStatus(status, 0.9f);
    return onMap;
}

// The forces and authorities come from the velocity before the step, while the turning rates use
// the new speed. Turns scale with speed, so the controls do nothing in a standing airplane.
bool FunVehicle::AirplaneStep(float dt, float gravity)
{
    FunVehicleState& r = mState;
    const float s = dt * 1440.0f * 0.03125f;
    const float t = r.type.inverseMass;
    float authority[3], T[3], R[3], D[3], A[3], m = 0.0f;
    GetControlAuthority(r.velocity, authority);
    GetThrustVector(T);
    GetLiftVector(R);
    const float L = LiftFactor(R, r.velocity);
    GetDrag(R, r.velocity, D);
    GetAlignAxis(r.velocity, A, m);
    const float e = authority[1];
    float F[3];
    for (int32_t i = 0; i < 3; ++i)
        F[i] = D[i] - m * (R[i] * e * L);
    F[1] += gravity;

    float uv[3], uT[3];
    Unit(r.velocity, uv);
    Unit(T, uT);
    const float c = Dot(uv, uT);
    // Lowering the throttle by key can leave it slightly below zero for a step; that must not
    // become reverse thrust.
    const float throttle = std::max(r.throttle, 0.0f);
    for (int32_t i = 0; i < 3; ++i)
        r.velocity[i] += dt * (throttle * T[i] + F[i]);
    const float speed = Length(r.velocity);
    // Weak when slow and approaching 0.7 when fast: speed 1 gives 0.35, speed 9 gives 0.63. The
    // cosine c reverses the sign when the airplane moves against its thrust.
    const float k = (0.7f - 0.7f / (speed + 1.0f)) * c;
    const float q = speed * 0.85f * t * dt;

    UnwindRotation(2.0f * s);
    RotateAxisAngle(r.aileronAxis[0], r.aileronAxis[1], r.aileronAxis[2],
                    r.controls[2] * r.type.aileronRate * q * authority[0]);
    RotateAxisAngle(r.elevatorAxis[0], r.elevatorAxis[1], r.elevatorAxis[2],
                    r.controls[1] * r.type.elevatorRate * q * authority[1]);
    RotateAxisAngle(r.rudderAxis[0], r.rudderAxis[1], r.rudderAxis[2],
                    r.controls[0] * r.type.rudderRate * q * authority[2]);
    // Turns about the model-space axis perpendicular to velocity and thrust, by an angle that
    // falls to zero as the two line up.
    RotateAxisAngle(A[0], A[1], A[2], -(k * m * t * dt));
    // World directions are read through this matrix, so the camera placement and the next step's
    // forces depend on it being refreshed after the turns.
    UpdateRotationMatrix();
    char status[256];
    FormatAirplaneStatus(status, int32_t(sizeof status), speed, authority);
    DrawFlightStatus(status, 0.8f);

    if (mJetExhaust)
        mJetExhaust->baseVelocity = {dt * r.velocity[0], dt * r.velocity[1], dt * r.velocity[2]};
    if (mPropExhaust) {
        mPropExhaust->SetLifetime(500, 100, 0.7f, 0, 0.7f, 0);
        mPropExhaust->baseVelocity = {0, 0, 0};
    }
    return Move(-s * r.velocity[0], -s * r.velocity[1], -s * r.velocity[2]);
}

// Held keys move a deflection by one radian a day, and the first key tested wins over its
// opposite. The limit is checked before adding, so a value can pass it by one step. Released,
// rotorcraft controls spring back quickly; an airplane's elevator creeps to its trim, while its
// aileron and rudder stay where they were left.
void FunVehicle::UpdateManualControl(float dt)
{
    FunVehicleState& r = mState;
    const bool rotor = r.rotorcraft != 0;
    float& rudder = r.controls[0];
    float& elevator = r.controls[1];
    float& aileron = r.controls[2];
    const float trim = r.type.elevatorTrim;

    if (KeyDown(kKeyNumpad2) || KeyDown(kKeyDown)) {
        if (elevator < trim + kControlLimit)
            elevator += dt;
    } else if (KeyDown(kKeyNumpad8) || KeyDown(kKeyUp)) {
        if (elevator > trim - kControlLimit)
            elevator -= dt;
    } else {
        elevator -= dt * (elevator - trim) * (rotor ? 10.0f : 0.1f);
    }

    if (KeyDown(kKeyNumpad6) || KeyDown(kKeyRight)) {
        if (aileron < kControlLimit)
            aileron += dt;
    } else if (KeyDown(kKeyNumpad4) || KeyDown(kKeyLeft)) {
        if (aileron > -kControlLimit)
            aileron -= dt;
    } else if (rotor) {
        aileron -= dt * aileron * 10.0f;
    }

    if (KeyDown(kKeyNumpad9) || KeyDown(kKeyPageUp)) {
        if (rudder < kControlLimit)
            rudder += dt;
    } else if (KeyDown(kKeyNumpad7) || KeyDown(kKeyHome)) {
        if (rudder > -kControlLimit)
            rudder -= dt;
    } else if (rotor) {
        rudder -= dt * rudder * 10.0f;
    }

    const float max = r.type.maxThrottle;
    // The whole throttle range takes three days. The cut and full keys are tested afterwards and
    // override these, and full wins over cut.
    if (KeyDown(PlatformVirtualKeyOfCharacter(']'))) {
        if (r.throttle < max)
            r.throttle += dt * max / 3.0f;
    } else if (KeyDown(PlatformVirtualKeyOfCharacter('['))) {
        if (r.throttle > 0.0f)
            r.throttle -= dt * max / 3.0f;
        else
            r.throttle = 0.0f;
    }
    if (KeyDown(PlatformVirtualKeyOfCharacter('p')))
        r.throttle = 0.0f;
    if (KeyDown(PlatformVirtualKeyOfCharacter(';')))
        r.throttle = max;

    const int32_t cameraKey = PlatformVirtualKeyOfCharacter('c');
    if (KeyDown(cameraKey)) {
        // Without the release, a key held over several steps would toggle the camera again on the
        // next one.
        gptWorld->ReleaseKey(cameraKey);
        if (mChaseCamera) {
            EndChaseCamera();
            if (gptGameSession)
                gptGameSession->SelectObject(1, kSelectKind, GetId());
            if (gptGameCamera)
                gptGameCamera->SetDistance(kGameCameraDistanceAfterChase);
        } else {
            if (gptGameSession)
                gptGameSession->FollowObject(0, nullptr);
            StartChaseCamera();
        }
    }
}

// Only creates the camera, at a provisional place; calling it again while one exists changes
// nothing.
void FunVehicle::StartChaseCamera()
{
    if (mChaseCamera)
        return;
    mChaseCamera = CreateObject<OrbitCamera>(GetGround(), 0.0f, 0.0f, 0.0f, kChaseCameraDistance);
    if (gptWorld)
        gptWorld->drawInterface = 1;
}

void FunVehicle::EndChaseCamera()
{
    if (!mChaseCamera)
        return;
    if (gptWorld) {
        // The game camera must take over before the object is destroyed, or the world would keep a
        // destroyed camera as current. Another current camera is left alone.
        if (gptWorld->GetCurrentCamera() == mChaseCamera)
            gptWorld->SetCurrentCamera(gptGameCamera);
        gptWorld->drawInterface = 0;
    }
    DestroyObject(mChaseCamera);
}

// Needs an existing chase camera. The view looks against the aileron axis in a rotorcraft and
// against the thrust axis in an airplane, the way its engine pushes it. The up vector comes from
// the rudder axis, so the view banks with the vehicle.
void FunVehicle::PlaceChaseCamera()
{
    FunVehicleState& r = mState;
    float p[3];
    GetPosition(p[0], p[1], p[2]);
    float U[3], eye[3], target[3];
    WorldDirection(r.rudderAxis, U);
    if (r.rotorcraft) {
        float A[3];
        WorldDirection(r.aileronAxis, A);
        for (int32_t i = 0; i < 3; ++i) {
            eye[i] = p[i] + 5.0f * U[i] - 4.0f * A[i];
            target[i] = eye[i] - kRotorLookDistance * A[i];
        }
    } else {
        NormalizeVector(U);
        float T[3];
        WorldDirection(r.thrustAxis, T);
        const ModelMesh* mesh = GetCurrentMesh();
        // The eye is shifted by the mesh radius to suit the model's size; without a mesh it stays
        // above the vehicle's own position.
        const float radius = mesh ? mesh->radius : 0.0f;
        for (int32_t i = 0; i < 3; ++i) {
            eye[i] = p[i] + 5.0f * U[i] - radius * T[i];
            target[i] = eye[i] - kAirplaneLookDistance * T[i];
        }
    }
    mChaseCamera->SetEye(eye[0], eye[1], eye[2]);
    mChaseCamera->SetTarget(target[0], target[1], target[2]);
    mChaseCamera->SetUp(U[0], U[1], U[2]);
}
