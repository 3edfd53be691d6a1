#pragma once
// The one list of clock-driven tracks, shared by every animation block: made empty with the first
// block loaded, gone when its last track leaves. Beside it, the game minute the tracks were
// stepped to and whether the clock steps them right now.

struct AnimationTrack;
class AnimationBlock;

namespace SteppedTracks {
void Create();
// Adds the track at the head (once).
void Join(AnimationTrack& track);
// Takes every track of the block off the list; the list goes when it is left empty.
void RemoveBlock(const AnimationBlock* block);
// True while AnimatedObjects::StepGameTime runs.
bool IsStepping();
} // namespace SteppedTracks
