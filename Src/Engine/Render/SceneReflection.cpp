// The rules of the side passes: when the water's reflection is drawn again, and how strong the
// shadows are.
#include "Engine/Render/Scene.h"

#include "Engine/Render/Renderer.h"
#include "Engine/Scene/OrbitCamera.h"

#include <algorithm>
#include <cmath>

namespace {

// asin of a value held to -1..1: a unit vector's parts may stray past it by rounding, and a
// quotient by a cosine near 0 (looking straight down) runs far past it.
float SafeAsin(float value)
{
    // Only a NaN differs from itself. The clamp would let it through, and every later comparison
    // with the stored angles would then be false.
    if (!(value == value))
        return 0.0f;
    return std::asin(std::clamp(value, -1.0f, 1.0f));
}

} // namespace

// Expects a unit vector. Dividing x by the cosine of the pitch undoes the shortening a tilt
// causes: (0.6, 0, 0.8) gives pitch 0 and heading asin(0.6), about 0.64 radians.
void Scene::DirectionAngles(const float direction[3], float& pitch, float& heading)
{
    pitch = SafeAsin(direction[1]);
    const float c = std::cos(pitch);
    heading = c > 0.0f ? SafeAsin(direction[0] / c) : 0.0f;
}

bool Scene::UpdateReflectionTrigger(const OrbitCamera* camera, uint32_t tickMs)
{
    if (!groundTypeTexturing || waterCount == 0)
        return false;
    const int32_t w = waterCount;
    const float b = std::max(float(w), float(w) - eye[1] / 16.0f);
    float pitch, heading;
    DirectionAngles(viewDirection, pitch, heading);
    const float dx = eye[0] - reflectionEye[0], dy = eye[1] - reflectionEye[1], dz = eye[2] - reflectionEye[2];
    const float moved = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Two percent of the height above ground, so a high camera must travel further: 2 units at
    // height 100. Below height 5 the fixed 0.1 is the larger threshold.
    const float step = 0.02f * eyeAboveGround;
    const bool hasMoved = moved > 0.1f && (moved > step || std::fabs(eyeTargetDistance - reflectionDistance) > step);
    const bool changed = camera != reflectionCamera || std::fabs(heading - reflectionHeading) > 0.012083f ||
                         hasMoved || std::fabs(pitch - reflectionPitch) > 0.0087266f;
    const bool strength = (fullRedraw || forceShadow) && GetShadowStrength() > 7;
    const bool dirty = terrainDirty != 0;
    terrainDirty = 0;
    if (frameStamp == 0)
        return false;
    // Stores the view as the new baseline. Because it changes only when a redraw is due, slow
    // drift adds up until it passes a threshold.
    auto remember = [&]() {
        reflectionTick = tickMs;
        reflectionCamera = camera;
        reflectionEye[0] = eye[0];
        reflectionEye[1] = eye[1];
        reflectionEye[2] = eye[2];
        reflectionPitch = pitch;
        reflectionHeading = heading;
        reflectionDistance = eyeTargetDistance;
        return true;
    };
    if (dirty || strength || changed)
        return remember();
    float d = eye[1] / 64.0f - b / 2.0f;
    d = d < -1000.0f ? 0.0f : d < 501.0f ? d + 1000.0f : 1500.0f;
    // Seconds of game time since the last timed redraw, carried over midnight: from 86340 to 60 is
    // 120.
    const int32_t since = (timeOfDay - reflectionTime + 86400) % 86400;
    if (d + 64.0f < float(since)) {
        reflectionTime = timeOfDay;
        return remember();
    }
    // The unsigned subtraction stays right when the tick counter wraps, and waterCount is not 0
    // here.
    if (b >= 384.0f && 750000000.0f / float(w) < float(tickMs - reflectionTick) / 10.0f)
        return remember();
    return false;
}

int32_t Scene::GetShadowStrength() const
{
    const float e = 79.0f - (0.75f - sunHeight) * 79.0f;
    // Weather is subtracted before the clamp. With sunHeight 0.5 and weather 100, 59 - 25 leaves
    // 34.
    float r = float(int32_t(e) - effectiveWeather / 4);
    // Fades from full strength at height 1020 to 0 at 1200; at 1110 that 34 becomes 17.
    if (eyeAboveGround > 1020.0f)
        r = (1200.0f - eyeAboveGround) * 0.0055556f * r;
    return std::clamp(int32_t(r), 0, 79);
}
