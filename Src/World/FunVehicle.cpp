// A flying vehicle's setup from its type, its route across the map, its parts, its saved form and
// its clicks and hovers.
#include "World/FunVehicle.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/LightGlow.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/SoundEmitter.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/WindowManager.h"
#include "World/ExactStreamReads.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int32_t kNameSize = 128;
// World units along one map cell: cell 10 begins at 920.
constexpr float kCellSize = 92.0f;
constexpr uint8_t kLightOwnFlag = 0x10; // the high-nibble value of a vehicle's lights
constexpr float kManualCameraDistance = 300.0f;

bool PackHas(const char* name)
{
    // Without a pack system nothing is found, so the optional parts are left out instead of being
    // loaded.
    return gptPackSystem && gptPackSystem->HasFile(name, 0, nullptr) != 0;
}

void PartName(char* out, const char* format, const char* typeName, int32_t number)
{
    char digits[16];
    // The number is turned to text because FormatText takes strings here. Format "%1_Prop%2.3dv"
    // with type T and number 3 gives "T_Prop3.3dv"; formats without %2 pass 0 and make no use of
    // it.
    std::snprintf(digits, sizeof digits, "%d", int(number));
    FormatText(out, kNameSize, format, typeName, digits);
}

} // namespace

void NormalizeVector(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays as it is, which avoids a division by zero. (3, 0, 4) has length 5 and
    // becomes (0.6, 0, 0.8).
    if (length > 0.0f) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

void TransformPoint(const float p[3], const float m[16], float out[3])
{
    // Copied first so that `p` and `out` may be the same array. The point is multiplied as a row
    // vector, with the translation in m[12] to m[14].
    const float x = p[0], y = p[1], z = p[2];
    out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}

FunVehicle::~FunVehicle()
{
    // Runs the full teardown, so the session and the chase camera let go of the vehicle before its
    // memory is gone.
    Destroy();
}

// Builds a new vehicle in dependent steps: the type must be stored before ChooseRoute and
// BuildParts read its name and values, and the parts must exist before the control axes are used
// to turn it. The coordinates and heading are by-value copies that ChooseRoute may overwrite, so
// the later steps use the chosen route.
void FunVehicle::InitFromType(int32_t id, const AirplaneType& type, int32_t chooseRoute, float x, float y, float z,
                              float heading)
{
    FunVehicleState& r = mState;
    // Starts from the default state because BuildParts only ever raises `rotorcraft`; a value left
    // from an earlier type would otherwise survive.
    r = FunVehicleState{};
    ReleaseParts();
    ResetFields();
    r.type = type;
    // The name goes into file names as a C string, so it must end within its array whatever the
    // caller supplied.
    r.type.name[kAirplaneTypeNameLength] = '\0';
    r.id = id;

    Create(r.type.name, nullptr, nullptr, -1.0f, -1.0f, 0);
    // With `chooseRoute` 0 the caller's position and heading stand.
    if (chooseRoute)
        ChooseRoute(x, y, z, heading);
    BuildParts();

    r.throttle = r.type.maxThrottle;
    r.targetHeading = heading;
    r.driftCount = r.type.bird ? 0 : 1;
    r.controls[0] = r.controls[1] = r.controls[2] = 0.0f;
    r.driftTimer = 100.0f;
    SetPosition(x, y, z);
    // Without a full set of axes the vehicle gets no starting velocity. With them the speed is 10
    // in the ground plane: heading 0 gives all of it to z, a quarter turn all of it to x.
    if (r.hasControlAxes) {
        r.velocity[0] = 10.0f * std::sin(heading);
        r.velocity[2] = 10.0f * std::cos(heading);
        RotateAxisAngle(r.rudderAxis[0], r.rudderAxis[1], r.rudderAxis[2], heading);
        UpdateRotationMatrix();
        ResetQuaternion();
    }
    SetRotation(0.0f, heading, 0.0f);
    AutopilotStep(0.0f);
    // Whatever the step above left, a new vehicle ends with the flag at 1 and without hold of the
    // keyboard.
    if (!r.autopilot) {
        r.autopilot = 1;
        if (gptWindowManager)
            gptWindowManager->ReleaseKeyboard();
    }
}

// Picks a start and an end cell, then returns the start as a world position and the line between
// the two as a heading. The end cell itself is not kept.
void FunVehicle::ChooseRoute(float& x, float& y, float& z, float& heading)
{
    const int32_t w = gptGameMap ? gptGameMap->GetCellsX() : 0;
    const int32_t d = gptGameMap ? gptGameMap->GetCellsY() : 0;
    int32_t sx, sz, ex, ez;
    if (IsBird()) {
        const int32_t h = w / 2;
        // Birds start in the middle half of the width: with 200 cells, `h` is 100 and the column
        // lies between 50 and 150. The end column is at most 10 away, so the path runs nearly
        // straight along the map's depth.
        sx = int32_t(GetFreeRandom(0, h) + h / 2);
        ex = sx + GetFreeRandom(-10, 10);
        const int32_t month = gptGameSession ? gptGameSession->GetDate().month : 1;
        // From January to June birds go from row 1 to row d - 2, in the other months the opposite
        // way. Without a session the month counts as January.
        const bool spring = month >= 1 && month <= 6;
        sz = spring ? 1 : d - 2;
        ez = spring ? d - 2 : 1;
    } else {
        // Other vehicles cross from one of the four edges to the opposite one, starting and ending
        // one cell inside the border.
        switch (GetFreeRandom(0, 3)) {
        case 0:
            sx = 1, sz = GetFreeRandom(1, d - 2), ex = w - 2, ez = GetFreeRandom(1, d - 2);
            break;
        case 1:
            sx = w - 2, sz = GetFreeRandom(1, d - 2), ex = 1, ez = GetFreeRandom(1, d - 2);
            break;
        case 2:
            sx = GetFreeRandom(1, w - 2), sz = d - 2, ex = GetFreeRandom(1, w - 2), ez = 1;
            break;
        default:
            sx = GetFreeRandom(1, w - 2), sz = 1, ex = GetFreeRandom(1, w - 2), ez = d - 2;
            break;
        }
    }
    x = float(sx) * kCellSize;
    z = float(sz) * kCellSize;
    y = mState.type.cruiseHeight;
    // The ground height is added only for a cell on the map; with no map or a start outside it the
    // height is the cruise height alone.
    if (gptGameMap && sx >= 0 && sz >= 0 && sx < w && sz < d)
        y += gptGameMap->GetHeightAtCell(float(sx), float(sz));
    // An equal start and end row would make the second argument 0, so 0.01 replaces it. Start
    // column 1 and end column 198 in one row give atan2(-197, 0.01), about -1.57.
    const float dz = float(sz - ez);
    heading = std::atan2(float(sx - ex), dz == 0.0f ? 0.01f : dz);
}

// Parts are optional: a type without the file gets null, and callers must test for it. An attached
// part belongs to its parent, so the returned pointer is only for use, not for freeing.
ModelInstance* FunVehicle::AddPart(ModelInstance* parent, const char* format, int32_t number)
{
    char name[kNameSize];
    PartName(name, format, mState.type.name, number);
    if (!PackHas(name))
        return nullptr;
    auto* part = CreateObject<ModelInstance>(nullptr, name, mState.type.name);
    if (part)
        parent->AttachChild(part);
    return part;
}

LightGlow* FunVehicle::AddLight(ModelInstance* parent, const char* format, int32_t number)
{
    char name[kNameSize];
    PartName(name, format, mState.type.name, number);
    if (!PackHas(name))
        return nullptr;
    auto* light = CreateObject<LightGlow>(name, parent);
    if (light) {
        // Sets the flag on top of the bits the light already has, so the rest of its state is
        // kept.
        light->state = uint8_t(light->state | kLightOwnFlag);
        parent->AttachLight(light);
    }
    return light;
}

// Loads a model just to read its first point, which is taken as a direction from the origin and
// scaled to length 1. On false `axis` is left untouched.
bool FunVehicle::ReadAxis(const char* format, float axis[3])
{
    char name[kNameSize];
    PartName(name, format, mState.type.name, 0);
    if (!PackHas(name))
        return false;
    ModelInstance probe(nullptr, name, nullptr);
    const ModelMesh* mesh = probe.GetCurrentMesh();
    // A model without a point gives no axis.
    const bool found = mesh && mesh->points && mesh->pointCount > 0;
    if (found) {
        axis[0] = mesh->points[0].x;
        axis[1] = mesh->points[0].y;
        axis[2] = mesh->points[0].z;
        NormalizeVector(axis);
    }
    // Released on both outcomes, and only after the point is copied, because `mesh` belongs to the
    // probe.
    probe.Release();
    return found;
}

// Creates what the type has files for and hangs it on this object, so the base object and the type
// name must be ready first. InitFromType and Load both call it, and both clear the old pointers
// beforehand. The random timers and phases are drawn anew on each run.
void FunVehicle::BuildParts()
{
    FunVehicleState& r = mState;
    const char* type = r.type.name;
    for (int32_t n = 1; n <= 6; ++n) {
        ModelInstance* part = AddPart(this, "%1_Prop%2.3dv", n);
        // A rotor file is tried only when there is no propeller of that number. One rotor is
        // enough to mark the vehicle as a rotorcraft, which decides the source of the control axes
        // below.
        if (!part && (part = AddPart(this, "%1_Rotor%2.3dv", n)) != nullptr)
            r.rotorcraft = 1;
        mPropellers[n - 1] = part;
        // Engine lights are numbered from 0 in the files and propellers from 1, so Prop3 and
        // EngineLight2 share slot 2. A gap in the numbers does not end this loop.
        mEngineLights[n - 1] = AddLight(this, "%1_EngineLight%2.3dv", n - 1);
    }
    // Here the first gap does end the loop: with Light1, Light2 and Light4 present, Light4 is not
    // created. The pointers are not kept, since the parent holds the lights.
    for (int32_t n = 1; n <= 7; ++n)
        if (!AddLight(this, "%1_Light%2.3dv", n))
            break;
    for (int32_t n = 0; n < 2; ++n) {
        mStrobes[n] = AddLight(this, "%1_Strobe%2.3dv", n + 1);
        if (mStrobes[n])
            r.strobeTimers[n] = float(std::rand() % 2000) * 0.00069444446f;
    }

    char name[kNameSize];
    FormatText(name, kNameSize, "%1_JetExhaust.3dv", type);
    if (PackHas(name)) {
        const float rect[4] = {0.0f, 0.0f, 0.5f, 0.5f};
        if ((mJetExhaust = CreateObject<ParticleEmitter>(name, 0xFFFFFFFFu, 256, rect, this, 128u)) != nullptr) {
            mJetExhaust->SetEmitInterval(60);
            AttachEmitter(mJetExhaust);
        }
    }
    FormatText(name, kNameSize, "%1_PropExhaust.3dv", type);
    if (PackHas(name)) {
        const float rect[4] = {0.0f, 0.25f, 0.25f, 0.5f};
        if ((mPropExhaust = CreateObject<ParticleEmitter>(name, 0xFF3F3F3Fu, 32, rect, this, 400u)) != nullptr) {
            mPropExhaust->SetEmitInterval(60);
            AttachEmitter(mPropExhaust);
        }
    }

    mTurret = AddPart(this, "%1_Turret.3dv", 0);
    // The gun is a chain in which each link hangs from the one before. Without a turret there is
    // no mantlet, cannon or muzzle flash, even if their files exist.
    mMantlet = mTurret ? AddPart(mTurret, "%1_Mantlet.3dv", 0) : nullptr;
    mCannon = mMantlet ? AddPart(mMantlet, "%1_Cannon.3dv", 0) : nullptr;
    FormatText(name, kNameSize, "kvx_%1_Cannon.wav", type);
    if (PackHas(name)) {
        // The file is looked up with the "kvx_" prefix but the emitter is given the name without
        // it, so the buffer is filled again. The engine sound below follows the same pattern.
        FormatText(name, kNameSize, "%1_Cannon.wav", type);
        if ((mCannonSound = CreateObject<SoundEmitter>(name, GetGround(), mX, mY, mZ, -1, 1, -1.0f)) != nullptr)
            AttachSound(mCannonSound);
    }
    if (mMantlet && (mMuzzleFlash = AddLight(mMantlet, "%1_MuzzleFlash.3dv", 0)) != nullptr)
        mMuzzleFlash->Hide();

    for (int32_t n = 0; n < 2; ++n) {
        // A random phase from 0 to 3.1415 for each wing segment, so vehicles of one type do not
        // begin in step.
        r.leftPhases[n] = float(GetFreeRandom(0, 31415)) * 0.0001f;
        r.rightPhases[n] = float(GetFreeRandom(0, 31415)) * 0.0001f;
        // The first segment hangs from the body and the second from the first, so the second pass
        // depends on the pointers stored by the first. A side without an inner segment gets no
        // outer one.
        ModelInstance* left = n == 0 ? this : mLeftWings[0];
        ModelInstance* right = n == 0 ? this : mRightWings[0];
        mLeftWings[n] = left ? AddPart(left, "%1_WingL%2.3dv", n + 1) : nullptr;
        mRightWings[n] = right ? AddPart(right, "%1_WingR%2.3dv", n + 1) : nullptr;
    }

    FormatText(name, kNameSize, "kvx_pln_%1.wav", type);
    if (PackHas(name)) {
        FormatText(name, kNameSize, "pln_%1.wav", type);
        // The range is given in cells and scaled to world units: about 43 for a bird, 276 for the
        // others.
        const float range = (r.type.bird ? 0.47f : 3.0f) * kCellSize;
        if ((mEngineSound = CreateObject<SoundEmitter>(name, GetGround(), mX, mY, mZ, -1, 0, range)) != nullptr)
            AttachSound(mEngineSound);
    }
    if (r.type.bird)
        r.wingSpeed = float(GetFreeRandom(5000, 6000)) * 0.001f;

    if (r.rotorcraft) {
        // A rotorcraft needs no axis files; it takes the plain z, y and x axes, already of length
        // 1.
        const float aileron[3] = {0, 0, 1}, rudder[3] = {0, 1, 0}, elevator[3] = {1, 0, 0};
        std::memcpy(r.aileronAxis, aileron, sizeof aileron);
        std::memcpy(r.rudderAxis, rudder, sizeof rudder);
        std::memcpy(r.elevatorAxis, elevator, sizeof elevator);
        r.hasControlAxes = 1;
    } else {
        // The four reads are separate statements, so each axis that exists is loaded even when
        // another is absent. The flag still needs all four.
        const bool aileron = ReadAxis("%1_Aileron.3dv", r.aileronAxis);
        const bool elevator = ReadAxis("%1_Elevator.3dv", r.elevatorAxis);
        const bool rudder = ReadAxis("%1_Rudder.3dv", r.rudderAxis);
        const bool thrust = ReadAxis("%1_Thrust.3dv", r.thrustAxis);
        r.hasControlAxes = aileron && elevator && rudder && thrust ? 1 : 0;
    }
}

void FunVehicle::ReleaseParts()
{
    // The parts, lights, emitters and sounds are attached: the root's release frees them.
    mJetExhaust = mPropExhaust = nullptr;
    mEngineSound = mCannonSound = nullptr;
    mTurret = mMantlet = mCannon = nullptr;
    mMuzzleFlash = nullptr;
    for (auto& p : mPropellers)
        p = nullptr;
    for (auto& l : mEngineLights)
        l = nullptr;
    for (auto& s : mStrobes)
        s = nullptr;
    mLeftWings[0] = mLeftWings[1] = mRightWings[0] = mRightWings[1] = nullptr;
}

namespace {

// Numbers of a loaded record that are not finite become 0, so a damaged save cannot carry them
// into the flight steps.
void MakeFinite(float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            values[i] = 0.0f;
}

template <typename T>
void Put(uint8_t* base, size_t offset, const T& value)
{
    // Copies bytes rather than assigning through a cast pointer, so the offset need not be aligned
    // for the type.
    std::memcpy(base + offset, &value, sizeof value);
}

template <typename T>
void Take(const uint8_t* base, size_t offset, T& value)
{
    std::memcpy(&value, base + offset, sizeof value);
}

} // namespace

// One list drives both directions, so a field added here is saved and loaded alike. Each name must
// exist in the record and in the state with the same size, because the copy takes its size from
// the state's member.
#define VEHICLE_FIELDS(F)                                                                                      \
    F(id) F(autopilot) F(driftCount) F(hasControlAxes) F(type) F(driftTimer) F(targetHeading) F(throttle)        \
        F(velocity) F(rudderAxis) F(elevatorAxis) F(aileronAxis) F(thrustAxis) F(controls) F(rotorcraft)         \
            F(leftPhases) F(rightPhases) F(wingSpeed) F(strobeTimers) F(bob)

void FunVehicle::StoreRecord() const
{
    if (!mRecord)
        return;
    // Zeroed first so that padding and record bytes outside the list have a fixed value instead of
    // leftovers.
    std::memset(mRecord, 0, sizeof *mRecord);
    auto* base = reinterpret_cast<uint8_t*>(mRecord);
#define PUT_FIELD(name) Put(base, offsetof(FunVehicleRecord, name), mState.name);
    VEHICLE_FIELDS(PUT_FIELD)
#undef PUT_FIELD
}

// Copies the fields back, then repairs them before the flight steps use them: the name is ended,
// numbers that are not finite become 0, and the mass is held to its least value.
void FunVehicle::TakeRecord()
{
    if (!mRecord)
        return;
    const auto* base = reinterpret_cast<const uint8_t*>(mRecord);
#define TAKE_FIELD(name) Take(base, offsetof(FunVehicleRecord, name), mState.name);
    VEHICLE_FIELDS(TAKE_FIELD)
#undef TAKE_FIELD
    FunVehicleState& r = mState;
    r.type.name[kAirplaneTypeNameLength] = '\0';
    float type[12];
    // Treats twelve floats from `cruiseHeight` on as one block, so those members of AirplaneType
    // must stay together and in number. They pass through a local array instead of being accessed
    // through a cast.
    uint8_t* const decimals = reinterpret_cast<uint8_t*>(&r.type) + offsetof(AirplaneType, cruiseHeight);
    std::memcpy(type, decimals, sizeof type);
    MakeFinite(type, 12);
    std::memcpy(decimals, type, sizeof type);
    // Written as a negated comparison so that NaN, which fails every comparison, is replaced as
    // well.
    if (!(r.type.mass >= kAirplaneLeastMass))
        r.type.mass = kAirplaneLeastMass;
    // Worked out again from the corrected mass, so the two values agree whatever the record held;
    // the least mass also keeps the divisor from being 0.
    r.type.inverseMass = 1.0f / r.type.mass;
    for (float* values : {&r.driftTimer, &r.targetHeading, &r.throttle, &r.wingSpeed, &r.bob})
        MakeFinite(values, 1);
    for (float* values : {r.velocity, r.rudderAxis, r.elevatorAxis, r.aileronAxis, r.thrustAxis, r.controls})
        MakeFinite(values, 3);
    for (float* values : {r.leftPhases, r.rightPhases, r.strobeTimers})
        MakeFinite(values, 2);
}

void FunVehicle::BeginManualControl()
{
    // Does nothing when the flag is already 1, so the keyboard is released only on an actual
    // change.
    if (mState.autopilot)
        return;
    mState.autopilot = 1;
    if (gptWindowManager)
        gptWindowManager->ReleaseKeyboard();
}

void FunVehicle::EndManualControl()
{
    if (!mState.autopilot)
        return;
    // Clears the flag and takes the keyboard, the reverse of BeginManualControl.
    mState.autopilot = 0;
    if (gptWindowManager)
        gptWindowManager->CaptureKeyboard();
    // With a chase camera the selection and the view are left alone. Otherwise the vehicle is
    // selected and a distant camera is drawn in: 450 becomes 300, while 200 stays.
    if (!mChaseCamera) {
        if (gptGameSession)
            gptGameSession->SelectObject(1, kSelectKind, GetId());
        if (gptGameCamera && gptGameCamera->GetDistance() > kManualCameraDistance)
            gptGameCamera->SetDistance(kManualCameraDistance);
    }
}

void FunVehicle::Destroy()
{
    // The session is told to stop following only if this vehicle is the one followed, so another
    // object's view is not disturbed. This comes first, while the vehicle is still whole; the base
    // teardown, which frees the attached parts, comes last.
    if (gptGameCamera && gptGameCamera->GetFollowObject() == this && gptGameSession)
        gptGameSession->FollowObject(0, nullptr);
    EndChaseCamera();
    ReleaseParts();
    GameObject3D::Destroy();
}

void FunVehicle::QueryPosition(float& x, float& y, float& z)
{
    GetPosition(x, y, z);
    // For a bird the reported height is lowered by its current bob and a fixed amount, so it
    // differs from what GetPosition gives.
    if (IsBird())
        y -= mState.bob + kGooseLowering;
}

// Writes start tag, object, transform tag, transform, end tag. Load reads in this same order, so a
// change to one needs the same change in the other.
int32_t FunVehicle::Save(int32_t slot)
{
    int32_t total = 0;
    total += WriteStreamTag(slot, kTagStart);
    total += GameObject3D::Save(slot);
    total += WriteStreamTag(slot, kTagTransform);
    total += GameObject3D::SaveTransform(slot);
    total += WriteStreamTag(slot, kTagEnd);
    return total;
}

// Returns the bytes read, or -1 on the first failure. After a failed step `ok` keeps the later
// reads from running, so nothing more is taken from the stream.
int32_t FunVehicle::Load(int32_t slot)
{
    ResetFields();
    ReleaseParts();
    ExactStreamReads in{slot};
    bool ok = in.Tag();
    const int32_t object = ok ? GameObject3D::Load(slot) : -1;
    ok = ok && object >= 0;
    // The base class reads the stream on its own, outside `in`, so its byte count is added by
    // hand; a negative result marks failure and is not added.
    in.total += object > 0 ? object : 0;
    ok = ok && in.Tag();
    const int32_t transform = ok ? GameObject3D::LoadTransform(slot) : -1;
    ok = ok && transform >= 0;
    in.total += transform > 0 ? transform : 0;
    if (!ok)
        return -1;
    // Parts are not in the stream but are built again from the type, so this waits until the
    // object and its transform are loaded.
    BuildParts();
    AutopilotStep(0.0f);
    // The end tag is read after the parts are built, so a failure here returns -1 with the parts
    // already attached.
    if (!in.Tag())
        return -1;
    return int32_t(in.total);
}

void FunVehicle::OnClick()
{
    if (gptGameSession)
        gptGameSession->SelectObject(1, kSelectKind, GetId());
}

void FunVehicle::OnHover()
{
    if (gptWindowManager)
        gptWindowManager->SetHelpText(GetText(431), 3, 0);
}

void FunVehicle::OnHoverEnd()
{
    if (gptWindowManager)
        gptWindowManager->SetHelpText("", 3, 0);
}
