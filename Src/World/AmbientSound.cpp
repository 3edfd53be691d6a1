/*
 * Plays the background sound of the place where the camera is: looping beds that fade in and out,
 * and single sounds at random spots. FrameStep drives it. UpdateTargets surveys the ground round
 * the eye, sets a target volume for each bed and marks the single sounds that suit the place;
 * PlayOneShot may start one of those; then the beds move towards their targets. All steps share
 * one state, built on first use. FrameStep does nothing until Start has succeeded, and Stop ends
 * the beds.
 */
#include "World/AmbientSound.h"

#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/SoundSample.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>

namespace {

// The inverse of kCellSize, 1 / 92; the two must change together.
constexpr float kCellsPerUnit = 0.010869565f;
constexpr float kCellSize = 92.0f;
constexpr int32_t kSurveyRadius = 32;
constexpr int32_t kSoundRange = 48;
constexpr int32_t kLoopPriority = 4;
constexpr int32_t kOneShotPriority = 2;

// The slot number selects the row, so the order must match the bed constants used in
// UpdateTargets. The 0 or 1 before the file name decides whether a silent bed is only paused or is
// stopped and started again later.
const AmbientLoop kInitialLoops[kAmbientBeds] = {
    {0, 1.0f, 0, 0, kLoopPriority, nullptr, 0, "amb_green_forest.wav"},
    {0, 0.8f, 0, 0, kLoopPriority, nullptr, 1, "amb_jungle.wav"},
    {0, 1.0f, 0, 0, kLoopPriority, nullptr, 1, "amb_swamp.wav"},
    {0, 1.0f, 0, 0, kLoopPriority, nullptr, 0, "amb_high_altitude.wav"},
    {0, 1.0f, 0, 0, kLoopPriority, nullptr, 1, "amb_mountain.wav"},
    {0, 1.0f, 0, 0, kLoopPriority, nullptr, 1, "amb_night_crickets.wav"},
    {0, 1.0f, 0, 0, kLoopPriority, nullptr, 1, "amb_ocean.wav"},
    {0, 1.0f, 0, 0, kLoopPriority, nullptr, 1, "amb_river.wav"},
};

// The row number also indexes mayPlay, whose conditions UpdateTargets sets by number, so a row
// cannot be moved alone. Row 0 has its own rule in PlayOneShot as well. The three marks allow
// water, treeless land and land with trees, in that order.
const RandomSound kInitialRows[kRandomSounds] = {
    {999999, 0, 0.95f, 10, 0, {0, 1, 0}, "rnd_rooster.wav"},
    {36000, 0, 0.8f, 5, 3, {0, 0, 1}, "rnd_Bird_01.wav"},
    {36000, 0, 0.8f, 5, 3, {0, 0, 1}, "rnd_Bird_02.wav"},
    {36000, 0, 0.8f, 5, 3, {0, 0, 1}, "rnd_Bird_03.wav"},
    {36000, 0, 0.8f, 5, 3, {0, 1, 1}, "rnd_Bird_04.wav"},
    {60000, 0, 1.0f, 3, 0, {0, 0, 1}, "rnd_swamp_frog_01.wav"},
    {60000, 0, 1.0f, 3, 0, {0, 0, 1}, "rnd_swamp_frog_02.wav"},
    {60000, 0, 0.9f, 3, 0, {0, 0, 1}, "rnd_frog.wav"},
    {60000, 0, 0.6f, 12, 0, {0, 1, 0}, "rnd_coyote_01.wav"},
    {60000, 0, 0.6f, 12, 0, {0, 1, 0}, "rnd_coyote_02.wav"},
    {80000, 0, 0.28f, 10, 0, {0, 1, 0}, "rnd_dog.wav"},
    {40000, 0, 0.9f, 10, 0, {0, 1, 0}, "rnd_goat.wav"},
    {25000, 0, 0.6f, 12, 6, {1, 0, 0}, "rnd_seagull.wav"},
    {32000, 0, 1.0f, 12, 0, {0, 0, 1}, "rnd_jungle.wav"},
    {130000, 0, 0.19f, 18, 30, {1, 1, 1}, "rnd_hawk.wav"},
    {20000, 0, 0.35f, 2, 0, {0, 1, 1}, "rnd_insect.wav"},
};

struct State {
    int32_t started = 0;
    int32_t lastUpdate = 0;
    int32_t lastRandom = 0;
    float lastEye[3] = {0, 0, 0};
    AmbientLoop loops[kAmbientBeds];
    RandomSound rows[kRandomSounds];
};

// The state is filled from the initial tables at the first call, so readers such as Loop and Row
// work before Start.
State& Ambient()
{
    static State state = [] {
        State s;
        std::copy(std::begin(kInitialLoops), std::end(kInitialLoops), s.loops);
        std::copy(std::begin(kInitialRows), std::end(kInitialRows), s.rows);
        return s;
    }();
    return state;
}

bool Muted()
{
    return !gptSoundSystem || gptSoundSystem->IsMuted();
}

Ground* TheGround()
{
    return gptWorld ? gptWorld->GetGround() : nullptr;
}

// The loop's sample record while the sound system still has it.
SoundSample* LiveRecord(AmbientLoop& loop)
{
    // The record is looked up by sample id at each use and not trusted from the last frame,
    // because the sound system may have dropped the sample since.
    loop.record = loop.sample && gptSoundSystem ? gptSoundSystem->FindSample(loop.sample, 1) : nullptr;
    return loop.record;
}

void ChangeRecord(SoundSample& record, int32_t flag)
{
    // The bits are added atomically, so a change still waiting to be handled is not lost. Callers
    // write the new value first and raise its flag after.
    record.changeFlags.fetch_or(flag);
}

// Step 7: at most one one-shot sound in an update, never within 2.5 seconds of the last one.
void PlayOneShot(const bool mayPlay[kRandomSounds], int32_t elapsed, float h, const float eye[3])
{
    State& s = Ambient();
    // Under 2.5 seconds nothing plays; up to 4 seconds about a third of the calls go on, up to 5.5
    // about two thirds, and later all do. A call that returns here leaves the countdowns as they
    // are.
    const int32_t sinceLast = GetTickMs() - s.lastRandom;
    if (sinceLast < 2500)
        return;
    if (sinceLast < 4000 && GetFreeRandom(0, 100) >= 33)
        return;
    if (sinceLast >= 4000 && sinceLast < 5500 && GetFreeRandom(0, 100) >= 66)
        return;
    // A long frame counts as 100 ms at most, so a stall neither fills the countdowns nor makes a
    // sound almost certain.
    const int32_t v = std::min(elapsed, 100);
    Ground* ground = TheGround();
    const int32_t cellsX = gptGameMap ? gptGameMap->GetCellsX() : 0;
    const int32_t cellsZ = gptGameMap ? gptGameMap->GetCellsY() : 0;
    for (int32_t n = 0; n < kRandomSounds; ++n) {
        RandomSound& row = s.rows[n];
        if (!mayPlay[n] || std::fabs(h - row.height) * kCellsPerUnit / row.range > 10.0f)
            continue;
        row.countdown += v;
        bool fires;
        // Past 85000 ms the first row fires only from 35 to 65 minutes after dawn. Below that its
        // half period of about 500000 is out of reach, so the window is its only chance.
        if (n == 0 && row.countdown > 85000) {
            const float sinceDawn = GetGameHost().GetMinutesSinceDawn();
            fires = sinceDawn >= 35.0f && sinceDawn <= 65.0f;
        } else {
            // The countdown really counts up. With a period of 36000 and a step of 50 ms, nothing
            // fires in the first 18000 ms; after that each call has a chance of about 1 in 720.
            fires = row.countdown > row.period / 2 && GetFreeRandom(0, row.period) < v;
        }
        if (!fires)
            continue;
        // Cleared before a place is found, so a row that fails all its attempts waits again and
        // the next row gets its turn.
        row.countdown = 0;
        for (int32_t attempt = 0; attempt < 20 && ground && gptGameMap; ++attempt) {
            const int32_t r = GetFreeRandom(3, 15) + GetFreeRandom(3, 15) + GetFreeRandom(3, 15);
            const float distance = float(r) * (1.0f / 15.0f) * row.range;
            const float angle = float(GetFreeRandom(0, 1000)) * 0.001f * 6.2831855f;
            const float x = eye[0] + std::sin(angle) * distance;
            const float z = eye[2] + std::cos(angle) * distance;
            const int32_t cx = int32_t(x / kCellSize), cz = int32_t(z / kCellSize);
            // The sign is tested on x and z because the conversion cuts towards zero: -0.5 would
            // pass as cell 0.
            if (x < 0.0f || z < 0.0f || cx >= cellsX || cz >= cellsZ)
                continue;
            // Water is 0, land without trees 1 and land with trees 2, the index into the row's
            // marks. A row marked {1, 0, 0} is thus heard only over water.
            const int32_t kind = ground->IsWaterVertex(cx, cz) ? 0 : ground->GetTreeCount(cx, cz) > 0 ? 2 : 1;
            if (!row.allowed[kind])
                continue;
            // Here the row's height counts in cells above the ground: 30 puts the sound 2760 units
            // up.
            gptSoundSystem->PlaySound3D(row.file, x, gptGameMap->GetHeightAtCell(float(cx), float(cz)) + row.height * kCellSize,
                                        z, row.volume, 0, 0, kOneShotPriority, row.range * kCellSize);
            s.lastRandom = GetTickMs();
            return;
        }
    }
}

} // namespace

int32_t AmbientSound::IsStarted()
{
    return Ambient().started;
}

const AmbientLoop& AmbientSound::Loop(int32_t slot)
{
    // A slot out of range gives the nearest bed, so the reference is valid for any argument.
    return Ambient().loops[std::clamp(slot, 0, kAmbientBeds - 1)];
}

const RandomSound& AmbientSound::Row(int32_t row)
{
    return Ambient().rows[std::clamp(row, 0, kRandomSounds - 1)];
}

void AmbientSound::Reset()
{
    // Stop comes first, since it needs the sample ids that the fresh state wipes out.
    Stop();
    State& s = Ambient();
    s = State{};
    std::copy(std::begin(kInitialLoops), std::end(kInitialLoops), s.loops);
    std::copy(std::begin(kInitialRows), std::end(kInitialRows), s.rows);
}

void AmbientSound::StartLoop(int32_t slot)
{
    if (slot < 0 || slot >= kAmbientBeds || !gptSoundSystem)
        return;
    AmbientLoop& loop = Ambient().loops[slot];
    // A bed that is still playing is left alone, so repeated calls do not start a second copy.
    if (LiveRecord(loop))
        return;
    // Begins at volume 0; FrameStep raises it, so the bed fades in.
    loop.sample = gptSoundSystem->PlaySound3D(loop.file, 0.0f, 0.0f, 0.0f, 0.0f, 1, 1, loop.priority, 0.0f);
    LiveRecord(loop);
}

void AmbientSound::Start()
{
    // When muted, `started` stays as it was and no bed is begun.
    if (Muted())
        return;
    State& s = Ambient();
    // The large looping files would crowd the sample cache; the cache cannot be switched off for
    // them here, so they pass through it.
    for (int32_t slot = 0; slot < kAmbientBeds; ++slot)
        StartLoop(slot);
    // Spreads the countdowns between 0 and half the period, 18000 for a period of 36000. Half the
    // period is also the least wait before a row may fire, so the rows do not all come due
    // together.
    for (RandomSound& row : s.rows)
        row.countdown = int32_t(float(GetFreeRandom(0, 1000)) * float(row.period) * 0.0005f);
    gptSoundSystem->SetListenerOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    gptSoundSystem->SetListenerPosition(0.0f, 0.0f, 0.0f);
    if (Scene* scene = GetWorldScene())
        scene->soundRange = kSoundRange;
    s.started = 1;
}

void AmbientSound::Stop()
{
    State& s = Ambient();
    for (AmbientLoop& loop : s.loops) {
        // Only a sample the sound system still knows is stopped; the id is forgotten either way.
        if (gptSoundSystem && LiveRecord(loop))
            gptSoundSystem->StopSample(loop.sample, 1);
        loop.sample = 0;
        loop.record = nullptr;
    }
    s.started = 0;
}

void AmbientSound::UpdateTargets(float eyeX, float eyeY, float eyeZ, float h, float darkness, bool mayPlay[kRandomSounds])
{
    State& s = Ambient();
    Ground* ground = TheGround();
    const int32_t cellsX = gptGameMap ? gptGameMap->GetCellsX() : 0;
    const int32_t cellsZ = gptGameMap ? gptGameMap->GetCellsY() : 0;
    const int32_t cx = int32_t(eyeX * kCellsPerUnit), cz = int32_t(eyeZ * kCellsPerUnit);
    float total = 0, water = 0, river = 0, forest = 0, jungle = 0, swamp = 0, mountain = 0, open = 0;
    int32_t nearestWater = 9999, nearestShore = 9999;
    // Cells off the map count as water, so the map's edge is not taken for a shore.
    const auto isWater = [&](int32_t i, int32_t j) {
        return i < 0 || j < 0 || i >= cellsX || j >= cellsZ || ground->IsWaterVertex(i, j);
    };
    if (ground && gptGameMap) {
        for (int32_t j = std::max(0, cz - kSurveyRadius); j <= std::min(cz + kSurveyRadius, cellsZ - 1); j += 2) {
            for (int32_t i = std::max(0, cx - kSurveyRadius); i <= std::min(cx + kSurveyRadius, cellsX - 1); i += 2) {
                const int32_t d = GetGridDistance(i, j, cx, cz);
                // Near cells weigh more: 32 under the eye, 22 at distance 10. Beyond distance 30 a
                // cell is left out.
                const float w = float(kSurveyRadius - d);
                if (w < 2.0f)
                    continue;
                total += w;
                if (ground->IsWaterVertex(i, j)) {
                    water += w;
                    nearestWater = std::min(nearestWater, d);
                    if (!isWater(i - 1, j) || !isWater(i + 1, j) || !isWater(i, j - 1) || !isWater(i, j + 1))
                        nearestShore = std::min(nearestShore, d);
                    continue;
                }
                if (ground->GetVertexWetBit(i, j))
                    river += (d < 15 ? (float(15 - d) / 6.0f + 1.0f) * 2.2f : 2.2f) * w;
                const float t = float(ground->GetTreeCount(i, j));
                const ClusterRecord* cluster = gptGameMap->GetCluster(i / 4, j / 4);
                const int32_t k = cluster ? cluster->soundKind : -1;
                // Four trees in a cell give forest, jungle and swamp its full weight. Swamp keeps
                // a ninth of it with no trees at all, and mountain ignores trees.
                if (k == 0)
                    forest += t * 0.25f * w;
                else if (k == 2)
                    jungle += t * 0.25f * w;
                else if (k == 1)
                    swamp += (t + 0.5f) * (2.0f / 9.0f) * w;
                else if (k == 3)
                    mountain += w;
                if (t < 2.0f && (k == 0 || k == 2))
                    open += w;
            }
        }
    }
    // Without ground or cells in reach the sums are 0, and this keeps the divisions below defined.
    if (total < 1.0f)
        total = 1.0f;
    float* target[kAmbientBeds];
    for (int32_t n = 0; n < kAmbientBeds; ++n)
        target[n] = &s.loops[n].target;
    // These shares stay unchanged below, while the targets are altered step by step; the crickets
    // and the ocean use the plain shares.
    const float W = water / total, F = forest / total, J = jungle / total, S = swamp / total, M = mountain / total;
    const float O = open / total, D = darkness;
    *target[kBedOcean] = W;
    *target[kBedRiver] = river / total;
    *target[kBedForest] = F;
    *target[kBedJungle] = J;
    *target[kBedSwamp] = S;
    *target[kBedMountain] = M;

    // A caller that wants only the volumes may pass null.
    if (mayPlay) {
        mayPlay[0] = O > 0.45f;
        // The two rows share one condition, as other pairs below do. Darkness above 0.7 silences
        // them, and so does water at 0.4 of the surroundings.
        mayPlay[1] = mayPlay[2] = (F > 0.4f || S > 0.4f || J > 0.4f) && W < 0.4f && D <= 0.7f;
        mayPlay[3] = mayPlay[4] = F > 0.15f && W < 0.4f && D <= 0.7f;
        mayPlay[5] = mayPlay[6] = S > 0.6f || J > 0.75f;
        mayPlay[7] = F > 0.7f || S > 0.7f || J > 0.7f;
        mayPlay[8] = mayPlay[9] = O > 0.6f && D > 0.6f;
        mayPlay[10] = O > 0.6f && D <= 0.6f;
        mayPlay[11] = M > 0.7f && D <= 0.9f;
        mayPlay[12] = W > 0.5f && D <= 0.6f;
        mayPlay[13] = J > 0.7f;
        mayPlay[14] = W < 0.4f;
        mayPlay[15] = h < 100.0f && eyeY < 2000.0f && W < 0.4f && M < 0.2f;
    }

    *target[kBedCrickets] = D > 0.0f ? D * (O * 0.5f + S + J + F) : 0.0f;
    *target[kBedForest] += O * 0.15f;
    // In full darkness the forest falls to 0, the jungle to 0.2 and the swamp to 0.3 of the
    // daytime level.
    if (D > 0.0f) {
        *target[kBedForest] *= 1.0f - D;
        *target[kBedJungle] *= (1.0f - D) * 0.8f + 0.2f;
        *target[kBedSwamp] *= (1.0f - D) * 0.7f + 0.3f;
    }
    // Grows with height in two slopes that meet at 0.4: nothing at 2000, 0.36 after the factor at
    // 7000, and the cap of 0.8 before 27000.
    const float q = h < 2000.0f ? 0.0f
                    : h < 7000.0f ? (h - 2000.0f) * 0.00008f
                    : h < 27000.0f ? (h - 7000.0f) * 0.00003f + 0.4f
                                   : 1.0f;
    *target[kBedHighAltitude] = std::min(q * 0.9f, 0.8f);
    const float root = h > 0.0f ? std::sqrt(h) : 0.0f;
    // Ground sounds are full up to height 100, half at 1225 and gone from 3600. The square root
    // makes them fall off fastest near the ground.
    const float fade = root > 60.0f ? 0.0f : root > 10.0f ? 1.0f - (root - 10.0f) * 0.02f : 1.0f;
    float level;
    const float G = float(nearestShore), N = float(nearestWater);
    // Surf near a shore adds up to 0.5 to the water share. With shore and water both at 4 cells, z
    // is 5 and the gain is about 0.14. At 11 cells the share is scaled by 0.875, and from 15 on,
    // or with no shore found, by 0.75.
    if (G <= 7.0f) {
        const float z = std::max(G, N * 1.25f);
        level = z <= 7.0f ? W + (7.0f - z) / 7.0f * 0.5f : W;
    } else if (G < 15.0f) {
        level = W * ((15.0f - G) * 0.125f * 0.25f + 0.75f);
    } else {
        level = W * 0.75f;
    }
    // The high altitude bed is missing here on purpose of the sum: it rises with height, where
    // these fade.
    for (const int32_t bed : {kBedForest, kBedJungle, kBedSwamp, kBedMountain, kBedCrickets, kBedRiver})
        *target[bed] *= fade;
    *target[kBedOcean] = fade * level;
    for (float* t : target) {
        if (*t > 1.0f)
            *t = 1.0f;
        // Faint levels become exactly 0, so that a bed can fall silent in FrameStep and be paused
        // or stopped.
        if (*t < 0.02f)
            *t = 0.0f;
    }
}

void AmbientSound::FrameStep()
{
    State& s = Ambient();
    if (Muted() || !s.started || !gptGameCamera)
        return;
    const int32_t now = GetTickMs();
    const int32_t elapsed = now - s.lastUpdate;
    float eye[3];
    gptGameCamera->GetEye(eye[0], eye[1], eye[2]);
    const float moved = std::fabs(eye[0] - s.lastEye[0]) + std::fabs(eye[1] - s.lastEye[1]) +
                        std::fabs(eye[2] - s.lastEye[2]);
    // Updates come more than 20 ms apart unless the eye has moved over 92 units, one cell. The
    // last eye is stored only on an update, so small moves add up over skipped frames.
    if (elapsed <= 20 && moved <= 92.0f)
        return;
    s.lastEye[0] = eye[0], s.lastEye[1] = eye[1], s.lastEye[2] = eye[2];

    const float h = gptGameCamera->GetEyeHeightAboveGround();
    bool mayPlay[kRandomSounds] = {};
    UpdateTargets(eye[0], eye[1], eye[2], h, GetGameHost().GetDarknessFactor(), mayPlay);
    PlayOneShot(mayPlay, elapsed, h, eye);

    // A full fade takes 650 ms: a frame of 65 ms moves a bed by 0.1. After a gap of 650 ms or more
    // each bed reaches its target at once.
    const float step = float(elapsed) / 650.0f;
    for (int32_t slot = 0; slot < kAmbientBeds; ++slot) {
        AmbientLoop& loop = s.loops[slot];
        // Takes the target itself when it is within one step, so the volume does not swing around
        // it.
        if (std::fabs(loop.target - loop.current) <= step)
            loop.current = loop.target;
        else
            loop.current += loop.target > loop.current ? step : -step;
        const float volume = loop.baseVolume * loop.current;
        SoundSample* record = LiveRecord(loop);
        if (volume < 0.01f) {
            // A released bed gives up its sample and starts anew later; the others keep theirs and
            // go on from the pause.
            if (loop.releaseWhenSilent) {
                if (record)
                    gptSoundSystem->StopSample(loop.sample, 1);
                loop.sample = 0;
                loop.record = nullptr;
            } else if (record) {
                record->paused = 1;
                ChangeRecord(*record, kSampleChangePause);
            }
            continue;
        }
        // Covers a bed released while silent as well as one the sound system has dropped. If the
        // start fails, the bed is tried again at the next update.
        if (!record) {
            StartLoop(slot);
            record = loop.record;
        }
        if (!record)
            continue;
        if (record->paused) {
            record->paused = 0;
            ChangeRecord(*record, kSampleChangePause);
        }
        record->volume = volume;
        ChangeRecord(*record, kSampleChangeVolume);
    }
    s.lastUpdate = GetTickMs();
}
