/*
 * Gathers packed blocks from three sources: sample data packed here by the codec, one LZSS block
 * assembled by hand, and block files read from the tests' folder. The damaged seeds patch single
 * header fields of the packed samples or cut one in half.
 */
#include "Seeds/Seeds.h"

#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/Memory.h"

#include "Support/FileBytes.h"

#include <cstring>

namespace {

std::string Packed(int32_t method, const std::string& data)
{
    void* block = nullptr;
    int32_t length = 0;
    // A failed packing gives an empty string.
    if (BlockCodec(method).PackBlock(data.data(), int32_t(data.size()), &block, &length) != kPackOk)
        return {};
    std::string bytes(static_cast<const char*>(block), size_t(length));
    // The packer hands over a block that the caller must release, after its bytes have been
    // copied.
    ReleaseMemory(block);
    return bytes;
}

// An LZSS block of one group of eight references of 130 bytes, the longest a code can say, from
// each kind of distance the unpacker copies differently (1 .. 512 bytes back).
std::string LongReferences()
{
    std::string data(1, '\0'); // flag byte: eight references
    int32_t written = 0;
    for (int32_t distance : {1, 2, 7, 8, 15, 16, 300, 512}) {
        // Output starts at place 446 of a 512-byte ring, so a reference names a place, not a
        // distance. At the start, distance 1 gives 445 (0x1BD): the low byte 0xBD goes first, and
        // the ninth bit becomes the top bit of the second byte, 0xFF. The low seven bits, 127,
        // stand for 130 bytes.
        const int32_t position = (446 + written - distance) & 511;
        data += char(position & 0xFF);
        data += char(((position >> 1) & 0x80) | 0x7F);
        written += 130;
    }
    // The sizes come to 16 + 17 = 33 bytes packed and 8 × 130 = 1040 unpacked.
    const SPackedBlockHeader header = {kPackedBlockMagic, uint32_t(16 + data.size()), uint32_t(written), 16,
                                       uint16_t(kPackMethodLzss)};
    std::string block(sizeof header, '\0');
    std::memcpy(block.data(), &header, sizeof header);
    return block + data;
}

} // namespace

SeedSet UnpackBlockSeeds()
{
    std::string text;
    for (int32_t i = 0; i < 40; ++i)
        text += "the railroad runs from the harbour to the mine " + std::to_string(i % 7) + "\n";
    // A long run, a short one, a run of zeros and three bytes that do not repeat.
    const std::string runs = std::string(300, 'a') + std::string(5, 'b') + std::string(200, '\0') + "xyz";
    const std::string lzss = Packed(kPackMethodLzss, text);
    const std::string runLength = Packed(kPackMethodRunLength, runs);
    // Blocks of the codec's first packer, kept by the codec's tests.
    const std::string kept = VELMORA_SOURCE_DIR "/Tests/Engine/Core/PackedBlocks/";
    // Offset 12 holds two 16-bit fields, so the damaged method keeps the header size of 16 in the
    // low half and puts 147 in the high half.
    return {
        {"lzss-text", lzss},
        {"lzss-runs", Packed(kPackMethodLzss, runs)},
        {"lzss-long-references", LongReferences()},
        {"first-packer-message-256", ReadFileBytes(kept + "message-256.blk")},
        {"first-packer-message-4096", ReadFileBytes(kept + "message-4096.blk")},
        {"run-length", runLength},
        {"damaged-magic", WithInt(lzss, 0, 0xBABF)},
        {"damaged-method", WithInt(lzss, 12, 16 | 147 << 16)},
        {"damaged-unpacked-size", WithInt(lzss, 8, 0x40000000)},
        {"damaged-packed-size", WithInt(runLength, 4, 17)},
        {"damaged-truncated", Truncated(lzss, lzss.size() / 2)},
    };
}
