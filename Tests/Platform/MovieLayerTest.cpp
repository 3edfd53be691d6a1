// The movie layer on the movie writer's files: frames decoded on the worker match the known picture,
// seeks land on the frame asked for, the kind is told by the content, and damaged or foreign files
// are refused with a reason.
#include "Platform/Audio/Audio.h"
#include "Platform/Movie/Movie.h"
#include "Platform/Os/Os.h"

#include "Support/AllocationWatch.h"
#include "Support/TempFolder.h"
#include "Platform/Movie/MovieSound.h"
#include "Writers/BinkFileWriter.h"
#include "Writers/MovieFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace {

constexpr int32_t kWidth = 32, kHeight = 24;

bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// The current frame's pixels, waiting for the worker to decode it.
std::vector<uint32_t> CopyWhenReady(int32_t movie)
{
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, 0);
    EXPECT_TRUE(WaitFor([&] { return MovieCopyFrame(movie, pixels.data(), kWidth, kWidth, kHeight) == 1; }));
    return pixels;
}

// The number of pixels that differ from the known picture of the frame.
int32_t Mismatches(const std::vector<uint32_t>& pixels, int32_t frame)
{
    int32_t wrong = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            wrong += pixels[size_t(y) * kWidth + size_t(x)] != SampleMoviePixel(frame, x, y, kWidth, kHeight);
    return wrong;
}

class MovieLayerTest : public ::testing::Test {
protected:
    void TearDown() override { MovieClose(movie); }

    int32_t OpenSample(int32_t frames, int32_t soundRate = 0)
    {
        const std::string bytes = WriteMovieFile(SampleMovieContent(frames, kWidth, kHeight, soundRate));
        folder.Write("data/movies/sample.BIK", bytes);
        movie = MovieOpen("data\\movies\\SAMPLE.bik", 0);
        return movie;
    }

    TempFolder folder;
    int32_t movie = 0;
};

TEST_F(MovieLayerTest, OpensWithItsSizeRateAndCountAndShowsTheKnownFirstFrame)
{
    ASSERT_NE(OpenSample(6), 0) << MovieLastError();
    EXPECT_EQ(MovieWidth(movie), kWidth);
    EXPECT_EQ(MovieHeight(movie), kHeight);
    int32_t numerator = 0, denominator = 0;
    MovieFrameRate(movie, &numerator, &denominator);
    EXPECT_EQ(double(numerator) / denominator, 10.0);
    EXPECT_EQ(MovieFrameCount(movie), 6);
    EXPECT_EQ(MovieCurrentFrame(movie), 1);
    EXPECT_EQ(Mismatches(CopyWhenReady(movie), 1), 0);
    EXPECT_STREQ(MovieFault(movie), "");
}

TEST_F(MovieLayerTest, EveryFrameDecodedInTurnIsItsKnownPictureAndTheLastStops)
{
    ASSERT_NE(OpenSample(8), 0) << MovieLastError();
    for (int32_t frame = 2; frame <= 8; ++frame) {
        ASSERT_TRUE(WaitFor([&] { return MovieNextFrame(movie) == 1; })) << "frame " << frame;
        ASSERT_EQ(MovieCurrentFrame(movie), frame);
        EXPECT_EQ(Mismatches(CopyWhenReady(movie), frame), 0) << "frame " << frame;
    }
    EXPECT_EQ(MovieNextFrame(movie), 0);
    EXPECT_EQ(MovieCurrentFrame(movie), 8);
}

TEST_F(MovieLayerTest, GotoLandsOnTheFrameAskedForAndGoesOnFromThere)
{
    ASSERT_NE(OpenSample(12), 0) << MovieLastError();
    struct Case {
        int32_t target, expected;
    };
    for (const Case& c : {Case{9, 9}, Case{3, 3}, Case{1, 1}, Case{40, 12}, Case{-5, 1}}) {
        MovieGoto(movie, c.target);
        EXPECT_EQ(MovieCurrentFrame(movie), c.expected);
        EXPECT_EQ(Mismatches(CopyWhenReady(movie), c.expected), 0) << "goto " << c.target;
    }
    MovieGoto(movie, 4);
    ASSERT_TRUE(WaitFor([&] { return MovieNextFrame(movie) == 1; }));
    EXPECT_EQ(MovieCurrentFrame(movie), 5);
    EXPECT_EQ(Mismatches(CopyWhenReady(movie), 5), 0);
}

// A jump to a frame the stream dropped shows the first frame after it and goes on from there,
// rather than waiting for ever for the frame that never comes.
TEST_F(MovieLayerTest, AJumpToADroppedFrameShowsTheNextOne)
{
    MovieFileContent content = SampleMovieContent(6, kWidth, kHeight, 0);
    content.frames[2].clear(); // frame 3 dropped
    const std::string bytes = WriteMovieFile(content);
    movie = MovieOpenMemory(bytes.data(), int32_t(bytes.size()), 0);
    ASSERT_NE(movie, 0) << MovieLastError();
    MovieGoto(movie, 3);
    const std::vector<uint32_t> pixels = CopyWhenReady(movie);
    EXPECT_EQ(MovieCurrentFrame(movie), 4);
    EXPECT_EQ(Mismatches(pixels, 4), 0);
    ASSERT_TRUE(WaitFor([&] { return MovieNextFrame(movie) == 1; }));
    EXPECT_EQ(MovieCurrentFrame(movie), 5);
}

TEST_F(MovieLayerTest, TheNextFrameIsDueAfterOneFrameDuration)
{
    static uint32_t now = 1000;
    OsSetTickSource([] { return now; });
    ASSERT_NE(OpenSample(4), 0) << MovieLastError();
    EXPECT_EQ(MovieNextFrameDue(movie), 0);
    now += 99;
    EXPECT_EQ(MovieNextFrameDue(movie), 0);
    now += 1;
    EXPECT_EQ(MovieNextFrameDue(movie), 1);
    OsSetTickSource(nullptr);
}

TEST_F(MovieLayerTest, TheKindIsToldByTheContentNotTheName)
{
    const std::string bytes = WriteMovieFile(SampleMovieContent(3, kWidth, kHeight, 0));
    folder.Write("data/movies/strange.txt", bytes);
    movie = MovieOpen("data\\movies\\strange.txt", 0);
    ASSERT_NE(movie, 0) << MovieLastError();
    EXPECT_EQ(MovieFrameCount(movie), 3);
}

TEST_F(MovieLayerTest, MissingDamagedAndForeignFilesAreRefusedWithAReason)
{
    const std::string good = WriteMovieFile(SampleMovieContent(3, kWidth, kHeight, 0));
    std::string huge = good; // a frame size beyond the bound
    const size_t widthAt = good.find("avih") + 8 + 32;
    huge[widthAt + 2] = 0x7F;
    const std::string bitmapAt = "strf";
    huge[good.find(bitmapAt) + 8 + 4 + 2] = 0x7F;
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"text", "this is no movie at all, only some words in a file"},
        {"a WAV image", std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(28, '\0')},
        {"cut inside the header", good.substr(0, 100)},
        {"too large", huge},
    };
    for (const Case& c : cases) {
        folder.Write("data/movies/bad.BIK", c.bytes);
        EXPECT_EQ(MovieOpen("data\\movies\\bad.BIK", 0), 0) << c.what;
        EXPECT_STRNE(MovieLastError(), "") << c.what;
    }
    EXPECT_EQ(MovieOpen("data\\movies\\none.BIK", 0), 0);
    EXPECT_STREQ(MovieLastError(), "the file cannot be opened");
}

// A chunk of the stream list claiming nearly 2 GB (a stream name the demuxer reserves whole before
// it reads it): the movie opens or is refused, without a block beyond the layer's bound.
TEST_F(MovieLayerTest, AChunkClaimingGigabytesTakesNoBlockBeyondTheBound)
{
    if (!AllocationWatch::Available())
        GTEST_SKIP() << "needs the allocator hooks of AddressSanitizer";
    std::string bytes = WriteMovieFile(SampleMovieContent(3, kWidth, kHeight, 0));
    const size_t format = bytes.find("strf");
    ASSERT_NE(format, std::string::npos);
    bytes.replace(format, 4, "strn");
    const uint32_t claimed = 0x72617071u;
    std::memcpy(bytes.data() + format + 4, &claimed, 4);
    folder.Write("data/movies/named.BIK", bytes);
    size_t largest = 0;
    {
        AllocationWatch watch;
        movie = MovieOpen("data\\movies\\named.BIK", 0);
        largest = watch.Largest();
    }
    EXPECT_LE(largest, size_t(kMovieLargestBlock));
    if (!movie) {
        EXPECT_STRNE(MovieLastError(), "");
    }
}

TEST_F(MovieLayerTest, AMovieCutShortEndsAtTheLastFrameItHas)
{
    const std::string whole = WriteMovieFile(SampleMovieContent(10, kWidth, kHeight, 0));
    // Keep the header and the first four frames' chunks; the index and the rest are gone.
    const size_t frameChunk = size_t(kWidth) * kHeight * 4 + 8;
    const size_t firstFrame = whole.find("00db");
    movie = MovieOpenMemory(whole.data(), int32_t(firstFrame + 4 * frameChunk), 0);
    ASSERT_NE(movie, 0) << MovieLastError();
    ASSERT_TRUE(WaitFor([&] {
        MovieNextFrame(movie);
        return MovieCurrentFrame(movie) >= MovieFrameCount(movie);
    }));
    EXPECT_EQ(MovieFrameCount(movie), 4);
    EXPECT_EQ(Mismatches(CopyWhenReady(movie), 4), 0);
}

TEST_F(MovieLayerTest, AMovieWhoseTimeStampsStartLateStillRunsFromFrameOneToItsCount)
{
    std::string bytes = WriteMovieFile(SampleMovieContent(3, kWidth, kHeight, 0));
    // The video stream header's start (its eighth word) moves every time stamp on by five frames.
    const size_t start = bytes.find("strh") + 8 + 28;
    bytes[start] = 5;
    movie = MovieOpenMemory(bytes.data(), int32_t(bytes.size()), 0);
    ASSERT_NE(movie, 0) << MovieLastError();
    EXPECT_EQ(MovieCurrentFrame(movie), 1);
    EXPECT_EQ(Mismatches(CopyWhenReady(movie), 1), 0);
    for (int32_t step = 0; step < 200; ++step) {
        MovieNextFrame(movie);
        ASSERT_GE(MovieCurrentFrame(movie), 1);
        ASSERT_LE(MovieCurrentFrame(movie), MovieFrameCount(movie));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(MovieCurrentFrame(movie), MovieFrameCount(movie));
    EXPECT_EQ(Mismatches(CopyWhenReady(movie), MovieCurrentFrame(movie)), 0);
}

TEST_F(MovieLayerTest, TheSoundTrackPlaysThroughTheAudioLayerAtItsTrackVolume)
{
    ASSERT_EQ(AudioStartup("data\\miles\\"), 1);
    const int32_t driver = AudioOpenDigitalDriver(22050, 16, 2);
    ASSERT_NE(driver, 0) << AudioLastError();
    const std::string bytes = WriteMovieFile(SampleMovieContent(20, kWidth, kHeight, 8000));
    movie = MovieOpenMemory(bytes.data(), int32_t(bytes.size()), driver);
    ASSERT_NE(movie, 0) << MovieLastError();
    EXPECT_EQ(MovieHasSound(movie), 1);
    MovieSetTrackVolume(movie, 0, 0.25f);
    EXPECT_FLOAT_EQ(MovieTrackVolume(movie, 0), 0.25f);
    // The sample the worker started is the only 2D sample of the driver: it plays.
    EXPECT_TRUE(WaitFor([&] {
        for (int32_t sample = 1; sample <= 64; ++sample)
            if (AudioSampleStatus(sample) == kAudioStatusPlaying)
                return true;
        return false;
    }));
    MovieClose(movie);
    movie = 0;
    AudioShutdown();
}

// The Bink writer's movies: the picture comes back through YUV 4:2:0, so each channel may be a
// little off; the white bar, the ramps and the frame's own blue must be where they were.
class BinkMovieTest : public ::testing::Test {
protected:
    void TearDown() override { MovieClose(movie); }

    // The largest difference of a channel from the known picture of the frame.
    int32_t WorstChannel(int32_t frame)
    {
        std::vector<uint32_t> pixels(size_t(kBinkWidth) * kBinkHeight, 0);
        EXPECT_TRUE(WaitFor([&] { return MovieCopyFrame(movie, pixels.data(), kBinkWidth, kBinkWidth, kBinkHeight) == 1; }));
        int32_t worst = 0;
        for (int32_t y = 0; y < kBinkHeight; ++y) {
            for (int32_t x = 0; x < kBinkWidth; ++x) {
                const uint32_t got = pixels[size_t(y) * kBinkWidth + size_t(x)];
                const uint32_t want = SampleMoviePixel(frame, x, y, kBinkWidth, kBinkHeight);
                for (int32_t shift = 0; shift < 24; shift += 8)
                    worst = std::max(worst, std::abs(int32_t((got >> shift) & 255) - int32_t((want >> shift) & 255)));
            }
        }
        return worst;
    }

    static constexpr int32_t kBinkWidth = 48, kBinkHeight = 32;
    static constexpr int32_t kTolerance = 12;
    int32_t movie = 0;
};

TEST_F(BinkMovieTest, EveryFrameAndEveryFrameGoneToIsTheKnownPicture)
{
    const std::string bytes = WriteBinkFile(SampleMovieContent(6, kBinkWidth, kBinkHeight, 0));
    ASSERT_EQ(bytes.compare(0, 4, "BIKi"), 0);
    movie = MovieOpenMemory(bytes.data(), int32_t(bytes.size()), 0);
    ASSERT_NE(movie, 0) << MovieLastError();
    EXPECT_EQ(MovieWidth(movie), kBinkWidth);
    EXPECT_EQ(MovieHeight(movie), kBinkHeight);
    EXPECT_EQ(MovieFrameCount(movie), 6);
    EXPECT_LE(WorstChannel(1), kTolerance);
    for (int32_t frame = 2; frame <= 6; ++frame) {
        ASSERT_TRUE(WaitFor([&] { return MovieNextFrame(movie) == 1; }));
        EXPECT_LE(WorstChannel(frame), kTolerance) << "frame " << frame;
    }
    for (int32_t frame : {4, 1, 6}) {
        MovieGoto(movie, frame);
        EXPECT_LE(WorstChannel(frame), kTolerance) << "gone to frame " << frame;
    }
    EXPECT_GT(WorstChannel(2), 100) << "another frame's bar is elsewhere";
}

TEST_F(BinkMovieTest, TheSilentSoundTrackDecodesToSilenceAsLongAsThePicture)
{
    const std::string bytes = WriteBinkFile(SampleMovieContent(10, kBinkWidth, kBinkHeight, 8000));
    MovieSource source;
    source.bytes = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    std::string reason;
    const std::vector<uint8_t> image = DecodeMovieSound(source, reason);
    ASSERT_FALSE(image.empty()) << reason;
    AudioWavInfo info;
    ASSERT_EQ(ReadWavInfo(image.data(), int32_t(image.size()), info, nullptr), 1);
    EXPECT_EQ(info.rate, 22050);
    EXPECT_EQ(info.channels, 1);
    // A second of picture at 10 frames a second: about a second of sound.
    EXPECT_GE(info.frames, 22050 * 9 / 10);
    EXPECT_LE(info.frames, 22050 * 3 / 2);
    std::vector<int16_t> samples;
    DecodeWavFrames(image.data(), info, 0, info.frames, samples);
    EXPECT_EQ(std::count(samples.begin(), samples.end(), int16_t(0)), int64_t(samples.size()));
}

} // namespace
