// Unpacking of method 145 straight into the output block: a reference's bytes come from the output
// written so far (zeros before its start), so no ring is kept. References that do not overlap their
// own bytes are copied 16 or 8 bytes at a time, short distances by a repeated 8-byte pattern, and
// the literals before a reference (all eight of a group, at most) by one 8-byte copy. Groups that
// lie far enough from the end of the packed data and of the output, copies' overshoot included,
// need no check per code; the others are decoded code by code, each checked against both ends.
#include "Engine/Core/BlockCodecLzss.h"
#include "Engine/Core/BlockCodecStreams.h"

#include <bit>
#include <cstring>

namespace {

// Wide copies store up to this many bytes past the end of a reference.
constexpr int32_t kCopyOvershoot = 15;

// Copies `length` bytes to `to` from `distance` bytes before it, as one byte after the other would
// (a distance below the length repeats the bytes being written). At least eight bytes lie before
// `to`; stores may run kCopyOvershoot bytes past the end.
inline void CopyWide(uint8_t* to, int32_t distance, int32_t length)
{
    const uint8_t* from = to - distance;
    uint8_t* const end = to + length;
    if (distance == 1) {
        // A run of one byte (the commonest reference of smooth images). Only that byte is read:
        // it was just stored, and a load of one store is forwarded at once.
        const uint64_t run = from[0] * 0x0101010101010101ull;
        std::memcpy(to, &run, 8);
        for (to += 8; to < end; to += 8) // most runs end with the first store
            std::memcpy(to, &run, 8);
        return;
    }
    if (distance >= 8) {
        std::memcpy(to, from, 8); // most references are this short
        if (length <= 8)
            return;
        to += 8;
        from += 8;
        if (distance >= 16) {
            do {
                std::memcpy(to, from, 16); // the 16 bytes read are all written before this store
                to += 16;
                from += 16;
            } while (to < end);
        } else {
            do {
                std::memcpy(to, from, 8);
                to += 8;
                from += 8;
            } while (to < end);
        }
        return;
    }
    // Two to seven bytes back: the last `distance` bytes written, repeated over eight bytes by one
    // multiplication (the copies do not overlap); stepping by a multiple of the distance keeps
    // them in place.
    static constexpr uint64_t kRepeat[8] = {0,
                                            0,
                                            0x0001000100010001ull,
                                            0x0001000001000001ull,
                                            0x0000000100000001ull,
                                            0x0000010000000001ull,
                                            0x0001000000000001ull,
                                            0x0100000000000001ull};
    static constexpr uint8_t kSteps[8] = {0, 0, 8, 6, 8, 5, 6, 7};
    uint64_t last;
    std::memcpy(&last, to - 8, 8);
    const uint64_t pattern = (last >> (64 - 8 * distance)) * kRepeat[distance];
    const int32_t step = kSteps[distance];
    std::memcpy(to, &pattern, 8);
    for (to += step; to < end; to += step)
        std::memcpy(to, &pattern, 8);
}

// The same without stores past the end, and for references that start before the output: the
// bytes there are zeros.
[[gnu::noinline]] void CopyExact(uint8_t* outStart, int32_t written, int32_t distance, int32_t length)
{
    uint8_t* const to = outStart + written;
    int32_t i = 0;
    for (; i < length && written + i < distance; ++i)
        to[i] = 0;
    for (; i < length; ++i)
        to[i] = outStart[written + i - distance];
}

// Decodes whole groups while each one, with room for 8-byte copies, fits before `inEnd` and
// `outEnd` and lies within the chunks taken (before `chunkEnd`): no code needs a check of its own.
// The literals before each reference are one copy.
void UnpackWholeGroups(const uint8_t*& input, uint8_t*& output, const uint8_t* inEnd, const uint8_t* chunkEnd,
                       uint8_t* outStart, const uint8_t* outEnd)
{
    const uint8_t* ip = input;
    uint8_t* op = output;
    while (inEnd - ip >= kLzssLongestGroup + 8 && chunkEnd - ip >= kLzssLongestGroup &&
           outEnd - op >= 8 * kLzssLongestCode + kCopyOvershoot) {
        uint32_t references = ~uint32_t(*ip++) & 0xFF;
        uint32_t code = 0;
        while (references != 0) {
            const uint32_t at = uint32_t(std::countr_zero(references));
            references &= references - 1;
            std::memcpy(op, ip, 8);
            op += at - code;
            ip += at - code;
            code = at + 1;
            const int32_t position = ip[0] | ((ip[1] & 0x80) << 1);
            const int32_t length = (ip[1] & 0x7F) + kLzssShortestMatch;
            ip += 2;
            const int32_t written = int32_t(op - outStart);
            const int32_t distance = ((kLzssStart + written - position - 1) & (kLzssRingSize - 1)) + 1;
            if (distance <= written && written >= 8)
                CopyWide(op, distance, length);
            else
                CopyExact(outStart, written, distance, length);
            op += length;
        }
        std::memcpy(op, ip, 8);
        op += 8 - code;
        ip += 8 - code;
    }
    input = ip;
    output = op;
}

} // namespace

int32_t UnpackLzss(CodecInput& in, CodecOutput& out)
{
    const int32_t header = SkipBlockHeader(in, kPackMethodLzss);
    if (header != kPackOk)
        return header;

    const uint8_t* ip = in.data + in.position;
    const uint8_t* const inEnd = in.data + in.length;
    const uint8_t* chunkEnd = in.data + in.chunkEnd;
    uint8_t* const outStart = out.data;
    uint8_t* op = out.data + out.written;
    uint8_t* const outEnd = out.data + out.capacity;

    while (ip < inEnd) {
        // A group is read whole within the chunks taken so far.
        if (chunkEnd - ip < kLzssLongestGroup && in.TakeChunk())
            chunkEnd = in.data + in.chunkEnd;
        const uint8_t* const before = ip;
        UnpackWholeGroups(ip, op, inEnd, chunkEnd, outStart, outEnd);
        if (ip != before)
            continue;
        // One group near an end, each code checked.
        uint32_t flags = *ip++;
        for (int32_t code = 0; code < 8 && ip < inEnd; ++code, flags >>= 1) {
            if (flags & 1) {
                if (op >= outEnd)
                    return kPackTooLong;
                *op++ = *ip++;
                continue;
            }
            if (inEnd - ip < 2) { // half a reference at the end is ignored
                ip = inEnd;
                break;
            }
            const int32_t position = ip[0] | ((ip[1] & 0x80) << 1);
            const int32_t length = (ip[1] & 0x7F) + kLzssShortestMatch;
            ip += 2;
            if (outEnd - op < length)
                return kPackTooLong;
            const int32_t written = int32_t(op - outStart);
            const int32_t distance = ((kLzssStart + written - position - 1) & (kLzssRingSize - 1)) + 1;
            if (distance <= written && written >= 8 && outEnd - op >= length + kCopyOvershoot)
                CopyWide(op, distance, length);
            else
                CopyExact(outStart, written, distance, length);
            op += length;
        }
    }
    in.position = int32_t(ip - in.data);
    out.written = int32_t(op - outStart);
    return kPackOk;
}
