// The sounds of animated objects: the looping ambient sound of their class and the random sounds
// tried at most once in 7 seconds of accumulated time, near the camera only.
#include "World/AnimatedObject3D.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/SoundEmitter.h"
#include "Engine/Shell/SoundSystem.h"
#include "World/GameCamera.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kMaxTickMs = 100;
constexpr int32_t kRandomSoundPeriod = 7000;
constexpr float kHearingTiles = 24.0f;
constexpr float kNearTiles = 6.0f;
constexpr float kFarChanceFactor = 0.6f;
constexpr int32_t kRollRange = 20000;
constexpr float kSoundDistanceUnit = 110.4f;
constexpr int32_t kSoundNameSize = 128;

// Three quarters of the class volume, capped at 1: 1.2 gives 0.9, while 1.6 would give 1.2 and is
// cut to 1.
float SoundVolume(float volume)
{
    const float scaled = volume * 0.75f;
    return scaled < 1.0f ? scaled : 1.0f;
}

} // namespace

// The chance grows with the time the tick covers, so the frame rate hardly changes how often a
// sound comes. With chance 10 and 50 ms the roll must be at most 500 within six tiles, and at most
// 300 beyond them.
bool RandomSoundRollWins(int32_t roll, int32_t elapsedMs, float chance, float tiles)
{
    if (tiles > kNearTiles)
        chance *= kFarChanceFactor;
    return float(roll) <= float(elapsedMs) * chance;
}

void AnimatedObject3D::Tick()
{
    const int32_t now = GetTickMs();
    // Subtracting in 64 bits cannot overflow. A clock that steps back counts as 0 ms and a long
    // pause as 100 ms, so neither distorts the accumulated time or the roll.
    const int64_t since = int64_t(now) - mLastTick;
    const int32_t elapsed = since > kMaxTickMs ? kMaxTickMs : (since < 0 ? 0 : int32_t(since));
    mLastTick = now;
    mRandomSoundTime += elapsed;

    if (mRandomSoundTime > kRandomSoundPeriod && gptGameCamera) {
        float ex, ey, ez;
        gptGameCamera->GetEye(ex, ey, ez);
        const int32_t flat = GetGridDistance(Ground::TruncateToInt(ex), Ground::TruncateToInt(ez),
                                             Ground::TruncateToInt(mX), Ground::TruncateToInt(mZ));
        // The flat distance and the height difference go in as the two legs of a second distance,
        // so a camera high above the object counts as far away.
        const int32_t distance = GetGridDistance(0, 0, flat, Ground::TruncateToInt(std::fabs(ey - mY)));
        const float tiles = float(distance) / MapUnits::kCellSizeF;
        // Out of hearing the accumulated time is kept, so an object that comes into range can roll
        // on that same tick.
        if (tiles <= kHearingTiles)
            TryRandomSound(elapsed, tiles);
    }

    ExpireEffects(0);
}

void AnimatedObject3D::TryRandomSound(int32_t elapsed, float tiles)
{
    const ObjectClassSounds* sounds = GetClassRecord();
    float chance = 0.0f;
    // A class without random sounds starts a new period, which spares it this query on every tick.
    if (!sounds || !sounds->GetRandomSoundChance(chance)) {
        mRandomSoundTime = 0;
        return;
    }
    // A lost roll keeps the time, so the chance comes again at every later tick.
    if (!RandomSoundRollWins(GetFreeRandom(0, kRollRange), elapsed, chance, tiles))
        return;
    // A won roll uses up the period even if the checks below then play nothing.
    mRandomSoundTime = 0;
    char name[kSoundNameSize];
    float volume = 0.0f, range = 0.0f;
    int32_t count = 0;
    if (!sounds->GetRandomSound(name, kSoundNameSize, volume, range, count) || count < 1)
        return;
    // The range is in units of 15 tiles: 1 reaches 15 tiles, and above 1.6 the 24-tile limit in
    // Tick decides.
    if (!(tiles < range * 15.0f) || !gptSoundSystem)
        return;
    char number[12];
    // The variants are numbered from 01, so a count of 3 picks 01, 02 or 03.
    std::snprintf(number, sizeof number, "%02d", GetFreeRandom(1, count));
    char file[kSoundNameSize];
    FormatText(file, kSoundNameSize, "rnd_%1_%2.wav", name, number);
    gptSoundSystem->PlaySound3D(file, mX, mY, mZ, SoundVolume(volume), 0, 0, 2, range * kSoundDistanceUnit);
}

bool AnimatedObject3D::StartAmbientSound(const char*, Ground* ground, float x, float y, float z)
{
    const ObjectClassSounds* sounds = GetClassRecord();
    char name[kSoundNameSize];
    float volume = 0.0f, distance = 0.0f;
    if (!sounds || !sounds->GetAmbientSound(name, kSoundNameSize, volume, distance))
        return false;
    char file[kSoundNameSize];
    FormatText(file, kSoundNameSize, "amb_%1_01.wav", name);
    // The emitter starts paused; RestoreAmbientSound is what lets it play.
    auto* emitter = CreateObject<SoundEmitter>(file, ground, x, y, z, -1, 1, 0.0f);
    if (!emitter)
        return false;
    // The second distance is 64 times the first: a class distance of 1 gives 110.4 and 7065.6.
    emitter->SetDistances(distance * kSoundDistanceUnit, distance * kSoundDistanceUnit * 64.0f);
    emitter->SetVolume(SoundVolume(volume));
    mAmbientSound = emitter;
    AttachSound(emitter);
    return true;
}

// The sound sits at ground height rather than at the object's own height, or at 0 without a
// ground.
void AnimatedObject3D::RestoreAmbientSound()
{
    const float y = mGround ? mGround->GetHeightAt(mX, mZ) : 0.0f;
    if (StartAmbientSound(mAnimatedTypeName, mGround, mX, y, mZ) && mAmbientSound)
        mAmbientSound->SetPaused(0);
}
