// Light glows: their state and intensity, the sprite and beam they write (a beam that cannot fan
// out is left out, the sprite stays), and the glow pass on OpenGL (llvmpipe, headless) by night
// and by day.
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/LightGlow.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Platform/Gfx/Gfx.h"
#include "Writers/ModelFileWriter.h"
#include "Writers/SampleModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace {

constexpr float kWhite[4] = {1, 1, 1, 1};

TEST(LightGlowStateTest, ShowHideAndIntensity)
{
    LightGlow glow;
    glow.state = 0x1E;
    glow.Show();
    // Show sets bit 0 and clears bits 1 to 3, while 0x10, the bit for shining by day, is left as
    // it was: 0x1E becomes 0x11. Hide then clears bit 0 only.
    EXPECT_EQ(glow.state, 0x11);
    EXPECT_TRUE(glow.ShinesByDay());
    glow.Hide();
    EXPECT_EQ(glow.state, 0x10);
    EXPECT_EQ(glow.IsOn(), 0);
    // Values outside 0 to 1 are clamped to the nearer end, and those inside pass unchanged.
    for (auto [in, out] : {std::pair{1.5f, 1.0f}, std::pair{-0.2f, 0.0f}, std::pair{0.4f, 0.4f}}) {
        glow.SetIntensity(in);
        EXPECT_FLOAT_EQ(glow.intensity, out);
    }
}

class LightGlowTest : public ::testing::Test {
protected:
    LightGlowTest()
    {
        ground = CreateObject<Ground>();
        ground->Create(33, 33, "ColorMap");
        ground->RecomputeRect(0, 0, 33, 33);
    }
    // The destructor's body runs before the members are destroyed, so the ground goes while the GL
    // world it was made in still exists.
    ~LightGlowTest() override { DestroyObject(ground); }
    Scene& scene() { return *gl.world().GetScene(); }
    void Model(const char* name, const std::vector<FilePoint>& points, int32_t angle1, const float* colour = kWhite)
    {
        // The second angle is twice the first, so an angle of 0 makes both zero.
        gl.started.folder.Write(std::string("Data/3D/") + name, LightModel(points, colour, 3.0f, angle1, 2 * angle1));
        // Without a new scan the pack system would not know the file just written.
        gptPackSystem->RescanLooseFiles();
    }

    GlWorld gl;
    Ground* ground = nullptr;
    OrbitCamera camera;
};

TEST_F(LightGlowTest, ABeamThatCannotFanOutIsLeftOutAndTheSpriteStays)
{
    struct Case {
        const char* what;
        std::vector<FilePoint> points;
        int32_t angle;
        Vector3 eye;
        int32_t vertices;
    };
    // A sprite is two triangles, 6 vertices, and a beam adds 6 more. Only the second case can fan
    // out; each of the others changes one thing that takes the beam away.
    const Case cases[] = {
        {"one point", {{0, 0, 0}}, 20, {0, 100, -500}, 6},
        {"beam", {{0, 0, 0}, {0, 300, 0}}, 20, {0, 100, -500}, 12},
        {"no length", {{0, 0, 0}, {0, 0, 0}}, 20, {0, 100, -500}, 6},
        {"first angle 0", {{0, 0, 0}, {0, 300, 0}}, 0, {0, 100, -500}, 6},
        {"seen end-on", {{0, 0, 0}, {0, 300, 0}}, 20, {0, 0, 900}, 6},
    };
    int32_t n = 0;
    for (const Case& c : cases) {
        // Each case has a file name of its own, so none can pick up the model of the case before.
        const std::string name = "Glow" + std::to_string(n++) + ".3dv";
        Model(name.c_str(), c.points, c.angle);
        LightGlow glow(name.c_str(), nullptr);
        ParticleVertex out[12];
        int32_t count = 0;
        glow.Draw(out, count, c.eye);
        EXPECT_EQ(count, c.vertices) << c.what;
        // A beam without length or width invites a division by zero, so no coordinate may be
        // infinite or not a number.
        for (int32_t i = 0; i < count; ++i)
            EXPECT_TRUE(std::isfinite(out[i].x) && std::isfinite(out[i].y) && std::isfinite(out[i].z)) << c.what;
        glow.SetIntensity(0.0f);
        // Set back to 0 so that the check below sees only what this second Draw adds.
        count = 0;
        glow.Draw(out, count, c.eye);
        EXPECT_EQ(count, 0) << c.what << ": intensity 0 draws nothing";
    }
}

TEST_F(LightGlowTest, AGlowShinesAtNightAndByDayOnlyWithItsDayBit)
{
    // The order is alpha, red, green, blue: opaque red, which the frame shows as 0xFF0000.
    const float red[4] = {1, 1, 0, 0};
    Model("RedGlow.3dv", {{0, 0, 0}}, 0, red);
    gl.started.folder.Write("Data/3D/Carrier.3dv", [] {
        FileMesh mesh;
        mesh.points = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
        mesh.triangles.push_back(FileTriangle{{0, 1, 2}});
        FileGroup group;
        group.meshes = {mesh};
        return WriteModelFile(3, {group});
    }());
    gptPackSystem->RescanLooseFiles();
    const float m = 16.0f * 92.0f;
    auto* carrier = CreateObject<ModelInstance>(ground, "Carrier.3dv", nullptr);
    carrier->SetPosition(m, 50.0f, m);
    auto* glow = CreateObject<LightGlow>("RedGlow.3dv", carrier);
    glow->size = 20.0f; // a sprite of 200 units
    carrier->AttachLight(glow);
    // Every row of the light table gets the same ambient, so the hour does not change the ground's
    // brightness through it.
    for (int32_t row = 0; row < Scene::kLightSteps; ++row)
        scene().SetLightTableAmbient(row, 0.3f, 0.0f);

    // Renders one frame at the given hour, looking down at the carrier's place, and returns the
    // colour of the middle pixel without its alpha. The camera is set the same way each time, so
    // the results differ only by the hour and the glow's state.
    auto centre = [&](int32_t hours) {
        scene().SetTimeOfDay(hours, 0, 0);
        camera.SetTarget(m, 0.0f, m);
        camera.SetEye(m, 1200.0f, m - 300.0f);
        scene().fullRedraw = 1;
        scene().RenderFrame(&camera, ground);
        std::vector<uint32_t> pixels = ReadPresentedFrame();
        return pixels[size_t(GfxFrameHeight() / 2) * size_t(GfxFrameWidth()) + size_t(GfxFrameWidth() / 2)] & 0xFFFFFFu;
    };
    const uint32_t night = centre(0);
    EXPECT_EQ(night, 0xFF0000u) << ColourText(night);
    const uint32_t noon = centre(12);
    // The ground's colour at noon is not fixed here, so the test asks only that the pure red of
    // the glow is gone.
    EXPECT_NE(noon, 0xFF0000u) << ColourText(noon);
    // The bit is added with an OR, which keeps the glow switched on; the same hour now gives the
    // night's red.
    glow->state |= 0x10;
    const uint32_t byDay = centre(12);
    EXPECT_EQ(byDay, 0xFF0000u) << ColourText(byDay);
    carrier->Release();
    DestroyObject(carrier);
}

} // namespace
