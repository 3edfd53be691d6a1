/*
 * Tests how a ModelInstance picks a mesh level, answers rays and copies its mesh out as vertices.
 * Models are written to a temporary folder, read back through the pack system and instantiated by
 * name. The tests then feed SelectLod an eye-to-object vector, or call the gathering methods with
 * local buffers and look at single vertices. World matrices must be computed after an object is
 * placed and before the ray and conforming calls that depend on its place.
 */
#include "Engine/Core/MatrixStack.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/ResourceCache.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/LitVertex.h"
#include "Engine/Scene/MeshVertex.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include "Support/TempFolder.h"
#include "Writers/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Model files hold depth second and height third, while the engine's y is up. At(0, 0, 10) is
// therefore read back as the point with z = 10.
FilePoint At(float x, float height, float depth)
{
    return {x, depth, height};
}

// A mesh of n triangles.
FileMesh Triangles(int32_t n)
{
    FileMesh mesh;
    mesh.points = {At(0, 0, 0), At(0, 0, 10), At(10, 0, 0)};
    for (int32_t i = 0; i < n; ++i)
        mesh.triangles.push_back(FileTriangle{{0, 1, 2}});
    return mesh;
}

// One triangle lying flat at height 0, its front facing up, corners (0, 0, 0), (0, 0, 10) and
// (10, 0, 0) with the texture pairs (0, 0), (0, 1) and (1, 0).
std::string Plate()
{
    FileGroup group;
    FileMesh mesh = Triangles(1);
    mesh.triangles[0].uv[1][0] = 0;
    mesh.triangles[0].uv[1][1] = 1;
    mesh.triangles[0].uv[2][0] = 1;
    mesh.triangles[0].uv[2][1] = 0;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

// Three levels of 8, 4 and 1 triangles.
std::string Levels()
{
    FileGroup group;
    // Finest first, as the level is an index into this list. The counts 8, 4 and 1 are the limits
    // the triangle budget is compared with.
    group.meshes = {Triangles(8), Triangles(4), Triangles(1)};
    return WriteModelFile(3, {group});
}

// A game folder with the models, a World with a Scene and a flat 33 x 33 terrain.
class ModelInstanceLodTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Write("Data/3D/Levels.3dv", Levels());
        folder.Write("Data/3D/Plate.3dv", Plate());
        packs = CreateObject<PackSystem>();
        gptPackSystem = packs;
        RegisterModelResource();
        world.SetScene(&scene);
        world.Settings().objectLodOverride = -1;
        ground.Create(33, 33, nullptr);
    }
    void TearDown() override
    {
        ground.Clear();
        world.SetCurrentCamera(nullptr);
        world.SetScene(nullptr);
        gptPackSystem = nullptr;
        DestroyObject(packs);
        RegisterResourceKind(kResourceModel, ResourceKind{});
    }

    TempFolder folder;
    World world;
    Scene scene;
    PackSystem* packs = nullptr;
    Ground ground;
};

TEST_F(ModelInstanceLodTest, TheTriangleBudgetFallsWithTheSquareOfTheDistance)
{
    ModelInstance object(&ground, "Levels.3dv", nullptr);
    object.GetGroups()[0].meshes[0].sizeMetric = 10000.0f; // shared by the model's users
    struct Case {
        float dx, dy, dz;  // eye to object
        float factor;      // the terrain's level-of-detail factor of class 0
        int32_t nested, secondary;
        int32_t level;
    };
    // With d the distance / 64, the budget is metric x factor / (4 x d x d + 1), cut to an eighth
    // in a nested pass and to an eighth again in the secondary pass. The first level whose
    // triangles fit is taken: at d 20 the budget 10000 / 1601 = 6.2 passes over 8 and takes 4. If
    // none fits, the last level is used.
    const Case cases[] = {
        {0, 0, 0, 1.0f, 0, 0, 0},            // budget 10000
        {640, 0, 0, 1.0f, 0, 0, 0},          // d 10: 10000 / 401 = 24.9
        {-1280, 0, 0, 1.0f, 0, 0, 1},        // d 20: 6.2, below 8 but above 4
        {1600, 0, 0, 1.0f, 0, 0, 2},         // d 25: 3.998
        {1663, 0, 0, 1.0f, 0, 0, 2},         // 1663 / 64 = 25.98, truncated to 25
        {768, 0, 1024, 1.0f, 0, 0, 1},       // 12 and 16 make 20
        {768, -960, 1024, 1.0f, 0, 0, 2},    // 20 and 15 make 25
        {0, 0, 0, 0.0f, 0, 0, 2},            // no budget: the coarsest
        {640, 0, 0, 1.0f, 1, 0, 2},          // a nested pass: 24.9 x 0.125 = 3.1
        {0, 0, 0, 1.0f, 1, 1, 0},            // 10000 x 0.125 x 0.125 = 156
        {640, 0, 0, 4.0f, 0, 1, 0},          // the secondary pass: 99.8 x 0.125 = 12.5, above 8
    };
    for (const Case& c : cases) {
        ground.SetLodFactor(0, c.factor);
        scene.nestedPasses = c.nested;
        scene.secondaryPass = uint8_t(c.secondary);
        EXPECT_EQ(object.SelectLod(c.dx, c.dy, c.dz), c.level) << c.dx << " " << c.dy << " " << c.dz;
        EXPECT_EQ(object.GetLodLevel(), c.level);
        EXPECT_EQ(object.GetCurrentMesh(), &object.GetGroups()[0].meshes[c.level]);
    }
    scene.nestedPasses = 0;
    scene.secondaryPass = 0;
}

TEST_F(ModelInstanceLodTest, ATinyCullableObjectIsCulledAndAForcedLevelHoldsToTheMeshes)
{
    ModelInstance object(&ground, "Levels.3dv", nullptr);
    object.GetGroups()[0].meshes[0].sizeMetric = 10000.0f;
    ground.SetLodFactor(0, 0.0f);
    object.SelectLod(0, 0, 0);
    EXPECT_EQ(object.lodFlags & 2, 0) << "only an object that may be culled is";
    // Bit 1 allows culling and bit 2 reports it. A culled object still gets the coarsest level,
    // and a later sufficient budget clears bit 2 but keeps bit 1.
    object.lodFlags = 1;
    EXPECT_EQ(object.SelectLod(0, 0, 0), 2);
    EXPECT_EQ(object.lodFlags, 3);
    ground.SetLodFactor(0, 1.0f);
    object.SelectLod(0, 0, 0);
    EXPECT_EQ(object.lodFlags, 1);

    // At distance 0 the budget would pick level 0, so the 1 comes from the override.
    world.Settings().objectLodOverride = 1;
    EXPECT_EQ(object.SelectLod(0, 0, 0), 1);
    world.Settings().objectLodOverride = 4;
    EXPECT_EQ(object.SelectLod(0, 0, 0), 2) << "beyond the meshes: the last one";
}

TEST_F(ModelInstanceLodTest, WithoutATerrainTheLevelStays)
{
    ModelInstance object(nullptr, "Levels.3dv", nullptr);
    object.SetLod(1);
    // With no terrain the call returns 0 and leaves the stored level at 1, so its result can
    // differ from GetLodLevel.
    EXPECT_EQ(object.SelectLod(5000, 0, 0), 0);
    EXPECT_EQ(object.GetLodLevel(), 1);
}

TEST_F(ModelInstanceLodTest, RayAndTriangleMeetOnlyFromTheFrontAheadOfTheOrigin)
{
    // (p1 - p0) x (p2 - p0) = (0, 100, 0), so the front faces up. A point of the plane is inside
    // where x and z are not negative and x + z is at most 10; the slanting ray reaches (2, 0, 2)
    // after 50 times its direction.
    const Vector3 p0{0, 0, 0}, p1{0, 0, 10}, p2{10, 0, 0};
    const Vector3 down{0, -1, 0};
    struct Case {
        const char* name;
        Vector3 origin, direction;
        bool hit;
    };
    const Case cases[] = {
        {"from above", {2, 50, 2}, down, true},
        {"on an edge", {0, 50, 5}, down, true},
        {"beside it", {20, 50, 20}, down, false},
        {"behind the origin", {2, -50, 2}, down, false},
        {"from below, the back face", {2, -50, 2}, {0, 1, 0}, false},
        {"parallel", {-5, 0, 2}, {1, 0, 0}, false},
        {"slanting in", {-48, 50, 2}, {1, -1, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RayHitsTriangle(p0, p1, p2, c.origin, c.direction), c.hit) << c.name;
}

TEST_F(ModelInstanceLodTest, GatheredTrianglesAreWrittenAndPickedOnlyOnPickableObjects)
{
    ModelInstance object(&ground, "Plate.3dv", nullptr);
    object.SetPosition(1000, 20, 1000);
    MatrixStack stack;
    object.ComputeWorldMatrices(stack);
    const Vector3 above{1002, 100, 1002}, down{0, -1, 0};

    MeshVertex vertices[3];
    // Starts at 5 to show that the count is a running total and not an index: three corners are
    // added, yet they are written from the start of the buffer.
    int32_t count = 5;
    EXPECT_FALSE(object.GatherTriangles(&count, vertices, &above, &down)) << "not pickable";
    EXPECT_EQ(count, 8);
    EXPECT_EQ(vertices[1].z, 10.0f);
    EXPECT_EQ(vertices[1].v, 1.0f);
    EXPECT_EQ(vertices[2].x, 10.0f);
    EXPECT_EQ(vertices[2].u, 1.0f);
    EXPECT_EQ(vertices[0].ny, 1.0f) << "the file's normal (0, 0, 1) is up";

    object.SetFlags(object.GetFlags() | ModelInstance::kFlagPickable);
    EXPECT_TRUE(object.GatherTriangles(&count, vertices, &above, &down));
    EXPECT_FALSE(object.GatherTriangles(&count, vertices, &above, nullptr)) << "half a ray is none";
    const Vector3 below{1002, -100, 1002};
    EXPECT_FALSE(object.GatherTriangles(&count, vertices, &below, &down)) << "the plate lies behind";
    // The direction comes first here, while GatherTriangles and RayHitsTriangle take the origin
    // first. Both are Vector3, so a swap would compile.
    EXPECT_TRUE(object.RayHitsObject(down, above));

    // Moved: the inverse is made again for the new place.
    object.SetPosition(2000, 20, 2000);
    object.ComputeWorldMatrices(stack);
    EXPECT_FALSE(object.RayHitsObject(down, above));
    EXPECT_TRUE(object.RayHitsObject(down, Vector3{2002, 100, 2002}));
}

TEST_F(ModelInstanceLodTest, ConformedPointsRiseOntoTheTerrainOrLieFlatOnIt)
{
    // The loop fills 34 x 34 heights, one more each way than the map's 33, as one run from the
    // first row.
    float* heights = ground.GetHeightField()[0];
    for (int32_t i = 0; i < 34 * 34; ++i)
        heights[i] = 50.0f;
    ModelInstance object(&ground, "Plate.3dv", nullptr);
    object.SetPosition(500, 10, 500);
    MatrixStack stack;
    object.ComputeWorldMatrices(stack);

    object.EnableGroundConform(5.0f);
    MeshVertex lifted[3];
    int32_t count = 0;
    object.GatherConformedTriangles(lifted, &count);
    EXPECT_EQ(count, 3);
    // World height 10 lies below ground 50 + 5: each point rises by 45, in model coordinates.
    for (const MeshVertex& v : lifted)
        EXPECT_FLOAT_EQ(v.y, 45.0f);

    // The sign picks the mode: a negative value lays the points flat at its size above the ground,
    // 50 + 3 = 53, where the positive one raised points lying too low. The count runs on from 3 to
    // 6.
    object.EnableGroundConform(-3.0f);
    object.uvScroll[0] = 0.25f;
    LitVertex flat[3];
    object.GatherWorldTriangles(flat, &count);
    EXPECT_EQ(count, 6);
    EXPECT_FLOAT_EQ(flat[1].x, 500.0f);
    EXPECT_FLOAT_EQ(flat[1].z, 510.0f);
    EXPECT_FLOAT_EQ(flat[1].y, 53.0f) << "in world coordinates, 3 above the ground";
    EXPECT_EQ(flat[1].color, object.GetColor());
    EXPECT_FLOAT_EQ(flat[2].u, 1.25f) << "the texture scroll is added";
}

TEST_F(ModelInstanceLodTest, LevelGatherersTakeTheFacingCopyOrTheMeshAndPointsStandUp)
{
    ModelInstance object(&ground, "Levels.3dv", nullptr);
    OrbitCamera camera(&ground, 0, 0, 0, 100);
    camera.SetEye(100, 0, 0); // level with the target, east of it: heading a quarter turn
    // Level 9 lies beyond the three meshes and is held to the last. The turned points are kept on
    // that mesh under key 7.
    object.BuildFacingCopy(camera, 7, 9);
    const ModelMesh& last = object.GetGroups()[0].meshes[2];
    ASSERT_NE(last.derivedCopy, nullptr);
    EXPECT_EQ(last.facingKey, 7);
    const auto* copy = static_cast<const ModelPoint*>(last.derivedCopy);
    // Turned a quarter about y: depth becomes x, x becomes -depth.
    EXPECT_NEAR(copy[1].x, 10.0f, 1e-4f);
    EXPECT_NEAR(copy[1].z, 0.0f, 1e-4f);
    EXPECT_NEAR(copy[2].z, -10.0f, 1e-4f);

    camera.SetEye(0, 0, 100);
    // The camera has moved, but key 7 still matches, so the points are not turned again. A new
    // view needs a new key.
    object.BuildFacingCopy(camera, 7, 2);
    EXPECT_NEAR(copy[1].x, 10.0f, 1e-4f) << "the same key keeps the copy";

    std::vector<LitVertex> out(3);
    int32_t count = 0;
    // Level 5 is held to the last mesh, and its facing copy is used: 100 + 10 and 300 - 10. One
    // triangle fills the three vertices of the buffer; the 8 triangles of level 0 would need 24.
    object.GatherLodTriangles(out.data(), &count, 0xFF112233u, 5, 100, 200, 300);
    EXPECT_EQ(count, 3);
    EXPECT_NEAR(out[1].x, 110.0f, 1e-3f);
    EXPECT_NEAR(out[2].z, 290.0f, 1e-3f);
    EXPECT_EQ(out[0].color, 0xFF112233u);
    object.GatherGroupLodTriangles(out.data(), &count, 0, 2, 100, 200, 300);
    EXPECT_FLOAT_EQ(out[1].z, 310.0f) << "the mesh's own points";

    MeshVertex points[3];
    count = 0;
    object.GatherPoints(points, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(points[2].x, 10.0f);
    EXPECT_EQ(points[2].ny, 1.0f);
    EXPECT_EQ(points[2].u, 0.0f);
}

} // namespace
