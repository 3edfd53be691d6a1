#pragma once
// The record of one playing sample, 2D or 3D. Game code changes its fields and raises change flags;
// the sound system's frame tick sends the flagged changes to the audio layer once per frame.

#include <atomic>
#include <cstdint>

struct SharedSampleData;

enum : int32_t {
    kSampleChangeVolume = 0x1,
    kSampleChangePosition = 0x2,   // 3D
    kSampleChangeVolumePan = 0x4,  // 2D
    kSampleChangePause = 0x8,      // pause or resume, as the paused field says
    kSampleChangeDistances = 0x10, // 3D
    kSampleChangeOrientation = 0x20,
    kSampleChangeEffects = 0x40,
    kSampleChangeRate = 0x80,
    kSampleFinished = 0x100,       // set by the end callback: the tick removes the record
    kSampleChangeLoop = 0x200,     // 2D
    // What a refresh sends at once: volume, position, distances and playback rate.
    kSampleChangeAll = kSampleChangeVolume | kSampleChangePosition | kSampleChangeDistances | kSampleChangeRate,
};

struct SoundSample {
    int32_t id = 0;     // from 1, counting up and skipping 0
    int32_t handle = 0; // the audio layer's sample handle
    int32_t kind = 0;   // 0 2D, 1 3D
    // The sample data: a private copy (2D, and 3D when the shared table is full) or the shared
    // data of its file (3D).
    uint8_t* data = nullptr;
    int32_t dataSize = 0;
    int32_t ownsData = 0;
    SharedSampleData* shared = nullptr;
    int32_t looping = 0; // 1: endless
    int32_t paused = 0;
    float volume = 1.0f;
    float pan = 0.5f; // 2D
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float orientation[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}; // front, up
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float effectsLevel = 0.0f;
    int32_t playbackRate = 0;
    int32_t priority = 0;
    // Raised by the main thread and by the end callback on the audio layer's thread.
    std::atomic<int32_t> changeFlags{0};
    int32_t startTime = 0;   // ms
    int32_t resumeDelay = 0; // ms after the start before a resume may happen
};
