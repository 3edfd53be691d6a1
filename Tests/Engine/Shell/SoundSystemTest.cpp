/*
 * Runs the sound system behind gptSoundSystem and checks what reaches the audio layer: handles,
 * gains, rates and timers. The session writes small sound files into a temporary folder and starts
 * the system on them. A play call returns an id, or 0 when nothing plays; FindSample turns the id
 * into a record, and edits to that record take effect at Tick once the matching bit in changeFlags
 * is set. Where real time would blur a result, the tests drive the clock, the flags or the music
 * timers by hand. That state is global, so a test that changes it also puts it back.
 */
#include "Engine/Shell/SoundSystem.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Shell/AudioStream.h"
#include "Engine/Shell/SampleCache.h"
#include "Engine/Shell/SoundPools.h"
#include "Platform/Audio/Audio.h"
#include "Platform/Os/Os.h"
#include "Support/SoundFixtures.h"
#include "Support/SoundSession.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// SetUp writes only the files; a test calls session.Start() itself, so it can install a clock or
// open the log before the sound system comes up.
class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.WriteTone("loop.wav", 100);
        session.WriteTone("blip.wav", 40);
        // A RIFF header with a 16-byte format block of zeros and no sample data behind it. The
        // header announces 40 bytes but only 8 + 4 + 16 = 28 follow, so the file exists and can be
        // opened, yet cannot be played.
        session.WriteSound("broken.wav", "RIFF" + Le32(40) + "WAVEfmt " + Le32(16) + std::string(16, '\0'));
    }

    // The second argument of FindSample picks the pool, 0 for 2D and 1 for 3D. The result is null
    // once the id has been stopped or given up, which the eviction tests use as their check.
    SoundSample* Record3D(int32_t id) { return gptSoundSystem->FindSample(id, 1); }

    // Must stay above session, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the folder outlives the session.
    TempFolder folder;
    SoundSession session{folder};
};

TEST_F(SoundSystemTest, StartsOnTheEmulatedProviderWithTheSampleCache)
{
    session.Start();
    ASSERT_TRUE(gptSoundSystem->IsEnabled());
    EXPECT_TRUE(gptSoundSystem->HasSampleCache());
    EXPECT_STREQ(gptSoundSystem->GetSampleCache()->GetPrefix(), "kvx_");
    EXPECT_STREQ(gptSoundSystem->GetProviderName(), kAudioProviderName);
    EXPECT_EQ(gptSoundSystem->GetProviderIndex(), 0);
    EXPECT_EQ(gptSoundSystem->EnumerateProvider(1), nullptr);
    EXPECT_EQ(gptSoundSystem->GetProviderInfo(0), 0); // software
    EXPECT_NE(gptSoundSystem->GetDigitalDriver(), 0);
    EXPECT_FALSE(gptSoundSystem->IsMuted());

    // A provider index from another machine keeps the provider that is open.
    gptSoundSystem->SelectProviderByIndex(3);
    EXPECT_TRUE(gptSoundSystem->IsEnabled());
    // Changing to the same provider restarts sound and drops what played.
    ASSERT_NE(gptSoundSystem->PlaySound2D("loop.wav", 1.0f, 0.5f, 1, 0), 0);
    // Index 0 is the provider already open, yet choosing it by number still restarts: the looping
    // sound, which cannot end by itself, is gone from the count afterwards.
    gptSoundSystem->SelectProviderByIndex(0);
    EXPECT_TRUE(gptSoundSystem->IsEnabled());
    EXPECT_EQ(gptSoundSystem->GetPlayingCount(0), 0);
    EXPECT_NE(gptSoundSystem->PlaySound2D("loop.wav", 1.0f, 0.5f, 1, 0), 0);
}

TEST_F(SoundSystemTest, WithTheEffectsVolumeAt0NothingPlaysAndNoHandleIsTaken)
{
    session.Start();
    // The 2 picks the effects volume. It has to be set before the play calls, because the refusal
    // is decided when a sound is started.
    gptSoundSystem->SetVolume(0.0f, 2);
    EXPECT_TRUE(gptSoundSystem->IsMuted());
    EXPECT_EQ(gptSoundSystem->PlaySound2D("loop.wav", 1.0f, 0.5f, 1, 0), 0);
    EXPECT_EQ(gptSoundSystem->PlaySound3D("loop.wav", 10, 10, 10, 1.0f, 1, 0, 2, 0.0f), 0);
    EXPECT_EQ(gptSoundSystem->GetPlayingCount(0), 0);
    EXPECT_EQ(gptSoundSystem->GetPlayingCount(1), 0);
}

TEST_F(SoundSystemTest, ANinth2DSoundIsNotPlayed)
{
    session.Start();
    std::vector<int32_t> ids;
    // The sounds loop, so none can end during the test and free a handle. Eight fit into the 2D
    // pool and the ninth gets id 0; no playing sound is given up for it, unlike in the 3D pool.
    for (int i = 0; i < 9; ++i)
        ids.push_back(gptSoundSystem->PlaySound2D("loop.wav", 1.0f, 0.5f, 1, 0));
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(ids[i], 0);
    EXPECT_EQ(ids[8], 0);
    // Stopping one sound by its id removes its record at once, without a Tick, and that single
    // free place is enough for the next play call.
    gptSoundSystem->StopSample(ids[0], 0);
    EXPECT_EQ(gptSoundSystem->FindSample(ids[0], 0), nullptr);
    EXPECT_NE(gptSoundSystem->PlaySound2D("loop.wav", 1.0f, 0.5f, 1, 0), 0);
}

TEST_F(SoundSystemTest, AnEndedSampleIsRemovedByTheNextTick)
{
    session.Start();
    // Played without looping, so that it reaches its end on its own.
    const int32_t id = gptSoundSystem->PlaySound2D("blip.wav", 1.0f, 0.5f, 0, 0);
    ASSERT_NE(id, 0);
    EXPECT_NE(gptSoundSystem->FindSample(id, 0), nullptr);
    // The record is removed inside Tick, so the wait has to keep ticking; only sleeping would
    // leave the ended sample in the count.
    EXPECT_TRUE(WaitWithTicks([] { return gptSoundSystem->GetPlayingCount(0) == 0; }));
    EXPECT_EQ(gptSoundSystem->FindSample(id, 0), nullptr);
}

TEST_F(SoundSystemTest, ChangesReachTheAudioLayerOnlyAtTheTick)
{
    session.Start();
    const int32_t id = gptSoundSystem->PlaySound2D("loop.wav", 1.0f, 0.5f, 1, 0);
    const int32_t handle = gptSoundSystem->FindSample(id, 0)->handle;
    gptSoundSystem->UpdateSample2D(id, 0.25f);
    // Two updates before one Tick: the gain stays at 1.0 until then, and afterwards only the last
    // value, 0.5, is seen.
    gptSoundSystem->UpdateSample2D(id, 0.5f);
    EXPECT_FLOAT_EQ(AudioSampleEffectiveGain(handle), 1.0f);
    gptSoundSystem->Tick();
    EXPECT_FLOAT_EQ(AudioSampleEffectiveGain(handle), 0.5f);
    // The effects volume scales every playing sample at once.
    gptSoundSystem->SetVolume(0.5f, 2);
    // No Tick comes between the volume change and this check: 0.5 from the sample times 0.5 from
    // the effects volume gives 0.25 straight away.
    EXPECT_FLOAT_EQ(AudioSampleEffectiveGain(handle), 0.25f);
}

TEST_F(SoundSystemTest, ANewSampleOnAUsedHandleStartsFromItsDefaults)
{
    session.Start();
    // Both pools are put through the same steps, since each hands out handles of its own.
    for (int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind == 0 ? "2D" : "3D");
        auto play = [kind] {
            return kind == 0 ? gptSoundSystem->PlaySound2D("loop.wav", 1.0f, 0.5f, 1, 0)
                             : gptSoundSystem->PlaySound3D("loop.wav", 10, 10, 10, 1.0f, 1, 0, 2, 0.0f);
        };
        const int32_t first = play();
        SoundSample* record = gptSoundSystem->FindSample(first, kind);
        ASSERT_NE(record, nullptr);
        const int32_t handle = record->handle;
        record->playbackRate = 11025;
        // The new rate alone would not be passed on; Tick looks at the flag to learn which field
        // of the record has changed.
        record->changeFlags |= kSampleChangeRate;
        gptSoundSystem->Tick();
        ASSERT_EQ(AudioSamplePlaybackRate(handle), 11025);
        gptSoundSystem->StopSample(first, kind);

        // The freed handle is the first free one again: the next sound gets it, at its own rate.
        const int32_t second = play();
        ASSERT_NE(second, 0);
        ASSERT_EQ(gptSoundSystem->FindSample(second, kind)->handle, handle);
        // The rate left on the handle by the first sound was 11025. Without a reset when the
        // handle is taken again, the second sound would play at half its speed.
        EXPECT_EQ(AudioSamplePlaybackRate(handle), 22050);
        gptSoundSystem->StopSample(second, kind);
    }
}

// The tests' clock in milliseconds. It is atomic, as is the read counter, so that code on another
// thread may read the time while a test moves it.
std::atomic<uint32_t> gNow{100000};
std::atomic<int> gClockReads{0};

// Stands still between reads; time passes only when a test adds to gNow.
uint32_t TestClock()
{
    ++gClockReads;
    return gNow.load();
}

// Each read moves the clock on by 50 ms, so waits end at once.
uint32_t RunningClock()
{
    ++gClockReads;
    // fetch_add returns the value before the addition, so reads give 100000, 100050, 100100 and so
    // on. A loop waiting for a time to pass therefore ends after a few reads.
    return gNow.fetch_add(50);
}

TEST_F(SoundSystemTest, AResumeWaitsForTheResumeDelay)
{
    // Installed before the sound system starts, so that the times it notes for a sample and the
    // times it compares them with come from the same clock.
    OsSetTickSource(TestClock);
    session.Start();
    const int32_t id = gptSoundSystem->PlaySound3D("loop.wav", 10, 10, 10, 1.0f, 1, 1, 2, 0.0f);
    SoundSample* record = Record3D(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(AudioSampleStatus(record->handle), kAudioStatusStopped);
    // After 500 ms the sample is still held back; after 500 + 600 = 1100 ms the delay of 1000 is
    // over and it plays. The delay thus runs from before the first Tick, as only 600 ms have
    // passed since then.
    record->resumeDelay = 1000;
    record->paused = 0;
    record->changeFlags |= kSampleChangePause;
    gNow += 500;
    gptSoundSystem->Tick();
    EXPECT_EQ(AudioSampleStatus(record->handle), kAudioStatusStopped);
    gNow += 600;
    gptSoundSystem->Tick();
    EXPECT_EQ(AudioSampleStatus(record->handle), kAudioStatusPlaying);
    // The delay holds back a resume only: a pause takes effect at the very next Tick, with the
    // clock unmoved.
    record->paused = 1;
    record->changeFlags |= kSampleChangePause;
    gptSoundSystem->Tick();
    EXPECT_EQ(AudioSampleStatus(record->handle), kAudioStatusStopped);
    OsSetTickSource(nullptr);
}

TEST_F(SoundSystemTest, SettingTheSpeakerTypeToItsValueDoesNotWait)
{
    session.Start();
    OsSetTickSource(RunningClock);
    // The number of clock reads shows whether a call waited, because a wait has to look at the
    // time. It is set to 0 before each part that is measured.
    gClockReads = 0;
    gptSoundSystem->SetSpeakerType(99, 0); // already the provider's default
    EXPECT_EQ(gClockReads.load(), 0);
    gptSoundSystem->SetSpeakerType(3, 1); // recorded only
    EXPECT_EQ(gClockReads.load(), 0);
    EXPECT_EQ(gptSoundSystem->GetSpeakerType(), 3);
    // A new type with 0 as second argument goes to the provider, which involves a wait, so the
    // clock is read. The same call repeated below finds the value in place and reads nothing.
    gptSoundSystem->SetSpeakerType(4, 0);
    EXPECT_GT(gClockReads.load(), 0);
    const int32_t provider = AudioEnumerate3DProvider(0, nullptr);
    EXPECT_EQ(Audio3DSpeakerType(provider), 4);
    gClockReads = 0;
    gptSoundSystem->SetSpeakerType(4, 0);
    EXPECT_EQ(gClockReads.load(), 0);
    OsSetTickSource(nullptr);
}

// One full 3D pool and one newcomer of priority 5. Lists shorter than 32 are filled up with their
// last value, so {5} means that all 32 sounds have priority 5.
struct EvictionCase {
    const char* name;
    std::vector<int32_t> priorities; // of the 32 playing sounds (the last value repeats)
    std::vector<float> distances;    // of the 32 (the last value repeats); 0 puts x at 0
    float newDistance;
    int32_t expectedVictim; // -1: the new sound is not played
};

// In the first row sounds 3 and 7 are the farthest at 900, but their priority is 4; of the two at
// priority 3, sound 12 at 200 beats sound 10 at 100. The second row puts the largest distance,
// 131, at index 30, so that neither the first nor the last sound is the answer. In the fourth row
// distance does not help, as 6 is above the newcomer's 5.
const EvictionCase kEvictionCases[] = {
    {"the farthest of the lowest priority below 5", {6, 6, 6, 4, 6, 6, 6, 4, 6, 6, 3, 6, 3, 6}, {300, 300, 300, 900, 300, 300, 300, 900, 300, 300, 100, 300, 200, 300}, 50, 12},
    {"all at 5: the farthest, being farther than the new one", {5}, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 131, 130}, 50, 30},
    {"all at 5 and nearer than the new one", {5}, {100}, 1000, -1},
    {"all at 6", {6}, {5000}, 50, -1},
    {"a position with a 0 coordinate counts as at the listener", {6, 3, 3, 6}, {300, 0, 100, 300}, 50, 2},
};

TEST_F(SoundSystemTest, AFull3DPoolGivesUpTheLowestPriorityThenTheFarthest)
{
    session.Start();
    for (const EvictionCase& c : kEvictionCases) {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < 32; ++i) {
            // The index stops at the last entry: with 14 priorities, sounds 13 to 31 take entry
            // 13.
            const int32_t priority = c.priorities[std::min(i, c.priorities.size() - 1)];
            const float d = c.distances[std::min(i, c.distances.size() - 1)];
            const float x = d == 0.0f ? 0.0f : d;
            // A listed distance of 0 becomes (0, 9000, 9000). Measured truly this would be the
            // farthest sound of its row; counted as at the listener it is the nearest, so sound 2
            // at 100 is given up instead.
            const float yz = d == 0.0f ? 9000.0f : d;
            ids.push_back(gptSoundSystem->PlaySound3D("loop.wav", x, yz, yz, 1.0f, 1, 0, priority, 0.0f));
            // All 32 must play, otherwise the newcomer would find a free handle and nothing would
            // be given up.
            ASSERT_NE(ids.back(), 0) << c.name;
        }
        const int32_t id = gptSoundSystem->PlaySound3D("blip.wav", c.newDistance, c.newDistance, c.newDistance, 1.0f,
                                                       0, 0, 5, 0.0f);
        EXPECT_EQ(id != 0, c.expectedVictim >= 0) << c.name;
        // Checks every sound, so a wrong victim and a second victim both fail. With -1 no index
        // matches and all 32 must still be there.
        for (int32_t i = 0; i < 32; ++i)
            EXPECT_EQ(Record3D(ids[i]) == nullptr, i == c.expectedVictim) << c.name << ", sound " << i;
        // Empties the pool for the next row. The list still holds the victim's id, and id is 0
        // after a refusal; the count of 0 below shows that such ids do no harm to the bookkeeping.
        for (int32_t old : ids)
            gptSoundSystem->StopSample(old, 1);
        gptSoundSystem->StopSample(id, 1);
        EXPECT_EQ(gptSoundSystem->GetPlayingCount(1), 0);
    }
}

TEST_F(SoundSystemTest, AFinishedSampleIsGivenUpBeforeAnyOther)
{
    session.Start();
    std::vector<int32_t> ids;
    for (int i = 0; i < 32; ++i)
        ids.push_back(gptSoundSystem->PlaySound3D("loop.wav", 100, 100, 100, 1.0f, 1, 0, 1, 0.0f));
    SoundSample* finished = Record3D(ids[20]);
    // Set by hand because a looping sound never ends. No Tick may run before the next play call,
    // since it would remove the finished sample and leave a free handle. All 32 are alike in
    // priority and distance, so only this flag can single out sound 20.
    finished->changeFlags |= kSampleFinished;
    EXPECT_NE(gptSoundSystem->PlaySound3D("blip.wav", 10, 10, 10, 1.0f, 0, 0, 5, 0.0f), 0);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(Record3D(ids[i]) == nullptr, i == 20);
}

TEST_F(SoundSystemTest, SamplesOfOneFileShareTheirData)
{
    session.Start();
    const int32_t a = gptSoundSystem->PlaySound3D("loop.wav", 10, 10, 10, 1.0f, 1, 0, 2, 0.0f);
    // The last argument sets the distances: 300 gives a largest distance of 16 × 300 = 4800, while
    // 0 for the first sound gives the default smallest distance of 2048.
    const int32_t b = gptSoundSystem->PlaySound3D("loop.wav", 20, 20, 20, 1.0f, 1, 0, 2, 300.0f);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(Record3D(a)->shared, Record3D(b)->shared);
    EXPECT_EQ(Record3D(a)->shared->useCount, 2);
    EXPECT_FLOAT_EQ(Record3D(a)->minDistance, 2048.0f);
    EXPECT_FLOAT_EQ(Record3D(b)->maxDistance, 16.0f * 300.0f);
    gptSoundSystem->StopSample(a, 1);
    // The shared data is counted by its users: stopping one sound takes the count from 2 to 1, and
    // the other keeps its data.
    EXPECT_EQ(Record3D(b)->shared->useCount, 1);
}

TEST_F(SoundSystemTest, MissingOrDamagedSoundsAreNotPlayedAndLogged)
{
    SetLoggingEnabled(1);
    SetLogFileName("");
    // The log is opened before the sound system starts, so that both messages below end up in it.
    StartLogFile();
    session.Start();
    EXPECT_EQ(gptSoundSystem->PlaySound2D("broken.wav", 1.0f, 0.5f, 0, 0), 0);
    EXPECT_EQ(gptSoundSystem->PlaySound3D("missing.wav", 1, 1, 1, 1.0f, 0, 0, 2, 0.0f), 0);
    EXPECT_EQ(gptSoundSystem->PlaySound3D("", 1, 1, 1, 1.0f, 0, 0, 2, 0.0f), 0);
    EXPECT_EQ(gptSoundSystem->GetPlayingCount(0), 0);
    EXPECT_EQ(gptSoundSystem->GetPlayingCount(1), 0);
    const std::string log = folder.Read("Data/log/kvx_debug.txt"); // "data" is the folder "Data";
    // The log names a sound with the sample cache's prefix in front, so broken.wav appears as
    // kvx_broken.wav. A damaged file and a missing one give different messages, although both
    // calls return 0.
    EXPECT_NE(log.find("Sound file 'kvx_broken.wav' refused"), std::string::npos) << log;
    EXPECT_NE(log.find("Sound file 'kvx_missing.wav' not found"), std::string::npos) << log;
    SetLoggingEnabled(0);
}

TEST_F(SoundSystemTest, AnEndDuringShutDownMarksNothing)
{
    session.Start();
    const int32_t id = gptSoundSystem->PlaySound2D("blip.wav", 1.0f, 0.5f, 0, 0);
    SoundSample* record = gptSoundSystem->FindSample(id, 0);
    const int32_t handle = record->handle;
    // Set while the sound is still playing, so that its end falls into the shutdown.
    Sound().shuttingDown.store(1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits without ticking, so the record stays in place and can be read afterwards. The
    // five-second limit turns an end that never comes into a failed check instead of a hang.
    while (AudioSampleStatus(handle) != kAudioStatusDone && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(AudioSampleStatus(handle), kAudioStatusDone);
    EXPECT_EQ(record->changeFlags.load() & kSampleFinished, 0);
    Sound().shuttingDown.store(0);
}

// Plays a music track with timers that move only when a test advances them. One advance of 334 ms
// makes one fade step, so the volume after each step is exact.
class MusicFadeTest : public SoundSystemTest {
protected:
    void SetUp() override
    {
        SoundSystemTest::SetUp();
        session.WriteMusic("Track.mp3", 4000);
        session.Start(0.5f);
        // Switched on before any fade starts, so that no step can come from real time; TearDown
        // switches it off for later tests.
        AudioSetManualTimersForTesting(1);
        ASSERT_EQ(gptSoundSystem->PlayMusic("data\\music\\Track.mp3", nullptr), 1);
        music = gptSoundSystem->GetMusicStream();
    }
    void TearDown() override { AudioSetManualTimersForTesting(0); }

    AudioStream* music = nullptr;
};

TEST_F(MusicFadeTest, FadeOutTakesNineTicksAndLeavesTheMusicPausedAtItsLevel)
{
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.12f); // music volume 0.5 × 0.24
    EXPECT_TRUE(music->IsPlaying());
    gptSoundSystem->StartMusicFade(1);
    for (int k = 1; k <= 8; ++k) {
        AudioAdvanceTimersForTesting(334);
        // Each step takes 12 % of the full level: 0.1056 after the first and 0.0048 after the
        // eighth. The ninth would fall below zero, so it pauses the music instead and puts the
        // level back to 0.12, ready for a later resume.
        EXPECT_NEAR(music->GetVolume(), 0.12f * (1.0f - 0.12f * k), 1e-5) << "tick " << k;
        EXPECT_TRUE(music->IsPlaying());
    }
    AudioAdvanceTimersForTesting(334);
    EXPECT_TRUE(music->IsPaused());
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.12f);
    gptSoundSystem->Tick(); // releases the finished fade's timer
    AudioAdvanceTimersForTesting(3000);
    EXPECT_TRUE(music->IsPaused());
}

TEST_F(MusicFadeTest, FadeInStartsFromSilenceAndEndsAtTheMusicLevel)
{
    gptSoundSystem->StartMusicFade(0);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.0f);
    // Starting the fade only sets the volume to 0; the music begins to run with the first step.
    EXPECT_TRUE(music->IsPaused());
    for (int k = 1; k <= 8; ++k) {
        AudioAdvanceTimersForTesting(334);
        EXPECT_NEAR(music->GetVolume(), 0.0144f * k, 1e-5) << "tick " << k;
        EXPECT_TRUE(music->IsPlaying());
    }
    AudioAdvanceTimersForTesting(334);
    // Eight steps of 0.0144 reach 0.1152. A ninth full step would overshoot to 0.1296, so the fade
    // ends on the music level itself.
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.12f);
}

TEST_F(MusicFadeTest, ASecondFadeOutChangesNothingAndAFadeInTakesOver)
{
    gptSoundSystem->StartMusicFade(1);
    AudioAdvanceTimersForTesting(3 * 334);
    EXPECT_NEAR(music->GetVolume(), 0.12f * (1.0f - 0.36f), 1e-5);
    gptSoundSystem->StartMusicFade(1);
    AudioAdvanceTimersForTesting(334);
    // Four steps in all: 0.12 × 0.52 = 0.0624. Had the second call restarted the fade, this would
    // be the first step's 0.1056.
    EXPECT_NEAR(music->GetVolume(), 0.12f * (1.0f - 0.48f), 1e-5);
    gptSoundSystem->StartMusicFade(0);
    // The fade-in does not carry on from 0.0624, where the fade-out had come to, but starts from
    // silence.
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.0f);
    AudioAdvanceTimersForTesting(334);
    EXPECT_NEAR(music->GetVolume(), 0.0144f, 1e-5);
}

TEST_F(SoundSystemTest, ShutDownFadesAndReleasesEverything)
{
    session.Start();
    ASSERT_NE(gptSoundSystem->PlaySound3D("loop.wav", 10, 10, 10, 1.0f, 1, 0, 2, 0.0f), 0);
    ASSERT_NE(gptSoundSystem->PlaySound2D("loop.wav", 1.0f, 0.5f, 1, 0), 0);
    gptSoundSystem->StartMusicFade(1);
    session.StopSound(true);
    EXPECT_EQ(gptSoundSystem, nullptr);
    EXPECT_EQ(Sound().pool2D, nullptr);
    EXPECT_EQ(Sound().pool3D, nullptr);
    EXPECT_EQ(Sound().music, nullptr);
    // The flag has to be back at 0, since a sample's end is not marked while it is set.
    EXPECT_EQ(Sound().shuttingDown.load(), 0);
}

} // namespace
