/*
 * Checks the data a terrain derives from its heights, ground types and water codes: normals,
 * level-of-detail errors, coarser levels and water flow. The tests write the level 0 maps in place
 * through the fixture's accessors, run Build, RecomputeRect, ComputeLodLevels or ComputeFlow, and
 * then read the derived maps; GetNormalAt alone is asked straight after heights are written. The
 * flow tests use a second fixture that starts from open water, so land, calm water and rivers are
 * the exceptions a case adds.
 */
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A 33 × 33 map on a World, its heights set by the test before it builds again.
class GroundBuildTest : public ::testing::Test {
protected:
    void SetUp() override { ground.Create(33, 33, nullptr); }

    // Level 0 has 34 vertices a side for 33 cells, so a row is 34 entries long and vertex (10, 10)
    // is entry 350. The height, ground type, bias, flow and detail maps are indexed alike.
    int32_t Index(int32_t i, int32_t j) const { return i + j * 34; }
    float& Height(int32_t i, int32_t j) { return ground.GetHeightField()[0][Index(i, j)]; }
    // Three floats a vertex. A coarser level halves the cells, rounding down, and has one vertex
    // more than cells: level 1 has 17 a row, so its vertex (5, 5) starts at float 3 × (5 + 5 × 17)
    // = 270.
    const float* Normal(int32_t i, int32_t j, int32_t level = 0)
    {
        return &ground.GetNormalLevels()[level][3 * (i + j * ((33 >> level) + 1))];
    }
    // Errors are stored as whole numbers with the fraction cut off, so a computed 3.75 is expected
    // as 3.
    uint16_t Error(int32_t i, int32_t j, int32_t level = 0)
    {
        return ground.GetLodHeights(level)[i + j * ((33 >> level) + 1)];
    }
    // Covers the closing row and column 33 as well; at another height they would bend the cells
    // along that edge.
    void SetAllHeights(float h)
    {
        for (int32_t v = 0; v < 34 * 34; ++v)
            ground.GetHeightField()[0][v] = h;
    }
    // Water has two separate marks, the code in the vertex info and the type in its own map, and
    // this keeps them in step. Code 0 with a non-zero type makes land, as SetLand does.
    void SetWater(int32_t i, int32_t j, uint8_t code, uint8_t groundType = 0)
    {
        ground.GetVertexInfo(i, j)->SetWaterCode(code);
        ground.GetGroundTypeMap()[Index(i, j)] = groundType;
    }
    void SetFlow(int32_t i, int32_t j, int8_t fx, int8_t fz)
    {
        ground.GetFlowXMap()[Index(i, j)] = fx;
        ground.GetFlowZMap()[Index(i, j)] = fz;
    }
    // Widens the signed bytes to int so that a result compares directly with a pair of int
    // literals.
    std::pair<int, int> Flow(int32_t i, int32_t j)
    {
        return {ground.GetFlowXMap()[Index(i, j)], ground.GetFlowZMap()[Index(i, j)]};
    }

    // Declared before the terrain, so it is constructed first and destroyed last.
    World world;
    Ground ground;
};

TEST_F(GroundBuildTest, AFlatMapHasUpwardNormalsSmallErrorsAndLevelLevels)
{
    SetAllHeights(40.0f);
    ground.Build(1);
    for (int32_t j = 0; j < 33; ++j) {
        for (int32_t i = 0; i < 33; ++i) {
            ASSERT_FLOAT_EQ(Normal(i, j)[1], 1.0f) << i << " " << j;
            ASSERT_EQ(Normal(i, j)[0], 0.0f);
        }
    }
    // (0 + 1) × 30 / neighbours: 8 inside, 5 on an edge, 3 in a corner.
    EXPECT_EQ(Error(10, 10), 3);
    EXPECT_EQ(Error(0, 10), 6);
    EXPECT_EQ(Error(0, 0), 10);
    for (int32_t level = 1; level < Ground::kLevels; ++level) {
        const int32_t width = (33 >> level) + 1;
        for (int32_t v = 0; v < width * width; ++v)
            ASSERT_FLOAT_EQ(ground.GetHeightField()[level][v], 40.0f) << level << " " << v;
        EXPECT_FLOAT_EQ(Normal(1, 1, level)[1], 1.0f);
    }
    // Level 1 inside: 7 errors of 3 in integer fifths, plus one more: 21 / 5 + 3.
    EXPECT_EQ(Error(5, 5, 1), 7);
}

// The test changes ground types and no water code, so the error pass must go by the type. In the 5
// × 5 block, (10, 10) has water on all sides, while (8, 10) has land in column 7 among its
// neighbours and gets the very large error.
TEST_F(GroundBuildTest, WaterAtAShoreIsNeverCoarsenedAndOpenWaterSlightly)
{
    for (int32_t j = 8; j <= 12; ++j)
        for (int32_t i = 8; i <= 12; ++i)
            ground.GetGroundTypeMap()[Index(i, j)] = 0;
    ground.Build(1);
    EXPECT_EQ(Error(10, 10), 8);     // 3.75 + 5
    EXPECT_EQ(Error(8, 10), 16382);  // next to land
    EXPECT_EQ(Error(7, 10), 3);      // land beside it
    // The map's edge is no shore: a water vertex there only gets its 5.
    ground.GetGroundTypeMap()[Index(0, 20)] = 0;
    ground.RecomputeRect(0, 20, 0, 20);
    EXPECT_EQ(Error(0, 20), 11); // 30 / 5 + 5
}

TEST_F(GroundBuildTest, BiasAndScaleApplyToTheStoredError)
{
    ground.GetLodBiasMap()[Index(10, 10)] = 100;
    ground.SetLodErrorScale(2.0f);
    ground.Build(1);
    EXPECT_EQ(Error(10, 10), 207); // (3.75 + 100) × 2
    ground.SetLodErrorScale(1000.0f);
    ground.RecomputeRect(10, 10, 10, 10);
    EXPECT_EQ(Error(10, 10), 65530);
}

// Height rises by 2 a column over cells 92 wide, so a cell's normal is (−2 × 92, 92 × 92, 0)
// before it is brought to length 1. The loops include vertex 33 so that the last cells slope like
// the rest.
TEST_F(GroundBuildTest, ASlopeTiltsTheNormalsAgainstIt)
{
    for (int32_t j = 0; j <= 33; ++j)
        for (int32_t i = 0; i <= 33; ++i)
            Height(i, j) = 2.0f * float(i);
    ground.Build(1);
    // Every cell's normal is (−184, 8464, 0).
    const float length = std::sqrt(184.0f * 184.0f + 8464.0f * 8464.0f);
    EXPECT_NEAR(Normal(10, 10)[0], -184.0f / length, 1e-6f);
    EXPECT_NEAR(Normal(10, 10)[1], 8464.0f / length, 1e-6f);
    EXPECT_NEAR(Normal(10, 10)[2], 0.0f, 1e-6f);
    EXPECT_EQ(Error(10, 10), 3); // parallel normals bend nothing
}

// A cell is split along the diagonal from (0, 0) to (92, 92): a point with lx > lz lies in the
// first triangle, one with lz > lx in the second. A normal is right when its dot product with two
// edges of the triangle is zero. Its y is 92 × 92 = 8464, so GetNormalAt does not bring it to
// length 1.
TEST_F(GroundBuildTest, BothTrianglesOfACellHaveUpwardNormalsAcrossTheirEdges)
{
    Height(4, 6) = 3;
    Height(5, 6) = 40;
    Height(4, 7) = -20;
    Height(5, 7) = 11;
    const float cell = 92.0f;
    struct Case {
        const char* what;
        float lx, lz;
        float p[3][3]; // the triangle's corners (x, height, z), cell-local
    };
    const Case cases[] = {
        {"first triangle", 60, 20, {{0, 3, 0}, {92, 40, 0}, {92, 11, 92}}},
        {"second triangle", 20, 60, {{0, 3, 0}, {0, -20, 92}, {92, 11, 92}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float n[3];
        ground.GetNormalAt(4 * cell + c.lx, 6 * cell + c.lz, n);
        EXPECT_FLOAT_EQ(n[1], 8464.0f);
        for (int32_t e = 1; e < 3; ++e) {
            const float edge[3] = {c.p[e][0] - c.p[0][0], c.p[e][1] - c.p[0][1], c.p[e][2] - c.p[0][2]};
            EXPECT_NEAR(n[0] * edge[0] + n[1] * edge[1] + n[2] * edge[2], 0.0f, 1e-2f) << e;
        }
    }
    // The worked form of the second triangle: (92 (h01 − h11), 8464, 92 (h00 − h01)).
    float n[3];
    // Here h00 = 3, h01 = −20 and h11 = 11, which gives (−2852, 8464, 2116). The 40 at (5, 6)
    // belongs to the other triangle and has no part in it.
    ground.GetNormalAt(4 * cell + 10, 6 * cell + 50, n);
    EXPECT_FLOAT_EQ(n[0], 92.0f * (-20 - 11));
    EXPECT_FLOAT_EQ(n[2], 92.0f * (3 + 20));
}

TEST_F(GroundBuildTest, CoarserErrorsSaturateInsteadOfWrapping)
{
    ground.Build(1);
    // Writing level 0 by hand replaces the errors Build made; ComputeLodLevels then derives the
    // coarser levels from these numbers.
    uint16_t* errors = ground.GetLodHeights(0);
    for (int32_t v = 0; v < 34 * 34; ++v)
        errors[v] = 30000;
    ground.ComputeLodLevels();
    // 7 × 30000 / 5 + 30000 = 72000 does not fit 16 bits.
    EXPECT_EQ(Error(5, 5, 1), 65535);
    EXPECT_EQ(Error(2, 2, 4), 65535);
}

// The rectangle reaches five vertices before the edits and four past them, because a changed
// height also bends the normals and errors of its neighbours. The results are copied out before
// the second Build overwrites them.
TEST_F(GroundBuildTest, RecomputingAnEditedPatchMatchesAFullBuild)
{
    ground.Build(1);
    Height(10, 10) = 300;
    Height(11, 10) = 120;
    SetWater(12, 12, 1);
    ground.RecomputeRect(5, 5, 16, 16);
    std::vector<float> normals(ground.GetNormalLevels()[0], ground.GetNormalLevels()[0] + 34 * 34 * 3);
    std::vector<uint16_t> errors(ground.GetLodHeights(0), ground.GetLodHeights(0) + 34 * 34);
    std::vector<uint16_t> level2(ground.GetLodHeights(2), ground.GetLodHeights(2) + 9 * 9);
    std::vector<float> heights1(ground.GetHeightField()[1], ground.GetHeightField()[1] + 17 * 17);
    ground.Build(1);
    for (int32_t j = 0; j < 33; ++j) {
        for (int32_t i = 0; i < 33; ++i) {
            ASSERT_EQ(errors[Index(i, j)], Error(i, j)) << i << " " << j;
            for (int32_t k = 0; k < 3; ++k)
                ASSERT_EQ(normals[3 * Index(i, j) + k], Normal(i, j)[k]) << i << " " << j;
        }
    }
    for (int32_t v = 0; v < 9 * 9; ++v)
        ASSERT_EQ(level2[v], ground.GetLodHeights(2)[v]) << v;
    for (int32_t v = 0; v < 17 * 17; ++v)
        ASSERT_EQ(heights1[v], ground.GetHeightField()[1][v]) << v;
    // Shows that the edit raised the error, so the match above is not one between two flat maps.
    EXPECT_GT(Error(10, 10), 3);
}

// Open water everywhere (code 1, ground type 0); the cases put land around vertex (12, 12).
class FlowTest : public GroundBuildTest {
protected:
    // Also called by the table tests before each case, so that land, calm marks and flows of the
    // previous case do not remain.
    void SetUp() override
    {
        GroundBuildTest::SetUp();
        for (int32_t j = 0; j <= 33; ++j)
            for (int32_t i = 0; i <= 33; ++i)
                SetWater(i, j, 1);
    }
    void SetLand(int32_t i, int32_t j) { SetWater(i, j, 0, 2); }
    // Calm is bit 0x10 of the third info byte; the other bits of that byte are kept.
    void SetCalm(int32_t i, int32_t j) { ground.GetVertexInfo(i, j)->bytes[2] |= 0x10; }
};

// The offsets of the land neighbours are added and the sum is brought to length 125, fractions
// cut: (1, 0) + (1, 1) = (2, 1) gives (111, 55), and three neighbours give (2, 2) and so (88, 88).
// One neighbour, or a sum of zero, gives no flow. The blocking vertex lies at (−2, −1), straight
// opposite the sum (2, 1).
TEST_F(FlowTest, OpenWaterFlowsTowardTheLandAroundIt)
{
    struct Case {
        const char* what;
        int32_t landX[3], landZ[3];
        int32_t lands;
        int32_t blockedX, blockedZ; // a vertex of other ground type on the way out, or -1
        bool calm;
        int32_t riverMouthX;        // a code-4 vertex this far along x, or 0
        std::pair<int, int> expected;
    };
    const Case cases[] = {
        {"land at (+1, 0) and (+1, +1)", {13, 13}, {12, 13}, 2, -1, -1, false, 0, {111, 55}},
        {"land two steps out the other way", {13, 13}, {12, 13}, 2, 10, 11, false, 0, {0, 0}},
        {"calm water", {13, 13}, {12, 13}, 2, -1, -1, true, 0, {0, 0}},
        {"a river mouth two vertices off", {13, 13}, {12, 13}, 2, -1, -1, false, -2, {0, 0}},
        {"a single land neighbour", {13}, {12}, 1, -1, -1, false, 0, {0, 0}},
        {"land on opposite sides cancels", {11, 13}, {12, 12}, 2, -1, -1, false, 0, {0, 0}},
        {"three land neighbours", {13, 13, 12}, {12, 13, 13}, 3, -1, -1, false, 0, {88, 88}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int32_t n = 0; n < c.lands; ++n)
            SetLand(c.landX[n], c.landZ[n]);
        if (c.blockedX >= 0)
            ground.GetGroundTypeMap()[Index(c.blockedX, c.blockedZ)] = 2;
        if (c.calm)
            SetCalm(12, 12);
        if (c.riverMouthX)
            SetWater(12 + c.riverMouthX, 12, 4);
        // A starting flow of (9, 9) tells a computed zero from a vertex that was not written.
        SetFlow(12, 12, 9, 9);
        // Vertex (12, 12) alone in the first pass and outside the second.
        ground.ComputeFlow(12, 12, 13, 13);
        EXPECT_EQ(Flow(12, 12), c.expected);
    }
}

// Flow (3, 4) has length 5 and is stretched 25 times to (75, 100), keeping its direction. A river
// without flow stays at zero, as there is no direction to stretch.
TEST_F(FlowTest, TheFirstPassMarksOpenWaterInTheDetailLayersAndRescalesRivers)
{
    for (int32_t layer = 0; layer < 4; ++layer)
        ground.GetDetailMap(layer)[Index(12, 12)] = 7;
    SetWater(20, 20, 2);
    SetFlow(20, 20, 3, 4);
    SetWater(22, 20, 5);
    SetFlow(22, 20, 0, 0);
    SetLand(5, 5);
    SetFlow(5, 5, 40, 40);
    ground.ComputeFlow(0, 0, 32, 32);
    for (int32_t layer = 0; layer < 4; ++layer)
        EXPECT_EQ(ground.GetDetailMap(layer)[Index(12, 12)], 255) << layer;
    EXPECT_EQ(Flow(20, 20), std::make_pair(75, 100));
    EXPECT_EQ(Flow(22, 20), std::make_pair(0, 0));
    EXPECT_EQ(Flow(5, 5), std::make_pair(0, 0)); // land has no flow
}

// Columns 0 and 31 and row 31 keep their values although the rectangle covers them; row 30 is
// still computed and comes out as zero.
TEST_F(FlowTest, TheFlowPassLeavesTheMapBorderAlone)
{
    SetFlow(0, 5, 11, 12);
    SetFlow(31, 5, 13, 14);
    SetFlow(5, 31, 15, 16);
    SetFlow(5, 30, 17, 18);
    ground.ComputeFlow(0, 0, 32, 32);
    EXPECT_EQ(Flow(0, 5), std::make_pair(11, 12));
    EXPECT_EQ(Flow(31, 5), std::make_pair(13, 14));
    EXPECT_EQ(Flow(5, 31), std::make_pair(15, 16));
    EXPECT_EQ(Flow(5, 30), std::make_pair(0, 0)); // open water without land around it
}

// A wave that stays takes the direction of the flows around it, not its own: (60, 80) has length
// 100 and becomes (75, 100) at length 125. One or four flowing vertices keep the wave, none or
// five clear it. The list's (9, 12) and (12, 15) lie in the row and column of (12, 12), so six
// rivers count as four and seven as five.
TEST_F(FlowTest, TheSecondPassKeepsAWaveOnlyWhereFewWavesRunAroundIt)
{
    // Only (12, 12) makes a wave, (88, 88) toward land at (+1, 0) and (0, +1); river vertices
    // around it bring flows of their own.
    const int32_t offRowAndColumn[][2] = {{9, 9}, {15, 9}, {9, 15}, {15, 15}, {9, 12}, {12, 15}, {10, 14}};
    struct Case {
        const char* what;
        int32_t rivers;
        std::pair<int, int> expected;
    };
    const Case cases[] = {
        {"no flowing neighbour", 0, {0, 0}},
        {"one", 1, {75, 100}},
        {"four", 4, {75, 100}},
        {"rivers in its row and column do not count", 6, {75, 100}},
        {"five", 7, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Calm water makes no wave, so (12, 12), whose mark is cleared next, is left as the one
        // source.
        for (int32_t j = 0; j <= 33; ++j)
            for (int32_t i = 0; i <= 33; ++i)
                SetCalm(i, j);
        ground.GetVertexInfo(12, 12)->bytes[2] = 0;
        SetLand(13, 12);
        SetLand(12, 13);
        for (int32_t n = 0; n < c.rivers; ++n) {
            SetWater(offRowAndColumn[n][0], offRowAndColumn[n][1], 2);
            SetFlow(offRowAndColumn[n][0], offRowAndColumn[n][1], 60, 80);
        }
        ground.ComputeFlow(10, 10, 15, 15);
        EXPECT_EQ(Flow(12, 12), c.expected);
    }
}

} // namespace
