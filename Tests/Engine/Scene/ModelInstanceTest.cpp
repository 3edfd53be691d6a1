/*
 * Tests the state a ModelInstance keeps and passes on: colour, rotation, matrices, its place in
 * the map's chunk lists, attachments and saved flags. Objects are built without a model, on a
 * terrain or on none. Placing or moving one links it into the list of its chunk, attaching makes a
 * child relative and takes it off that list, and destroying an object takes its attachments along
 * and clears references to it in camera and scene. Matrices are read after an explicit update or a
 * ComputeWorldMatrices call, since placing an object alone leaves them out of date.
 */
#include "Engine/Core/FileStream.h"
#include "Engine/Core/MatrixStack.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/VectorMath.h"
#include "Engine/Render/LightGlow.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/SoundEmitter.h"
#include "Engine/Shell/World.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr float kQuarterTurn = 1.5707964f;

void ExpectVector(const Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}

// A 33 × 33 map (2 × 2 chunks of 1,472 units) on a World with a Scene.
class ModelInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.SetScene(&scene);
        ground.Create(33, 33, nullptr);
    }
    void TearDown() override
    {
        world.SetCurrentCamera(nullptr);
        world.SetScene(nullptr);
    }

    // The caller owns the result and must pass it to DestroyObject, unless it has been attached to
    // a parent, which then destroys it.
    ModelInstance* Make() { return CreateObject<ModelInstance>(&ground, nullptr, nullptr); }
    PtrList* Chunk(int32_t cx, int32_t cy) { return ground.GetChunkObjects(cx, cy); }

    World world;
    Scene scene;
    Ground ground;
};

TEST_F(ModelInstanceTest, StartsNeutralShownAndUnlinked)
{
    ModelInstance object(&ground, nullptr, nullptr);
    EXPECT_EQ(object.GetFlags(), ModelInstance::kFlagDirty | ModelInstance::kFlagSecondaryPass |
                                     ModelInstance::kFlagLabelWithObject | ModelInstance::kFlagInitialised);
    EXPECT_EQ(object.GetColor(), 0x7F7F7Fu);
    EXPECT_EQ(object.GetOpacity(), 0xFF000000u);
    EXPECT_EQ(object.IsHidden(), 0);
    EXPECT_EQ(object.GetChunkNode(), nullptr);
    EXPECT_FALSE(object.SetLod(0)); // no model
    EXPECT_EQ(object.GetLabelHeight(), 70.0f);
    EXPECT_EQ(object.GetIconMaxScale(), 1.25f);
}

TEST_F(ModelInstanceTest, ColourTakesLowBytesAndBlackMeansNeutralWithoutOpacity)
{
    struct Case {
        int32_t r, g, b;
        uint32_t expected;
    };
    // The opacity byte goes on top of the three low bytes: 0x1FF, 0x100, 0x180 become FF, 00, 80.
    // The test for black comes after the cut, so 0x100, 0x200, 0x300 count as black and yield
    // neutral grey with a zero top byte.
    const Case cases[] = {
        {0, 0, 0, 0x007F7F7Fu},
        {1, 2, 3, 0xFF010203u},
        {0x1FF, 0x100, 0x180, 0xFFFF0080u},
        {0x100, 0x200, 0x300, 0x007F7F7Fu}, // low bytes all zero
    };
    ModelInstance object;
    for (const Case& c : cases) {
        object.SetColor(c.r, c.g, c.b, 0);
        EXPECT_EQ(object.GetColor(), c.expected) << c.r << " " << c.g << " " << c.b;
    }
    object.SetOpacity(0x40, 0);
    object.SetColor(9, 8, 7, 0);
    EXPECT_EQ(object.GetColor(), 0x40090807u);
}

TEST_F(ModelInstanceTest, ColourAndOpacityReachTheChildrenOnlyWhenAsked)
{
    ModelInstance* parent = Make();
    ModelInstance* child = Make();
    parent->AttachChild(child);
    parent->SetColor(10, 20, 30, 0);
    EXPECT_EQ(child->GetColor(), 0x7F7F7Fu);
    parent->SetColor(10, 20, 30, 1);
    EXPECT_EQ(child->GetColor(), 0xFF0A141Eu);
    parent->SetOpacity(0x80, 0);
    EXPECT_EQ(child->GetOpacity(), 0xFF000000u);
    parent->SetOpacity(0x80, 1);
    EXPECT_EQ(parent->GetOpacity(), 0x80000000u);
    EXPECT_EQ(child->GetOpacity(), 0x80000000u);
    EXPECT_EQ(parent->GetColor(), 0xFF0A141Eu); // the colour takes the opacity at the next SetColor
    DestroyObject(parent);
}

TEST_F(ModelInstanceTest, HighlightModeTurnsOpacityIntoABrightnessMark)
{
    ModelInstance* parent = Make();
    ModelInstance* child = Make();
    parent->AttachChild(child);
    // A global, not part of the fixture, so it must be set back to 0 below or later tests would
    // run highlighted. In this mode SetOpacity writes a grey into the colour, reaches the child
    // even with a last argument of 0, and leaves the opacity itself alone.
    giObjectHighlightMode = 1;
    parent->SetOpacity(255, 0);
    EXPECT_EQ(parent->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(child->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(parent->GetOpacity(), 0xFF000000u);
    parent->SetOpacity(100, 1);
    EXPECT_EQ(parent->GetColor(), 0xFF3C3C3Cu);
    EXPECT_EQ(child->GetColor(), 0xFF3C3C3Cu);
    EXPECT_EQ(child->GetOpacity(), 0xFF000000u);
    giObjectHighlightMode = 0;
    DestroyObject(parent);
}

TEST_F(ModelInstanceTest, AnglesLoseOneFullTurnOnlyWhenAboveIt)
{
    ModelInstance object;
    object.SetRotation(0, 6.0f, -6.0f);
    // Sums above a full turn lose one: 6.5 becomes about 0.217 and 7 about 0.717. There is no
    // matching step for negative angles, so roll goes to -7 and stays there.
    object.AddRotation(7.0f, 0.5f, -1.0f);
    float pitch, yaw, roll;
    object.GetRotation(&pitch, &yaw, &roll);
    EXPECT_FLOAT_EQ(yaw, 6.5f - 6.2831855f);
    EXPECT_FLOAT_EQ(pitch, 7.0f - 6.2831855f);
    EXPECT_FLOAT_EQ(roll, -7.0f);
    object.GetRotation(nullptr, &yaw, nullptr);

    object.RotateAxisAngle(0, 1, 0, 1.0f); // quaternion mode ignores angle steps
    object.AddRotation(1, 1, 1);
    object.GetRotation(&pitch, nullptr, nullptr);
    EXPECT_FLOAT_EQ(pitch, 7.0f - 6.2831855f);
}

TEST_F(ModelInstanceTest, LocalMatrixRotatesThenScalesThenTranslates)
{
    ModelInstance object;
    object.SetLocalPosition(100, 5, 0);
    object.SetScale(2);
    object.SetRotation(0, kQuarterTurn, 0);
    object.UpdateWorldMatrix();
    EXPECT_TRUE(object.GetFlags() & ModelInstance::kFlagInverseStale);
    EXPECT_FALSE(object.GetFlags() & ModelInstance::kFlagDirty);
    // The quarter turn takes (1, 0, 0) to (0, 0, -1), the scale makes it (0, 0, -2) and the
    // position gives (100, 5, -2). Moving before scaling would give (200, 10, -2).
    ExpectVector(Vec3TransformCoord({1, 0, 0}, object.GetLocalMatrix()), 100, 5, -2);
    ExpectVector(Vec3TransformCoord({0, 1, 0}, object.GetLocalMatrix()), 100, 7, 0);
}

TEST_F(ModelInstanceTest, QuaternionStepsApplyTheNewStepFirstAndAccumulate)
{
    ModelInstance object;
    object.RotateAxisAngle(0, 1, 0, kQuarterTurn);
    object.RotateAxisAngle(1, 0, 0, kQuarterTurn); // applied before the yaw held so far
    // Brings the steps into the rotation matrix that UpdateWorldMatrix then uses, so it has to
    // come first. Here (0, 0, 1) is tipped to (0, -1, 0) about x, and the yaw leaves that alone;
    // the other order would give (1, 0, 0).
    object.UpdateRotationMatrix();
    object.UpdateWorldMatrix();
    ExpectVector(Vec3TransformCoord({0, 0, 1}, object.GetLocalMatrix()), 0, -1, 0);

    // The matrix keeps the steps, the new one in front: reset, one more quarter turn about x,
    // apply. Now x, x, then the yaw: (0, 0, 1) to (0, -1, 0) to (0, 0, -1) to (-1, 0, 0).
    object.ResetQuaternion();
    object.RotateAxisAngle(1, 0, 0, kQuarterTurn);
    object.UpdateRotationMatrix();
    object.UpdateWorldMatrix();
    ExpectVector(Vec3TransformCoord({0, 0, 1}, object.GetLocalMatrix()), -1, 0, 0);

    object.SetRotation(0, 0, 0); // back to angles
    object.UpdateWorldMatrix();
    ExpectVector(Vec3TransformCoord({0, 0, 1}, object.GetLocalMatrix()), 0, 0, 1);
}

TEST_F(ModelInstanceTest, WorldMatricesChainChildrenAfterTheirParent)
{
    ModelInstance* parent = Make();
    ModelInstance* child = Make();
    parent->SetPosition(100, 0, 0);
    parent->SetRotation(0, kQuarterTurn, 0);
    child->SetPosition(110, 0, 0);
    parent->AttachChild(child); // relative now: (10, 0, 0)
    float x, y, z;
    EXPECT_FALSE(child->TransformByParent(x, y, z)); // dirty until drawn

    MatrixStack stack;
    // The child's relative (10, 0, 0) is turned to (0, 0, -10) by the parent and then moved by the
    // parent's (100, 0, 0). A stack depth of 1 afterwards shows that the levels pushed for the
    // child were popped again.
    parent->ComputeWorldMatrices(stack);
    EXPECT_EQ(stack.GetDepth(), 1);
    ExpectVector(Vec3TransformCoord({0, 0, 0}, child->GetWorldMatrix()), 100, 0, -10);
    x = 10, y = 0, z = 0;
    ASSERT_TRUE(child->TransformByParent(x, y, z));
    ExpectVector({x, y, z}, 100, 0, -10);
    DestroyObject(parent);
}

// Old and new chunk are both (0, 0) here, so comparing chunks alone would leave the object
// unlinked. A missing node has to count as a change too.
TEST_F(ModelInstanceTest, FirstPlacementLinksTheObjectEvenInItsStartingChunk)
{
    ModelInstance* object = Make();
    EXPECT_EQ(object->GetChunkNode(), nullptr);
    object->SetPosition(50, 0, 50); // chunk (0, 0), the chunk of the origin it starts at
    ASSERT_NE(object->GetChunkNode(), nullptr);
    EXPECT_EQ(Chunk(0, 0)->First(), object);
    DestroyObject(object);
    EXPECT_TRUE(Chunk(0, 0)->IsEmpty());
}

TEST_F(ModelInstanceTest, ObjectsChangeChunkListsAsTheyMove)
{
    ModelInstance* object = Make();
    object->SetPosition(100, 0, 100);
    // An unchanged node shows that the object kept its list entry. With chunks 1472 wide, x 1400 +
    // 50 = 1450 stays in column 0, and a further 100 gives 1550, column 1.
    PtrList::Node* node = object->GetChunkNode();
    object->SetPosition(1400, 0, 1400); // same chunk: same node
    EXPECT_EQ(object->GetChunkNode(), node);
    EXPECT_TRUE(object->Move(50, 0, 20)); // within the chunk
    EXPECT_EQ(object->GetChunkNode(), node);
    EXPECT_TRUE(object->Move(100, 0, 0)); // into chunk (1, 0)
    EXPECT_TRUE(Chunk(0, 0)->IsEmpty());
    EXPECT_EQ(Chunk(1, 0)->First(), object);
    object->SetPosition(100, 0, 2000); // chunk (0, 1)
    EXPECT_TRUE(Chunk(1, 0)->IsEmpty());
    EXPECT_EQ(Chunk(0, 1)->Count(), 1);
    DestroyObject(object);
    EXPECT_TRUE(Chunk(0, 1)->IsEmpty());
}

TEST_F(ModelInstanceTest, MovesOffTheChunkGridAreRefusedWithThePositionExactlyAsBefore)
{
    struct Case {
        const char* what;
        float x, z, dx, dz;
        bool allowed;
    };
    // W and H are 33, so the refused column and row are 32 >> 4 = 2. A cell is 1472 / 16 = 92
    // units: 1400.7 + 1600.3 = 3001 lies in cell 32, chunk 2, while -50 truncates to cell 0. A
    // start at 3100 is already in chunk 2, and a move that stays there is allowed.
    const Case cases[] = {
        {"into chunk column (W - 1) >> 4", 1400.7f, 100, 1600.3f, 0, false},
        {"into chunk row (H - 1) >> 4", 100, 2900.3f, 0, 100.1f, false},
        {"into a negative chunk", -50.3f, 100, -150.2f, 0, false},
        {"to -50: truncation keeps cell 0", 50, 100, -100, 0, true},
        {"within a chunk beyond the map edge", 3100, 100, 40, 0, true},
        {"across into the last chunk", 1400, 1400, 100, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelInstance* object = Make();
        object->SetPosition(c.x, 7, c.z);
        EXPECT_EQ(object->Move(c.dx, 3, c.dz), c.allowed);
        float x, y, z;
        object->GetPosition(x, y, z);
        if (c.allowed) {
            EXPECT_EQ(x, c.x + c.dx);
            EXPECT_EQ(y, 10.0f);
        } else {
            // The comparison is exact: with these fractions, adding the step and subtracting it
            // again could change the last bits, so the old position has to be kept.
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, 7.0f);
            EXPECT_EQ(z, c.z);
        }
        DestroyObject(object);
    }
    ModelInstance loose; // without a terrain every move is taken
    EXPECT_TRUE(loose.Move(-1e6f, 0, 0));
}

// Counts its destruction and owns a buffer that the base class knows nothing of, so a parent that
// tore it down as a plain ModelInstance would leak the buffer and leave the counter short.
struct CountedChild : ModelInstance {
    CountedChild(Ground* ground, int* counter) : ModelInstance(ground, nullptr, nullptr), mCounter(counter)
    {
        mBuffer = AllocateMemory(64); // something only this class frees
    }
    ~CountedChild() override
    {
        ReleaseMemory(mBuffer);
        ++*mCounter;
    }
    int* mCounter;
    void* mBuffer;
};

struct CountedSound : SoundEmitter {
    explicit CountedSound(int* counter) : SoundEmitter("", nullptr, 0, 0, 0, 0, 1, 0), mCounter(counter) {}
    ~CountedSound() override { ++*mCounter; }
    int* mCounter;
};

TEST_F(ModelInstanceTest, ReleaseLeavesEveryListAndDestroysChildrenThroughTheirOwnClass)
{
    int destroyed = 0;
    ModelInstance* object = Make();
    object->SetPosition(2000, 0, 2000);
    object->AddToLabelList();
    auto* child = CreateObject<CountedChild>(&ground, &destroyed);
    child->AttachChild(CreateObject<CountedChild>(&ground, &destroyed)); // a grandchild
    object->AttachChild(child);
    object->AttachSound(CreateObject<CountedSound>(&destroyed));
    object->AttachEmitter(CreateObject<ParticleEmitter>());
    object->AttachLight(CreateObject<LightGlow>());
    OrbitCamera camera;
    camera.SetFollowObject(object);
    world.SetCurrentCamera(&camera);
    scene.objectUnderPointer = object;
    scene.AddPickCandidate(object, 10.0f);
    scene.AddPickCandidate(child, 5.0f);
    scene.fullRedraw = 0;

    // Takes down child, grandchild and sound, which makes 3 on the counter, and clears the
    // pointers to the object held by camera and scene, which would otherwise dangle.
    DestroyObject(object);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(camera.GetFollowObject(), nullptr);
    EXPECT_EQ(scene.objectUnderPointer, nullptr);
    EXPECT_EQ(scene.pickCandidateCount, 0) << "neither it nor its child stays a pick candidate";
    EXPECT_EQ(scene.fullRedraw, 1);
    EXPECT_TRUE(Chunk(1, 1)->IsEmpty());
    EXPECT_TRUE(ground.GetLabelList()->IsEmpty());
}

TEST_F(ModelInstanceTest, ChildrenBecomeRelativeAndLeaveTheirChunkList)
{
    ModelInstance* parent = Make();
    ModelInstance* child = Make();
    ModelInstance* grandchild = Make();
    parent->SetPosition(100, 10, 200);
    child->SetPosition(150, 30, 260);
    ASSERT_EQ(Chunk(0, 0)->Count(), 2);
    parent->AttachChild(child);
    EXPECT_EQ(Chunk(0, 0)->Count(), 1);
    EXPECT_EQ(child->GetChunkNode(), nullptr);
    EXPECT_TRUE(child->GetFlags() & ModelInstance::kFlagChild);
    float x, y, z;
    child->GetLocalPosition(x, y, z);
    ExpectVector({x, y, z}, 50, 20, 60);
    grandchild->SetLocalPosition(1, 2, 3);
    child->AttachChild(grandchild); // a child's children are not reduced by its position
    grandchild->GetLocalPosition(x, y, z);
    ExpectVector({x, y, z}, 1, 2, 3);
    DestroyObject(parent);
    EXPECT_TRUE(Chunk(0, 0)->IsEmpty());
}

TEST_F(ModelInstanceTest, AttachmentsFollowTheObject)
{
    ModelInstance* object = Make();
    object->SetPosition(300, 20, 400);
    auto* sound = CreateObject<SoundEmitter>("engine.wav", &ground, 0.0f, 0.0f, 0.0f, -1, 1, 0.0f);
    // Attaching moves the sound, created at the origin, to the object at once; later moves carry
    // it along.
    object->AttachSound(sound);
    EXPECT_EQ(sound->GetOwner(), object);
    float x, y, z;
    sound->GetPosition(x, y, z);
    ExpectVector({x, y, z}, 300, 20, 400);
    object->Move(10, 0, 0);
    sound->GetPosition(x, y, z);
    EXPECT_EQ(x, 310);
    object->SetPosition(5, 6, 7);
    sound->GetPosition(x, y, z);
    ExpectVector({x, y, z}, 5, 6, 7);

    auto* light = CreateObject<LightGlow>();
    light->offset[0] = 9;
    object->AttachLight(light);
    EXPECT_EQ(light->offset[0], 0.0f); // no model: no origin

    auto* emitter = CreateObject<ParticleEmitter>();
    // A bit outside the switch: enabling and disabling change bit 0 and must leave this one as it
    // was.
    emitter->flags = 0x10;
    object->AttachEmitter(emitter);
    object->SetEmittersEnabled(1);
    EXPECT_EQ(emitter->flags, 0x11u);
    object->SetEmittersEnabled(0);
    EXPECT_EQ(emitter->flags, 0x10u);
    DestroyObject(object);
}

TEST_F(ModelInstanceTest, SavedFlagsReenterTheLabelListOnce)
{
    ModelInstance* object = Make();
    object->AddToLabelList();
    uint8_t bytes[2];
    // Byte 0 holds the secondary-pass flag and byte 1 the label-with-object flag, which joining
    // the label list has cleared. Taking the same bytes back must not add a second list entry.
    object->FillSavedFlags(bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0); // in the always-labelled list
    object->TakeSavedFlags(bytes);
    EXPECT_EQ(ground.GetLabelList()->Count(), 1);

    ModelInstance* loaded = Make();
    // Zero in byte 1 means a place in the label list, so taking these flags puts the object there.
    const uint8_t saved[2] = {0, 0};
    loaded->TakeSavedFlags(saved);
    EXPECT_FALSE(loaded->GetFlags() & ModelInstance::kFlagSecondaryPass);
    EXPECT_FALSE(loaded->GetFlags() & ModelInstance::kFlagLabelWithObject);
    EXPECT_EQ(ground.GetLabelList()->Count(), 2);
    const uint8_t labelledWithObject[2] = {1, 1};
    loaded->TakeSavedFlags(labelledWithObject);
    EXPECT_TRUE(loaded->GetFlags() & ModelInstance::kFlagLabelWithObject);
    DestroyObject(object);
    DestroyObject(loaded);
    EXPECT_TRUE(ground.GetLabelList()->IsEmpty());
}

TEST_F(ModelInstanceTest, SavedFlagsGoThroughTheStreams)
{
    TempFolder folder;
    InitFileSlots();
    ModelInstance object;
    object.SetFlags(ModelInstance::kFlagSecondaryPass);
    int32_t slot = OpenStream("flags.bin", kStreamWriteMemory, 1000, 0);
    ASSERT_GE(slot, 0);
    object.SaveFlags(slot);
    // The stream must be closed before the file is read back. The expected string is given its
    // length, as the zero byte would otherwise end it after one character.
    CloseStream(slot);
    EXPECT_EQ(folder.Read("flags.bin"), std::string("\1\0", 2));

    folder.Write("short.bin", std::string("\1", 1));
    slot = OpenStream("short.bin", kStreamReadDisk, 0, 0);
    ASSERT_GE(slot, 0);
    EXPECT_FALSE(object.LoadFlags(slot));
    CloseStream(slot);
    CloseAllStreams();
}

TEST_F(ModelInstanceTest, DrawnRecentlyMeansWithinTheLastTwoFrames)
{
    ModelInstance object;
    object.lastDrawnFrame = 10;
    // Pairs of frame stamp and expected answer. Ages 0 and 2 count as recent and 3 does not; stamp
    // 9 lies before the drawing, and an age of -1 is refused too.
    const int32_t stamps[][2] = {{10, 1}, {12, 1}, {13, 0}, {9, 0}};
    for (const auto& s : stamps) {
        scene.frameStamp = s[0];
        EXPECT_EQ(object.WasDrawnRecently(), s[1] == 1) << s[0];
    }
}

TEST_F(ModelInstanceTest, TextureTransformIsOffExactlyAtIdentity)
{
    ModelInstance object;
    float u, v, su, sv;
    // Offsets of 0 and scales of 1 leave texture coordinates as they are, so the transform is
    // reported as off.
    object.SetTextureTransform(0, 0, 1, 1);
    EXPECT_FALSE(object.GetTextureTransform(u, v, su, sv));
    object.SetTextureTransform(0.5f, 0, 1, 2);
    ASSERT_TRUE(object.GetTextureTransform(u, v, su, sv));
    EXPECT_EQ(u, 0.5f);
    EXPECT_EQ(sv, 2.0f);
}

} // namespace
