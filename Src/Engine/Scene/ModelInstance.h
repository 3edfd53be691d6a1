#pragma once
// The root of every object standing in the 3D world: a placed instance of a `.3dv` model with a
// texture, a position in world units (y is height), an orientation, a uniform scale, a tint and an
// opacity, and the child objects, particle emitters, light glows and sound emitters it owns. An
// object standing on a terrain is kept in the object list of the terrain chunk holding its
// position. The model and the texture come from the resource cache and are released, never freed.

#include "Engine/Core/MathTypes.h"
#include "Engine/Core/PtrList.h"

#include <cstdint>

class Ground;
class ImageFrame;
class LabelCanvas;
class LightGlow;
class MatrixStack;
class Model;
class ParticleEmitter;
class WorldSound;
class Texture;
struct LitVertex;
struct MeshVertex;
struct ModelGroup;
struct ModelMesh;
class OrbitCamera;

// The Möller–Trumbore test with back-face culling: whether the ray from the origin along the
// direction meets the triangle (p0, p1, p2) seen from its front, at or beyond the origin.
bool RayHitsTriangle(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& origin,
                     const Vector3& direction);

// The engine's highlight mode: while on, SetOpacity marks brightness instead of transparency.
extern int32_t giObjectHighlightMode;

class ModelInstance {
public:
    enum : uint8_t {
        kFlagPickable = 0x01,         // the triangle gathering honours a ray test
        kFlagDirty = 0x02,            // the local matrix must be rebuilt
        kFlagInverseStale = 0x04,     // the local matrix changed since the inverse was made
        kFlagInitialised = 0x08,
        kFlagChild = 0x10,            // the position is relative to the parent; never labelled
        kFlagSecondaryPass = 0x20,    // drawn in the scene's secondary pass too (saved)
        kFlagLabelWithObject = 0x40,  // label drawn by the object pass (saved)
        kFlagQuaternion = 0x80,       // the orientation is the rotation matrix, not the angles
    };
    static constexpr float kFullTurn = 6.2831855f;
    static constexpr uint32_t kNeutralColor = 0x7F7F7F;

    ModelInstance();
    // ConstructWithModel: an object of the model file (null: none) with the texture (null: none).
    ModelInstance(Ground* ground, const char* modelFile, const char* textureName);
    virtual ~ModelInstance();
    ModelInstance(const ModelInstance&) = delete;
    ModelInstance& operator=(const ModelInstance&) = delete;

    // The renderer calls this with the system tick count just before an object in view is drawn.
    virtual void OnDraw(int32_t tickMs);
    virtual void Tick();
    virtual void QueryPosition(float& x, float& y, float& z);
    virtual void Show();
    virtual void Hide();
    virtual int32_t IsHidden();
    // Index into the terrain's 20 level-of-detail factors.
    virtual int32_t GetLodClass();
    virtual int32_t IsInteractive();
    virtual int32_t IsRailVehicle();
    virtual int32_t TestKind();
    virtual int32_t IsCity();
    virtual int32_t IsBuilding();
    // The label kind (0 none, 1 text, 2 icon, 3 text and icon) with its text, colour, class and icon.
    virtual int32_t GetLabel(char* text, int32_t size, uint32_t* color, int32_t* labelClass, ImageFrame** icon);
    virtual float GetLabelHeight();
    virtual float GetIconHeight();
    virtual float GetIconMaxScale();

    void Reset();
    void Init(Ground* ground, const char* modelFile, const char* textureName);
    // Stops the camera following this object, leaves every list, destroys what the object owns and
    // gives the model and texture back to the resource cache. Safe to run twice.
    void Release();

    void GetPosition(float& x, float& y, float& z) const;
    void GetLocalPosition(float& x, float& y, float& z) const { GetPosition(x, y, z); }
    // Stores the position and keeps the object in the object list of its chunk: it leaves the old
    // chunk's list and joins the new one's when the chunk changes, and joins on its first placement
    // when it is in none. It never refuses a position (outside the chunk grid it is in no list).
    void SetPosition(float x, float y, float z);
    // Stores a position relative to the parent, touching no list.
    void SetLocalPosition(float x, float y, float z);
    // Moves by a displacement; refused (false, position exactly as before) when the move crosses
    // into a chunk outside the chunk grid. A move within one chunk is never refused.
    bool Move(float dx, float dy, float dz);
    void UpdateSoundPositions();
    // The point transformed by the parent matrix of the last frame; false while the transform is
    // dirty.
    bool TransformByParent(float& x, float& y, float& z) const;

    void GetRotation(float* pitch, float* yaw, float* roll) const;
    void SetRotation(float pitch, float yaw, float roll);
    void AddRotation(float dPitch, float dYaw, float dRoll);
    void ResetQuaternion();
    void RotateAxisAngle(float ax, float ay, float az, float angle);
    void UpdateRotationMatrix();
    void UnwindRotation(float fraction);
    void SetScale(float scale);
    float GetScale() const { return mScale; }
    // Rebuilds the local matrix when the transform is dirty: rotate, then scale, then translate.
    void UpdateWorldMatrix();
    // Parent matrix from the stack's top, world matrix = local × parent, then the children.
    void ComputeWorldMatrices(MatrixStack& stack);

    // Low bytes of r, g, b; all three 0 gives the neutral 0x007F7F7F without the opacity word.
    void SetColor(int32_t r, int32_t g, int32_t b, int32_t withChildren);
    void SetOpacity(int32_t alpha, int32_t withChildren);
    uint32_t GetColor() const { return mColor; }
    uint32_t GetOpacity() const { return mOpacity; }
    void SetTextureTransform(float uOffset, float vOffset, float uScale, float vScale);
    bool GetTextureTransform(float& uOffset, float& vOffset, float& uScale, float& vScale) const;
    Texture* GetTexture() const { return mTexture; }
    // The level-of-detail mesh of group 0; a level outside the meshes takes the last one and gives
    // false. False without a model.
    bool SetLod(int32_t level);
    int32_t GetLodLevel() const { return mLodLevel; }
    ModelMesh* GetNextLodMesh() const;
    void EnableGroundConform(float heightOffset);
    void AddConformRegion(float zMin, float heightMin, float zMax, float heightMax, float offset);

    // Level of detail, triangles and picking (the scene's passes call these for objects in view).
    // The level of group 0 by a triangle budget from the eye-to-object differences dx, dy, dz;
    // also sets the current mesh and the culled bit. 0, with nothing changed, without a terrain.
    int32_t SelectLod(float dx, float dy, float dz);
    // Writes the current mesh's triangles (3 vertices each, count += 3 per triangle); with a ray
    // (both pointers) on a pickable object, whether the ray hits one of them.
    bool GatherTriangles(int32_t* vertexCount, MeshVertex* out, const Vector3* rayOrigin,
                         const Vector3* rayDirection);
    bool RayHitsObject(const Vector3& rayDirection, const Vector3& rayOrigin);
    // The current mesh following the terrain (ground conform on), with the UV scroll added.
    void GatherConformedTriangles(MeshVertex* out, int32_t* vertexCount);
    void GatherWorldTriangles(LitVertex* out, int32_t* vertexCount);
    // Mesh `level` of group 0 (the last one beyond), its corners from the camera-facing copy plus
    // (x, y, z), in one colour; the group variant takes the current group and the mesh's points.
    void GatherLodTriangles(LitVertex* out, int32_t* vertexCount, uint32_t color, int32_t level, float x, float y,
                            float z);
    void GatherGroupLodTriangles(LitVertex* out, int32_t* vertexCount, uint32_t color, int32_t level, float x,
                                 float y, float z);
    // Every point of the current mesh as a vertex with normal (0, 1, 0).
    void GatherPoints(MeshVertex* out, int32_t* vertexCount);
    // Turns mesh `level` of group 0 toward the camera into its facing copy, unless the copy was
    // made for this key.
    void BuildFacingCopy(const OrbitCamera& camera, int32_t key, int32_t level);
    // Lays the label out and draws it on the renderer's label canvas: text above the object, an
    // icon, or both.
    void DrawLabel();

    void AttachChild(ModelInstance* child);
    void AttachEmitter(ParticleEmitter* emitter);
    void AttachLight(LightGlow* light);
    void AttachSound(WorldSound* sound);
    void AddToLabelList();
    void ResetEmitters();
    void SetEmittersEnabled(int32_t on);
    bool WasDrawnRecently() const;

    // The saved form of the flags through a stream: bit 0x20 and bit 0x40, one byte each.
    void SaveFlags(int32_t slot) const;
    // Reads the two bytes; false (nothing taken) when the stream has fewer.
    bool LoadFlags(int32_t slot);
    // The saved form of the flags: bit 0x20 and bit 0x40, one byte each (0 or 1).
    void FillSavedFlags(uint8_t bytes[2]) const;
    // Takes the saved flags; a second byte 0 (the object was always labelled) enters the label list
    // again.
    void TakeSavedFlags(const uint8_t bytes[2]);

    Ground* GetGround() const { return mGround; }
    Model* GetModel() const { return mModel; }
    ModelGroup* GetGroups() const { return mGroups; }
    ModelMesh* GetCurrentMesh() const { return mCurrentMesh; }
    uint8_t GetFlags() const { return mFlags; }
    void SetFlags(uint8_t flags) { mFlags = flags; }
    uint8_t GetConformRegionCount() const { return mConformRegionCount; }
    float GetConformOffset(int32_t level) const { return level >= 0 && level < 3 ? mConformOffsets[level] : 0.0f; }
    uint8_t IsConformOn() const { return mConformOn; }
    PtrList::Node* GetChunkNode() const { return mChunkNode; }
    PtrList::Node* GetLabelNode() const { return mLabelNode; }
    PtrList* GetChildren() const { return mChildren; }
    PtrList* GetEmitters() const { return mEmitters; }
    PtrList* GetLights() const { return mLights; }
    PtrList* GetSounds() const { return mSounds; }
    const Matrix& GetWorldMatrix() const { return mWorldMatrix; }
    const Matrix& GetLocalMatrix() const { return mLocalMatrix; }
    const Matrix& GetParentMatrix() const { return mParentMatrix; }
    const Matrix& GetRotationMatrix() const { return mRotationMatrix; }
    const Quaternion& GetQuaternion() const { return mQuaternion; }

    int32_t drawLimit = -1;       // coarsest level still drawn; -1 no limit
    uint8_t lodFlags = 0;         // bit 0 may be culled when tiny, bit 1 culled this frame
    int32_t lastDrawnFrame = 0;   // the scene's frame stamp when last drawn
    float uvScroll[2] = {0.0f, 0.0f};
    Matrix inverseWorldMatrix;    // made on demand by the picking test
    int32_t rendererCache[2] = {-1, -1};

protected:
    void ReleaseEmitters();
    void ReleaseLights();
    // The origin of the model's group 0; false, with zeros, without a model.
    bool GetGroupOrigin(float& x, float& y, float& z) const;
    int32_t GroupMeshCount() const;
    // The model-space ray of a world ray (recomputing the inverse world matrix when stale).
    void ModelSpaceRay(const Vector3& origin, const Vector3& direction, Vector3& modelOrigin, Vector3& modelDirection);
    // The current mesh's points taken again from the conform copy and lifted onto the terrain.
    void ConformCurrentMesh();
    void DrawLabelOn(LabelCanvas& canvas, int32_t kind, const char* text, uint32_t color, int32_t labelClass,
                     ImageFrame* icon);
    void LinkToChunk(int32_t cx, int32_t cy);
    void UnlinkFromChunk();

    Ground* mGround = nullptr;
    PtrList::Node* mChunkNode = nullptr;
    int32_t mChunkX = 0;          // the chunk whose list holds mChunkNode
    int32_t mChunkY = 0;
    PtrList::Node* mLabelNode = nullptr;
    Model* mModel = nullptr;
    ModelGroup* mGroups = nullptr;
    ModelMesh* mCurrentMesh = nullptr;
    Texture* mTexture = nullptr;
    uint8_t mFlags = 0;
    int32_t mLodLevel = 0;
    uint8_t mTextureTransformOn = 0;
    float mUvOffset[2] = {0.0f, 0.0f};
    float mUvScale[2] = {1.0f, 1.0f};
    float mScale = 1.0f;
    int32_t mGroupIndex = 0;
    uint8_t mHidden = 0;
    uint32_t mColor = kNeutralColor;
    uint32_t mOpacity = 0xFF000000u;
    float mPitch = 0.0f, mYaw = 0.0f, mRoll = 0.0f;
    uint8_t mConformRegionCount = 0;
    float mConformOffsets[3] = {0.0f, 0.0f, 0.0f};
    PtrList* mChildren = nullptr;
    PtrList* mEmitters = nullptr;
    PtrList* mLights = nullptr;
    PtrList* mSounds = nullptr;
    uint8_t mConformOn = 0;
    Matrix mWorldMatrix;
    Matrix mParentMatrix;
    Matrix mLocalMatrix;
    Matrix mRotationMatrix;
    Quaternion mQuaternion = {0.0f, 0.0f, 0.0f, 1.0f};
    float mX = 0.0f, mY = 0.0f, mZ = 0.0f;
};
