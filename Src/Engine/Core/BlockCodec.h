#pragma once
// The block codec: a buffer becomes a self-describing packed block (a 16-byte header and the packed
// data) and back. Method 145 is an LZSS coder over a 512-byte ring, method 146 a byte run-length
// coder; every caller packs with 145, unpacking takes both.
//
// Each call works on state of its own (input and output positions, match tables, progress), so
// the main thread and the lobby worker may pack and unpack at the same time.

#include <cstdint>
#include <cstddef>

#pragma pack(push, 1)
struct SPackedBlockHeader {
    uint32_t magic;        // kPackedBlockMagic
    uint32_t packedSize;   // bytes of the whole block, header included
    uint32_t unpackedSize; // bytes of the data before packing
    uint16_t headerSize;   // 16
    uint16_t method;       // kPackMethodLzss or kPackMethodRunLength
};
#pragma pack(pop)
static_assert(sizeof(SPackedBlockHeader) == 16);
static_assert(offsetof(SPackedBlockHeader, unpackedSize) == 8);
static_assert(offsetof(SPackedBlockHeader, method) == 14);

constexpr uint32_t kPackedBlockMagic = 0xBABE;
constexpr int32_t kPackMethodLzss = 145;
constexpr int32_t kPackMethodRunLength = 146;

// Results of PackBlock and UnpackBlock.
constexpr int32_t kPackOk = 1;
constexpr int32_t kPackEmptyInput = -2;
constexpr int32_t kPackBadHeader = -4;  // magic not 0xBABE, header size not 16, block shorter than a header
constexpr int32_t kPackTooLong = -5;    // packing: the block would not be shorter than the input;
                                        // unpacking: the data disagrees with the header's unpacked size
constexpr int32_t kPackNoMemory = -6;
constexpr int32_t kPackBadMethod = -7;

// Called after each chunk of input is taken, with input position * 100 / input length.
using PackProgressFn = void (*)(int32_t percent);

class BlockCodec {
public:
    explicit BlockCodec(int32_t packMethod = kPackMethodLzss) : method(packMethod) {}
    ~BlockCodec() {}

    // Packs `length` bytes into a new heap block (header and packed data) of `*blockLength` bytes,
    // which the caller frees with ReleaseMemory. The block must come out no longer than the input,
    // so packing pays off or fails with kPackTooLong. On failure `*block` is null and the length 0.
    int32_t PackBlock(const void* input, int32_t length, void** block, int32_t* blockLength,
                      PackProgressFn progress = nullptr) const;

    // Unpacks a block into a new heap buffer of the header's unpacked size (the caller frees it).
    // `available` is the number of bytes readable at `block`; no read goes past them. `blockLength`
    // is the block's length, 0 or less to take the header's packed size. A header that promises
    // more than `maxUnpacked` bytes (when above 0), or more than the packed data can possibly
    // give, is refused before anything is allocated; data that comes out longer or shorter than
    // the header says is refused too. The codec's own method plays no part: the header names it.
    int32_t UnpackBlock(const void* block, int32_t available, int32_t blockLength, void** data,
                        int32_t* dataLength, int32_t maxUnpacked = 0,
                        PackProgressFn progress = nullptr) const;

    int32_t method; // the method PackBlock uses
};
