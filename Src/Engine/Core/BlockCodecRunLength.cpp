// Method 146: byte run-length packets. A control byte c with c & 0x80 repeats the next byte
// (c & 0x7F) + 1 times; otherwise the next c + 1 bytes are copied as they are. The encoder codes
// runs of 3 to 128 equal bytes as repeats and everything between them as literal packets of at
// most 128 bytes.
#include "Engine/Core/BlockCodecStreams.h"

namespace {

constexpr int32_t kWindow = 256;
constexpr int32_t kMaxPacket = 128;
constexpr int32_t kMinRun = 3;

// Length of the run of equal bytes at `at`, up to 128.
int32_t RunAt(const uint8_t* window, int32_t at, int32_t filled)
{
    int32_t n = 1;
    while (at + n < filled && n < kMaxPacket && window[at + n] == window[at])
        ++n;
    return n;
}

} // namespace

int32_t PackRunLength(CodecInput& in, CodecOutput& out)
{
    if (!PutBlockHeader(out, kPackMethodRunLength))
        return kPackTooLong;

    uint8_t window[kWindow];
    int32_t filled = 0;
    bool ended = false;
    for (;;) {
        // Refill the window; a packet never needs more than 130 bytes of it.
        while (!ended && filled < kWindow) {
            const int32_t c = in.Next();
            if (c < 0)
                ended = true;
            else
                window[filled++] = uint8_t(c);
        }
        if (filled == 0)
            return kPackOk;

        int32_t used;
        const int32_t run = RunAt(window, 0, filled);
        if (run >= kMinRun) {
            if (!out.Put(uint8_t((run - 1) | 0x80)) || !out.Put(window[0]))
                return kPackTooLong;
            used = run;
        } else {
            used = 1;
            while (used < filled && used < kMaxPacket && RunAt(window, used, filled) < kMinRun)
                ++used;
            if (!out.Put(uint8_t(used - 1)) || !out.PutBytes(window, used))
                return kPackTooLong;
        }
        for (int32_t i = used; i < filled; ++i)
            window[i - used] = window[i];
        filled -= used;
    }
}

int32_t UnpackRunLength(CodecInput& in, CodecOutput& out)
{
    const int32_t header = SkipBlockHeader(in, kPackMethodRunLength);
    if (header != kPackOk)
        return header;

    for (;;) {
        const int32_t control = in.Next();
        if (control < 0)
            return kPackOk;
        if (control & 0x80) {
            const int32_t value = in.Next();
            if (value < 0)
                return kPackOk;
            for (int32_t n = (control & 0x7F) + 1; n > 0; --n) {
                if (!out.Put(uint8_t(value)))
                    return kPackTooLong;
            }
        } else {
            for (int32_t n = control + 1; n > 0; --n) {
                const int32_t value = in.Next();
                if (value < 0)
                    return kPackOk;
                if (!out.Put(uint8_t(value)))
                    return kPackTooLong;
            }
        }
    }
}
