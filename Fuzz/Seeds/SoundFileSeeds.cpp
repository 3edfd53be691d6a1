// Seeds of the WAV reader and the stream decoders, made by the sound fixture builders of the tests.
#include "Seeds/Seeds.h"

#include "Support/SoundFixtures.h"

namespace {

// The format chunk's extra bytes of Microsoft ADPCM with the standard seven coefficient pairs.
std::string MsAdpcmExtra(int32_t samplesPerBlock)
{
    // A decoder takes its predictor pairs from this table by the index at the head of each block.
    const int16_t standard[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    std::string extra = Le16(samplesPerBlock) + Le16(7);
    for (const auto& pair : standard)
        extra += Le16(pair[0]) + Le16(pair[1]);
    return extra;
}

SeedSet WavImages()
{
    const std::vector<int16_t> mono = SineFrames(600, 1, 440.0, 22050, 8000.0);
    const std::vector<int16_t> stereo = SineFrames(300, 2, 220.0, 11025, 12000.0, {1.0, 0.5});
    std::vector<uint8_t> bytes;
    // A sawtooth from 103 to 152 around 128, the silent level of unsigned 8-bit samples.
    for (int32_t i = 0; i < 200; ++i)
        bytes.push_back(uint8_t(128 + (i % 50) - 25));
    // One mono block: predictor index 1, step 16, two starting samples and 8 bytes of 4-bit codes.
    // That is 7 + 8 = 15 bytes and 2 + 16 = 18 samples, the figures the format chunk below must
    // state. The explicit length keeps the zero bytes in the string.
    const std::string msBlock = std::string(1, '\x01') + Le16(16) + Le16(1000) + Le16(500) +
                                std::string("\x00\x00\x10\x00\x7f\x88\x08\x80", 8);
    const std::string pcm = MakeWavPcm16(mono, 1, 22050);
    // In the form without a format chunk the RIFF length of 12 is still right: it covers "WAVE",
    // "data" and the data length, four bytes each.
    return {
        {"pcm16-mono", pcm},
        {"pcm16-stereo", MakeWavPcm16(stereo, 2, 11025)},
        {"pcm8-mono", MakeWavPcm8(bytes, 1, 8000)},
        {"ima-adpcm-stereo", MakeWavImaAdpcm(stereo, 2, 11025, 256)},
        {"ima-adpcm-short-last-block", Truncated(MakeWavImaAdpcm(mono, 1, 22050, 128), 44 + 128 * 3 + 20)},
        {"ms-adpcm-mono", MakeWavFromChunks(WavFormatBody(2, 1, 22050, 15, 4, MsAdpcmExtra(18), true),
                                            msBlock + msBlock)},
        {"damaged-chunk-past-end", MakeWavFromChunks(WavFormatBody(1, 1, 22050, 2, 16), std::string(40, 'x'), -1, 4000)},
        {"damaged-no-format", "RIFF" + Le32(12) + "WAVEdata" + Le32(0)},
        {"damaged-three-channels", MakeWavFromChunks(WavFormatBody(1, 3, 22050, 6, 16), std::string(60, '\0'))},
        {"damaged-truncated", Truncated(pcm, 30)},
    };
}

} // namespace

SeedSet WavFileSeeds()
{
    return WavImages();
}

SeedSet StreamDecoderSeeds()
{
    // The decoders get the WAV seeds as well as the MP3 ones.
    SeedSet seeds = WavImages();
    const std::string mp3 = MakeMp3(SineFrames(2304, 2, 330.0, 22050, 9000.0), 2, 22050);
    seeds.push_back({"mp3-stereo", mp3});
    seeds.push_back({"mp3-mono", MakeMp3(SineFrames(1152, 1, 500.0, 11025, 9000.0), 1, 11025)});
    seeds.push_back({"mp3-truncated", Truncated(mp3, mp3.size() / 2)});
    // Every offset shows the sync bits of an MPEG audio header, but the bitrate and sample rate
    // indexes are all ones too, which no valid header has.
    seeds.push_back({"mp3-no-frames", std::string(300, '\xff')});
    return seeds;
}
