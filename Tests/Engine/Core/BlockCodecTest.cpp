/*
 * Packs bytes into blocks with a 16-byte header, unpacks them again and checks results, lengths
 * and refusals for both packing methods. Pack and Unpack wrap the codec calls, copy the result
 * into a vector and release the codec's buffer, so tests can compare plain values. MakeBlock puts
 * a chosen header before chosen data, for streams and damage the packer would not produce. For the
 * ring method, RandomStream and RingDecode supply streams and expected output independent of the
 * codec. The progress tests share the global gProgress, which has to be cleared before a call.
 */
#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/Memory.h"

#include "Support/PackBodies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes stay empty when the codec gives no buffer back.
struct Outcome {
    int32_t result;
    Bytes bytes;
};

// Packs once with a new codec and also checks the rule for failures: the caller gets a null block
// and length 0.
Outcome Pack(const Bytes& input, int32_t method = kPackMethodLzss)
{
    BlockCodec codec(method);
    // The outputs start with values no call should leave on failure, so the checks below show that
    // the codec itself resets them.
    void* block = reinterpret_cast<void*>(1);
    int32_t length = -1;
    // Empty input is passed as a null pointer, since data() of an empty vector may or may not be
    // null.
    const int32_t result =
        codec.PackBlock(input.empty() ? nullptr : input.data(), int32_t(input.size()), &block, &length);
    Outcome outcome{result, {}};
    // The buffer belongs to the caller once the codec returns it, so it is copied and then given
    // back through ReleaseMemory.
    if (block) {
        const auto* p = static_cast<const uint8_t*>(block);
        outcome.bytes.assign(p, p + length);
        ReleaseMemory(block);
    }
    if (result != kPackOk) {
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(length, 0);
    }
    return outcome;
}

// Three sizes meet here: the buffer's real size, blockLength as the caller's idea of the block (0
// takes it from the header), and maxUnpacked as the largest result accepted (0 sets no limit).
Outcome Unpack(const Bytes& block, int32_t blockLength = 0, int32_t maxUnpacked = 0,
               int32_t codecMethod = kPackMethodLzss)
{
    BlockCodec codec(codecMethod);
    void* data = reinterpret_cast<void*>(1);
    int32_t length = -1;
    const int32_t result = codec.UnpackBlock(block.data(), int32_t(block.size()), blockLength, &data,
                                             &length, maxUnpacked);
    Outcome outcome{result, {}};
    if (data) {
        const auto* p = static_cast<const uint8_t*>(data);
        outcome.bytes.assign(p, p + length);
        ReleaseMemory(data);
    }
    if (result != kPackOk) {
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(length, 0);
    }
    return outcome;
}

// The block must hold at least the 16 header bytes. They are copied out, so the byte buffer is
// never read through a struct pointer.
SPackedBlockHeader HeaderOf(const Bytes& block)
{
    SPackedBlockHeader header;
    std::memcpy(&header, block.data(), sizeof header);
    return header;
}

// A block built by hand: the header with the given sizes, then the packed data.
Bytes MakeBlock(uint16_t method, const Bytes& packed, uint32_t unpackedSize, uint32_t packedSize = 0,
                uint32_t magic = kPackedBlockMagic, uint16_t headerSize = 16)
{
    // A packedSize of 0 means "work it out": two packed bytes give 18. Other values are written as
    // they are, even when they contradict the data.
    SPackedBlockHeader header = {magic, packedSize ? packedSize : uint32_t(16 + packed.size()),
                                 unpackedSize, headerSize, method};
    Bytes block(sizeof header);
    std::memcpy(block.data(), &header, sizeof header);
    block.insert(block.end(), packed.begin(), packed.end());
    return block;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// mt19937 gives the same numbers for a seed on every platform, and the plain remainder keeps it
// that way, which the library's distributions do not promise. A small alphabet makes data that can
// shrink: four values instead of 256.
Bytes RandomBytes(size_t count, uint32_t seed, int alphabet = 256)
{
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (uint8_t& b : bytes)
        b = uint8_t(random() % uint32_t(alphabet));
    return bytes;
}

// Something like the body of a saved game: records of small numbers, zero runs and names.
Bytes SavedGameLike(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    static const char* names[] = {"Ashford Junction", "Coal Mine", "Bellhaven", "Passenger Car"};
    Bytes bytes;
    while (bytes.size() < count) {
        switch (random() % 3) {
        case 0:
            for (int i = 0; i < 12; ++i) {
                // Written as four bytes, low byte first. Values stay below 1000, so the upper two
                // are zero.
                const uint32_t value = random() % 1000;
                bytes.insert(bytes.end(), {uint8_t(value), uint8_t(value >> 8), 0, 0});
            }
            break;
        case 1:
            bytes.insert(bytes.end(), random() % 400, 0);
            break;
        default: {
            const std::string name = names[random() % 4];
            bytes.insert(bytes.end(), name.begin(), name.end());
            bytes.push_back(0);
        }
        }
    }
    // The last record may run past the count and is cut, so the length is exact.
    bytes.resize(count);
    return bytes;
}

TEST(BlockCodecTest, PackingNothingIsRefused)
{
    EXPECT_EQ(Pack({}).result, kPackEmptyInput);
    EXPECT_EQ(Pack({}, kPackMethodRunLength).result, kPackEmptyInput);
}

// The ring starts filled with zeros, so even the first input bytes can be a reference. At 66 bytes
// a code, 1000 zeros need 16 codes: 32 bytes, two flag bytes and the header make 50, well under
// the limit of 100.
TEST(BlockCodecTest, ThousandZerosPackFarShorterAndStartWithAReferenceIntoTheZeroRing)
{
    const Bytes zeros(1000, 0);
    const Outcome packed = Pack(zeros);
    ASSERT_EQ(packed.result, kPackOk);
    EXPECT_LT(packed.bytes.size(), 100u);

    const SPackedBlockHeader header = HeaderOf(packed.bytes);
    EXPECT_EQ(header.magic, kPackedBlockMagic);
    EXPECT_EQ(header.packedSize, packed.bytes.size());
    EXPECT_EQ(header.unpackedSize, 1000u);
    EXPECT_EQ(header.headerSize, 16);
    EXPECT_EQ(header.method, kPackMethodLzss);

    // First code: flag bit 0 clear, a full 66-byte reference into the zeros before position 446.
    EXPECT_EQ(packed.bytes[16] & 1, 0);
    // A ring position has nine bits: eight in the first byte and the ninth in the top bit of the
    // second, moved from 0x80 to 0x100. A 66-byte source ending before 446 starts at 380 or later.
    const int32_t position = packed.bytes[17] | ((packed.bytes[18] & 0x80) << 1);
    EXPECT_GE(position, 380);
    EXPECT_LT(position, 446);
    // The low seven bits hold the length less 3, the shortest length a reference can have.
    EXPECT_EQ((packed.bytes[18] & 0x7F) + 3, 66);

    const Outcome unpacked = Unpack(packed.bytes);
    ASSERT_EQ(unpacked.result, kPackOk);
    EXPECT_EQ(unpacked.bytes, zeros);
}

// The refusal counts the header too: ten zeros pack to a few bytes, but with the 16 header bytes
// the block is longer than the input.
TEST(BlockCodecTest, DataThatDoesNotShrinkIsRefused)
{
    for (int32_t method : {kPackMethodLzss, kPackMethodRunLength}) {
        EXPECT_EQ(Pack(RandomBytes(100, 7), method).result, kPackTooLong) << method;
        EXPECT_EQ(Pack(RandomBytes(100000, 8), method).result, kPackTooLong) << method;
        EXPECT_EQ(Pack(Bytes(10, 0), method).result, kPackTooLong) << method; // shorter than a header
    }
}

TEST(BlockCodecTest, AnUnknownPackMethodIsRefused)
{
    // The codec can be built with an unknown method; the refusal comes from PackBlock.
    EXPECT_EQ(Pack(Bytes(1000, 0), 147).result, kPackBadMethod);
}

// Byte 16 is the first flag byte, with its eight bits set for eight literals. These fill bytes 17
// to 24, so the next flag byte is byte 25. The 200 zeros let the block shrink; the eight letters
// alone would be refused.
TEST(BlockCodecTest, EightLiteralsFillAGroupAndTheNextGroupHasItsOwnFlagByte)
{
    Bytes input = Text("abcdefgh");
    input.insert(input.end(), 200, 0);
    const Outcome packed = Pack(input);
    ASSERT_EQ(packed.result, kPackOk);
    EXPECT_EQ(packed.bytes[16], 0xFF);
    EXPECT_EQ(Bytes(packed.bytes.begin() + 17, packed.bytes.begin() + 25), Text("abcdefgh"));
    EXPECT_EQ(packed.bytes[25] & 1, 0); // the zeros that follow start the second group as a reference
    EXPECT_EQ(Unpack(packed.bytes).bytes, input);
}

struct RoundTripCase {
    const char* name;
    Bytes data;
    // False where no two neighbouring bytes are equal, so that run-length packing can only add
    // control bytes.
    bool runLengthShrinks = true;
};

std::vector<RoundTripCase> RoundTripCases()
{
    std::vector<RoundTripCase> cases;
    cases.push_back({"zeros", Bytes(100000, 0)});
    cases.push_back({"random bytes of four values", RandomBytes(50000, 1, 4)});
    cases.push_back({"saved-game body", SavedGameLike(200000, 2)});
    // A run that straddles the end of the first 32,768-byte chunk of input, amid text.
    Bytes straddle = SavedGameLike(40000, 3);
    // The run covers 68 bytes before the boundary at 32,768 and 332 after it.
    std::fill(straddle.begin() + 32700, straddle.begin() + 33100, uint8_t(0x5A));
    cases.push_back({"run across the chunk boundary", straddle});
    // One byte less than a chunk, exactly one, one byte more, and exactly two.
    for (size_t length : {32767u, 32768u, 32769u, 65536u}) {
        Bytes data = SavedGameLike(length, uint32_t(length));
        // A last byte other than zero makes a tail that was left unwritten visible.
        data.back() = 0xEE;
        cases.push_back({"chunk-sized body", data});
    }
    Bytes cycle;
    // Neighbouring bytes always differ, but the same bytes return after 256, which is within reach
    // of the 512-byte ring.
    for (int i = 0; i < 4000; ++i)
        cycle.push_back(uint8_t(i % 256));
    cases.push_back({"every byte value, repeated", cycle, false});
    Bytes repeats = Text("ab");
    for (int i = 0; i < 300; ++i)
        repeats.insert(repeats.end(), size_t(i % 7 + 1), uint8_t('a' + i % 3));
    cases.push_back({"short runs and literals", repeats});
    // Bytes repeated as far back as the ring reaches, and one byte further (which must not be
    // referenced), each followed by zeros so that the block shrinks.
    for (size_t period : {512u, 513u}) {
        Bytes twice = RandomBytes(period, uint32_t(period));
        twice.insert(twice.end(), twice.begin(), twice.end());
        twice.insert(twice.end(), 3000, 0);
        cases.push_back({"a block repeated after 512 or 513 bytes", twice});
    }
    // Zeros at the start, reaching past the zeros before the input.
    Bytes zerosFirst(600, 0);
    const Bytes text = Text("the railroad runs from the harbour to the mine, and back to the harbour");
    zerosFirst.insert(zerosFirst.end(), text.begin(), text.end());
    cases.push_back({"zeros first", zerosFirst});
    // Endings of 0 to 3 bytes lie on both sides of the shortest reference, which is three bytes
    // long.
    for (size_t tail = 0; tail < 4; ++tail) {
        Bytes ending(300, uint8_t('q'));
        ending.insert(ending.end(), text.begin(), text.begin() + long(tail));
        cases.push_back({"a run, then up to three bytes", ending});
    }
    cases.push_back({"alpha plane", AlphaPlaneBody(256, 256)});
    for (size_t size : {64u, 256u, 4096u})
        cases.push_back({"message", MessageBody(size, uint32_t(size))});
    return cases;
}

// A body that run-length packing cannot shrink must be refused with kPackTooLong; the other
// combinations must give a shorter block that unpacks to the same bytes.
TEST(BlockCodecTest, EveryKindOfDataComesBackUnchangedWithBothMethods)
{
    for (const RoundTripCase& c : RoundTripCases()) {
        for (int32_t method : {kPackMethodLzss, kPackMethodRunLength}) {
            const Outcome packed = Pack(c.data, method);
            if (method == kPackMethodRunLength && !c.runLengthShrinks) {
                EXPECT_EQ(packed.result, kPackTooLong) << c.name;
                continue;
            }
            ASSERT_EQ(packed.result, kPackOk) << c.name << " method " << method;
            EXPECT_EQ(HeaderOf(packed.bytes).method, method);
            EXPECT_LT(packed.bytes.size(), c.data.size());
            const Outcome unpacked = Unpack(packed.bytes);
            ASSERT_EQ(unpacked.result, kPackOk) << c.name << " method " << method;
            EXPECT_TRUE(unpacked.bytes == c.data) << c.name << " method " << method;
        }
    }
}

TEST(BlockCodecTest, ARepeatAsFarBackAsTheRingReachesIsPacked)
{
    // 512 bytes that do not shrink, then the same again: only references 512 bytes back (to the
    // ring position being written) make the block shorter than the input.
    Bytes twice = RandomBytes(512, 21);
    twice.insert(twice.end(), twice.begin(), twice.end());
    const Outcome packed = Pack(twice);
    ASSERT_EQ(packed.result, kPackOk);
    // The first 512 bytes cost 9 bytes for every 8, or 576. Their repeat needs only 8 references
    // of up to 66 bytes, about 18 bytes with flags, which fits the 40 allowed. Packed as literals,
    // the repeat would cost another 576 and push the block past the 1024 input bytes.
    EXPECT_LT(packed.bytes.size(), 16u + 512u * 9 / 8 + 40u);
    EXPECT_EQ(Unpack(packed.bytes).bytes, twice);
}

TEST(BlockCodecTest, HandMadeStreamsDecodeAsTheFormatSays)
{
    struct Case {
        const char* name;
        uint16_t method;
        Bytes packed;
        std::string expected;
    };
    // In a run-length packet the low seven bits of the control byte hold the count less one, and a
    // set top bit means repeat: 0x83 0x41 gives four 'A', 0x02 takes the next three bytes as they
    // are. In a ring stream the flag byte is read from its lowest bit, where 1 is a literal and 0
    // a two-byte reference.
    const Case cases[] = {
        {"repeat and literal packets", kPackMethodRunLength, {0x83, 0x41, 0x02, 0x61, 0x62, 0x63}, "AAAAabc"},
        {"longest repeat", kPackMethodRunLength, {0xFF, 0x7A}, std::string(128, 'z')},
        {"literals", kPackMethodLzss, {0x07, 'x', 'y', 'z'}, "xyz"},
        {"reference into the zero ring", kPackMethodLzss, {0x00, 0x00, 0x00}, std::string(3, '\0')},
        // 'a', 'b', then six bytes from position 446 (0x1BE: b1 0xBE, high bit in b2), overlapping
        // the bytes being written.
        {"overlapping reference", kPackMethodLzss, {0x03, 'a', 'b', 0xBE, 0x83}, "abababab"},
        {"second group", kPackMethodLzss,
         {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x01, '9'}, "123456789"},
        {"trailing half reference ignored", kPackMethodLzss, {0x01, 'q', 0x10}, "q"},
    };
    for (const Case& c : cases) {
        const Outcome unpacked = Unpack(MakeBlock(c.method, c.packed, uint32_t(c.expected.size())));
        ASSERT_EQ(unpacked.result, kPackOk) << c.name;
        EXPECT_EQ(std::string(unpacked.bytes.begin(), unpacked.bytes.end()), c.expected) << c.name;
    }
}

// Method 145 decoded the plain way: a 512-byte ring, zero-filled, written from position 446 on.
Bytes RingDecode(const Bytes& stream)
{
    uint8_t ring[512] = {};
    // 446 is 512 less 66, the longest reference the packer writes.
    int32_t r = 446;
    Bytes out;
    size_t i = 0;
    while (i < stream.size()) {
        const uint8_t flags = stream[i++];
        // The stream may end inside a group; flag bits left over then mean nothing.
        for (int32_t bit = 0; bit < 8 && i < stream.size(); ++bit) {
            if (flags >> bit & 1) {
                out.push_back(stream[i]);
                ring[r] = stream[i++];
                r = (r + 1) & 511;
                continue;
            }
            // A reference needs two bytes. A single one left at the end is dropped and ends the
            // decoding.
            if (i + 2 > stream.size()) {
                i = stream.size();
                break;
            }
            const int32_t position = stream[i] | ((stream[i + 1] & 0x80) << 1);
            const int32_t length = (stream[i + 1] & 0x7F) + 3;
            i += 2;
            // Copying has to go byte by byte and write to the ring at once, because a reference
            // may read bytes it has just produced: with distance 1 and length 5 it repeats one
            // byte five times. Both indexes wrap at 512.
            for (int32_t k = 0; k < length; ++k) {
                const uint8_t c = ring[(position + k) & 511];
                out.push_back(c);
                ring[r] = c;
                r = (r + 1) & 511;
            }
        }
    }
    return out;
}

// Distances count back from the next byte to be written, so 1 is the byte just before it and 512
// the farthest the ring holds.
struct StreamShape {
    const char* name;
    int32_t shortestDistance;
    int32_t longestDistance;
    int32_t longestLength; // up to 130, which no packer of ours writes
    int32_t literalsInTen;
};

// A stream of `codes` random codes: literals, and references at the distances and lengths given
// (the first ones reach back before the start, into the zeros).
Bytes RandomStream(const StreamShape& shape, uint32_t seed, int32_t codes)
{
    std::mt19937 random(seed);
    Bytes stream;
    // Counts decoded bytes, not stream bytes, because ring positions follow the output.
    int64_t written = 0;
    size_t flagAt = 0;
    for (int32_t code = 0; code < codes; ++code) {
        if (code % 8 == 0) {
            // The flag byte is reserved first and filled in as its codes are chosen. It is kept as
            // an index, since push_back may move the buffer.
            flagAt = stream.size();
            stream.push_back(0);
        }
        if (int32_t(random() % 10) < shape.literalsInTen) {
            stream[flagAt] |= uint8_t(1 << (code % 8));
            stream.push_back(uint8_t(random()));
            ++written;
            continue;
        }
        const int32_t distance =
            shape.shortestDistance + int32_t(random() % uint32_t(shape.longestDistance - shape.shortestDistance + 1));
        const int32_t length = 3 + int32_t(random() % uint32_t(shape.longestLength - 2));
        // Turns a distance into a ring position. With nothing written, distance 1 gives 445 and
        // distance 512 gives -66, which the mask turns into 446, the position about to be written.
        const int32_t position = int32_t((446 + written - distance) & 511);
        stream.push_back(uint8_t(position));
        // The shift brings bit 8 of the position down to bit 7. The length less 3 is at most 127
        // and so stays clear of it.
        stream.push_back(uint8_t(((position >> 1) & 0x80) | (length - 3)));
        written += length;
    }
    return stream;
}

// Distances shorter than the length make a copy overlap its own output, longer ones do not, and
// the shapes cover both. The declared size is taken from RingDecode, so the codec must match it in
// length as well as in content.
TEST(BlockCodecTest, EveryKindOfReferenceDecodesAsTheRingDoes)
{
    const StreamShape shapes[] = {
        {"distances 1 to 7", 1, 7, 130, 3},
        {"distances 8 to 15", 8, 15, 130, 3},
        {"distances 16 to 512", 16, 512, 130, 3},
        {"any distance, short", 1, 512, 8, 3},
        {"the far end of the ring", 500, 512, 130, 3},
        {"mostly literals", 1, 512, 130, 9},
    };
    for (const StreamShape& shape : shapes) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            const Bytes stream = RandomStream(shape, seed, 3000);
            const Bytes expected = RingDecode(stream);
            const Outcome unpacked = Unpack(MakeBlock(kPackMethodLzss, stream, uint32_t(expected.size())));
            ASSERT_EQ(unpacked.result, kPackOk) << shape.name << " " << seed;
            EXPECT_TRUE(unpacked.bytes == expected) << shape.name << " " << seed;
            // One byte less room: the last code no longer fits.
            EXPECT_EQ(Unpack(MakeBlock(kPackMethodLzss, stream, uint32_t(expected.size() - 1))).result, kPackTooLong)
                << shape.name << " " << seed;
        }
    }
}

// The codec is set to the ring method but the header names run-length; decoded by the wrong
// method, the two bytes would not give four letters.
TEST(BlockCodecTest, UnpackingTakesTheMethodFromTheBlockNotFromTheCodec)
{
    const Bytes block = MakeBlock(kPackMethodRunLength, {0x83, 0x41}, 4);
    const Outcome unpacked = Unpack(block, 0, 0, kPackMethodLzss);
    ASSERT_EQ(unpacked.result, kPackOk);
    EXPECT_EQ(unpacked.bytes, Text("AAAA"));
}

TEST(BlockCodecTest, ABlockLengthOfZeroTakesTheHeadersPackedSize)
{
    // Two bytes of something else follow the block in the buffer.
    Bytes buffer = MakeBlock(kPackMethodRunLength, {0x83, 0x41}, 4);
    buffer.insert(buffer.end(), {0x02, 0x61});
    EXPECT_EQ(Unpack(buffer, 0).bytes, Text("AAAA"));
    // 18 is the true length: 16 header bytes and one packet of two bytes.
    EXPECT_EQ(Unpack(buffer, 18).bytes, Text("AAAA"));
    // Read as part of the block, the extra packet makes the data longer than the header says.
    EXPECT_EQ(Unpack(buffer, int32_t(buffer.size())).result, kPackTooLong);
}

// The result codes also show which check comes first: a wrong magic with a huge size is reported
// as a bad header, not as too long. Two run-length bytes can give at most 128, so a claim of
// 0x7FFFFFFF is refused from the sizes alone.
TEST(BlockCodecTest, DamagedHeadersAreRefusedBeforeAnythingIsAllocated)
{
    const Bytes good = {0x83, 0x41};
    struct Case {
        const char* name;
        Bytes block;
        int32_t maxUnpacked;
        int32_t expected;
    };
    const Case cases[] = {
        {"wrong magic, huge size", MakeBlock(146, good, 0x7FFFFFFF, 0, 0xBABF), 0, kPackBadHeader},
        {"header size not 16", MakeBlock(146, good, 4, 0, kPackedBlockMagic, 12), 0, kPackBadHeader},
        {"shorter than a header", Bytes{0xBE, 0xBA, 0x00, 0x00, 0x12}, 0, kPackBadHeader},
        {"packed size below 16", MakeBlock(146, good, 4, 8), 0, kPackBadHeader},
        {"unknown method", MakeBlock(150, good, 4), 0, kPackBadMethod},
        {"more than the caller accepts", MakeBlock(146, good, 4), 3, kPackTooLong},
        {"more than two bytes can give", MakeBlock(146, good, 0x7FFFFFFF), 0, kPackTooLong},
        {"size beyond int32", MakeBlock(146, good, 0x80000000u), 0, kPackTooLong},
    };
    for (const Case& c : cases) {
        // The live memory is compared around the call, so a refusal that kept a buffer would show
        // here.
        const int64_t before = GetLiveMemoryBytes();
        EXPECT_EQ(Unpack(c.block, 0, c.maxUnpacked).result, c.expected) << c.name;
        EXPECT_EQ(GetLiveMemoryBytes(), before) << c.name;
    }
    // A buffer of no bytes has its own result and is not reported as a bad header, unlike one that
    // is merely too short.
    EXPECT_EQ(Unpack(Bytes{}).result, kPackEmptyInput);
}

TEST(BlockCodecTest, DataOfAnotherLengthThanDeclaredIsRefused)
{
    const Bytes data = SavedGameLike(20000, 4);
    const Outcome packed = Pack(data);
    ASSERT_EQ(packed.result, kPackOk);

    // The header still claims the whole block, but only part of it is there.
    const Bytes truncated(packed.bytes.begin(), packed.bytes.begin() + long(packed.bytes.size() / 2));
    EXPECT_EQ(Unpack(truncated).result, kPackTooLong);

    // With one byte less declared the data runs over, with one more it falls short. Both
    // directions give the same result code.
    for (int32_t delta : {-1, 1}) {
        Bytes altered = packed.bytes;
        SPackedBlockHeader header = HeaderOf(altered);
        header.unpackedSize = uint32_t(int32_t(header.unpackedSize) + delta);
        std::memcpy(altered.data(), &header, sizeof header);
        EXPECT_EQ(Unpack(altered).result, kPackTooLong) << delta;
    }
}

// Damaged data has two permitted endings: kPackTooLong, or success with exactly the length the
// header declares, though the content may differ.
TEST(BlockCodecTest, CorruptedStreamsNeverReadOrWriteOutOfBounds)
{
    const Bytes data = SavedGameLike(5000, 5);
    for (int32_t method : {kPackMethodLzss, kPackMethodRunLength}) {
        const Outcome packed = Pack(data, method);
        ASSERT_EQ(packed.result, kPackOk);
        std::mt19937 random{uint32_t(method)};
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = packed.bytes;
            // Only bytes after the header change, so its method and sizes stay valid. XOR with 1
            // to 255 never leaves a byte as it was.
            for (int flips = 0; flips < 4; ++flips)
                damaged[16 + random() % (damaged.size() - 16)] ^= uint8_t(1 + random() % 255);
            // Cuts the block to between 16 bytes, the header alone, and its full length.
            damaged.resize(16 + random() % (damaged.size() - 15));
            const Outcome unpacked = Unpack(damaged);
            if (unpacked.result == kPackOk)
                EXPECT_EQ(unpacked.bytes.size(), data.size());
            else
                EXPECT_EQ(unpacked.result, kPackTooLong);
        }
    }
}

// The progress callback receives nothing but a percentage, so what it collects has to live outside
// the test.
std::vector<int32_t> gProgress;

void RecordProgress(int32_t percent)
{
    gProgress.push_back(percent);
}

TEST(BlockCodecTest, ProgressIsReportedOncePerChunkOfInput)
{
    const Bytes data = SavedGameLike(100000, 6);
    BlockCodec codec;
    void* block = nullptr;
    int32_t blockLength = 0;
    gProgress.clear();
    ASSERT_EQ(codec.PackBlock(data.data(), int32_t(data.size()), &block, &blockLength, RecordProgress),
              kPackOk);
    // The input is taken in chunks of 32,768 bytes, and the percentage is cut to a whole number:
    // 32,768 of 100,000 gives 32, then 65 and 98, and the short last chunk gives 100.
    EXPECT_EQ(gProgress, (std::vector<int32_t>{32, 65, 98, 100}));

    gProgress.clear();
    void* unpacked = nullptr;
    int32_t unpackedLength = 0;
    ASSERT_EQ(codec.UnpackBlock(block, blockLength, 0, &unpacked, &unpackedLength, 0, RecordProgress),
              kPackOk);
    ASSERT_FALSE(gProgress.empty());
    // For unpacking only the final 100 is required; the steps before it are left open.
    EXPECT_EQ(gProgress.back(), 100);
    ReleaseMemory(block);
    ReleaseMemory(unpacked);
}

TEST(BlockCodecTest, PackingStopsOnceTheBlockPassesTheInputLength)
{
    // Random bytes grow by a flag bit each: the block passes the input length after about eight
    // ninths of it, and the last chunk is never taken.
    const Bytes data = RandomBytes(200000, 22);
    BlockCodec codec;
    void* block = nullptr;
    int32_t blockLength = 0;
    gProgress.clear();
    EXPECT_EQ(codec.PackBlock(data.data(), int32_t(data.size()), &block, &blockLength, RecordProgress),
              kPackTooLong);
    // Part of the block had already been packed, yet the caller gets nothing to release.
    EXPECT_EQ(block, nullptr);
    ASSERT_FALSE(gProgress.empty());
    // 200,000 bytes make seven chunks. The block passes the input length near byte 177,800, inside
    // the sixth, so a report of 100 would mean that the seventh was taken as well.
    EXPECT_LT(gProgress.back(), 100);
}

// Each thread has its own codec, only reads its own input and counts in its own element, so the
// test needs no lock; state shared between codecs would show as a wrong result.
TEST(BlockCodecTest, ThreadsPackingAtTheSameTimeDoNotDisturbEachOther)
{
    std::vector<Bytes> inputs;
    for (uint32_t i = 0; i < 4; ++i)
        inputs.push_back(SavedGameLike(150000, 100 + i));
    // Sized before the threads start, so the elements do not move while they are being written.
    std::vector<int> good(inputs.size(), 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < inputs.size(); ++i) {
        // The index is captured by value, because the loop variable changes while the thread runs.
        threads.emplace_back([&, i] {
            BlockCodec codec;
            for (int round = 0; round < 3; ++round) {
                void* block = nullptr;
                int32_t blockLength = 0;
                void* data = nullptr;
                int32_t dataLength = 0;
                // The conditions run in order, so unpacking is tried only on a block that was
                // packed, and the bytes are compared only when the lengths agree.
                if (codec.PackBlock(inputs[i].data(), int32_t(inputs[i].size()), &block, &blockLength) ==
                        kPackOk &&
                    codec.UnpackBlock(block, blockLength, blockLength, &data, &dataLength) == kPackOk &&
                    dataLength == int32_t(inputs[i].size()) &&
                    std::memcmp(data, inputs[i].data(), inputs[i].size()) == 0)
                    ++good[i];
                ReleaseMemory(block);
                ReleaseMemory(data);
            }
        });
    }
    // The counts may be read only after the joins, which also make the threads' writes visible
    // here.
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(good[i], 3) << i;
}

} // namespace
