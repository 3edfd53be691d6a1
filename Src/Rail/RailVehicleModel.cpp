// Building a rail vehicle from its family of model files, and its wheel and rod motion.
#include "Rail/RailVehicleModel.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/LightGlow.h"
#include "Engine/Scene/Model.h"
#include "Engine/Shell/SoundEmitter.h"
#include "World/ModelEmitters.h"
#include "World/ParticleEffect.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Assembles a vehicle from separate model files that share a base name, then moves its wheels and
// rods. Build picks the texture, reads the length and track points, hangs cargo parts and trucks
// on the body, and lets BuildPart add bogies, drive wheels, emitters and lights to the body and
// each truck. BuildPart also records rest positions, from which MoveRods works whenever TurnWheels
// passes on a distance. Values belonging to the car's record go through mFields, while live
// pointers stay in mParts and mCargo. DestroyModel ends the effects first, then the object, and
// drops the pointers last.
constexpr int32_t kNameSize = 160;
constexpr float kPi = 3.14159265f;
constexpr float kCell = 92.0f;

// With no pack system each file counts as missing, so the optional pieces are skipped rather than
// failing the build.
bool PackHas(const char* name)
{
    return gptPackSystem && gptPackSystem->HasFile(name, 0, nullptr) != 0;
}

// The format with %1 the base name and %2 the number written plainly.
void Numbered(char* out, const char* format, const char* base, int32_t number)
{
    // Twelve bytes hold the longest int32_t text, a minus sign and ten digits, with its
    // terminator.
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", number);
    FormatText(out, kNameSize, format, base, digits);
}

// The points of a point model: its first point set of any size, else its first mesh's points.
std::vector<ModelPoint> ReadPointFile(const char* file)
{
    std::vector<ModelPoint> points;
    if (!PackHas(file))
        return points;
    Model* model = gptPackSystem->GetModel(file);
    if (!model)
        return points;
    // Both loops stop once points is filled. Within one element the point set is tried before the
    // mesh, so a later element's point set never replaces an earlier mesh's points.
    for (int32_t g = 0; g < model->groupCount && points.empty(); ++g) {
        const ModelGroup& group = model->groups[g];
        for (int32_t s = 0; s < group.elementCount && points.empty(); ++s) {
            if (group.pointSets && group.pointSets[s].pointCount > 0)
                points.assign(group.pointSets[s].points, group.pointSets[s].points + group.pointSets[s].pointCount);
            else if (group.meshes && group.meshes[s].pointCount > 0)
                points.assign(group.meshes[s].points, group.meshes[s].points + group.meshes[s].pointCount);
        }
    }
    // The points were copied into the vector above, so the model can be released before they are
    // used.
    gptPackSystem->ReleaseResource(model);
    return points;
}

// A child model of the parent from the file, or null when the file is missing or gives no mesh.
ModelInstance* AddChildModel(ModelInstance* parent, const char* file, const char* texture)
{
    if (!parent || !PackHas(file))
        return nullptr;
    auto* child = CreateObject<ModelInstance>(nullptr, file, texture);
    if (!child)
        return nullptr;
    // The mesh is checked before attaching, so a failed child is destroyed while the parent does
    // not yet hold it.
    if (!child->GetCurrentMesh()) {
        DestroyObject(child);
        return nullptr;
    }
    parent->AttachChild(child);
    return child;
}

// The current mesh's radius, or 0 for a null object or one without a mesh. For wheels that 0 then
// becomes the default diameter in UsableDiameter.
float SizeFigure(const ModelInstance* object)
{
    const ModelMesh* mesh = object ? object->GetCurrentMesh() : nullptr;
    return mesh ? mesh->radius : 0.0f;
}

// A diameter that the wheel motion can divide by: 0 or less is logged (text 433) and taken as 0.1.
float UsableDiameter(float diameter, const char* modelName)
{
    // A NaN fails this comparison as well and so also takes the default.
    if (diameter > 0.0f)
        return diameter;
    char text[256];
    FormatText(text, int32_t(sizeof text), GetText(433), modelName);
    LogLine(text);
    return RailVehicleModel::kDefaultDiameter;
}

} // namespace

RailVehicleModel::RailVehicleModel() = default;

RailVehicleModel::~RailVehicleModel()
{
    DestroyModel();
}

// Until the first call mFields points at the object's own mOwnFields. Afterwards the record must
// outlive this object, because the destructor still writes through mFields. Null or the current
// record is ignored.
void RailVehicleModel::Bind(RailVehicleFields* fields, bool keep)
{
    if (!fields || fields == mFields)
        return;
    if (!keep)
        *fields = *mFields;
    mFields = fields;
}

// Forgets pointers without freeing anything, so whatever they point to must already be gone or
// have another owner.
void RailVehicleModel::ClearParts()
{
    mParts.clear();
    for (ModelInstance*& slot : mCargo)
        slot = nullptr;
    mChug = nullptr;
    mOneShot = nullptr;
    mChugType = 0;
    for (ParticleEffect*& effect : mFire)
        effect = nullptr;
    mSmoke = nullptr;
}

void RailVehicleModel::ReadPoints(const char* modelName)
{
    char file[kNameSize];
    FormatText(file, kNameSize, "%1_LengthPoint.3dv", modelName);
    std::vector<ModelPoint> points = ReadPointFile(file);
    RailVehicleFields& f = *mFields;
    // The first point gives the front value with its sign and fraction kept. The second gives the
    // back value cut to a whole number without sign: z = -7.8 is stored as 7. A missing file gives
    // no points and so 0 for both.
    f.frontLengthPoint = points.empty() ? 0.0f : points[0].z;
    f.backLengthPoint = points.size() < 2 ? 0.0f : std::fabs(std::trunc(points[1].z));
    FormatText(file, kNameSize, "%1_TrackPoint.3dv", modelName);
    points = ReadPointFile(file);
    f.frontTrackPoint = points.empty() ? 0.0f : points[0].z;
    f.backTrackPoint = points.size() < 2 ? 0.0f : std::fabs(std::trunc(points[1].z));
}

bool RailVehicleModel::Build(const char* modelName, const char* skinName, float x, float y, bool firstTime)
{
    if (!modelName)
        return false;
    // A first build clears the old model and stores the names. Otherwise the stored names are used
    // and modelName only has to be non-null.
    if (firstTime) {
        DestroyModel();
        ClearParts();
        std::memset(mFields->reserved610, 0, sizeof mFields->reserved610);
        mModelName = modelName;
        mSkinName = skinName && *skinName ? skinName : modelName;
    }
    const char* model = mModelName.c_str();
    char file[kNameSize];

    // The texture: the skin when the packs hold it, else the model's "_C" picture, else the "l" form's.
    mTexture = mSkinName;
    // If none of the three pictures is found, mTexture keeps the skin name.
    if (!PackHas(mSkinName.c_str())) {
        FormatText(file, kNameSize, "%1_C.tga", model);
        const std::string lighter = mModelName + "l";
        char lighterFile[kNameSize];
        FormatText(lighterFile, kNameSize, "%1_C.tga", lighter.c_str());
        if (PackHas(file))
            mTexture = mModelName;
        else if (PackHas(lighterFile))
            mTexture = lighter;
    }
    const char* texture = mTexture.c_str();

    ReadPoints(model);

    // Trucks are numbered from 1 without gaps: with files for 1, 2 and 4, the count stops at 2.
    int32_t trucks = 0;
    while (trucks < kMaxNumbered) {
        Numbered(file, "%1_Truck%2.3dv", model, trucks + 1);
        if (!PackHas(file))
            break;
        ++trucks;
    }

    char base[kNameSize];
    FormatText(base, kNameSize, "%1_", model);
    FormatText(file, kNameSize, "%1Body.3dv", base);
    if (firstTime && PackHas(file))
        Create(model, file, texture, -1.0f, -1.0f, 1);
    // Entry 0 is the vehicle itself, with or without a body mesh, so truck n sits at index n.
    mParts.assign(size_t(1), Part{});
    mParts[0].object = this;

    FormatText(file, kNameSize, "%1ServicePoint.3dv", base);
    const std::vector<ModelPoint> service = ReadPointFile(file);
    if (!service.empty()) {
        mFields->servicePoint[0] = service[0].x;
        mFields->servicePoint[1] = service[0].y;
        mFields->servicePoint[2] = service[0].z;
        mFields->servicePointZ = service[0].z;
    }

    // Cargo model n takes slot n - 1 in place of an icon; model 1 is never looked for.
    for (int32_t n = 1; n <= kCargoSlots; ++n) {
        char modelFile[kNameSize];
        char digits[12];
        // Cargo model numbers are padded to two digits and icon numbers are not: CargoModel02 but
        // CargoIcon2.
        std::snprintf(digits, sizeof digits, "%02d", n);
        FormatText(modelFile, kNameSize, "%1_CargoModel%2.3dv", model, digits);
        ModelInstance* part = n >= 2 ? AddChildModel(this, modelFile, "CargoModels") : nullptr;
        uint8_t isIcon = 0;
        if (!part) {
            Numbered(file, "%1_CargoIcon%2.3dv", model, n);
            part = AddChildModel(this, file, "CargoIcons");
            isIcon = part ? 1 : 0;
        }
        // Cargo parts start hidden until ShowCargoPart or ShowCargoIcon shows one. A slot with
        // neither file stays null, which both methods check.
        if (part)
            part->Hide();
        mCargo[n - 1] = part;
        mFields->cargoSlots[n - 1].isIcon = isIcon;
        mFields->cargoSlots[n - 1].partWord = 0;
    }

    for (int32_t n = 1; n <= trucks; ++n) {
        char truckBase[kNameSize];
        Numbered(truckBase, "%1_Truck%2", model, n);
        FormatText(file, kNameSize, "%1.3dv", truckBase);
        Part truck;
        // A truck that gives no mesh is still pushed, with a null object, so later trucks keep
        // their index.
        truck.object = AddChildModel(this, file, texture);
        mParts.push_back(truck);
    }

    // mParts has its full size by now, so the references handed to BuildPart stay valid. The
    // body's base ends in an underscore and a truck's in its number, giving names such as
    // X_Bogie1.3dv and X_Truck1Bogie1.3dv.
    for (size_t n = 0; n < mParts.size(); ++n) {
        char partBase[kNameSize];
        if (n == 0)
            std::snprintf(partBase, sizeof partBase, "%s", base);
        else
            Numbered(partBase, "%1_Truck%2", model, int32_t(n));
        if (mParts[n].object)
            BuildPart(mParts[n], partBase, texture);
    }
    mFields->partCount = int32_t(mParts.size());
    mFields->partsWord = mFields->modelNameWord = mFields->skinNameWord = mFields->chugWord = 0;

    const float height = gptGameMap ? gptGameMap->GetHeightAtCell(x, y) : 0.0f;
    // The cell's y becomes the world's z, 92 units to a cell, so cell (2, 3) lands at x 184, z
    // 276. This comes before SetupChugSound, which creates its emitter at the vehicle's position.
    SetPosition(x * kCell, height, y * kCell);
    SetupChugSound(model);
    return GetCurrentMesh() != nullptr;
}

// Adds the numbered pieces to one part. A missing file ends a numbered run, while a file that
// exists but yields no object only skips that number.
void RailVehicleModel::BuildPart(Part& part, const char* baseName, const char* texture)
{
    char file[kNameSize];
    char other[kNameSize];
    for (int32_t n = 1; n <= kMaxNumbered; ++n) {
        Numbered(file, "%1Bogie%2.3dv", baseName, n);
        // Both spellings occur in file names. The run ends only when neither exists for this
        // number.
        if (!PackHas(file)) {
            Numbered(file, "%1Boggie%2.3dv", baseName, n);
            if (!PackHas(file))
                break;
        }
        ModelInstance* bogie = AddChildModel(part.object, file, texture);
        if (!bogie)
            continue;
        // The two lists are filled together because TurnWheels pairs them by index.
        part.bogies.push_back(bogie);
        part.bogieDiameters.push_back(UsableDiameter(SizeFigure(bogie) * kDiameterScale, mModelName.c_str()));
    }

    for (int32_t n = 1; n <= kMaxDriveWheels; ++n) {
        Numbered(file, "%1Drivewheel%2.3dv", baseName, n);
        if (!PackHas(file))
            break;
        DriveWheel w;
        w.wheel = AddChildModel(part.object, file, texture);
        // A stored drive wheel has a non-null wheel, which TurnWheels and MoveRods use without a
        // check.
        if (!w.wheel)
            continue;
        w.diameter = UsableDiameter(SizeFigure(w.wheel) * kDiameterScale, mModelName.c_str());
        // These are rest positions, read before any motion moves the pieces. Reading them later
        // would shift the circle that MoveRods computes.
        w.wheel->GetLocalPosition(w.first[2], w.second[2], w.third[2]);
        Numbered(file, "%1Couplingbar%2.3dv", baseName, n);
        if ((w.bar = AddChildModel(part.object, file, texture)) != nullptr)
            w.bar->GetLocalPosition(w.first[1], w.second[1], w.third[1]);
        Numbered(file, "%1Connectingrod%2.3dv", baseName, n);
        Numbered(other, "%1Piston%2.3dv", baseName, n);
        // Rod and piston are loaded only when both files exist. The rod's position then replaces
        // the bar's in index 1 and becomes the crank point for both.
        if (PackHas(file) && PackHas(other)) {
            w.rod = AddChildModel(part.object, file, texture);
            w.piston = AddChildModel(part.object, other, texture);
            if (w.rod)
                w.rod->GetLocalPosition(w.first[1], w.second[1], w.third[1]);
            if (w.piston)
                w.piston->GetLocalPosition(w.first[0], w.second[0], w.third[0]);
            if (w.rod && w.piston) {
                const float dz = w.third[0] - w.third[2];
                // The slope from wheel to piston in the y-z plane. A zero dz would divide by zero,
                // so a quarter turn, the limit of the arctangent, is used.
                w.pistonAxisAngle = dz == 0.0f ? kPi / 2.0f : std::atan((w.second[0] - w.second[2]) / dz);
                const float dy = w.second[0] - w.second[1];
                // The rod's rest angle is measured from the y axis towards z, the same way round
                // as the atan2 in MoveRods, which subtracts it.
                w.rodRestAngle = dy == 0.0f ? kPi / 2.0f : std::atan((w.third[0] - w.third[1]) / dy);
            }
        }
        part.wheels.push_back(w);
    }

    // The array starts all null, and copying stops at the returned count, at eight or at the first
    // null, whichever comes first.
    ParticleEmitter* emitters[kMaxEmitters + 1] = {};
    const int32_t attached = AttachModelEmitters(part.object, baseName, emitters, kMaxEmitters, 0, 1.0f);
    for (int32_t n = 0; n < attached && n < kMaxEmitters && emitters[n]; ++n)
        part.emitters.push_back(emitters[n]);

    for (int32_t n = 1; n <= kMaxNumbered; ++n) {
        Numbered(file, "%1Light%2.3dv", baseName, n);
        if (!PackHas(file))
            break;
        // Reached only when a further light file exists, so exactly twenty lights log nothing.
        if (int32_t(part.lights.size()) == kMaxLights) {
            // More lights than a part holds: the first twenty are kept.
            char text[256];
            FormatText(text, int32_t(sizeof text), GetText(432), mModelName.c_str(), file);
            LogLine(text);
            break;
        }
        if (auto* light = CreateObject<LightGlow>(file, part.object)) {
            part.object->AttachLight(light);
            part.lights.push_back(light);
        }
    }
}

// The order matters: ending an effect turns the emitters back on through mParts, so the parts must
// still exist then. A repeated call finds no effects and passes over those steps.
void RailVehicleModel::DestroyModel()
{
    SetFireEffect(false);
    SetBreakdownSmoke(false);
    mFields->sampleHandle = 0;
    // The children, lights, emitters and sounds are the object's own and go with it.
    GameObject3D::Destroy();
    ClearParts();
}

// Rolls each wheel by distance over circumference, in radians: distance 1 at diameter 2 turns it
// by -1. UsableDiameter keeps the divisor above zero.
void RailVehicleModel::TurnWheels(float distance)
{
    for (Part& part : mParts) {
        for (size_t n = 0; n < part.bogies.size(); ++n) {
            const float d = part.bogieDiameters[n];
            part.bogies[n]->AddRotation(-distance / (d * kPi) * 2.0f * kPi, 0.0f, 0.0f);
        }
        for (DriveWheel& wheel : part.wheels) {
            float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
            // The wheel's own pitch is the only stored phase, so bar, rod and piston follow from
            // it and cannot drift apart.
            wheel.wheel->GetRotation(&pitch, &yaw, &roll);
            MoveRods(pitch - distance / (wheel.diameter * kPi) * 2.0f * kPi, part, wheel);
        }
    }
}

// Places one drive wheel's linkage for an absolute angle. It computes from the rest positions
// rather than the current ones, so repeated calls add up no rounding error in the positions.
void RailVehicleModel::MoveRods(float angle, Part&, DriveWheel& w)
{
    const float r1 = w.second[1] - w.second[2];
    const float r2 = w.third[1] - w.third[2];
    // The crank offset turned by the angle, v along y and u along z. With r1 = 1 and r2 = 0, angle
    // 0 gives v = 1, u = 0, and a quarter turn gives v = 0, u = 1.
    const float v = std::cos(angle) * r1 + std::sin(angle) * r2;
    const float u = std::sin(angle) * r1 - std::cos(angle) * r2;
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    w.wheel->GetRotation(&pitch, &yaw, &roll);
    w.wheel->SetRotation(angle, yaw, roll);
    if (w.bar)
        w.bar->SetLocalPosition(w.first[2], w.second[2] + v, w.third[2] + u);
    if (!w.rod || !w.piston)
        return;
    const float rodY = w.second[2] + v, rodZ = w.third[2] + u;
    w.rod->SetLocalPosition(w.first[1], rodY, rodZ);
    // The piston's travel along its slanted axis. With the piston level with the wheel the axis
    // angle is 0, so a quarter turn with r1 = 1 moves it by 1 in z and not at all in y.
    const float e = std::sin(w.pistonAxisAngle + angle) * r1;
    const float pistonY = w.second[0] + e * std::sin(w.pistonAxisAngle);
    const float pistonZ = w.third[0] + e * std::cos(w.pistonAxisAngle);
    w.piston->SetLocalPosition(w.first[0], pistonY, pistonZ);
    w.rod->GetRotation(&pitch, &yaw, &roll);
    // Aims the rod from its crank point to the piston, relative to its rest angle. Both positions
    // must therefore be final before this line.
    w.rod->SetRotation(std::atan2(pistonZ - rodZ, pistonY - rodY) - w.rodRestAngle, yaw, roll);
}

void RailVehicleModel::SetBodyRotation(float pitch, float yaw, float roll)
{
    SetRotation(pitch, yaw, roll);
}

void RailVehicleModel::GetBodyRotation(float& pitch, float& yaw, float& roll) const
{
    GetRotation(&pitch, &yaw, &roll);
}

// Trucks count from 1. Index 0 is refused because it is the vehicle itself, which SetBodyRotation
// turns.
void RailVehicleModel::SetTruckYaw(int32_t n, float yaw)
{
    if (n < 1 || n >= int32_t(mParts.size()) || !mParts[size_t(n)].object)
        return;
    float pitch = 0.0f, old = 0.0f, roll = 0.0f;
    mParts[size_t(n)].object->GetRotation(&pitch, &old, &roll);
    mParts[size_t(n)].object->SetRotation(pitch, yaw, roll);
}

float RailVehicleModel::GetTrackPoint(int32_t n) const
{
    return n == 0 ? mFields->frontTrackPoint : mFields->backTrackPoint;
}

// Shows one slot, counted from 0, and hides the others. An out-of-range or empty slot therefore
// leaves no cargo showing.
void RailVehicleModel::ShowCargoPart(int32_t n)
{
    for (ModelInstance* part : mCargo)
        if (part)
            part->Hide();
    if (n < 0 || n >= kCargoSlots || !mCargo[n])
        return;
    mCargo[n]->Show();
    // Resets an icon to its whole texture, since ShowCargoIcon may have left it on a single cell.
    if (mFields->cargoSlots[n].isIcon)
        mCargo[n]->SetTextureTransform(0.0f, 0.0f, 1.0f, 1.0f);
}

// Changes one slot and leaves the others alone. Cell -1 hides it, and a cargo model is shown
// without regard to the cell.
void RailVehicleModel::ShowCargoIcon(int32_t n, int32_t cell)
{
    if (n < 0 || n >= kCargoSlots || !mCargo[n])
        return;
    if (cell == -1) {
        mCargo[n]->Hide();
        return;
    }
    mCargo[n]->Show();
    if (!mFields->cargoSlots[n].isIcon)
        return;
    // Cells count from 1 across an 8 by 8 grid, each 0.125 wide: cell 11 is column 2, row 1, at
    // offset 0.25, 0.125. Cell 0 shows the whole texture.
    if (cell <= 0)
        mCargo[n]->SetTextureTransform(0.0f, 0.0f, 1.0f, 1.0f);
    else
        mCargo[n]->SetTextureTransform(float((cell - 1) % 8) * 0.125f, float((cell - 1) / 8) * 0.125f, 0.125f, 0.125f);
}

void RailVehicleModel::SetEmittersEnabled(bool on)
{
    for (Part& part : mParts)
        if (part.object)
            part.object->SetEmittersEnabled(on ? 1 : 0);
}

void RailVehicleModel::SetLightIntensity(float value)
{
    for (Part& part : mParts)
        for (LightGlow* light : part.lights)
            light->SetIntensity(value);
}

// The first effect pointer doubles as the burning state, so repeating the same request does
// nothing. The emitters are off while the fire burns.
void RailVehicleModel::SetFireEffect(bool on)
{
    if (on == IsBurning())
        return;
    if (!on) {
        for (ParticleEffect*& effect : mFire) {
            if (effect)
                effect->Free();
            effect = nullptr;
        }
        SetEmittersEnabled(true);
        return;
    }
    // The effect scale follows the body's mesh radius: a radius of 50 gives 2.
    const float k = SizeFigure(this) * 0.04f;
    const bool drawn = WasDrawnRecently();
    mFire[0] = CreateParticleEffect(this, 1, k, drawn ? 0 : 0x10000, 0);
    mFire[1] = CreateParticleEffect(this, 2, k, drawn ? 0x100000 : 0x110000, 0);
    mFire[2] = CreateParticleEffect(this, 3, k, drawn ? 0x100000 : 0x110000, 0);
    SetEmittersEnabled(false);
}

void RailVehicleModel::SetBreakdownSmoke(bool on)
{
    if (on == IsSmoking())
        return;
    if (!on) {
        // mSmoke cannot be null here, because the check above returns when smoke is already off.
        mSmoke->Free();
        mSmoke = nullptr;
        SetEmittersEnabled(true);
        return;
    }
    mSmoke = CreateParticleEffect(this, 5, SizeFigure(this) * 0.04f, WasDrawnRecently() ? 0 : 0x10000, 0);
    SetEmittersEnabled(false);
}
