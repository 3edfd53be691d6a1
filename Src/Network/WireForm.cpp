/*
 * Translates message flags into transport flags and then tries to pack the payload, swapping in
 * the packed block only if the codec succeeds. A plain form borrows the caller's data, which must
 * outlive it, while a packed one owns its block, so sending belongs between MakeWireForm and
 * FreeWireForm.
 */
#include "Network/WireForm.h"

#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/Memory.h"
#include "Network/GameMessage.h"

namespace {

constexpr int32_t kUnguaranteedTimeoutMs = 2000;

} // namespace

WireForm MakeWireForm(const void* data, int32_t length, int32_t messageFlags, uint8_t headerBits)
{
    WireForm form = {data, length, 0, kUnguaranteedTimeoutMs, nullptr};
    if (messageFlags & kMessageFlagGuaranteed) {
        form.sendFlags |= kNetSendGuaranteed;
        form.timeoutMs = 0;
    }
    if (messageFlags & kMessageFlagNotToSelf)
        form.sendFlags |= kNetSendNoLoopback;
    if (messageFlags & kMessageFlagUncounted)
        form.sendFlags |= kNetSendUncounted;
    if (headerBits & kHeaderStamped)
        form.sendFlags |= kNetSendStamped;
    if (length > 0 && ((messageFlags & kMessageFlagPack) || length >= kPackFromBytes)) {
        const BlockCodec codec(kPackMethodLzss);
        int32_t packedLength = 0;
        if (codec.PackBlock(data, length, &form.packed, &packedLength) == kPackOk) {
            form.data = form.packed;
            form.length = packedLength;
            form.sendFlags |= kNetSendPacked;
        }
    }
    return form;
}

void FreeWireForm(WireForm& form)
{
    if (form.packed)
        ReleaseMemory(form.packed);
    // Makes a second call do nothing. The data pointer of a packed form still refers to the
    // released block and must not be used afterwards.
    form.packed = nullptr;
}
