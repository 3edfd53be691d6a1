// Movie controls in a test window playing the sample movies of the game folder: to the end
// callback, skipped by command 143, looping, hidden, and passing over missing, damaged and oversized
// movies with a log entry; on a device of small textures, sampled down.
#include "Engine/Render/Texture.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/MovieControl.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Movie/Movie.h"
#include "Support/DebugLogCapture.h"
#include "Support/RecordingDevice.h"
#include "Support/StartedWorld.h"
#include "Support/TempFolder.h"
#include "UiFixture.h"
#include "Writers/MovieFileWriter.h"
#include "Writers/SampleMovies.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr int32_t kMovieId = 70;
// Numbers sent with kMoviePlay, each a row in the table of movies. Tests that need a movie of
// their own write it under the name that belongs to the number: lose.BIK for 2, Texas.BIK for 14
// and Loop_A.BIK for 28.
constexpr int32_t kIntro = 1, kLose = 2, kWin = 3, kTexas = 14, kLoopA = 28;
// A row of the table the sample folder has no movie for ("dummy1").
constexpr int32_t kNoSampleMovie = 5;

// A global, because the end callback is a plain function without a parameter that could lead back
// to the test.
int32_t gEnds = 0;
void NoteEnd()
{
    ++gEnds;
}

class MovieControlTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        gEnds = 0;
        for (const auto& [name, bytes] : SampleMovieFiles())
            folder.Write("data/movies/" + name, bytes);
    }

    MovieControl& Make(const SMovieFields& setup = {})
    {
        WindowLayoutFile layout;
        LayoutControl& control = layout.Add(kControlMovie, kMovieId, 0.1f, 0.1f, 0.5f, 0.5f);
        control.As<SMovieFields>() = setup;
        // Each call adds another window and makes it the current one, so Play and later commands
        // go to the control made last.
        window = &Add(layout);
        auto* movie = static_cast<MovieControl*>(window->FindControl(kMovieId));
        // EXPECT and not ASSERT, since ASSERT can be used only in functions that return nothing.
        EXPECT_NE(movie, nullptr);
        // Commands carry integers only, so the function's address travels as an intptr_t.
        window->SendControl(kMovieSetEndCallback, kMovieId, reinterpret_cast<intptr_t>(&NoteEnd), 0, 0);
        return *movie;
    }
    void Play(int32_t number) { window->SendControl(kMoviePlay, kMovieId, number, 0, 0); }

    // Steps the control (as its frames fall due) until the condition holds; false after many steps.
    template <typename Condition>
    static bool StepUntil(MovieControl& control, Condition condition, int32_t limit = 4000)
    {
        // The condition is tested before each step, so one that already holds costs no step. The
        // default limit of 4000 rounds with 0.5 ms of sleep each gives a movie at least two
        // seconds to get there.
        for (int32_t i = 0; i < limit; ++i) {
            if (condition())
                return true;
            control.Step(1);
            // Copied after each step, so that a condition or check reading the texture sees the
            // picture of the frame the movie now stands at.
            control.CopyFrame();
            // Frames fall due by the clock. Without the pause the rounds would be used up before
            // the movie had time to move on.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return condition();
    }

    // The texture's pixel (x, y), or 0.
    static uint32_t TexturePixel(const MovieControl& control, int32_t x, int32_t y)
    {
        int32_t w = 0, h = 0;
        // Without a texture, and for points outside it, the result is 0. Black in the texture is
        // 0xFF000000, so a missing pixel cannot pass for a black one.
        const uint32_t* pixels = control.GetTexture() ? control.GetTexture()->GetPixels32(w, h, 0) : nullptr;
        return pixels && x < w && y < h ? pixels[size_t(y) * size_t(w) + size_t(x)] : 0;
    }
    // True when the texture holds the known picture of a sample movie's frame (the Bink movies come
    // back through YUV, each channel a little off), checked on a few pixels and the bar.
    static bool ShowsSampleFrame(const MovieControl& control, int32_t frame)
    {
        const int32_t w = kSampleMovieWidth, h = kSampleMovieHeight;
        // The bar is two pixels wide and moves two to the right with each frame: column 0 in frame
        // 1, column 4 in frame 3. After w / 2 frames it is back at the left edge.
        const int32_t bar = ((frame - 1) % (w / 2)) * 2;
        // Two points lie on the bar itself. Points counted from it are wrapped at the width so
        // that they stay inside the picture for each frame.
        const int32_t points[][2] = {{bar, 3}, {bar + 1, h - 1}, {(bar + 9) % w, 5}, {(bar + 20) % w, 20}, {w - 1, h - 1}};
        for (const auto& p : points) {
            const uint32_t got = TexturePixel(control, p[0], p[1]);
            const uint32_t want = SampleMoviePixel(frame, p[0], p[1], w, h);
            // Only the three colour channels are compared, not the top byte. The values are made
            // signed before subtracting, as 10 - 12 would wrap to a huge number in unsigned
            // arithmetic.
            for (int32_t shift = 0; shift < 24; shift += 8) {
                if (std::abs(int32_t((got >> shift) & 255) - int32_t((want >> shift) & 255)) > 12)
                    return false;
            }
        }
        return true;
    }

    TempFolder folder;
    RecordingWindow* window = nullptr;
};

} // namespace

TEST_F(MovieControlTest, TheIntroPlaysEveryFrameToItsEndAndCallsTheEndCallbackOnce)
{
    MovieControl& control = Make();
    Play(kIntro);
    ASSERT_NE(control.GetMovie(), 0);
    EXPECT_EQ(MovieCurrentFrame(control.GetMovie()), 1);
    EXPECT_EQ(control.GetTextureWidth(), 64);
    EXPECT_EQ(control.GetTextureHeight(), 32);
    EXPECT_TRUE(ShowsSampleFrame(control, 1));
    // Shows that the tolerance is narrow enough to tell neighbouring frames apart. Otherwise the
    // line above would prove little.
    EXPECT_FALSE(ShowsSampleFrame(control, 2));
    // The texture is 64 pixels wide and the movie narrower, so column 60 is outside the picture.
    EXPECT_EQ(TexturePixel(control, 60, 5), 0xFF000000u) << "beside the movie the texture stays black";

    int32_t highest = 1;
    ASSERT_TRUE(StepUntil(control, [&] {
        // The movie is closed when it ends, and the condition is evaluated once more after that,
        // so the handle is checked before it is used.
        if (control.GetMovie())
            highest = std::max(highest, MovieCurrentFrame(control.GetMovie()));
        return gEnds > 0;
    }));
    EXPECT_EQ(highest, kSampleIntroFrames);
    EXPECT_EQ(control.GetMovie(), 0) << "without keep last frame the ended movie is closed";
    EXPECT_EQ(control.GetTexture(), nullptr);
    // Stepping a control whose movie has ended must do nothing, above all not call the callback
    // again.
    for (int i = 0; i < 10; ++i)
        control.Step(1);
    EXPECT_EQ(gEnds, 1);
}

TEST_F(MovieControlTest, KeepLastFrameLeavesTheEndedMovieShown)
{
    SMovieFields setup = {};
    setup.keepLastFrame = 1;
    MovieControl& control = Make(setup);
    Play(kWin);
    ASSERT_TRUE(StepUntil(control, [] { return gEnds > 0; }));
    // The handle stays open here, unlike in the test above. The further steps below must still not
    // count as a second end.
    ASSERT_NE(control.GetMovie(), 0);
    EXPECT_EQ(MovieCurrentFrame(control.GetMovie()), kSampleEndFrames);
    EXPECT_TRUE(ShowsSampleFrame(control, kSampleEndFrames));
    for (int i = 0; i < 10; ++i)
        control.Step(1);
    EXPECT_EQ(gEnds, 1);
}

TEST_F(MovieControlTest, CommandsSkipOrCloseTheMovieUnlessItIsNotSkippable)
{
    struct Case {
        int32_t code;
        int32_t notSkippable;
        bool stillPlaying;
        int32_t ends;
    };
    // 143 and 150 end the movie and call the end callback, but a control that is not skippable
    // ignores 143. 165 closes the movie in either case and does not call the callback.
    const Case cases[] = {{143, 0, false, 1}, {150, 0, false, 1}, {143, 1, true, 0}, {165, 0, false, 0},
                          {165, 1, false, 0}};
    for (const Case& c : cases) {
        SMovieFields setup = {};
        setup.notSkippable = c.notSkippable;
        MovieControl& control = Make(setup);
        Play(kIntro);
        // Reset on each round, since the case before may have ended its movie and counted.
        gEnds = 0;
        ASSERT_NE(control.GetMovie(), 0);
        window->SendControl(c.code, 0, 0, 0, 0);
        EXPECT_EQ(control.GetMovie() != 0, c.stillPlaying) << "command " << c.code;
        EXPECT_EQ(gEnds, c.ends) << "command " << c.code;
    }
}

TEST_F(MovieControlTest, ALoopingMovieGoesBackToItsFirstFrameWithoutEnding)
{
    // Only five frames, so that three rounds are over quickly.
    folder.Write("data/movies/Loop_A.BIK", WriteMovieFile(SampleMovieContent(5, kSampleMovieWidth, kSampleMovieHeight)));
    MovieControl& control = Make();
    Play(kLoopA);
    ASSERT_NE(control.GetMovie(), 0);
    int32_t wraps = 0, previous = 1;
    ASSERT_TRUE(StepUntil(control, [&] {
        const int32_t frame = MovieCurrentFrame(control.GetMovie());
        // Any step back in the frame number counts as one return to the start, so the count holds
        // even if the last frame was passed between two looks.
        wraps += frame < previous;
        previous = frame;
        return wraps >= 3;
    }));
    EXPECT_EQ(gEnds, 0);
    EXPECT_NE(control.GetMovie(), 0);
    ASSERT_TRUE(StepUntil(control, [&] { return MovieCurrentFrame(control.GetMovie()) == 2; }));
    // Compared exactly, without the tolerance of ShowsSampleFrame. The wait above makes sure that
    // the texture holds frame 2.
    EXPECT_EQ(TexturePixel(control, 1, 1), SampleMoviePixel(2, 1, 1, kSampleMovieWidth, kSampleMovieHeight));
}

TEST_F(MovieControlTest, MissingDamagedAndOversizedMoviesCallTheEndAtOnceAndTheDamagedAreLogged)
{
    DebugLogCapture log;
    folder.Write("data/movies/lose.BIK", "RIFF\x10\0\0\0AVI LIST this is a damaged movie");
    // 3000 pixels wide but only 2 high: one side that is too long is enough for the movie to be
    // passed over.
    folder.Write("data/movies/Texas.BIK", WriteMovieFile(SampleMovieContent(1, 3000, 2, 0)));
    struct Case {
        int32_t number;
        const char* logged; // null: nothing logged
    };
    // A row without a file, then numbers outside the table, then the two bad files. Each must call
    // the end callback exactly once, so that a game waiting for the end of a movie goes on.
    const Case cases[] = {{kNoSampleMovie, nullptr}, {0, nullptr}, {-3, nullptr}, {99, nullptr},
                          {kLose, "lose.BIK cannot be played"}, {kTexas, "Texas.BIK cannot be played"}};
    // One control is used for all cases, so each failed movie must leave it ready for the next.
    MovieControl& control = Make();
    for (const Case& c : cases) {
        gEnds = 0;
        Play(c.number);
        EXPECT_EQ(control.GetMovie(), 0) << c.number;
        EXPECT_EQ(gEnds, 1) << c.number;
        if (c.logged) {
            EXPECT_NE(log.Text().find(c.logged), std::string::npos) << c.number;
        }
    }
    EXPECT_EQ(log.Text().find("dummy1"), std::string::npos) << "a missing movie is not logged";
    // The program goes on: the next movie plays.
    Play(kWin);
    EXPECT_NE(control.GetMovie(), 0);
}

TEST_F(MovieControlTest, ALaterLargerMovieGetsATextureOfItsOwnSize)
{
    // 80 x 40 does not fit the 64 x 32 texture of the movie played before. The sides go up to the
    // next powers of two, 128 and 64.
    folder.Write("data/movies/Texas.BIK", WriteMovieFile(SampleMovieContent(3, 80, 40, 0)));
    MovieControl& control = Make();
    Play(kWin);
    ASSERT_EQ(control.GetTextureWidth(), 64);
    Play(kTexas);
    ASSERT_NE(control.GetMovie(), 0);
    EXPECT_EQ(control.GetTextureWidth(), 128);
    EXPECT_EQ(control.GetTextureHeight(), 64);
    int32_t w = 0, h = 0;
    ASSERT_NE(control.GetTexture()->GetPixels32(w, h, 0), nullptr);
    EXPECT_EQ(w, 128);
    // The movie's last pixel, which the earlier texture could not have held.
    EXPECT_EQ(TexturePixel(control, 79, 39), SampleMoviePixel(1, 79, 39, 80, 40));
}

TEST_F(MovieControlTest, SizeToMovieTakesTheMoviesShareOfTheDisplay)
{
    SMovieFields setup = {};
    setup.sizeToMovie = 1;
    MovieControl& control = Make(setup);
    Play(kIntro);
    // Without a display the control measures against 640 x 480.
    EXPECT_FLOAT_EQ(control.record.width, float(kSampleMovieWidth) / 640.0f);
    // Both sides replace the 0.5 from the layout, so the control takes its size from the movie and
    // not from its record.
    EXPECT_FLOAT_EQ(control.record.height, float(kSampleMovieHeight) / 480.0f);
}

TEST_F(MovieControlTest, HidingTheControlClosesTheMovieAndFreesItsTexture)
{
    MovieControl& control = Make();
    Play(kIntro);
    ASSERT_NE(control.GetMovie(), 0);
    control.ClearState(kStateVisible);
    EXPECT_EQ(control.GetMovie(), 0);
    EXPECT_EQ(control.GetTexture(), nullptr);
    // Hiding is not an end: code that waits for the callback is not told when the control is
    // hidden.
    EXPECT_EQ(gEnds, 0);
}

namespace {

// A movie control on a started engine whose device takes textures of at most 512 pixels a side.
class MovieControlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingConfig config;
        config.caps = CapableCaps();
        // Has to be set before the graphics system is made from this configuration. The test
        // checks that the limit has reached the world before relying on it.
        config.caps.maxTextureWidth = config.caps.maxTextureHeight = 512;
        system = std::make_unique<ScopedGraphicsSystem>(config);
        world = std::make_unique<StartedWorld>(1024, 768, false);
    }
    // A control of the 135-byte record with those fields.
    static std::unique_ptr<MovieControl> MakeControl(const SMovieFields& setup = {})
    {
        ControlRecord common;
        common.id = kMovieId;
        common.type = kControlMovie;
        common.width = common.height = 0.5f;
        const SControlRecord file = ControlRecordToFile(common);
        // The record is put together by hand: the common part at the front, the movie's own fields
        // at kControlCommonSize, and zeros wherever neither writes.
        uint8_t bytes[135] = {};
        std::memcpy(bytes, &file, sizeof file);
        std::memcpy(bytes + kControlCommonSize, &setup, sizeof setup);
        return std::make_unique<MovieControl>(bytes);
    }
    std::unique_ptr<ScopedGraphicsSystem> system;
    std::unique_ptr<StartedWorld> world;
};

} // namespace

TEST_F(MovieControlDeviceTest, AMovieLargerThanTheDeviceTakesPlaysSampledDownIntoTheLargestTexture)
{
    ASSERT_EQ(gptWorld->deviceFacts.maxTextureWidth, 512);
    world->folder.Write("data/movies/Texas.BIK", WriteMovieFile(SampleMovieContent(2, 1024, 768, 0)));
    std::unique_ptr<MovieControl> control = MakeControl();
    control->Play(kTexas);
    ASSERT_NE(control->GetMovie(), 0) << MovieLastError();
    EXPECT_TRUE(control->IsDownsampling());
    // Each side is limited by itself: 1024 is halved, while 768 is divided by 1.5. The texture is
    // square although the movie is not.
    EXPECT_EQ(control->GetTextureWidth(), 512);
    EXPECT_EQ(control->GetTextureHeight(), 512);
    int32_t w = 0, h = 0;
    const uint32_t* pixels = control->GetTexture()->GetPixels32(w, h, 0);
    ASSERT_NE(pixels, nullptr);
    // The loop below computes indexes with a row length of 512, so the width must be certain
    // first. As an example, texel (100, 200) is compared with the movie's pixel (200, 300), as 200
    // x 768 / 512 = 300.
    ASSERT_EQ(w, 512);
    // The whole movie fills the texture, each texel the movie's pixel nearest below it.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{100, 200}, std::pair{511, 511}})
        EXPECT_EQ(pixels[size_t(y) * 512 + size_t(x)], SampleMoviePixel(1, x * 2, y * 768 / 512, 1024, 768))
            << x << ", " << y;

    // A small movie afterwards needs no buffer and a texture of its own size.
    for (const auto& [name, bytes] : SampleMovieFiles())
        world->folder.Write("data/movies/" + name, bytes);
    control->Play(kWin);
    // The state of the large movie must not stick to the control: neither the sampling nor the 512
    // texture is kept.
    EXPECT_FALSE(control->IsDownsampling());
    EXPECT_EQ(control->GetTextureWidth(), 64);
}

TEST(MovieControlDrawTest, ACentredMovieIsDrawnAtItsOwnSizeBetweenBlackBars)
{
    RecordingConfig config;
    config.caps = CapableCaps();
    ScopedGraphicsSystem system(config, ScopedGraphicsSystem::Kind::OpenGlWithCaps);
    StartedWorld started(320, 240, true);
    for (const auto& [name, bytes] : SampleMovieFiles())
        started.folder.Write("data/movies/" + name, bytes);
    WindowLayoutFile layout;
    LayoutControl& movie = layout.Add(kControlMovie, kMovieId, 0.0f, 0.0f, 1.0f, 1.0f);
    movie.As<SMovieFields>().centred = 1;
    const std::vector<uint8_t> bytes = layout.Bytes();
    Window window;
    ASSERT_TRUE(window.ReadLayout(bytes.data(), int32_t(bytes.size()), 0.0f, 0.0f, "Movie.win"));
    gptWindowManager->AddWindow(&window, 1);
    window.SendControl(kMoviePlay, kMovieId, kWin, 0, 0);
    // Noted now and asserted only after RemoveWindow. A failed ASSERT leaves the test at once, and
    // the manager would still hold a window that is a local variable here.
    const bool playing = static_cast<MovieControl*>(window.FindControl(kMovieId))->GetMovie() != 0;
    // The picture is read back from the presented frame, so it must be drawn and presented first,
    // while the window is still in the manager.
    gptWindowManager->Draw();
    gptWorld->PresentFrame();
    gptWindowManager->RemoveWindow(&window);
    ASSERT_TRUE(playing);

    const int32_t width = GfxFrameWidth(), height = GfxFrameHeight();
    std::vector<uint32_t> frame(size_t(width) * size_t(height));
    GfxReadPresentedFrame(frame.data(), 0, 0, width);
    int32_t displayWidth = 0, displayHeight = 0;
    gptWorld->GetDisplayMode(displayWidth, displayHeight);
    ASSERT_GT(displayWidth, 0);
    // The frame pixel of a display pixel, the frame being the display at its own size.
    auto at = [&](float x, float y) {
        const int32_t fx = int32_t(x * float(width) / float(displayWidth));
        const int32_t fy = int32_t(y * float(height) / float(displayHeight));
        return frame[size_t(fy) * size_t(width) + size_t(fx)];
    };
    auto near = [](uint32_t got, uint32_t want) {
        // As in ShowsSampleFrame, the top byte is left out, but the tolerance is 24 instead of 12,
        // as this picture has also gone through drawing.
        for (int32_t shift = 0; shift < 24; shift += 8) {
            if (std::abs(int32_t((got >> shift) & 255) - int32_t((want >> shift) & 255)) > 24)
                return false;
        }
        return true;
    };
    // The movie at its own pixel size in the middle; the bars reach two pixels into it.
    const float left = float(displayWidth - kSampleMovieWidth) / 2.0f;
    const float top = float(displayHeight - kSampleMovieHeight) / 2.0f;
    for (const auto& [x, y] : {std::pair{20, 8}, std::pair{40, 12}, std::pair{30, 20}}) {
        // The added 0.5 aims at the middle of a pixel, so that rounding down in the lambda does
        // not slip to the neighbour. The chosen points keep clear of the movie's edges, where the
        // bars reach in.
        const uint32_t got = at(left + float(x) + 0.5f, top + float(y) + 0.5f);
        EXPECT_TRUE(near(got, SampleMoviePixel(1, x, y, kSampleMovieWidth, kSampleMovieHeight)))
            << x << ", " << y << ": " << std::hex << got;
    }
    // Half way between the display's edge and the movie, where the bar must be exactly black.
    EXPECT_EQ(at(float(displayWidth) / 2, top / 2) & 0xFFFFFF, 0u) << "the bar above";
    EXPECT_EQ(at(float(displayWidth) / 2, float(displayHeight) - top / 2) & 0xFFFFFF, 0u) << "the bar below";
}
