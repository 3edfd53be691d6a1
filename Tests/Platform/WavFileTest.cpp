/*
 * Checks the WAV reader and its PCM, IMA ADPCM and MS ADPCM decoders on images built in memory.
 * Decoding takes two calls in a fixed order: ReadWavInfo checks the chunks and fills an
 * AudioWavInfo, then DecodeWavFrames uses that info on the same bytes and appends 16-bit samples,
 * interleaved by channel. DecodeAll joins the two for images that should be good, while the tests
 * of damaged input make the calls themselves. The expected samples are worked out by hand, taken
 * from the source signal or from another decode.
 */
#include "Platform/Audio/Audio.h"

#include "Support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A refused image is recorded as a failure and gives an empty result. ADD_FAILURE is used because
// the ASSERT macros return without a value, which a function with a result cannot do.
std::vector<int16_t> DecodeAll(const std::string& image, AudioWavInfo& info)
{
    std::vector<int16_t> out;
    const char* reason = nullptr;
    if (!ReadWavInfo(image.data(), int32_t(image.size()), info, &reason)) {
        ADD_FAILURE() << reason;
        return out;
    }
    EXPECT_EQ(DecodeWavFrames(image.data(), info, 0, info.frames, out), info.frames);
    return out;
}

// Root mean square of one channel, found by starting at its index and stepping over the others. A
// channel without samples gives 0 instead of dividing by zero.
double ChannelRms(const std::vector<int16_t>& samples, int32_t channels, int32_t channel)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = size_t(channel); i < samples.size(); i += size_t(channels), ++n)
        sum += double(samples[i]) * samples[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

// Builds the part of the format chunk that follows the common fields: frames per block, the number
// of coefficient pairs, then the pairs. The number is written as given but at most 7 pairs follow,
// so 200 makes a table that claims more than it holds.
std::string MsAdpcmExtra(int32_t samplesPerBlock, int32_t coefficientCount)
{
    const int16_t standard[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    std::string extra = Le16(samplesPerBlock) + Le16(coefficientCount);
    for (int32_t i = 0; i < coefficientCount && i < 7; ++i)
        extra += Le16(standard[i][0]) + Le16(standard[i][1]);
    return extra;
}

TEST(WavFileTest, Pcm16IsReadAsItIsStored)
{
    const std::vector<int16_t> frames = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
    const std::string image = MakeWavPcm16(frames, 2, 22050);
    AudioWavInfo info;
    EXPECT_EQ(DecodeAll(image, info), frames);
    EXPECT_EQ(info.format, kWavFormatPcm);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.rate, 22050);
    EXPECT_EQ(info.frames, 4);
    // 12 bytes of RIFF header, 8 + 16 of format chunk and 8 of data chunk header come to 44.
    EXPECT_EQ(info.dataOffset, 44);
}

TEST(WavFileTest, Pcm8IsCentredOnZeroAndWidened)
{
    const std::string image = MakeWavPcm8({0x80, 0xFF, 0x00, 0x40}, 2, 11025);
    AudioWavInfo info;
    // 0x80 is silence in 8-bit PCM, so a byte becomes (value - 128) * 256: 0xFF gives 127 * 256 =
    // 32512 and 0x40 gives -64 * 256 = -16384.
    EXPECT_EQ(DecodeAll(image, info), (std::vector<int16_t>{0, 32512, -32768, -16384}));
}

TEST(WavFileTest, ExtensiblePcmIsAcceptedAndOtherSubformatsRefused)
{
    auto extensible = [](int32_t subformat) {
        // The real format sits in the first two bytes of the subformat id. The other 14 are filler
        // here, so the outcome rests on the number passed in.
        std::string extra = Le16(16) + Le32(3) + Le16(subformat) + std::string(14, '\x01');
        return MakeWavFromChunks(WavFormatBody(0xFFFE, 1, 22050, 2, 16, extra), Le16(100) + Le16(-100));
    };
    AudioWavInfo info;
    const std::string pcm = extensible(1);
    EXPECT_EQ(DecodeAll(pcm, info), (std::vector<int16_t>{100, -100}));
    const std::string floats = extensible(3);
    EXPECT_EQ(ReadWavInfo(floats.data(), int32_t(floats.size()), info, nullptr), 0);
}

TEST(WavFileTest, ImaAdpcmFollowsTheSignalInEachChannel)
{
    // Left at full amplitude, right at a quarter: a swapped or mixed channel shows in the ratio.
    const std::vector<int16_t> frames = SineFrames(2000, 2, 440.0, 22050, 12000.0, {1.0, 0.25});
    const std::string image = MakeWavImaAdpcm(frames, 2, 22050, 512);
    AudioWavInfo info;
    const std::vector<int16_t> decoded = DecodeAll(image, info);
    EXPECT_EQ(info.format, kWavFormatImaAdpcm);
    // Of 512 bytes, 8 are the headers of two channels. The other 504 hold 1008 nibbles, 504 a
    // channel, and the header sample makes 505.
    EXPECT_EQ(info.samplesPerBlock, 505);
    // 2000 frames need four blocks, and the last is filled up to 2020 frames. The error is
    // therefore summed over the source's length, not the decoded one.
    ASSERT_EQ(info.frames, 4 * 505);
    double error = 0.0;
    for (size_t i = 0; i < frames.size(); ++i)
        error += std::pow(double(decoded[i]) - frames[i], 2);
    EXPECT_LT(std::sqrt(error / double(frames.size())), 400.0);
    const double ratio = ChannelRms(decoded, 2, 0) / ChannelRms(decoded, 2, 1);
    EXPECT_NEAR(ratio, 4.0, 0.3);
}

// An IMA block starts from the sample and step index in its own header, so the cut block must give
// exactly the first frames of the whole one.
TEST(WavFileTest, ShortLastAdpcmBlockDecodesAsFarAsItsBytesGo)
{
    const std::vector<int16_t> frames = SineFrames(1010, 1, 300.0, 22050, 8000.0);
    const std::string full = MakeWavImaAdpcm(frames, 1, 22050, 256);
    AudioWavInfo fullInfo;
    const std::vector<int16_t> all = DecodeAll(full, fullInfo);
    ASSERT_EQ(fullInfo.frames, 1010);

    // The second block cut to its header and 8 bytes: 1 + 16 frames.
    const std::string data = full.substr(size_t(fullInfo.dataOffset), 256 + 4 + 8);
    const std::string cut = MakeWavFromChunks(WavFormatBody(0x11, 1, 22050, 256, 4, Le16(505)), data);
    AudioWavInfo info;
    const std::vector<int16_t> decoded = DecodeAll(cut, info);
    ASSERT_EQ(info.frames, 505 + 17);
    EXPECT_EQ(decoded, std::vector<int16_t>(all.begin(), all.begin() + 505 + 17));
}

// With 1000 as the newer sample and 500 as the older, the first prediction is (1000 * 512 - 500 *
// 256) / 256 = 1500. Nibble 0 would shrink the step to 16 * 230 / 256 = 14, but 16 is its floor,
// so the fifth nibble gives 3000 + 500 + 16 = 3516. The slope is 516 from there on.
TEST(WavFileTest, MsAdpcmStartsWithTheOlderHeaderSampleAndUsesTheChosenPredictor)
{
    // Predictor 1 (512, -256) extrapolates the line through the two header samples; the fifth
    // nibble adds one step of 16.
    const std::string block = std::string(1, '\x01') + Le16(16) + Le16(1000) + Le16(500) +
                              std::string("\x00\x00\x10\x00", 4);
    const std::string image = MakeWavFromChunks(WavFormatBody(2, 1, 22050, 11, 4, MsAdpcmExtra(10, 7)), block);
    AudioWavInfo info;
    EXPECT_EQ(DecodeAll(image, info),
              (std::vector<int16_t>{500, 1000, 1500, 2000, 2500, 3000, 3516, 4032, 4548, 5064}));
}

TEST(WavFileTest, MsAdpcmBlockWithAnUnknownPredictorDecodesToNothing)
{
    const std::string block = std::string(1, '\x09') + Le16(16) + Le16(1000) + Le16(500) + std::string(4, '\0');
    const std::string image = MakeWavFromChunks(WavFormatBody(2, 1, 22050, 11, 4, MsAdpcmExtra(10, 7)), block);
    AudioWavInfo info;
    // The predictor index is stored in the block, not in the format chunk, so the image itself is
    // accepted. Index 9 lies outside the table of 7 pairs and shows up when the block is decoded.
    ASSERT_EQ(ReadWavInfo(image.data(), int32_t(image.size()), info, nullptr), 1);
    std::vector<int16_t> out;
    EXPECT_EQ(DecodeWavFrames(image.data(), info, 0, info.frames, out), 0);
    EXPECT_TRUE(out.empty());
}

TEST(WavFileTest, MsAdpcmThatRunsOutOfRangeSaturatesInsteadOfOverflowing)
{
    // A step that triples with every nibble 8, and a predictor whose two products of 16-bit
    // extremes together pass 32 bits.
    const std::string extreme = Le16(18) + Le16(1) + Le16(-32768) + Le16(-32768);
    struct Case {
        const char* name;
        std::string extra;
        std::string header; // predictor, step, newer sample, older sample
        char nibbles;
        int16_t expected; // from the third sample on, for `count` samples
        size_t count;
    };
    // Nibble 8 counts as -8, so the first result is -8 * 32767, far below the 16-bit range.
    // Tripled without a limit, the step would take that product past 32 bits by the tenth nibble.
    // In the second case the two products add up to 2^31, one more than a signed 32-bit integer
    // holds. Its count is 1 because the next prediction, from 32767 and -32768, falls back to 128.
    const Case cases[] = {
        {"growing step", MsAdpcmExtra(18, 7), std::string(1, '\0') + Le16(32767) + Le16(0) + Le16(0), '\x88', -32768, 16},
        {"extreme predictor", extreme, std::string(1, '\0') + Le16(16) + Le16(-32768) + Le16(-32768), '\0', 32767, 1},
    };
    for (const Case& c : cases) {
        const std::string block = c.header + std::string(8, c.nibbles);
        // A block of 15 bytes is a 7-byte header and 8 bytes of nibbles: 2 + 16 = 18 samples.
        const std::string image = MakeWavFromChunks(WavFormatBody(2, 1, 22050, 15, 4, c.extra), block);
        AudioWavInfo info;
        const std::vector<int16_t> decoded = DecodeAll(image, info);
        ASSERT_EQ(decoded.size(), 18u) << c.name;
        for (size_t i = 2; i < 2 + c.count; ++i)
            EXPECT_EQ(decoded[i], c.expected) << c.name << " sample " << i;
    }
}

struct DamagedCase {
    const char* name;
    std::string image;
};

// Each image breaks one rule and keeps the rest plausible, so that the named check is the one that
// has to refuse it.
std::vector<DamagedCase> DamagedCases()
{
    const std::string pcmFormat = WavFormatBody(1, 1, 22050, 2, 16);
    const std::string samples(8, '\x11');
    // The RIFF length leaves out its own 8-byte header: 4 for "WAVE", 8 for the chunk header and 8
    // for the samples.
    std::string noFormat = "RIFF" + Le32(4 + 8 + 8) + "WAVE" + "data" + Le32(8) + samples;
    std::string noData = "RIFF" + Le32(4 + 8 + 16) + "WAVE" + "fmt " + Le32(16) + pcmFormat;
    std::string riffTooShort = MakeWavPcm16({1, 2, 3}, 1, 22050);
    // A length of 4 covers just "WAVE". The chunks are still in the bytes, but the reader must not
    // look beyond the length.
    riffTooShort.replace(4, 4, Le32(4));
    return {
        {"empty", std::string()},
        {"not RIFF", "RIFX" + Le32(4) + "WAVE"},
        {"not WAVE", "RIFF" + Le32(4) + "AVI "},
        {"no format chunk", noFormat},
        {"no data chunk", noData},
        {"RIFF length hides the chunks", riffTooShort},
        {"data runs past the end", MakeWavFromChunks(pcmFormat, samples, -1, 1000)},
        {"data length of 4 GB", MakeWavFromChunks(pcmFormat, samples, -1, 0xFFFFFFFFll)},
        {"format chunk runs past the end", MakeWavFromChunks(pcmFormat, samples, 0x7FFFFFF0ll)},
        {"format chunk too short", MakeWavFromChunks(pcmFormat.substr(0, 14), samples)},
        {"no channels", MakeWavFromChunks(WavFormatBody(1, 0, 22050, 2, 16), samples)},
        {"three channels", MakeWavFromChunks(WavFormatBody(1, 3, 22050, 6, 16), samples)},
        {"rate 0", MakeWavFromChunks(WavFormatBody(1, 1, 0, 2, 16), samples)},
        {"rate 10 MHz", MakeWavFromChunks(WavFormatBody(1, 1, 10000000, 2, 16), samples)},
        {"block align 0", MakeWavFromChunks(WavFormatBody(1, 1, 22050, 0, 16), samples)},
        {"12-bit PCM", MakeWavFromChunks(WavFormatBody(1, 1, 22050, 2, 12), samples)},
        {"PCM block align mismatch", MakeWavFromChunks(WavFormatBody(1, 1, 22050, 4, 16), samples)},
        {"IMA with 16 bits", MakeWavFromChunks(WavFormatBody(0x11, 1, 22050, 256, 16, Le16(505)), samples)},
        {"IMA block only a header", MakeWavFromChunks(WavFormatBody(0x11, 1, 22050, 4, 4, Le16(1)), samples)},
        {"IMA block not whole words", MakeWavFromChunks(WavFormatBody(0x11, 1, 22050, 10, 4, Le16(13)), samples)},
        {"IMA frames beyond the block", MakeWavFromChunks(WavFormatBody(0x11, 1, 22050, 256, 4, Le16(506)), samples)},
        {"MS ADPCM without extra", MakeWavFromChunks(WavFormatBody(2, 1, 22050, 11, 4), samples)},
        {"MS ADPCM no coefficients", MakeWavFromChunks(WavFormatBody(2, 1, 22050, 11, 4, MsAdpcmExtra(10, 0)), samples)},
        {"MS ADPCM table longer than the chunk",
         MakeWavFromChunks(WavFormatBody(2, 1, 22050, 11, 4, MsAdpcmExtra(10, 200)), samples)},
        {"MS ADPCM frames beyond the block",
         MakeWavFromChunks(WavFormatBody(2, 1, 22050, 11, 4, MsAdpcmExtra(11, 7)), samples)},
        {"mp3 inside WAV", MakeWavFromChunks(WavFormatBody(0x55, 1, 22050, 1, 0), samples)},
        {"extensible too short", MakeWavFromChunks(WavFormatBody(0xFFFE, 1, 22050, 2, 16, Le16(16)), samples)},
    };
}

TEST(WavFileTest, DamagedImagesAreRefusedWithAReason)
{
    for (const DamagedCase& c : DamagedCases()) {
        AudioWavInfo info;
        // Starts as null, so a refusal that gives no reason is caught.
        const char* reason = nullptr;
        EXPECT_EQ(ReadWavInfo(c.image.data(), int32_t(c.image.size()), info, &reason), 0) << c.name;
        EXPECT_NE(reason, nullptr) << c.name;
    }
}

TEST(WavFileTest, EveryTruncationIsRefusedOrDecodesInsideTheImage)
{
    const std::vector<std::string> images = {
        MakeWavImaAdpcm(SineFrames(300, 2, 500.0, 22050, 9000.0), 2, 22050, 128),
        MakeWavFromChunks(WavFormatBody(2, 2, 22050, 22, 4, MsAdpcmExtra(18, 7)),
                          std::string("\x01\x00", 2) + Le16(20) + Le16(20) + Le16(10) + Le16(-10) + Le16(5) +
                              Le16(-5) + std::string(8, '\x7A') + std::string("\x03\x04", 2) + std::string(10, 'x')),
        MakeWavPcm16(SineFrames(40, 1, 500.0, 22050, 9000.0), 1, 22050),
    };
    for (const std::string& full : images) {
        // Length 0 is included, where data() of the empty vector may be null.
        for (size_t length = 0; length <= full.size(); ++length) {
            // A copy of exactly that length, so that reading past it is an overrun.
            const std::vector<uint8_t> cut(full.begin(), full.begin() + std::ptrdiff_t(length));
            AudioWavInfo info;
            if (!ReadWavInfo(cut.data(), int32_t(cut.size()), info, nullptr))
                continue;
            // Widened to 64 bits so that the sum cannot overflow and hide a data range that ends
            // outside the image.
            EXPECT_LE(int64_t(info.dataOffset) + info.dataBytes, int64_t(length));
            std::vector<int16_t> out;
            EXPECT_LE(DecodeWavFrames(cut.data(), info, 0, info.frames, out), info.frames);
        }
    }
}

TEST(WavFileTest, DecodingARangeGivesTheSameFramesAsTheWhole)
{
    const std::vector<int16_t> frames = SineFrames(1200, 1, 700.0, 22050, 10000.0);
    const std::string image = MakeWavImaAdpcm(frames, 1, 22050, 256);
    AudioWavInfo info;
    const std::vector<int16_t> all = DecodeAll(image, info);
    std::vector<int16_t> pieces;
    // 333 does not divide the 505 frames of a block, so the second range starts inside the first
    // block and has to be decoded from that block's header. The results are appended to one
    // vector. The last range starts at 1332 of 1515 frames and gets the 183 that are left.
    for (int32_t first = 0; first < info.frames; first += 333)
        DecodeWavFrames(image.data(), info, first, 333, pieces);
    EXPECT_EQ(pieces, all);
}

} // namespace
