#pragma once
// The WAV reader of the audio layer: RIFF "WAVE" images held in memory, in 8- or 16-bit PCM (plain or
// extensible), IMA ADPCM and Microsoft ADPCM, mono or stereo. Every chunk length, count and table
// index is checked against the bytes that are there; a damaged image is refused with a reason.

#include <cstdint>
#include <vector>

enum : int32_t {
    kWavFormatPcm = 1,
    kWavFormatMsAdpcm = 2,
    kWavFormatImaAdpcm = 0x11,
    kWavFormatExtensible = 0xFFFE,
};

struct AudioWavInfo {
    int32_t format = 0;          // kWavFormatPcm, kWavFormatMsAdpcm or kWavFormatImaAdpcm
    int32_t channels = 0;        // 1 or 2
    int32_t rate = 0;            // frames per second
    int32_t bits = 0;            // bits per stored sample (8, 16, or 4 for ADPCM)
    int32_t blockAlign = 0;      // bytes per frame (PCM) or per block (ADPCM)
    int32_t samplesPerBlock = 0; // ADPCM: frames per block
    int32_t dataOffset = 0;      // offset of the sample data in the image
    int32_t dataBytes = 0;       // length of the sample data
    int32_t frames = 0;          // frames the data decodes to
    // Microsoft ADPCM predictor coefficient pairs (at most 256).
    int32_t coefficientCount = 0;
    int16_t coefficients[256][2] = {};
};

// Reads the header of a WAV image. Returns 1, or 0 with *reason (when given) set to a fixed text.
int32_t ReadWavInfo(const void* image, int32_t size, AudioWavInfo& info, const char** reason);

// Decodes frames [first, first + count) of the image into interleaved 16-bit samples (appended to
// out). The info must come from ReadWavInfo of the same image. Returns the frames decoded.
int32_t DecodeWavFrames(const void* image, const AudioWavInfo& info, int32_t first, int32_t count,
                        std::vector<int16_t>& out);

// The most frames one image may decode to (about 25 minutes of 44.1 kHz); longer images are refused.
constexpr int32_t kWavMaxFrames = 64 * 1024 * 1024;
