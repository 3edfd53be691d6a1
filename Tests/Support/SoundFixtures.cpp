/*
 * Makes sound files in memory from interleaved 16-bit or 8-bit samples, measures the wave files
 * that the OpenAL Soft wave driver writes, and runs single tests in a child process. For a
 * captured test the parent passes WaveDriverEnvironment to RunTestInChild, which starts the same
 * program again with a filter for one test. In the child, RegisterChildTest registers that test's
 * body and ChildWaveOutput tells it the output path. The readers share ReadWaveLayout, which copes
 * with a file that is still growing, so WaitForWaveOutput can poll it while sound plays.
 */
#include "Support/SoundFixtures.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <lame/lame.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this; RunTestInChild copies the child's environment
// from it.
extern char** environ;

namespace {

// Set in a child started by RunTestInChild: the name of the one test it runs.
constexpr char kChildTestVariable[] = "VELMORA_CHILD_TEST";

class ChildTest : public ::testing::Test {
public:
    explicit ChildTest(void (*body)()) : mBody(body) {}
    void TestBody() override { mBody(); }

private:
    void (*mBody)();
};

} // namespace

std::vector<int16_t> SineFrames(int32_t frames, int32_t channels, double hz, int32_t rate, double amplitude,
                                std::vector<double> gains)
{
    // Channels without a gain get 1.0: gains of {0.5} with two channels and an amplitude of 10000
    // peak at 5000 on the first and 10000 on the second.
    gains.resize(size_t(channels), 1.0);
    std::vector<int16_t> out(size_t(frames) * size_t(channels));
    for (int32_t i = 0; i < frames; ++i) {
        const double value = std::sin(2.0 * M_PI * hz * i / rate) * amplitude;
        // Clamping comes before the conversion, so a value that is too loud clips instead of
        // wrapping round to the other sign.
        for (int32_t c = 0; c < channels; ++c)
            out[size_t(i) * channels + c] = int16_t(std::lround(std::clamp(value * gains[c], -32768.0, 32767.0)));
    }
    return out;
}

// Low byte first, with higher bits dropped; a negative sample keeps its two's complement form, so
// -2 becomes FE FF.
std::string Le16(int32_t value)
{
    std::string out(2, '\0');
    out[0] = char(value & 0xFF);
    out[1] = char((value >> 8) & 0xFF);
    return out;
}

// The 64-bit parameter lets unsigned lengths up to 0xFFFFFFFF through unchanged.
std::string Le32(int64_t value)
{
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((uint64_t(value) >> (8 * i)) & 0xFF);
    return out;
}

// The body is 16 bytes long, or 18 plus the extra bytes when the length field is written. Bytes
// per second are rate times block size: 22050 Hz with blocks of 4 gives 88200.
std::string WavFormatBody(int32_t tag, int32_t channels, int32_t rate, int32_t blockAlign, int32_t bits,
                          const std::string& extra, bool withExtraLength)
{
    std::string body = Le16(tag) + Le16(channels) + Le32(rate) + Le32(int64_t(rate) * blockAlign) +
                       Le16(blockAlign) + Le16(bits);
    if (withExtraLength || !extra.empty())
        body += Le16(int32_t(extra.size())) + extra;
    return body;
}

// A negative length stands for the real size; any other value is written as given, so a test can
// make a header that disagrees with its content. A 16-byte format and 4 bytes of data make 36
// bytes of chunks and a RIFF length of 40, as "WAVE" counts too.
std::string MakeWavFromChunks(const std::string& formatBody, const std::string& dataBody, int64_t formatLength,
                              int64_t dataLength)
{
    std::string chunks = "fmt " + Le32(formatLength >= 0 ? formatLength : int64_t(formatBody.size())) + formatBody;
    // Chunks start at even offsets; the pad byte is not part of the chunk's length.
    if (formatBody.size() & 1)
        chunks += '\0';
    chunks += "data" + Le32(dataLength >= 0 ? dataLength : int64_t(dataBody.size())) + dataBody;
    return "RIFF" + Le32(int64_t(chunks.size()) + 4) + "WAVE" + chunks;
}

std::string MakeWavPcm16(const std::vector<int16_t>& interleaved, int32_t channels, int32_t rate)
{
    std::string data;
    data.reserve(interleaved.size() * 2);
    for (int16_t v : interleaved)
        data += Le16(v);
    return MakeWavFromChunks(WavFormatBody(1, channels, rate, 2 * channels, 16), data);
}

std::string MakeWavPcm8(const std::vector<uint8_t>& interleaved, int32_t channels, int32_t rate)
{
    return MakeWavFromChunks(WavFormatBody(1, channels, rate, channels, 8),
                             std::string(interleaved.begin(), interleaved.end()));
}

namespace {

const int kStep[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
                       25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
                       88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
                       307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
                       1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
                       3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
                       12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Small nibbles shrink the step by one place, large ones widen it by up to eight. The second half
// repeats the first because bit 8 is just the sign.
const int kIndex[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// The standard IMA encoder step: the nibble that best follows the sample, with the decoder's state.
int EncodeIma(int sample, int& predictor, int& index)
{
    const int step = kStep[index];
    int diff = sample - predictor;
    int nibble = 0;
    if (diff < 0) {
        nibble = 8;
        diff = -diff;
    }
    // Adds up the change exactly as a decoder will, from an eighth of the step and the parts the
    // bits select. With step 7, predictor 0 and sample 10, the bits 4 and 2 are set and delta is 7
    // + 3 = 10: nibble 6, predictor 10, and the index rises from 0 to 6.
    int delta = step >> 3;
    if (diff >= step) {
        nibble |= 4;
        diff -= step;
        delta += step;
    }
    if (diff >= step >> 1) {
        nibble |= 2;
        diff -= step >> 1;
        delta += step >> 1;
    }
    if (diff >= step >> 2) {
        nibble |= 1;
        delta += step >> 2;
    }
    predictor += (nibble & 8) ? -delta : delta;
    // The decoder applies the same limits; without them here the two states would drift apart.
    predictor = std::clamp(predictor, -32768, 32767);
    index = std::clamp(index + kIndex[nibble], 0, 88);
    return nibble;
}

} // namespace

std::string MakeWavImaAdpcm(const std::vector<int16_t>& interleaved, int32_t channels, int32_t rate,
                            int32_t blockAlign)
{
    // Each channel has a 4-byte header holding one whole sample, then two samples a byte: 256
    // bytes hold 505 mono samples or 249 stereo ones. The bytes after the headers must be a
    // multiple of 4 per channel, or the groups of eight below would not fill the block exactly.
    // The state arrays allow one or two channels.
    const int32_t samplesPerBlock = (blockAlign - 4 * channels) * 8 / (4 * channels) + 1;
    const int32_t frames = int32_t(interleaved.size()) / channels;
    std::string data;
    int predictor[2] = {};
    int index[2] = {};
    for (int32_t start = 0; start < frames; start += samplesPerBlock) {
        std::string block;
        for (int32_t c = 0; c < channels; ++c) {
            // Each block restarts from an exact sample, while the step index carries on from the
            // block before and is stored in the header.
            predictor[c] = interleaved[size_t(start) * channels + c];
            block += Le16(predictor[c]) + char(index[c]) + '\0';
        }
        // The channels alternate in runs of four bytes, which is eight samples of one channel and
        // then eight of the next.
        for (int32_t f = 1; f < samplesPerBlock; f += 8) {
            for (int32_t c = 0; c < channels; ++c) {
                uint8_t bytes[4] = {};
                for (int32_t k = 0; k < 8; ++k) {
                    const int32_t frame = start + f + k;
                    // Past the end silence is encoded, so the last block has its full size.
                    const int sample = frame < frames ? interleaved[size_t(frame) * channels + c] : 0;
                    const int nibble = EncodeIma(sample, predictor[c], index[c]);
                    // The earlier sample goes into the low half of the byte: nibbles 6 and then 1
                    // make 0x16.
                    bytes[k / 2] |= uint8_t((k & 1) ? nibble << 4 : nibble);
                }
                block.append(reinterpret_cast<const char*>(bytes), 4);
            }
        }
        data += block;
    }
    return MakeWavFromChunks(WavFormatBody(0x11, channels, rate, blockAlign, 4, Le16(samplesPerBlock)), data);
}

std::string MakeMp3(const std::vector<int16_t>& interleaved, int32_t channels, int32_t rate)
{
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 2 ? JOINT_STEREO : MONO);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 7);
    // Without this LAME would put an information frame ahead of the sound.
    lame_set_bWriteVbrTag(lame, 0);
    std::string out;
    // Settings that LAME refuses give an empty string.
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    const int32_t frames = int32_t(interleaved.size()) / channels;
    // LAME's worst case is 1.25 bytes a sample plus 7200; the second 7200 is headroom. 4410 frames
    // get 19912 bytes.
    std::vector<unsigned char> buffer(size_t(frames) * 5 / 4 + 7200 * 2);
    std::vector<int16_t> samples(interleaved);
    int written = 0;
    if (channels == 2) {
        written = lame_encode_buffer_interleaved(lame, samples.data(), frames, buffer.data(), int(buffer.size()));
    } else {
        written = lame_encode_buffer(lame, samples.data(), samples.data(), frames, buffer.data(), int(buffer.size()));
    }
    if (written > 0)
        out.append(reinterpret_cast<const char*>(buffer.data()), size_t(written));
    // The encoder holds back its last samples until the flush; without it the end of the sound
    // would be missing.
    written = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
    if (written > 0)
        out.append(reinterpret_cast<const char*>(buffer.data()), size_t(written));
    lame_close(lame);
    return out;
}

// The range is cut to the frames that exist, and an empty one gives 0. Samples 3 and 4 give the
// root of 12.5, about 3.54.
double CapturedWave::Rms(int32_t channel, int32_t first, int32_t count) const
{
    double sum = 0.0;
    int32_t n = 0;
    for (int32_t f = std::max(first, 0); f < std::min(first + count, Frames()); ++f, ++n) {
        const double v = samples[size_t(f) * channels + channel];
        sum += v * v;
    }
    return n ? std::sqrt(sum / n) : 0.0;
}

// A Goertzel filter: it measures one frequency without a full transform. The channels are summed
// first, so a tone of amplitude 1000 in both channels of a stereo wave gives about 2000. The
// result is most exact when the range holds whole cycles of the tone.
double CapturedWave::PitchAmplitude(int32_t first, int32_t count, double hz) const
{
    first = std::max(first, 0);
    count = std::min(count, Frames() - first);
    if (count <= 0 || rate <= 0)
        return 0.0;
    const double k = 2.0 * std::cos(2.0 * M_PI * hz / rate);
    double s1 = 0.0, s2 = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        double x = 0.0;
        for (int32_t c = 0; c < channels; ++c)
            x += double(samples[size_t(first + i) * size_t(channels) + size_t(c)]);
        const double s = x + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Rounding can push a power near zero slightly below it, hence the lower limit before the
    // root.
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / count;
}

namespace {

// Where the format and the samples of a RIFF WAVE image are: the format chunk's fields and the data
// chunk's body, whose length the driver may not have written yet (then it runs to the end).
struct WaveLayout {
    int32_t tag = 0;
    int32_t rate = 0;
    int32_t channels = 0;
    int32_t bits = 0;
    size_t dataStart = 0;
    size_t dataLength = 0;
    bool found = false;
};

// Little-endian words of a byte image.
uint32_t U16(const std::string& bytes, size_t at)
{
    // The casts to uint8_t keep bytes from 0x80 up from being sign-extended. The caller makes sure
    // that both bytes exist.
    return uint32_t(uint8_t(bytes[at])) | (uint32_t(uint8_t(bytes[at + 1])) << 8);
}

uint32_t U32(const std::string& bytes, size_t at)
{
    return U16(bytes, at) | (U16(bytes, at + 2) << 16);
}

WaveLayout ReadWaveLayout(const std::string& bytes)
{
    WaveLayout layout;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return layout;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::string id = bytes.substr(pos, 4);
        size_t length = U32(bytes, pos + 4);
        const size_t body = pos + 8;
        // The data chunk is taken before the bounds check below, because its length may still be a
        // placeholder larger than the file; it is then cut to the bytes present. It counts only
        // after a format chunk that names channels.
        if (id == "data" && layout.channels > 0) {
            layout.dataStart = body;
            layout.dataLength = std::min(length, bytes.size() - body);
            layout.found = true;
            return layout;
        }
        if (body + length > bytes.size())
            break;
        if (id == "fmt " && length >= 16) {
            layout.tag = int32_t(U16(bytes, body));
            layout.channels = int32_t(U16(bytes, body + 2));
            layout.rate = int32_t(U32(bytes, body + 4));
            layout.bits = int32_t(U16(bytes, body + 14));
            // The extensible format keeps the real tag in the first two bytes of its subformat, 24
            // bytes into the chunk.
            if (layout.tag == 0xFFFE && length >= 26)
                layout.tag = int32_t(U16(bytes, body + 24));
        }
        // An odd chunk is followed by a pad byte: a length of 17 moves on by 18.
        pos = body + length + (length & 1);
    }
    return layout;
}

std::string ReadFileBytes(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

// Converts 16-bit, 32-bit float and 8-bit samples to 16 bits. With another format the rate,
// channels and bits are filled in but ok is not set here.
CapturedWave ReadCapturedWave(const std::string& hostPath)
{
    CapturedWave wave;
    const std::string bytes = ReadFileBytes(hostPath);
    const WaveLayout layout = ReadWaveLayout(bytes);
    if (!layout.found)
        return wave;
    wave.rate = layout.rate;
    wave.channels = layout.channels;
    wave.bits = layout.bits;
    const size_t body = layout.dataStart, length = layout.dataLength;
    if (layout.tag == 1 && wave.bits == 16) {
        for (size_t i = 0; i + 1 < length; i += 2)
            wave.samples.push_back(int16_t(U16(bytes, body + i)));
    } else if (layout.tag == 3 && wave.bits == 32) {
        for (size_t i = 0; i + 3 < length; i += 4) {
            const uint32_t word = U32(bytes, body + i);
            float value;
            std::memcpy(&value, &word, 4);
            // Full scale is 32767 on both sides, so 0.5 becomes 16384 and -1.0 becomes -32767.
            wave.samples.push_back(int16_t(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f)));
        }
    } else if (layout.tag == 1 && wave.bits == 8) {
        // 8-bit samples are unsigned around 128: 128 becomes 0, 255 becomes 32512 and 0 becomes
        // -32768.
        for (size_t i = 0; i < length; ++i)
            wave.samples.push_back(int16_t((int(uint8_t(bytes[body + i])) - 128) << 8));
    } else {
        return wave;
    }
    wave.ok = true;
    return wave;
}

// Counts whole frames, so one half written at the end is left out: 17640 bytes of 16-bit stereo at
// 44100 Hz are 4410 frames or 100 ms. A file that is absent or has no data chunk yet gives 0.
double CapturedWaveMilliseconds(const std::string& hostPath)
{
    const WaveLayout layout = ReadWaveLayout(ReadFileBytes(hostPath));
    const int64_t frameBytes = int64_t(layout.channels) * (layout.bits / 8);
    if (!layout.found || frameBytes <= 0 || layout.rate <= 0)
        return 0.0;
    return double(int64_t(layout.dataLength) / frameBytes) * 1000.0 / double(layout.rate);
}

bool WaitForWaveOutput(const std::string& hostPath, double milliseconds, const std::function<void()>& step,
                       int32_t timeoutMs)
{
    // The target counts from the sound already in the file, in played time rather than real time;
    // the timeout below is real time.
    const double target = CapturedWaveMilliseconds(hostPath) + milliseconds;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (CapturedWaveMilliseconds(hostPath) < target) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // A step replaces the sleep, so a caller that has to drive its sound code does so here
        // between two looks at the file.
        if (step)
            step();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

namespace {

// Names the wave driver's output file to a child test.
constexpr char kWaveOutputVariable[] = "VELMORA_WAVE_OUTPUT";

} // namespace

std::vector<std::string> WaveDriverEnvironment(const TempFolder& folder, const std::string& output)
{
    // The child reads this file when it opens the driver, so the folder must live until the child
    // has ended. 16-bit samples are one of the formats ReadCapturedWave converts.
    const std::string config =
        folder.Write("alsoft.conf", "[general]\nsample-type = int16\nchannels = stereo\n[wave]\nfile = " + output + "\n");
    return {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + config, std::string(kWaveOutputVariable) + "=" + output};
}

std::string ChildWaveOutput()
{
    const char* output = std::getenv(kWaveOutputVariable);
    return output ? output : "";
}

// Blocks until the child ends and returns its exit code, which is 0 when the test passed. -1 means
// that it could not be started or awaited, or that a signal ended it.
int32_t RunTestInChild(const std::string& testName, const std::vector<std::string>& environment)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return -1;
    self[length] = '\0';
    std::string filter = "--gtest_filter=" + testName;
    char* argv[] = {self, filter.data(), nullptr};

    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const std::string& mine) {
            return mine.substr(0, mine.find('=')) == name;
        });
        // Replaced variables are left out of the copy, as a name present twice could still yield
        // its old value. GTEST_OUTPUT is dropped so that the child does not write over the
        // parent's report.
        if (!replaced && name != "GTEST_OUTPUT" && name != kChildTestVariable)
            entries.push_back(entry);
    }
    entries.insert(entries.end(), environment.begin(), environment.end());
    entries.push_back(std::string(kChildTestVariable) + "=" + testName);
    // The pointers are taken after the last entry is added, because a growing vector would move
    // the strings they point to.
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawn(&child, self, nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a normal run the variable is unset and nothing is registered, so the body does not show up as
// a test of its own. Call it before the tests are run; suite and name joined by a dot must equal
// the name given to RunTestInChild.
bool RegisterChildTest(const char* suite, const char* name, void (*body)())
{
    const char* wanted = std::getenv(kChildTestVariable);
    if (!wanted || std::string(suite) + "." + name != wanted)
        return false;
    ::testing::RegisterTest(suite, name, nullptr, nullptr, __FILE__, __LINE__,
                            [body] { return new ChildTest(body); });
    return true;
}
