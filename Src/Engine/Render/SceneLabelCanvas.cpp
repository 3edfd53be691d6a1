// The world objects' labels: projected by the scene, drawn as 2D text and icons.
#include "Engine/Render/SceneLabelCanvas.h"

#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/LabelCanvas.h"

namespace {

// Holds no state of its own, so one instance can serve every caller: the scene is looked up anew
// at each projection, and null fonts, texts and icons are tolerated.
class SceneLabelCanvas final : public LabelCanvas {
public:
    bool Project(float x, float y, float z, float& screenX, float& screenY, float& depth) override
    {
        const Scene* scene = GetWorldScene();
        // Without a scene this gives false and leaves the three outputs untouched.
        return scene && scene->WorldToScreen(x, y, z, screenX, screenY, &depth) != 0;
    }
    float GetFontHeight(Font* font) override { return font ? font->GetLineHeight() : 0.0f; }
    void DrawText(Font* font, const char* text, float x, float y, float width, float height, float scale,
                  uint32_t color, int32_t horizontal, int32_t vertical) override
    {
        if (font && text)
            font->DrawText(text, x, y, width, height, color, horizontal, vertical, 0, scale);
    }
    void GetIconSize(ImageFrame* icon, float& width, float& height) override
    {
        // A null icon measures zero by zero, so the outputs are set in either case.
        width = icon ? icon->GetWidth() : 0.0f;
        height = icon ? icon->GetHeight() : 0.0f;
    }
    void DrawIcon(ImageFrame* icon, float x, float y, float scale, uint32_t color) override
    {
        if (!icon)
            return;
        FrameDrawRequest request;
        request.x = x;
        request.y = y;
        // The same factor on both axes keeps the icon's proportions.
        request.widthFactor = scale;
        request.heightFactor = scale;
        request.colour = color;
        icon->Draw(request);
    }
};

SceneLabelCanvas gCanvas;

} // namespace

LabelCanvas* Scene::GetLabelCanvas()
{
    // The scene's own canvas goes before the shared one, so the result is never null. The shared
    // one projects through GetWorldScene, whichever scene was asked here.
    return mLabelCanvas ? mLabelCanvas : &gCanvas;
}

LabelCanvas* GetSceneLabelCanvas()
{
    Scene* scene = GetWorldScene();
    return scene ? scene->GetLabelCanvas() : nullptr;
}
