// Playing, finding and removing samples, and the frame tick's pass over their change flags.
#include "Engine/Core/Crc32.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/SampleCache.h"
#include "Engine/Shell/SoundPools.h"
#include "Engine/Shell/SoundSystem.h"
#include "Platform/Audio/Audio.h"

#include <cstdio>
#include <new>

namespace {

// On the audio layer's service thread, with its lock held.
void SampleEnded(int32_t, void* user)
{
    SoundState& s = Sound();
    if (s.shuttingDown.load())
        return;
    RaiseSoundCallbackBusy();
    // The callback only marks the record. Removal is left to the frame tick, or to PlaySound3D
    // when it needs a handle sooner.
    static_cast<SoundSample*>(user)->changeFlags.fetch_or(kSampleFinished);
    LowerSoundCallbackBusy();
}

void LogRefused(const char* fileName)
{
    char line[400];
    std::snprintf(line, sizeof line, "Sound '%s' refused: %s", fileName ? fileName : "", AudioLastError());
    LogLine(line);
}

void ResetRecord(SoundSample& record, int32_t handle, int32_t kind)
{
    // The atomic flags make the record unassignable, so it is destroyed and built again in place,
    // which also clears flags left from its last sound. The handle comes in by value, so callers
    // may pass record.handle itself.
    record.~SoundSample();
    new (&record) SoundSample;
    record.handle = handle;
    record.kind = kind;
}

// Distance of a sample from the listener, squared, for the choice of a sample to give up. A
// position with any coordinate 0 counts as at the listener.
float BidDistance(const float view[16], float x, float y, float z)
{
    if (x == 0.0f || y == 0.0f || z == 0.0f)
        return 0.0f;
    float p[3];
    ToListenerSpace(view, x, y, z, p);
    return p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
}

void ReleaseShared(SamplePool3D& pool, SharedSampleData* shared)
{
    // Data played by three samples stays until the third is removed. The key is read from the
    // entry before its node goes back to the pool.
    if (--shared->useCount > 0)
        return;
    pool.dataMap.Remove(shared->key);
    ReleaseMemory(shared->data);
    pool.dataPool.Give(shared);
}

// What one pass over the playing map carries: the first three fields describe the new sound, the
// others receive the result. A finished record, when there is one, is preferred to the chosen one.
struct PlayingVisit {
    const float* view;
    int32_t priority;
    float newDistance;
    SoundSample* finished;
    SoundSample* chosen;
    float chosenDistance;
};

// Looks for the sample that should give way to a new sound. It must have a lower priority, or the
// same priority and a greater distance; among those the lowest priority wins, then the farthest.
// For a new sound of priority 2 at squared distance 100, a record of priority 3 stays, one of
// priority 2 at 90 stays, one at 400 may go, and one of priority 1 at 5 goes before it.
int32_t BidForHandle(HashMap::Node* node, void* user)
{
    auto& visit = *static_cast<PlayingVisit*>(user);
    auto* record = static_cast<SoundSample*>(node->value);
    if (record->changeFlags.load() & kSampleFinished) {
        visit.finished = record;
        return 1; // removed at once, then the search starts again
    }
    if (record->priority > visit.priority)
        return 0;
    const float distance = BidDistance(visit.view, record->x, record->y, record->z);
    // Written as a negation so that an equal distance, or one that is not a number, leaves the old
    // sample playing.
    if (record->priority == visit.priority && !(distance > visit.newDistance))
        return 0;
    if (!visit.chosen || record->priority < visit.chosen->priority ||
        (record->priority == visit.chosen->priority && distance > visit.chosenDistance)) {
        visit.chosen = record;
        visit.chosenDistance = distance;
    }
    return 0;
}

// Removes a record from either pool: ends its sample, takes it out of the playing map and the
// looping count, frees its own data and its handle. Shared 3D data is the caller's to release.
template <class Pool>
void RemoveRecord(Pool& pool, SoundSample& record, int32_t kind)
{
    // The slot follows from the record's address, so the record must be an element of this very
    // pool's array.
    const int32_t slot = int32_t(&record - pool.records);
    AudioEndSample(record.handle);
    // The map is keyed by the id, which ResetRecord sets back to 0, so the entry has to go first.
    pool.playing.Remove(uint32_t(record.id));
    if (record.looping && pool.loopingCount > 0)
        --pool.loopingCount;
    // Data that a caller handed to PlaySound2D is not owned and is left alone.
    if (record.ownsData)
        FreeAndNull(record.data);
    // The slot keeps its audio handle for the next sound; everything else returns to its defaults.
    ResetRecord(record, record.handle, kind);
    pool.inUse[slot] = 0;
}

int32_t FreeSlot(const int32_t* inUse, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!inUse[i])
            return i;
    return -1;
}

} // namespace

int32_t NextSampleId()
{
    SoundState& s = Sound();
    const int32_t id = s.nextSampleId;
    // After 2147483647 comes 1, so 0 stays free to mean "no sample" in the functions that take or
    // return an id.
    s.nextSampleId = id == 2147483647 ? 1 : id + 1;
    return id;
}

void ToListenerSpace(const float m[16], float x, float y, float z, float out[3])
{
    if (x == 0.0f && y == 0.0f && z == 0.0f) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    // The position is a row vector multiplied by the matrix, with the translation in elements 12
    // to 14: (1, 0, 0) gives m[0] + m[12], m[1] + m[13], m[2] + m[14].
    out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}

void RemoveSample2D(SamplePool2D& pool, SoundSample& record)
{
    RemoveRecord(pool, record, 0);
}

void RemoveSample3D(SamplePool3D& pool, SoundSample& record)
{
    if (record.shared)
        ReleaseShared(pool, record.shared);
    RemoveRecord(pool, record, 1);
}

void RemoveAllSamples()
{
    SoundState& s = Sound();
    // Walks the slots rather than the playing maps, since each removal takes an entry out of a
    // map. No lock is taken here.
    if (s.pool2D)
        for (int32_t i = 0; i < s.pool2D->handleCount; ++i)
            if (s.pool2D->inUse[i])
                RemoveSample2D(*s.pool2D, s.pool2D->records[i]);
    if (s.pool3D)
        for (int32_t i = 0; i < s.pool3D->handleCount; ++i)
            if (s.pool3D->inUse[i])
                RemoveSample3D(*s.pool3D, s.pool3D->records[i]);
}

// Plays a sound in a free 2D handle and returns its id, or 0 when it is refused. Unlike
// PlaySound3D it never drops another sample to make room. When data is given, nothing is loaded
// and the file name serves only for the log.
int32_t SoundSystem::PlaySound2D(const char* fileName, float volume, float pan, int32_t looping, int32_t paused,
                                 const void* data, int32_t dataSize)
{
    SoundState& s = Sound();
    // At a pool volume of 0 the sound is not started at all, so raising the volume later does not
    // bring it in.
    if (!IsEnabled() || !s.pool2D || s.pool2D->volume <= 0.0f)
        return 0;
    SamplePool2D& pool = *s.pool2D;
    // Held from the choice of the slot until the sample is set up, so every return in between has
    // to unlock.
    LockSound();
    const int32_t slot = FreeSlot(pool.inUse, pool.handleCount);
    if (slot < 0) {
        UnlockSound();
        return 0;
    }
    SoundSample& record = pool.records[slot];
    ResetRecord(record, pool.handles[slot], 0);
    if (data) {
        // The record points to the caller's block without copying it, and ownsData stays 0 so that
        // removal does not free it.
        record.data = static_cast<uint8_t*>(const_cast<void*>(data));
        record.dataSize = dataSize;
    } else {
        AudioWavInfo info;
        record.data = mSampleCache ? mSampleCache->Load(fileName, &info, &record.dataSize) : nullptr;
        record.ownsData = 1;
    }
    // The handle starts from its defaults: nothing of what it played before (a playback rate) stays.
    AudioInitSample(record.handle);
    // The slot, the playing map and the looping count are still untouched here, so a failure only
    // has to drop the data and reset the record. Missing data gets no line of its own, because
    // Load writes one.
    if (!record.data || !AudioSetSampleFile(record.handle, record.data, record.dataSize)) {
        if (record.data)
            LogRefused(fileName);
        if (record.ownsData)
            FreeAndNull(record.data);
        ResetRecord(record, record.handle, 0);
        UnlockSound();
        return 0;
    }
    pool.inUse[slot] = 1;
    record.id = NextSampleId();
    pool.playing.Insert(uint32_t(record.id), &record);
    record.volume = volume;
    record.pan = pan;
    record.looping = looping;
    record.paused = paused;

    // The record keeps the volume asked for and only the product is sent: 0.5 in a pool at 0.8
    // plays at 0.4. ApplyChanges2D can so work it out again from the record.
    AudioSetSampleVolumePan(record.handle, volume * pool.volume, pan);
    // For the audio layer a loop count of 0 is endless and 1 plays once; only a looping value of
    // exactly 1 selects the endless case.
    if (looping == 1) {
        AudioSetSampleLoopCount(record.handle, 0);
        ++pool.loopingCount;
    } else {
        AudioSetSampleLoopCount(record.handle, 1);
    }
    // Set before the start, so that the end of even a very short sample is reported. The record's
    // address stays valid because records live in the pool's array.
    AudioSetSampleEndCallback(record.handle, SampleEnded, &record);
    if (!paused)
        AudioStartSample(record.handle);
    // Taken for a paused sample too: its resume delay counts from this moment, not from when it is
    // first heard.
    record.startTime = GetTickMs();
    const int32_t id = record.id;
    UnlockSound();
    return id;
}

// Plays a sound at a world position and returns its id, or 0 when it is refused. When all handles
// are taken, a finished, less important or more distant sample is removed for it. Samples of one
// file share a single block of data, counted by its users.
int32_t SoundSystem::PlaySound3D(const char* fileName, float x, float y, float z, float volume, int32_t looping,
                                 int32_t paused, int32_t priority, float distance)
{
    SoundState& s = Sound();
    if (!IsEnabled() || !s.pool3D || s.pool3D->volume <= 0.0f || !fileName || !*fileName)
        return 0;
    SamplePool3D& pool = *s.pool3D;
    LockSound();
    int32_t slot = FreeSlot(pool.inUse, pool.handleCount);
    // Each round removes one record and so frees a slot. When no record may give way, the new
    // sound is the one refused.
    while (slot < 0) {
        PlayingVisit visit{mViewMatrix, priority, BidDistance(mViewMatrix, x, y, z), nullptr, nullptr, 0.0f};
        pool.playing.ForEach(0, BidForHandle, &visit);
        SoundSample* doomed = visit.finished ? visit.finished : visit.chosen;
        if (!doomed) {
            UnlockSound();
            return 0;
        }
        RemoveSample3D(pool, *doomed);
        slot = FreeSlot(pool.inUse, pool.handleCount);
    }
    SoundSample& record = pool.records[slot];
    ResetRecord(record, pool.handles[slot], 1);

    // The name alone decides which data is shared, so a file that some sample is already playing
    // is not loaded again.
    const uint32_t key = Crc32String(fileName, 0);
    auto* shared = static_cast<SharedSampleData*>(pool.dataMap.Find(key));
    if (!shared) {
        AudioWavInfo info;
        int32_t size = 0;
        uint8_t* data = mSampleCache ? mSampleCache->Load(fileName, &info, &size) : nullptr;
        // The slot is not marked as used yet and stays free, but a sample removed above to make
        // room does not come back.
        if (!data) {
            UnlockSound();
            return 0;
        }
        if (void* node = pool.dataPool.Take()) {
            // The count starts at 0 because the common path below raises it for new and found
            // entries alike.
            shared = new (node) SharedSampleData{key, 0, data, size, info};
            pool.dataMap.Insert(key, shared);
        } else {
            // Every shared entry is taken: this sample keeps a copy of its own.
            record.data = data;
            record.dataSize = size;
            record.ownsData = 1;
        }
    }
    if (shared) {
        ++shared->useCount;
        record.shared = shared;
        record.data = shared->data;
        record.dataSize = shared->size;
    }
    pool.inUse[slot] = 1;
    record.id = NextSampleId();
    pool.playing.Insert(uint32_t(record.id), &record);
    record.x = x;
    record.y = y;
    record.z = z;
    record.volume = volume;
    record.looping = looping;
    record.priority = priority;
    record.paused = paused;
    // A distance of 10 gives a range of 10 to 160; without one it is 2048 to 32768.
    record.minDistance = distance > 0.0f ? distance : 2048.0f;
    record.maxDistance = 16.0f * record.minDistance;

    AudioInitSample(record.handle);
    if (!AudioSetSampleFile(record.handle, record.data, record.dataSize)) {
        LogRefused(fileName);
        RemoveSample3D(pool, record);
        UnlockSound();
        return 0;
    }
    float listener[3];
    // The record holds the world position and the audio layer gets the listener-space one, so it
    // must be sent again when the view changes.
    ToListenerSpace(mViewMatrix, x, y, z, listener);
    AudioSetSampleLoopCount(record.handle, looping == 1 ? 0 : 1);
    if (looping == 1)
        ++pool.loopingCount;
    AudioSetSamplePosition(record.handle, listener[0], listener[1], listener[2]);
    AudioSetSampleEffectsLevel(record.handle, 0.0f);
    AudioSetSampleOcclusion(record.handle, 0.0f);
    AudioSetSampleDistances(record.handle, record.maxDistance, record.minDistance);
    AudioSetSampleVolumePan(record.handle, s.volumeFactor3D * pool.volume * volume, 0.5f);
    AudioSetSampleEndCallback(record.handle, SampleEnded, &record);
    // A sample created paused, as SoundEmitter does, is first heard when ApplyPause resumes it in
    // a later tick.
    if (!paused)
        AudioStartSample(record.handle);
    record.startTime = GetTickMs();
    const int32_t id = record.id;
    UnlockSound();
    return id;
}

void SoundSystem::StopSample(int32_t id, int32_t kind)
{
    SoundState& s = Sound();
    if (!id)
        return;
    // The lookup by id makes a late call harmless: the slot may serve another sound by now, but
    // that one has a different id. A finished sample still in the map is removed too, as this does
    // not go through FindSample, which hides it.
    LockSound();
    if (kind == 0 && s.pool2D) {
        if (auto* record = static_cast<SoundSample*>(s.pool2D->playing.Find(uint32_t(id))))
            RemoveSample2D(*s.pool2D, *record);
    } else if (kind == 1 && s.pool3D) {
        if (auto* record = static_cast<SoundSample*>(s.pool3D->playing.Find(uint32_t(id))))
            RemoveSample3D(*s.pool3D, *record);
    }
    UnlockSound();
}

SoundSample* SoundSystem::FindSample(int32_t id, int32_t kind) const
{
    const SoundState& s = Sound();
    if (!id)
        return nullptr;
    const HashMap* playing = kind == 0 ? (s.pool2D ? &s.pool2D->playing : nullptr)
                                       : (s.pool3D ? &s.pool3D->playing : nullptr);
    auto* record = playing ? static_cast<SoundSample*>(playing->Find(uint32_t(id))) : nullptr;
    // A finished sample counts as gone although its record is still in the map. A returned pointer
    // holds only until the record is removed, after which the slot may belong to another sound, so
    // callers keep the id instead.
    if (record && (record->changeFlags.load() & kSampleFinished))
        return nullptr;
    return record;
}

void SoundSystem::UpdateSample2D(int32_t id, float volume)
{
    if (SoundSample* record = FindSample(id, 0)) {
        record->volume = volume;
        // The new volume reaches the audio layer with the next ApplyChanges2D.
        record->changeFlags.fetch_or(kSampleChangeVolume);
    }
}

int32_t SoundSystem::GetPlayingCount(int32_t kind) const
{
    const SoundState& s = Sound();
    int32_t count = 0;
    // The entries are 0 or 1, so their sum is the number of slots taken, paused samples and
    // finished ones not yet removed included.
    if (kind == 0 && s.pool2D)
        for (int32_t i = 0; i < s.pool2D->handleCount; ++i)
            count += s.pool2D->inUse[i];
    if (kind == 1 && s.pool3D)
        for (int32_t i = 0; i < s.pool3D->handleCount; ++i)
            count += s.pool3D->inUse[i];
    return count;
}

namespace {

// A pause takes effect at once; a resume waits until the resume delay has passed since the start.
// Returns the flag when it must be tried again next frame.
int32_t ApplyPause(SoundSample& record)
{
    // Only the field's value at the tick counts, so a pause and a resume within one frame end in
    // the later state.
    if (record.paused) {
        AudioStopSample(record.handle);
        return 0;
    }
    // A sample started at 1000 ms with a delay of 500 is put off at 1200 and resumed at 1500.
    if (GetTickMs() - record.startTime < record.resumeDelay)
        return kSampleChangePause;
    AudioResumeSample(record.handle);
    return 0;
}

} // namespace

void SoundSystem::ApplyChanges2D()
{
    SamplePool2D* pool = Sound().pool2D;
    if (!pool)
        return;
    for (int32_t i = 0; i < pool->handleCount; ++i) {
        if (!pool->inUse[i])
            continue;
        SoundSample& record = pool->records[i];
        // Reading and clearing is one atomic step, so a finish flag raised by the callback just
        // afterwards stays for the next tick instead of being wiped.
        const int32_t flags = record.changeFlags.exchange(0);
        if (!flags)
            continue;
        // Tested first because removal resets the record and its handle no longer plays; other
        // changes raised with it are dropped.
        if (flags & kSampleFinished) {
            RemoveSample2D(*pool, record);
            continue;
        }
        if (flags & (kSampleChangeVolume | kSampleChangeVolumePan))
            AudioSetSampleVolumePan(record.handle, record.volume * pool->volume, record.pan);
        if (flags & kSampleChangeRate)
            AudioSetSamplePlaybackRate(record.handle, record.playbackRate);
        if (flags & kSampleChangeLoop)
            AudioSetSampleLoopCount(record.handle, record.looping == 1 ? 0 : 1);
        // A resume that is put off returns its flag, which is added to whatever has been raised
        // since the exchange.
        if (flags & kSampleChangePause)
            record.changeFlags.fetch_or(ApplyPause(record));
    }
}

void SoundSystem::ApplyChanges3D()
{
    SoundState& s = Sound();
    SamplePool3D* pool = s.pool3D;
    if (!pool)
        return;
    // Samples are placed relative to the listener, so a changed view moves all of them, even those
    // whose own position has not changed.
    const int32_t all = pool->updateAll ? kSampleChangePosition : 0;
    for (int32_t i = 0; i < pool->handleCount; ++i) {
        if (!pool->inUse[i])
            continue;
        SoundSample& record = pool->records[i];
        // The forced position bit is added to the record's own flags, so a finished sample is
        // still recognised below.
        const int32_t flags = record.changeFlags.exchange(0) | all;
        if (!flags)
            continue;
        if (flags & kSampleFinished) {
            RemoveSample3D(*pool, record);
            continue;
        }
        if (flags & kSampleChangePosition) {
            float p[3];
            ToListenerSpace(mViewMatrix, record.x, record.y, record.z, p);
            AudioSetSamplePosition(record.handle, p[0], p[1], p[2]);
        }
        // The same product as in PlaySound3D; the two must stay alike, or a sample's loudness
        // would jump at its first volume change.
        if (flags & kSampleChangeVolume)
            AudioSetSampleVolumePan(record.handle, s.volumeFactor3D * pool->volume * record.volume, 0.5f);
        if (flags & kSampleChangeDistances)
            AudioSetSampleDistances(record.handle, record.maxDistance, record.minDistance);
        if (flags & kSampleChangeOrientation) {
            const float* o = record.orientation;
            AudioSetSampleOrientation(record.handle, o[0], o[1], o[2], o[3], o[4], o[5]);
        }
        if (flags & kSampleChangeEffects)
            AudioSetSampleEffectsLevel(record.handle, record.effectsLevel);
        if (flags & kSampleChangeRate)
            AudioSetSamplePlaybackRate(record.handle, record.playbackRate);
        if (flags & kSampleChangePause)
            record.changeFlags.fetch_or(ApplyPause(record));
    }
    // Cleared once every slot has been visited, so later ticks send only flagged positions until
    // it is set again.
    pool->updateAll = 0;
}
