/*
 * Plays short music files through one stream object and checks its volume, pausing, reopening and
 * end report. The end callback writes to a shared atomic that the tests poll, with 0 meaning that
 * nothing has been reported yet. It therefore has to be cleared before each new wait.
 */
#include "Engine/Shell/AudioStream.h"

#include "Engine/Shell/SoundSystem.h"
#include "Platform/Audio/Audio.h"
#include "Support/SoundSession.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

std::atomic<int32_t> gLastEnd{0};

void RecordEnd(int32_t value)
{
    gLastEnd = value;
}

class AudioStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.WriteMusic("Tune.mp3", 3000);
        session.WriteMusic("Short.mp3", 200);
        session.Start();
        gLastEnd = 0;
    }

    // The session refers to the folder, so the folder is declared first; members are destroyed in
    // reverse, which ends the stream, then the session, then the folder.
    TempFolder folder;
    SoundSession session{folder};
    AudioStream stream;
};

TEST_F(AudioStreamTest, VolumeIsScaledAndZeroPausesUntilRaised)
{
    stream.volume = 0.5f;
    ASSERT_EQ(stream.Open("data\\music\\Tune.mp3", gptSoundSystem->GetDigitalDriver(), nullptr), 1);
    // The driver gets the volume times 0.32, so 0.5 arrives as 0.16.
    EXPECT_FLOAT_EQ(AudioStreamVolume(stream.handle), 0.16f);
    EXPECT_TRUE(stream.IsPlaying());
    stream.SetVolume(0.0f);
    EXPECT_TRUE(stream.IsPaused());
    stream.SetVolume(0.3f);
    EXPECT_TRUE(stream.IsPlaying());
    EXPECT_FLOAT_EQ(AudioStreamVolume(stream.handle), 0.3f * 0.32f);
    stream.Close();
    EXPECT_EQ(stream.handle, 0);
}

TEST_F(AudioStreamTest, OpeningAgainReplacesTheStreamAndReusesTheStoredName)
{
    const int32_t driver = gptSoundSystem->GetDigitalDriver();
    ASSERT_EQ(stream.Open("data\\music\\Tune.mp3", driver, nullptr), 1);
    const int32_t first = stream.handle;
    // A null name means the one kept from the last successful open.
    ASSERT_EQ(stream.Open(nullptr, driver, nullptr), 1);
    // The first stream was closed, so its slot was free for the second.
    EXPECT_EQ(stream.handle, first);
    EXPECT_EQ(AudioStreamStatus(first + 1), kAudioStatusFree);
    EXPECT_TRUE(stream.IsPlaying());
    EXPECT_STREQ(stream.fileName, "data\\music\\Tune.mp3");
    stream.Close();
}

TEST_F(AudioStreamTest, TheEndIsReportedWithTheHandleAndStopReportsItsValue)
{
    const int32_t driver = gptSoundSystem->GetDigitalDriver();
    ASSERT_EQ(stream.Open("data\\music\\Short.mp3", driver, RecordEnd), 1);
    const int32_t handle = stream.handle;
    EXPECT_EQ(GetStreamTableEntry(0), handle);
    // Waits for the callback, which passes the handle; handles in use are not 0, so any other
    // value marks the end.
    ASSERT_TRUE(WaitWithTicks([] { return gLastEnd.load() != 0; }));
    EXPECT_EQ(gLastEnd.load(), handle);
    EXPECT_EQ(GetStreamTableEntry(0), 0);

    gLastEnd = 0;
    ASSERT_EQ(stream.Open("data\\music\\Tune.mp3", driver, RecordEnd), 1);
    // A value of 0 stops the stream without calling back.
    stream.Stop(0);
    EXPECT_EQ(gLastEnd.load(), 0);
    stream.Stop(77);
    EXPECT_EQ(gLastEnd.load(), 77);
}

TEST_F(AudioStreamTest, NothingOpensWithoutAVolumeANameOrAPlayableFile)
{
    const int32_t driver = gptSoundSystem->GetDigitalDriver();
    // No file has been opened yet, so there is no stored name to fall back on.
    EXPECT_EQ(stream.Open(nullptr, driver, nullptr), 0);
    EXPECT_EQ(stream.Open("data\\music\\Missing.mp3", driver, nullptr), 0);
    EXPECT_EQ(stream.handle, 0);
    // The file is playable, so only the zero volume can make this open fail.
    stream.volume = 0.0f;
    EXPECT_EQ(stream.Open("data\\music\\Tune.mp3", driver, nullptr), 0);
}

} // namespace
