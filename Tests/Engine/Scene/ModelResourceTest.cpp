/*
 * Checks how scene objects obtain, share and release a model that is loaded by file name through
 * the pack system. The fixture writes a loose file, a pack and a damaged file, puts a fresh pack
 * system in the global pointer and registers the model kind. Objects made with the same file then
 * lead to one counted model. The ground-conform copy hangs on that shared model's meshes, while
 * offsets and regions belong to the object. Objects release models through the pack system, so
 * they have to go before the fixture destroys it.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/LightGlow.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/World.h"

#include "Support/Pk4Writer.h"
#include "Support/TempFolder.h"
#include "Writers/ModelFileWriter.h"

#include <gtest/gtest.h>

namespace {

// Takes the in-memory order (x, height, depth) and returns the file's order (x, depth, height), so
// the tests can be written in the coordinates they later read back.
FilePoint At(float x, float height, float depth)
{
    return {x, depth, height};
}

// A house of three levels of detail around the origin (100, 0, 200): the finest has a roof
// point above height 5 and a point in front.
std::string HouseModel()
{
    FileGroup group;
    group.origin = At(100, 0, 200);
    FileMesh fine;
    fine.points = {At(100, 0, 200), At(110, 0, 200), At(105, 8, 203), At(105, 2, 190)};
    fine.triangles.push_back(FileTriangle{{0, 1, 2}});
    fine.triangles.push_back(FileTriangle{{0, 1, 3}});
    FileMesh middle;
    middle.points = {At(100, 0, 200), At(110, 0, 200), At(105, 8, 203)};
    middle.triangles.push_back(FileTriangle{{0, 1, 2}});
    FileMesh coarse;
    coarse.points = {At(100, 0, 200)};
    group.meshes = {fine, middle, coarse};
    return WriteModelFile(3, {group});
}

// A game folder with models loose in "Data\3D\" and in a pack, a pack system that makes models,
// and a World with a flat 33 × 33 terrain.
class ModelResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Write("Data/3D/House.3dv", HouseModel());
        folder.Write("Data/3D/models.pk4", BuildPk4({{"Packed.3dv", HouseModel()}}));
        // The length is given because the text holds zero bytes: without it the string would end
        // after "3DVF\3". The header announces one group, but only seven bytes follow it.
        folder.Write("Data/3D/Broken.3dv", std::string("3DVF\3\0\1\0garbage", 15));
        packs = CreateObject<PackSystem>();
        gptPackSystem = packs;
        RegisterModelResource();
        ground.Create(33, 33, nullptr);
    }
    void TearDown() override
    {
        ground.Clear();
        // The global pointer is cleared before the object goes, so it never points at a destroyed
        // pack system.
        gptPackSystem = nullptr;
        DestroyObject(packs);
        // Puts an empty kind in place of the model's, so the registration from SetUp does not
        // carry over into later tests.
        RegisterResourceKind(kResourceModel, ResourceKind{});
    }

    // Searches the resource records by address and gives 0 when no record holds the object. The
    // pointer is only compared, never followed, so it may belong to a model that is already freed.
    int32_t UseCount(const void* object) const
    {
        for (int32_t i = 0; i < packs->GetResourceCapacity(); ++i)
            if (packs->GetResourceRecord(i)->object == object)
                return packs->GetResourceRecord(i)->useCount;
        return 0;
    }

    TempFolder folder;
    World world;
    PackSystem* packs = nullptr;
    Ground ground;
};

TEST_F(ModelResourceTest, ObjectsOfOneFileShareOneModelUntilTheLastGoes)
{
    auto* first = CreateObject<ModelInstance>(&ground, "House.3dv", nullptr);
    // The same file in other letter case has to find the same record, not load a second model.
    auto* second = CreateObject<ModelInstance>(&ground, "house.3DV", nullptr);
    Model* model = first->GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(second->GetModel(), model);
    EXPECT_EQ(UseCount(model), 2);
    ASSERT_EQ(model->groupCount, 1);
    EXPECT_EQ(model->groups[0].elementCount, 3);
    EXPECT_EQ(model->packEntry, PackSystem::HashName("House.3dv"));
    DestroyObject(first);
    EXPECT_EQ(UseCount(model), 1);
    DestroyObject(second);
    EXPECT_EQ(UseCount(model), 0);
    EXPECT_EQ(gptMeshList, nullptr); // the model and its meshes are gone
}

TEST_F(ModelResourceTest, ModelsAreReadFromPacksToo)
{
    // An object on the stack ends with the test body, before TearDown, so its model is released
    // while the pack system still exists.
    ModelInstance object(&ground, "Packed.3dv", nullptr);
    ASSERT_NE(object.GetModel(), nullptr);
    EXPECT_EQ(object.GetModel()->groups[0].elementCount, 3);
    EXPECT_FLOAT_EQ(object.GetCurrentMesh()->points[2].y, 8);
}

TEST_F(ModelResourceTest, ADamagedModelEndsTheProgram)
{
    // The statement runs in a child process, so the exit does not end the test run. The empty
    // pattern accepts whatever is written to the error output.
    EXPECT_EXIT(
        {
            ModelInstance object(&ground, "Broken.3dv", nullptr);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(ModelResourceTest, AnObjectStartsAtItsModelsOriginOnTheFinestMesh)
{
    ModelInstance object(&ground, "House.3dv", nullptr);
    float x, y, z;
    object.GetPosition(x, y, z);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 200);
    EXPECT_EQ(object.GetCurrentMesh(), &object.GetGroups()[0].meshes[0]);
    EXPECT_EQ(object.GetColor(), 0x7F7F7Fu);
}

TEST_F(ModelResourceTest, LevelsOutsideTheMeshesTakeTheLastAndSayNo)
{
    ModelInstance object(&ground, "House.3dv", nullptr);
    ModelMesh* meshes = object.GetGroups()[0].meshes;
    EXPECT_EQ(object.GetNextLodMesh(), &meshes[1]);
    EXPECT_TRUE(object.SetLod(1));
    EXPECT_EQ(object.GetCurrentMesh(), &meshes[1]);
    EXPECT_EQ(object.GetNextLodMesh(), &meshes[2]);
    struct Case {
        int32_t level;
        bool result;
        int32_t mesh;
    };
    // The cases run in order on one object. Level 0 comes before 99 so that the step to the last
    // mesh is visible: the object moves from mesh 0 to mesh 2 although the call returns false.
    const Case cases[] = {{2, true, 2}, {3, false, 2}, {0, true, 0}, {99, false, 2}, {-1, false, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(object.SetLod(c.level), c.result) << c.level;
        EXPECT_EQ(object.GetCurrentMesh(), &meshes[c.mesh]) << c.level;
        EXPECT_EQ(object.GetLodLevel(), c.mesh) << c.level;
    }
    EXPECT_EQ(object.GetNextLodMesh(), nullptr);
}

TEST_F(ModelResourceTest, AttachmentsOfAModelledObjectSitAtItsOrigin)
{
    auto* house = CreateObject<ModelInstance>(&ground, "House.3dv", nullptr);
    house->SetPosition(500, 0, 500);
    // Made without a file name. Its local position is given in the house model's coordinates, and
    // attaching turns it into (104 - 100, 9 - 0, 201 - 200) = (4, 9, 1).
    auto* chimney = CreateObject<ModelInstance>(&ground, nullptr, nullptr);
    chimney->SetLocalPosition(104, 9, 201);
    house->AttachChild(chimney); // reduced by the model's origin, not by the house's position
    float x, y, z;
    chimney->GetLocalPosition(x, y, z);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 9);
    EXPECT_EQ(z, 1);
    auto* light = CreateObject<LightGlow>();
    house->AttachLight(light);
    EXPECT_EQ(light->offset[0], 100);
    EXPECT_EQ(light->offset[2], 200);
    DestroyObject(house);
}

TEST_F(ModelResourceTest, GroundConformCopiesAreSharedAndRegionsMarkPointsStrictlyInside)
{
    ModelInstance first(&ground, "House.3dv", nullptr);
    ModelInstance second(&ground, "House.3dv", nullptr);
    first.EnableGroundConform(1.5f);
    const ModelMesh& fine = first.GetGroups()[0].meshes[0];
    ASSERT_NE(fine.derivedCopy, nullptr);
    void* copy = fine.derivedCopy;
    second.EnableGroundConform(2.0f);
    EXPECT_EQ(fine.derivedCopy, copy); // one copy per mesh, whoever asks
    EXPECT_EQ(first.GetConformOffset(0), 1.5f);

    // Points of the finest mesh (model space, origin subtracted): (0, 0, 0), (10, 0, 0),
    // (5, 8, 3), (5, 2, -10).
    first.AddConformRegion(-1, 5, 4, 9, 3.0f);   // the roof point only
    // The bounds are lowest z, lowest height, highest z, highest height, then the offset; x is not
    // limited. The region above takes z from -1 to 4 and height from 5 to 9, which holds only (5,
    // 8, 3).
    first.AddConformRegion(-20, 0, 0, 3, 4.0f);  // (5, 2, -10): z and height strictly inside
    first.AddConformRegion(-100, -100, 100, 100, 9.0f); // a third region does nothing
    EXPECT_EQ(first.GetConformRegionCount(), 2);
    EXPECT_EQ(first.GetConformOffset(1), 3.0f);
    EXPECT_EQ(first.GetConformOffset(2), 4.0f);
    // The copy holds the mesh's four points first, then one byte per point. The byte is the index
    // for GetConformOffset: 0 outside both regions, 1 or 2 for the region that holds the point.
    const uint8_t* levels = static_cast<const uint8_t*>(copy) + 4 * sizeof(ModelPoint);
    EXPECT_EQ(levels[0], 0); // height 0 is not above 0
    EXPECT_EQ(levels[1], 0);
    EXPECT_EQ(levels[2], 1);
    EXPECT_EQ(levels[3], 2);
    const ModelPoint* points = static_cast<const ModelPoint*>(copy);
    EXPECT_EQ(points[2].y, 8);

    // This object shares the model whose meshes already have copies, yet it takes no region:
    // conform is switched on per object, not per model.
    ModelInstance off(&ground, "House.3dv", nullptr);
    off.AddConformRegion(-100, -100, 100, 100, 9.0f); // conform is not on
    EXPECT_EQ(off.GetConformRegionCount(), 0);
}

} // namespace
