#pragma once
// The sound of the landscape under the camera: eight looping beds (green forest, jungle, swamp,
// high altitude, mountain, night crickets, ocean, river) mixed each frame from the terrain around
// the game camera's eye, the time of day and the eye's height, and sixteen one-shot animal sounds
// dropped now and then near the eye where the ground suits them. One module state; the levels and
// countdowns survive a stop and a start. Main thread only.

#include <cstdint>

struct SoundSample;

struct AmbientLoop {
    int32_t sample;           // the looping 3D sample's id, 0 when none
    float baseVolume;
    float target;             // 0..1, from the last update
    float current;            // 0..1, ramps toward the target
    int32_t priority;
    SoundSample* record;      // the sound system's record, looked up again when needed
    int32_t releaseWhenSilent; // 1: stopped when silent; 0: paused
    const char* file;
};

struct RandomSound {
    int32_t period;    // ms
    int32_t countdown; // ms
    float volume;
    float range;       // cells
    float height;      // cells above the ground
    uint8_t allowed[3]; // on water, on open land, on land with trees
    const char* file;
};

// Beds by slot.
enum AmbientBed : int32_t {
    kBedForest, kBedJungle, kBedSwamp, kBedHighAltitude, kBedMountain, kBedCrickets, kBedOcean, kBedRiver,
    kAmbientBeds
};
constexpr int32_t kRandomSounds = 16;

class AmbientSound {
public:
    // Starts the loops silent and arms the one-shot countdowns; nothing while sound is muted.
    static void Start();
    // Stops every loop; started 0.
    static void Stop();
    static void StartLoop(int32_t slot);
    // The per-frame update: nothing while muted or not started.
    static void FrameStep();

    // The bed targets (and which one-shot rows may sound) for an eye at (x, y, z) with that
    // height above the ground and darkness (0 day .. 1 night), from the World's terrain and the
    // world map's clusters.
    static void UpdateTargets(float eyeX, float eyeY, float eyeZ, float heightAboveGround, float darkness,
                              bool mayPlay[kRandomSounds]);

    static int32_t IsStarted();
    static const AmbientLoop& Loop(int32_t slot);
    static const RandomSound& Row(int32_t row);
    // Back to the initial levels, countdowns and times (for a new program run and the tests).
    static void Reset();
};
