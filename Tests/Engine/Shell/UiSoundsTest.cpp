/*
 * Checks that interface sounds are chosen by number and played through the sound system's 2D pool.
 * SetUp writes a tone under each file name the table gives and then starts sound, so a number that
 * stays silent does so by rule and not for want of a file.
 */
#include "Engine/Shell/UiSounds.h"

#include "Engine/Shell/SoundSystem.h"
#include "Support/SoundSession.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class UiSoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int32_t n = 0; n <= 64; ++n)
            session.WriteTone(GetUiSoundFile(n), 50);
        session.Start();
    }

    TempFolder folder;
    SoundSession session{folder};
};

TEST_F(UiSoundsTest, NumbersOutsideTwoToSixtyFourPlayNothing)
{
    // Takes the values just outside both ends, 1 and 65, along with far ones and a negative
    // number.
    for (int32_t n : {-1, 0, 1, 65, 1000})
        EXPECT_EQ(PlayUiSound(n, 0.5f), nullptr) << n;
    EXPECT_EQ(gptSoundSystem->GetPlayingCount(0), 0);
    EXPECT_EQ(GetUiSoundFile(65), nullptr);
}

TEST_F(UiSoundsTest, EntriesPlayTheirFileAtTheirVolumeOnce)
{
    const struct {
        int32_t number;
        const char* file;
        float volume;
    } cases[] = {{62, "int_screenshot.wav", 1.0f}, {4, "ButSmallRectDown.wav", 0.45f}, {46, "laytrack3.wav", 0.25f},
                 {2, "ButArrowDown.wav", 1.0f}, {64, "eve_earthquake_01.wav", 1.0f}};
    // The five sounds fit into the eight places of the 2D pool even if none has ended yet. The
    // volume comes from the table, while the pan is the caller's.
    for (const auto& c : cases) {
        EXPECT_STREQ(GetUiSoundFile(c.number), c.file);
        SoundSample* sample = PlayUiSound(c.number, 0.25f);
        ASSERT_NE(sample, nullptr) << c.number;
        EXPECT_FLOAT_EQ(sample->volume, c.volume);
        EXPECT_FLOAT_EQ(sample->pan, 0.25f);
        EXPECT_EQ(sample->looping, 0);
        EXPECT_EQ(sample->paused, 0);
    }
}

TEST_F(UiSoundsTest, NothingPlaysWhileSuppressed)
{
    // Suppression is a counter rather than a switch, so each increment needs its own decrement
    // before sounds play again.
    ++giUiSoundSuppress;
    EXPECT_EQ(PlayUiSound(33, 0.5f), nullptr);
    --giUiSoundSuppress;
    EXPECT_NE(PlayUiSound(33, 0.5f), nullptr);
}

} // namespace
