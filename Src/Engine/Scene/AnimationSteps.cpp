// Stepping the tracks of an animation block: one step of a part's tracks, the end of a track with
// its sequences, triggers, shows and hides and effect switches, and the snap back to the start.
// Entries of the lists that name no bound part, and effect entries of parts without an effect,
// are passed over.
#include "Engine/Scene/AnimationBlock.h"

#include "Engine/Scene/AnimationSteppedTracks.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/WorldEffect.h"

#include <cstdint>

namespace {

constexpr float kDegree = 0.017453292f;

// Holds a 64-bit result at the nearest 32-bit end, so a long delay or time span doesn't wrap to
// the other sign.
int32_t ClampToInt32(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : int32_t(value));
}

// The restart delay in game minutes.
int32_t RestartMinutes(const AnimationTrack& track)
{
    // A restart delay of 3 gives 300 minutes.
    return ClampToInt32(int64_t(track.restartDelay) * 100);
}

int32_t Negate(int32_t value)
{
    return int32_t(-int64_t(value)); // -INT32_MIN wraps back to itself
}

// Lifts the pause but leaves counters and directions alone, so a track stopped midway goes on from
// there. Setting the step time keeps the paused time from counting as elapsed.
void StartTrack(AnimationTrack& track, int32_t time, int32_t delay)
{
    track.flags &= ~kTrackPaused;
    track.lastStep = time;
    track.delayRemaining = delay;
}

} // namespace

void AnimationBlock::AnimateObject(ModelInstance* part, int32_t now, int32_t lodLevel)
{
    AnimationBinding* binding = FindBinding(part);
    if (!binding)
        return;
    // Clock-driven parts move only during StepGameTime and the others only outside it, so a part
    // isn't stepped by both the clock and the draw.
    const bool clockStep = SteppedTracks::IsStepping();
    if (binding->flags & kBindingClockDriven) {
        if (!clockStep)
            return;
        // Comes before the level and pause tests, so the emitters are updated even when no track
        // of the part moves.
        if (binding->effect)
            binding->effect->UpdateEmittersOnce();
    } else if (clockStep) {
        return;
    }
    // StepGameTime passes level 0, so its steps don't suspend a part.
    if (lodLevel > 1) {
        binding->flags |= kBindingSuspended;
        return;
    }
    if (binding->flags & kBindingSuspended) {
        // Back in view: the tracks go on from now without catching up.
        binding->flags &= ~kBindingSuspended;
        // Delays are left as they were, so the time spent suspended isn't taken off them.
        for (int32_t i = 0; i < mTrackCount; ++i)
            if (mTracks[i].part.part == part)
                mTracks[i].lastStep = now;
    }

    float pitch, yaw, roll, x, y, z;
    part->GetRotation(&pitch, &yaw, &roll);
    part->GetLocalPosition(x, y, z);
    // The axis index runs roll, yaw, pitch as in the track records, while the part's calls take
    // pitch, yaw, roll. These pointers do the reordering.
    float* const rotation[3] = {&roll, &yaw, &pitch};
    float* const position[3] = {&x, &y, &z};

    // Tracks run in array order, and the end of one can start a later one that this same loop
    // still reaches. Its elapsed time is then 0, so it steps at once only with interval 0 and no
    // delay.
    for (int32_t i = 0; i < mTrackCount; ++i) {
        AnimationTrack& track = mTracks[i];
        if (track.part.part != part || (track.flags & kTrackPaused))
            continue;
        const int64_t elapsed = int64_t(now) - track.lastStep;
        if (track.delayRemaining > 0) {
            // The last step time stays while the track waits: every call takes off the whole time
            // since it.
            track.delayRemaining = ClampToInt32(track.delayRemaining - elapsed);
            if (track.delayRemaining > 0)
                continue;
        }
        if (track.interval != 0 && elapsed < track.interval)
            continue;
        // One step a call, however many intervals have passed; missed steps are not made up.
        track.lastStep = now;
        int32_t ended = 0;
        for (int32_t j = 0; j < 3; ++j) {
            // An axis without speed never gets to StepAxis, so it neither counts nor marks itself
            // as ended.
            if (track.rotation.speed[j] == 0.0f)
                continue;
            const float speed = track.rotationDirection == 1 ? track.rotation.speed[j] : -track.rotation.speed[j];
            *rotation[j] += StepAxis(track, Motion::Rotation, j, speed * kDegree, ended);
        }
        for (int32_t j = 0; j < 3; ++j) {
            if (track.translation.speed[j] == 0.0f)
                continue;
            const float speed =
                track.translationDirection == 1 ? track.translation.speed[j] : -track.translation.speed[j];
            *position[j] += StepAxis(track, Motion::Translation, j, speed, ended);
        }
        // Takes the full run of the part's tracks off again. A lone track of 10 degrees a step
        // with limit 9 has turned the part by 90, and this brings it back to where it began.
        if (ended & 1) {
            float runRotation[3], runTranslation[3];
            SumRun(part, runRotation, runTranslation);
            for (int32_t j = 0; j < 3; ++j) {
                *rotation[j] -= runRotation[j];
                *position[j] -= runTranslation[j];
            }
        }
        // The part's later tracks miss this call, but the steps already summed are still written
        // to the part below.
        if (ended & 2)
            break;
    }
    part->SetRotation(pitch, yaw, roll);
    part->SetPosition(x, y, z);
}

float AnimationBlock::StepAxis(AnimationTrack& track, Motion motion, int32_t axis, float step, int32_t& ended)
{
    AnimationAxes& axes = motion == Motion::Rotation ? track.rotation : track.translation;
    // An axis without the switch moves on without counting and so never ends the track.
    if (axes.limitSwitch[axis] == 0.0f)
        return step;
    const uint32_t bit = kTrackAxisEnded << axis;
    // Tested before the step, so limit 3 gives three steps at counters 0, 1 and 2, and the end is
    // handled on the following call, which adds no movement.
    if (axes.counter[axis] >= axes.limit[axis]) {
        // The bit lets an axis that waits at its limit for the others report its end just once.
        if (!(track.flags & bit)) {
            track.flags |= bit;
            ended |= TrackEnded(track, motion);
        }
        return 0.0f;
    }
    track.flags &= ~bit;
    ++axes.counter[axis];
    return step;
}

int32_t AnimationBlock::TrackEnded(AnimationTrack& track, Motion motion)
{
    // An axis that never gets to StepAxis can't set its own bit here; for the track to end, that
    // bit has to be in the flags already, from the file for instance.
    if ((track.flags & kTrackAllAxesEnded) != kTrackAllAxesEnded)
        return 0;
    AnimationAxes& axes = motion == Motion::Rotation ? track.rotation : track.translation;
    for (int32_t j = 0; j < 3; ++j) {
        // Axes with a limit have to reach it again in the next run. Those with limit 0 keep their
        // bit and so still count as ended.
        if (axes.limit[j] != 0)
            track.flags &= ~(kTrackAxisEnded << j);
        axes.counter[j] = 0;
    }
    if (track.flags & kTrackBackAndForth) {
        int32_t& direction = motion == Motion::Rotation ? track.rotationDirection : track.translationDirection;
        // Turns 1 into -1 and back. A 0 stays 0 and goes on meaning backward.
        direction = Negate(direction);
    }

    int32_t result = 0;
    if (track.flags & kTrackSwitchesEffects)
        SwitchTrackEffects(track, (track.flags & kTrackTogglesEffects) != 0);
    if (track.flags & kTrackOnce)
        track.flags |= kTrackPaused;
    if (track.flags & kTrackSequence) {
        track.flags |= kTrackPaused;
        // When the part has no other sequence track, this is the track itself, and the branch
        // below lifts the pause just set.
        AnimationTrack& next = FindNextInSequence(track);
        next.delayRemaining = RestartMinutes(track);
        next.lastStep = track.lastStep;
        // Both live in the same array, so the addresses compare as indices. A next track further
        // on continues from where the part stands; an earlier one means the sequence wrapped, so
        // the part snaps back first.
        if (&next >= &track) {
            next.flags &= ~kTrackPaused;
            result = 0;
        } else {
            // A sequence begun by a trigger doesn't restart by itself: its first track stays
            // paused until TriggerTracks starts it.
            if (!(next.flags & kTrackTriggered))
                next.flags &= ~kTrackPaused;
            result = 1;
        }
    } else {
        track.delayRemaining = RestartMinutes(track);
        // A back-and-forth track returns by its own steps, so it must not be snapped back as well.
        result = (track.flags & kTrackBackAndForth) ? 0 : 1;
    }
    if ((track.flags & kTrackTriggers) && TriggerTracks(track.lastStep, track, RestartMinutes(track)))
        result += 2;
    if (track.flags & kTrackShowHide)
        ShowHideAtEnd(track);
    if (track.flags & kTrackHidesPart)
        SetBindingFlags(kBindingHidden, track.part.part, 0);
    return result;
}

AnimationTrack& AnimationBlock::FindNextInSequence(AnimationTrack& track)
{
    // Searches round in a circle: with sequence tracks at 2, 4 and 6, track 4 leads to 6 and track
    // 6 back to 2.
    const int32_t index = int32_t(&track - mTracks);
    for (int32_t i = index + 1; i < mTrackCount; ++i)
        if (mTracks[i].part.part == track.part.part && (mTracks[i].flags & kTrackSequence))
            return mTracks[i];
    for (int32_t i = 0; i < index; ++i)
        if (mTracks[i].part.part == track.part.part && (mTracks[i].flags & kTrackSequence))
            return mTracks[i];
    return track;
}

bool AnimationBlock::TriggerTracks(int32_t time, const AnimationTrack& track, int32_t delay)
{
    bool started = false;
    const bool fromSequence = (track.flags & kTrackSequence) != 0;
    for (const AnimationPartRef& entry : track.triggers) {
        if (entry.key == 0)
            break;
        if (!entry.part)
            continue;
        for (int32_t i = 0; i < mTrackCount; ++i) {
            AnimationTrack& other = mTracks[i];
            if (other.part.part != entry.part)
                continue;
            if (!(other.flags & kTrackSequence)) {
                StartTrack(other, time, delay);
                // Only a trigger from a sequence track is reported, and the report makes
                // AnimateObject skip the part's remaining tracks for this call.
                started = started || fromSequence;
                continue;
            }
            // The first track of a sequence starts only when none of the part's later tracks runs.
            bool laterRunning = false;
            for (int32_t k = i + 1; k < mTrackCount && !laterRunning; ++k)
                laterRunning = mTracks[k].part.part == entry.part && !(mTracks[k].flags & kTrackPaused);
            if (!laterRunning) {
                StartTrack(other, time, delay);
                started = started || fromSequence;
            }
            // Only the part's first sequence track is considered; the rest follow through
            // FindNextInSequence.
            break;
        }
    }
    return started;
}

void AnimationBlock::SwitchTrackEffects(const AnimationTrack& track, bool toggle)
{
    // The first pass takes the on list, the second the off list. When toggling, both lists merely
    // name parts, and each channel flips from its present state.
    for (int32_t pass = 0; pass < 2; ++pass) {
        const bool on = pass == 0;
        const AnimationPartRef* list = on ? track.effectsOn : track.effectsOff;
        for (int32_t i = 0; i < AnimationFile::kListLength && list[i].key != 0; ++i) {
            const AnimationPartRef& entry = list[i];
            AnimationBinding* binding = FindBinding(entry.part);
            if (!binding)
                continue;
            if (binding->flags & kBindingSkipEffectSwitch) {
                // The mark left by StopChannel is used up here, so the next track end switches
                // this effect again.
                binding->flags &= ~kBindingSkipEffectSwitch;
                continue;
            }
            WorldEffect* effect = binding->effect;
            if (!effect)
                continue;
            for (int32_t n = 0; n < AnimationFile::kChannelCount; ++n) {
                // The channels of the track that ended choose what is switched, not those of the
                // effect's own part.
                if (!track.channels[n])
                    continue;
                if (!toggle) {
                    effect->ClearEmitters();
                    effect->EnableEmitters(on ? 1 : 0, n);
                    continue;
                }
                const bool wasOn = effect->IsEmitterEnabled(n);
                // Clears only when switching on a channel the effect has: channel 2 needs at least
                // three emitters.
                if (!wasOn && effect->GetEmitterCount() >= n + 1)
                    effect->ClearEmitters();
                effect->EnableEmitters(wasOn ? 0 : 1, n);
            }
        }
    }
}

void AnimationBlock::ShowHideAtEnd(const AnimationTrack& track)
{
    // Shows come before hides, so a part named in both lists ends up hidden.
    for (const AnimationPartRef& entry : track.shows) {
        if (entry.key == 0)
            break;
        if (AnimationBinding* binding = FindBinding(entry.part)) {
            binding->flags &= ~kBindingHidden;
            // A suspended part only loses its hidden flag here and isn't shown yet.
            if (!(binding->flags & kBindingSuspended))
                entry.part->Show();
        }
    }
    for (const AnimationPartRef& entry : track.hides) {
        if (entry.key == 0)
            break;
        if (AnimationBinding* binding = FindBinding(entry.part)) {
            binding->flags |= kBindingHidden;
            entry.part->Hide();
        }
    }
}

void AnimationBlock::SumRun(const ModelInstance* part, float rotation[3], float translation[3]) const
{
    for (int32_t j = 0; j < 3; ++j)
        rotation[j] = translation[j] = 0.0f;
    // Paused tracks count too: the earlier tracks of a sequence are paused by the time it wraps,
    // but their movement is still in the part. Runs of 5 steps of 2 and 10 steps of 1 along x sum
    // to 20.
    for (int32_t i = 0; i < mTrackCount; ++i) {
        const AnimationTrack& track = mTracks[i];
        if (track.part.part != part || (track.flags & kTrackNoReturn))
            continue;
        for (int32_t j = 0; j < 3; ++j) {
            // Uses the speed as stored, whatever the current direction; an axis with limit 0 adds
            // nothing.
            rotation[j] += track.rotation.speed[j] * kDegree * float(track.rotation.limit[j]);
            translation[j] += track.translation.speed[j] * float(track.translation.limit[j]);
        }
    }
}
