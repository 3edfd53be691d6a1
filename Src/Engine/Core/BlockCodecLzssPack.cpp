// Packing of method 145. Matches are found in the input itself: the last 512 bytes before the
// current position are what the unpacker's ring will hold, and the zeros the ring starts with stand
// before the input. The parse is lazy for the shortest matches: a match of three bytes is put off
// by one byte when the next position has a longer one. Working memory is a few fixed tables.
#include "Engine/Core/BlockCodecLzss.h"
#include "Engine/Core/BlockCodecStreams.h"

#include <bit>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little);

constexpr int32_t kHashBitsMost = 13;
constexpr int32_t kChainLinks = 32;  // candidates tried per position
constexpr int32_t kChain3Links = 2; // candidates tried for three bytes when four gave none
constexpr int32_t kTakeAtOnce = 4;  // a match this long is not put off for a longer one
// Inside a run of one byte every position begins with the same four bytes, as does the run's start:
// only the last three, which reach past the run, are entered.
constexpr int32_t kRunTailEntered = 3;
// The furthest ahead of the current position that the packer reads: the lazy look one byte on.
constexpr int32_t kReadAhead = 1 + kLzssLongestMatch;

struct Match {
    int32_t length = 0;
    int32_t distance = 0;
};

inline uint32_t Load32(const uint8_t* p)
{
    uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

inline uint64_t Load64(const uint8_t* p)
{
    uint64_t value;
    std::memcpy(&value, p, 8);
    return value;
}

// The count of equal bytes at the start of a and b, up to `most`.
inline int32_t CommonLength(const uint8_t* a, const uint8_t* b, int32_t most)
{
    int32_t i = 0;
    for (; i + 8 <= most; i += 8) {
        const uint64_t difference = Load64(a + i) ^ Load64(b + i);
        if (difference != 0)
            return i + std::countr_zero(difference) / 8; // the lowest differing byte comes first
    }
    while (i < most && a[i] == b[i])
        ++i;
    return i;
}

// The match finder over the input of one packing call. Positions are entered in order, each at most
// once (the inside of a run is left out). The latest position of each hash of four bytes heads a
// chain through the earlier ones, and so does the latest of each hash of three bytes, for matches
// of three bytes; a chain link is kept by position modulo 512, all the ring can reach. Since a
// reference costs the same at any distance, only the length counts. Positions are kept modulo
// 65,536 to keep the tables small: one that old reads as a wrong candidate, which the byte
// comparison turns down like any other.
class MatchFinder {
public:
    MatchFinder(const uint8_t* data, int32_t length) : data(data), length(length)
    {
        // Small inputs (messages) clear small tables: twice as many entries as bytes, at least 256.
        int32_t bits = 8;
        while (bits < kHashBitsMost && (1 << (bits - 1)) < length)
            ++bits;
        shift = 32 - bits;
        std::memset(head4, 0, sizeof(uint16_t) << bits);
        std::memset(head3, 0, sizeof(uint16_t) << bits);
        std::memset(chain, 0, sizeof chain);
        std::memset(chain3, 0, sizeof chain3);
    }

    // Enters the position without looking it up.
    void Enter(int32_t position)
    {
        if (position <= length - 4) {
            const uint32_t four = Load32(data + position);
            EnterHashed(position, Hash(four & 0xFFFFFF), Hash(four));
        } else if (position <= length - kLzssShortestMatch) {
            uint16_t& first = head3[Hash(LastThree(position))];
            chain3[position & (kLzssRingSize - 1)] = first;
            first = uint16_t(position);
        }
    }

    void EnterRange(int32_t from, int32_t to)
    {
        for (int32_t position = from; position < to; ++position)
            Enter(position);
    }

    // Looks the position up, then enters it: the longest match found for its bytes if that is
    // longer than `than` bytes, otherwise length 0.
    [[gnu::always_inline]] Match FindAndEnter(int32_t position, int32_t than = kLzssShortestMatch - 1)
    {
        Match best;
        const int32_t most = length - position < kLzssLongestMatch ? length - position : kLzssLongestMatch;
        if (most < 4) { // the last three bytes of the input
            if (most > than) {
                best = LastCandidate(position, than, most);
                if (position < kLzssRingSize)
                    best = ZerosBefore(position, best, best.length > than ? best.length : than, most);
            }
            Enter(position);
            return best;
        }
        const uint8_t* const here = data + position;
        const uint32_t four = Load32(here);
        const uint32_t hash3 = Hash(four & 0xFFFFFF);
        const uint32_t hash4 = Hash(four);
        const uint32_t reach = uint32_t(position < kLzssRingSize ? position : kLzssRingSize);
        int32_t bestLength = than;
        uint32_t distance = Distance(position, head4[hash4]);
        for (int32_t links = kChainLinks; distance - 1 < reach && links > 0; --links) {
            const uint8_t* const there = here - distance;
            if (there[bestLength] == here[bestLength]) {
                const int32_t common = CommonLength(there, here, most);
                if (common > bestLength) {
                    bestLength = common;
                    best.distance = int32_t(distance);
                    if (common >= most)
                        break;
                }
            }
            const uint32_t next = Distance(position, chain[(position - distance) & (kLzssRingSize - 1)]);
            if (next <= distance)
                break; // the chain went on past the ring
            distance = next;
        }
        if (bestLength < 4) {
            uint32_t distance3 = Distance(position, head3[hash3]);
            for (int32_t links = kChain3Links; distance3 - 1 < reach && links > 0; --links) {
                const int32_t common = CommonLength(here - distance3, here, most);
                if (common > bestLength) {
                    bestLength = common;
                    best.distance = int32_t(distance3);
                    break;
                }
                const uint32_t next = Distance(position, chain3[(position - distance3) & (kLzssRingSize - 1)]);
                if (next <= distance3)
                    break;
                distance3 = next;
            }
        }
        if (bestLength > than)
            best.length = bestLength;
        if (position < kLzssRingSize)
            best = ZerosBefore(position, best, bestLength, most);
        EnterHashed(position, hash3, hash4);
        return best;
    }

private:
    void EnterHashed(int32_t position, uint32_t hash3, uint32_t hash4)
    {
        chain3[position & (kLzssRingSize - 1)] = head3[hash3];
        head3[hash3] = uint16_t(position);
        chain[position & (kLzssRingSize - 1)] = head4[hash4];
        head4[hash4] = uint16_t(position);
    }

    // At the end of the input, where only three bytes are left: the three-byte candidate.
    Match LastCandidate(int32_t position, int32_t than, int32_t most) const
    {
        Match match;
        const uint32_t distance = Distance(position, head3[Hash(LastThree(position))]);
        if (distance - 1 < uint32_t(position < kLzssRingSize ? position : kLzssRingSize)) {
            const int32_t common = CommonLength(data + position - distance, data + position, most);
            if (common > than)
                match = {common, int32_t(distance)};
        }
        return match;
    }

    // Zeros can also come from before the input, as long as the whole match lies there.
    Match ZerosBefore(int32_t position, Match best, int32_t bestLength, int32_t most) const
    {
        const int32_t room = kLzssRingSize - position < most ? kLzssRingSize - position : most;
        int32_t zeros = 0;
        while (zeros < room && data[position + zeros] == 0)
            ++zeros;
        if (zeros > bestLength)
            best = {zeros, position + zeros};
        return best;
    }

    // How far back a kept position lies, modulo 65,536 (0 for the position itself).
    static uint32_t Distance(int32_t position, uint16_t kept) { return uint16_t(position - kept); }

    uint32_t LastThree(int32_t position) const
    {
        const uint8_t* p = data + position;
        return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }

    uint32_t Hash(uint32_t bytes) const { return (bytes * 2654435761u) >> shift; }

    const uint8_t* data;
    int32_t length;
    int32_t shift;
    uint16_t head4[1 << kHashBitsMost];
    uint16_t head3[1 << kHashBitsMost];
    uint16_t chain[kLzssRingSize];
    uint16_t chain3[kLzssRingSize];
};

// Codes gathered into groups of a flag byte and eight codes; a full group goes to the output.
class GroupWriter {
public:
    explicit GroupWriter(CodecOutput& out) : out(out) {}

    bool Literal(uint8_t byte)
    {
        group[0] |= mask;
        group[size++] = byte;
        return Next();
    }

    // A reference read while writing output byte `at`.
    bool Reference(int32_t at, Match match)
    {
        const int32_t position = (kLzssStart + at - match.distance) & (kLzssRingSize - 1);
        group[size++] = uint8_t(position);
        group[size++] = uint8_t(((position >> 1) & 0x80) | (match.length - kLzssShortestMatch));
        return Next();
    }

    bool Finish() { return size == 1 || out.PutBytes(group, size); }

private:
    bool Next()
    {
        mask = uint8_t(mask << 1);
        if (mask != 0)
            return true;
        if (!out.PutBytes(group, size))
            return false;
        group[0] = 0;
        size = 1;
        mask = 1;
        return true;
    }

    CodecOutput& out;
    uint8_t group[kLzssLongestGroup] = {0};
    int32_t size = 1;
    uint8_t mask = 1;
};

} // namespace

int32_t PackLzss(CodecInput& in, CodecOutput& out)
{
    if (!PutBlockHeader(out, kPackMethodLzss))
        return kPackTooLong;
    const uint8_t* const data = in.data;
    const int32_t length = in.length;
    if (!in.TakeChunk())
        return kPackOk;

    MatchFinder finder(data, length);
    GroupWriter writer(out);
    // The match at `at`, whose position has been entered.
    int32_t at = 0;
    Match match = finder.FindAndEnter(0);
    int32_t nextChunkAt = in.chunkEnd - kReadAhead; // where the reads reach the next chunk
    while (at < length) {
        if (at > nextChunkAt) {
            while (at + kReadAhead > in.chunkEnd && in.TakeChunk()) {
            }
            nextChunkAt = in.chunkEnd < length ? in.chunkEnd - kReadAhead : length;
        }
        if (match.length == 0) {
            if (!writer.Literal(data[at]))
                return kPackTooLong;
            ++at;
            if (at + kLzssShortestMatch <= length && Load32(data + at - 1) == data[at - 1] * 0x01010101u) {
                // A run of one byte starts with the literal: as nothing before began with its
                // bytes, the literal itself is the match of what follows.
                const int32_t most = length - at < kLzssLongestMatch ? length - at : kLzssLongestMatch;
                match = {CommonLength(data + at - 1, data + at, most), 1};
                finder.Enter(at);
            } else if (at < length) {
                match = finder.FindAndEnter(at);
            }
            continue;
        }
        int32_t entered = at + 1;
        // A run of one byte is taken at once too: one byte on, it is only one byte shorter.
        if (match.length < kTakeAtOnce && match.distance != 1) {
            const Match next = finder.FindAndEnter(at + 1, match.length);
            ++entered;
            if (next.length > 0) {
                if (!writer.Literal(data[at]))
                    return kPackTooLong;
                ++at;
                match = next;
                continue;
            }
        }
        if (!writer.Reference(at, match))
            return kPackTooLong;
        at += match.length;
        if (match.distance == 1 && match.length > kRunTailEntered)
            finder.EnterRange(at - kRunTailEntered, at);
        else
            finder.EnterRange(entered, at);
        match = at < length ? finder.FindAndEnter(at) : Match{};
    }
    in.position = length;
    return writer.Finish() ? kPackOk : kPackTooLong;
}
