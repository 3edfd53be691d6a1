/*
 * Checks a cache that loads sound files by name and keeps them within a byte budget. Each test
 * writes small tones to a temporary folder, builds a cache with its own budget and the prefix
 * kvx_, and loads names without that prefix. What was kept shows in Contains, the hit and request
 * counts and the bytes in use. The pack system has to exist while files are loaded.
 */
#include "Engine/Shell/SampleCache.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Support/SoundFixtures.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The folder is a member and is removed only after TearDown, so the files outlive the pack system.
class SampleCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Four files of 1044 bytes each, and one that is too big for a small budget.
        for (const char* name : {"kvx_a.wav", "kvx_b.wav", "kvx_c.wav", "plain.wav"})
            folder.Write(std::string("Data/Sound/") + name, Tone(500));
        // 5000 frames of 2 bytes plus the 44-byte header make 10044 bytes, more than three times
        // the 3000-byte budget used below.
        folder.Write("Data/Sound/kvx_big.wav", Tone(5000));
        gptPackSystem = CreateObject<PackSystem>();
    }
    void TearDown() override { DestroyObject(gptPackSystem); }

    static std::string Tone(int32_t frames)
    {
        // One channel of 16-bit samples takes 2 bytes per frame, so 500 frames come to 44 + 1000 =
        // 1044 bytes.
        return MakeWavPcm16(SineFrames(frames, 1, 440.0, 22050, 5000.0), 1, 22050);
    }

    // Loads and frees, returning the size (0 when nothing came back).
    static int32_t LoadSize(SampleCache& cache, const char* name)
    {
        int32_t size = 0;
        AudioWavInfo info;
        // The caller owns the returned buffer and must free it with ReleaseMemory, whether or not
        // the cache keeps the file.
        uint8_t* data = cache.Load(name, &info, &size);
        if (!data)
            return 0;
        EXPECT_EQ(info.frames, (size - 44) / 2);
        ReleaseMemory(data);
        return size;
    }

    TempFolder folder;
};

TEST_F(SampleCacheTest, TheLeastUsedEntryMakesRoomFirst)
{
    // The budget holds two files (2088 bytes) but not three (3132), so loading c must push one
    // out. The second load of a makes b the least used, although a was loaded first.
    SampleCache cache(3000);
    cache.SetPrefix("kvx_");
    EXPECT_EQ(LoadSize(cache, "a.wav"), 1044);
    EXPECT_EQ(LoadSize(cache, "b.wav"), 1044);
    EXPECT_EQ(LoadSize(cache, "a.wav"), 1044); // a is used twice now
    EXPECT_EQ(cache.GetHits(), 1);
    EXPECT_EQ(LoadSize(cache, "c.wav"), 1044);
    EXPECT_TRUE(cache.Contains("a.wav"));
    EXPECT_FALSE(cache.Contains("b.wav"));
    EXPECT_TRUE(cache.Contains("c.wav"));
    EXPECT_EQ(cache.GetBytesInUse(), 2 * 1044);
    // Hits count as requests too: four loads, one of them served from the cache.
    EXPECT_EQ(cache.GetRequests(), 4);
}

TEST_F(SampleCacheTest, AFileBiggerThanTheBudgetIsReadButNotKept)
{
    SampleCache cache(3000);
    cache.SetPrefix("kvx_");
    EXPECT_EQ(LoadSize(cache, "a.wav"), 1044);
    // The file comes back complete, and a stays cached: nothing is evicted for an entry that could
    // not fit anyway.
    EXPECT_EQ(LoadSize(cache, "big.wav"), 10044);
    EXPECT_FALSE(cache.Contains("big.wav"));
    EXPECT_TRUE(cache.Contains("a.wav"));
}

TEST_F(SampleCacheTest, EveryLoadIsACopyOfItsOwn)
{
    SampleCache cache(1048576);
    cache.SetPrefix("kvx_");
    int32_t size = 0;
    uint8_t* first = cache.Load("a.wav", nullptr, &size);
    ASSERT_NE(first, nullptr);
    // Wiping the first buffer would also wipe the cached bytes if they were shared, and the second
    // load would then no longer begin with RIFF.
    std::memset(first, 0, size_t(size));
    uint8_t* second = cache.Load("a.wav", nullptr, &size);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::memcmp(second, "RIFF", 4), 0);
    ReleaseMemory(first);
    ReleaseMemory(second);
}

TEST_F(SampleCacheTest, WithoutABudgetNothingIsKept)
{
    // With a budget of 0 the second load reads the file again, so it succeeds without counting as
    // a hit.
    SampleCache cache(0);
    cache.SetPrefix("kvx_");
    EXPECT_EQ(LoadSize(cache, "a.wav"), 1044);
    EXPECT_EQ(LoadSize(cache, "a.wav"), 1044);
    EXPECT_EQ(cache.GetHits(), 0);
    EXPECT_FALSE(cache.Contains("a.wav"));
}

TEST_F(SampleCacheTest, ANameWithoutThePrefixedFileIsReadUnderItsPlainName)
{
    SampleCache cache(1048576);
    cache.SetPrefix("kvx_");
    // There is no kvx_plain.wav, so the load falls back to plain.wav. For absent.wav neither name
    // exists and the load returns null, which LoadSize reports as 0.
    EXPECT_EQ(LoadSize(cache, "plain.wav"), 1044);
    EXPECT_EQ(LoadSize(cache, "absent.wav"), 0);
    EXPECT_EQ(LoadSize(cache, ""), 0);
}

} // namespace
