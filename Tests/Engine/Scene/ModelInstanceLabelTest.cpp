/*
 * Tests which label a ModelInstance gives and how it draws it, with the renderer replaced by a
 * canvas that records requests. The fixture writes a language file and a two-level model to a
 * temporary folder, then joins World, Scene, Ground and camera before a test builds an object. The
 * first test calls GetLabel through the Label helper; the others call DrawLabel and read back the
 * projected point, the texts and the icons. The scene's frame stamp, the world's settings and the
 * eye height are the shared inputs that decide whether a label appears and how large it is.
 */
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/ResourceCache.h"
#include "Engine/Render/DrawDepth.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/LabelCanvas.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include "Support/LanguageFixture.h"
#include "Support/TempFolder.h"
#include "Writers/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// An address used purely as an identity. The canvas stores the pointer and the tests compare it,
// so nothing here may dereference it.
ImageFrame* const kIcon = reinterpret_cast<ImageFrame*>(uintptr_t(0x1000));

// What the label layout asked the renderer for.
class RecordingCanvas : public LabelCanvas {
public:
    bool Project(float x, float y, float z, float& sx, float& sy, float& depth) override
    {
        projected = {x, y, z};
        sx = screenX;
        sy = screenY;
        depth = 0.3f;
        return visible;
    }
    float GetFontHeight(Font*) override { return 0.05f; }
    void DrawText(Font*, const char* text, float x, float y, float width, float height, float scale,
                  uint32_t color, int32_t horizontal, int32_t vertical) override
    {
        // The draw depth is read at the moment of the call, since the label code puts the old
        // depth back afterwards and a later look would miss it.
        texts.push_back({text, x, y, width, height, scale, color, GetDrawDepth(), horizontal, vertical});
    }
    void GetIconSize(ImageFrame*, float& width, float& height) override
    {
        width = 0.1f;
        height = 0.08f;
    }
    void DrawIcon(ImageFrame* icon, float x, float y, float scale, uint32_t color) override
    {
        icons.push_back({icon, x, y, scale, color});
    }

    struct Text {
        std::string text;
        float x, y, width, height, scale;
        uint32_t color;
        float depth;
        int32_t horizontal, vertical;
    };
    struct Icon {
        ImageFrame* icon;
        float x, y, scale;
        uint32_t color;
    };
    float screenX = 0.5f, screenY = 0.4f;
    bool visible = true;
    Vector3 projected{};
    std::vector<Text> texts;
    std::vector<Icon> icons;
};

// An object whose label is an icon (kind 2) or text and icon (kind 3) in its own colour.
class MarkedObject : public ModelInstance {
public:
    MarkedObject(Ground* ground, int32_t kind) : ModelInstance(ground, nullptr, nullptr), kind(kind) {}
    // The text is filled in for kind 2 as well, so an icon label that draws no text shows that the
    // returned kind decides, not an empty string.
    int32_t GetLabel(char* text, int32_t size, uint32_t* color, int32_t*, ImageFrame** icon) override
    {
        CopyOut(text, size, "Mill");
        *color = 0xFF80C0FFu;
        *icon = kIcon;
        return kind;
    }
    float GetIconHeight() override { return 90.0f; }
    static void CopyOut(char* text, int32_t size, const char* what)
    {
        std::snprintf(text, size_t(size), "%s", what);
    }
    int32_t kind;
};

std::string TwoLevels()
{
    FileMesh fine, coarse;
    fine.points = coarse.points = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    fine.triangles = {FileTriangle{{0, 1, 2}}, FileTriangle{{0, 2, 1}}, FileTriangle{{1, 2, 0}}};
    coarse.triangles = {FileTriangle{{0, 1, 2}}};
    FileGroup group;
    group.meshes = {fine, coarse};
    return WriteModelFile(3, {group});
}

// A World with a Scene, a flat terrain, a camera looking down on the origin from `eye` units up,
// the texts of the debug labels and the recording canvas.
class ModelInstanceLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteLanguageFile(folder, {{167, "Detail level %1, %2 triangles, size %3"}, {168, "No model"}});
        UnloadLanguage();
        LoadLanguage();
        folder.Write("Data/3D/Levels.3dv", TwoLevels());
        packs = CreateObject<PackSystem>();
        gptPackSystem = packs;
        RegisterModelResource();
        world.SetScene(&scene);
        world.Settings().objectLodOverride = -1;
        ground.Create(33, 33, nullptr);
        world.SetCurrentCamera(&camera);
        LookFrom(300.0f);
        scene.SetLabelCanvas(&canvas);
        scene.frameStamp = 40;
    }
    // Pointers to the canvas and camera are taken back while both still live. Members are
    // destroyed in reverse order of declaration, so these two go before scene and world, which
    // would otherwise be left with dangling pointers.
    void TearDown() override
    {
        scene.SetLabelCanvas(nullptr);
        ground.Clear();
        world.SetCurrentCamera(nullptr);
        world.SetScene(nullptr);
        gptPackSystem = nullptr;
        DestroyObject(packs);
        RegisterResourceKind(kResourceModel, ResourceKind{});
        UnloadLanguage();
    }
    void LookFrom(float height) { camera.SetEye(0.0f, height, 0.0f); }
    // The buffer starts as "unchanged", so an empty result means that GetLabel wrote an empty
    // string rather than left the text alone. The size passed must not exceed the 300 bytes of the
    // buffer. The returned kind stays in lastKind.
    std::string Label(ModelInstance& object, int32_t size = 300)
    {
        char text[300] = "unchanged";
        uint32_t color = 0;
        int32_t labelClass = 0;
        ImageFrame* icon = nullptr;
        lastKind = object.GetLabel(text, size, &color, &labelClass, &icon);
        return text;
    }

    TempFolder folder;
    World world;
    Scene scene;
    PackSystem* packs = nullptr;
    Ground ground;
    OrbitCamera camera;
    RecordingCanvas canvas;
    int32_t lastKind = -1;
};

TEST_F(ModelInstanceLabelTest, TheDebugLabelShowsTheLevelOfDetailOfObjectsJustDrawn)
{
    ModelInstance object(&ground, "Levels.3dv", nullptr);
    ModelInstance bare(&ground, nullptr, nullptr);
    object.SetLod(1);
    object.lastDrawnFrame = bare.lastDrawnFrame = 39;

    world.Settings().lodInformation = 0;
    EXPECT_EQ(Label(object), "");
    EXPECT_EQ(lastKind, 0);

    world.Settings().lodInformation = 1;
    EXPECT_EQ(Label(object), "1");
    EXPECT_EQ(lastKind, 1);
    object.lodFlags = 3;
    EXPECT_EQ(Label(object), "X") << "culled";
    EXPECT_EQ(Label(bare), "No model");

    world.Settings().lodInformation = 2;
    object.lodFlags = 0;
    const std::string detail = Label(object);
    EXPECT_EQ(detail.rfind("Detail level 1, 1 triangles, size ", 0), 0u) << detail;
    EXPECT_GT(detail.size(), std::string("Detail level 1, 1 triangles, size ").size()) << detail;
    EXPECT_EQ(Label(object, 7), "Detail") << "at most size - 1 characters";

    const struct {
        const char* name;
        void (*change)(ModelInstance&, Scene&);
    } hidden[] = {
        {"hidden", [](ModelInstance& o, Scene&) { o.Hide(); }},
        {"a child", [](ModelInstance& o, Scene&) { o.SetFlags(o.GetFlags() | ModelInstance::kFlagChild); }},
        {"not drawn for 3 frames", [](ModelInstance&, Scene& s) { s.frameStamp = 42; }},
    };
    // A new object and the stamp set back to 40 keep one case's change out of the next.
    // lastDrawnFrame 39 against stamp 42 makes the 3 frames of the last case.
    for (const auto& c : hidden) {
        ModelInstance other(&ground, "Levels.3dv", nullptr);
        other.lastDrawnFrame = 39;
        scene.frameStamp = 40;
        c.change(other, scene);
        EXPECT_EQ(Label(other), "") << c.name;
        EXPECT_EQ(lastKind, 0) << c.name;
    }
}

TEST_F(ModelInstanceLabelTest, ATextLabelIsCentredInItsBoxAboveTheObject)
{
    world.Settings().lodInformation = 1;
    ModelInstance object(&ground, "Levels.3dv", nullptr);
    object.SetPosition(0, 20, 0);
    object.lastDrawnFrame = 40;
    // Differs from the 0.3 the canvas reports, so both the switch to the projected depth and the
    // return to the old one can be seen.
    SetDrawDepth(0.7f);
    object.DrawLabel();
    EXPECT_FLOAT_EQ(canvas.projected.y, 20.0f + 70.0f);
    ASSERT_EQ(canvas.texts.size(), 1u);
    const RecordingCanvas::Text& text = canvas.texts[0];
    EXPECT_EQ(text.text, "0");
    // The box is centred on the screen point (0.5, 0.4): 0.5 - 0.6 / 2 = 0.2 and 0.4 - 0.2 / 2 =
    // 0.3.
    EXPECT_FLOAT_EQ(text.x, 0.2f);
    EXPECT_FLOAT_EQ(text.y, 0.3f);
    EXPECT_FLOAT_EQ(text.width, 0.6f);
    EXPECT_FLOAT_EQ(text.height, 0.2f);
    EXPECT_FLOAT_EQ(text.scale, 1.0f) << "sqrt(300 / 300)";
    EXPECT_EQ(text.color, 0xFFFFFFFFu);
    EXPECT_EQ(text.horizontal, 0) << "centred";
    EXPECT_EQ(text.vertical, 0);
    EXPECT_FLOAT_EQ(text.depth, 0.3f) << "drawn at the projected depth";
    EXPECT_FLOAT_EQ(GetDrawDepth(), 0.7f) << "and the depth put back";
    EXPECT_TRUE(canvas.icons.empty());

    // Three reasons to draw nothing, tried one at a time: labels switched off, a point off the
    // screen and a failed projection. The first two are put back before the next is tried, and one
    // check at the end covers all three.
    canvas.texts.clear();
    world.showLabels = 0;
    object.DrawLabel();
    world.showLabels = 1;
    canvas.screenX = 1.2f; // outside the camera's screen rectangle
    object.DrawLabel();
    canvas.screenX = 0.5f;
    canvas.visible = false;
    object.DrawLabel();
    EXPECT_TRUE(canvas.texts.empty());
}

TEST_F(ModelInstanceLabelTest, IconLabelsScaleWithTheDistanceAndFadeInBelowPoint14)
{
    MarkedObject mill(&ground, 2);
    // (r + sqrt(r)) x 0.375 = 0.12 for r = 300 / distance.
    const double root = (-1.0 + std::sqrt(1.0 + 4.0 * 0.32)) / 2.0;
    struct Case {
        float eyeHeight;
        float scale;
        uint32_t alpha; // 0: no icon
    };
    // With r = 300 / distance, r + sqrt(r) = 0.12 / 0.375 = 0.32 gives a sqrt(r) of about 0.255
    // and a distance near 4614, where the icon is half opaque. At 1200, r is 0.25 and the scale
    // 0.28125, past the fade.
    const Case cases[] = {
        {float(300.0 / (root * root)), 0.12f, 0x7F},
        {1200.0f, 0.375f * (0.25f + 0.5f), 0xFF},
        {30.0f, 1.25f, 0xFF},        // 4.36 is held to the icon's largest scale
        {60000.0f, 0.0f, 0},         // 0.029: too small to draw
    };
    for (const Case& c : cases) {
        canvas.icons.clear();
        LookFrom(c.eyeHeight);
        mill.DrawLabel();
        EXPECT_FLOAT_EQ(canvas.projected.y, 90.0f) << "the icon's own height";
        if (!c.alpha) {
            EXPECT_TRUE(canvas.icons.empty()) << c.eyeHeight;
            continue;
        }
        ASSERT_EQ(canvas.icons.size(), 1u) << c.eyeHeight;
        const RecordingCanvas::Icon& icon = canvas.icons[0];
        EXPECT_NEAR(icon.scale, c.scale, 1e-5f) << c.eyeHeight;
        EXPECT_EQ(icon.color, c.alpha << 24 | 0xFFFFFFu) << c.eyeHeight;
        EXPECT_EQ(icon.icon, kIcon);
        // The canvas is given a corner, so half the scaled icon size is taken off the centre: at
        // scale 0.28125, x is 0.5 - 0.0141 = 0.4859.
        EXPECT_NEAR(icon.x, 0.5f - 0.1f * icon.scale * 0.5f, 1e-6f);
        EXPECT_NEAR(icon.y, 0.4f - 0.08f * icon.scale * 0.5f, 1e-6f);
    }
    EXPECT_TRUE(canvas.texts.empty());
}

TEST_F(ModelInstanceLabelTest, TextAndIconPutTheIconAboveTheTextInTheLabelColour)
{
    MarkedObject mill(&ground, 3);
    mill.DrawLabel();
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].text, "Mill");
    EXPECT_EQ(canvas.texts[0].color, 0xFF80C0FFu);
    // With a text present the label height of 70 applies, not the icon's 90.
    EXPECT_FLOAT_EQ(canvas.projected.y, 70.0f);
    ASSERT_EQ(canvas.icons.size(), 1u);
    const RecordingCanvas::Icon& icon = canvas.icons[0];
    EXPECT_FLOAT_EQ(icon.scale, 1.1f) << "the font's icon factor 1 x 1.1";
    EXPECT_EQ(icon.color, 0xFF80C0FFu);
    // The icon's centre is shifted from the text's by 0.68 of the font height: 0.4 + 0.034 =
    // 0.434. Less half of 0.08 x 1.1, that is 0.39.
    const float iconY = 0.4f + 0.05f * 1.0f * 0.68f;
    EXPECT_NEAR(icon.y, iconY - 0.08f * 1.1f * 0.5f, 1e-6f);
}

} // namespace
