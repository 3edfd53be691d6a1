/*
 * Places a shared model in the world with its own position, rotation, scale, colour and level of
 * detail, and owns the children, emitters, lights and sounds attached to it. Changes to the
 * placement raise kFlagDirty; ComputeWorldMatrices later walks the tree of children, rebuilds the
 * dirty local matrices and combines them with the parent's through the matrix stack. SetPosition
 * and Move also keep the object in the list of the terrain chunk it stands in. Release undoes all
 * links and returns model and texture to the pack system. Mesh data is shared, so ground-conform
 * copies made here serve every user of the model.
 */
#include "Engine/Scene/ModelInstance.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/MatrixMath.h"
#include "Engine/Core/MatrixStack.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/QuaternionMath.h"
#include "Engine/Core/VectorMath.h"
#include "Engine/Render/LightGlow.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Scene/WorldSound.h"

#include <cmath>
#include <cstring>

// When nonzero, SetOpacity recolours objects as bright or dark instead of changing their alpha.
int32_t giObjectHighlightMode = 0;

namespace {

// A list made on the first attach.
PtrList* EnsureList(PtrList*& list)
{
    if (!list)
        list = CreateObject<PtrList>();
    // Null when the list could not be made, so the attach methods test the result before they
    // append.
    return list;
}

// Calls `visit` with every item of a list of T (none when the list was never made).
template <typename T, typename Visit>
void ForEachItem(const PtrList* list, Visit visit)
{
    // The next node is read after the visit, so a visitor must not remove the item it is given.
    if (list)
        for (PtrList::Node* node = list->HeadNode(); node; node = node->next)
            visit(static_cast<T*>(node->item));
}

// Ends every item of an owned list of T (`release` first, then the item is destroyed), then the
// list itself.
template <typename T, typename Release>
void DestroyOwnedList(PtrList*& list, Release release)
{
    if (!list)
        return;
    // Each item is off the list before it is ended, so the list never holds a destroyed object
    // while `release` runs.
    while (auto* item = static_cast<T*>(list->PopFront())) {
        release(item);
        DestroyObject(item);
    }
    DestroyObject(list);
}

} // namespace

ModelInstance::ModelInstance()
{
    Reset();
}

ModelInstance::ModelInstance(Ground* ground, const char* modelFile, const char* textureName)
{
    Init(ground, modelFile, textureName);
}

ModelInstance::~ModelInstance()
{
    Release();
}

void ModelInstance::OnDraw(int32_t) {}

void ModelInstance::Tick() {}

void ModelInstance::QueryPosition(float& x, float& y, float& z)
{
    GetPosition(x, y, z);
}

void ModelInstance::Show()
{
    mHidden = 0;
}

void ModelInstance::Hide()
{
    mHidden = 1;
}

int32_t ModelInstance::IsHidden()
{
    return mHidden;
}

int32_t ModelInstance::GetLodClass()
{
    return 0;
}

int32_t ModelInstance::IsInteractive()
{
    return 0;
}

int32_t ModelInstance::IsRailVehicle()
{
    return 0;
}

int32_t ModelInstance::TestKind()
{
    return 0;
}

int32_t ModelInstance::IsCity()
{
    return 0;
}

int32_t ModelInstance::IsBuilding()
{
    return 0;
}

float ModelInstance::GetLabelHeight()
{
    return 70.0f;
}

float ModelInstance::GetIconHeight()
{
    return 70.0f;
}

float ModelInstance::GetIconMaxScale()
{
    return 1.25f;
}

// Drops every pointer without freeing what it points to, so an object that already holds a model,
// links or attachments must go through Release first.
void ModelInstance::Reset()
{
    // Starts dirty, so the first UpdateWorldMatrix builds the local matrix. Of the earlier flags
    // only kFlagInverseStale is kept.
    mFlags = uint8_t((mFlags & kFlagInverseStale) | kFlagDirty | kFlagSecondaryPass | kFlagLabelWithObject);
    mConformOn = 0;
    mConformRegionCount = 0;
    lodFlags = 0;
    drawLimit = -1;
    rendererCache[0] = rendererCache[1] = -1;
    // Opaque. The alpha is stored already shifted into the top byte, ready to be combined with an
    // RGB value.
    mOpacity = 0xFF000000u;
    mChunkNode = nullptr;
    mChunkX = mChunkY = 0;
    mLabelNode = nullptr;
    mGround = nullptr;
    mModel = nullptr;
    mTexture = nullptr;
    mGroups = nullptr;
    mCurrentMesh = nullptr;
    mChildren = mEmitters = mLights = mSounds = nullptr;
    uvScroll[0] = uvScroll[1] = 0.0f;
    mTextureTransformOn = 0;
    mHidden = 0;
    mPitch = mYaw = mRoll = 0.0f;
    mLocalMatrix = MatrixIdentity();
    mRotationMatrix = MatrixIdentity();
    mQuaternion = QuaternionIdentity();
    mScale = 1.0f;
    mGroupIndex = 0;
    mLodLevel = 0;
    lastDrawnFrame = 0;
}

void ModelInstance::Init(Ground* ground, const char* modelFile, const char* textureName)
{
    Reset();
    mGround = ground;
    mX = mY = mZ = 0.0f;
    // Without a file name the object has no model but still counts as initialised, and can serve
    // as a bare parent for children.
    if (modelFile) {
        mModel = gptPackSystem ? gptPackSystem->GetModel(modelFile) : nullptr;
        mTexture = textureName && gptPackSystem ? gptPackSystem->GetTexture(textureName, 0, 0, 127) : nullptr;
        if (mModel && mModel->groupCount > 0) {
            mGroups = mModel->groups;
            mCurrentMesh = mGroups[0].meshes && mGroups[0].elementCount > 0 ? &mGroups[0].meshes[0] : nullptr;
            // The mesh points were read with the group origin subtracted, so starting at that
            // origin puts the model back where its file places it.
            GetGroupOrigin(mX, mY, mZ);
        }
    }
    mColor = kNeutralColor;
    mFlags |= kFlagInitialised;
}

void ModelInstance::ReleaseEmitters()
{
    DestroyOwnedList<ParticleEmitter>(mEmitters, [](ParticleEmitter* emitter) { emitter->Destroy(); });
}

void ModelInstance::ReleaseLights()
{
    DestroyOwnedList<LightGlow>(mLights, [](LightGlow* light) { light->Release(); });
}

// Cuts every outside reference to the object before its own parts go: camera, label list, picked
// object and chunk list. The pointers are cleared on the way, so the release by the destructor
// after an explicit one finds nothing left to free.
void ModelInstance::Release()
{
    // A camera that follows this object must let go, or it would keep a pointer to a destroyed
    // one.
    OrbitCamera* camera = OrbitCamera::GetCurrent();
    if (camera && camera->GetFollowObject() == this)
        camera->SetFollowObject(nullptr);
    if (mGround && mLabelNode) {
        mGround->RemoveLabelObject(mLabelNode);
        mLabelNode = nullptr;
    }
    if (Scene* scene = GetWorldScene())
        scene->RequestRedraw();
    ReleaseEmitters();
    // Each child goes through its own class, so a derived child frees what it holds.
    DestroyOwnedList<ModelInstance>(mChildren, [](ModelInstance*) {});
    ReleaseLights();
    DestroyOwnedList<WorldSound>(mSounds, [](WorldSound* sound) { sound->Release(); });
    if (Scene* scene = GetWorldScene())
        scene->ForgetPickedObject(this);
    if (mGround && mChunkNode) {
        // Needs mGround, so the terrain pointer is cleared only after the node is out of its list.
        UnlinkFromChunk();
        mGround = nullptr;
    }
    if (gptPackSystem) {
        gptPackSystem->ReleaseResource(mModel);
        gptPackSystem->ReleaseResource(mTexture);
    }
    mModel = nullptr;
    mTexture = nullptr;
    // Both point into the model just given back, so they must not outlive it.
    mGroups = nullptr;
    mCurrentMesh = nullptr;
}

void ModelInstance::GetPosition(float& x, float& y, float& z) const
{
    x = mX;
    y = mY;
    z = mZ;
}

// Needs a terrain. The chunk is remembered because the position may already have changed when
// UnlinkFromChunk looks for the right list.
void ModelInstance::LinkToChunk(int32_t cx, int32_t cy)
{
    mChunkNode = mGround->AddChunkObject(this, cx, cy);
    mChunkX = cx;
    mChunkY = cy;
}

void ModelInstance::UnlinkFromChunk()
{
    if (!mChunkNode)
        return;
    // The node leaves the list of the chunk it was added to, wherever the object is now.
    mGround->RemoveChunkObject(mChunkNode, mChunkX, mChunkY);
    mChunkNode = nullptr;
}

void ModelInstance::SetPosition(float x, float y, float z)
{
    mFlags |= kFlagDirty;
    // Taken from the old position, so it must come before the new one is stored.
    int32_t oldX = Ground::ChunkOf(mX), oldY = Ground::ChunkOf(mZ);
    mX = x;
    mY = y;
    mZ = z;
    if (mGround) {
        int32_t newX = Ground::ChunkOf(x), newY = Ground::ChunkOf(z);
        // The list is touched only when the chunk changes or the object is not linked yet. Unlike
        // Move, no position is refused here for lying outside the map.
        if (newX != oldX || newY != oldY || !mChunkNode) {
            UnlinkFromChunk();
            LinkToChunk(newX, newY);
        }
    }
    UpdateSoundPositions();
}

// For objects placed relative to a parent: neither the chunk list nor the sounds are updated.
void ModelInstance::SetLocalPosition(float x, float y, float z)
{
    mFlags |= kFlagDirty;
    mX = x;
    mY = y;
    mZ = z;
}

// Shifts the object and returns false when the step would enter a chunk outside the terrain.
// Without a terrain every step is accepted.
bool ModelInstance::Move(float dx, float dy, float dz)
{
    mFlags |= kFlagDirty;
    if (!mGround) {
        mX += dx;
        mY += dy;
        mZ += dz;
        UpdateSoundPositions();
        return true;
    }
    const float oldX = mX, oldY = mY, oldZ = mZ;
    int32_t oldColumn = Ground::ChunkOf(mX), oldRow = Ground::ChunkOf(mZ);
    mX += dx;
    mY += dy;
    mZ += dz;
    int32_t column = Ground::ChunkOf(mX), row = Ground::ChunkOf(mZ);
    // A step within the same chunk needs no check against the map and at most the first link.
    if (column == oldColumn && row == oldRow) {
        if (!mChunkNode)
            LinkToChunk(column, row);
        UpdateSoundPositions();
        return true;
    }
    int32_t width = mGround->GetSizeX(), height = mGround->GetSizeY();
    // The sizes are one more than the number of cells, so (size - 1) shifted gives the number of
    // chunks, and the index must stay below it. The test comes before the unlink, so a refused
    // object keeps its place in the list.
    if (column >= 0 && row >= 0 && column < (width - 1) >> MapUnits::kChunkShift && row < (height - 1) >> MapUnits::kChunkShift) {
        UnlinkFromChunk();
        LinkToChunk(column, row);
        UpdateSoundPositions();
        return true;
    }
    // Refused: the position is exactly what it was.
    mX = oldX;
    mY = oldY;
    mZ = oldZ;
    return false;
}

void ModelInstance::UpdateSoundPositions()
{
    ForEachItem<WorldSound>(mSounds, [this](WorldSound* sound) { sound->SetPosition(mX, mY, mZ); });
}

bool ModelInstance::TransformByParent(float& x, float& y, float& z) const
{
    // Refuses while a change is pending, leaving the coordinates as they were. Otherwise they are
    // taken through the parent matrix stored by the last ComputeWorldMatrices.
    if (mFlags & kFlagDirty)
        return false;
    Vector4 point = Vec3Transform({x, y, z}, mParentMatrix);
    x = point.x;
    y = point.y;
    z = point.z;
    return true;
}

void ModelInstance::GetRotation(float* pitch, float* yaw, float* roll) const
{
    if (pitch)
        *pitch = mPitch;
    if (yaw)
        *yaw = mYaw;
    if (roll)
        *roll = mRoll;
}

void ModelInstance::SetRotation(float pitch, float yaw, float roll)
{
    // Setting angles ends quaternion mode, so UpdateWorldMatrix builds the rotation from pitch,
    // yaw and roll again.
    mFlags = uint8_t((mFlags & ~kFlagQuaternion) | kFlagDirty);
    mPitch = pitch;
    mYaw = yaw;
    mRoll = roll;
}

void ModelInstance::AddRotation(float dPitch, float dYaw, float dRoll)
{
    // In quaternion mode the angles are not used for the matrix, so adding to them would have no
    // effect until the mode ends.
    if (mFlags & kFlagQuaternion)
        return;
    mFlags |= kFlagDirty;
    mPitch += dPitch;
    mYaw += dYaw;
    mRoll += dRoll;
    // One full turn comes off once; negative angles are not wrapped.
    if (mPitch > kFullTurn)
        mPitch -= kFullTurn;
    if (mYaw > kFullTurn)
        mYaw -= kFullTurn;
    if (mRoll > kFullTurn)
        mRoll -= kFullTurn;
}

// Clears only the pending turn. The rotation already gathered in mRotationMatrix stays, as does
// the quaternion mode.
void ModelInstance::ResetQuaternion()
{
    mQuaternion = QuaternionIdentity();
}

// Adds a turn to mQuaternion and switches to quaternion mode. The object does not visibly turn
// until UpdateRotationMatrix takes the quaternion into the matrix.
void ModelInstance::RotateAxisAngle(float ax, float ay, float az, float angle)
{
    mFlags |= kFlagQuaternion | kFlagDirty;
    float s = std::sin(angle / 2.0f);
    // The axis should have unit length, as normalising afterwards changes the angle of any other.
    // Axis (0, 2, 0) with 90 degrees gives a turn of about 127 degrees.
    Quaternion step = QuaternionNormalize({ax * s, ay * s, az * s, std::cos(angle / 2.0f)});
    // Normalised after each product, so rounding errors do not build up over many small turns.
    mQuaternion = QuaternionNormalize(QuaternionMultiply(step, mQuaternion));
}

void ModelInstance::UpdateRotationMatrix()
{
    if (!(mFlags & kFlagQuaternion))
        return;
    mFlags |= kFlagDirty;
    // Every call applies the whole quaternion once more to what the matrix already holds. Without
    // ResetQuaternion between two calls the same turn is repeated.
    mRotationMatrix = MatrixMultiply(MatrixRotationQuaternion(mQuaternion), mRotationMatrix);
}

void ModelInstance::UnwindRotation(float fraction)
{
    Vector3 axis;
    float angle;
    QuaternionToAxisAngle(mQuaternion, axis, angle);
    // The reversed axis turns the quaternion back, by the given fraction of its angle. As it goes
    // through RotateAxisAngle, it also switches to quaternion mode.
    RotateAxisAngle(-axis.x, -axis.y, -axis.z, angle * fraction);
}

void ModelInstance::SetScale(float scale)
{
    if (scale != mScale) {
        mScale = scale;
        mFlags |= kFlagDirty;
    }
}

void ModelInstance::UpdateWorldMatrix()
{
    if (!(mFlags & kFlagDirty))
        return;
    // The local matrix is about to change, so an inverse made from the old one no longer holds.
    mFlags = uint8_t((mFlags & ~kFlagDirty) | kFlagInverseStale);
    Matrix local = MatrixScaling(mScale, mScale, mScale);
    local.m[3][0] = mX;
    local.m[3][1] = mY;
    local.m[3][2] = mZ;
    Matrix rotation =
        (mFlags & kFlagQuaternion) ? mRotationMatrix : MatrixRotationYawPitchRoll(mYaw, mPitch, mRoll);
    // With row vectors the left factor acts first: the model turns about its own origin, then is
    // scaled and moved. A point at (1, 0, 0), unturned, with scale 2 and position (10, 0, 0) ends
    // at x = 12. The other order would swing the position around as well.
    mLocalMatrix = MatrixMultiply(rotation, local);
}

void ModelInstance::ComputeWorldMatrices(MatrixStack& stack)
{
    // Kept for TransformByParent, and as the copy to restore from when the push below fails.
    mParentMatrix = stack.GetTop();
    bool pushed = stack.Push();
    UpdateWorldMatrix();
    stack.MultMatrixLocal(mLocalMatrix);
    // Stored on every pass even if the object is not dirty, since its parent may have moved. The
    // children then take this matrix from the stack as their parent's.
    mWorldMatrix = stack.GetTop();
    ForEachItem<ModelInstance>(mChildren, [&stack](ModelInstance* child) { child->ComputeWorldMatrices(stack); });
    // Either way the stack top is the parent's matrix again, so that siblings are not moved by
    // this object. If the push failed, the top was overwritten in place and must be loaded back.
    if (pushed)
        stack.Pop();
    else
        stack.LoadMatrix(mParentMatrix);
}

void ModelInstance::SetColor(int32_t r, int32_t g, int32_t b, int32_t withChildren)
{
    // Only the low byte counts, so 256 becomes 0.
    uint32_t red = uint32_t(r) & 0xFF, green = uint32_t(g) & 0xFF, blue = uint32_t(b) & 0xFF;
    // Black is the request for the neutral colour, which is taken as it is, without mOpacity. Any
    // other colour gets the current alpha: (255, 128, 0) on an opaque object gives 0xFFFF8000.
    if (!red && !green && !blue)
        mColor = kNeutralColor;
    else
        mColor = red << 16 | green << 8 | blue | mOpacity;
    if (withChildren)
        ForEachItem<ModelInstance>(mChildren, [=](ModelInstance* child) { child->SetColor(r, g, b, 1); });
}

void ModelInstance::SetOpacity(int32_t alpha, int32_t withChildren)
{
    if (!giObjectHighlightMode) {
        // mColor is not touched, so the new alpha enters it only with the next SetColor. An alpha
        // of 128 is stored as 0x80000000.
        mOpacity = uint32_t(alpha) << 24;
        if (withChildren)
            ForEachItem<ModelInstance>(mChildren, [alpha](ModelInstance* child) { child->SetOpacity(alpha, 1); });
        return;
    }
    // Highlight mode: full alpha marks the object bright, anything else dark.
    bool bright = alpha == 255;
    mColor = mOpacity | (bright ? 0xFFFFFFu : 0x3C3C3Cu);
    int32_t mark = bright ? 255 : 60;
    // Direct children are marked in any case; withChildren carries the highlight further down
    // through their own SetOpacity. The dark mark 60 is the 0x3C used for this object.
    ForEachItem<ModelInstance>(mChildren, [=](ModelInstance* child) {
        child->SetColor(mark, mark, mark, 1);
        if (withChildren)
            child->SetOpacity(alpha, 1);
    });
    // Reset after mColor has taken the old alpha, so the next colour set on the object is opaque.
    mOpacity = 0xFF000000u;
}

void ModelInstance::SetTextureTransform(float uOffset, float vOffset, float uScale, float vScale)
{
    mUvOffset[0] = uOffset;
    mUvOffset[1] = vOffset;
    mUvScale[0] = uScale;
    mUvScale[1] = vScale;
    // Offsets of 0 and scales of 1 change nothing, so the transform is switched off.
    // GetTextureTransform then returns false and leaves its outputs alone.
    mTextureTransformOn = (uOffset == 0.0f && vOffset == 0.0f && uScale == 1.0f && vScale == 1.0f) ? 0 : 1;
}

bool ModelInstance::GetTextureTransform(float& uOffset, float& vOffset, float& uScale, float& vScale) const
{
    if (!mTextureTransformOn)
        return false;
    uOffset = mUvOffset[0];
    vOffset = mUvOffset[1];
    uScale = mUvScale[0];
    vScale = mUvScale[1];
    return true;
}

// The outputs are always written, with zeros when there is no model, so callers may use them
// without testing the result.
bool ModelInstance::GetGroupOrigin(float& x, float& y, float& z) const
{
    const bool origin = mModel && mGroups;
    x = origin ? mGroups[0].originX : 0.0f;
    y = origin ? mGroups[0].originY : 0.0f;
    z = origin ? mGroups[0].originZ : 0.0f;
    return origin;
}

// Returns 0 for each case in which the mesh array must not be indexed: no model, a group index out
// of range or a group of point sets.
int32_t ModelInstance::GroupMeshCount() const
{
    if (!mGroups || !mModel || mGroupIndex >= mModel->groupCount || !mGroups[mGroupIndex].meshes)
        return 0;
    return mGroups[mGroupIndex].elementCount;
}

bool ModelInstance::SetLod(int32_t level)
{
    if (!mModel)
        return false;
    int32_t count = GroupMeshCount();
    if (level >= 0 && level < count) {
        mLodLevel = level;
        mCurrentMesh = &mGroups[mGroupIndex].meshes[level];
        return true;
    }
    // A level out of range, even a negative one, selects the last and coarsest mesh and still
    // returns false. With 3 meshes, level 5 gives level 2. Without meshes the current choice
    // stays.
    if (count > 0) {
        mLodLevel = count - 1;
        mCurrentMesh = &mGroups[mGroupIndex].meshes[count - 1];
    }
    return false;
}

// Null at the coarsest level, so a caller can tell that there is no further step.
ModelMesh* ModelInstance::GetNextLodMesh() const
{
    int32_t count = GroupMeshCount();
    return mLodLevel + 1 < count ? &mGroups[mGroupIndex].meshes[mLodLevel + 1] : nullptr;
}

void ModelInstance::EnableGroundConform(float heightOffset)
{
    // Slot 0 is the offset for points of level 0, which is where every point of a new copy starts.
    mConformOffsets[0] = heightOffset;
    mConformOn = 1;
    mFlags |= kFlagDirty;
    int32_t count = GroupMeshCount();
    for (int32_t i = 0; i < count; ++i) {
        ModelMesh& mesh = mGroups[mGroupIndex].meshes[i];
        // A copy already made through another instance is kept, with any region levels written
        // into it. Making it anew would leak the first one.
        if (mesh.derivedCopy || mesh.pointCount <= 0)
            continue;
        // The points, then one level byte per point, all level 0; shared by every user of the model.
        int32_t pointBytes = mesh.pointCount * int32_t(sizeof(ModelPoint));
        // For 10 points this is 120 bytes of positions and 10 level bytes. The model frees the
        // block in ModelGroup::Release.
        auto* copy = static_cast<uint8_t*>(AllocateMemory(pointBytes + mesh.pointCount));
        if (!copy)
            continue;
        std::memcpy(copy, mesh.points, size_t(pointBytes));
        std::memset(copy + pointBytes, 0, size_t(mesh.pointCount));
        mesh.derivedCopy = copy;
    }
}

void ModelInstance::AddConformRegion(float zMin, float heightMin, float zMax, float heightMax, float offset)
{
    // Levels 1 and 2 are the only ones for regions, so a third region is ignored.
    // EnableGroundConform must come first, as it makes the copies marked here.
    if (!mConformOn || mConformRegionCount >= 2)
        return;
    uint8_t level = ++mConformRegionCount;
    // The offset belongs to this instance, while the level bytes below are shared through the
    // model.
    mConformOffsets[level] = offset;
    int32_t count = GroupMeshCount();
    for (int32_t i = 0; i < count; ++i) {
        ModelMesh& mesh = mGroups[mGroupIndex].meshes[i];
        if (!mesh.derivedCopy)
            continue;
        uint8_t* levels = static_cast<uint8_t*>(mesh.derivedCopy) + mesh.pointCount * int32_t(sizeof(ModelPoint));
        for (int32_t p = 0; p < mesh.pointCount; ++p) {
            const ModelPoint& point = mesh.points[p];
            // The limits themselves lie outside the region. Where two regions overlap, the one
            // added later wins.
            if (zMin < point.z && point.z < zMax && heightMin < point.y && point.y < heightMax)
                levels[p] = level;
        }
    }
}

// Takes over the child, which Release later destroys. Its position is made relative to the parent
// here.
void ModelInstance::AttachChild(ModelInstance* child)
{
    if (!child || !EnsureList(mChildren))
        return;
    float x, y, z, ox, oy, oz;
    child->GetPosition(x, y, z);
    // With a model, the child's position is taken relative to the group origin: a child at (5, 0,
    // 2) and an origin of (3, 0, 2) give (2, 0, 0). Without one, the parent's own position is
    // subtracted, unless the parent is a child itself, in which case the position is kept.
    if (GetGroupOrigin(ox, oy, oz)) {
        x -= ox;
        y -= oy;
        z -= oz;
    } else if (!(mFlags & kFlagChild)) {
        x -= mX;
        y -= mY;
        z -= mZ;
    }
    // A child is drawn and freed through its parent; it must not stay in a chunk list as well.
    if (child->mGround)
        child->UnlinkFromChunk();
    // SetPosition would link the child into a chunk list again.
    child->SetLocalPosition(x, y, z);
    child->mFlags |= kFlagChild;
    mChildren->Append(child);
}

void ModelInstance::AttachEmitter(ParticleEmitter* emitter)
{
    if (emitter && EnsureList(mEmitters))
        mEmitters->Append(emitter);
}

void ModelInstance::AttachLight(LightGlow* light)
{
    if (!light || !EnsureList(mLights))
        return;
    // Without a model the offset becomes zero.
    GetGroupOrigin(light->offset[0], light->offset[1], light->offset[2]);
    mLights->Append(light);
}

void ModelInstance::AttachSound(WorldSound* sound)
{
    if (!sound || !EnsureList(mSounds))
        return;
    mSounds->Append(sound);
    // Placed at once, because later updates come only when the object moves.
    sound->SetPosition(mX, mY, mZ);
    sound->SetOwner(this);
}

// Moves the label from being drawn with the object to the terrain's label list. The cleared flag
// makes a second call do nothing.
void ModelInstance::AddToLabelList()
{
    if (!mGround || !(mFlags & kFlagLabelWithObject))
        return;
    mFlags &= uint8_t(~kFlagLabelWithObject);
    // Listed once: a second entry would outlive the object's release.
    if (!mLabelNode)
        mLabelNode = mGround->AddLabelObject(this);
}

void ModelInstance::ResetEmitters()
{
    ForEachItem<ParticleEmitter>(mEmitters, [](ParticleEmitter* emitter) { emitter->Clear(); });
}

void ModelInstance::SetEmittersEnabled(int32_t on)
{
    ForEachItem<ParticleEmitter>(mEmitters, [on](ParticleEmitter* emitter) {
        // Only bit 0 is switched, so the emitter's other flags survive.
        emitter->flags = on ? (emitter->flags | 1u) : (emitter->flags & ~1u);
    });
}

bool ModelInstance::WasDrawnRecently() const
{
    Scene* scene = GetWorldScene();
    if (!scene)
        return false;
    int32_t age = scene->frameStamp - lastDrawnFrame;
    // At frame stamp 100, objects last drawn in frames 98 to 100 count as recent. A negative age,
    // from a stamp that has gone back, does not.
    return age >= 0 && age <= 2;
}

void ModelInstance::FillSavedFlags(uint8_t bytes[2]) const
{
    bytes[0] = (mFlags & kFlagSecondaryPass) ? 1 : 0;
    bytes[1] = (mFlags & kFlagLabelWithObject) ? 1 : 0;
}

void ModelInstance::TakeSavedFlags(const uint8_t bytes[2])
{
    // The label flag is set first because AddToLabelList acts only while it is set. Without a
    // terrain that call does nothing and the flag stays.
    mFlags = uint8_t((mFlags & ~kFlagSecondaryPass) | kFlagLabelWithObject);
    if (bytes[0] & 1)
        mFlags |= kFlagSecondaryPass;
    // A second byte 0: the object was in the always-labelled list, which clears the flag again.
    if (!(bytes[1] & 1))
        AddToLabelList();
}

void ModelInstance::SaveFlags(int32_t slot) const
{
    uint8_t bytes[2];
    FillSavedFlags(bytes);
    WriteStream(slot, bytes, 2);
}

bool ModelInstance::LoadFlags(int32_t slot)
{
    uint8_t bytes[2];
    // A short read leaves the flags as they were.
    if (ReadStream(slot, bytes, 2) != 2)
        return false;
    TakeSavedFlags(bytes);
    return true;
}
