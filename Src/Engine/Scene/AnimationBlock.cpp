// Reading an animation file into its bindings and tracks, binding the parts, the emitter channels
// and the end of a block.
#include "Engine/Scene/AnimationBlock.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Scene/AnimationSteppedTracks.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/SceneSlots.h"
#include "Engine/Scene/WorldEffect.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int32_t kNameSize = 128;
constexpr float kEffectScale = 0.4f;

// Puts the little-endian word together byte by byte, so neither the buffer's alignment nor the
// host's byte order matters. The index counts words: word 2 starts at byte 8.
uint32_t WordAt(const uint8_t* bytes, int32_t word)
{
    const uint8_t* b = bytes + 4 * word;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

int32_t IntAt(const uint8_t* bytes, int32_t word)
{
    return int32_t(WordAt(bytes, word));
}

float FloatAt(const uint8_t* bytes, int32_t word)
{
    const uint32_t bits = WordAt(bytes, word);
    float value;
    // Copies the bit pattern; a cast would convert the integer's value instead.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Words first..first + 11 of a track: speeds, limit switches, (3 unused), counters, limits.
void ReadAxes(const uint8_t* track, int32_t first, AnimationAxes& axes)
{
    // With the unused words the group spans 15 words: rotation takes words 1 to 15, so translation
    // starts at 16.
    for (int32_t j = 0; j < 3; ++j) {
        axes.speed[j] = FloatAt(track, first + j);
        axes.limitSwitch[j] = FloatAt(track, first + 3 + j);
        axes.counter[j] = IntAt(track, first + 9 + j);
        axes.limit[j] = IntAt(track, first + 12 + j);
    }
}

void ReadList(const uint8_t* track, int32_t first, AnimationPartRef (&list)[AnimationFile::kListLength])
{
    // Reads all four slots, including those behind a key 0; the walks over a list stop at the
    // first 0.
    for (int32_t i = 0; i < AnimationFile::kListLength; ++i)
        list[i] = {WordAt(track, first + i), nullptr};
}

void ReadTrack(const uint8_t* bytes, AnimationTrack& track)
{
    // The list link, the owning block and the stepped mark have no place in the file and must
    // start empty, since Join refuses a track already marked as stepped.
    std::memset(&track, 0, sizeof track);
    track.part = {WordAt(bytes, 0), nullptr};
    ReadAxes(bytes, 1, track.rotation);
    ReadAxes(bytes, 16, track.translation);
    track.interval = IntAt(bytes, 31);
    track.lastStep = IntAt(bytes, 32);
    track.rotationDirection = IntAt(bytes, 33);
    track.translationDirection = IntAt(bytes, 34);
    track.flags = WordAt(bytes, 35);
    track.restartDelay = IntAt(bytes, 36);
    track.delayRemaining = IntAt(bytes, 37);
    ReadList(bytes, 38, track.triggers);
    ReadList(bytes, 42, track.shows);
    ReadList(bytes, 46, track.hides);
    ReadList(bytes, 50, track.effectsOn);
    ReadList(bytes, 54, track.effectsOff);
    track.secondaryPassWord = IntAt(bytes, 58);
    // Byte 244 is word 61; the four channels are single bytes, so they are copied and not read as
    // words.
    std::memcpy(track.channels, bytes + 244, sizeof track.channels);
}

// Every list of a track, for the walks that treat them alike.
template <typename Visit>
void ForEachListEntry(AnimationTrack& track, Visit visit)
{
    for (AnimationPartRef* list : {track.triggers, track.shows, track.hides, track.effectsOn, track.effectsOff})
        for (int32_t i = 0; i < AnimationFile::kListLength && list[i].key != 0; ++i)
            visit(list[i]);
}

bool ListNames(const AnimationPartRef (&list)[AnimationFile::kListLength], uint32_t key)
{
    for (int32_t i = 0; i < AnimationFile::kListLength && list[i].key != 0; ++i)
        if (list[i].key == key)
            return true;
    return false;
}

} // namespace

AnimationBlock* AnimationBlock::FromBytes(const uint8_t* data, int32_t size)
{
    using namespace AnimationFile;
    if (!data || size < kHeaderSize)
        return nullptr;
    const int32_t trackCount = IntAt(data, 2) > 0 ? IntAt(data, 2) : 0;
    const int32_t bindingCount = IntAt(data, 3) > 0 ? IntAt(data, 3) : 0;
    // Worked out in 64 bits so that huge counts in a damaged file can't wrap and pass the size
    // test. Two bindings put the tracks at 16 + 24 = 40, and one track then needs 400 bytes; a
    // longer file is accepted.
    const int64_t tracksAt = kHeaderSize + int64_t(kBindingSize) * bindingCount;
    if (tracksAt + int64_t(kTrackSize) * trackCount > size)
        return nullptr;

    // The records in memory differ in size from those in the file, so a count that fits the file
    // still has to be tested against the 32-bit size the allocator takes.
    const int64_t bindingBytes = int64_t(bindingCount) * int64_t(sizeof(AnimationBinding));
    const int64_t trackBytes = int64_t(trackCount) * int64_t(sizeof(AnimationTrack));
    if (bindingBytes > INT32_MAX || trackBytes > INT32_MAX)
        return nullptr;

    auto* block = CreateObject<AnimationBlock>();
    if (!block)
        return nullptr;
    if (bindingCount > 0)
        block->mBindings = static_cast<AnimationBinding*>(AllocateMemory(int32_t(bindingBytes)));
    if (trackCount > 0)
        block->mTracks = static_cast<AnimationTrack*>(AllocateMemory(int32_t(trackBytes)));
    // The counts are still 0 here, so the destructor of the half-built block doesn't walk arrays
    // that were never filled. Set the counts only once both arrays exist.
    if ((bindingCount > 0 && !block->mBindings) || (trackCount > 0 && !block->mTracks)) {
        DestroyObject(block);
        return nullptr;
    }
    block->mBindingCount = bindingCount;
    block->mTrackCount = trackCount;
    for (int32_t i = 0; i < bindingCount; ++i) {
        const uint8_t* b = data + kHeaderSize + kBindingSize * i;
        // Part and effect start null, which BindObject reads as unbound.
        block->mBindings[i] = {{WordAt(b, 0), nullptr}, WordAt(b, 1), IntAt(b, 2), nullptr};
    }
    for (int32_t i = 0; i < trackCount; ++i)
        ReadTrack(data + tracksAt + int64_t(kTrackSize) * i, block->mTracks[i]);
    return block;
}

AnimationBlock::~AnimationBlock()
{
    // Has to come before the arrays go: it reaches the effects through the bindings, and the
    // clock's list links straight into the track array, so tracks left on it would dangle.
    Free();
    FreeAndNull(mBindings);
    FreeAndNull(mTracks);
}

void AnimationBlock::Free()
{
    for (int32_t i = 0; i < mBindingCount; ++i) {
        if (mBindings[i].effect) {
            mBindings[i].effect->Free();
            // Nulled so that a second Free, such as the destructor's after FreeAnimationBlock,
            // doesn't free the effect twice.
            mBindings[i].effect = nullptr;
        }
    }
    SteppedTracks::RemoveBlock(this);
}

AnimationBinding* AnimationBlock::FindBinding(const ModelInstance* part) const
{
    // Unbound bindings hold a null part, so a search for null would otherwise return the first of
    // them. Callers rely on this when they pass the part of an unbound list entry.
    if (!part)
        return nullptr;
    for (int32_t i = 0; i < mBindingCount; ++i)
        if (mBindings[i].part.part == part)
            return &mBindings[i];
    return nullptr;
}

void AnimationBlock::BindObject(uint32_t key, ModelInstance* part)
{
    if (!part)
        return;
    AnimationBinding* binding = nullptr;
    // Taking only an unbound binding lets one key serve several parts: with two bindings of the
    // same key, the second call fills the second one. Tracks and list entries bound by the first
    // call keep their part.
    for (int32_t i = 0; i < mBindingCount && !binding; ++i)
        if (mBindings[i].part.key == key && !mBindings[i].part.part)
            binding = &mBindings[i];
    if (!binding)
        return;

    // Gathered over all tracks before any is bound, because the list that names this key may
    // belong to a later track than the one it starts.
    bool triggered = false;
    for (int32_t i = 0; i < mTrackCount; ++i)
        triggered = triggered || ListNames(mTracks[i].triggers, key);
    for (int32_t i = 0; i < mTrackCount; ++i) {
        AnimationTrack& track = mTracks[i];
        ForEachListEntry(track, [&](AnimationPartRef& entry) {
            if (entry.key == key && !entry.part)
                entry.part = part;
        });
        if (track.part.key != key || track.part.part)
            continue;
        track.part.part = part;
        if (triggered)
            track.flags |= kTrackTriggered;
        // Set before joining the clock's list: StepGameTime calls through this pointer and
        // RemoveBlock finds the block's tracks by it.
        track.block = this;
        if (binding->flags & kBindingClockDriven)
            SteppedTracks::Join(track);
    }

    binding->part.part = part;
    if (binding->flags & kBindingHidden)
        part->Hide();
    // The first track's word decides for every part bound to the block; without tracks the part's
    // flags stay as they are.
    if (mTrackCount > 0 && mTracks[0].secondaryPassWord == 0)
        part->SetFlags(uint8_t(part->GetFlags() & ~ModelInstance::kFlagSecondaryPass));
    // The effect factory is a function pointer that may be unset; the part is then bound without
    // an effect.
    if (binding->effectKind != 0 && gpfnCreateParticleEffect) {
        binding->effect = gpfnCreateParticleEffect(part, binding->effectKind, kEffectScale, 0, 0);
        // A new effect starts with all its emitters off, until StartChannel or the end of a track
        // switches them on.
        if (binding->effect)
            binding->effect->EnableEmitters(0, -1);
    }
}

void AnimationBlock::SetTrackFlags(uint32_t mask, int32_t clear)
{
    for (int32_t i = 0; i < mTrackCount; ++i)
        mTracks[i].flags = clear == 1 ? (mTracks[i].flags & ~mask) : (mTracks[i].flags | mask);
}

bool AnimationBlock::TestTrackFlag(uint32_t mask, int32_t index) const
{
    const AnimationTrack* track = GetTrack(index);
    return track && (track->flags & mask) != 0;
}

bool AnimationBlock::AnyEffect() const
{
    for (int32_t i = 0; i < mBindingCount; ++i)
        if (mBindings[i].effect)
            return true;
    return false;
}

void AnimationBlock::ShowByBinding(const AnimationBinding& binding) const
{
    ModelInstance* part = binding.part.part;
    if (!part)
        return;
    // Hidden wins over suspended. A part that is only suspended is left as it is, neither shown
    // nor hidden.
    if (binding.flags & kBindingHidden)
        part->Hide();
    else if (!(binding.flags & kBindingSuspended))
        part->Show();
}

void AnimationBlock::SetBindingFlags(uint32_t mask, ModelInstance* part, int32_t clear)
{
    AnimationBinding* binding = FindBinding(part);
    if (!binding)
        return;
    binding->flags = clear ? (binding->flags & ~mask) : (binding->flags | mask);
    // Runs whatever the mask was, so changing an unrelated bit also brings the part's visibility
    // in line with its flags.
    ShowByBinding(*binding);
}

void AnimationBlock::StartChannel(int32_t channel, int32_t withEffects)
{
    // Without any running effect the call does nothing at all, so the channel marks below stay
    // unchanged too.
    if (channel < -1 || channel >= AnimationFile::kChannelCount || !AnyEffect())
        return;
    if (mTrackCount > 0) {
        // Channel 2 marks only the third byte, -1 marks all four. These marks tell
        // SwitchTrackEffects which channels to switch when the first track ends.
        for (int32_t n = 0; n < AnimationFile::kChannelCount; ++n)
            if (channel == -1 || channel == n)
                mTracks[0].channels[n] = 1;
    }
    // Without effects the channels are only marked, and the emitters wait for the track's end to
    // switch them.
    if (!withEffects)
        return;
    for (int32_t i = 0; i < mBindingCount; ++i)
        if (mBindings[i].effect)
            mBindings[i].effect->EnableEmitters(1, channel);
}

void AnimationBlock::StopChannel(int32_t channel)
{
    if (channel < -1 || channel >= AnimationFile::kChannelCount || !AnyEffect())
        return;
    if (mTrackCount > 0) {
        for (int32_t n = 0; n < AnimationFile::kChannelCount; ++n)
            if (channel == -1 || channel == n)
                mTracks[0].channels[n] = 0;
    }
    for (int32_t i = 0; i < mBindingCount; ++i) {
        AnimationBinding& binding = mBindings[i];
        if (!binding.effect)
            continue;
        binding.effect->EnableEmitters(0, channel);
        // Makes SwitchTrackEffects pass over this binding once, so a track ending after the stop
        // doesn't at once switch the effect again.
        binding.flags |= kBindingSkipEffectSwitch;
        ShowByBinding(binding);
    }
}

bool AnimationBlock::IsChannelActive(int32_t channel) const
{
    // The first binding with an effect answers for the whole block; later ones aren't asked.
    for (int32_t i = 0; i < mBindingCount; ++i)
        if (mBindings[i].effect)
            return mBindings[i].effect->IsEmitterEnabled(channel);
    return false;
}

int32_t AnimationBlock::GetStatus() const
{
    // A back-and-forth rotation negates this word at each end, so a track that started at 1
    // reports -1 on its way back.
    return mTrackCount > 0 ? mTracks[0].rotationDirection : 1;
}

AnimationBlock* LoadAnimationBlock(const char* typeName)
{
    if (!gptPackSystem || !typeName)
        return nullptr;
    char name[kNameSize];
    FormatText(name, kNameSize, "%1_Anim.3dv", typeName);
    if (!gptPackSystem->HasFile(name, 0, nullptr))
        return nullptr;
    const int32_t id = PackSystem::HashName(name);
    const int32_t size = gptPackSystem->GetEntrySize(id);
    if (size <= 0)
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(AllocateMemory(size));
    if (!bytes)
        return nullptr;
    gptPackSystem->OpenEntry(id, 0);
    gptPackSystem->Read(bytes, size);
    AnimationBlock* block = AnimationBlock::FromBytes(bytes, size);
    // FromBytes copies what it needs into its own records, so the file's bytes can go whether or
    // not it made a block.
    ReleaseMemory(bytes);
    if (!block) {
        LogLine(name);
        LogLine("Animation file damaged: its counts need more bytes than it holds", size);
        return nullptr;
    }
    // Done for every loaded block, clock-driven or not, so from then on the track count reads 0
    // and not -1 even if nothing joins.
    SteppedTracks::Create();
    return block;
}

void FreeAnimationBlock(AnimationBlock* block)
{
    if (block)
        block->Free();
}
