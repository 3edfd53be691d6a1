// What the audio layer plays, as OpenAL Soft's wave driver writes it to a file. The driver is
// chosen when OpenAL first starts in a process, so the playing half runs in a child process.
#include "Platform/Audio/Audio.h"

#include "Support/SoundFixtures.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> gEnds{0};

void CountEnd(int32_t, void*)
{
    ++gEnds;
}

void PlayAndWait(int32_t sample, const std::string& image)
{
    gEnds = 0;
    ASSERT_EQ(AudioSetSampleFile(sample, image.data(), int32_t(image.size())), 1);
    AudioSetSampleEndCallback(sample, CountEnd, nullptr);
    AudioStartSample(sample);
    for (int i = 0; i < 6000 && gEnds.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(gEnds.load(), 1);
}

// The child: 150 ms of silence, a tone panned hard left, silence, a 3D tone to the right, each
// silence measured on the output's own clock.
void PlayLeftThenRight()
{
    const std::string output = ChildWaveOutput();
    ASSERT_FALSE(output.empty());
    ASSERT_EQ(AudioStartup("data\\miles\\"), 1);
    const int32_t driver = AudioOpenDigitalDriver(22050, 16, 2);
    ASSERT_NE(driver, 0) << AudioLastError();
    const std::string tone = MakeWavPcm16(SineFrames(22050 / 4, 1, 440.0, 22050, 12000.0), 1, 22050);
    ASSERT_TRUE(WaitForWaveOutput(output, 150.0));

    const int32_t left = AudioAllocateSample(driver);
    AudioSetSampleVolumePan(left, 1.0f, 0.0f);
    PlayAndWait(left, tone);
    ASSERT_TRUE(WaitForWaveOutput(output, 150.0));

    const int32_t provider = AudioEnumerate3DProvider(0, nullptr);
    ASSERT_EQ(AudioOpen3DProvider(provider), 1);
    const int32_t listener = AudioOpen3DListener(provider);
    AudioSetListenerOrientation(listener, 0, 0, 1, 0, 1, 0);
    const int32_t right = AudioAllocate3DSample(provider);
    AudioSetSampleDistances(right, 10000.0f, 100.0f);
    AudioSetSamplePosition(right, 100.0f, 0.0f, 0.0f);
    PlayAndWait(right, tone);
    ASSERT_TRUE(WaitForWaveOutput(output, 150.0));
    AudioShutdown();
}

const bool kChildRegistered = RegisterChildTest("AudioWaveChild", "PlayLeftThenRight", PlayLeftThenRight);

TEST(AudioWaveOutputTest, OutputIs22050HzStereoWithPanAndPositionOnTheRightSide)
{
    TempFolder folder(false);
    const std::string output = folder.File("out.wav");
    ASSERT_EQ(RunTestInChild("AudioWaveChild.PlayLeftThenRight", WaveDriverEnvironment(folder, output)), 0);

    const CapturedWave wave = ReadCapturedWave(output);
    ASSERT_TRUE(wave.ok);
    EXPECT_EQ(wave.rate, 22050);
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.bits, 16);

    // Find the two tones as runs of 10 ms windows with sound in them.
    const int32_t window = 220;
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (int32_t at = 0; at + window <= wave.Frames(); at += window) {
        const bool loud = wave.Rms(0, at, window) + wave.Rms(1, at, window) > 500.0;
        if (loud && (runs.empty() || runs.back().second != at))
            runs.push_back({at, at + window});
        else if (loud)
            runs.back().second = at + window;
    }
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_LT(wave.Rms(0, 0, runs[0].first), 50.0); // silence before the first tone
    for (const auto& run : runs)
        EXPECT_NEAR(run.second - run.first, 22050 / 4, 3 * window);
    const int32_t inner = 22050 / 8;
    EXPECT_GT(wave.Rms(0, runs[0].first, inner), 4.0 * wave.Rms(1, runs[0].first, inner));
    EXPECT_GT(wave.Rms(1, runs[1].first, inner), 2.0 * wave.Rms(0, runs[1].first, inner));
}

} // namespace
