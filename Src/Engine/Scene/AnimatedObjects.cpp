// The clock-driven animation tracks: one list over every block, stepped in 15-minute steps of the
// game clock.
#include "Engine/Scene/AnimationBlock.h"
#include "Engine/Scene/AnimationSteppedTracks.h"

namespace {

constexpr int32_t kClockStep = 15;

struct SteppedList {
    AnimationTrack* head;
    AnimationTrack* tail;
    int32_t count;
};

// Kept apart from the count because an existing list can be empty: GetSteppedTrackCount gives 0
// for that and -1 for no list.
bool gListExists = false;
SteppedList gList = {nullptr, nullptr, 0};
int32_t gSteppedMinute = 0;
bool gStepping = false;

// Cuts the node out after its predecessor (the head without one); the tail follows.
void UnlinkAfter(SteppedList& list, AnimationTrack* predecessor, AnimationTrack* node)
{
    if (predecessor)
        predecessor->nextStepped = node->nextStepped;
    else
        list.head = node->nextStepped;
    if (list.tail == node)
        list.tail = predecessor;
    node->nextStepped = nullptr;
    // Clearing the mark lets Join take the track again later.
    node->stepped = 0;
    --list.count;
}

} // namespace

namespace SteppedTracks {

void Create()
{
    if (gListExists)
        return;
    gList = {nullptr, nullptr, 0};
    gListExists = true;
}

void Join(AnimationTrack& track)
{
    if (track.stepped)
        return;
    // RemoveBlock may have dropped the list since the last block was loaded, so joining makes it
    // again when needed.
    Create();
    track.nextStepped = gList.head;
    gList.head = &track;
    if (!gList.tail)
        gList.tail = &track;
    track.stepped = 1;
    ++gList.count;
}

void RemoveBlock(const AnimationBlock* block)
{
    if (!gListExists)
        return;
    bool removed = false;
    AnimationTrack* predecessor = nullptr;
    for (AnimationTrack* node = gList.head; node;) {
        // Read before unlinking, which nulls the node's own link.
        AnimationTrack* next = node->nextStepped;
        if (node->block == block) {
            UnlinkAfter(gList, predecessor, node);
            removed = true;
        } else {
            // Moves on over kept nodes only, so several neighbouring tracks of the block are all
            // cut out after the same kept node.
            predecessor = node;
        }
        node = next;
    }
    if (removed && gList.count == 0)
        gListExists = false;
}

bool IsStepping()
{
    return gStepping;
}

} // namespace SteppedTracks

namespace AnimatedObjects {

void ResetGameTime()
{
    gSteppedMinute = 0;
}

void StepGameTime(int32_t clockMinutes)
{
    if (!gListExists)
        return;
    if (gSteppedMinute == 0) {
        gSteppedMinute = clockMinutes;
        return;
    }
    // AnimateObject asks for this flag to tell a clock step from a draw; without it the
    // clock-driven parts would return unmoved.
    gStepping = true;
    // Each round steps at the old minute and then advances it. From 600 with the clock at 640, the
    // tracks step at 600 and 615 and the minute ends at 630; the other 10 minutes wait for a later
    // call. A clock that went back runs no round.
    while (int64_t(clockMinutes) - gSteppedMinute >= kClockStep) {
        for (AnimationTrack* track = gList.head; track; track = track->nextStepped)
            track->block->AnimateObject(track->part.part, gSteppedMinute, 0);
        gSteppedMinute += kClockStep;
    }
    gStepping = false;
}

int32_t GetSteppedMinute()
{
    return gSteppedMinute;
}

int32_t GetSteppedTrackCount()
{
    return gListExists ? gList.count : -1;
}

} // namespace AnimatedObjects
