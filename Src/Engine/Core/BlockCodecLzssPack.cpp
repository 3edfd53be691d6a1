// Packing of method 145. The encoder finds matches with one binary tree per first byte over the
// ring.
#include "Engine/Core/BlockCodecStreams.h"

#include <bit>
#include <cstring>

namespace {

constexpr int32_t kRingSize = 512;            // N
constexpr int32_t kLookAhead = 66;            // F: look-ahead and longest match
constexpr int32_t kThreshold = 2;             // matches longer than this become references
constexpr int32_t kStart = kRingSize - kLookAhead; // 446
constexpr int32_t kNil = kRingSize;           // "no node"

// Length of the common start of two strings of the ring (at least 1: their first bytes are equal,
// at most 66), and in `cmp` the sign of the first difference. Eight bytes are compared at a time.
static_assert(std::endian::native == std::endian::little);

int32_t CompareStrings(const uint8_t* key, const uint8_t* node, int32_t& cmp)
{
    int32_t i = 1;
    for (; i + 8 <= kLookAhead; i += 8) {
        uint64_t a;
        uint64_t b;
        std::memcpy(&a, key + i, 8);
        std::memcpy(&b, node + i, 8);
        if (a != b) {
            i += __builtin_ctzll(a ^ b) / 8; // the lowest differing byte comes first in memory
            cmp = int32_t(key[i]) - int32_t(node[i]);
            return i;
        }
    }
    for (; i < kLookAhead; ++i) {
        cmp = int32_t(key[i]) - int32_t(node[i]);
        if (cmp != 0)
            return i;
    }
    return i;
}

// The ring and match trees of one packing call. Node i is the string at ring position i; the
// right-child array carries 256 roots past the ring, one per first byte.
struct LzssTrees {
    uint8_t ring[kRingSize + kLookAhead - 1]; // the mirror past the end lets comparisons run on
    int32_t left[kRingSize + 1];
    int32_t right[kRingSize + 257];
    int32_t parent[kRingSize + 1];
    int32_t matchPosition;
    int32_t matchLength;

    void Init()
    {
        std::memset(ring, 0, sizeof ring);
        for (int32_t i = kRingSize + 1; i <= kRingSize + 256; ++i)
            right[i] = kNil;
        for (int32_t i = 0; i < kRingSize; ++i)
            parent[i] = kNil;
        matchPosition = 0;
        matchLength = 0;
    }

    // Inserts the string at r and sets the longest match met on the way down; a full-length match
    // takes the old node's place in the tree.
    void Insert(int32_t r)
    {
        const uint8_t* key = &ring[r];
        int32_t p = kRingSize + 1 + key[0];
        int32_t cmp = 1;
        right[r] = left[r] = kNil;
        matchLength = 0;
        for (;;) {
            if (cmp >= 0) {
                if (right[p] == kNil) {
                    right[p] = r;
                    parent[r] = p;
                    return;
                }
                p = right[p];
            } else {
                if (left[p] == kNil) {
                    left[p] = r;
                    parent[r] = p;
                    return;
                }
                p = left[p];
            }
            const int32_t i = CompareStrings(key, &ring[p], cmp);
            if (i > matchLength) {
                matchPosition = p;
                matchLength = i;
                if (i >= kLookAhead)
                    break;
            }
        }
        parent[r] = parent[p];
        left[r] = left[p];
        right[r] = right[p];
        parent[left[p]] = r;
        parent[right[p]] = r;
        if (right[parent[p]] == p)
            right[parent[p]] = r;
        else
            left[parent[p]] = r;
        parent[p] = kNil;
    }

    void Delete(int32_t p)
    {
        if (parent[p] == kNil)
            return;
        int32_t q;
        if (right[p] == kNil) {
            q = left[p];
        } else if (left[p] == kNil) {
            q = right[p];
        } else {
            q = left[p];
            if (right[q] != kNil) {
                do {
                    q = right[q];
                } while (right[q] != kNil);
                right[parent[q]] = left[q];
                parent[left[q]] = parent[q];
                left[q] = left[p];
                parent[left[p]] = q;
            }
            right[q] = right[p];
            parent[right[p]] = q;
        }
        parent[q] = parent[p];
        if (right[parent[p]] == p)
            right[parent[p]] = q;
        else
            left[parent[p]] = q;
        parent[p] = kNil;
    }
};

} // namespace

int32_t PackLzss(CodecInput& in, CodecOutput& out)
{
    if (!PutBlockHeader(out, kPackMethodLzss))
        return kPackTooLong;

    LzssTrees trees;
    trees.Init();
    uint8_t group[17] = {0}; // flag byte and up to eight codes of two bytes
    int32_t groupLength = 1;
    uint8_t mask = 1;

    int32_t s = 0;
    int32_t r = kStart;
    int32_t len = 0;
    for (int32_t c; len < kLookAhead && (c = in.Next()) >= 0; ++len)
        trees.ring[r + len] = uint8_t(c);
    if (len == 0)
        return kPackOk;
    for (int32_t i = 1; i <= kLookAhead; ++i)
        trees.Insert(r - i);
    trees.Insert(r);

    do {
        if (trees.matchLength > len)
            trees.matchLength = len;
        if (trees.matchLength <= kThreshold) {
            trees.matchLength = 1;
            group[0] |= mask;
            group[groupLength++] = trees.ring[r];
        } else {
            group[groupLength++] = uint8_t(trees.matchPosition);
            group[groupLength++] =
                uint8_t(((trees.matchPosition >> 1) & 0x80) | (trees.matchLength - (kThreshold + 1)));
        }
        mask = uint8_t(mask << 1);
        if (mask == 0) {
            if (!out.PutBytes(group, groupLength))
                return kPackTooLong;
            group[0] = 0;
            groupLength = 1;
            mask = 1;
        }

        const int32_t consumed = trees.matchLength;
        int32_t i = 0;
        for (int32_t c; i < consumed && (c = in.Next()) >= 0; ++i) {
            trees.Delete(s);
            trees.ring[s] = uint8_t(c);
            if (s < kLookAhead - 1)
                trees.ring[s + kRingSize] = uint8_t(c);
            s = (s + 1) & (kRingSize - 1);
            r = (r + 1) & (kRingSize - 1);
            trees.Insert(r);
        }
        for (; i < consumed; ++i) {
            trees.Delete(s);
            s = (s + 1) & (kRingSize - 1);
            r = (r + 1) & (kRingSize - 1);
            if (--len)
                trees.Insert(r);
        }
    } while (len > 0);

    if (groupLength > 1 && !out.PutBytes(group, groupLength))
        return kPackTooLong;
    return kPackOk;
}
