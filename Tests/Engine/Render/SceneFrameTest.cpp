// Frames of the 3D view on OpenGL (llvmpipe, headless): a small terrain with land and a lake seen
// from several cameras, read back at a few pixels; and the scene's own rules for time, weather and
// the terrain's level of detail.
#include "RenderFixtures.h"
#include "TextureFixtures.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/PatchLod.h"
#include "Engine/Render/SceneTables.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Scene/ShorelineObject.h"
#include "Engine/Shell/World.h"
#include "Platform/Gfx/Gfx.h"
#include "Support/EngineContent.h"
#include "Writers/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kCells = 65;
constexpr int32_t kShoreColumn = 24; // vertices left of it are lake

// A 65 x 65 terrain: land at height 40 on the right, a lake at height 0 on the left.
Ground* MakeLakeTerrain()
{
    return ::MakeLakeTerrain(kCells, kShoreColumn);
}

// The World's own scene stepped aside while a test makes a scene of its own, and put back after.
class SceneSetAside {
public:
    explicit SceneSetAside(World& world) : mWorld(world), mOwn(world.GetScene()) { world.SetScene(nullptr); }
    ~SceneSetAside() { mWorld.SetScene(mOwn); }
    SceneSetAside(const SceneSetAside&) = delete;
    SceneSetAside& operator=(const SceneSetAside&) = delete;

private:
    World& mWorld;
    Scene* mOwn;
};

uint32_t Pixel(const std::vector<uint32_t>& frame, float fx, float fy)
{
    const int32_t x = int32_t(fx * float(GfxFrameWidth() - 1));
    const int32_t y = int32_t(fy * float(GfxFrameHeight() - 1));
    return frame[size_t(y) * size_t(GfxFrameWidth()) + size_t(x)] & 0xFFFFFFu;
}

int32_t Red(uint32_t c) { return int32_t((c >> 16) & 0xFF); }
int32_t Blue(uint32_t c) { return int32_t(c & 0xFF); }
int32_t Brightness(uint32_t c) { return Red(c) + int32_t((c >> 8) & 0xFF) + Blue(c); }

class SceneFrameTest : public ::testing::Test {
protected:
    SceneFrameTest() : ground(MakeLakeTerrain())
    {
        // A day of light: bright ambient and sun at noon, dim ambient and no sun at midnight.
        for (int32_t row = 0; row < Scene::kLightSteps; ++row) {
            const float day = std::max(0.0f, std::cos(float(row - 72) / 144.0f * 6.2831853f));
            scene().SetLightTableAmbient(row, 0.2f + 0.8f * day, 0.8f * day);
        }
        scene().SetTimeOfDay(12, 0, 0);
        // A camera whose eye is bounded by the scene's ceiling, as on a terrain: its fog
        // thins out as it climbs.
        camera.Init(nullptr, 0.0f, 0.0f, 0.0f, 1000.0f);
    }
    ~SceneFrameTest() override { DestroyObject(ground); }

    Scene& scene() { return *gl.world().GetScene(); }
    uint32_t Sky() const { return const_cast<GlWorld&>(gl).renderer().GetClearColour() & 0xFFFFFFu; }
    // Draws a frame looking from the eye at the target and reads it back.
    std::vector<uint32_t> Frame(float tx, float tz, float ex, float ey, float ez)
    {
        camera.SetTarget(tx, ground->GetHeightAt(tx, tz), tz);
        camera.SetEye(ex, ey, ez);
        scene().RenderFrame(&camera, ground);
        std::vector<uint32_t> pixels = ReadPresentedFrame();
        return pixels;
    }

    GlWorld gl;
    Ground* ground;
    OrbitCamera camera;
};

TEST_F(SceneFrameTest, LandLakeAndSkyStandWhereTheCamerasSeeThem)
{
    const float land = 44.0f * 92.0f, lake = 10.0f * 92.0f, middle = 32.0f * 92.0f;
    // Above the land, looking down: terrain, not sky.
    const auto overLand = Frame(land, middle, land, 1500.0f, middle - 400.0f);
    const uint32_t landColour = Pixel(overLand, 0.5f, 0.5f);
    EXPECT_NE(landColour, Sky()) << ColourText(landColour);
    EXPECT_GT(scene().visiblePatchCount, 0);
    EXPECT_GT(gl.renderer().GetTriangleCount(), 0);
    // Above the lake: the water tints the ground blue.
    const auto overLake = Frame(lake, middle, lake, 1500.0f, middle - 400.0f);
    const uint32_t lakeColour = Pixel(overLake, 0.5f, 0.5f);
    EXPECT_NE(lakeColour, Sky());
    EXPECT_GT(Blue(lakeColour) - Red(lakeColour), Blue(landColour) - Red(landColour) + 20)
        << ColourText(lakeColour) << " " << ColourText(landColour);
    // Low over the land, looking along it toward the horizon: sky above, ground below. Without
    // the clouds the dome lays its blue over the fog colour the frame was cleared with.
    gl.world().Settings().drawClouds = 0;
    const auto along = Frame(land, middle + 1500.0f, land, 300.0f, 5.0f * 92.0f);
    const uint32_t sky = Pixel(along, 0.5f, 0.02f);
    EXPECT_GT(Blue(sky) - Red(sky), Blue(Sky()) - Red(Sky()) + 20) << ColourText(sky);
    EXPECT_NE(Pixel(along, 0.5f, 0.98f), sky);
    EXPECT_NE(Pixel(along, 0.5f, 0.98f), Sky());
}

TEST_F(SceneFrameTest, AnObjectOnTheLandIsDrawnInItsColourAndPicked)
{
    gl.started.folder.Write("Data/3D/Plate.3dv", PlateModel(400.0f));
    gptPackSystem->RescanLooseFiles();
    const float land = 44.0f * 92.0f, middle = 32.0f * 92.0f;
    auto* plate = CreateObject<ModelInstance>(ground, "Plate.3dv", nullptr);
    ASSERT_NE(plate->GetModel(), nullptr);
    plate->SetPosition(land - 200.0f, 80.0f, middle - 200.0f);
    plate->SetColor(255, 0, 0, 0);
    plate->SetFlags(uint8_t(plate->GetFlags() | ModelInstance::kFlagPickable));
    scene().SetMousePosition(0.5f, 0.5f);
    const auto frame = Frame(land, middle, land, 1500.0f, middle - 400.0f);
    EXPECT_EQ(Pixel(frame, 0.5f, 0.5f), 0xFF0000u) << ColourText(Pixel(frame, 0.5f, 0.5f));
    EXPECT_NE(Pixel(frame, 0.5f, 0.05f), 0xFF0000u) << "only where the plate lies";
    EXPECT_EQ(scene().objectsDrawn, 1);
    EXPECT_EQ(scene().objectUnderPointer, plate);
    // Hidden, it is neither drawn nor picked.
    plate->Hide();
    const auto hidden = Frame(land, middle, land, 1500.0f, middle - 400.0f);
    EXPECT_NE(Pixel(hidden, 0.5f, 0.5f), 0xFF0000u);
    EXPECT_EQ(scene().objectUnderPointer, nullptr);
    plate->Release();
    DestroyObject(plate);
}

// Three objects of 10,000 triangles each do not fit the object vertex buffer together: what is
// queued is drawn before the buffer starts again, and every object shows.
TEST_F(SceneFrameTest, ObjectsBeyondTheObjectBufferAreDrawnAfterAFlush)
{
    gl.started.folder.Write("Data/3D/Heavy.3dv", PlateModel(200.0f, 10000));
    gptPackSystem->RescanLooseFiles();
    const float land = 44.0f * 92.0f, middle = 32.0f * 92.0f;
    const float xs[3] = {land - 700.0f, land - 100.0f, land + 500.0f};
    const int32_t colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    std::vector<ModelInstance*> plates;
    for (int32_t i = 0; i < 3; ++i) {
        auto* plate = CreateObject<ModelInstance>(ground, "Heavy.3dv", nullptr);
        plate->SetPosition(xs[i], 80.0f, middle - 100.0f);
        plate->SetColor(colours[i][0], colours[i][1], colours[i][2], 0);
        plates.push_back(plate);
    }
    const auto frame = Frame(land, middle, land, 2500.0f, middle - 400.0f);
    EXPECT_EQ(scene().objectsDrawn, 3);
    EXPECT_GE(gl.renderer().GetTriangleCount(), 30000);
    std::set<uint32_t> seen;
    for (const uint32_t pixel : frame)
        seen.insert(pixel & 0xFFFFFFu);
    EXPECT_TRUE(seen.count(0xFF0000u));
    EXPECT_TRUE(seen.count(0x00FF00u));
    EXPECT_TRUE(seen.count(0x0000FFu));
    for (ModelInstance*& plate : plates) {
        plate->Release();
        DestroyObject(plate);
    }
}

TEST_F(SceneFrameTest, TreesStandOnTheirCellsAndFadeOutHigherUp)
{
    gl.started.folder.Write("Data/3D/Tree.3dv", TreeModel());
    gptPackSystem->RescanLooseFiles();
    // The terrain's own lookup takes tree model n + 5 for tree n of a cell.
    for (int32_t i = 0; i < 6; ++i)
        ground->AddTreeModel(CreateObject<ModelInstance>(nullptr, "Tree.3dv", nullptr), 'A', 1.0f);
    const float tx = 44.0f * 92.0f + 40.0f, tz = 32.0f * 92.0f + 40.0f;
    // In the morning light, which leaves the lit ground brighter than the trees' grey.
    scene().SetTimeOfDay(8, 0, 0);
    const auto bare = Frame(tx, tz, tx, 1500.0f, tz - 400.0f);
    for (int32_t x = 42; x < 46; ++x)
        for (int32_t z = 30; z < 34; ++z)
            ground->AddTrees(x, z, 1, 1);
    const auto wooded = Frame(tx, tz, tx, 1500.0f, tz - 400.0f);
    EXPECT_EQ(scene().treesDrawn, 16);
    EXPECT_NE(Pixel(wooded, 0.5f, 0.5f), Pixel(bare, 0.5f, 0.5f)) << ColourText(Pixel(wooded, 0.5f, 0.5f));
    EXPECT_EQ(Pixel(wooded, 0.5f, 0.05f), Pixel(bare, 0.5f, 0.05f)) << "no trees far from the wood";
    // A cell whose four state bits are all set draws no tree and counts none.
    ground->SetTreeState(44, 32, 15);
    Frame(tx, tz, tx, 1500.0f, tz - 400.0f);
    EXPECT_EQ(scene().treesDrawn, 15);
    // The player's trees-hidden switch leaves every tree out while it is set.
    gptWorld->treesHidden = 1;
    Frame(tx, tz, tx, 1500.0f, tz - 400.0f);
    EXPECT_EQ(scene().treesDrawn, 0);
    gptWorld->treesHidden = 0;
    // Above the fade height no tree is drawn.
    Frame(tx, tz, tx, 6000.0f, tz - 400.0f);
    EXPECT_EQ(scene().treesDrawn, 0);
    // A changed tree type is noted by the scene: its next frame redraws in full, the shadow
    // texture's trees with it.
    ASSERT_EQ(scene().fullRedraw, 0);
    ground->SetTreeType(44, 32, 2);
    EXPECT_EQ(scene().fullRedraw, 1);
    ground->DestroyTreeModels();
}

// A terrain whose tree lookup is the world map's: it knows the cells of one chunk only (0..15)
// and places every tree in the middle of its cell, measured from the chunk's corner.
class ChunkTreeGround : public Ground {
public:
    int32_t GetTreeInstance(int32_t cellX, int32_t cellY, int32_t, int32_t, float* x, float* z, ModelInstance** model,
                            uint8_t* flag) override
    {
        if (cellX < 0 || cellY < 0 || cellX >= 16 || cellY >= 16)
            return 0;
        if (x)
            *x = float(cellX) * 92.0f + 46.0f;
        if (z)
            *z = float(cellY) * 92.0f + 46.0f;
        if (model) {
            *model = GetTreeModel(0);
            if (flag)
                *flag = 0;
        }
        return 1;
    }
};

// Trees of any chunk stand on their own cells: the lookup is asked for the cell within the chunk
// and its place is measured from the chunk's corner.
TEST_F(SceneFrameTest, TreesOfEveryChunkStandOnTheirCells)
{
    gl.started.folder.Write("Data/3D/Tree.3dv", TreeModel());
    gptPackSystem->RescanLooseFiles();
    auto* chunked = CreateObject<ChunkTreeGround>();
    ShapeLakeTerrain(*chunked, kCells, kShoreColumn);
    chunked->AddTreeModel(CreateObject<ModelInstance>(nullptr, "Tree.3dv", nullptr), 'A', 1.0f);
    Ground* lake = ground;
    ground = chunked;
    struct Case {
        const char* name;
        int32_t x, z; // a 4 x 4 wood from this cell on
    };
    scene().SetTimeOfDay(8, 0, 0);
    for (const Case c : {Case{"chunk (0, 1)", 26, 18}, Case{"chunk (2, 1)", 42, 30}, Case{"chunk (3, 3)", 50, 50}}) {
        const float tx = float(c.x + 2) * 92.0f, tz = float(c.z + 2) * 92.0f;
        const auto bare = Frame(tx, tz, tx, 1500.0f, tz - 400.0f);
        for (int32_t x = c.x; x < c.x + 4; ++x)
            for (int32_t z = c.z; z < c.z + 4; ++z)
                chunked->AddTrees(x, z, 1, 1);
        const auto wooded = Frame(tx, tz, tx, 1500.0f, tz - 400.0f);
        EXPECT_EQ(scene().treesDrawn, 16) << c.name;
        EXPECT_NE(Pixel(wooded, 0.5f, 0.5f), Pixel(bare, 0.5f, 0.5f)) << c.name << " " << ColourText(Pixel(wooded, 0.5f, 0.5f));
        for (int32_t x = c.x; x < c.x + 4; ++x)
            for (int32_t z = c.z; z < c.z + 4; ++z)
                chunked->RemoveTrees(x, z, 6);
    }
    ground = lake;
    chunked->DestroyTreeModels();
    DestroyObject(chunked);
}

// A picture loaded into the terrain's next free texture slot, as the tree types load "Trees".
struct TextureSlotLoader : Ground {
    static int32_t Load(Ground& ground, const char* name)
    {
        return (ground.*(&TextureSlotLoader::LoadTextureSlot))(name);
    }
};

// Tree models name no texture of their own: every tree shows the terrain's tree texture in use,
// which the game switches between "Trees" and "Stumps".
TEST_F(SceneFrameTest, TreesShowTheTerrainsTreeTextureInUse)
{
    gl.started.folder.Write("Data/3D/Tree.3dv", TreeModel());
    gl.started.folder.Write("Data/2D/LeafRed_A.tga", TgaFile(Plain(4, 4, 0xFFFF2020u), 4, 4));
    gl.started.folder.Write("Data/2D/LeafBlue_A.tga", TgaFile(Plain(4, 4, 0xFF2020FFu), 4, 4));
    gptPackSystem->RescanLooseFiles();
    for (int32_t i = 0; i < 6; ++i)
        ground->AddTreeModel(CreateObject<ModelInstance>(nullptr, "Tree.3dv", nullptr), 'A', 1.0f);
    const int32_t red = TextureSlotLoader::Load(*ground, "LeafRed");
    const int32_t blue = TextureSlotLoader::Load(*ground, "LeafBlue");
    ASSERT_GT(red, 0);
    ASSERT_GT(blue, 0);
    for (int32_t x = 42; x < 46; ++x)
        for (int32_t z = 30; z < 34; ++z)
            ground->AddTrees(x, z, 1, 1);
    const float tx = 44.0f * 92.0f + 40.0f, tz = 32.0f * 92.0f + 40.0f;
    struct Case {
        int32_t slot;
        bool redder;
    };
    for (const Case c : {Case{red, true}, Case{blue, false}}) {
        ground->treeTextureInUse = c.slot;
        const auto frame = Frame(tx, tz, tx, 1500.0f, tz - 400.0f);
        ASSERT_EQ(scene().treesDrawn, 16);
        const uint32_t tree = Pixel(frame, 0.5f, 0.5f);
        EXPECT_EQ(Red(tree) > Blue(tree) + 60, c.redder) << ColourText(tree);
        EXPECT_EQ(Blue(tree) > Red(tree) + 60, !c.redder) << ColourText(tree);
    }
    ground->DestroyTreeModels();
}

// A far tree whose model has a billboard (its second mesh, one upright quad) is drawn from it
// turned toward the camera, so it shows as broad from the side as from the front; its first mesh,
// a speck on the ground, is what a near tree would show.
TEST_F(SceneFrameTest, FarTreesTurnTheirBillboardTowardTheCamera)
{
    FileMesh speck;
    speck.points = {{0, 0, 1}, {0, 4, 1}, {4, 0, 1}};
    speck.triangles = {FileTriangle{{0, 1, 2}}};
    FileMesh billboard;
    billboard.points = {{-120, 0, 0}, {120, 0, 0}, {120, 0, 400}, {-120, 0, 400}};
    billboard.triangles = {FileTriangle{{0, 1, 2}}, FileTriangle{{0, 2, 3}}};
    FileGroup group;
    group.meshes = {speck, billboard};
    gl.started.folder.Write("Data/3D/Tree.3dv", WriteModelFile(3, {group}));
    gptPackSystem->RegisterNewFile("Data/3D/Tree.3dv");
    for (int32_t i = 0; i < 6; ++i)
        ground->AddTreeModel(CreateObject<ModelInstance>(nullptr, "Tree.3dv", nullptr), 'A', 1.0f);
    ground->SetNearDrawRange(2); // every tree of this test is far
    scene().SetTimeOfDay(8, 0, 0);
    const float tx = 44.0f * 92.0f + 46.0f, tz = 32.0f * 92.0f + 46.0f;
    const float ey = ground->GetHeightAt(tx, tz) + 200.0f;
    struct View {
        const char* name;
        float ex, ez;
    };
    const View views[] = {{"from the front", tx, tz + 900.0f}, {"from the side", tx + 900.0f, tz}};
    std::vector<std::vector<uint32_t>> bare;
    for (const View& v : views)
        bare.push_back(Frame(tx, tz, v.ex, ey, v.ez));
    ground->AddTrees(44, 32, 1, 1);
    for (size_t i = 0; i < std::size(views); ++i) {
        const auto wooded = Frame(tx, tz, views[i].ex, ey, views[i].ez);
        EXPECT_EQ(scene().treesDrawn, 1);
        size_t changed = 0;
        for (size_t n = 0; n < wooded.size(); ++n)
            changed += (wooded[n] & 0xFFFFFFu) != (bare[i][n] & 0xFFFFFFu);
        EXPECT_GT(double(changed) / double(wooded.size()), 0.01) << views[i].name;
    }
    ground->DestroyTreeModels();
}

TEST_F(SceneFrameTest, TheBordersOfTheChunksInViewAreWritten)
{
    const float shore = float(kShoreColumn) * 92.0f, middle = 32.0f * 92.0f;
    Frame(shore, middle, shore, 1500.0f, middle - 400.0f);
    EXPECT_EQ(scene().stripVerticesDrawn[2], 0);
    ground->AddGroundQuad(shore, 50, middle, shore + 300, 50, middle, shore + 300, 50, middle + 300, shore, 50,
                          middle + 300, 0);
    Frame(shore, middle, shore, 1500.0f, middle - 400.0f);
    EXPECT_EQ(scene().stripVerticesDrawn[2], 6) << "one border quad, two triangles";
    // Far away from the camera, the lake's chunks are out of view.
    Frame(60.0f * 92.0f, 60.0f * 92.0f, 60.0f * 92.0f, 300.0f, 62.0f * 92.0f);
    EXPECT_EQ(scene().stripVerticesDrawn[2], 0);
}

TEST(SceneRulesTest, AFullPickListKeepsTheNearerCandidatesAndTheLaterOfEqualOnesWins)
{
    World world;
    Scene scene;
    std::vector<ModelInstance> objects(Scene::kMaxPickCandidates + 2);
    for (int32_t i = 0; i < Scene::kMaxPickCandidates; ++i)
        scene.AddPickCandidate(&objects[size_t(i)], 100.0f + float(i));
    EXPECT_EQ(scene.ChoosePickedObject(), &objects[0]);
    // Beyond 128: a farther one is dropped, a nearer one replaces the farthest.
    scene.AddPickCandidate(&objects[size_t(Scene::kMaxPickCandidates)], 1000.0f);
    EXPECT_EQ(scene.pickCandidateCount, Scene::kMaxPickCandidates);
    scene.AddPickCandidate(&objects[size_t(Scene::kMaxPickCandidates + 1)], 100.0f);
    EXPECT_EQ(scene.pickCandidateCount, Scene::kMaxPickCandidates);
    EXPECT_EQ(scene.ChoosePickedObject(), &objects[size_t(Scene::kMaxPickCandidates + 1)]) << "the later at 100";
    for (int32_t i = 0; i < scene.pickCandidateCount; ++i)
        EXPECT_LT(scene.pickCandidates[i].distance, 100.0f + float(Scene::kMaxPickCandidates - 1));
}

TEST_F(SceneFrameTest, TheTimeOfDayAndTheFogChangeTheGround)
{
    const float land = 44.0f * 92.0f, middle = 32.0f * 92.0f;
    const uint32_t noon = Pixel(Frame(land, middle, land, 1500.0f, middle - 400.0f), 0.5f, 0.5f);
    scene().SetTimeOfDay(23, 0, 0);
    const uint32_t night = Pixel(Frame(land, middle, land, 1500.0f, middle - 400.0f), 0.5f, 0.5f);
    EXPECT_LT(Brightness(night) + 60, Brightness(noon)) << ColourText(night) << " " << ColourText(noon);
    // Fog: the same ground seen from far away comes closer to the fog colour.
    scene().SetTimeOfDay(12, 0, 0);
    const uint32_t near = Pixel(Frame(land, middle, land, 600.0f, middle - 200.0f), 0.5f, 0.5f);
    const uint32_t far = Pixel(Frame(land, middle, land, 12000.0f, middle - 3000.0f), 0.5f, 0.5f);
    const auto distance = [](uint32_t a, uint32_t b) {
        return std::abs(Red(a) - Red(b)) + std::abs(Blue(a) - Blue(b)) +
               std::abs(int32_t((a >> 8) & 0xFF) - int32_t((b >> 8) & 0xFF));
    };
    EXPECT_LT(distance(far, Sky()), distance(near, Sky())) << ColourText(near) << " " << ColourText(far);
}

TEST(SceneRulesTest, TimeWrapsAtADayAndWeatherIsHeldToItsRange)
{
    struct Case {
        int32_t h, m, s, seconds;
    };
    for (const Case c : {Case{23, 59, 75, 15}, Case{24, 0, 0, 0}, Case{12, 0, 0, 43200}, Case{0, -1, 0, 86340},
                         Case{2147483647, 2147483647, 2147483647, Scene::WrapTimeOfDay(2147483647, 2147483647, 2147483647)}}) {
        const int32_t t = Scene::WrapTimeOfDay(c.h, c.m, c.s);
        EXPECT_EQ(t, c.seconds) << c.h << ":" << c.m << ":" << c.s;
        EXPECT_GE(t, 0);
        EXPECT_LT(t, 86400);
    }
    World world;
    Scene scene;
    EXPECT_EQ(scene.SetWeatherLevel(-5), 0);
    EXPECT_EQ(scene.SetWeatherLevel(300), 255);
    struct Weather {
        int32_t requested;
        float eyeY;
        int32_t effective;
    };
    for (const Weather w : {Weather{200, 3000.0f, 100}, Weather{200, 2500.0f, 150}, Weather{200, 2000.0f, 200},
                            Weather{200, 100000.0f, 100}}) {
        scene.SetWeatherLevel(w.requested);
        scene.UpdateEffectiveWeather(w.eyeY);
        EXPECT_EQ(scene.GetEffectiveWeatherLevel(), w.effective) << w.eyeY;
    }
    scene.SetRedrawInterval(0);
    EXPECT_EQ(scene.redrawInterval, 1);
    scene.SetRedrawInterval(-3);
    EXPECT_EQ(scene.redrawInterval, 1);
}

TEST(SceneRulesTest, TheDistanceTableTruncatesAndReachesPastItsEnd)
{
    BuildSceneTables();
    EXPECT_EQ(CellDistance(3, 4), 5);
    EXPECT_EQ(CellDistance(-3, 4), 5);
    EXPECT_EQ(CellDistance(1, 1), 1);
    EXPECT_EQ(CellDistance(1047, 0), 1047);
    EXPECT_EQ(CellDistance(2000, 0), 2000) << "beyond the table it is worked out, not read past the end";
    EXPECT_EQ(CellDistance(-5000, 12000), 13000);
    EXPECT_EQ(LodThreshold(0), 0);
    EXPECT_EQ(LodThreshold(32), 0);
    EXPECT_EQ(LodThreshold(185), 459);
    EXPECT_EQ(LodThreshold(20000), 59904) << "no wrap in 16 bits";
    EXPECT_EQ(LodThreshold(-4), 0);
    EXPECT_EQ(LodThreshold(99999), 3 * 31999 - 96);
}

// Every cell of a chunk is covered exactly once, whatever the neighbours' levels: the areas of
// the triangles add up to the chunk's, and no triangle's edge passes over a vertex of the mesh.
TEST(PatchLodTest, AChunkWithFinerNeighboursIsCoveredWithoutCracks)
{
    PatchLod lod(49);
    EXPECT_EQ(lod.GetShift(), 6);
    // Chunk (1, 0) coarse; chunk (0, 0) split into cells on its right half; chunk (2, 0) into 8s.
    lod.MarkPatch(16, 0, 4);
    lod.MarkPatch(0, 0, 4);
    for (int32_t z = 0; z < 16; ++z)
        for (int32_t x = 8; x < 16; ++x)
            lod.MarkPatch(x, z, 0);
    lod.MarkPatch(32, 0, 4);
    for (int32_t z = 0; z < 16; z += 8)
        for (int32_t x = 32; x < 48; x += 8)
            lod.MarkPatch(x, z, 3);
    const int32_t count = lod.BuildChunkIndices(16, 0);
    ASSERT_GT(count, 0);
    double area = 0.0;
    std::set<std::pair<int32_t, int32_t>> used;
    const uint16_t* t = lod.GetTriangles();
    for (int32_t n = 0; n < count; ++n, t += 6) {
        const double a = 0.5 * ((t[2] - t[0]) * double(t[5] - t[1]) - (t[4] - t[0]) * double(t[3] - t[1]));
        EXPECT_LE(a, 0.0) << "every triangle turns the same way";
        area -= a;
        for (int32_t k = 0; k < 3; ++k)
            used.insert({t[2 * k], t[2 * k + 1]});
    }
    EXPECT_DOUBLE_EQ(area, 256.0);
    // The left edge's cell vertices of the finer neighbour are part of the coarse chunk's mesh.
    for (int32_t z = 0; z <= 16; ++z)
        EXPECT_TRUE(used.count({16, z})) << z;
    EXPECT_TRUE(used.count({32, 8})) << "the right neighbour's corner at half height";
}

} // namespace

namespace {

// Looking straight down or with a direction a rounding past unit length, the angles stay finite.
TEST(SceneRulesTest, TheReflectionAnglesStayFiniteLookingStraightDown)
{
    struct Case {
        float d[3];
    };
    for (const Case c : {Case{{0.0f, 1.0f, 0.0f}}, Case{{0.0f, 1.0000001f, 0.0f}}, Case{{1e-7f, 0.99999994f, 0.0f}},
                         Case{{0.0f, -1.0000002f, 0.0f}}, Case{{0.6f, 0.0f, 0.8f}}}) {
        float pitch = 0, heading = 0;
        Scene::DirectionAngles(c.d, pitch, heading);
        EXPECT_TRUE(std::isfinite(pitch)) << c.d[0] << " " << c.d[1];
        EXPECT_TRUE(std::isfinite(heading)) << c.d[0] << " " << c.d[1];
    }
    float pitch = 0, heading = 0;
    const float level[3] = {0.6f, 0.0f, 0.8f};
    Scene::DirectionAngles(level, pitch, heading);
    EXPECT_NEAR(pitch, 0.0f, 1e-6);
    EXPECT_NEAR(heading, std::asin(0.6f), 1e-6);
}

TEST(SceneRulesTest, NoReflectionWithoutWaterOrGroundTexturingAndOneForAMovedCamera)
{
    World world;
    Scene scene;
    OrbitCamera camera;
    scene.frameStamp = 5;
    scene.waterCount = 0;
    EXPECT_FALSE(scene.UpdateReflectionTrigger(&camera, 1000));
    scene.waterCount = 100;
    scene.groundTypeTexturing = 0;
    EXPECT_FALSE(scene.UpdateReflectionTrigger(&camera, 1000));
    scene.groundTypeTexturing = 1;
    scene.eye[1] = 500.0f;
    scene.eyeAboveGround = 500.0f;
    scene.viewDirection[0] = 0.0f;
    scene.viewDirection[1] = 1.0f; // straight down
    scene.viewDirection[2] = 0.0f;
    EXPECT_TRUE(scene.UpdateReflectionTrigger(&camera, 1000)) << "a camera not seen before";
    EXPECT_TRUE(std::isfinite(scene.reflectionHeading));
    scene.fullRedraw = 0;
    scene.forceShadow = 0;
    EXPECT_FALSE(scene.UpdateReflectionTrigger(&camera, 1001)) << "still";
    scene.eye[0] += 50.0f; // more than 0.02 of its height above ground
    EXPECT_TRUE(scene.UpdateReflectionTrigger(&camera, 1002));
}

TEST(SceneRulesTest, ShadowsFollowTheSunAndFadeUnderWeatherAndHeight)
{
    World world;
    Scene scene;
    struct Case {
        float sunHeight;
        int32_t weather;
        float above;
        int32_t strength;
    };
    for (const Case c : {Case{1.0f, 0, 100.0f, 79}, Case{0.75f, 0, 100.0f, 79}, Case{0.5f, 0, 100.0f, 59},
                         Case{0.5f, 100, 100.0f, 34}, Case{-1.0f, 0, 100.0f, 0}, Case{1.0f, 0, 1100.0f, 54},
                         Case{1.0f, 0, 5000.0f, 0}}) {
        scene.sunHeight = c.sunHeight;
        scene.SetWeatherLevel(c.weather);
        scene.UpdateEffectiveWeather(0.0f);
        scene.eyeAboveGround = c.above;
        EXPECT_EQ(scene.GetShadowStrength(), c.strength) << c.sunHeight << " " << c.weather << " " << c.above;
    }
}

} // namespace

namespace {

TEST_F(SceneFrameTest, CutEarthWallsStandOnlyAtTheEdgesNearTheCamera)
{
    const float middle = 32.0f * 92.0f;
    Frame(middle, middle, middle, 1500.0f, middle - 400.0f);
    EXPECT_EQ(scene().wallVertexCount, 0) << "far from every edge";
    // At the edge z = 0, looking into the map.
    const auto frame = Frame(middle, 600.0f, middle, 400.0f, 100.0f);
    EXPECT_GT(scene().wallVertexCount, 0);
    EXPECT_EQ(scene().wallVertexCount % 6, 0);
    EXPECT_EQ(scene().wallEdgeFirst[0], 0);
    EXPECT_EQ(scene().wallEdgeEnd[0], scene().wallVertexCount) << "that edge alone";
}

// An edge of the largest map with every vertex in the mesh gives 1,008 quads: more than the
// 4,096 wall vertices one such edge used to overrun.
TEST(SceneRulesTest, AFullyDetailedEdgeOfTheLargestMapFitsTheWalls)
{
    World world;
    Scene scene;
    Ground ground;
    ground.Create(1009, 1009, nullptr);
    scene.PrepareGround(&ground);
    ASSERT_NE(scene.patchLod, nullptr);
    for (int32_t x = 0; x <= 1008; ++x)
        scene.patchLod->MarkCorner(x, 0, 0, false);
    scene.cameraCellX = 500;
    scene.cameraCellZ = 0;
    scene.BuildCutEarth(&ground);
    EXPECT_EQ(scene.wallVertexCount, 6 * 1008);
    EXPECT_LE(scene.wallVertexCount, Scene::kMaxWallVertices);
    ground.Clear();
}

} // namespace

namespace {

// A chunk is refined only when its threshold lies strictly below its error; up high every chunk
// takes the coarsest distance value.
TEST_F(SceneFrameTest, AChunkIsRefinedOnlyBelowItsError)
{
    Scene& s = scene();
    s.PrepareGround(ground);
    s.cameraCellX = 0;
    s.cameraCellZ = 0;
    s.SetLodWeights(0.0f);
    uint16_t* errors = ground->GetLodHeights(4);
    ASSERT_NE(errors, nullptr);
    for (const uint16_t error : {uint16_t(0), uint16_t(1)}) {
        errors[0] = error; // chunk (0, 0); its threshold at the camera is 0
        s.visiblePatchCount = 0;
        s.patchLod->Clear();
        s.CollectVisiblePatches(ground, 0, 0, 1, 1);
        ASSERT_EQ(s.visiblePatchCount, 1);
        if (error == 0) {
            EXPECT_EQ(s.patchLod->GetPatchStart(0, 0), 5) << "one patch of 16 cells";
            EXPECT_EQ(s.patchLod->GetVertexLevel(8, 0), 0);
        } else {
            EXPECT_EQ(s.patchLod->GetPatchStart(0, 0), 1) << "refined down to single cells near the camera";
            EXPECT_NE(s.patchLod->GetVertexLevel(8, 0), 0);
        }
    }
    s.SetLodWeights(40000.0f);
    EXPECT_FLOAT_EQ(s.lodNearWeight, 0.0f);
    EXPECT_EQ(s.lodOffset, 185);
    s.visiblePatchCount = 0;
    s.patchLod->Clear();
    s.CollectVisiblePatches(ground, 0, 0, 4, 4);
    for (int32_t i = 0; i < s.visiblePatchCount; ++i)
        EXPECT_EQ(s.visiblePatches[i].distance, 185);
}

} // namespace

TEST_F(SceneFrameTest, ShoreWavesTakeTheGroundsShorelineTexture)
{
    // A red shoreline texture in the game folder, taken by a terrain made after it.
    WritePlainTexture(gl.started.folder, "Shoreline", 0xFFFF0000u);
    gptPackSystem->RescanLooseFiles();
    DestroyObject(ground);
    ground = MakeLakeTerrain();
    ASSERT_GT(ground->GetShorelineTextureSlot(), 0);
    ASSERT_NE(ground->GetTextureSlot(ground->GetShorelineTextureSlot()), nullptr);
    // One wave in the lake, running toward the shore; it lies 250 units out from its vertex.
    const int32_t i = 12, j = 32;
    ground->GetVertexInfo(i, j)->SetWaterCode(1);
    ground->GetFlowXMap()[i + j * (kCells + 1)] = 125;
    ground->GetFlowZMap()[i + j * (kCells + 1)] = 0;
    ground->GetChunkShore(i / 16, j / 16)->Rebuild();
    ASSERT_EQ(ground->GetChunkShore(i / 16, j / 16)->GetShoreStrips().Count(), 1);
    const float x = float(i) * 92.0f + 46.0f - 250.0f, z = float(j) * 92.0f + 46.0f;
    const uint32_t wave = Pixel(Frame(x, z, x, 1200.0f, z - 300.0f), 0.5f, 0.5f);
    EXPECT_GT(scene().stripVerticesDrawn[0], 0);
    EXPECT_GT(Red(wave), Blue(wave) + 60) << ColourText(wave);
    // Without the wave the red is gone.
    ground->GetChunkShore(i / 16, j / 16)->ClearStrips();
    const uint32_t calm = Pixel(Frame(x, z, x, 1200.0f, z - 300.0f), 0.5f, 0.5f);
    EXPECT_LT(Red(calm) + 60, Red(wave)) << ColourText(calm) << " " << ColourText(wave);
}

TEST(SceneContentTest, ASceneWithoutAWorldOrBesideTheWorldsOwnIsFatal)
{
    {
        FatalErrorRecorder fatal;
        Scene orphan;
        ASSERT_EQ(FatalErrorRecorder::Messages().size(), 1u);
        EXPECT_EQ(FatalErrorRecorder::Messages()[0], GetText(158));
    }
    RecordedWorld recorded;
    Scene* own = recorded.world().GetScene();
    ASSERT_NE(own, nullptr);
    {
        FatalErrorRecorder fatal;
        Scene second;
        ASSERT_EQ(FatalErrorRecorder::Messages().size(), 1u);
        EXPECT_EQ(FatalErrorRecorder::Messages()[0], GetText(159));
        EXPECT_EQ(recorded.world().GetScene(), own) << "the World keeps its scene";
    }
    EXPECT_EQ(recorded.world().GetScene(), own) << "also after the second one is gone";
    // A scene made for a World without one becomes the World's, until it goes.
    SceneSetAside aside(recorded.world());
    {
        Scene scene;
        EXPECT_EQ(recorded.world().GetScene(), &scene);
    }
    EXPECT_EQ(recorded.world().GetScene(), nullptr);
}

TEST(SceneContentTest, EachNamedTextureTheGameFolderLacksIsFatal)
{
    RecordedWorld recorded;
    for (const char* name : kSceneTextureNames) {
        SCOPED_TRACE(name);
        const std::string file = recorded.started->folder.File(std::string("data/2D/") + name + "_A.tga");
        ASSERT_EQ(std::remove(file.c_str()), 0);
        gptPackSystem->RescanLooseFiles();
        {
            SceneSetAside aside(recorded.world());
            FatalErrorRecorder fatal;
            Scene scene;
            ASSERT_EQ(FatalErrorRecorder::Messages().size(), 1u);
            EXPECT_EQ(FatalErrorRecorder::Messages()[0], std::string("The texture '") + name + "' was not found.");
        }
        WritePlainTexture(recorded.started->folder, name, 0xFFFFFFFFu);
        gptPackSystem->RescanLooseFiles();
    }
    // With all of them a scene is made without an error.
    SceneSetAside aside(recorded.world());
    FatalErrorRecorder fatal;
    Scene scene;
    EXPECT_TRUE(FatalErrorRecorder::Messages().empty());
    EXPECT_NE(scene.lightningTexture, nullptr);
    EXPECT_NE(scene.cloudGlowTexture, nullptr);
}

// A model of `points` points and `triangles` triangles over them, in one mesh.
std::string PointsModel(int32_t points, int32_t triangles)
{
    FileMesh mesh;
    for (int32_t i = 0; i < points; ++i)
        mesh.points.push_back({float(i % 100), float(i / 100), 0.0f});
    for (int32_t t = 0; t < triangles; ++t)
        mesh.triangles.push_back(FileTriangle{{0, 1, 2}});
    FileGroup group;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

TEST(SceneContentTest, TheSkyLiesInTheStaticBufferPartAfterPartAndAPartThatDoesNotFitIsLeftOut)
{
    RecordedWorld recorded;
    Scene& made = recorded.scene();
    // The sample sky: every part written, one after the other, within the buffer.
    int32_t next = 0;
    for (int32_t part = 0; part < Scene::kSkyParts; ++part) {
        SCOPED_TRACE(part);
        EXPECT_GT(made.skyVertexCount[part], 0);
        EXPECT_EQ(made.skyFirstVertex[part], next);
        next += made.skyVertexCount[part];
    }
    EXPECT_LE(next, Scene::kSkyVertexCapacity);

    struct Case {
        const char* what;
        int32_t domeTriangles, stars;
        int32_t dome, starCount; // vertices written
    };
    const Case cases[] = {
        {"the dome fills the buffer exactly", 2000, 10, 6000, 0},
        {"too many stars for what the dome leaves", 1000, 3001, 3000, 0},
        {"stars that just fit", 1000, 2976, 3000, 2976},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dome = "Dome" + std::to_string(c.domeTriangles) + ".3dv";
        const std::string stars = "Stars" + std::to_string(c.stars) + ".3dv";
        recorded.started->folder.Write("data/3D/" + dome, PointsModel(3, c.domeTriangles));
        recorded.started->folder.Write("data/3D/" + stars, PointsModel(c.stars, 0));
        gptPackSystem->RescanLooseFiles();
        SceneSetAside aside(recorded.world());
        Scene scene;
        DestroyObject(scene.skyModels[Scene::kSkyDome]);
        DestroyObject(scene.skyModels[Scene::kSkyStars]);
        scene.skyModels[Scene::kSkyDome] = CreateObject<ModelInstance>(nullptr, dome.c_str(), nullptr);
        scene.skyModels[Scene::kSkyStars] = CreateObject<ModelInstance>(nullptr, stars.c_str(), nullptr);
        scene.renderer = &recorded.renderer();
        scene.BuildSkyBuffer();
        scene.renderer = nullptr; // the World's, which the scene must not destroy
        EXPECT_EQ(scene.skyVertexCount[Scene::kSkyDome], c.dome);
        EXPECT_EQ(scene.skyVertexCount[Scene::kSkyStars], c.starCount);
        int32_t total = 0;
        for (int32_t part = 0; part < Scene::kSkyParts; ++part) {
            EXPECT_LE(scene.skyFirstVertex[part] + scene.skyVertexCount[part], Scene::kSkyVertexCapacity) << part;
            total += scene.skyVertexCount[part];
        }
        EXPECT_LE(total, Scene::kSkyVertexCapacity);
    }
}

namespace {

// The map overlay lies over the terrain where its rectangle says, in its own colour (unlit), and
// its clear texels leave the ground as it was.
TEST_F(SceneFrameTest, TheMapOverlayTintsTheTerrainWithinItsRectangle)
{
    const float land = 44.0f * 92.0f, middle = 32.0f * 92.0f;
    const auto plain = Frame(land, middle, land, 1500.0f, middle - 400.0f);
    const uint32_t ground0 = Pixel(plain, 0.5f, 0.5f);
    struct Case {
        const char* what;
        int32_t x0, z0, x1, z1;
        uint32_t texel;
        bool tinted;
    };
    const Case cases[] = {
        {"over the point in view", 40, 28, 48, 36, 0xFFFF0000u, true},
        {"the whole map", 0, 0, kCells, kCells, 0xFFFF0000u, true},
        {"elsewhere on the map", 0, 0, 16, 16, 0xFFFF0000u, false},
        {"clear texels", 40, 28, 48, 36, 0x00FF0000u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t* pixels = ground->GetOverlayPixels(8, 8);
        ASSERT_NE(pixels, nullptr);
        std::fill(pixels, pixels + 64, c.texel);
        ground->UploadOverlay();
        ground->SetOverlayMode(0);
        ground->SetOverlayRect(c.x0, c.z0, c.x1, c.z1);
        ground->ShowOverlay();
        ASSERT_TRUE(ground->IsOverlayShown());
        const uint32_t centre = Pixel(Frame(land, middle, land, 1500.0f, middle - 400.0f), 0.5f, 0.5f);
        if (c.tinted) {
            EXPECT_GT(Red(centre), 200) << ColourText(centre);
            EXPECT_LT(Blue(centre) + int32_t((centre >> 8) & 0xFF), 60) << ColourText(centre);
        } else {
            EXPECT_TRUE(ColourNear(centre, ground0, 6)) << ColourText(centre) << " " << ColourText(ground0);
        }
    }
    ground->HideOverlay();
    const uint32_t hidden = Pixel(Frame(land, middle, land, 1500.0f, middle - 400.0f), 0.5f, 0.5f);
    EXPECT_TRUE(ColourNear(hidden, ground0, 6)) << ColourText(hidden);
}

} // namespace

namespace {

// A new terrain's colour-map tiles are stitched before it is drawn: a tile's last row is the
// first row of the tile below it.
TEST_F(SceneFrameTest, PreparingANewTerrainStitchesItsColourMapTiles)
{
    int32_t width = 0, height = 0;
    ground->GetColorMapSize(width, height);
    ASSERT_GE(height, 8);
    uint32_t* pixels = ground->LockColorMap(0, 0, 1, 1, width, height);
    ASSERT_NE(pixels, nullptr);
    for (int32_t i = 0; i < width * height; ++i)
        pixels[i] = 0xFF000000u | uint32_t(i);
    ground->UnlockColorMap(0);
    scene().PrepareGround(ground);
    pixels = ground->LockColorMap(0, 0, 1, 1, width, height);
    ASSERT_NE(pixels, nullptr);
    const int32_t seam = height / 4;
    EXPECT_EQ(pixels[(seam - 1) * width + 3], pixels[seam * width + 3]);
    EXPECT_NE(pixels[(seam - 2) * width + 3], pixels[seam * width + 3]) << "only the seam row";
    ground->UnlockColorMap(1);
}

} // namespace

namespace {

// The ground detail layers: drawn near the ground, gone 1,920 units or more above it, and not at
// all with the detail level off or the layers hidden; by the map's corner the window keeps to the
// map.
TEST_F(SceneFrameTest, GroundDetailLayersShowNearTheGroundOnly)
{
    struct Case {
        const char* what;
        float cellX, cellZ;
        float above;
        uint8_t level;
        int32_t hidden;
        bool drawn;
    };
    const Case cases[] = {
        {"600 above", 44, 32, 600, 1, 0, true},
        {"1,000 above", 44, 33, 1000, 1, 0, true},
        {"1,920 above", 44, 32, 1920, 1, 0, false},
        {"3,000 above", 44, 33, 3000, 1, 0, false},
        {"detail level 0", 44, 32, 600, 0, 0, false},
        {"hidden", 44, 33, 600, 1, 1, false},
        {"by the map's corner", 62, 62, 600, 1, 0, true},
    };
    constexpr float kLandHeight = 40.0f;
    // A terrain whose four detail layers have their textures in the game folder.
    DestroyObject(ground);
    for (int32_t layer = 1; layer <= 4; ++layer) {
        const std::string name = "data/2D/GroundTile" + std::to_string(layer) + "_A.tga";
        gl.started.folder.Write(name, TgaFile(std::vector<uint32_t>(16, 0xFF808080u), 4, 4));
        gptPackSystem->RegisterNewFile(name.c_str());
    }
    ground = MakeLakeTerrain();
    for (int32_t layer = 0; layer < 4; ++layer) {
        uint8_t* detail = ground->GetDetailMap(layer);
        ASSERT_NE(detail, nullptr);
        std::fill(detail, detail + (kCells + 1) * (kCells + 1), uint8_t(0));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gl.world().Settings().detailFlag = c.level;
        gl.world().hideGroundDetail = c.hidden;
        Frame(c.cellX * 92.0f, c.cellZ * 92.0f + 10.0f, c.cellX * 92.0f, kLandHeight + c.above, c.cellZ * 92.0f);
        EXPECT_EQ(scene().groundDetailVertices > 0, c.drawn) << scene().groundDetailVertices;
        EXPECT_EQ(scene().groundDetailVertices % 6, 0) << "whole quads";
        EXPECT_LE(scene().groundDetailVertices, 4 * 32 * 32 * 6);
    }
    gl.world().hideGroundDetail = 0;
}

} // namespace
