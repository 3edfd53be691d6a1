/*
 * Turns the time of day into light values. ComputeDaylightStep interpolates between fixed key
 * points for one table step, and BuildDaylightTable writes the steps into the scene's light table
 * and then updates the lighting. The brighter-nights setting is read only during that build, so a
 * change shows after a rebuild. Minutes since dawn and the darkness factor are computed directly
 * from the clock, without the table. The weather and time overrides store their values in the
 * settings and then notify the game session if there is one.
 */
#include "App/Daylight.h"

#include "App/Application.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/World.h"
#include "World/GameSession.h"

#include <algorithm>
#include <cmath>

namespace {

struct DaylightKey {
    float hour;
    float a, b, c;
    float offsetA, offsetB;
};

// Four hours fall between tenths; they are the float values of these fractions.
constexpr float kHour4h20 = float(4.0 + 1.0 / 3.0);
constexpr float kHour18h25 = float(18.0 + 5.0 / 12.0);
constexpr float kHour19h17 = float(19.0 + 17.0 / 60.0);
constexpr float kHour20h26 = float(20.0 + 13.0 / 30.0);

constexpr int32_t kKeyCount = 17;

// The key points of both sets: the hour and the B, C and offset B levels are shared; the A level
// and offset A differ (set 1 has the brighter nights).
struct DaylightKeyRow {
    float hour;
    float b, c;
    float offsetB;
    float a[2];
    float offsetA[2];
};

// Rows must stay in rising order with distinct hours: the search stops at the first later key, and
// the interpolation divides by the gap between neighbours. The last key lies just past midnight,
// so even t = 24 still finds a later one.
const DaylightKeyRow kKeys[kKeyCount] = {
    {0.0f, 0.33f, 0.35f, -0.325f, {0.375f, 0.815f}, {0.2f, 0.44f}},
    {0.5f, 0.33f, 0.35f, -0.325f, {0.375f, 0.815f}, {0.2f, 0.44f}},
    {0.75f, 0.33f, 0.35f, -0.28f, {0.375f, 0.815f}, {0.2f, 0.44f}},
    {4.0f, 0.33f, 0.35f, -0.28f, {0.375f, 0.815f}, {0.2f, 0.44f}},
    {kHour4h20, 0.5f, 0.5f, -0.35f, {0.455f, 0.875f}, {0.3f, 0.46f}},
    {5.25f, 0.5f, 1.0f, -0.3f, {0.545f, 0.945f}, {0.3f, 0.46f}},
    {6.1f, 0.5f, 1.0f, -0.12f, {0.665f, 1.055f}, {0.4f, 0.47f}},
    {10.0f, 0.6f, 1.0f, -0.17f, {0.792f, 0.992f}, {0.47f, 0.51f}},
    {12.0f, 0.6f, 1.0f, -0.27f, {0.892f, 1.092f}, {0.55f, 0.59f}},
    {14.0f, 0.6f, 1.0f, -0.17f, {0.792f, 0.992f}, {0.47f, 0.51f}},
    {kHour18h25, 0.5f, 1.0f, -0.12f, {0.665f, 1.055f}, {0.4f, 0.47f}},
    {kHour19h17, 0.5f, 1.0f, -0.3f, {0.545f, 0.945f}, {0.3f, 0.47f}},
    {20.1f, 0.5f, 0.5f, -0.35f, {0.455f, 0.875f}, {0.3f, 0.47f}},
    {kHour20h26, 0.33f, 0.35f, -0.28f, {0.375f, 0.815f}, {0.2f, 0.44f}},
    {23.25f, 0.33f, 0.35f, -0.28f, {0.375f, 0.815f}, {0.2f, 0.44f}},
    {23.5f, 0.33f, 0.35f, -0.325f, {0.375f, 0.815f}, {0.2f, 0.44f}},
    {24.01f, 0.33f, 0.35f, -0.325f, {0.375f, 0.815f}, {0.2f, 0.44f}},
};

DaylightKey KeyOf(int32_t keySet, int32_t j)
{
    const DaylightKeyRow& row = kKeys[j];
    return {row.hour, row.a[keySet], row.b, row.c, row.offsetA[keySet], row.offsetB};
}

float Lerp(float from, float to, float f)
{
    return from + (to - from) * f;
}

// The factors are 1/3600 and 1/60, so 18, 25, 0 gives about 18.4167.
float HoursOf(float hours, float minutes, float seconds)
{
    return seconds * 0.000277778f + minutes * 0.0166667f + hours;
}

// A function of the time of day at the scene's time of day; 0 without a scene.
float AtSceneTime(float (*at)(float hours, float minutes, float seconds))
{
    const Scene* scene = GetWorldScene();
    if (!scene)
        return 0.0f;
    float hours, minutes, seconds;
    scene->GetTimeOfDay(hours, minutes, seconds);
    return at(hours, minutes, seconds);
}

} // namespace

DaylightStep ComputeDaylightStep(int32_t keySet, int32_t step)
{
    const int32_t set = keySet ? 1 : 0;
    // 0.0069444445 is 1/144 of a day, so one step is ten minutes: step 66 is 11:00.
    const float t = float(step) * 0.0069444445f * 24.0f;
    int32_t j = 0;
    while (j < kKeyCount - 1 && !(kKeys[j].hour > t))
        ++j;

    // Before the first key (step 0) the segment is key 0 alone: f = 0 gives its values exactly.
    const DaylightKey p = KeyOf(set, j > 0 ? j - 1 : 0);
    const DaylightKey q = KeyOf(set, j);
    // At 11:00 the keys are 10:00 and 12:00 and f is 0.5. In set 0, a becomes 0.842, a2 lies
    // halfway between 1.262 and 1.442 at 1.352, and b2 is 0.38. With k about 0.753, entry1[1] is
    // then about 0.286.
    const float f = j > 0 ? (t - p.hour) / (q.hour - p.hour) : 0.0f;
    const float a = Lerp(p.a, q.a, f);
    const float a2 = Lerp(p.a + p.offsetA, q.a + q.offsetA, f);
    const float b = Lerp(p.b, q.b, f);
    const float b2 = Lerp(p.b + p.offsetB, q.b + q.offsetB, f);
    const float c = Lerp(p.c, q.c, f);
    // 1 at 6:00 and 18:00, 2/3 at noon and midnight.
    const float k = (std::fabs(std::cos((t - 6.0f) * (1.0f / 12.0f) * 3.14159f)) + 2.0f) * (1.0f / 3.0f);

    DaylightStep out;
    // Left unclamped, unlike the three values below it, and above 1 by day: 1.442 at noon in set
    // 0.
    out.entry1[0] = a2;
    out.entry1[1] = std::clamp(k * b2, 0.0f, 1.0f);
    out.entry0[0] = std::clamp(a, 0.0f, 1.0f);
    out.entry0[1] = std::clamp(k * b, 0.0f, 1.0f) * 0.035f;
    out.entry2 = c * 4.0944e-05f;
    return out;
}

float MinutesSinceDawnAt(float hours, float minutes, float seconds)
{
    float t = HoursOf(hours, minutes, seconds);
    // Times before 5:15 belong to the previous day's count, so the result is never negative for a
    // normal clock time: 5:15 gives 0 and 5:00 gives 1425.
    if (t < 5.25f)
        t += 24.0f;
    return (t - 5.25f) * 60.0f;
}

// Piecewise linear, with pieces that meet at their ends. In the morning it falls from 1 at 4:20 to
// 0.6 at 5:15 and 0 at 6:51; in the evening it rises from 0 at 18:25 to 0.3 at 19:17 and 1 at
// 20:51. For example 6:00 gives about 0.32 and 20:00 about 0.62. The odd factors are one over the
// length of each piece, so changing a border hour means changing its factor too.
float DarknessFactorAt(float hours, float minutes, float seconds)
{
    const float t = HoursOf(hours, minutes, seconds);
    float d;
    if (t < 12.0f) {
        if (t < 4.333333f)
            d = 1.0f;
        else if (t < 5.25f)
            d = (5.25f - t) * 1.0909091f * 0.4f + 0.6f;
        else if (t < 6.85f)
            d = (6.85f - t) * 0.625f * 0.6f;
        else
            d = 0.0f;
    } else {
        if (t < 18.416667f)
            d = 0.0f;
        else if (t < 19.283333f)
            d = (t - 18.416667f) * 1.1538462f * 0.3f;
        else if (t < 20.85f)
            d = (t - 19.283333f) * 0.6382979f * 0.7f + 0.3f;
        else
            d = 1.0f;
    }
    // Catches small rounding overshoots where the pieces meet.
    return std::clamp(d, 0.0f, 1.0f);
}

void Application::BuildDaylightTable()
{
    Scene* scene = GetWorldScene();
    // Without a scene nothing is kept for later; the table has to be built again once one exists.
    if (!scene)
        return;
    const int32_t keySet = settings.brighterNights ? 1 : 0;
    for (int32_t i = 0; i < kDaylightSteps; ++i) {
        const DaylightStep step = ComputeDaylightStep(keySet, i);
        scene->SetLightTableAmbient(i, step.entry1[0], step.entry1[1]);
        scene->SetLightTableColour(i, step.entry0[0], step.entry0[1]);
        scene->SetLightTableScalar(i, step.entry2);
    }
    // Called once after the loop, so the lighting is refreshed from the complete table.
    scene->UpdateLighting();
}

int32_t Application::IsWeatherOverridden() const
{
    return settings.weatherFrozen;
}

void Application::SetWeatherOverride(int32_t on, int32_t level)
{
    // Stored before the call below so that the session's update can already see the new values.
    settings.weatherFrozen = on;
    settings.frozenWeatherLevel = level;
    if (gptGameSession)
        gptGameSession->UpdateWeatherLight();
}

void Application::SetTimeOverride(int32_t on, int32_t hour)
{
    settings.timeOfDayFrozen = on;
    settings.frozenHour = hour;
    if (gptGameSession)
        gptGameSession->RefreshClock();
}

float GetMinutesSinceDawn()
{
    // The 0 returned without a scene looks the same as exactly 5:15.
    return AtSceneTime(MinutesSinceDawnAt);
}

float GetDarknessFactor()
{
    // Without a scene the result is 0, the same as full daylight.
    return AtSceneTime(DarknessFactorAt);
}
