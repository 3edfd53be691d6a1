#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ShorelineObject.h"
#include "Engine/Shell/World.h"

#include "Support/LitVertexCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A flat 33 × 33 map; the cases write water codes and flows and rebuild chunk (0, 0).
class ShorelineTest : public ::testing::Test {
protected:
    void SetUp() override { ground.Create(33, 33, nullptr); }

    int32_t Index(int32_t i, int32_t j) const { return i + j * 34; }
    GroundVertexInfo& Record(int32_t i, int32_t j) { return *ground.GetVertexInfo(i, j); }
    void SetFlow(int32_t i, int32_t j, int8_t fx, int8_t fz)
    {
        ground.GetFlowXMap()[Index(i, j)] = fx;
        ground.GetFlowZMap()[Index(i, j)] = fz;
    }
    ShoreStrip* StripAt(int32_t i, int32_t j) { return ground.GetShorelineElements()[Index(i, j)]; }
    ShorelineObject& Shore(int32_t cx = 0, int32_t cy = 0) { return *ground.GetChunkShore(cx, cy); }
    static float Centre(int32_t cell) { return float(cell * 92 + 46); }

    World world;
    Ground ground;
};

TEST_F(ShorelineTest, ALoneShoreStripLiesOutInTheWaterAndStaysWhenItIsTheOnlyOne)
{
    Record(5, 5).SetWaterCode(1);
    SetFlow(5, 5, 125, 0);
    Shore().Rebuild();
    ASSERT_EQ(Shore().GetShoreStrips().Count(), 1);
    ShoreStrip* strip = StripAt(5, 5);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip, Shore().GetShoreStrips().First());
    float meanX = 0, meanZ = 0;
    for (const float* corner : strip->corners) {
        meanX += corner[0] / 4;
        meanZ += corner[2] / 4;
        EXPECT_FLOAT_EQ(corner[1], 2.0f); // on the ground, 2 above it
    }
    EXPECT_NEAR(meanX, Centre(5) - 250, 1e-3f);
    EXPECT_NEAR(meanZ, Centre(5), 1e-3f);
    for (const float* corner : strip->corners)
        EXPECT_NEAR(std::hypot(corner[0] - meanX, corner[2] - meanZ), 125.0f, 1e-3f);
    EXPECT_EQ(strip->cornerAlphas[0], 255);
    EXPECT_EQ(strip->link, 0);

    // Clearing forgets the strip in the terrain's table too.
    Shore().ClearStrips();
    EXPECT_EQ(StripAt(5, 5), nullptr);
}

TEST_F(ShorelineTest, ShoreStripsJoinTheirNeighboursAndLoneOnesGo)
{
    struct Case {
        const char* what;
        int32_t second[2];
        int32_t kept;
    };
    const Case cases[] = {
        {"neighbours along the shore join", {5, 6}, 2},
        {"strips far apart both go", {12, 12}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Record(5, 5).SetWaterCode(1);
        Record(c.second[0], c.second[1]).SetWaterCode(3);
        SetFlow(5, 5, 125, 0);
        SetFlow(c.second[0], c.second[1], 125, 0);
        Shore().Rebuild();
        EXPECT_EQ(Shore().GetShoreStrips().Count(), c.kept);
        EXPECT_EQ(StripAt(5, 5) != nullptr, c.kept > 0);
        EXPECT_EQ(StripAt(c.second[0], c.second[1]) != nullptr, c.kept > 0);
        if (!c.kept)
            continue;
        // The first joined at its corner 0 and 3 edge, the second at its 1 and 2 edge, each
        // doubled about its centre.
        ShoreStrip* first = StripAt(5, 5);
        EXPECT_EQ(first->link, ShoreStrip::kLinkFrontEdge);
        EXPECT_EQ(StripAt(5, 6)->link, ShoreStrip::kLinkBackEdge);
        EXPECT_GT(std::hypot(first->corners[0][0] - first->corners[2][0], first->corners[0][2] - first->corners[2][2]),
                  300.0f); // 250 across before
    }
}

TEST_F(ShorelineTest, CalmWaterAndLandMakeNoStrip)
{
    Record(3, 3).SetWaterCode(1);
    Record(3, 3).bytes[2] |= 0x10;
    SetFlow(3, 3, 125, 0);
    SetFlow(4, 4, 125, 0); // land
    Shore().Rebuild();
    EXPECT_EQ(StripAt(3, 3), nullptr);
    EXPECT_EQ(StripAt(4, 4), nullptr);
    EXPECT_TRUE(Shore().GetShoreStrips().IsEmpty());
    EXPECT_TRUE(Shore().GetRiverStrips().IsEmpty());
}

TEST_F(ShorelineTest, ARiverBetweenTwoRiverNeighboursRunsAlongThem)
{
    // Course pi / 2 from the neighbours at pi and 0; of its two ways the one nearer the flow
    // direction (the reverse on a tie), then turned by pi. The front edge lies 47.15 ahead, its
    // corners 0.65 × 64.4 to either side of the jitter.
    struct Case {
        const char* what;
        uint8_t direction;
        float front; // x of the front edge relative to the cell centre
    };
    const Case cases[] = {
        {"flow along x: a tie", 0, 47.15f},
        {"flow along z", 2, -47.15f},
        {"flow against z", 6, 47.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int32_t i = 9; i <= 11; ++i)
            Record(i, 10).SetWaterCode(2);
        Record(10, 10).SetFlowDirection(c.direction);
        SetFlow(10, 10, 50, 0);
        Shore().Rebuild();
        ShoreStrip* strip = StripAt(10, 10);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(Shore().GetRiverStrips().Count(), 1);
        EXPECT_EQ(strip->stripAlpha, 255);
        EXPECT_EQ(strip->phase, 40);
        EXPECT_NEAR(strip->corners[0][0], Centre(10) + c.front, 1e-2f);
        EXPECT_NEAR(strip->corners[1][0], Centre(10) + c.front, 1e-2f);
        EXPECT_NEAR(strip->corners[2][0], Centre(10) - c.front, 1e-2f);
        EXPECT_NEAR(std::fabs(strip->corners[0][2] - strip->corners[1][2]), 2 * 0.65f * 64.4f, 1e-2f);
        EXPECT_FLOAT_EQ(strip->corners[0][1], 5.0f);
    }
}

TEST_F(ShorelineTest, ARiverFadesOutTowardOpenWater)
{
    struct Case {
        const char* what;
        int32_t riverAt; // column of the nearest code-2 vertex, or -1
        int32_t alpha;
    };
    const Case cases[] = {
        {"three steps from the river", 13, 127},
        {"one step", 11, 212},
        {"six steps: faint but kept", 16, 1},
        {"no river near", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Record(10, 10).SetWaterCode(4);
        SetFlow(10, 10, 10, 0);
        if (c.riverAt >= 0)
            Record(c.riverAt, 10).SetWaterCode(2);
        Shore().Rebuild();
        ShoreStrip* strip = StripAt(10, 10);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->stripAlpha, c.alpha);
        EXPECT_EQ(strip->cornerAlphas[2], c.alpha);
    }
}

TEST_F(ShorelineTest, NeighbouringRiverStripsShareAWeldedCorner)
{
    Record(10, 10).SetWaterCode(2);
    Record(11, 10).SetWaterCode(2);
    SetFlow(10, 10, 50, 0);
    SetFlow(11, 10, 50, 0);
    Shore().Rebuild();
    ShoreStrip* a = StripAt(10, 10);
    ShoreStrip* b = StripAt(11, 10);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    bool shared = false;
    for (const float* p : a->corners)
        for (const float* q : b->corners)
            if (std::hypot(p[0] - q[0], p[2] - q[2]) < 0.01f)
                shared = p[1] == q[1] && p[1] == 5.0f;
    EXPECT_TRUE(shared);
}

TEST_F(ShorelineTest, EmittingWritesSixVerticesPerStripFromTheAnimatedAtlas)
{
    Record(10, 10).SetWaterCode(4);
    SetFlow(10, 10, 10, 0);
    Record(13, 10).SetWaterCode(2); // alpha 127
    Shore().Rebuild();
    ShoreStrip* strip = StripAt(10, 10);
    ASSERT_NE(strip, nullptr);
    LitVertex out[12] = {};
    int32_t count = 0;
    Shore().EmitRivers(out, 12, count, 0xFF808080u, 3.0f, 0);
    ASSERT_EQ(count, 6);
    // Phase 40 at tick 0: frame 255, atlas cell (7, 7).
    EXPECT_FLOAT_EQ(CopyOf(out[0]).u, 7.0f / 8 + 3.0f / 1024);
    EXPECT_FLOAT_EQ(CopyOf(out[0]).v, 1.0f);
    EXPECT_FLOAT_EQ(CopyOf(out[1]).u, 7.0f / 8 + 125.0f / 1024);
    EXPECT_FLOAT_EQ(CopyOf(out[2]).v, 7.0f / 8);
    EXPECT_FLOAT_EQ(CopyOf(out[0]).x, strip->corners[0][0]);
    EXPECT_FLOAT_EQ(CopyOf(out[0]).y, strip->corners[0][1] + 3.0f);
    EXPECT_FLOAT_EQ(CopyOf(out[4]).x, strip->corners[2][0]);
    // Alpha 127 darkens red and green by 64 and rides in the top byte.
    EXPECT_EQ(CopyOf(out[0]).color, 0x7F404080u);

    // 9 frames later: frame 246, cell (6, 6).
    Shore().EmitRivers(out, 12, count, 0xFF808080u, 0.0f, 9 * 88 - 40);
    ASSERT_EQ(count, 12);
    EXPECT_FLOAT_EQ(CopyOf(out[6]).u, 6.0f / 8 + 3.0f / 1024);
    EXPECT_FLOAT_EQ(CopyOf(out[6]).v, 6.0f / 8 + 1.0f / 8);

    // A full destination takes no more.
    Shore().EmitRivers(out, 12, count, 0xFF808080u, 0.0f, 0);
    EXPECT_EQ(count, 12);
    int32_t shore = 0;
    Shore().EmitShore(out, 12, shore, 0xFFFFFFFFu, 0);
    EXPECT_EQ(shore, 0);
}

// A field of strips too far apart to weld, and at the end of its last row a knot of two strips
// whose corners take many welds to meet. Each weld steps the scan back; the strips passed since,
// whose windows no weld touched, are not searched again, and no strip is left with a pair.
TEST(ShorelineWeldTest, StepsBackAfterAWeldSearchOnlyTheStripsAroundIt)
{
    World world;
    Ground ground;
    ground.Create(65, 65, nullptr);
    constexpr int32_t kSide = 60, kStride = 66;
    ShoreStrip** table = ground.GetShorelineElements();
    ASSERT_NE(table, nullptr);
    std::vector<ShoreStrip> strips(kSide * kSide);
    const float knotX = 58 * 92.0f, knotZ = 59 * 92.0f;
    const float spread[4][2] = {{-17, 9}, {13, -15}, {6, 19}, {-11, -12}};
    for (int32_t j = 0; j < kSide; ++j)
        for (int32_t i = 0; i < kSide; ++i) {
            const bool knot = j == 59 && i >= 58;
            if (!knot && j >= 58 && i >= 57)
                continue; // the knot's neighbours hold no strip
            ShoreStrip& strip = strips[size_t(j * kSide + i)];
            strip = {};
            strip.stripAlpha = 255;
            for (int32_t k = 0; k < 4; ++k) {
                // A far strip's corners lie 1 unit about its cell's centre.
                strip.corners[k][0] = knot ? knotX + spread[k][0] + float(i - 57) * 3.0f
                                           : float(i * 92 + 46 + (k & 1 ? 1 : -1));
                strip.corners[k][2] = knot ? knotZ + spread[(k + i + j) & 3][1]
                                           : float(j * 92 + 46 + (k & 2 ? 1 : -1));
            }
            table[i + j * kStride] = &strip;
        }

    const Ground::StripWelding done = ground.WeldStrips(0, 0, kSide, kSide);
    ASSERT_GT(done.welds, 20) << "the knot should take many welds";
    // Every strip is searched once, then at most the 3 × 3 windows around the two moved strips
    // after each weld (and the welding searches themselves).
    EXPECT_LE(done.searches, kSide * kSide + 19 * done.welds);

    auto weight = [](int32_t a, int32_t b) { return a + b == 3 ? 0.85f : 2.0f; };
    for (int32_t j = 0; j < kSide; ++j)
        for (int32_t i = 0; i < kSide; ++i)
            for (int32_t r = std::max(j - 1, 0); r <= std::min(j + 1, kSide - 1); ++r)
                for (int32_t c = std::max(i - 1, 0); c <= std::min(i + 1, kSide - 1); ++c) {
                    const ShoreStrip* s = table[i + j * kStride];
                    const ShoreStrip* t = table[c + r * kStride];
                    if ((r == j && c == i) || !s || !t)
                        continue;
                    for (int32_t a = 0; a < 4; ++a)
                        for (int32_t b = 0; b < 4; ++b) {
                            const float d = std::hypot(s->corners[a][0] - t->corners[b][0],
                                                       s->corners[a][2] - t->corners[b][2]) * weight(a, b);
                            EXPECT_FALSE(d >= 0.01f && d < 71.3f)
                                << "strips " << i << "," << j << " and " << c << "," << r << " keep a pair";
                        }
                }
    for (int32_t j = 0; j < kSide; ++j)
        for (int32_t i = 0; i < kSide; ++i)
            table[i + j * kStride] = nullptr;
}

// A sea around an island of radius 6 in the middle of the map.
TEST(ShorelineIslandTest, AnIslandIsRingedByJoinedShoreStrips)
{
    World world;
    Ground ground;
    ground.Create(33, 33, nullptr);
    float* heights = ground.GetHeightField()[0];
    for (int32_t j = 0; j <= 33; ++j) {
        for (int32_t i = 0; i <= 33; ++i) {
            const int32_t v = i + j * 34;
            const bool land = (i - 16) * (i - 16) + (j - 16) * (j - 16) <= 36;
            ground.GetVertexRecords()[v].SetWaterCode(land ? 0 : 1);
            ground.GetGroundTypeMap()[v] = land ? 2 : 0;
            heights[v] = land ? 20.0f : -10.0f;
        }
    }
    ground.Build(1);

    int32_t strips = 0, emitted = 0;
    std::vector<LitVertex> out(6 * 256 * 4);
    for (int32_t cy = 0; cy < 2; ++cy) {
        for (int32_t cx = 0; cx < 2; ++cx) {
            SCOPED_TRACE(cx * 10 + cy);
            ShorelineObject* shore = ground.GetChunkShore(cx, cy);
            ASSERT_NE(shore, nullptr);
            PtrList& list = shore->GetShoreStrips();
            EXPECT_GE(list.Count(), 2); // the island reaches into every chunk
            EXPECT_TRUE(shore->GetRiverStrips().IsEmpty());
            for (PtrList::Node* node = list.HeadNode(); node; node = node->next) {
                auto* strip = static_cast<ShoreStrip*>(node->item);
                const int32_t i = strip->vertex % 34, j = strip->vertex / 34;
                // Each strip is its own vertex's element, a water vertex of its chunk with a flow
                // running toward the island, and joined to a neighbour.
                EXPECT_EQ(ground.GetShorelineElements()[strip->vertex], strip);
                EXPECT_EQ(i >> 4, cx);
                EXPECT_EQ(j >> 4, cy);
                EXPECT_EQ(ground.GetVertexRecords()[strip->vertex].GetWaterCode(), 1);
                const int32_t fx = ground.GetFlowXMap()[strip->vertex], fz = ground.GetFlowZMap()[strip->vertex];
                EXPECT_GT(fx * (16 - i) + fz * (16 - j), 0) << i << " " << j;
                EXPECT_NE(strip->link, 0);
                ++strips;
            }
            shore->EmitShore(out.data(), int32_t(out.size()), emitted, 0xFFFFFFFFu, 0);
        }
    }
    EXPECT_EQ(emitted, 6 * strips);
    // No vertex names a strip that no list holds.
    int32_t named = 0;
    for (int32_t v = 0; v < 34 * 34; ++v)
        named += ground.GetShorelineElements()[v] ? 1 : 0;
    EXPECT_EQ(named, strips);
    // Waves only where the sea meets the island: far out there is no flow.
    EXPECT_EQ(ground.GetFlowXMap()[3 + 3 * 34], 0);
}

} // namespace
