// The audio layer on OpenAL Soft's null driver: the mixer runs in real time and plays into nothing,
// so samples and streams start, run and end as they would on a sound card.
#include "Platform/Audio/Audio.h"

#include "Support/SoundFixtures.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Exercises samples, 3D samples, timers and streams through their integer handles, while the
// layer's own threads play, decode and report. Callbacks write into atomics, and WaitFor polls
// those every 2 ms up to a time limit. To show that something did not happen, a test plays a
// witness of the same length to its end and then lets the service or worker thread make two more
// passes. The fixture starts the layer and opens a driver before each test and shuts the layer
// down after it.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    // The steady clock keeps a change of the system time from shortening or stretching the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A last look after the deadline: the condition may have come true during the final sleep.
    return condition();
}

// Waits until the thread has made two more passes through its work: whatever it would report of
// the layer's state as it stands now, it has reported.
bool ServiceCatchesUp()
{
    // One pass would not do, since a pass already under way may have looked at the state before
    // the caller changed it. The second one surely began afterwards.
    const int64_t target = AudioServicePassesForTesting() + 2;
    return WaitFor([&] { return AudioServicePassesForTesting() >= target; });
}

bool WorkerCatchesUp()
{
    // Two passes for the same reason as above, here for the worker thread, which decodes the
    // streams and reports their ends.
    const int64_t target = AudioWorkerPassesForTesting() + 2;
    return WaitFor([&] { return AudioWorkerPassesForTesting() >= target; });
}

std::string Tone(int32_t milliseconds, int32_t channels = 1, int32_t rate = 22050)
{
    // The number of frames is rounded down: 250 ms at 11025 gives 2756. The product is formed in
    // 32 bits, so at 22050 a tone must stay under about 97 seconds.
    return MakeWavPcm16(SineFrames(rate * milliseconds / 1000, channels, 440.0, rate, 8000.0), channels, rate);
}

class AudioLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layer must be started before a driver can be opened. A failed assertion here makes
        // gtest skip the test's body.
        ASSERT_EQ(AudioStartup("data\\miles\\"), 1);
        driver = AudioOpenDigitalDriver(22050, 16, 2);
        ASSERT_NE(driver, 0) << AudioLastError();
    }
    // gtest also calls this when SetUp failed, so the shutdown can come with no driver open.
    void TearDown() override { AudioShutdown(); }

    int32_t driver = 0;
};

// Filled on the layer's thread and read by the test. It must outlive the last report of the sample
// it was given to.
struct EndRecord {
    std::atomic<int> calls{0};
    std::atomic<int> sample{0};
    // Not atomic, so it may be read only after calls has been seen above 0.
    std::thread::id thread;
};

void RecordEnd(int32_t sample, void* user)
{
    auto* record = static_cast<EndRecord*>(user);
    record->sample = sample;
    record->thread = std::this_thread::get_id();
    // Counted last: whoever sees the new count also sees the sample and the thread written before
    // it.
    ++record->calls;
}

TEST_F(AudioLayerTest, SamplePlaysToItsEndAndReportsItOnTheServiceThread)
{
    const int32_t sample = AudioAllocateSample(driver);
    ASSERT_NE(sample, 0);
    const std::string image = Tone(60);
    ASSERT_EQ(AudioSetSampleFile(sample, image.data(), int32_t(image.size())), 1);
    EndRecord record;
    // Set before the start, so that the end of the 60 ms tone cannot come before there is anyone
    // to tell.
    AudioSetSampleEndCallback(sample, RecordEnd, &record);
    AudioStartSample(sample);
    EXPECT_EQ(AudioSampleStatus(sample), kAudioStatusPlaying);
    ASSERT_TRUE(WaitFor([&] { return record.calls.load() > 0; }));
    EXPECT_EQ(record.sample.load(), sample);
    EXPECT_NE(record.thread, std::this_thread::get_id());
    EXPECT_EQ(AudioSampleStatus(sample), kAudioStatusDone);
    // A second report of the same end would come within these passes, so the count of 1 is final.
    ASSERT_TRUE(ServiceCatchesUp());
    EXPECT_EQ(record.calls.load(), 1);
}

TEST_F(AudioLayerTest, EndingOrReleasingASampleDoesNotReportAnEnd)
{
    EndRecord record;
    const std::string image = Tone(40);
    const int32_t ended = AudioAllocateSample(driver);
    const int32_t released = AudioAllocateSample(driver);
    // Both samples share one record, so a single count of 0 speaks for both.
    for (int32_t sample : {ended, released}) {
        ASSERT_EQ(AudioSetSampleFile(sample, image.data(), int32_t(image.size())), 1);
        AudioSetSampleEndCallback(sample, RecordEnd, &record);
        AudioStartSample(sample);
    }
    // A witness of the same length, started with them, plays to its end: the other two would have
    // ended by then.
    EndRecord witnessed;
    const int32_t witness = AudioAllocateSample(driver);
    ASSERT_EQ(AudioSetSampleFile(witness, image.data(), int32_t(image.size())), 1);
    AudioSetSampleEndCallback(witness, RecordEnd, &witnessed);
    AudioStartSample(witness);
    AudioEndSample(ended);
    AudioReleaseSample(released);
    ASSERT_TRUE(WaitFor([&] { return witnessed.calls.load() > 0; }));
    ASSERT_TRUE(ServiceCatchesUp());
    EXPECT_EQ(record.calls.load(), 0);
    // An ended sample keeps its handle and counts as done, while a released one goes back to the
    // free ones.
    EXPECT_EQ(AudioSampleStatus(ended), kAudioStatusDone);
    EXPECT_EQ(AudioSampleStatus(released), kAudioStatusFree);
}

TEST_F(AudioLayerTest, APreparedSampleStartsOnResumeAndPauseHoldsIt)
{
    const int32_t sample = AudioAllocateSample(driver);
    const std::string image = Tone(40);
    ASSERT_EQ(AudioSetSampleFile(sample, image.data(), int32_t(image.size())), 1);
    // A count of 0 repeats the tone without end, so the checks for playing after a resume do not
    // race against its 40 ms.
    AudioSetSampleLoopCount(sample, 0);
    EXPECT_EQ(AudioSampleStatus(sample), kAudioStatusStopped);
    AudioResumeSample(sample);
    EXPECT_EQ(AudioSampleStatus(sample), kAudioStatusPlaying);
    AudioStopSample(sample);
    EXPECT_EQ(AudioSampleStatus(sample), kAudioStatusStopped);
    // A witness of the same length plays to its end meanwhile: the held sample would have ended.
    EndRecord witnessed;
    const int32_t witness = AudioAllocateSample(driver);
    ASSERT_EQ(AudioSetSampleFile(witness, image.data(), int32_t(image.size())), 1);
    AudioSetSampleEndCallback(witness, RecordEnd, &witnessed);
    AudioStartSample(witness);
    ASSERT_TRUE(WaitFor([&] { return witnessed.calls.load() > 0; }));
    ASSERT_TRUE(ServiceCatchesUp());
    // The witness has had its whole playing time and the service thread has caught up, yet the
    // held sample is neither playing nor done.
    EXPECT_EQ(AudioSampleStatus(sample), kAudioStatusStopped);
    AudioResumeSample(sample);
    EXPECT_EQ(AudioSampleStatus(sample), kAudioStatusPlaying);
}

TEST_F(AudioLayerTest, LoopCountsDecideHowLongASamplePlays)
{
    // A 30 ms tone: one pass ends before three passes, and when three passes have ended the
    // endless one, started with them, still plays.
    const std::string image = Tone(30);
    EndRecord once, thrice, endless;
    struct Case {
        int32_t count;
        EndRecord* record;
        int32_t sample = 0;
    } cases[] = {{1, &once}, {3, &thrice}, {0, &endless}};
    for (Case& c : cases) {
        c.sample = AudioAllocateSample(driver);
        ASSERT_EQ(AudioSetSampleFile(c.sample, image.data(), int32_t(image.size())), 1);
        AudioSetSampleLoopCount(c.sample, c.count);
        AudioSetSampleEndCallback(c.sample, RecordEnd, c.record);
    }
    // Started in a loop of their own, after all the preparation, so that the three begin as close
    // together as possible and their lengths can be compared.
    for (Case& c : cases)
        AudioStartSample(c.sample);
    ASSERT_TRUE(WaitFor([&] { return once.calls.load() > 0; }));
    // One pass takes 30 ms and three take 90 ms, which leaves about 60 ms for this check after the
    // first end.
    EXPECT_EQ(thrice.calls.load(), 0);
    ASSERT_TRUE(WaitFor([&] { return thrice.calls.load() > 0; }));
    ASSERT_TRUE(ServiceCatchesUp());
    EXPECT_EQ(endless.calls.load(), 0);
    EXPECT_EQ(AudioSampleStatus(cases[2].sample), kAudioStatusPlaying);
    // Switching the endless sample to one pass lets it end.
    AudioSetSampleLoopCount(cases[2].sample, 1);
    EXPECT_TRUE(WaitFor([&] { return endless.calls.load() > 0; }));
}

TEST_F(AudioLayerTest, RefusedWavLeavesTheSampleSilentWithAReason)
{
    const int32_t sample = AudioAllocateSample(driver);
    // A header that announces 100 bytes, though the image has only 16 and contains neither a
    // format nor a data chunk.
    const std::string image = "RIFF" + Le32(100) + "WAVEjunk";
    EXPECT_EQ(AudioSetSampleFile(sample, image.data(), int32_t(image.size())), 0);
    EXPECT_STRNE(AudioLastError(), "");
    AudioStartSample(sample);
    // A sample without sound is done as soon as it is started, so code that waits for its end does
    // not wait forever.
    EXPECT_EQ(AudioSampleStatus(sample), kAudioStatusDone);
}

TEST_F(AudioLayerTest, ProviderGrants32SamplesAndTakesThemBackWhenClosed)
{
    const char* name = nullptr;
    const int32_t provider = AudioEnumerate3DProvider(0, &name);
    ASSERT_NE(provider, 0);
    EXPECT_STREQ(name, kAudioProviderName);
    // There is one provider, and 0 ends the enumeration. The place for the name may be null.
    EXPECT_EQ(AudioEnumerate3DProvider(1, nullptr), 0);
    EXPECT_EQ(AudioAllocate3DSample(provider), 0); // not open yet
    ASSERT_EQ(AudioOpen3DProvider(provider), 1);
    EXPECT_EQ(Audio3DRoomType(provider), -1);
    std::vector<int32_t> granted;
    // The loop ends at the first handle of 0, so a count of 32 also means that the 33rd request
    // was refused.
    while (int32_t sample = AudioAllocate3DSample(provider))
        granted.push_back(sample);
    EXPECT_EQ(granted.size(), 32u);
    AudioClose3DProvider(provider);
    // Closing the provider frees its samples without a release for each. Their old handles can
    // still be asked for their status.
    for (int32_t sample : granted)
        EXPECT_EQ(AudioSampleStatus(sample), kAudioStatusFree);
    ASSERT_EQ(AudioOpen3DProvider(provider), 1);
    EXPECT_NE(AudioAllocate3DSample(provider), 0);
}

TEST_F(AudioLayerTest, SpeakerTypeIsKeptWithinTheKnownTypes)
{
    const int32_t provider = AudioEnumerate3DProvider(0, nullptr);
    ASSERT_EQ(AudioOpen3DProvider(provider), 1);
    EXPECT_EQ(Audio3DSpeakerType(provider), kAudioSpeakers2);
    AudioSet3DSpeakerType(provider, kAudioSpeakers51);
    EXPECT_EQ(Audio3DSpeakerType(provider), kAudioSpeakers51);
    // An unknown type is ignored. The type set before stays, and the provider does not fall back
    // to its first setting.
    AudioSet3DSpeakerType(provider, 99);
    EXPECT_EQ(Audio3DSpeakerType(provider), kAudioSpeakers51);
}

TEST_F(AudioLayerTest, A3DSampleFallsSilentBeyondItsMaximumDistance)
{
    const int32_t provider = AudioEnumerate3DProvider(0, nullptr);
    ASSERT_EQ(AudioOpen3DProvider(provider), 1);
    const int32_t listener = AudioOpen3DListener(provider);
    ASSERT_NE(listener, 0);
    const int32_t sample = AudioAllocate3DSample(provider);
    AudioSetSampleVolumePan(sample, 0.8f, 0.5f);
    AudioSetSampleDistances(sample, 1000.0f, 100.0f);
    // The distance to the listener is 900, within the maximum of 1000, and the gain is the plain
    // volume: this value shows the cut-off, not a gradual fading.
    AudioSetSamplePosition(sample, 0.0f, 0.0f, 900.0f);
    EXPECT_FLOAT_EQ(AudioSampleEffectiveGain(sample), 0.8f);
    // Moving the listener counts as much as moving the sample: from -200 to 900 is 1100, beyond
    // the maximum.
    AudioSetListenerPosition(listener, 0.0f, 0.0f, -200.0f);
    EXPECT_FLOAT_EQ(AudioSampleEffectiveGain(sample), 0.0f);
    // From -200 to 700 is 900 again, so the sample comes back by itself without a new start or
    // volume.
    AudioSetSamplePosition(sample, 0.0f, 0.0f, 700.0f);
    EXPECT_FLOAT_EQ(AudioSampleEffectiveGain(sample), 0.8f);
}

// A plain int will do here, because the test that uses it advances the timers by hand and reads
// the count after each call returns.
int gTimerCalls = 0;
// Atomic, because the service thread counts while the test reads.
std::atomic<int> gThreadTimerCalls{0};

void CountTimer(intptr_t user)
{
    // Adds the user value instead of 1, so the total also shows which value the timer passed.
    gTimerCalls += int(user);
}

void CountThreadTimer(intptr_t)
{
    ++gThreadTimerCalls;
}

TEST_F(AudioLayerTest, TimersRunAtTheirFrequencyUntilStopped)
{
    AudioSetManualTimersForTesting(1);
    gTimerCalls = 0;
    const int32_t timer = AudioRegisterTimer(CountTimer);
    ASSERT_GE(timer, 0);
    AudioSetTimerUser(timer, 1);
    AudioSetTimerFrequency(timer, 3.0f);
    AudioAdvanceTimersForTesting(1000);
    EXPECT_EQ(gTimerCalls, 0); // registered timers start stopped
    AudioStartTimer(timer);
    AudioAdvanceTimersForTesting(1000);
    EXPECT_EQ(gTimerCalls, 3);
    AudioSetTimerUser(timer, 10);
    // At three calls a second one is due every 333.3 ms, so 334 ms bring exactly one. It adds the
    // new user value of 10 to the 3 from before.
    AudioAdvanceTimersForTesting(334);
    EXPECT_EQ(gTimerCalls, 13);
    AudioStopTimer(timer);
    AudioAdvanceTimersForTesting(1000);
    EXPECT_EQ(gTimerCalls, 13);
    AudioReleaseTimer(timer);
    AudioSetManualTimersForTesting(0);
}

TEST_F(AudioLayerTest, TimersRunOnTheServiceThreadAndAreLimitedTo16)
{
    // The counters are globals and keep their values from one test to the next, so each test sets
    // its own back first.
    gThreadTimerCalls = 0;
    std::vector<int32_t> timers;
    for (int i = 0; i < 17; ++i)
        timers.push_back(AudioRegisterTimer(CountThreadTimer));
    // The first 16 registrations take all the places, and the 17th gets -1.
    EXPECT_EQ(timers.back(), -1);
    AudioSetTimerFrequency(timers[0], 200.0f);
    AudioStartTimer(timers[0]);
    // At 200 calls a second five of them take about 25 ms, far less than the time limit.
    EXPECT_TRUE(WaitFor([] { return gThreadTimerCalls.load() >= 5; }));
}

class AudioStreamTest : public AudioLayerTest {
protected:
    // Built before SetUp and destroyed after TearDown, so the files are there until the layer has
    // been shut down.
    TempFolder folder;
};

// The end callback of a stream takes no user pointer, so its results go into globals that each
// test resets.
std::atomic<int> gStreamEnds{0};
std::atomic<int> gEndedStream{0};

void CountStreamEnd(int32_t stream)
{
    // Stored before the count goes up, so a test that sees the count also reads the right stream.
    gEndedStream = stream;
    ++gStreamEnds;
}

TEST_F(AudioStreamTest, Mp3AndWavStreamsPlayToTheirEnd)
{
    folder.Write("data/music/Short.mp3", MakeMp3(SineFrames(22050 / 4, 2, 440.0, 22050, 8000.0), 2, 22050));
    folder.Write("data/voice/Short.wav", Tone(250, 1, 11025));
    // The first name differs from the written file in case, and both use backslashes. Opening must
    // find the files all the same.
    for (const char* name : {"DATA\\Music\\short.MP3", "data\\voice\\Short.wav"}) {
        gStreamEnds = 0;
        const int32_t stream = AudioOpenStream(driver, name, 0x80000);
        ASSERT_NE(stream, 0) << name << ": " << AudioLastError();
        // Opening only prepares the stream. It stays silent until it is started.
        EXPECT_EQ(AudioStreamStatus(stream), kAudioStatusStopped);
        AudioSetStreamEndCallback(stream, CountStreamEnd);
        AudioStartStream(stream);
        EXPECT_EQ(AudioStreamStatus(stream), kAudioStatusPlaying);
        ASSERT_TRUE(WaitFor([] { return gStreamEnds.load() > 0; })) << name;
        EXPECT_EQ(gEndedStream.load(), stream);
        EXPECT_EQ(AudioStreamStatus(stream), kAudioStatusDone);
        AudioCloseStream(stream);
        EXPECT_EQ(AudioStreamStatus(stream), kAudioStatusFree);
    }
}

TEST_F(AudioStreamTest, DecodingGoesOnWhileTheCallerIsBusy)
{
    // Two seconds of music in buffers of about 0.1 s: the worker thread decodes beyond the first
    // buffers and every frame, and reports the end, with no call of the caller's in between.
    folder.Write("data/music/Long.mp3", MakeMp3(SineFrames(2 * 22050, 2, 330.0, 22050, 8000.0), 2, 22050));
    gStreamEnds = 0;
    // The buffer size is 35,280 bytes. At four bytes for a frame of 16-bit stereo that is 8,820
    // frames, or 0.4 s, far less than the two seconds of music.
    const int32_t stream = AudioOpenStream(driver, "data\\music\\Long.mp3", 4 * 4 * 2205);
    ASSERT_NE(stream, 0) << AudioLastError();
    EXPECT_EQ(AudioStreamRate(stream), 22050);
    const int64_t prefilled = AudioStreamFramesDecoded(stream);
    // Opening decodes only the first buffers, so less than one second is ready before the start.
    EXPECT_LT(prefilled, 22050);
    AudioSetStreamEndCallback(stream, CountStreamEnd);
    AudioStartStream(stream);
    EXPECT_TRUE(WaitFor([&] { return AudioStreamFramesDecoded(stream) > prefilled; }));
    ASSERT_TRUE(WaitFor([] { return gStreamEnds.load() > 0; }));
    // At least, not exactly, 44,100 frames: an MP3 consists of whole blocks, and its padding can
    // add some.
    EXPECT_GE(AudioStreamFramesDecoded(stream), 2 * 22050);
}

TEST_F(AudioStreamTest, PauseHoldsTheStreamAndVolumeIsClamped)
{
    folder.Write("data/music/Tune.wav", Tone(400, 2));
    gStreamEnds = 0;
    const int32_t stream = AudioOpenStream(driver, "data\\music\\Tune.wav", 0x80000);
    ASSERT_NE(stream, 0);
    // A witness: the same file played to its end meanwhile; the held stream would have ended too.
    const int32_t witness = AudioOpenStream(driver, "data\\music\\Tune.wav", 0x80000);
    ASSERT_NE(witness, 0);
    // Both streams report to the same callback. The stored handle tells which of them ended.
    AudioSetStreamEndCallback(stream, CountStreamEnd);
    AudioSetStreamEndCallback(witness, CountStreamEnd);
    AudioStartStream(stream);
    AudioPauseStream(stream, 1);
    AudioStartStream(witness);
    EXPECT_EQ(AudioStreamStatus(stream), kAudioStatusStopped);
    ASSERT_TRUE(WaitFor([] { return gStreamEnds.load() > 0; }));
    // Stream ends come from the worker thread, so it is this thread that must catch up before the
    // count of 1 is final.
    ASSERT_TRUE(WorkerCatchesUp());
    EXPECT_EQ(gStreamEnds.load(), 1);
    EXPECT_EQ(gEndedStream.load(), witness);
    // With the witness closed and the count reset, the next end can only be that of the held
    // stream.
    AudioCloseStream(witness);
    gStreamEnds = 0;
    AudioPauseStream(stream, 0);
    EXPECT_EQ(AudioStreamStatus(stream), kAudioStatusPlaying);
    EXPECT_TRUE(WaitFor([] { return gStreamEnds.load() > 0; }));
    // The stream has played out but is not closed, so its handle still takes a volume. Values
    // outside 0 to 1 are brought to the nearer bound.
    AudioSetStreamVolume(stream, 1.5f);
    EXPECT_FLOAT_EQ(AudioStreamVolume(stream), 1.0f);
    AudioSetStreamVolume(stream, -1.0f);
    EXPECT_FLOAT_EQ(AudioStreamVolume(stream), 0.0f);
}

TEST_F(AudioStreamTest, MissingAndDamagedFilesAreRefusedWithAReason)
{
    const std::string mp3 = MakeMp3(SineFrames(22050, 2, 440.0, 22050, 8000.0), 2, 22050);
    // Each file fails in its own way: text without any MP3 frame, no bytes, only zeros, a format
    // chunk of 2 bytes where PCM needs 16, and the first three bytes of a sound file. Missing.mp3
    // is never written.
    folder.Write("data/music/Text.mp3", std::string(5000, 'x'));
    folder.Write("data/music/Empty.mp3", std::string());
    folder.Write("data/music/Zeros.mp3", std::string(20000, '\0'));
    folder.Write("data/music/Damaged.wav", "RIFF" + Le32(4000) + "WAVEfmt " + Le32(2) + "xx");
    folder.Write("data/music/Header.mp3", mp3.substr(0, 3));
    for (const char* name : {"data\\music\\Missing.mp3", "data\\music\\Text.mp3", "data\\music\\Empty.mp3",
                             "data\\music\\Zeros.mp3", "data\\music\\Damaged.wav", "data\\music\\Header.mp3"}) {
        EXPECT_EQ(AudioOpenStream(driver, name, 0x80000), 0) << name;
        // The reason must contain the name just as the caller gave it, backslashes included, so
        // that a log shows which file is meant.
        EXPECT_NE(std::string(AudioLastError()).find(name), std::string::npos) << AudioLastError();
    }
}

TEST_F(AudioStreamTest, AStreamCutShortPlaysWhatItHas)
{
    const std::string mp3 = MakeMp3(SineFrames(22050, 2, 440.0, 22050, 8000.0), 2, 22050);
    // Half of a good file followed by 3000 bytes that cannot start a frame, since an MP3 frame
    // begins with the byte 0xFF.
    folder.Write("data/music/Cut.mp3", mp3.substr(0, mp3.size() / 2) + std::string(3000, '\x55'));
    gStreamEnds = 0;
    const int32_t stream = AudioOpenStream(driver, "data\\music\\Cut.mp3", 0x80000);
    ASSERT_NE(stream, 0) << AudioLastError();
    AudioSetStreamEndCallback(stream, CountStreamEnd);
    AudioStartStream(stream);
    EXPECT_TRUE(WaitFor([] { return gStreamEnds.load() > 0; }));
    // About half a second survives the cut. The bound of a quarter leaves room for what is lost at
    // the break.
    EXPECT_GT(AudioStreamFramesDecoded(stream), 22050 / 4);
}

TEST(AudioLayerOffTest, NothingOpensBeforeStartUp)
{
    // No fixture is used here, so nothing has started the layer. Each call must fail with its
    // usual value and not crash.
    EXPECT_EQ(AudioOpenDigitalDriver(22050, 16, 2), 0);
    EXPECT_EQ(AudioAllocateSample(1), 0);
    EXPECT_EQ(AudioOpenStream(1, "x.mp3", 100), 0);
    // Timers fail with -1 and not 0, because 0 is a valid timer handle.
    EXPECT_EQ(AudioRegisterTimer(CountTimer), -1);
    EXPECT_EQ(AudioSampleStatus(1), kAudioStatusFree);
}

} // namespace
