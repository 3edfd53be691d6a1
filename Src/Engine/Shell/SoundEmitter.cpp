/*
 * Ties a sound at a world position to a sample of the sound system, which it holds by id and looks
 * up afresh for each change. Setters keep their value in the emitter and, while the sample lives,
 * copy it into the sample's record and raise a change flag for the frame tick. SetPosition does
 * the most: it updates the sample, starts or stops it as the sector becomes audible or not, and
 * moves the emitter between the ground's sector lists. Values kept in the emitter outlive the
 * sample, so a later one can be given them all at once.
 */
#include "Engine/Shell/SoundEmitter.h"

#include "Engine/Core/MapUnits.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cstdio>

namespace {

int32_t FrameStamp()
{
    const Scene* scene = GetWorldScene();
    return scene ? scene->frameStamp : 0;
}

} // namespace

SoundEmitter::SoundEmitter(const char* name, Ground* terrain, float px, float py, float pz, int32_t repeat,
                           int32_t startPaused, float distance)
    : ground(terrain), x(px), y(py), z(pz), repeatCount(repeat), paused(startPaused)
{
    std::snprintf(fileName, sizeof fileName, "%s", name ? name : "");
    // A distance of 10 gives a range of 10 to 1280; 0 or less keeps the defaults of the fields.
    if (distance > 0.0f) {
        minDistance = distance;
        maxDistance = 128.0f * distance;
    }
    // The old and new sectors are equal in this call; the emitter joins its list and starts only
    // because sectorNode and sample are still empty.
    SetPosition(px, py, pz);
}

SoundEmitter::~SoundEmitter()
{
    Release();
}

// The cell of a coordinate, truncated toward zero; a coordinate beyond any map (or not a number)
// gives a cell outside every map.
static int32_t CellOf(float coordinate)
{
    const float cell = coordinate / MapUnits::kCellSizeF;
    // The range is tested before the cast because converting a float that does not fit an int32_t
    // is undefined. NaN fails both comparisons, and the negative substitute stays negative after
    // the shift in SectorOf.
    return cell > -1.0e8f && cell < 1.0e8f ? int32_t(cell) : -(1 << 28);
}

void SoundEmitter::SectorOf(float px, float pz, int32_t& column, int32_t& row)
{
    column = CellOf(px) >> MapUnits::kChunkShift;
    row = CellOf(pz) >> MapUnits::kChunkShift;
}

bool SoundEmitter::IsAudible(int32_t column, int32_t row) const
{
    if (!ground || column < 0 || row < 0 || column >= 64 || row >= 64)
        return false;
    return (ground->GetChunkFlags()[Ground::ChunkFlagIndex(column << MapUnits::kChunkShift, row << MapUnits::kChunkShift)] & 1) != 0;
}

void SoundEmitter::GetPosition(float& px, float& py, float& pz) const
{
    px = x;
    py = y;
    pz = z;
}

SoundSample* SoundEmitter::GetSample()
{
    if (!sample)
        return nullptr;
    // FindSample also gives null for a sample that is flagged finished but not yet removed, so the
    // id is dropped without waiting for the tick.
    SoundSample* record = gptSoundSystem ? gptSoundSystem->FindSample(sample, 1) : nullptr;
    if (!record) {
        sample = 0;
        refresh = 1;
    }
    return record;
}

void SoundEmitter::SendAll(SoundSample& record)
{
    record.x = x;
    record.y = y;
    record.z = z;
    record.playbackRate = playbackRate;
    record.volume = volume;
    record.minDistance = minDistance;
    record.maxDistance = maxDistance;
    // Raised after the fields are written, so that a tick which takes the flags finds the new
    // values.
    record.changeFlags.fetch_or(kSampleChangeAll);
}

void SoundEmitter::ResumeUnlessPaused(SoundSample& record)
{
    if (!paused && record.paused) {
        record.paused = 0;
        record.changeFlags.fetch_or(kSampleChangePause);
    }
}

void SoundEmitter::SetPosition(float px, float py, float pz)
{
    int32_t oldColumn, oldRow, column, row;
    // Has to come before x and z are overwritten, as the old sector is not stored anywhere.
    SectorOf(x, z, oldColumn, oldRow);
    SectorOf(px, pz, column, row);
    x = px;
    y = py;
    z = pz;

    if (SoundSample* record = GetSample()) {
        if (refresh) {
            SendAll(*record);
            refresh = 0;
        } else {
            record->x = x;
            record->y = y;
            record->z = z;
            record->changeFlags.fetch_or(kSampleChangePosition);
        }
        ResumeUnlessPaused(*record);
    }

    const bool audible = IsAudible(column, row);
    // An audible emitter without a sample goes through Activate at every move; once its repeats
    // are used up, that no longer starts anything.
    if (audible != IsAudible(oldColumn, oldRow) || !sample) {
        if (audible)
            Activate(FrameStamp());
        else
            Deactivate();
    }

    // A new emitter has no list yet: it joins the list of its sector as a moved one does.
    if (column != oldColumn || row != oldRow || !sectorNode) {
        // The node must be taken from the list it was put on, hence the old column and row.
        if (ground && sectorNode)
            ground->RemoveChunkSound(sectorNode, oldColumn, oldRow);
        sectorNode = nullptr;
        // Outside the ground the emitter is on no list, and the null sectorNode makes the next
        // SetPosition try again.
        if (ground && column >= 0 && row >= 0 && column < ground->GetChunkColumns() && row < ground->GetChunkRows())
            sectorNode = ground->AddChunkSound(this, column, row);
    }
}

void SoundEmitter::Activate(int32_t stamp)
{
    activationStamp = stamp;
    started = 1;
    SoundSample* record = GetSample();
    // A live sample is kept and at most resumed; a stamp of -1 skips this and starts a new one.
    if (record && stamp != -1) {
        ResumeUnlessPaused(*record);
        return;
    }
    if (repeatCount != -1 && repeatCount <= 0)
        return;
    if (!gptSoundSystem)
        return;
    // The sample starts paused and is not resumed here: a later Activate or SetPosition that finds
    // it does so through ResumeUnlessPaused.
    sample = gptSoundSystem->PlaySound3D(fileName, x, y, z, volume, repeatCount == -1 ? 1 : 0, 1, 2, 0.0f);
    if (!sample)
        return;
    // A repeat is spent only when a sample was really started, so a refusal can be tried again
    // later.
    if (repeatCount != -1)
        --repeatCount;
    if (SoundSample* fresh = gptSoundSystem->FindSample(sample, 1))
        SendAll(*fresh);
    refresh = 0;
}

void SoundEmitter::Deactivate()
{
    started = 0;
    // The id is forgotten, so an emitter that becomes audible again starts its file from the
    // beginning and spends another repeat.
    StopSound();
}

void SoundEmitter::StopSound()
{
    if (sample && gptSoundSystem)
        gptSoundSystem->StopSample(sample, 1);
    sample = 0;
}

void SoundEmitter::Release()
{
    if (ground && sectorNode) {
        int32_t column, row;
        // This finds the right list only while x and z are changed through SetPosition alone,
        // which moves the node along with them.
        SectorOf(x, z, column, row);
        ground->RemoveChunkSound(sectorNode, column, row);
    }
    sectorNode = nullptr;
    if (sceneNode) {
        if (Scene* scene = GetWorldScene())
            scene->RemoveEmitter(sceneNode);
        sceneNode = nullptr;
    }
    // Each step clears what it has released, so the destructor may call Release again after an
    // owner did.
    StopSound();
    started = 0;
}

void SoundEmitter::Play(int32_t looping)
{
    StopSound();
    if (!gptSoundSystem)
        return;
    sample = gptSoundSystem->PlaySound3D(fileName, x, y, z, volume, looping ? 1 : 0, 1, 2, 0.0f);
    // A refused sound has id 0, for which FindSample gives null, so one test covers both cases.
    SoundSample* record = gptSoundSystem->FindSample(sample, 1);
    if (!record) {
        sample = 0;
        return;
    }
    started = 1;
    paused = 0;
    SendAll(*record);
    // Set before the resume is flagged, because the tick compares this delay with the time since
    // the start.
    record->resumeDelay = startDelay;
    refresh = 0;
    ResumeUnlessPaused(*record);
}

void SoundEmitter::Resume()
{
    SetPaused(0);
    // A sample that has ended is replaced by an endless one, whatever repeatCount says.
    if (!GetSample())
        Play(1);
}

void SoundEmitter::SetPlaybackRate(int32_t rate)
{
    rate = std::clamp(rate, 8000, 44100);
    if (rate == playbackRate)
        return;
    playbackRate = rate;
    if (SoundSample* record = GetSample()) {
        record->playbackRate = rate;
        record->changeFlags.fetch_or(kSampleChangeRate);
    }
}

void SoundEmitter::SetDistances(float minimum, float maximum)
{
    minDistance = minimum;
    maxDistance = maximum;
    if (SoundSample* record = GetSample()) {
        record->minDistance = minimum;
        record->maxDistance = maximum;
        record->changeFlags.fetch_or(kSampleChangeDistances);
    }
}

void SoundEmitter::SetResumeDelay(int32_t milliseconds)
{
    // Kept only in the current sample's record and lost with it, unlike startDelay, which Play
    // applies to each new sample.
    if (SoundSample* record = GetSample())
        record->resumeDelay = milliseconds;
}

void SoundEmitter::SetPaused(int32_t pause)
{
    if (pause == paused)
        return;
    paused = pause;
    if (SoundSample* record = GetSample()) {
        record->paused = pause;
        record->changeFlags.fetch_or(kSampleChangePause);
    }
}

void SoundEmitter::SetVolume(float newVolume)
{
    volume = newVolume;
    if (SoundSample* record = GetSample()) {
        record->volume = newVolume;
        record->changeFlags.fetch_or(kSampleChangeVolume);
    }
}
