// The sky of a frame: the dome, the stars, the sun and the moon around the eye, the clouds, the
// sun's lens flare and how much the terrain hides the sun; and the stage sets they draw with.
#include "Engine/Render/Scene.h"

#include "Engine/Core/MapUnits.h"
#include "Engine/Core/MatrixMath.h"
#include "Engine/Core/VectorMath.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

const EngineSettings* Settings()
{
    return gptWorld ? &gptWorld->Settings() : nullptr;
}

} // namespace

void Scene::CreateSkyStageSets()
{
    Renderer& r = *renderer;
    const int32_t op = r.GetTextureColourOp();
    r.PushStageStates(nullptr);
    for (int32_t stage = 1; stage < r.GetStageCount(); ++stage) {
        r.SetColorStage(stage, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 0);
        r.SetAlphaStage(stage, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 0);
    }
    // Objects by default (the sun and the moon): the texture times the vertex colour.
    r.SetColorStage(0, kGfxArgTexture, op, kGfxArgDiffuse, 0);
    r.SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 0);
    stageSetObjects = r.CopyStageStates();
    // The clouds: lit texture, their alpha from the texture factor.
    r.SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgFactor, 0);
    stageSetClouds = r.CopyStageStates();
    // The stars: points as bright as the texture factor's alpha.
    r.SetColorStage(0, kGfxArgFactor | kGfxArgAlphaReplicate, kGfxOpSelectArg1, kGfxArgCurrent, 0);
    r.SetAlphaStage(0, kGfxArgFactor, kGfxOpSelectArg1, kGfxArgCurrent, 0);
    stageSetStars = r.CopyStageStates();
    // The dome: its texture in the fog colour of the texture factor (through the textured
    // stages' operation), times its second texture.
    r.SetColorStage(0, kGfxArgTexture, op, kGfxArgFactor, 0);
    r.SetAlphaStage(0, kGfxArgTexture, kGfxOpSelectArg1, kGfxArgCurrent, 0);
    if (r.GetStageCount() > 1) {
        r.SetColorStage(1, kGfxArgTexture, kGfxOpModulate, kGfxArgCurrent, 0);
        r.SetAlphaStage(1, kGfxArgCurrent, kGfxOpSelectArg1, kGfxArgTexture, 0);
    }
    stageSetDome = r.CopyStageStates();
    r.PopStageStates(1);
    twoStageSky = r.ValidateStageStates(stageSetDome) ? 1 : 0;
}

Matrix Scene::SkyOrientation(float x, float y, float z, const ModelInstance* model)
{
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    if (model)
        model->GetPosition(px, py, pz);
    const Matrix turn = MatrixMultiply(MatrixMultiply(MatrixRotationZ(z), MatrixRotationX(x)), MatrixRotationY(y));
    return MatrixMultiply(turn, MatrixTranslation(px, py, pz));
}

void Scene::DrawSky(Ground* ground)
{
    skyPartsDrawn = 0;
    const EngineSettings* settings = Settings();
    if (!renderer || !skyModels[kSkyDome] || (settings && !settings->drawSky))
        return;
    Renderer& r = *renderer;
    const auto drawPart = [&](int32_t part, const Matrix& world, bool points) {
        if (skyVertexCount[part] <= 0)
            return;
        r.SetWorldMatrix(world);
        r.SetTexture(0, skyModels[part]->GetTexture());
        const int32_t first = skyFirstVertex[part];
        if (points)
            r.DrawPoints(first, first + skyVertexCount[part]);
        else
            r.DrawTriangles(first, first + skyVertexCount[part]);
        skyPartsDrawn |= 1 << part;
    };

    // Around the eye, behind everything: no depth, no light, no fog, both faces.
    r.BindStaticStream();
    r.AlphaBlendOff();
    r.AlphaTestOff();
    r.LightingOff();
    r.SetDepthEnable(0);
    r.DepthWriteOff();
    r.CullNone();
    r.FogOff();
    r.ApplySkyTransforms();

    // The dome in the fog colour, leaning with the sun when the weather is clear.
    if (twoStageSky) {
        r.PushStageStates(stageSetDome);
        r.SetTextureFactorAlpha(0);
        // The sample dome has no second texture: its stage takes none rather than an earlier pass's.
        r.SetTexture(1, nullptr);
        const float tilt = (1.0f - float(effectiveWeather) / 255.0f) * std::sin(-sunAngle) * 0.1f;
        drawPart(kSkyDome, SkyOrientation(0.0f, 0.0f, tilt, skyModels[kSkyDome]), false);
        r.PopStageStates(1);
    }
    r.AlphaTestOn(2);

    // The stars come out as the sun sinks below a quarter of its height.
    if (!reflectionFrame && sunHeight < 0.25f && skyModels[kSkyStars]) {
        r.PushStageStates(stageSetStars);
        r.SetTextureFactorAlpha(int32_t(std::min(255.0f, (0.25f - sunHeight) * 2.0f * 255.0f)));
        drawPart(kSkyStars, SkyOrientation(-0.15f, 0.0f, sunAngle + kPi, skyModels[kSkyStars]), true);
        r.PopStageStates(1);
    }

    // The sun and the moon turn with the time of day.
    r.PushStageStates(stageSetObjects);
    ModelInstance* sun = skyModels[kSkySun];
    if (sun && sunHeight > -0.4f) {
        const Matrix world = SkyOrientation(-0.15f, 0.0f, sunAngle, sun);
        drawPart(kSkySun, world, false);
        const ModelMesh* mesh = sun->GetCurrentMesh();
        if (!reflectionFrame && sunHeight > -0.5f && mesh && mesh->pointCount > 0) {
            // How far off the centre the sun stands, and how much weather and ground hide it.
            const ModelPoint& point = mesh->points[0];
            float sx = 0.0f, sy = 0.0f;
            r.SetWorldMatrix(world);
            int32_t c = r.ProjectPointSize(point.x, point.y, point.z, sx, sy);
            if (c + 2 * effectiveWeather < 255) {
                const Vector3 toward = Vec3TransformCoord(Vector3{point.x, point.y, point.z}, world);
                float from[3] = {eye[0], eye[1], eye[2]};
                const float to[3] = {eye[0] + toward.x, eye[1] + toward.y, eye[2] + toward.z};
                c += 2 * effectiveWeather + MeasureTerrainOcclusion(ground, from, to);
                c = std::clamp(c, 64, 255);
            } else {
                c = 255;
            }
            sunFlare.SetSun(sx, sy, c);
        } else {
            sunFlare.SetSun(0.0f, 0.0f, 255);
        }
    } else {
        sunFlare.SetSun(0.0f, 0.0f, 255);
    }
    if (skyModels[kSkyMoon] && sunHeight < 0.1f)
        drawPart(kSkyMoon, SkyOrientation(-0.15f, 0.0f, sunAngle, skyModels[kSkyMoon]), false);
    r.PopStageStates(1);

    r.CullCounterClockwise();
    r.LightingDefault();
    DrawClouds();
    r.AlphaTestOff();
    r.DepthWriteOn();
    r.SetDepthEnable(1);
    r.ResetWorld();
}

void Scene::DrawClouds()
{
    const EngineSettings* settings = Settings();
    ModelInstance* clouds = skyModels[kSkyClouds];
    if (!renderer || !clouds || skyVertexCount[kSkyClouds] <= 0 || (settings && !settings->drawClouds))
        return;
    Renderer& r = *renderer;
    // Thicker with the weather, thinner as the eye climbs toward them.
    const float a = float(std::clamp(effectiveWeather, 46, 255));
    const float b = (3500.0f - eye[1]) / 3500.0f * a;
    cloudAlpha = reflectionFrame && b < 46.0f ? 46.0f : std::clamp(b, 0.0f, 255.0f);
    r.PushStageStates(stageSetClouds);
    r.SetTextureFactorAlpha(int32_t(cloudAlpha));
    r.AlphaBlendDefault();
    r.BlendAlpha();
    r.SetTexture(0, clouds->GetTexture());
    const float drift = float(skyTime) * 0.0000115741f;
    const bool above = groundTypeTexturing && reflectionFrame;
    for (int32_t layer = settings && settings->highDetailClouds ? 1 : 0; layer >= 0; --layer) {
        const float height = float(layer) * 1700.0f - float(effectiveWeather) + 3500.0f;
        const float y = above ? height + eye[1] : height - eye[1];
        r.SetWorldMatrix(MatrixTranslation(-eye[0], y, -eye[2]));
        if (layer == 0)
            r.SetTextureMatrix(2.0f * drift, 2.0f * drift, 1.0f, 1.0f);
        else
            r.SetTextureMatrix(-drift, -drift, -1.0f, -1.0f);
        const int32_t first = skyFirstVertex[kSkyClouds];
        r.DrawTriangles(first, first + skyVertexCount[kSkyClouds]);
        skyPartsDrawn |= 1 << kSkyClouds;
    }
    r.SetTextureMatrix(0.0f, 0.0f, 0.0f, 0.0f);
    r.AlphaBlendOff();
    r.PopStageStates(1);
}

int32_t Scene::MeasureTerrainOcclusion(const Ground* ground, float p[3], const float q[3])
{
    if (!ground)
        return 0;
    float step[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const float length = std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]);
    if (!(length > 0.0f))
        return 0;
    for (float& s : step)
        s = s / length * 46.0f;
    const float width = float(ground->GetSizeX()) * MapUnits::kCellSizeF;
    const float depth = float(ground->GetSizeY()) * MapUnits::kCellSizeF;
    int32_t result = 0;
    for (int32_t i = 32; i < 32 + 512; ++i) {
        if (p[0] < 0.0f || p[2] < 0.0f || p[0] > width || p[2] > depth)
            break;
        const float height = ground->GetHeightAt(p[0], p[2]);
        const float d = p[1] - height;
        const float reach = float(i + 1);
        if (d < reach) {
            if (d <= 0.0f) {
                result = 255;
                p[1] = height;
                break;
            }
            result = std::max(result, int32_t((reach - d) / reach * 255.0f));
        }
        for (int32_t k = 0; k < 3; ++k)
            p[k] += step[k];
    }
    return result;
}

void Scene::DrawLensFlare()
{
    const EngineSettings* settings = Settings();
    if (!renderer || !skyModels[kSkyDome] || (settings && !settings->drawSky))
        return;
    float x, y;
    const int32_t occlusion = sunFlare.GetSun(x, y);
    if (occlusion > SunFlare::kHiddenAbove)
        return;
    float xScale = 1.0f, yScale = 1.0f, xOffset = 0.0f, yOffset = 0.0f;
    renderer->GetScreenMapping(&xScale, &yScale, &xOffset, &yOffset);
    const float sunX = (x / xScale + xOffset + 1.0f) * 0.5f;
    const float sunY = (1.0f - (y / yScale + yOffset)) * 0.5f;
    const float axisX = (0.5f - sunX) * 0.85f;
    const float axisY = (0.5f - sunY) * 0.85f;
    for (int32_t element = 0; element < SunFlare::kElements; ++element)
        sunFlare.DrawElement(element, sunX, sunY, axisX, axisY, lensFlareTexture);
}
