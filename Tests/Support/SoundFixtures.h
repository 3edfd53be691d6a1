#pragma once
// Builders of sound fixtures: WAV images (PCM, IMA ADPCM, raw headers for damaged files), mp3 files
// encoded with LAME, and the reader of the WAV files that OpenAL Soft's wave driver writes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TempFolder;

// Interleaved 16-bit frames of a sine tone; channel c gets amplitude × gains[c] (1 for missing).
std::vector<int16_t> SineFrames(int32_t frames, int32_t channels, double hz, int32_t rate, double amplitude,
                                std::vector<double> gains = {});

// A canonical 44-byte-header PCM WAV image.
std::string MakeWavPcm16(const std::vector<int16_t>& interleaved, int32_t channels, int32_t rate);
std::string MakeWavPcm8(const std::vector<uint8_t>& interleaved, int32_t channels, int32_t rate);
// IMA ADPCM (format 0x11) with the given block size, encoded from the frames.
std::string MakeWavImaAdpcm(const std::vector<int16_t>& interleaved, int32_t channels, int32_t rate,
                            int32_t blockAlign);

// A RIFF WAVE image from its pieces: a format chunk body and a data chunk body. Lengths are the
// real ones unless given (-1).
std::string MakeWavFromChunks(const std::string& formatBody, const std::string& dataBody,
                              int64_t formatLength = -1, int64_t dataLength = -1);
// A format chunk body: tag, channels, rate, bytes per second, block align, bits, then the extra
// bytes (with their 16-bit length in front when any are given).
std::string WavFormatBody(int32_t tag, int32_t channels, int32_t rate, int32_t blockAlign, int32_t bits,
                          const std::string& extra = std::string(), bool withExtraLength = false);

// Little-endian pieces.
std::string Le16(int32_t value);
std::string Le32(int64_t value);

// An mp3 file image of the frames (LAME, constant bit rate).
std::string MakeMp3(const std::vector<int16_t>& interleaved, int32_t channels, int32_t rate);

// A WAV file as the wave driver writes it.
struct CapturedWave {
    int32_t rate = 0;
    int32_t channels = 0;
    int32_t bits = 0;
    std::vector<int16_t> samples; // interleaved, converted to 16 bits
    bool ok = false;

    int32_t Frames() const { return channels ? int32_t(samples.size()) / channels : 0; }
    // Root mean square of one channel over frames [first, first + count).
    double Rms(int32_t channel, int32_t first, int32_t count) const;
    // The amplitude of one pitch over frames [first, first + count), every channel summed
    // (Goertzel's filter).
    double PitchAmplitude(int32_t first, int32_t count, double hz) const;
};
CapturedWave ReadCapturedWave(const std::string& hostPath);
// How much sound the wave driver has written to its file so far, in milliseconds of output (0
// before it wrote the data chunk's start). The driver writes in real time as it mixes, so this is
// the output's clock.
double CapturedWaveMilliseconds(const std::string& hostPath);
// Waits until the file holds that many more milliseconds of output than when the call began,
// running `step` over and over meanwhile (else sleeping briefly); false when timeoutMs of real time
// pass first.
bool WaitForWaveOutput(const std::string& hostPath, double milliseconds, const std::function<void()>& step = {},
                       int32_t timeoutMs = 30000);

// Writes the configuration of OpenAL Soft's wave driver (16-bit stereo into the output file) into
// the folder and gives the environment of a child that plays into it; the child finds the output
// file with ChildWaveOutput.
std::vector<std::string> WaveDriverEnvironment(const TempFolder& folder, const std::string& output);
// In such a child: the output file ("" elsewhere).
std::string ChildWaveOutput();

// Runs this test program again in a child process with only the named test ("Suite.Name") and the
// extra environment ("NAME=value"); returns the child's exit status (-1 when it could not run).
int32_t RunTestInChild(const std::string& testName, const std::vector<std::string>& environment);

// Registers a test that exists only in the child RunTestInChild starts for it, so that the test
// program's listing (and ctest) never shows it. Call at namespace scope:
//     const bool kRegistered = RegisterChildTest("Suite", "Name", Body);
bool RegisterChildTest(const char* suite, const char* name, void (*body)());
