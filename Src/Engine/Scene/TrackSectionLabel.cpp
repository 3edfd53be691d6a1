// A track section's tooltip drawn over it in the 3D view on the scene's label canvas.
#include "Engine/Scene/TrackSectionBase.h"

#include "Engine/Render/DrawDepth.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/SceneLabelCanvas.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/LabelCanvas.h"
#include "Engine/Shell/World.h"

#include <cstring>

namespace {

// One text sits in a box this wide, centred on the point; two texts share it side by side, the
// first right-aligned and the second left-aligned, so that they meet at the point.
constexpr float kBoxWidth = 0.6f;
constexpr float kBoxHeight = 0.2f;
// A text longer than two characters is drawn at this scale; the bitmap font's characters are
// scaled with it, so the font scales without a font of its own.
constexpr float kLongTextScale = 0.5f;

} // namespace

void TrackSectionBase::DrawLabel()
{
    LabelCanvas* canvas = GetSceneLabelCanvas();
    if (canvas)
        DrawLabelOn(*canvas);
}

void TrackSectionBase::DrawLabelOn(LabelCanvas& canvas)
{
    const Ground* ground = mGround ? mGround : (gptWorld ? gptWorld->GetGround() : nullptr);
    if (!ground)
        return;
    TrackSectionLabel label;
    ComposeLabel(label);
    if (label.texts <= 0)
        return;
    float x = 0.0f, y = 0.0f, depth = 0.0f;
    if (!canvas.Project(label.x, label.y, label.z, x, y, depth) || x < 0.0f || x > 1.0f || y < 0.0f || y > 1.0f)
        return;
    float textScale = 1.0f, iconScale = 1.0f;
    Font* font = nullptr;
    ground->GetLabelFont(Ground::TruncateToInt(mRecord.corners[0][0]), Ground::TruncateToInt(mRecord.corners[0][2]),
                         label.fixedScale, textScale, font, iconScale);
    if (!font)
        return;
    const uint32_t color = uint32_t(label.color);
    SaveDrawDepth();
    SetDrawDepth(depth);
    if (label.texts == 2) {
        const float half = kBoxWidth * 0.5f, gap = iconScale * 0.0025f;
        canvas.DrawText(font, label.text, x - half - gap, y - kBoxHeight * 0.5f, half, kBoxHeight, textScale, color,
                        kAlignRight, kAlignCentre);
        canvas.DrawText(font, label.secondText, x + gap, y - kBoxHeight * 0.5f, half, kBoxHeight, textScale,
                        0xFFFFFFFFu, kAlignLeft, kAlignCentre);
    } else {
        if (std::strlen(label.text) > 2)
            textScale = kLongTextScale;
        canvas.DrawText(font, label.text, x - kBoxWidth * 0.5f, y - kBoxHeight * 0.5f, kBoxWidth, kBoxHeight,
                        textScale, color, kAlignCentre, kAlignCentre);
    }
    RestoreDrawDepth();
}
