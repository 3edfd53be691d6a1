/*
 * Checks the terrain in memory: its arrays and their resizing, height queries, water records,
 * per-chunk lists, ground quads, tree models and label sizes. GroundTest gives its tests a flat
 * map registered with a World, and they change heights, records or lists directly before asking
 * the terrain about them. World units, cells and chunks are related by 92 units to a cell and 16
 * cells to a chunk. The chunk lists take over what is put into them, since FreeArrays destroys
 * their contents, so tests that list borrowed pointers take them out again.
 */
#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Memory.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Scene/TrackSectionBase.h"
#include "Engine/Shell/SoundEmitter.h"
#include "Engine/Shell/World.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 33 × 33 map (2 × 2 chunks) on a World, flat at height 0.
class GroundTest : public ::testing::Test {
protected:
    void SetUp() override { ground.Create(33, 33, nullptr); }

    // Writes go straight into level 0 of the height field. There are 34 vertices per row for 33
    // cells, so i and j run from 0 to 33.
    float& Height(int32_t i, int32_t j) { return ground.GetHeightField()[0][i + j * ground.GetRowStride()]; }

    // The World has to exist before the terrain is created and has to outlive it, which the order
    // of these members ensures.
    World world;
    Ground ground;
};

TEST_F(GroundTest, CreateMakesTheArraysAndRegistersWithTheWorld)
{
    EXPECT_EQ(world.GetGround(), &ground);
    EXPECT_EQ(ground.IsCreated(), 1);
    EXPECT_EQ(ground.GetSizeX(), 33);
    EXPECT_EQ(ground.GetRowStride(), 34);
    ASSERT_NE(ground.GetHeightField()[0], nullptr);
    for (int32_t level = 1; level < Ground::kLevels; ++level)
        EXPECT_NE(ground.GetHeightField()[level], nullptr) << level;
    const int32_t last = 34 * 34 - 1;
    // A new map is filled up to its last vertex with ground type 2 and vertex flag 1. The last
    // entry is checked because a count of cells instead of vertices would miss it.
    EXPECT_EQ(ground.GetGroundTypeMap()[last], 2);
    EXPECT_EQ(ground.GetVertexFlagMap()[last], 1);
    EXPECT_EQ(ground.GetVertexRecords()[last].bytes[2], 0);
    EXPECT_EQ(Height(33, 33), 0.0f);
    ASSERT_NE(ground.GetDetailMap(2), nullptr);
    EXPECT_EQ(ground.GetDetailMap(0x102), ground.GetDetailMap(2)); // the low byte of the layer counts
    EXPECT_EQ(ground.GetDetailMap(4), nullptr);
    EXPECT_EQ(ground.GetChunkColumns(), 2);
    EXPECT_EQ(ground.GetChunkRows(), 2);
    EXPECT_NE(ground.GetChunkShore(1, 1), nullptr);
    EXPECT_EQ(ground.GetChunkTrees(1, 1), nullptr);
    EXPECT_FLOAT_EQ(ground.GetCellCoordTable()[65], 65 * 92.0f);
    EXPECT_FLOAT_EQ(ground.GetTexCoordTableU()[8], 1.0f); // 32 / 4 quarters of 8 cells
    EXPECT_FLOAT_EQ(ground.GetTexCoordTableU()[2], 0.25f);
}

TEST(GroundLifecycleTest, CreationAdvancesTheLoadingStepsAndPumps)
{
    // A lambda can convert to a plain function pointer if it captures nothing, so the counter has
    // to be static. It is reset because a static keeps its value when the test is repeated.
    static int pumps = 0;
    pumps = 0;
    gpfnLoadingPump = [] { ++pumps; };
    World world;
    Ground ground;
    // The counter is global and other tests advance it too, so the difference is what counts: 2 +
    // 1 + 16 + 10 = 29 steps.
    int32_t steps = giLoadProgressCounter;
    ground.Create(33, 33, nullptr);
    // Unhooked at once, so that terrains created by later tests do not call into this one.
    gpfnLoadingPump = nullptr;
    // Two for the creation, one for the colour map and one for each of its 16 tiles, and one for
    // every third slot index of the 32 ocean frames (slots 22 .. 53).
    EXPECT_EQ(giLoadProgressCounter, steps + 2 + 1 + 16 + 10);
    EXPECT_GT(pumps, 10);
}

TEST(GroundLifecycleTest, DestroyingTheTerrainUnregistersIt)
{
    World world;
    auto* ground = CreateObject<Ground>();
    ground->Create(33, 33, nullptr);
    EXPECT_EQ(world.GetGround(), ground);
    // The terrain goes first here while the World lives on. The World must not be left with a
    // pointer to it.
    DestroyObject(ground);
    EXPECT_EQ(world.GetGround(), nullptr);
}

TEST(GroundLifecycleTest, AnEmptySizeMakesNoArraysButStillSetsUpTheTextures)
{
    World world;
    Ground ground;
    ground.Create(0, 0, nullptr);
    EXPECT_EQ(ground.IsCreated(), 1);
    EXPECT_EQ(ground.GetHeightField()[0], nullptr);
    EXPECT_EQ(ground.GetGroundTypeMap(), nullptr);
    EXPECT_GT(ground.GetTextureSlotCount(), 0);
    // Queries on a terrain without arrays answer 0 instead of reading a null height field.
    EXPECT_EQ(ground.GetHeightAt(100, 100), 0.0f);
    // The chunk query returns an empty list rather than null, so callers can walk the result
    // without a check.
    EXPECT_EQ(ground.GetChunkObjects(0, 0)->Count(), 0);
}

TEST(GroundLifecycleTest, CreatingWithoutTheEngineEndsTheProgram)
{
    // The statement runs in a child process, so its exit does not end the test run. No World is
    // made inside it, which is the condition being tested.
    EXPECT_EXIT(
        {
            Ground ground;
            ground.Create(33, 33, nullptr);
        },
        ::testing::ExitedWithCode(1), "");
}

// Heights of a linear field 2i + 5j with one bent cell (2, 3), so the two triangles differ there.
class HeightQueryTest : public GroundTest {
protected:
    void SetUp() override
    {
        GroundTest::SetUp();
        for (int32_t j = 0; j <= 33; ++j)
            for (int32_t i = 0; i <= 33; ++i)
                Height(i, j) = float(2 * i + 5 * j);
        // The four corners are 0, 10, 20 and 100. A flat cell would need 30 in the last one, so
        // the two halves have different slopes.
        Height(2, 3) = 0;
        Height(3, 3) = 10;
        Height(2, 4) = 20;
        Height(3, 4) = 100;
    }
};

struct HeightCase {
    const char* what;
    float x, z;
    float expected;
};

TEST_F(HeightQueryTest, AnswersByTheTriangleOfTheCellAndClampsOntoTheGrid)
{
    const float cell = 92.0f;
    // At 60 along x and 30 along z the first triangle gives (10 × 60 + 90 × 30) / 92 = 3300 / 92.
    // With the offsets swapped the second gives (20 × 60 + 80 × 30) / 92 = 3600 / 92. On the
    // diagonal both come to 50. Far outside, the point is moved to column or row 0 or 31, so x
    // beyond the map yields 2 × 31 = 62.
    const HeightCase cases[] = {
        {"corner of the bent cell", 2 * cell, 3 * cell, 0.0f},
        {"above the diagonal: first triangle", 2 * cell + 60, 3 * cell + 30, 3300.0f / 92.0f},
        {"below the diagonal: second triangle", 2 * cell + 30, 3 * cell + 60, 3600.0f / 92.0f},
        {"on the diagonal: both agree", 2 * cell + 46, 3 * cell + 46, 50.0f},
        {"linear cell", 10 * cell + 23, 20 * cell + 46, 20.5f + 102.5f},
        {"x -10 is not clamped: the plane goes on", -10, 46, 2.5f - 20.0f / 92.0f},
        {"x -200 is clamped to 0", -200, 46, 2.5f},
        {"z -500 is clamped to 0", 5 * cell, -500, 10.0f},
        {"inside the last valid cell", 31 * cell + 46, 0, 63.0f},
        {"x at the last column lies on x = 31 cells", 32 * cell, 0, 62.0f},
        {"x far beyond lies on x = 31 cells", 1e6f, 4 * cell, 62.0f + 20.0f},
        {"z beyond lies on z = 31 cells", 0, 40 * cell, 155.0f},
        {"both beyond", 5000, 5000, 62.0f + 155.0f},
        {"huge negative", -1e30f, -1e30f, 0.0f},
        {"not a number", NAN, NAN, 0.0f},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(ground.GetHeightAt(c.x, c.z), c.expected, 1e-3f);
    }
}

TEST_F(HeightQueryTest, AReaderKeptFromPointToPointGivesTheSameHeights)
{
    // A walk that crosses cells, both triangles and the grid's edges, read through one reader.
    Ground::HeightReader reader;
    for (int32_t n = 0; n < 4000; ++n) {
        // x runs from -150 to about 3169, past the last vertex column at 3036. z swings by 37
        // around 276, the border between cell rows 2 and 3, so the reader must notice changes of
        // cell in both directions.
        const float x = -150.0f + 0.83f * float(n), z = 3 * 92.0f + 37.0f * std::sin(0.01f * float(n));
        SCOPED_TRACE(n);
        const float kept = ground.GetHeightAt(x, z, reader);
        // Exact equality is intended: a caller may switch between the two forms without the result
        // moving by a rounding step.
        EXPECT_EQ(kept, ground.GetHeightAt(x, z)); // to the bit
    }
}

TEST(GroundPlaneTest, PlaneThroughThreePointsPutsTheHeightInB)
{
    const float p0[3] = {0, 1, 0}, p1[3] = {1, 3, 0}, p2[3] = {0, 4, 1};
    float a, b, c, d;
    Ground::PlaneThroughPoints(p0, p1, p2, a, b, c, d);
    // (1, 2, 0) × (0, 3, 1) = (2, -1, 3).
    EXPECT_FLOAT_EQ(a, 2);
    // With b = -1 the plane reads 2x - y + 3z + 1 = 0, so the height is 2x + 3z + 1.
    EXPECT_FLOAT_EQ(b, -1);
    EXPECT_FLOAT_EQ(c, 3);
    EXPECT_FLOAT_EQ(d, 1);
    // At (2, 2) this gives 1 + 4 + 6 = 11.
    EXPECT_FLOAT_EQ(Ground::PlaneHeightAt(p0, p1, p2, 2, 2), 1 + 2 * 2 + 3 * 2);
}

TEST_F(GroundTest, ResizingToTheSameSizeKeepsEverything)
{
    Height(5, 5) = 42;
    float* heights = ground.GetHeightField()[0];
    ground.Resize(33, 33);
    // The same pointer shows that the arrays were kept, not freed and filled again with equal
    // values.
    EXPECT_EQ(ground.GetHeightField()[0], heights);
    EXPECT_EQ(Height(5, 5), 42);
}

TEST_F(GroundTest, ResizingToAnotherSizeRemakesTheArraysAndDestroysListedObjects)
{
    // Placing the object enters it into the list of chunk (0, 0). Resize destroys it with that
    // list, so the test must not destroy it again.
    auto* object = CreateObject<ModelInstance>(&ground, nullptr, nullptr);
    object->SetPosition(100, 0, 100);
    ASSERT_EQ(ground.GetChunkObjects(0, 0)->Count(), 1);
    ground.Resize(65, 49);
    EXPECT_EQ(ground.GetSizeX(), 65);
    EXPECT_EQ(ground.GetRowStride(), 66);
    EXPECT_EQ(ground.GetGroundTypeMap()[66 * 50 - 1], 2);
    EXPECT_NE(ground.GetHeightField()[4], nullptr);
    // The chunk tables are gone until the owner builds again.
    EXPECT_EQ(ground.GetChunkObjects(0, 0)->Count(), 0);
    // Between Resize and Build there is no list to add to, so adding is refused and no node is
    // returned.
    EXPECT_EQ(ground.AddChunkObject(nullptr, 0, 0), nullptr);
    ground.Build(1);
    // 65 × 49 cells give (65 - 1) / 16 = 4 columns and (49 - 1) / 16 = 3 rows.
    EXPECT_EQ(ground.GetChunkColumns(), 4);
    EXPECT_EQ(ground.GetChunkRows(), 3);
    EXPECT_NE(ground.GetChunkShore(3, 2), nullptr);
    EXPECT_EQ(ground.GetChunkShore(4, 0), nullptr);
}

TEST_F(GroundTest, WaterPredicatesFollowTheWaterCode)
{
    struct Case {
        uint8_t code;
        bool water, plain, river, level;
    };
    // Codes 1 and 4 count as plain water, 3 and 5 as level water, and 2, 4 and 5 as river. Code 2
    // is the odd one: a river that is not water.
    const Case cases[] = {
        {0, false, false, false, false}, {1, true, true, false, false},  {2, false, false, true, false},
        {3, true, false, false, true},   {4, true, true, true, false},   {5, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        GroundVertexInfo* record = ground.GetVertexInfo(7, 9);
        ASSERT_NE(record, nullptr);
        record->bytes[0] = uint8_t(0xF8 | c.code); // the other bits of byte 0 do not count
        EXPECT_EQ(ground.IsWaterVertex(7, 9), c.water);
        EXPECT_EQ(ground.IsPlainWaterVertex(7, 9), c.plain);
        EXPECT_EQ(ground.IsRiverVertex(7, 9), c.river);
        EXPECT_EQ(ground.IsLevelWaterVertex(7, 9), c.level);
    }
    // Vertices run from 0 to 33, so 34 is the first column outside. Outside the grid there is no
    // record, and the predicates answer false.
    EXPECT_EQ(ground.GetVertexInfo(34, 0), nullptr);
    EXPECT_FALSE(ground.IsWaterVertex(-1, 0));
}

TEST(GroundVertexInfoTest, FieldsSitAtTheirBits)
{
    GroundVertexInfo info = {{0, 0, 0}};
    // The low bit of 5 lands in bit 6 of byte 0, giving 0x40, and its high bit becomes bit 0 of
    // byte 1.
    info.SetSpeedClass(5); // bits 6-8: binary 101 straddles bytes 0 and 1
    EXPECT_EQ(info.bytes[0], 0x40);
    EXPECT_EQ(info.bytes[1], 0x01);
    info.SetWetBit(1);
    EXPECT_EQ(info.bytes[1], 0x03);
    info.SetFlowDirection(7);
    info.SetWaterCode(4);
    // The direction fills bits 3-5 (0x38) and the water code bits 0-2. Setting them must leave the
    // bits set earlier alone.
    EXPECT_EQ(info.bytes[0], 0x40 | 0x38 | 0x04);
    EXPECT_EQ(info.GetSpeedClass(), 5);
    EXPECT_EQ(info.GetFlowDirection(), 7);
    EXPECT_EQ(info.GetWetBit(), 1);
    // The low four bits are the auxiliary code 0xA. The 0x30 above them holds the calm and steep
    // bits.
    info.bytes[2] = 0x3A;
    EXPECT_EQ(info.GetAuxCode(), 0x0A);
    EXPECT_EQ(info.GetCalmBit(), 1);
    EXPECT_EQ(info.GetSteepBit(), 1);
}

TEST_F(GroundTest, WaterChunkFlagsAreIndexedColumnMajor)
{
    // Vertex (20, 3): chunk column 1, row 0; its flag is at 0 + 1 × 64.
    ground.GetGroundTypeMap()[20 + 3 * 34] = 0;
    // A leftover flag in a chunk without water, to show that the scan starts from zero.
    ground.GetChunkFlags()[5] = 0x81;
    ground.ScanWaterChunks();
    EXPECT_EQ(ground.GetChunkFlags()[64], 0x80);
    EXPECT_EQ(ground.GetChunkFlags()[1], 0);
    EXPECT_EQ(ground.GetChunkFlags()[5], 0); // every flag is cleared first
    // The column is multiplied by 64 whatever the map's size: (20 >> 4) × 64 + (3 >> 4) = 64.
    // Index 1 would be row 1 of column 0.
    EXPECT_EQ(Ground::ChunkFlagIndex(20, 3), 64);
}

TEST_F(GroundTest, ChunkListsRefuseChunksOutsideTheGrid)
{
    ModelInstance object;
    PtrList::Node* node = ground.AddChunkObject(&object, 1, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(ground.GetChunkObjects(1, 1)->First(), &object);
    // The object lives on the stack. It has to leave the list before the terrain frees its arrays,
    // because that destroys whatever is still listed.
    ground.RemoveChunkObject(node, 1, 1);
    EXPECT_TRUE(ground.GetChunkObjects(1, 1)->IsEmpty());

    const int32_t outside[][2] = {{2, 0}, {0, 2}, {-1, 0}, {0, -1}};
    for (const auto& c : outside) {
        EXPECT_EQ(ground.AddChunkObject(&object, c[0], c[1]), nullptr);
        EXPECT_EQ(ground.AddChunkTrack(nullptr, c[0], c[1]), nullptr);
        EXPECT_EQ(ground.AddChunkSound(nullptr, c[0], c[1]), nullptr);
        // Reading outside the grid gives an empty list, although adding there gives null.
        EXPECT_TRUE(ground.GetChunkObjects(c[0], c[1])->IsEmpty());
        EXPECT_EQ(ground.GetChunkShore(c[0], c[1]), nullptr);
    }
}

TEST_F(GroundTest, EachKindOfItemComesAndGoesInItsOwnChunkTable)
{
    // Adds through one kind's operation must show in that kind's lists only, and its remove must
    // take the node out of that list.
    struct Kind {
        // The functions are plain pointers to lambdas without captures, which lets one loop run
        // the same checks for all three kinds.
        const char* what;
        PtrList::Node* (*add)(Ground&, void*, int32_t, int32_t);
        void (*remove)(Ground&, PtrList::Node*, int32_t, int32_t);
    };
    const Kind kinds[] = {
        {"objects", [](Ground& g, void* item, int32_t cx, int32_t cy) {
             return g.AddChunkObject(static_cast<ModelInstance*>(item), cx, cy);
         },
         [](Ground& g, PtrList::Node* node, int32_t cx, int32_t cy) { g.RemoveChunkObject(node, cx, cy); }},
        {"tracks", [](Ground& g, void* item, int32_t cx, int32_t cy) {
             return g.AddChunkTrack(static_cast<TrackSectionBase*>(item), cx, cy);
         },
         [](Ground& g, PtrList::Node* node, int32_t cx, int32_t cy) { g.RemoveChunkTrack(node, cx, cy); }},
        {"sounds", [](Ground& g, void* item, int32_t cx, int32_t cy) {
             return g.AddChunkSound(static_cast<WorldSound*>(static_cast<SoundEmitter*>(item)), cx, cy);
         },
         [](Ground& g, PtrList::Node* node, int32_t cx, int32_t cy) { g.RemoveChunkSound(node, cx, cy); }},
    };
    int marker = 0; // never dereferenced: the lists only hold the pointer
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        PtrList::Node* node = kind.add(ground, &marker, 1, 0);
        ASSERT_NE(node, nullptr);
        // The order matches the kinds table: 0 objects, 1 tracks, 2 sounds. Quads come last and
        // have no entry there, so their count must stay 0.
        const int32_t counts[] = {ground.GetChunkObjects(1, 0)->Count(), ground.GetChunkTracks(1, 0)->Count(),
                                  ground.GetChunkSounds(1, 0)->Count(), ground.GetChunkQuads(1, 0)->Count()};
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(counts[i], &kind - kinds == i ? 1 : 0) << i;
        // The marker is no real object, so it may not stay listed when the terrain is destroyed.
        kind.remove(ground, node, 1, 0);
        EXPECT_TRUE(ground.GetChunkObjects(1, 0)->IsEmpty());
        EXPECT_TRUE(ground.GetChunkTracks(1, 0)->IsEmpty());
        EXPECT_TRUE(ground.GetChunkSounds(1, 0)->IsEmpty());
    }
}

TEST_F(GroundTest, QuadsCentredOutsideTheChunkGridAreDropped)
{
    // Centres beyond the grid, beyond the int32 range and not a number: no list takes them.
    const float places[] = {2 * 1472 + 10, -200, 1e30f, -1e30f, NAN};
    for (float at : places) {
        SCOPED_TRACE(at);
        // The bad coordinate is tried along x with a lifted quad and along z with a flat one.
        ground.AddGroundQuad(at, 0, 100, at, 0, 100, at, 0, 100, at, 0, 100, 5);
        ground.AddGroundQuad(100, 0, at, 100, 0, at, 100, 0, at, 100, 0, at, 0);
    }
    for (int32_t cx = 0; cx < 2; ++cx)
        for (int32_t cy = 0; cy < 2; ++cy)
            EXPECT_TRUE(ground.GetChunkQuads(cx, cy)->IsEmpty()) << cx << " " << cy;
}

TEST_F(GroundTest, LiftedQuadsFollowTheGroundAndFlatOnesKeepTheirHeights)
{
    for (int32_t j = 0; j <= 33; ++j)
        for (int32_t i = 0; i <= 33; ++i)
            Height(i, j) = 50;
    // Centre (1500, 100): chunk ((6000 >> 2) / 92 >> 4, ...) = (1, 0).
    ground.AddGroundQuad(1450, 1, 50, 1550, 2, 50, 1550, 3, 150, 1450, 4, 150, 10);
    // The last argument is the lift above the ground. At 0 the quad is not draped and keeps the
    // corner heights 1 to 4 it was given.
    ground.AddGroundQuad(100, 1, 100, 200, 2, 100, 200, 3, 200, 100, 4, 200, 0);
    PtrList* lifted = ground.GetChunkQuads(1, 0);
    PtrList* flat = ground.GetChunkQuads(0, 0);
    ASSERT_EQ(lifted->Count(), 1);
    ASSERT_EQ(flat->Count(), 1);
    auto* quad = static_cast<GroundQuad*>(lifted->First());
    // Ground at 50 plus a lift of 10 gives 60. The corner heights passed in are ignored for a
    // lifted quad.
    for (const float* corner : quad->corners)
        EXPECT_FLOAT_EQ(corner[1], 60);

    for (int32_t j = 0; j <= 33; ++j)
        for (int32_t i = 0; i <= 33; ++i)
            Height(i, j) = 80;
    // Changing heights does not move quads by itself. This call drapes them again over the given
    // cells: 80 + 10 = 90.
    ground.RedrapeGroundQuads(0, 0, 32, 32);
    for (const float* corner : quad->corners)
        EXPECT_FLOAT_EQ(corner[1], 90);
    auto* kept = static_cast<GroundQuad*>(flat->First());
    EXPECT_FLOAT_EQ(kept->corners[0][1], 1);
    EXPECT_FLOAT_EQ(kept->corners[3][1], 4);

    ground.FreeGroundQuads();
    EXPECT_TRUE(lifted->IsEmpty());
    EXPECT_TRUE(flat->IsEmpty());
}

// Items of the chunk lists that count their destruction.
int gDestroyed = 0;

// The destructor is virtual, so the count also rises when the terrain destroys the object through
// a base pointer.
struct CountedObject : ModelInstance {
    explicit CountedObject(Ground* ground) : ModelInstance(ground, nullptr, nullptr) {}
    ~CountedObject() override { ++gDestroyed; }
};

struct CountedSection : TrackSectionBase {
    ~CountedSection() override { ++gDestroyed; }
};

struct CountedEmitter : SoundEmitter {
    CountedEmitter() : SoundEmitter("", nullptr, 0, 0, 0, 0, 1, 0) {}
    ~CountedEmitter() override { ++gDestroyed; }
};

TEST(GroundFreeArraysTest, DestroysWhateverTheChunkListsStillHold)
{
    // The counter is shared by the whole program, so it starts from zero here.
    gDestroyed = 0;
    World world;
    Ground ground;
    ground.Create(33, 33, nullptr);
    CountedObject* objects[3];
    // The x positions are 100, 1600 and 3100, which fall in chunk columns 0, 1 and 2. Column 2
    // does not exist on this map, so the third object is in the label list alone.
    for (int i = 0; i < 3; ++i) {
        objects[i] = CreateObject<CountedObject>(&ground);
        objects[i]->SetPosition(float(100 + 1500 * i), 0, 1600);
        objects[i]->AddToLabelList();
    }
    ground.AddChunkTrack(CreateObject<CountedSection>(), 0, 1);
    ground.AddChunkSound(CreateObject<CountedEmitter>(), 1, 1);
    // A quad has no counted destructor. It is there so that FreeArrays meets all four kinds of
    // list filled.
    ground.AddGroundQuad(0, 0, 0, 10, 0, 0, 10, 0, 10, 0, 0, 10, 0);
    EXPECT_EQ(ground.GetChunkObjects(0, 1)->Count(), 1);
    EXPECT_EQ(ground.GetChunkObjects(1, 1)->Count(), 1);
    EXPECT_EQ(ground.GetLabelList()->Count(), 3);
    ground.FreeArrays();
    // Two objects, the section and the emitter; each object left the label list on its way.
    EXPECT_EQ(gDestroyed, 4);
    // The one label left is that of the third object. FreeArrays empties the chunk lists and does
    // not go through the label list.
    EXPECT_EQ(ground.GetLabelList()->Count(), 1);
    EXPECT_EQ(ground.GetHeightField()[0], nullptr);
    ground.FreeArrays(); // nothing left to free
    EXPECT_EQ(gDestroyed, 4);
    // The third object stood outside the chunk grid, in no chunk list: it is its owner's.
    DestroyObject(objects[2]);
    EXPECT_EQ(gDestroyed, 5);
    EXPECT_TRUE(ground.GetLabelList()->IsEmpty());
}

TEST_F(GroundTest, BaseTreeInstancePlacesTreesAlongTheCellDiagonal)
{
    auto* models = CreateObject<ModelInstance>();
    // AddTreeModel returns the new number of entries. Just entry 6 gets a real model, so a wrong
    // index in the lookup below would yield null.
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(ground.AddTreeModel(i == 6 ? models : nullptr, 'A', 1.0f), i + 1);
    float x = 0, z = 0;
    ModelInstance* model = nullptr;
    uint8_t flag = 9;
    // Instance 1 stands 13 units from the cell's corner in both x and z, and its model is entry 1
    // + 5 = 6. The flag starts at 9 to show that the call writes it.
    EXPECT_EQ(ground.GetTreeInstance(3, 4, 1, 0, &x, &z, &model, &flag), 1);
    EXPECT_EQ(x, 3 * 92 + 13);
    EXPECT_EQ(z, 4 * 92 + 13);
    EXPECT_EQ(model, models); // entry n + 5
    EXPECT_EQ(flag, 0);
    for (int i = 7; i < Ground::kMaxTreeModels; ++i)
        ground.AddTreeModel(nullptr, 0, 0);
    // A full table refuses the entry with -1 and its count stays as it was.
    EXPECT_EQ(ground.AddTreeModel(nullptr, 0, 0), -1);
    EXPECT_EQ(ground.GetTreeModelCount(), Ground::kMaxTreeModels);
}

TEST_F(GroundTest, LabelScaleShrinksWithTheDistanceFromTheEye)
{
    OrbitCamera camera;
    world.SetCurrentCamera(&camera);
    struct Case {
        float eyeX, eyeY, eyeZ;
        int32_t x, z;
        float distance;
    };
    // The distance is taken in space: with the eye at height 0, offsets of 300 and 400 give 500.
    // The lower bound of 1 keeps the division by the distance from growing without limit.
    const Case cases[] = {
        {0, 300, 0, 0, 0, 300},
        {0, 0, 0, 300, 400, 500},
        {1000, 0.5f, 1000, 1000, 1000, 1}, // straight above at 0.5 counts as 1
    };
    for (const Case& c : cases) {
        camera.SetEye(c.eyeX, c.eyeY, c.eyeZ);
        float scale = 0;
        ground.GetLabelScale(c.x, c.z, scale);
        // At a distance of 300 the ratio is 1 and the scale (1 + 1) × 0.375 = 0.75. The linear
        // term lets near labels grow faster than the root alone would.
        float ratio = 300.0f / c.distance;
        EXPECT_NEAR(scale, (ratio + std::sqrt(ratio)) * 0.375f, 1e-4f);
    }
    // The camera is a local and dies before the World, so the World must not keep pointing at it.
    world.SetCurrentCamera(nullptr);
}

TEST_F(GroundTest, LabelFontClampsTheScaleAndFallsBackToTheSmallFont)
{
    OrbitCamera camera;
    world.SetCurrentCamera(&camera);
    struct Case {
        const char* what;
        float eyeY, fixed;
        float text, icon;
        bool small;
    };
    // Without a fixed value the scale is sqrt(300 / distance), held between 0.25 and 1.25. At
    // 833.33 this is sqrt(0.36) = 0.6. A positive fixed value replaces the scale, and a negative
    // one multiplies it by its magnitude. When the small font takes over, its text scale is 1.0
    // and the icon gets a scale of its own.
    const Case cases[] = {
        {"fixed 2.0 is held to 1.25", 300, 2.0f, 1.25f, 1.25f, false},
        {"fixed -0.5 at 300 halves the scale 1", 300, -0.5f, 0.5f, 0.5f, false},
        {"far away: 0.17 held to 0.25, small font", 10000, 0, 1.0f, 0.36666667f, true},
        {"close: sqrt(300 / 30)", 30, 0, 1.25f, 1.25f, false},
        {"0.6 at 833.33", 833.33333f, 0, 0.6f, 0.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The label stands at (0, 0) on flat ground directly below the eye, so the eye's height is
        // the distance.
        camera.SetEye(0, c.eyeY, 0);
        float text = 0, icon = 0;
        Font* font = reinterpret_cast<Font*>(&camera); // overwritten by the call
        ground.GetLabelFont(0, 0, c.fixed, text, font, icon);
        EXPECT_NEAR(text, c.text, 1e-4f);
        EXPECT_NEAR(icon, c.icon, 1e-6f);
        // Font 1 is the small one and font 0 the normal one.
        EXPECT_EQ(font, world.GetFont(c.small ? 1 : 0));
    }
    world.SetCurrentCamera(nullptr);
}

} // namespace
