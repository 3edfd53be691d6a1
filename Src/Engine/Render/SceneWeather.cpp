// Rain and thunderstorms from the effective weather level: rain streaks around the eye above level
// 127, drifting ripples on the ground under the camera, and above 223 lightning bolts that start in
// the sky, grow and branch towards the ground with a flash of the clouds. Every draw comes from the
// free (cosmetic) generator.
#include "Engine/Render/Scene.h"

#include "Engine/Core/PackSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/LightRecord.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/LitVertex.h"
#include "Engine/Scene/WorldSound.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kDrops = 2048;
// Six vertices a drop make 2048 * 6 = 12,288, so the heaviest rain fits into one reserve.
constexpr int32_t kRainReserve = 13348;
constexpr int32_t kBoltReserve = 8192;
constexpr int32_t kColouredVertexCount = 65000;
constexpr float kSkyHeight = 3000.0f;

struct RainState {
    // Offsets from the eye in x, y, z, so the rain moves along with the camera.
    float drops[kDrops][3];
    bool made = false;
    int32_t lastTick = 0;
    int32_t thunderCounter = 0;
    int32_t lastStrike = 0;
    int32_t lastGrowth = 0;
};
RainState gRain;

int32_t Byte()
{
    return GetFreeRandom(0, 255);
}

// A drop starts 31 to 62 units above the eye and up to about 127 units to either side. DrawWeather
// calls this again once the drop has fallen below -32.
void NewDrop(float* d)
{
    d[0] = float(Byte() - 127);
    d[2] = float(Byte() - 127);
    d[1] = float(31 + GetFreeRandom(0, 31));
}

// Only alpha is clamped. The colour parts must already lie in 0..255, or they would spill into the
// neighbouring channel.
uint32_t Argb(int32_t a, int32_t r, int32_t g, int32_t b)
{
    return uint32_t(std::clamp(a, 0, 255)) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Moves the caller's pointer on, so its distance from the start of the reserve is the number of
// vertices written. The caller has to see to the room.
void Put(LitVertex*& v, float x, float y, float z, uint32_t colour, float u = 0.0f, float w = 0.0f)
{
    *v++ = {x, y, z, colour, u, w};
}

// The terrain's weather sounds: slot 0 the rain loop, 1..6 the thunder claps.
WorldSound* RainLoop(const Ground* ground)
{
    return ground->GetWeatherSound(0);
}

// Other slots give null, which callers test for; a branch has slot -1 and so stays silent.
WorldSound* Thunder(const Ground* ground, int32_t slot)
{
    return slot >= 1 && slot <= 6 ? ground->GetWeatherSound(slot) : nullptr;
}

} // namespace

// The roll is folded into the milliseconds since the last strike, so no strike can start before
// that time exceeds the threshold: 10,240 at level 224, 2,304 at level 255. A negative time gives
// a span of 1 and a remainder of 0, hence no strike.
bool Scene::StrikeStarts(int32_t roll, int32_t sinceLastStrike, int32_t level)
{
    const float e = float(level - 224) / 32.0f;
    const int32_t span = std::max(0, sinceLastStrike) + 1;
    return float(roll % span) > (1.25f - e) * 8192.0f;
}

// The main view moves and draws the rain, then the ripples and the lightning, and last places the
// rain loop at the eye. A reflection frame draws only the lightning, so the drops are not moved a
// second time.
void Scene::DrawWeather(Ground* ground)
{
    rainDropsDrawn = 0;
    const int32_t level = effectiveWeather;
    if (level <= 127 || !renderer || !ground) {
        // The storm is over: the rain loop pauses and every clap that still sounds stops.
        if (ground && !reflectionFrame) {
            if (WorldSound* rain = RainLoop(ground))
                rain->SetPaused(1);
            for (LightningBolt& bolt : bolts)
                if (WorldSound* thunder = Thunder(ground, bolt.thunderSlot))
                    thunder->StopSound();
        }
        for (LightningBolt& bolt : bolts)
            bolt.thunderSlot = -1;
        return;
    }
    if (!gRain.made) {
        for (auto& drop : gRain.drops)
            NewDrop(drop);
        gRain.made = true;
        gRain.lastTick = GetTickMs();
    }
    // The strength of the rain, from 0 at level 128 to 0.99 at 255. It scales streak alpha,
    // ripples, volume and the number of drops: level 192 gives 0.5 and 1,024 drops.
    const float o = float(level - 128) / 128.0f;
    if (!reflectionFrame) {
        const int32_t now = GetTickMs();
        // Time in tenths of a second, 20 ms being 0.2. The cap keeps a long pause from moving the
        // drops by more than half a second's fall.
        const float dt = std::min(5.0f, float(now - gRain.lastTick) * 0.01f);
        gRain.lastTick = now;
        LightRecord light{};
        renderer->GetCurrentLight(light);
        const int32_t g = std::clamp(int32_t(light.ambient * 255.0f), 48, 255);
        const uint32_t tail = Argb(int32_t(o * 63.0f), g, g, g);
        const uint32_t head = Argb(int32_t(o * 239.0f), g, g, g);
        const int32_t count = std::min(kDrops, int32_t(std::ceil(o * float(kDrops))));

        renderer->BindColouredStream();
        renderer->ResetWorld();
        renderer->CullNone();
        renderer->LightingOff();
        renderer->AlphaBlendDefault();
        renderer->SetTexture(0, nullptr);
        renderer->SetColorStage(0, kGfxArgDiffuse, kGfxOpSelectArg1, kGfxArgDiffuse, 1);
        renderer->SetAlphaStage(0, kGfxArgDiffuse, kGfxOpSelectArg1, kGfxArgDiffuse, 1);
        // With less than a whole reserve left in the buffer the write position is given up, so
        // that the next block does not run past the end.
        if (colouredWrite < 0 || colouredWrite > kColouredVertexCount - kRainReserve)
            colouredWrite = -1;
        auto* out = static_cast<LitVertex*>(ReserveVertices(kRainReserve));
        if (out) {
            LitVertex* v = out;
            // Half of a frame's movement, since a drop advances by two of these: 20 ms give -1.1 a
            // step and a fall of 2.2 units.
            const float s[3] = {1.5f * dt, -5.5f * dt, -0.5f * dt};
            for (int32_t i = 0; i < count && i < (kRainReserve - 6) / 6; ++i) {
                float* d = gRain.drops[i];
                const float d0[3] = {d[0], d[1], d[2]};
                const float d1[3] = {d0[0] + s[0], d0[1] + s[1], d0[2] + s[2]};
                const float d2[3] = {d1[0] + s[0], d1[1] + s[1], d1[2] + s[2]};
                // Two thin triangles a drop, each two steps long from a faint tail to a bright
                // head. The first is wide along x; the second, one step further on, is wide along
                // z, so the streak does not vanish when seen edge-on.
                Put(v, eye[0] + d0[0] - s[0], eye[1] + d0[1] - s[1], eye[2] + d0[2] - s[2], tail);
                Put(v, eye[0] + d1[0] - 0.035f, eye[1] + d1[1], eye[2] + d1[2], head);
                Put(v, eye[0] + d1[0] + 0.035f, eye[1] + d1[1], eye[2] + d1[2], head);
                Put(v, eye[0] + d1[0] - s[0], eye[1] + d1[1] - s[1], eye[2] + d1[2] - s[2], tail);
                Put(v, eye[0] + d2[0], eye[1] + d2[1], eye[2] + d2[2] - 0.035f, head);
                Put(v, eye[0] + d2[0], eye[1] + d2[1], eye[2] + d2[2] + 0.035f, head);
                d[0] = d2[0];
                d[1] = d2[1];
                d[2] = d2[2];
                if (d[1] < -32.0f)
                    NewDrop(d);
                ++rainDropsDrawn;
            }
            colouredWrite += int32_t(v - out);
            FlushVertices(1);
        }

        // Ripples: 5 x 5 cells under the camera, fading out as the eye rises.
        const int32_t c = int32_t(o * 159.0f) - int32_t(eyeAboveGround * 0.5f);
        // At level 255 this starts from 157 and loses one for every two units of eye height, so
        // the ripples are gone from a height of 316.
        if (c >= 0) {
            const int32_t a = std::min(255, c);
            const int32_t bright = std::min(255, 2 * g);
            const uint32_t colour = Argb(a, bright, bright, bright);
            // Runs from 0 to 1 in about 65.5 seconds. At the wrap the texture shifts by one whole
            // repeat, so the jump does not show.
            const float drift = float(GetTickMs() & 0xFFFF) / 65535.0f;
            renderer->SetTexture(0, ground->GetRaindropFrame());
            renderer->SetColorStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
            renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
            colouredWrite = -1;
            auto* grid = static_cast<LitVertex*>(ReserveVertices(150));
            if (grid) {
                LitVertex* v = grid;
                // Heights are read only inside the map; its rim and beyond take 0. The half unit
                // lifts the ripples off the ground, and coordinates taken from the world position
                // keep the pattern from sliding along with the camera.
                auto corner = [&](int32_t cx, int32_t cz) {
                    const float x = float(cx) * Ground::kCellSize, z = float(cz) * Ground::kCellSize;
                    const bool inner =
                        cx > 0 && cz > 0 && cx < ground->GetSizeX() - 1 && cz < ground->GetSizeY() - 1;
                    const float y = (inner ? ground->GetHeightAt(x, z) : 0.0f) + 0.5f;
                    Put(v, x, y, z, colour, x * 2.5f / 92.0f + drift, z * 2.5f / 92.0f + drift);
                };
                for (int32_t j = -3; j < 2; ++j)
                    for (int32_t i = -3; i < 2; ++i) {
                        const int32_t x0 = cameraCellX + i, z0 = cameraCellZ + j;
                        corner(x0, z0);
                        corner(x0 + 1, z0);
                        corner(x0, z0 + 1);
                        corner(x0 + 1, z0);
                        corner(x0 + 1, z0 + 1);
                        corner(x0, z0 + 1);
                    }
                colouredWrite += int32_t(v - grid);
                FlushVertices(1);
            }
        }
        renderer->AlphaBlendOff();
        renderer->SetColorStage(0, kGfxArgTexture, renderer->GetTextureColourOp(), kGfxArgCurrent, 1);
        renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgCurrent, 1);
        renderer->LightingAndSun();
        renderer->CullCounterClockwise();
    }
    DrawLightning(ground);
    if (!reflectionFrame) {
        if (WorldSound* rain = RainLoop(ground)) {
            rain->SetPosition(eye[0], eye[1], eye[2]);
            rain->Resume();
            rain->SetVolume(o * 0.43f);
        }
    }
}

// Needs the bolt's start point and thunder slot to be set. The slots come round again after six
// strikes, so a clap may still be sounding and is stopped first.
void Scene::StartThunder(Ground* ground, const LightningBolt& bolt)
{
    WorldSound* thunder = Thunder(ground, bolt.thunderSlot);
    if (!thunder)
        return;
    const float* start = bolt.points[63];
    thunder->StopSound();
    thunder->SetPosition(start[0], eye[1], start[2]);
    // Sound travels about 0.4 ms per unit: the clap comes later the farther the strike.
    const float dx = start[0] - eye[0], dy = kSkyHeight - eye[1], dz = start[2] - eye[2];
    // A strike 5,000 units away is heard after 2,000 ms.
    thunder->SetStartDelay(int32_t(std::sqrt(dx * dx + dy * dy + dz * dz) * 0.4f));
    thunder->SetDistances(3000.0f, 128000.0f);
    thunder->SetPlaybackRate(16000 + GetFreeRandom(0, 16383));
    thunder->Play(0);
}

// The bolts advance only in the main view but are drawn in the reflection too, so both show the
// same strikes.
void Scene::DrawLightning(Ground* ground)
{
    if (!renderer || !ground || (effectiveWeather <= 223 && !strikeRequest))
        return;
    const int32_t now = GetTickMs();
    if (!reflectionFrame)
        StepLightning(ground, now);
    if (DrawBolts(now))
        FadeBoltFlashes();
}

// A bolt's step tells its state: 0 is free, 65 waits to be placed, 63 has only its start point,
// and from 62 down it is the lowest point grown so far. StartStrike, PlaceStrike and GrowBolt
// carry it through in that order.
void Scene::StepLightning(Ground* ground, int32_t now)
{
    const int32_t level = effectiveWeather;
    const bool requested = strikeRequest != 0;
    // Ending the other bolts first makes sure that StartStrike finds a free one.
    if (requested)
        for (LightningBolt& bolt : bolts)
            bolt.step = bolt.flash = 0;
    if (requested || StrikeStarts(GetFreeRandom(0, 32767), now - gRain.lastStrike, level)) {
        strikeRequest = 0;
        gRain.lastStrike = now;
        StartStrike(level);
    }
    const int32_t elapsed = now - gRain.lastGrowth;
    if (elapsed > 12 || requested) {
        gRain.lastGrowth = now;
        // One growth step for each 12 ms begun: 30 ms give 3. The cap of 64 is enough for a whole
        // bolt, one step to place it and 63 to grow.
        const int32_t steps = std::clamp(elapsed / 12 + 1, 1, 64);
        for (int32_t b = 0; b < kBolts; ++b) {
            LightningBolt& bolt = bolts[b];
            for (int32_t k = 0; k < steps && bolt.step > 0; ++k) {
                if (bolt.step > 63)
                    PlaceStrike(ground, bolt, requested);
                else
                    GrowBolt(ground, b);
            }
        }
    }
}

// Takes the first free bolt; when all are busy there is no new strike. A bolt at step 0 is free
// even while its flash is still fading.
void Scene::StartStrike(int32_t level)
{
    const float e = std::max(0.0f, float(level - 224) / 32.0f);
    for (LightningBolt& bolt : bolts) {
        if (bolt.step != 0)
            continue;
        bolt.thunderSlot = gRain.thunderCounter + 1;
        gRain.thunderCounter = (gRain.thunderCounter + 1) % 6;
        bolt.brightness = 255;
        bolt.step = 65;
        // At level 255 a roll of 15 gives 0.97 * 3.75 + 1, cut to 4; at 224 and for a requested
        // strike below it the result is 1.
        bolt.branchLevel = uint8_t(int32_t(e * float(GetFreeRandom(0, 15)) * 0.25f + 1.0f));
        break;
    }
}

void Scene::PlaceStrike(Ground* ground, LightningBolt& bolt, bool requested)
{
    bolt.step = 63;
    if (requested) {
        // In front of the camera, 20..60 cells away, about its heading.
        const float distance = float(GetFreeRandom(20, 60)) * Ground::kCellSize;
        // The random turn is at most 0.2 radians to either side. The sine goes with x and the
        // cosine with z, matching the order of atan2 here.
        const float heading = std::atan2(-viewDirection[0], -viewDirection[2]) + float(GetFreeRandom(-50, 50)) * 0.004f;
        bolt.points[63][0] = eye[0] + std::sin(heading) * distance;
        bolt.points[63][2] = eye[2] + std::cos(heading) * distance;
    } else {
        const float r1 = float(GetFreeRandom(0, 12766)), r2 = float(GetFreeRandom(0, 12766));
        bolt.points[63][0] = eye[0] + 6384.0f - r1;
        bolt.points[63][2] = eye[2] + r2 - 6384.0f;
    }
    bolt.points[63][1] = kSkyHeight;
    bolt.direction[1] = -float(64 + GetFreeRandom(0, 31));
    bolt.direction[0] = float(GetFreeRandom(-64, 63));
    bolt.direction[2] = float(GetFreeRandom(-64, 63));
    StartThunder(ground, bolt);
    bolt.flash = 32 + GetFreeRandom(0, 15);
}

// Adds the next lower point from the one above it, moves the thunder to the new tip and may start
// a branch there.
void Scene::GrowBolt(Ground* ground, int32_t b)
{
    LightningBolt& bolt = bolts[b];
    const int32_t n = --bolt.step;
    float* dir = bolt.direction;
    float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // The sideways drift is cut to a fifth while the fall is kept: (60, -80, 0) is 100 long and
    // becomes (12, -80, 0). The change stays in the bolt, so its later steps are steeper too.
    if (len > 96.0f) {
        dir[0] *= 0.2f;
        dir[2] *= 0.2f;
        len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    }
    // The weight of the jitter, about 0.23 at point 62 and 0 at point 0: the bolt is ragged near
    // the sky and straightens towards its end.
    const float v = (float(n) / 128.0f) * (float(n) / 128.0f);
    const float inv = len > 0.0f ? 1.0f / len : 0.0f;
    const float jitter[3] = {float(GetFreeRandom(-512, 511)), float(GetFreeRandom(-256, 255)),
                             float(GetFreeRandom(-512, 511))};
    for (int32_t a = 0; a < 3; ++a)
        bolt.points[n][a] = bolt.points[n + 1][a] + dir[a] - v * (jitter[a] + dir[a] * inv);
    if (WorldSound* thunder = Thunder(ground, bolt.thunderSlot))
        thunder->SetPosition(bolt.points[n][0], eye[1], bolt.points[n][2]);
    // Branching into the first free bolt.
    const float h = std::fabs(bolt.points[n][1] - kSkyHeight) / 16.0f - 8.0f;
    // Branching becomes possible 128 units from the sky height, where h is 0, and the roll passes
    // every time from 384 on, where h is 16. The test of branchLevel also keeps the decrement in
    // BranchBolt from going below 0.
    if (float(GetFreeRandom(0, 15)) < h && n > 16 && bolt.brightness > 46 && bolt.points[n][1] > 1400.0f &&
        bolt.branchLevel > 0)
        BranchBolt(b, n, h);
}

// The branch starts from the parent's tip at step 63, so it skips PlaceStrike and gets no clap.
// Without a free bolt nothing happens. A branch that lies after its parent in the array already
// grows in the same pass of StepLightning.
void Scene::BranchBolt(int32_t b, int32_t n, float h)
{
    LightningBolt& bolt = bolts[b];
    const float* dir = bolt.direction;
    for (int32_t f = 0; f < kBolts; ++f) {
        LightningBolt& branch = bolts[f];
        if (f == b || branch.step != 0)
            continue;
        const float horizontal =
            std::sqrt(branch.direction[0] * branch.direction[0] + branch.direction[2] * branch.direction[2]);
        const float heading = float(Byte()) / 255.0f * 6.2831853f;
        branch.step = 63;
        branch.thunderSlot = -1;
        std::copy(bolt.points[n], bolt.points[n] + 3, branch.points[63]);
        branch.flash = bolt.flash;
        branch.branchLevel = 0;
        branch.brightness = uint8_t(bolt.brightness / 4);
        float length = horizontal;
        branch.direction[1] = dir[1] * 0.05f;
        // The stronger kind of branch keeps half the brightness and may branch again while it has
        // levels left. It costs the parent a level: from level 2, both go on with 1.
        if (bolt.points[n][1] > 1600.0f && float(GetFreeRandom(0, 15)) < h / 2.0f) {
            branch.brightness = uint8_t(bolt.brightness / 2);
            branch.branchLevel = uint8_t(bolt.branchLevel - 1);
            length *= 0.9f + float(Byte()) / 8192.0f;
            branch.direction[1] = dir[1] * 0.1f;
            --bolt.branchLevel;
        }
        branch.direction[0] = std::cos(heading) * length;
        branch.direction[2] = std::sin(heading) * length;
        break;
    }
}

// A bolt at step 65 or 63 has no segment to draw yet. One that has reached 0 stays visible until
// its flash has run out.
bool Scene::IsBoltShown(const LightningBolt& bolt)
{
    return (bolt.step > 0 || bolt.flash > 0) && bolt.step < 63;
}

void Scene::FadeBoltFlashes()
{
    for (LightningBolt& bolt : bolts)
        if (IsBoltShown(bolt) && bolt.flash > 0)
            --bolt.flash;
}

bool Scene::DrawBolts(int32_t now)
{
    renderer->FogOff();
    renderer->DepthWriteOff();
    renderer->AlphaTestOn(1);
    renderer->BindColouredStream();
    renderer->ResetWorld();
    renderer->CullNone();
    renderer->LightingOff();
    renderer->AlphaBlendDefault();
    renderer->SetColorStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    const bool odd = (now & 1) != 0;
    bool strokesDrawn = false;
    for (int32_t pass = 0; pass < 2; ++pass) {
        renderer->SetTexture(0, LoadWeatherTexture(pass == 0 ? 0 : 1));
        colouredWrite = -1;
        auto* out = static_cast<LitVertex*>(ReserveVertices(kBoltReserve));
        // Leaves the loop rather than the function, so that the render states below are still put
        // back.
        if (!out)
            break;
        strokesDrawn = pass == 1;
        LitVertex* v = out;
        for (const LightningBolt& bolt : bolts) {
            if (!IsBoltShown(bolt))
                continue;
            // Past the middle of its growth a bolt is drawn only on odd ticks, which makes it
            // flicker.
            if (bolt.step <= 31 && !odd)
                continue;
            terrainDirty = 1;
            if (pass == 0)
                PutBoltGlow(v, bolt);
            else
                PutBoltStroke(v, out, bolt);
        }
        colouredWrite += int32_t(v - out);
        FlushVertices(1);
    }
    renderer->AlphaBlendOff();
    renderer->AlphaTestOff();
    renderer->DepthWriteOn();
    renderer->FogOn();
    renderer->LightingAndSun();
    renderer->CullCounterClockwise();
    renderer->SetColorStage(0, kGfxArgTexture, renderer->GetTextureColourOp(), kGfxArgCurrent, 1);
    renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgCurrent, 1);
    return strokesDrawn;
}

// The glow's half width comes from brightness and flash: 255 and 32 give 4064 - 128 + 2048 = 5984,
// while a branch of brightness 63 gives 2168. It widens as the flash runs down.
void Scene::PutBoltGlow(LitVertex*& v, const LightningBolt& bolt) const
{
    // The clouds' glow over the strike's start, brighter with the bolt and its flash.
    const float l = float(bolt.brightness * bolt.brightness) / 16.0f - 4.0f * float(bolt.flash) + 2048.0f;
    const float* p = bolt.points[63];
    const float y = kSkyHeight - (kSkyHeight - p[1]) * 0.5f;
    // The glow strengthens as the bolt grows: with branch level 4 it is 59 at step 62 and 163 at
    // step 10. A branch of level 0 begins at 0.
    int32_t a = std::max(0, (bolt.branchLevel * 12 - bolt.step) * 2 + 87);
    if (reflectionFrame)
        a /= 16;
    const uint32_t colour = Argb(a, 255, 239, 255);
    Put(v, p[0] - l, y, p[2] - l, colour, 0.01f, 0.01f);
    Put(v, p[0] + l, y, p[2] - l, colour, 0.99f, 0.01f);
    Put(v, p[0] - l, y, p[2] + l, colour, 0.01f, 0.99f);
    Put(v, p[0] + l, y, p[2] - l, colour, 0.99f, 0.01f);
    Put(v, p[0] + l, y, p[2] + l, colour, 0.99f, 0.99f);
    Put(v, p[0] - l, y, p[2] + l, colour, 0.01f, 0.99f);
}

void Scene::PutBoltStroke(LitVertex*& v, const LitVertex* out, const LightningBolt& bolt) const
{
    // Two crossed ribbons a segment at a time, from the sky down to the tip, fading in the sky.
    auto alphaAt = [&](const float* p, int32_t cut) {
        // At brightness 255 the alpha is 0 at sky height and full 1,020 units below it; a weaker
        // bolt appears further down.
        int32_t a = std::min(255, int32_t(float(bolt.brightness) + (kSkyHeight - p[1]) / 4.0f - 255.0f)) - cut;
        a = std::max(0, a);
        return reflectionFrame ? a / 64 : a;
    };
    // Ends at the lowest point grown so far, and checks the room for a segment's 12 vertices
    // before writing them.
    for (int32_t i = 62; i >= std::max(0, bolt.step) && v - out + 12 <= kBoltReserve; --i) {
        const float* top = bolt.points[i + 1];
        const float* low = bolt.points[i];
        // The last 16 segments fade out. At i = 15 the cut is 16 above and 32 below, and i = 14
        // begins with 32, so the two meet in the same shade; the final cut of 272 leaves nothing.
        const uint32_t cTop = Argb(alphaAt(top, i < 16 ? 16 * (16 - i) : 0), 255, 239, 255);
        const uint32_t cLow = Argb(alphaAt(low, i < 16 ? 16 * (17 - i) : 0), 255, 239, 255);
        for (int32_t axis : {0, 2}) {
            const float wx = axis == 0 ? 256.0f : 0.0f, wz = axis == 2 ? 256.0f : 0.0f;
            Put(v, top[0] - wx, top[1], top[2] - wz, cTop, 0, 0);
            Put(v, top[0] + wx, top[1], top[2] + wz, cTop, 1, 0);
            Put(v, low[0] - wx, low[1], low[2] - wz, cLow, 0, 1);
            Put(v, top[0] + wx, top[1], top[2] + wz, cTop, 1, 0);
            Put(v, low[0] + wx, low[1], low[2] + wz, cLow, 1, 1);
            Put(v, low[0] - wx, low[1], low[2] - wz, cLow, 0, 1);
        }
    }
}

namespace {
Texture* gWeatherTextures[2] = {};
} // namespace

// Loads a texture on first use and keeps it for later frames. A null result is not remembered, so
// the next call tries again.
Texture* Scene::LoadWeatherTexture(int32_t which)
{
    if (!gWeatherTextures[which])
        gWeatherTextures[which] = LoadNamedTexture(which == 0 ? "CloudGlow" : "Lightning");
    return gWeatherTextures[which];
}

// Clearing the pointers lets LoadWeatherTexture load the textures afresh when they are next
// needed.
void Scene::ReleaseWeatherTextures()
{
    for (Texture*& texture : gWeatherTextures) {
        if (texture && gptPackSystem)
            gptPackSystem->ReleaseResource(texture);
        texture = nullptr;
    }
}
