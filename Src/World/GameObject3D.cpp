// Game objects: made from a type name, placed by tile on the World's ground, and torn down.
#include "World/GameObject3D.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/Model.h"
#include "Engine/Shell/World.h"
#include "World/AnimatedObject3D.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

namespace {

constexpr int32_t kModelNameSize = 128; // 127 characters and the zero
// The edge of one economy zone in world units, for turning positions into zone indices.
constexpr float kZoneSize = float(MapUnits::kCellSize * MapUnits::kZoneCells);

// The size metric at most of the track structure models, compared with an explicit body file: a
// smaller metric makes them take coarser meshes nearer the camera.
struct MetricClamp {
    const char* bodyFile;
    float metric;
};

const MetricClamp kMetricClamps[] = {
    {"TrackCapST_Cap.3dv", 45000},
    {"TrackCapDT_Cap.3dv", 65000},
    {"OverpassST_section.3dv", 70000},
    {"OverpassDT_section.3dv", 95000},
    {"BallastCapST_Cap.3dv", 70000},
    {"BallastCapDT_Cap.3dv", 95000},
    {"BridgeSTSteel_Cap.3dv", 140000},
    {"BridgeDTSteel_Cap.3dv", 250000},
    {"BridgeSTSuspension_CapR10.3dv", 1950000},
    {"BridgeSTSuspension_CapR12.3dv", 2275000},
    {"BridgeSTSuspension_CapR14.3dv", 2600000},
    {"BridgeSTSuspension_CapR16.3dv", 2925000},
    {"BridgeSTSuspension_CapR18.3dv", 3250000},
    {"BridgeDTSuspension_CapR10.3dv", 2600000},
    {"BridgeDTSuspension_CapR12.3dv", 2925000},
    {"BridgeDTSuspension_CapR14.3dv", 3250000},
    {"BridgeDTSuspension_CapR16.3dv", 3575000},
    {"BridgeDTSuspension_CapR18.3dv", 3900000},
    {"BridgeSTWood_Section.3dv", 70000},
    {"BridgeSTSteel_Section.3dv", 100000},
    {"BridgeSTStone_Section.3dv", 70000},
    {"BridgeSTSuspension_Section.3dv", 1300000},
    {"BridgeDTSteel_Section.3dv", 130000},
    {"BridgeDTStone_Section.3dv", 95000},
    {"BridgeDTSuspension_Section.3dv", 1170000},
    {"TunnelSTBrick_Cap.3dv", 85000},
    {"TunnelSTConcrete_Cap.3dv", 85000},
    {"TunnelSTBrick_Section.3dv", 70000},
    {"TunnelSTConcrete_Section.3dv", 70000},
    {"TunnelDTBrick_Cap.3dv", 110000},
    {"TunnelDTConcrete_Cap.3dv", 110000},
    {"TunnelDTBrick_Section.3dv", 95000},
    {"TunnelDTConcrete_Section.3dv", 95000},
};

// Null before a World exists; the height lookup below then answers 0, so placing an object still
// works.
Ground* WorldGround()
{
    return gptWorld ? gptWorld->GetGround() : nullptr;
}

float WorldGroundHeight(float x, float z)
{
    const Ground* ground = WorldGround();
    return ground ? ground->GetHeightAt(x, z) : 0.0f;
}

} // namespace

GameObject3D::GameObject3D()
{
    ResetFields();
}

GameObject3D::GameObject3D(const char* typeName, const char* bodyFile, const char* textureName, float tileX,
                           float tileY, int32_t noGround)
{
    ResetFields();
    Create(typeName, bodyFile, textureName, tileX, tileY, noGround);
}

GameObject3D::~GameObject3D()
{
    Destroy();
}

void GameObject3D::ResetFields()
{
    // The pointers are dropped, not freed. On an object that already has names, FreeNames must run
    // first, as Create does, or their memory is lost.
    mTypeName = mBodyFile = mTextureName = nullptr;
    for (int32_t& word : scratch)
        word = 0;
    bobRate = 0.0f;
    bobDirection = 0.0f;
    Reset();
}

void GameObject3D::FreeNames()
{
    // Assigning null frees the text and leaves the pointer null, so running this again does no
    // harm.
    AssignText(&mTypeName, nullptr);
    AssignText(&mBodyFile, nullptr);
    AssignText(&mTextureName, nullptr);
}

void GameObject3D::Create(const char* typeName, const char* bodyFile, const char* textureName, float tileX,
                          float tileY, int32_t noGround)
{
    // Made again on a live object: what it held goes first.
    Release();
    // The old names are freed before the arguments are stored, so no argument may point at this
    // object's own type, body file or texture name.
    FreeNames();
    ResetFields();
    AssignText(&mTypeName, typeName);
    AssignText(&mBodyFile, bodyFile);
    AssignText(&mTextureName, textureName);

    char modelFile[kModelNameSize];
    // An explicit body file is used as given, cut to 127 characters. Without one, a type name
    // "Depot" gives "Depot_Body.3dv".
    if (bodyFile)
        CopyTextBounded(modelFile, bodyFile, kModelNameSize - 1);
    else
        FormatText(modelFile, kModelNameSize, "%1_Body.3dv", typeName);
    // The noGround flag only keeps the ground from Init; the placement below still takes its
    // height from the World's ground.
    Init(noGround ? nullptr : WorldGround(), modelFile, textureName ? textureName : typeName);
    SetLod(0);
    mFlags |= kFlagPickable;

    if (bodyFile) {
        // Names match without regard to case, and the search stops at the first match. For
        // "TrackCapST_Cap.3dv" a metric of 60000 becomes 45000, while 30000 stays. Only the first
        // mesh of the first group is changed, and a model without meshes is skipped.
        for (const MetricClamp& clamp : kMetricClamps) {
            if (CompareTextIgnoringCase(bodyFile, clamp.bodyFile) != 0)
                continue;
            if (GroupMeshCount() > 0 && mGroups[0].meshes[0].sizeMetric > clamp.metric)
                mGroups[0].meshes[0].sizeMetric = clamp.metric;
            break;
        }
    }

    // One coordinate of exactly -1 is enough to skip placement. Otherwise tile 2.5 becomes 230
    // world units at 92 units a cell, and tileY runs along z because y is the height.
    if (tileX != -1.0f && tileY != -1.0f) {
        const float x = tileX * MapUnits::kCellSizeF, z = tileY * MapUnits::kCellSizeF;
        SetPosition(x, WorldGroundHeight(x, z), z);
    }
}

// Clears the global references to this object, which are compared by address, as well as its own
// resources. The camera, hover and selection would otherwise keep a pointer to a dead object. A
// second run finds none of them left, so the destructor can call this after an owner has.
void GameObject3D::Destroy()
{
    if (gptGameSession && gptGameCamera && gptGameCamera->GetFollowObject() == this)
        gptGameSession->FollowObject(0, nullptr);
    // Without the game window's upper bar the session leaves the camera as it is: the camera must
    // not keep following an object that is gone.
    if (gptGameCamera && gptGameCamera->GetFollowObject() == this)
        gptGameCamera->SetFollowObject(nullptr);
    Release();
    if (gptGameSession && gptGameSession->hoverObject == this) {
        gptGameSession->hoverObject = nullptr;
        gptGameSession->block.hoverActive = 0;
    }
    FreeNames();
    // The pointer itself may go with its terrain: the selection must not keep it.
    if (gptSelectionPointer == this)
        gptSelectionPointer = nullptr;
    // Only the selected object takes the pointer down with it; for another object the pointer
    // belongs to the current selection and must stay.
    if (gptSelectedObject == this) {
        gptSelectedObject = nullptr;
        RemoveSelectionPointer();
    }
}

// The offset is added to the ground height at the tile, so 0 puts the object's origin on the
// surface. Without a ground the offset itself becomes the height.
void GameObject3D::PlaceOnGround(float tileX, float tileY, float heightOffset)
{
    const float x = tileX * MapUnits::kCellSizeF, z = tileY * MapUnits::kCellSizeF;
    SetPosition(x, WorldGroundHeight(x, z) + heightOffset, z);
}

// Here y is an absolute world height; the ground is not consulted.
void GameObject3D::PlaceAtTile(float tileX, float tileY, float y)
{
    SetPosition(tileX * MapUnits::kCellSizeF, y, tileY * MapUnits::kCellSizeF);
}

void GameObject3D::DropToGround(float offset)
{
    SetPosition(mX, WorldGroundHeight(mX, mZ) + offset, mZ);
}

void GameObject3D::SetColorPacked(uint32_t rgb)
{
    // The shifted values are passed on unmasked: 0x102030 hands over 0x10, 0x1020 and 0x102030,
    // whose low bytes are the red, green and blue parts.
    SetColor(int32_t(rgb >> 16), int32_t(rgb >> 8), int32_t(rgb), 1);
}

void GameObject3D::SetColorRgb(int32_t r, int32_t g, int32_t b)
{
    SetColor(r, g, b, 1);
}

// Empty in the base class, so hovering changes nothing unless a derived class overrides these two.
void GameObject3D::OnHover() {}

void GameObject3D::OnHoverEnd() {}

float GameObject3D::GetModelHeight()
{
    // The current mesh is checked as well as the model, so this can be asked of an object that has
    // no mesh chosen.
    return mModel && mCurrentMesh ? mCurrentMesh->maxHeight : 0.0f;
}

int32_t GameObject3D::IsRailCar()
{
    return 0;
}

int32_t GameObject3D::IsStationBuilding()
{
    return 0;
}

float GameObject3D::GetHeading() const
{
    return mYaw;
}

void GameObject3D::SetHeading(float yaw)
{
    // SetRotation takes all three angles, so the present pitch and roll are handed back to keep
    // them.
    SetRotation(mPitch, yaw, mRoll);
}

float GameObject3D::GetPitch() const
{
    return mPitch;
}

float GameObject3D::GetTileX() const
{
    return mX * MapUnits::kInverseCellSize;
}

float GameObject3D::GetTileY() const
{
    // The map's second tile axis is world z, the reverse of the mapping PlaceAtTile uses.
    return mZ * MapUnits::kInverseCellSize;
}

EconomyZone* GameObject3D::GetRegionCell() const
{
    if (!gptGameMap)
        return nullptr;
    // Dividing by the zone edge gives the zone's column from x and its row from z. No range check
    // is made here, so positions off the map reach GetEconomyZone as they are.
    return gptGameMap->GetEconomyZone(Ground::TruncateToInt(mX / kZoneSize), Ground::TruncateToInt(mZ / kZoneSize));
}

bool GameObject3D::IsSelected() const
{
    return gptSelectedObject == this;
}
