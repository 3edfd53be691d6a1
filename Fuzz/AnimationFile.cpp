// The animation file reader over fuzzed bytes, as an animated object's type hands it its
// "%1_Anim.3dv": a file that reads is bound to parts by the keys of its bindings (and parts with
// keys it does not name), stepped while drawn, coarse and on the game clock, its channels started
// and stopped with particle effects on the parts, and freed. A file that does not read gives no
// block. Nothing may read outside the records, move an unbound key, or stay on the clock's list.
#include "Engine/Core/Memory.h"
#include "Engine/Scene/AnimationBlock.h"
#include "Engine/Scene/ModelInstance.h"
#include "World/ParticleSystem.h"

#include "Support/FuzzSupport.h"

#include <vector>

namespace {

constexpr int32_t kMaxParts = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    const int32_t listedBefore = AnimatedObjects::GetSteppedTrackCount();
    AnimationBlock* block = AnimationBlock::FromBytes(data, int32_t(size));
    if (!block)
        return 0;
    ParticleSystem::Init();
    const int64_t needed = AnimationFile::kHeaderSize + int64_t(block->GetBindingCount()) * AnimationFile::kBindingSize +
                           int64_t(block->GetTrackCount()) * AnimationFile::kTrackSize;
    FUZZ_CHECK(needed <= int64_t(size));

    std::vector<ModelInstance*> parts;
    for (int32_t i = 0; i < block->GetBindingCount() && int32_t(parts.size()) < kMaxParts; ++i) {
        auto* part = CreateObject<ModelInstance>();
        parts.push_back(part);
        block->BindObject(block->GetBinding(i)->part.key, part);
    }
    auto* stranger = CreateObject<ModelInstance>();
    block->BindObject(0x5EED1234u, stranger);
    const bool strangerBound = block->FindBinding(stranger) != nullptr;

    AnimatedObjects::ResetGameTime();
    int32_t now = 100;
    for (int32_t round = 0; round < 6; ++round) {
        for (ModelInstance* part : parts)
            block->AnimateObject(part, now, round == 3 ? 2 : round & 1);
        block->AnimateObject(stranger, now, 0);
        now += 15 + 97 * round;
        AnimatedObjects::StepGameTime(now);
        block->StartChannel(round % 5 - 1, round & 1);
        if (round == 4)
            block->StopChannel(-1);
        (void)block->IsChannelActive(round % 4);
        (void)block->GetStatus();
    }
    float pitch, yaw, roll;
    stranger->GetRotation(&pitch, &yaw, &roll);
    FUZZ_CHECK(strangerBound || (pitch == 0.0f && yaw == 0.0f && roll == 0.0f));

    FreeAnimationBlock(block);
    DestroyObject(block);
    FUZZ_CHECK(AnimatedObjects::GetSteppedTrackCount() == listedBefore);
    for (ModelInstance*& part : parts)
        DestroyObject(part);
    DestroyObject(stranger);
    ParticleSystem::Shutdown();
    return 0;
}
