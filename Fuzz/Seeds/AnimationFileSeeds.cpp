/*
 * Builds animation files in memory and derives damaged ones from them. Workshop describes parts
 * and tracks as records and hands them to WriteAnimationFile, while Windmill picks a ready file
 * out of the sample models. Most damaged forms start from the workshop bytes, changing a count in
 * the header or cutting the end, so the rest of the file stays well formed.
 */
#include "Seeds/Seeds.h"

#include "Engine/Scene/AnimationBlock.h"
#include "Writers/AnimationFileWriter.h"
#include "Writers/SampleModels.h"

namespace {

// Two parts: a door that swings open and back in a sequence of two tracks, then triggers the lamp,
// which shows itself, switches its smoke on and hides the door; its effect lists also name a key
// no part has.
std::string Workshop()
{
    const uint32_t door = AnimationPartKey("Workshop_Anim1.3dv");
    const uint32_t lamp = AnimationPartKey("Workshop_Anim2.3dv");
    const uint32_t nobody = AnimationPartKey("Workshop_Anim9.3dv");
    FileAnimationBinding doorBinding{door, 0, 0};
    FileAnimationBinding lampBinding{lamp, kBindingHidden, 5};

    FileAnimationTrack open;
    open.part = door;
    open.rotation.speed[1] = 9.0f;
    open.rotation.limitSwitch[1] = 1.0f;
    open.rotation.limit[1] = 10;
    open.flags = kTrackSequence | 0x80 | 0x200;
    open.restartDelay = 1;
    // Copying the first track keeps the part, limit and restart delay equal, so the reversed speed
    // of -9 undoes the swing of +9 over the same limit. The flags are assigned afresh below, not
    // added to the copied ones.
    FileAnimationTrack close = open;
    close.rotation.speed[1] = -9.0f;
    close.flags = kTrackSequence | kTrackPaused | kTrackTriggers | 0x80 | 0x200;
    close.triggers[0] = lamp;
    FileAnimationTrack glow;
    glow.part = lamp;
    glow.translation.speed[1] = 0.5f;
    glow.translation.limitSwitch[1] = 1.0f;
    glow.translation.limit[1] = 4;
    glow.flags = kTrackPaused | kTrackOnce | kTrackShowHide | kTrackSwitchesEffects | 0x80 | 0x200;
    glow.shows[0] = lamp;
    glow.hides[0] = door;
    glow.effectsOn[0] = nobody;
    glow.effectsOn[1] = lamp;
    glow.effectsOff[0] = door;
    glow.channels[0] = 1;
    glow.channels[2] = 1;
    glow.interval = 30;
    return WriteAnimationFile({doorBinding, lampBinding}, {open, close, glow});
}

std::string Windmill()
{
    for (const SampleModelFile& file : SampleModelFiles())
        if (file.name == "Windmill_Anim.3dv")
            return file.bytes;
    // Without a sample of that name the windmill seed is an empty file.
    return {};
}

} // namespace

SeedSet AnimationFileSeeds()
{
    const std::string workshop = Workshop();
    // The track count lies at byte 8 and the binding count at byte 12. Workshop holds three
    // tracks, so a count of 4 promises one more than the file has; keeping only 12 bytes ends the
    // file just before the binding count.
    return {
        {"windmill", Windmill()},
        {"workshop", workshop},
        {"no-tracks", WriteAnimationFile({{AnimationPartKey("A_Anim1.3dv"), 0, 0}}, {})},
        {"damaged-truncated", Truncated(workshop, workshop.size() - 1)},
        {"damaged-track-count", WithInt(workshop, 8, 4)},
        {"damaged-binding-count", WithInt(workshop, 12, 0x7FFFFFFF)},
        {"negative-counts", WithInt(WithInt(workshop, 8, -3), 12, -1)},
        {"damaged-short-header", Truncated(workshop, 12)},
    };
}
