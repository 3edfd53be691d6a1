// The earthquake: the game camera shakes around the target it had when the quake began, the quake
// rumbles, and dust rises from the buildings of the larger cities.
#include "World/GameCamera.h"

#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/SoundSystem.h"
#include "World/ForEachRecord.h"
#include "World/GameCameraConstants.h"

#include <algorithm>
#include <cmath>

using namespace GameCameraConstants;

namespace {

// Runs an earthquake from its start to its fade-out. StartShake records the start time, the
// strength and the current target in mShake, starts the sound and raises the dust once.
// UpdateShake, called from there and from the frame step, derives volume and offset from the
// elapsed time. When that time is up, it clears the state and stops the sound.
constexpr const char* kQuakeSound = "eve_earthquake_01.wav";
// Cities with more buildings than this raise dust.
constexpr int32_t kDustyCityBuildings = 15;

// Each building of the city's chain; a chain that runs longer than the collection (a damaged saved
// game can link it into a loop) ends there.
template <typename Step>
void ForEachCityBuilding(const City& city, Step step)
{
    if (!gpdBuildingDB)
        return;
    int32_t left = gpdBuildingDB->Capacity();
    for (Building* building = city.GetFirstBuilding(); building && left > 0; --left) {
        // The step runs before nextInCity is read, so it must leave the building in the collection
        // and in its chain.
        step(*building);
        building = building->nextInCity ? gpdBuildingDB->GetBuilding(building->nextInCity) : nullptr;
    }
}

} // namespace

void GameCamera::StartShake(float intensity)
{
    const float now = float(GetTickMs());
    if (mShake.active) {
        // A second quake during the first keeps the stronger intensity and goes back to one second
        // in at the earliest: at 3000 ms it resumes from 1000 ms, past the fade-in, with the same
        // sound.
        intensity = std::max(intensity, mShake.intensity);
        mShake.startTime = std::max(mShake.startTime, now - 1000.0f);
    } else {
        mShake.startTime = now;
        StopQuakeSound();
        if (gptSoundSystem)
            mShake.sound = gptSoundSystem->PlaySound2D(kQuakeSound, 0.001f, 0.5f, 1, 0);
    }
    mShake.active = 1;
    // The floor keeps the duration in UpdateShake above zero, since it is a divisor there.
    mShake.intensity = std::max(intensity, 0.01f);
    mShake.baseTarget[0] = mTarget[0];
    mShake.baseTarget[1] = mTarget[1];
    mShake.baseTarget[2] = mTarget[2];
    UpdateShake();

    const float dust = intensity * 1.2f;
    ForEachRecord<City>(gpdCityDB, [dust](City& city) {
        if (city.kind != 0 || city.buildingCount <= kDustyCityBuildings)
            return;
        ForEachCityBuilding(city, [dust](Building& building) { building.StartQuakeDust(dust); });
    });
}

void GameCamera::StopQuakeSound()
{
    if (mShake.sound && gptSoundSystem)
        gptSoundSystem->StopSample(mShake.sound, 0);
    mShake.sound = 0;
}

void GameCamera::UpdateShake()
{
    if (!mShake.active)
        return;
    const float intensity = mShake.intensity;
    // Intensity 1 gives f = 1, so 5300 ms of rumble and 4500 ms of sway; 0.25 gives f = 0.375,
    // about 1988 and 1688 ms.
    const float f = (std::sqrt(intensity) + intensity) / 2.0f;
    const float duration = 5300.0f * f;
    const float swayDuration = 4500.0f * f;
    const float t = float(GetTickMs()) - mShake.startTime;
    if (t > duration || t < 0.0f) {
        mShake.active = 0;
        mShake.offset[0] = mShake.offset[1] = mShake.offset[2] = 0.0f;
        StopQuakeSound();
        return;
    }
    const float m = std::max(f * std::sin(kPi * t / duration), 0.01f);
    mShake.lastVolume = (std::sqrt(m) + m) / 2.0f;
    if (mShake.sound && gptSoundSystem)
        gptSoundSystem->UpdateSample2D(mShake.sound, mShake.lastVolume);

    const float h = mEyeAboveGround;
    const float s = h < 100.0f    ? 0.3f
                  : h < 300.0f  ? 0.4f
                  : h < 500.0f  ? 0.5f
                  : h < 700.0f  ? 0.6f
                  : h < 1000.0f ? 0.75f
                  : h < 2000.0f ? 0.85f
                  : h < 5000.0f ? 1.0f
                  : 1.2f;
    const float d = t < swayDuration ? std::sin(kPi * t / swayDuration) * intensity * s : 0.0f;
    // The three sines have periods of 100, 76 and 120 ms, so the axes do not swing in step. Once
    // the sway is over, d is 0 and the target is put back on baseTarget while the rumble fades.
    mShake.offset[0] = std::sin(kTwoPi * t * 0.01f) * d * 26.4f;
    mShake.offset[1] = std::sin(kTwoPi * t * 0.013157895f) * d * 24.0f;
    mShake.offset[2] = std::sin(kTwoPi * t * 0.008333334f) * d * 21.6f;
    SetTarget(mShake.baseTarget[0] + mShake.offset[0], mShake.baseTarget[1] + mShake.offset[1],
              mShake.baseTarget[2] + mShake.offset[2]);
    mBlend = 1.0f;
}
