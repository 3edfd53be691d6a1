/*
 * Checks the model reader on byte strings built in memory, without a pack system or files. A test
 * describes groups in the writer's types, turns them into bytes, reads them into a Model and
 * compares the result with values worked out by hand. Meshes and point sets are treated
 * differently: only meshes lose the group origin and enter the global mesh list. That list is
 * shared by all models, so the tests that look at it depend on earlier models having been
 * released.
 */
#include "Engine/Scene/Model.h"

#include "Writers/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// In-memory (x, height, depth) written in file order (x, depth, height).
FilePoint At(float x, float height, float depth)
{
    return {x, depth, height};
}

FileTriangle Triangle(uint32_t a, uint32_t b, uint32_t c)
{
    FileTriangle t;
    t.corners[0] = a;
    t.corners[1] = b;
    t.corners[2] = c;
    return t;
}

bool Read(Model& model, const std::string& bytes)
{
    return model.ReadFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
}

// Overwrites four bytes in place, in the machine's byte order, without changing the length. The
// caller must keep offset + 4 within the string.
void PutU32At(std::string& bytes, size_t offset, uint32_t value)
{
    std::memcpy(&bytes[offset], &value, 4);
}

void ExpectPoint(const ModelPoint& p, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
    EXPECT_FLOAT_EQ(p.z, z);
}

// The list exists only while meshes are loaded, so a null pointer counts as zero.
int32_t MeshListCount()
{
    return gptMeshList ? gptMeshList->Count() : 0;
}

TEST(ModelFileTest, ExchangesHeightAndDepthAndSubtractsTheGroupOrigin)
{
    FileGroup group;
    group.origin = At(10, 30, 20);
    // Less the origin (10, 30, 20), the points become (1, 2, 3) and (-1, -5, 0). Their squared
    // distances from the origin are 14 and 26, so the second sets the radius although the first is
    // the higher one.
    group.meshes.push_back({{At(11, 32, 23), At(9, 25, 20)}, {Triangle(0, 1, 1)}});
    Model model;
    ASSERT_TRUE(Read(model, WriteModelFile(3, {group})));
    ASSERT_EQ(model.groupCount, 1);
    const ModelGroup& g = model.groups[0];
    EXPECT_FLOAT_EQ(g.originX, 10);
    EXPECT_FLOAT_EQ(g.originY, 30);
    EXPECT_FLOAT_EQ(g.originZ, 20);
    ASSERT_NE(g.meshes, nullptr);
    EXPECT_EQ(g.pointSets, nullptr);
    ASSERT_EQ(g.elementCount, 1);
    const ModelMesh& mesh = g.meshes[0];
    ASSERT_EQ(mesh.pointCount, 2);
    ExpectPoint(mesh.points[0], 1, 2, 3);
    ExpectPoint(mesh.points[1], -1, -5, 0);
    EXPECT_FLOAT_EQ(mesh.maxHeight, 2);
    EXPECT_FLOAT_EQ(mesh.radius, std::sqrt(26.0f));
    // -1 marks a cache key as not set; a freshly read mesh starts with all its keys in this state.
    EXPECT_EQ(mesh.facingKey, -1);
    EXPECT_EQ(mesh.rendererKeys[0], -1);
    EXPECT_EQ(mesh.rendererKeys[1], -1);
    EXPECT_EQ(mesh.derivedCopy, nullptr);
    EXPECT_EQ(mesh.triangles[0].corners[1], 1u);
}

TEST(ModelFileTest, VersionTwoGroupsHaveNoOriginAndTheElementFollowsTheHeader)
{
    FileGroup group;
    group.origin = At(100, 100, 100); // not written before version 3
    group.meshes.push_back({{At(1, 2, 3)}, {}});
    std::string bytes = WriteModelFile(2, {group});
    // File header 8, group header 8, mesh header 12 and one point of 12 bytes make 40. Version 3
    // would put 12 bytes of origin after the group header.
    EXPECT_EQ(bytes.size(), 8u + 8u + 12u + 12u);
    Model model;
    ASSERT_TRUE(Read(model, bytes));
    EXPECT_EQ(model.groups[0].originX, 0.0f);
    ASSERT_EQ(model.groups[0].elementCount, 1);
    ExpectPoint(model.groups[0].meshes[0].points[0], 1, 2, 3);
}

// The size metric adds both terms that pair corners 1 and 2 in every component, so it is not the
// triangle's area; a degenerate triangle still counts. Bounds always hold the origin.
struct SizeCase {
    const char* what;
    std::vector<FilePoint> points;
    std::vector<FileTriangle> triangles;
    float expected;
};

TEST(ModelFileTest, SizeMetricIsTheFormulaPlusTheDiagonalSquaredTimesTen)
{
    // The expected values come to 165, 205, 840 and 0. The last case is 0 although its box from
    // the origin to (4, 5, 6) has a diagonal² of 77: without triangles there is nothing to
    // average, and the box is not counted either.
    const SizeCase cases[] = {
        // Flat triangle: c = (0, 0, 7) where the cross product would be (0, 0, 5); diagonal² 4 + 9.
        {"flat", {At(0, 0, 0), At(2, 1, 0), At(1, 3, 0)}, {Triangle(0, 1, 2)}, (3.5f + 13.0f) * 10.0f},
        // Two triangles average their halves (3.5 each); the box reaches (2, 3, 2).
        {"two triangles",
         {At(0, 0, 0), At(2, 1, 0), At(1, 3, 0), At(0, 1, 2), At(0, 3, 1)},
         {Triangle(0, 1, 2), Triangle(0, 3, 4)},
         (3.5f + 17.0f) * 10.0f},
        // All corners at (1, 2, 3): c = (12, 6, 4), half its length 7; the box from the origin to
        // (4, 5, 6) gives diagonal² 77, not 27.
        {"degenerate, positive points", {At(1, 2, 3), At(4, 5, 6)}, {Triangle(0, 0, 0)}, (7.0f + 77.0f) * 10.0f},
        {"no triangles", {At(4, 5, 6)}, {}, 0.0f},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        FileGroup group;
        group.meshes.push_back({c.points, c.triangles});
        Model model;
        ASSERT_TRUE(Read(model, WriteModelFile(3, {group})));
        EXPECT_NEAR(model.groups[0].meshes[0].sizeMetric, c.expected, 1e-3f);
    }
}

TEST(ModelFileTest, NormalsAreExchangedAndNormalisedExceptTinyOnes)
{
    // All corners use the one point; the triangle only has to carry three different normals, one
    // per corner.
    FileTriangle t = Triangle(0, 0, 0);
    t.normals[0] = At(0, 4, 3);      // length 5
    // Dividing by a length of zero would give NaN, so a zero normal has to pass through undivided.
    t.normals[1] = {0, 0, 0};        // stays zero
    t.normals[2] = At(0.0005f, 0, 0); // below 0.001: unchanged
    t.uv[1][0] = 0.25f;
    t.extra[3] = 0xAB;
    FileGroup group;
    group.meshes.push_back({{At(0, 0, 0)}, {t}});
    Model model;
    ASSERT_TRUE(Read(model, WriteModelFile(3, {group})));
    const ModelTriangle& read = model.groups[0].meshes[0].triangles[0];
    EXPECT_FLOAT_EQ(read.normals[0][0], 0.0f);
    EXPECT_FLOAT_EQ(read.normals[0][1], 0.8f);
    EXPECT_FLOAT_EQ(read.normals[0][2], 0.6f);
    EXPECT_EQ(read.normals[1][0], 0.0f);
    EXPECT_EQ(read.normals[1][1], 0.0f);
    EXPECT_EQ(read.normals[1][2], 0.0f);
    EXPECT_FLOAT_EQ(read.normals[2][0], 0.0005f);
    EXPECT_FLOAT_EQ(read.uv[1][0], 0.25f);
    EXPECT_EQ(read.extra[3], 0xAB);
}

TEST(ModelFileTest, PointSetsKeepTheirValuesAndPackTheirColour)
{
    FilePointSet set;
    set.points = {At(5, 6, 7)};
    // Components are packed from the top byte down, each times 255 with the fraction dropped: 1.0
    // gives FF, 0.5 gives 127.5 and so 7F, 0.0 gives 00 and the last 1.0 gives FF.
    const float color[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    std::memcpy(set.color, color, sizeof color);
    set.valueA = 0x11223344;
    set.valueB = 0x55667788;
    FileGroup group;
    group.origin = At(100, 100, 100); // point sets keep their points as they are
    group.pointSets.push_back(set);
    Model model;
    ASSERT_TRUE(Read(model, WriteModelFile(3, {group})));
    const ModelGroup& g = model.groups[0];
    EXPECT_EQ(g.meshes, nullptr);
    ASSERT_NE(g.pointSets, nullptr);
    const ModelPointSet& read = g.pointSets[0];
    EXPECT_EQ(read.packedColor, 0xFF7F00FFu);
    EXPECT_EQ(read.valueA, 0x11223344u);
    EXPECT_EQ(read.valueB, 0x55667788u);
    EXPECT_FLOAT_EQ(read.color[1], 0.5f);
    ASSERT_EQ(read.pointCount, 1);
    // Height and depth are still exchanged for point sets; only the subtraction of the origin is
    // left out, otherwise this would be (-95, -94, -93).
    ExpectPoint(read.points[0], 5, 6, 7);
}

TEST(ModelFileTest, ColourComponentsOutsideZeroToOneAreHeldToAByte)
{
    FilePointSet set;
    // Converting a float that is NaN or out of range to an integer is undefined in C++, so the
    // limits must be applied first. 2.0 is held to FF, -1.0 and NaN become 00, and 0.2 × 255 = 51
    // is 33 in hexadecimal.
    const float color[4] = {2.0f, -1.0f, NAN, 0.2f};
    std::memcpy(set.color, color, sizeof color);
    FileGroup group;
    group.pointSets.push_back(set);
    Model model;
    ASSERT_TRUE(Read(model, WriteModelFile(3, {group})));
    EXPECT_EQ(model.groups[0].pointSets[0].packedColor, 0xFF000033u);
}

TEST(ModelFileTest, LevelsOfDetailKeepFileOrderAndOtherKindsYieldNoElements)
{
    FileGroup lods;
    for (int level = 0; level < 3; ++level)
        lods.meshes.push_back({{At(float(level), 0, 0)}, {}});
    FileGroup other;
    other.meshes.push_back({{At(1, 1, 1)}, {}});
    // A tag the reader does not know. The group still counts and keeps its place, but both element
    // pointers stay null.
    other.meshes[0].tag = 'X';
    Model model;
    ASSERT_TRUE(Read(model, WriteModelFile(3, {lods, other})));
    ASSERT_EQ(model.groupCount, 2);
    ASSERT_EQ(model.groups[0].elementCount, 3);
    for (int level = 0; level < 3; ++level)
        EXPECT_FLOAT_EQ(model.groups[0].meshes[level].points[0].x, float(level));
    EXPECT_EQ(model.groups[1].meshes, nullptr);
    EXPECT_EQ(model.groups[1].pointSets, nullptr);
    EXPECT_EQ(model.groups[1].elementCount, 0);
}

TEST(ModelFileTest, MeshesAreListedWhileLoadedAndTheListGoesWithTheLast)
{
    // A mesh left behind by an earlier test would spoil the counts below, so the test stops here
    // if the list exists.
    ASSERT_EQ(gptMeshList, nullptr);
    FileGroup group;
    group.meshes.push_back({{At(0, 0, 0)}, {}});
    group.meshes.push_back({{At(0, 0, 0)}, {}});
    std::string bytes = WriteModelFile(3, {group});
    {
        Model first, second;
        ASSERT_TRUE(Read(first, bytes));
        ASSERT_TRUE(Read(second, bytes));
        // Two models of two meshes each share the one list.
        EXPECT_EQ(MeshListCount(), 4);
        // One key is changed in each model, to show that a single call resets the meshes of every
        // listed model.
        first.groups[0].meshes[1].facingKey = 7;
        second.groups[0].meshes[0].rendererKeys[1] = 9;
        InvalidateMeshCaches();
        EXPECT_EQ(first.groups[0].meshes[1].facingKey, -1);
        EXPECT_EQ(second.groups[0].meshes[0].rendererKeys[1], -1);
        // Releasing one model takes out only its own two meshes. The second model leaves the list
        // when the block ends, which is why the last check stands outside it.
        first.Release();
        EXPECT_EQ(MeshListCount(), 2);
        EXPECT_EQ(first.groups, nullptr);
    }
    EXPECT_EQ(gptMeshList, nullptr);
}

// Damaged files are refused whole: nothing is kept and no mesh stays listed.
struct DamageCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*damage)(std::string& bytes);
};

// The valid fixture: version 3, one group of one mesh with 2 points and 1 triangle. Offsets:
// group element count 12, mesh point count 32, triangle count 36, points 40, triangle 64.
std::string ValidFixture()
{
    FileGroup group;
    group.meshes.push_back({{At(1, 2, 3), At(4, 5, 6)}, {Triangle(0, 1, 1)}});
    FilePointSet set;
    set.points = {At(1, 1, 1)};
    // This second group starts at byte 140, after a complete mesh group, so damage placed here
    // reaches the reader behind a group that is valid.
    FileGroup points;
    points.pointSets.push_back(set);
    return WriteModelFile(3, {group, points});
}

TEST(ModelFileTest, DamagedFilesAreRefusedWithNothingKept)
{
    // File header, group header, origin, mesh header, two points and one triangle: 140 bytes. It
    // has to remain a constant expression, because the lambdas use it without capturing it. Some
    // damaged values are chosen for 32-bit arithmetic: 0xFFFFFFFF is -1 when signed, and the
    // corner index 0x80000000 is negative when signed, so a signed comparison with the point count
    // would let it pass.
    const size_t pointSetGroup = 8 + 8 + 12 + 12 + 24 + 76;
    const DamageCase cases[] = {
        {"wrong magic", [](std::string& b) { b[3] = 'X'; }},
        {"header cut short", [](std::string& b) { b.resize(5); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"more groups than bytes", [](std::string& b) { b[6] = char(0xFF); }},
        {"element count beyond the bytes", [](std::string& b) { PutU32At(b, 12, 0x40000000); }},
        {"point count beyond the bytes", [](std::string& b) { PutU32At(b, 32, 0xFFFFFFFF); }},
        {"triangle count beyond the bytes", [](std::string& b) { PutU32At(b, 36, 2); }},
        {"corner index equal to the point count", [](std::string& b) { PutU32At(b, 64 + 8, 2); }},
        {"corner index far beyond", [](std::string& b) { PutU32At(b, 64, 0x80000000); }},
        {"cut inside the triangle", [](std::string& b) { b.resize(64 + 40); }},
        {"cut inside a group header", [](std::string& b) { b.resize(pointSetGroup + 4); }},
        {"point set count beyond the bytes",
         [](std::string& b) { PutU32At(b, pointSetGroup + 8 + 12 + 4, 1000); }},
        {"cut before a group's first element", [](std::string& b) { b.resize(pointSetGroup + 8 + 12 + 6); }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new fixture that is first read undamaged, so a refusal can only
        // come from the damage. The inner block removes that model's mesh from the list before the
        // check below.
        std::string bytes = ValidFixture();
        {
            Model check;
            ASSERT_TRUE(Read(check, bytes));
        }
        c.damage(bytes);
        Model model;
        EXPECT_FALSE(Read(model, bytes));
        EXPECT_EQ(model.groups, nullptr);
        EXPECT_EQ(model.groupCount, 0);
        // The refused model is still alive here, so the list must have been emptied by the failed
        // read itself, not by the destructor.
        EXPECT_EQ(gptMeshList, nullptr);
    }
    Model model;
    // A null pointer is refused even when the size claims that there are bytes to read.
    EXPECT_FALSE(model.ReadFromBytes(nullptr, 100));
}

} // namespace
