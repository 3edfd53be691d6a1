// The sky of a frame: the dome, sun, moon, stars and clouds drawn before the terrain (on OpenGL,
// read back, and on the recording device, in order), the sun's lens flare and the terrain's
// occlusion of the sun, and the night glow of the objects.
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Platform/Gfx/Gfx.h"
#include "Support/EngineContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr int32_t kCells = 65;
constexpr float kCell = 92.0f;

// A 65 x 65 terrain at height `height`, with a wall of `wall` units along column 40.
Ground* MakeTerrain(float height, float wall = 0.0f)
{
    auto* ground = CreateObject<Ground>();
    ground->Create(kCells, kCells, "ColorMap");
    const int32_t stride = kCells + 1;
    float* heights = ground->GetHeightField()[0];
    uint8_t* types = ground->GetGroundTypeMap();
    for (int32_t j = 0; j <= kCells; ++j) {
        for (int32_t i = 0; i <= kCells; ++i) {
            heights[i + j * stride] = i == 40 ? wall : height;
            types[i + j * stride] = 2;
        }
    }
    ground->RecomputeRect(0, 0, kCells, kCells);
    return ground;
}

uint32_t Pixel(const std::vector<uint32_t>& frame, float fx, float fy)
{
    const int32_t x = int32_t(fx * float(GfxFrameWidth() - 1));
    const int32_t y = int32_t(fy * float(GfxFrameHeight() - 1));
    return frame[size_t(y) * size_t(GfxFrameWidth()) + size_t(x)] & 0xFFFFFFu;
}

int32_t Channel(uint32_t c, int32_t shift) { return int32_t((c >> shift) & 0xFF); }

// Where the sun stands at a time of day, seen from the eye: it turns about the z axis from
// straight up at noon (toward +x in the morning), leaning 0.15 rad about the x axis.
void SunDirection(int32_t hours, float direction[3])
{
    const float angle = float(hours * 3600) * 6.2831853f / 86400.0f - 3.14159265f;
    const float x = -std::sin(angle), y = std::cos(angle);
    const float lean = -0.15f;
    direction[0] = x;
    direction[1] = y * std::cos(lean);
    direction[2] = y * std::sin(lean);
}

class SceneSkyTest : public ::testing::Test {
protected:
    SceneSkyTest() : ground(MakeTerrain(0.0f))
    {
        for (int32_t row = 0; row < Scene::kLightSteps; ++row) {
            const float day = std::max(0.0f, std::cos(float(row - 72) / 144.0f * 6.2831853f));
            scene().SetLightTableAmbient(row, 0.2f + 0.8f * day, 0.8f * day);
        }
    }
    ~SceneSkyTest() override { DestroyObject(ground); }

    Scene& scene() { return *gl.world().GetScene(); }
    uint32_t Sky() { return gl.renderer().GetClearColour() & 0xFFFFFFu; }
    std::vector<uint32_t> Frame(const float eye[3], const float direction[3])
    {
        camera.SetEye(eye[0], eye[1], eye[2]);
        camera.SetTarget(eye[0] + direction[0] * 1000.0f, eye[1] + direction[1] * 1000.0f,
                         eye[2] + direction[2] * 1000.0f);
        scene().RenderFrame(&camera, ground);
        std::vector<uint32_t> pixels = ReadPresentedFrame();
        return pixels;
    }

    GlWorld gl;
    Ground* ground;
    OrbitCamera camera;
};

// The dome's blue over the fog colour: bluer than the clear colour (the fog's) by a margin.
bool BluerThan(uint32_t colour, uint32_t reference)
{
    return Channel(colour, 0) - Channel(colour, 16) > Channel(reference, 0) - Channel(reference, 16) + 20;
}

TEST_F(SceneSkyTest, TheSunShinesWhereItStandsInTheSkyAndTheDomeAroundItIsBlue)
{
    gl.world().Settings().drawClouds = 0;
    scene().SetTimeOfDay(9, 0, 0);
    float sun[3];
    SunDirection(9, sun);
    const float eye[3] = {32.0f * kCell, 300.0f, 32.0f * kCell};
    const auto toward = Frame(eye, sun);
    const uint32_t centre = Pixel(toward, 0.5f, 0.5f);
    EXPECT_GT(Channel(centre, 16) + Channel(centre, 8) + Channel(centre, 0), 3 * 240) << ColourText(centre);
    const uint32_t beside = Pixel(toward, 0.5f, 0.1f);
    EXPECT_TRUE(BluerThan(beside, Sky())) << "the dome beside the sun: " << ColourText(beside);
    EXPECT_TRUE(scene().skyPartsDrawn & (1 << Scene::kSkySun));
    // Looking at it, the flare sees the sun at the centre and nothing hiding it but the minimum.
    float sx, sy;
    EXPECT_EQ(scene().sunFlare.GetSun(sx, sy), 64);
    EXPECT_NEAR(sx, 0.0f, 0.05f);
    EXPECT_NEAR(sy, 0.0f, 0.05f);
    // Turned away from it, the same sky holds no sun.
    const float away[3] = {-sun[0], sun[1], -sun[2]};
    const auto behind = Frame(eye, away);
    const uint32_t dome = Pixel(behind, 0.4f, 0.4f);
    EXPECT_TRUE(BluerThan(dome, Sky())) << ColourText(dome);
    EXPECT_LT(Channel(dome, 16) + Channel(dome, 8) + Channel(dome, 0), 3 * 240) << ColourText(dome);
    EXPECT_EQ(scene().sunFlare.GetSun(sx, sy), 255) << "behind the eye";
}

TEST_F(SceneSkyTest, CloudsVeilTheSkyAndTheSkySwitchLeavesTheClearColour)
{
    scene().SetTimeOfDay(12, 0, 0);
    const float eye[3] = {32.0f * kCell, 300.0f, 32.0f * kCell};
    const float up[3] = {0.3f, 0.9f, 0.0f};
    // The clouds are heaps with clear sky between: a share of the sky changes under them.
    const auto clouded = Frame(eye, up);
    EXPECT_GT(scene().cloudAlpha, 0.0f);
    gl.world().Settings().drawClouds = 0;
    const auto dome = Frame(eye, up);
    size_t veiled = 0;
    for (size_t n = 0; n < dome.size(); ++n)
        veiled += (clouded[n] & 0xFFFFFFu) != (dome[n] & 0xFFFFFFu);
    EXPECT_GT(double(veiled) / double(dome.size()), 0.05);
    // Off the centre, where the pointer's cursor may stand.
    EXPECT_TRUE(BluerThan(Pixel(dome, 0.4f, 0.4f), Sky())) << "the dome alone";
    gl.world().Settings().drawClouds = 1;
    gl.world().Settings().drawSky = 0;
    EXPECT_EQ(Pixel(Frame(eye, up), 0.4f, 0.4f), Sky());
    EXPECT_EQ(scene().skyPartsDrawn, 0);
}

TEST_F(SceneSkyTest, AnOpaqueObjectGlowsByNightWhereItsTextureIsClear)
{
    gl.started.folder.Write("Data/3D/Plate.3dv", PlateModel(400.0f));
    WritePlainTexture(gl.started.folder, "Windows", 0x00200000u, "Data/2D");
    gptPackSystem->RescanLooseFiles();
    auto* plate = CreateObject<ModelInstance>(ground, "Plate.3dv", "Windows");
    ASSERT_NE(plate->GetTexture(), nullptr);
    const float x = 32.0f * kCell, z = 32.0f * kCell;
    plate->SetPosition(x - 200.0f, 40.0f, z - 200.0f);
    gl.world().Settings().distanceFog = 0;
    const float eye[3] = {x, 1000.0f, z - 200.0f};
    const float down[3] = {0.0f, -1000.0f, 200.0f};
    scene().SetTimeOfDay(0, 0, 0);
    const uint32_t night = Pixel(Frame(eye, down), 0.5f, 0.5f);
    EXPECT_TRUE(gl.renderer().IsGlowStageOn());
    EXPECT_TRUE(ColourNear(night, Renderer::kGlowColour, 3)) << ColourText(night);
    scene().SetTimeOfDay(12, 0, 0);
    const uint32_t day = Pixel(Frame(eye, down), 0.5f, 0.5f);
    EXPECT_FALSE(gl.renderer().IsGlowStageOn());
    // By day its clear texture shows what lies under it, as the same frame without it.
    plate->Hide();
    const uint32_t under = Pixel(Frame(eye, down), 0.5f, 0.5f);
    EXPECT_EQ(day, under) << ColourText(day) << " " << ColourText(under);
    plate->Release();
    DestroyObject(plate);
}

// The frame on the recording device: what reaches it, in order.
class SceneSkyOrderTest : public ::testing::Test {
protected:
    SceneSkyOrderTest() : ground(MakeTerrain(40.0f)) {}
    ~SceneSkyOrderTest() override { DestroyObject(ground); }
    Scene& scene() { return recorded.scene(); }
    std::vector<std::string> Frame(int32_t hours)
    {
        scene().SetTimeOfDay(hours, 0, 0);
        camera.SetTarget(32.0f * kCell, 40.0f, 34.0f * kCell);
        camera.SetEye(32.0f * kCell, 1500.0f, 30.0f * kCell);
        recorded.device().ClearCalls();
        scene().RenderFrame(&camera, ground);
        return recorded.device().calls;
    }
    // The first call at or after `from` that starts with the text; the end when there is none.
    static size_t Find(const std::vector<std::string>& calls, const std::string& prefix, size_t from = 0)
    {
        for (size_t i = from; i < calls.size(); ++i)
            if (calls[i].rfind(prefix, 0) == 0)
                return i;
        return calls.size();
    }
    // The last value given to a render state before call `at`.
    static std::string StateBefore(const std::vector<std::string>& calls, const std::string& state, size_t at)
    {
        std::string value = "unset";
        const std::string prefix = "SetRenderState " + state + " ";
        for (size_t i = 0; i < at && i < calls.size(); ++i)
            if (calls[i].rfind(prefix, 0) == 0)
                value = calls[i].substr(prefix.size());
        return value;
    }
    std::string Draw(int32_t part, int32_t type)
    {
        const int32_t count = scene().skyVertexCount[part];
        return "DrawPrimitive " + std::to_string(type) + " " + std::to_string(scene().skyFirstVertex[part]) + " " +
               std::to_string(type == kGfxPointList ? count : count / 3);
    }

    RecordedWorld recorded;
    Ground* ground;
    OrbitCamera camera;
};

TEST_F(SceneSkyOrderTest, TheSkyIsDrawnWithoutDepthBeforeTheTerrainAndTheStarsOnlyByNight)
{
    struct Case {
        int32_t hours;
        bool stars, sun, moon;
    };
    const Case cases[] = {{0, true, false, true}, {12, false, true, false}, {6, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        const auto calls = Frame(c.hours);
        const size_t dome = Find(calls, Draw(Scene::kSkyDome, kGfxTriangleList));
        const size_t terrain = Find(calls, "DrawIndexedPrimitive");
        ASSERT_LT(dome, calls.size());
        ASSERT_LT(terrain, calls.size());
        EXPECT_LT(dome, terrain);
        EXPECT_EQ(StateBefore(calls, "DepthEnable", dome), "0");
        EXPECT_EQ(StateBefore(calls, "DepthEnable", terrain), "1");
        const size_t stars = Find(calls, Draw(Scene::kSkyStars, kGfxPointList));
        EXPECT_EQ(stars < terrain, c.stars);
        EXPECT_EQ(Find(calls, Draw(Scene::kSkySun, kGfxTriangleList)) < terrain, c.sun);
        EXPECT_EQ(Find(calls, Draw(Scene::kSkyMoon, kGfxTriangleList)) < terrain, c.moon);
    }
}

TEST_F(SceneSkyOrderTest, HighDetailCloudsDrawTwoLayersAndOtherwiseOne)
{
    for (const int32_t layers : {1, 2}) {
        SCOPED_TRACE(layers);
        recorded.world().Settings().highDetailClouds = uint8_t(layers == 2);
        const auto calls = Frame(12);
        const std::string clouds = Draw(Scene::kSkyClouds, kGfxTriangleList);
        const size_t first = Find(calls, clouds);
        const size_t second = Find(calls, clouds, first + 1);
        EXPECT_LT(first, calls.size());
        EXPECT_EQ(second < calls.size(), layers == 2);
        EXPECT_EQ(StateBefore(calls, "AlphaBlendEnable", first), "1");
    }
    recorded.world().Settings().drawClouds = 0;
    const auto calls = Frame(12);
    EXPECT_EQ(Find(calls, Draw(Scene::kSkyClouds, kGfxTriangleList)), calls.size());
}

TEST_F(SceneSkyOrderTest, TheSunsOcclusionFadesTheFlareElementByElement)
{
    struct Case {
        int32_t occlusion;
        int32_t queued;
    };
    // Eleven elements of alpha 175 and one of 143: each is queued while its alpha exceeds the
    // occlusion, and above 244 none is.
    const Case cases[] = {{0, 12}, {150, 11}, {180, 0}, {245, 0}, {64, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.occlusion);
        recorded.world().ClearDrawLists();
        const int32_t before = recorded.world().GetDrawCommandCount();
        scene().sunFlare.SetSun(0.2f, 0.1f, c.occlusion);
        scene().DrawLensFlare();
        EXPECT_EQ(recorded.world().GetDrawCommandCount() - before, c.queued);
    }
}

TEST(SunFlareTest, TheAtlasCellsAreTheTopRowQuartersAndTheBottomLeftOne)
{
    const float expected[5][4] = {{0, 0, 0.25f, 0.5f},     {0.25f, 0, 0.5f, 0.5f}, {0.5f, 0, 0.75f, 0.5f},
                                  {0.75f, 0, 1.0f, 0.5f}, {0, 0.5f, 0.25f, 1.0f}};
    for (int32_t cell = 0; cell < 5; ++cell) {
        float u1, v1, u2, v2;
        SunFlare::CellRect(cell, u1, v1, u2, v2);
        EXPECT_EQ(u1, expected[cell][0]) << cell;
        EXPECT_EQ(v1, expected[cell][1]) << cell;
        EXPECT_EQ(u2, expected[cell][2]) << cell;
        EXPECT_EQ(v2, expected[cell][3]) << cell;
    }
}

TEST(TerrainOcclusionTest, TheGroundOnTheWayHidesTheSunAndLowFlightHidesItInPart)
{
    RecordedWorld recorded; // the World a terrain is made in
    Ground* ground = MakeTerrain(0.0f, 2000.0f);
    struct Case {
        const char* what;
        float from[3];
        float toward[3];
        int32_t low, high;
    };
    const float y = 500.0f;
    const Case cases[] = {
        {"a wall on the way", {30 * kCell, y, 32 * kCell}, {50 * kCell, y, 32 * kCell}, 255, 255},
        {"up and away from the wall", {30 * kCell, y, 32 * kCell}, {20 * kCell, y + 5000.0f, 32 * kCell}, 0, 0},
        {"skimming the flat ground", {30 * kCell, 20.0f, 32 * kCell}, {20 * kCell, 20.0f, 32 * kCell}, 100, 254},
        {"outside the map", {-10.0f, y, 32 * kCell}, {50 * kCell, y, 32 * kCell}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float p[3] = {c.from[0], c.from[1], c.from[2]};
        const int32_t o = Scene::MeasureTerrainOcclusion(ground, p, c.toward);
        EXPECT_GE(o, c.low);
        EXPECT_LE(o, c.high);
    }
    // Hidden: the point is left on the ground where the way met it.
    float p[3] = {30 * kCell, y, 32 * kCell};
    const float q[3] = {50 * kCell, y, 32 * kCell};
    Scene::MeasureTerrainOcclusion(ground, p, q);
    EXPECT_EQ(p[1], ground->GetHeightAt(p[0], p[2]));
    EXPECT_GT(p[0], 39.0f * kCell);
    EXPECT_LT(p[0], 41.0f * kCell);
    DestroyObject(ground);
}

} // namespace
