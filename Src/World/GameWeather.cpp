// Weather spells: drawn with the synchronised generator, they ramp up to their level, hold it and
// fade; their intensity drives the scene's rain and light.
#include "World/GameSession.h"

#include "Engine/Core/Random.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/World.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"

namespace {

// Plans weather spells and turns the current one into an intensity from 0 to 255. ScheduleWeather
// draws a spell and stores its level and four turning points in the block; UpdateWeatherLight
// compares them with the clock, hands the result to the scene and plans the next spell once one is
// over. The draws come from the synchronised generator, so their number and order must be the same
// on every machine.
constexpr double kMinutesPerSunHour = 40320.0;

int32_t CappedOption(int32_t offset)
{
    const int32_t value = ReadGameOption(offset);
    // Option steps become intensities of 32 each: 1 gives 32, 7 gives 224, and 8 or more gives
    // 255. Testing for 8 first keeps a huge value from overflowing the product.
    if (value <= 0)
        return 0;
    return value >= 8 ? 255 : (value * 32 > 255 ? 255 : value * 32);
}

} // namespace

void GameSession::ScheduleWeather(int32_t startNow)
{
    const int32_t r = GetSyncRandom(0, 100);
    int32_t level;
    int32_t days;
    double start;
    // The draw picks one of three spell types: below 40, from 70 up, and the range between. Start
    // times are drawn in hundredths of a scene hour, so 2200 to 2600 means 22.0 to 26.0, where
    // values past 24 fall after midnight.
    if (r < 40) {
        level = 255;
        days = GetSyncRandom(40, 55);
        start = GetSyncRandom(2200, 2600) * 0.01;
    } else if (r >= 70) {
        level = 230;
        days = GetSyncRandom(40, 55);
        start = GetSyncRandom(1200, 1600) * 0.01;
    } else {
        level = 200;
        days = GetSyncRandom(45, 60);
        start = GetSyncRandom(800, 1050) * 0.01;
    }
    const int32_t length = days * 1440;

    // The scene's time of day; without a scene the light time it would have been given.
    RefreshClock();
    const Scene* scene = GetWorldScene();
    float hours, minutes, seconds;
    if (scene) {
        scene->GetTimeOfDay(hours, minutes, seconds);
    } else {
        hours = float(mLightTime[0]);
        minutes = float(mLightTime[1]);
        seconds = float(mLightTime[2]);
    }
    double offset = start - (hours + minutes / 60.0 + seconds / 3600.0);
    if (GetSyncRandom(0, 100) < 50)
        offset += 24.0;

    const double ramp = length * 0.28;
    if (startNow) {
        const int32_t intensity = scene ? scene->GetWeatherLevel() : mWeatherIntensity;
        if (level < intensity)
            level = intensity;
        // The start is set back so that the ramp already stands at the present intensity and
        // nothing jumps. With level 200, intensity 100 and a ramp of 16128 minutes it lies 8064
        // minutes ago, half way up.
        offset = -(intensity < level ? ramp * intensity / level : ramp) / kMinutesPerSunHour;
    } else if (offset <= 12.0) {
        // A start that has passed or is near moves on by a full scene day. Start 9.0 at scene time
        // 15.0 gives -6, which becomes 18 hours, or 725760 clock minutes.
        offset += 24.0;
    }

    block.weatherLevel = level;
    block.weatherRampStart = int32_t(offset * kMinutesPerSunHour + block.minutes);
    block.weatherFull = int32_t(block.weatherRampStart + ramp);
    // Ramp and fade each take 28 percent of the spell. A spell of 57600 minutes is full after
    // 16128, fades from 41472 and ends at 57600.
    block.weatherFade = int32_t(block.weatherRampStart + length * 0.72);
    block.weatherEnd = block.weatherRampStart + length;
}

void GameSession::UpdateWeatherLight()
{
    int32_t intensity = 0;
    // The first matching source wins: tutorial, frozen weather, sandbox setting, then the planned
    // spell. The overrides leave the stored spell untouched.
    if (GetGameHost().IsTutorialRunning()) {
        intensity = 0;
    } else if (ReadGameOption(GameOption::kWeatherFrozen)) {
        intensity = CappedOption(GameOption::kWeatherFrozenValue);
    } else if (IsSandbox() && ReadGameOption(GameOption::kSandboxWeather)) {
        intensity = CappedOption(GameOption::kSandboxWeatherValue);
    } else {
        const int32_t now = block.minutes;
        const int32_t level = block.weatherLevel;
        if (block.weatherEnd < now) {
            intensity = 0;
            ScheduleWeather(0);
        } else if (now < block.weatherRampStart) {
            intensity = 0;
        } else if (now < block.weatherFull) {
            const int32_t span = block.weatherFull - block.weatherRampStart;
            // The span is held to at least 1 so that an empty ramp cannot divide by zero. Half way
            // up a level of 230 gives 115.
            intensity = int32_t(double(now - block.weatherRampStart) / (span < 1 ? 1 : span) * level);
        } else if (now < block.weatherFade) {
            intensity = level;
        } else {
            const int32_t span = block.weatherEnd - block.weatherFade;
            intensity = int32_t(double(block.weatherEnd - now) / (span < 1 ? 1 : span) * level);
        }
    }
    // The value is stored even without a scene, since the weather queries below then fall back on
    // it.
    mWeatherIntensity = intensity < 0 ? 0 : (intensity > 255 ? 255 : intensity);
    if (Scene* scene = GetWorldScene())
        scene->SetWeatherLevel(mWeatherIntensity);
}

namespace {
int32_t SceneWeatherIntensity()
{
    if (const Scene* scene = GetWorldScene())
        return scene->GetWeatherLevel();
    return gptGameSession ? gptGameSession->GetWeatherIntensity() : 0;
}
} // namespace

bool IsHeavyWeather()
{
    // An intensity of 128 is not yet heavy; 129 is.
    return SceneWeatherIntensity() > 128;
}

bool IsClearWeather()
{
    return SceneWeatherIntensity() == 0;
}
