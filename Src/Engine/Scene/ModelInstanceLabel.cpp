// The labels of world objects: the root's debug label (its level of detail), and the layout of a
// text, icon or text-and-icon label above the object on the renderer's label canvas.
#include "Engine/Scene/ModelInstance.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/DrawDepth.h"
#include "Engine/Render/SceneLabelCanvas.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/LabelCanvas.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

namespace {

constexpr int32_t kLabelTextSize = 300;
constexpr int32_t kNumberSize = 48;
constexpr int32_t kNumberWidth = 10; // digits before a number is shortened
// The text box, centred on the projected point.
constexpr float kTextBoxWidth = 0.6f;
constexpr float kTextBoxHeight = 0.2f;
// An icon above its text sits this many line heights higher, a little larger.
constexpr float kIconAboveText = 0.68f;
constexpr float kIconOverTextScale = 1.1f;
// Icons appear from this scale on and fade in up to 0.14.
constexpr float kIconMinScale = 0.1f;
constexpr float kIconFadeEnd = 0.14f;

} // namespace

// Writes an empty string first, so a caller that gets 0 still holds a valid text. The colour,
// class and icon arguments are left untouched, which means the caller's own defaults stand for
// this kind 1 label.
int32_t ModelInstance::GetLabel(char* text, int32_t size, uint32_t*, int32_t*, ImageFrame**)
{
    if (text && size > 0)
        text[0] = 0;
    const int32_t mode = gptWorld ? gptWorld->Settings().lodInformation : 0;
    if (mode == 0 || (mFlags & kFlagChild) || IsHidden() || !WasDrawnRecently())
        return 0;
    char label[kLabelTextSize];
    if (mModel) {
        if (mode == 1) {
            // Bit 1 of lodFlags is set when the object was culled this frame, so X stands in for a
            // level that was not drawn.
            if (lodFlags & 2)
                CopyTextBounded(label, "X", kLabelTextSize - 1);
            else
                FormatNumberDefault(label, kLabelTextSize, 8, mLodLevel, kNumberWidth);
        } else {
            char level[kNumberSize], triangles[kNumberSize], metric[kNumberSize];
            FormatNumberDefault(level, kNumberSize, 1, mLodLevel, kNumberWidth);
            FormatNumberDefault(triangles, kNumberSize, 1, mCurrentMesh ? mCurrentMesh->triangleCount : 0,
                                kNumberWidth);
            // Guards the meshes[0] access below: a model whose group 0 has no meshes reports a
            // metric of 0, just as a missing current mesh reports 0 triangles.
            const bool hasMesh = GroupMeshCount() > 0;
            FormatNumberDefault(metric, kNumberSize, 2, hasMesh ? mGroups[0].meshes[0].sizeMetric : 0.0, kNumberWidth);
            FormatText(label, kLabelTextSize, GetText(167), level, triangles, metric);
        }
    } else {
        CopyTextBounded(label, GetText(168), kLabelTextSize - 1);
    }
    if (text && size > 0)
        CopyTextBounded(text, label, size - 1);
    return 1;
}

// Asks the virtual GetLabel what to show and passes the result to DrawLabelOn. Colour, class and
// icon are preset to opaque white, 0 and null because GetLabel may leave them unwritten.
void ModelInstance::DrawLabel()
{
    if (!gptWorld || !gptWorld->showLabels)
        return;
    char text[kLabelTextSize];
    uint32_t color = 0xFFFFFFFFu;
    int32_t labelClass = 0;
    ImageFrame* icon = nullptr;
    const int32_t kind = GetLabel(text, kLabelTextSize, &color, &labelClass, &icon);
    if (kind < 1 || kind > 3)
        return;
    // Forces a terminator into the last byte, so an override that fills the whole buffer cannot
    // make the drawing read past it.
    text[kLabelTextSize - 1] = 0;
    LabelCanvas* canvas = GetSceneLabelCanvas();
    if (canvas)
        DrawLabelOn(*canvas, kind, text, color, labelClass, icon);
}

// Projects a point above the object and draws around it at that point's depth. The draw depth is
// shared state: it is saved before the visibility test and restored at the end, so an early return
// in between would leave it changed.
void ModelInstance::DrawLabelOn(LabelCanvas& canvas, int32_t kind, const char* text, uint32_t color,
                                int32_t labelClass, ImageFrame* icon)
{
    float x, y, z;
    QueryPosition(x, y, z);
    const float height = kind == 2 ? GetIconHeight() : GetLabelHeight();
    float screenX = 0.0f, screenY = 0.0f, depth = 0.0f;
    const bool visible = canvas.Project(x, y + height, z, screenX, screenY, depth);
    SaveDrawDepth();
    SetDrawDepth(depth);
    const OrbitCamera* camera = OrbitCamera::GetCurrent();
    // An object without its own terrain borrows the world's, since the label font and scales come
    // from it; with neither, nothing is drawn.
    const Ground* ground = mGround ? mGround : (gptWorld ? gptWorld->GetGround() : nullptr);
    if (visible && camera && ground && camera->IsInScreenRect(screenX, screenY)) {
        const int32_t atX = Ground::TruncateToInt(x), atZ = Ground::TruncateToInt(z);
        float iconScale = 0.0f;
        uint32_t iconColor = color;
        if (kind == 1 || kind == 3) {
            float textScale = 1.0f, iconFactor = 1.0f;
            Font* font = nullptr;
            ground->GetLabelFont(atX, atZ, float(labelClass), textScale, font, iconFactor);
            canvas.DrawText(font, text, screenX - kTextBoxWidth * 0.5f, screenY - kTextBoxHeight * 0.5f,
                            kTextBoxWidth, kTextBoxHeight, textScale, color, 0, 0);
            if (kind == 3) {
                // Shifts screenY only after the text is drawn, so just the icon moves. With a font
                // height of 0.05 and a text scale of 1, the shift is 0.034.
                screenY += canvas.GetFontHeight(font) * textScale * kIconAboveText;
                iconScale = iconFactor * kIconOverTextScale;
            }
        } else {
            ground->GetLabelScale(atX, atZ, iconScale);
            // The maximum applies only to scales above 1. With a maximum of 0.8, a scale of 1.2
            // becomes 0.8 while 0.9 stays as it is.
            if (iconScale > 1.0f && iconScale > GetIconMaxScale())
                iconScale = GetIconMaxScale();
            // A lone icon ignores the label colour and is drawn white; only its alpha varies.
            iconColor = 0xFFFFFFFFu;
            if (iconScale < kIconFadeEnd) {
                // The factor 25 is 1 / (0.14 - 0.1), so alpha runs from 0 to 255 across the fade
                // range; a scale of 0.12 gives about 127. The clamp keeps the conversion to
                // unsigned within one byte.
                const float alpha = (iconScale - kIconMinScale) * 25.0f * 255.0f;
                const uint32_t byte = alpha <= 0.0f ? 0u : (alpha >= 255.0f ? 255u : uint32_t(alpha));
                iconColor = byte << 24 | 0xFFFFFFu;
            }
        }
        // Applies to both icon kinds, so an icon above text also disappears at a scale of 0.1 or
        // less, though without fading first.
        if (kind != 1 && icon && iconScale > kIconMinScale) {
            float width = 0.0f, iconHeight = 0.0f;
            canvas.GetIconSize(icon, width, iconHeight);
            canvas.DrawIcon(icon, screenX - width * iconScale * 0.5f, screenY - iconHeight * iconScale * 0.5f,
                            iconScale, iconColor);
        }
    }
    RestoreDrawDepth();
}
