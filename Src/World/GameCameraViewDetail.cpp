// The view detail that follows the game camera's height: the higher the eye, the farther objects
// are drawn, the coarser the detail of distant objects and, at night, the brighter the scene.
#include "World/GameCamera.h"

#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"
#include "World/GameOptions.h"

#include <algorithm>
#include <cmath>

// Turns the camera's height and pitch, together with the detail settings, into draw distances,
// level-of-detail factors and sky scales. UpdateRenderDetail resets the sky scales and sets this
// value to -1; UpdateNightLight compares its new result with it and hands over new scales only
// after a change above 0.01. As those results lie between 0 and 1, the -1 forces the next one
// through.
float gfCameraNightLight = -1.0f;

namespace {

constexpr int32_t kDetailSteps = 21;

// Object draw distance factors, by detail channel 7.
constexpr float kObjectDistance[kDetailSteps] = {0.191f, 0.225f, 0.266f, 0.314f, 0.37f,  0.437f, 0.516f,
                                                 0.609f, 0.718f, 0.847f, 1.0f,   1.13f,  1.277f, 1.443f,
                                                 1.63f,  1.842f, 2.082f, 2.353f, 2.658f, 3.004f, 3.113f};
// Level-of-detail factors, by detail channels 4 and 5.
constexpr float kLodFactor[kDetailSteps] = {0.168f, 0.217f, 0.28f,  0.361f, 0.466f, 0.601f,  0.775f,
                                            1.0f,   1.25f,  1.563f, 1.953f, 2.441f, 3.052f,  3.815f,
                                            4.768f, 5.96f,  7.451f, 9.313f, 11.642f, 14.552f, 18.19f};

// The lod class of the rail vehicles.
constexpr int32_t kRailVehicleLodClass = 10;

// A detail channel of the game settings, held to the tables' range.
int32_t DetailChannel(int32_t channel)
{
    // The options of neighbouring channels lie four apart. The clamp keeps a setting outside 0 to
    // 20 from reading past the tables.
    return std::clamp(ReadGameOption(GameOption::kDetailLevels + 4 * channel), 0, kDetailSteps - 1);
}

} // namespace

void GameCamera::UpdateRenderDetail()
{
    const float h = mEyeAboveGround;
    const float p = mPitch;
    mLastRenderHeight = h;
    Scene* scene = GetWorldScene();
    if (scene) {
        scene->SetSkyScales0(1.0f, 1.0f);
        scene->SetSkyScales1(1.0f, 1.0f);
    }
    // The night light must be handed to the scene again on top of the plain scales.
    gfCameraNightLight = -1.0f;

    // A height of 2200 gives 1000 * 0.02 + 10 = 30. With terrain detail 5 the factor is 2.4, so
    // heightBias becomes -72.
    float bias = 0.0f;
    if (h < 150.0f)
        bias = 0.0f;
    else if (h < 1200.0f)
        bias = (h - 150.0f) * 0.01f;
    else if (h < 3200.0f)
        bias = (h - 1200.0f) * 0.02f + 10.0f;
    else if (h < 5000.0f)
        bias = (h - 3200.0f) / 1800.0f * 20.0f + 50.0f;
    else
        bias = 70.0f;

    const int32_t terrainDetail = DetailChannel(3);
    const float factor = terrainDetail <= 3    ? 3.3f
                       : terrainDetail <= 6  ? 2.4f
                       : terrainDetail <= 8  ? 1.7f
                       : terrainDetail <= 11 ? 1.2f
                       : 1.0f;
    // The lift is used just where the tree fade is not above zero; both caps are reached at a
    // height of 760.
    float lifted = h;
    if (terrainDetail <= 3 && h > 160.0f)
        lifted = h + std::min((h - 160.0f) * 0.1f, 60.0f);
    else if (terrainDetail <= 6 && h > 160.0f)
        lifted = h + std::min((h - 160.0f) * 0.06666666666666667f, 40.0f);
    if (scene)
        scene->heightBias = -(bias * factor);

    if (mGround) {
        const float l = kObjectDistance[DetailChannel(7)];
        float k = l;
        const float farView = scene ? scene->GetTreeFade(mGround) : 1.0f;
        if (!(farView > 0.0f)) {
            const float farDistance = scene ? scene->GetTreeFadeHeight(mGround) : 0.0f;
            k = std::max(lifted - farDistance, 0.0f) * 0.82f * 0.00008695652173913044f + l;
        } else {
            // q runs from 0 to 1 as the pitch goes from 0.3 to 1.15. With l = 1.63 and q = 0.5, k
            // is 0.575 * 0.63 + 1, about 1.36, and the draw distance 170. Outside that range, or
            // with l below 1, k stays l.
            const float q = (p - 0.3f) * 1.1764705882352942f;
            if (l >= 1.0f && q > 0.0f && q < 1.0f)
                k = (0.85f * q + 0.15f) * (l - 1.0f) + 1.0f;
        }
        mGround->SetObjectDrawDistance(Ground::TruncateToInt(k * 125.0f));
        const float down = std::clamp((p - 0.1f) * 2.857142857142857f, 0.0f, 1.0f);
        mGround->SetSubPassDrawDistance(Ground::TruncateToInt(down * 8.0f + 16.0f));
    }

    if (scene) {
        // The two additions below stack: pitch 0.35 with alpha detail 5 gives 30 + 8 + 4 = 42.
        int32_t cutoff = p - 0.1f < 0.2f ? 40 : (p - 0.1f < 0.3f ? 30 : 20);
        const int32_t alphaDetail = DetailChannel(8);
        if (alphaDetail < 10)
            cutoff += 8;
        if (alphaDetail < 14)
            cutoff += 4;
        scene->alphaCutoff = cutoff;
    }
}

void GameCamera::UpdateLodFactors()
{
    if (!mGround)
        return;
    // The inner max matters because a negative base with a fractional exponent gives NaN. The
    // scale stays 1 up to a height of about 1190.
    const float s = std::clamp(std::pow(std::max(mEyeAboveGround, 0.0f), 0.4f) / 17.0f, 1.0f, 5.0f);
    mGround->SetLodFactor(0, kLodFactor[DetailChannel(4)] * s * 1.5f);
    mGround->SetLodFactor(kRailVehicleLodClass, kLodFactor[DetailChannel(5)] * s * 1.5f);
}

void GameCamera::UpdateNightLight(float height)
{
    Scene* scene = GetWorldScene();
    if (!scene)
        return;
    const float h = height < 0.0f ? mEyeAboveGround : height;
    float hours, minutes, seconds;
    scene->GetTimeOfDay(hours, minutes, seconds);
    // The day is cut into 144 slots of ten minutes, so 18:30 falls in slot 111 and noon in slot
    // 72.
    const float day = (hours + minutes / 60.0f + seconds / 3600.0f) / 24.0f * 144.0f;
    const int32_t slot = std::clamp(Ground::TruncateToInt(day), 0, Scene::kLightSteps - 1);
    const float v = scene->GetLightTableValue(slot);
    const float midnight = scene->GetLightTableValue(0);
    const float noon = scene->GetLightTableValue(72);
    const float e = std::clamp((v - midnight) / std::max(noon - midnight, 0.01f), 0.0f, 1.0f);
    // Darkness begins once e drops below 0.6; e = 0.3 gives 0.5 and midnight's light gives 1.
    const float darkness = std::max((1.0f - e - 0.4f) * 1.6666666666666667f, 0.0f);
    // There is no lift up to a height of 169; 2500 gives 37 / 80.6, about 0.46.
    float lift = (std::sqrt(std::max(h, 1.0f)) - 13.0f) / std::sqrt(6500.0f);
    if (lift < 0.01f)
        lift = 0.0f;
    else if (lift > 1.0f)
        lift = 1.0f;
    const float u = darkness * lift;
    if (std::fabs(gfCameraNightLight - u) <= 0.01f)
        return;
    gfCameraNightLight = u;
    scene->SetSkyScales0(1.0f + 0.57f * u, 1.0f);
    scene->SetSkyScales1(1.0f + 0.57f * u, 1.0f);
}
